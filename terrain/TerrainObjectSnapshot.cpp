// The poses of the knocked-over event objects in a replay block, and their
// image in the replay file (little-endian, written and read field by field):
//   0        int32 n (0 .. EVENT_OBJECT_LIMIT)
//   4        n heads: float32 x, y, z (map units)
//   4 + 12n  n orientations: float32 axisX x, y, z, axisY x, y, z, axisZ x, y, z
//   4 + 48n  n int32 event-object numbers
// With n = 0 only the count is written.

#include <cstddef>
#include <memory>

#include "core/Bytes.h"
#include "core/Files.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

constexpr size_t kHeadBytes = 12;
constexpr size_t kOrientationBytes = 36;
constexpr size_t kIndexBytes = 4;
constexpr size_t kEntryBytes = kHeadBytes + kOrientationBytes + kIndexBytes;

bool IsFallingType(int32_t type) {
  return type == OBJECT_PHYS_MOVABLE || type == OBJECT_PHYS_GATE_POST ||
         type == OBJECT_PHYS_GATE_POST_B;
}

// An event object that fell or was pushed away from its load pose.
bool HasMoved(const TerrainPhysObject* phys, const TerrainDrawObject* draw) {
  if (phys == nullptr || draw == nullptr || !IsFallingType(phys->type)) return false;
  return phys->head.x != phys->loadedHead.x || phys->head.y != phys->loadedHead.y ||
         phys->head.z != phys->loadedHead.z;
}

void PutVec3(uint8_t* at, const Vec3& v) {
  WriteLeFloat(at, v.x);
  WriteLeFloat(at + 4, v.y);
  WriteLeFloat(at + 8, v.z);
}

Vec3 GetVec3(const uint8_t* at) {
  return Vec3{ReadLeFloat(at), ReadLeFloat(at + 4), ReadLeFloat(at + 8)};
}

// Frees the arrays; the snapshot is empty.
void Empty(TerrainObjectSnapshot* snapshot) {
  delete[] snapshot->positions;
  delete[] snapshot->orientations;
  delete[] snapshot->indices;
  snapshot->positions = nullptr;
  snapshot->orientations = nullptr;
  snapshot->indices = nullptr;
  snapshot->count = 0;
}

// Empty, with room for `entries` entries (count stays 0).
void Allocate(TerrainObjectSnapshot* snapshot, int32_t entries) {
  Empty(snapshot);
  if (entries <= 0) return;
  snapshot->positions = new Vec3[entries];
  snapshot->orientations = new Vec3[static_cast<size_t>(entries) * 3];
  snapshot->indices = new int32_t[entries];
}

}  // namespace

TerrainObjectSnapshot::~TerrainObjectSnapshot() { Empty(this); }

void TerrainObjectSnapshot::Capture() {
  TerrainObjectManagger& objects = gTerrainObjectManagger;
  const int32_t events = objects.eventDrawObjectCount < objects.eventPhysObjectCount
                             ? objects.eventDrawObjectCount
                             : objects.eventPhysObjectCount;
  int32_t moved = 0;
  for (int32_t j = 0; j < events; ++j) {
    if (HasMoved(objects.eventPhysObjects[j], objects.eventDrawObjects[j])) ++moved;
  }
  Allocate(this, moved);
  for (int32_t j = 0; j < events; ++j) {
    TerrainPhysObject* phys = objects.eventPhysObjects[j];
    const TerrainDrawObject* draw = objects.eventDrawObjects[j];
    if (!HasMoved(phys, draw)) continue;
    // The pose taken becomes the object's rest pose.
    positions[count] = phys->head;
    phys->restPoint = phys->head;
    Vec3* rows = orientations + static_cast<size_t>(count) * 3;
    rows[0] = phys->axisX = phys->restAxisX = draw->axisX;
    rows[1] = phys->axisY = phys->restAxisY = draw->axisY;
    rows[2] = phys->axisZ = phys->restAxisZ = draw->axisZ;
    indices[count] = j;
    ++count;
  }
}

int TerrainObjectSnapshot::Write(DataFile* file) const {
  if (file == nullptr || count < 0 || count > EVENT_OBJECT_LIMIT) return 0;
  const size_t n = static_cast<size_t>(count);
  const size_t bytes = 4 + n * kEntryBytes;
  std::unique_ptr<uint8_t[]> image(new uint8_t[bytes]);
  WriteLe32(image.get(), static_cast<uint32_t>(count));
  uint8_t* heads = image.get() + 4;
  uint8_t* rows = heads + n * kHeadBytes;
  uint8_t* numbers = rows + n * kOrientationBytes;
  for (size_t k = 0; k < n; ++k) {
    PutVec3(heads + k * kHeadBytes, positions[k]);
    for (size_t r = 0; r < 3; ++r)
      PutVec3(rows + k * kOrientationBytes + r * 12, orientations[k * 3 + r]);
    WriteLe32(numbers + k * kIndexBytes, static_cast<uint32_t>(indices[k]));
  }
  return file->Write(image.get(), bytes) == bytes ? 1 : 0;
}

int TerrainObjectSnapshot::Read(DataFile* file) {
  Empty(this);
  if (file == nullptr) return 0;
  uint8_t head[4];
  if (file->Read(head, sizeof head) != sizeof head) return 0;
  const int32_t n = ReadLeI32(head);
  // Replay files are untrusted: the count is checked before it sizes anything.
  if (n < 0 || n > EVENT_OBJECT_LIMIT) return 0;
  if (n == 0) return 1;
  const size_t entries = static_cast<size_t>(n);
  const size_t bytes = entries * kEntryBytes;
  std::unique_ptr<uint8_t[]> image(new uint8_t[bytes]);
  if (file->Read(image.get(), bytes) != bytes) return 0;
  Allocate(this, n);
  const uint8_t* heads = image.get();
  const uint8_t* rows = heads + entries * kHeadBytes;
  const uint8_t* numbers = rows + entries * kOrientationBytes;
  for (size_t k = 0; k < entries; ++k) {
    positions[k] = GetVec3(heads + k * kHeadBytes);
    for (size_t r = 0; r < 3; ++r)
      orientations[k * 3 + r] = GetVec3(rows + k * kOrientationBytes + r * 12);
    indices[k] = ReadLeI32(numbers + k * kIndexBytes);
  }
  count = n;
  return 1;
}
