// The race start: the countdown's clocks and settle, one start step per
// frame, the wait for the tick, the recording clock, pauses, network host
// and client, the other cars' clocks and the step-due answer.
#include <gtest/gtest.h>

#include "CarTestCar.h"

namespace {

using cartest::gFakeTick;

class CarStart : public cartest::RaceCarTest {};

TEST_F(CarStart, HeldCountdownSetsTheClocksAndSettlesFor129Steps) {
  HoldTheRules();
  EXPECT_EQ(Frame(), 129);
  EXPECT_EQ(gStartCountdown, -1);
  EXPECT_EQ(car->physics.now, 1800);
  EXPECT_EQ(car->physics.physicsClock, 129 * PHYSICS_STEP_MS);
  // Settled: the clock is past now, and it stays so until the start.
  gFakeTick += 5000;
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(gStartCountdown, -1);
}

TEST_F(CarStart, StartStepsRunOnePerFrameAndRecordFromTheClock) {
  Frame();
  car->StartRace();
  EXPECT_EQ(gStartCountdown, 0);
  struct Expect {
    uint32_t tickAdvance;
    int countdown;
    int32_t replayState;
  };
  const Expect frames[] = {
      {0, 1, REPLAY_IDLE},       // 0 -> 1
      {0, 2, REPLAY_IDLE},       // 1 -> 2, start tick taken
      {0, 2, REPLAY_IDLE},       // the tick has not moved: step 2 waits
      {0, 2, REPLAY_IDLE},
      {1, 3, REPLAY_IDLE},       // one millisecond later
      {0, 4, REPLAY_RECORDING},  // the recording starts at 3
      {0, 4, REPLAY_RECORDING},  // racing: no further start step
  };
  for (const Expect& expect : frames) {
    gFakeTick += expect.tickAdvance;
    const int32_t clockBefore = car->physics.physicsClock;
    const int steps = Frame();
    EXPECT_EQ(gStartCountdown, expect.countdown);
    EXPECT_EQ(car->replay.state, expect.replayState);
    if (expect.replayState == REPLAY_IDLE) {
      EXPECT_EQ(steps, 0) << "no step before the recording clock runs";
      EXPECT_EQ(car->physics.physicsClock, clockBefore);
    }
  }
  // The recording clock took over from the physics clock.
  EXPECT_EQ(car->replay.recordedTime, 129 * PHYSICS_STEP_MS);
  gFakeTick += 14 * 10;
  EXPECT_EQ(Frame(), 10);
  EXPECT_EQ(car->physics.now, 129 * PHYSICS_STEP_MS + 140);
}

TEST_F(CarStart, PausedRecordingTakesNoStepAndLosesNoTime) {
  Frame();
  car->StartRace();
  for (int i = 0; i < 4; ++i) {
    gFakeTick += 1;
    Frame();
  }
  ASSERT_EQ(car->replay.state, REPLAY_RECORDING);
  const int32_t recorded = car->replay.recordedTime;
  car->replay.Pause();
  EXPECT_EQ(car->replay.state, REPLAY_RECORDING_PAUSED);
  gFakeTick += 5000;
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(car->replay.recordedTime, recorded);
  car->replay.Resume();
  EXPECT_EQ(car->replay.state, REPLAY_RECORDING);
  gFakeTick += 28;
  EXPECT_EQ(Frame(), 2);
  EXPECT_EQ(car->replay.recordedTime, recorded + 28);
}

TEST_F(CarStart, NetworkHostStartsAtOnceAndAClientWaitsForTheHost) {
  struct Case {
    const char* name;
    uint8_t isHost;
    int32_t modelFlags;
    bool starts;
  };
  const Case cases[] = {
      {"host", 1, 0, true},
      {"client before the host's start", 0, 0, false},
      {"client after the host's start", 0, CAR_MODEL_HOST_PACKET, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gMultiCar = 1;
    gGameConfig.isHost = c.isHost;
    gStartCountdown = -10;
    car->physics.modelFlags = c.modelFlags;
    car->physics.now = 0;
    car->physics.physicsClock = 0;
    car->BeginFrame();
    if (c.starts) {
      EXPECT_EQ(gStartCountdown, -1);
      EXPECT_EQ(car->physics.now, static_cast<int32_t>(gFakeTick));
      EXPECT_EQ(car->physics.physicsClock, static_cast<int32_t>(gFakeTick) - 1800);
    } else {
      EXPECT_EQ(gStartCountdown, -10);
      EXPECT_EQ(car->physics.physicsClock, 0);
    }
  }
}

TEST_F(CarStart, NetworkRaceTakesTheTickAndRecordsNothing) {
  gMultiCar = 1;
  gGameConfig.isHost = 1;
  car->BeginFrame();
  car->StartRace();
  for (int i = 0; i < 5; ++i) {
    gFakeTick += 1;
    car->BeginFrame();
  }
  EXPECT_EQ(gStartCountdown, 4);
  EXPECT_EQ(car->replay.state, REPLAY_IDLE);
  EXPECT_EQ(car->physics.now, static_cast<int32_t>(gFakeTick));
}

TEST_F(CarStart, OtherCarsTakeTheLocalCarsClocks) {
  RaceCar* other = AddCar();
  ASSERT_NE(other, nullptr);
  other->physics.otherCars[0] = &car->physics;
  other->physics.otherCarCount = 1;
  car->physics.now = 123456;
  car->physics.physicsClock = 120000;
  other->BeginFrameRemote();
  EXPECT_EQ(other->physics.now, 123456);
  EXPECT_EQ(other->physics.physicsClock, 120000);
}

TEST_F(CarStart, StepDueAnswersNothingWhileFrozenOrPaused) {
  car->physics.now = 1000;
  car->physics.physicsClock = 0;
  EXPECT_NE(car->StepDue(), 0);
  car->replay.state = REPLAY_PLAYING_PAUSED;
  EXPECT_EQ(car->StepDue(), 0);
  car->replay.state = REPLAY_IDLE;
  car->physics.Freeze();
  EXPECT_EQ(car->StepDue(), 0);
}

TEST_F(CarStart, ReplayModeOpensTheReplayScreenOnce) {
  gGameLogic.gameMode = MODE_REPLAY;
  gStartCountdown = 0;
  car->tyreTracks[2].head = 7;
  car->tyreTracks[2].hasPrevious = 1;
  car->BeginFrame();
  EXPECT_EQ(gStartCountdown, 1);
  EXPECT_EQ(car->tyreTracks[2].head, 0);
  EXPECT_EQ(car->tyreTracks[2].hasPrevious, 0);
  // The replay screen's commands run while the countdown is 1, once each.
  gReplayCommand = 8;
  car->BeginFrame();
  EXPECT_FLOAT_EQ(gCameraDistance, 3.5f);
  EXPECT_EQ(gReplayCommand, 0);
  car->BeginFrame();
  EXPECT_FLOAT_EQ(gCameraDistance, 3.5f);
}

TEST_F(CarStart, PenaltiesAndRaceTime) {
  EXPECT_EQ(car->AddPenalty(20), 20);
  EXPECT_EQ(car->AddPenalty(100), 100);
  EXPECT_EQ(car->physics.penaltyPoints, 120);
  car->SetPenalty(5);
  EXPECT_EQ(car->physics.penaltyPoints, 5);
  car->SetRaceTime(2500);
  EXPECT_EQ(car->physics.now, static_cast<int32_t>(gFakeTick));
  EXPECT_EQ(car->GetRaceTime(), static_cast<int32_t>(gFakeTick) - 2500);
}

}  // namespace
