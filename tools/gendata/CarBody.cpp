// The sample car's body mesh: a boxy five-door station wagon with an upright
// grille and bonnet, a steep windscreen, glass all round, flared arches,
// black bumpers, lamps, mirrors, a roof rack and a spare wheel on the
// tailgate, a closed cabin behind the glass with the driver and co-driver in
// their seats, wipers parked at the windscreen's foot, and the two axle beams
// under it.
#include <cmath>
#include <vector>

#include "gendata/CarShapes.h"

namespace car_gen {

namespace {

constexpr float kPi = 3.14159265f;

// Heights above the ground.
constexpr float kSill = 0.52f;      // the body's underside
constexpr float kShoulder = 1.04f;  // top of the flat sides, where the chamfer starts
constexpr float kBelt = 1.12f;      // bonnet, window sills
constexpr float kRoof = 1.86f;
// Half widths.
constexpr float kSide = 0.88f;
constexpr float kBeltSide = 0.84f;
constexpr float kRoofSide = 0.80f;
constexpr float kWellSide = 0.60f;  // inner wall of the wheel wells
// Lengthwise.
constexpr float kFront = 2.05f;
constexpr float kRear = -2.05f;
constexpr float kScreenBase = 0.70f, kScreenTop = 0.52f;
constexpr float kRearTop = -2.02f;
// Wheel arches: round the resting wheel centre.
constexpr float kArchRadius = 0.52f;
constexpr int kArchSegments = 10;

// Where along the sill line an arch starts and ends.
float ArchHalfSpan() {
  const float rise = kSill - kTyreRadius;
  return std::sqrt(kArchRadius * kArchRadius - rise * rise);
}

float ArchStartAngle() { return std::asin((kSill - kTyreRadius) / kArchRadius); }

// The arch's edge, k = 0 .. kArchSegments from its front end to its rear end
// (in z, front first).
Point ArchPoint(float centreZ, int k, float x, float radius) {
  const float a0 = ArchStartAngle();
  const float angle = a0 + (kPi - 2 * a0) * k / kArchSegments;
  return {x, kTyreRadius + radius * std::sin(angle), centreZ + radius * std::cos(angle)};
}

class BodyBuilder {
 public:
  BodyBuilder(BodyMesh* body, FigurePair figures)
      : body_(body), figures_(figures), s_(&body->model, kOriginHeight) {}

  void Build() {
    for (int side = 0; side < 2; ++side) {
      const float x = side == 0 ? 1.0f : -1.0f;
      LowerSide(x);
      Greenhouse(x);
      for (float axle : {kAxleZ, -kAxleZ}) Arch(x, axle);
      Mirror(x);
      Lamps(side);
    }
    Floor();
    Ends();
    Windows();
    Roof();
    Bumpers();
    RoofRack();
    SpareWheel();
    Cabin();
    body_->driver = AddFigure(s_, kDriverSeatX, figures_.driver, true, CAR_DRIVER_FIGURE);
    AddFigure(s_, kCoDriverSeatX, figures_.coDriver, false, CAR_CODRIVER_FIGURE);
    for (int w = 0; w < 2; ++w) body_->wipers[w] = AddWiper(s_, w);
    for (int k = 0; k < 2; ++k) AxleBeam(k);
  }

 private:
  // Texture coordinates of a point on a plane region: s across, t up.
  static void Planar(const Region& r, const Point* p, int n, float (*s)(Point), float (*t)(Point),
                     float* u, float* v) {
    for (int i = 0; i < n; ++i) u[i] = r.U(s(p[i])), v[i] = r.V(t(p[i]));
  }

  // Flat side below the belt, with the arches cut out, and the chamfer above.
  void LowerSide(float side) {
    std::vector<Point> edge;  // the lower edge, rear to front
    edge.push_back({side * kSide, kSill, kRear});
    for (float axle : {-kAxleZ, kAxleZ}) {
      for (int k = kArchSegments; k >= 0; --k) edge.push_back(ArchPoint(axle, k, side * kSide, kArchRadius));
    }
    edge.push_back({side * kSide, kSill, kFront});
    auto s = [](Point p) { return (p.z - kRear) / (kFront - kRear); };
    auto t = [](Point p) { return (p.y - kSill) / (kBelt - kSill); };
    for (size_t i = 0; i + 1 < edge.size(); ++i) {
      const Point q[4] = {edge[i], edge[i + 1], {side * kSide, kShoulder, edge[i + 1].z},
                          {side * kSide, kShoulder, edge[i].z}};
      float u[4], v[4];
      Planar(kSideSheet, q, 4, s, t, u, v);
      s_.QuadUv(q[0], q[1], q[2], q[3], {side, 0, 0}, CAR_PAINT, u, v);
    }
    const Point c[4] = {{side * kSide, kShoulder, kRear}, {side * kSide, kShoulder, kFront},
                        {side * kBeltSide, kBelt, kFront}, {side * kBeltSide, kBelt, kRear}};
    float u[4], v[4];
    Planar(kSideSheet, c, 4, s, t, u, v);
    s_.QuadUv(c[0], c[1], c[2], c[3], {side, 1, 0}, CAR_PAINT, u, v);
  }

  // The wheel well behind an arch and the black flare round it.
  void Arch(float side, float axle) {
    for (int k = 0; k < kArchSegments; ++k) {
      const Point a = ArchPoint(axle, k, side * kSide, kArchRadius);
      const Point b = ArchPoint(axle, k + 1, side * kSide, kArchRadius);
      const Point wa = {side * kWellSide, a.y, a.z}, wb = {side * kWellSide, b.y, b.z};
      const Point toWheel = {0, kTyreRadius - 0.5f * (a.y + b.y), axle - 0.5f * (a.z + b.z)};
      s_.Quad(a, b, wb, wa, toWheel, CAR_BLACK, kSteel);  // the well's roof
      s_.Quad(wa, wb, {side * kWellSide, kSill, b.z}, {side * kWellSide, kSill, a.z}, {side, 0, 0},
              CAR_BLACK, kSteel);  // its inner wall
      // Flare: a lip standing off the side, its face and its underside.
      const float out = 0.075f, width = 0.10f;
      const Point fa = ArchPoint(axle, k, side * kSide, kArchRadius + width);
      const Point fb = ArchPoint(axle, k + 1, side * kSide, kArchRadius + width);
      const Point la = ArchPoint(axle, k, side * (kSide + out), kArchRadius + 0.02f);
      const Point lb = ArchPoint(axle, k + 1, side * (kSide + out), kArchRadius + 0.02f);
      const Point ea = ArchPoint(axle, k, side * (kSide + out), kArchRadius);
      const Point eb = ArchPoint(axle, k + 1, side * (kSide + out), kArchRadius);
      const Point away = Scale(toWheel, -1);
      s_.Quad(fa, fb, lb, la, Add(away, {side * 0.6f, 0, 0}), CAR_BLACK, kPlastic);
      s_.Quad(la, lb, eb, ea, {side, 0, 0}, CAR_BLACK, kPlastic);
      s_.Quad(ea, eb, b, a, toWheel, CAR_BLACK, kPlastic);
    }
  }

  // Pillars, window frames and side glass above the belt.
  void Greenhouse(float side) {
    const float rows[4] = {kBelt, kBelt + 0.06f, kRoof - 0.07f, kRoof};
    auto half = [](float y) { return kBeltSide + (kRoofSide - kBeltSide) * (y - kBelt) / (kRoof - kBelt); };
    auto front = [](float y) { return kScreenBase + (kScreenTop - kScreenBase) * (y - kBelt) / (kRoof - kBelt); };
    auto rear = [](float y) { return kRear + (kRearTop - kRear) * (y - kBelt) / (kRoof - kBelt); };
    // Column edges at height y, rear to front; pillars between columns 0-1,
    // 2-3, 4-5 and 6-7, glass between the others.
    auto column = [&](int c, float y) {
      const float z[8] = {rear(y), rear(y) + 0.18f, -1.32f, -1.18f, -0.60f, -0.48f,
                          front(y) - 0.09f, front(y)};
      return Point{side * half(y), y, z[c]};
    };
    auto s = [](Point p) { return (p.z - kRear) / (kScreenBase - kRear); };
    auto t = [](Point p) { return (p.y - kBelt) / (kRoof - kBelt); };
    const Point out = {side, 0.05f, 0};
    for (int row = 0; row < 3; ++row) {
      const int step = row == 1 ? 1 : 7;
      for (int c = 0; c < 7; c += step) {
        const int c1 = row == 1 ? c + 1 : 7;
        const Point q[4] = {column(c, rows[row]), column(c1, rows[row]), column(c1, rows[row + 1]),
                            column(c, rows[row + 1])};
        const bool glass = row == 1 && c % 2 == 1;
        const Region& region = glass ? kGlassSheet : kPillarSheet;
        float u[4], v[4];
        Planar(region, q, 4, s, t, u, v);
        s_.QuadUv(q[0], q[1], q[2], q[3], out, glass ? CAR_GLASS : CAR_PAINT, u, v);
      }
    }
  }

  // A framed glass panel between four corners (left/right at the base,
  // left/right at the top): a border of paint round the glass.
  void FramedGlass(Point baseRight, Point baseLeft, Point topRight, Point topLeft, Point out,
                   float frameS, float frameT, bool windscreen = false) {
    const float ss[4] = {0, frameS, 1 - frameS, 1}, ts[4] = {0, frameT, 1 - frameT, 1};
    auto at = [&](float s, float t) { return Lerp(Lerp(baseRight, baseLeft, s), Lerp(topRight, topLeft, s), t); };
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const bool glass = i == 1 && j == 1;
        if (glass && windscreen) {
          AddWindscreenGlass(s_, at(ss[1], ts[1]), at(ss[2], ts[1]), at(ss[1], ts[2]), at(ss[2], ts[2]), out);
          continue;
        }
        const Region& r = glass ? kGlassSheet : kPillarSheet;
        const float u[4] = {r.U(ss[i]), r.U(ss[i + 1]), r.U(ss[i + 1]), r.U(ss[i])};
        const float v[4] = {r.V(ts[j]), r.V(ts[j]), r.V(ts[j + 1]), r.V(ts[j + 1])};
        s_.QuadUv(at(ss[i], ts[j]), at(ss[i + 1], ts[j]), at(ss[i + 1], ts[j + 1]), at(ss[i], ts[j + 1]),
                  out, glass ? CAR_GLASS : CAR_PAINT, u, v);
      }
    }
  }

  void Windows() {
    FramedGlass({-kBeltSide, kBelt, kScreenBase}, {kBeltSide, kBelt, kScreenBase},
                {-kRoofSide, kRoof, kScreenTop}, {kRoofSide, kRoof, kScreenTop},
                {0, kScreenBase - kScreenTop, kRoof - kBelt}, 0.05f, 0.07f, true);
    FramedGlass({kBeltSide, kBelt, kRear}, {-kBeltSide, kBelt, kRear}, {kRoofSide, kRoof, kRearTop},
                {-kRoofSide, kRoof, kRearTop}, {0, 0, -1}, 0.07f, 0.09f);
  }

  void Roof() {
    s_.Quad({-kRoofSide, kRoof, kRearTop}, {kRoofSide, kRoof, kRearTop}, {kRoofSide, kRoof, kScreenTop},
            {-kRoofSide, kRoof, kScreenTop}, {0, 1, 0}, CAR_PANEL, kRoofSheet);
  }

  // Front and rear faces, the bonnet, grille.
  void Ends() {
    for (float end : {1.0f, -1.0f}) {
      const float z = end > 0 ? kFront : kRear;
      const Region& r = end > 0 ? kFrontSheet : kTailgateSheet;
      const Point lower[4] = {{-kSide, kSill, z}, {kSide, kSill, z}, {kSide, kShoulder, z}, {-kSide, kShoulder, z}};
      const Point upper[4] = {{-kSide, kShoulder, z}, {kSide, kShoulder, z}, {kBeltSide, kBelt, z},
                              {-kBeltSide, kBelt, z}};
      // Seen from outside the image reads left to right either way.
      for (const Point* q : {lower, upper}) {
        float u[4], v[4];
        for (int i = 0; i < 4; ++i) {
          u[i] = r.U(0.5f + end * q[i].x / (2 * kSide));
          v[i] = r.V((q[i].y - kSill) / (kBelt - kSill));
        }
        s_.QuadUv(q[0], q[1], q[2], q[3], {0, 0, end}, CAR_PANEL, u, v);
      }
    }
    s_.Quad({-kBeltSide, kBelt, kScreenBase}, {kBeltSide, kBelt, kScreenBase}, {kBeltSide, kBelt, kFront},
            {-kBeltSide, kBelt, kFront}, {0, 1, 0}, CAR_PANEL, kBonnetSheet);
    const float z = kFront + 0.006f;
    s_.Quad({-0.40f, 0.70f, z}, {0.40f, 0.70f, z}, {0.40f, 1.00f, z}, {-0.40f, 1.00f, z}, {0, 0, 1},
            CAR_BLACK, kGrille);
  }

  // Head lamp, indicator and tail lamp of one side (0 the left); the lenses
  // of the head and tail lamps are the light groups.
  void Lamps(int sideIndex) {
    const float side = sideIndex == 0 ? 1.0f : -1.0f;
    const Frame head = {{side * 0.62f, 0.86f, kFront + 0.008f}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    s_.Ring(head, 0.10f, 0.13f, 12, CAR_BLACK, kPlastic);
    Frame lens = head;
    lens.origin.z += 0.006f;
    body_->lamps[sideIndex] = {int(body_->model.vertices.size()), 0};
    s_.Disc(lens, 0.10f, 12, CAR_BLACK, kHeadLens);
    body_->lamps[sideIndex].count = int(body_->model.vertices.size()) - body_->lamps[sideIndex].first;
    const float z = kFront + 0.008f;
    const float x0 = side * 0.50f, x1 = side * 0.74f;
    s_.Quad({x0, 0.665f, z}, {x1, 0.665f, z}, {x1, 0.715f, z}, {x0, 0.715f, z}, {0, 0, 1}, CAR_BLACK,
            kIndicator);
    const float zr = kRear - 0.008f;
    const float t0 = side * 0.70f, t1 = side * 0.85f;
    body_->lamps[2 + sideIndex] = {int(body_->model.vertices.size()), 4};
    s_.Quad({t0, 0.62f, zr}, {t1, 0.62f, zr}, {t1, 0.98f, zr}, {t0, 0.98f, zr}, {0, 0, -1}, CAR_BLACK,
            kTailLens);
  }

  void Mirror(float side) {
    auto box = [&](float x0, float x1, float y0, float y1, float z0, float z1, const Region& r) {
      s_.Box({std::fmin(side * x0, side * x1), y0, z0}, {std::fmax(side * x0, side * x1), y1, z1}, CAR_BLACK, r);
    };
    box(kBeltSide, 0.94f, 1.19f, 1.23f, 0.60f, 0.64f, kPlastic);
    box(0.94f, 1.09f, 1.15f, 1.31f, 0.58f, 0.66f, kPlastic);
    const float z = 0.575f, x0 = side * 0.955f, x1 = side * 1.075f;
    s_.Quad({x0, 1.165f, z}, {x1, 1.165f, z}, {x1, 1.295f, z}, {x0, 1.295f, z}, {0, 0, -1}, CAR_BLACK,
            kMirrorGlass);
  }

  void Floor() {
    const float span = ArchHalfSpan();
    const Point down = {0, -1, 0};
    s_.Quad({-kWellSide, kSill, kRear}, {kWellSide, kSill, kRear}, {kWellSide, kSill, kFront},
            {-kWellSide, kSill, kFront}, down, CAR_BLACK, kSteel);
    const float cuts[6] = {kRear, -kAxleZ - span, -kAxleZ + span, kAxleZ - span, kAxleZ + span, kFront};
    for (float side : {1.0f, -1.0f}) {
      for (int i = 0; i < 6; i += 2) {
        s_.Quad({side * kWellSide, kSill, cuts[i]}, {side * kSide, kSill, cuts[i]},
                {side * kSide, kSill, cuts[i + 1]}, {side * kWellSide, kSill, cuts[i + 1]}, down, CAR_BLACK,
                kSteel);
      }
    }
  }

  void Bumpers() {
    s_.Box({-0.95f, 0.40f, kFront}, {0.95f, 0.64f, kFront + 0.19f}, CAR_BLACK, kPlastic);
    s_.Box({-0.95f, 0.40f, kRear - 0.17f}, {0.95f, 0.58f, kRear}, CAR_BLACK, kPlastic);
  }

  void RoofRack() {
    const float railX = 0.70f, low = kRoof + 0.07f, high = kRoof + 0.11f;
    for (float side : {1.0f, -1.0f}) {
      const float x = side * railX;
      s_.Box({x - 0.025f, low, -1.92f}, {x + 0.025f, high, 0.38f}, CAR_BLACK, kRackMetal);
      for (float z : {0.33f, -0.80f, -1.88f}) {
        s_.Box({x - 0.02f, kRoof, z - 0.02f}, {x + 0.02f, low, z + 0.02f}, CAR_BLACK, kRackMetal);
      }
    }
    for (float z : {0.30f, -0.30f, -0.90f, -1.50f, -1.85f}) {
      s_.Box({-railX, low + 0.005f, z - 0.02f}, {railX, high - 0.005f, z + 0.02f}, CAR_BLACK, kRackMetal);
    }
  }

  void SpareWheel() {
    const float centreZ = kRear - 0.135f;
    s_.Box({-0.07f, 0.93f, centreZ}, {0.07f, 1.05f, kRear}, CAR_BLACK, kSteel);  // the carrier
    const Frame spare = {{0, 0.99f, centreZ}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}};
    AddSpareWheel(s_, spare, 16);
  }

  // Behind the glass: door trim, floor, headlining, dashboard, seats and the
  // steering wheel, all facing into the cabin.
  void Cabin() {
    const float x = kRoofSide, floorY = 0.62f, front = 0.66f, back = -2.0f;
    for (float side : {1.0f, -1.0f}) {
      s_.Quad({side * x, floorY, back}, {side * x, floorY, front}, {side * x, kBelt, front},
              {side * x, kBelt, back}, {-side, 0, 0}, CAR_BLACK, kCabinDark);
    }
    s_.Quad({-x, floorY, back}, {x, floorY, back}, {x, floorY, front}, {-x, floorY, front}, {0, 1, 0},
            CAR_BLACK, kCabinDark);
    s_.Quad({-0.78f, kRoof - 0.03f, back}, {0.78f, kRoof - 0.03f, back}, {0.78f, kRoof - 0.03f, 0.50f},
            {-0.78f, kRoof - 0.03f, 0.50f}, {0, -1, 0}, CAR_BLACK, kCabinDark);
    s_.Quad({-x, floorY, back}, {x, floorY, back}, {x, kBelt, back}, {-x, kBelt, back}, {0, 0, 1}, CAR_BLACK,
            kCabinDark);
    s_.Box({-x, 0.80f, 0.40f}, {x, 1.11f, 0.68f}, CAR_BLACK, kPlastic);
    for (float side : {1.0f, -1.0f}) {
      const float c = side * 0.40f;
      s_.Box({c - 0.22f, floorY, -0.45f}, {c + 0.22f, 0.82f, 0.05f}, CAR_BLACK, kCloth);
      s_.Box({c - 0.22f, 0.82f, -0.55f}, {c + 0.22f, 1.38f, -0.42f}, CAR_BLACK, kCloth);
      s_.Box({c - 0.12f, 1.42f, -0.56f}, {c + 0.12f, 1.58f, -0.47f}, CAR_BLACK, kCloth);
    }
    s_.Box({-0.72f, floorY, -1.35f}, {0.72f, 0.84f, -0.85f}, CAR_BLACK, kCloth);
    s_.Box({-0.72f, 0.84f, -1.45f}, {0.72f, 1.36f, -1.33f}, CAR_BLACK, kCloth);
    // The steering wheel seen from outside: sixteen vertices that turn with
    // the wheel of the interior.
    const Frame wheel = {kWheelCentre, {0, kColumnSin, kColumnCos}, {1, 0, 0}, {0, kColumnCos, -kColumnSin}};
    body_->outerWheel.first = int(body_->model.vertices.size());
    s_.Ring(wheel, kWheelRadius - 0.03f, kWheelRadius, 8, CAR_BLACK, kPlastic);
    body_->outerWheel.count = int(body_->model.vertices.size()) - body_->outerWheel.first;
  }

  // Axle beam k under wheels 2k and 2k + 1, with its differential housing,
  // built where "jeep.ker" puts the wheels; the wheels carry it.
  void AxleBeam(int k) {
    MeshModel& model = body_->model;
    body_->beamFirst[k] = int(model.vertices.size());
    const Point centre = KerPoint(2 * k);
    const float y = centre.y, z = centre.z;
    s_.Box({-0.62f, y - 0.045f, z - 0.045f}, {0.62f, y + 0.045f, z + 0.045f}, CAR_BLACK, kSteel);
    s_.Box({0.02f, y - 0.12f, z - 0.12f}, {0.26f, y + 0.12f, z + 0.12f}, CAR_BLACK, kSteel);
    body_->beamCount[k] = int(model.vertices.size()) - body_->beamFirst[k];
  }

  BodyMesh* body_;
  FigurePair figures_;
  Shaper s_;
};

}  // namespace

BodyMesh BuildBody(FigurePair figures) {
  BodyMesh body;
  BodyBuilder(&body, figures).Build();
  body.model.ComputeNormals();
  return body;
}

MeshModel BuildWheel() {
  MeshModel model;
  Shaper shaper(&model, 0.0f);
  AddWheel(shaper, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 24);
  model.ComputeNormals();
  return model;
}

}  // namespace car_gen
