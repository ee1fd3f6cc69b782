// A wheel against the ground: the terrain triangles near it, the tyre's
// cylinder against every primitive of its contact buffer, the averaged
// contact, the suspension force on the body and the tyre load. Also the axle
// direction of a wheel pair and the wheel's drawing matrix.
//
// Single precision in the written order: replays and network races
// re-simulate and need bit-identical results. Every direction taken from a
// vector that may vanish is guarded (a zero vector stays zero).

#include <cmath>
#include <cstring>

#include "physics/CarPhysics.h"
#include "physics/CarSetup.h"
#include "terrain/GroundMap.h"

namespace {

constexpr float kCellReachShare = 0.34f;    // of the radius: how near a cell edge pulls in the neighbour
constexpr float kReachSlack = 1.001f;
constexpr float kDominantNormal = 0.577f;   // about 1 / sqrt(3)
constexpr float kNoContactDepth = -1e10f;
constexpr float kTinyLength = 1e-10f;
constexpr float kStiffSpringGain = 0.33f;   // per unit of gStiffSuspension
constexpr float kStiffDamperGain = 0.2f;
constexpr float kHardHitTravel = 0.125f;    // of the radius, in one step
constexpr int32_t kDamageStartMs = 3000;    // no suspension damage before this physicsClock
constexpr float kHitScale = 0.023333f;
constexpr float kHitLoss = 150.0f;
constexpr float kHealthFloor = 0.2f;
constexpr float kWornSpringHealth = 0.9f;   // below this a spring gives way at its limit
constexpr float kDamageDragGain = 2000.0f;
constexpr float kWheelMassShare = 0.085f;   // of the car's mass, for the wheel's own reaction
constexpr float kBentAxleGain = 0.25f;
constexpr float kTwoPi = 6.2831855f;

enum : int32_t {
  PASS_FACES = 1,
  PASS_EDGES = 2,
  PASS_CORNERS = 4,
  RECORD_TRIANGLE = 1,
  RECORD_CAPSULE = 2,
};

// -unit(v): the direction from a point toward the surface point v away from
// it; `fallback` when v has no direction.
Vec3 TowardSurface(const Vec3& v, const Vec3& fallback) {
  if (!(v.Length() > kTinyLength)) return fallback;
  Vec3 n;
  v.NormalizedTo(&n);
  n.NegatedTo(&n);
  return n;
}

void Coordinates2D(const Vec3& v, int droppedAxis, float* u, float* w) {
  if (droppedAxis == 0) {
    *u = v.y;
    *w = v.z;
  } else if (droppedAxis == 1) {
    *u = v.x;
    *w = v.z;
  } else {
    *u = v.x;
    *w = v.y;
  }
}

float EdgeCross(const Vec3& from, const Vec3& to, const Vec3& p, int droppedAxis) {
  float u0, w0, u1, w1;
  Coordinates2D(Difference(from, p), droppedAxis, &u0, &w0);
  Coordinates2D(Difference(to, p), droppedAxis, &u1, &w1);
  return u0 * w1 - w0 * u1;
}

void WriteContact(WheelContact* contact, const Vec3& normal, float planeD, const Vec3& offset,
                  float depth) {
  contact->normal = normal;
  contact->planeD = planeD;
  contact->offset = offset;
  contact->depth = depth;
}

// The foot of the centre on the triangle's plane, when it lies inside.
int TyreAgainstFace(WheelContact* contact, const Vec3& centre, float s, const TriangleRecord& t) {
  const Vec3 foot = Difference(centre, Scaled(t.normal, s));
  const int dropped = std::fabs(t.normal.x) > kDominantNormal   ? 0
                      : std::fabs(t.normal.y) > kDominantNormal ? 1
                                                                : 2;
  if (!InsideTriangle2D(t.a, t.b, t.c, foot, dropped)) return 0;
  contact->normal = t.normal;
  contact->planeD = t.planeD;
  contact->offset = Difference(foot, centre);
  return 1;
}

// The nearest point of an edge's inside. A centre lying on the edge line has
// no direction toward it: the face's normal stands in, as for a face contact.
int TyreAgainstEdges(WheelContact* contact, const Vec3& centre, float reach,
                     const TriangleRecord& t) {
  struct Edge {
    const Vec3* start;
    const Vec3* direction;
    float length;
  };
  const Edge edges[3] = {{&t.a, &t.dirAB, t.lenAB}, {&t.a, &t.dirAC, t.lenAC},
                         {&t.b, &t.dirBC, t.lenBC}};
  for (const Edge& edge : edges) {
    const Vec3 d = Difference(centre, *edge.start);
    const float along = d.Dot(*edge.direction);
    if (!(along > 0.0f && along < edge.length)) continue;
    Vec3 p;
    d.RemoveComponent(&p, *edge.direction);
    if (!(p.LengthSquared() < reach * reach)) continue;
    const Vec3 normal = TowardSurface(p, t.normal);
    Vec3 offset;
    p.NegatedTo(&offset);
    WriteContact(contact, normal, normal.Dot(*edge.start), offset, reach - p.Length());
    return 1;
  }
  return 0;
}

int TyreAgainstCorners(WheelContact* contact, const Vec3& centre, float reach,
                       const TriangleRecord& t) {
  const Vec3* corners[3] = {&t.a, &t.b, &t.c};
  for (const Vec3* corner : corners) {
    const Vec3 d = Difference(centre, *corner);
    if (!(d.LengthSquared() < reach * reach)) continue;
    const Vec3 normal = TowardSurface(d, t.normal);
    WriteContact(contact, normal, normal.Dot(*corner), Difference(*corner, centre),
                 reach - d.Length());
    return 1;
  }
  return 0;
}

// The surface point of a capsule part of radius `radius` around axis point
// `near`, seen from the centre at `across` = centre - near.
void WriteCapsuleContact(WheelContact* contact, const Vec3& across, const Vec3& near,
                         float reach, float radius) {
  const Vec3 normal = TowardSurface(across, Vec3{});
  Vec3 offset;
  across.NegatedTo(&offset);
  offset.Sub(Scaled(normal, radius));
  WriteContact(contact, normal, normal.Dot(near) - radius, offset,
               reach + radius - across.Length());
}

// Along its side, or past either end against the spherical cap there (end a
// tried first): the posts stand on the ground, so the caps only round off
// what would otherwise be an open end.
int TyreAgainstCapsule(WheelContact* contact, const Vec3& centre, float reach,
                       const TriangleRecord& capsule) {
  const float radius = capsule.planeD;  // a capsule keeps its radius in the last word
  const float limit = reach + radius;
  const Vec3 d = Difference(centre, capsule.a);
  const float along = d.Dot(capsule.dirAB);
  if (along > 0.0f && along < capsule.lenAB) {
    Vec3 p;
    d.RemoveComponent(&p, capsule.dirAB);
    if (!(p.LengthSquared() < limit * limit)) return 0;
    WriteCapsuleContact(contact, p, capsule.a, reach, radius);
    return 1;
  }
  const Vec3* ends[2] = {&capsule.a, &capsule.b};
  for (const Vec3* end : ends) {
    const Vec3 e = Difference(centre, *end);
    if (!(e.LengthSquared() < limit * limit)) continue;
    WriteCapsuleContact(contact, e, *end, reach, radius);
    return 1;
  }
  return 0;
}

// Reach of the tyre's cylinder along a primitive's normal: the radius when
// the normal is across the axle, the half width when along it. The floor at
// 0 keeps a non-unit axle or normal from taking a root of a negative number.
float TyreReach(const Wheel& wheel, const TriangleRecord& record) {
  const float c = std::fabs(record.normal.Dot(wheel.axle));
  const float across = kReachSlack - c * c;
  return std::sqrt(across > 0.0f ? across : 0.0f) * wheel.radius + c * wheel.halfWidth;
}

// Cell and place inside it of one world coordinate. A coordinate far outside
// the world (or NaN) takes cell 0, which keeps the integer conversion defined.
void SplitCoordinate(float world, int* cell, float* fraction) {
  const float grid = world / GROUND_CELL_SIZE;
  float floored = std::floor(grid);
  if (!(std::fabs(floored) < 1e9f)) floored = 0.0f;
  *cell = static_cast<int>(floored);
  *fraction = grid - floored;
}

bool SameBits(const Vec3& p, const Vec3& q) { return std::memcmp(&p, &q, sizeof p) == 0; }

// A slot still holding the same ground triangle from the last step (Set is
// a function of the corners alone) keeps it as it is.
void AddCellTriangles(ContactBuffer* buffer, int i, int j) {
  for (int upper = 0; upper < 2; ++upper) {
    if (buffer->count >= CONTACT_RECORD_LIMIT) return;
    Vec3 a, b, c;
    GroundCellTriangle(i, j, upper, &a, &b, &c);
    TriangleRecord& record = buffer->records[buffer->count++];
    if (record.type == RECORD_TRIANGLE && SameBits(record.a, a) && SameBits(record.b, b) &&
        SameBits(record.c, c)) {
      continue;
    }
    record.Set(a, b, c);
  }
}

// The wheel's own cell, and a neighbour row or column only when the wheel
// is within r x 0.34 (in cell units) of that side.
void AddGroundTriangles(Wheel* wheel) {
  int i, j;
  float fx, fz;
  SplitCoordinate(wheel->position.x, &i, &fx);
  SplitCoordinate(wheel->position.z, &j, &fz);
  gGroundCell = GroundCell{i, j, fx, fz};
  const float q = wheel->radius * kCellReachShare;
  for (int dj = -1; dj <= 1; ++dj) {
    if ((dj < 0 && fz > q) || (dj > 0 && fz < 1.0f - q)) continue;
    for (int di = -1; di <= 1; ++di) {
      if ((di < 0 && fx > q) || (di > 0 && fx < 1.0f - q)) continue;
      AddCellTriangles(wheel->contacts, i + di, j + dj);
    }
  }
}

void LiftOutOfGround(Wheel* wheel) {
  const float h = GroundHeightAt(wheel->position.x, wheel->position.z);
  if (h > wheel->position.y) {
    wheel->position.y = h;
    wheel->velocity.y = 0.0f;
  }
}

// Depth-weighted sums of the contacts of one step.
struct ContactSums {
  Vec3 normal;
  Vec3 offset;
  float weight = 0.0f;
  float alignment = 0.0f;  // of the deepest contact
};

void AddContact(Wheel* wheel, ContactSums* sums) {
  const WheelContact& contact = wheel->contacts->current;
  sums->normal.Add(Scaled(contact.normal, contact.depth));
  sums->offset.Add(Scaled(contact.offset, contact.depth));
  sums->weight += contact.depth;
  WheelContact& best = wheel->bestContact->current;
  if (contact.depth > best.depth) {
    WriteContact(&best, contact.normal, contact.planeD, contact.offset, contact.depth);
    sums->alignment = wheel->alignment;
  }
}

// Faces first, then edges, then corners, each over every record; a contact
// pushes the wheel out at once, so later tests see the moved centre.
void SearchContacts(Wheel* wheel, ContactSums* sums) {
  ContactBuffer* buffer = wheel->contacts;
  const int32_t count = buffer->count < CONTACT_RECORD_LIMIT ? buffer->count : CONTACT_RECORD_LIMIT;
  // The reach depends on the axle and the record only, not on the centre
  // the contacts move: once per record serves all three passes.
  float reach[CONTACT_RECORD_LIMIT];
  for (int32_t k = 0; k < count; ++k) reach[k] = TyreReach(*wheel, buffer->records[k]);
  const int32_t passes[3] = {PASS_FACES, PASS_EDGES, PASS_CORNERS};
  for (int32_t pass : passes) {
    buffer->current.passMask = pass;
    for (int32_t k = 0; k < count; ++k) {
      const TriangleRecord& record = buffer->records[k];
      if (!TyreAgainstPrimitive(buffer, wheel->position, reach[k], record)) continue;
      if (!(buffer->current.depth > 0.0f)) continue;
      wheel->flags |= WHEEL_IN_CONTACT;
      wheel->ContactResponse();
      AddContact(wheel, sums);
    }
  }
}

// The contact everything after the search uses: the deepest one's depth,
// the depth-weighted offset and normal, the plane through the averaged
// point. The wheel loses its velocity into that plane.
void AverageContacts(Wheel* wheel, const ContactSums& sums) {
  WheelContact& contact = wheel->contacts->current;
  const WheelContact& best = wheel->bestContact->current;
  wheel->alignment = sums.alignment;
  WriteContact(&contact, best.normal, best.planeD, best.offset, best.depth);
  sums.offset.DividedTo(&contact.offset, sums.weight);
  Vec3 mean;
  sums.normal.DividedTo(&mean, sums.weight);
  // Contacts without a direction (a centre on a post's axis) leave the sum
  // without one: the normal then stays zero.
  mean.NormalizedTo(&contact.normal);
  Vec3 point = wheel->position;
  point.Add(contact.offset);
  contact.planeD = point.Dot(contact.normal);
  wheel->normalLoss.Add(wheel->velocity);
  Vec3 kept;
  wheel->velocity.RemoveComponent(&kept, contact.normal);
  wheel->velocity = kept;
  wheel->normalLoss.Sub(wheel->velocity);
  Vec3 rimDirection;
  wheel->axle.CrossTo(&rimDirection, contact.offset);
  rimDirection.NormalizedTo(&rimDirection);
  wheel->slideVelocity = wheel->velocity;
  wheel->slideVelocity.Add(Scaled(rimDirection, wheel->spin * wheel->radius));
}

// A hard hit on the suspension after the start wears spring and damper.
void DamageSuspension(Wheel* wheel, const CarPhysics& car) {
  const float jump = std::fabs(wheel->prevTravel - wheel->travel);
  if (car.hullDenting != 0 && jump > wheel->radius * kHardHitTravel &&
      car.physicsClock > kDamageStartMs) {
    const float u = jump / wheel->radius * kHitScale;
    float health = wheel->health - kHitLoss * u * u;
    if (health < kHealthFloor) health = kHealthFloor;
    wheel->health = health;
    wheel->damperHealth = health;
  }
  const float wear = 1.0f - wheel->health;
  wheel->damageDrag = wear * wear * kDamageDragGain;
}

// Spring and damper along the body's up axis.
float SpringForce(const Wheel& wheel) {
  const float k1 = 1.0f + kStiffSpringGain * gStiffSuspension;
  const float k2 = 1.0f + kStiffDamperGain * gStiffSuspension;
  float s = wheel.travel * wheel.spring * k1;
  if (wheel.travel >= wheel.maxLift - wheel.mountHeight && wheel.health < kWornSpringHealth) {
    s *= wheel.health;
  }
  s -= (wheel.prevTravel - wheel.travel) * wheel.damperHealth * wheel.damper * k2;
  return s;
}

// The stiffness that holds the wheel at its mount along one body axis.
Vec3 MountHold(const Wheel& wheel, float offset, float prevOffset, const Vec3& axis) {
  return Scaled(axis, wheel.moveForce * (offset - (prevOffset - offset) * wheel.moveDamping));
}

Vec3 PointVelocity(const CarPhysics& car, const Vec3& point) {
  Vec3 spin;
  Difference(point, car.position).CrossTo(&spin, car.rotationVector);
  spin.Add(car.velocity);
  return spin;
}

// The body meets the ground at the contact under the mount: the more the
// contact plane leans from the body's up axis, the harder.
void BodyAtContact(const Wheel& wheel, CarPhysics* car) {
  const WheelContact& contact = wheel.contacts->current;
  Vec3 point = wheel.position;
  point.Sub(Scaled(car->axisX, wheel.foreAftOffset));
  point.Sub(Scaled(car->axisZ, wheel.lateralOffset));
  point.Add(contact.offset);
  const float lean = 1.0f - std::fabs(contact.normal.Dot(car->axisY));
  const Vec3 moved = Scaled(PointVelocity(*car, point), lean);
  const float plane[4] = {contact.normal.x, contact.normal.y, contact.normal.z, contact.planeD};
  car->RespondPointContact(point, moved, moved, plane, -1, 0);
}

// The spring, the damper and the mount's hold between wheel and body.
// Returns the force the body received.
Vec3 Suspension(Wheel* wheel, CarPhysics* car) {
  const Vec3 d = Difference(wheel->position, car->position);
  wheel->travel = d.Dot(car->axisY) - wheel->mountHeight;
  DamageSuspension(wheel, *car);
  Vec3 force = Scaled(car->axisY, SpringForce(*wheel));
  wheel->foreAftOffset = d.Dot(car->axisX) - wheel->mount.x;
  force.Add(MountHold(*wheel, wheel->foreAftOffset, wheel->prevForeAftOffset, car->axisX));
  wheel->lateralOffset = d.Dot(car->axisZ) - wheel->mount.z;
  force.Add(MountHold(*wheel, wheel->lateralOffset, wheel->prevLateralOffset, car->axisZ));
  if (wheel->flags & WHEEL_IN_CONTACT) BodyAtContact(*wheel, car);
  wheel->springForce = force;
  car->ApplyImpulse(d, force);
  Vec3 reaction;
  force.DividedTo(&reaction, car->mass * kWheelMassShare);
  wheel->acceleration.Sub(reaction);
  // A wheel in the air has no contact this step: the buffer's offset is an
  // old step's, which a replay snapshot does not carry.
  Vec3 contactPoint = wheel->position;
  if (wheel->flags & WHEEL_IN_CONTACT) contactPoint.Add(wheel->contacts->current.offset);
  wheel->contactVelocity = PointVelocity(*car, contactPoint);
  return force;
}

// Half the new normal force and half the last load, within 0 and the car's
// weight.
void UpdateLoad(Wheel* wheel, const CarPhysics& car, const Vec3& force) {
  if (!(wheel->flags & WHEEL_IN_CONTACT)) {
    wheel->load = 0.0f;
    return;
  }
  float load = (std::fabs(force.Dot(wheel->contacts->current.normal)) + wheel->load) / 2.0f;
  const float weight = gGravityStep * car.mass;
  if (load < 0.0f) load = 0.0f;
  if (load > weight) load = weight;
  wheel->load = load;
}

// The vector (0, bend, 0) turned about the unit axle line by minus the
// wheel's angle taken into 0 .. 2 pi.
Vec3 BentAxle(const Vec3& line, float bend, float angle) {
  float turned = std::fmod(angle, kTwoPi);
  if (turned < 0.0f) turned += kTwoPi;
  Vec3 v{0.0f, bend, 0.0f};
  v.RotateAroundAxis(line, -turned);
  return v;
}

}  // namespace

void TriangleRecord::Set(const Vec3& first, const Vec3& second, const Vec3& third) {
  type = RECORD_TRIANGLE;
  a = first;
  b = second;
  c = third;
  b.Minus(&dirAB, a);
  lenAB = dirAB.NormalizeSafe();
  c.Minus(&dirBC, b);
  lenBC = dirBC.NormalizeSafe();
  c.Minus(&dirAC, a);
  lenAC = dirAC.NormalizeSafe();
  dirAC.CrossTo(&normal, dirAB);
  normal.NormalizedTo(&normal);
  planeD = normal.Dot(a);
}

int InsideTriangle2D(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& p,
                     int droppedAxis) {
  const float ab = EdgeCross(a, b, p, droppedAxis);
  const float bc = EdgeCross(b, c, p, droppedAxis);
  const float ca = EdgeCross(c, a, p, droppedAxis);
  return static_cast<int>((ab > 0.0f && bc > 0.0f && ca > 0.0f) ||
                          (ab < 0.0f && bc < 0.0f && ca < 0.0f));
}

int TyreAgainstPrimitive(ContactBuffer* buffer, const Vec3& centre, float reach,
                         const TriangleRecord& record) {
  WheelContact* contact = &buffer->current;
  if (record.type == RECORD_CAPSULE) return TyreAgainstCapsule(contact, centre, reach, record);
  const float s = record.normal.Dot(centre) - record.planeD;
  if (!(std::fabs(s) < reach)) return 0;
  contact->depth = reach - std::fabs(s);
  const int32_t mask = contact->passMask;
  if ((mask & PASS_FACES) && TyreAgainstFace(contact, centre, s, record)) return 1;
  if ((mask & PASS_EDGES) && TyreAgainstEdges(contact, centre, reach, record)) return 1;
  if ((mask & PASS_CORNERS) && TyreAgainstCorners(contact, centre, reach, record)) return 1;
  return 0;
}

void Wheel::ContactResponse() {
  WheelContact& contact = contacts->current;
  const Vec3& n = contact.normal;
  const float along = n.Dot(axle);
  // An axle along the normal leaves no direction across it: the cylinder's
  // flat side is then the furthest point.
  Vec3 across = Difference(n, Scaled(axle, along));
  across.NormalizedTo(&across);
  contact.offset = Scaled(across, radius);
  contact.offset.Add(Scaled(axle, along * halfWidth));
  axle.CrossTo(&rollDir, n);
  alignment = rollDir.NormalizeSafe();
  position.Sub(Scaled(n, contact.depth));
}

void WheelGroundContact(Wheel* wheel, CarPhysics* car, const float* /*throttle: no use here*/) {
  if (!wheel->Ready()) return;
  AddGroundTriangles(wheel);
  LiftOutOfGround(wheel);
  wheel->flags &= ~WHEEL_IN_CONTACT;
  wheel->contacts->current.depth = kNoContactDepth;
  wheel->bestContact->current.depth = kNoContactDepth;
  ContactSums sums;
  SearchContacts(wheel, &sums);
  if (wheel->flags & WHEEL_IN_CONTACT) AverageContacts(wheel, sums);
  const Vec3 force = Suspension(wheel, car);
  UpdateLoad(wheel, *car, force);
}

void Wheel::UpdateAxle(Vec3 forward) {
  // The last wheel of an odd count has no pair.
  if (partner == nullptr) return;
  Vec3 line;
  Difference(partner->position, position).NormalizedTo(&line);
  Vec3 steered = Scaled(forward, steerAngle);
  steered.Add(line);
  Vec3 shared;
  steered.NormalizedTo(&shared);
  shared.NegatedTo(&shared);
  const float bend = (1.0f - health) * kBentAxleGain;
  axle = shared;
  axle.Add(BentAxle(line, bend, angle));
  axle.Normalize();
  partner->axle = shared;
  partner->axle.Sub(BentAxle(line, bend, partner->angle));
  partner->axle.Normalize();
}

float* CarPhysics::GetWheelMatrix(float* out, int32_t wheelIndex) const {
  for (int k = 0; k < 16; ++k) out[k] = (k % 5 == 0) ? 1.0f : 0.0f;
  if (wheelIndex < 0 || wheelIndex >= wheelCount) return out;
  const Wheel& wheel = wheels[wheelIndex];
  Vec3 axleColumn = wheel.drawAxle;
  Vec3 spokeB;
  axisX.CrossTo(&spokeB, axleColumn);
  spokeB.NormalizedTo(&spokeB);
  Vec3 spokeC;
  axleColumn.CrossTo(&spokeC, spokeB);
  spokeC.NormalizedTo(&spokeC);
  spokeB.RotateAroundAxis(axleColumn, -wheel.drawAngle);
  spokeC.RotateAroundAxis(axleColumn, -wheel.drawAngle);
  const bool unmirrored = wheelIndex == 0 || wheelIndex == 2 || wheelIndex == 4;
  if (!unmirrored) axleColumn.NegatedTo(&axleColumn);
  const Vec3 columns[3] = {axleColumn, spokeB, spokeC};
  for (int c = 0; c < 3; ++c) {
    out[c] = columns[c].x;
    out[4 + c] = columns[c].y;
    out[8 + c] = columns[c].z;
  }
  return out;
}
