// Snapshots of a car's physical state: cloning, restoring, and the
// CarPhysicsImage that replay files carry (writer and reader side by side).
//
// The image, little-endian, no header or padding between the parts:
//   holder        8 bytes: body pointer slot (0), clock
//   record        1480 bytes (CarRecordLayout)
//   bodyPoints, rotatedPoints, worldPoints   pointCount x 12 each
//   pointInfo     pointCount x 36
//   triangles     triangleCount x 40
//   vertex lists  each triangle's listCount x 2
//   skinCoords    meshVertexCount x 12
//   meshVertexBytes, meshVertexKeys          meshVertexCount x 1, x 4
//   pointContacts pointCount x 24
//   wheels        wheelCount x 500 (WheelLayout)

#include <algorithm>
#include <new>

#include "core/Files.h"
#include "car/CarManagger.h"
#include "physics/CarPhysics.h"
#include "race/GameLogic.h"
#include "physics/CarPhysicsImage.h"
#include "platform/Platform.h"

namespace {

// An image fits the live car when its counts are the live car's and every
// value that indexes an array is in range.
bool ImageFitsLive(const CarPhysicsRecord& image, const CarPhysics& live) {
  const int32_t gear = image.gearbox.gear;
  return image.pointCount == live.pointCount && image.triangleCount == live.triangleCount &&
         image.meshVertexCount == live.meshVertexCount && image.skinVertexCount == live.skinVertexCount &&
         image.wheelCount == live.wheelCount && image.linkCount == live.linkCount &&
         (gear == GEAR_REVERSE || (gear >= GEAR_NEUTRAL && gear <= live.gearbox.gearCount)) &&
         image.otherCarCount >= 0 && image.otherCarCount <= CAR_OTHER_CAR_LIMIT &&
         image.objectHitCount >= 0 && image.objectHitCount <= CAR_OBJECT_HIT_LIMIT &&
         image.netId >= 0 && image.netId < CAR_NET_PLAYER_LIMIT;
}

}  // namespace

CarPhysicsSnapshot* CarPhysics::Clone() const {
  CarPhysics* body = NewSnapshotBody(*this);
  if (body == nullptr || !body->AllocateStateArrays()) {
    DeleteSnapshotBody(body);
    return nullptr;
  }
  std::copy(triangles, triangles + triangleCount, body->triangles);  // corners, shared vertex lists
  body->CopyArraysFrom(*this);
  CarPhysicsSnapshot* snapshot = new (std::nothrow) CarPhysicsSnapshot;
  if (snapshot == nullptr) {
    DeleteSnapshotBody(body);
    return nullptr;
  }
  snapshot->body = body;
  snapshot->clock = body->physicsClock;
  return snapshot;
}

int CarPhysics::RestoreSnapshot(const CarPhysicsSnapshot& snapshot) {
  const CarPhysics* body = snapshot.body;
  if (body == nullptr || body->pointCount != pointCount || body->triangleCount != triangleCount ||
      body->meshVertexCount != meshVertexCount || body->wheelCount != wheelCount) {
    return 0;
  }
  CopyRecordKeepingOwnPointers(*body);
  CopyArraysFrom(*body);
  for (int32_t i = 0; i < triangleCount; ++i) triangles[i].dirty = 1;
  RebuildSkin();
  if (ownerCar != nullptr) ownerCar->RecomputeCarNormals();
  ApplyDamageToMesh();
  for (int i = 0; i < CAR_LAMP_COUNT; ++i) gCarLightLevels[i] = lampLevels[i];
  RestMovingObjects();
  now = static_cast<int32_t>(GetTickCount());
  physicsClock = now;
  return 1;
}

int CarPhysics::Write(DataFile* file) const {
  uint8_t record[CAR_PHYSICS_IMAGE_BYTES];
  EncodeImage(CarRecordLayout(), static_cast<const CarPhysicsRecord*>(this), record);
  if (file->Write(record, sizeof record) != sizeof record) return 0;
  int ok = WriteRecords(file, Vec3Layout(), bodyPoints, sizeof(Vec3), pointCount) &&
           WriteRecords(file, Vec3Layout(), rotatedPoints, sizeof(Vec3), pointCount) &&
           WriteRecords(file, Vec3Layout(), worldPoints, sizeof(Vec3), pointCount) &&
           WriteRecords(file, PointInfoLayout(), pointInfo, sizeof(PointInfo), pointCount) &&
           WriteRecords(file, TriangleLayout(), triangles, sizeof(BodyTriangle), triangleCount);
  for (int32_t i = 0; ok && i < triangleCount; ++i) {
    ok = WriteRecords(file, Int16Layout(), triangles[i].vertexList, sizeof(int16_t), triangles[i].listCount);
  }
  ok = ok && WriteRecords(file, Vec3Layout(), skinCoords, sizeof(Vec3), meshVertexCount) &&
       WriteRecords(file, ByteLayout(), meshVertexBytes, 1, meshVertexCount) &&
       WriteRecords(file, Int32Layout(), meshVertexKeys, sizeof(int32_t), meshVertexCount) &&
       WriteRecords(file, PointContactLayout(), pointContacts, sizeof(PointContact), pointCount);
  for (int32_t i = 0; ok && i < wheelCount; ++i) {
    ok = WriteRecords(file, WheelLayout(), static_cast<const WheelRecord*>(&wheels[i]), sizeof(WheelRecord), 1);
  }
  return ok;
}

int CarPhysics::ReadArrays(DataFile* file, const CarPhysics& live) {
  return ReadRecords(file, Vec3Layout(), bodyPoints, sizeof(Vec3), pointCount) &&
         ReadRecords(file, Vec3Layout(), rotatedPoints, sizeof(Vec3), pointCount) &&
         ReadRecords(file, Vec3Layout(), worldPoints, sizeof(Vec3), pointCount) &&
         ReadRecords(file, PointInfoLayout(), pointInfo, sizeof(PointInfo), pointCount) &&
         ReadTriangles(file, live) &&
         ReadRecords(file, Vec3Layout(), skinCoords, sizeof(Vec3), meshVertexCount) &&
         ReadRecords(file, ByteLayout(), meshVertexBytes, 1, meshVertexCount) &&
         ReadRecords(file, Int32Layout(), meshVertexKeys, sizeof(int32_t), meshVertexCount) &&
         ReadRecords(file, PointContactLayout(), pointContacts, sizeof(PointContact), pointCount) &&
         ReadWheels(file);
}

// The corners and vertex lists stay the live car's; an image whose list
// lengths differ from them does not belong to this car. The stored lists
// are read past.
int CarPhysics::ReadTriangles(DataFile* file, const CarPhysics& live) {
  int32_t listBytes = 0;
  for (int32_t i = 0; i < triangleCount; ++i) {
    BodyTriangle stored = live.triangles[i];
    if (!ReadRecords(file, TriangleLayout(), &stored, sizeof stored, 1) ||
        stored.listCount != live.triangles[i].listCount) {
      return 0;
    }
    triangles[i] = live.triangles[i];
    triangles[i].normal = stored.normal;
    triangles[i].worldNormal = stored.worldNormal;
    triangles[i].dirty = stored.dirty;
    listBytes += 2 * stored.listCount;
  }
  return SkipBytes(file, listBytes);
}

// The wheels keep the pointers their constructor gave them.
int CarPhysics::ReadWheels(DataFile* file) {
  for (int32_t i = 0; i < wheelCount; ++i) {
    WheelRecord stored = wheels[i];
    if (!ReadRecords(file, WheelLayout(), &stored, sizeof stored, 1)) return 0;
    wheels[i].CopyStateFrom(stored);
  }
  return 1;
}

int CarPhysicsSnapshot::Write(DataFile* file) const {
  uint8_t holder[CAR_SNAPSHOT_HOLDER_BYTES];
  EncodeImage(SnapshotHolderLayout(), this, holder);
  return body != nullptr && file->Write(holder, sizeof holder) == sizeof holder && body->Write(file);
}

int CarPhysicsSnapshot::Read(DataFile* file, const CarPhysics& live) {
  uint8_t holderBytes[CAR_SNAPSHOT_HOLDER_BYTES];
  uint8_t recordBytes[CAR_PHYSICS_IMAGE_BYTES];
  if (file->Read(holderBytes, sizeof holderBytes) != sizeof holderBytes ||
      file->Read(recordBytes, sizeof recordBytes) != sizeof recordBytes) {
    return 0;
  }
  CarPhysicsSnapshot holder;
  DecodeImage(SnapshotHolderLayout(), holderBytes, &holder);
  CarPhysicsRecord image = live;  // pointer fields are never read from the file
  DecodeImage(CarRecordLayout(), recordBytes, &image);
  if (!ImageFitsLive(image, live)) return 0;
  CarPhysics* fresh = CarPhysics::NewSnapshotBody(live);
  if (fresh != nullptr) fresh->CopyRecordKeepingOwnPointers(image);  // live pointers and constants
  if (fresh == nullptr || !fresh->AllocateStateArrays() || !fresh->ReadArrays(file, live)) {
    CarPhysics::DeleteSnapshotBody(fresh);
    return 0;
  }
  Free();
  body = fresh;
  clock = holder.clock;
  return 1;
}

void CarPhysicsSnapshot::Free() {
  CarPhysics::DeleteSnapshotBody(body);
  body = nullptr;
  clock = 0;
}
