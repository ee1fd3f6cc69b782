// The generated "Cfg/FFBEffects.cfg" read back with the game's own readers:
// it keeps to the section-and-key syntax, every line reads back as written,
// and the joystick layer gets a steering force and a rumble from it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/CfgReader.h"
#include "core/GameConfig.h"
#include "core/Joystick.h"
#include "core/ScriptedInput.h"

namespace {

std::string GeneratedFile() {
  std::ifstream in("Cfg/FFBEffects.cfg", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Line {
  std::string section;  // of the section it is in
  std::string key;
  std::string value;
};

// The "Key=value" lines of a CR LF text, with their sections.
std::vector<Line> KeyLines(const std::string& text) {
  std::vector<Line> lines;
  std::string section;
  size_t start = 0;
  for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
    } else if (line.find('=') != std::string::npos) {
      const size_t equals = line.find('=');
      lines.push_back({section, line.substr(0, equals), line.substr(equals + 1)});
    }
  }
  return lines;
}

TEST(FfbEffectsData, KeepsToTheReadersSyntax) {
  const std::string text = GeneratedFile();
  ASSERT_FALSE(text.empty());
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "a final CR LF";
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    EXPECT_TRUE(at > 0 && text[at - 1] == '\r') << "LF without CR at byte " << at;
  }
  EXPECT_EQ(text.find(" ="), std::string::npos) << "a blank before '='";
  const std::vector<Line> lines = KeyLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      const std::string& earlier = lines[j].key;
      const std::string& key = lines[i].key;
      const bool tail = lines[j].section == lines[i].section && earlier.size() >= key.size() &&
                        earlier.compare(earlier.size() - key.size(), key.size(), key) == 0;
      EXPECT_FALSE(tail) << key << " is the tail of " << earlier << " in " << lines[i].section;
    }
  }
}

TEST(FfbEffectsData, EveryLineReadsBackAsWritten) {
  const std::vector<Line> lines = KeyLines(GeneratedFile());
  ASSERT_GE(lines.size(), 36u);
  CfgReader reader;
  CopyName(reader.fileName, FFB_EFFECTS_FILE);
  for (const Line& line : lines) {
    CopyName(reader.section, line.section.c_str());
    CopyName(reader.key, line.key.c_str());
    EXPECT_GT(reader.GetValue(), 0) << line.section << "/" << line.key;
    EXPECT_EQ(std::string(reader.value), line.value) << line.section << "/" << line.key;
  }
}

TEST(FfbEffectsData, GivesAConstantSteeringForceAndASineRumble) {
  FfbEffectRecord records[FFB_EFFECTS];
  const int count = ReadFfbEffects(FFB_EFFECTS_FILE, records, FFB_EFFECTS);
  ASSERT_GE(count, 3);
  EXPECT_EQ(records[0].type, HAPTIC_CONSTANT);
  EXPECT_EQ(records[1].type, HAPTIC_CONSTANT);
  EXPECT_EQ(records[2].type, HAPTIC_SINE);
  EXPECT_GT(records[2].frequency, 0) << "a rumble has a period";
  for (int i = 0; i < count; ++i) {
    EXPECT_GT(records[i].power, 0) << i;
    EXPECT_LE(records[i].power, HAPTIC_MAX_LEVEL) << i;
    EXPECT_TRUE(records[i].length == HAPTIC_INFINITE_LENGTH || records[i].length > 0) << i;
    EXPECT_NE(records[i].direction, 0) << i;
  }
}

TEST(FfbEffectsData, AWheelWithForceFeedbackPlaysEveryEffect) {
  scripted::HapticLog haptic;
  scripted::ScriptedSource devices;
  devices.joysticks.emplace_back();
  devices.joysticks.back().axisCount = 3;
  devices.joysticks.back().haptic = &haptic;
  gForceFeedbackEnabled = 1;
  {
    JoystickManager manager;
    manager.Init();
    EXPECT_EQ(gJoystickEnabled, 1);
    EXPECT_EQ(gForceFeedbackReady, 1);
    EXPECT_EQ(int(haptic.effects.size()), manager.effectCount);
    for (int effect = 0; effect < manager.effectCount; ++effect) {
      manager.PlayEffect(effect, 1, 5000, 0, 0);
    }
  }
  gForceFeedbackEnabled = 0;
  EXPECT_EQ(haptic.calls.back(), "destroy 2");
}

}  // namespace
