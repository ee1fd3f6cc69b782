// The sample network terrain's five events loaded as a host alone with its
// two computer players: Engine::Load of each event takes its course without
// a fatal message, and the course carries what its game needs: the four
// start gates with each car at its own, the hazard ground round the hill,
// First To Point's further posts 8 to 16 units apart, Catchup's points on
// open ground, the rally's gates round its lap; no tree, rock or other solid
// object of the terrain at a start.
#include <cmath>
#include <string>

#include "../render/GlTestSupport.h"
#include "car/CarManagger.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"
#include "support/NetworkHost.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

uint32_t gTick = 0;
uint32_t Tick() { return gTick; }

class NetworkEvents : public gl_test::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    gTick = 1000000;
    PlatformSetTickSource(Tick);
    PlatformForgetDirectories();
  }
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    std::memset(&gNetGameInfo, 0, sizeof gNetGameInfo);
    PlatformForgetDirectories();
    PlatformSetTickSource(nullptr);
    DisplayTest::TearDown();
  }

  void Load(const std::string& track, int mode) {
    network_host::Configure(track, mode);
    gSavedGameConfig = gGameConfig;
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
  }

  // The post objects of the event, by physics type.
  static int PostsOfType(int type) {
    int n = 0;
    const TerrainObjectManagger& m = gTerrainObjectManagger;
    for (int i = 0; i < m.eventPhysObjectCount; ++i) {
      n += m.eventPhysObjects[i] != nullptr && m.eventPhysObjects[i]->type == type ? 1 : 0;
    }
    return n;
  }

  // Cells from map (x, z) to the edge of the nearest solid terrain object
  // (pole, solid shape or tyre stack): the distance to its middle less its
  // reach.
  static float SolidRoom(float x, float z) {
    float room = 1e9f;
    const TerrainObjectManagger& m = gTerrainObjectManagger;
    for (int i = 0; i < m.physObjectCount; ++i) {
      const TerrainPhysObject* o = m.physObjects[i];
      if (o == nullptr || (o->type != OBJECT_PHYS_POLE && o->type != OBJECT_PHYS_SOLID &&
                           o->type != OBJECT_PHYS_CUSHION)) {
        continue;
      }
      room = std::fmin(room, std::hypot(o->pivot.x - x, o->pivot.z - z) - o->radius);
    }
    return room;
  }
};

// Cells of open ground a car needs round its start place and round the
// middle of a start gate, to stand on its wheels and set off.
constexpr float kStartRoom = 2.5f;

TEST_F(NetworkEvents, EveryEventLoadsWithWhatItsGameNeeds) {
  const struct {
    const char* track;
    int mode;
  } events[] = {{"moorrally", MODE_OFF_ROAD_RALLY},  {"cairnhill", MODE_KING_OF_THE_HILL},
                {"beaconrun", MODE_FIRST_TO_POINT},  {"wreckpit", MODE_DESTRUCTION},
                {"moorchase", MODE_CATCHUP}};
  for (const auto& event : events) {
    SCOPED_TRACE(event.track);
    Load(event.track, event.mode);
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gGameLogic.gameMode, event.mode);
    ASSERT_EQ(gCarList.count, 3) << "the host and two computer players";
    const int32_t gates = gCheckpointTable.count;
    EXPECT_GE(gates, 4);
    // Every car stands at its own place, a car's width and more from the others.
    for (int i = 0; i < gCarList.count; ++i) {
      const Vec3& p = gCarList.cars[i]->physics.position;
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
      for (int j = 0; j < i; ++j) {
        const Vec3& q = gCarList.cars[j]->physics.position;
        EXPECT_GT(std::hypot(p.x - q.x, p.z - q.z), 3.0f) << "cars " << j << " and " << i;
      }
      EXPECT_GE(SolidRoom(p.x / 3.0f, p.z / 3.0f), kStartRoom) << "car " << i << "'s start";
    }
    if (event.mode != MODE_OFF_ROAD_RALLY) {
      for (int k = 0; k < NET_PLAYERS; ++k) {
        const Vec3& gate = gGameLogic.startPoints[k];
        EXPECT_GE(SolidRoom(gate.x / 3.0f, gate.z / 3.0f), kStartRoom) << "start gate " << k;
      }
    }

    CheckpointTracker posts;
    const TerrainObjectManagger& m = gTerrainObjectManagger;
    posts.Init(m.eventPhysObjects, m.eventPhysObjectCount, &gCarList.cars[0]->physics);
    switch (event.mode) {
      case MODE_OFF_ROAD_RALLY:
        EXPECT_GE(gates, 10) << "gates round the loop";
        break;
      case MODE_KING_OF_THE_HILL:
      case MODE_DESTRUCTION: {
        // Deep water (material 0) within 25 cells of a start gate.
        const Vec3 gate = gGameLogic.startPoints[0];
        int hazard = 0;
        for (int dz = -25; dz <= 25; ++dz) {
          for (int dx = -25; dx <= 25; ++dx) {
            hazard += GroundMinMaterialAt(gate.x / 3.0f + dx, gate.z / 3.0f + dz) == 0.0f ? 1 : 0;
          }
        }
        EXPECT_GT(hazard, 20);
        break;
      }
      case MODE_FIRST_TO_POINT: {
        ASSERT_GE(2 * gates - 8, 8) << "at least eight posts past the start gates";
        for (int k = FIRST_TO_POINT_FIRST_POST; k + 1 < 2 * gates; ++k) {
          posts.SetTarget(k);
          Vec3 a = posts.GetPostA();
          posts.SetTarget(k + 1);
          a.Sub(posts.GetPostA());
          EXPECT_GE(a.Length(), 8.0f) << "post " << k;
          EXPECT_LE(a.Length(), 16.0f) << "post " << k;
        }
        EXPECT_GE(gGameLogic.pointIndex, FIRST_TO_POINT_FIRST_POST);
        EXPECT_LT(gGameLogic.pointIndex, 2 * gates);
        break;
      }
      default:  // Catchup: type-50 points; the start gates are type 51
        EXPECT_GE(PostsOfType(OBJECT_PHYS_GATE_POST), 8);
        EXPECT_EQ(PostsOfType(OBJECT_PHYS_GATE_POST_B), 8);
        for (int i = 0; i < m.eventPhysObjectCount; ++i) {
          if (!posts.IsPostOfType50(i)) continue;
          const Vec3 at = posts.GetObjectPosition(i);
          EXPECT_GT(GroundMinMaterialAt(at.x, at.z), 0.0f) << "a point on open ground, post " << i;
        }
        break;
    }
    gEngine.Unload();
  }
}

}  // namespace
