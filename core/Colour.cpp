#include "core/Colour.h"

#include <algorithm>
#include <cmath>

namespace {

// Into [0, 360): the remainder is exact, so huge hues need no loop, and a
// non-finite hue (which has no remainder) counts as 0.
float WrapDegrees(float degrees) {
  if (!std::isfinite(degrees)) return 0.0f;
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // A tiny negative hue plus 360 rounds to 360.
  return wrapped < 360.0f ? wrapped : 0.0f;
}

float AtMost255(float channel) { return channel > 255.0f ? 255.0f : channel; }

}  // namespace

void HsvToRgb(float hue, float saturation, float value, float* r, float* g, float* b) {
  const float h = WrapDegrees(hue);
  if (saturation == 0.0f) {
    *r = *g = *b = AtMost255(value);
    return;
  }
  const double sector = h * 0.016666666666666666;
  const double whole = std::floor(sector);
  const double fraction = sector - whole;
  const float p = value * (1.0f - saturation);
  const float q = static_cast<float>(value * (1.0 - saturation * fraction));
  const float t = static_cast<float>(value * (1.0 - saturation * (1.0 - fraction)));
  const float v = value;
  const float rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  const int index = std::clamp(static_cast<int>(whole), 0, 5);
  *r = AtMost255(rgb[index][0]);
  *g = AtMost255(rgb[index][1]);
  *b = AtMost255(rgb[index][2]);
}

void RgbToHsv(float r, float g, float b, float* hue, float* saturation, float* value) {
  const float maximum = std::max({r, g, b});
  const float delta = maximum - std::min({r, g, b});
  *value = maximum;
  *saturation = maximum != 0.0f ? delta / maximum : 0.0f;
  if (*saturation == 0.0f) {
    *hue = -1.0f;
    return;
  }
  float sector;
  if (r == maximum) {
    sector = (g - b) / delta;
  } else if (g == maximum) {
    sector = (b - r) / delta + 2.0f;
  } else {
    sector = (r - g) / delta + 4.0f;
  }
  *hue = WrapDegrees(sector * 60.0f);
}
