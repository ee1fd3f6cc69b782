// The sample event driven from Engine::Load to the results with the real
// race sound set on the loopback device: the navigator calls every gate
// before the car reaches it, the judge speaks up when the car brushes a post
// of the third gate and at the finish. The mix of the whole run goes to
// "announcer-run.wav" among the test artifacts, for a person to listen to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "../render/GlTestSupport.h"
#include "audio/MixSupport.h"
#include "audio/SoundManager.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "platform/Audio.h"
#include "race/GameLogic.h"
#include "support/SampleDataCopy.h"
#include "support/SampleRace.h"
#include "support/ScriptedDriver.h"

namespace {

constexpr int32_t kFrameMs = 20;
constexpr int32_t kBrushedGate = 2;  // the driver aims at this gate's first post

uint32_t gTick = 0;
uint32_t Tick() { return gTick; }

struct Heard {
  int sound;
  int32_t gate;  // the tracker's target when it started
  size_t frame;  // first mix frame
};

class AnnouncerRun : public gl_test::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    data_ = std::make_unique<SampleDataCopy>("announcer_run");  // the run's best times stay here
    ASSERT_TRUE(PlatformSetAudioDeviceMode(AUDIO_DEVICE_LOOPBACK));
    gTick = 1000000;
    PlatformSetTickSource(Tick);
    PlatformForgetDirectories();
  }
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    gSoundManager.UnloadSounds();
    gSoundManager.ReleaseDevice();
    PlatformSetAudioDeviceMode(AUDIO_DEVICE_DEFAULT);
    PlatformSetTickSource(nullptr);
    gSteering = gThrottle = gBrake = 0;
    data_.reset();
    DisplayTest::TearDown();
  }

  void Load() {
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    sample_race::Configure("green", 480, MODE_TROPHY);
    gGameConfig.soundMode = 1;
    gGameConfig.coDriverFemale = 1;
    gSoundEnabled = 1;
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
    ASSERT_FALSE(gFatalPending);
    ASSERT_TRUE(gSoundManager.IsInitialised());
    ASSERT_GT(gNavigatorSoundCount, 0);
  }

  bool IsSpeech(int sound) const { return sound >= gRaceSoundCount; }
  bool IsNavigator(int sound) const { return sound >= gRaceSoundCount + gJudgeSoundCount; }

  // Speech voices that started since the last look.
  void Listen() {
    std::set<int> now;
    for (int i = 0; i < kVoiceCount; ++i) {
      const Voice& voice = gSoundManager.VoiceAt(i);
      if (voice.priority != 0 && IsSpeech(voice.sound)) now.insert(voice.sound);
    }
    for (int sound : now) {
      if (playing_.count(sound) == 0) heard_.push_back({sound, gGameLogic.tracker.target, mix_.size() / 2});
    }
    playing_ = now;
  }

  // The main loop's frames with the script's controls until the results.
  void Drive() {
    CarManagger* car = gCarList.cars[0];
    for (int frame = 0; frame < 30000 && gGameLogic.racePhase != RACE_PHASE_FINISHED; ++frame) {
      gTick += kFrameMs;
      gSoundManager.ReapVoices();
      scripted_driver::Steer(car->physics, CONTROL_MAX / 2, 60.0f);
      if (gGameLogic.tracker.target == kBrushedGate) BrushPost(car->physics);
      car->BeginFrame();
      while (car->StepDue() != 0) {
        car->StepPhysics();
        car->StepCollisions();
        car->StepRules();
        Listen();
      }
      car->EndSteps();
      gSoundManager.CommitVoices();
      mix::Render(kLoopbackRate * kFrameMs / 1000, &mix_);
    }
  }

  // Steers for a point a tenth of the way from post A to the gate's middle
  // (0.375 world units, within the sample car's half width of 0.65): the
  // car's side meets post A while the car still crosses the gate.
  static void BrushPost(const CarPhysics& car) {
    const Vec3& a = gGameLogic.gatePostA;
    const float aimX = 3.0f * (a.x + 0.1f * (gTargetMarker[0] - a.x));
    const float aimZ = 3.0f * (a.z + 0.1f * (gTargetMarker[1] - a.z));
    Vec3 front{-car.axisX.x, 0.0f, -car.axisX.z};
    Vec3 to{aimX - car.position.x, 0.0f, aimZ - car.position.z};
    Vec3 c;
    front.CrossTo(&c, to);
    const float left = std::atan2(c.y, front.Dot(to));
    gSteering = static_cast<int32_t>(std::fmax(-32768.0f, std::fmin(32767.0f, -left / 0.5f * 32767.0f)));
  }

  std::unique_ptr<SampleDataCopy> data_;
  mix::Stereo mix_;
  std::set<int> playing_;
  std::vector<Heard> heard_;
};

TEST_F(AnnouncerRun, TheNavigatorCallsEachGateAndTheJudgeTheHitAndTheFinish) {
  ASSERT_NO_FATAL_FAILURE(Load());
  const int32_t gates = gCheckpointTable.count;
  Drive();
  mix::KeepWav("announcer-run.wav", mix_);
  ASSERT_EQ(gGameLogic.racePhase, RACE_PHASE_FINISHED);
  const int judgeBase = gRaceSoundCount;
  std::printf("%d gates; speech heard (sound, target gate, second):\n", gates);
  for (const Heard& h : heard_) {
    std::printf("  %s %d at gate %d, %.1f s\n", IsNavigator(h.sound) ? "navigator" : "judge",
                h.sound - (IsNavigator(h.sound) ? judgeBase + gJudgeSoundCount : judgeBase), h.gate,
                double(h.frame) / kLoopbackRate);
  }
  // Before each gate is passed (while it is the target) the navigator spoke.
  for (int32_t g = 0; g < gates; ++g) {
    bool called = false;
    for (const Heard& h : heard_) called = called || (IsNavigator(h.sound) && h.gate == g);
    EXPECT_TRUE(called) << "gate " << g;
  }
  bool postHit = false, finish = false;
  for (const Heard& h : heard_) {
    const int offset = h.sound - judgeBase;
    if (IsNavigator(h.sound)) continue;
    postHit = postHit || (offset >= 7 && offset < 12);
    finish = finish || (offset >= 15 && offset < 18 && h.gate == gates);
  }
  EXPECT_GT(gCarList.cars[0]->physics.objectPickups, 0) << "the car brushed a post";
  EXPECT_TRUE(postHit) << "the judge on the post hit";
  EXPECT_TRUE(finish) << "the judge at the finish";
  EXPECT_GT(mix::Rms(mix_, -1, 0, mix_.size() / 2), 0.001);
}

}  // namespace
