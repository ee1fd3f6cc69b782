// Cameras of the frame benchmarks, built the way the game's cameras are: a
// view matrix of rows right, down and forward, zoomed by Camera::SetMatrices.
#pragma once

#include <cmath>
#include <cstring>

#include "render/Camera.h"
#include "terrain/TerrainManagger.h"

namespace bench {

// A camera over map point (column, row) of the loaded terrain, `clearance`
// height steps above the ground, looking along the heading (degrees from +x
// toward +z) and pitched down by `dip` degrees.
inline Camera Over(float column, float row, float clearance, float heading, float dip) {
  const float cell = static_cast<float>(gTerrainManagger.cellSize);
  Camera camera;
  camera.position = {(column - 128.0f) * cell,
                     (TerrainHeightAt(column, row) + clearance) * gTerrainManagger.heightScale,
                     (row - 128.0f) * cell};
  const float h = heading * kDegreesToRadians;
  const float p = -dip * kDegreesToRadians;
  const Vec3 forward = {std::cos(p) * std::cos(h), std::sin(p), std::cos(p) * std::sin(h)};
  Vec3 right;
  Vec3 down;
  forward.CrossTo(&right, {0.0f, 1.0f, 0.0f});
  right.Normalize();
  forward.CrossTo(&down, right);
  Matrix4 view;
  const float rows[12] = {right.x,   right.y,   right.z,   0.0f,  // x: right
                          down.x,    down.y,    down.z,    0.0f,  // y: down
                          forward.x, forward.y, forward.z, 0.0f};
  std::memcpy(view.m, rows, sizeof rows);
  camera.SetMatrices(Matrix4{}, view);
  return camera;
}

}  // namespace bench
