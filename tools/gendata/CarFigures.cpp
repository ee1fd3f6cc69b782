// The moving parts of the sample car's meshes: the seated figures, a driver
// with the hands on the steering wheel and a co-driver with the hands on the
// knees, each a man or a woman with the same vertices in the same order (the
// woman slimmer, her hair down to the shoulders), so one carvisual.cfg
// serves every pair; and the wipers. Blocks share their corners and arms are
// tubes through shoulder, elbow and wrist, so the arms bend smoothly when the
// hands follow the wheel.
#include <cmath>

#include "gendata/CarShapes.h"

namespace car_gen {

namespace {

// A block of eight shared corners in the frame between local `low` and
// `high`, twelve faces outward; regions per side: +a, -a, +b, -b, +c, -c.
void Block(Shaper& s, const Frame& f, Point low, Point high, uint16_t number, const Region* sides) {
  int corner[8];
  for (int i = 0; i < 8; ++i) {
    corner[i] = s.Vertex(f.At((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z));
  }
  // Each side: its four corners in turn, its outward local direction.
  struct Side {
    int c[4];
    Point out;
  };
  const Side kSides[6] = {{{1, 3, 7, 5}, {1, 0, 0}},  {{0, 4, 6, 2}, {-1, 0, 0}}, {{2, 6, 7, 3}, {0, 1, 0}},
                          {{0, 1, 5, 4}, {0, -1, 0}}, {{4, 5, 7, 6}, {0, 0, 1}},  {{0, 2, 3, 1}, {0, 0, -1}}};
  for (int k = 0; k < 6; ++k) {
    const Side& side = kSides[k];
    const Region& r = sides[k];
    const Point out = f.Dir(side.out.x, side.out.y, side.out.z);
    const float u0[3] = {r.U(0), r.U(1), r.U(1)}, v0[3] = {r.V(0), r.V(0), r.V(1)};
    const float u1[3] = {r.U(0), r.U(1), r.U(0)}, v1[3] = {r.V(0), r.V(1), r.V(1)};
    s.Face(corner[side.c[0]], corner[side.c[1]], corner[side.c[2]], out, number, u0, v0);
    s.Face(corner[side.c[0]], corner[side.c[2]], corner[side.c[3]], out, number, u1, v1);
  }
}

Point Cross(Point a, Point b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(Point a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
Point Unit(Point a) { return Scale(a, 1.0f / Length(a)); }

// A four-sided tube through the points with the radii given, its ends
// capped: four shared vertices per point.
void Tube(Shaper& s, const Point* points, const float* radii, int count, uint16_t number, const Region& r) {
  const Point along = Unit(Sub(points[count - 1], points[0]));
  const Point helper = std::fabs(along.y) < 0.9f ? Point{0, 1, 0} : Point{1, 0, 0};
  const Point side = Unit(Cross(along, helper));
  const Point up = Cross(side, along);
  const Point around[4] = {side, up, Scale(side, -1), Scale(up, -1)};
  int ring[8][4];
  for (int p = 0; p < count; ++p) {
    for (int k = 0; k < 4; ++k) ring[p][k] = s.Vertex(Add(points[p], Scale(around[k], radii[p])));
  }
  const float u[3] = {r.U(0.2f), r.U(0.8f), r.U(0.8f)}, v[3] = {r.V(0.2f), r.V(0.2f), r.V(0.8f)};
  for (int p = 0; p + 1 < count; ++p) {
    for (int k = 0; k < 4; ++k) {
      const int j = (k + 1) % 4;
      const Point out = Add(around[k], around[j]);
      s.Face(ring[p][k], ring[p + 1][k], ring[p + 1][j], out, number, u, v);
      s.Face(ring[p][k], ring[p + 1][j], ring[p][j], out, number, u, v);
    }
  }
  for (int end = 0; end < 2; ++end) {
    const int* cap = ring[end == 0 ? 0 : count - 1];
    const Point out = Scale(along, end == 0 ? -1.0f : 1.0f);
    s.Face(cap[0], cap[1], cap[2], out, number, u, v);
    s.Face(cap[0], cap[2], cap[3], out, number, u, v);
  }
}

// A point on the steering wheel's rim at `angle` from the car's left,
// counted toward the top.
Point RimPoint(float angle) {
  const Point up = {0, kColumnCos, -kColumnSin};
  return Add(Add(kWheelCentre, Scale({1, 0, 0}, kWheelRadius * std::cos(angle))),
             Scale(up, kWheelRadius * std::sin(angle)));
}

const Frame kUpright = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

}  // namespace

FigureRanges AddFigure(Shaper& s, float seatX, int female, bool driving, uint16_t number) {
  const float shoulder = female != 0 ? 0.165f : 0.19f;
  const Region outfit[6] = {kFigureOutfit, kFigureOutfit, kFigureOutfit,
                            kFigureOutfit, kFigureOutfit, kFigureOutfit};
  const Point neck = NeckOf(seatX);
  // The torso, leaning back against the seat.
  Block(s, kUpright, {seatX - shoulder, 0.84f, -0.44f}, {seatX + shoulder, neck.y, -0.22f}, number, outfit);
  FigureRanges ranges;
  // Arms: shoulder, elbow, wrist; the hands at the wrists.
  ranges.arms.first = int(s.Model()->vertices.size());
  Point hands[2];
  for (int side = 0; side < 2; ++side) {
    const float out = side == 0 ? 1.0f : -1.0f;  // the figure's left, then right
    const Point shoulderPoint = {seatX + out * (shoulder + 0.01f), neck.y - 0.05f, -0.32f};
    hands[side] = driving ? RimPoint(side == 0 ? 0.52f : 3.14159265f - 0.52f)
                          : Point{seatX + out * 0.12f, 0.90f, 0.05f};
    const Point elbow = driving ? Point{seatX + out * (shoulder + 0.05f), 1.04f, -0.08f}
                                : Point{seatX + out * (shoulder + 0.03f), 0.98f, -0.20f};
    const Point wrist = Lerp(elbow, hands[side], 0.88f);
    const Point points[3] = {shoulderPoint, elbow, wrist};
    const float radii[3] = {female != 0 ? 0.04f : 0.05f, 0.042f, 0.034f};
    Tube(s, points, radii, 3, number, kFigureOutfit);
  }
  ranges.arms.count = int(s.Model()->vertices.size()) - ranges.arms.first;
  ranges.hands.first = int(s.Model()->vertices.size());
  const Region gloves[6] = {kFigureGlove, kFigureGlove, kFigureGlove, kFigureGlove, kFigureGlove, kFigureGlove};
  for (const Point& hand : hands) {
    Block(s, kUpright, Sub(hand, {0.035f, 0.04f, 0.035f}), Add(hand, {0.035f, 0.04f, 0.035f}), number, gloves);
  }
  ranges.hands.count = int(s.Model()->vertices.size()) - ranges.hands.first;
  // The head on the neck, looking ahead, and the hair over it: short for
  // the man, to the shoulders for the woman.
  ranges.head.first = int(s.Model()->vertices.size());
  const Region head[6] = {kFigureSkin, kFigureSkin, kFigureHair, kFigureSkin, kFigureFace, kFigureSkin};
  const float halfWidth = female != 0 ? 0.078f : 0.085f;
  Block(s, kUpright, {seatX - halfWidth, neck.y, neck.z - 0.09f}, {seatX + halfWidth, neck.y + 0.23f, neck.z + 0.10f},
        number, head);
  const Region hair[6] = {kFigureHair, kFigureHair, kFigureHair, kFigureHair, kFigureHair, kFigureHair};
  const float hairBottom = female != 0 ? neck.y - 0.06f : neck.y + 0.17f;
  Block(s, kUpright, {seatX - halfWidth - 0.012f, hairBottom, neck.z - 0.105f},
        {seatX + halfWidth + 0.012f, neck.y + 0.245f, neck.z - (female != 0 ? 0.02f : -0.05f)}, number, hair);
  ranges.head.count = int(s.Model()->vertices.size()) - ranges.head.first;
  return ranges;
}

Frame WiperFrame(int w) {
  const Point up = Unit({0, kScreenTopY - kScreenFootY, kScreenTopZ - kScreenFootZ});
  const Point out = Cross({1, 0, 0}, up);  // forward and up, out of the glass
  const Point foot = {kWiperPivotX[w], kScreenFootY, kScreenFootZ};
  return {Add(Add(foot, Scale(up, 0.04f)), Scale(out, 0.012f)), {-1, 0, 0}, up, out};
}

Point WiperPivot(int w) { return WiperFrame(w).origin; }

void WindscreenUv(Point p, float* u, float* v) {
  const Frame f = WiperFrame(0);
  const Point d = Sub(p, f.origin);
  const float along = d.x * f.A.x + d.y * f.A.y + d.z * f.A.z;  // the parked blade's way
  const float up = d.x * f.B.x + d.y * f.B.y + d.z * f.B.z;
  const float seamColumn = kScreenPivotTexel[0] - kScreenTexelsPerUnit * kScreenSeam;
  const float column = along <= kScreenSeam
                           ? kScreenPivotTexel[0] - kScreenTexelsPerUnit * along
                           : seamColumn * (kScreenFarEdge - along) / (kScreenFarEdge - kScreenSeam);
  const float row = kScreenPivotTexel[1] - kScreenTexelsPerUnit * up;
  *u = column / 128.0f;
  *v = 1.0f - row / 128.0f;
}

void AddWindscreenGlass(Shaper& s, Point baseRight, Point baseLeft, Point topRight, Point topLeft, Point out) {
  // The seam where the parked blade's line (-x) reaches kScreenSeam from the
  // pivot, on the base and top edges.
  const float seamX = WiperPivot(0).x - kScreenSeam;
  const auto seamOn = [seamX](Point right, Point left) {
    return Lerp(right, left, (seamX - right.x) / (left.x - right.x));
  };
  const Point baseSeam = seamOn(baseRight, baseLeft), topSeam = seamOn(topRight, topLeft);
  const Point quads[2][4] = {{baseRight, baseSeam, topSeam, topRight}, {baseSeam, baseLeft, topLeft, topSeam}};
  for (const auto& q : quads) {
    float u[4], v[4];
    for (int k = 0; k < 4; ++k) WindscreenUv(q[k], &u[k], &v[k]);
    s.QuadUv(q[0], q[1], q[2], q[3], out, CAR_GLASS, u, v);
  }
}

Range AddWiper(Shaper& s, int w) {
  const Frame f = WiperFrame(w);
  const Region black[6] = {kPlastic, kPlastic, kPlastic, kPlastic, kPlastic, kPlastic};
  Range range{int(s.Model()->vertices.size()), 0};
  // The arm from the pivot, and the blade under it along the glass.
  Block(s, f, {-0.015f, -0.008f, 0.0f}, {0.9f * kWiperLength, 0.008f, 0.012f}, CAR_BLACK, black);
  Block(s, f, {0.05f, -0.006f, -0.008f}, {kWiperLength, 0.006f, 0.0f}, CAR_BLACK, black);
  range.count = int(s.Model()->vertices.size()) - range.first;
  return range;
}

}  // namespace car_gen
