// Writer of the game's .tex texture files: a 20-byte little-endian header
// (smallLod, largeLod, aspect, format, dataSize) and the whole mip chain in a
// Glide 2 texel format, largest level first, each level row after row.
#pragma once

#include <cstdint>
#include <vector>

// Texel formats the generator writes (Glide 2 codes).
enum : int32_t {
  TEXW_ALPHA_8 = 2,     // 1 byte: alpha (drawn white)
  TEXW_ARGB_8332 = 8,   // 2 bytes: the top three bits of red and green, two of blue, then alpha
  TEXW_RGB_565 = 10,    // 2 bytes
  TEXW_ARGB_1555 = 11,  // 2 bytes: alpha is 1 from 128 up
  TEXW_ARGB_4444 = 12,  // 2 bytes: the top four bits of alpha, red, green, blue
};

// An image as the generator paints it: 8-bit red, green, blue, alpha per
// texel, top row first.
struct TexPixels {
  int width = 0;   // a power of two, 1..256
  int height = 0;  // a power of two, 1..256, within 8 times the width either way
  std::vector<uint8_t> rgba;
};

// The .tex bytes of the image in the format, with every mip level down to one
// texel on the longer side (each level a 2 x 2 box average of the one above)
// and dataSize equal to the chain's bytes. Empty when the size or the format
// cannot be written.
std::vector<uint8_t> EncodeTex(const TexPixels& image, int32_t format);
