// The sample car's physical model, "car/Desert_Fox/<mode>/jeep.*", its
// textures (CarTextures.cpp), its carvisual.cfg (CarVisualCfg.cpp) and its
// mesh folders: the body with a driver and a co-driver in each figure folder
// "00" to "11" (with its own "jeep.tor"; the car folder keeps the first
// pair's), "kerek" (the wheel), and the interiors "belso" and "belso_girl". The hull is twenty-two points round the body
// (bumpers, bonnet, windscreen, roof rack, spare wheel, with more along the
// floor, the bonnet and the roof) joined by forty triangles, its floor as wide as
// the flares so that a car on its side lies on the hull;
// every body vertex rides on the nearest hull triangle ("jeep.tor") except
// the two axle beams, which follow their wheels ("jeep.tng").
//
// A body-frame point P is the model-file point (24 Pz, -24 Px, 24 Py) and the
// mesh vertex (24 Pz, 24 Py, -24 Px), which "verticle.dat" stores as (x, z,
// y): hull, wheels and meshes share their file coordinates exactly.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gendata/CarGen.h"
#include "gendata/Modules.h"

namespace {

using car_gen::kUnits;
using car_gen::Point;

constexpr const char kCarName[] = "Desert_Fox";
const char* const kCarModes[] = {"single", "multi"};

struct Vec {
  double x, y, z;
};

Vec Minus(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Plus(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec Times(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The body-frame point of a design point, as the physics reads it back from
// the model file (float file value / 24).
Vec BodyOf(Point p) {
  const float file[3] = {kUnits * p.x, kUnits * p.z, kUnits * (p.y - car_gen::kOriginHeight)};
  return {-double(file[1] / kUnits), double(file[2] / kUnits), double(file[0] / kUnits)};
}

// The same for a mesh vertex.
Vec BodyOfMesh(const MeshPoint& m) { return {-double(m.z / kUnits), double(m.y / kUnits), double(m.x / kUnits)}; }

void ModelPosition(ByteWriter& out, Vec p) {
  out.F32(float(kUnits * p.z));
  out.F32(float(-kUnits * p.x));
  out.F32(float(kUnits * p.y));
}

// The hull, even points on the left (design x > 0). Each side is a profile
// of a top line (bonnet, windscreen, roof) and a floor line; the floor line
// and the roof carry points between the ends so that no hull triangle spans
// the car's length: a vertex rides on its triangle at a share of the
// triangle's edges, and short edges keep a dent's shake local.
const Point kHull[22] = {
    {0.97f, 0.42f, 2.24f},  {-0.97f, 0.42f, 2.24f},   // front bumper, low, out to the flares
    {0.88f, 1.12f, 2.06f},  {-0.88f, 1.12f, 2.06f},   // bonnet's front corners
    {0.86f, 1.12f, 0.70f},  {-0.86f, 1.12f, 0.70f},   // windscreen's foot
    {0.80f, 1.97f, 0.50f},  {-0.80f, 1.97f, 0.50f},   // roof rack, front
    {0.80f, 1.97f, -2.05f}, {-0.80f, 1.97f, -2.05f},  // roof, rear
    {0.97f, 0.42f, -2.34f}, {-0.97f, 0.42f, -2.34f},  // rear bumper and spare wheel, low
    {0.80f, 1.97f, -0.78f}, {-0.80f, 1.97f, -0.78f},  // roof, middle
    {0.97f, 0.42f, 0.70f},  {-0.97f, 0.42f, 0.70f},   // floor under the windscreen's foot
    {0.97f, 0.42f, -0.78f}, {-0.97f, 0.42f, -0.78f},  // floor under the roof's middle
    {0.87f, 1.12f, 1.38f},  {-0.87f, 1.12f, 1.38f},   // bonnet, middle
    {0.97f, 0.42f, 1.47f},  {-0.97f, 0.42f, 1.47f},   // floor under the bonnet's middle
};
constexpr Point kHullInside = {0.0f, 1.0f, 0.0f};

// A side's profile (left points; the right one is the next index) round the
// car from the bonnet's front over the roof and back along the floor: each
// pair of neighbours spans a quad across the car.
const uint16_t kProfile[] = {2, 18, 4, 6, 12, 8, 10, 16, 14, 20, 0};
// The top line and the floor line front to rear; the side between them is
// a strip of triangles.
const uint16_t kTopLine[] = {2, 18, 4, 6, 12, 8};
const uint16_t kFloorLine[] = {0, 20, 14, 16, 10};

struct Hull {
  std::vector<Vec> points;                  // body frame
  std::vector<std::array<uint16_t, 3>> triangles;  // (Pb - Pa) x (Pc - Pa) outward
};

Hull MakeHull() {
  Hull hull;
  for (const Point& p : kHull) hull.points.push_back(BodyOf(p));
  const Vec inside = BodyOf(kHullInside);
  auto add = [&](uint16_t a, uint16_t b, uint16_t c) {
    const Vec n = Cross(Minus(hull.points[b], hull.points[a]), Minus(hull.points[c], hull.points[a]));
    if (Dot(n, Minus(hull.points[a], inside)) < 0) std::swap(b, c);
    hull.triangles.push_back({a, b, c});
  };
  constexpr size_t kProfileCount = sizeof kProfile / sizeof kProfile[0];
  for (size_t i = 0; i < kProfileCount; ++i) {
    const uint16_t p = kProfile[i], q = kProfile[(i + 1) % kProfileCount];
    add(p, uint16_t(p + 1), uint16_t(q + 1)), add(uint16_t(q + 1), q, p);
  }
  // The side strip: step along whichever line's next point lies further forward.
  constexpr size_t kTopCount = sizeof kTopLine / sizeof kTopLine[0];
  constexpr size_t kFloorCount = sizeof kFloorLine / sizeof kFloorLine[0];
  for (uint16_t side = 0; side < 2; ++side) {
    size_t top = 0, floor = 0;
    while (top + 1 < kTopCount || floor + 1 < kFloorCount) {
      const uint16_t a = uint16_t(kTopLine[top] + side), b = uint16_t(kFloorLine[floor] + side);
      const bool stepTop = floor + 1 == kFloorCount ||
                           (top + 1 < kTopCount && kHull[kTopLine[top + 1]].z >= kHull[kFloorLine[floor + 1]].z);
      if (stepTop) {
        add(a, b, uint16_t(kTopLine[++top] + side));
      } else {
        add(a, b, uint16_t(kFloorLine[++floor] + side));
      }
    }
  }
  return hull;
}

// Squared distance from p to the triangle (closest point by regions).
double DistanceSquared(Vec p, Vec a, Vec b, Vec c) {
  const Vec ab = Minus(b, a), ac = Minus(c, a), ap = Minus(p, a);
  const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  Vec closest;
  if (d1 <= 0 && d2 <= 0) {
    closest = a;
  } else {
    const Vec bp = Minus(p, b), cp = Minus(p, c);
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp), d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
    if (d3 >= 0 && d4 <= d3) {
      closest = b;
    } else if (d6 >= 0 && d5 <= d6) {
      closest = c;
    } else if (vc <= 0 && d1 >= 0 && d3 <= 0) {
      closest = Plus(a, Times(ab, d1 / (d1 - d3)));
    } else if (vb <= 0 && d2 >= 0 && d6 <= 0) {
      closest = Plus(a, Times(ac, d2 / (d2 - d6)));
    } else if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
      closest = Plus(b, Times(Minus(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
    } else {
      const double sum = va + vb + vc;
      closest = Plus(a, Plus(Times(ab, vb / sum), Times(ac, vc / sum)));
    }
  }
  const Vec d = Minus(p, closest);
  return Dot(d, d);
}

// (x, y, z) with x e1 + y e2 + z e3 = r.
Vec Solve(Vec e1, Vec e2, Vec e3, Vec r) {
  const double det = Dot(e1, Cross(e2, e3));
  return {Dot(r, Cross(e2, e3)) / det, Dot(e1, Cross(r, e3)) / det, Dot(e1, Cross(e2, r)) / det};
}

bool OnBeam(const car_gen::BodyMesh& body, int v) {
  for (int k = 0; k < 2; ++k) {
    if (v >= body.beamFirst[k] && v < body.beamFirst[k] + body.beamCount[k]) return true;
  }
  return false;
}

// Each body vertex over its nearest hull triangle at its exact skin
// coordinates (s, t, u): P = Pa + s (Pb - Pa) + t (Pc - Pa) + 24 u N with
// N = (Pb - Pa) x (Pc - Pa). The beams' vertices are listed under no
// triangle (their wheels place them) but get coordinates all the same.
std::vector<uint8_t> Tor(const Hull& hull, const car_gen::BodyMesh& body) {
  const std::vector<MeshPoint>& vertices = body.model.vertices;
  std::vector<std::vector<uint16_t>> lists(hull.triangles.size());
  std::vector<Vec> coords;
  for (size_t v = 0; v < vertices.size(); ++v) {
    const Vec p = BodyOfMesh(vertices[v]);
    size_t best = 0;
    double bestDistance = 1e30;
    for (size_t t = 0; t < hull.triangles.size(); ++t) {
      const auto& tri = hull.triangles[t];
      const double d = DistanceSquared(p, hull.points[tri[0]], hull.points[tri[1]], hull.points[tri[2]]);
      if (d < bestDistance) bestDistance = d, best = t;
    }
    const auto& tri = hull.triangles[best];
    const Vec a = hull.points[tri[0]];
    const Vec e1 = Minus(hull.points[tri[1]], a), e2 = Minus(hull.points[tri[2]], a);
    coords.push_back(Solve(e1, e2, Times(Cross(e1, e2), kUnits), Minus(p, a)));
    if (!OnBeam(body, int(v))) lists[best].push_back(uint16_t(v));
  }
  ByteWriter out;
  out.U16(uint16_t(vertices.size()));
  for (size_t v = 0; v < vertices.size(); ++v) out.U8(0);
  for (const Vec& c : coords) out.F32(float(c.x)), out.F32(float(c.y)), out.F32(float(c.z));
  for (const auto& list : lists) {
    out.U16(uint16_t(list.size()));
    for (uint16_t v : list) out.U16(v);
  }
  return out.Data();
}

// The dent response of every hull point. A blow against the ground or an
// object counts |impulse| / mass x 2.3 (about 0.016 at most for the sample
// car pushing a wall at walking pace, 0.05 to 0.08 when it hits one at 70),
// a car-versus-car hit the impulse itself (up to about 0.045 for two cars
// pushing at walking pace, most of it the pull toward each car's centre).
// Above the threshold a ground or object blow dents by (blow - offset) x
// gain x 2 and a car-versus-car hit by (impulse - offset), at most 0.8.
constexpr float kDentThreshold = 0.05f;
constexpr float kDentOffset = 0.03f;
constexpr float kDentGain = 3.0f;

std::vector<uint8_t> Vaz(const Hull& hull) {
  const Vec inside = BodyOf(kHullInside);
  ByteWriter out;
  out.U16(uint16_t(hull.points.size()));
  for (const Vec& p : hull.points) {
    ModelPosition(out, p);
    out.F32(kDentThreshold), out.F32(kDentOffset), out.F32(kDentGain);
    // Outward normal in the file's (a, b, c) order: the body normal is (b, c, a).
    const Vec n = Minus(p, inside);
    const double length = std::sqrt(Dot(n, n));
    out.F32(float(n.z / length)), out.F32(float(n.x / length)), out.F32(float(n.y / length));
  }
  return out.Data();
}

std::vector<uint8_t> Cvz(const Hull& hull) {
  ByteWriter out;
  out.U16(uint16_t(hull.triangles.size()));
  for (const auto& t : hull.triangles) out.U16(t[0]), out.U16(t[1]), out.U16(t[2]);
  return out.Data();
}

// Axle k's beam: Q = O + u (P_A - O) + v (P_B - O) + w K over its wheels'
// centres P_A, P_B, with O above the axle's middle and K the body's x axis,
// so the beam tilts and slides as its wheels move.
std::vector<uint8_t> Tng(const car_gen::BodyMesh& body) {
  ByteWriter out;
  out.U16(2);
  for (int k = 0; k < 2; ++k) {
    const Vec a = BodyOf(car_gen::KerPoint(2 * k)), b = BodyOf(car_gen::KerPoint(2 * k + 1));
    const Vec origin = Plus(Times(Plus(a, b), 0.5), {0, 0.5, 0});
    const Vec axis = {1, 0, 0};
    // The stored values as the game reads them back.
    const float originFile[3] = {float(kUnits * origin.z), float(-kUnits * origin.x), float(kUnits * origin.y)};
    const Vec o = {-double(originFile[1] / kUnits), double(originFile[2] / kUnits), double(originFile[0] / kUnits)};
    out.U16(uint16_t(2 * k)), out.U16(uint16_t(2 * k + 1));
    ModelPosition(out, origin);
    ModelPosition(out, axis);
    out.U16(uint16_t(body.beamCount[k]));
    for (int i = 0; i < body.beamCount[k]; ++i) {
      const int v = body.beamFirst[k] + i;
      const Vec c = Solve(Minus(a, o), Minus(b, o), axis, Minus(BodyOfMesh(body.model.vertices[v]), o));
      out.U16(uint16_t(v));
      out.F32(float(c.x)), out.F32(float(c.y)), out.F32(float(c.z));
    }
  }
  return out.Data();
}

// The mesh's minimum corner in the vertex file's order (x, z, y), where the
// loader puts the body; then its size the same way, and the three velocity
// factors.
std::vector<uint8_t> Box(const MeshModel& body) {
  MeshPoint low = body.vertices[0], high = body.vertices[0];
  for (const MeshPoint& p : body.vertices) {
    low = {std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z)};
    high = {std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z)};
  }
  ByteWriter out;
  out.F32(low.x), out.F32(low.z), out.F32(low.y);
  out.F32(high.x - low.x), out.F32(high.z - low.z), out.F32(high.y - low.y);
  for (int i = 0; i < 3; ++i) out.F32(1.0f);
  return out.Data();
}

std::vector<uint8_t> Ker() {
  ByteWriter out;
  out.U16(4);
  for (int w = 0; w < 4; ++w) ModelPosition(out, BodyOf(car_gen::KerPoint(w)));
  return out.Data();
}

// The potential grid of "jeep.blb", whose field the game sums over the 4 x 4
// x 4 cells round a point (each cell adds (1 / (d + 0.2) - 0.5) x weight
// within 1.8 cells) and compares with 0.6. Cells of 0.3 world units cover the
// hull's box with two empty layers round it, so the upper-bound layer, which
// the game never reads, is empty. The weights start as each cell's share of
// the hull and are then fitted (Kaczmarz sweeps over samples of the whole
// surface, edges and corners included) so that the field is 0.65 on the
// surface and rises by 2 per world unit inward: a plain share of the hull
// would round the threshold off well inside the edges and corners, where two
// cars meet first.
constexpr double kGridCell = 0.3;     // world units
constexpr double kFieldReach = 1.8;   // cells
// The field on the surface: above the game's 0.6, so that the threshold lies
// 0.025 outside the faces and the edges and corners, which the fit meets least
// well, still count as inside.
constexpr double kSurfaceField = 0.65;
constexpr double kFieldSlope = 2.0;   // field per world unit along the inward normal
constexpr double kSampleStep = 0.15;  // world units between surface samples
constexpr int kFitSweeps = 200;
constexpr double kFitRelaxation = 0.2;

// Grid coordinates (a, b, c) of a body-frame point: a along z, b along -x, c along y.
Vec GridOf(Vec body) { return {body.z / kGridCell, -body.x / kGridCell, body.y / kGridCell}; }

// Distance from p to the hull's surface, negative inside (winding number of
// the outward triangles).
double SignedDistance(const Hull& hull, Vec p) {
  double nearest = 1e30, winding = 0.0;
  for (const auto& t : hull.triangles) {
    const Vec a = hull.points[t[0]], b = hull.points[t[1]], c = hull.points[t[2]];
    nearest = std::fmin(nearest, DistanceSquared(p, a, b, c));
    const Vec pa = Minus(a, p), pb = Minus(b, p), pc = Minus(c, p);
    const double la = std::sqrt(Dot(pa, pa)), lb = std::sqrt(Dot(pb, pb)), lc = std::sqrt(Dot(pc, pc));
    winding += 2.0 * std::atan2(Dot(pa, Cross(pb, pc)),
                                la * lb * lc + Dot(pa, pb) * lc + Dot(pa, pc) * lb + Dot(pb, pc) * la);
  }
  const double distance = std::sqrt(nearest);
  return std::fabs(winding) > 2.0 * M_PI ? -distance : distance;
}

// A point where the field should take a value.
struct FieldSample {
  Vec grid;
  double target;
};

struct Grid {
  int lower[3], upper[3];       // inclusive cell bounds of a, b, c
  std::vector<double> weights;  // a fastest, then b, then c
  std::vector<bool> free;       // weights the fit may change

  int Count(int axis) const { return upper[axis] - lower[axis] + 1; }
  size_t Index(int a, int b, int c) const {
    return size_t(((c - lower[2]) * Count(1) + (b - lower[1])) * Count(0) + (a - lower[0]));
  }
  // The game's cells round grid point g (the window from floor - 1, four
  // cells, the upper bound excluded) with their kernel values.
  template <typename Visit>
  void Window(Vec g, Visit visit) const {
    const double coords[3] = {g.x, g.y, g.z};
    int from[3], to[3];
    for (int axis = 0; axis < 3; ++axis) {
      const int start = int(std::floor(coords[axis])) - 1;
      from[axis] = std::max(start, lower[axis]);
      to[axis] = std::min(start + 4, upper[axis]);
    }
    for (int c = from[2]; c < to[2]; ++c) {
      for (int b = from[1]; b < to[1]; ++b) {
        for (int a = from[0]; a < to[0]; ++a) {
          const Vec d = {g.x - a, g.y - b, g.z - c};
          const double dist = std::sqrt(Dot(d, d));
          if (dist < kFieldReach) visit(Index(a, b, c), 1.0 / (dist + 0.2) - 0.5);
        }
      }
    }
  }
  double Field(Vec g) const {
    double sum = 0.0;
    Window(g, [&](size_t cell, double k) { sum += k * weights[cell]; });
    return sum;
  }
  // One Kaczmarz step toward the sample's target.
  void Fit(const FieldSample& s) {
    double norm = 0.0, field = 0.0;
    Window(s.grid, [&](size_t cell, double k) {
      field += k * weights[cell];
      if (free[cell]) norm += k * k;
    });
    if (norm == 0.0) return;
    const double step = kFitRelaxation * (s.target - field) / norm;
    Window(s.grid, [&](size_t cell, double k) {
      if (free[cell]) weights[cell] += step * k;
    });
  }
};

// Samples over every face (edges and corners included) on, inside and
// outside the surface along the face's normal.
std::vector<FieldSample> SurfaceSamples(const Hull& hull) {
  std::vector<FieldSample> samples;
  for (const auto& t : hull.triangles) {
    const Vec a = hull.points[t[0]], e1 = Minus(hull.points[t[1]], a), e2 = Minus(hull.points[t[2]], a);
    Vec n = Cross(e1, e2);
    n = Times(n, 1.0 / std::sqrt(Dot(n, n)));
    const int steps = int(std::ceil(std::sqrt(std::max(Dot(e1, e1), Dot(e2, e2))) / kSampleStep));
    for (int i = 0; i <= steps; ++i) {
      for (int j = 0; i + j <= steps; ++j) {
        const Vec p = Plus(a, Plus(Times(e1, double(i) / steps), Times(e2, double(j) / steps)));
        for (double offset : {-kSampleStep, 0.0, kSampleStep}) {
          samples.push_back({GridOf(Plus(p, Times(n, offset))), kSurfaceField - kFieldSlope * offset});
        }
      }
    }
  }
  return samples;
}

std::vector<uint8_t> Blb(const Hull& hull) {
  Grid grid;
  for (int axis = 0; axis < 3; ++axis) grid.lower[axis] = 1 << 20, grid.upper[axis] = -(1 << 20);
  for (const Vec& p : hull.points) {
    const Vec g = GridOf(p);
    const double coords[3] = {g.x, g.y, g.z};
    for (int axis = 0; axis < 3; ++axis) {
      grid.lower[axis] = std::min(grid.lower[axis], int(std::floor(coords[axis])) - 2);
      grid.upper[axis] = std::max(grid.upper[axis], int(std::ceil(coords[axis])) + 2);
    }
  }
  const size_t cells = size_t(grid.Count(0) * grid.Count(1) * grid.Count(2));
  grid.weights.assign(cells, 0.0);
  grid.free.assign(cells, false);
  std::vector<FieldSample> samples = SurfaceSamples(hull);
  for (int c = grid.lower[2]; c <= grid.upper[2]; ++c) {
    for (int b = grid.lower[1]; b <= grid.upper[1]; ++b) {
      for (int a = grid.lower[0]; a <= grid.upper[0]; ++a) {
        const Vec body = {-b * kGridCell, c * kGridCell, a * kGridCell};
        const double distance = SignedDistance(hull, body);
        const size_t index = grid.Index(a, b, c);
        grid.weights[index] = std::clamp(0.5 - distance / kGridCell, 0.0, 1.0);
        // Cells up to one cell outside may carry weight (never the upper layer).
        grid.free[index] = distance < kGridCell;
        // Deep inside, the field stays above the threshold.
        if (distance < -2.0 * kSampleStep) {
          samples.push_back({GridOf(body), kSurfaceField + kFieldSlope * 2.0 * kSampleStep});
        }
      }
    }
  }
  for (int sweep = 0; sweep < kFitSweeps; ++sweep) {
    for (const FieldSample& s : samples) grid.Fit(s);
  }
  // The hull is mirrored across z = 0 and so is the grid's a range: the
  // field is made mirrored too, which the order of the sweeps is not.
  for (int c = grid.lower[2]; c <= grid.upper[2]; ++c) {
    for (int b = grid.lower[1]; b <= grid.upper[1]; ++b) {
      for (int a = grid.lower[0]; a < 0 && -a <= grid.upper[0]; ++a) {
        const double mean = (grid.weights[grid.Index(a, b, c)] + grid.weights[grid.Index(-a, b, c)]) / 2.0;
        grid.weights[grid.Index(a, b, c)] = grid.weights[grid.Index(-a, b, c)] = mean;
      }
    }
  }
  ByteWriter out;
  out.F32(float(kUnits * kGridCell));
  for (int bound : grid.lower) out.U16(uint16_t(int16_t(bound)));
  for (int bound : grid.upper) out.U16(uint16_t(int16_t(bound)));
  for (size_t i = 0; i < cells; ++i) {
    out.F32(float(grid.weights[i]));
    out.U16(grid.free[i] ? 0 : 0xffff);  // id -1: an empty cell
  }
  return out.Data();
}

// The uprights: bumper to bonnet, windscreen pillars, the rear corners.
std::vector<uint8_t> Utk() {
  ByteWriter out;
  const uint16_t pairs[6][2] = {{0, 2}, {1, 3}, {4, 6}, {5, 7}, {8, 10}, {9, 11}};
  out.U16(6);
  for (const auto& p : pairs) out.U16(p[0]), out.U16(p[1]);
  return out.Data();
}

}  // namespace

namespace {

// The figure pairs, folder "<driver><co-driver>" (0 the man, 1 the woman).
const car_gen::FigurePair kFigurePairs[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

// Every pair's body has the first pair's vertices in the same order and
// ranges, and both interiors the same count: one carvisual.cfg serves all.
bool SameLayout(const car_gen::BodyMesh* bodies, const car_gen::InteriorMesh* interiors) {
  for (int k = 1; k < 4; ++k) {
    if (bodies[k].model.vertices.size() != bodies[0].model.vertices.size() ||
        bodies[k].driver.head.first != bodies[0].driver.head.first ||
        bodies[k].wipers[1].first != bodies[0].wipers[1].first) {
      std::fprintf(stderr, "grolvane_gendata: the figure bodies differ in layout\n");
      return false;
    }
  }
  if (interiors[1].model.vertices.size() != interiors[0].model.vertices.size() ||
      interiors[1].coDriverHead.first != interiors[0].coDriverHead.first) {
    std::fprintf(stderr, "grolvane_gendata: the interiors differ in layout\n");
    return false;
  }
  return true;
}

std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

bool WriteCarModel(DataTree& tree) {
  car_gen::BodyMesh bodies[4];
  for (int k = 0; k < 4; ++k) bodies[k] = car_gen::BuildBody(kFigurePairs[k]);
  const car_gen::InteriorMesh interiors[2] = {car_gen::BuildInterior(0), car_gen::BuildInterior(1)};
  if (!SameLayout(bodies, interiors)) return false;
  const car_gen::BodyMesh& body = bodies[0];
  const MeshModel wheel = car_gen::BuildWheel();
  const Hull hull = MakeHull();
  const std::pair<const char*, std::vector<uint8_t>> files[] = {
      {"jeep.vaz", Vaz(hull)},  {"jeep.cvz", Cvz(hull)}, {"jeep.tng", Tng(body)},
      {"jeep.box", Box(body.model)}, {"jeep.ker", Ker()},   {"jeep.blb", Blb(hull)},
      {"jeep.tor", Tor(hull, body)}, {"jeep.utk", Utk()},
      {"carvisual.cfg", Text(car_gen::CarVisualText(body, interiors[0]))}};
  for (const char* mode : kCarModes) {
    const std::string car = std::string("car/") + kCarName + "/" + mode;
    // The car folder's own body is the first pair's.
    if (!tree.MakeFolder(car) || !WriteMeshDirectory(tree, car, body.model, MeshFileOrder::XZY) ||
        !WriteMeshDirectory(tree, car + "/kerek", wheel, MeshFileOrder::XZY) ||
        !WriteMeshDirectory(tree, car + "/belso", interiors[0].model, MeshFileOrder::XZY) ||
        !WriteMeshDirectory(tree, car + "/belso_girl", interiors[1].model, MeshFileOrder::XZY)) {
      return false;
    }
    for (const auto& file : files) {
      if (!tree.WriteFile(car + "/" + file.first, file.second)) return false;
    }
    for (int k = 0; k < 4; ++k) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%d%d", kFigurePairs[k].driver, kFigurePairs[k].coDriver);
      const std::string folder = car + "/" + digits;
      if (!WriteMeshDirectory(tree, folder, bodies[k].model, MeshFileOrder::XZY) ||
          !tree.WriteFile(folder + "/jeep.tor", Tor(hull, bodies[k]))) {
        return false;
      }
    }
  }
  return car_gen::WriteCarTextures(tree) && WriteFigureTextures(tree);
}
