// The drawn terrain: a 256 x 256 wrapping heightfield with its sky.
#pragma once

#include <cstdint>

#include "core/Vec3.h"

struct Camera;

class TerrainManagger {
 public:
  TerrainManagger();
  ~TerrainManagger();

  // Loads the event's terrain; returns 1.
  int Load(const char* cfgPath, uint8_t weather, uint8_t timeOfDay);
  void Unload();
  void Draw(const Camera& camera);

  int32_t cellSize = 72;       // draw units per cell ("Multiply1")
  float heightScale = 5.25f;   // draw units per height step ("Multiply2")
};

extern TerrainManagger gTerrainManagger;

// Sun direction for terrain, object, mesh and particle lighting, and the
// direction of the car's shadow.
extern Vec3 gLightDirection;
extern Vec3 gShadowDirection;
// Brightness of the event's light.
extern float gLightIntensity;
// Distance from a headlight at which its light starts, draw units.
extern float gHeadlightNear;
