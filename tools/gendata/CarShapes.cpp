#include "gendata/CarShapes.h"

#include <cmath>
#include <vector>

namespace car_gen {

namespace {

constexpr float kPi = 3.14159265f;

float Length(Point p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

// Twice the triangle's area, world units squared; 0 below a hair.
float Area(Point a, Point b, Point c) {
  const Point e1 = {b.x - a.x, b.y - a.y, b.z - a.z}, e2 = {c.x - a.x, c.y - a.y, c.z - a.z};
  const float area = Length({e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x});
  return area > 1e-6f ? area : 0.0f;
}

}  // namespace

Point Add(Point a, Point b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point Sub(Point a, Point b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point Scale(Point a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Point Lerp(Point a, Point b, float t) { return Add(a, Scale(Sub(b, a), t)); }

Point Frame::Dir(float a, float b, float c) const {
  return Add(Add(Scale(A, a), Scale(B, b)), Scale(C, c));
}

Point Frame::At(float a, float b, float c) const { return Add(origin, Dir(a, b, c)); }

int Shaper::Vertex(Point p) {
  return model_->AddVertex({kUnits * p.x, kUnits * (p.y - lift_), kUnits * p.z});
}

void Shaper::Face(int a, int b, int c, Point out, uint16_t number, const float u[3],
                  const float v[3]) {
  const MeshPoint& pa = model_->vertices[a];
  const MeshPoint& pb = model_->vertices[b];
  const MeshPoint& pc = model_->vertices[c];
  const float length = Length(out);
  // Half a unit behind the face's middle, against `out`: the writer winds
  // the face so that its normal points there.
  const float back = length > 0 ? 0.5f / length : 0.0f;
  const MeshPoint inside = {(pa.x + pb.x + pc.x) / 3 - out.x * back,
                            (pa.y + pb.y + pc.y) / 3 - out.y * back,
                            (pa.z + pb.z + pc.z) / 3 - out.z * back};
  model_->AddFace(a, b, c, number, u, v, inside);
}

void Shaper::QuadUv(Point a, Point b, Point c, Point d, Point out, uint16_t number,
                    const float u[4], const float v[4]) {
  const int q[4] = {Vertex(a), Vertex(b), Vertex(c), Vertex(d)};
  const float u0[3] = {u[0], u[1], u[2]}, v0[3] = {v[0], v[1], v[2]};
  const float u1[3] = {u[2], u[3], u[0]}, v1[3] = {v[2], v[3], v[0]};
  // A quad with two corners on one point (where an arch meets the sill) is a
  // triangle: its empty half is left out.
  if (Area(a, b, c) > 0) Face(q[0], q[1], q[2], out, number, u0, v0);
  if (Area(c, d, a) > 0) Face(q[2], q[3], q[0], out, number, u1, v1);
}

void Shaper::Quad(Point a, Point b, Point c, Point d, Point out, uint16_t number, const Region& r) {
  const float u[4] = {r.u0, r.u1, r.u1, r.u0}, v[4] = {r.v0, r.v0, r.v1, r.v1};
  QuadUv(a, b, c, d, out, number, u, v);
}

void Shaper::Box(Point low, Point high, uint16_t number, const Region& r, bool inward) {
  const float s = inward ? -1.0f : 1.0f;
  const Point l = low, h = high;
  Quad({l.x, l.y, l.z}, {l.x, l.y, h.z}, {l.x, h.y, h.z}, {l.x, h.y, l.z}, {-s, 0, 0}, number, r);
  Quad({h.x, l.y, h.z}, {h.x, l.y, l.z}, {h.x, h.y, l.z}, {h.x, h.y, h.z}, {s, 0, 0}, number, r);
  Quad({l.x, l.y, l.z}, {h.x, l.y, l.z}, {h.x, l.y, h.z}, {l.x, l.y, h.z}, {0, -s, 0}, number, r);
  Quad({l.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, l.z}, {l.x, h.y, l.z}, {0, s, 0}, number, r);
  Quad({h.x, l.y, l.z}, {l.x, l.y, l.z}, {l.x, h.y, l.z}, {h.x, h.y, l.z}, {0, 0, -s}, number, r);
  Quad({l.x, l.y, h.z}, {h.x, l.y, h.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z}, {0, 0, s}, number, r);
}

void Shaper::Disc(const Frame& f, float radius, int sides, uint16_t number, const Region& r) {
  const int centre = Vertex(f.origin);
  std::vector<int> rim;
  for (int i = 0; i < sides; ++i) {
    const float angle = 2 * kPi * i / sides;
    rim.push_back(Vertex(f.At(0, radius * std::cos(angle), radius * std::sin(angle))));
  }
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
    const float u[3] = {r.U(0.5f + 0.5f * std::cos(a0)), r.U(0.5f + 0.5f * std::cos(a1)), r.U(0.5f)};
    const float v[3] = {r.V(0.5f + 0.5f * std::sin(a0)), r.V(0.5f + 0.5f * std::sin(a1)), r.V(0.5f)};
    Face(rim[i], rim[(i + 1) % sides], centre, f.A, number, u, v);
  }
}

void Shaper::Ring(const Frame& f, float inner, float outer, int sides, uint16_t number,
                  const Region& r) {
  std::vector<int> in, out;
  for (int i = 0; i < sides; ++i) {
    const float angle = 2 * kPi * i / sides;
    const float c = std::cos(angle), s = std::sin(angle);
    in.push_back(Vertex(f.At(0, inner * c, inner * s)));
    out.push_back(Vertex(f.At(0, outer * c, outer * s)));
  }
  const float share = inner / outer;
  for (int i = 0; i < sides; ++i) {
    const int j = (i + 1) % sides;
    const float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
    const float c0 = 0.5f * std::cos(a0), s0 = 0.5f * std::sin(a0);
    const float c1 = 0.5f * std::cos(a1), s1 = 0.5f * std::sin(a1);
    const float u0[3] = {r.U(0.5f + c0), r.U(0.5f + c1), r.U(0.5f + c1 * share)};
    const float v0[3] = {r.V(0.5f + s0), r.V(0.5f + s1), r.V(0.5f + s1 * share)};
    Face(out[i], out[j], in[j], f.A, number, u0, v0);
    const float u1[3] = {r.U(0.5f + c1 * share), r.U(0.5f + c0 * share), r.U(0.5f + c0)};
    const float v1[3] = {r.V(0.5f + s1 * share), r.V(0.5f + s0 * share), r.V(0.5f + s0)};
    Face(in[j], in[i], out[i], f.A, number, u1, v1);
  }
}

// ---------------------------------------------------------------------------
// The wheel

namespace {

// A point of the wheel's profile: axial position (toward the outer face)
// and radius.
struct Profile {
  float a, r;
};

constexpr float kTreadHalf = 0.11f;   // tread face, either side of the middle
constexpr float kGroove = 0.018f;     // depth between the blocks

// The sidewall, rim and hub of one side, from the tyre's shoulder inward.
const Profile kSideRings[] = {
    {0.130f, 0.385f},  // shoulder
    {0.138f, 0.330f},  // sidewall bulge
    {0.120f, 0.268f},  // bead, the rim's lip
    {0.095f, 0.255f},  // rim dish
    {0.070f, 0.235f},  // face plate's outer edge
    {0.070f, 0.200f},  // holes from here ...
    {0.070f, 0.120f},  // ... to here
    {0.070f, 0.085f},
    {0.095f, 0.060f},  // hub cap
};
constexpr int kSideRingCount = sizeof(kSideRings) / sizeof(kSideRings[0]);
constexpr int kHoleBand = 5;   // the band from ring 5 to ring 6 has the holes
constexpr float kCapA = 0.100f;
constexpr float kHoleDepth = 0.035f;
constexpr float kDrumA = 0.030f;
constexpr float kDrumRadius = 0.21f;

class WheelBuilder {
 public:
  WheelBuilder(Shaper& shaper, const Frame& f, int sides) : s_(shaper), f_(f), sides_(sides) {}

  float Angle(float i) const { return 2 * kPi * i / sides_; }
  Point At(float a, float r, float i) const {
    return f_.At(a, r * std::cos(Angle(i)), r * std::sin(Angle(i)));
  }
  Point Out(float a, float r, float i) const {
    return f_.Dir(a, r * std::cos(Angle(i)), r * std::sin(Angle(i)));
  }
  Point Tangent(float i) const { return f_.Dir(0, -std::sin(Angle(i)), std::cos(Angle(i))); }

  // Planar picture of one side: the region's disc spans the tyre's radius.
  void Planar(const Region& r, float radius, float i, float* u, float* v) const {
    *u = r.U(0.5f + 0.5f * radius / kTyreRadius * std::cos(Angle(i)));
    *v = r.V(0.5f + 0.5f * radius / kTyreRadius * std::sin(Angle(i)));
  }

  // Block tread on the half from the middle toward side h (+1 outer, -1
  // inner), the blocks of the two halves staggered by one segment.
  void TreadHalf(float h) {
    for (int i = 0; i < sides_; ++i) {
      const bool block = (i + (h > 0 ? 0 : 1)) % 2 == 0;
      const float r = block ? kTyreRadius : kTyreRadius - kGroove;
      const float edge = h * kTreadHalf;
      const float u0 = kTread.U(float(i % 4) / 4), u1 = kTread.U(float(i % 4 + 1) / 4);
      const float uv_u[4] = {u0, u1, u1, u0};
      const float vm = kTread.V(0.5f), ve = kTread.V(h > 0 ? 1.0f : 0.0f);
      const float uv_v[4] = {vm, vm, ve, ve};
      s_.QuadUv(At(0, r, i), At(0, r, i + 1), At(edge, r, i + 1), At(edge, r, i), Out(0, 1, i + 0.5f),
                CAR_BLACK, uv_u, uv_v);
      // Shoulder: from the tread's edge down to the sidewall.
      const Profile sh = kSideRings[0];
      s_.Quad(At(edge, r, i), At(edge, r, i + 1), At(h * sh.a, sh.r, i + 1), At(h * sh.a, sh.r, i),
              Out(h * 0.6f, 0.8f, i + 0.5f), CAR_BLACK, kPlastic);
      if (!block) continue;
      const float low = kTyreRadius - kGroove;
      const Region wall = {kTread.u0, kTread.v0, kTread.U(0.1f), kTread.V(0.1f)};
      s_.Quad(At(0, low, i), At(edge, low, i), At(edge, r, i), At(0, r, i), Scale(Tangent(i), -1),
              CAR_BLACK, wall);
      s_.Quad(At(0, low, i + 1), At(edge, low, i + 1), At(edge, r, i + 1), At(0, r, i + 1),
              Tangent(i + 1), CAR_BLACK, wall);
      s_.Quad(At(0, low, i), At(0, low, i + 1), At(0, r, i + 1), At(0, r, i), f_.Dir(-h, 0, 0),
              CAR_BLACK, wall);
    }
  }

  // Rings of shared vertices for one side, h = +1 outer, -1 inner.
  void Side(float h) {
    std::vector<std::vector<int>> rings(kSideRingCount);
    for (int k = 0; k < kSideRingCount; ++k) {
      for (int i = 0; i < sides_; ++i) rings[k].push_back(s_.Vertex(At(h * kSideRings[k].a, kSideRings[k].r, i)));
    }
    for (int k = 0; k + 1 < kSideRingCount; ++k) {
      const Profile p0 = kSideRings[k], p1 = kSideRings[k + 1];
      // Normal of the profile segment on the side away from the wheel's middle plane.
      Profile n = {p0.r - p1.r, p1.a - p0.a};
      if (n.a < 0 || (n.a == 0 && n.r < 0)) n = {-n.a, -n.r};
      const Region& region = k < 2 ? kSidewall : kRimFace;
      for (int i = 0; i < sides_; ++i) {
        if (k == kHoleBand && Hole(i)) continue;
        const int j = (i + 1) % sides_;
        float u[4], v[4];
        Planar(region, p0.r, i, &u[0], &v[0]);
        Planar(region, p0.r, i + 1, &u[1], &v[1]);
        Planar(region, p1.r, i + 1, &u[2], &v[2]);
        Planar(region, p1.r, i, &u[3], &v[3]);
        const Point out = Out(h * n.a, n.r, i + 0.5f);
        const float ua[3] = {u[0], u[1], u[2]}, va[3] = {v[0], v[1], v[2]};
        const float ub[3] = {u[2], u[3], u[0]}, vb[3] = {v[2], v[3], v[0]};
        s_.Face(rings[k][i], rings[k][j], rings[k + 1][j], out, CAR_BLACK, ua, va);
        s_.Face(rings[k + 1][j], rings[k + 1][i], rings[k][i], out, CAR_BLACK, ub, vb);
      }
    }
    // The hub cap's point.
    const int cap = s_.Vertex(f_.At(h * kCapA, 0, 0));
    const std::vector<int>& last = rings[kSideRingCount - 1];
    for (int i = 0; i < sides_; ++i) {
      float u[3], v[3];
      Planar(kRimFace, kSideRings[kSideRingCount - 1].r, i, &u[0], &v[0]);
      Planar(kRimFace, kSideRings[kSideRingCount - 1].r, i + 1, &u[1], &v[1]);
      u[2] = kRimFace.U(0.5f), v[2] = kRimFace.V(0.5f);
      s_.Face(last[i], last[(i + 1) % sides_], cap, f_.Dir(h, 0, 0), CAR_BLACK, u, v);
    }
    HoleWalls(h);
    // The brake drum behind the holes.
    Frame drum = f_;
    drum.origin = f_.At(h * kDrumA, 0, 0);
    drum.A = f_.Dir(h, 0, 0);
    s_.Disc(drum, kDrumRadius, sides_, CAR_BLACK, kSteel);
  }

  // A smooth tread band over the whole width, for a wheel seen from one side.
  void PlainTread() {
    const Profile sh = kSideRings[0];
    for (int i = 0; i < sides_; ++i) {
      const Region part = {kTread.U(float(i % 4) / 4), kTread.v0, kTread.U(float(i % 4 + 1) / 4), kTread.v1};
      s_.Quad(At(-sh.a, sh.r, i), At(-sh.a, sh.r, i + 1), At(sh.a, sh.r, i + 1), At(sh.a, sh.r, i),
              Out(0, 1, i + 0.5f), CAR_BLACK, part);
    }
  }

  bool Hole(int i) const { return i % 4 == 1 || i % 4 == 2; }

  // The walls round each hole of the face plate, from the plate into the rim.
  void HoleWalls(float h) {
    const float a0 = h * kSideRings[kHoleBand].a, a1 = a0 - h * kHoleDepth;
    const float outer = kSideRings[kHoleBand].r, inner = kSideRings[kHoleBand + 1].r;
    for (int i = 0; i < sides_; ++i) {
      if (!Hole(i)) continue;
      s_.Quad(At(a0, outer, i), At(a0, outer, i + 1), At(a1, outer, i + 1), At(a1, outer, i),
              Out(0, -1, i + 0.5f), CAR_BLACK, kSteel);
      s_.Quad(At(a0, inner, i), At(a0, inner, i + 1), At(a1, inner, i + 1), At(a1, inner, i),
              Out(0, 1, i + 0.5f), CAR_BLACK, kSteel);
      if (!Hole(i - 1 < 0 ? sides_ - 1 : i - 1)) {
        s_.Quad(At(a0, inner, i), At(a0, outer, i), At(a1, outer, i), At(a1, inner, i), Tangent(i),
                CAR_BLACK, kSteel);
      }
      if (!Hole((i + 1) % sides_)) {
        s_.Quad(At(a0, inner, i + 1), At(a0, outer, i + 1), At(a1, outer, i + 1),
                At(a1, inner, i + 1), Scale(Tangent(i + 1), -1), CAR_BLACK, kSteel);
      }
    }
  }

 private:
  Shaper& s_;
  Frame f_;
  int sides_;
};

}  // namespace

void AddWheel(Shaper& shaper, const Frame& f, int sides) {
  WheelBuilder wheel(shaper, f, sides);
  for (float h : {1.0f, -1.0f}) {
    wheel.TreadHalf(h);
    wheel.Side(h);
  }
}

void AddSpareWheel(Shaper& shaper, const Frame& f, int sides) {
  WheelBuilder wheel(shaper, f, sides);
  wheel.PlainTread();
  wheel.Side(1.0f);
}

}  // namespace car_gen
