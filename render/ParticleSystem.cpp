#include "render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/FrameClock.h"
#include "core/Random.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"

int gParticleTextureBase = 0;

namespace {

// What a spawn of each kind writes besides position, velocity, growth and
// opacity.
struct KindRow {
  int asked;
  int stored;
  float size;  // draw units; a random size is 0.2 + 0.7 r
  bool randomSize;
  bool randomSpin;  // 0.08 r - 0.04 radians per step, else 0
  int lifeMs;
  float colour[3];
};

constexpr float kDust[3] = {171.5f, 164.5f, 115.5f};

constexpr KindRow kKinds[] = {
    {PARTICLE_DUST, PARTICLE_DUST, 1.8f, false, true, 2000, {kDust[0], kDust[1], kDust[2]}},
    {PARTICLE_SPLASH, PARTICLE_SPLASH, 2.4f, false, false, 1300, {245.0f, 245.0f, 245.0f}},
    {PARTICLE_FLAKE, PARTICLE_SPLASH, 1.7f, false, true, 1300, {kDust[0], kDust[1], kDust[2]}},
    {PARTICLE_SPRAY, PARTICLE_SPRAY, 0.0f, true, true, 2000, {kDust[0], kDust[1], kDust[2]}},
    {PARTICLE_SMOKE, PARTICLE_DUST, 3.0f, false, true, 2000, {40.0f, 40.0f, 40.0f}},
};

const KindRow* FindKind(int kind) {
  for (const KindRow& row : kKinds) {
    if (row.asked == kind) return &row;
  }
  return nullptr;
}

// Drawn alpha per unit of opacity; a particle fainter than 5 (alpha 25) goes.
constexpr float kAlphaPerOpacity = 5.0f;
// The Glide build's square on the screen: pixels of side per unit of size at depth 1.
constexpr float kScreenSidePerSize = 640.0f;
constexpr float kVisibleOpacity = 5.0f;
constexpr float kFadeFactor = 0.982f;
constexpr float kFadeStep = 0.663f;
// Beyond this a lamp lights nothing: 401 draw units, squared.
constexpr float kHeadlightRangeSquared = 160801.0f;
constexpr float kHeadlightFade = 0.00000625f;
// World units per map unit; the map's centre cell in map units.
constexpr float kWorldPerMap = 3.0f;
constexpr float kMapCentre = 128.0f;

float Gravity(int kind) {
  switch (kind) {
    case PARTICLE_SPLASH:
      return 0.003f;
    case PARTICLE_SPRAY:
      return 0.0025f;
    default:
      return 0.0f;
  }
}

void Step(Particle* particle, int elapsedMs) {
  particle->position.Add(particle->velocity);
  // Quadratic drag. The factor stops at 1, so fast spray comes to rest
  // instead of turning round and growing without bound.
  const float drag = particle->kind == PARTICLE_SPLASH ? 0.7f : 0.9f;
  const float factor = std::min(1.0f, particle->velocity.Length() * drag);
  Vec3 slowdown;
  particle->velocity.ScaledTo(&slowdown, factor);
  particle->velocity.Sub(slowdown);
  particle->velocity.y -= gFrameTimeFactor * Gravity(particle->kind);
  particle->size += particle->growth;
  particle->angle += particle->spin;
  particle->life -= elapsedMs;
  if (particle->kind != PARTICLE_SPRAY) {
    particle->opacity = std::max(particle->opacity * kFadeFactor - kFadeStep, 0.0f);
  }
}

bool IsFinite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const Particle& particle) {
  return IsFinite(particle.position) && IsFinite(particle.velocity) &&
         std::isfinite(particle.size) && std::isfinite(particle.angle) &&
         std::isfinite(particle.opacity);
}

// The strength of one lamp at a point, or -1 when it does not reach it.
float LampStrength(int lamp, const Vec3& point) {
  const float level = gCarLightLevels[lamp];
  if (level == 0.0f) return -1.0f;
  Vec3 offset;
  point.Minus(&offset, gHeadlightPosition[lamp]);
  const float distanceSquared = offset.LengthSquared();
  // At the lamp itself there is no direction to the point.
  if (!(distanceSquared > 0.0f) || !(distanceSquared < kHeadlightRangeSquared)) return -1.0f;
  const float facing = gHeadlightDirection.Dot(offset) / std::sqrt(distanceSquared);
  return std::max(0.0f, level * facing * (1.0f - distanceSquared * kHeadlightFade));
}

// The particle's world position in draw units.
Vec3 DrawPoint(const Vec3& world) {
  const float cell = static_cast<float>(gTerrainManagger.cellSize);
  return {(world.x / kWorldPerMap - kMapCentre) * cell, world.y * cell / kWorldPerMap,
          (world.z / kWorldPerMap - kMapCentre) * cell};
}

}  // namespace

bool HeadlightStrengthAt(const Vec3& point, float* strength) {
  const float first = LampStrength(0, point);
  const float second = LampStrength(1, point);
  if (first < 0.0f && second < 0.0f) return false;
  *strength = std::max(first, 0.0f) * std::max(first, 0.0f) +
              std::max(second, 0.0f) * std::max(second, 0.0f);
  return true;
}

void ParticleSystem::Init(Rasteriser* r) {
  rasteriser = r;
  count = 0;
}

void ParticleSystem::SetNearLimit(float depth) { nearLimit = depth; }

void ParticleSystem::Spawn(int kind, const Vec3& position, const Vec3& velocity, float growth,
                           float opacity) {
  const int limit = gMultiCar != 0 ? PARTICLE_LIMIT_MULTI_CAR : PARTICLE_LIMIT_SINGLE_CAR;
  const KindRow* row = FindKind(kind);
  if (count >= limit || row == nullptr) return;
  Particle& particle = particles[count];
  particle.kind = row->stored;
  particle.position = position;
  particle.velocity = velocity;
  particle.growth = growth;
  // The angle is left as the slot had it.
  particle.spin = row->randomSpin ? 0.08f * RandomFloat() - 0.04f : 0.0f;
  particle.size = row->randomSize ? 0.2f + 0.7f * RandomFloat() : row->size;
  particle.life = row->lifeMs;
  std::copy(row->colour, row->colour + 3, particle.colour);
  particle.opacity = opacity;
  ++count;
}

void ParticleSystem::Remove(int index) {
  --count;
  particles[index] = particles[count];
}

void ParticleSystem::Update(int elapsedMs) {
  // A particle moved into a freed slot is not stepped until the next update.
  for (int i = 0; i < count; ++i) {
    Step(&particles[i], elapsedMs);
    if (particles[i].life < 0 || !IsFinite(particles[i])) Remove(i);
    if (i < count && particles[i].opacity < kVisibleOpacity) Remove(i);
  }
}

namespace {

// Corner offsets in units of (hc, hs) = size / 2 x (cos, sin) of the angle,
// and texture coordinates, in the order A, B, C, D.
struct SquareCorner {
  float xCos, xSin, yCos, ySin;
  float u, v;
};
constexpr SquareCorner kSquare[4] = {
    {1, -1, -1, -1, 1, 0},
    {-1, -1, -1, 1, 0, 0},
    {-1, 1, 1, 1, 0, 1},
    {1, 1, 1, -1, 1, 1},
};

int TextureWord(int kind) { return gParticleTextureBase + 5 + (kind == PARTICLE_SPRAY ? 2 : kind); }

// The particle's colour at draw-unit point `draw`: the terrain light times
// its own colour, plus the headlights, each channel at most 255.
void LitColour(const Particle& particle, float light, const Vec3& draw, float colour[3]) {
  float headlight = 0.0f;
  if (HeadlightStrengthAt(draw, &headlight)) headlight *= HEADLIGHT_COLOUR_SCALE;
  for (int k = 0; k < 3; ++k) {
    colour[k] = std::min(255.0f, std::min(255.0f, light * particle.colour[k]) + headlight);
  }
}

}  // namespace

bool ParticleSystem::BuildSquare(const Particle& particle, const Camera& camera,
                                 RasterVertex* corners) const {
  const Vec3 draw = DrawPoint(particle.position);
  Vec3 view = draw;
  view.TransformToFrame(camera.matrix, camera.drawPosition);
  if (view.z <= nearLimit) return false;
  const float mapX = particle.position.x / kWorldPerMap;
  const float mapZ = particle.position.z / kWorldPerMap;
  const float sun = lightAt != nullptr ? lightAt(mapX, mapZ) : gTerrainManagger.LightAt(mapX, mapZ);
  const float light = sun * gLightIntensity / 256.0f;
  float colour[3];
  LitColour(particle, light, draw, colour);
  const float alpha = std::min(255.0f, kAlphaPerOpacity * particle.opacity);
  const float cosine = std::cos(particle.angle) / 2.0f;
  const float sine = std::sin(particle.angle) / 2.0f;
  const float hc = particle.size * cosine;
  const float hs = particle.size * sine;
  // The same square around the projected centre, in pixels, for the back
  // end that draws screen polygons.
  RasterVertex centre;
  centre.x = view.x;
  centre.y = view.y;
  centre.z = view.z;
  centre.Project();
  const float side = particle.size * kScreenSidePerSize * centre.invZ;
  const float shc = side * cosine;
  const float shs = side * sine;
  for (int k = 0; k < 4; ++k) {
    const SquareCorner& c = kSquare[k];
    corners[k].Set(view.x + (c.xCos * hc + c.xSin * hs), view.y + (c.yCos * hc + c.ySin * hs),
                   view.z, c.u, c.v, colour[0], colour[1], colour[2], alpha);
    corners[k].sx = centre.sx + (c.xCos * shc + c.xSin * shs);
    corners[k].sy = centre.sy + (c.yCos * shc + c.ySin * shs);
    corners[k].invZ = centre.invZ;
  }
  return true;
}

void ParticleSystem::Draw(const Camera& camera) {
  if (rasteriser == nullptr) return;
  rasteriser->SetSortGroup(1);
  if (!gGlideBuild) rasteriser->BeginTranslucent(3);
  for (int i = 0; i < count; ++i) {
    RasterVertex corners[4];
    if (!BuildSquare(particles[i], camera, corners)) continue;
    const int word = TextureWord(particles[i].kind);
    if (gGlideBuild) {
      rasteriser->DrawClippedPolygon(4, corners, word);
      continue;
    }
    rasteriser->DrawTranslucentTriangle(&corners[0], &corners[1], &corners[2], word);
    rasteriser->DrawTranslucentTriangle(&corners[0], &corners[2], &corners[3], word);
  }
}

void ParticleTexture::Load(Rasteriser* r, float valueA, float valueB, int valueCount,
                           const char* file) {
  texture = r->GetTextureCount();
  a = valueA;
  b = valueB;
  count = valueCount;
  r->LoadTexture(file);
}
