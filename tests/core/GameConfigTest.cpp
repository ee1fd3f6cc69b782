// The stored GameConfig record: every field at its offset, little-endian,
// text fields terminated within their width, padding written as zeros.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/GameConfig.h"

namespace {

constexpr size_t kPlayers = 0x772;  // first player entry
constexpr size_t kPlayerBytes = 101;

class StoredRecord {
 public:
  StoredRecord() { std::memset(bytes, 0, sizeof bytes); }
  void Text(size_t at, const std::string& text) {
    std::memcpy(bytes + at, text.data(), text.size());
  }
  void Byte(size_t at, uint8_t value) { bytes[at] = value; }
  void Bytes(size_t at, std::vector<uint8_t> values) {
    std::memcpy(bytes + at, values.data(), values.size());
  }
  uint8_t bytes[GAMECONFIG_BYTES];
};

// A race of the fixture, laid out by hand at the record's offsets.
StoredRecord Fixture() {
  StoredRecord r;
  r.Text(0x000, "Land_Rover_110/multi");
  r.Text(0x100, "Zsofi");
  r.Text(0x119, "2.5P_4L");
  r.Byte(0x219, 1);
  r.Text(0x21a, "YELLOW");
  r.Bytes(0x31a, {1, 2, 0, 4, 2});  // stiff, front diff, rear diff, tyres, suspension
  r.Text(0x31f, "terrain/hills/trophies/Long_Way.cfg");
  r.Text(0x41f, "terrain/hills/textures/Long_Way.map");
  r.Bytes(0x51f, {7, 3, 1, 1, 2, 1, 1, 1, 0, 1});  // weather .. crash
  r.Bytes(0x52c, {0x00, 0x03, 0x00, 0x00});        // screenHeight 768
  r.Bytes(0x530, {0x00, 0x50, 0x9a, 0x44});        // farPlane 1234.5f
  r.Bytes(0x534, {0, 2, 3, 4, 1, 2, 1, 1});        // DynamicTextures .. colourDepth
  r.Text(0x53c, "Overall_Blue");
  r.Text(0x63c, "Jacket_Red");
  r.Bytes(0x73c, {1, 0});
  r.Byte(0x744, 2);
  // The 20 bindings, the last one above 255 to show both bytes.
  r.Bytes(0x746, {203, 0, 205, 0, 200, 0, 208, 0, 45, 0, 16, 0, 30, 0, 57, 0, 21, 0, 17,   0,
                  32,  0, 18,  0, 46,  0, 38,  0, 24, 0, 35, 0, 28, 0, 75, 0, 77, 0, 0x2a, 0x01});
  r.Bytes(0x76e, {6, 1, 1, 2});  // game mode, multi-car, host, local slot
  for (size_t i = 0; i < 4; ++i) {
    const size_t at = kPlayers + i * kPlayerBytes;
    r.Text(at + 0, "Player" + std::to_string(i));
    r.Byte(at + 25, i >= 2 ? 1 : 0);
    r.Text(at + 26, "Car" + std::to_string(i) + "/Multi/");
    r.Text(at + 51, "Paint" + std::to_string(i));
    r.Text(at + 76, "Engine" + std::to_string(i));
  }
  return r;
}

TEST(GameConfigTest, ReadsEveryFieldFromItsOffset) {
  const StoredRecord stored = Fixture();
  GameConfig config;
  std::memset(&config, 0xcc, sizeof config);
  ReadGameConfig(stored.bytes, &config);
  EXPECT_STREQ(config.carName, "Land_Rover_110/multi");
  EXPECT_STREQ(config.playerName, "Zsofi");
  EXPECT_STREQ(config.engineName, "2.5P_4L");
  EXPECT_EQ(config.manualGearbox, 1);
  EXPECT_STREQ(config.colourName, "YELLOW");
  EXPECT_EQ(config.stiffSuspension, 1);
  EXPECT_EQ(config.frontDifferential, 2);
  EXPECT_EQ(config.rearDifferential, 0);
  EXPECT_EQ(config.tyreType, 4);
  EXPECT_EQ(config.suspension, 2);
  EXPECT_STREQ(config.trackConfigPath, "terrain/hills/trophies/Long_Way.cfg");
  EXPECT_STREQ(config.textureMapPath, "terrain/hills/textures/Long_Way.map");
  EXPECT_EQ(config.weather, 7) << "an unknown weather stays as stored";
  EXPECT_EQ(config.timeOfDay, 3);
  EXPECT_EQ(config.reality, 2);
  EXPECT_EQ(config.noDenting, 0);
  EXPECT_EQ(config.crash, 1);
  EXPECT_EQ(config.screenHeight, 768);
  EXPECT_EQ(config.farPlane, 1234.5f);
  EXPECT_EQ(config.carDetail, 2);
  EXPECT_EQ(config.TxtSize, 1);
  EXPECT_EQ(config.textureQuality, 2);
  EXPECT_EQ(config.colourDepth, 1);
  EXPECT_STREQ(config.driverCloth, "Overall_Blue");
  EXPECT_STREQ(config.coDriverCloth, "Jacket_Red");
  EXPECT_EQ(config.driverFemale, 1);
  EXPECT_EQ(config.coDriverFemale, 0);
  EXPECT_EQ(config.soundMode, 2);
  EXPECT_EQ(config.keyBindings[0], 203);
  EXPECT_EQ(config.keyBindings[7], 57);
  EXPECT_EQ(config.keyBindings[19], 0x12a);
  EXPECT_EQ(config.gameModeType, 6);
  EXPECT_EQ(config.multiCar, 1);
  EXPECT_EQ(config.isHost, 1);
  EXPECT_EQ(config.localSlot, 2);
  for (int i = 0; i < GAMECONFIG_PLAYERS; ++i) {
    SCOPED_TRACE(i);
    const std::string n = std::to_string(i);
    EXPECT_EQ(config.players[i].name, "Player" + n);
    EXPECT_EQ(config.players[i].isComputer, i >= 2 ? 1 : 0);
    EXPECT_EQ(config.players[i].carName, "Car" + n + "/Multi/");
    EXPECT_EQ(config.players[i].colourName, "Paint" + n);
    EXPECT_EQ(config.players[i].engineName, "Engine" + n);
  }
}

TEST(GameConfigTest, WritingTheRecordReadBackGivesTheSameBytes) {
  const StoredRecord stored = Fixture();
  GameConfig config;
  ReadGameConfig(stored.bytes, &config);
  uint8_t written[GAMECONFIG_BYTES];
  std::memset(written, 0xcc, sizeof written);
  WriteGameConfig(config, written);
  for (size_t i = 0; i < GAMECONFIG_BYTES; ++i) {
    ASSERT_EQ(written[i], stored.bytes[i]) << "byte 0x" << std::hex << i;
  }
}

struct TextField {
  const char* what;
  size_t offset;
  size_t width;
  const char* (*get)(const GameConfig&);
};

const TextField kTextFields[] = {
    {"carName", 0x000, 256, [](const GameConfig& c) -> const char* { return c.carName; }},
    {"playerName", 0x100, 25, [](const GameConfig& c) -> const char* { return c.playerName; }},
    {"coDriverCloth", 0x63c, 256,
     [](const GameConfig& c) -> const char* { return c.coDriverCloth; }},
    {"players[0].name", kPlayers, 25,
     [](const GameConfig& c) -> const char* { return c.players[0].name; }},
    {"players[1].carName", kPlayers + kPlayerBytes + 26, 25,
     [](const GameConfig& c) -> const char* { return c.players[1].carName; }},
    {"players[3].engineName", kPlayers + 3 * kPlayerBytes + 76, 25,
     [](const GameConfig& c) -> const char* { return c.players[3].engineName; }},
};

TEST(GameConfigTest, FullTextFieldIsTerminatedWithinItsWidth) {
  for (const TextField& field : kTextFields) {
    SCOPED_TRACE(field.what);
    StoredRecord stored = Fixture();
    std::memset(stored.bytes + field.offset, 'Z', field.width);
    GameConfig config;
    ReadGameConfig(stored.bytes, &config);
    EXPECT_EQ(std::string(field.get(config)), std::string(field.width - 1, 'Z'));
  }
}

TEST(GameConfigTest, PaddingIsWrittenAsZeros) {
  const size_t padding[][2] = {{0x529, 3}, {0x73e, 6}, {0x745, 1}, {0x906, 2}};
  StoredRecord stored = Fixture();
  for (const auto& [at, width] : padding) std::memset(stored.bytes + at, 0xee, width);
  GameConfig config;
  ReadGameConfig(stored.bytes, &config);
  uint8_t written[GAMECONFIG_BYTES];
  WriteGameConfig(config, written);
  const StoredRecord clean = Fixture();
  EXPECT_EQ(std::memcmp(written, clean.bytes, GAMECONFIG_BYTES), 0);
}

TEST(GameConfigTest, CopyNameTruncatesAndClearsTheRest) {
  struct Case {
    const char* source;
    const char* expected;
  };
  const Case cases[] = {{"YELLOW", "YELLOW"},
                        {"ABCDEFGHIJ", "ABCDEFG"},
                        {"ABCDEFG", "ABCDEFG"},
                        {"", ""},
                        {nullptr, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    char field[8];
    std::memset(field, 'x', sizeof field);
    CopyName(field, c.source);
    EXPECT_STREQ(field, c.expected);
    for (size_t i = std::strlen(c.expected); i < sizeof field; ++i) EXPECT_EQ(field[i], '\0');
  }
}

}  // namespace
