// Three floats: positions and directions.
#pragma once

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};
static_assert(sizeof(Vec3) == 12, "Vec3 is three packed floats");
