// The driver script of the scripted races: it steers toward the target
// marker, meeting each gate square, at part throttle.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/Controls.h"
#include "physics/CarPhysics.h"
#include "race/GameLogic.h"

namespace scripted_driver {

// Sets the controls for the next steps. `throttle` below 18 km/h on the HUD.
inline void Steer(const CarPhysics& car, int32_t throttle, float speedLimit) {
  Vec3 front{-car.axisX.x, 0.0f, -car.axisX.z};  // the car's front is -axisX
  // The aim: on the line through the target marker across the gate, half
  // the car's distance before it, so that the car meets the gate square.
  const float cx = 3.0f * gTargetMarker[0], cz = 3.0f * gTargetMarker[1];
  const Vec3& a = gGameLogic.gatePostA;
  const Vec3& b = gGameLogic.gatePostB;
  float nx = b.z - a.z, nz = a.x - b.x;  // across the gate
  const float nLength = std::hypot(nx, nz);
  float aimX = cx, aimZ = cz;
  if (nLength > 0.0f) {
    nx /= nLength;
    nz /= nLength;
    const float along = (cx - car.position.x) * nx + (cz - car.position.z) * nz;
    if (along < 0.0f) {
      nx = -nx;
      nz = -nz;
    }
    const float lead = 0.5f * std::hypot(cx - car.position.x, cz - car.position.z);
    aimX = cx - nx * lead;
    aimZ = cz - nz * lead;
  }
  Vec3 to{aimX - car.position.x, 0.0f, aimZ - car.position.z};
  Vec3 c;
  front.CrossTo(&c, to);
  const float left = std::atan2(c.y, front.Dot(to));  // radians to turn left
  float steer = -left / 0.5f * 32767.0f;
  if (steer > 32767.0f) steer = 32767.0f;
  if (steer < -32768.0f) steer = -32768.0f;
  gSteering = static_cast<int32_t>(steer);
  const float hud = 400.0f * car.wheelSpeed;
  // Climbing slowly up a steep slope takes the whole throttle.
  const bool climbing = car.axisX.y < -0.1f;  // the front (-axisX) points up
  gLowRange = climbing ? 1 : 0;
  gThrottle = climbing || hud < 12.0f ? CONTROL_MAX : (hud >= speedLimit ? 0 : throttle);
  gBrake = !climbing && hud > speedLimit + 25.0f ? CONTROL_MAX / 4 : 0;
}

}  // namespace scripted_driver
