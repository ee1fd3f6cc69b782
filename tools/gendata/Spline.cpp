// Each single-player terrain's spline ("quarry.spl" of the sample terrain;
// its event files name it with "Spline="), a closed line along the middle of
// the track loop. The terrain load darkens the ground along it; its heights
// carry the intro camera flight above the ground.
//
// File: count points of three little-endian float32 (column and row in map
// units, camera height in draw units / 3), then the int32 count.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gendata/Modules.h"
#include "gendata/TerrainGen.h"

namespace {

using terrain_gen::kGrid;

constexpr int kPoints = 64;                // around the loop, the first repeated at the end
constexpr float kRayStep = 0.25f;          // cells
constexpr float kFlightClearance = 14.0f;  // height steps above the ground
constexpr float kHeightScale = 5.25f;      // draw units per height step ("Multiply2")
constexpr float kPointHeightUnit = 3.0f;   // draw units per point height unit
constexpr float kPi = 3.14159265f;

struct Point {
  float column, row;
};

bool IsTrack(const terrain_gen::Land& land, float column, float row) {
  const int c = int(std::floor(column)) & (kGrid - 1);
  const int r = int(std::floor(row)) & (kGrid - 1);
  return land.textures[r * kGrid + c] == terrain_gen::GROUND_TRACK;
}

// The mean position of the track's cells: the loop's middle.
Point TrackCentre(const terrain_gen::Land& land) {
  double columns = 0, rows = 0;
  int cells = 0;
  for (int r = 0; r < kGrid; ++r) {
    for (int c = 0; c < kGrid; ++c) {
      if (land.textures[r * kGrid + c] != terrain_gen::GROUND_TRACK) continue;
      columns += c + 0.5;
      rows += r + 0.5;
      ++cells;
    }
  }
  if (cells == 0) return {kGrid / 2.0f, kGrid / 2.0f};
  return {float(columns / cells), float(rows / cells)};
}

// The middle of the first run of track cells on the ray from the centre at
// that angle; false when the ray meets no track.
bool TrackCrossing(const terrain_gen::Land& land, Point centre, float angle, Point* out) {
  const float dc = std::cos(angle), dr = std::sin(angle);
  float first = -1, last = -1;
  for (float t = 0; t < kGrid / 2.0f; t += kRayStep) {
    if (IsTrack(land, centre.column + t * dc, centre.row + t * dr)) {
      if (first < 0) first = t;
      last = t;
    } else if (first >= 0) {
      break;
    }
  }
  if (first < 0) return false;
  const float middle = (first + last) * 0.5f;
  *out = {centre.column + middle * dc, centre.row + middle * dr};
  return true;
}

float FlightHeight(const terrain_gen::Land& land, Point p) {
  const int c = int(std::lround(p.column)) & (kGrid - 1);
  const int r = int(std::lround(p.row)) & (kGrid - 1);
  const float ground = land.heights[r * kGrid + c];
  return (ground + kFlightClearance) * kHeightScale / kPointHeightUnit;
}

bool WriteSiteSpline(DataTree& tree, const terrain_gen::Site& site) {
  const terrain_gen::Land& land = terrain_gen::LandOf(*site.layout);
  const Point centre = TrackCentre(land);
  std::vector<Point> points;
  for (int i = 0; i < kPoints; ++i) {
    Point p;
    if (TrackCrossing(land, centre, 2 * kPi * i / kPoints, &p)) points.push_back(p);
  }
  if (points.size() < 2) {
    std::fprintf(stderr, "gendata: %s has no track loop for its spline\n", site.folder);
    return false;
  }
  points.push_back(points.front());
  ByteWriter file;
  for (const Point& p : points) {
    file.F32(p.column);
    file.F32(p.row);
    file.F32(FlightHeight(land, p));
  }
  file.I32(int32_t(points.size()));
  return tree.WriteFile(std::string(site.folder) + site.spline, file.Data());
}

}  // namespace

bool WriteSpline(DataTree& tree) {
  for (const terrain_gen::Site& site : terrain_gen::Sites()) {
    if (!WriteSiteSpline(tree, site)) return false;
  }
  return true;
}
