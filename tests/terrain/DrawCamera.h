// Cameras for the terrain drawing tests, built the way the game's cameras
// are: a view matrix of rows right, down and forward, zoomed by
// Camera::SetMatrices.
#pragma once

#include <cmath>

#include "render/Camera.h"

namespace terrain_test {

// A camera at eye looking along the unit direction forward, with the view
// settings' zoom (Camera::SetMatrices); `up` picks the roll (not parallel to
// forward). Camera space: x right, y down, z forward.
inline Camera LookAlong(const Vec3& eye, const Vec3& forward, const Vec3& up = {0, 1, 0}) {
  Vec3 right;
  Vec3 down;
  forward.CrossTo(&right, up);
  right.Normalize();
  forward.CrossTo(&down, right);
  Matrix4 view;
  const float rows[12] = {right.x,   right.y,   right.z,   0,  // x: right
                          down.x,    down.y,    down.z,    0,  // y: down
                          forward.x, forward.y, forward.z, 0};
  for (int i = 0; i < 12; ++i) view.m[i] = rows[i];
  Camera camera;
  camera.position = eye;
  camera.SetMatrices(Matrix4{}, view);
  return camera;
}

// The unit direction of a heading (degrees from +x toward +z) and a pitch
// (degrees above the horizontal).
inline Vec3 Heading(float headingDegrees, float pitchDegrees) {
  const float heading = headingDegrees * kDegreesToRadians;
  const float pitch = pitchDegrees * kDegreesToRadians;
  return {std::cos(pitch) * std::cos(heading), std::sin(pitch),
          std::cos(pitch) * std::sin(heading)};
}

}  // namespace terrain_test
