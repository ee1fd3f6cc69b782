// The rules of each physics step in the single-player modes: gate times from
// the first gate, penalty points for post hits, rollovers and skipped gates,
// the navigator's and the judge's calls, the finish with its sound and its
// record, and the phase sequences with their fades and the unload message.
#include <sys/stat.h>

#include <algorithm>

#include "RulesFixture.h"

namespace rulestest {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::vector<std::string> Distinct(const std::vector<std::string>& list) {
  std::vector<std::string> out;
  for (const std::string& s : list) {
    if (!Contains(out, s)) out.push_back(s);
  }
  return out;
}

long FileSize(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

using RaceFrame = RulesTest;

TEST_F(RaceFrame, TimesCountFromTheFirstGateAndTheFinishOneStepLater) {
  Start(MODE_TROPHY);
  gStartCountdown = -1;
  std::vector<int32_t> passed = Drive(90.0f, 130.0f);  // gates 0 and 1
  EXPECT_EQ(CallsStartingWith("car.StartRace").size(), 1u);
  ASSERT_EQ(passed.size(), 2u);
  // Two post hits and a rollover between gate 1 and gate 2.
  car->physics.objectPickups = 2;
  car->physics.lastPickup = 3;
  car->physics.selfRightCount = 1;
  car->physics.groundDistance = 1234.9f;
  const std::vector<int32_t> rest = Drive(130.0f, 150.0f);
  passed.insert(passed.end(), rest.begin(), rest.end());
  ASSERT_EQ(passed.size(), 3u);
  Step(151.0f, 100.0f);  // the rules see the finish one step later

  const CheckpointRecord& record = gGameLogic.record;
  EXPECT_EQ(gGameLogic.startTime, passed[0]);
  EXPECT_EQ(record.current[1].time, passed[1] - passed[0]);
  EXPECT_EQ(record.current[2].time, passed[2] - passed[0]);
  EXPECT_EQ(record.current[3].time, passed[2] - passed[0] + 14);
  EXPECT_EQ(record.current[3].penalty, 5 * 2 + 50 * 1);
  EXPECT_EQ(gGameLogic.raceResult, 2);
  EXPECT_EQ(gGameLogic.racePhase, RACE_PHASE_FINISH_FADE);  // 5 moves on in the same step
  EXPECT_TRUE(Contains(calls, "play 22 0 19000 0 0 10 0 10"));
  EXPECT_TRUE(Contains(calls, "ghost.Save"));
  EXPECT_EQ(FileSize("saved/data/quarryBest.dat"), 3060);
  EXPECT_EQ(gGameLogic.record.best[3].time, record.current[3].time);
}

TEST_F(RaceFrame, DistanceSinceTheStartWithTheDashboardVariant) {
  struct Case {
    uint8_t measure;
    float atStart, atGate;
    int32_t meter;
  };
  const Case cases[] = {{0, 10.0f, 110.5f, 100}, {1, 0.0f, 100.0f, 98}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measure);
    gGameConfig.measure = c.measure;
    Start(MODE_TROPHY);
    car->physics.groundDistance = c.atStart;
    Drive(95.0f, 101.0f);  // gate 0
    car->physics.groundDistance = c.atGate;
    Drive(101.0f, 105.0f);
    EXPECT_EQ(gGameLogic.record.current[1].meter, c.meter);
  }
}

TEST_F(RaceFrame, SkippedGatesCostPointsByKind) {
  struct Case {
    const char* name;
    float from, to;  // one jump along z = 100 after passing gate 0 or not
    bool passFirst;
    std::vector<std::string> penalties;
  };
  const Case cases[] = {
      {"first gate skipped", 115.0f, 125.0f, false, {"car.AddPenalty 100"}},
      {"gates 1 (50) and 2 (51) skipped", 155.0f, 165.0f, true,
       {"car.AddPenalty 20", "car.AddPenalty 100"}},
      {"target gate passed", 115.0f, 125.0f, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildCourse({CHECKPOINT_FIRST, CHECKPOINT_GATE_50, CHECKPOINT_GATE_51, CHECKPOINT_LAST});
    Start(MODE_TROPHY);
    if (c.passFirst) Drive(95.0f, 105.0f);
    calls.clear();
    car->physics.position = Vec3{3.0f * c.from, 0.0f, 300.0f};
    Step(c.to, 100.0f);
    EXPECT_EQ(CallsStartingWith("car.AddPenalty"), c.penalties);
    // Charged once: the next step sees no skipped gate.
    Step(c.to + 1.0f, 100.0f);
    EXPECT_EQ(CallsStartingWith("car.AddPenalty").size(), c.penalties.size());
  }
}

TEST_F(RaceFrame, JudgeEvents) {
  Start(MODE_TROPHY);
  Drive(90.0f, 99.0f);
  EXPECT_EQ(Distinct(CallsStartingWith("judge")), std::vector<std::string>{"judge 16"});
  calls.clear();
  Drive(99.0f, 105.0f);  // gate 0: the target is gate 1
  EXPECT_EQ(Distinct(CallsStartingWith("judge")), std::vector<std::string>{"judge 20"});
  calls.clear();
  // A post hit needs both the count and the post index to change.
  car->physics.objectPickups = 1;
  car->physics.lastPickup = -1;
  Step(106.0f, 100.0f);
  EXPECT_FALSE(Contains(calls, "judge 17"));
  car->physics.lastPickup = 2;
  Step(107.0f, 100.0f);
  EXPECT_TRUE(Contains(calls, "judge 17"));
  calls.clear();
  Step(108.0f, 100.0f);
  EXPECT_FALSE(Contains(calls, "judge 17"));
  calls.clear();
  Drive(108.0f, 150.0f);  // gates 1 and 2: finished
  EXPECT_EQ(CallsStartingWith("judge").back(), "judge 21");
}

TEST_F(RaceFrame, WrecksAndBoundariesEndTheRunOnlyWhileRunning) {
  struct Case {
    const char* name;
    int32_t phase;
    bool wreck, boundary;
    int32_t wantPhase, wantResult;
  };
  const Case cases[] = {
      {"wrecked", RACE_PHASE_RUNNING, true, false, RACE_PHASE_WRECK_FADE, 1},
      {"out of bounds", RACE_PHASE_RUNNING, false, true, RACE_PHASE_OUT_FADE, 1},
      {"both: the wreck wins", RACE_PHASE_RUNNING, true, true, RACE_PHASE_WRECK_FADE, 1},
      {"wrecked in the fade-in", RACE_PHASE_START, true, false, RACE_PHASE_START, 0},
      {"out after the finish", RACE_PHASE_FINISHED, false, true, RACE_PHASE_FINISHED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(MODE_TROPHY);
    gGameLogic.racePhase = c.phase;
    car->physics.roofClearance = c.wreck ? 0.05f : 1.0f;
    gPictureObjectHit = c.boundary ? 1 : 0;
    Step(90.0f, 100.0f);
    EXPECT_EQ(gGameLogic.racePhase, c.wantPhase);
    EXPECT_EQ(gGameLogic.raceResult, c.wantResult);
    EXPECT_EQ(Contains(calls, "judge 22"), c.wantResult == 1);
    gPictureObjectHit = 0;
  }
}

TEST_F(RaceFrame, NavigatorCallsNearAndFarGates) {
  Start(MODE_TROPHY);
  Drive(80.0f, 150.0f);
  // Near gate g: its first call type; after gate g - 1 while g is far: the
  // second call type of gate g - 1.
  const std::vector<std::string> want = {"navigator 10 0", "navigator 20 1", "navigator 11 0",
                                         "navigator 21 1", "navigator 12 0"};
  EXPECT_EQ(Distinct(CallsStartingWith("navigator")), want);
  // The near call only within 15 world units of the post: never at x = 95.
  calls.clear();
  gGameLogic.tracker.Reset();
  car->physics.position = Vec3{3.0f * 94.0f, 0.0f, 300.0f};
  Step(95.0f, 100.0f);
  EXPECT_TRUE(CallsStartingWith("navigator").empty());
}

TEST_F(RaceFrame, NoRecordVehiclesFinishWithoutARecord) {
  struct Case {
    const char* carName;
    bool record;
  };
  const Case cases[] = {{"Toyota_Hilux", false}, {"RABA_H14", false}, {"Concept_X", false},
                        {"hilux", true}, {"Trailblazer", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carName);
    std::remove("saved/data/quarryBest.dat");
    PlatformForgetDirectories();
    CopyName(gGameConfig.carName, c.carName);
    Start(MODE_TROPHY);
    Drive(90.0f, 151.0f);
    EXPECT_EQ(gGameLogic.raceResult, 2);
    EXPECT_TRUE(Contains(calls, "play 22 0 19000 0 0 10 0 10"));
    EXPECT_EQ(Contains(calls, "ghost.Save"), c.record);
    EXPECT_EQ(FileSize("saved/data/quarryBest.dat") == 3060, c.record);
    EXPECT_EQ(gGameLogic.record.GetFinishPoints() >= 0, c.record);
  }
}

// The phase machine driven by the frame clock alone.
struct PhaseStep {
  int32_t now;
  int32_t phase;
  float fade;
  bool unload;
};

void RunPhases(RulesTest* test, CarManagger* car, const std::vector<PhaseStep>& steps) {
  for (const PhaseStep& s : steps) {
    SCOPED_TRACE(s.now);
    car->physics.now = s.now;
    car->physics.prevPosition = car->physics.position;  // standing, near no post
    car->physics.nearestGatePost = -1;
    gGameLogic.Frame(car);
    EXPECT_EQ(gGameLogic.racePhase, s.phase);
    EXPECT_NEAR(gGameLogic.fade, s.fade, 1e-4f);
    EXPECT_EQ(PlatformDiscardMessages(WM_UNLOAD), s.unload ? 1 : 0);
  }
}

TEST_F(RaceFrame, WreckFadesTwiceThenLeaves) {
  Start(MODE_TROPHY);
  gGameLogic.racePhase = RACE_PHASE_RUNNING;
  car->physics.position = Vec3{240.0f, 0.0f, 300.0f};
  car->physics.roofClearance = 0.0f;
  RunPhases(this, car,
            {{1000, RACE_PHASE_WRECK_FADE, 1.0f, false},
             {1500, RACE_PHASE_WRECK_FADE, 0.5f, false},
             {3999, RACE_PHASE_WRECK_FADE, 0.0f, false},  // black after 1000 ms
             {4000, RACE_PHASE_OUT, 0.0f, false},
             {4001, RACE_PHASE_OUT_FADE, 1.0f, false},
             {4501, RACE_PHASE_OUT_FADE, 0.5f, false},
             {7000, RACE_PHASE_OUT_FADE, 0.0f, false},
             {7001, RACE_PHASE_LEAVE, 0.0f, false},
             {7002, RACE_PHASE_LEAVE, 0.0f, false},
             {12002, RACE_PHASE_LEAVE, 0.0f, false},
             {12003, RACE_PHASE_LEAVE, 0.0f, true},
             {12004, RACE_PHASE_LEAVE, 0.0f, false}});
}

TEST_F(RaceFrame, BoundaryFadesOnceThenLeaves) {
  Start(MODE_TROPHY);
  gGameLogic.racePhase = RACE_PHASE_RUNNING;
  car->physics.position = Vec3{240.0f, 0.0f, 300.0f};
  gPictureObjectHit = 1;
  RunPhases(this, car,
            {{1000, RACE_PHASE_OUT_FADE, 1.0f, false},
             {1750, RACE_PHASE_OUT_FADE, 0.25f, false},
             {3999, RACE_PHASE_OUT_FADE, 0.0f, false},
             {4000, RACE_PHASE_LEAVE, 0.0f, false},
             {4001, RACE_PHASE_LEAVE, 0.0f, false},
             {9002, RACE_PHASE_LEAVE, 0.0f, true}});
}

TEST_F(RaceFrame, FadeInAndFinishFade) {
  Start(MODE_TROPHY);
  car->physics.position = Vec3{240.0f, 0.0f, 300.0f};
  RunPhases(this, car,
            {{1000, RACE_PHASE_START, 1.0f, false},
             {2250, RACE_PHASE_START, 0.5f, false},
             {3499, RACE_PHASE_START, 0.0004f, false},
             {3500, RACE_PHASE_RUNNING, 0.0f, false}});
  gGameLogic.racePhase = RACE_PHASE_FINISH;
  RunPhases(this, car,
            {{5000, RACE_PHASE_FINISH_FADE, 1.0f, false},
             {5500, RACE_PHASE_FINISH_FADE, 0.5f, false},
             {6999, RACE_PHASE_FINISH_FADE, 0.0f, false},
             {7000, RACE_PHASE_FINISHED, 0.0f, false},
             {20000, RACE_PHASE_FINISHED, 0.0f, false}});
}

TEST_F(RaceFrame, TheFirstGateEndsTheFadeIn) {
  Start(MODE_TROPHY);
  EXPECT_EQ(gGameLogic.racePhase, RACE_PHASE_START);
  Drive(95.0f, 102.0f);
  EXPECT_EQ(gGameLogic.racePhase, RACE_PHASE_RUNNING);
}

// Before its first gate a new attempt shows no distance and no penalty,
// whether it follows a run that got past gates with hits and a rollover
// through Restart or through a new race.
TEST_F(RaceFrame, ANewAttemptStartsFromZeroDistanceAndPenalty) {
  for (const bool restart : {true, false}) {
    SCOPED_TRACE(restart ? "restart" : "new race");
    Start(MODE_TROPHY);
    Drive(95.0f, 105.0f);  // gate 0
    car->physics.objectPickups = 2;
    car->physics.lastPickup = 3;
    car->physics.selfRightCount = 1;
    car->physics.groundDistance = 345.0f;
    Drive(105.0f, 125.0f);  // gate 1
    ASSERT_EQ(gGameLogic.checkpointTable.currentGate, 2);
    ASSERT_EQ(gGameLogic.record.current[2].penalty, 5 * 2 + 50 * 1);
    if (restart) {
      gGameLogic.Restart(car);
    } else {
      Start(MODE_TROPHY);
    }
    Drive(80.0f, 90.0f);  // towards gate 0, not yet through it
    ASSERT_EQ(gGameLogic.checkpointTable.currentGate, 0);
    EXPECT_EQ(gGameLogic.record.current[0].meter, 0);
    EXPECT_EQ(gGameLogic.record.current[0].penalty, 0);
    car->physics.objectPickups = 0;
    car->physics.lastPickup = -1;
    car->physics.selfRightCount = 0;
    car->physics.groundDistance = 0.0f;
  }
}

TEST_F(RaceFrame, PracticeTimesEntryZeroAndFadesInOnly) {
  Start(MODE_PRACTICE);
  gStartCountdown = -1;
  car->physics.physicsClock = 700;
  car->physics.penaltyPoints = 7;
  car->physics.selfRightCount = 2;
  car->physics.groundDistance = 50.0f;
  car->physics.roofClearance = 0.0f;  // no wreck in practice
  Step(90.0f, 100.0f);
  EXPECT_EQ(calls.front(), "car.StartRace");
  EXPECT_EQ(gGameLogic.startTime, 714);
  Drive(90.0f, 120.0f);
  const BestTimeEntry& entry = gGameLogic.record.current[0];
  EXPECT_EQ(entry.time, car->physics.physicsClock - 714);
  EXPECT_EQ(entry.penalty, 7 + 50 * 2);
  EXPECT_EQ(entry.meter, 50);
  EXPECT_EQ(gGameLogic.checkpointTable.currentGate, 0);
  EXPECT_EQ(gGameLogic.racePhase, RACE_PHASE_START);
  gGameLogic.racePhase = RACE_PHASE_WRECKED;
  Step(121.0f, 100.0f);
  EXPECT_EQ(gGameLogic.racePhase, RACE_PHASE_WRECKED);
}

TEST_F(RaceFrame, TutorialFinishesWithoutRecordOrWreck) {
  folder_->Write("cfg/tutorial.cfg", "s0=1\ns0_0=Drive\n");
  Start(MODE_TUTORIAL);
  EXPECT_EQ(gGameLogic.racePhase, RACE_PHASE_RUNNING);
  car->physics.roofClearance = 0.0f;
  gPictureObjectHit = 1;
  const std::vector<int32_t> passed = Drive(90.0f, 151.0f);
  ASSERT_EQ(passed.size(), 3u);
  EXPECT_EQ(gGameLogic.raceResult, 2);
  EXPECT_TRUE(Contains(calls, "play 22 0 19000 0 0 10 0 10"));
  EXPECT_FALSE(Contains(calls, "ghost.Save"));
  EXPECT_FALSE(Contains(calls, "judge 22"));
  EXPECT_EQ(FileSize("saved/data/quarryBest.dat"), -1);
  EXPECT_EQ(gGameLogic.record.current[3].time, passed[2] - passed[0] + 14);
  EXPECT_EQ(gGameLogic.racePhase, RACE_PHASE_FINISH_FADE);
  gGameLogic.racePhase = RACE_PHASE_WRECKED;
  Step(152.0f, 100.0f);
  EXPECT_EQ(gGameLogic.racePhase, RACE_PHASE_WRECKED);
}

TEST_F(RaceFrame, ReplayRunsNoRules) {
  Start(MODE_TROPHY);
  gGameLogic.gameMode = MODE_REPLAY;
  gStartCountdown = -1;
  Drive(90.0f, 151.0f);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(gGameLogic.tracker.target, 0);
}

}  // namespace
}  // namespace rulestest
