// The steering force and rumble of a force-feedback wheel, worked out once
// per step from the steered axle (wheels 0 and 1). The car object hands this
// machine's car's values to the joystick layer once per frame.

#include <cmath>

#include "physics/CarPhysics.h"

#include "core/Controls.h"

namespace {

// Slots of ffbOutputs.
enum : int {
  FFB_LAGGED_STEER = 0,  // the steering followed with a speed-dependent lag; kept between steps
  FFB_STEER_FORCE = 3,   // -1..1
  FFB_RUMBLE = 4,        // >= 0
};

constexpr float kMaxLag = 0.3f;  // the lagged steering stays this close to the input

float Clamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

void CarPhysics::UpdateForceFeedback() {
  if (wheelCount < 2) {  // no steered axle: no force, no rumble
    ffbOutputs[FFB_STEER_FORCE] = 0.0f;
    ffbOutputs[FFB_RUMBLE] = 0.0f;
    return;
  }
  const Wheel& w0 = wheels[0];
  const Wheel& w1 = wheels[1];
  const float a = steer;
  const float load = (w1.load + w0.load) / 2.0f;
  const float r0 = w0.rollDir.Dot(w0.velocity);
  const float r1 = w1.rollDir.Dot(w1.velocity);
  const float rolling = (r1 + r0) / 2.0f;                       // signed
  const float speed = (std::fabs(r1) + std::fabs(r0)) / 2.0f;  // unsigned

  // Centring grows with the speed; rolling backwards it works the other way.
  float m = -100.0f * load * a;
  if (rolling < 0.0f) {
    m -= 15000.0f * rolling * load * a;
  } else {
    m += 20000.0f * rolling * load * a;
    m -= 2.2f * 25000.0f * rolling * load * std::fabs(a) * a;
  }
  const float t = std::fmin(880.0f * load, 1.0f);
  const float v = 0.99f / (speed + 1.0f);

  float s = ffbOutputs[FFB_LAGGED_STEER];
  s += 0.98f * (1.0f - v) * (a - s);
  if (s > a + kMaxLag) s = a + kMaxLag;
  if (s < a - kMaxLag) s = a - kMaxLag;
  ffbOutputs[FFB_LAGGED_STEER] = s;
  m += Clamp(-2.3f * t * (s - a), -1.0f, 1.0f);

  // Load imbalance across the axle, from the wheel on the leading side.
  float e, d;
  if (rolling > 0.0f) {
    e = std::fmin(50.0f * rolling, 1.0f);
    d = load - w0.load;
  } else {
    e = std::fmin(-50.0f * rolling, 1.0f);
    d = load - w1.load;
  }
  m += 1000.0f * d * e;

  ffbOutputs[FFB_RUMBLE] = speed * load * 30000.0f;
  ffbOutputs[FFB_STEER_FORCE] = Clamp(m, -1.0f, 1.0f);
}

void CarPhysics::PlayForceFeedback() const {
  // The rumble is the front axle's rolling speed times its mean tyre load
  // times 30000; a tyre's load is an impulse of one step, some ten-thousandths
  // of a unit, which leaves the rumble a gain of a few in 10000, nothing a
  // hand feels. Counted as a share of the car's weight the load gives a
  // rumble that grows with the speed and with the bumps: about 700 at 25
  // on the HUD on a level track.
  const float weight = gGravityStep * mass;
  const float rumble = weight > 0.0f ? ffbOutputs[FFB_RUMBLE] / weight : 0.0f;
  ::PlayForceFeedback(2, rumble, 0.0f);
  ::PlayForceFeedback(1, ffbOutputs[FFB_STEER_FORCE] * 10000.0f, 0.0f);
}
