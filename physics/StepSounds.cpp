// Step sounds, ground distance and wheel speed.

#include "physics/StepSounds.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "core/Controls.h"
#include "physics/CarPhysics.h"
#include "terrain/GroundMap.h"

float gPushLevel = 0.0f;
float gSplashLevel = 0.0f;
int32_t gPushCount = 0;
float gPushSum = 0.0f;
int32_t gSplashCount = 0;
float gSplashIntensity = 0.0f;
Vec3 gPushPoint;
Vec3 gSplashPoint;

namespace {

constexpr float kSilence = -10000.0f;  // floor of the layer attenuations
constexpr float kQuietest = 0.0001f;

enum : int {
  SOUND_ENGINE = 0,
  SOUND_ENGINE_LAYER = 1,         // 1..3 outside, 4..6 in the in-car view
  SOUND_ENGINE_LAYER_INSIDE = 4,
  SOUND_ROLL = 7,
  SOUND_TOUCHDOWN = 8,
  SOUND_SKID = 11,
  SOUND_SPLASH = 12,
  SOUND_ROLL_INSIDE = 18,
  SOUND_PUSH = 21,
};

float Clamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

// A frequency in whole hertz; a non-finite or absurd value gives 0 (the
// sound's own frequency) instead of an undefined conversion.
int Hertz(float f) {
  if (!(f >= 0.0f && f < 1e6f)) return 0;
  return static_cast<int>(f);
}

void Update3D(int sound, const Vec3& at, int frequency, float attenuation) {
  gSoundManager.Update3D(sound, 0, at.x, at.y, at.z, frequency, attenuation);
}

// A shared level takes the step's mean and gives the sound's level.
float RaiseLevel(float* level, int32_t count, float sum) {
  if (count != 0) *level += sum / static_cast<float>(count);
  if (*level > 1.0f) *level = 1.0f;
  float v = *level < 0.1f ? 0.0f : *level - 0.1f;
  if (v > 1.0f) v = 1.0f;
  return Clamp(v + kQuietest, 0.0f, 1.0f);
}

void EngineSounds(const CarPhysics& car, const Vec3& at) {
  const float r = car.engine.rpm;
  const float idle = car.engine.idleRpm;
  const float top = car.engine.maxRpm;
  const float load = car.engine.load;
  if (!(idle > 0.0f) || !(top > 0.0f)) return;
  float a = 0.0f;
  if (!(r < idle / 2.0f)) a = std::fmin(1.0f - (idle - r) / (idle / 2.0f), 1.0f);
  a = std::fmax(a, kQuietest);
  const int baseHz = Hertz(r / idle * 11025.0f);
  const float offset = (1.0f - load) * -600.0f;

  float g = 2.0f * load;
  if (r > 0.67f * top) {
    const float x = (r - 0.67f * top) / (0.33f * top);
    g = (1.0f - x) * g + x;
  }
  g = Clamp(g, 0.0f, 1.0f);
  float main = 2.0f * (g * a);
  if (r < idle) main += 1.0f - r / idle;
  if (main > 1.0f) main = 1.0f;
  if (r < idle / 6.0f) main -= 1.0f - 6.0f * r / idle;
  if (main < 5e-5f) main = 5e-5f;
  Update3D(SOUND_ENGINE, at, baseHz, LevelToAttenuation(main));

  const float r2 = car.soundRpm2;
  const float r3 = car.soundRpm3;
  float w = 1.0f;
  if (r < r3) w = r3 > r2 ? (r - r2) / (r3 - r2) : 0.0f;  // equal speeds: a step, not 0/0
  const float high = Clamp(w, kQuietest, 1.0f);
  const float low = Clamp(1.0f - w, kQuietest, 1.0f);
  const int first = gCameraView == CAMERA_VIEW_INSIDE ? SOUND_ENGINE_LAYER_INSIDE : SOUND_ENGINE_LAYER;
  Update3D(first, at, baseHz, std::fmax(LevelToAttenuation(kQuietest * a) - 250.0f + offset, kSilence));
  Update3D(first + 1, at, r2 > 0.0f ? Hertz(r / r2 * 11025.0f) : 0,
           std::fmax(LevelToAttenuation(low * a) - 250.0f + offset, kSilence));
  Update3D(first + 2, at, r3 > 0.0f ? Hertz(r / r3 * 11025.0f) : 0,
           std::fmax(LevelToAttenuation(high * a) - 200.0f + offset, kSilence));
}

void TyreSounds(const CarPhysics& car, const Vec3& at) {
  float roll = 0.0f;
  float skidHz = 0.0f;
  float skid = 0.0f;
  const float pitch = car.SkidSoundValues(&roll, &skidHz, &skid);
  const int rollSound = gCameraView == CAMERA_VIEW_INSIDE ? SOUND_ROLL_INSIDE : SOUND_ROLL;
  Update3D(rollSound, at, Hertz(pitch * 22050.0f), std::fmax(LevelToAttenuation(roll) - 900.0f, kSilence));
  Update3D(SOUND_SKID, at, Hertz(skidHz), std::fmax(LevelToAttenuation(skid) - 800.0f, kSilence));
}

}  // namespace

float LevelToAttenuation(float level) { return 1250.0f * std::log10(level); }

void PlayAtCar(const CarPhysics& car, int sound, int priority, int frequency, float attenuation) {
  const Vec3 at = car.SoundPosition(car.position);
  gSoundManager.Play(sound, 0, priority, at.x, at.y, at.z, frequency, attenuation);
}

void PushAndSplashSounds(const CarPhysics& car, bool lastStepOfFrame) {
  const float push = RaiseLevel(&gPushLevel, gPushCount, gPushSum);
  const float splash = RaiseLevel(&gSplashLevel, gSplashCount, gSplashIntensity);
  if (!lastStepOfFrame) return;
  Update3D(SOUND_PUSH, car.SoundPosition(gPushPoint), 0, LevelToAttenuation(push));
  Update3D(SOUND_SPLASH, car.SoundPosition(gSplashPoint), Hertz(7000.0f * splash + 15000.0f),
           LevelToAttenuation(splash));
}

void UpdateGroundDistance(CarPhysics& car) {
  if (car.groundDistance <= -0.01f) {
    car.groundDistance = 0.0f;
    return;
  }
  if (car.wheelCount > 0) {
    const Wheel& front = car.wheels[0];
    const float partnerSpin = front.partner != nullptr ? front.partner->spin : 0.0f;
    car.wheelSpeed = std::fmax((front.spin + partnerSpin) * front.radius * 0.65f, 0.0f);
  }
  GroundHeightAtAntiDiagonal(car.position.x, car.position.z);
  const GroundPlane plane = GroundNormal();
  Vec3 normal;
  normal.Set(plane.nx, plane.ny, plane.nz);
  Vec3 heading;
  car.velocity.NormalizedTo(&heading);
  normal.Cross(heading);
  car.groundDistance += normal.Length() * car.speedAverage - 0.001f;
}

void CarSounds(const CarPhysics& car, bool lastStepOfFrame) {
  if (!car.isPlayerCar) return;
  const Vec3 at = car.SoundPosition(car.position);
  if (lastStepOfFrame) {
    EngineSounds(car, at);
    TyreSounds(car, at);
  }
  for (int32_t i = 0; i < car.wheelCount; ++i) {
    const Wheel& wheel = car.wheels[i];
    if ((wheel.flags & WHEEL_IN_CONTACT) && !(wheel.flags & WHEEL_WAS_IN_CONTACT)) {
      const float v = Clamp(wheel.normalLoss.Length() * 20.0f, kQuietest, 1.0f);
      gSoundManager.Play(SOUND_TOUCHDOWN, 0, 10000, at.x, at.y, at.z, 22050, LevelToAttenuation(v));
    }
  }
}

void ClearStepSoundSums() {
  gPushCount = 0;
  gPushSum = 0.0f;
  gSplashCount = 0;
  gSplashIntensity = 0.0f;
}

void DecaySoundLevels() {
  gPushLevel *= 0.986f;
  gSplashLevel *= 0.983f;
}

void ResetSoundLevels() {
  gPushLevel = 0.0f;
  gPushPoint.Set(0.0f, 0.0f, 0.0f);
  gSplashLevel = 0.0f;
  gSplashPoint.Set(0.0f, 0.0f, 0.0f);
}
