// Height, sun light, ground colour and cloud shadow at any point, interpolated
// over the two triangles per cell that the terrain is drawn with.
#include <cmath>

#include "terrain/TerrainManagger.h"

namespace {

// A sample: result = M(p0) + w1 (M(p1) - M(p0)) + w2 (M(p2) - M(p0)), with
// p0..p2 grid indices of one cell triangle.
struct TriangleSample {
  int p0, p1, p2;
  float w1, w2;
};

// Floor, then wrap with the mask: the grid repeats every 256 cells on both
// sides of 0. A non-finite coordinate counts as 0.
void Locate(float coordinate, int* index, float* fraction) {
  if (!std::isfinite(coordinate)) coordinate = 0.0f;
  const float whole = std::floor(coordinate);
  *fraction = coordinate - whole;
  // The remainder of a whole number is exact and fits an int.
  *index = int(std::fmod(whole, float(TERRAIN_GRID))) & TERRAIN_GRID_MASK;
}

TriangleSample Sample(float x, float z) {
  int i, j;
  float fx, fz;
  Locate(x, &i, &fx);
  Locate(z, &j, &fz);
  if (1.0f - fx + fz < 1.0f) {  // triangle B, below the diagonal
    return {TerrainGridIndex(i + 1, j), TerrainGridIndex(i + 1, j + 1), TerrainGridIndex(i, j),
            fz, 1.0f - fx};
  }
  // Triangle A, the diagonal included.
  return {TerrainGridIndex(i, j + 1), TerrainGridIndex(i, j), TerrainGridIndex(i + 1, j + 1),
          1.0f - fz, fx};
}

template <typename Value>
float Interpolate(const TriangleSample& s, Value value) {
  const float h0 = value(s.p0);
  return h0 + s.w1 * (value(s.p1) - h0) + s.w2 * (value(s.p2) - h0);
}

}  // namespace

float TerrainManagger::HeightAt(float x, float z) const {
  if (vertices == nullptr) return 0.0f;
  return Interpolate(Sample(x, z), [this](int p) { return float(vertices[p].height); });
}

float TerrainManagger::LightAt(float x, float z) const {
  if (lightMap == nullptr) return 0.0f;
  return Interpolate(Sample(x, z), [this](int p) { return float(lightMap[p]); });
}

void TerrainManagger::ColourAt(float x, float z, float* red, float* green, float* blue) const {
  if (vertices == nullptr) {
    *red = *green = *blue = 0.0f;
    return;
  }
  const TriangleSample s = Sample(x, z);
  *red = Interpolate(s, [this](int p) { return vertices[p].raster.r; }) * (1.0f / 256.0f);
  *green = Interpolate(s, [this](int p) { return vertices[p].raster.g; }) * (1.0f / 256.0f);
  *blue = Interpolate(s, [this](int p) { return vertices[p].raster.b; }) * (1.0f / 256.0f);
}

float TerrainManagger::CloudShadowAt(float drawX, float drawZ) const {
  if (gCloudShadowMap == nullptr) return 0.0f;
  const float x = drawX / 72.0f + gCloudShadowOffset[0] + 128.0f;
  const float z = drawZ / 72.0f + gCloudShadowOffset[1] + 128.0f;
  return Interpolate(Sample(x, z), [](int p) { return float(gCloudShadowMap[p]); });
}
