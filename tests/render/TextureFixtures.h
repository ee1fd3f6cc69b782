// Small texture files built byte by byte for the texture tests, and a
// scratch folder to put them in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace texture_fixtures {

using Bytes = std::vector<uint8_t>;

inline void PutI32(Bytes* out, int32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out->push_back(uint8_t(uint32_t(value) >> shift));
}

// A .tex file: the five header fields, then the texel bytes as given.
inline Bytes TexBytes(int32_t smallLod, int32_t largeLod, int32_t aspect, int32_t format,
                      int32_t dataSize, const Bytes& texels) {
  Bytes out;
  for (int32_t field : {smallLod, largeLod, aspect, format, dataSize}) PutI32(&out, field);
  out.insert(out.end(), texels.begin(), texels.end());
  return out;
}

// A square ARGB1555 texture of 2 x 2 texels (lod 7) and its 1 x 1 level; the
// four texels of the top level as given, the last one repeated below.
inline Bytes Square1555(uint16_t t0, uint16_t t1, uint16_t t2, uint16_t t3) {
  Bytes texels;
  for (uint16_t t : {t0, t1, t2, t3, t3}) {
    texels.push_back(uint8_t(t));
    texels.push_back(uint8_t(t >> 8));
  }
  return TexBytes(8, 7, 3, 11, 10, texels);
}

// The contents of a Square1555 file whose four texels all carry `id` (0..31)
// as their blue, so that a test can tell which file a texture holds.
inline std::string IdTexFile(int id) {
  const uint16_t texel = static_cast<uint16_t>(0x8000 | id);
  const Bytes bytes = Square1555(texel, texel, texel, texel);
  return std::string(bytes.begin(), bytes.end());
}

// A square ARGB1555 texture of `side` texels (a power of two up to 256) with
// its whole mip chain, every texel `texel`.
inline std::string UniformTexFile(int side, uint16_t texel) {
  int texels = 0;
  int lod = 0;
  for (int s = side; s >= 1; s /= 2) texels += s * s;
  while ((256 >> lod) > side) ++lod;
  Bytes data;
  for (int i = 0; i < texels; ++i) {
    data.push_back(uint8_t(texel));
    data.push_back(uint8_t(texel >> 8));
  }
  const Bytes file = TexBytes(8, lod, 3, 11, texels * 2, data);
  return std::string(file.begin(), file.end());
}

}  // namespace texture_fixtures
