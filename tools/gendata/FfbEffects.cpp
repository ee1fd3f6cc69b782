// "Cfg/FFBEffects.cfg": the force-feedback effects of a steering wheel, in
// the section-and-key syntax the game's CfgReader reads: "[Section]" headers,
// "Key=value" lines with nothing between key and '=', CR LF after every line.
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gendata/Modules.h"

namespace {

// Builds a section-and-key text and keeps to the reader's rules: within a
// section no key may be the tail of an earlier one (the reader's search
// would find the earlier line).
class SectionText {
 public:
  void Section(const std::string& name) {
    text_ += "[" + name + "]\r\n";
    keys_.clear();
  }
  bool Key(const std::string& key, int value) {
    for (const std::string& earlier : keys_) {
      if (earlier.size() >= key.size() &&
          earlier.compare(earlier.size() - key.size(), key.size(), key) == 0) {
        std::fprintf(stderr, "gendata: key %s is the tail of %s\n", key.c_str(), earlier.c_str());
        return false;
      }
    }
    keys_.push_back(key);
    text_ += key + "=" + std::to_string(value) + "\r\n";
    return true;
  }
  std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(text_.begin(), text_.end()); }

 private:
  std::string text_;
  std::vector<std::string> keys_;
};

// One effect; times in microseconds, levels in -10000..10000. The game sets
// each effect's gain per frame from the car; Power is its level at full gain.
struct Effect {
  int type;       // 1 constant force, 2 ramp, 3 square, 4 sine, 5 triangle, 6/7 sawtooth
  int length;     // -1 = until stopped
  int frequency;  // period of a periodic effect
  int power;
  int offset;
  int direction;  // +1 / -1 along the wheel's axis
  int attackLevel, attackTime, fadeLevel, fadeTime;
  int rampStart, rampEnd;
};

const Effect kEffects[] = {
    // 0: a steady pull, looping, for the caller that drives its gain directly.
    {1, -1, 0, 10000, 0, 1, 0, 0, 0, 0, 0, 0},
    // 1: the steering force, restarted every frame with the car's force as
    // its gain and direction; it dies away 0.2 s after the last request.
    {1, 200000, 0, 10000, 0, 1, 0, 0, 0, 0, 0, 0},
    // 2: the rumble of the front wheels on rough ground: 25 Hz, at most 80 %.
    {4, 150000, 40000, 8000, 0, 1, 0, 0, 0, 0, 0, 0},
};

bool WriteEffect(SectionText* text, int index, const Effect& effect) {
  text->Section("Effect" + std::to_string(index));
  const std::pair<const char*, int> keys[] = {
      {"Effect", effect.type},
      {"Length", effect.length},
      {"Frequency", effect.frequency},
      {"Power", effect.power},
      {"Offset", effect.offset},
      {"Direction", effect.direction},
      {"AttackLevel", effect.attackLevel},
      {"AttackTime", effect.attackTime},
      {"FadeLevel", effect.fadeLevel},
      {"FadeTime", effect.fadeTime},
      {"RampStart", effect.rampStart},
      {"RampEnd", effect.rampEnd},
  };
  for (const auto& [key, value] : keys) {
    if (!text->Key(key, value)) return false;
  }
  return true;
}

}  // namespace

bool WriteFfbEffects(DataTree& tree) {
  SectionText text;
  for (size_t i = 0; i < std::size(kEffects); ++i) {
    if (!WriteEffect(&text, int(i), kEffects[i])) return false;
  }
  return tree.WriteFile("Cfg/FFBEffects.cfg", text.Bytes());
}
