// Dust, spray and smoke sprites thrown up by the cars.
#pragma once

#include "core/Vec3.h"

class Rasteriser;

struct Particle {
  Vec3 position;   // world units
  Vec3 velocity;   // world units per update step
  Vec3 spawnLimit; // written by SpawnLimited only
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

class ParticleSystem {
 public:
  // count = 0; keeps the rasteriser.
  void Init(Rasteriser* rasteriser);

  Rasteriser* rasteriser = nullptr;
  Particle particles[PARTICLE_CAPACITY] = {};  // the first count are live
  int count = 0;
  float nearLimit = 0.0f;  // camera-space depth; particles at or below it are not drawn
};
