// 4 x 4 floats, row-major, translation in elements 3, 7 and 11.
#pragma once

struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
static_assert(sizeof(Matrix4) == 64, "Matrix4 is 16 packed floats");
