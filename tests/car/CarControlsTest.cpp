// The controls of a step as the replay records them and as a played sample
// puts them back, the neutral controls before the start, and the replay
// screen's commands with the sounds they switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CarTestCar.h"
#include "SoundDouble.h"
#include "car/CarSteps.h"

namespace {

std::vector<std::string>& gSoundCalls = sounddouble::calls;

class CarControls : public cartest::RaceCarTest {
 protected:
  void SetUp() override {
    RaceCarTest::SetUp();
    gSoundCalls.clear();
  }
};

TEST_F(CarControls, SampleFromControls) {
  struct Case {
    const char* name;
    int32_t steer, handbrake, switches, lowRange, starter, shift;
    float light;
    int16_t wantSteer;
    uint8_t wantBits;
    int8_t wantShift;
    uint8_t wantLight;
  };
  const Case cases[] = {
      {"all off", 0, 0, 0, 0, 0, 0, 0.0f, 0, 0x00, 0, 0},
      {"steer clamped right", 40000, 0, 0, 0, 0, 0, 0.0f, 32767, 0x00, 0, 0},
      {"steer clamped left", -40000, 0, 0, 0, 0, 0, 0.0f, -32768, 0x00, 0, 0},
      {"handbrake", 0, 2, 0, 0, 0, 0, 0.0f, 0, 0x02, 0, 0},
      {"drive pulse", 0, 0, 0x80, 0, 0, 0, 0.0f, 0, 0x01, 0, 0},
      {"handbrake and pulse", 0, 2, 0x80, 0, 0, 0, 0.0f, 0, 0x03, 0, 0},
      {"low range", 0, 0, 0, 1, 0, 0, 0.0f, 0, 0x04, 0, 0},
      {"drive switches", 0, 0, 0x05, 0, 0, 0, 0.0f, 0, 0x28, 0, 0},
      {"starter", 0, 0, 0, 0, 1, 0, 0.0f, 0, 0x40, 0, 0},
      {"shift down", 0, 0, 0, 0, 0, -1, 0.0f, 0, 0x00, -1, 0},
      {"shift to reverse", 0, 0, 0, 0, 0, 11, 0.0f, 0, 0x00, 11, 0},
      {"half light", 0, 0, 0, 0, 0, 0, 0.5f, 0, 0x00, 0, 127},
      {"night light clamped", 0, 0, 0, 0, 0, 0, 1.1f, 0, 0x00, 0, 255},
      {"negative light", 0, 0, 0, 0, 0, 0, -0.2f, 0, 0x00, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gLatchedSteer = c.steer;
    gLatchedThrottle = 1234;
    gBrake = 2345;
    gClutch = 3456;
    gHandbrake = c.handbrake;
    gDriveSwitches = c.switches;
    gLowRange = c.lowRange;
    gStarter = c.starter;
    gShiftRequest = c.shift;
    for (float& level : gCarLightLevels) level = c.light;
    const ReplaySample sample = SampleFromControls();
    EXPECT_EQ(sample.steer, c.wantSteer);
    EXPECT_EQ(sample.throttle, 1234);
    EXPECT_EQ(sample.brake, 2345);
    EXPECT_EQ(sample.clutch, 3456);
    EXPECT_EQ(sample.controlBits, c.wantBits);
    EXPECT_EQ(sample.shift, c.wantShift);
    for (uint8_t light : sample.lights) EXPECT_EQ(light, c.wantLight);
  }
}

TEST_F(CarControls, ControlsFromSample) {
  struct Case {
    const char* name;
    uint8_t bits;
    int8_t shift;
    int32_t switchesBefore;
    int32_t wantSwitches, wantLowRange, wantStarter;
  };
  const Case cases[] = {
      {"nothing", 0x00, 0, 0x00, 0x00, 0, 0},
      {"switches replace the low four bits", 0x28, 1, 0x8f, 0x85, 0, 0},
      {"low range and starter", 0x44, -1, 0x07, 0x00, 1, 1},
      {"handbrake bits stay out", 0x03, 0, 0x00, 0x00, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplaySample sample;
    sample.controlBits = c.bits;
    sample.shift = c.shift;
    sample.lights[0] = 255;
    sample.lights[3] = 51;
    gDriveSwitches = c.switchesBefore;
    ControlsFromSample(sample);
    EXPECT_EQ(gDriveSwitches, c.wantSwitches);
    EXPECT_EQ(gLowRange, c.wantLowRange);
    EXPECT_EQ(gStarter, c.wantStarter);
    EXPECT_EQ(gShiftRequest, c.shift);
    EXPECT_FLOAT_EQ(gCarLightLevels[0], 1.0f);
    EXPECT_FLOAT_EQ(gCarLightLevels[3], 0.2f);
  }
}

TEST_F(CarControls, BeforeTheStartTheCarGetsNeutralControls) {
  HoldTheRules();
  Frame();  // settled, countdown -1
  gSteering = 20000;
  gThrottle = 32767;
  gBrake = 0;
  gHandbrake = 2;
  car->BeginFrame();
  car->physics.now = car->physics.physicsClock;
  car->StepPhysics();
  EXPECT_FLOAT_EQ(car->physics.steer, 0.0f);
  EXPECT_FLOAT_EQ(car->physics.brake, 32767.0f / 32768.0f);
  EXPECT_EQ(car->physics.handbrake, 0);
}

TEST_F(CarControls, RacingTheCarGetsTheLatchedControls) {
  gStartCountdown = 4;
  gSteering = -16384;
  gThrottle = 32767;
  gBrake = 16384;
  car->BeginFrame();
  gSteering = 9999;  // after the latch: not seen this frame
  car->StepPhysics();
  EXPECT_FLOAT_EQ(car->physics.steer, -0.5f);
  EXPECT_FLOAT_EQ(car->physics.brake, 0.5f);
}

TEST_F(CarControls, ReplayCommands) {
  struct Case {
    const char* name;
    int command;
    int viewBefore;
    float distanceBefore;
    int wantView;
    float wantDistance;
  };
  const Case cases[] = {
      {"closer", 8, 0, 2.5f, 0, 3.5f},
      {"farther", 12, 0, 4.0f, 0, 3.0f},
      {"farther at the bound", 12, 0, 2.5f, 0, 2.5f},
      {"farther below the bound", 12, 0, 2.0f, 0, 2.0f},
      {"fixed view from 1", 10, 1, 2.5f, 2, 2.5f},
      {"fixed view from 2", 10, 2, 2.5f, 1, 2.5f},
      {"fixed view from 0", 10, 0, 2.5f, 1, 2.5f},
      {"next from 0", 11, 0, 2.5f, 3, 2.5f},
      {"next from 3", 11, 3, 2.5f, 4, 2.5f},
      {"next from 7", 11, 7, 2.5f, 8, 2.5f},
      {"next from 8", 11, 8, 2.5f, 0, 2.5f},
      {"next from 1", 11, 1, 2.5f, 0, 2.5f},
      {"next from 2", 11, 2, 2.5f, 0, 2.5f},
      {"previous from 0", 9, 0, 2.5f, 8, 2.5f},
      {"previous from 3", 9, 3, 2.5f, 0, 2.5f},
      {"previous from 5", 9, 5, 2.5f, 4, 2.5f},
      {"previous from 1", 9, 1, 2.5f, 7, 2.5f},
      {"previous from 2", 9, 2, 2.5f, 7, 2.5f},
      {"unknown", 99, 6, 2.5f, 6, 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gCameraView = c.viewBefore;
    gCameraDistance = c.distanceBefore;
    RunReplayCommand(car, c.command);
    EXPECT_EQ(gCameraView, c.wantView);
    EXPECT_FLOAT_EQ(gCameraDistance, c.wantDistance);
  }
}

TEST_F(CarControls, ViewCommandsSwitchTheSoundSetAndTheTerrainFade) {
  struct Case {
    const char* name;
    int command;
    int viewBefore;
    int32_t replayState;
    std::vector<std::string> sounds;
    float fade;
  };
  const std::vector<std::string> intoInside = {
      "stop1", "stop2", "stop3", "stop7", "stop11", "play4",
      "play5", "play6", "play18", "play11", "play21", "play12"};
  const std::vector<std::string> intoOutside = {
      "stop4", "stop5", "stop6", "stop18", "stop11", "play1",
      "play2", "play3", "play7",  "play11", "play21", "play12"};
  const Case cases[] = {
      {"into the in-car view", 11, 3, REPLAY_PLAYING, intoInside, 1.0f},
      {"out of the in-car view", 11, 4, REPLAY_PLAYING, intoOutside, 25.0f},
      {"back into the in-car view", 9, 5, REPLAY_PLAYING, intoInside, 1.0f},
      {"paused: no sound", 11, 3, REPLAY_PLAYING_PAUSED, {}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSoundCalls.clear();
    gCameraView = c.viewBefore;
    car->replay.state = c.replayState;
    car->tyreTracks[0].hasPrevious = 1;
    car->tyreTracks[0].head = 3;
    RunReplayCommand(car, c.command);
    EXPECT_EQ(gSoundCalls, c.sounds);
    EXPECT_FLOAT_EQ(gHeadlightNear, c.fade);
    EXPECT_EQ(car->tyreTracks[0].hasPrevious, 0);
    EXPECT_EQ(car->tyreTracks[0].head, 3) << "a view change keeps the segments";
  }
  car->replay.state = REPLAY_IDLE;
}

TEST_F(CarControls, PlaybackCommandsEmptyTheTracksAndStopTheSounds) {
  struct Case {
    int command;
    bool empties;
    std::vector<std::string> sounds;
  };
  const Case cases[] = {
      {3, false, {"stopall"}},
      {4, true, {}},
      {6, true, {}},
      {7, true, {"stopall"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    gSoundCalls.clear();
    car->tyreTracks[5].head = 4;
    car->tyreTracks[5].tail = 1;
    RunReplayCommand(car, c.command);
    EXPECT_EQ(car->tyreTracks[5].head, c.empties ? 0 : 4);
    EXPECT_EQ(car->tyreTracks[5].tail, c.empties ? 0 : 1);
    EXPECT_EQ(gSoundCalls, c.sounds);
  }
}

}  // namespace
