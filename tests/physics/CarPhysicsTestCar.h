// A small car built in code for the CarPhysics tests: three points, two
// triangles, three mesh vertices, two wheels, one link, a one-cell grid.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "physics/CarPhysics.h"
#include "physics/CarPhysicsImage.h"

namespace cartest {

inline Vec3 V(float x, float y, float z) {
  Vec3 v;
  v.Set(x, y, z);
  return v;
}

// Fills the state the step would change with values derived from `seed`.
inline void FillState(CarPhysics& car, float seed) {
  for (int32_t i = 0; i < car.pointCount; ++i) {
    const float f = seed + static_cast<float>(i);
    car.bodyPoints[i] = V(f, f + 0.25f, f + 0.5f);
    car.rotatedPoints[i] = V(-f, f * 2.0f, 1.0f);
    car.worldPoints[i] = V(f * 3.0f, -f, 2.0f);
    car.pointInfo[i].dentThreshold = f;
    car.pointInfo[i].normal = V(0.0f, 1.0f, f);
    car.pointInfo[i].displacement = V(f, 0.0f, -f);
    car.pointContacts[i].inContact = static_cast<int16_t>(i + 1);
    car.pointContacts[i].spare[3] = 7;
    car.pointContacts[i].anchor = V(f, f, -f);
    car.pointContacts[i].spareTail = 99 + i;
  }
  for (int32_t i = 0; i < car.triangleCount; ++i) {
    car.triangles[i].normal = V(seed, 0.0f, 1.0f);
    car.triangles[i].worldNormal = V(0.0f, seed, -1.0f);
    car.triangles[i].dirty = static_cast<int16_t>(i);
  }
  for (int32_t i = 0; i < car.meshVertexCount; ++i) {
    car.skinCoords[i] = V(seed * 0.5f, 0.125f * static_cast<float>(i), seed);
    car.meshVertexBytes[i] = static_cast<uint8_t>(10 + i + static_cast<int>(seed));
    car.meshVertexKeys[i] = static_cast<int32_t>(0xc2b0d7f1u) ^ (i + static_cast<int>(seed));
  }
  for (int32_t i = 0; i < car.wheelCount; ++i) {
    Wheel& w = car.wheels[i];
    w.position = V(seed, 1.0f, static_cast<float>(i));
    w.velocity = V(0.5f, -seed, 0.0f);
    w.flags = 3 + i;
    w.spin = seed * 0.01f;
    w.tyreWork[4] = seed + 4.0f;
    w.dustTimer = 17 + i;
    w.trailing[5] = 1.0f;
    w.health = 0.75f;
  }
  car.position = V(seed, 2.0f, 3.0f);
  car.velocity = V(0.1f, seed, -0.3f);
  car.gearbox.gear = 2;
  car.engine.rpm = 1000.0f + seed;
  car.diffs[2].speed = seed * 3.0f;
  car.physicsClock = 4200 + static_cast<int32_t>(seed);
  car.zoneMaximum[9] = seed;
  car.frozen = 0;
}

// Loads the model part of the car as the model loaders would.
inline void BuildCar(CarPhysics& car) {
  car.pointCount = 3;
  car.bodyPoints = new Vec3[3];
  car.loadedPoints = new Vec3[3];
  car.rotatedPoints = new Vec3[3];
  car.worldPoints = new Vec3[3];
  car.pointInfo = new PointInfo[3];
  car.pointContacts = new PointContact[3];
  car.triangleCount = 2;
  car.triangles = new BodyTriangle[2];
  car.triangles[0].a = 0;
  car.triangles[0].b = 1;
  car.triangles[0].c = 2;
  car.triangles[0].listCount = 2;
  car.triangles[0].vertexList = new int16_t[2]{0, 1};
  car.triangles[1].a = 2;
  car.triangles[1].b = 1;
  car.triangles[1].c = 0;
  car.triangles[1].listCount = 1;
  car.triangles[1].vertexList = new int16_t[1]{2};
  car.meshVertexCount = 3;
  car.skinVertexCount = 3;
  car.skinCoords = new Vec3[3];
  car.skinRestCoords = new Vec3[3];
  car.meshVertexKeys = new int32_t[3];
  car.meshVertexBytes = new uint8_t[3];
  car.vertexFaces = new int16_t[3][VERTEX_FACE_SLOTS]();
  car.wheelCount = 2;
  car.wheels = new Wheel[2];
  LinkAxlePartners(car.wheels, 2);
  car.linkCount = 1;
  car.links = new PointLink[1];
  car.gridCells = new CarGridCell[1];
  car.objectHits = new int32_t[CAR_OBJECT_HIT_LIMIT]();
  car.meshLoadedPositions = new Vec3[3];
  car.driverPointFirst = 1;
  car.driverPointLast = 2;
  car.diffLayoutCode = 4;
  car.diffs[1].kind = 1;
  car.diffs[1].links[0].wheel = &car.wheels[0];
  car.diffs[1].links[1].wheel = &car.wheels[1];
  FillState(car, 1.0f);
}

// The wheel's state as the image carries it: every word but the pointers.
inline std::string WheelImage(const Wheel& wheel) {
  uint8_t bytes[WHEEL_IMAGE_BYTES];
  EncodeImage(WheelLayout(), static_cast<const WheelRecord*>(&wheel), bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The record's state as the image carries it.
inline std::string RecordImage(const CarPhysicsRecord& record) {
  uint8_t bytes[CAR_PHYSICS_IMAGE_BYTES];
  EncodeImage(CarRecordLayout(), &record, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace cartest
