// Painting the generator's textures texel by texel: colours, mixing, and an
// image filled from a function of the texture coordinates.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "gendata/TexWriter.h"

namespace paint {

struct Colour {
  float r, g, b, a = 255;  // 0..255
};

inline Colour Mix(Colour x, Colour y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

inline Colour Shade(Colour c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

inline uint8_t Byte(float value) { return uint8_t(std::lround(std::fmin(std::fmax(value, 0.0f), 255.0f))); }

// Which way v runs down the rows of a painted image.
enum class VAxis {
  UP,    // v = 1 at the top row, as the meshes' texture coordinates have it
  DOWN,  // v = 0 at the top row
};

// Every texel from paint(u, v), u and v at texel centres.
template <typename Paint>
TexPixels Painted(int width, int height, Paint paint, VAxis axis = VAxis::UP) {
  TexPixels image;
  image.width = width;
  image.height = height;
  image.rgba.resize(size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const float down = (y + 0.5f) / height;
    const float v = axis == VAxis::UP ? 1 - down : down;
    for (int x = 0; x < width; ++x) {
      const Colour c = paint((x + 0.5f) / width, v);
      uint8_t* texel = &image.rgba[(size_t(y) * width + x) * 4];
      texel[0] = Byte(c.r), texel[1] = Byte(c.g), texel[2] = Byte(c.b), texel[3] = Byte(c.a);
    }
  }
  return image;
}

}  // namespace paint
