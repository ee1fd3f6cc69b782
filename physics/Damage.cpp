// Dented points become a dented car: the body skin is rebuilt over every hull
// triangle that moved, five zones of the hull are measured every tenth step,
// the interior caves in at the front and the roof as they are crushed, and
// the race rules read the damage levels.
//
// Zones (slots of zoneAverage and zoneMaximum; the others stay 0): 2 the side
// of positive z, 3 the other side, 4 the roof, 6 the front, 7 the rear. The
// hull frame has the front toward negative x, y up.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Random.h"
#include "physics/CarPhysics.h"
#include "physics/StepSounds.h"

namespace {

enum : int {
  ZONE_SIDE_POSITIVE = 2,
  ZONE_SIDE_OTHER = 3,
  ZONE_ROOF = 4,
  ZONE_FRONT = 6,
  ZONE_REAR = 7,
};

constexpr int32_t kMeasureEvery = 10;      // steps between zone measurements
constexpr float kDamageScale = 114000.0f;  // damage value per world unit of dent
constexpr float kDamageValueLimit = 65535.0f;
constexpr float kMaxSkinShake = 0.1f;      // J of RebuildSkin
constexpr float kModelUnits = 24.0f;       // model units per world unit

float DamageValue(float sum) { return std::fmin(sum * kDamageScale, kDamageValueLimit); }

// The damage table of GetDamageValues: six zone values, then one per wheel.
float gDamageValues[CAR_DAMAGE_VALUE_COUNT];

// A vertex position p + s (b - a) + t (c - a) + 24 u n over a triangle.
Vec3 SkinnedPoint(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& n, const Vec3& stu) {
  Vec3 ab, ac, lift;
  b.Minus(&ab, a);
  c.Minus(&ac, a);
  ab.ScaleInPlace(stu.x);
  ac.ScaleInPlace(stu.y);
  n.ScaledTo(&lift, kModelUnits * stu.z);
  Vec3 p = a;
  p.Add(ab);
  p.Add(ac);
  p.Add(lift);
  return p;
}

// Direction of an interior vertex's crush from its key bytes (k0 lowest) and
// the bits of its loaded x: `front` picks the front's bias, else the roof's.
Vec3 CrushDirection(int32_t key, float loadedX, bool front) {
  const uint32_t k = static_cast<uint32_t>(key);
  const int32_t k0 = static_cast<int8_t>(k & 0xffu);
  const int32_t k1 = static_cast<int8_t>((k >> 8) & 0xffu);
  const int32_t k2 = static_cast<int8_t>((k >> 16) & 0xffu);
  int32_t x = front ? k0 - 60 : k0;
  int32_t y = front ? k2 + 30 : k2 - 108;
  int32_t z = k1;
  uint32_t b;
  std::memcpy(&b, &loadedX, sizeof b);
  x = x * 256 + static_cast<int32_t>(b >> 16) - 32768;
  y = y * 256 + static_cast<int32_t>(b & 0xffffu) - 32768;
  z = z * 256 + static_cast<int32_t>((b >> 8) & 0xffffu) - 32768;
  Vec3 direction{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  direction.Normalize();
  direction.x *= 0.3f;
  return direction;
}

}  // namespace

void CarPhysics::RebuildSkin() {
  if (!hullDenting || rigidHull) return;
  hullChanged = 0;
  // The owner's body mesh, when there is one: only vertices it has are written.
  RasterVertex* meshVertices = ownerCar != nullptr ? ownerCar->body.vertices.get() : nullptr;
  const int32_t meshCount = meshVertices != nullptr ? ownerCar->body.vertexCount : 0;
  // The driver figure is spared the shake only in a single-car race.
  const bool spareDriver = gMultiCar == 0;
  const float depthShake = pointsRadius != 0.0f ? 1.3f / (pointsRadius * pointsRadius) * 0.08f : 0.0f;
  for (int32_t t = 0; t < triangleCount; ++t) {
    BodyTriangle& tri = triangles[t];
    if (!tri.dirty) continue;
    hullChanged = 1;
    const Vec3& pa = bodyPoints[tri.a];
    const Vec3& pb = bodyPoints[tri.b];
    const Vec3& pc = bodyPoints[tri.c];
    Vec3 moved = pointInfo[tri.a].displacement;
    moved.Add(pointInfo[tri.b].displacement);
    moved.Add(pointInfo[tri.c].displacement);
    const float shake = std::fmin(moved.Length(), kMaxSkinShake);
    Vec3 ab, ac;
    pb.Minus(&ab, pa);
    pc.Minus(&ac, pa);
    ab.CrossTo(&tri.normal, ac);
    tri.normal.ScaleInPlace(carSize * invSizeSquared);
    for (int32_t k = 0; k < tri.listCount && tri.vertexList != nullptr; ++k) {
      const int32_t v = tri.vertexList[k];
      if (v < 0 || v >= skinVertexCount) continue;
      Vec3& stu = skinCoords[v];
      if (!(spareDriver && v >= driverPointFirst && v <= driverPointLast)) {
        const float r1 = RandomFloat();
        const float r2 = RandomFloat();
        const float r3 = RandomFloat();
        stu.x += (r1 - 0.5f) * shake * 1.33f;
        stu.y += (r2 - 0.5f) * shake * 1.33f;
        stu.z += (r3 - 0.6f) * shake * depthShake;
      }
      if (v >= meshCount) continue;
      const Vec3 p = SkinnedPoint(pa, pb, pc, tri.normal, stu);
      RasterVertex& vertex = meshVertices[v];
      vertex.x = p.z * kModelUnits;
      vertex.y = p.y * kModelUnits;
      vertex.z = -p.x * kModelUnits;
    }
    tri.normal.Normalize();
    tri.dirty = 0;
  }
}

void CarPhysics::UpdateDamageZones() {
  if (rigidHull) return;
  if (damageCountdown > 0) {
    damageCountdown -= 1;
    return;
  }
  float counts[CAR_DAMAGE_ZONES] = {};
  for (int z = 0; z < CAR_DAMAGE_ZONES; ++z) zoneAverage[z] = zoneMaximum[z] = 0.0f;
  for (int32_t i = 0; i < pointCount; ++i) {
    const Vec3& loaded = loadedPoints[i];
    Vec3 dent;
    bodyPoints[i].Minus(&dent, loaded);
    const float d = dent.Length();
    int zones[2];
    int zoneCount = 0;
    if (loaded.x < 0.6f * pointsMin.x) {
      zones[zoneCount++] = ZONE_FRONT;
    } else if (loaded.x > 0.7f * pointsMax.x) {
      zones[zoneCount++] = ZONE_REAR;
    } else {
      zones[zoneCount++] = loaded.z > 0.0f ? ZONE_SIDE_POSITIVE : ZONE_SIDE_OTHER;
    }
    if (loaded.y > 0.8f * pointsMax.y) zones[zoneCount++] = ZONE_ROOF;
    for (int k = 0; k < zoneCount; ++k) {
      zoneAverage[zones[k]] += d;
      zoneMaximum[zones[k]] = std::fmax(zoneMaximum[zones[k]], d);
      counts[zones[k]] += 1.0f;
    }
  }
  for (int z = 0; z < CAR_DAMAGE_ZONES; ++z) {
    if (counts[z] > 0.0f) zoneAverage[z] /= counts[z];
  }
  damageCountdown = kMeasureEvery;
  roofClearance = std::fmax(1.0f - 8.0f * zoneAverage[ZONE_ROOF], 0.0f);
  frontDamage = std::fmin(4.0f * (zoneMaximum[ZONE_FRONT] + zoneAverage[ZONE_FRONT]), 1.0f);
  ApplyDamageToMesh();
  damageCountdown -= 1;
}

void CarPhysics::ApplyDamageToMesh() {
  if (rigidHull || ownerCar == nullptr || meshLoadedPositions == nullptr ||
      meshVertexKeys == nullptr) {
    return;
  }
  Mesh& interior = ownerCar->interior;
  if (interior.vertices == nullptr) return;
  // One key per skin entry; the loader keeps the interior within that count.
  const int32_t count = interior.vertexCount < skinVertexCount ? interior.vertexCount : skinVertexCount;
  const float frontScale = 12.0f * zoneMaximum[ZONE_FRONT];
  const float roofScale = 4.0f * zoneMaximum[ZONE_ROOF];
  for (int32_t i = 0; i < count; ++i) {
    const Vec3& p = meshLoadedPositions[i];
    bool front;
    float scale;
    if (p.z > damageFactors[0]) {
      front = true;
      scale = frontScale;
    } else if (p.y > damageFactors[1] && p.z > damageFactors[2]) {
      front = false;
      scale = roofScale;
    } else {
      continue;
    }
    Vec3 moved;
    CrushDirection(meshVertexKeys[i], p.x, front).ScaledTo(&moved, scale);
    moved.Add(p);
    RasterVertex& vertex = interior.vertices[i];
    vertex.x = moved.x;
    vertex.y = moved.y;
    vertex.z = moved.z;
  }
}

const float* CarPhysics::GetDamageValues() const {
  gDamageValues[0] = DamageValue(zoneAverage[ZONE_FRONT] + zoneMaximum[ZONE_FRONT]);
  gDamageValues[1] = DamageValue(zoneAverage[ZONE_REAR] + zoneMaximum[ZONE_REAR]);
  gDamageValues[2] = DamageValue(zoneAverage[ZONE_SIDE_OTHER] + zoneMaximum[ZONE_SIDE_OTHER]);
  gDamageValues[3] = DamageValue(zoneAverage[ZONE_SIDE_POSITIVE] + zoneMaximum[ZONE_SIDE_POSITIVE]);
  gDamageValues[4] = DamageValue(zoneAverage[0] + zoneMaximum[ZONE_FRONT]);
  gDamageValues[5] = DamageValue(zoneAverage[ZONE_ROOF] + zoneMaximum[ZONE_ROOF]);
  for (int32_t w = 0; w < CAR_DAMAGE_WHEEL_VALUES; ++w) {
    gDamageValues[CAR_DAMAGE_ZONE_VALUES + w] =
        w < wheelCount ? DamageValue(1.0f - wheels[w].health) : 0.0f;
  }
  return gDamageValues;
}

void CarPhysics::ResetDamage() {
  gPictureObjectHit = 0;
  std::memcpy(&throttle, &THROTTLE_START_HOLD_BITS, sizeof throttle);
  groundPointCount = 0;
  // The damage record first, so that the interior comes back whole and the
  // rules read an intact roof from the first step of the new attempt.
  for (int z = 0; z < CAR_DAMAGE_ZONES; ++z) zoneAverage[z] = zoneMaximum[z] = 0.0f;
  roofClearance = 1.0f;
  frontDamage = 0.0f;
  damageCountdown = 0;
  ApplyDamageToMesh();
  penaltyPoints = 0;
  gThrottle = 0;
  gSteering = 0;
  ResetSoundLevels();
}
