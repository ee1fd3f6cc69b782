#include "terrain/TerrainSpline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "car/CarManagger.h"
#include "core/Bytes.h"
#include "core/CfgList.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/Vec3.h"
#include "platform/Platform.h"
#include "render/Camera.h"
#include "terrain/TerrainManagger.h"

TerrainSpline gTerrainSpline;

namespace {

constexpr int kPointBytes = 12;  // three float32 per point
constexpr int kCountBytes = 4;   // the int32 count at the end of the file
constexpr float kFlightMsPerPoint = 3000.0f;
// The flight works with the default grid scales whatever the terrain says.
constexpr float kFlightCellSize = 72.0f;
constexpr float kFlightHeightScale = 5.25f;
constexpr float kFlightPointHeightScale = 3.0f;  // draw units per point height unit
constexpr float kFlightClearance = 2.5f;         // height steps above the drawn ground

// Darkening factors of the track's centre vertex; its neighbours take 1.15
// times these.
constexpr float kCentreFactor[3] = {0.765f, 0.7395f, 0.646f};
constexpr float kNeighbourFactor[3] = {0.87975f, 0.850425f, 0.7429f};

// The points of an open spline file into `points`; returns how many were
// read: the file's count, limited to the capacity and to the whole points
// that lie before the count.
int ReadPoints(DataFile* file, SplinePoint* points) {
  const int32_t size = file->Size();
  if (size < kCountBytes) return 0;
  uint8_t countBytes[kCountBytes];
  file->Seek(size - kCountBytes);
  if (file->Read(countBytes, sizeof countBytes) != sizeof countBytes) return 0;
  const int32_t stored = static_cast<int32_t>(ReadLe32(countBytes));
  const int32_t fits = (size - kCountBytes) / kPointBytes;
  const int count = std::clamp<int32_t>(stored, 0, std::min<int32_t>(SPLINE_CAPACITY, fits));
  uint8_t bytes[SPLINE_CAPACITY * kPointBytes];
  file->Seek(0);
  if (file->Read(bytes, size_t(count) * kPointBytes) != size_t(count) * kPointBytes) return 0;
  for (int i = 0; i < count; ++i) {
    const uint8_t* record = bytes + i * kPointBytes;
    points[i] = {ReadLeFloat(record), ReadLeFloat(record + 4), ReadLeFloat(record + 8)};
  }
  return count;
}

// v rounded half up: the integer part, plus 1 when the fraction is at least
// 0.5; a negative v is only truncated toward zero. v must fit an int.
int RoundHalfUp(float v) {
  const int whole = static_cast<int>(v);
  return v >= 0.0f && v - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole;
}

// A coordinate that rounds onto the grid's 0..255.
bool OnGrid(float v) { return std::isfinite(v) && v > -1.0f && v < 255.5f; }

bool OnGrid(const SplinePoint& point) { return OnGrid(point.row) && OnGrid(point.column); }

// Spline position k + f in draw units, with the flight's fixed scales.
Vec3 FlightPoint(const SplinePoint* points, int k, float f) {
  const SplinePoint& a = points[k];
  const SplinePoint& b = points[k + 1];
  const float column = a.column + (b.column - a.column) * f;
  const float row = a.row + (b.row - a.row) * f;
  const float height = a.height + (b.height - a.height) * f;
  return {(column - 128.0f) * kFlightCellSize, height * kFlightPointHeightScale,
          (row - 128.0f) * kFlightCellSize};
}

// Points flown since the flight started at `start`.
float FlightProgress(uint32_t now, uint32_t start) {
  return std::fabs(static_cast<float>(TickDiff(now, start))) * (1.0f / kFlightMsPerPoint);
}

// The camera at `eye` looking along `forward` (unit or zero), rows right,
// -up and forward, as the camera record holds them.
void AimCamera(const Vec3& eye, const Vec3& forward) {
  const Vec3 worldUp = {0.0f, 1.0f, 0.0f};
  Vec3 side;
  Vec3 right;
  Vec3 up;
  forward.CrossTo(&side, worldUp);
  // A vertical or zero view direction gives a zero right vector, never NaN.
  side.NormalizedTo(&right);
  right.CrossTo(&up, forward);
  const float rows[16] = {right.x,   right.y,   right.z,   0.0f,  // camera x: right
                          -up.x,     -up.y,     -up.z,     0.0f,  // camera y: down
                          forward.x, forward.y, forward.z, 0.0f,  // camera z: forward
                          0.0f,      0.0f,      0.0f,      1.0f};
  std::memcpy(gCamera.matrix.m, rows, sizeof rows);
  gCamera.drawPosition = eye;
}

}  // namespace

int TerrainSpline::Load(const char* cfgPath) {
  count = 0;
  flightStart = 0;
  CfgList list;
  list.Load(cfgPath);
  const std::string path = std::string("terrain\\") + list.GetString("Dirname", "") + "\\" +
                           list.GetString("Spline", "none");
  DataFile* file = TryOpenFile(path.c_str(), FILE_READ);
  if (file == nullptr) return 0;
  count = ReadPoints(file, points);
  CloseFile(file);
  LogPrint("splinenum:%d\n", count);
  return count;
}

void TerrainSpline::DarkenTerrain() {
  previousRow = -1;
  previousColumn = -1;
  for (int k = 0; k + 1 < count; ++k) {
    const SplinePoint& a = points[k];
    const SplinePoint& b = points[k + 1];
    if (!OnGrid(a) || !OnGrid(b)) continue;
    const int dRow = RoundHalfUp(b.row) - RoundHalfUp(a.row);
    const int dColumn = RoundHalfUp(b.column) - RoundHalfUp(a.column);
    // A segment that rounds to one vertex darkens it once; otherwise one
    // vertex per step along the longer axis (ties go along the columns).
    const int n = std::max(std::abs(dRow), std::abs(dColumn));
    const float rowStep = n > 0 ? static_cast<float>(dRow) / static_cast<float>(n) : 0.0f;
    const float columnStep = n > 0 ? static_cast<float>(dColumn) / static_cast<float>(n) : 0.0f;
    for (int s = 0; s < std::max(n, 1); ++s) {
      const float step = static_cast<float>(s);
      DarkenVertex(RoundHalfUp(a.row + step * rowStep), RoundHalfUp(a.column + step * columnStep));
    }
  }
  count = 0;
}

void TerrainSpline::DarkenVertex(int row, int column) {
  if (row == previousRow && column == previousColumn) return;
  previousRow = row;
  previousColumn = column;
  const auto inside = [](int index) { return index >= 0 && index <= 255; };
  if (!inside(row) || !inside(column) || !gTerrainManagger.vertices) return;
  for (int r = row - 1; r <= row + 1; ++r) {
    for (int c = column - 1; c <= column + 1; ++c) {
      if (!inside(r) || !inside(c)) continue;
      const float* factor = r == row && c == column ? kCentreFactor : kNeighbourFactor;
      RasterVertex& colour = gTerrainManagger.vertices[r * 256 + c].raster;
      colour.r *= factor[0];
      colour.g *= factor[1];
      colour.b *= factor[2];
    }
  }
}

int TerrainSpline::FlyCamera(int unused) {
  const uint32_t now = GetTickCount();
  if (flightStart == 0) flightStart = now;
  const float progress = FlightProgress(now, flightStart);
  const int k = static_cast<int>(progress);
  if (k >= count - 1) return 1;
  const float f = progress - static_cast<float>(k);
  gStartCountdown = -10;
  const Vec3 eye = FlightPoint(points, k, f);
  // The same place on the next segment; on the last one, that segment's end,
  // so that the camera looks along it.
  const Vec3 target =
      k + 1 < count - 1 ? FlightPoint(points, k + 1, f) : FlightPoint(points, k, 1.0f);
  Vec3 along;
  Vec3 forward;
  target.Minus(&along, eye);
  along.NormalizedTo(&forward);
  AimCamera(eye, forward);
  const float ground = (TerrainHeightAt(eye.x * (1.0f / kFlightCellSize) + 128.0f,
                                        eye.z * (1.0f / kFlightCellSize) + 128.0f) +
                        kFlightClearance) *
                       kFlightHeightScale;
  // Raised above the ground; the view direction stays that of the unraised point.
  if (gCamera.drawPosition.y < ground) gCamera.drawPosition.y = ground;
  gCamera.position = gCamera.drawPosition;
  return 0;
}

int TerrainSpline::IsFlightDone() {
  const uint32_t now = GetTickCount();
  if (count == 0) return 1;
  if (flightStart == 0) flightStart = now;
  return static_cast<int>(FlightProgress(now, flightStart)) >= count - 1 ? 1 : 0;
}
