// Car against car in a multi-car race. Each car's body is a smooth potential
// field over a 3-D grid of weighted cells ("jeep.blb"); once per step every
// hull point of a car is tested against the fields of the other cars. A hit
// pushes both cars apart with impulses sized from their relative speed at
// the point, damps their spin, marks who touched whom and dents both hulls.

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Engine.h"
#include "physics/CarPhysics.h"
#include "race/GameLogic.h"

namespace {

constexpr float kFieldReach = 1.8f;         // cells: a cell adds nothing this far away or more
constexpr float kFieldReachSquaredBound = 3.3f;  // above 1.8^2 with room for rounding
constexpr float kPenetrationThreshold = 0.6f;
constexpr float kStillSpeed = 0.001f;       // relative speed at or below which no impulse flows
constexpr float kMaxDent = 0.8f;
constexpr float kFrontDentShare = 0.25f;    // of a front point's dent in a destruction derby

// A world vector in a car's body frame, by its current axes.
Vec3 IntoBody(const CarPhysics& car, const Vec3& v) {
  return Vec3{v.Dot(car.axisX), v.Dot(car.axisY), v.Dot(car.axisZ)};
}

// Moves hull point i of `car` by the body-frame vector `dent`: whole in a
// destruction derby, otherwise without its part along the point's normal.
// The triangles over the point are rebuilt after the step.
void MoveHullPoint(CarPhysics& car, int32_t i, const Vec3& dent, bool destruction) {
  Vec3 move = dent;
  if (!destruction) dent.RemoveComponent(&move, car.pointInfo[i].normal);
  car.bodyPoints[i].Add(move);
  car.pointInfo[i].displacement.Add(move);
  for (int32_t t = 0; t < car.triangleCount; ++t) {
    BodyTriangle& tri = car.triangles[t];
    if (tri.a == i || tri.b == i || tri.c == i) tri.dirty = 1;
  }
}

// 0.25 for a point in the front part of a car in a destruction derby.
float DentShare(const CarPhysics& car, int32_t i, bool destruction) {
  return destruction && car.loadedPoints[i].x < 0.7f * car.pointsMin.x ? kFrontDentShare : 1.0f;
}

// The spin damping factor of a hit: 0.9 for a spin across the push, up to 1
// for one along it; a point without spin speed takes 0.9.
float SpinKeep(const Vec3& n, const Vec3& r, const Vec3& rotation) {
  Vec3 spin;
  r.CrossTo(&spin, rotation);
  Vec3 direction;
  spin.NormalizedTo(&direction);
  return 0.9f + 0.1f * std::fabs(n.Dot(direction));
}

// How far from a car's centre (world units) a point can lie and still fall
// in the window GridPenetration looks at (the grid's bounds widened by 4
// cells along each body axis), with room for rounding and for axes that are
// unit only to rounding. Infinity when the car has no usable grid edge (its
// field then answers nothing anyway, or the numbers are not finite).
float WindowReach(const CarPhysics& car) {
  const float cellEdge = car.gridCellSize * car.carSize * gModelScale;
  if (!(cellEdge > 0.0f) || !std::isfinite(cellEdge)) return std::numeric_limits<float>::infinity();
  float squared = 0.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float lower = std::fabs(static_cast<float>(car.gridBounds[2 * axis]) - 4.0f);
    const float upper = std::fabs(static_cast<float>(car.gridBounds[2 * axis + 1]) + 4.0f);
    const float most = lower > upper ? lower : upper;
    squared += most * most;
  }
  return (std::sqrt(squared) * 1.01f + 1.0f) * cellEdge;
}

// The impulses of both cars before one pair's contact, to share out what the
// contact adds. Every hit point's impulse would cancel the relative speed at
// that point on its own, and they added up: with two cars overlapping deeply
// (a received state blends a car halfway into another one) each step turned
// their relative speed round and made it half again as large or more, and
// within a second the cars were thrown far off or their poses turned NaN.
// The hits of one contact act as one: their mean impulse, both cars' linear
// and angular impulses from it divided by the number of hits.
class PairImpulses {
 public:
  PairImpulses(const CarPhysics& a, const CarPhysics& b)
      : linearA_(a.linearImpulse), angularA_(a.angularImpulse), linearB_(b.linearImpulse),
        angularB_(b.angularImpulse) {}

  // A hit's spin damping, which scales what stood before it too.
  void Kept(float keepA, float keepB) {
    angularA_.ScaleInPlace(keepA);
    angularB_.ScaleInPlace(keepB);
  }

  void Share(CarPhysics* a, CarPhysics* b, int32_t hits) const {
    if (hits < 2) return;
    const float share = 1.0f / static_cast<float>(hits);
    Shrink(&a->linearImpulse, linearA_, share);
    Shrink(&a->angularImpulse, angularA_, share);
    Shrink(&b->linearImpulse, linearB_, share);
    Shrink(&b->angularImpulse, angularB_, share);
  }

 private:
  static void Shrink(Vec3* impulse, const Vec3& before, float share) {
    *impulse = Sum(before, Scaled(Difference(*impulse, before), share));
  }

  Vec3 linearA_;
  Vec3 angularA_;
  Vec3 linearB_;
  Vec3 angularB_;
};

}  // namespace

void CarPhysics::AddOtherCar(CarPhysics* other) {
  if (gMultiCar == 0 || other == nullptr || other == this) return;
  if (otherCarCount >= CAR_OTHER_CAR_LIMIT) return;
  otherCars[otherCarCount++] = other;
}

int CarPhysics::GridPenetration(float x, float y, float z, float threshold) const {
  if (gridCells == nullptr) return 0;
  const float cellEdge = gridCellSize * carSize * gModelScale;
  if (!(cellEdge > 0.0f)) return 0;
  Vec3 d{x - position.x, y - position.y, z - position.z};
  const float s = 1.0f / cellEdge;
  const float a = d.Dot(axisZ) * s;
  const float b = -d.Dot(axisX) * s;
  const float c = d.Dot(axisY) * s;
  // floor() of a point that is not finite, or far outside the grid, gives no
  // window; the float range check keeps the conversions to int defined.
  const float coords[3] = {a, b, c};
  int32_t low[3], high[3], extent[3];
  for (int axis = 0; axis < 3; ++axis) {
    const int32_t lower = gridBounds[2 * axis];
    const int32_t upper = gridBounds[2 * axis + 1];
    const float value = coords[axis];
    if (!(value > static_cast<float>(lower) - 4.0f && value < static_cast<float>(upper) + 4.0f)) {
      return 0;
    }
    const int32_t start = static_cast<int32_t>(std::floor(value)) - 1;
    low[axis] = start > lower ? start : lower;
    high[axis] = start + 4 < upper ? start + 4 : upper;  // the upper bound itself is excluded
    extent[axis] = upper - lower + 1;
  }
  // Cells clearly out of reach skip the square root; the reach itself is
  // tested on the distance as it stands. A row or layer whose own part of
  // the squared distance already reaches the bound is skipped whole: a
  // rounded sum never falls below a rounded sum of fewer of its
  // non-negative terms, so none of its cells would pass.
  float potential = 0.0f;
  for (int32_t k = low[2]; k < high[2]; ++k) {
    const float dz = c - static_cast<float>(k);
    const float zz = dz * dz;
    if (!(zz < kFieldReachSquaredBound)) continue;
    for (int32_t j = low[1]; j < high[1]; ++j) {
      const float dy = b - static_cast<float>(j);
      const float yy = dy * dy;
      if (!(yy + zz < kFieldReachSquaredBound)) continue;
      for (int32_t i = low[0]; i < high[0]; ++i) {
        const int32_t index = ((k - gridBounds[4]) * extent[1] + (j - gridBounds[2])) * extent[0] +
                              (i - gridBounds[0]);
        const CarGridCell& cell = gridCells[index];
        if (cell.id == -1) continue;
        const Vec3 offset{a - static_cast<float>(i), dy, dz};
        const float squared = offset.LengthSquared();
        if (!(squared < kFieldReachSquaredBound)) continue;
        const float dist = std::sqrt(squared);
        if (dist < kFieldReach) potential += (1.0f / (dist + 0.2f) - 0.5f) * cell.weight;
      }
    }
  }
  return potential > threshold ? 1 : 0;
}

void CarPhysics::CollideCars() {
  if (gMultiCar == 0) return;
  for (int32_t k = 0; k < otherCarCount && k < CAR_OTHER_CAR_LIMIT; ++k) {
    CarPhysics* other = otherCars[k];
    if (other == nullptr || other->frozen != 0) continue;
    // Points beyond the other car's window cannot touch its field.
    const float reach = WindowReach(*other);
    PairImpulses before(*this, *other);
    int32_t hits = 0;
    for (int32_t i = 0; i < pointCount; ++i) {
      const Vec3 rA = rotatedPoints[i];
      Vec3 p = position;
      p.Add(rA);
      if (Difference(p, other->position).LengthSquared() > reach * reach) continue;
      if (!other->GridPenetration(p.x, p.y, p.z, kPenetrationThreshold)) continue;
      if (other->netId >= 0 && other->netId < 8) collisionPartners |= uint8_t(1u << other->netId);
      if (netId >= 0 && netId < 8) other->collisionPartners |= uint8_t(1u << netId);

      Vec3 rB;
      p.Minus(&rB, other->position);
      Vec3 mine, theirs;
      rA.CrossTo(&mine, rotationVector);
      mine.Add(velocity);
      rB.CrossTo(&theirs, other->rotationVector);
      theirs.Add(other->velocity);
      Vec3 u;
      mine.Minus(&u, theirs);
      const float speed = u.Length();
      if (speed <= kStillSpeed) continue;
      ++hits;
      Vec3 n;
      u.DividedTo(&n, speed);
      float linearA, angularA, linearB, angularB;
      ImpulseResponse(rA, n, &linearA, &angularA);
      other->ImpulseResponse(rB, n, &linearB, &angularB);
      const float response = linearA + angularA + linearB + angularB;
      const float j = response > 0.0f ? n.Dot(u) / response : 0.0f;

      // The -0.01 r terms push each car a little toward its own centre, so
      // the two impulses are not exactly opposite.
      Vec3 impulseA, impulseB, inward;
      n.ScaledTo(&impulseA, -0.5f * j);
      rA.ScaledTo(&inward, 0.01f);
      impulseA.Sub(inward);
      ApplyImpulse(rA, impulseA);
      n.ScaledTo(&impulseB, 0.5f * j);
      rB.ScaledTo(&inward, 0.01f);
      impulseB.Sub(inward);
      other->ApplyImpulse(rB, impulseB);

      const float keepA = SpinKeep(n, rA, rotationVector);
      const float keepB = SpinKeep(n, rB, other->rotationVector);
      angularImpulse.ScaleInPlace(keepA);
      other->angularImpulse.ScaleInPlace(keepB);
      before.Kept(keepA, keepB);
      if (hullDenting) DentPair(i, impulseA, other, rB);
    }
    before.Share(this, other, hits);
  }
}

void CarPhysics::DentPair(int32_t i, Vec3 impulse, CarPhysics* other, Vec3 otherOffset) {
  if (i < 0 || i >= pointCount) return;
  const float m = impulse.Length();
  if (m == 0.0f) return;
  const PointInfo& info = pointInfo[i];
  if (!(m > info.dentThreshold)) return;
  Vec3 unit;
  impulse.DividedTo(&unit, m);
  const float e = std::fmin(m - info.dentOffset, kMaxDent);
  const bool destruction = gGameLogic.gameMode == MODE_DESTRUCTION;

  Vec3 dent;
  unit.ScaledTo(&dent, e * DentShare(*this, i, destruction));
  MoveHullPoint(*this, i, IntoBody(*this, dent), destruction);

  // The other car: its two hull points nearest the hit share the opposite
  // dent, the nearer taking the smaller share.
  if (other == nullptr || other->pointCount < 1) return;
  int32_t k1 = -1, k2 = -1;
  float d1 = 0.0f, d2 = 0.0f;
  for (int32_t k = 0; k < other->pointCount; ++k) {
    Vec3 gap;
    other->rotatedPoints[k].Minus(&gap, otherOffset);
    const float d = gap.LengthSquared();
    if (k1 < 0 || d < d1) {
      k2 = k1;
      d2 = d1;
      k1 = k;
      d1 = d;
    } else if (k2 < 0 || d < d2) {
      k2 = k;
      d2 = d;
    }
  }
  float w = 1.0f;  // a hull of one point: that point takes the whole dent
  if (k2 >= 0) w = d1 + d2 > 0.0f ? d1 / (d1 + d2) : 0.5f;
  Vec3 share;
  unit.ScaledTo(&share, -e * w * DentShare(*other, k1, destruction));
  MoveHullPoint(*other, k1, IntoBody(*other, share), destruction);
  if (k2 < 0) return;
  unit.ScaledTo(&share, -e * (1.0f - w) * DentShare(*other, k2, destruction));
  MoveHullPoint(*other, k2, IntoBody(*other, share), destruction);
}
