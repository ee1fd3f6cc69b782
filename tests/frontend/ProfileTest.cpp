// The hand-over file and the player profiles with the small catalogue of
// ProfileFixtures.h: their bytes against hand-built references, a write and
// read giving the same state back, foreign, truncated, padded and
// out-of-range files, the rejected profile set aside and a failed save
// keeping the old files.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "frontend/ProfileFixtures.h"

namespace {

using profile_fixture::Bytes;
using profile_fixture::ProfileImage;

const int kOptionOrder[25] = {0, 1, 2, 5, 3, 4, 6, 64, 16, 17, 18, 19, 20,
                              77, 78, 7, 8, 9, 10, 11, 12, 13, 14, -1, 15};

// Puts the image's values into the menu's fields.
void Apply(FrontEnd& fe, const ProfileImage& image) {
  fe.currentSingleTerrain = image.singleTerrain;
  fe.reservedProfileValue = image.reserved;
  for (int t = 0; t < 2; ++t) {
    fe.terrains[t].currentTime = image.terrainTime[t];
    fe.terrains[t].currentTrack = image.terrainTrack[t];
    fe.terrains[t].currentWeather = image.terrainWeather[t];
  }
  fe.currentSingleVehicle = image.singleVehicle;
  fe.currentNetVehicle = image.netVehicle;
  fe.outfit = image.outfit;
  CopyName(fe.teamName, image.team.c_str());
  CopyName(fe.playerName, image.player.c_str());
  fe.driverFemale = 1;
  fe.personValue1 = image.look1;
  fe.outfits[1].driverColour = image.driverColour;
  CopyName(fe.coPlayerName, image.coPlayer.c_str());
  fe.coDriverFemale = 0;
  fe.personValue2 = image.look2;
  fe.outfits[1].coDriverColour = image.coDriverColour;
  VehicleRecord& fox = fe.vehicles[0];
  CopyName(fox.slotName, "Sunday");
  fox.currentEngine = image.foxEngine;
  fox.currentTransmission = 1;
  fox.currentPaint = 1;
  fox.currentFrontDifferential = 2;
  fox.frontDifferentials[1].available = 0;
  fox.currentRearDifferential = 1;
  fox.currentTyre = 0;
  fox.rearSuspension = image.foxRearSuspension;
  for (int i = 0; i < 25; ++i) {
    (kOptionOrder[i] < 0 ? fe.shadowSetting : fe.optionValues[kOptionOrder[i]]) = image.options[i];
  }
  fe.gameMode = image.gameMode;
  fe.keyBindings.code[0] = image.firstKey;
  for (int i = 1; i < 20; ++i) fe.keyBindings.code[i] = uint16_t(100 + i);
  fe.championshipInPlay = image.inPlay;
  fe.championships[0].stage = image.stage0;
  fe.championships[1].unlocked = 1;
  ChampionshipTable& table = fe.championshipTables[0];
  table.result = image.result0;
  table.place = image.place0;
  table.prizeMark = 40;
  CopyName(table.rows[0].name, image.leader.c_str());
  table.rows[0].points = 55;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    profile_fixture::WriteTree(folder_);
    // Three figures, so that person values 0..2 are in range.
    folder_.Write("Cfg/Driver.cfg",
                  "[Driver]\r\nSex=Man,Woman\r\nFigure=Plain,Bearded,Tall\r\nDirName=00,01,02\r\n"
                  "[Cloth0]\r\nCloth=Overall\r\nColors=Blue,Red\r\nDirName=blue,red\r\n"
                  "[Cloth1]\r\nCloth=Jacket\r\nColors=Green\r\nDirName=green\r\n");
    std::filesystem::create_directories(folder_.Path() + "/Saved");
    PlatformForgetDirectories();
  }
  void TearDown() override {
    PlatformSetSaveFault(SAVE_FAULT_NONE);
    gFatalPending = false;
  }

  std::unique_ptr<FrontEnd> Construct() {
    auto fe = std::make_unique<FrontEnd>();
    EXPECT_FALSE(gFatalPending);
    return fe;
  }
  std::string At(const std::string& relative) const { return folder_.Path() + "/" + relative; }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(At(relative)); }

  TempFolder folder_{"profile", TempFolder::ENTER};
};

TEST_F(ProfileTest, HandOverBytesKeepFiveRowsPerSinglePlayerEvent) {
  auto fe = Construct();
  CopyName(fe->teamName, "Dust Devils");
  Bytes expected;
  expected.Text("Test 1.0", 32);
  // alpha: ridge, walk; beta: valley. Rows are holder, points, vehicle.
  for (int t = 0; t < 2; ++t) {
    for (int k = 0; k <= fe->terrains[t].lastTrack; ++k) {
      for (int r = 0; r < BEST_TIME_ROWS; ++r) {
        BestTimeRow& row = fe->terrains[t].tracks[k].bestTimes[r];
        const std::string holder = "H" + std::to_string(t) + std::to_string(k) + std::to_string(r);
        CopyName(row.holder, holder.c_str());
        row.points = 1000 * t + 100 * k + r;
        row.vehicle = r % 2;
        expected.Text(holder, 25).I32(row.points).I32(row.vehicle);
      }
    }
  }
  expected.Text("Dust Devils", 25);
  EXPECT_EQ(expected.data.size(), 32u + 15u * 33u + 25u);
  EXPECT_EQ(fe->RestartBytes(), expected.data);
}

TEST_F(ProfileTest, ProfileBytesFollowTheFieldTableWithItsOneShortBlocks) {
  auto fe = Construct();
  const ProfileImage image;
  Apply(*fe, image);
  // Two of the three terrains; the last engine, differential and tyre of
  // each vehicle have no available byte.
  EXPECT_EQ(fe->ProfileBytes(), image.Build());
}

TEST_F(ProfileTest, WrittenFilesReadBackTheSameState) {
  auto fe = Construct();
  const ProfileImage image;
  Apply(*fe, image);
  fe->terrains[1].tracks[0].bestTimes[2].points = 777;
  CopyName(fe->terrains[1].tracks[0].bestTimes[2].holder, "Quick");
  fe->WriteRestartCfg("Cfg\\Restart.Cfg");
  EXPECT_TRUE(Exists("Saved/Dust Devils.sav"));
  EXPECT_EQ(FileBytes(At("Saved/Dust Devils.sav")), image.Build());

  auto again = Construct();
  EXPECT_EQ(again->ProfileBytes(), fe->ProfileBytes());
  EXPECT_EQ(again->RestartBytes(), fe->RestartBytes());
  EXPECT_STREQ(again->terrains[1].tracks[0].bestTimes[2].holder, "Quick");
  EXPECT_EQ(again->newProfile, 0);
}

TEST_F(ProfileTest, ReadingWithoutTablesKeepsTheStandingsInMemory) {
  auto fe = Construct();
  Apply(*fe, ProfileImage{});
  fe->WriteRestartCfg("Cfg\\Restart.Cfg");
  CopyName(fe->championshipTables[0].rows[0].name, "After Race");
  fe->championshipTables[0].result = 0;
  fe->championships[0].stage = 0;

  fe->ReadRestartCfg("Cfg\\Restart.Cfg", 0);
  EXPECT_STREQ(fe->championshipTables[0].rows[0].name, "After Race");
  EXPECT_EQ(fe->championshipTables[0].result, 0);
  EXPECT_EQ(fe->championships[0].stage, 2);  // the stage is not part of the tables

  fe->ReadRestartCfg("Cfg\\Restart.Cfg", 1);
  EXPECT_STREQ(fe->championshipTables[0].rows[0].name, "Leader");
  EXPECT_EQ(fe->championshipTables[0].result, 3);
}

TEST_F(ProfileTest, AForeignOrMissingHandOverGivesDefaultTimesAndTheFirstProfile) {
  auto fe = Construct();
  Apply(*fe, ProfileImage{});
  fe->terrains[0].tracks[0].bestTimes[0].points = 5;
  fe->WriteRestartCfg("Cfg\\Restart.Cfg");
  const std::vector<uint8_t> good = fe->RestartBytes();
  // Two more profiles: "alfa" comes first without regard to case.
  CopyName(fe->playerName, "First");
  fe->SaveProfile("Saved\\alfa.sav");
  CopyName(fe->playerName, "Second");
  fe->SaveProfile("Saved\\Beta.sav");

  std::vector<uint8_t> otherVersion = good;
  otherVersion[0] = 'X';
  std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
  std::vector<uint8_t> padded = good;
  padded.push_back(0);
  struct Case {
    const char* what;
    bool present;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {{"missing", false, {}},
                        {"other version", true, otherVersion},
                        {"truncated", true, truncated},
                        {"padded", true, padded},
                        {"empty", true, {}}};
  for (const Case& c : cases) {
    std::filesystem::remove(At("Cfg/Restart.Cfg"));
    if (c.present) folder_.Write("Cfg/Restart.Cfg", c.bytes);
    PlatformForgetDirectories();
    auto read = Construct();
    EXPECT_EQ(read->terrains[0].tracks[0].bestTimes[0].points, 600) << c.what;
    EXPECT_STREQ(read->terrains[0].tracks[0].bestTimes[4].holder, "Man") << c.what;
    EXPECT_EQ(read->terrains[0].tracks[0].bestTimes[4].points, 1000) << c.what;
    EXPECT_STREQ(read->playerName, "First") << c.what;
  }
  folder_.Write("Cfg/Restart.Cfg", good);
  auto read = Construct();
  EXPECT_EQ(read->terrains[0].tracks[0].bestTimes[0].points, 5);
  EXPECT_STREQ(read->playerName, "Ann");
}

TEST_F(ProfileTest, ARejectedProfileIsSetAsideAndGivesTheDefaults) {
  const std::vector<uint8_t> good = ProfileImage{}.Build();
  std::vector<uint8_t> truncated(good.begin(), good.end() - 3);
  std::vector<uint8_t> padded = good;
  padded.insert(padded.end(), 40, 0xff);
  for (const std::vector<uint8_t>& bytes : {truncated, padded}) {
    folder_.Write("Saved/Dust Devils.sav", bytes);
    std::filesystem::remove(At("Saved/Dust Devils.sav.bad"));
    auto fe = Construct();
    fe->LoadProfile("Saved\\Dust Devils.sav", 1);
    EXPECT_FALSE(Exists("Saved/Dust Devils.sav"));
    EXPECT_EQ(FileBytes(At("Saved/Dust Devils.sav.bad")), bytes);
    EXPECT_STREQ(fe->playerName, "Player");
    EXPECT_STREQ(fe->teamName, "PlayerTeam");
    EXPECT_EQ(fe->newProfile, 1);
    EXPECT_EQ(fe->championshipTables[0].result, 255);
  }
}

// Best-time rows of which one fails its checks are all reset, and the reset
// is said on stderr; the hand-over's team name still chooses the profile.
TEST_F(ProfileTest, DamagedBestTimesAreResetWholeAndTheResetIsLogged) {
  auto fe = Construct();
  Apply(*fe, ProfileImage{});
  fe->terrains[0].tracks[0].bestTimes[0].points = 5;
  fe->WriteRestartCfg("Cfg\\Restart.Cfg");
  const std::vector<uint8_t> good = fe->RestartBytes();
  // Row 0 of beta's event: holder at 32 + 10 * 33, points 25 bytes on.
  const size_t row = 32 + 10 * 33;
  std::vector<uint8_t> negative = good;
  negative[row + 25 + 3] = 0x80;
  std::vector<uint8_t> junkHolder = good;
  junkHolder[row] = 0x01;
  for (const std::vector<uint8_t>& bytes : {negative, junkHolder}) {
    folder_.Write("Cfg/Restart.Cfg", bytes);
    testing::internal::CaptureStderr();
    auto read = Construct();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("best times are damaged"), std::string::npos) << said;
    EXPECT_EQ(read->terrains[0].tracks[0].bestTimes[0].points, 600);
    EXPECT_EQ(read->terrains[1].tracks[0].bestTimes[0].points, 600);
    EXPECT_STREQ(read->terrains[1].tracks[0].bestTimes[0].holder, "Rowan Tesk");
    EXPECT_STREQ(read->playerName, "Ann");
  }
}

// A profile carries the player's choices into paths and lists (the figure
// folders, the profile's own file name): one value outside its range or one
// damaged text refuses the whole file, which is set aside, and the menu goes
// on with the defaults.
TEST_F(ProfileTest, AProfileWithAnyValueOutOfRangeIsRefusedWhole) {
  const struct {
    const char* what;
    std::function<void(ProfileImage&)> damage;
  } cases[] = {
      {"a network terrain as the single-player one", [](ProfileImage& i) { i.singleTerrain = 2; }},
      {"a track past the terrain's last", [](ProfileImage& i) { i.terrainTrack[0] = 2; }},
      {"a weather below 0", [](ProfileImage& i) { i.terrainWeather[1] = -1; }},
      {"a vehicle past the last", [](ProfileImage& i) { i.singleVehicle = 10; }},
      {"an outfit past the last", [](ProfileImage& i) { i.outfit = 2; }},
      {"a driver figure past the Driver list", [](ProfileImage& i) { i.look1 = 3; }},
      {"a co-driver figure below 0", [](ProfileImage& i) { i.look2 = -5; }},
      {"a driver figure of junk", [](ProfileImage& i) { i.look1 = 0x5c6e614d; }},
      {"a player name without terminator", [](ProfileImage& i) { i.player = std::string(25, 'Z'); }},
      {"a team name of control bytes", [](ProfileImage& i) { i.team = "Dust\x01\x7f"; }},
      {"a team name of bytes above ASCII", [](ProfileImage& i) { i.team = "Du\xc3\xa9st"; }},
      {"a co-player name with a line break", [](ProfileImage& i) { i.coPlayer = "Bo\n"; }},
      {"an engine past the vehicle's last", [](ProfileImage& i) { i.foxEngine = 2; }},
      {"a suspension past the last", [](ProfileImage& i) { i.foxRearSuspension = 3; }},
      {"an effects volume of 0", [](ProfileImage& i) { i.options[11] = 0; }},
      {"a resolution past the last", [](ProfileImage& i) { i.options[15] = 2; }},
      {"a game mode past the last", [](ProfileImage& i) { i.gameMode = 11; }},
      {"a key code past the key names", [](ProfileImage& i) { i.firstKey = 344; }},
      {"a championship past the last", [](ProfileImage& i) { i.inPlay = 2; }},
      {"a stage past the trophies", [](ProfileImage& i) { i.stage0 = 3; }},
      {"a result row past the standings", [](ProfileImage& i) { i.result0 = 10; }},
      {"a place row past the standings", [](ProfileImage& i) { i.place0 = 254; }},
      {"a standing name without terminator", [](ProfileImage& i) { i.leader = std::string(25, 'L'); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProfileImage image;
    c.damage(image);
    const std::vector<uint8_t> bytes = image.Build();
    ASSERT_EQ(bytes.size(), ProfileImage{}.Build().size());
    folder_.Write("Saved/Odd.sav", bytes);
    std::filesystem::remove(At("Saved/Odd.sav.bad"));
    auto fe = Construct();
    CopyName(fe->championshipTables[0].rows[0].name, "Standing");
    fe->LoadProfile("Saved\\Odd.sav", 1);
    EXPECT_FALSE(gFatalPending);
    EXPECT_EQ(fe->newProfile, 1);
    EXPECT_STREQ(fe->teamName, "PlayerTeam");
    EXPECT_STREQ(fe->playerName, "Player");
    EXPECT_STREQ(fe->coPlayerName, "Co-Player");
    EXPECT_EQ(fe->personValue1, 0);
    EXPECT_EQ(fe->personValue2, 0);
    EXPECT_EQ(fe->driverFemale, 0);
    EXPECT_EQ(fe->outfit, 0);
    EXPECT_EQ(fe->currentSingleTerrain, 0);
    EXPECT_EQ(fe->terrains[0].currentTime, 1);
    EXPECT_STREQ(fe->vehicles[0].slotName, "Default");
    EXPECT_EQ(fe->optionValues[20], 0);
    EXPECT_EQ(fe->gameMode, 0);
    EXPECT_EQ(fe->keyBindings.code[1], kDefaultKeyBindings.code[1]);
    EXPECT_EQ(fe->championshipInPlay, 0);
    EXPECT_EQ(fe->championshipTables[0].result, 255);
    EXPECT_STREQ(fe->championshipTables[0].rows[0].name, "");
    EXPECT_FALSE(Exists("Saved/Odd.sav"));
    EXPECT_EQ(FileBytes(At("Saved/Odd.sav.bad")), bytes);
  }
  std::filesystem::remove(At("Saved/Odd.sav.bad"));
}

// The player's case: the menu is left after a damaged profile was refused;
// the profile list then holds the default team's profile, not a name made
// from the damaged record.
TEST_F(ProfileTest, ARefusedProfileLeavesNoJunkNameInTheProfileList) {
  ProfileImage image;
  image.team = "M\x01n\\Driver\\";
  image.look1 = 0x5c6e614d;
  folder_.Write("Saved/Damaged.sav", image.Build());
  auto fe = Construct();  // no hand-over file: the first profile listed
  EXPECT_EQ(fe->newProfile, 1);
  fe->WriteRestartCfg("Cfg\\Restart.Cfg");
  std::vector<std::string> listed;
  for (const auto& entry : std::filesystem::directory_iterator(At("Saved"))) {
    listed.push_back(entry.path().filename().string());
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"Damaged.sav.bad", "PlayerTeam.sav"}));
}

// Rows in range and a whole profile in range are read as they are.
TEST_F(ProfileTest, ValuesInRangeAreKept) {
  ProfileImage image;
  image.look1 = 2;
  image.look2 = 1;
  image.team = "A-b_c 9";
  folder_.Write("Saved/Fine.sav", image.Build());
  auto fe = Construct();
  fe->LoadProfile("Saved\\Fine.sav", 1);
  EXPECT_EQ(fe->newProfile, 0);
  EXPECT_EQ(fe->personValue1, 2);
  EXPECT_EQ(fe->personValue2, 1);
  EXPECT_STREQ(fe->teamName, "A-b_c 9");
  EXPECT_EQ(fe->terrains[0].currentTime, 2);
  EXPECT_EQ(fe->optionValues[20], 1);
  EXPECT_TRUE(Exists("Saved/Fine.sav"));
}

TEST_F(ProfileTest, AFailedSaveKeepsTheOldFiles) {
  auto fe = Construct();
  Apply(*fe, ProfileImage{});
  fe->WriteRestartCfg("Cfg\\Restart.Cfg");
  const std::vector<uint8_t> restart = FileBytes(At("Cfg/Restart.Cfg"));
  const std::vector<uint8_t> profile = FileBytes(At("Saved/Dust Devils.sav"));
  CopyName(fe->playerName, "Changed");
  fe->terrains[0].tracks[0].bestTimes[0].points = 1;
  for (PlatformSaveFault fault : {SAVE_FAULT_WRITE, SAVE_FAULT_RENAME}) {
    PlatformSetSaveFault(fault);
    fe->WriteRestartCfg("Cfg\\Restart.Cfg");
    EXPECT_FALSE(fe->SaveProfile("Saved\\Dust Devils.sav"));
    PlatformSetSaveFault(SAVE_FAULT_NONE);
    EXPECT_EQ(FileBytes(At("Cfg/Restart.Cfg")), restart);
    EXPECT_EQ(FileBytes(At("Saved/Dust Devils.sav")), profile);
  }
}

TEST_F(ProfileTest, TeamNamesBecomeSafeFileNames) {
  struct Case {
    const char* team;
    const char* file;
  };
  const Case cases[] = {{"Dust Devils", "Dust Devils"}, {"a-b_c9", "a-b_c9"},
                        {"../up", "___up"},            {"x\\y:z*", "x_y_z_"},
                        {"", "PlayerTeam"},            {"\xc3\xa9t\xc3\xa9", "__t__"}};
  for (const Case& c : cases) EXPECT_EQ(SafeFileName(c.team), c.file) << c.team;
  auto fe = Construct();
  CopyName(fe->teamName, "");
  EXPECT_EQ(fe->ProfilePath(), "Saved\\PlayerTeam.sav");
  CopyName(fe->teamName, "../x");
  std::filesystem::remove_all(At("Saved"));  // a fresh installation has none
  PlatformForgetDirectories();
  fe->WriteRestartCfg("Cfg\\Restart.Cfg");
  EXPECT_TRUE(Exists("Saved/___x.sav"));
}

TEST_F(ProfileTest, ANewProfileHasTheDefaultsAndLeavesTheNetworkGame) {
  auto fe = Construct();
  Apply(*fe, ProfileImage{});
  fe->isHost = 1;
  fe->clientOpen = 1;
  fe->localPlayerId = 2;
  gGameConfig.multiCar = 1;
  fe->LoadProfile(nullptr, 1);
  EXPECT_EQ(gGameConfig.multiCar, 0);
  EXPECT_EQ(fe->isHost, 0);
  EXPECT_EQ(fe->clientOpen, 0);
  EXPECT_EQ(fe->localPlayerId, -1);
  for (int v = 0; v <= fe->lastVehicle; ++v) {
    EXPECT_EQ(fe->vehicles[v].rearSuspension, 1);
    EXPECT_STREQ(fe->vehicles[v].slotName, "Default");
    EXPECT_EQ(fe->vehicles[v].reservedB, -1);
  }
  EXPECT_STREQ(fe->teamName, "PlayerTeam");
  EXPECT_STREQ(fe->coPlayerName, "Co-Player");
  EXPECT_EQ(fe->terrains[0].currentTime, 1);
  EXPECT_EQ(fe->championshipValue, 1);
  EXPECT_EQ(fe->championshipTables[0].place, 255);
  // The new-profile request keeps options and key bindings.
  EXPECT_EQ(fe->optionValues[19], 7);
  EXPECT_EQ(fe->keyBindings.code[1], 101);
  fe->LoadProfile("", 1);
  EXPECT_EQ(fe->optionValues[19], 10);
  EXPECT_EQ(fe->optionValues[8], 2);
  EXPECT_EQ(fe->keyBindings.code[1], kDefaultKeyBindings.code[1]);
}

TEST_F(ProfileTest, EachLoadEnablesTheTrophyTracksOfTheChampionshipsInPlay) {
  auto fe = Construct();
  Apply(*fe, ProfileImage{});  // championship 1 in play
  fe->WriteRestartCfg("Cfg\\Restart.Cfg");
  for (int t = 0; t < 2; ++t) {
    for (TrackRecord& track : fe->terrains[t].tracks) track.enabled = 0;
  }
  fe->LoadProfile(nullptr, 1);  // championship 0 in play
  EXPECT_EQ(fe->terrains[0].tracks[0].enabled, 1);  // ridge
  EXPECT_EQ(fe->terrains[1].tracks[0].enabled, 1);  // valley
  EXPECT_EQ(fe->terrains[0].tracks[1].enabled, 0);  // walk, championship 1
  fe->LoadProfile("Saved\\Dust Devils.sav", 1);
  EXPECT_EQ(fe->terrains[0].tracks[1].enabled, 1);
  // A terrain on a disabled track takes its first enabled one.
  fe->terrains[0].tracks[1].enabled = 0;
  fe->LoadProfile("Saved\\Dust Devils.sav", 1);
  EXPECT_EQ(fe->terrains[0].currentTrack, 1);  // walk is enabled again first
  fe->championships[1].trophyCount = 0;
  fe->terrains[0].tracks[1].enabled = 0;
  fe->LoadProfile("Saved\\Dust Devils.sav", 1);
  EXPECT_EQ(fe->terrains[0].currentTrack, 0);
}

}  // namespace
