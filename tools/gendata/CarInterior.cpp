// The sample car's interior mesh, the in-car view (which draws no body):
// the dashboard with its four round gauges and their needles, the steering
// wheel, the seats with the co-driver, the door trim, the pillars and the
// roof's edge round the glass, the wipers and the bonnet seen through the
// windscreen. Same design coordinates as the body.
#include <cmath>

#include "gendata/CarShapes.h"

namespace car_gen {

namespace {

constexpr float kBelt = 1.12f, kRoof = 1.86f;
constexpr float kBeltSide = 0.84f, kRoofSide = 0.80f;
constexpr float kScreenBase = 0.70f, kScreenTop = 0.52f;
constexpr float kRear = -2.05f, kRearTop = -2.02f;
constexpr float kFloor = 0.62f;
constexpr float kTrimSide = 0.80f;

// The dashboard: its top at the belt, the gauge hood standing on it in
// front of the driver.
constexpr float kDashFace = 0.40f;   // z of the face toward the driver
constexpr float kGaugeY = 1.17f;
constexpr float kGaugeRadius = 0.065f;
constexpr float kSmallGaugeRadius = 0.04f;
constexpr float kPi = 3.14159265f;
// The co-driver's head rests tilted back by this much (radians).
constexpr float kHeadRest = 0.157f;

class InteriorBuilder {
 public:
  InteriorBuilder(InteriorMesh* interior, int coDriverFemale)
      : interior_(interior), female_(coDriverFemale), s_(&interior->model, kOriginHeight) {}

  void Build() {
    Bonnet();
    Dashboard();
    SteeringWheel();
    Seats();
    CoDriver();
    Sides();
    Glass();
    for (int w = 0; w < 2; ++w) interior_->wipers[w] = AddWiper(s_, w);
  }

 private:
  void Bonnet() {
    s_.Quad({-kBeltSide, kBelt, kScreenBase}, {kBeltSide, kBelt, kScreenBase}, {kBeltSide, kBelt, 2.05f},
            {-kBeltSide, kBelt, 2.05f}, {0, 1, 0}, CAR_PAINT, kInnerPaint);
  }

  void Dashboard() {
    const float x = kTrimSide;
    s_.Quad({-x, kBelt, kDashFace}, {x, kBelt, kDashFace}, {x, kBelt, kScreenBase}, {-x, kBelt, kScreenBase},
            {0, 1, 0}, CAR_PANEL, kFascia);
    s_.Quad({-x, 0.80f, kDashFace}, {x, 0.80f, kDashFace}, {x, kBelt, kDashFace}, {-x, kBelt, kDashFace},
            {0, 0, -1}, CAR_PANEL, kFascia);
    s_.Quad({-x, 0.80f, kDashFace}, {x, 0.80f, kDashFace}, {x, 0.80f, 0.60f}, {-x, 0.80f, 0.60f},
            {0, -1, 0}, CAR_BLACK, kPlastic);
    // The gauge hood: a face with the four dials, a cowl over them.
    const float x0 = kDriverEye.x - 0.28f, x1 = kDriverEye.x + 0.28f;
    const float face = kDashFace - 0.005f, top = kGaugeY + 0.09f;
    s_.Quad({x0, kBelt, face}, {x1, kBelt, face}, {x1, top, face}, {x0, top, face}, {0, 0, -1}, CAR_PANEL,
            kFascia);
    s_.Box({x0, top, face - 0.05f}, {x1, top + 0.02f, kDashFace + 0.12f}, CAR_BLACK, kPlastic);
    // Speed on the driver's left, engine speed on the right, fuel and
    // temperature outside them; the picture's u runs to the driver's right
    // (-x). Each needle rests on its dial's first mark.
    struct Gauge {
      float x, radius, restAngle;  // restAngle: in the picture, from its u axis
      const Region* picture;
    };
    const Gauge gauges[4] = {{-0.09f, kGaugeRadius, 1.25f * kPi, &kDial[1]},
                             {0.09f, kGaugeRadius, 1.25f * kPi, &kDial[0]},
                             {0.22f, kSmallGaugeRadius, 0.75f * kPi, &kSmallDial[0]},
                             {-0.22f, kSmallGaugeRadius, 0.75f * kPi, &kSmallDial[1]}};
    interior_->dials.first = int(interior_->model.vertices.size());
    for (int g = 0; g < 4; ++g) {
      const Gauge& gauge = gauges[g];
      const Frame f = {{kDriverEye.x + gauge.x, kGaugeY, face - 0.004f}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}};
      s_.Disc(f, gauge.radius, 16, CAR_PANEL, *gauge.picture);
      if (g == 1) interior_->dials.count = int(interior_->model.vertices.size()) - interior_->dials.first;
    }
    for (int g = 0; g < 4; ++g) {
      const Gauge& gauge = gauges[g];
      const Point centre = {kDriverEye.x + gauge.x, kGaugeY, face - 0.008f};
      const Point along = {-std::cos(gauge.restAngle), std::sin(gauge.restAngle), 0};
      const Point across = {-along.y, along.x, 0};
      auto at = [&](float length, float width) {
        return Add(Add(centre, Scale(along, length * gauge.radius)), Scale(across, width * gauge.radius));
      };
      interior_->needles[g] = {int(interior_->model.vertices.size()), 4};
      interior_->gaugeCentre[g] = centre;
      s_.Quad(at(-0.15f, -0.06f), at(0.85f, -0.02f), at(0.85f, 0.02f), at(-0.15f, 0.06f), {0, 0, -1}, CAR_PANEL,
              kNeedlePaint);
    }
  }

  // The co-driver in the right seat, the head resting tilted back about the
  // neck until it turns toward the driver.
  void CoDriver() {
    // Number 4: the interior loader gives it the co-driver's texture.
    const FigureRanges figure = AddFigure(s_, kCoDriverSeatX, female_, false, CAR_DRIVER_FIGURE);
    interior_->coDriverHead = figure.head;
    const Point neck = NeckOf(kCoDriverSeatX);
    const float ny = kUnits * (neck.y - kOriginHeight), nz = kUnits * neck.z;
    const float c = std::cos(-kHeadRest), s = std::sin(-kHeadRest);
    for (int k = 0; k < figure.head.count; ++k) {
      MeshPoint& p = interior_->model.vertices[figure.head.first + k];
      const float y = p.y - ny, z = p.z - nz;
      p.y = ny + y * c - z * s;
      p.z = nz + y * s + z * c;
    }
  }

  // The rim, three spokes and the hub, tilted toward the driver.
  void SteeringWheel() {
    const Point up = {0, kColumnCos, -kColumnSin}, toward = {0, kColumnSin, kColumnCos};
    const Frame wheel = {kWheelCentre, Scale(toward, -1), {1, 0, 0}, up};
    interior_->steer.first = int(interior_->model.vertices.size());
    s_.Ring(wheel, kWheelRadius - 0.025f, kWheelRadius, 16, CAR_BLACK, kPlastic);
    Frame hub = wheel;
    hub.origin = wheel.At(0.01f, 0, 0);
    interior_->hubCentre = int(interior_->model.vertices.size()) - interior_->steer.first;
    s_.Disc(hub, 0.05f, 8, CAR_BLACK, kPlastic);
    const float angles[3] = {0.0f, 3.14159265f, 4.712389f};  // left, right, down
    for (float a : angles) {
      const float c = std::cos(a), s = std::sin(a);
      const float w = 0.018f;
      const Point p0 = wheel.At(0.005f, 0.05f * c - w * s, 0.05f * s + w * c);
      const Point p1 = wheel.At(0.005f, 0.17f * c - w * s, 0.17f * s + w * c);
      const Point p2 = wheel.At(0.005f, 0.17f * c + w * s, 0.17f * s - w * c);
      const Point p3 = wheel.At(0.005f, 0.05f * c + w * s, 0.05f * s - w * c);
      s_.Quad(p0, p1, p2, p3, wheel.A, CAR_BLACK, kPlastic);
    }
    interior_->steer.count = int(interior_->model.vertices.size()) - interior_->steer.first;
  }

  void Seats() {
    for (float side : {1.0f, -1.0f}) {
      const float c = side * 0.40f;
      s_.Box({c - 0.22f, kFloor, -0.45f}, {c + 0.22f, 0.82f, 0.05f}, CAR_PAINT, kSeatCloth);
      s_.Box({c - 0.22f, 0.82f, -0.55f}, {c + 0.22f, 1.38f, -0.42f}, CAR_PAINT, kSeatCloth);
      s_.Box({c - 0.12f, 1.42f, -0.56f}, {c + 0.12f, 1.58f, -0.47f}, CAR_PAINT, kSeatCloth);
    }
    s_.Box({-0.72f, kFloor, -1.35f}, {0.72f, 0.84f, -0.85f}, CAR_PAINT, kSeatCloth);
    s_.Box({-0.72f, 0.84f, -1.45f}, {0.72f, 1.36f, -1.33f}, CAR_PAINT, kSeatCloth);
    s_.Quad({-kTrimSide, kFloor, kRear + 0.05f}, {kTrimSide, kFloor, kRear + 0.05f},
            {kTrimSide, kFloor, kDashFace}, {-kTrimSide, kFloor, kDashFace}, {0, 1, 0}, CAR_BLACK, kPlastic);
  }

  // Door trim below the belt, pillars above it, and the headlining.
  void Sides() {
    for (float side : {1.0f, -1.0f}) {
      const float x = side * kTrimSide;
      s_.Quad({x, kFloor, kRear + 0.05f}, {x, kFloor, kScreenBase}, {x, kBelt, kScreenBase},
              {x, kBelt, kRear + 0.05f}, {-side, 0, 0}, CAR_PAINT, kDoorTrim);
    }
    s_.Quad({-0.78f, kRoof - 0.03f, kRearTop}, {0.78f, kRoof - 0.03f, kRearTop},
            {0.78f, kRoof - 0.03f, kScreenTop}, {-0.78f, kRoof - 0.03f, kScreenTop}, {0, -1, 0}, CAR_PAINT,
            kHeadliner);
  }

  // A glass pane framed by the pillars and rails round it (painted inside),
  // seen from inside.
  void FramedPane(Point baseRight, Point baseLeft, Point topRight, Point topLeft, Point in, float frameS,
                  float frameT, bool windscreen = false) {
    const float ss[4] = {0, frameS, 1 - frameS, 1}, ts[4] = {0, frameT, 1 - frameT, 1};
    auto at = [&](float s, float t) { return Lerp(Lerp(baseRight, baseLeft, s), Lerp(topRight, topLeft, s), t); };
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const bool glass = i == 1 && j == 1;
        if (glass && windscreen) {
          AddWindscreenGlass(s_, at(ss[1], ts[1]), at(ss[2], ts[1]), at(ss[1], ts[2]), at(ss[2], ts[2]), in);
          continue;
        }
        const Region& r = glass ? kGlassSheet : (j == 2 ? kHeadliner : kInnerPaint);
        const float u[4] = {r.U(ss[i]), r.U(ss[i + 1]), r.U(ss[i + 1]), r.U(ss[i])};
        const float v[4] = {r.V(ts[j]), r.V(ts[j]), r.V(ts[j + 1]), r.V(ts[j + 1])};
        s_.QuadUv(at(ss[i], ts[j]), at(ss[i + 1], ts[j]), at(ss[i + 1], ts[j + 1]), at(ss[i], ts[j + 1]),
                  in, glass ? CAR_GLASS : CAR_PAINT, u, v);
      }
    }
  }

  void Glass() {
    // Windscreen and rear window.
    FramedPane({-kBeltSide, kBelt, kScreenBase}, {kBeltSide, kBelt, kScreenBase},
               {-kRoofSide, kRoof, kScreenTop}, {kRoofSide, kRoof, kScreenTop},
               {0, kScreenTop - kScreenBase, kBelt - kRoof}, 0.05f, 0.07f, true);
    FramedPane({kBeltSide, kBelt, kRear}, {-kBeltSide, kBelt, kRear}, {kRoofSide, kRoof, kRearTop},
               {-kRoofSide, kRoof, kRearTop}, {0, 0, 1}, 0.07f, 0.09f);
    // Side windows between the pillars, as on the body.
    for (float side : {1.0f, -1.0f}) {
      auto half = [](float y) { return kBeltSide + (kRoofSide - kBeltSide) * (y - kBelt) / (kRoof - kBelt); };
      const float spans[4][2] = {{kRear + 0.18f, -1.32f}, {-1.18f, -0.60f}, {-0.48f, 0.52f}, {0, 0}};
      for (int k = 0; k < 3; ++k) {
        const float z0 = spans[k][0], z1 = spans[k][1];
        const float y0 = kBelt, y1 = kRoof;
        FramedPane({side * half(y0), y0, side > 0 ? z0 : z1}, {side * half(y0), y0, side > 0 ? z1 : z0},
                   {side * half(y1), y1, side > 0 ? z0 : z1}, {side * half(y1), y1, side > 0 ? z1 : z0},
                   {-side, 0, 0}, 0.03f, 0.08f);
      }
    }
  }

  InteriorMesh* interior_;
  int female_;
  Shaper s_;
};

}  // namespace

InteriorMesh BuildInterior(int coDriverFemale) {
  InteriorMesh interior;
  InteriorBuilder(&interior, coDriverFemale).Build();
  interior.model.ComputeNormals();
  return interior;
}

}  // namespace car_gen
