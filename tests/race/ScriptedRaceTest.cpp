// The sample event raced as the game runs it: Engine::Load of "quarry" in
// MODE_TROPHY with the sample car, frames driven by a fake clock, and a
// driver script that steers toward the target marker at part throttle. The
// run counts down, passes every gate in order, finishes without penalty
// points, writes the best-time file and reads it back at the next load; a
// slower run leaves it. Every other trophy of both single-player terrains,
// each on its own course, is driven by the same script from the countdown to
// the results, a frame of the car's view kept on the way.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "../render/GlTestSupport.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "race/GameLogic.h"
#include "support/SampleDataCopy.h"
#include "support/SampleRace.h"
#include "support/ScriptedDriver.h"

namespace {

constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";
constexpr char kCar[] = "Desert_Fox/single";
constexpr char kBestFile[] = "Saved/data/quarryBest.dat";
constexpr int32_t kFrameMs = 20;

uint32_t gTick = 0;
uint32_t Tick() { return gTick; }

std::vector<char> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct DriveLog {
  std::vector<int> countdown;     // the countdown at each frame's start, changes only
  std::vector<int32_t> gateClock;  // race clock of the step the target moved past each gate
  std::vector<int32_t> targets;    // the target after each move
  int frames = 0;
};

// Every run starts without the files a finished run leaves: the sample
// event's best times, or an event's own (and its ghost). The runs write them
// and the autosave into a copy of the data folder of their own.
class ScriptedRace : public gl_test::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    data_ = std::make_unique<SampleDataCopy>("scripted_race");
    gTick = 1000000;
    PlatformSetTickSource(Tick);
    RemoveRunFiles();
  }
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    PlatformSetTickSource(nullptr);
    gSteering = gThrottle = gBrake = 0;
    data_.reset();
    DisplayTest::TearDown();
  }

  virtual std::vector<std::string> RunFiles() const { return {kBestFile}; }
  void RemoveRunFiles() const {
    for (const std::string& file : RunFiles()) std::remove(file.c_str());
    PlatformForgetDirectories();
  }

  void Load(const char* event = kEvent) {
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    CopyName(gGameConfig.carName, kCar);
    CopyName(gGameConfig.engineName, "2.5P_4L");
    CopyName(gGameConfig.colourName, "green");
    CopyName(gGameConfig.trackConfigPath, event);
    gGameConfig.automaticClutch = 1;
    gGameConfig.gameModeType = MODE_TROPHY;
    gGameConfig.farPlane = 2736.0f;
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gCarList.count, 1);
  }

  // Frames of the fixed-step loop with the script's controls, until the
  // rules reach the results phase or the frame budget runs out.
  DriveLog Drive(int32_t throttle, float speedLimit, int frameBudget) {
    DriveLog run;
    CarManagger* car = gCarList.cars[0];
    for (; run.frames < frameBudget && gGameLogic.racePhase != RACE_PHASE_FINISHED; ++run.frames) {
      gTick += kFrameMs;
      if (run.countdown.empty() || run.countdown.back() != gStartCountdown) {
        run.countdown.push_back(gStartCountdown);
      }
      scripted_driver::Steer(car->physics, throttle, speedLimit);
      car->BeginFrame();
      while (car->StepDue() != 0) {
        const int32_t before = gGameLogic.tracker.target;
        car->StepPhysics();
        car->StepCollisions();
        car->StepRules();
        if (gGameLogic.tracker.target != before) {
          run.gateClock.push_back(car->physics.physicsClock);
          run.targets.push_back(gGameLogic.tracker.target);
        }
      }
      car->EndSteps();
    }
    return run;
  }

  std::unique_ptr<SampleDataCopy> data_;
};

TEST_F(ScriptedRace, QuarryFromTheCountdownToTheResults) {
  ASSERT_NO_FATAL_FAILURE(Load());
  const int32_t gates = gCheckpointTable.count;
  ASSERT_GT(gates, 1);
  EXPECT_EQ(gStartCountdown, -10);
  const DriveLog run = Drive(CONTROL_MAX / 2, 70.0f, 30000);
  std::printf("quarry: %d gates, finish %d ms in %d frames\n", gates,
              gGameLogic.record.current[gates].time, run.frames);
  EXPECT_EQ(run.countdown, (std::vector<int>{-10, 0, 1, 2, 3, 4}));
  std::vector<int32_t> inOrder;
  for (int32_t g = 1; g <= gates; ++g) inOrder.push_back(g);
  EXPECT_EQ(run.targets, inOrder) << "every gate in order";
  ASSERT_EQ(run.gateClock.size(), static_cast<size_t>(gates));
  EXPECT_EQ(gGameLogic.racePhase, RACE_PHASE_FINISHED);
  EXPECT_EQ(gGameLogic.raceResult, 2);
  const CheckpointRecord& record = gGameLogic.record;
  for (int32_t g = 1; g < gates; ++g) {
    EXPECT_EQ(record.current[g].time, run.gateClock[g] - run.gateClock[0]) << "gate " << g;
  }
  EXPECT_EQ(record.current[gates].time, run.gateClock[gates - 1] - run.gateClock[0] + 14);
  EXPECT_EQ(record.current[gates].penalty, 0);

  const std::vector<char> saved = ReadAll(kBestFile);
  ASSERT_EQ(saved.size(), 3060u);
  BestTimeEntry best[BEST_TIME_ENTRIES];
  std::memcpy(best, record.best, sizeof best);
  gEngine.Unload();

  // The next load reads the table back; a slower run keeps it.
  ASSERT_NO_FATAL_FAILURE(Load());
  EXPECT_EQ(std::memcmp(gGameLogic.record.best, best, sizeof best), 0);
  const DriveLog slower = Drive(CONTROL_MAX / 3, 25.0f, 60000);
  EXPECT_EQ(gGameLogic.raceResult, 2);
  EXPECT_GT(gGameLogic.record.current[gates].time, best[gates].time);
  EXPECT_EQ(ReadAll(kBestFile), saved);
  std::printf("quarry slower: finish %d ms in %d frames\n", gGameLogic.record.current[gates].time,
              slower.frames);
}

class ScriptedTrophy : public ScriptedRace, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string EventName() const {
    const std::string path = GetParam();
    return path.substr(path.rfind('/') + 1);
  }
  std::vector<std::string> RunFiles() const override {
    return {"Saved/data/" + EventName() + "Best.dat", "Saved/data/" + EventName() + "Ghost.dat"};
  }
};

TEST_P(ScriptedTrophy, IsDrivenPastEveryGateToTheResults) {
  const std::string event = std::string("terrain/single/") + GetParam() + ".cfg";
  ASSERT_NO_FATAL_FAILURE(Load(event.c_str()));
  const int32_t gates = gCheckpointTable.count;
  ASSERT_GE(gates, 10);
  // Under way: the car's own view, kept for a person to look at.
  DriveLog run = Drive(CONTROL_MAX / 2, 70.0f, 1500);
  CarManagger* car = gCarList.cars[0];
  car->UpdateCamera();
  sample_race::DrawScene(car, false);
  const gl_test::Frame frame = gl_test::KeepFrame("race-" + EventName(), 640, 480);
  gRasteriser.SetRenderMode(0);
  EXPECT_GT(gl_test::Difference(gl_test::Mean(frame, 0, 0, 640, 120), gl_test::Mean(frame, 0, 360, 640, 120)), 30)
      << "sky above, ground below";
  const DriveLog rest = Drive(CONTROL_MAX / 2, 70.0f, 30000);
  run.targets.insert(run.targets.end(), rest.targets.begin(), rest.targets.end());
  std::printf("%s: %d gates, finish %d ms in %d frames, %d penalty points\n", GetParam(), gates,
              gGameLogic.record.current[gates].time, run.frames + rest.frames,
              gGameLogic.record.current[gates].penalty);
  std::vector<int32_t> inOrder;
  for (int32_t g = 1; g <= gates; ++g) inOrder.push_back(g);
  EXPECT_EQ(run.targets, inOrder) << "every gate in order";
  EXPECT_EQ(gGameLogic.racePhase, RACE_PHASE_FINISHED);
  EXPECT_EQ(gGameLogic.raceResult, 2);
}

INSTANTIATE_TEST_SUITE_P(BothTerrains, ScriptedTrophy,
                         ::testing::Values("highmoor/trophies/tarnrun", "highmoor/trophies/cairnclimb",
                                           "slatevale/trophies/slatepit", "slatevale/trophies/pinecut",
                                           "slatevale/trophies/ridgeway"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           const std::string path = info.param;
                           return path.substr(path.rfind('/') + 1);
                         });

}  // namespace
