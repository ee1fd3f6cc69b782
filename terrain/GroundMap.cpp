#include "terrain/GroundMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/CfgList.h"
#include "core/Files.h"
#include "core/Log.h"
#include "terrain/TerrainFiles.h"

uint8_t* gGroundHeights = nullptr;
uint8_t* gGroundMaterials = nullptr;
int gSurfaceWeather = 0;
GroundTriangle gLastGroundTriangle = {};
GroundCell gGroundCell = {};

const GroundMaterialTables kGroundMaterialTables = {
    // gripLow
    {{0.28f, 0.55f, 0.53f, 0.56f, 0.48f, 0.57f, 0.376f, 0.55f, 0.51f, 0.52f, 0.58f, 0.58f, 0.55f, 0.575f, 0.455f, 0.685f},
     {0.28f, 0.55f, 0.53f, 0.56f, 0.48f, 0.57f, 0.376f, 0.55f, 0.51f, 0.52f, 0.58f, 0.58f, 0.55f, 0.575f, 0.455f, 0.685f},
     {0.28f, 0.55f, 0.53f, 0.55f, 0.48f, 0.57f, 0.376f, 0.55f, 0.51f, 0.52f, 0.58f, 0.58f, 0.55f, 0.575f, 0.455f, 0.685f},
     {0.28f, 0.45f, 0.45f, 0.41f, 0.48f, 0.45f, 0.35f, 0.45f, 0.466f, 0.567f, 0.43f, 0.37f, 0.345f, 0.55f, 0.445f, 0.69f},
     {0.28f, 0.43f, 0.42f, 0.41f, 0.45f, 0.438f, 0.345f, 0.4f, 0.41f, 0.52f, 0.48f, 0.35f, 0.34f, 0.52f, 0.44f, 0.65f},
     {0.28f, 0.41f, 0.4f, 0.4f, 0.43f, 0.42f, 0.3f, 0.4f, 0.405f, 0.51f, 0.43f, 0.32f, 0.33f, 0.5f, 0.43f, 0.62f},
     {0.28f, 0.55f, 0.53f, 0.56f, 0.48f, 0.47f, 0.56f, 0.575f, 0.571f, 0.672f, 0.578f, 0.58f, 0.55f, 0.575f, 0.455f, 0.685f}},
    // gripHigh
    {{0.48f, 0.75f, 0.73f, 0.76f, 0.68f, 0.87f, 0.576f, 0.75f, 0.71f, 0.72f, 0.78f, 0.88f, 0.75f, 0.875f, 0.755f, 0.985f},
     {0.48f, 0.75f, 0.73f, 0.76f, 0.68f, 0.87f, 0.576f, 0.75f, 0.71f, 0.72f, 0.78f, 0.88f, 0.75f, 0.875f, 0.755f, 0.985f},
     {0.48f, 0.75f, 0.73f, 0.76f, 0.68f, 0.87f, 0.576f, 0.75f, 0.71f, 0.72f, 0.78f, 0.88f, 0.75f, 0.875f, 0.755f, 0.985f},
     {0.48f, 0.65f, 0.65f, 0.61f, 0.68f, 0.65f, 0.55f, 0.65f, 0.666f, 0.767f, 0.63f, 0.57f, 0.445f, 0.55f, 0.545f, 0.89f},
     {0.48f, 0.63f, 0.62f, 0.61f, 0.65f, 0.638f, 0.545f, 0.6f, 0.61f, 0.72f, 0.68f, 0.55f, 0.44f, 0.52f, 0.54f, 0.85f},
     {0.48f, 0.61f, 0.6f, 0.6f, 0.63f, 0.62f, 0.5f, 0.6f, 0.605f, 0.71f, 0.63f, 0.52f, 0.43f, 0.5f, 0.53f, 0.82f},
     {0.48f, 0.75f, 0.73f, 0.76f, 0.68f, 0.87f, 0.76f, 0.875f, 0.871f, 0.872f, 0.878f, 0.88f, 0.75f, 0.875f, 0.755f, 0.985f}},
    // dustRate
    {{0, 0.6f, 0.23f, 0.21f, 0.35f, 0.24f, 0, 0.27f, 0.22f, 0.23f, 0.28f, 0.5f, 1, 0.95f, 1, 0.6f},
     {0, 0.6f, 0.23f, 0.21f, 0.35f, 0.24f, 0, 0.27f, 0.22f, 0.23f, 0.28f, 0.5f, 1, 0.95f, 1, 0.6f},
     {0, 0.6f, 0.23f, 0.21f, 0.35f, 0.24f, 0, 0.27f, 0.22f, 0.23f, 0.28f, 0.5f, 1, 0.95f, 1, 0.6f},
     {0, 0.05f, 0.02f, 0.01f, 0.02f, 0.01f, 0, 0.02f, 0.01f, 0.02f, 0.01f, 0.02f, 0.1f, 0.05f, 0.1f, 0},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.05f, 0.02f, 0.05f, 0},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0.6f, 0.23f, 0.21f, 0.35f, 0.24f, 0, 0.27f, 0.22f, 0.23f, 0.28f, 0.5f, 1, 0.95f, 1, 0.6f}},
    // sprayRate
    {{1, 0.05f, 0.02f, 0.03f, 0.07f, 0.02f, 0.3f, 0.04f, 0.08f, 0.01f, 0.05f, 0.9f, 0.02f, 0.09f, 0.02f, 0},
     {1, 0.05f, 0.02f, 0.03f, 0.07f, 0.02f, 0.3f, 0.04f, 0.08f, 0.01f, 0.05f, 0.9f, 0.02f, 0.09f, 0.02f, 0},
     {1, 0.05f, 0.02f, 0.03f, 0.07f, 0.02f, 0.3f, 0.04f, 0.08f, 0.01f, 0.05f, 0.9f, 0.02f, 0.09f, 0.02f, 0},
     {1, 0.2f, 0.1f, 0.2f, 0.1f, 0.2f, 0.6f, 0.2f, 0.1f, 0.2f, 0.1f, 1, 0.7f, 0.75f, 0.6f, 0},
     {1, 0.22f, 0.12f, 0.22f, 0.12f, 0.22f, 0.72f, 0.22f, 0.12f, 0.22f, 0.12f, 1, 0.8f, 0.85f, 0.65f, 0},
     {1, 0.25f, 0.15f, 0.25f, 0.15f, 0.25f, 0.8f, 0.25f, 0.15f, 0.25f, 0.15f, 1, 0.9f, 0.95f, 0.7f, 0},
     {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}};

namespace {

constexpr float kThird = 1.0f / 3.0f;  // world units to grid units

// One coordinate in grid units split into its cell and the place inside it.
struct Axis {
  float floored;   // the cell's lower grid line, not wrapped
  int index;       // the same wrapped into 0..255
  float fraction;  // coordinate - floored, 0..1
};

Axis SplitAxis(float gridCoord) {
  // NaN and infinities would make the integer conversion undefined.
  if (!std::isfinite(gridCoord)) gridCoord = 0.0f;
  Axis axis;
  axis.floored = std::floor(gridCoord);
  axis.fraction = gridCoord - axis.floored;
  // From 2^32 on every float is a multiple of 256, so its index is 0; below
  // that the 64-bit conversion is exact. The mask wraps negatives too.
  const int64_t whole = std::fabs(axis.floored) < 4294967296.0f ? int64_t(axis.floored) : 0;
  axis.index = int(whole & GROUND_GRID_MASK);
  return axis;
}

// The whole floored coordinate as an int, or its wrapped index when it does
// not fit (the grid repeats, so both name the same ground).
int WholeCell(const Axis& axis) {
  return std::fabs(axis.floored) < 2147483648.0f ? int(axis.floored) : axis.index;
}

int GridIndex(int i, int j) {
  return (j & GROUND_GRID_MASK) * GROUND_GRID_SIZE + (i & GROUND_GRID_MASK);
}

float CornerHeight(int i, int j) { return gGroundHeights[GridIndex(i, j)] * GROUND_HEIGHT_STEP; }

// Corner offsets from cell (i, j) of each triangle id: origin, h1, h2.
struct TriangleCorners {
  int di[3];
  int dj[3];
};
const TriangleCorners kTriangleCorners[5] = {
    {{0, 0, 0}, {0, 0, 0}},  // ids start at 1
    {{0, 1, 0}, {0, 0, 1}},
    {{1, 0, 1}, {1, 1, 0}},
    {{1, 0, 1}, {0, 0, 1}},
    {{0, 1, 0}, {1, 1, 0}},
};

// Stores triangle `id` of the cell in gLastGroundTriangle and returns the
// height of its plane at the point.
float HeightOnTriangle(int id, const Axis& ax, const Axis& az) {
  const TriangleCorners& k = kTriangleCorners[id];
  GroundTriangle& t = gLastGroundTriangle;
  t.id = id;
  t.h0 = CornerHeight(ax.index + k.di[0], az.index + k.dj[0]);
  t.h1 = CornerHeight(ax.index + k.di[1], az.index + k.dj[1]);
  t.h2 = CornerHeight(ax.index + k.di[2], az.index + k.dj[2]);
  t.originX = GROUND_CELL_SIZE * ax.floored + GROUND_CELL_SIZE * float(k.di[0]);
  t.originY = t.h0;
  t.originZ = GROUND_CELL_SIZE * az.floored + GROUND_CELL_SIZE * float(k.dj[0]);
  const float fx = ax.fraction, fz = az.fraction;
  switch (id) {
    case 1: return t.h0 + fz * (t.h2 - t.h0) + fx * (t.h1 - t.h0);
    case 2: return t.h0 + (1.0f - fz) * (t.h2 - t.h0) + (1.0f - fx) * (t.h1 - t.h0);
    case 3: return t.h0 + (1.0f - fx) * (t.h1 - t.h0) + fz * (t.h2 - t.h0);
    default: return t.h0 + (1.0f - fz) * (t.h2 - t.h0) + fx * (t.h1 - t.h0);
  }
}

// Main-diagonal triangle under a map point for the material samplers: its
// corners' material numbers a, b, c in the order of the interpolation.
struct MaterialTriangle {
  bool lower;  // triangle 3 (fz < fx), else 4
  float fx, fz;
  int a, b, c;
};

MaterialTriangle MaterialTriangleAt(float x, float z) {
  if (x < 0.0f) x += 256.0f;
  if (z < 0.0f) z += 256.0f;
  const Axis ax = SplitAxis(x), az = SplitAxis(z);
  const int i = ax.index, j = az.index;
  MaterialTriangle t;
  t.fx = ax.fraction;
  t.fz = az.fraction;
  t.lower = t.fz < t.fx;
  const uint8_t* m = gGroundMaterials;
  if (t.lower) {
    t.a = m[GridIndex(i + 1, j)];
    t.b = m[GridIndex(i + 1, j + 1)];
    t.c = m[GridIndex(i, j)];
  } else {
    t.a = m[GridIndex(i, j + 1)];
    t.b = m[GridIndex(i, j)];
    t.c = m[GridIndex(i + 1, j + 1)];
  }
  return t;
}

float SampleTable(const float (&table)[GROUND_WEATHER_COUNT][GROUND_MATERIAL_COUNT], float x,
                  float z) {
  const float* row = table[std::clamp(gSurfaceWeather, 0, GROUND_WEATHER_COUNT - 1)];
  const MaterialTriangle t = MaterialTriangleAt(x, z);
  const float a = row[t.a], b = row[t.b], c = row[t.c];
  const float value = t.lower ? a + t.fz * (b - a) + (1.0f - t.fx) * (c - a)
                              : a + (1.0f - t.fz) * (b - a) + t.fx * (c - a);
  return std::fmin(value, 1.0f);
}

// Reads one mandatory map of the folder into a new buffer; nullptr after the
// fatal report.
uint8_t* ReadMap(const char* dir, const char* name) {
  char path[512];
  const int length = std::snprintf(path, sizeof path, "terrain\\%s\\%s", dir, name);
  if (length < 0 || size_t(length) >= sizeof path) {
    FatalError("Ground map: folder name too long");
    return nullptr;
  }
  uint8_t* map = new uint8_t[GROUND_GRID_POINTS];
  if (ReadMandatoryFile(path, map, GROUND_GRID_POINTS)) return map;
  delete[] map;
  return nullptr;
}

}  // namespace

int LoadGroundMap(const char* cfgPath) {
  FreeTaj();
  // A list of this event only: keys of an earlier event must not carry over.
  CfgList event;
  if (!event.Load(cfgPath)) return -1;
  const char* dir = event.GetString("dirname", "demo1\\demo1");
  gGroundHeights = ReadMap(dir, "demo1.height");
  if (gGroundHeights != nullptr) gGroundMaterials = ReadMap(dir, "demo1.min");
  if (gGroundMaterials == nullptr) {
    FreeTaj();
    return -1;
  }
  for (int n = 0; n < GROUND_GRID_POINTS; ++n) {
    uint8_t& material = gGroundMaterials[n];
    if (material >= GROUND_MATERIAL_COUNT) material = GROUND_MATERIAL_COUNT - 1;
  }
  return 0;
}

void FreeTaj() {
  delete[] gGroundHeights;
  delete[] gGroundMaterials;
  gGroundHeights = nullptr;
  gGroundMaterials = nullptr;
}

float GroundHeightAt(float x, float z) {
  const Axis ax = SplitAxis(x * kThird), az = SplitAxis(z * kThird);
  return HeightOnTriangle(az.fraction < ax.fraction ? 3 : 4, ax, az);
}

float GroundHeightAtAntiDiagonal(float x, float z) {
  const Axis ax = SplitAxis(x * kThird), az = SplitAxis(z * kThird);
  return HeightOnTriangle(ax.fraction + az.fraction < 1.0f ? 1 : 2, ax, az);
}

float GroundHighestUnder(float x0, float z0, float x1, float z1) {
  constexpr int kMostCells = 16;
  constexpr float kNone = std::numeric_limits<float>::infinity();
  const float box[4] = {x0 * kThird, x1 * kThird, z0 * kThird, z1 * kThird};
  for (float v : box) {
    if (!(std::fabs(v) < 1e6f)) return kNone;
  }
  // The cells GroundHeightAt takes for the box's points lie between the
  // cells of its corners: floor of the scaled coordinate is monotonic.
  const int i0 = int(std::floor(box[0])), i1 = int(std::floor(box[1]));
  const int j0 = int(std::floor(box[2])), j1 = int(std::floor(box[3]));
  if (i1 < i0 || j1 < j0 || i1 - i0 > kMostCells || j1 - j0 > kMostCells) return kNone;
  float highest = 0.0f;
  for (int j = j0; j <= j1 + 1; ++j) {
    for (int i = i0; i <= i1 + 1; ++i) highest = std::max(highest, CornerHeight(i, j));
  }
  return highest;
}

GroundPlane GroundNormal() {
  const GroundTriangle& t = gLastGroundTriangle;
  // Edge directions from the origin corner along x (U) and z (V).
  const bool plusX = t.id == 1 || t.id == 4;
  const bool plusZ = t.id == 1 || t.id == 3;
  const Vec3 u{plusX ? GROUND_CELL_SIZE : -GROUND_CELL_SIZE, t.h1 - t.h0, 0.0f};
  const Vec3 v{0.0f, t.h2 - t.h0, plusZ ? GROUND_CELL_SIZE : -GROUND_CELL_SIZE};
  Vec3 n;
  v.CrossTo(&n, u);
  n.NormalizedTo(&n);
  const Vec3 origin{t.originX, t.originY, t.originZ};
  return GroundPlane{n.x, n.y, n.z, n.Dot(origin)};
}

int GroundCellAt(float x, float z) {
  const Axis ax = SplitAxis(x * kThird), az = SplitAxis(z * kThird);
  gGroundCell = GroundCell{WholeCell(ax), WholeCell(az), ax.fraction, az.fraction};
  return gGroundCell.j;
}

void GroundCellTriangle(int i, int j, int upper, Vec3* a, Vec3* b, Vec3* c) {
  const TriangleCorners& k = kTriangleCorners[upper == 0 ? 3 : 4];
  Vec3* corners[3] = {a, b, c};
  float* heights[3] = {&gLastGroundTriangle.h0, &gLastGroundTriangle.h1, &gLastGroundTriangle.h2};
  for (int n = 0; n < 3; ++n) {
    // 64-bit sums: i + 1 must not overflow at the end of the int range.
    const int64_t column = int64_t(i) + k.di[n], row = int64_t(j) + k.dj[n];
    *heights[n] = CornerHeight(int(column & GROUND_GRID_MASK), int(row & GROUND_GRID_MASK));
    corners[n]->Set(GROUND_CELL_SIZE * float(column), *heights[n], GROUND_CELL_SIZE * float(row));
  }
}

float GroundGripLow(float x, float z) { return SampleTable(kGroundMaterialTables.gripLow, x, z); }
float GroundGripHigh(float x, float z) { return SampleTable(kGroundMaterialTables.gripHigh, x, z); }
float GroundDustRate(float x, float z) { return SampleTable(kGroundMaterialTables.dustRate, x, z); }
float GroundSprayRate(float x, float z) {
  return SampleTable(kGroundMaterialTables.sprayRate, x, z);
}

float GroundMinMaterialAt(float x, float z) {
  const MaterialTriangle t = MaterialTriangleAt(x, z);
  const int least = t.a < t.b ? t.a : t.b;
  return float(least < t.c ? least : t.c);
}
