// A scripted drive of the sample car on the sample ground with the real race
// sound set, mixed on the loopback device frame by frame as the main loop
// would: the car idles, accelerates through its gears, brakes into a skid
// on both brakes and is dropped onto its wheels. The mix goes to "race-mix.wav" among the
// test artifacts; the test measures the engine's pitch against its speed,
// hears the skid and finds the touchdown in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio/MixSupport.h"
#include "audio/SoundManager.h"
#include "physics/SampleCar.h"
#include "platform/Audio.h"
#include "render/Camera.h"

namespace {

constexpr float kPlainCellX = 72.0f;  // the level plain of the sample terrain
constexpr float kPlainCellZ = 82.0f;
constexpr char kSoundFolder[] = "car\\Desert_Fox/single\\Engines\\2.5P_4L\\Sounds\\";
constexpr int kStartSounds[] = {0, 1, 2, 3, 7, 11, 21, 12};  // what a race starts with
constexpr int kTouchdownSound = 8;
constexpr int32_t kHandbrakeBit = 2;  // of the step's control bits
constexpr float kDrawUnitsPerWorldUnit = 24.0f;
constexpr float kDrawOriginOffset = 384.0f;

// What one physics step left behind, for the measurements.
struct StepMark {
  size_t frame;  // first mix frame of the step
  float rpm;
};

class RaceMix : public samplecar::SampleCarTest {
 protected:
  void SetUp() override {
    SampleCarTest::SetUp();
    ASSERT_TRUE(PlatformSetAudioDeviceMode(AUDIO_DEVICE_LOOPBACK));
    gSoundEnabled = 1;
    gGameConfig.soundMode = 2;
    gGameConfig.coDriverFemale = 0;
    gCameraView = 0;
    gSoundManager.UnloadSounds();
    gSoundManager.Init(kSoundFolder, SOUND_SET_RACE);
    ASSERT_TRUE(gSoundManager.IsInitialised());
    gSoundManager.StopAll();
    for (int sound : kStartSounds) gSoundManager.Play(sound, 0, 90000, 0, 0, 200, 0, 10);
  }
  void TearDown() override {
    gSoundManager.UnloadSounds();
    gSoundManager.ReleaseDevice();
    PlatformSetAudioDeviceMode(AUDIO_DEVICE_DEFAULT);
    SampleCarTest::TearDown();
  }

  // The chase camera: 8 units behind the car and 3 above, looking along the
  // world axes (the car object double's camera basis).
  void FollowCar(const CarPhysics& car) {
    Vec3 listener = car.position;
    listener.x += 8.0f * car.axisX.x;
    listener.z += 8.0f * car.axisX.z;
    listener.y += 3.0f;
    gCamera.position.Set((listener.x - kDrawOriginOffset) * kDrawUnitsPerWorldUnit,
                         listener.y * kDrawUnitsPerWorldUnit,
                         (listener.z - kDrawOriginOffset) * kDrawUnitsPerWorldUnit);
  }

  // One frame of the main loop around one physics step, then its sound.
  void Frame(CarPhysics& car, int32_t steer, int32_t throttle, int32_t brake, int32_t bits = 0) {
    gSoundManager.ReapVoices();
    FollowCar(car);
    Step(car, steer, throttle, brake, bits);
    gSoundManager.CommitVoices();
    marks_.push_back({mix_.size() / 2, car.engine.rpm});
    // 14 ms of sound per step, the frames spread evenly.
    const int64_t framesDue = int64_t(marks_.size()) * PHYSICS_STEP_MS * kLoopbackRate / 1000;
    mix::Render(static_cast<int>(framesDue - int64_t(mix_.size() / 2)), &mix_);
  }
  void Frames(CarPhysics& car, int count, int32_t steer, int32_t throttle, int32_t brake, int32_t bits = 0) {
    for (int i = 0; i < count; ++i) Frame(car, steer, throttle, brake, bits);
  }
  bool TouchdownPlaying() const {
    for (int i = 0; i < kVoiceCount; ++i) {
      const Voice& v = gSoundManager.VoiceAt(i);
      if (v.sound == kTouchdownSound && v.priority != 0) return true;
    }
    return false;
  }
  // The engine's firing rate heard over the steps [from, to), against the
  // one its speed gives (two firings a turn: rpm / 30).
  void CheckPitch(const char* what, size_t from, size_t to, double* heard) {
    const size_t first = marks_[from].frame;
    const size_t count = marks_[to].frame - first;
    float rpm = 0.0f;
    for (size_t i = from; i < to; ++i) rpm += marks_[i].rpm;
    rpm /= static_cast<float>(to - from);
    *heard = mix::PitchHz(mix_, first, count, 15.0, 250.0);
    const double expected = rpm / 30.0;
    std::printf("%s: %.0f rpm, firing %.1f Hz expected, %.1f Hz heard\n", what, rpm, expected,
                *heard);
    EXPECT_NEAR(*heard, expected, expected * 0.1) << what;
  }

  mix::Stereo mix_;
  std::vector<StepMark> marks_;
};

TEST_F(RaceMix, IdleAccelerateSkidAndDrop) {
  CarPhysics car;
  Load(car);
  car.PlaceCar(kPlainCellX, kPlainCellZ, 0.3f, 0.0f);
  // Idle on the brake for three seconds.
  Frames(car, 214, 0, 0, CONTROL_MAX);
  const size_t idleEnd = marks_.size();
  // Full throttle through the gears for five seconds, to about 120 on the
  // HUD, still on the level plain (after nine seconds the car had run off
  // it and rolled onto its side, and braking turning, it lay on its roof).
  Frames(car, 360, 0, CONTROL_MAX, 0);
  const size_t accelerateEnd = marks_.size();
  // Straight on, hard on the brakes with the handbrake pulled: the wheels
  // lock and the tyres skid. (The footbrake alone slows the wheels with the
  // car and never locks them.)
  Frames(car, 140, 0, 0, CONTROL_MAX, kHandbrakeBit);
  // Lifted and dropped onto its wheels from a metre and a half, engine idling.
  Frames(car, 40, 0, 0, CONTROL_MAX);
  car.PlaceCar(kPlainCellX, kPlainCellZ, 1.5f, 0.0f);
  const size_t dropFrom = marks_.size();
  size_t touchdown = 0;
  for (int i = 0; i < 143; ++i) {
    const bool before = TouchdownPlaying();
    Frame(car, 0, 0, CONTROL_MAX);
    if (touchdown == 0 && !before && TouchdownPlaying()) touchdown = marks_.size() - 1;
  }
  mix::KeepWav("race-mix.wav", mix_);
  std::printf("engine speed every second:");
  for (size_t i = 0; i < marks_.size(); i += 72) std::printf(" %.0f", marks_[i].rpm);
  std::printf("\n");

  // The engine's pitch follows its speed: at idle, and where it revs highest
  // in the lower gears.
  double idleHz = 0.0;
  CheckPitch("idle", idleEnd - 36, idleEnd, &idleHz);
  // The shift into second gear: the first step at which the engine drops
  // (the small sample car's light flywheel flares the engine at the launch
  // about as high, but sweeping through the revs too fast for a pitch).
  size_t top = idleEnd + 1;
  while (top < idleEnd + 280 && !(marks_[top + 1].rpm < marks_[top].rpm - 100.0f)) ++top;
  ASSERT_LT(top, idleEnd + 280) << "the gearbox shifts into second gear";
  ASSERT_GT(marks_[top].rpm, 3000.0f) << "the engine revs up in first gear";
  // The engine revs high in first gear just before that shift, where the
  // shift's clunk plays and the engine drops: the pitch over the steps
  // leading up to it.
  double revvingHz = 0.0;
  CheckPitch("revving", top - 20, top, &revvingHz);
  EXPECT_GT(revvingHz, 2.5 * idleHz);
  EXPECT_GT(marks_[accelerateEnd - 1].rpm, marks_[idleEnd - 1].rpm);

  // The touchdown is heard: a thump well above the idling engine.
  ASSERT_GT(touchdown, dropFrom) << "the wheels landed and the touchdown played";
  const size_t at = marks_[touchdown].frame;
  const size_t span = kLoopbackRate / 8;
  const double before = mix::LowBandRms(mix_, at - span, span);
  const double after = mix::LowBandRms(mix_, at, span);
  std::printf("touchdown at %.2f s: low band %.1f dB over the idle\n",
              double(at) / kLoopbackRate, mix::Decibels(after, before));
  EXPECT_GT(mix::Decibels(after, before), 6.0);

  // The skid is heard: half a second on the brakes, once the wheels have
  // locked, the squeal band stands above the engine's own, flat out just
  // before and idling at the start.
  const size_t half = kLoopbackRate / 2;
  const size_t brakeFrom = marks_[accelerateEnd].frame;
  const double flatOut = mix::HighBandRms(mix_, brakeFrom - half, half);
  const double idling = mix::HighBandRms(mix_, marks_[idleEnd].frame - half, half);
  const double skidding = mix::HighBandRms(mix_, brakeFrom + half, half);
  std::printf("skid: high band %.1f dB of full scale, %.1f dB over the engine flat out, %.1f dB over "
              "the idle\n", mix::Decibels(skidding, 1.0), mix::Decibels(skidding, flatOut),
              mix::Decibels(skidding, idling));
  EXPECT_GT(mix::Decibels(skidding, flatOut), 3.0) << "the tyres squeal on locked wheels";
  EXPECT_GT(mix::Decibels(skidding, idling), 3.0);

  // Nothing clips.
  const size_t clipped = static_cast<size_t>(std::count_if(
      mix_.begin(), mix_.end(), [](int16_t s) { return s == 32767 || s == -32768; }));
  EXPECT_LT(clipped, mix_.size() / 1000);
}

}  // namespace
