// A hull-only car built in code for the step tests: a box of eight points
// and twelve outward triangles, with the mass figures a setup would give,
// optionally two or four wheels hung high above the box (they touch nothing).
#pragma once

#include <cmath>
#include <cstdint>

#include "physics/CarPhysics.h"

namespace cartest {

// Half sizes along the body axes x (long), y (up), z (side). wheelCount is
// 0 or 4; four wheels get the differential tree of a four-wheel car.
inline void BuildBoxCar(CarPhysics& car, float hx, float hy, float hz, int32_t wheelCount = 0) {
  static const int16_t kFaces[12][3] = {
      {0, 2, 1}, {1, 2, 3},  // -x
      {4, 5, 6}, {5, 7, 6},  // +x
      {0, 1, 4}, {1, 5, 4},  // -y
      {2, 6, 3}, {3, 6, 7},  // +y
      {0, 4, 2}, {2, 4, 6},  // -z
      {1, 3, 5}, {3, 7, 5},  // +z
  };
  car.pointCount = 8;
  car.bodyPoints = new Vec3[8];
  car.loadedPoints = new Vec3[8];
  car.rotatedPoints = new Vec3[8];
  car.worldPoints = new Vec3[8];
  car.pointInfo = new PointInfo[8];
  car.pointContacts = new PointContact[8];
  for (int32_t i = 0; i < 8; ++i) {
    Vec3 p;
    p.Set((i & 4) ? hx : -hx, (i & 2) ? hy : -hy, (i & 1) ? hz : -hz);
    car.bodyPoints[i] = car.loadedPoints[i] = p;
    p.NormalizedTo(&car.pointInfo[i].normal);
    car.pointInfo[i].dentThreshold = 1e9f;  // undentable unless a test says so
  }
  car.triangleCount = 12;
  car.triangles = new BodyTriangle[12];
  for (int32_t t = 0; t < 12; ++t) {
    BodyTriangle& tri = car.triangles[t];
    tri.a = kFaces[t][0];
    tri.b = kFaces[t][1];
    tri.c = kFaces[t][2];
  }
  car.pointsMin.Set(-hx, -hy, -hz);
  car.pointsMax.Set(hx, hy, hz);
  car.pointsRadius = std::sqrt(hx * hx + hy * hy + hz * hz);
  car.carSize = 1.0f;
  car.invSizeSquared = 1.0f;
  car.mass = 1.5f;
  car.inertia = 1.5f * car.pointsRadius * car.pointsRadius * 0.3f;
  car.gyrationRadius = std::sqrt(car.inertia / car.mass);
  car.inertiaFactors[0] = 0.6f;
  car.inertiaFactors[1] = 0.5f;
  car.inertiaFactors[2] = 1.0f;
  car.crossSection = 1.0f;
  car.objectHits = new int32_t[CAR_OBJECT_HIT_LIMIT]();
  if (wheelCount > 0) {
    car.wheelCount = wheelCount;
    car.wheels = new Wheel[wheelCount];
    LinkAxlePartners(car.wheels, wheelCount);
    for (int32_t w = 0; w < wheelCount; ++w) {
      car.wheels[w].mount.Set((w < 2) ? hx : -hx, 40.0f, (w & 1) ? hz : -hz);
      car.wheels[w].radius = 0.4f;
      car.wheels[w].halfWidth = 0.15f;
      car.wheels[w].leverRatio = 1.0f;
    }
    car.diffs[0].kind = 0;
    car.diffs[0].links[0].node = &car.diffs[1];
    car.diffs[0].links[1].node = &car.diffs[2];
    for (int node = 1; node <= 2; ++node) {
      car.diffs[node].kind = 1;
      car.diffs[node].links[0].wheel = &car.wheels[2 * node - 2];
      car.diffs[node].links[1].wheel = &car.wheels[2 * node - 1];
    }
    car.diffLayoutCode = 4;
  }
}

}  // namespace cartest
