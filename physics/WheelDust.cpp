// Dust, spray and splashes thrown up by a grounded wheel: once per step each
// wheel runs down a timer of its own and, when it expires, asks the car to
// spawn particles from the ground under its contact point.
//
// The RandomFloat draws come in a fixed order (it is part of the behaviour:
// the generator is shared with the rest of the race). The timer's own jitter
// is not drawn from a generator: it is a hash of the step's clock and the
// wheel's index, so the wheel records, which the replay image and the
// snapshots carry, come out the same whatever else drew random numbers.

#include <cmath>
#include <cstdint>

#include "core/Random.h"
#include "physics/CarPhysics.h"
#include "render/ParticleSystem.h"
#include "terrain/GroundMap.h"

namespace {

constexpr float kWorldUnitsPerCell = 3.0f;  // the ground samplers take map units
constexpr float kMaxIntensity = 0.9f;
constexpr int kSprayTries = 10;

// A well-mixed 32-bit value of the step's clock and the wheel's index.
uint32_t DustTimerHash(int32_t physicsClock, int32_t wheelIndex) {
  uint32_t h = static_cast<uint32_t>(physicsClock) * 0x9e3779b1u;
  h ^= static_cast<uint32_t>(wheelIndex) * 0x85ebca77u + 0x165667b1u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

float Clamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

void Wheel::EmitDust(CarPhysics* car) {
  if (!(flags & WHEEL_IN_CONTACT)) return;
  const int32_t stepMs = car->stepMs;
  dustTimer -= stepMs;
  if (dustTimer >= 0) return;
  // The next emission follows after 7 steps less up to 4 x (stepMs - 1) ms.
  const int32_t index = static_cast<int32_t>(this - car->wheels);
  const int32_t jitter =
      stepMs > 0 ? static_cast<int32_t>(DustTimerHash(car->physicsClock, index) %
                                        static_cast<uint32_t>(stepMs))
                 : 0;
  dustTimer += 7 * stepMs - 4 * jitter;
  // Without a particle system nothing is spawned and nothing is drawn.
  if (car->particles == nullptr || contacts == nullptr) return;

  Vec3 point = position;
  point.Add(contacts->current.offset);
  Vec3 along;
  rollDir.ScaledTo(&along, slideVelocity.Dot(rollDir));
  const float work = 60.0f * slideVelocity.Length() + 2.0f * std::fabs(spin);
  const float intensity = Clamp(load * 600.0f * work, 0.0f, kMaxIntensity);
  const float growth = RandomFloat() * 0.08f + 0.16f;
  car->EmitWheelParticles(point, along, growth, intensity);
}

void CarPhysics::EmitWheelParticles(const Vec3& point, const Vec3& velocity, float growth,
                                    float intensity) {
  if (particles == nullptr) return;
  const float opacity = Clamp(intensity, 0.0f, 1.0f) * 255.0f;
  if (waterContact != 0) {
    // In water: one splash, whatever the ground under it.
    float ex = RandomFloat() * 0.01f - 0.005f;
    if (ex < 0.001f) ex = 0.001f;
    float ez = RandomFloat() * 0.01f - 0.005f;
    if (ez < 0.001f) ez = 0.001f;
    const Vec3 splash{4.0f * velocity.x + ex, 4.0f * velocity.y + 0.055f, 4.0f * velocity.z + ez};
    particles->Spawn(PARTICLE_SPLASH, point, splash, 2.0f * growth, opacity);
    return;
  }
  const float mapX = point.x / kWorldUnitsPerCell;
  const float mapZ = point.z / kWorldUnitsPerCell;
  const float r = RandomFloat();
  if (GroundDustRate(mapX, mapZ) > r) {
    const float ez = RandomFloat() * 0.01f - 0.005f;
    const float ey = RandomFloat() * 0.005f;
    const float ex = RandomFloat() * 0.01f - 0.005f;
    const Vec3 dust{velocity.x + ex, velocity.y + ey, velocity.z + ez};
    particles->Spawn(PARTICLE_DUST, point, dust, growth, opacity);
  }
  const float a = opacity / 255.0f;
  const float sprayOpacity = std::fmin(2.0f * opacity, 255.0f);
  const float r2 = RandomFloat();
  if (!(GroundSprayRate(mapX, mapZ) * a * 10.0f > r2)) return;
  for (int k = 0; k < kSprayTries; ++k) {
    if (!(RandomFloat() < 0.5f)) continue;
    const float ez = RandomFloat() * 0.001f - 0.0005f;
    const float vy = RandomFloat() * 0.01f + a * 0.02f;
    const float ex = RandomFloat() * 0.001f - 0.0005f;
    const float m = RandomFloat() * 0.5f + 1.5f;
    Vec3 spray{ex + 5.0f * velocity.x, vy + 5.0f * velocity.y, ez + 5.0f * velocity.z};
    spray.ScaleInPlace(m);
    particles->Spawn(PARTICLE_SPRAY, point, spray, growth * 0.01f, sprayOpacity);
  }
}
