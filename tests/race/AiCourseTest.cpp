// The computer driver round the sample course on its own, without drawing,
// on a fake clock: first the scripted driver of the scripted races laps
// "quarry" (its finish time is T_h), then the sample car driven by
// AiDriver::Step with the network terrain's shipped parameters and loop
// path (the same land and loop) passes every gate in order after the start
// line, finishes within 1.5 x T_h and never goes 15 s of race time without
// passing its next gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "../render/GlTestSupport.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "race/AiDriver.h"
#include "race/GameLogic.h"
#include "support/SampleDataCopy.h"
#include "support/SampleRace.h"
#include "support/ScriptedDriver.h"

namespace {

constexpr int32_t kFrameMs = 20;
// Most gates come 5 to 7 s apart; the two fords take the bot 12 to 14 s
// (its wheels spin in the water), and so does setting off.
constexpr int32_t kGateLimitMs = 15000;

uint32_t gTick = 0;
uint32_t Tick() { return gTick; }

struct Lap {
  std::vector<int32_t> targets;    // the target after each gate passed
  std::vector<int32_t> gateClock;  // race clock (ms) of each pass
  int32_t startClock = 0;          // race clock when driving began
  int32_t finish = 0;              // the run's finish time (ms), 0 = none
};

class AiCourse : public gl_test::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    data_ = std::make_unique<SampleDataCopy>("ai_course");
    gTick = 1000000;
    PlatformSetTickSource(Tick);
  }
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    AiDriver::Configure(AiConfig());
    PlatformSetTickSource(nullptr);
    gSteering = gThrottle = gBrake = 0;
    data_.reset();
    DisplayTest::TearDown();
  }

  void Load() {
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    sample_race::Configure("green", 480, MODE_TROPHY);
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
    ASSERT_FALSE(gFatalPending);
  }

  // Frames of the fixed-step loop until the results or the frame budget;
  // `bot` drives with the computer driver, else the script drives.
  Lap Drive(bool bot) {
    Lap lap;
    CarManagger* car = gCarList.cars[0];
    bool started = false;
    for (int frame = 0; frame < 20000 && gGameLogic.racePhase != RACE_PHASE_FINISHED; ++frame) {
      gTick += kFrameMs;
      gShiftRequest = 0;  // the race keys clear it every frame
      if (!bot) scripted_driver::Steer(car->physics, CONTROL_MAX / 2, 70.0f);
      car->BeginFrame();
      while (car->StepDue() != 0) {
        if (!started && gStartCountdown >= 4) {
          started = true;
          lap.startClock = car->GetRaceTime();
        }
        if (bot) {
          if (started) {
            AiDriver::Step(car);
          } else {
            car->aiSteer = car->aiThrottle = car->aiBrake = 0;
          }
          gSteering = std::min<int32_t>(car->aiSteer, CONTROL_MAX);
          gThrottle = std::min<int32_t>(car->aiThrottle, CONTROL_MAX);
          gBrake = std::min<int32_t>(car->aiBrake, CONTROL_MAX);
        }
        const int32_t before = gGameLogic.tracker.target;
        car->StepPhysics();
        car->StepCollisions();
        car->StepRules();
        if (gGameLogic.tracker.target != before) {
          lap.targets.push_back(gGameLogic.tracker.target);
          lap.gateClock.push_back(car->GetRaceTime());
        }
      }
      car->EndSteps();
    }
    if (gGameLogic.raceResult == 2) lap.finish = gGameLogic.record.current[gCheckpointTable.count].time;
    return lap;
  }

  std::unique_ptr<SampleDataCopy> data_;
};

TEST_F(AiCourse, TheBotLapsTheSampleCourseWithinHalfAgainTheScriptedDriversTime) {
  ASSERT_NO_FATAL_FAILURE(Load());
  const int32_t gates = gCheckpointTable.count;
  const Lap scripted = Drive(false);
  ASSERT_EQ(gGameLogic.raceResult, 2);
  const int32_t humanMs = scripted.finish;
  gEngine.Unload();

  // The network terrain's driver on the same land, its path round the same
  // loop.
  {
    std::ofstream event("botevent.cfg", std::ios::binary);
    event << "DIRNAME=multi/moorcross\r\nAI=AI\\moorloop.pth\r\n";
  }
  PlatformForgetDirectories();
  ASSERT_NO_FATAL_FAILURE(Load());
  AiDriver::LoadConfig("botevent.cfg");
  ASSERT_FALSE(gFatalPending);
  ASSERT_EQ(AiDriver::config.navigation, AI_NAV_PATH);
  const Lap bot = Drive(true);
  std::printf("quarry, %d gates: T_h %d ms; the bot %d ms (%d gates passed)\n", gates, humanMs,
              bot.finish, static_cast<int>(bot.targets.size()));
  // Gate 0 is the start line behind the grid, which faces back through it:
  // the script turns round through it, the bot sets off along its path.
  std::vector<int32_t> inOrder;
  for (int32_t g = 2; g <= gates; ++g) inOrder.push_back(g);
  EXPECT_EQ(bot.targets, inOrder) << "every gate after the start line, in order";
  ASSERT_EQ(gGameLogic.raceResult, 2) << "the bot finished";
  EXPECT_LE(bot.finish, humanMs * 3 / 2);
  int32_t last = bot.startClock;
  std::printf("race time between passes (ms):");
  for (size_t i = 0; i < bot.gateClock.size(); ++i) {
    std::printf(" %d", bot.gateClock[i] - last);
    EXPECT_LT(bot.gateClock[i] - last, kGateLimitMs) << "to the pass " << i;
    last = bot.gateClock[i];
  }
  std::printf("\n");
}

}  // namespace
