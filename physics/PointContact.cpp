// A hull point against a surface plane: the contact impulse, the impact
// sound and the dent. And the wheel averages behind the tyre sounds.

#include <cmath>

#include "audio/SoundManager.h"
#include "car/CarManagger.h"
#include "physics/CarPhysics.h"
#include "physics/StepSounds.h"
#include "render/Camera.h"

namespace {

constexpr float kContactStiffness = -0.07f;
constexpr float kMaxFriction = 0.006f;
constexpr float kImpactThreshold = 0.006f;
constexpr int kFirstImpactSound = 13;  // 13, 14, 15 by strength
constexpr float kDrawUnitsPerWorldUnit = 24.0f;
constexpr float kDrawOriginOffset = 384.0f;  // world x and z of draw-space 0

// A tyre-sound volume: below 0.0001 it stays at 0.0001, above 1 at 1.
float SoundVolume(float v) {
  if (v > 1.0f) v = 1.0f;
  return v < 0.0001f ? 0.0001f : v;
}

}  // namespace

Vec3 CarPhysics::SoundPosition(const Vec3& q) const {
  Vec3 listener = gCamera.position;
  listener.DivideBy(kDrawUnitsPerWorldUnit);
  listener.x += kDrawOriginOffset;
  listener.z += kDrawOriginOffset;
  Vec3 d;
  q.Minus(&d, listener);
  d.ScaleInPlace(0.5f);
  if (ownerCar == nullptr) return d;
  Vec3 out;
  out.Set(d.Dot(ownerCar->cameraBasis[0]), d.Dot(ownerCar->cameraBasis[1]),
          d.Dot(ownerCar->cameraBasis[2]));
  return out;
}

void CarPhysics::RespondPointContact(Vec3 point, Vec3 displacement, Vec3 pointVelocity,
                                     const float plane[4], int pointIndex, int /*unused*/) {
  Vec3 n;
  n.Set(plane[0], plane[1], plane[2]);
  const float depth = n.Dot(point) - plane[3];
  if (depth < 0.0f) return;

  Vec3 restoring = n;
  restoring.ScaleInPlace(depth);
  restoring.Add(pointVelocity);
  restoring.ScaleInPlace(kContactStiffness);
  Vec3 arm;
  point.Minus(&arm, position);
  const float lever = std::fmin(0.6f / std::fmax(arm.Length(), 0.0001f), 1.0f);

  Vec3 pushed = restoring;
  if (n.Dot(pointVelocity) > 0.0f) pushed.Add(restoring);  // still moving in: twice
  Vec3 normalPart;
  pushed.ProjectOnto(&normalPart, n);
  Vec3 slideDir;
  displacement.NormalizedTo(&slideDir);
  Vec3 friction;
  slideDir.RemoveComponent(&friction, n);
  friction.ScaleInPlace(-std::fmin(normalPart.Length(), kMaxFriction));
  Vec3 impulse = normalPart;
  impulse.Add(friction);
  impulse.ScaleInPlace(lever);
  ApplySharedImpulse(arm, impulse);

  if (isPlayerCar && pointsRadius > 0.0f) {
    const float strike = n.Dot(displacement) * 3.3f / pointsRadius;
    Vec3 before;
    point.Minus(&before, displacement);
    const bool crossed = depth > 0.0f && n.Dot(before) - plane[3] < 0.0f;
    if (strike > kImpactThreshold && crossed) {
      const float level = std::fmin((strike - kImpactThreshold) * 10.0f, 2.99f);
      const Vec3 at = SoundPosition(point);
      gSoundManager.Play(kFirstImpactSound + static_cast<int>(std::floor(level)), 0, 99999, at.x,
                         at.y, at.z, 22050,
                         LevelToAttenuation(std::fmax(level * 0.3333f, 0.0001f)));
    }
  }
  if (pointIndex >= 0 && pointIndex < pointCount && hullDenting && mass > 0.0f) {
    Dent(pointIndex, impulse.Length() / mass * 2.3f, n);
  }
}

// A blow of strength `impact` pushes hull point i in along -n, when it is
// above the point's threshold and the move goes toward the body centre.
void CarPhysics::Dent(int32_t i, float impact, const Vec3& n) {
  const PointInfo& info = pointInfo[i];
  if (!(impact > info.dentThreshold)) return;
  const float depth = (impact - info.dentOffset) * info.dentGain * 2.0f;
  Vec3 target;
  BodyToWorld(&target, bodyPoints[i]);
  Vec3 push = n;
  push.ScaleInPlace(depth);
  target.Sub(push);  // relative to position: target - position
  Vec3 delta;
  delta.Set(target.Dot(axisX), target.Dot(axisY), target.Dot(axisZ));
  delta.Sub(bodyPoints[i]);
  if (!(delta.Dot(bodyPoints[i]) < 0.0f)) return;
  Vec3 along;
  delta.RemoveComponent(&along, info.normal);
  bodyPoints[i].Add(along);
  pointInfo[i].displacement.Add(along);
  for (int32_t t = 0; t < triangleCount; ++t) {
    const BodyTriangle& tri = triangles[t];
    if (tri.a == i || tri.b == i || tri.c == i) triangles[t].dirty = 1;
  }
}

float CarPhysics::SkidSoundValues(float* rollVolume, float* skidFrequency, float* skidVolume) const {
  float load = 0.0f;
  float spin = 0.0f;
  float slide = 0.0f;
  for (int32_t i = 0; i < wheelCount; ++i) {
    load += std::fabs(wheels[i].load);
    spin += wheels[i].spin;
    slide += wheels[i].slideVelocity.Length();
  }
  if (wheelCount > 0) {
    const float count = static_cast<float>(wheelCount);
    load /= count;
    spin /= count;
    slide /= count;
  }
  spin = std::fabs(spin);
  *rollVolume = SoundVolume(spin * load * 875.0f - 0.06f);
  *skidVolume = SoundVolume(load * slide * 14000.0f - 0.06f);
  *skidFrequency = 22050.0f;
  return spin * 1.2833333f + 0.3f;
}
