// The set-up of a race: the weather table, Init per game mode (ghost and
// best-time names, phase, countdown, the tutorial texts, the replay's own
// set-up), StartGameLogic (placement, ghost, Hud, rain, refused courses),
// the tutorial overlay, and Restart in the rain.
#include <cstdio>

#include "RulesFixture.h"
#include "hud/Hud.h"
#include "render/Emitters.h"

namespace rulestest {
namespace {

using RaceSetup = RulesTest;

TEST_F(RaceSetup, WeatherTable) {
  struct Case {
    uint8_t weather, timeOfDay;
    float farPlaneBefore;
    float fog, dirtA, dirtB;
    int raining, rain, wipers;
    float farPlane, light;
  };
  const Case cases[] = {
      {0, 0, 3000.0f, 0.00035f, 0.35f, 1.0f, 0, 0, 0, 3000.0f, 0.0f},
      {1, 0, 3000.0f, 0.0004f, 0.45f, 1.0f, 0, 0, 0, 3000.0f, 0.0f},
      {2, 0, 3000.0f, 0.0006f, 0.45f, 1.0f, 0, 0, 0, 3000.0f, 0.0f},
      {3, 0, 3000.0f, 0.001f, 0.55f, 0.8f, 1, 50, 2, 3000.0f, 0.0f},
      {4, 0, 3000.0f, 0.0014f, 0.65f, 0.7f, 1, 150, 2, 1400.0f, 0.0f},
      {4, 0, 1000.0f, 0.0014f, 0.65f, 0.7f, 1, 150, 2, 1000.0f, 0.0f},
      {5, 0, 3000.0f, 0.0018f, 0.75f, 0.6f, 1, 400, 2, 800.0f, 0.0f},
      {5, 0, 700.0f, 0.0018f, 0.75f, 0.6f, 1, 400, 2, 700.0f, 0.0f},
      {6, 0, 3000.0f, 0.004f, 0.55f, 1.0f, 0, 0, 0, 800.0f, 0.0f},
      {6, 0, 799.0f, 0.004f, 0.55f, 1.0f, 0, 0, 0, 799.0f, 0.0f},
      {7, 0, 3000.0f, 0.0004f, 0.35f, 1.0f, 0, 0, 0, 3000.0f, 0.0f},
      {200, 0, 3000.0f, 0.0004f, 0.35f, 1.0f, 0, 0, 0, 3000.0f, 0.0f},
      {0, 3, 3000.0f, 0.00035f, 0.35f, 1.0f, 0, 0, 0, 3000.0f, 0.9f},
      {5, 3, 3000.0f, 0.0018f, 0.75f, 0.6f, 1, 400, 2, 800.0f, 0.9f},
      {0, 2, 3000.0f, 0.00035f, 0.35f, 1.0f, 0, 0, 0, 3000.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weather " << int(c.weather) << " time " << int(c.timeOfDay)
                                    << " far " << c.farPlaneBefore);
    gGameConfig.weather = c.weather;
    gGameConfig.timeOfDay = c.timeOfDay;
    gFarPlane = c.farPlaneBefore;
    gCarLightLevels[2] = 0.5f;
    gGameLogic.SetupWeather();
    EXPECT_FLOAT_EQ(gFogDensity, c.fog);
    EXPECT_FLOAT_EQ(gDirtLevelA, c.dirtA);
    EXPECT_FLOAT_EQ(gDirtLevelB, c.dirtB);
    EXPECT_EQ(gRaining, c.raining);
    EXPECT_EQ(gRainAmount, c.rain);
    EXPECT_EQ(gWiperState, c.wipers);
    EXPECT_FLOAT_EQ(gFarPlane, c.farPlane);
    for (float level : gCarLightLevels) EXPECT_FLOAT_EQ(level, c.light);
    EXPECT_FLOAT_EQ(gDashLightLevel, c.light);
    EXPECT_EQ(gSurfaceWeather, c.weather);
  }
  gFarPlane = 2736.0f;
}

TEST_F(RaceSetup, GhostAndBestTimeNames) {
  const std::string longName(300, 'n');
  struct Case {
    std::string path;
    int mode;
    std::string ghost, best;
  };
  const std::string cut(255 - std::string("Saved\\data\\Ghost.dat").size(), 'n');
  const Case cases[] = {
      {"terrain\\Canyon_Run\\Canyon_Run.cfg", MODE_TROPHY, "Saved\\data\\Canyon_RunGhost.dat",
       "saved\\data\\Canyon_RunBest.dat"},
      {"terrain/Canyon_Run/Canyon_Run.cfg", MODE_CHAMPIONSHIP, "Saved\\data\\Canyon_RunGhost.dat",
       "saved\\data\\Canyon_RunBest.dat"},
      {"terrain/a.b\\Canyon_Run.x.cfg", MODE_TRAILSCOUT, "Saved\\data\\Canyon_RunGhost.dat",
       "saved\\data\\Canyon_RunBest.dat"},
      {"Canyon_Run", MODE_PRACTICE, "saved\\data\\Canyon_RunGhost.dat",
       "saved\\data\\Canyon_RunBest.dat"},
      {longName, MODE_TROPHY, "Saved\\data\\" + cut + "Ghost.dat",
       "saved\\data\\" + std::string(255 - std::string("saved\\data\\Best.dat").size(), 'n') +
           "Best.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CopyName(gGameConfig.trackConfigPath, c.path.c_str());
    gGameLogic.gameMode = c.mode;
    testing::internal::CaptureStderr();  // the missing event file is reported
    gGameLogic.Init();
    testing::internal::GetCapturedStderr();
    gFatalPending = false;
    EXPECT_EQ(std::string(gGhostFileName), c.ghost);
    EXPECT_EQ(std::string(gGameLogic.record.fileName), c.best);
  }
}

TEST_F(RaceSetup, PhaseAndCountdownPerMode) {
  folder_->Write("cfg/tutorial.cfg", "s0=0\n");
  struct Case {
    int mode;
    int32_t phase;
    int countdown;
    int cameraView;
  };
  const Case cases[] = {
      {MODE_TROPHY, RACE_PHASE_START, -10, 0},      {MODE_CHAMPIONSHIP, RACE_PHASE_START, -10, 0},
      {MODE_TRAILSCOUT, RACE_PHASE_START, -10, 0},  {MODE_TUTORIAL, RACE_PHASE_RUNNING, -10, 0},
      {MODE_PRACTICE, RACE_PHASE_START, -10, 0},    {MODE_KING_OF_THE_HILL, RACE_PHASE_START, -10, 0},
      {MODE_CATCHUP, RACE_PHASE_START, -10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    gGameLogic.gameMode = c.mode;
    gGameLogic.racePhase = RACE_PHASE_FINISHED;
    gGameLogic.raceResult = 2;
    gCameraView = 5;
    gGameLogic.Init();
    EXPECT_FALSE(gFatalPending);
    EXPECT_EQ(gGameLogic.racePhase, c.phase);
    EXPECT_EQ(gStartCountdown, c.countdown);
    EXPECT_EQ(gCameraView, c.cameraView);
    EXPECT_EQ(gGameLogic.raceResult, 0);
    EXPECT_EQ(gGameLogic.phaseRestart, 1);
  }
}

// A replay file: the GameConfig block (2312 bytes, written byte by byte)
// with the recorded game mode, then `tail` bytes of replay record.
std::string ReplayBytes(uint8_t mode, size_t length) {
  std::string bytes(length, '\0');
  const char* event = "terrain\\quarry\\quarry.cfg";
  for (size_t i = 0; event[i] != '\0' && 0x31f + i < length; ++i) bytes[0x31f + i] = event[i];
  if (0x51f < length) bytes[0x51f] = 3;  // the recorded race's weather
  if (0x76e < length) bytes[0x76e] = static_cast<char>(mode);
  return bytes;
}

TEST_F(RaceSetup, ReplayReadsTheRecordedModeAndStaysAReplay) {
  folder_->Write("saved/Trophy.rpl", ReplayBytes(MODE_TRAILSCOUT, 2312 + 64));
  gGameConfig.gameModeType = MODE_REPLAY;
  gSavedGameConfig = gGameConfig;
  gGameLogic.gameMode = MODE_REPLAY;
  CopyName(gGameLogic.replayFileName, "saved\\Trophy.rpl");
  gGameLogic.Init();
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(gGameLogic.replaySourceMode, MODE_TRAILSCOUT);
  EXPECT_EQ(gGameLogic.recordedMode, MODE_TRAILSCOUT);
  EXPECT_EQ(gGameConfig.gameModeType, MODE_REPLAY);
  EXPECT_EQ(gGameLogic.gameMode, MODE_REPLAY);
  EXPECT_EQ(gGameConfig.weather, 3);
  EXPECT_EQ(gRaining, 1);  // the weather of the recorded race
  EXPECT_EQ(gStartCountdown, -1);
  EXPECT_EQ(gCameraView, 8);

  gGameLogic.StartGameLogic(car);
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(car->screenMode, HUD_SCREEN_REPLAY);
  EXPECT_TRUE(CallsStartingWith("ghost").empty());
}

TEST_F(RaceSetup, ShortOrMissingReplayIsFatalWithItsName) {
  struct Case {
    const char* name;
    size_t length;  // 0 = no file
  };
  const Case cases[] = {{"saved\\Short.rpl", 2311}, {"saved\\Empty.rpl", 1}, {"saved\\None.rpl", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = c.name;
    file.replace(file.find('\\'), 1, "/");
    if (c.length > 0) folder_->Write(file, ReplayBytes(MODE_TROPHY, c.length));
    gGameLogic.gameMode = MODE_REPLAY;
    gGameLogic.replaySourceMode = 77;
    CopyName(gGameLogic.replayFileName, c.name);
    testing::internal::CaptureStderr();
    gGameLogic.Init();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gFatalPending);
    EXPECT_NE(said.find(c.name), std::string::npos) << said;
    EXPECT_EQ(gGameLogic.replaySourceMode, 77);
    gFatalPending = false;
  }
}

TEST_F(RaceSetup, StartPlacesTheCarBeforeTheFirstGate) {
  gGameConfig.ghostCar = 1;
  car->hud = new Hud();  // left from an earlier start
  calls.clear();
  gGameConfig.gameModeType = MODE_TROPHY;
  gGameLogic.gameMode = MODE_TROPHY;
  gGameLogic.Init();
  gGameLogic.StartGameLogic(car);
  ASSERT_FALSE(gFatalPending);
  // Gate 0: posts (100, 98) and (100, 102), heading 0: two units along +x.
  EXPECT_NEAR(car->physics.position.x, 3.0f * 102.0f, 1e-3f);
  EXPECT_NEAR(car->physics.position.z, 300.0f, 1e-3f);
  EXPECT_EQ(gGameLogic.tracker.target, 0);
  EXPECT_EQ(liveHuds, 1);
  const std::vector<std::string> want = {"hud.delete", "ghost.Load 1", "ghost.InitRecorder",
                                         "ghost.Rewind", "hud.new"};
  std::vector<std::string> seen;
  for (const std::string& call : calls) {
    if (call.rfind("hud", 0) == 0 || call.rfind("ghost", 0) == 0) seen.push_back(call);
  }
  EXPECT_EQ(seen, want);
  // The chase camera 500 draw units along the heading from the car.
  EXPECT_NEAR(car->cameraEye.x, (3.0f * 102.0f - 384.0f) * 24.0f + 500.0f, 0.1f);
  EXPECT_NEAR(gCamera.position.x, car->cameraEye.x, 0.1f);
  EXPECT_EQ(gRaining, 0);
  EXPECT_EQ(gGameLogic.rainEmitter, nullptr);
}

TEST_F(RaceSetup, PracticeAndTutorialStartWithoutGhost) {
  folder_->Write("cfg/tutorial.cfg", "s0=0\n");
  for (int mode : {MODE_PRACTICE, MODE_TUTORIAL}) {
    SCOPED_TRACE(mode);
    calls.clear();
    gGameLogic.gameMode = mode;
    gGameLogic.Init();
    gGameLogic.StartGameLogic(car);
    EXPECT_FALSE(gFatalPending);
    EXPECT_TRUE(CallsStartingWith("ghost").empty());
    EXPECT_NEAR(car->physics.position.x, 3.0f * 102.0f, 1e-3f);
  }
}

TEST_F(RaceSetup, CoursesTheTablesCannotHoldAreFatal) {
  struct Case {
    const char* name;
    int32_t posts;  // kept of the course's six
    int32_t gateCount;
    const char* says;
  };
  const Case cases[] = {
      {"no post", 0, 3, "No gates"},
      {"one post without a partner", 1, 3, "No gates"},
      {"255 gates", 6, 255, "More than 254 gates"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildCourse({CHECKPOINT_FIRST, CHECKPOINT_GATE_50, CHECKPOINT_LAST});
    gTerrainObjectManagger.eventPhysObjectCount = c.posts;
    gGameLogic.gameMode = MODE_TROPHY;
    gGameLogic.Init();
    gCheckpointTable.count = c.gateCount;
    testing::internal::CaptureStderr();
    gGameLogic.StartGameLogic(car);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gFatalPending);
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_NE(said.find("terrain\\quarry\\quarry.cfg"), std::string::npos) << said;
    gFatalPending = false;
  }
}

TEST_F(RaceSetup, RainBuildsOneEmitterForTheLocalCar) {
  gGameConfig.weather = 5;
  Start(MODE_TROPHY);
  ASSERT_NE(gGameLogic.rainEmitter, nullptr);
  EXPECT_EQ(gGameLogic.rainEmitter->rate, 1600);
  EXPECT_EQ(gGameLogic.rainEmitter->capacity, 5000);
  EXPECT_EQ(gRainEmitter, gGameLogic.rainEmitter);  // the one the car drawing draws
  gGameLogic.StartGameLogic(car);  // the first one is freed (the leak checker watches)
  EXPECT_NE(gGameLogic.rainEmitter, nullptr);
  gGameLogic.Done();
  EXPECT_EQ(gGameLogic.rainEmitter, nullptr);
  EXPECT_EQ(gRainEmitter, nullptr);
  gGameLogic.Done();
}

TEST_F(RaceSetup, TutorialTexts) {
  std::string cfg = "s0=2\ns0_0=Steer with the wheel\ns0_1=Brake before the turns\n"
                    "s1=1\ns1_0=Gates are two posts\ns2=1\n"
                    "s3=40\ns4=-3\ns4_0=never\ns5=1\ns5_0=Gate five\n";
  for (int i = 0; i < 40; ++i) cfg += "s3_" + std::to_string(i) + "=tip" + std::to_string(i) + "\n";
  folder_->Write("cfg/tutorial.cfg", cfg);
  Start(MODE_TUTORIAL);
  ASSERT_NE(car->hud, nullptr);
  struct Case {
    uint32_t tick;  // after the first call at 100000
    int32_t target;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {100000, 0, {"hud.text -240 -230 400 Steer with the wheel",
                   "hud.text -240 -216 400 Brake before the turns"}},
      {101998, 0, {"hud.text -240 -230 400 Steer with the wheel",
                   "hud.text -240 -216 400 Brake before the turns"}},
      {101999, 0, {"hud.text -240 -230 400 Gates are two posts"}},
      {104000, 0, {"hud.text -240 -230 400 "}},
      {106000, 0, {"hud.text -240 -230 400 "}},  // the clock passes 6000 in this call
      {106014, 1, {}},  // section -1 becomes target + 3 = 4: a negative count draws nothing
      {106028, 3, {"hud.text -240 -230 400 Gate five"}},  // the highest up to target + 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tick);
    gFakeTick = c.tick;
    gGameLogic.tracker.target = c.target;
    calls.clear();
    gHandbrake = 0;
    gGameLogic.DrawTutorial(car);
    EXPECT_EQ(calls, c.lines);
    EXPECT_EQ(gHandbrake, c.tick <= 106000 ? HANDBRAKE_ON : 0);
  }
  // A section of 40 lines shows the 34 that fit.
  gTutorialSection = 3;
  gGameLogic.tracker.target = 0;
  calls.clear();
  gGameLogic.DrawTutorial(car);
  ASSERT_EQ(calls.size(), 34u);
  EXPECT_EQ(calls.back(), "hud.text -240 232 400 tip33");
  gHandbrake = 0;
}

TEST_F(RaceSetup, RestartInTheRain) {
  struct Case {
    int cameraView;
    std::vector<std::string> sounds;
  };
  const Case cases[] = {
      {0, {"play 1 0 90000 0 0 50 0 10", "play 2 0 90000 0 0 50 0 10", "play 3 0 90000 0 0 50 0 10",
           "play 7 0 90000 0 0 50 0 10", "play 11 0 90000 0 0 50 0 10", "play 21 0 90000 0 0 50 0 10",
           "play 12 0 90000 0 0 50 0 10", "play 9 0 90000 0 0 200 22050 6"}},
      {4, {"play 4 0 90000 0 0 50 0 10", "play 5 0 90000 0 0 50 0 10", "play 6 0 90000 0 0 50 0 10",
           "play 18 0 90000 0 0 50 0 10", "play 11 0 90000 0 0 50 0 10",
           "play 21 0 90000 0 0 50 0 10", "play 12 0 90000 0 0 50 0 10",
           "play 9 0 90000 0 0 200 22050 6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cameraView);
    gGameConfig.weather = 3;
    Start(MODE_TROPHY);
    ASSERT_NE(gGameLogic.rainEmitter, nullptr);
    gCameraView = c.cameraView;
    Drive(95.0f, 125.0f);
    gGameLogic.racePhase = RACE_PHASE_FINISHED;
    gGameLogic.raceResult = 2;
    car->screenMode = HUD_SCREEN_RESULTS;
    gWiperState = 7;
    calls.clear();
    gGameLogic.Restart(car);
    EXPECT_EQ(calls.front(), "stopall");
    EXPECT_EQ(CallsStartingWith("play"), c.sounds);
    EXPECT_NE(gGameLogic.rainEmitter, nullptr);  // the new one StartGameLogic built
    EXPECT_EQ(gGameLogic.raceResult, 0);
    EXPECT_EQ(gGameLogic.racePhase, RACE_PHASE_START);
    EXPECT_EQ(gStartCountdown, -10);
    EXPECT_EQ(gGameLogic.tracker.target, 0);
    EXPECT_EQ(car->screenMode, HUD_SCREEN_RACE);
    EXPECT_EQ(gWiperState, 2);  // 100 for the part animation, then the weather's
    EXPECT_EQ(liveHuds, 1);
    const std::vector<std::string> order = {"speech.InitNavigator", "speech.InitJudge",
                                            "car.AnimateCarParts", "car.AnimateCoDriver",
                                            "hud.delete",          "ghost.Free",
                                            "ghost.Free",          "ghost.Load 0",
                                            "hud.new"};
    std::vector<std::string> seen;
    for (const std::string& call : calls) {
      if (call.rfind("play", 0) != 0 && call != "stopall") seen.push_back(call);
    }
    std::vector<std::string> wantSeen = order;
    wantSeen.insert(wantSeen.begin() + 8, {"ghost.InitRecorder", "ghost.Rewind"});
    EXPECT_EQ(seen, wantSeen);
  }
}

}  // namespace
}  // namespace rulestest
