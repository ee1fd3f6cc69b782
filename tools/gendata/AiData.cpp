// The computer drivers' parameters of each single-player terrain
// ("terrain/single/<name>/AI/Ai_config.cfg": they chase the gates) and the
// data of the network terrain, in its "AI" folder:
//   Ai_config.cfg   the driver's parameters, tuned for the sample car on the
//                   sample land; the beacon event ("AI_SPEC=BEACON") switches
//                   to the next-hop table and drives a little slower
//   moorrally.pth   the rally's path: its lap's middle every 4 cells,
//                   in driving order from the start gate
//   moorloop.pth    the other events' path: the whole track loop's middle
//                   every 4 cells, from the start gate of the loop's course
//   beaconrun.nav   points on drivable ground with the next point on the
//                   shortest way between any two, over edges whose ground
//                   rise stays below the driver's obstacle rise
// Navigation files: int32 count, count x (float x, float z) in cells, and
// for the table the 100 x 100 next-hop bytes (255 = no way).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gendata/Modules.h"
#include "gendata/ObjectGen.h"
#include "gendata/TerrainGen.h"

namespace {

constexpr char kFolder[] = "terrain/multi/moorcross/AI";
constexpr float kPathSpacing = 4.0f;    // cells between path points
constexpr int kTableSide = 100;         // the next-hop table's rows and columns
constexpr uint8_t kNoHop = 255;
constexpr float kPointSpacing = 25.6f;  // a 10 x 10 lattice over the wrapping map
constexpr float kObstacleRise = 5.0f;   // height steps per cell: BAJ_EMELKEDES below
constexpr float kEdgeReach = 40.0f;     // cells: lattice neighbours, diagonals included

const char kConfig[] =
    "; The computer drivers of Moor Cross, tuned for the sample car.\r\n"
    "; Look-ahead in cells; largest turn per step in degrees. The steering\r\n"
    "; is the turn over this: the car at its size turns tighter per lock than\r\n"
    "; at its design size, and at 40 bots overturned on full lock in turns\r\n"
    "; (at 57, the design size's radius, they circled their path points).\r\n"
    "LATOTAV=30\r\n"
    "FORDULAS=48\r\n"
    "; Throttle factor and the steering point's advance (cells).\r\n"
    "MAXSEBESSEG=1.0\r\n"
    "; Speed scale of throttle and brake, as the HUD shows speed.\r\n"
    "MAXSPEED=140\r\n"
    "; Cells a step that count as full movement.\r\n"
    "MAXUT=0.08\r\n"
    "; Height steps per cell of distance that make an obstacle.\r\n"
    "BAJ_EMELKEDES=5\r\n"
    "; The least throttle share, so that a bot near another one, or climbing\r\n"
    "; out of a ford, still drives on.\r\n"
    "ERO_ALSO_HATAR=0.2\r\n"
    "ERO_HATAR=0.9\r\n"
    "VISSZAFORDIT_IDO=400\r\n"
    "KERULGET=1\r\n"
    "HATVANY=0\r\n"
    "USE_NAVY_POINTS=2\r\n"
    "USE_KORLAT=0\r\n"
    "; The beacon run crosses open ground between its points.\r\n"
    "BEACON_V0_USE_NAVY_POINTS=1\r\n"
    "BEACON_V0_MAXUT=0.06\r\n";

void PutI32(std::vector<uint8_t>* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void PutFloat(std::vector<uint8_t>* out, float value) {
  uint32_t bits;
  static_assert(sizeof bits == sizeof value, "float is 32 bits");
  std::memcpy(&bits, &value, sizeof bits);
  PutI32(out, bits);
}

struct Point {
  float x, z;
};

std::vector<uint8_t> NavigationFile(const std::vector<Point>& points, const std::vector<uint8_t>* table) {
  std::vector<uint8_t> out;
  PutI32(&out, static_cast<uint32_t>(points.size()));
  for (const Point& p : points) {
    PutFloat(&out, p.x);
    PutFloat(&out, p.z);
  }
  if (table != nullptr) out.insert(out.end(), table->begin(), table->end());
  return out;
}

// The line's middle from `start` (cells along it), in driving order.
std::vector<Point> PathRound(const object_gen::TrackLoop& loop, float start) {
  const int count = static_cast<int>(loop.Length() / kPathSpacing);
  const float spacing = loop.Length() / static_cast<float>(count);  // 3 to 5 cells, evenly
  std::vector<Point> points;
  for (int i = 0; i < count; ++i) {
    const object_gen::TrackLoop::Place place = loop.At(start + spacing * static_cast<float>(i));
    points.push_back({place.x, place.z});
  }
  return points;
}

int HeightAt(const terrain_gen::Land& land, float x, float z) {
  const int c = static_cast<int>(std::floor(x)) & 255, r = static_cast<int>(std::floor(z)) & 255;
  return land.heights[size_t(r) * terrain_gen::kGrid + size_t(c)];
}

float WrapDelta(float d) {
  d = std::fmod(d, 256.0f);
  if (d > 128.0f) d -= 256.0f;
  if (d < -128.0f) d += 256.0f;
  return d;
}

// The driver's own obstacle test along the way from a towards b, every cell:
// the ground may differ from the start by at most trunc(n x rise) after n
// cells. Both directions must pass.
bool Drivable(const terrain_gen::Land& land, Point a, Point b) {
  const float dx = WrapDelta(b.x - a.x), dz = WrapDelta(b.z - a.z);
  const float length = std::hypot(dx, dz);
  for (int direction = 0; direction < 2; ++direction) {
    const Point from = direction == 0 ? a : b;
    const float sx = (direction == 0 ? dx : -dx) / length, sz = (direction == 0 ? dz : -dz) / length;
    const int h0 = HeightAt(land, from.x, from.z);
    for (int n = 1; n <= static_cast<int>(length); ++n) {
      const int h = HeightAt(land, from.x + sx * float(n), from.z + sz * float(n));
      if (float(std::abs(h - h0)) > std::trunc(float(n) * kObstacleRise)) return false;
    }
  }
  return true;
}

// A lattice point away from the river's bed.
std::vector<Point> BeaconPoints() {
  std::vector<Point> points;
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 10; ++column) {
      const Point p{kPointSpacing * (float(column) + 0.5f), kPointSpacing * (float(row) + 0.5f)};
      if (std::fabs(WrapDelta(p.x - terrain_gen::RiverColumn(terrain_gen::SampleLayout(), p.z))) < 4.0f) continue;
      points.push_back(p);
    }
  }
  return points;
}

// Shortest ways over the drivable edges (Floyd-Warshall): entry [a][b] is
// the first point after a on the way to b.
std::vector<uint8_t> NextHops(const std::vector<Point>& points) {
  const terrain_gen::Land& land = terrain_gen::SampleLand();
  const size_t n = points.size();
  const float none = std::numeric_limits<float>::infinity();
  std::vector<float> cost(n * n, none);
  std::vector<uint8_t> next(size_t(kTableSide) * kTableSide, kNoHop);
  for (size_t a = 0; a < n; ++a) {
    cost[a * n + a] = 0.0f;
    for (size_t b = 0; b < n; ++b) {
      const float d = std::hypot(WrapDelta(points[b].x - points[a].x), WrapDelta(points[b].z - points[a].z));
      if (a == b || d > kEdgeReach || !Drivable(land, points[a], points[b])) continue;
      cost[a * n + b] = d;
      next[a * kTableSide + b] = static_cast<uint8_t>(b);
    }
  }
  for (size_t k = 0; k < n; ++k) {
    for (size_t a = 0; a < n; ++a) {
      for (size_t b = 0; b < n; ++b) {
        const float via = cost[a * n + k] + cost[k * n + b];
        if (via < cost[a * n + b]) {
          cost[a * n + b] = via;
          next[a * kTableSide + b] = next[a * kTableSide + k];
        }
      }
    }
  }
  return next;
}

}  // namespace

bool WriteAiData(DataTree& tree) {
  if (!tree.MakeFolder(kFolder)) return false;
  const terrain_gen::Land& land = terrain_gen::SampleLand();
  const std::vector<Point> beacons = BeaconPoints();
  if (beacons.size() > static_cast<size_t>(kTableSide)) {
    std::fprintf(stderr, "ai: %zu beacon points, the table serves %d\n", beacons.size(), kTableSide);
    return false;
  }
  const std::vector<uint8_t> hops = NextHops(beacons);
  // The single-player terrains' events are raced with computer drivers too
  // when a host picks them for a network game: there the drivers chase the
  // gates the rules put the marker on, with no route of their own.
  for (const terrain_gen::Site& site : terrain_gen::Sites()) {
    std::string single(kConfig, sizeof kConfig - 1);
    single = single.substr(0, single.find("USE_NAVY_POINTS=2"));
    single.replace(single.find("Moor Cross"), 10, site.longName);
    single += "USE_NAVY_POINTS=0\r\nUSE_KORLAT=0\r\n";
    const std::string folder = std::string(site.folder) + "AI";
    if (!tree.MakeFolder(folder) ||
        !tree.WriteFile(folder + "/Ai_config.cfg", std::vector<uint8_t>(single.begin(), single.end()))) {
      return false;
    }
  }
  return tree.WriteFile(std::string(kFolder) + "/Ai_config.cfg",
                        std::vector<uint8_t>(kConfig, kConfig + sizeof kConfig - 1)) &&
         tree.WriteFile(std::string(kFolder) + "/moorrally.pth",
                        NavigationFile(PathRound(object_gen::RallyLoop(), object_gen::RallyCourse(land).start),
                                       nullptr)) &&
         tree.WriteFile(std::string(kFolder) + "/moorloop.pth",
                        NavigationFile(PathRound(object_gen::TrackLoop(*land.layout),
                                                 object_gen::QuarryCourse(land).start),
                                       nullptr)) &&
         tree.WriteFile(std::string(kFolder) + "/beaconrun.nav", NavigationFile(beacons, &hops));
}
