#include "core/Scalar.h"

#include <cmath>

namespace {
constexpr double kTwoPi = 6.2831854820251465;     // 2 pi as a float
constexpr double kHalfPi = 1.5707963705062866;    // pi / 2 as a float
}  // namespace

float HeadingAngle(float a, float b) {
  double angle;
  if (std::fabs(a) < std::fabs(b)) {
    angle = std::atan2(double(a), double(b));
    if (a < 0.0f) angle += kTwoPi;
  } else {
    angle = kHalfPi - std::atan2(double(b), double(a));
    if (a < 0.0f && b > 0.0f) angle += kTwoPi;
  }
  return static_cast<float>(angle);
}
