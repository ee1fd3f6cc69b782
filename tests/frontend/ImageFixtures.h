// Hand-built picture files for the image loader's tests: TGA files byte by
// byte (header, id field, colour map, pixels or packets) and raw 32-bit
// pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Log.h"
#include "platform/Platform.h"

namespace image_fixtures {

using Bytes = std::vector<uint8_t>;

struct TgaHeader {
  int type = 2;
  int depth = 24;
  int width = 1;
  int height = 1;
  uint8_t descriptor = 0;  // 0x20: rows from the top
  Bytes id;                // the id field
  int colourMapType = 0;
  int colourMapLength = 0;
  int colourMapBits = 0;
};

inline void Put16(Bytes* out, int value) {
  out->push_back(static_cast<uint8_t>(value & 0xFF));
  out->push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The header, id field and colour map (entries of whole bytes, filled with
// 0xCC) followed by the body: pixels in file order (blue, green, red,
// alpha) or run-length packets.
inline Bytes Tga(const TgaHeader& h, const Bytes& body) {
  Bytes out;
  out.push_back(static_cast<uint8_t>(h.id.size()));
  out.push_back(static_cast<uint8_t>(h.colourMapType));
  out.push_back(static_cast<uint8_t>(h.type));
  Put16(&out, 0);
  Put16(&out, h.colourMapLength);
  out.push_back(static_cast<uint8_t>(h.colourMapBits));
  Put16(&out, 0);
  Put16(&out, 0);
  Put16(&out, h.width);
  Put16(&out, h.height);
  out.push_back(static_cast<uint8_t>(h.depth));
  out.push_back(h.descriptor);
  out.insert(out.end(), h.id.begin(), h.id.end());
  out.insert(out.end(), size_t(h.colourMapLength) * ((h.colourMapBits + 7) / 8), 0xCC);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A 640 x 480 24-bit picture, bottom row first in the file, whose pixel
// (x, y) (y from the top) is Gradient(x, y, shift).
inline void Gradient(int x, int y, int shift, uint8_t* rgb) {
  rgb[0] = static_cast<uint8_t>(x + shift);
  rgb[1] = static_cast<uint8_t>(y + shift);
  rgb[2] = static_cast<uint8_t>((x / 256) * 10 + (y / 256) * 100 + shift);
}
inline Bytes GradientTga(int shift, int width = 640, int height = 480) {
  Bytes body;
  body.reserve(size_t(width) * height * 3);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      uint8_t rgb[3];
      Gradient(x, y, shift, rgb);
      body.push_back(rgb[2]);
      body.push_back(rgb[1]);
      body.push_back(rgb[0]);
    }
  }
  TgaHeader h;
  h.width = width;
  h.height = height;
  return Tga(h, body);
}

// A collision file whose route runs from (10, 10) down to (10, 20), then
// across to (40, 20): 37 bytes before the count, the points, 37 after.
inline Bytes RouteCollisionFile() {
  Bytes route(37, 0xAB);
  const auto i32 = [&route](int32_t v) {
    for (int k = 0; k < 4; ++k) route.push_back(uint8_t(uint32_t(v) >> (8 * k)));
  };
  for (int32_t v : {3, 10, 10, 10, 20, 40, 20, 37}) i32(v);
  return route;
}

// Clears the fatal state a refused file leaves behind.
inline void ForgetFatal() {
  gFatalPending = false;
  PlatformResetMessages();
}

}  // namespace image_fixtures
