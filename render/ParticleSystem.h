// Dust, spray and smoke sprites thrown up by the cars.
#pragma once

#include "core/Vec3.h"

class Rasteriser;
struct Camera;
struct RasterVertex;

struct Particle {
  Vec3 position;   // world units
  Vec3 velocity;   // world units per update step
  Vec3 spawnLimit; // not used; kept so the record keeps its layout
  float growth;    // added to size every step
  float spin;      // added to angle every step, radians
  float size;      // side of the drawn square, draw units
  float angle;     // rotation in the view plane, radians
  int life;        // milliseconds left
  float colour[3]; // red, green, blue, 0..255
  float opacity;   // drawn alpha is 5 x opacity, at most 255
  int kind;
};

enum : int { PARTICLE_CAPACITY = 400 };

// Kinds a caller asks ParticleSystem::Spawn for. Smoke is stored as dust;
// PARTICLE_FLAKE is stored as a splash.
enum ParticleKind : int {
  PARTICLE_DUST = 0,    // from the wheels
  PARTICLE_SPLASH = 1,  // water
  PARTICLE_FLAKE = 2,   // light dust-coloured splash; no caller
  PARTICLE_SPRAY = 4,   // ground thrown off the wheels; does not fade
  PARTICLE_SMOKE = 5,   // dark smoke of the car drawing
};

// Spawns are refused once this many particles live: a single-car race, and a
// race with gMultiCar set (several cars throw particles into one system).
enum : int {
  PARTICLE_LIMIT_SINGLE_CAR = 399,
  PARTICLE_LIMIT_MULTI_CAR = 39,
};

// Sun light 0..255 at a point in map units (x along the columns, z along the
// rows), in place of the terrain's light map.
using ParticleLightLookup = float (*)(float x, float z);

class ParticleSystem {
 public:
  // count = 0; keeps the rasteriser.
  void Init(Rasteriser* rasteriser);
  // Appends a particle of a kind of ParticleKind with the kind's size, spin,
  // life and colour; opacity as given. Refused (nothing happens) at the
  // spawn limit and for kinds not in ParticleKind.
  void Spawn(int kind, const Vec3& position, const Vec3& velocity, float growth, float opacity);
  // One step of elapsedMs (the car's 14 ms physics step): moves, ages and
  // fades every particle; removes those whose life has run out, which are no
  // longer visible (opacity below 5) or whose numbers are no longer finite.
  void Update(int elapsedMs);
  // Draws every live particle as a camera-facing square lit by the terrain's
  // light and the headlights. The caller has selected the particles' render
  // mode.
  void Draw(const Camera& camera);
  // Particles at or below this camera-space depth are not drawn.
  void SetNearLimit(float depth);
  // Moves the last live particle into slot index; order is not kept.
  void Remove(int index);

  Rasteriser* rasteriser = nullptr;
  Particle particles[PARTICLE_CAPACITY] = {};  // the first count are live
  int count = 0;
  float nearLimit = 0.0f;  // camera-space depth; particles at or below it are not drawn
  // nullptr: the terrain's light map (TerrainManagger::LightAt); tests put in their own.
  ParticleLightLookup lightAt = nullptr;

 private:
  // Corners A, B, C, D of the particle's camera-facing square in camera
  // space, lit, with the same square built on the screen around the
  // projected centre in sx, sy (side size x 640 / z) and the centre's 1/z;
  // false when the particle is at or before the near limit.
  bool BuildSquare(const Particle& particle, const Camera& camera, RasterVertex* corners) const;
};

// Texture index of the first of the car's textures; particles of kind k use
// gParticleTextureBase + 5 + k (spray: + 7). Set by the car's initialisation.
extern int gParticleTextureBase;

// One texture of the particles, loaded by the car: its index and three numbers
// the car gives, kept as they are (the particle system does not read them).
struct ParticleTexture {
  // texture = the rasteriser's texture count, the numbers as given, then the
  // texture file is loaded into that index.
  void Load(Rasteriser* rasteriser, float valueA, float valueB, int valueCount, const char* file);

  int texture = -1;  // index the texture got
  float a = 0.0f;
  float b = 0.0f;
  int count = 0;
};

// The light of the car's two headlights at a point in draw units. False when
// no lamp that is on (gCarLightLevels[0] and [1] not 0) reaches the point
// (within 401 units, and not at the lamp itself); otherwise *strength is the
// sum of the squares of the lamps' strengths there, each the lamp's level x
// the cosine between the beam and the point x (1 - d^2 / 160000), at least 0.
bool HeadlightStrengthAt(const Vec3& point, float* strength);
// Headlight colour added per unit of HeadlightStrengthAt's strength.
constexpr float HEADLIGHT_COLOUR_SCALE = 141.666666f;
