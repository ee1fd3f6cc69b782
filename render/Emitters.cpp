#include "render/Emitters.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "render/Camera.h"
#include "render/ParticleSystem.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"

namespace {

// Oscillator and area phases run over 0..16383; one step of them is 2 pi / 32768.
constexpr int kPhaseMask = 16383;
constexpr float kPhaseStep = 0.00019174759848570515f;
constexpr int kOscAdvance = 517;
constexpr int kOscFrequency = 176;
// Area phases: frequency and advance per emission of x, z and y.
constexpr int kAreaFrequency[3] = {37, 52, 77};
constexpr int kAreaAdvance[3] = {2005, 725, 1213};
// Tumbler phases run over 0..4095; their angles are at most these.
constexpr int kTumbleMask = 4095;
constexpr float kTumbleStep = 0.0012047856934923533f;
constexpr float kPi = 3.14159265358979f;
constexpr float kTumbleReach[3] = {2.0f * kPi / 3.0f, kPi / 2.0f, kPi / 4.0f};
constexpr int kTumbleAdvance[6] = {5, 10, 15, 5, 10, 7};
// Emissions owed per update unit and unit of rate.
constexpr float kRateScale = 0.001f;
// Streak length per unit of speed and of the emitter's size.
constexpr float kStreakLength = 4.0f;
// A lit streak's tail keeps at least this alpha; alpha lost per unit of headlight.
constexpr float kLitAlphaFloor = 32.0f;
constexpr float kHeadlightAlpha = 15.0f;
// The tail's alpha is raised by this much over the head's complement.
constexpr float kTailAlphaScale = 1.1f;
// The Glide build draws a streak only when both ends lie beyond this depth.
constexpr float kStreakNearDepth = 1.0f;

// How the behaviour types differ in the common update.
struct TypeRules {
  float bounce;         // velocity.y factor at the floor; 0: the streaks' own rule
  bool kills;           // has a kill height
  bool fadesAlpha;      // the colour rate changes alpha as well
  bool frictionAtRest;  // friction also moves a component that is exactly 0
  bool wholeEmissions;  // only whole emissions are owed per update
};

constexpr TypeRules kRules[4] = {
    {-0.7f, true, false, false, false},  // points
    {0.0f, true, false, false, false},   // streaks
    {-0.3f, false, true, true, false},   // puffs
    {-0.7f, true, false, false, true},   // tumblers
};

// A per-particle rule that is on and applies to particles whose index is a
// multiple of its period; a period below 1 counts as 1.
bool RuleApplies(uint8_t on, int period, int index) {
  return on == 1 && (period <= 1 || index % period == 0);
}

float Clamp255(float value) { return std::min(255.0f, std::max(0.0f, value)); }

Vec3 ToCamera(const Vec3& point) {
  Vec3 view = point;
  view.TransformToFrame(gCamera.matrix, gCamera.drawPosition);
  return view;
}

}  // namespace

void Emitter::AllocateParticles() {
  particles.reset(capacity > 0 ? new (std::nothrow) EmitterParticle[capacity]() : nullptr);
  if (particles == nullptr) capacity = 0;
  count = 0;
}

void Emitter::SetGravity(float value, int period) {
  gravity = value;
  gravityPeriod = period;
  gravityOn = 1;
}

float Emitter::Oscillate() {
  const float value = std::sin(static_cast<float>(oscPhase * kOscFrequency) * kPhaseStep);
  oscPhase = (oscPhase + kOscAdvance) & kPhaseMask;
  return value;
}

void Emitter::MoveOrigin() {
  if (areaMode != EMITTER_OVER_AREA && areaMode != EMITTER_IN_BOX) return;
  const int axes = areaMode == EMITTER_IN_BOX ? 3 : 2;
  float wave[3];
  for (int axis = 0; axis < axes; ++axis) {
    const float turn = static_cast<float>(kAreaFrequency[axis] * areaPhase[axis]) * kPhaseStep;
    wave[axis] = axis == 0 ? std::cos(turn) : std::sin(turn);
    areaPhase[axis] = (areaPhase[axis] + kAreaAdvance[axis]) & kPhaseMask;
  }
  origin.x = centre.x + wave[0] * areaSize[0] / 2.0f;
  origin.z = centre.z + wave[1] * areaSize[1] / 2.0f;
  origin.y = axes == 3 ? centre.y + wave[2] * areaSize[2] / 2.0f : centre.y;
}

void Emitter::StartByType(EmitterParticle* particle) {
  switch (type) {
    case EMITTER_POINTS:
      particle->life = life + life * 0.9f * Oscillate();
      break;
    case EMITTER_STREAKS:
      particle->tail = particle->position;
      particle->length = particle->velocity.Length() * size * kStreakLength;
      particle->life = life + life * 0.5f * Oscillate();
      break;
    case EMITTER_PUFFS:
      particle->angle = 0.0f;
      particle->growth = puffGrowth;
      particle->spin = puffSpin;
      particle->life = life + life * 0.5f * Oscillate();
      break;
    case EMITTER_TUMBLERS: {
      for (int k = 0; k < 3; ++k) {
        particle->tumblePhases[k] = static_cast<int>(Oscillate() * 2047.0f + 2048.0f);
      }
      const float degrees[3] = {180.0f, 90.0f, 75.0f};
      for (int k = 0; k < 3; ++k) {
        particle->tumbleAngles[k] =
            std::sin((Oscillate() * 512.0f + 512.0f) * kPi / 512.0f) * degrees[k];
      }
      std::copy(tumbleStart, tumbleStart + 3, particle->tumbleStart);
      particle->length = (Oscillate() * 0.3f + 0.6f) * size;
      particle->life = life;
      break;
    }
    default:
      particle->life = life;
      break;
  }
}

void Emitter::EmitParticle(int index, bool isRespawn) {
  EmitterParticle& particle = particles[index];
  MoveOrigin();
  particle.position = origin;
  // A zero direction starts the particle at rest.
  direction.NormalizedTo(&particle.velocity);
  particle.velocity.ScaleInPlace(speed);
  std::copy(startColour, startColour + 4, particle.colour);
  particle.respawn = respawn;
  particle.length = size;
  StartByType(&particle);
  if (isRespawn) return;
  for (int k = 0; k < 4; ++k) {
    // An emitter without a life has its particles keep their colour.
    particle.colourRate[k] = life != 0.0f ? (endColour[k] - startColour[k]) / life : 0.0f;
  }
}

void Emitter::ApplyForces(EmitterParticle* particle, float elapsed) const {
  for (const EmitterForce& force : forces) {
    if (force.on != 1) continue;
    Vec3 pull;
    force.point.Minus(&pull, particle->position);
    const float distance = pull.Length();
    // At the point itself there is no direction to pull in.
    if (!(distance > 0.0f) || !(distance < force.radius)) continue;
    pull.ScaleInPlace(1.0f / distance * force.strength * elapsed);
    particle->velocity.Add(pull);
  }
}

void Emitter::ApplyFriction(EmitterParticle* particle, float elapsed) const {
  const float step = elapsed * friction;
  const bool atRest = kRules[type].frictionAtRest;
  for (float* component : {&particle->velocity.x, &particle->velocity.y, &particle->velocity.z}) {
    // Toward 0; it may pass 0.
    if (*component > 0.0f) {
      *component -= step;
    } else if (*component < 0.0f || atRest) {
      *component += step;
    }
  }
}

void Emitter::StepParticle(int index, float elapsed) {
  EmitterParticle& p = particles[index];
  const TypeRules& rules = kRules[type];
  if (RuleApplies(gravityOn, gravityPeriod, index)) p.velocity.y -= elapsed * gravity;
  if (RuleApplies(floorOn, floorPeriod, index) && p.position.y < floorHeight) {
    if (type != EMITTER_STREAKS) {
      p.velocity.y *= rules.bounce;
    } else if (areaMode == EMITTER_OVER_AREA) {
      p.velocity.y = -p.velocity.y;
    } else {
      p.velocity.x *= -0.5f;
    }
  }
  if (rules.kills && RuleApplies(killOn, killPeriod, index)) {
    // Above the kill height the particle's life does not run down.
    if (p.position.y < killHeight) p.life = 0.0f;
  } else {
    p.life -= elapsed;
  }
  Vec3 move;
  p.velocity.ScaledTo(&move, elapsed);
  p.position.Add(move);
  ApplyForces(&p, elapsed);
  const int channels = rules.fadesAlpha ? 4 : 3;
  for (int k = 0; k < channels; ++k) p.colour[k] += elapsed * p.colourRate[k];
  if (RuleApplies(frictionOn, frictionPeriod, index)) ApplyFriction(&p, elapsed);
  AdvanceByType(&p, index, elapsed);
}

void Emitter::AdvanceByType(EmitterParticle* p, int index, float elapsed) const {
  switch (type) {
    case EMITTER_STREAKS: {
      // The tail trails by the length of the previous update.
      Vec3 back;
      p->velocity.NormalizedTo(&back);
      back.ScaleInPlace(p->length);
      p->position.Minus(&p->tail, back);
      p->length = p->velocity.Length() * size * kStreakLength;
      break;
    }
    case EMITTER_PUFFS:
      p->length += elapsed * puffGrowth;
      p->angle += elapsed * std::sin(static_cast<float>(index) * kPi / 32.0f) * p->spin;
      break;
    case EMITTER_TUMBLERS:
      for (int k = 0; k < 6; ++k) {
        p->tumblePhases[k] = (p->tumblePhases[k] + kTumbleAdvance[k]) & kTumbleMask;
      }
      for (int k = 0; k < 3; ++k) {
        p->tumbleAngles[k] =
            std::sin(static_cast<float>(p->tumblePhases[k]) * kTumbleStep) * kTumbleReach[k];
      }
      break;
    default:
      break;
  }
}

void Emitter::EmitOwed(float elapsed) {
  const float owed = elapsed * kRateScale * static_cast<float>(rate);
  accumulator += kRules[type].wholeEmissions ? std::trunc(owed) : owed;
  if (!std::isfinite(accumulator)) accumulator = 0.0f;
  const float whole = std::trunc(accumulator);
  const int room = capacity - count;
  const int emitted = whole < static_cast<float>(room) ? static_cast<int>(whole) : room;
  for (int i = 0; i < emitted; ++i) EmitParticle(count + i, false);
  count += std::max(emitted, 0);
  // The fraction is kept even when the array is full.
  accumulator -= whole;
}

void Emitter::Update(float elapsed) {
  if (type < EMITTER_POINTS || type > EMITTER_TUMBLERS || particles == nullptr) return;
  for (int j = 0; j < count; ++j) {
    EmitterParticle& particle = particles[j];
    if (particle.life <= 0.0f) {
      if (particle.respawn == 1) EmitParticle(j, true);
      continue;
    }
    StepParticle(j, elapsed);
  }
  EmitOwed(elapsed);
}

void Emitter::DrawStreak(const EmitterParticle& particle, float light, int texture) const {
  float colour[3];
  for (int k = 0; k < 3; ++k) colour[k] = Clamp255(light * particle.colour[k]);
  float alpha = Clamp255(light * particle.colour[3]);
  float headlight = 0.0f;
  if (HeadlightStrengthAt(particle.tail, &headlight)) {
    alpha = std::max(alpha - kHeadlightAlpha * headlight, kLitAlphaFloor);
    for (float& channel : colour) {
      channel = std::min(255.0f, channel + headlight * HEADLIGHT_COLOUR_SCALE);
    }
  }
  // The head is as opaque as the tail is clear, so a streak whose colour
  // has no alpha (the rain's) is seen: a falling drop, bright at its head.
  const float headAlpha = 255.0f - alpha;
  const float tailAlpha = std::min(255.0f, alpha * kTailAlphaScale);
  const Vec3 tailView = ToCamera(particle.tail);
  const Vec3 headView = ToCamera(particle.position);
  RasterVertex tail;
  RasterVertex head;
  tail.Set(tailView.x, tailView.y, tailView.z, 0.0f, 0.0f, colour[0], colour[1], colour[2],
           tailAlpha);
  head.Set(headView.x, headView.y, headView.z, 0.0f, 0.0f, colour[0], colour[1], colour[2],
           headAlpha);
  if (!gGlideBuild) {
    gRasteriser.DrawLine(&tail, &head);
    return;
  }
  // A quad one pixel wide on the screen: tail, head, and both again one
  // pixel to the right.
  if (!(tail.z > kStreakNearDepth) || !(head.z > kStreakNearDepth)) return;
  tail.Project();
  head.Project();
  RasterVertex quad[4] = {tail, head, head, tail};
  quad[2].sx += 1.0f;
  quad[3].sx += 1.0f;
  gRasteriser.DrawClippedPolygon(4, quad, texture);
}

void Emitter::DrawPointParticle(const EmitterParticle& particle) const {
  const Vec3 view = ToCamera(particle.position);
  RasterVertex point;
  point.Set(view.x, view.y, view.z, 0.0f, 0.0f, particle.colour[0], particle.colour[1],
            particle.colour[2], Clamp255(255.0f - particle.colour[3]));
  point.Project();
  gRasteriser.DrawPoint(&point);
}

void Emitter::Draw(int streakTexture) {
  if (particles == nullptr || (type != EMITTER_STREAKS && type != EMITTER_POINTS)) return;
  const float light = std::min(gLightIntensity, 1.0f);
  for (int j = 0; j < count; ++j) {
    const EmitterParticle& particle = particles[j];
    if (!(particle.life > 0.0f)) continue;
    if (type == EMITTER_STREAKS) {
      DrawStreak(particle, light, streakTexture);
    } else {
      DrawPointParticle(particle);
    }
  }
}

RainEmitter::RainEmitter(const Vec3& rainCentre, const Vec3& rainDirection, const float start[4],
                         const float end[4], int rainCapacity, int rainRate, float areaX,
                         float areaZ) {
  centre = rainCentre;
  direction = rainDirection;
  std::copy(start, start + 4, startColour);
  std::copy(end, end + 4, endColour);
  capacity = rainCapacity;
  rate = rainRate;
  areaSize[0] = areaX;
  areaSize[1] = areaZ;
  type = EMITTER_STREAKS;
  areaMode = EMITTER_OVER_AREA;
  respawn = 1;
  speed = 0.02f;
  life = 1700.0f;
  size = 5.0f;
  SetGravity(0.001f, 1);
  AllocateParticles();
}
