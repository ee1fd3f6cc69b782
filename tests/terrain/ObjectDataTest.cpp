// The generated objects of every trophy's course on both single-player
// terrains: both files of each set hold the same objects, the gate posts
// pair into the course's gates, the route lies on the map along the gates,
// and every course and terrain object stands on the ground the physics
// drives on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Log.h"
#include "race/GameLogic.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

// The three trophies of each terrain, each on a course of its own.
const char* const kEvents[] = {
    "terrain/single/highmoor/trophies/quarry.cfg",   "terrain/single/highmoor/trophies/tarnrun.cfg",
    "terrain/single/highmoor/trophies/cairnclimb.cfg", "terrain/single/slatevale/trophies/slatepit.cfg",
    "terrain/single/slatevale/trophies/pinecut.cfg", "terrain/single/slatevale/trophies/ridgeway.cfg",
};
constexpr int32_t kMenuRoutePoints = 128;  // the event menu's buffer

// Ground height under map point (x, z) in map units.
float GroundMapY(float x, float z) { return GroundHeightAt(x * 3.0f, z * 3.0f) * (1.0f / 3.0f); }

// Distance in cells on the repeating map.
float WrapDistance(float ax, float az, float bx, float bz) {
  const auto wrap = [](float d) {
    d = std::fmod(std::fabs(d), 256.0f);
    return std::min(d, 256.0f - d);
  };
  return std::hypot(wrap(ax - bx), wrap(az - bz));
}

bool IsPost(int32_t type) { return type == OBJECT_PHYS_GATE_POST || type == OBJECT_PHYS_GATE_POST_B; }

class ObjectSampleData : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    gFatalPending = false;
    gGameLogic.gameMode = MODE_TROPHY;
    gGameLogic.checkpointTable = {};
    ASSERT_EQ(LoadGroundMap(kEvent), 0);
    m.Load(kEvent, 0, 1);
    ASSERT_FALSE(gFatalPending);
  }
  void TearDown() override {
    m.Unload();
    FreeTaj();
    gGameLogic.checkpointTable = {};
    gFatalPending = false;
  }

  TerrainObjectManagger& m = gTerrainObjectManagger;
  const char* const kEvent = GetParam();
};

TEST_P(ObjectSampleData, BothFilesOfEachSetHoldTheSameObjects) {
  EXPECT_GT(m.drawObjectCount, 100) << "woods, rocks, a farm";
  EXPECT_EQ(m.physObjectCount, m.drawObjectCount);
  EXPECT_GT(m.eventDrawObjectCount, 20) << "a course";
  EXPECT_EQ(m.eventPhysObjectCount, m.eventDrawObjectCount);
  EXPECT_GT(m.textureCount, 0);
}

TEST_P(ObjectSampleData, GatePostsPairIntoGatesFromFirstToLast) {
  int32_t posts = 0, marks = 0;
  for (int32_t i = 0; i < m.physObjectCount; ++i) {
    marks += m.physObjects[i]->type == OBJECT_PHYS_GATE_MARK;
    EXPECT_FALSE(IsPost(m.physObjects[i]->type)) << "posts belong to the course, object " << i;
  }
  for (int32_t j = 0; j < m.eventPhysObjectCount; ++j) {
    posts += IsPost(m.eventPhysObjects[j]->type);
    marks += m.eventPhysObjects[j]->type == OBJECT_PHYS_GATE_MARK;
  }
  EXPECT_EQ(marks, 0) << "a type-4 object would shift every pair";
  EXPECT_EQ(posts % 2, 0);
  ASSERT_GE(posts, 6);
  const int32_t gates = gCheckpointTable.count;
  EXPECT_EQ(gates, posts / 2);
  EXPECT_EQ(gCheckpointTable.entries[0].kind, CHECKPOINT_FIRST);
  EXPECT_EQ(gCheckpointTable.entries[gates - 1].kind, CHECKPOINT_LAST);
  for (int32_t g = 1; g + 1 < gates; ++g) {
    const uint8_t kind = gCheckpointTable.entries[g].kind;
    EXPECT_TRUE(kind == CHECKPOINT_GATE_50 || kind == CHECKPOINT_GATE_51) << "gate " << g;
  }
  // The two posts of a gate stand across the track from each other.
  int32_t post = 0;
  const TerrainPhysObject* first = nullptr;
  for (int32_t j = 0; j < m.eventPhysObjectCount; ++j) {
    const TerrainPhysObject* p = m.eventPhysObjects[j];
    if (!IsPost(p->type)) continue;
    if (post++ % 2 == 0) {
      first = p;
      continue;
    }
    const float apart = WrapDistance(first->pivot.x, first->pivot.z, p->pivot.x, p->pivot.z);
    EXPECT_GT(apart, 2.0f) << "gate " << post / 2 - 1;
    EXPECT_LT(apart, 3.0f) << "gate " << post / 2 - 1;
  }
}

TEST_P(ObjectSampleData, TheRouteLiesOnTheMapAlongTheGates) {
  int32_t points[1024][2];
  const int32_t count = ReadRouteTable(kEvent, points, 1024);
  EXPECT_FALSE(gFatalPending);
  ASSERT_GE(count, 2);
  EXPECT_LE(count, kMenuRoutePoints) << "the menu shows the whole route";
  for (int32_t k = 0; k < count; ++k) {
    EXPECT_TRUE(points[k][0] >= 0 && points[k][0] <= 255) << "point " << k;
    EXPECT_TRUE(points[k][1] >= 0 && points[k][1] <= 255) << "point " << k;
    if (k > 0) {
      EXPECT_LT(std::hypot(float(points[k][0] - points[k - 1][0]),
                           float(points[k][1] - points[k - 1][1])),
                16.0f)
          << "a step of the line, point " << k;
    }
  }
  // Every gate post stands near the line of the route.
  for (int32_t j = 0; j < m.eventPhysObjectCount; ++j) {
    const TerrainPhysObject& p = *m.eventPhysObjects[j];
    if (!IsPost(p.type)) continue;
    float nearest = 1e9f;
    for (int32_t k = 0; k < count; ++k) {
      nearest = std::min(nearest, WrapDistance(p.pivot.x, p.pivot.z, float(points[k][0]),
                                               float(points[k][1])));
    }
    EXPECT_LT(nearest, 5.0f) << "post " << j;
  }
}

TEST_P(ObjectSampleData, CourseObjectsStandOnTheGround) {
  for (int32_t j = 0; j < m.eventDrawObjectCount; ++j) {
    const TerrainDrawObject& draw = *m.eventDrawObjects[j];
    const TerrainPhysObject& phys = *m.eventPhysObjects[j];
    const float ground = GroundMapY(draw.position.x, draw.position.z);
    EXPECT_NEAR(draw.position.y, ground, 0.01f) << "event object " << j;
    if (phys.type == OBJECT_PHYS_MOVABLE || IsPost(phys.type)) {
      EXPECT_NEAR(phys.pivot.y, GroundMapY(phys.pivot.x, phys.pivot.z), 0.01f)
          << "event object " << j;
      EXPECT_GT(phys.head.y, phys.pivot.y) << "upright, event object " << j;
      EXPECT_GT(phys.head.y, GroundMapY(phys.head.x, phys.head.z) + phys.groundClearance - 1e-3f)
          << "above its ground clearance, event object " << j;
    }
  }
}

TEST_P(ObjectSampleData, TerrainObjectsStandOnTheGround) {
  int32_t checked = 0;
  for (int32_t i = 0; i < m.drawObjectCount; ++i) {
    const TerrainDrawObject& draw = *m.drawObjects[i];
    // Water lies at the river's surface, not on its bed.
    if (draw.type == OBJECT_DRAW_WATER) continue;
    const float ground = GroundMapY(draw.position.x, draw.position.z);
    // Feet go down to the lowest ground under the object; rocks sink a little.
    EXPECT_LT(draw.position.y, ground + 0.01f) << "terrain object " << i;
    EXPECT_GT(draw.position.y, ground - 1.0f) << "terrain object " << i;
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(Trophies, ObjectSampleData, ::testing::ValuesIn(kEvents),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           name = name.substr(name.rfind('/') + 1);
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
