// The car against the terrain objects in its step: which objects lie near
// the hull (both collision trees), and each of them by its physics type:
// arms that swing or fall when hit (bushes, flags, barrels, cones, gate
// posts), posts the wheels run against, cushions that damp and push away,
// and two-bar fences. Shaped solids and water are in ShapeCollision.cpp.
//
// Objects are in map units; the car works in world units (map x 3).
// Single precision in the written order, like the rest of the step: replays
// re-simulate and need bit-identical results. Every direction taken from a
// vector that may vanish is guarded (a zero vector stays zero).

#include <cmath>

#include "audio/SoundManager.h"
#include "core/Engine.h"
#include "physics/CarPhysics.h"
#include "physics/StepSounds.h"
#include "race/GameLogic.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

constexpr float kMapToWorld = 3.0f;
constexpr float kWorldToMap = 1.0f / 3.0f;
constexpr float kEventReach = 4.0f;            // the event set is searched this much wider
constexpr float kFarAway = 1e20f;
constexpr float kSpringArmShift = 0.08f;       // of groundClearance: a springy arm leans toward the car
constexpr float kPushReach = 3.0f;             // of groundClearance: proximity push
constexpr float kPushDamping = -0.007f;
constexpr float kPushSoundGain = 20.0f;
constexpr float kPushToObject = -12.0f;
constexpr float kArmShare = 0.4f;              // of the car's mass
constexpr int32_t kSpringSoundMs = 300;
constexpr int32_t kFenceSoundMs = 500;
constexpr int kFirstHitSound = 13;             // 12 .. 15 by strength
constexpr int kFenceSound = 14;
constexpr int kHitSoundPriority = 99999;
constexpr float kFenceShare = 0.3f;            // a fence's mass share; its file has no mass
constexpr float kTriangleThird = 3.0f;
constexpr int32_t kFenceBars = 2;

// Object `index` of either set, without the bounds the loader has checked.
TerrainPhysObject* ObjectAt(const TerrainObjectManagger& m, int32_t index) {
  if (index < 0) return nullptr;
  if (index < m.physObjectCount) return m.physObjects[index];
  index -= m.physObjectCount;
  return index < m.eventPhysObjectCount ? m.eventPhysObjects[index] : nullptr;
}

bool IsGatePost(int32_t type) {
  return type == OBJECT_PHYS_GATE_POST || type == OBJECT_PHYS_GATE_POST_B;
}

// `last` + `gap` < `clock`, wrap-safe.
bool SoundDue(int32_t last, int32_t gap, int32_t clock) {
  return static_cast<int32_t>(static_cast<uint32_t>(clock) - static_cast<uint32_t>(last) -
                              static_cast<uint32_t>(gap)) > 0;
}

Vec3 Unit(const Vec3& v) {
  Vec3 u;
  v.NormalizedTo(&u);
  return u;
}

// The velocity of the car's body at offset r.
Vec3 PointVelocity(const CarPhysics& car, const Vec3& r) {
  Vec3 spin;
  r.CrossTo(&spin, car.rotationVector);
  return Sum(car.velocity, spin);
}

// The hits of one object segment on the hull: the sums of a response.
struct SegmentHits {
  int32_t n = 0;
  Vec3 offsetSum;        // O: crossing points less position
  float crossingSum = 0;  // T: fractions along the segment
};

// Hull triangle t in world orientation: its world normal refreshed from the
// body frame and its corners.
void WorldTriangle(CarPhysics& car, int32_t t, Vec3* a, Vec3* b, Vec3* c) {
  BodyTriangle& tri = car.triangles[t];
  car.BodyToWorld(&tri.worldNormal, tri.normal);
  *a = Sum(car.position, car.rotatedPoints[tri.a]);
  *b = Sum(car.position, car.rotatedPoints[tri.b]);
  *c = Sum(car.position, car.rotatedPoints[tri.c]);
}

// The hull point whose rotated point lies nearest to r, other than `skip`
// (strictly nearer wins, so the lower index wins a tie); -1 when none.
int32_t NearestPoint(const CarPhysics& car, const Vec3& r, int32_t skip) {
  int32_t best = -1;
  float bestDistance = 0.0f;
  for (int32_t k = 0; k < car.pointCount; ++k) {
    if (k == skip) continue;
    const float distance = Difference(car.rotatedPoints[k], r).LengthSquared();
    if (best < 0 || distance < bestDistance) {
      best = k;
      bestDistance = distance;
    }
  }
  return best;
}

// Hull point k moved by a blow of strength `dent` along the unit world
// direction K, when the blow passes the point's threshold; never along the
// point's own normal.
void DentPoint(CarPhysics& car, int32_t k, const Vec3& unitK, float dent) {
  PointInfo& info = car.pointInfo[k];
  if (!(dent > info.dentThreshold)) return;
  const float depth = (dent - info.dentOffset) * info.dentGain * 2.0f;
  Vec3 world;
  car.BodyToWorld(&world, car.bodyPoints[k]);
  Vec3 target = Sum(car.position, world);
  target.Add(Scaled(unitK, depth));
  Vec3 body;
  car.WorldToBody(&body, target);
  Vec3 delta;
  body.Minus(&delta, car.bodyPoints[k]);
  Vec3 moved;
  delta.RemoveComponent(&moved, info.normal);
  car.bodyPoints[k].Add(moved);
  info.displacement.Add(moved);
  for (int32_t t = 0; t < car.triangleCount; ++t) {
    const BodyTriangle& tri = car.triangles[t];
    if (tri.a == k || tri.b == k || tri.c == k) car.triangles[t].dirty = 1;
  }
}

// The two hull points nearest the mean contact offset r dent along K, which
// becomes its unit direction; `dentPerLength` turns |K| into the blow.
void DentByObject(CarPhysics& car, const Vec3& r, Vec3* K, float dentPerLength) {
  const float length = K->Length();
  K->NormalizeSafe();
  const float dent = length * dentPerLength;
  const int32_t a = NearestPoint(car, r, -1);
  if (a < 0) return;
  const int32_t b = NearestPoint(car, r, a);
  DentPoint(car, a, *K, dent);
  if (b >= 0) DentPoint(car, b, *K, dent);
}

// pointsRadius x mass as a divisor: 0 gives no dent.
float ArmDentScale(const CarPhysics& car) {
  const float divisor = car.pointsRadius * car.mass;
  return divisor != 0.0f ? 1.3f / divisor : 0.0f;
}

void PlayHitSound(const CarPhysics& car, int sound, const Vec3& r, int frequency,
                  float attenuation) {
  const Vec3 at = car.SoundPosition(Sum(car.position, r));
  gSoundManager.Play(sound, 0, kHitSoundPriority, at.x, at.y, at.z, frequency, attenuation);
}

// Objects that swing, tip over or count as gate posts: an arm from pivot to
// head, hit by the hull's triangles and pushed by the hull points near it.
class ArmHit {
 public:
  ArmHit(CarPhysics& car, int32_t index, TerrainPhysObject& rec)
      : car_(car), index_(index), rec_(rec),
        firstToPoint_(IsGatePost(rec.type) && gGameLogic.gameMode == MODE_FIRST_TO_POINT) {}

  void Run() {
    if (CollectSegmentHits()) {
      if (!firstToPoint_) ProximityPush();
      Vec3 kept;
      if (hits_.n > 0) kept = Respond();
      rec_.pushVector = kept;
      rec_.pushCount = hits_.n;
      return;
    }
    // A First To Point target taken: back to its start, nothing else.
    rec_.pushVector = Vec3{};
    rec_.pushCount = 0;
  }

 private:
  TerrainObjectManagger& objects_ = gTerrainObjectManagger;

  // The arm's segment in world units; a springy arm first leans toward the
  // car by a share of its clearance.
  void Segment(Vec3* from, Vec3* to) const {
    Vec3 pivot = rec_.pivot;
    Vec3 head = rec_.head;
    if (rec_.type == OBJECT_PHYS_SPRING) {
      const Vec3 d = Unit(Difference(head, pivot));
      const Vec3 q = Difference(Scaled(car_.position, kWorldToMap), pivot);
      Vec3 across;
      q.RemoveComponent(&across, d);
      const Vec3 shift = Scaled(Scaled(Unit(across), rec_.groundClearance), kSpringArmShift);
      pivot.Add(shift);
      head.Add(shift);
    }
    *from = Scaled(pivot, kMapToWorld);
    *to = Scaled(head, kMapToWorld);
  }

  // 0 when a First To Point target was taken (the object is done with).
  bool CollectSegmentHits() {
    Vec3 from, to;
    Segment(&from, &to);
    for (int32_t t = 0; t < car_.triangleCount; ++t) {
      Vec3 a, b, c;
      WorldTriangle(car_, t, &a, &b, &c);
      Vec3 crossing;
      float fraction = 0.0f;
      if (!SegmentHitsTriangle(from, to, car_.triangles[t].worldNormal, a, b, c, &crossing,
                               &fraction)) {
        continue;
      }
      if (firstToPoint_) {
        TakeTargetPost();
        return false;
      }
      if (IsGatePost(rec_.type)) CountGatePost();
      objects_.WakeObject(index_);
      rec_.active = 1;
      rec_.touched = 1;
      gPictureObjectHit |= objects_.IsObjectType(index_, OBJECT_DRAW_PICTURE);
      hits_.offsetSum.Add(Difference(crossing, car_.position));
      hits_.crossingSum += fraction;
      hits_.n += 1;
    }
    return true;
  }

  void TakeTargetPost() {
    car_.objectPickups = 1;
    objects_.RestObject(index_, 2);
    for (int i = 0; i < TERRAIN_ACTIVE_LIMIT && objects_.activeList[i] != ACTIVE_LIST_END; ++i) {
      if (objects_.activeList[i] == index_) objects_.activeList[i] = ACTIVE_LIST_HOLE;
    }
    hits_.n = 0;
  }

  // A post of the terrain file counts as well, but only event posts are
  // remembered as the last one taken (lastPickup is an event number).
  void CountGatePost() {
    if (rec_.active != 0 && !gMultiCar) return;
    car_.objectPickups += 1;
    const int32_t eventIndex = index_ - objects_.physObjectCount;
    if (eventIndex >= 0) car_.lastPickup = static_cast<int16_t>(eventIndex);
  }

  // Hull points within three clearances of the arm's hit point are pushed
  // back and push the object; the push fades to nothing at that distance.
  void ProximityPush() {
    Vec3 c = Difference(rec_.head, rec_.pivot);
    c.ScaleInPlace(rec_.hitFraction);
    c.Add(rec_.pivot);
    c.ScaleInPlace(kMapToWorld);
    const float reach = kPushReach * rec_.groundClearance;
    const float reachSquared = reach * reach;
    for (int32_t i = 0; i < car_.pointCount; ++i) {
      const Vec3 p = Sum(car_.position, car_.rotatedPoints[i]);
      const float e = Difference(c, p).LengthSquared();
      if (!(e < reachSquared)) continue;
      objects_.WakeObject(index_);
      Vec3 q = PointVelocity(car_, car_.rotatedPoints[i]);
      q.ScaleInPlace(kPushDamping);
      gPushCount += 1;
      gPushSum += kPushSoundGain * q.Length();
      gPushPoint = p;
      q.ScaleInPlace(1.0f - e / reachSquared);
      car_.ApplyImpulse(car_.rotatedPoints[i], q);
      const Vec3 onObject = Scaled(q, kPushToObject);
      rec_.ApplyImpulse(onObject.x, onObject.y, onObject.z);
      rec_.touched = 1;
    }
  }

  // The response to the segment's hits; returns the kept vector K (the
  // unit dent direction when the hull dents).
  Vec3 Respond() {
    const float count = static_cast<float>(hits_.n);
    Vec3 r = hits_.offsetSum;
    r.DivideBy(count);
    float fraction = hits_.crossingSum / count;
    Vec3 v = PointVelocity(car_, r);
    const float share = rec_.mass < 1.0f ? rec_.mass : 1.0f;
    Vec3 P = Scaled(Unit(r), kArmShare * car_.mass);
    Vec3 kept;
    if (rec_.type == OBJECT_PHYS_SPRING) {
      kept = RespondSpringy(r, v, fraction, P, share);
    } else {
      if (v.Dot(r) < 0.0f) {
        P.ScaleInPlace(0.1f);
        v.ScaleInPlace(0.1f);
        fraction *= 0.2f;
      }
      Vec3 R = Scaled(P, -0.032f);
      R.Sub(Scaled(v, 0.8f));
      if (rec_.pushCount > 0) R.Sub(Scaled(rec_.pushVector, 0.003f));
      kept = Scaled(R, share);
      car_.ApplyImpulse(r, Scaled(kept, 1.7f));
      Vec3 impulse = Scaled(kept, -(fraction / count));
      impulse.Add(Scaled(P, 0.01f));
      rec_.ApplyHit(impulse, Scaled(v, fraction));
      kept.ScaleInPlace(0.5f);
    }
    if (car_.hullDenting) DentByObject(car_, r, &kept, ArmDentScale(car_));
    return kept;
  }

  Vec3 RespondSpringy(const Vec3& r, const Vec3& v, float fraction, const Vec3& P, float share) {
    const float count = static_cast<float>(hits_.n);
    const Vec3 u = Unit(v);
    float linearPart = 0.0f;
    float angularPart = 0.0f;
    car_.ImpulseResponse(r, u, &linearPart, &angularPart);
    const float response = linearPart + angularPart;
    const float j = response != 0.0f ? v.Dot(u) / response : 0.0f;
    Vec3 R;
    Vec3 impulse;
    if (u.Dot(r) > 0.0f) {
      R = Scaled(u, -0.5f * j);
      R.Sub(Scaled(r, 0.012f));
      impulse = Scaled(R, -6.0f * (fraction / count));
      impulse.Add(Scaled(P, 0.01f));
    } else {
      R = Scaled(u, -0.1f * j);
      R.Sub(Scaled(r, 0.001f));
      impulse = Scaled(R, -(fraction / count));
    }
    car_.ApplyImpulse(r, R);
    rec_.ApplyHit(impulse, Scaled(v, fraction));
    Vec3 spinAxis;
    r.CrossTo(&spinAxis, car_.rotationVector);
    car_.angularImpulse.ScaleInPlace(0.9f + 0.1f * std::fabs(Unit(spinAxis).Dot(u)));
    const Vec3 kept = Scaled(R, 0.33f);
    if (SoundDue(rec_.lastHitSound, kSpringSoundMs, car_.physicsClock)) {
      rec_.lastHitSound = car_.physicsClock;
      float level = kept.Length() * share * 50.0f - 0.2f;
      if (level > 2.99f) level = 2.99f;
      if (car_.isPlayerCar) {
        PlayHitSound(car_, kFirstHitSound + static_cast<int>(std::floor(level)), r, 22050,
                     LevelToAttenuation(std::fmax(level * 0.3333f, 0.0001f)));
      }
    }
    return kept;
  }

  CarPhysics& car_;
  int32_t index_;
  TerrainPhysObject& rec_;
  bool firstToPoint_;
  SegmentHits hits_;
};

// Gate posts act only in races, and in First To Point only the target post
// (every terrain-file post acts).
bool GatePostActs(const TerrainObjectManagger& m, int32_t index) {
  if (gGameLogic.requestedMode == MODE_PRACTICE) return false;
  if (gGameLogic.gameMode != MODE_FIRST_TO_POINT) return true;
  return index < m.physObjectCount || index - m.physObjectCount == gGameLogic.targetPoint;
}

// A post's capsule (axis pivot to head, radius groundClearance) into every
// wheel's buffer while it has room.
void AddPostToWheels(CarPhysics& car, const TerrainPhysObject& rec) {
  const Vec3 a = Scaled(rec.pivot, kMapToWorld);
  const Vec3 b = Scaled(rec.head, kMapToWorld);
  const float radius = rec.groundClearance * kMapToWorld;
  Vec3 axis = Difference(b, a);
  const float length = axis.NormalizeSafe();
  for (int32_t w = 0; w < car.wheelCount; ++w) {
    ContactBuffer* buffer = car.wheels[w].contacts;
    if (buffer == nullptr || buffer->count >= CONTACT_RECORD_LIMIT) continue;
    TriangleRecord& record = buffer->records[buffer->count++];
    record = TriangleRecord{};
    record.type = 2;
    record.a = a;
    record.b = b;
    record.dirAB = axis;
    record.lenAB = length;
    record.planeD = radius;
  }
}

// One bar of a fence: hits stop the car; the fence itself does not move.
void FenceBar(CarPhysics& car, TerrainPhysObject& rec, const Vec3& from, const Vec3& to) {
  SegmentHits hits;
  for (int32_t t = 0; t < car.triangleCount; ++t) {
    Vec3 a, b, c;
    WorldTriangle(car, t, &a, &b, &c);
    Vec3 crossing;
    float fraction = 0.0f;
    if (!SegmentHitsTriangle(from, to, car.triangles[t].worldNormal, a, b, c, &crossing,
                             &fraction)) {
      continue;
    }
    rec.active = 0;
    rec.touched = 1;
    hits.offsetSum.Add(Difference(crossing, car.position));
    hits.crossingSum += fraction;
    hits.n += 1;
  }
  if (hits.n == 0) return;
  Vec3 r = hits.offsetSum;
  r.DivideBy(static_cast<float>(hits.n));
  const Vec3 v = PointVelocity(car, r);
  const Vec3 P = Scaled(Unit(r), 1.2f);
  Vec3 R = Scaled(P, -0.008f);
  R.Sub(Scaled(v, 0.55f * car.mass));
  if (rec.pushCount > 0) {
    R.Sub(Scaled(rec.pushVector, 0.015f / static_cast<float>(rec.pushCount)));
  }
  Vec3 kept = Scaled(R, kFenceShare);
  car.ApplyImpulse(r, Scaled(kept, 1.7f));
  if (SoundDue(rec.lastHitSound, kFenceSoundMs, car.physicsClock)) {
    rec.lastHitSound = car.physicsClock;
    float level = kept.Length() * kFenceShare;
    level = level > 1.0f ? 1.0f : (level < 0.0001f ? 0.0001f : level);
    if (car.isPlayerCar) PlayHitSound(car, kFenceSound, r, 0, LevelToAttenuation(level));
  }
  if (car.hullDenting) DentByObject(car, r, &kept, 0.9f);
}

void Fence(CarPhysics& car, TerrainPhysObject& rec) {
  if (rec.quad == nullptr) return;
  for (int32_t bar = 0; bar < kFenceBars; ++bar) {
    FenceBar(car, rec, Scaled(rec.quad->corners[2 * bar], kMapToWorld),
             Scaled(rec.quad->corners[2 * bar + 1], kMapToWorld));
  }
}

// Falloff of a cushion at relative depth w (1 at the centre): full up to
// `start`, then down to 0 at w = 1; a start at 1 or beyond is full all over.
float CushionFalloff(float w, float start) {
  if (w < start || start >= 1.0f) return 1.0f;
  const float f = 1.0f - (w - start) / (1.0f - start);
  return f > 0.0f ? f : 0.0f;
}

struct CushionSums {
  Vec3 centre;
  float reach = 0.0f;
  float start = 0.0f;
  Vec3 offsetSum;      // S
  float weightSum = 0; // W

  // A candidate point p moving by m: counted while it moves toward the
  // centre inside the reach.
  void Add(const Vec3& p, const Vec3& m) {
    const Vec3 d = Difference(p, centre);
    const float distance = d.Length();
    if (!(m.Dot(d) < 0.0f && distance < reach)) return;
    offsetSum.Add(d);
    weightSum += CushionFalloff((reach - distance) / reach, start);
  }
};

// A tyre stack: the hull points, wheels and triangle centres moving into it
// give a mean offset M from its centre; the car is damped there and pushed
// away from the centre.
void Cushion(CarPhysics& car, const TerrainPhysObject& rec) {
  CushionSums sums;
  sums.centre = Scaled(rec.pivot, kMapToWorld);
  sums.reach = rec.radius * kMapToWorld;
  sums.start = rec.armLength;
  if (!(sums.reach > 0.0f)) return;
  for (int32_t i = 0; i < car.pointCount; ++i) {
    const Vec3 p = Sum(car.position, car.rotatedPoints[i]);
    sums.Add(p, Difference(car.rotatedPoints[i], Difference(car.worldPoints[i], car.position)));
  }
  for (int32_t w = 0; w < car.wheelCount; ++w) sums.Add(car.wheels[w].position, car.wheels[w].velocity);
  for (int32_t t = 0; t < car.triangleCount; ++t) {
    const BodyTriangle& tri = car.triangles[t];
    Vec3 mean = Sum(car.rotatedPoints[tri.a], car.rotatedPoints[tri.b]);
    mean.Add(car.rotatedPoints[tri.c]);
    mean.DivideBy(kTriangleThird);
    Vec3 before = Sum(car.worldPoints[tri.a], car.worldPoints[tri.b]);
    before.Add(car.worldPoints[tri.c]);
    before.DivideBy(kTriangleThird);
    before.Sub(car.position);
    sums.Add(Sum(car.position, mean), Difference(mean, before));
  }
  if (!(sums.weightSum > 0.001f)) return;
  Vec3 M = sums.offsetSum;
  M.DivideBy(sums.weightSum);
  const float distance = M.Length();
  if (!(distance <= sums.reach)) return;
  const float f = CushionFalloff((sums.reach - distance) / sums.reach, sums.start);
  Vec3 r = Sum(sums.centre, M);
  r.Sub(car.position);
  Vec3 impulse = Scaled(PointVelocity(car, r), -0.6f / (distance + 0.8f));
  impulse.Add(Scaled(Unit(M), 0.0024f * f));
  car.ApplyImpulse(r, impulse);
}

}  // namespace

void CarPhysics::GatherObjectHits() {
  TerrainObjectManagger& m = gTerrainObjectManagger;
  objectHitCount = 0;
  GatherObjectHits(m.collisionTree, m.physObjects, m.collisionLists, 0);
  nearestGatePost = -1;
  nearestGatePostDistance = kFarAway;
  GatherObjectHits(m.eventCollisionTree, m.eventPhysObjects, m.eventCollisionLists,
                   m.physObjectCount);
  const int32_t* list = m.activeList;
  for (int i = 0; i < TERRAIN_ACTIVE_LIMIT && list[i] != ACTIVE_LIST_END; ++i) {
    if (list[i] == ACTIVE_LIST_HOLE) continue;
    if (TerrainPhysObject* object = ObjectAt(m, list[i])) object->ClearPendingForce();
  }
}

void CarPhysics::GatherObjectHits(const CollisionTreeNode* node, TerrainPhysObject* const* objects,
                                  IndexList* const* lists, int32_t indexOffset) {
  const Vec3 point = Scaled(position, kWorldToMap);
  float reach = pointsRadius / kMapToWorld;
  if (indexOffset != 0) reach *= kEventReach;
  while (node != nullptr) {
    if (node->tag == COLLISION_PLANE_TAG) {
      const float s = node->normal.Dot(point) - node->d;
      if (s > -reach) GatherObjectHits(node->frontChild, objects, lists, indexOffset);
      if (s >= reach) return;
      node = node->backChild;
      continue;
    }
    int32_t single = node->tag & 0x7fffffff;
    const int32_t* numbers = &single;
    int32_t count = 1;
    if (node->tag >= 0) {
      const IndexList* list = lists != nullptr ? lists[node->tag] : nullptr;
      if (list == nullptr) return;
      numbers = list->numbers;
      count = list->count;
    }
    for (int32_t n = 0; n < count; ++n) {
      const int32_t k = numbers[n];
      const TerrainPhysObject* object = objects[k];
      if (object == nullptr) continue;
      const float distance = Difference(point, object->pivot).Length();
      if (indexOffset != 0 && distance < nearestGatePostDistance && IsGatePost(object->type)) {
        nearestGatePostDistance = distance;
        nearestGatePost = k;
      }
      if (!(distance < reach + object->radius)) continue;
      const int32_t index = k + indexOffset;
      bool stored = false;
      for (int32_t h = 0; h < objectHitCount && !stored; ++h) stored = objectHits[h] == index;
      if (stored || objectHits == nullptr || objectHitCount >= CAR_OBJECT_HIT_LIMIT) continue;
      objectHits[objectHitCount++] = index;
    }
    return;
  }
}

void CarPhysics::HandleObjectHits() {
  TerrainObjectManagger& m = gTerrainObjectManagger;
  for (int32_t h = 0; h < objectHitCount; ++h) {
    const int32_t index = objectHits[h];
    TerrainPhysObject* rec = ObjectAt(m, index);
    if (rec == nullptr) continue;
    switch (rec->type) {
      case OBJECT_PHYS_GATE_POST:
      case OBJECT_PHYS_GATE_POST_B:
        if (!GatePostActs(m, index)) break;
        [[fallthrough]];
      case OBJECT_PHYS_SPRING:
      case OBJECT_PHYS_SWING:
      case OBJECT_PHYS_MOVABLE:
      case OBJECT_PHYS_GATE_MARK:
        ArmHit(*this, index, *rec).Run();
        break;
      case OBJECT_PHYS_POLE:
        AddPostToWheels(*this, *rec);
        break;
      case OBJECT_PHYS_SOLID:
        CollideSolidShape(rec);
        break;
      case OBJECT_PHYS_VOLUME:
        CollideVolumeShape(rec);
        break;
      case OBJECT_PHYS_CUSHION:
        Cushion(*this, *rec);
        break;
      case OBJECT_PHYS_FENCE:
        Fence(*this, *rec);
        break;
      default:
        break;
    }
  }
}
