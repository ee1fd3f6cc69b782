// The terrain objects seen through a recording rasteriser: the walk of the
// draw trees, which objects a mode hides, the Catchup tints, back faces,
// corner colours with the headlights, water, pictures, foliage and rock
// variants, the sway of bushes and the animation phases. The object sets are
// built in memory, straight into gTerrainObjectManagger, and freed after
// each test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "core/Random.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "terrain/DrawRecorder.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

using terrain_test::RecordedCorner;
using terrain_test::RecordedTriangle;
using terrain_test::RecordingRasteriser;

// With this scale one object unit is one draw unit.
constexpr float kUnitScale = 1.0f / 72.0f;
constexpr int32_t kListSlots = 16;
constexpr int32_t kScratchVertices = 8;
constexpr int32_t kScratchFaces = 8;
constexpr int32_t kPartly = VISIBLE_PARTLY;

struct Corner {
  uint16_t vertex;
  float u, v;
};

ObjectFace Face(Corner c0, Corner c1, Corner c2, uint16_t texture) {
  ObjectFace face{};
  const Corner corners[3] = {c0, c1, c2};
  for (int k = 0; k < 3; ++k) {
    face.vertex[k] = corners[k].vertex;
    face.u[2 - k] = corners[k].u;  // stored from corner 2 down
    face.v[2 - k] = corners[k].v;
  }
  face.texture = texture;
  return face;
}

// A camera at eye with a rigid view (no zoom): camera space is the rows of
// `rows` applied to p - eye.
void Look(const Vec3& eye, const float rows[9]) {
  gCamera = Camera{};
  gCamera.drawPosition = eye;
  gCamera.matrix = Matrix4{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) gCamera.matrix.m[4 * r + c] = rows[3 * r + c];
  }
}
constexpr float kAlongZ[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr float kAlongMinusZ[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};  // turned round the y axis

// A camera-space point back in draw units (rigid rows).
Vec3 FromCamera(const RecordedCorner& c) {
  const float* m = gCamera.matrix.m;
  const Vec3& eye = gCamera.drawPosition;
  return {m[0] * c.x + m[4] * c.y + m[8] * c.z + eye.x,
          m[1] * c.x + m[5] * c.y + m[9] * c.z + eye.y,
          m[2] * c.x + m[6] * c.y + m[10] * c.z + eye.z};
}

// What one face's corner should look like.
struct ObjectSpec {
  uint8_t drawType = 0;
  int32_t physType = OBJECT_PHYS_SOLID;
  int32_t block = 0;
  Vec3 origin = {0, 0, 0};  // draw units
  float light = 0.5f;       // every vertex
  bool event = false;
};

class ObjectDrawTest : public ::testing::Test {
 public:
  TerrainObjectManagger& m = gTerrainObjectManagger;

  void SetUp() override {
    savedCamera_ = gCamera;
    savedNear_ = gNearPlane;
    savedFar_ = gFarPlane;
    savedLightIntensity_ = gLightIntensity;
    gNearPlane = 1.0f;
    gFarPlane = 100000.0f;
    gLightIntensity = 1.0f;
    gWaterClock = 0;
    std::memset(gCarLightLevels, 0, sizeof gCarLightLevels);
    gGameLogic.gameMode = MODE_TROPHY;
    gGameLogic.recordedMode = MODE_TROPHY;
    gGameLogic.targetPoint = 0;
    gGameLogic.catchupOwners = CatchupOwners{};
    Look({0, 0, -1000}, kAlongZ);

    m.visibleList = new int32_t[VISIBLE_LIMIT];
    m.drawLists = new IndexList*[kListSlots]();
    m.eventDrawLists = new IndexList*[kListSlots]();
    m.scratchBlock = new ObjectBlock;
    m.scratchBlock->vertices = new Vec3[kScratchVertices];
    m.scratchBlock->faces = new ObjectFace[kScratchFaces];
    m.animCounters[0] = m.animCounters[1] = m.animCounters[2] = 0;
  }

  void TearDown() override {
    for (int32_t i = 0; i < m.drawObjectCount; ++i) Free(&m.drawObjects[i], &m.physObjects[i]);
    for (int32_t i = 0; i < m.eventDrawObjectCount; ++i) {
      Free(&m.eventDrawObjects[i], &m.eventPhysObjects[i]);
    }
    for (int32_t i = 0; i < m.blockCount; ++i) {
      delete[] m.blocks[i]->vertices;
      delete[] m.blocks[i]->faces;
      delete m.blocks[i];
      m.blocks[i] = nullptr;
    }
    for (int32_t i = 0; i < kListSlots; ++i) {
      ::operator delete(m.drawLists[i]);
      ::operator delete(m.eventDrawLists[i]);
    }
    for (DrawTreeNode* node : nodes_) delete node;
    delete[] m.drawLists;
    delete[] m.eventDrawLists;
    delete[] m.visibleList;
    delete[] m.scratchBlock->vertices;
    delete[] m.scratchBlock->faces;
    delete m.scratchBlock;
    m.drawTree = m.eventDrawTree = nullptr;
    m.drawLists = m.eventDrawLists = m.walkLists = nullptr;
    m.visibleList = nullptr;
    m.scratchBlock = nullptr;
    m.drawObjectCount = m.physObjectCount = m.eventDrawObjectCount = m.eventPhysObjectCount = 0;
    m.drawListCount = m.eventDrawListCount = m.blockCount = m.visibleCount = m.tint = 0;
    m.animCounters[0] = m.animCounters[1] = m.animCounters[2] = 0;
    m.animTime = 0.0f;
    std::memset(gCarLightLevels, 0, sizeof gCarLightLevels);
    gGameLogic.gameMode = MODE_TROPHY;
    gGameLogic.recordedMode = MODE_TROPHY;
    gGameLogic.catchupOwners = CatchupOwners{};
    gWaterClock = 0;
    gCamera = savedCamera_;
    gNearPlane = savedNear_;
    gFarPlane = savedFar_;
    gLightIntensity = savedLightIntensity_;
  }

  static void Free(TerrainDrawObject** draw, TerrainPhysObject** phys) {
    delete[](*draw)->vertexLight;
    delete *draw;
    delete *phys;
    *draw = nullptr;
    *phys = nullptr;
  }

  int32_t AddBlock(const std::vector<Vec3>& vertices, const std::vector<ObjectFace>& faces) {
    EXPECT_LE(vertices.size(), size_t(kScratchVertices));
    EXPECT_LE(faces.size(), size_t(kScratchFaces));
    auto* block = new ObjectBlock;
    block->vertexCount = int32_t(vertices.size());
    block->vertices = new Vec3[vertices.size()];
    std::copy(vertices.begin(), vertices.end(), block->vertices);
    block->faceCount = int32_t(faces.size());
    block->faces = new ObjectFace[faces.size()];
    std::copy(faces.begin(), faces.end(), block->faces);
    m.blocks[m.blockCount] = block;
    return m.blockCount++;
  }

  // One triangle (0, 0, 0), (100, 0, 0), (0, 100, 0) facing a camera on the
  // -z side, on `texture`.
  int32_t AddTriangleBlock(uint16_t texture) {
    return AddBlock({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}},
                    {Face({0, 0.1f, 0.2f}, {1, 0.3f, 0.4f}, {2, 0.5f, 0.6f}, texture)});
  }

  // Terrain objects first, then event objects; returns the object index.
  int32_t AddObject(const ObjectSpec& spec) {
    auto* draw = new TerrainDrawObject;
    draw->type = spec.drawType;
    draw->block = spec.block;
    draw->position = {spec.origin.x / 72.0f + 128.0f, spec.origin.y / 72.0f,
                      spec.origin.z / 72.0f + 128.0f};
    draw->axisX = {1, 0, 0};
    draw->axisY = {0, 1, 0};
    draw->axisZ = {0, 0, 1};
    draw->scale = kUnitScale;
    const int32_t vertices = m.blocks[spec.block]->vertexCount;
    draw->vertexLight = new VertexLight[vertices];
    for (int32_t k = 0; k < vertices; ++k) draw->vertexLight[k] = {spec.light, 1};
    auto* phys = new TerrainPhysObject;
    phys->type = spec.physType;
    phys->vertexCount = vertices;
    if (spec.event) {
      m.eventDrawObjects[m.eventDrawObjectCount] = draw;
      m.eventPhysObjects[m.eventPhysObjectCount++] = phys;
      return m.drawObjectCount + m.eventDrawObjectCount++;
    }
    EXPECT_EQ(m.eventDrawObjectCount, 0) << "terrain objects come first";
    m.drawObjects[m.drawObjectCount] = draw;
    m.physObjects[m.physObjectCount++] = phys;
    return m.drawObjectCount++;
  }

  // List `slot` of a set: the numbers, or the single object when single.
  int32_t SetList(bool event, int32_t slot, const std::vector<int32_t>& numbers,
                  bool single = false) {
    IndexList** lists = event ? m.eventDrawLists : m.drawLists;
    ::operator delete(lists[slot]);
    const size_t words = 1 + (single ? 0 : numbers.size());
    auto* list = static_cast<IndexList*>(::operator new(words * sizeof(int32_t)));
    if (single) {
      list->count = numbers[0] | kPartly;
    } else {
      list->count = int32_t(numbers.size());
      for (size_t k = 0; k < numbers.size(); ++k) list->numbers[k] = numbers[k];
    }
    lists[slot] = list;
    int32_t& count = event ? m.eventDrawListCount : m.drawListCount;
    count = std::max(count, slot + 1);
    return slot;
  }

  DrawTreeNode* Leaf(const Vec3 box[2], int32_t list) {
    auto* node = new DrawTreeNode;
    node->boxMin = box[0];
    node->boxMax = box[1];
    node->list = list;
    nodes_.push_back(node);
    return node;
  }
  DrawTreeNode* Node(const Vec3 box[2], DrawTreeNode* first, DrawTreeNode* second) {
    DrawTreeNode* node = Leaf(box, 0);
    node->hasChildren = 1;
    node->first = first;
    node->second = second;
    return node;
  }

  // A small box straight ahead of the camera: fully in view.
  void BoxAhead(Vec3 box[2]) const {
    const float* r = gCamera.matrix.m;
    const Vec3 ahead = Sum(gCamera.drawPosition, {r[8] * 500, r[9] * 500, r[10] * 500});
    box[0] = Difference(ahead, {1, 1, 1});
    box[1] = Sum(ahead, {1, 1, 1});
  }

  // Every object in one fully visible leaf per set (list slot 0), then
  // drawn; all triangles, the translucent ones included.
  std::vector<RecordedTriangle> Frame() {
    Vec3 box[2];
    BoxAhead(box);
    std::vector<int32_t> terrain, event;
    for (int32_t i = 0; i < m.drawObjectCount; ++i) terrain.push_back(i);
    for (int32_t i = 0; i < m.eventDrawObjectCount; ++i) event.push_back(i);
    m.drawTree = Leaf(box, SetList(false, 0, terrain));
    m.eventDrawTree = Leaf(box, SetList(true, 0, event));
    m.Draw();
    return rasteriser_.Take();
  }

  std::vector<int32_t> Visible() const {
    return std::vector<int32_t>(m.visibleList, m.visibleList + m.visibleCount);
  }

  RecordingRasteriser rasteriser_;
  std::vector<DrawTreeNode*> nodes_;

 private:
  Camera savedCamera_;
  float savedNear_ = 0, savedFar_ = 0, savedLightIntensity_ = 0;
};

std::multiset<int> Textures(const std::vector<RecordedTriangle>& drawn) {
  std::multiset<int> textures;
  for (const RecordedTriangle& t : drawn) textures.insert(t.texture);
  return textures;
}

// ---------------------------------------------------------------------------
// The walk of the draw trees

// Boxes as the default camera (at z = -1000, looking along +z) sees them.
const Vec3 kInView[2] = {{-500, -500, -100}, {500, 500, 100}};
const Vec3 kPartlyInView[2] = {{-500, -500, -100}, {1500, 500, 100}};  // x > z on the right
const Vec3 kBehind[2] = {{-500, -500, -1800}, {500, 500, -1200}};
const Vec3 kFarRight[2] = {{3000, -500, -100}, {3500, 500, 100}};

struct WalkCase {
  const char* what;
  // Builds the trees; lists 0..2 of the terrain set hold {0, 2}, {1} and the
  // single object 2; list 0 of the event set holds {1}, list 1 the single
  // event object 0.
  std::function<void(ObjectDrawTest*)> build;
  std::vector<int32_t> expected;
};

TEST_F(ObjectDrawTest, TheWalkListsTheObjectsOfTheBoxesInView) {
  const int32_t block = AddTriangleBlock(1);
  for (int i = 0; i < 3; ++i) AddObject({OBJECT_DRAW_HIDDEN, OBJECT_PHYS_SOLID, block});
  for (int i = 0; i < 2; ++i)
    AddObject({OBJECT_DRAW_HIDDEN, OBJECT_PHYS_SOLID, block, {}, 0.5f, true});
  SetList(false, 0, {0, 2});
  SetList(false, 1, {1});
  SetList(false, 2, {2}, true);
  SetList(true, 0, {1});
  SetList(true, 1, {0}, true);
  const int32_t event0 = m.drawObjectCount;
  using T = ObjectDrawTest;
  const WalkCase cases[] = {
      {"a leaf in view lists its objects",
       [](T* t) { t->m.drawTree = t->Leaf(kInView, 0); },
       {0, 2}},
      {"a leaf partly in view marks them",
       [](T* t) { t->m.drawTree = t->Leaf(kPartlyInView, 0); },
       {0 | kPartly, 2 | kPartly}},
      {"a leaf behind the camera adds nothing",
       [](T* t) { t->m.drawTree = t->Leaf(kBehind, 0); },
       {}},
      {"a single-object leaf in view", [](T* t) { t->m.drawTree = t->Leaf(kInView, 2); }, {2}},
      {"a single-object leaf partly in view keeps the mark",
       [](T* t) { t->m.drawTree = t->Leaf(kPartlyInView, 2); },
       {2 | kPartly}},
      {"a node in view takes its subtree without testing it",
       [](T* t) {
         t->m.drawTree = t->Node(kInView, t->Leaf(kBehind, 1), t->Leaf(kPartlyInView, 2));
       },
       {1, 2}},
      {"a node partly in view tests its children",
       [](T* t) {
         t->m.drawTree =
             t->Node(kPartlyInView, t->Leaf(kFarRight, 0),
                     t->Node(kPartlyInView, t->Leaf(kInView, 1), t->Leaf(kPartlyInView, 2)));
       },
       {1, 2 | kPartly}},
      {"a node out of view hides children in view",
       [](T* t) { t->m.drawTree = t->Node(kBehind, t->Leaf(kInView, 0), t->Leaf(kInView, 1)); },
       {}},
      {"event numbers follow the terrain objects",
       [](T* t) {
         t->m.drawTree = t->Leaf(kInView, 1);
         t->m.eventDrawTree =
             t->Node(kPartlyInView, t->Leaf(kInView, 0), t->Leaf(kPartlyInView, 1));
       },
       {1, event0 + 1, event0 | kPartly}},
      {"an event tree alone", [](T* t) { t->m.eventDrawTree = t->Leaf(kInView, 1); }, {event0}},
  };
  for (const WalkCase& c : cases) {
    m.drawTree = m.eventDrawTree = nullptr;
    c.build(this);
    m.Draw();
    EXPECT_EQ(Visible(), c.expected) << c.what;
  }
  EXPECT_TRUE(rasteriser_.Take().empty()) << "type 99 is never drawn";
}

TEST_F(ObjectDrawTest, TheWalkStopsAtTheVisibleListsEnd) {
  AddObject({OBJECT_DRAW_HIDDEN, OBJECT_PHYS_SOLID, AddTriangleBlock(1)});
  AddObject({OBJECT_DRAW_HIDDEN, OBJECT_PHYS_SOLID, 0, {}, 0.5f, true});
  // One object listed in more leaves than the list holds.
  m.drawTree = Leaf(kInView, SetList(false, 0, std::vector<int32_t>(VISIBLE_LIMIT + 5, 0)));
  m.eventDrawTree = Leaf(kInView, SetList(true, 0, {0}));
  m.Draw();
  ASSERT_EQ(m.visibleCount, VISIBLE_LIMIT);
  EXPECT_EQ(m.visibleList[VISIBLE_LIMIT - 1], 0) << "the event object was left out";
}

TEST_F(ObjectDrawTest, PartlyVisibleAndAwakeObjectsAreDrawnWhole) {
  // The triangle reaches beyond the right edge of the view (x > z).
  const int32_t block = AddBlock({{0, 0, 0}, {2000, 0, 0}, {0, 100, 0}},
                                 {Face({0, 0.1f, 0.2f}, {1, 0.3f, 0.4f}, {2, 0.5f, 0.6f}, 3)});
  const int32_t object = AddObject({OBJECT_DRAW_LIT, OBJECT_PHYS_SPRING, block});
  m.drawTree = Leaf(kInView, SetList(false, 0, {object}));
  m.Draw();
  const std::vector<RecordedTriangle> resting = rasteriser_.Take();
  ASSERT_EQ(resting.size(), 1u);
  EXPECT_EQ(resting[0].corner[1].x, 2000.0f) << "not clipped";

  m.physObjects[object]->active = 1;
  m.Draw();
  const std::vector<RecordedTriangle> awake = rasteriser_.Take();
  m.physObjects[object]->active = 0;
  m.drawTree = Leaf(kPartlyInView, 0);
  m.Draw();
  EXPECT_EQ(Visible(), std::vector<int32_t>{object | kPartly});
  const std::vector<RecordedTriangle> partly = rasteriser_.Take();
  for (const auto* drawn : {&awake, &partly}) {
    ASSERT_EQ(drawn->size(), 1u);
    EXPECT_EQ(std::memcmp(&(*drawn)[0], &resting[0], sizeof(RecordedTriangle)), 0);
  }
}

TEST_F(ObjectDrawTest, NothingLoadedDrawsNothing) {
  delete[] m.visibleList;
  m.visibleList = nullptr;
  AddObject({0, OBJECT_PHYS_SOLID, AddTriangleBlock(1)});
  m.drawTree = Leaf(kInView, SetList(false, 0, {0}));
  const int mode = gPolygonManager->renderMode;
  m.Draw();
  EXPECT_TRUE(rasteriser_.Take().empty());
  EXPECT_EQ(gPolygonManager->renderMode, mode) << "the pass did not begin";
  EXPECT_EQ(m.visibleCount, 0);
}

// ---------------------------------------------------------------------------
// Which objects a mode hides

struct ModeCase {
  const char* what;
  int32_t recordedMode, gameMode, targetPoint;
  std::multiset<int> textures;  // drawn
};

TEST_F(ObjectDrawTest, PracticeHidesTheCourseAndFirstToPointShowsOnlyTheTarget) {
  // Texture = 10 + object index: a terrain rock, a terrain object that is a
  // post (only event posts are hidden), then event posts 0 and 1 (type
  // 50), a painted post (51) and a barrel.
  const int32_t physTypes[] = {OBJECT_PHYS_SOLID,       OBJECT_PHYS_GATE_POST,
                               OBJECT_PHYS_GATE_POST,   OBJECT_PHYS_GATE_POST,
                               OBJECT_PHYS_GATE_POST_B, OBJECT_PHYS_MOVABLE};
  for (int32_t i = 0; i < 6; ++i) {
    AddObject({0, physTypes[i], AddTriangleBlock(uint16_t(10 + i)), {}, 0.5f, i >= 2});
  }
  const ModeCase cases[] = {
      {"a trophy race shows everything", MODE_TROPHY, MODE_TROPHY, 0, {10, 11, 12, 13, 14, 15}},
      {"practice hides the event", MODE_PRACTICE, MODE_PRACTICE, 0, {10, 11}},
      {"a replay of practice hides it too", MODE_PRACTICE, MODE_REPLAY, 0, {10, 11}},
      {"a replay of a trophy race shows it", MODE_TROPHY, MODE_REPLAY, 0, {10, 11, 12, 13, 14, 15}},
      {"first to point: post 0 is the target",
       MODE_FIRST_TO_POINT,
       MODE_FIRST_TO_POINT,
       0,
       {10, 11, 12, 14, 15}},
      {"first to point: post 1 is the target",
       MODE_FIRST_TO_POINT,
       MODE_FIRST_TO_POINT,
       1,
       {10, 11, 13, 14, 15}},
      {"first to point: a target that is no post",
       MODE_FIRST_TO_POINT,
       MODE_FIRST_TO_POINT,
       3,
       {10, 11, 14, 15}},
  };
  for (const ModeCase& c : cases) {
    gGameLogic.recordedMode = c.recordedMode;
    gGameLogic.gameMode = c.gameMode;
    gGameLogic.targetPoint = c.targetPoint;
    EXPECT_EQ(Textures(Frame()), c.textures) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Catchup tints

struct TintCase {
  int8_t owner;
  uint8_t r, g, b;
};

TEST_F(ObjectDrawTest, CatchupTintsEachPointByTheOwnersColour) {
  // Every vertex at light 0.5: 127 in each channel.
  const TintCase cases[] = {{0, 0, 0, 127}, {CATCHUP_NO_OWNER, 127, 127, 127},
                            {1, 127, 0, 0}, {2, 0, 127, 0},
                            {3, 0, 0, 0},   {-1, 127, 127, 127}};
  const int32_t terrain = AddObject({0, OBJECT_PHYS_SOLID, AddTriangleBlock(20)});
  for (int k = 0; k < 6; ++k) {
    AddObject({0, OBJECT_PHYS_GATE_POST, AddTriangleBlock(uint16_t(21 + k)), {}, 0.5f, true});
    gGameLogic.catchupOwners.owner[k] = cases[k].owner;
  }
  // Terrain object 0 has no point, though owner 0 took event point 0.
  ASSERT_EQ(terrain, 0);
  for (int32_t mode : {MODE_CATCHUP, MODE_TROPHY}) {
    gGameLogic.gameMode = mode;
    const std::vector<RecordedTriangle> drawn = Frame();
    ASSERT_EQ(drawn.size(), 7u);
    for (const RecordedTriangle& t : drawn) {
      const int k = t.texture - 21;
      const bool tinted = mode == MODE_CATCHUP && k >= 0;
      for (const RecordedCorner& c : t.corner) {
        EXPECT_EQ(c.r, tinted ? cases[k].r : 127) << "mode " << mode << " texture " << t.texture;
        EXPECT_EQ(c.g, tinted ? cases[k].g : 127) << "mode " << mode << " texture " << t.texture;
        EXPECT_EQ(c.b, tinted ? cases[k].b : 127) << "mode " << mode << " texture " << t.texture;
        EXPECT_EQ(c.a, 255);
      }
    }
  }
  // Beyond the owner array nothing is tinted.
  gGameLogic.gameMode = MODE_CATCHUP;
  gGameLogic.catchupOwners.owner[CATCHUP_OWNER_COUNT - 1] = 2;
  EXPECT_EQ(m.CatchupTint(m.drawObjectCount + 1), 0) << "a point nobody took";
  EXPECT_EQ(m.CatchupTint(m.drawObjectCount + CATCHUP_OWNER_COUNT - 1), 3);
  EXPECT_EQ(m.CatchupTint(m.drawObjectCount + CATCHUP_OWNER_COUNT), 0);
  EXPECT_EQ(m.CatchupTint(m.drawObjectCount + 5000), 0);
}

// ---------------------------------------------------------------------------
// Faces and corners

TEST_F(ObjectDrawTest, LitTypesHideTheFacesTurnedAway) {
  // One triangle with both windings: texture 1 faces the -z side, 2 the +z side.
  const int32_t block = AddBlock(
      {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}},
      {Face({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1), Face({0, 0, 0}, {2, 0, 0}, {1, 0, 0}, 2)});
  struct {
    uint8_t type;
    bool culled;
  } const cases[] = {{OBJECT_DRAW_LIT, true},
                     {OBJECT_DRAW_NO_SHADOW, true},
                     {OBJECT_DRAW_FOLIAGE_A, true},
                     {OBJECT_DRAW_FOLIAGE_B, true},
                     {OBJECT_DRAW_ROCK, true},
                     {OBJECT_DRAW_UNSHADED, true},
                     {0, false},
                     {OBJECT_DRAW_WOBBLE, false},
                     {6, false},
                     {OBJECT_DRAW_WATER, false}};
  const int32_t object = AddObject({0, OBJECT_PHYS_SOLID, block});
  for (const auto& c : cases) {
    m.drawObjects[object]->type = c.type;
    Look({0, 0, -1000}, kAlongZ);
    const std::multiset<int> both = {1, 2};
    EXPECT_EQ(Textures(Frame()), c.culled ? std::multiset<int>{1} : both)
        << "type " << int(c.type) << " from the -z side";
    Look({0, 0, 1000}, kAlongMinusZ);
    EXPECT_EQ(Textures(Frame()), c.culled ? std::multiset<int>{2} : both)
        << "type " << int(c.type) << " from the +z side";
  }
}

TEST_F(ObjectDrawTest, CornersCarryTheirVertexLightAndTextureCoordinates) {
  const int32_t block = AddTriangleBlock(7);
  const int32_t object = AddObject({OBJECT_DRAW_LIT, OBJECT_PHYS_SOLID, block, {144, 72, -72}});
  const float lights[3] = {0.2f, 0.4f, 1.0f};
  for (int k = 0; k < 3; ++k) m.drawObjects[object]->vertexLight[k].light = lights[k];
  // Turned a quarter round y: object x runs along draw -z.
  m.drawObjects[object]->axisX = {0, 0, -1};
  m.drawObjects[object]->axisZ = {1, 0, 0};
  Look({100, 50, -1000}, kAlongZ);
  Vec3 box[2];
  BoxAhead(box);
  m.drawTree = Leaf(box, SetList(false, 0, {object}));
  m.Draw();
  ASSERT_EQ(rasteriser_.triangles.size(), 1u) << "opaque: drawn by the pass's own flush";
  const std::vector<RecordedTriangle> drawn = rasteriser_.Take();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].texture, 7);
  const Vec3 expected[3] = {{144, 72, -72}, {144, 72, -172}, {144, 172, -72}};
  const uint8_t colour[3] = {51, 102, 255};
  const float uv[3][2] = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}};
  for (int k = 0; k < 3; ++k) {
    const RecordedCorner& c = drawn[0].corner[k];
    EXPECT_NEAR(c.x, expected[k].x - 100, 1e-3) << "corner " << k;
    EXPECT_NEAR(c.y, expected[k].y - 50, 1e-3) << "corner " << k;
    EXPECT_NEAR(c.z, expected[k].z + 1000, 1e-3) << "corner " << k;
    EXPECT_EQ(c.r, colour[k]);
    EXPECT_EQ(c.g, colour[k]);
    EXPECT_EQ(c.b, colour[k]);
    EXPECT_EQ(c.a, 255);
    EXPECT_FLOAT_EQ(c.s, uv[k][0]);
    EXPECT_FLOAT_EQ(c.t, 1.0f - uv[k][1]);
  }
}

TEST_F(ObjectDrawTest, FacesSharingVerticesKeepTheirOwnTextureCoordinatesPerObject) {
  // A quad of two faces sharing vertices 1 and 2, their corners with other
  // texture coordinates in each face; two objects of it, lit differently.
  const int32_t block = AddBlock({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}},
                                 {Face({0, 0.1f, 0.2f}, {1, 0.3f, 0.4f}, {2, 0.5f, 0.6f}, 4),
                                  Face({1, 0.7f, 0.8f}, {3, 0.9f, 0.25f}, {2, 0.35f, 0.45f}, 5)});
  const Vec3 origins[2] = {{0, 0, 0}, {300, -50, 20}};
  const float lights[2][4] = {{0.2f, 0.4f, 0.6f, 0.8f}, {1.0f, 0.2f, 0.6f, 0.4f}};
  for (int o = 0; o < 2; ++o) {
    const int32_t object = AddObject({OBJECT_DRAW_LIT, OBJECT_PHYS_SOLID, block, origins[o]});
    for (int v = 0; v < 4; ++v) m.drawObjects[object]->vertexLight[v].light = lights[o][v];
  }
  const Vec3 position[4] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}};
  const std::vector<RecordedTriangle> drawn = Frame();
  ASSERT_EQ(drawn.size(), 4u);
  // The batch orders triangles by texture: each is told by its texture (the
  // face) and its first corner's place (the object).
  std::set<int> seen;
  for (const RecordedTriangle& triangle : drawn) {
    const int f = triangle.texture - 4;
    ASSERT_TRUE(f == 0 || f == 1) << triangle.texture;
    const ObjectFace& face = m.blocks[block]->faces[f];
    const int o = std::fabs(triangle.corner[0].x - position[face.vertex[0]].x) < 1.0f ? 0 : 1;
    seen.insert(2 * o + f);
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE("object " + std::to_string(o) + " face " + std::to_string(f) + " corner " +
                   std::to_string(k));
      const int v = face.vertex[k];
      const RecordedCorner& c = triangle.corner[k];
      EXPECT_NEAR(c.x, origins[o].x + position[v].x, 1e-3);
      EXPECT_NEAR(c.y, origins[o].y + position[v].y, 1e-3);
      EXPECT_NEAR(c.z, origins[o].z + position[v].z + 1000, 1e-3);
      EXPECT_EQ(c.r, uint8_t(255.0f * lights[o][v]));
      EXPECT_FLOAT_EQ(c.s, face.u[2 - k]);
      EXPECT_FLOAT_EQ(c.t, 1.0f - face.v[2 - k]);
    }
  }
  EXPECT_EQ(seen.size(), 4u) << "each face of each object once";
}

// ---------------------------------------------------------------------------
// Headlights

struct ObjectLampCase {
  const char* what;
  float first, second;  // intensities
  Vec3 lamp1;           // the first lamp is at the origin; both shine along +x
  Vec3 point;
  float added;
};

// (1 - r^2 x 6.25e-6)^2 x 141.666666 for one lamp shining straight at the point.
float Straight(float r, float intensity) {
  const float a = (1.0f - r * r * 6.25e-6f) * intensity;
  return a * a * 141.666666f;
}

TEST_F(ObjectDrawTest, HeadlightsLightTheCornersInReach) {
  const ObjectLampCase cases[] = {
      {"both lamps 200 ahead", 1, 1, {0, 0, 0}, {200, 0, 0}, 2 * Straight(200, 1)},
      {"lamps off", 0, 0, {0, 0, 0}, {200, 0, 0}, 0},
      {"the second lamp alone", 0, 1, {0, 0, 0}, {200, 0, 0}, Straight(200, 1)},
      {"at an angle", 1, 0, {0, 0, 0}, {120, 160, 0}, 0.36f * Straight(200, 1)},
      {"beside the lamps", 1, 1, {0, 0, 0}, {0, 200, 0}, 0},
      {"behind the lamps", 1, 1, {0, 0, 0}, {-200, 0, 0}, 0},
      // The first lamp decides for both, though the second is close.
      {"beyond 401 from the first lamp", 1, 1, {400, 0, 0}, {401.5f, 0, 0}, 0},
      // Behind and just past the fade: two negatives would make light.
      {"behind and past 400 units", 100, 100, {0, 0, 0}, {-400.5f, 0, 0}, 0},
      // A lamp on the point has no direction to it and adds nothing.
      {"the second lamp on the point", 1, 1, {216, 0, 0}, {216, 0, 0}, Straight(216, 1)},
      {"bright lamps saturate", 5, 5, {0, 0, 0}, {100, 0, 0}, 255},
  };
  const int32_t block =
      AddBlock({{0, 0, 0}, {0, 0, 1000}, {0, 1000, 0}}, {Face({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1)});
  const int32_t object = AddObject({0, OBJECT_PHYS_SOLID, block, {}, 0.2f});
  for (const ObjectLampCase& c : cases) {
    gCarLightLevels[0] = c.first;
    gCarLightLevels[1] = c.second;
    gHeadlightPosition[0] = {0, 0, 0};
    gHeadlightPosition[1] = c.lamp1;
    gHeadlightDirection = {1, 0, 0};
    m.drawObjects[object]->position = {c.point.x / 72 + 128, c.point.y / 72, c.point.z / 72 + 128};
    const std::vector<RecordedTriangle> drawn = Frame();
    ASSERT_EQ(drawn.size(), 1u) << c.what;
    const RecordedCorner& corner = drawn[0].corner[0];
    const float expected = std::fmin(51.0f + c.added, 255.0f);
    EXPECT_NEAR(corner.r, expected, 1.0f) << c.what;
    EXPECT_EQ(corner.g, corner.r) << c.what;
    EXPECT_EQ(corner.b, corner.r) << c.what;
  }
}

// One lamp's light as the game defines it, for points in any one space.
float LampOracle(const Vec3& point, const Vec3& lamp, const Vec3& direction, float intensity) {
  const Vec3 d = Difference(point, lamp);
  const float r = d.Length();
  const float fade = std::fmax(1.0f - r * r * 6.25e-6f, 0.0f);
  const float a = std::fmax(d.Dot(direction) / r * fade * intensity, 0.0f);
  return a * a;
}

// ---------------------------------------------------------------------------
// Pictures and variants

// A picture's block: four vertices (-5, 0), (5, 0), (-5, 10), (5, 10) and
// two faces.
int32_t AddPictureBlock(ObjectDrawTest* t) {
  return t->AddBlock(
      {{-5, 0, 0}, {5, 0, 0}, {-5, 10, 0}, {5, 10, 0}},
      {Face({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 4), Face({3, 0, 0}, {2, 0, 0}, {1, 0, 0}, 4)});
}

TEST_F(ObjectDrawTest, PicturesFaceTheScreenAndShowOneAtlasCell) {
  const int32_t block = AddPictureBlock(this);
  const Vec3 origin = {360, 144, 720};
  for (int32_t i = 0; i < 12; ++i)
    AddObject({OBJECT_DRAW_PICTURE, OBJECT_PHYS_SPRING, block, origin});
  const int32_t sign = AddObject({OBJECT_DRAW_SIGN, OBJECT_PHYS_SPRING, block, origin});
  // The lamps light pictures where they stand, in camera space.
  gCarLightLevels[0] = gCarLightLevels[1] = 1.0f;
  gHeadlightPosition[0] = gHeadlightPosition[1] = {360, 150, 600};
  gHeadlightDirection = {0, 0, 1};
  Look({360, 150, 1500}, kAlongMinusZ);
  const std::vector<RecordedTriangle> drawn = Frame();
  ASSERT_EQ(drawn.size(), 26u);
  for (int32_t i = 0; i <= sign; ++i) {
    const RecordedTriangle& face0 = drawn[2 * i];
    const RecordedTriangle& face1 = drawn[2 * i + 1];
    // The cell: column and row of cell number (index mod 10 + a draw of 0..9) / 2.
    gRandomAltState = uint32_t(i);
    float r = 0;
    for (int k = 0; k < 8; ++k) r = RandomFloatAlt();
    const int cell = i == sign ? 0 : ((i % 10) + int(std::floor(r * 10))) / 2;
    const float u0 = 0.2f * float(cell % 5), v0 = 0.5f * float(cell / 5);
    const float u1 = u0 + 0.2f, v1 = v0 + 0.5f;
    const float st0[3][2] = {{u0, v1}, {u0, v0}, {u1, v1}};
    const float st1[3][2] = {{u1, v0}, {u1, v1}, {u0, v0}};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(face0.corner[k].s, st0[k][0], 1e-6) << "object " << i;
      EXPECT_NEAR(face0.corner[k].t, 1 - st0[k][1], 1e-6) << "object " << i;
      EXPECT_NEAR(face1.corner[k].s, st1[k][0], 1e-6) << "object " << i;
      EXPECT_NEAR(face1.corner[k].t, 1 - st1[k][1], 1e-6) << "object " << i;
    }
    // Vertices 0 and 1 at the foot, 2 and 3 at the top (grown by 1.2): 18
    // units apart across the screen, at one depth.
    const Vec3 foot = {-0.0f, -6.0f, 780.0f};  // camera space of the foot's middle
    const Vec3 quad[4] = {{foot.x - 9, foot.y, foot.z},
                          {foot.x + 9, foot.y, foot.z},
                          {foot.x - 9, foot.y + 12, foot.z},
                          {foot.x + 9, foot.y + 12, foot.z}};
    const int face0Vertices[3] = {0, 1, 2};
    for (int k = 0; k < 3; ++k) {
      const RecordedCorner& c = face0.corner[k];
      const Vec3& q = quad[face0Vertices[k]];
      EXPECT_NEAR(c.x, q.x, 1e-3) << "object " << i << " corner " << k;
      EXPECT_NEAR(c.y, q.y, 1e-3) << "object " << i << " corner " << k;
      EXPECT_NEAR(c.z, q.z, 1e-3) << "object " << i << " corner " << k;
      // The lamps' light at the corner's place.
      const Vec3 at = FromCamera(c);
      const float light = 2 * LampOracle(at, gHeadlightPosition[0], gHeadlightDirection, 1.0f);
      EXPECT_NEAR(c.r, std::fmin(127.5f + light * 141.666666f, 255.0f), 1.0f);
    }
  }
}

TEST_F(ObjectDrawTest, FoliageAndRocksPickTheirVariantsByIndex) {
  // Face 1 lies in the left half of the atlas (foliage), face 2 in its lower
  // half (rock surfaces).
  const int32_t block = AddBlock({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}},
                                 {Face({0, 0.1f, 0.1f}, {1, 0.3f, 0.2f}, {2, 0.5f, 0.3f}, 1),
                                  Face({0, 0.6f, 0.5f}, {1, 0.7f, 0.6f}, {2, 0.2f, 0.9f}, 1)});
  const uint8_t types[] = {OBJECT_DRAW_FOLIAGE_A, OBJECT_DRAW_FOLIAGE_B, OBJECT_DRAW_ROCK};
  for (int32_t i = 0; i < 12; ++i) AddObject({types[i % 3], OBJECT_PHYS_SOLID, block});
  const std::vector<RecordedTriangle> drawn = Frame();
  ASSERT_EQ(drawn.size(), 24u);
  const float u[2][3] = {{0.1f, 0.3f, 0.5f}, {0.6f, 0.7f, 0.2f}};
  const float v[2][3] = {{0.1f, 0.2f, 0.3f}, {0.5f, 0.6f, 0.9f}};
  for (int32_t i = 0; i < 12; ++i) {
    float du[2] = {0, 0}, dv[2] = {0, 0};
    if (types[i % 3] == OBJECT_DRAW_ROCK) {
      gRandomAltState = uint32_t(i / 2);  // pairs of rocks match
      du[1] = 0.125f * std::floor(3 * RandomFloatAlt());
    } else {
      gRandomAltState = uint32_t(i);
      dv[0] = 0.125f * (1 - std::floor(6 * RandomFloatAlt()));  // a row of six, -4..1
    }
    for (int f = 0; f < 2; ++f) {
      const RecordedTriangle& t = drawn[2 * i + f];
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(t.corner[k].s, u[f][k] + du[f], 1e-6) << "object " << i << " face " << f;
        EXPECT_NEAR(t.corner[k].t, 1 - (v[f][k] + dv[f]), 1e-6) << "object " << i << " face " << f;
      }
    }
  }
  // The shared meshes keep their own coordinates.
  EXPECT_EQ(m.blocks[block]->faces[0].v[2], 0.1f);
  EXPECT_EQ(m.blocks[block]->faces[1].u[2], 0.6f);
}

// ---------------------------------------------------------------------------
// Bushes and water

TEST_F(ObjectDrawTest, BushesSwayOnTheSineTableByTheirCornersColour) {
  const int32_t block = AddTriangleBlock(1);
  const int32_t object = AddObject({OBJECT_DRAW_WOBBLE, OBJECT_PHYS_SPRING, block, {}, 0.123f});
  m.drawObjects[object]->vertexLight[1].light = 0.77f;
  const int32_t counters[][3] = {{0, 0, 0}, {3, 200, 512}, {511, 17, 300}};
  const Vec3 rest[3] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
  for (const auto& phase : counters) {
    std::memcpy(m.animCounters, phase, sizeof phase);
    const std::vector<RecordedTriangle> drawn = Frame();
    ASSERT_EQ(drawn.size(), 1u);
    for (int k = 0; k < 3; ++k) {
      const float red = 255.0f * m.drawObjects[object]->vertexLight[k].light;
      uint32_t bits;
      std::memcpy(&bits, &red, 4);
      const int p = int(bits & 0xffff);
      const RecordedCorner& c = drawn[0].corner[k];
      EXPECT_FLOAT_EQ(c.x, rest[k].x + m.sineTable[(p + phase[0]) & 511]) << "corner " << k;
      EXPECT_FLOAT_EQ(c.y, rest[k].y + m.sineTable[(p + phase[1]) & 511]) << "corner " << k;
      EXPECT_FLOAT_EQ(c.z, rest[k].z + 1000 + m.sineTable[(p + phase[2]) & 511]) << "corner " << k;
    }
  }
}

struct WaterCase {
  const char* what;
  Vec3 eye;  // corner 0 is at the origin
  float lightIntensity;
  uint8_t alpha, r, g, b;
};

TEST_F(ObjectDrawTest, WaterIsClearerSeenLevelAndKeepsItsOwnColour) {
  // Level water; vertex light, a black tint and the lamps must not show.
  const int32_t block = AddBlock({{0, 0, 0}, {100, 0, 0}, {0, 0, 100}},
                                 {Face({0, 0.1f, 0.2f}, {1, 0.3f, 0.4f}, {2, 0.5f, 0.6f}, 9)});
  AddObject({OBJECT_DRAW_WATER, OBJECT_PHYS_VOLUME, block, {}, 0.1f, true});
  gGameLogic.gameMode = MODE_CATCHUP;
  gGameLogic.catchupOwners.owner[0] = 3;
  gCarLightLevels[0] = gCarLightLevels[1] = 1.0f;
  gHeadlightPosition[0] = gHeadlightPosition[1] = {0, 50, -50};
  gHeadlightDirection = {0, -0.6f, 0.8f};
  const WaterCase cases[] = {
      // k = 0.25 from above: (0.25 x 176 + 70, 0.25 x 177 + 73, 0.25 x 177 + 78).
      {"straight above: most opaque", {0, 500, 0}, 1, 110, 114, 117, 122},
      {"the camera on the corner", {0, 0, 0}, 1, 110, 114, 117, 122},
      // Level: k = 0.75.
      {"level with the water: clearest", {-1000, 0, 0}, 1, 80, 202, 205, 210},
      // 1 in 10 above: c^4 = 0.9803, a = 5.02, k = 0.7186.
      {"a low view", {-100, 10, 0}, 1, 85, 196, 200, 205},
      {"brighter light", {0, 500, 0}, 2, 110, 228, 234, 244},
      {"too bright light saturates", {-1000, 0, 0}, 2, 80, 255, 255, 255},
  };
  for (const WaterCase& c : cases) {
    gLightIntensity = c.lightIntensity;
    Look(c.eye, kAlongZ);
    Vec3 box[2];
    BoxAhead(box);
    m.eventDrawTree = Leaf(box, SetList(true, 0, {0}));
    m.Draw();
    EXPECT_TRUE(rasteriser_.triangles.empty()) << "translucent: left for the translucent pass";
    const std::vector<RecordedTriangle> drawn = rasteriser_.Take();
    ASSERT_EQ(drawn.size(), 1u) << c.what;
    const RecordedCorner& corner = drawn[0].corner[0];
    EXPECT_NEAR(corner.a, c.alpha, 1) << c.what;
    EXPECT_NEAR(corner.r, c.r, 1) << c.what;
    EXPECT_NEAR(corner.g, c.g, 1) << c.what;
    EXPECT_NEAR(corner.b, c.b, 1) << c.what;
    for (const RecordedCorner& other : drawn[0].corner) {
      EXPECT_GE(other.a, 80) << c.what;
      EXPECT_LE(other.a, 110) << c.what;
    }
  }
}

TEST_F(ObjectDrawTest, WaterTextureDriftsWithTheCarsClock) {
  const int32_t block = AddBlock({{0, 0, 0}, {100, 0, 0}, {0, 0, 100}},
                                 {Face({0, 0.1f, 0.2f}, {1, 0.3f, 0.4f}, {2, 0.5f, 0.6f}, 9)});
  AddObject({OBJECT_DRAW_WATER, OBJECT_PHYS_VOLUME, block});
  Look({0, 300, -300}, kAlongZ);
  const float u[3] = {0.1f, 0.3f, 0.5f}, v[3] = {0.2f, 0.4f, 0.6f};
  for (int32_t clock : {0, 100000, 2000000}) {
    gWaterClock = clock;
    const float t = float(clock);
    const float du =
        std::sin(t * 1.2271846303046875e-5f) * std::sin(t * 9.203884727285155e-6f) * 0.08f;
    const float dv =
        std::cos(t * 4.6019423636425786e-5f) * std::cos(t * 9.203884727285155e-6f) * 0.08f;
    const std::vector<RecordedTriangle> drawn = Frame();
    ASSERT_EQ(drawn.size(), 1u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(drawn[0].corner[k].s, (u[k] + du) * 12, 1e-4) << "clock " << clock;
      EXPECT_NEAR(drawn[0].corner[k].t, 1 - (v[k] + dv) * 12, 1e-4) << "clock " << clock;
    }
  }
}

// ---------------------------------------------------------------------------
// Animation

TEST_F(ObjectDrawTest, AnimationAdvancesThePhasesAndWrapsItsClock) {
  struct {
    float start;
    int32_t phases[3];  // before the random nudges
  } const cases[] = {
      {0.0f, {102, 90, 129}},     // 0.2 x 512, 452, 647
      {511.9f, {51, 45, 64}},     // 512.1 less a whole turn: the phases go on
      {100.0f, {102, 234, 317}},  // 100.2: the remainders of 51302, 45290, 64829
  };
  for (const auto& c : cases) {
    m.animTime = c.start;
    GameSrand(11);
    int nudge[3];
    nudge[0] = GameRand() < 6553;
    nudge[1] = GameRand() < 8191;
    nudge[2] = GameRand() < 8191;
    GameSrand(11);
    m.Animate(1.0f);
    EXPECT_LT(m.animTime, 512.0f) << "from " << c.start;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(m.animCounters[k], c.phases[k] + nudge[k]) << "from " << c.start << " phase " << k;
    }
  }
  // A long session: the clock stays below 512, the phases within 0..512.
  m.animTime = 0.0f;
  for (int frame = 0; frame < 200000; ++frame) {
    m.Animate(1.0f);
    ASSERT_LT(m.animTime, 512.0f);
    ASSERT_GE(m.animTime, 0.0f);
    for (int32_t phase : m.animCounters) ASSERT_TRUE(phase >= 0 && phase <= 512) << frame;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Helper threads

TEST_F(ObjectDrawTest, HelpersDrawWhatTheMainThreadAloneDraws) {
  // Every kind of object, some faces turned away, the lamps on; the pass
  // leaves the variant generator, the tint and the object index as the
  // main thread alone does.
  const int32_t block = AddBlock(
      {{-5, 0, 0}, {5, 0, 0}, {-5, 10, 0}, {5, 10, 3}},
      {Face({0, 0.1f, 0.1f}, {1, 0.3f, 0.2f}, {2, 0.5f, 0.3f}, 1),
       Face({3, 0.6f, 0.5f}, {2, 0.7f, 0.6f}, {1, 0.2f, 0.9f}, 2),
       Face({0, 0.2f, 0.6f}, {2, 0.7f, 0.7f}, {1, 0.4f, 0.8f}, 3)});
  const uint8_t types[] = {OBJECT_DRAW_LIT,      OBJECT_DRAW_WOBBLE,    OBJECT_DRAW_WATER,
                           OBJECT_DRAW_FOLIAGE_A, OBJECT_DRAW_FOLIAGE_B, OBJECT_DRAW_ROCK,
                           OBJECT_DRAW_PICTURE,  OBJECT_DRAW_SIGN,      OBJECT_DRAW_HIDDEN,
                           OBJECT_DRAW_UNSHADED};
  for (int32_t i = 0; i < 400; ++i) {
    const Vec3 origin = {float(i % 20) * 40 - 400, float(i / 20) * 20 - 200, float(i % 7) * 50};
    AddObject({types[i % 10], OBJECT_PHYS_SOLID, block, origin, 0.2f + 0.002f * float(i)});
  }
  gCarLightLevels[0] = gCarLightLevels[1] = 1.0f;
  gHeadlightPosition[0] = {-20, 0, -300};
  gHeadlightPosition[1] = {20, 0, -300};
  gHeadlightDirection = {0, 0, 1};
  gWaterClock = 12345;

  const auto same = [](const std::vector<RecordedTriangle>& a,
                       const std::vector<RecordedTriangle>& b) {
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(RecordedTriangle)) == 0;
  };
  const int savedHelpers = m.drawHelpers;
  m.drawHelpers = 0;
  gRandomAltState = 7;
  const std::vector<RecordedTriangle> alone = Frame();
  const uint32_t random = gRandomAltState;
  const int32_t index = gCurrentObjectIndex;
  ASSERT_GT(alone.size(), 300u);
  for (int helpers : {1, 3, 3, 3, 2, 3}) {
    m.drawHelpers = helpers;
    gRandomAltState = 7;
    gCurrentObjectIndex = -1;
    EXPECT_TRUE(same(Frame(), alone)) << helpers << " helpers";
    EXPECT_EQ(gRandomAltState, random) << helpers << " helpers";
    EXPECT_EQ(gCurrentObjectIndex, index) << helpers << " helpers";
  }
  m.drawHelpers = savedHelpers;
}
