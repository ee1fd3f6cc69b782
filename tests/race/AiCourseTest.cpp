// The computer driver round the sample course on its own, without drawing,
// on a fake clock: first the scripted driver of the scripted races laps
// "quarry" (its finish time is T_h), then the sample car driven by
// AiDriver::Step with the network terrain's shipped parameters and loop
// path (the same land and loop) passes every gate in order after the start
// line, finishes within 1.5 x T_h and never goes 20 s of race time without
// passing its next gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "race/AiDriver.h"
#include "race/GameLogic.h"
#include "support/AiCourseRun.h"
#include "support/SampleRace.h"
#include "support/ScriptedDriver.h"

namespace {

using ai_course_run::gTick;
using ai_course_run::kFrameMs;
using ai_course_run::Lap;

// Most gates come 5 to 7 s apart; setting off and the climbs out of the two
// fords take the bot 10 to 15 s (the small sample car wades deeper than the
// large one did). A bot held up at a bank or a tree until its stuck rule
// backs it out has taken 24 to 72 s over a pass: the limit lies between.
constexpr int32_t kGateLimitMs = 20000;

class AiCourse : public ai_course_run::CourseRun {
 protected:
  AiCourse() : CourseRun("ai_course") {}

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
    lap.startClock = 0;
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
  ai_course_run::ExpectPassesWithin(bot, kGateLimitMs);
}

}  // namespace
