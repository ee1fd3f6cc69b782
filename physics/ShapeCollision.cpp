// The car against terrain objects made of faces: solid shapes (type 6: walls,
// rocks, ramps) that the hull strikes and the wheels roll on, and volumes
// (type 7: water) that drag and lift the hull points and wheels in them.
//
// Faces are in map units (world = map x 3); a face's normal points into the
// solid or the volume. Single precision in the written order, like the rest
// of the step.

#include <cmath>
#include <cstring>

#include "physics/CarPhysics.h"
#include "physics/StepSounds.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

constexpr float kMapToWorld = 3.0f;
constexpr float kPokeThreshold = 0.6f;     // field level of the car's grid
constexpr float kEdgeMargin = 0.005f;      // a crossing this far outside a face's edge still counts
constexpr float kParkDepth = 0.04f;        // a crossed point's previous position, outside the face
constexpr float kWheelFaceReach = 1.2f;    // of the radius: faces nearer than this go to the wheel
constexpr float kWaterSpinLoss = 0.04f;
constexpr float kWaterWheelDrag = 0.023f;
constexpr float kSplashGain = 5.0f;
constexpr float kImmersed = 0.001f;
constexpr int32_t kWheelFaceFlag = 0x10000;
constexpr int32_t kNoBodyFaceFlag = 0x20000;

enum : int { DROP_X = 0, DROP_Y = 1, DROP_Z = 2 };

// The axis an inside test leaves out: 1 x, 2 z, anything else y.
int DroppedAxis(int32_t code) {
  if (code == 1) return DROP_X;
  return code == 2 ? DROP_Z : DROP_Y;
}

float Cross2D(const Vec3& from, const Vec3& to, const Vec3& p, int dropped) {
  const Vec3 u = Difference(from, p);
  const Vec3 w = Difference(to, p);
  if (dropped == DROP_X) return u.y * w.z - u.z * w.y;
  if (dropped == DROP_Y) return u.x * w.z - u.z * w.x;
  return u.x * w.y - u.y * w.x;
}

// The face's corners in world units.
void WorldCorners(const ShapeNode& node, Vec3 corners[3]) {
  corners[0] = Scaled(node.cornerA, kMapToWorld);
  corners[1] = Scaled(node.cornerB, kMapToWorld);
  corners[2] = Scaled(node.cornerC, kMapToWorld);
}

// p inside the face seen along the dropped axis: the three 2-D cross
// products all above -margin or all below margin (margin 0: strictly).
bool InsideFace(const Vec3 corners[3], const Vec3& p, int dropped, float margin) {
  const float ab = Cross2D(corners[0], corners[1], p, dropped);
  const float bc = Cross2D(corners[1], corners[2], p, dropped);
  const float ca = Cross2D(corners[2], corners[0], p, dropped);
  return (ab > -margin && bc > -margin && ca > -margin) ||
         (ab < margin && bc < margin && ca < margin);
}

Vec3 Unit(const Vec3& v) {
  Vec3 u;
  v.NormalizedTo(&u);
  return u;
}

}  // namespace

void CarPhysics::CollideSolidShape(TerrainPhysObject* object) {
  volumeOffsetSum = Vec3{};
  volumeImpulseSum = Vec3{};
  volumeContactCount = 0;
  if (object->shapeData != nullptr) std::memset(object->shapeData, 0, object->shapeBytes);
  Vec3 pokeSum;
  int32_t pokeCount = 0;
  ShapeFaceContacts(object->shapeTree, object->shapeData, object->shapeData != nullptr ? object->shapeBytes : 0,
                    &pokeSum, &pokeCount);
  if (pokeCount != 0) {
    Vec3 r = pokeSum;
    r.DivideBy(static_cast<float>(pokeCount));
    Vec3 w;
    r.CrossTo(&w, rotationVector);
    const Vec3 v = Sum(velocity, w);
    const Vec3 d = Unit(v);
    float linearPart = 0.0f;
    float angularPart = 0.0f;
    ImpulseResponse(r, d, &linearPart, &angularPart);
    const float response = linearPart + angularPart;
    // No speed at the point, or no response to a push: no impulse size.
    const float size = d.LengthSquared() > 0.0f && response != 0.0f ? v.Dot(d) / response : 0.0f;
    Vec3 impulse;
    if (d.Dot(r) > 0.0f) {
      impulse = Scaled(d, -0.5f * size);
      impulse.Sub(Scaled(r, 0.019f));
    } else {
      impulse = Scaled(d, -0.1f * size);
      impulse.Sub(Scaled(r, 0.001f));
    }
    ApplyImpulse(r, impulse);
    angularImpulse.ScaleInPlace(0.9f + 0.1f * std::fabs(d.Dot(Unit(w))));
  }
  for (int32_t i = 0; i < wheelCount; ++i) wheels[i].GatherShapeTriangles(object->shapeTree);
}

void CarPhysics::ShapeFaceContacts(const ShapeNode* node, uint8_t* visited, int32_t visitedBytes,
                                   Vec3* pokeSum, int32_t* pokeCount) {
  for (; node != nullptr; node = node->second) {
    const int32_t face = node->faceIndex;
    if (!(node->flags & kNoBodyFaceFlag) && face >= 0 && face < visitedBytes && visited[face] == 0) {
      visited[face] = 1;
      Vec3 corners[3];
      WorldCorners(*node, corners);
      // The first of the corners and the centre that pokes into the car.
      Vec3 pokes[4] = {corners[0], corners[1], corners[2],
                       Sum(Sum(node->cornerA, node->cornerB), node->cornerC)};
      for (const Vec3& p : pokes) {
        if (!GridPenetration(p.x, p.y, p.z, kPokeThreshold)) continue;
        pokeSum->Add(Difference(p, position));
        *pokeCount += 1;
        break;
      }
      const float planeD = kMapToWorld * node->d;
      const float plane[4] = {node->normal.x, node->normal.y, node->normal.z, planeD};
      const int dropped = DroppedAxis(node->flags & 0xff);
      for (int32_t i = 0; i < pointCount; ++i) {
        const Vec3 now = Sum(position, rotatedPoints[i]);
        const Vec3& prev = pointContacts[i].anchor;
        const float c = node->normal.Dot(now) - planeD;
        const float p = node->normal.Dot(prev) - planeD;
        if (!(c > 0.0f && p * c <= 0.0f)) continue;
        const float t = c / (c - p);
        Vec3 crossing = Difference(prev, now);
        crossing.ScaleInPlace(t);
        crossing.Add(now);
        if (!InsideFace(corners, crossing, dropped, kEdgeMargin)) continue;
        Vec3 pointVelocity;
        rotatedPoints[i].CrossTo(&pointVelocity, rotationVector);
        pointVelocity.Add(velocity);
        RespondPointContact(now, Difference(now, worldPoints[i]), pointVelocity, plane, i, 0);
        groundPointCount += 1;
        pointContacts[i].inContact = 1;
        pointContacts[i].anchor = Difference(crossing, Scaled(node->normal, kParkDepth));
      }
    }
    ShapeFaceContacts(node->first, visited, visitedBytes, pokeSum, pokeCount);
  }
}

void CarPhysics::CollideVolumeShape(TerrainPhysObject* object) {
  volumeOffsetSum = Vec3{};
  volumeImpulseSum = Vec3{};
  volumeContactCount = 0;
  VolumePointContacts(object->shapeTree, object);
  for (int32_t i = 0; i < wheelCount; ++i) {
    Wheel& wheel = wheels[i];
    const float f = wheel.VolumeImmersion(object->shapeTree);
    if (!(f > kImmersed)) continue;
    wheel.spin *= 1.0f - f * kWaterSpinLoss;
    volumeImpulseSum.Sub(Scaled(wheel.velocity, kWaterWheelDrag));
    volumeContactCount += 1;
  }
  if (volumeContactCount == 0) return;
  waterContact = 1;
  const float count = static_cast<float>(volumeContactCount);
  Vec3 r = volumeOffsetSum;
  r.DivideBy(count);
  Vec3 impulse = volumeImpulseSum;
  impulse.DivideBy(count);
  ApplyImpulse(r, impulse);
  gSplashCount += 1;
  gSplashIntensity += kSplashGain * volumeImpulseSum.Length() / count;
  gSplashPoint = Sum(position, r);
}

void CarPhysics::VolumePointContacts(const ShapeNode* first, const TerrainPhysObject* object) {
  for (const ShapeNode* node = first; node != nullptr; node = node->first) {
    const float planeD = kMapToWorld * node->d;
    const int dropped = DroppedAxis(node->flags);
    Vec3 corners[3];
    WorldCorners(*node, corners);
    for (int32_t i = 0; i < pointCount; ++i) {
      const Vec3 point = Sum(position, rotatedPoints[i]);
      const float depth = node->normal.Dot(point) - planeD;
      if (!(depth > 0.0f)) continue;
      const Vec3 onPlane = Difference(point, Scaled(node->normal, depth));
      if (!InsideFace(corners, onPlane, dropped, 0.0f)) continue;
      waterContact = 2;
      const Vec3 u = Difference(worldPoints[i], point);
      Vec3 impulse = Scaled(Unit(u), u.LengthSquared() * object->armLength);
      impulse.Sub(Scaled(node->normal, depth * object->groundClearance));
      ApplyImpulse(rotatedPoints[i], impulse);
    }
  }
}

void Wheel::GatherShapeTriangles(const ShapeNode* node) {
  while (node != nullptr) {
    const float s = node->normal.Dot(position) - kMapToWorld * node->d;
    if (!(std::fabs(s) < radius * kWheelFaceReach)) {
      node = s <= radius ? node->first : node->second;
      continue;
    }
    if ((node->flags & kWheelFaceFlag) && contacts != nullptr && contacts->count < CONTACT_RECORD_LIMIT) {
      contacts->records[contacts->count++].Set(Scaled(node->cornerA, kMapToWorld),
                                               Scaled(node->cornerC, kMapToWorld),
                                               Scaled(node->cornerB, kMapToWorld));
    }
    GatherShapeTriangles(node->first);
    node = node->second;
  }
}

float Wheel::VolumeImmersion(const ShapeNode* faceList) {
  if (!(radius > 0.0f)) return 0.0f;
  for (const ShapeNode* node = faceList; node != nullptr; node = node->first) {
    const float d = kMapToWorld * node->d - node->normal.Dot(position);
    if (!(d < radius)) return 0.0f;
    Vec3 foot = Sum(position, Scaled(node->normal, d));
    foot.DivideBy(kMapToWorld);
    if (!InsideTriangle2D(node->cornerA, node->cornerB, node->cornerC, foot, DROP_Y)) continue;
    const float f = (radius - d) / radius;
    return f < 1.0f ? f : 1.0f;
  }
  return 0.0f;
}
