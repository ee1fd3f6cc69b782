// Replay snapshots of the knocked-over event objects: the file image byte
// by byte, corrupt images, capture, restoring a snapshot and restarting a
// race.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "ObjectSetFixture.h"
#include "core/Files.h"
#include "support/TempFolder.h"

namespace {

using objectset::ExpectNear;
using objectset::ExpectVec;
using objectset::kOriginLift;
using objectset::ObjectSet;
using objectset::ObjectSpec;

void AppendLe32(std::vector<uint8_t>* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fills a snapshot with `entries` entries by hand.
void Fill(TerrainObjectSnapshot* snapshot, const std::vector<Vec3>& heads,
          const std::vector<Vec3>& rows, const std::vector<int32_t>& numbers) {
  const int32_t n = static_cast<int32_t>(numbers.size());
  delete[] snapshot->positions;
  delete[] snapshot->orientations;
  delete[] snapshot->indices;
  snapshot->count = n;
  snapshot->positions = new Vec3[n];
  snapshot->orientations = new Vec3[n * 3];
  snapshot->indices = new int32_t[n];
  for (int32_t k = 0; k < n; ++k) {
    snapshot->positions[k] = heads[k];
    for (int r = 0; r < 3; ++r) snapshot->orientations[k * 3 + r] = rows[k * 3 + r];
    snapshot->indices[k] = numbers[k];
  }
}

const std::vector<Vec3> kHeads = {{1.0f, 2.0f, 3.0f}, {0.5f, -1.0f, 0.25f}};
const std::vector<Vec3> kRows = {{1, 0, 0},  {0, 1, 0}, {0, 0, 1},
                                 {0, -1, 0}, {1, 0, 0}, {0, 0, -2}};
const std::vector<int32_t> kNumbers = {7, 0x01020304};

class SnapshotFile : public ObjectSet {
 protected:
  int WriteTo(const char* path, const TerrainObjectSnapshot& snapshot) {
    DataFile* file = OpenFile(path, FILE_WRITE);
    if (file == nullptr) return -1;
    const int result = snapshot.Write(file);
    CloseFile(file);
    return result;
  }
  int ReadFrom(const char* path, TerrainObjectSnapshot* snapshot) {
    DataFile* file = OpenFile(path, FILE_READ);
    if (file == nullptr) return -1;
    const int result = snapshot->Read(file);
    CloseFile(file);
    return result;
  }

  TempFolder folder_{"objectsnapshot", TempFolder::ENTER};
};

TEST_F(SnapshotFile, AnEmptySnapshotIsItsCountAlone) {
  TerrainObjectSnapshot snapshot;
  ASSERT_EQ(WriteTo("empty.img", snapshot), 1);
  EXPECT_EQ(FileBytes("empty.img"), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(SnapshotFile, TwoEntriesAreHeadsThenRowsThenNumbers) {
  TerrainObjectSnapshot snapshot;
  Fill(&snapshot, kHeads, kRows, kNumbers);
  ASSERT_EQ(WriteTo("two.img", snapshot), 1);
  std::vector<uint8_t> expected;
  for (const uint32_t word : {0x00000002u,                            // n
                              0x3f800000u, 0x40000000u, 0x40400000u,  // head 0: 1, 2, 3
                              0x3f000000u, 0xbf800000u, 0x3e800000u,  // head 1: 0.5, -1, 0.25
                              0x3f800000u, 0u,          0u,          0u,          0x3f800000u,
                              0u,          0u,          0u,          0x3f800000u,  // rows 0
                              0u,          0xbf800000u, 0u,          0x3f800000u, 0u,
                              0u,          0u,          0u,          0xc0000000u,  // rows 1
                              7u,          0x01020304u}) {                         // numbers
    AppendLe32(&expected, word);
  }
  ASSERT_EQ(expected.size(), 4u + 52u * 2u);
  EXPECT_EQ(FileBytes("two.img"), expected);
}

TEST_F(SnapshotFile, ASnapshotReadsBackAsWritten) {
  TerrainObjectSnapshot written;
  Fill(&written, kHeads, kRows, kNumbers);
  ASSERT_EQ(WriteTo("back.img", written), 1);
  TerrainObjectSnapshot read;
  ASSERT_EQ(ReadFrom("back.img", &read), 1);
  ASSERT_EQ(read.count, 2);
  for (int k = 0; k < 2; ++k) {
    ExpectVec(read.positions[k], kHeads[k], "head");
    for (int r = 0; r < 3; ++r) ExpectVec(read.orientations[k * 3 + r], kRows[k * 3 + r], "row");
    EXPECT_EQ(read.indices[k], kNumbers[k]);
  }

  // A count of 0 reads as an empty snapshot.
  folder_.Write("zero.img", std::vector<uint8_t>{0, 0, 0, 0});
  EXPECT_EQ(ReadFrom("zero.img", &read), 1);
  EXPECT_EQ(read.count, 0);
}

TEST_F(SnapshotFile, CorruptImagesLeaveAnEmptySnapshot) {
  std::vector<uint8_t> oneShort;
  AppendLe32(&oneShort, 1);
  oneShort.resize(4 + 51, 0);
  std::vector<uint8_t> tooMany;
  AppendLe32(&tooMany, EVENT_OBJECT_LIMIT + 1);
  tooMany.resize(4 + 52 * (EVENT_OBJECT_LIMIT + 1), 0);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty file", {}},
      {"count cut short", {2, 0}},
      {"negative count", {0xff, 0xff, 0xff, 0xff}},
      {"most negative count", {0, 0, 0, 0x80}},
      {"count beyond the event set", tooMany},
      {"entry one byte short", oneShort},
      {"count without entries", {3, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    folder_.Write("bad.img", c.bytes);
    TerrainObjectSnapshot snapshot;
    Fill(&snapshot, kHeads, kRows, kNumbers);
    EXPECT_EQ(ReadFrom("bad.img", &snapshot), 0) << c.what;
    EXPECT_EQ(snapshot.count, 0) << c.what;
    EXPECT_EQ(snapshot.positions, nullptr) << c.what;
    EXPECT_EQ(snapshot.orientations, nullptr) << c.what;
    EXPECT_EQ(snapshot.indices, nullptr) << c.what;
  }

  // The largest count is accepted.
  std::vector<uint8_t> full;
  AppendLe32(&full, EVENT_OBJECT_LIMIT);
  full.resize(4 + 52 * EVENT_OBJECT_LIMIT, 0);
  folder_.Write("full.img", full);
  TerrainObjectSnapshot snapshot;
  EXPECT_EQ(ReadFrom("full.img", &snapshot), 1);
  EXPECT_EQ(snapshot.count, EVENT_OBJECT_LIMIT);
}

// Moves an object's head and tilts it and its partner a quarter turn about z.
void KnockOver(TerrainPhysObject* phys, TerrainDrawObject* draw) {
  phys->head = Sum(phys->pivot, Vec3{1.0f, 0.05f, 0.0f});
  draw->axisX.Set(0.0f, -1.0f, 0.0f);
  draw->axisY.Set(1.0f, 0.0f, 0.0f);
  draw->position = Sum(phys->pivot, Vec3{kOriginLift, 0.0f, 0.0f});
}

ObjectSpec EventOfType(int32_t type) {
  ObjectSpec spec;
  spec.physType = type;
  spec.event = true;
  return spec;
}

TEST_F(ObjectSet, CaptureTakesTheMovedEventMovables) {
  TerrainObjectSnapshot snapshot;
  snapshot.Capture();
  EXPECT_EQ(snapshot.count, 0) << "nothing loaded";

  const int32_t terrainBarrel = Add(ObjectSpec{});
  const int32_t first = objects.physObjectCount;
  const int32_t barrel = Add(EventOfType(OBJECT_PHYS_MOVABLE));
  Add(EventOfType(OBJECT_PHYS_GATE_POST));  // standing
  const int32_t bush = Add(EventOfType(OBJECT_PHYS_SPRING));
  const int32_t post = Add(EventOfType(OBJECT_PHYS_GATE_POST_B));
  for (const int32_t index : {terrainBarrel, barrel, bush, post})
    KnockOver(&Phys(index), &Draw(index));
  Phys(post).head.z += 0.5f;

  snapshot.Capture();
  ASSERT_EQ(snapshot.count, 2) << "not the terrain's barrel, the standing post or the bush";
  EXPECT_EQ(snapshot.indices[0], barrel - first);
  EXPECT_EQ(snapshot.indices[1], post - first);
  for (int k = 0; k < 2; ++k) {
    const int32_t index = k == 0 ? barrel : post;
    const TerrainPhysObject& phys = Phys(index);
    const TerrainDrawObject& draw = Draw(index);
    ExpectVec(snapshot.positions[k], phys.head, "head");
    ExpectVec(snapshot.orientations[k * 3], draw.axisX, "axisX");
    ExpectVec(snapshot.orientations[k * 3 + 1], draw.axisY, "axisY");
    ExpectVec(snapshot.orientations[k * 3 + 2], draw.axisZ, "axisZ");
    // The captured pose is the new rest pose.
    ExpectVec(phys.restPoint, phys.head, "rest point");
    ExpectVec(phys.axisY, draw.axisY, "axisY");
    ExpectVec(phys.restAxisX, draw.axisX, "restAxisX");
    ExpectVec(phys.restAxisY, draw.axisY, "restAxisY");
  }
}

TEST_F(ObjectSet, RestoringASnapshotSetsTheGoodEntriesOverTheLoadPose) {
  const int32_t first = objects.physObjectCount;
  const int32_t barrel = Add(EventOfType(OBJECT_PHYS_MOVABLE));
  const int32_t moved = Add(EventOfType(OBJECT_PHYS_GATE_POST));
  const int32_t bush = Add(EventOfType(OBJECT_PHYS_SPRING));
  const int32_t spare = Add(EventOfType(OBJECT_PHYS_GATE_POST_B));
  KnockOver(&Phys(moved), &Draw(moved));
  Phys(moved).velocity.Set(1.0f, 1.0f, 1.0f);
  Phys(moved).active = 1;
  const Vec3 bushHead = Phys(bush).head;

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Vec3 head{100.0f, 3.6f, 121.0f};
  const Vec3 rowX{1, 0, 0}, rowY{0, 0, 1}, rowZ{0, -1, 0};
  const std::vector<Vec3> heads = {head, head, head, head, {nan, 0, 0}, head};
  std::vector<Vec3> rows;
  for (int k = 0; k < 6; ++k) {
    rows.push_back(rowX);
    rows.push_back(k == 5 ? Vec3{0, inf, 0} : rowY);
    rows.push_back(rowZ);
  }
  const std::vector<int32_t> numbers = {barrel - first, -1,           4, bush - first,
                                        spare - first,  spare - first};
  objects.RestoreSnapshot(6, heads.data(), rows.data(), numbers.data());

  // The one good entry.
  const TerrainPhysObject& phys = Phys(barrel);
  const TerrainDrawObject& draw = Draw(barrel);
  ExpectVec(phys.head, head, "head");
  ExpectVec(phys.restPoint, head, "rest point");
  ExpectVec(phys.axisY, rowY, "axisY");
  ExpectVec(phys.restAxisZ, rowZ, "restAxisZ");
  ExpectVec(draw.axisX, rowX, "draw axisX");
  ExpectVec(draw.axisY, rowY, "draw axisY");
  ExpectVec(draw.axisZ, rowZ, "draw axisZ");
  ExpectNear(draw.position, Sum(phys.pivot, Scaled(rowY, kOriginLift)), 1e-6f,
             "origin along axisY");

  // Not in the snapshot, a bush, NaN and infinite entries: load pose.
  for (const int32_t index : {moved, spare}) {
    const TerrainPhysObject& p = Phys(index);
    const TerrainDrawObject& d = Draw(index);
    ExpectVec(p.head, p.loadedHead, "loaded head");
    ExpectVec(p.restPoint, p.loadedHead, "rest point");
    ExpectVec(p.velocity, Vec3{}, "velocity");
    EXPECT_EQ(p.active, 0);
    ExpectVec(d.axisY, Vec3{0, 1, 0}, "load axes");
    ExpectVec(p.axisY, Vec3{0, 1, 0}, "load axes");
    ExpectVec(d.position, d.startPose->position, "load position");
  }
  ExpectVec(Phys(bush).head, bushHead, "a bush is not a snapshot entry");
  ExpectVec(Draw(bush).axisY, Vec3{0, 1, 0}, "bush axes");

  // Nothing loaded: nothing happens.
  TearDown();
  SetUp();
  objects.RestoreSnapshot(6, heads.data(), rows.data(), numbers.data());
  EXPECT_EQ(objects.eventPhysObjectCount, 0);
}

TEST_F(ObjectSet, ARestartPutsTheEventMovablesBackAndEmptiesTheActiveList) {
  const int32_t fallenTerrainBarrel = Add(ObjectSpec{});
  const int32_t awakeTerrainBarrel = Add(ObjectSpec{});
  ObjectSpec bushSpec;
  bushSpec.physType = OBJECT_PHYS_SPRING;
  const int32_t awakeBush = Add(bushSpec);
  const int32_t fallenPost = Add(EventOfType(OBJECT_PHYS_GATE_POST));

  KnockOver(&Phys(fallenTerrainBarrel), &Draw(fallenTerrainBarrel));
  const Vec3 fallenHead = Phys(fallenTerrainBarrel).head;
  for (const int32_t index : {awakeTerrainBarrel, awakeBush}) {
    objects.WakeObject(index);
    KnockOver(&Phys(index), &Draw(index));
  }
  KnockOver(&Phys(fallenPost), &Draw(fallenPost));
  Phys(fallenPost).pivot.x += 3.0f;
  Phys(fallenPost).velocity.Set(0.1f, 0.0f, 0.0f);

  objects.ResetObjects();
  EXPECT_EQ(objects.activeList[0], ACTIVE_LIST_END);
  for (const int32_t index : {fallenTerrainBarrel, awakeTerrainBarrel, awakeBush, fallenPost}) {
    EXPECT_EQ(Phys(index).active, 0) << index;
  }
  // The terrain's own fallen barrel stays down; the awake one goes back.
  ExpectVec(Phys(fallenTerrainBarrel).head, fallenHead, "fallen terrain barrel");
  ExpectVec(Draw(fallenTerrainBarrel).axisY, Vec3{1, 0, 0}, "fallen terrain barrel");
  ExpectVec(Phys(awakeTerrainBarrel).head, Phys(awakeTerrainBarrel).loadedHead, "awake barrel");
  ExpectVec(Draw(awakeTerrainBarrel).axisY, Vec3{0, 1, 0}, "awake barrel");
  ExpectVec(Draw(awakeBush).position, Phys(awakeBush).drawOrigin, "awake bush");
  ExpectVec(Draw(awakeBush).axisY, Vec3{0, 1, 0}, "awake bush");
  // The event's post goes back even though it was at rest.
  const TerrainPhysObject& post = Phys(fallenPost);
  ExpectVec(post.head, post.loadedHead, "post head");
  ExpectVec(post.restPoint, post.loadedHead, "post rest point");
  ExpectVec(post.pivot, post.startPose->pivot, "post pivot");
  ExpectVec(post.velocity, Vec3{}, "post velocity");
  ExpectVec(Draw(fallenPost).position, post.drawOrigin, "post position");
  ExpectVec(Draw(fallenPost).axisX, Vec3{1, 0, 0}, "post axes");
  ExpectVec(Draw(fallenPost).axisY, Vec3{0, 1, 0}, "post axes");
}

TEST_F(ObjectSet, ARestartWithNothingLoadedOnlyEmptiesTheActiveList) {
  objects.activeList[0] = 12;
  objects.activeList[1] = ACTIVE_LIST_END;
  objects.ResetObjects();
  EXPECT_EQ(objects.activeList[0], ACTIVE_LIST_END);
}

}  // namespace
