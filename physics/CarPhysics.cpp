// Construction and destruction of a car's physics, and the record copies the
// snapshots are built from.

#include "physics/CarPhysics.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>

#include "core/CfgList.h"
#include "core/Engine.h"
#include "physics/CarStatePacket.h"
#include "physics/Curve.h"
#include "platform/Platform.h"

// The physics must give bit-identical results on every machine: float
// expressions are evaluated in float.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must be evaluated in float");

int32_t gPictureObjectHit = 0;
int32_t gNewestPacketStamp[CAR_NET_PLAYER_LIMIT] = {};
int32_t gRelaxingFromPostStep = 0;

namespace {

using R = CarPhysicsRecord;

Curve* R::*const kCurves[CAR_CURVE_COUNT] = {
    &R::wheelBrakeCurve, &R::elasticityCurve, &R::torqueCurve,    &R::engineBrakeCurve,
    &R::clutchCurve,     &R::clutchSlipCurve, &R::starterCurve,
};

template <typename T>
void FreeArray(T*& array) {
  delete[] array;
  array = nullptr;
}

// A zeroed array of `count` elements; null (and success) for no elements.
template <typename T>
bool Allocate(T*& array, int32_t count) {
  array = count > 0 ? new (std::nothrow) T[count]() : nullptr;
  return count <= 0 || array != nullptr;
}

template <typename T>
void CopyArray(T* destination, const T* source, int32_t count) {
  if (count > 0) std::copy(source, source + count, destination);
}

// What a record copy never takes from the source: the pointers the car owns
// or refers to, and the constants of the loaded model.
void KeepLiveFields(R& target, const R& live) {
  target.settings = live.settings;
  target.bodyPoints = live.bodyPoints;
  target.loadedPoints = live.loadedPoints;
  target.rotatedPoints = live.rotatedPoints;
  target.pointInfo = live.pointInfo;
  target.vertexFaces = live.vertexFaces;
  target.worldPoints = live.worldPoints;
  target.triangles = live.triangles;
  target.objectHits = live.objectHits;
  target.skinCoords = live.skinCoords;
  target.skinRestCoords = live.skinRestCoords;
  target.meshVertexKeys = live.meshVertexKeys;
  target.meshVertexBytes = live.meshVertexBytes;
  target.wheels = live.wheels;
  target.gridCells = live.gridCells;
  target.links = live.links;
  target.pointContacts = live.pointContacts;
  target.particles = live.particles;
  target.ownerCar = live.ownerCar;
  target.otherCarCount = live.otherCarCount;  // it counts the live otherCars
  std::copy(live.otherCars, live.otherCars + CAR_OTHER_CAR_LIMIT, target.otherCars);
  target.packetSlot = live.packetSlot;
  target.meshLoadedPositions = live.meshLoadedPositions;
  for (Curve* R::*curve : kCurves) target.*curve = live.*curve;
  for (int32_t k = 0; k < DIFF_NODE_COUNT; ++k) {
    std::copy(live.diffs[k].links, live.diffs[k].links + 4, target.diffs[k].links);
    target.diffs[k].kind = live.diffs[k].kind;
  }
  target.pointCount = live.pointCount;
  target.meshVertexCount = live.meshVertexCount;
  target.triangleCount = live.triangleCount;
  target.skinVertexCount = live.skinVertexCount;
  target.wheelCount = live.wheelCount;
  target.linkCount = live.linkCount;
  target.gridCellSize = live.gridCellSize;
  std::copy(live.gridBounds, live.gridBounds + 6, target.gridBounds);
  target.driverPointFirst = live.driverPointFirst;
  target.driverPointLast = live.driverPointLast;
  target.gearbox.gearCount = live.gearbox.gearCount;
  target.diffLayoutCode = live.diffLayoutCode;
}

}  // namespace

CarPhysics::CarPhysics() { Init(); }

CarPhysics::~CarPhysics() { FreeArrays(); }

// Every field not set here keeps the zero of its member initialiser; there
// are no points or wheels yet whose world or previous copies would need
// setting.
void CarPhysics::Init() {
  axisX.Set(1.0f, 0.0f, 0.0f);
  axisY.Set(0.0f, 1.0f, 0.0f);
  axisZ.Set(0.0f, 0.0f, 1.0f);
  pointsRadius = 0.5f;
  now = gMultiCar != 0 ? static_cast<int32_t>(GetTickCount()) : 0;
  stepMs = PHYSICS_STEP_MS;
  physicsClock = now;
  settings = new (std::nothrow) CfgList;
  roofClearance = 1.0f;
  collisionHold = -1;
  std::memcpy(&throttle, &THROTTLE_START_HOLD_BITS, sizeof throttle);
  gPictureObjectHit = 0;
  if (gMultiCar != 0) {
    std::fill(gNewestPacketStamp, gNewestPacketStamp + CAR_NET_PLAYER_LIMIT, 0);
    netBrakeTorque = 4200.0f;
    packetSlot = new (std::nothrow) CarStatePacket[1]();
  }
  prevAxisX = axisX;
  prevAxisY = axisY;
  prevAxisZ = axisZ;
  prevPosition = position;
  gRelaxingFromPostStep = 0;
}

void CarPhysics::FreeArrays() {
  FreeArray(gridCells);
  delete settings;
  settings = nullptr;
  FreeArray(pointContacts);
  FreeArray(links);
  FreeArray(meshVertexKeys);
  FreeArray(skinRestCoords);
  FreeArray(skinCoords);
  FreeArray(meshVertexBytes);
  FreeArray(loadedPoints);
  FreeArray(bodyPoints);
  FreeArray(rotatedPoints);
  FreeArray(worldPoints);
  FreeArray(pointInfo);
  FreeArray(vertexFaces);
  FreeArray(wheels);
  for (int32_t i = 0; triangles != nullptr && i < triangleCount; ++i) FreeArray(triangles[i].vertexList);
  FreeArray(triangles);
  FreeArray(objectHits);
  FreeArray(meshLoadedPositions);
  for (Curve* R::*curve : kCurves) {
    delete (this->*curve);
    this->*curve = nullptr;
  }
  FreeArray(packetSlot);
}

// A snapshot body refers to these without owning them.
void CarPhysics::ForgetSharedPointers() {
  settings = nullptr;
  for (Curve* R::*curve : kCurves) this->*curve = nullptr;
  particles = nullptr;
  ownerCar = nullptr;
  objectHits = nullptr;
  vertexFaces = nullptr;
  loadedPoints = nullptr;
  skinRestCoords = nullptr;
  meshLoadedPositions = nullptr;
  gridCells = nullptr;
  links = nullptr;
  packetSlot = nullptr;
  for (int32_t i = 0; triangles != nullptr && i < triangleCount; ++i) triangles[i].vertexList = nullptr;
}

void CarPhysics::CopyRecordKeepingOwnPointers(const CarPhysicsRecord& source) {
  const CarPhysicsRecord live = *this;
  static_cast<CarPhysicsRecord&>(*this) = source;
  KeepLiveFields(*this, live);
}

// The state arrays a snapshot body owns, sized from its counts and zeroed;
// the previous pointers must not be owned. 0 when memory runs out (what was
// allocated is freed with the body).
int CarPhysics::AllocateStateArrays() {
  return Allocate(bodyPoints, pointCount) && Allocate(rotatedPoints, pointCount) &&
         Allocate(worldPoints, pointCount) && Allocate(pointInfo, pointCount) &&
         Allocate(triangles, triangleCount) && Allocate(skinCoords, meshVertexCount) &&
         Allocate(meshVertexBytes, meshVertexCount) && Allocate(meshVertexKeys, meshVertexCount) &&
         AllocateWheels() && Allocate(pointContacts, pointCount);
}

int CarPhysics::AllocateWheels() {
  if (wheelCount <= 0) {
    wheels = nullptr;
    return 1;
  }
  wheels = new (std::nothrow) Wheel[wheelCount];
  if (wheels == nullptr) return 0;
  LinkAxlePartners(wheels, wheelCount);
  return std::all_of(wheels, wheels + wheelCount, [](const Wheel& wheel) { return wheel.Ready(); });
}

// The state the step changes, with this car's counts. The triangles' corners
// and vertex lists are the loaded model's and stay as they are.
void CarPhysics::CopyArraysFrom(const CarPhysics& source) {
  CopyArray(bodyPoints, source.bodyPoints, pointCount);
  CopyArray(rotatedPoints, source.rotatedPoints, pointCount);
  CopyArray(worldPoints, source.worldPoints, pointCount);
  CopyArray(pointInfo, source.pointInfo, pointCount);
  for (int32_t i = 0; i < triangleCount; ++i) {
    triangles[i].normal = source.triangles[i].normal;
    triangles[i].worldNormal = source.triangles[i].worldNormal;
    triangles[i].dirty = source.triangles[i].dirty;
  }
  CopyArray(skinCoords, source.skinCoords, meshVertexCount);
  CopyArray(meshVertexBytes, source.meshVertexBytes, meshVertexCount);
  CopyArray(meshVertexKeys, source.meshVertexKeys, meshVertexCount);
  CopyArray(pointContacts, source.pointContacts, pointCount);
  for (int32_t i = 0; i < wheelCount; ++i) wheels[i].CopyStateFrom(source.wheels[i]);
}

CarPhysics* CarPhysics::NewSnapshotBody(const CarPhysicsRecord& record) {
  CarPhysics* body = new (std::nothrow) CarPhysics(SNAPSHOT_BODY);
  if (body == nullptr) return nullptr;
  static_cast<CarPhysicsRecord&>(*body) = record;
  body->bodyPoints = nullptr;
  body->rotatedPoints = nullptr;
  body->worldPoints = nullptr;
  body->pointInfo = nullptr;
  body->triangles = nullptr;
  body->skinCoords = nullptr;
  body->meshVertexBytes = nullptr;
  body->meshVertexKeys = nullptr;
  body->wheels = nullptr;
  body->pointContacts = nullptr;
  return body;
}

void CarPhysics::DeleteSnapshotBody(CarPhysics* body) {
  if (body == nullptr) return;
  body->ForgetSharedPointers();
  delete body;
}
