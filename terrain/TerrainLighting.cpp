// Static lighting of the terrain: cell normals, the sun on every vertex, the
// object shade, the lightmap and the border colours.
#include <cmath>

#include "core/Colour.h"
#include "terrain/TerrainBuild.h"
#include "terrain/TerrainManagger.h"

namespace {

// NaN-safe: fmax and fmin drop a NaN operand.
float Clamp01(float value) { return std::fmin(std::fmax(value, 0.0f), 1.0f); }

// The draw-unit point of grid vertex (column, row), both wrapped.
Vec3 GridPoint(const TerrainManagger& t, int column, int row) {
  const TerrainVertex& v = t.vertices[TerrainGridIndex(column, row)];
  return {float(t.columnX[column & TERRAIN_GRID_MASK]), v.height * t.heightScale,
          float(t.rowZ[row & TERRAIN_GRID_MASK])};
}

// The sum of the eight triangle normals around vertex (c, r), normalised.
// The orders are kept as they are although they mix windings: on level ground
// five point down and three up. Stores triangles 7 and 8 as the cell's normals.
Vec3 VertexNormal(TerrainManagger& t, int c, int r) {
  const Vec3 a = t.TriangleNormal(c, r, c, r + 1, c + 1, r + 1);
  const Vec3 b = t.TriangleNormal(c, r, c + 1, r + 1, c + 1, r);
  TerrainCell& cell = t.cells[TerrainGridIndex(c, r)];
  cell.triangle[0].normal = a;
  cell.triangle[1].normal = b;
  Vec3 sum = t.TriangleNormal(c + 1, r - 1, c + 1, r, c, r);
  sum.Add(t.TriangleNormal(c, r - 1, c + 1, r - 1, c, r));
  sum.Add(t.TriangleNormal(c, r - 1, c - 1, r - 1, c, r));
  sum.Add(t.TriangleNormal(c - 1, r, c - 1, r - 1, c, r));
  sum.Add(t.TriangleNormal(c - 1, r + 1, c - 1, r, c, r));
  sum.Add(t.TriangleNormal(c, r + 1, c - 1, r + 1, c, r));
  sum.Add(a);
  sum.Add(b);
  sum.Normalize();
  return sum;
}

// The self-shadow march toward the sun: per step one cell across, `rise`
// height steps up; it ends above `highest`, the grid's highest step.
struct HillShadow {
  bool active = false;  // false: a factor of 1, or no sun to march toward
  float stepX = 0, stepZ = 0, rise = 0, highest = 0;
};

// A sun at the zenith, or at or below the horizon, casts no hill shadow.
HillShadow PrepareHillShadow(const TerrainManagger& t, const Vec3& sun) {
  HillShadow march;
  const float across = std::sqrt(sun.x * sun.x + sun.z * sun.z);
  if (gGlobalIllum == 1.0f || across < 1e-6f || sun.y >= 0.0f || t.heightScale <= 0.0f) {
    return march;
  }
  march.active = true;
  march.stepX = -sun.x / across;
  march.stepZ = -sun.z / across;
  march.rise = -sun.y / across * float(t.cellSize) / t.heightScale;
  for (int i = 0; i < TERRAIN_GRID_POINTS; ++i) {
    march.highest = std::fmax(march.highest, t.vertices[i].height);
  }
  return march;
}

// True when higher ground lies between vertex (c, r) and the sun: the ray
// from the vertex toward the sun sinks below the grid before it rises past
// the highest ground.
bool InHillShadow(const TerrainManagger& t, int c, int r, const HillShadow& march) {
  float x = float(c), z = float(r);
  float ray = t.vertices[TerrainGridIndex(c, r)].height;
  for (int step = 0; step < TERRAIN_GRID && ray < march.highest; ++step) {
    x += march.stepX;
    z += march.stepZ;
    ray += march.rise;
    if (t.HeightAt(x, z) > ray) return true;
  }
  return false;
}

void LightVertex(TerrainManagger& t, int c, int r, const Vec3& sun, const HillShadow& march) {
  const int index = TerrainGridIndex(c, r);
  float shade = Clamp01(VertexNormal(t, c, r).Dot(sun) * gLightIntensity);
  if (march.active && InHillShadow(t, c, r, march)) {
    shade *= gGlobalIllum * gGlobalIllum * gGlobalIllum;
  }
  const float ambient = gLightIntensity * 0.125f;
  t.lightMap[index] = uint8_t(Clamp01(shade + ambient) * 255.0f);
  const float objectShade = gObjectShadowMap != nullptr ? gObjectShadowMap[index] : 1.0f;
  const float f = Clamp01(Clamp01(objectShade - 1.0f + shade) + ambient);
  RasterVertex& v = t.vertices[index].raster;
  v.r = std::fmin(std::fmax(std::trunc(v.r) * f, 0.0f), 255.0f);
  v.g = std::fmin(std::fmax(std::trunc(v.g) * f, 0.0f), 255.0f);
  v.b = std::fmin(std::fmax(std::trunc(v.b) * f, 0.0f), 255.0f);
}

void CopyColour(TerrainManagger& t, int toColumn, int toRow, int fromColumn, int fromRow) {
  const RasterVertex& from = t.vertices[TerrainGridIndex(fromColumn, fromRow)].raster;
  RasterVertex& to = t.vertices[TerrainGridIndex(toColumn, toRow)].raster;
  to.r = from.r;
  to.g = from.g;
  to.b = from.b;
}

// The lighting pass leaves row 0 and column 0 out: they take the colours
// from inside, and the outermost row and column are replaced the same way.
void CopyBorderColours(TerrainManagger& t) {
  const int last = TERRAIN_GRID - 1;
  for (int c = 0; c < last; ++c) CopyColour(t, c, 0, c, 1);
  CopyColour(t, last, 0, last - 1, 1);
  for (int c = 0; c < last; ++c) CopyColour(t, c, last, c, last - 1);
  CopyColour(t, last, last, last - 1, last - 1);
  for (int r = 0; r < last; ++r) CopyColour(t, 0, r, 1, r);
  CopyColour(t, 0, last, 1, last - 1);
  for (int r = 0; r < last; ++r) CopyColour(t, last, r, last - 1, r);
  CopyColour(t, last, last, last - 1, last - 1);
}

// Row 0 and column 0 of the lightmap, left out by the pass, repeat row 1 and
// column 1.
void FillLightMapEdges(TerrainManagger& t) {
  for (int r = 1; r < TERRAIN_GRID; ++r) {
    t.lightMap[TerrainGridIndex(0, r)] = t.lightMap[TerrainGridIndex(1, r)];
  }
  for (int c = 0; c < TERRAIN_GRID; ++c) {
    t.lightMap[TerrainGridIndex(c, 0)] = t.lightMap[TerrainGridIndex(c, 1)];
  }
}

}  // namespace

void PaleColour(float colour[3]) {
  float hue, saturation, value;
  RgbToHsv(colour[0], colour[1], colour[2], &hue, &saturation, &value);
  HsvToRgb(hue, saturation * 0.7f, value, &colour[0], &colour[1], &colour[2]);
}

Vec3 TerrainManagger::TriangleNormal(int aColumn, int aRow, int bColumn, int bRow, int cColumn,
                                     int cRow) const {
  const Vec3 a = GridPoint(*this, aColumn, aRow);
  const Vec3 b = GridPoint(*this, bColumn, bRow);
  Vec3 normal = GridPoint(*this, cColumn, cRow);
  Vec3 ab;
  a.Minus(&ab, b);
  normal.Sub(b);
  normal.Cross(ab);
  normal.Normalize();
  return normal;
}

void TerrainManagger::ComputeCellNormals() {
  for (int r = 0; r < TERRAIN_GRID; ++r) {
    for (int c = 0; c < TERRAIN_GRID; ++c) {
      TerrainCell& cell = cells[TerrainGridIndex(c, r)];
      cell.triangle[0].normal = TriangleNormal(c + 1, r + 1, c, r + 1, c, r);
      cell.triangle[1].normal = TriangleNormal(c + 1, r, c + 1, r + 1, c, r);
    }
  }
}

void TerrainManagger::LightVertices(Vec3 sun) {
  sun.Normalize();
  // With a darkening factor of 1 the march would change nothing: it is not run.
  const HillShadow march = PrepareHillShadow(*this, sun);
  for (int r = 1; r < TERRAIN_GRID; ++r) {
    for (int c = 1; c < TERRAIN_GRID; ++c) LightVertex(*this, c, r, sun, march);
  }
  CopyBorderColours(*this);
  FillLightMapEdges(*this);
}
