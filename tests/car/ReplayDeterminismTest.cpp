// Replays re-simulate: the sample car loaded through the engine on the sample
// event, driven through the car's own slots under a fake clock by a script
// that works every control (throttle, steering, gears, differential locks,
// low range, starter, handbrake, lights) for about two and a half blocks,
// with the car's state kept after every step. Played back in place, and from
// the saved file in a freshly loaded car (whose menu car name is wrong: the
// replay's own set-up names the car), every step equals the recorded step
// of the same physics clock; so do the steps after a rewind, block steps and
// seeks into the middle of blocks. Not compared: now and the drawn pose (the
// wall clock), the lamp levels (bytes in the samples), the skin coordinates
// and penalty points. Runs in a folder of its own beside the sample data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "car/CarSteps.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "physics/CarPhysicsImage.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/GlTestSupport.h"
#include "support/CarStepImage.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using car_step::Image;
using car_step::StepImage;
using car_step::FirstDifference;

constexpr char kCar[] = "Desert_Fox/single";
constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";
constexpr char kReplayFile[] = "Saved/drive.rpl";
constexpr uint32_t kFrameMs = 20;
// The recording stops half way through its third block.
constexpr int kRecordedSteps = 2 * REPLAY_SAMPLES_PER_BLOCK + REPLAY_SAMPLES_PER_BLOCK / 2;

uint32_t gTick = 0;
uint32_t Tick() { return gTick; }

class ReplayDeterminism : public gl_test::DisplayTest {
 protected:
  void SetUp() override {
    gl_test::DisplayTest::SetUp();
    // Cfg, Res and Saved are copied (the race may write there), the rest linked.
    const fs::path data = fs::current_path();
    folder = std::make_unique<TempFolder>("replay_determinism", TempFolder::ENTER);
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
      const std::string name = entry.path().filename().string();
      if (name == "Cfg" || name == "Res" || name == "Saved") {
        fs::copy(entry.path(), name, fs::copy_options::recursive);
      } else {
        fs::create_symlink(entry.path(), name);
      }
    }
    fs::create_directories("Saved");
    PlatformForgetDirectories();
    gTick = 1000000;
    PlatformSetTickSource(Tick);
  }
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    ResetControls();
    for (float& level : gCarLightLevels) level = 0.0f;
    gReplayCommand = 0;
    PlatformSetTickSource(nullptr);
    folder.reset();
    gl_test::DisplayTest::TearDown();
  }

  void LoadRace(const char* carName, uint8_t mode) {
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    CopyName(gGameConfig.carName, carName);
    CopyName(gGameConfig.engineName, "2.5P_4L");
    CopyName(gGameConfig.colourName, "green");
    CopyName(gGameConfig.trackConfigPath, kEvent);
    gGameConfig.automaticClutch = 0;
    gGameConfig.gameModeType = mode;
    gGameConfig.farPlane = 2736.0f;
    ResetControls();
    gEngine.Load(carName, gGameConfig.trackConfigPath);
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gCarList.count, 1);
    car = gCarList.cars[0];
  }

  // The driver's script for the frame: toward the next gate, at changing
  // throttle, with a gear change, differential locks, low range, the
  // starter, the handbrake and the lights in turn.
  void Script(int frame) {
    const CarPhysics& physics = car->physics;
    Vec3 front{-physics.axisX.x, 0.0f, -physics.axisX.z};
    Vec3 to{3.0f * gTargetMarker[0] - physics.position.x, 0.0f,
            3.0f * gTargetMarker[1] - physics.position.z};
    Vec3 c;
    front.CrossTo(&c, to);
    const float left = std::atan2(c.y, front.Dot(to));
    float steer = -left / 0.5f * 32767.0f + 6000.0f * std::sin(frame * 0.05f);
    steer = std::fmax(-32768.0f, std::fmin(32767.0f, steer));
    gSteering = static_cast<int32_t>(steer);
    const float hud = 400.0f * physics.wheelSpeed;
    gThrottle = hud > 45.0f ? CONTROL_MAX / 5 : (frame / 60) % 2 == 0 ? CONTROL_MAX : CONTROL_MAX / 2;
    gBrake = (frame % 300) > 280 ? CONTROL_MAX / 3 : 0;
    gClutch = (frame % 200) < 8 ? CONTROL_MAX : 0;
    gShiftRequest = 0;  // the race keys clear it every frame
    if (frame % 150 == 20) gShiftRequest = 1;
    if (frame % 450 == 300) gShiftRequest = -1;
    gHandbrake = (frame % 400) >= 390 ? HANDBRAKE_ON : 0;
    gLowRange = (frame / 250) % 2;
    gStarter = (frame % 500) < 5 ? 1 : 0;
    if (frame % 170 == 100) gDriveSwitches ^= DRIVE_FRONT_DIFFERENTIAL;
    if (frame % 230 == 50) gDriveSwitches ^= DRIVE_CENTRE;
    if (frame % 310 == 10) gDriveSwitches |= DRIVE_BIT7;
    const float lamp = (frame / 100) % 2 == 0 ? 0.0f : 0.73f;
    for (float& level : gCarLightLevels) level = lamp;
  }

  // Frames of the recorded race until kRecordedSteps steps are recorded,
  // each recorded step's state kept under its clock.
  void RecordRace() {
    int frame = 0;
    int recordedSteps = 0;
    for (; frame < 20000 && recordedSteps < kRecordedSteps; ++frame) {
      gTick += kFrameMs;
      Script(frame);
      car->BeginFrame();
      while (recordedSteps < kRecordedSteps && car->StepDue() != 0) {
        const bool recording = car->replay.state == REPLAY_RECORDING;
        car->StepPhysics();
        car->StepCollisions();
        car->StepRules();
        if (recording) {
          recorded[car->physics.physicsClock] = StepImage(car->physics);
          ++recordedSteps;
        }
      }
      car->EndSteps();
    }
    ASSERT_EQ(recordedSteps, kRecordedSteps) << "frames: " << frame;
    ASSERT_EQ(car->replay.blockCount, 3);
    ASSERT_EQ(gGameLogic.racePhase, RACE_PHASE_RUNNING) << "the run is still on";
    std::printf("recorded %d steps in %d frames, car at (%.1f, %.1f), gear %d\n", recordedSteps,
                frame, static_cast<double>(car->physics.position.x),
                static_cast<double>(car->physics.position.z), car->physics.gearbox.gear);
  }

  // Inputs a playing replay must not take: everything the step reads comes
  // from the samples.
  static void Scramble(int frame) {
    gSteering = frame % 2 == 0 ? CONTROL_MAX : -CONTROL_MAX;
    gThrottle = gBrake = gClutch = CONTROL_MAX;
    gShiftRequest = frame % 2 == 0 ? 1 : -1;
    gHandbrake = HANDBRAKE_ON;
    gLowRange = gStarter = 1;
    gDriveSwitches = 0xff;
    for (float& level : gCarLightLevels) level = 0.5f;
  }

  // Frames of playback, each played step checked against the recording;
  // stops at the end or after `frames` frames. Returns the steps played.
  int Play(int frames, const char* what) {
    int played = 0;
    for (int frame = 0; frame < frames; ++frame) {
      gTick += kFrameMs;
      Scramble(frame);
      car->BeginFrame();
      while (car->StepDue() != 0) {
        car->StepPhysics();
        car->StepCollisions();
        car->StepRules();
        const auto found = recorded.find(car->physics.physicsClock);
        if (found == recorded.end()) {
          ADD_FAILURE() << what << ": no recorded step at clock " << car->physics.physicsClock;
          return played;
        }
        const Image image = StepImage(car->physics);
        if (image != found->second) {
          ADD_FAILURE() << what << ": the step to clock " << car->physics.physicsClock
                        << " differs at " << FirstDifference(image, found->second);
          return played;
        }
        ++played;
      }
      car->EndSteps();
      if (car->replay.IsAtEnd() != 0) break;
    }
    return played;
  }

  // The replay screen's command, run by the next BeginFrame.
  void Command(int command) { gReplayCommand = static_cast<int16_t>(command); }

  std::unique_ptr<TempFolder> folder;
  CarManagger* car = nullptr;
  std::map<int32_t, Image> recorded;
};

TEST_F(ReplayDeterminism, ARecordedDrivePlaysBackBitForBitInPlaceAndFromItsFile) {
  ASSERT_NO_FATAL_FAILURE(LoadRace(kCar, MODE_TROPHY));
  ASSERT_NO_FATAL_FAILURE(RecordRace());
  const int32_t firstClock = recorded.begin()->first;
  ASSERT_TRUE(WriteReplayFile(kReplayFile, &car->replay));
  EXPECT_EQ(car->replay.lastBlockSamples, kRecordedSteps - 2 * REPLAY_SAMPLES_PER_BLOCK);

  // In place, as the results screen's watch choice does it.
  gGameLogic.gameMode = MODE_REPLAY;
  car->replay.PlayFromStart();
  Command(REPLAY_COMMAND_PLAY);
  EXPECT_EQ(Play(5000, "in place"), kRecordedSteps);
  EXPECT_EQ(car->replay.IsAtEnd(), 1);
  gEngine.Unload();

  // From the file, into a freshly loaded car named by the replay itself.
  std::strcpy(gChosenReplayFile, kReplayFile);
  gReplayFileChosen = 1;
  ASSERT_NO_FATAL_FAILURE(LoadRace("NoSuchCar", MODE_REPLAY));
  EXPECT_EQ(gGameLogic.gameMode, MODE_REPLAY);
  ASSERT_EQ(car->replay.blockCount, 3);
  EXPECT_EQ(car->replay.BlockStart(0) + PHYSICS_STEP_MS, firstClock);
  Command(REPLAY_COMMAND_PLAY);
  EXPECT_EQ(Play(5000, "from the file"), kRecordedSteps);
  EXPECT_EQ(car->replay.IsAtEnd(), 1);

  // Rewound, it plays again from the start.
  Command(REPLAY_COMMAND_REWIND);
  Play(1, "rewind");
  EXPECT_EQ(car->replay.state, REPLAY_PLAYING_PAUSED);
  EXPECT_EQ(car->physics.physicsClock, car->replay.BlockStart(0));
  Command(REPLAY_COMMAND_PLAY);
  EXPECT_EQ(Play(100, "after the rewind"), 100 * kFrameMs / PHYSICS_STEP_MS);

  // Block steps land on a block's start and play on from there.
  Command(REPLAY_COMMAND_NEXT_BLOCK);
  EXPECT_GT(Play(50, "next block"), 0);
  EXPECT_EQ(car->replay.playBlock, 1);
  Command(REPLAY_COMMAND_NEXT_BLOCK);
  EXPECT_GT(Play(50, "next block again"), 0);
  EXPECT_EQ(car->replay.playBlock, 2);
  Command(REPLAY_COMMAND_PREVIOUS_BLOCK);
  EXPECT_GT(Play(50, "previous block"), 0);
  EXPECT_EQ(car->replay.playBlock, 1);

  // Seeks into the middle of blocks catch up from the block's start in one
  // frame, every catch-up step equal to the recorded one.
  for (int32_t offset : {5000, 9700, 9800 + 6999, 19600 + 3000, 0}) {
    SCOPED_TRACE(offset);
    car->replay.Seek(offset);
    const int played = Play(1, "seek");
    EXPECT_EQ(played, (offset % 9800 + kFrameMs) / PHYSICS_STEP_MS + 1);
    EXPECT_GT(Play(30, "after the seek"), 0);
  }
}

}  // namespace
