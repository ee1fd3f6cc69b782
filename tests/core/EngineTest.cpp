// Engine::Load, Unload, UNLOAD_AND_RESTART and Frame against recording doubles.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Doubles.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"

namespace {

uint32_t gFakeTick = 1000;
uint32_t FakeTick() { return gFakeTick; }

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doubles::Reset();
    PlatformSetTickSource(FakeTick);
    gOptions.Free();
    CopyName(gGameConfig.carName, "Desert_Fox/single");
    CopyName(gGameConfig.engineName, "2.5P_4L");
    CopyName(gGameConfig.colourName, "YELLOW");
    CopyName(gGameConfig.playerName, "Ann");
    CopyName(gGameConfig.trackConfigPath, "terrain/valley/trophies/first.cfg");
    gGameConfig.screenHeight = 480;
    gGameConfig.farPlane = 2500.0f;
  }
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    PlatformSetTickSource(nullptr);
    doubles::Reset();
  }

  void Load() { gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath); }

  std::vector<std::string> NetIds() {
    std::vector<std::string> ids;
    for (int i = 0; i < gCarList.count; ++i) ids.push_back(std::to_string(gCarList.cars[i]->physics.netId));
    return ids;
  }

  // Asserts that the calls appear in this order (others may come between).
  void ExpectInOrder(const std::vector<std::string>& expected) {
    int at = 0;
    for (const std::string& call : expected) {
      const int found = doubles::IndexOf(call, at);
      ASSERT_GE(found, 0) << "missing or out of order: " << call;
      at = found + 1;
    }
  }
};

TEST_F(EngineTest, SingleCarLoadRunsItsStepsInOrder) {
  Load();
  EXPECT_EQ(gEngine.loaded, 1);
  ExpectInOrder({"SoundManager::UnloadSounds", "SoundManager::Init(-,1)",
                 "SoundManager::CommitVoices", "ReadViewConfig", "Rasteriser::SetDisplayMode(0)",
                 "Rasteriser::ChangeResolution(640,480,16)",
                 "Rasteriser::ShowPicture(res/start2_16.raw)", "Rasteriser::FlushAndSwap",
                 "Rasteriser::ShowPicture(res/start2_16.raw)", "Rasteriser::DrawImage(640x13)",
                 "GameLogic::Init", "ParticleSystem::Init", "LoadGroundMap",
                 "TerrainObjectManagger::Load", "CarList::Add", "car0.Init(Desert_Fox/single,1)",
                 "TerrainManagger::Load", "TerrainObjectManagger::GenerateShadowVolumes",
                 "SoundManager::UnloadSounds",
                 "SoundManager::Init(Car\\Desert_Fox/single\\Engines\\2.5P_4L\\Sounds\\,2)",
                 "SoundManager::StopAll", "SoundManager::Play(0,0)", "SoundManager::Play(1,0)",
                 "SoundManager::Play(2,0)", "SoundManager::Play(3,0)", "SoundManager::Play(7,0)",
                 "SoundManager::Play(11,0)", "SoundManager::Play(21,0)",
                 "SoundManager::Play(12,0)", "SpeechPicker::InitNavigator",
                 "SpeechPicker::InitJudge"});
  // The empty bar and five steps, each shown at once.
  EXPECT_EQ(doubles::CallsStartingWith("Rasteriser::DrawImage").size(), 6u);
  EXPECT_EQ(gCarList.count, 1);
  EXPECT_EQ(gCarList.cars[0]->physics.isLocal, 1);
  EXPECT_STREQ(gGameLogic.replayFileName, "saved\\AUTOSAVE.rpl");
  EXPECT_STREQ(gGameLogic.trackConfigPath, "terrain/valley/trophies/first.cfg");
  EXPECT_EQ(std::memcmp(&gSavedGameConfig, &gGameConfig, sizeof gGameConfig), 0);
  // Camera start: (38 c, 10 v, 20 c) with the terrain's scales.
  EXPECT_FLOAT_EQ(gCamera.drawPosition.x, 38.0f * 72.0f);
  EXPECT_FLOAT_EQ(gCamera.drawPosition.y, 52.5f);
  EXPECT_FLOAT_EQ(gCamera.drawPosition.z, 20.0f * 72.0f);
  EXPECT_EQ(gHudAnchors[0], 6 - 320);
  EXPECT_EQ(gHudAnchors[1], 240 - 70);
  EXPECT_EQ(gHudAnchors[4], 320 - 134);
  EXPECT_EQ(gHudAnchors[7], 6 - 240);
}

TEST_F(EngineTest, DisplayOptionsFollowTheScreenHeight) {
  struct Case {
    int height;
    const char* width;
    const char* resolutionCall;  // nullptr: the display mode is not changed
  };
  // The window takes every size the options offer, so that the HUD laid out
  // for "Width" x "Height" fills it.
  const Case cases[] = {
      {480, "640", "Rasteriser::ChangeResolution(640,480,32)"},
      {600, "800", "Rasteriser::ChangeResolution(800,600,32)"},
      {768, "1024", "Rasteriser::ChangeResolution(1024,768,32)"},
      {384, "512", "Rasteriser::ChangeResolution(512,384,32)"},
      {400, "640", "Rasteriser::ChangeResolution(640,400,32)"},
      {1024, "1280", "Rasteriser::ChangeResolution(1280,1024,32)"},
      {700, "700", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    doubles::Reset();
    CopyName(gGameConfig.trackConfigPath, "t.cfg");
    gGameConfig.screenHeight = c.height;
    gGameConfig.colourDepth = 1;
    Load();
    EXPECT_STREQ(gOptions.GetString("Width", ""), c.width);
    EXPECT_EQ(gOptions.GetInt("Height", 0), c.height);
    const auto changes = doubles::CallsStartingWith("Rasteriser::ChangeResolution");
    if (c.resolutionCall == nullptr) {
      EXPECT_TRUE(changes.empty());
    } else {
      ASSERT_EQ(changes.size(), 1u);
      EXPECT_EQ(changes[0], c.resolutionCall);
    }
    gEngine.Unload();
  }
}

TEST_F(EngineTest, FarPlaneIsCappedOnlyInMultiCarRaces) {
  Load();
  EXPECT_FLOAT_EQ(gGameConfig.farPlane, 2500.0f);
  EXPECT_STREQ(gOptions.GetString("Farplane", ""), "2500.000000");
  gEngine.Unload();

  gGameConfig.multiCar = 1;
  gGameConfig.isHost = 1;
  Load();
  EXPECT_FLOAT_EQ(gGameConfig.farPlane, 2000.0f);
  EXPECT_STREQ(gOptions.GetString("Farplane", ""), "2000.000000");
  // The view settings read "Farplane" as an integer.
  EXPECT_EQ(gOptions.GetInt("Farplane", 0), 2000);
}

TEST_F(EngineTest, GameModeOutOfRangeKeepsThePreviousMode) {
  gGameConfig.gameModeType = MODE_PRACTICE;
  Load();
  gEngine.Unload();
  EXPECT_EQ(gGameLogic.gameMode, MODE_PRACTICE);
  gGameConfig.gameModeType = 11;
  Load();
  EXPECT_EQ(gGameLogic.gameMode, MODE_PRACTICE);
  EXPECT_EQ(gGameLogic.requestedMode, 11);
}

TEST_F(EngineTest, ReplayModeStartsNoRaceSoundsAndUsesTheChosenFile) {
  gGameConfig.gameModeType = MODE_REPLAY;
  gReplayFileChosen = 1;
  CopyName(gChosenReplayFile, "Saved\\mine.rpl");
  Load();
  EXPECT_STREQ(gGameLogic.replayFileName, "Saved\\mine.rpl");
  EXPECT_EQ(gReplayFileChosen, 0);
  EXPECT_TRUE(doubles::CallsStartingWith("SoundManager::Play").empty());
}

TEST_F(EngineTest, RainAddsTheRainSoundAt22050Hz) {
  gRaining = 1;
  Load();
  const auto plays = doubles::CallsStartingWith("SoundManager::Play");
  ASSERT_EQ(plays.size(), 9u);
  EXPECT_EQ(plays.back(), "SoundManager::Play(9,22050)");
}

TEST_F(EngineTest, RepeatedSingleCarLoadsNeverWritePastTheFourPlayers) {
  for (int race = 0; race < 3; ++race) {
    Load();
    EXPECT_LE(gNetGameInfo.actualNumberOfPlayers, 4);
    gEngine.Unload();
  }
  EXPECT_EQ(gNetGameInfo.actualNumberOfPlayers, 4);
  // Slot 0 is the local player's; the computer players fill the others.
  for (int slot = 1; slot < 4; ++slot) {
    EXPECT_EQ(gGameConfig.players[slot].isComputer, 1);
    EXPECT_STREQ(gGameConfig.players[slot].name, "Ann");
    EXPECT_EQ(gNetGameInfo.players[slot].playerId, slot);
  }
}

TEST_F(EngineTest, ComputerPlayerNamesAreCutToTheirFields) {
  std::memset(gGameConfig.carName, 'c', sizeof gGameConfig.carName - 1);
  Load();
  EXPECT_EQ(std::strlen(gGameConfig.players[1].carName), sizeof gGameConfig.players[1].carName - 1);
}

TEST_F(EngineTest, NetworkPlayerOrder) {
  struct Case {
    const char* what;
    uint8_t isHost;
    uint8_t localSlot;
    int lobbyPlayers;
    uint8_t lobbyIds[2];
    std::vector<std::string> netIds;
  };
  const Case cases[] = {
      {"host with one client", 1, 0, 2, {0, 1}, {"0", "1", "2", "3"}},
      {"client in slot 2", 0, 2, 2, {0, 1}, {"2", "0", "1", "3"}},
      {"client in slot 1", 0, 1, 2, {0, 1}, {"1", "0", "2", "3"}},
      {"client alone with host: two computer players in the free slots", 0, 1, 1, {0, 0},
       {"1", "0", "2", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doubles::Reset();
    CopyName(gGameConfig.carName, "Desert_Fox/multi");
    gGameConfig.multiCar = 1;
    gGameConfig.isHost = c.isHost;
    gGameConfig.localSlot = c.localSlot;
    gNetGameInfo.actualNumberOfPlayers = c.lobbyPlayers;
    gNetGameInfo.players[0].playerId = c.lobbyIds[0];
    gNetGameInfo.players[1].playerId = c.lobbyIds[1];
    Load();
    EXPECT_EQ(NetIds(), c.netIds);
    EXPECT_EQ(gCarCount, gCarList.count);
    EXPECT_EQ(gCarList.cars[0]->physics.isLocal, 1);
    for (int i = 1; i < gCarList.count; ++i) EXPECT_EQ(gCarList.cars[i]->physics.isLocal, 0);
    // Every ordered pair of different cars knows each other.
    const size_t n = static_cast<size_t>(gCarList.count);
    EXPECT_EQ(doubles::CallsStartingWith("AddOtherCar").size(), n * (n - 1));
    gEngine.Unload();
  }
}

TEST_F(EngineTest, NetworkLoadGivesOtherCarsTheirOwnSetupAndAnAutomaticGearbox) {
  CopyName(gGameConfig.carName, "Desert_Fox/multi");
  gGameConfig.multiCar = 1;
  gGameConfig.isHost = 1;
  gGameConfig.manualGearbox = 1;
  gNetGameInfo.actualNumberOfPlayers = 2;
  gNetGameInfo.players[1].playerId = 1;
  CopyName(gGameConfig.players[1].carName, "Mule/Multi/");
  CopyName(gGameConfig.players[1].engineName, "V8");
  std::vector<uint8_t> gearboxDuringInit;
  doubles::carInit = [&](int) { gearboxDuringInit.push_back(gGameConfig.manualGearbox); };
  Load();
  EXPECT_GE(doubles::IndexOf("car1.Init(Mule/Multi/,0)"), 0);
  EXPECT_EQ(gearboxDuringInit, (std::vector<uint8_t>{1, 0, 0, 0}));
  EXPECT_EQ(gGameConfig.manualGearbox, 1);
  EXPECT_EQ(gCarList.cars[2]->physics.isBot, 1);  // an appended computer player
  EXPECT_EQ(gCarList.cars[1]->physics.isBot, 0);
  // The race sounds are the local car's engine, not the last car's.
  EXPECT_GE(doubles::IndexOf("SoundManager::Init(Car\\Desert_Fox/multi\\Engines\\2.5P_4L\\Sounds\\,2)"), 0);
}

TEST_F(EngineTest, AGapInTheLobbyKeepsEveryPlayerAndTakesTheComputerPlayer) {
  // Slot 2 was freed by a logout: slot 3 still races, as a person, and the
  // computer player goes into slot 2 only.
  CopyName(gGameConfig.carName, "Desert_Fox/multi");
  gGameConfig.multiCar = 1;
  gGameConfig.isHost = 1;
  gNetGameInfo.actualNumberOfPlayers = 3;
  const uint8_t ids[4] = {0, 1, 255, 3};
  for (int slot = 0; slot < 4; ++slot) {
    gNetGameInfo.players[slot].playerId = ids[slot];
    gGameConfig.players[slot].isComputer = 0;
  }
  Load();
  EXPECT_EQ(NetIds(), (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(gGameConfig.players[3].isComputer, 0);
  EXPECT_EQ(gGameConfig.players[2].isComputer, 1);
  EXPECT_EQ(gNetGameInfo.actualNumberOfPlayers, 4);
  gEngine.Unload();
}

TEST_F(EngineTest, BadNetworkSlotsCreateNoCar) {
  CopyName(gGameConfig.carName, "Desert_Fox/multi");
  gGameConfig.multiCar = 1;
  gGameConfig.isHost = 1;
  gNetGameInfo.actualNumberOfPlayers = 2;
  gNetGameInfo.players[1].playerId = 255;  // a free slot
  Load();
  // The free slot takes a computer player.
  EXPECT_EQ(NetIds(), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(gCarCount, 3);
  gEngine.Unload();

  doubles::Reset();
  gGameConfig.multiCar = 1;
  gGameConfig.localSlot = 9;  // a client in no valid slot
  gNetGameInfo.actualNumberOfPlayers = 1;
  Load();
  EXPECT_EQ(gCarList.count, 0);
  EXPECT_EQ(gCarCount, 0);
}

TEST_F(EngineTest, FatalErrorStopsTheLoadWithoutMarkingTheRaceLoaded) {
  doubles::groundMapLoad = [] { FatalError("File not found: terrain/x/ground.bin"); };
  Load();
  EXPECT_EQ(gEngine.loaded, 0);
  EXPECT_EQ(doubles::IndexOf("TerrainObjectManagger::Load"), -1);
  EXPECT_EQ(doubles::IndexOf("CarList::Add"), -1);
  EXPECT_EQ(doubles::IndexOf("Rasteriser::Kill"), doubles::IndexOf("LoadGroundMap") + 1);
}

TEST_F(EngineTest, StaleUnloadMessagesAreDroppedByTheNextLoad) {
  PostMessage(gHwnd, WM_UNLOAD, 0, 0);
  PostMessage(gHwnd, 1234, 0, 0);
  PostMessage(gHwnd, WM_UNLOAD_AND_RESTART, 0, 0);
  Load();
  Message msg;
  ASSERT_TRUE(PeekMessage(&msg));
  EXPECT_EQ(msg.message, 1234u);
  EXPECT_FALSE(PeekMessage(&msg));
}

TEST_F(EngineTest, UnloadRestoresTheConfigAndTheMenuDisplay) {
  Load();
  const GameConfig saved = gSavedGameConfig;
  gGameConfig.weather = 5;
  CopyName(gGameConfig.engineName, "changed");
  gFogDensity = 0.01f;
  doubles::calls.clear();
  gEngine.Unload();
  EXPECT_EQ(gEngine.loaded, 0);
  EXPECT_EQ(std::memcmp(&gGameConfig, &saved, sizeof saved), 0);
  EXPECT_FLOAT_EQ(gFogDensity, FOG_DENSITY_DEFAULT);
  EXPECT_STREQ(gOptions.GetString("Width", ""), "640");
  EXPECT_STREQ(gOptions.GetString("Height", ""), "480");
  ExpectInOrder({"SoundManager::Init(-,1)", "SoundManager::CommitVoices", "Rasteriser::SetFog(1)",
                 "Rasteriser::SetFog(0)", "Rasteriser::FreeAllTextures", "Rasteriser::UnloadHook",
                 "Rasteriser::SetDisplayMode(1)", "ReadViewConfig",
                 "Rasteriser::ShowPicture(res/start2_16.raw)", "Rasteriser::FlushAndSwap",
                 "GameLogic::Done", "FreeTaj", "CarList::UnloadAll", "car0.Unload",
                 "TerrainObjectManagger::Unload", "TerrainManagger::Unload",
                 "SoundManager::Init(-,0)"});
}

TEST_F(EngineTest, RaceStatisticsNeverDivideByZero) {
  gFakeTick = 5000;
  Load();
  gAverageFps = 12.5f;
  gFrameCounter = 0;
  gEngine.Unload();
  EXPECT_FLOAT_EQ(gAverageFps, 12.5f);  // no frame drawn: unchanged

  Load();
  gFrameCounter = 30;  // frames, but no time has passed
  gEngine.Unload();
  EXPECT_TRUE(std::isfinite(gAverageFps));
  EXPECT_EQ(gFrameCounter, 0u);

  Load();
  gFakeTick += 2000;
  gFrameCounter = 60;
  gEngine.Unload();
  EXPECT_FLOAT_EQ(gAverageFps, 30.0f);
  EXPECT_EQ(gRaceDuration, 2000u);
}

TEST_F(EngineTest, UnloadAndRestartReloadsTheSameRaceAsAReplay) {
  gGameConfig.gameModeType = MODE_TROPHY;
  Load();
  doubles::calls.clear();
  gEngine.UNLOAD_AND_RESTART();
  EXPECT_EQ(gEngine.loaded, 1);
  EXPECT_EQ(gGameConfig.gameModeType, MODE_REPLAY);
  EXPECT_EQ(gGameLogic.gameMode, MODE_REPLAY);
  EXPECT_EQ(gReplayFileChosen, 0);  // taken by the load
  EXPECT_GE(doubles::IndexOf("car0.Init(Desert_Fox/single,1)"), 0);
  // No menu display and no race statistics in between.
  EXPECT_EQ(doubles::IndexOf("Rasteriser::SetDisplayMode(1)"), -1);
  ExpectInOrder({"GameLogic::Done", "FreeTaj", "CarList::UnloadAll",
                 "TerrainObjectManagger::Unload", "TerrainManagger::Unload",
                 "SoundManager::Init(-,0)", "GameLogic::Init"});
  EXPECT_TRUE(doubles::CallsStartingWith("SoundManager::Play").empty());
}

// --- Engine::Frame ---------------------------------------------------------

class EngineFrameTest : public EngineTest {
 protected:
  // Cars ask for `steps` physics steps in this frame.
  void ScriptSteps(int steps) {
    remaining_ = steps;
    doubles::stepDue = [this](int car) {
      EXPECT_EQ(car, 0) << "only the local car decides the steps";
      return remaining_-- > 0 ? 1 : 0;
    };
  }
  int remaining_ = 0;
};

TEST_F(EngineFrameTest, SingleCarFrameOrder) {
  Load();
  ScriptSteps(1);
  doubles::calls.clear();
  gEngine.Frame();
  const std::vector<std::string> expected = {
      "Rasteriser::Clear", "car0.BeginFrame",
      "car0.StepDue", "car0.StepPhysics", "car0.StepCollisions",
      "car0.StepRules", "car0.StepDue", "car0.EndSteps", "car0.UpdateCamera",
      "TerrainManagger::Draw", "car0.Render", "Rasteriser::SetSortGroup(4)",
      "TerrainObjectManagger::Draw", "Rasteriser::SetSortGroup(0)",
      "TerrainObjectManagger::Animate", "car0.EndFrame", "GameLogic::DrawTutorial(car0)",
      "Rasteriser::Flush(900)", "Rasteriser::FlushAndSwap"};
  EXPECT_EQ(doubles::calls, expected);
  EXPECT_EQ(gFrameCounter, 1u);
}

TEST_F(EngineFrameTest, MultiCarFrameRunsEveryPhaseForEveryCar) {
  CopyName(gGameConfig.carName, "Desert_Fox/multi");
  gGameConfig.multiCar = 1;
  gGameConfig.isHost = 1;
  gNetGameInfo.actualNumberOfPlayers = 1;  // three cars with the two computer players
  Load();
  ASSERT_EQ(gCarCount, 3);
  ScriptSteps(2);
  doubles::calls.clear();
  gEngine.Frame();
  std::vector<std::string> expected = {"Rasteriser::Clear", "car0.BeginFrame", "car1.BeginFrameRemote",
                                       "car2.BeginFrameRemote"};
  for (int step = 0; step < 2; ++step) {
    const std::vector<std::string> pass = {
        "car0.StepDue",
        "car0.StepPhysics", "car1.StepPhysicsRemote", "car2.StepPhysicsRemote",
        "car0.StepCollisions", "car1.StepCollisionsRemote", "car2.StepCollisionsRemote",
        "car0.StepRules", "car1.StepRulesRemote", "car2.StepRulesRemote"};
    expected.insert(expected.end(), pass.begin(), pass.end());
  }
  const std::vector<std::string> tail = {
      "car0.StepDue", "car0.EndSteps", "car1.EndStepsRemote", "car2.EndStepsRemote",
      "car0.UpdateCamera", "TerrainManagger::Draw", "car2.Render", "car1.Render", "car0.Render",
      "Rasteriser::SetSortGroup(4)", "TerrainObjectManagger::Draw", "Rasteriser::SetSortGroup(0)",
      "TerrainObjectManagger::Animate", "car0.EndFrame", "GameLogic::DrawTutorial(car2)",
      "GameLogic::DrawTutorial(car1)", "GameLogic::DrawTutorial(car0)", "Rasteriser::Flush(900)",
      "Rasteriser::FlushAndSwap"};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(doubles::calls, expected);
}

TEST_F(EngineFrameTest, FrozenCarsAreNeitherDrawnNorFollowed) {
  CopyName(gGameConfig.carName, "Desert_Fox/multi");
  gGameConfig.multiCar = 1;
  gGameConfig.isHost = 1;
  gNetGameInfo.actualNumberOfPlayers = 1;
  Load();
  gCarList.cars[1]->physics.frozen = 1;
  gCameraCar = 1;
  gEngine.Frame();
  EXPECT_TRUE(doubles::CallsStartingWith("car1.UpdateCamera").empty());
  EXPECT_TRUE(doubles::CallsStartingWith("car1.Render").empty());
  EXPECT_EQ(doubles::CallsStartingWith("car2.Render").size(), 1u);
}

TEST_F(EngineFrameTest, NoStepDueStillDrawsAndNearPlaneIsRestored) {
  Load();
  gCameraView = 4;
  Camera before = gCamera;
  doubles::calls.clear();
  gEngine.Frame();
  EXPECT_GE(doubles::IndexOf("car0.Render"), 0);
  EXPECT_FLOAT_EQ(gNearPlane, 1.0f);
  EXPECT_EQ(std::memcmp(&before, &gCamera, sizeof before), 0);
}

TEST_F(EngineFrameTest, NotReadyRasteriserSkipsTheWholeFrame) {
  Load();
  gRasteriser.notReady = 1;
  doubles::calls.clear();
  gEngine.Frame();
  EXPECT_TRUE(doubles::calls.empty());
  EXPECT_EQ(gFrameCounter, 0u);
}

}  // namespace
