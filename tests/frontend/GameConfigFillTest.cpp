// FillGameConfig with the small catalogue of ProfileFixtures.h, read back in
// the stored bytes of the race set-up record: a single-player race, the
// tutorial's fixed set, a network game, an automatic gearbox, blanks in
// paths and indices outside the catalogue.

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "core/Joystick.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "frontend/ProfileFixtures.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"

namespace {

struct TextAt {
  int offset;
  const char* text;
};
struct ByteAt {
  int offset;
  int value;
};

struct Case {
  const char* what;
  std::function<void(FrontEnd&)> setUp;
  std::vector<TextAt> texts;
  std::vector<ByteAt> bytes;
};

// The choices every case starts from: alpha's ridge in the rain in the
// evening, the Desert Fox with its diesel, manual gearbox and green paint.
void Choose(FrontEnd& fe) {
  fe.gameMode = MODE_TROPHY;
  fe.currentSingleTerrain = 0;
  fe.terrains[0].currentTrack = 0;
  fe.terrains[0].currentWeather = 1;  // Rain: 4 in the global list
  fe.terrains[0].currentTime = 2;
  fe.currentSingleVehicle = 0;
  VehicleRecord& fox = fe.vehicles[0];
  fox.currentEngine = 1;
  fox.currentTransmission = 0;
  fox.currentPaint = 1;
  fox.currentFrontDifferential = 1;
  fox.currentRearDifferential = 1;
  fox.currentTyre = 1;
  fox.frontSuspension = 2;
  fox.rearSuspension = 0;
  CopyName(fe.playerName, "Ann");
  fe.outfit = 0;
  fe.outfits[0].driverColour = 1;
  fe.outfits[0].coDriverColour = 0;
  fe.driverFemale = 1;
  const int options[][2] = {{0, 1},  {1, 1}, {2, 0},  {3, 1},  {4, 0},  {5, 0}, {6, 1},
                            {7, 1},  {8, 2}, {10, 1}, {11, 0}, {12, 1}, {13, 1}, {14, 1},
                            {15, 1}, {20, 1}, {64, 0}};
  for (const auto& option : options) fe.optionValues[option[0]] = option[1];
  fe.shadowSetting = 1;
  fe.keyBindings.code[19] = 255;
}

class GameConfigFillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    profile_fixture::WriteTree(folder_);
  }
  void TearDown() override {
    gGameConfig = GameConfig{};
    gNetGameInfo = serverinfo{};
    gFatalPending = false;
  }
  TempFolder folder_{"gameconfig", TempFolder::ENTER};
};

TEST_F(GameConfigFillTest, TheRecordHoldsTheMenusChoices) {
  const Case cases[] = {
      {"single player",
       [](FrontEnd&) {},
       {{0x000, "Desert_Fox/single"},
        {0x100, "Ann"},
        {0x119, "3.0D_6L"},
        {0x21a, "GREEN"},
        {0x31f, "Terrain/Single/alpha/trophies/ridge.cfg"},
        {0x41f, "Terrain/Single/alpha/textures/Alpha_Hills.map"},
        {0x53c, "0\\red"},
        {0x63c, "0\\blue"}},
       {{0x219, 1},   {0x31a, 0},  {0x31b, 1},  {0x31c, 1},  {0x31d, 1},  {0x31e, 2},
        {0x51f, 4},   {0x520, 2},  {0x521, 1},  {0x522, 0},  {0x523, 1},  {0x524, 1},
        {0x525, 0},   {0x526, 1},  {0x527, 1},  {0x528, 1},  {0x52c, 0x58}, {0x52d, 2},
        {0x534, 0},   {0x535, 1},  {0x536, 0},  {0x537, 1},  {0x538, 1},  {0x539, 1},
        {0x53a, 1},   {0x53b, 1},  {0x73c, 1},  {0x73d, 0},  {0x744, 1},  {0x746, 203},
        {0x746 + 38, 255}, {0x76e, MODE_TROPHY}, {0x76f, 0}}},
      {"tutorial",
       [](FrontEnd& fe) {
         fe.gameMode = MODE_TUTORIAL;
         fe.currentSingleVehicle = 1;
       },
       {{0x000, "Desert_Fox/single"}, {0x119, "2.5P_4L"}, {0x21a, "YELLOW"}},
       {{0x219, 0}, {0x522, 1}, {0x31b, 2}, {0x31c, 2}, {0x51f, 0}, {0x520, 1},
        {0x528, 0}, {0x76e, MODE_TUTORIAL}}},
      {"network",
       [](FrontEnd& fe) {
         gGameConfig.multiCar = 1;
         CopyName(gGameConfig.textureMapPath, "kept");
         fe.gameMode = MODE_CATCHUP;
         fe.currentNetVehicle = 1;
         fe.isHost = 1;
         fe.localPlayerId = 2;
         fe.currentNetTerrain = 2;
         gNetGameInfo.terrain = 2;  // gamma
         gNetGameInfo.track = 1;    // rim
         gNetGameInfo.weather = 1;  // Storm: 5 in the global list
         ClientRequest& ann = gNetGameInfo.players[0];
         std::memset(ann.name, 'N', sizeof ann.name);  // unterminated
         ann.vehicle = 0;
         ann.engine = 1;
         ann.paint = 1;
         ClientRequest& odd = gNetGameInfo.players[1];
         odd.vehicle = 9;
         odd.engine = 7;
         odd.paint = 200;
       },
       {{0x000, "Ridge_Runner/multi"},
        {0x119, "V8_5L"},
        {0x21a, "RED"},
        {0x31f, "Terrain/Multi/gamma/trophies/rim.cfg"},
        {0x41f, "kept"},
        {0x772, "NNNNNNNNNNNNNNNNNNNNNNNN"},
        {0x772 + 26, "Desert_Fox/Multi/"},
        {0x772 + 51, "GREEN"},
        {0x772 + 76, "3.0D_6L"},
        {0x772 + 101 + 26, "/Multi/"},
        {0x772 + 101 + 51, ""},
        {0x772 + 101 + 76, ""}},
       {{0x219, 0}, {0x522, 1}, {0x51f, 5}, {0x520, 1}, {0x528, 1}, {0x538, 0}, {0x76e, MODE_CATCHUP},
        {0x76f, 1}, {0x770, 1}, {0x771, 2}}},
      {"automatic gearbox",
       [](FrontEnd& fe) { fe.vehicles[0].currentTransmission = 1; },
       {},
       {{0x219, 0}, {0x522, 1}}},
      {"blanks",
       [](FrontEnd& fe) {
         CopyName(fe.terrains[0].folder, "Terrain/Single/alpha hills/");
         CopyName(fe.terrains[0].tracks[0].name, "ridge run");
       },
       {{0x31f, "Terrain/Single/alpha_hills/trophies/ridge_run.cfg"},
        {0x41f, "Terrain/Single/alpha_hills/textures/Alpha_Hills.map"}},
       {}},
      {"indices outside the catalogue",
       [](FrontEnd& fe) {
         fe.currentSingleTerrain = 2;
         fe.currentSingleVehicle = -1;
         fe.outfit = 5;
         fe.optionValues[7] = 9;
         fe.optionValues[8] = -3;
       },
       {{0x000, "/single"}, {0x119, ""}, {0x21a, ""}, {0x31f, ""}, {0x41f, ""}, {0x53c, ""}},
       {{0x51f, 7}, {0x52c, 0xe0}, {0x52d, 1}, {0x530, 0}, {0x533, 0}}},
  };
  for (const Case& c : cases) {
    gGameConfig = GameConfig{};
    gNetGameInfo = serverinfo{};
    auto fe = std::make_unique<FrontEnd>();
    ASSERT_FALSE(gFatalPending);
    Choose(*fe);
    c.setUp(*fe);
    fe->FillGameConfig();
    uint8_t stored[GAMECONFIG_BYTES];
    WriteGameConfig(gGameConfig, stored);
    for (const TextAt& t : c.texts) {
      EXPECT_STREQ(reinterpret_cast<const char*>(stored + t.offset), t.text) << c.what << " @" << t.offset;
    }
    for (const ByteAt& b : c.bytes) EXPECT_EQ(stored[b.offset], b.value) << c.what << " @" << b.offset;
  }
}

TEST_F(GameConfigFillTest, TheViewDistanceAndForceFeedbackFollowTheirOptions) {
  auto fe = std::make_unique<FrontEnd>();
  Choose(*fe);
  fe->optionValues[64] = 1;
  fe->FillGameConfig();
  EXPECT_FLOAT_EQ(gGameConfig.farPlane, 4000.5f);
  EXPECT_EQ(gGameConfig.screenHeight, 600);
  EXPECT_EQ(gForceFeedbackEnabled, 1);
  fe->optionValues[64] = 0;
  fe->FillGameConfig();
  EXPECT_EQ(gForceFeedbackEnabled, 0);
}

}  // namespace
