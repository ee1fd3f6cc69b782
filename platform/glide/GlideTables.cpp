// Our Glide's fixed tables: resolutions, texture level sizes and the fog
// table's law. Nothing here touches OpenGL.
#include "platform/glide/GlideTables.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLodCount = 9;  // 256 down to 1
constexpr int kAspectCount = 7;

struct Resolution {
  int code, width, height;
};
constexpr Resolution kResolutions[] = {
    {0, 320, 200},  {1, 320, 240},  {2, 400, 256},  {3, 512, 384},   {4, 640, 200},
    {5, 640, 350},  {6, 640, 400},  {7, 640, 480},  {8, 800, 600},   {9, 960, 720},
    {10, 856, 480}, {11, 512, 256}, {12, 1024, 768}, {13, 1280, 1024}, {14, 1600, 1200},
    {15, 400, 300},
};

// Sums one value per level of a valid chain.
template <typename PerLevel>
FxU32 SumLevels(const GrTexInfo& info, PerLevel perLevel) {
  FxU32 bytes = 0;
  for (int lod = info.largeLod; lod <= info.smallLod; ++lod) {
    int width = 0, height = 0;
    GlideLevelSize(lod, info.aspectRatio, &width, &height);
    bytes += perLevel(FxU32(width * height * GlideBytesPerTexel(info.format)));
  }
  return bytes;
}

}  // namespace

bool GlideResolutionSize(int resolution, int* width, int* height) {
  for (const Resolution& entry : kResolutions) {
    if (entry.code != resolution) continue;
    *width = entry.width;
    *height = entry.height;
    return true;
  }
  return false;
}

bool GlideValidInfo(const GrTexInfo* info) {
  return info != nullptr && info->largeLod >= 0 && info->largeLod <= info->smallLod &&
         info->smallLod < kLodCount && info->aspectRatio >= 0 && info->aspectRatio < kAspectCount;
}

void GlideLevelSize(int lod, int aspect, int* width, int* height) {
  const int longSide = 256 >> lod;
  const int shift = aspect < 3 ? 3 - aspect : aspect - 3;
  const int shortSide = std::max(1, longSide >> shift);
  *width = aspect <= 3 ? longSide : shortSide;
  *height = aspect >= 3 ? longSide : shortSide;
}

int GlideBytesPerTexel(int format) { return format >= 8 ? 2 : 1; }

FxU32 GlideHostBytes(const GrTexInfo* info) {
  if (!GlideValidInfo(info)) return 0;
  return SumLevels(*info, [](FxU32 bytes) { return bytes; });
}

FxU32 grTexTextureMemRequired(FxU32, const GrTexInfo* info) {
  if (!GlideValidInfo(info)) return 0;
  return SumLevels(*info, [](FxU32 bytes) { return (bytes + 7u) & ~7u; });
}

float guFogTableIndexToW(int index) {
  return std::ldexp(1.0f, 3 + index / 4) / float(8 - index % 4);
}

void guFogGenerateExp2(GrFog_t table[GR_FOG_TABLE_SIZE], float density) {
  for (int i = 0; i < GR_FOG_TABLE_SIZE; ++i) {
    const float d = density * guFogTableIndexToW(i);
    const float fog = 255.0f * (1.0f - std::exp(-d * d));
    table[i] = GrFog_t(std::fmin(std::fmax(fog, 0.0f), 255.0f));
  }
}

float GlideFogAt(const GrFog_t table[GR_FOG_TABLE_SIZE], float w) {
  constexpr int kLast = GR_FOG_TABLE_SIZE - 1;
  if (!(w > 1.0f)) return float(table[0]) / 255.0f;  // NaN too
  if (w >= guFogTableIndexToW(kLast)) return float(table[kLast]) / 255.0f;
  // Four entries per octave, at 1, 8/7, 4/3 and 8/5 times its start.
  int exponent = 0;
  const float mantissa = 2.0f * std::frexp(w, &exponent);  // 1 <= mantissa < 2
  const int quarter = mantissa < 8.0f / 7.0f ? 0 : mantissa < 4.0f / 3.0f ? 1 : mantissa < 1.6f ? 2 : 3;
  const int i = std::min(4 * (exponent - 1) + quarter, kLast - 1);
  const float w0 = guFogTableIndexToW(i), w1 = guFogTableIndexToW(i + 1);
  const float t = std::fmin(std::fmax((w - w0) / (w1 - w0), 0.0f), 1.0f);
  return (float(table[i]) + t * float(table[i + 1] - table[i])) / 255.0f;
}
