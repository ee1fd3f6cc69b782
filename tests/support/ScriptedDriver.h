// The driver script of the scripted races: it steers toward the target
// marker, meeting each gate square, at part throttle.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/Controls.h"
#include "physics/CarPhysics.h"
#include "race/GameLogic.h"

namespace scripted_driver {

// What the script asks of the car for the next steps.
struct Pedals {
  int32_t steering;  // CONTROL_MIN_STEER .. CONTROL_MAX, right positive
  int32_t throttle;  // 0 .. CONTROL_MAX
  int32_t brake;     // 0 .. CONTROL_MAX
  bool lowRange;     // climbing a steep slope
};

// The controls toward the point (cx, cz) (world units) of a gate with posts
// a and b, met square. `throttle` below 18 km/h on the HUD.
inline Pedals Pursue(const CarPhysics& car, float cx, float cz, const Vec3& a, const Vec3& b,
                     int32_t throttle, float speedLimit) {
  Vec3 front{-car.axisX.x, 0.0f, -car.axisX.z};  // the car's front is -axisX
  // The aim: on the line through the point across the gate, half the car's
  // distance before it, so that the car meets the gate square.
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
  Pedals pedals;
  pedals.steering = static_cast<int32_t>(steer);
  const float hud = 400.0f * car.wheelSpeed;
  // Climbing slowly up a steep slope takes the whole throttle.
  const bool climbing = car.axisX.y < -0.1f;  // the front (-axisX) points up
  pedals.lowRange = climbing;
  pedals.throttle = climbing || hud < 12.0f ? CONTROL_MAX : (hud >= speedLimit ? 0 : throttle);
  pedals.brake = !climbing && hud > speedLimit + 25.0f ? CONTROL_MAX / 4 : 0;
  return pedals;
}

// Sets the controls for the next steps, toward the target marker.
inline void Steer(const CarPhysics& car, int32_t throttle, float speedLimit) {
  const Pedals pedals = Pursue(car, 3.0f * gTargetMarker[0], 3.0f * gTargetMarker[1], gGameLogic.gatePostA,
                               gGameLogic.gatePostB, throttle, speedLimit);
  gSteering = pedals.steering;
  gLowRange = pedals.lowRange ? 1 : 0;
  gThrottle = pedals.throttle;
  gBrake = pedals.brake;
}

}  // namespace scripted_driver
