// The computer drivers round the network rally, without drawing, on a fake
// clock: the host loads "moorrally" for one lap with its two computer
// players. First the scripted driver of the scripted races laps it in the
// host's car while the bots stand frozen on the grid (its lap is T_h); then,
// the host's car parked on the grid, both bots (GameLogic::DriveBot and
// AiDriver::Step with the shipped parameters and rally path) pass every gate
// in order, complete the lap within 1.5 x T_h and never go 10 s of race time
// without passing their next gate. A bot rolled onto its roof after the
// start rights itself and drives on through its next gates; one come past
// its gate beside it turns back for the gate. Two bots side by side on the
// grid of a race of four keep about the pace of one alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "race/AiDriver.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"
#include "support/AiCourseRun.h"
#include "support/NetworkHost.h"
#include "support/ScriptedDriver.h"

namespace {

using ai_course_run::gTick;
using ai_course_run::kFrameMs;
using ai_course_run::Lap;

constexpr int kFrameBudget = 15000;  // 300 s of race time
// An overturned bot comes to rest and is back on its wheels within this (a
// recovery itself takes at most 4.9 s).
constexpr int32_t kRightedWithinMs = 12000;
// A bot past its gate turns round, drives back through it and turns round
// again for the next one within this (a lap takes 75-78 s).
constexpr int32_t kTurnBackWithinMs = 20000;

class AiRally : public ai_course_run::CourseRun {
 protected:
  AiRally() : CourseRun("ai_rally") {}

  void TearDown() override {
    CourseRun::TearDown();
    std::memset(&gNetGameInfo, 0, sizeof gNetGameInfo);
  }

  // With a client, a person holds slot 1 and the computer players take
  // slots 2 and 3, as in a LAN race of two people.
  void Load(bool withClient = false) {
    network_host::Configure("moorrally", MODE_OFF_ROAD_RALLY);
    gNetGameInfo.rallyLaps = 1;
    if (withClient) {
      gNetGameInfo.players[1].playerId = 1;
      GameConfigPlayer& client = gGameConfig.players[1];
      CopyName(client.name, "Bo");
      CopyName(client.carName, gGameConfig.carName);
      CopyName(client.colourName, gGameConfig.colourName);
      CopyName(client.engineName, gGameConfig.engineName);
    }
    gSavedGameConfig = gGameConfig;
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gCarList.count, withClient ? 4 : 3) << "the people and two computer players";
  }

  // Frames of the host's fixed-step loop over the first `cars` cars (the
  // others stand frozen where they are) until `done` or the frame budget.
  // The scripted driver drives the host's car, or it stands braked.
  template <typename Done>
  std::vector<Lap> Race(int cars, bool hostDrives, Done done) {
    std::vector<Lap> laps(static_cast<size_t>(cars));
    CarManagger* const* car = gCarList.cars;
    for (int frame = 0; frame < kFrameBudget && !done(); ++frame) {
      gTick += kFrameMs;
      gShiftRequest = 0;  // the race keys clear it every frame
      // The client in slot 1 reports ready as soon as the host is.
      if (gNetGameInfo.players[1].playerId == 1 && gGameLogic.readyState == 1) gGameLogic.readyState = 2;
      if (hostDrives) {
        scripted_driver::Steer(car[0]->physics, CONTROL_MAX / 2, 70.0f);
        // From its place on the grid the script drives straight over the
        // start line, clear of the cars beside it.
        if (gGameLogic.lapIndex[0] == 0) gSteering = 0;
      } else {
        gSteering = gThrottle = 0;
        gBrake = CONTROL_MAX;
      }
      car[0]->BeginFrame();
      for (int i = 1; i < cars; ++i) car[i]->BeginFrameRemote();
      while (car[0]->StepDue() != 0) {
        car[0]->StepPhysics();
        for (int i = 1; i < cars; ++i) car[i]->StepPhysicsRemote();
        car[0]->StepCollisions();
        for (int i = 1; i < cars; ++i) car[i]->StepCollisionsRemote();
        int32_t before[NET_PLAYERS];
        for (int i = 0; i < cars; ++i) before[i] = gGameLogic.playerTrackers[i].target;
        car[0]->StepRules();
        for (int i = 1; i < cars; ++i) car[i]->StepRulesRemote();
        const int32_t now = car[0]->GetRaceTime();
        for (int i = 0; i < cars; ++i) {
          Lap& lap = laps[static_cast<size_t>(i)];
          if (lap.startClock < 0 && gStartCountdown >= 4) lap.startClock = now;
          // A bot laps on after its finish while the other one drives.
          if (lap.finish < 0 && gGameLogic.playerTrackers[i].target != before[i]) {
            lap.targets.push_back(gGameLogic.playerTrackers[i].target);
            lap.gateClock.push_back(now);
          }
          if (lap.finish < 0 && gGameLogic.lapIndex[i] == gNetGameInfo.rallyLaps + 1) lap.finish = now;
        }
      }
      car[0]->EndSteps();
      for (int i = 1; i < cars; ++i) car[i]->EndStepsRemote();
    }
    return laps;
  }
};

// The targets after each pass of a lap from the grid: the start line
// (gate 0) gives 1, gates 1 .. count - 2 the next, the last gate 0 (the
// tracker starting over), and the start line again 1.
std::vector<int32_t> GatesInOrder(int32_t gates) {
  std::vector<int32_t> order;
  for (int32_t g = 1; g < gates; ++g) order.push_back(g);
  order.push_back(0);
  order.push_back(1);
  return order;
}

TEST_F(AiRally, BothBotsLapTheRallyWithinHalfAgainTheScriptedDriversTime) {
  ASSERT_NO_FATAL_FAILURE(Load());
  const int32_t gates = gCheckpointTable.count;
  // The grid lies on the lap's last straight: the frozen bots wait on the
  // moor inside the loop, off the lap.
  for (int bot = 1; bot <= 2; ++bot) gCarList.cars[bot]->PlaceAtStart(200.0f + 8.0f * bot, 140.0f, 0.0f);
  const std::vector<Lap> scripted = Race(1, true, [] { return gGameLogic.raceResult == 2; });
  ASSERT_EQ(gGameLogic.raceResult, 2) << "the scripted driver finished";
  const int32_t humanMs = scripted[0].finish - scripted[0].startClock;
  std::printf("moorrally, %d gates: T_h %d ms; the scripted driver's ", gates, humanMs);
  ai_course_run::ExpectPassesWithin(scripted[0], kFrameBudget * kFrameMs);
  gEngine.Unload();

  PlatformForgetDirectories();
  ASSERT_NO_FATAL_FAILURE(Load());
  const auto bothDone = [] { return gGameLogic.lapIndex[1] >= 2 && gGameLogic.lapIndex[2] >= 2; };
  const std::vector<Lap> race = Race(3, false, bothDone);
  for (int bot = 1; bot <= 2; ++bot) {
    SCOPED_TRACE("bot " + std::to_string(bot));
    const Lap& lap = race[static_cast<size_t>(bot)];
    std::printf("bot %d: lap %d ms; passes:", bot, lap.finish < 0 ? -1 : lap.finish - lap.startClock);
    for (size_t i = 0; i < lap.targets.size(); ++i) {
      std::printf(" %d@%d", lap.targets[i], lap.gateClock[i] - lap.startClock);
    }
    std::printf("\n");
    EXPECT_EQ(lap.targets, GatesInOrder(gates)) << "every gate, in order";
    ASSERT_GE(lap.finish, 0) << "the lap complete";
    EXPECT_LE(lap.finish - lap.startClock, humanMs * 3 / 2);
    ai_course_run::ExpectPassesWithin(lap, ai_course_run::kGateLimitMs);
  }
}

// Bot 1 struck from the side once the race has started: lifted and rolled
// over its long axis onto its roof beside the last straight; bot 2 stands
// frozen off the lap. How the car lands is chaotic: with a little less roll
// it tumbled on over its roof back onto its wheels, and the recovery was
// never needed.
void RollOverBot() {
  gCarList.cars[2]->PlaceAtStart(216.0f, 140.0f, 0.0f);
  CarPhysics& bot = gCarList.cars[1]->physics;
  bot.velocity.y += 0.03f;
  Vec3 roll;
  bot.axisX.ScaledTo(&roll, -0.065f);
  bot.angularVelocity.Add(roll);
}

// An overturned bot lets its car come to rest, is set back on its wheels as
// a player sets a car back (the recovery key, which a bot's controls hold)
// and drives on over the start line and through the next gate. Driving on
// its roof, its throttle and steering kept the car tumbling on the bank
// beside the straight for 22 s, and it came down off its line and past
// the gate.
TEST_F(AiRally, AnOverturnedBotRightsItselfAndDrivesOnToItsNextGate) {
  ASSERT_NO_FATAL_FAILURE(Load());
  Race(3, false, [] { return gStartCountdown >= 4; });
  ASSERT_GE(gStartCountdown, 4) << "the race started";
  RollOverBot();
  const CarPhysics& bot = gCarList.cars[1]->physics;
  const int32_t before = gGameLogic.playerTrackers[1].target;
  const int32_t rolledAt = gCarList.cars[0]->GetRaceTime();
  bool overturned = false;
  int32_t uprightMs = -1;
  const std::vector<Lap> race = Race(2, false, [&] {
    overturned = overturned || bot.axisY.y < 0.0f;
    if (uprightMs < 0 && bot.selfRightCount > 0 && bot.axisY.y > 0.9f) {
      uprightMs = gCarList.cars[0]->GetRaceTime() - rolledAt;
    }
    return gGameLogic.playerTrackers[1].target >= before + 2;
  });
  const Lap& lap = race[1];
  std::printf("overturned bot: recoveries %d, upright after %d ms; passes:", bot.selfRightCount, uprightMs);
  for (size_t i = 0; i < lap.targets.size(); ++i) std::printf(" %d@%d", lap.targets[i], lap.gateClock[i] - rolledAt);
  std::printf("\n");
  EXPECT_TRUE(overturned) << "the bot lay on its roof";
  ASSERT_GE(uprightMs, 0) << "the bot was set back on its wheels";
  EXPECT_LE(uprightMs, kRightedWithinMs);
  ASSERT_EQ(lap.targets.size(), 2u) << "the start line and the next gate passed";
  EXPECT_LT(lap.gateClock[1] - rolledAt, kRightedWithinMs + ai_course_run::kGateLimitMs);
}

// A bot that has come past its next gate beside it (pushed off its line, or
// down off a bank after a roll) turns back for that gate instead of
// following its path round the whole lap to it again.
TEST_F(AiRally, ABotPastItsGateBesideItTurnsBackForIt) {
  ASSERT_NO_FATAL_FAILURE(Load());
  gCarList.cars[2]->PlaceAtStart(216.0f, 140.0f, 0.0f);  // off the lap, frozen
  Race(2, false, [] { return gGameLogic.playerTrackers[1].target == 1; });
  ASSERT_EQ(gGameLogic.playerTrackers[1].target, 1) << "bot 1 crossed the start line";
  // Gate 1 and the path's way through it (cells).
  gGameLogic.tracker.SetTarget(1);
  Vec3 a, b;
  int32_t gate = 0;
  gGameLogic.tracker.GetCurrentGate(&a, &b, &gate);
  const float cx = 0.5f * (a.x + b.x), cz = 0.5f * (a.z + b.z);
  const AiNavigation& path = AiDriver::navigation;
  int32_t near = 0;
  for (int32_t i = 1; i < path.count; ++i) {
    if (std::hypot(path.x[i] - cx, path.z[i] - cz) < std::hypot(path.x[near] - cx, path.z[near] - cz)) near = i;
  }
  const int32_t next = (near + 1) % path.count;
  const float length = std::hypot(path.x[next] - path.x[near], path.z[next] - path.z[near]);
  const float dx = (path.x[next] - path.x[near]) / length, dz = (path.z[next] - path.z[near]) / length;
  // Six cells on along the path and four beside the farther post, heading
  // on along the path: the car's front is its -x axis.
  const float out = 0.5f * std::hypot(b.x - a.x, b.z - a.z) + 4.0f;
  CarManagger* bot = gCarList.cars[1];
  const float x = cx + 6.0f * dx - out * dz, z = cz + 6.0f * dz + out * dx;
  for (float heading : {std::atan2(dz, -dx), std::atan2(-dz, -dx)}) {
    bot->PlaceAtStart(x, z, heading);
    if (-bot->physics.axisX.x * dx - bot->physics.axisX.z * dz > 0.99f) break;
  }
  ASSERT_GT(-bot->physics.axisX.x * dx - bot->physics.axisX.z * dz, 0.99f) << "heading on along the path";
  const int32_t placedAt = gCarList.cars[0]->GetRaceTime();
  const std::vector<Lap> race = Race(2, false, [] { return gGameLogic.playerTrackers[1].target == 3; });
  const Lap& lap = race[1];
  std::printf("bot past gate 1: passes");
  for (size_t i = 0; i < lap.targets.size(); ++i) std::printf(" %d@%d", lap.targets[i], lap.gateClock[i] - placedAt);
  std::printf("\n");
  ASSERT_EQ(lap.targets, (std::vector<int32_t>{2, 3})) << "back through gate 1, then on through gate 2";
  EXPECT_LT(lap.gateClock[0] - placedAt, kTurnBackWithinMs);
  EXPECT_LT(lap.gateClock[1] - lap.gateClock[0], kTurnBackWithinMs);
}

// Bots 2 and 3 of a race of two people (braked on the grid) from their
// places on the grid until both have passed gate kPairGate: each bot's race
// clock at each pass, and the race time it spent below kCrawlKmh on its lap.
struct PairRun {
  std::vector<Lap> laps;
  int32_t crawlMs[NET_PLAYERS] = {};
};

constexpr float kCrawlKmh = 25.0f;  // HUD km/h; a bot on its own keeps above it from gate 1 to 6
constexpr int32_t kPairGate = 6;

class AiRallyPair : public AiRally {
 protected:
  PairRun RaceToGate(bool alone) {
    PairRun run;
    // Alone: bot 3 waits frozen on the moor inside the loop, off the lap.
    if (alone) gCarList.cars[3]->PlaceAtStart(216.0f, 140.0f, 0.0f);
    const auto passed = [](int bot) { return gGameLogic.playerTrackers[bot].target > kPairGate; };
    run.laps = Race(4, false, [&] {
      for (int bot = 2; bot <= 3; ++bot) {
        const bool onLap = gGameLogic.lapIndex[bot] == 1 && !passed(bot);
        if (onLap && 400.0f * gCarList.cars[bot]->physics.wheelSpeed < kCrawlKmh) run.crawlMs[bot] += kFrameMs;
      }
      return passed(2) && (alone || passed(3));
    });
    return run;
  }

  static void Print(const char* what, const PairRun& run, int bot) {
    const Lap& lap = run.laps[static_cast<size_t>(bot)];
    std::printf("%s bot %d: below %.0f km/h for %d ms; passes:", what, bot, kCrawlKmh, run.crawlMs[bot]);
    for (size_t i = 0; i < lap.targets.size(); ++i) std::printf(" %d@%d", lap.targets[i], lap.gateClock[i] - lap.startClock);
    std::printf("\n");
  }
};

// Two bots side by side on the grid of a race of four, as a LAN race with two
// people places them, drive through gate 6 about as fast as one bot alone.
// Both aimed at the same path points and so closed on one line: they drove
// on side by side, rubbing, through the ford after gate 2, near full
// throttle at 15-23 km/h (4.1 s and 4.7 s below 25 km/h), and were through
// gate 6 5.1 s and 6.5 s after a bot alone.
TEST_F(AiRallyPair, TwoBotsSideBySideOnTheGridKeepTheirPaceToGateSix) {
  ASSERT_NO_FATAL_FAILURE(Load(true));
  const PairRun solo = RaceToGate(true);
  Print("alone:", solo, 2);
  const Lap& alone = solo.laps[2];
  ASSERT_EQ(alone.targets.size(), static_cast<size_t>(kPairGate + 1)) << "the start line and gates 1-6";
  const int32_t aloneMs = alone.gateClock.back() - alone.startClock;
  gEngine.Unload();

  PlatformForgetDirectories();
  ASSERT_NO_FATAL_FAILURE(Load(true));
  const PairRun pair = RaceToGate(false);
  for (int bot = 2; bot <= 3; ++bot) {
    SCOPED_TRACE("bot " + std::to_string(bot));
    Print("side by side:", pair, bot);
    const Lap& lap = pair.laps[static_cast<size_t>(bot)];
    ASSERT_EQ(lap.targets.size(), static_cast<size_t>(kPairGate + 1)) << "the start line and gates 1-6";
    // A tenth more than alone: the two cars start apart on the grid and
    // share the road.
    EXPECT_LE(lap.gateClock.back() - lap.startClock, aloneMs + aloneMs / 10);
    EXPECT_LE(pair.crawlMs[bot], solo.crawlMs[2] + 1000) << "below " << kCrawlKmh << " km/h";
  }
}

}  // namespace
