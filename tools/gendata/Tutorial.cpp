// "Cfg/tutorial.cfg": the texts of the tutorial race, in the name = value
// syntax of the game's CfgList. Sections "s0" to "s2" are shown in turn over
// the first six seconds (how to drive, how gates work); from "s3" on the
// section of the gate ahead (gate g: "s<g + 3>"). A section's value is its
// line count, its lines are "s<n>_<i>". No text holds ';', which starts a
// comment. The race draws each line in the HUD font within 400 units and
// the next one 14 units below: a line must stay shorter than that width,
// or its wrapped end is drawn over the next line.
#include <string>
#include <vector>

#include "gendata/Modules.h"

namespace {

using Section = std::vector<std::string>;

const std::vector<Section> kOpening = {
    {"Welcome to the tutorial.", "Hold the throttle to drive, the brake to slow down and",
     "to reverse. Steer gently: the car slides on loose ground."},
    {"The course is a line of gates. A gate is a pair of posts,",
     "and you pass it by driving between them."},
    {"Follow the arrow to the next gate. Every skipped gate and",
     "every post you hit costs points, and so does a rollover."},
};

// One tip per gate, used in turn.
const std::vector<Section> kGateTips = {
    {"The clock starts at the first gate."},
    {"Lift off the throttle before a turn, not in it."},
    {"Water slows the car: cross fords straight and steady."},
    {"A post hit costs 5 points, a rollover 50."},
    {"Missing a gate costs 20 points, a first or blue gate 100."},
    {"Brake in a straight line, then turn in."},
    {"On a steep slope point the car straight up or down."},
    {"The last gate stops the clock."},
};

// Gates the tips cover: more than the sample event holds.
constexpr int kTipGates = 60;

void AddSection(std::string* text, int number, const Section& lines) {
  const std::string key = "s" + std::to_string(number);
  *text += key + "=" + std::to_string(lines.size()) + "\r\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    *text += key + "_" + std::to_string(i) + "=" + lines[i] + "\r\n";
  }
}

}  // namespace

bool WriteTutorial(DataTree& tree) {
  std::string text = "; Tutorial texts: s0-s2 opening, then s<gate + 3>\r\n";
  for (size_t s = 0; s < kOpening.size(); ++s) AddSection(&text, int(s), kOpening[s]);
  for (int gate = 0; gate < kTipGates; ++gate) {
    AddSection(&text, gate + 3, kGateTips[size_t(gate) % kGateTips.size()]);
  }
  return tree.WriteFile("Cfg/tutorial.cfg", std::vector<uint8_t>(text.begin(), text.end()));
}
