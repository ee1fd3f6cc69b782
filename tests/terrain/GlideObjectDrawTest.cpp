// The Glide build's terrain objects, seen through the recording double of
// that build's rasteriser: a resting object wholly in view arrives as
// projected triangles; one whose box is partly in view, or an awake one, is
// clipped to the view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>

#include "race/GameLogic.h"
#include "render/Camera.h"
#include "support/ScreenPolygonRecorder.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

using screen_polygons::gSubmitted;
using screen_polygons::Submitted;

constexpr float kUnitScale = 1.0f / 72.0f;  // one object unit is one draw unit

class GlideObjectDrawTest : public ::testing::Test {
 protected:
  TerrainObjectManagger& m = gTerrainObjectManagger;

  void SetUp() override {
    screen_polygons::Clear();
    savedCamera_ = gCamera;
    gNearPlane = 1.0f;
    gFarPlane = 100000.0f;
    gLightIntensity = 1.0f;
    std::memset(gCarLightLevels, 0, sizeof gCarLightLevels);
    gGameLogic.gameMode = MODE_TROPHY;
    gGameLogic.recordedMode = MODE_PRACTICE;  // terrain objects only
    // At z = -1000 looking along +z with a rigid view.
    gCamera = Camera{};
    gCamera.drawPosition = {0.0f, 0.0f, -1000.0f};
    // A triangle reaching beyond the right edge of the view (x > z).
    block_.vertexCount = 3;
    block_.vertices = vertices_;
    block_.faceCount = 1;
    block_.faces = &face_;
    face_.vertex[0] = 0;
    face_.vertex[1] = 1;
    face_.vertex[2] = 2;
    face_.texture = 3;
    m.blocks[0] = &block_;
    m.blockCount = 1;
    draw_.type = OBJECT_DRAW_LIT;
    draw_.block = 0;
    draw_.position = {128.0f, 0.0f, 128.0f};
    draw_.axisX = {1, 0, 0};
    draw_.axisY = {0, 1, 0};
    draw_.axisZ = {0, 0, 1};
    draw_.scale = kUnitScale;
    draw_.vertexLight = lights_;
    phys_.type = OBJECT_PHYS_SOLID;
    phys_.vertexCount = 3;
    m.drawObjects[0] = &draw_;
    m.physObjects[0] = &phys_;
    m.drawObjectCount = m.physObjectCount = 1;
    list_ = static_cast<IndexList*>(::operator new(2 * sizeof(int32_t)));
    list_->count = 1;
    list_->numbers[0] = 0;
    lists_[0] = list_;
    m.drawLists = lists_;
    m.drawListCount = 1;
    m.visibleList = visible_;
    m.scratchBlock = &scratch_;
    scratch_.vertices = scratchVertices_;
    scratch_.faces = scratchFaces_;
    leaf_.list = 0;
    m.drawTree = &leaf_;
  }
  void TearDown() override {
    ::operator delete(list_);
    m.blocks[0] = nullptr;
    m.drawObjects[0] = nullptr;
    m.physObjects[0] = nullptr;
    m.blockCount = m.drawObjectCount = m.physObjectCount = m.drawListCount = m.visibleCount = 0;
    m.drawLists = m.walkLists = nullptr;
    m.drawTree = nullptr;
    m.visibleList = nullptr;
    m.scratchBlock = nullptr;
    gGameLogic.recordedMode = MODE_TROPHY;
    gCamera = savedCamera_;
    gFarPlane = 2736.0f;
  }

  // The leaf's box, around the triangle or reaching right of the view.
  void Box(float maxX) {
    leaf_.boxMin = {-500, -500, -100};
    leaf_.boxMax = {maxX, 500, 100};
  }

  Vec3 vertices_[3] = {{0, 0, 0}, {2000, 0, 0}, {0, 100, 0}};
  ObjectFace face_{};
  ObjectBlock block_;
  VertexLight lights_[3] = {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
  TerrainDrawObject draw_;
  TerrainPhysObject phys_;
  IndexList* list_ = nullptr;
  IndexList* lists_[1] = {};
  int32_t visible_[VISIBLE_LIMIT] = {};
  ObjectBlock scratch_;
  Vec3 scratchVertices_[8];
  ObjectFace scratchFaces_[8];
  DrawTreeNode leaf_;
  Camera savedCamera_;
};

TEST_F(GlideObjectDrawTest, PartlyVisibleAndAwakeObjectsAreClippedRestingOnesProjected) {
  Box(500.0f);  // wholly in view, though the triangle is not
  m.Draw();
  ASSERT_EQ(gSubmitted.size(), 1u);
  EXPECT_EQ(gSubmitted[0].kind, screen_polygons::TRIANGLE) << "not clipped";
  EXPECT_FLOAT_EQ(gSubmitted[0].vertices[1].sx, 2000.0f / 1000.0f * gViewHalfWidth) << "projected";

  struct Case {
    const char* what;
    float boxMaxX;
    int16_t active;
  } const cases[] = {{"awake", 500.0f, 1}, {"box partly in view", 1500.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen_polygons::Clear();
    Box(c.boxMaxX);
    phys_.active = c.active;
    m.Draw();
    ASSERT_EQ(gSubmitted.size(), 1u);
    const Submitted& drawn = gSubmitted[0];
    EXPECT_EQ(drawn.kind, screen_polygons::POLYGON);
    EXPECT_EQ(drawn.texture, 3);
    ASSERT_EQ(drawn.vertices.size(), 4u) << "the corner right of the view cut off";
    for (const RasterVertex& v : drawn.vertices) {
      EXPECT_LE(v.x, v.z + 1e-3f);
      EXPECT_LE(std::fabs(v.sx), gViewHalfWidth + 0.01f);
      EXPECT_FLOAT_EQ(v.invZ, 1.0f / v.z);
    }
  }
  phys_.active = 0;
}

}  // namespace
