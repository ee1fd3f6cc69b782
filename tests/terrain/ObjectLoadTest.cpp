// Loading the terrain objects from hand-built files: what lands in which
// record, the gate table, the refusals of broken files (each leaving only
// what Unload frees), the load-time light, the object shadow map and the
// second light pass by the terrain's lightmap.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "terrain/ObjectFilesFixture.h"
#include "terrain/TerrainManagger.h"

namespace {

using namespace object_test;
using terrain_test::TerrainFolder;

constexpr int32_t kLeafOfObject = int32_t(0x80000000u);

void ExpectVec(const Vec3& got, const Vec3& want, float tolerance, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

class ObjectLoadTest : public ::testing::Test {
 protected:
  ObjectLoadTest() {
    gGameLogic.gameMode = MODE_TROPHY;
    gCamera.matrix = Matrix4();
    gCamera.drawPosition = {};
  }
  ~ObjectLoadTest() override {
    m.Unload();
    gGameLogic.gameMode = MODE_TROPHY;
    gGameLogic.checkpointTable = {};
  }

  // Writes the event and loads it for weather 1 and time of day 2.
  void Load(const ObjectEvent& event) {
    event.Write(folder_);
    m.Load("event.cfg", 1, 2);
  }

  // Nothing of a load is left.
  void ExpectEmpty(const std::string& what) {
    EXPECT_EQ(gObjectShadowMap, nullptr) << what;
    EXPECT_EQ(m.drawTree, nullptr) << what;
    EXPECT_EQ(m.eventDrawTree, nullptr) << what;
    EXPECT_EQ(m.collisionTree, nullptr) << what;
    EXPECT_EQ(m.eventCollisionTree, nullptr) << what;
    EXPECT_EQ(m.drawLists, nullptr) << what;
    EXPECT_EQ(m.collisionLists, nullptr) << what;
    EXPECT_EQ(m.visibleList, nullptr) << what;
    EXPECT_EQ(m.scratchBlock, nullptr) << what;
    EXPECT_EQ(m.drawObjectCount + m.eventDrawObjectCount + m.physObjectCount +
                  m.eventPhysObjectCount + m.blockCount + m.eventBlockCount + m.drawListCount +
                  m.eventDrawListCount + m.collisionListCount + m.eventCollisionListCount,
              0)
        << what;
    EXPECT_EQ(m.drawObjects[0], nullptr) << what;
    EXPECT_EQ(m.physObjects[0], nullptr) << what;
    EXPECT_EQ(m.blocks[0], nullptr) << what;
    EXPECT_EQ(m.activeList[0], ACTIVE_LIST_END) << what;
  }

  TerrainObjectManagger& m = gTerrainObjectManagger;
  TerrainFolder folder_;
};

// Both sets with the given physics objects, each drawn as a lit quad.
void SetObjects(ObjectEvent* event, const std::vector<PhysObject>& terrain,
                const std::vector<PhysObject>& course) {
  event->draw.blocks = {Quad()};
  event->draw.objects.assign(terrain.size(), DrawObject{OBJECT_DRAW_LIT});
  event->collision.objects = terrain;
  event->eventDraw.blocks = {Quad()};
  event->eventDraw.objects.assign(course.size(), DrawObject{OBJECT_DRAW_LIT});
  event->eventCollision.objects = course;
}

// ---------------------------------------------------------------------------
// Records

TEST_F(ObjectLoadTest, FilesLandInTheirRecords) {
  ObjectEvent event;
  Bytes tree;
  DrawNode(tree, 1, 0, {0, 0, 0}, {256, 2, 256});
  DrawNode(tree, 0, 0, {0, 1, 128}, {256, 2, 130});
  DrawNode(tree, 0, 1);
  event.draw.tree = tree.Text();
  event.draw.lists = {Single(1), ListOf({0, 2})};
  Block textured = Triangle();
  textured.faces[0].texture = 1;
  Block outOfRange = Triangle();
  outOfRange.faces[0].texture = 5;  // beyond "TextNum"
  event.draw.blocks = {textured, outOfRange};
  DrawObject knocked{OBJECT_DRAW_LIT, 0, {50, 2, 70}, 0.5f};
  knocked.axisX = {0, 1, 0};
  knocked.axisY = {-1, 0, 0};
  event.draw.objects = {DrawObject{OBJECT_DRAW_LIT, 1}, DrawObject{0, 0}, knocked};

  Bytes planes;
  CollisionNode(planes, COLLISION_PLANE_TAG, {0.6f, 0, 0.8f}, 5, 1, 1);
  CollisionNode(planes, kLeafOfObject | 2);
  CollisionNode(planes, 0);
  event.collision.tree = planes.Text();
  Bytes shape;
  ShapeNodeBytes(shape, 3, 1, 1);
  ShapeNodeBytes(shape, 0);
  ShapeNodeBytes(shape, 1);
  event.collision.objects = {Marker({1, 2, 3}), Solid(4, shape.Text()),
                             Swinging(OBJECT_PHYS_MOVABLE, {50, 2, 70}, {50, 2.5f, 70}, 2, 0.5f)};
  Load(event);
  ASSERT_FALSE(gFatalPending);

  EXPECT_EQ(m.drawObjectCount, 3);
  EXPECT_EQ(m.physObjectCount, 3);
  EXPECT_EQ(m.eventDrawObjectCount, 2);
  EXPECT_EQ(m.eventPhysObjectCount, 2);
  // A negative count stands for one object, in its low 31 bits.
  ASSERT_EQ(m.drawListCount, 2);
  EXPECT_LT(m.drawLists[0]->count, 0);
  EXPECT_EQ(m.drawLists[0]->count & 0x7fffffff, 1);
  EXPECT_EQ(m.drawLists[1]->count, 2);
  EXPECT_EQ(m.drawLists[1]->numbers[0], 0);
  EXPECT_EQ((&m.drawLists[1]->numbers[0])[1], 2);

  // Boxes in draw units.
  ASSERT_NE(m.drawTree->first, nullptr);
  EXPECT_EQ(m.drawTree->first->list, 0);
  EXPECT_EQ(m.drawTree->second->list, 1);
  ExpectVec(m.drawTree->first->boxMin, {-128 * 72.0f, 72, 0}, 1e-3f, "box min");
  ExpectVec(m.drawTree->first->boxMax, {128 * 72.0f, 144, 2 * 72.0f}, 1e-3f, "box max");

  // The plane's d moves to map units; a bit-31 leaf names object 2.
  EXPECT_EQ(m.collisionTree->tag, COLLISION_PLANE_TAG);
  EXPECT_FLOAT_EQ(m.collisionTree->d, 5 - (0.6f + 0.8f) * 128);
  EXPECT_EQ(m.collisionTree->backChild->tag, kLeafOfObject | 2);
  EXPECT_EQ(m.collisionTree->frontChild->tag, 0);
  ASSERT_EQ(m.collisionListCount, 1);
  EXPECT_EQ(m.collisionLists[0]->count, 3);

  // Event blocks follow the terrain's: block 0 of the event file is block 2.
  EXPECT_EQ(m.blockCount, 2);
  EXPECT_EQ(m.eventBlockCount, 1);
  EXPECT_EQ(m.eventDrawObjects[0]->block, 2);
  EXPECT_EQ(m.blocks[2]->vertexCount, 4);
  EXPECT_EQ(m.drawObjects[0]->block, 1);
  // Texture numbers become rasteriser textures; one beyond "TextNum" is 0.
  EXPECT_EQ(m.blocks[0]->faces[0].texture, 1 + gObjectTextureBase);
  EXPECT_EQ(m.blocks[1]->faces[0].texture, 0 + gObjectTextureBase);

  EXPECT_EQ(m.physObjects[0]->type, OBJECT_PHYS_MARKER);
  ExpectVec(m.physObjects[0]->pivot, {1, 2, 3}, 0, "marker");
  const TerrainPhysObject& solid = *m.physObjects[1];
  EXPECT_EQ(solid.shapeBytes, 4);
  ASSERT_NE(solid.shapeData, nullptr);
  EXPECT_EQ(solid.shapeTree->faceIndex, 3);
  EXPECT_EQ(solid.shapeTree->first->faceIndex, 0);
  EXPECT_EQ(solid.shapeTree->second->faceIndex, 1);

  // A movable object keeps its load pose on both sides.
  const TerrainPhysObject& movable = *m.physObjects[2];
  const TerrainDrawObject& partner = *m.drawObjects[2];
  ASSERT_NE(movable.startPose, nullptr);
  ASSERT_NE(partner.startPose, nullptr);
  ExpectVec(movable.startPose->pivot, {50, 2, 70}, 0, "start pivot");
  ExpectVec(movable.startPose->head, {50, 2.5f, 70}, 0, "start head");
  ExpectVec(partner.startPose->axisX, {0, 1, 0}, 0, "start axis");
  ExpectVec(partner.startPose->position, {50, 2, 70}, 0, "start position");
  ExpectVec(movable.pivotDraw, {-78 * 72.0f, 144, -58 * 72.0f}, 0, "pivot in draw units");
  ExpectVec(movable.loadedHead, {50, 2.5f, 70}, 0, "loaded head");
  ExpectVec(movable.drawOrigin, {50, 2, 70}, 0, "draw origin");
  EXPECT_FLOAT_EQ(movable.armLength, 0.5f);
  EXPECT_EQ(movable.vertexCount, 3);
  ASSERT_NE(movable.linkAxes, nullptr);
  ExpectVec(movable.linkAxes->axisY, {-1, 0, 0}, 0, "link axes");
  EXPECT_EQ(m.drawObjects[0]->startPose, nullptr);
  EXPECT_NE(m.eventDrawObjects[1]->startPose, nullptr);
  EXPECT_NE(gObjectShadowMap, nullptr);
}

TEST_F(ObjectLoadTest, WithoutObjectTexturesEveryFaceTakesTheFirst) {
  ObjectEvent event;
  event.configLines = "TextNum=0\n";
  Block three = Triangle();
  three.faces.assign(3, Face{});
  three.faces[1].texture = 1;
  three.faces[2].texture = 7;
  event.draw.blocks = {three};
  event.eventDraw.blocks[0].faces[1].texture = 2;
  Load(event);
  ASSERT_FALSE(gFatalPending);
  EXPECT_EQ(m.textureCount, 0);
  ASSERT_EQ(m.blockCount + m.eventBlockCount, 2);
  for (int32_t b = 0; b < 2; ++b) {
    for (int32_t f = 0; f < m.blocks[b]->faceCount; ++f) {
      EXPECT_EQ(m.blocks[b]->faces[f].texture, gObjectTextureBase) << "block " << b << " face " << f;
    }
  }
}

TEST_F(ObjectLoadTest, EveryPhysicsLayoutIsReadToItsEnd) {
  ObjectEvent event;
  const std::vector<PhysObject> all = {
      Marker(),
      Swinging(OBJECT_PHYS_SPRING, {1, 1, 1}, {1, 2, 1}, 0, 0.9f),
      Swinging(OBJECT_PHYS_SWING, {1, 1, 1}, {1, 3, 1}, 1.5f, 0.9f),
      Pole(OBJECT_PHYS_GATE_MARK),
      Pole(OBJECT_PHYS_POLE),
      Volume(2, ShapeList(3)),
      Cushion(),
      Fence(),
      PhysObject{42, ""},  // an unknown type has no fields
  };
  SetObjects(&event, all, {Post(OBJECT_PHYS_GATE_POST, 1, 2), Post(OBJECT_PHYS_GATE_POST, 3, 4)});
  Load(event);
  ASSERT_FALSE(gFatalPending);
  ASSERT_EQ(m.physObjectCount, int32_t(all.size()));
  EXPECT_FLOAT_EQ(m.physObjects[1]->hitFraction, 0.75f);
  EXPECT_FLOAT_EQ(m.physObjects[1]->armLength, 1.0f);
  EXPECT_FLOAT_EQ(m.physObjects[2]->mass, 1.5f);
  EXPECT_FLOAT_EQ(m.physObjects[2]->armLength, 2.0f);
  ExpectVec(m.physObjects[2]->drawOrigin, m.drawObjects[2]->position, 0, "swing origin");
  EXPECT_FLOAT_EQ(m.physObjects[4]->groundClearance, 0.25f);
  const TerrainPhysObject& volume = *m.physObjects[5];
  EXPECT_FLOAT_EQ(volume.armLength, 0.5f);
  EXPECT_FLOAT_EQ(volume.groundClearance, 0.2f);
  EXPECT_EQ(volume.shapeBytes, 2);
  EXPECT_NE(volume.shapeTree->first->first, nullptr);
  EXPECT_FLOAT_EQ(m.physObjects[6]->armLength, 0.3f);
  EXPECT_FLOAT_EQ(m.physObjects[6]->mass, 4.0f);
  EXPECT_FLOAT_EQ(m.physObjects[6]->damping, 0.8f);
  ASSERT_NE(m.physObjects[7]->quad, nullptr);
  ExpectVec(m.physObjects[7]->quad->corners[3], {3, 0, 0}, 0, "fence corner");
  EXPECT_FLOAT_EQ(m.physObjects[7]->quad->values[1], 2.5f);
  EXPECT_EQ(m.physObjects[8]->type, 42);
  for (int32_t i = 0; i < m.physObjectCount; ++i) EXPECT_NE(m.physObjects[i]->linkAxes, nullptr);
}

TEST_F(ObjectLoadTest, CatchupMakesGatePostsAndMovablesLightAndDamped) {
  struct Case {
    int mode;
    uint8_t type;
    float mass, damping;
  };
  const Case cases[] = {
      {MODE_TROPHY, OBJECT_PHYS_MOVABLE, 2.0f, 0.5f},
      {MODE_CATCHUP, OBJECT_PHYS_MOVABLE, 2.0f * 0.03f, (0.5f + 7) * 0.125f},
      {MODE_CATCHUP, OBJECT_PHYS_GATE_POST, 2.0f * 0.03f, (0.5f + 7) * 0.125f},
      {MODE_CATCHUP, OBJECT_PHYS_GATE_POST_B, 2.0f * 0.03f, (0.5f + 7) * 0.125f},
      {MODE_CATCHUP, OBJECT_PHYS_SWING, 2.0f, 0.5f},
  };
  for (const Case& c : cases) {
    gGameLogic.gameMode = c.mode;
    ObjectEvent event;
    SetObjects(&event, {Swinging(c.type, {5, 1, 5}, {5, 2, 5}, 2.0f, 0.5f)}, {});
    Load(event);
    ASSERT_FALSE(gFatalPending);
    EXPECT_FLOAT_EQ(m.physObjects[0]->mass, c.mass) << c.mode << " " << int(c.type);
    EXPECT_FLOAT_EQ(m.physObjects[0]->damping, c.damping) << c.mode << " " << int(c.type);
  }
}

// ---------------------------------------------------------------------------
// Gate table

TEST_F(ObjectLoadTest, GatePostsPairIntoTheGateTable) {
  struct Entry {
    uint8_t kind;
    int32_t value1, value2;
  };
  struct Case {
    const char* what;
    std::vector<PhysObject> terrain, course;
    int32_t count;
    std::vector<Entry> entries;  // from entry 0
  };
  const PhysObject marker = [] {
    PhysObject m = Marker();
    m.words[0] = m.words[1] = m.words[2] = 99;
    return m;
  }();
  const Case cases[] = {
      {"four posts make two gates; the second post of each gives the values",
       {},
       {Post(50, 1, 10), Post(50, 2, 20), Post(51, 3, 30), Post(51, 4, 40)},
       2,
       {{CHECKPOINT_FIRST, 2, 20}, {CHECKPOINT_LAST, 4, 40}}},
      {"three posts: the lone last post is marked last but not counted",
       {},
       {Post(50, 1, 10), Post(50, 2, 20), Post(51, 3, 30)},
       1,
       {{CHECKPOINT_FIRST, 2, 20}, {CHECKPOINT_LAST, 3, 30}}},
      {"a type-4 object in the terrain file shifts every pair by one post",
       {Pole(OBJECT_PHYS_GATE_MARK)},
       {Post(50, 1, 10), Post(50, 2, 20), Post(51, 3, 30), Post(51, 4, 40)},
       2,
       {{CHECKPOINT_FIRST, 1, 10}, {CHECKPOINT_GATE_51, 3, 30}, {CHECKPOINT_LAST, 4, 40}}},
      {"an event object that is no post still takes its three words",
       {},
       {Post(50, 1, 10), marker, Post(51, 2, 20), marker},
       1,
       {{CHECKPOINT_LAST, 2, 20}}},
      {"six posts: the middle gate keeps its post type",
       {},
       {Post(50, 1, 1), Post(50, 2, 2), Post(50, 3, 3), Post(51, 4, 4), Post(50, 5, 5),
        Post(50, 6, 6)},
       3,
       {{CHECKPOINT_FIRST, 2, 2}, {CHECKPOINT_GATE_51, 4, 4}, {CHECKPOINT_LAST, 6, 6}}},
      {"no posts: entry 0 is marked last", {}, {}, 0, {{CHECKPOINT_LAST, 0, 0}}},
  };
  for (const Case& c : cases) {
    gGameLogic.checkpointTable = {};
    gGameLogic.checkpointTable.currentGate = 7;
    ObjectEvent event;
    SetObjects(&event, c.terrain, c.course);
    Load(event);
    ASSERT_FALSE(gFatalPending) << c.what;
    EXPECT_EQ(gCheckpointTable.count, c.count) << c.what;
    EXPECT_EQ(gCheckpointTable.currentGate, 7) << c.what;
    for (size_t k = 0; k < c.entries.size(); ++k) {
      const CheckpointEntry& e = gCheckpointTable.entries[k];
      EXPECT_EQ(e.kind, c.entries[k].kind) << c.what << ", entry " << k;
      EXPECT_EQ(e.value1, c.entries[k].value1) << c.what << ", entry " << k;
      EXPECT_EQ(e.value2, c.entries[k].value2) << c.what << ", entry " << k;
    }
  }
}

// ---------------------------------------------------------------------------
// Refusals

struct BadCase {
  const char* what;
  const char* file;    // named in the fatal message
  const char* reason;  // and what is wrong with it
  std::function<void(ObjectEvent*)> spoil;
};

std::vector<PhysObject> Posts(int count) {
  std::vector<PhysObject> posts;
  for (int k = 0; k < count; ++k) posts.push_back(Post(OBJECT_PHYS_GATE_POST, k, k));
  return posts;
}

std::string Truncated(const std::string& text, size_t dropped) {
  return text.substr(0, text.size() - dropped);
}

const std::vector<BadCase>& BadCases() {
  static const std::vector<BadCase> cases = {
      {"terrain objects beyond 60000", "draw.tre", "a count beyond the capacity",
       [](ObjectEvent* e) { e->draw.objectCount = 60001; }},
      {"event objects beyond 1000", "draw2.tre", "a count beyond the capacity",
       [](ObjectEvent* e) { e->eventDraw.objectCount = 1001; }},
      {"a negative object count", "phycoll.tre", "a negative count",
       [](ObjectEvent* e) { e->collision.objectCount = -1; }},
      {"terrain lists beyond 327680", "draw.tre", "a count beyond the capacity",
       [](ObjectEvent* e) { e->draw.listCount = 327681; }},
      {"event lists beyond 5000", "phycoll2.tre", "a count beyond the capacity",
       [](ObjectEvent* e) { e->eventCollision.listCount = 5001; }},
      {"blocks beyond 500 over both files", "draw2.tre", "more than 500 blocks",
       [](ObjectEvent* e) {
         e->draw.blocks.assign(300, Triangle());
         e->eventDraw.blocks.assign(201, Quad());
       }},
      {"a negative collision list count", "phycoll.tre", "a negative list count",
       [](ObjectEvent* e) { e->collision.lists = {List{-1, {}}}; }},
      {"a single-object list beyond the objects", "draw.tre", "an index list naming an object",
       [](ObjectEvent* e) { e->draw.lists = {Single(1)}; }},
      {"a list number beyond the objects", "draw2.tre", "an index list naming an object",
       [](ObjectEvent* e) { e->eventDraw.lists = {ListOf({0, 2})}; }},
      {"a negative list number", "phycoll2.tre", "an index list naming an object",
       [](ObjectEvent* e) { e->eventCollision.lists = {ListOf({-1})}; }},
      {"a draw leaf beyond the lists", "draw.tre", "a tree leaf beyond",
       [](ObjectEvent* e) {
         Bytes t;
         DrawNode(t, 0, 1);
         e->draw.tree = t.Text();
       }},
      {"a draw leaf on a negative list", "draw2.tre", "a tree leaf beyond",
       [](ObjectEvent* e) {
         Bytes t;
         DrawNode(t, 0, -1);
         e->eventDraw.tree = t.Text();
       }},
      {"a collision leaf beyond the lists", "phycoll.tre", "a tree leaf beyond",
       [](ObjectEvent* e) {
         Bytes t;
         CollisionNode(t, 1);
         e->collision.tree = t.Text();
       }},
      {"a bit-31 leaf beyond the objects", "phycoll2.tre", "a tree leaf beyond",
       [](ObjectEvent* e) {
         Bytes t;
         CollisionNode(t, kLeafOfObject | 2);
         e->eventCollision.tree = t.Text();
       }},
      {"an object's block beyond its file's blocks", "draw2.tre", "an object's block beyond",
       [](ObjectEvent* e) { e->eventDraw.objects[1].block = 1; }},
      {"a face corner beyond its block", "draw.tre", "a face corner beyond",
       [](ObjectEvent* e) { e->draw.blocks[0].faces[0].corner[2] = 3; }},
      {"a shape face beyond the shape bytes", "phycoll.tre", "a shape face beyond",
       [](ObjectEvent* e) {
         Bytes s;
         ShapeNodeBytes(s, 0, 1);
         ShapeNodeBytes(s, 4);
         e->collision.objects = {Solid(4, s.Text())};
       }},
      {"a picture on a triangle", "draw.tre", "a picture on a block",
       [](ObjectEvent* e) { e->draw.objects[0].type = OBJECT_DRAW_PICTURE; }},
      {"a picture on three vertices and two faces", "draw.tre", "a picture on a block",
       [](ObjectEvent* e) {
         e->draw.blocks[0].faces.push_back(Face{});
         e->draw.objects[0].type = OBJECT_DRAW_PICTURE;
       }},
      {"a sign on a block of one face", "draw2.tre", "a picture on a block",
       [](ObjectEvent* e) {
         e->eventDraw.blocks[0].faces.pop_back();
         e->eventDraw.objects[0].type = OBJECT_DRAW_SIGN;
       }},
      {"a position that is not a number", "draw.tre", "not finite",
       [](ObjectEvent* e) { e->draw.objects[0].position.y = NAN; }},
      {"an infinite vertex", "draw2.tre", "not finite",
       [](ObjectEvent* e) { e->eventDraw.blocks[0].vertices[3].x = INFINITY; }},
      {"a texture coordinate that is not a number", "draw.tre", "not finite",
       [](ObjectEvent* e) { e->draw.blocks[0].faces[0].v[1] = NAN; }},
      {"a plane normal that is not a number", "phycoll.tre", "not finite",
       [](ObjectEvent* e) {
         Bytes t;
         CollisionNode(t, 0, {NAN, 0, 0});
         e->collision.tree = t.Text();
       }},
      {"a plane that overflows when moved", "phycoll.tre", "not finite",
       [](ObjectEvent* e) {
         Bytes t;
         CollisionNode(t, 0, {3e38f, 0, 3e38f}, -3e38f);
         e->collision.tree = t.Text();
       }},
      {"a draw box that overflows in draw units", "draw.tre", "not finite",
       [](ObjectEvent* e) {
         Bytes t;
         DrawNode(t, 0, 0, {0, 0, 0}, {3e38f, 1, 1});
         e->draw.tree = t.Text();
       }},
      {"a short draw file", "draw.tre", "File too short",
       [](ObjectEvent* e) { e->draw.objectCount = 2; }},
      {"an event file without its last word", "phycoll2.tre", "File too short",
       [](ObjectEvent* e) { e->eventCollision.objects[1].words[2] = 0; }},  // cut below
      {"a shape tree cut short", "phycoll.tre", "File too short",
       [](ObjectEvent* e) {
         Bytes s;
         ShapeNodeBytes(s, 0, 0, 1);
         e->collision.objects = {Solid(4, s.Text())};
       }},
      {"an empty draw file", "draw2.tre", "File too short", nullptr},
      {"collision objects unlike the draw objects", "phycoll2.tre", "an object count unlike",
       [](ObjectEvent* e) { e->eventCollision.objects.pop_back(); }},
      {"a draw tree of 1001 levels", "draw.tre", "deeper than 1000 levels",
       [](ObjectEvent* e) { e->draw.tree = DeepDrawTree(1001); }},
      {"a plane tree of 1001 levels", "phycoll2.tre", "deeper than 1000 levels",
       [](ObjectEvent* e) { e->eventCollision.tree = DeepCollisionTree(1001); }},
      {"a shape of 1001 levels", "phycoll.tre", "deeper than 1000 levels",
       [](ObjectEvent* e) { e->collision.objects = {Volume(1, ShapeList(1001))}; }},
      {"a spring whose head is on its pivot", "phycoll.tre", "head is on its pivot",
       [](ObjectEvent* e) {
         e->collision.objects = {Swinging(OBJECT_PHYS_SPRING, {1, 1, 1}, {1, 1, 1}, 1, 1)};
       }},
      {"a swinging object without mass", "phycoll.tre", "without mass",
       [](ObjectEvent* e) {
         e->collision.objects = {Swinging(OBJECT_PHYS_SWING, {1, 1, 1}, {1, 2, 1}, 0, 1)};
       }},
      {"a movable object without mass", "phycoll.tre", "without mass",
       [](ObjectEvent* e) {
         e->collision.objects = {Swinging(OBJECT_PHYS_MOVABLE, {1, 1, 1}, {1, 2, 1}, 0, 1)};
       }},
      {"a gate post of negative mass", "phycoll2.tre", "without mass",
       [](ObjectEvent* e) {
         PhysObject post = Swinging(OBJECT_PHYS_GATE_POST_B, {1, 1, 1}, {1, 2, 1}, -1, 1);
         e->eventCollision.objects[0] = post;
       }},
      {"a gate post whose head is on its pivot", "phycoll2.tre", "head is on its pivot",
       [](ObjectEvent* e) {
         e->eventCollision.objects[1] = Swinging(OBJECT_PHYS_GATE_POST, {1, 1, 1}, {1, 1, 1}, 1, 1);
       }},
      {"more than 350 gates", "phycoll2.tre", "more than 350 gates",
       [](ObjectEvent* e) { SetObjects(e, {}, Posts(702)); }},
  };
  return cases;
}

TEST_F(ObjectLoadTest, BrokenFilesAreFatalNamingTheFileAndUnloadFreesWhatWasRead) {
  for (const BadCase& c : BadCases()) {
    gFatalPending = false;
    ObjectEvent event;
    if (c.spoil) c.spoil(&event);
    event.Write(folder_);
    const std::string what = c.what;
    if (what == "an empty draw file") folder_.Write("terrain/flat/draw2.tre", "");
    if (what == "an event file without its last word") {
      folder_.Write("terrain/flat/phycoll2.tre", Truncated(event.eventCollision.Text(), 4));
    }
    ::testing::internal::CaptureStderr();
    m.Load("event.cfg", 1, 2);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gFatalPending) << c.what;
    EXPECT_NE(message.find(c.file), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
    m.Unload();
    ExpectEmpty(c.what);
    m.Unload();  // twice is harmless
  }
  gFatalPending = false;
}

TEST_F(ObjectLoadTest, TheLimitsThemselvesLoad) {
  ObjectEvent event;
  SetObjects(&event, {Volume(1, ShapeList(1000))}, Posts(700));
  event.draw.tree = DeepDrawTree(1000);
  event.collision.tree = DeepCollisionTree(1000);
  event.draw.blocks.assign(400, Triangle());
  event.eventDraw.blocks.assign(100, Quad());
  Load(event);
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(m.blockCount + m.eventBlockCount, OBJECT_BLOCK_LIMIT);
  EXPECT_EQ(gCheckpointTable.count, CHECKPOINT_LIMIT);
  EXPECT_EQ(gCheckpointTable.entries[CHECKPOINT_LIMIT - 1].kind, CHECKPOINT_LAST);
}

TEST_F(ObjectLoadTest, LoadingAgainFreesTheRaceStillLoaded) {
  ObjectEvent event;
  Load(event);
  ASSERT_FALSE(gFatalPending);
  const float* firstMap = gObjectShadowMap;
  ASSERT_NE(firstMap, nullptr);
  // The leak checker fails the run if the first race's records are lost.
  m.Load("event.cfg", 1, 2);
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(m.drawObjectCount, 1);
  EXPECT_EQ(m.eventDrawObjectCount, 2);
  EXPECT_EQ(gCheckpointTable.count, 1);
  m.activeList[0] = 0;
  m.activeList[1] = ACTIVE_LIST_HOLE;
  m.activeList[2] = ACTIVE_LIST_END;
  m.Unload();
  ExpectEmpty("after unloading");
  m.Unload();
  ExpectEmpty("after unloading twice");
}

// ---------------------------------------------------------------------------
// Light

// The light of corner c of the triangle (plus an unused fourth vertex) when
// lit from the face centre and the object's centre, in double precision.
double CentreLight(const std::vector<Vec3>& v, int c, const Vec3& sun) {
  const auto dir = [](double x, double y, double z, double out[3]) {
    const double length = std::sqrt(x * x + y * y + z * z);
    out[0] = x / length;
    out[1] = y / length;
    out[2] = z / length;
  };
  double centre[3] = {}, face[3] = {};
  for (const Vec3& p : v) {
    centre[0] += p.x / v.size();
    centre[1] += p.y / v.size();
    centre[2] += p.z / v.size();
  }
  for (int k = 0; k < 3; ++k) {
    face[0] += v[k].x / 3.0;
    face[1] += v[k].y / 3.0;
    face[2] += v[k].z / 3.0;
  }
  double a[3], b[3];
  dir(v[c].x - face[0], v[c].y - face[1], v[c].z - face[2], a);
  dir(v[c].x - centre[0], v[c].y - centre[1], v[c].z - centre[2], b);
  const double da = (a[0] * sun.x + a[1] * sun.y + a[2] * sun.z + 1) * 0.5;
  const double db = (b[0] * sun.x + b[1] * sun.y + b[2] * sun.z + 1) * 0.5;
  return (db * 1.3 + da * 1.7) / 3.0;
}

TEST_F(ObjectLoadTest, VertexLightFollowsTheDrawTypeFamily) {
  // Sun 30 degrees up; the triangle's normal points down.
  const Vec3 sun = {std::cos(30 * 0.017453292f), std::sin(30 * 0.017453292f), 0};
  Block lonely = Triangle();
  lonely.vertices.push_back({1, 1, 1});  // used by no face
  struct Case {
    uint8_t type;
    float intensity;
    std::vector<float> light;  // per vertex; empty: lit from the centres
  };
  const std::vector<Case> cases = {
      {OBJECT_DRAW_FOLIAGE_A, 1.25f, {0.25f, 0.25f, 0.25f, 0}},  // by +n: (-0.5 + 1) x 0.4
      {OBJECT_DRAW_FOLIAGE_B, 1.25f, {0.25f, 0.25f, 0.25f, 0}},
      {OBJECT_DRAW_ROCK, 1.25f, {0.25f, 0.25f, 0.25f, 0}},
      {OBJECT_DRAW_LIT, 1.25f, {0.75f, 0.75f, 0.75f, 0}},  // by -n: (0.5 + 1) x 0.4
      {OBJECT_DRAW_NO_SHADOW, 1.25f, {0.75f, 0.75f, 0.75f, 0}},
      {OBJECT_DRAW_UNSHADED, 1.25f, {0.75f, 0.75f, 0.75f, 0}},
      {OBJECT_DRAW_LIT, 2.0f, {1, 1, 1, 0}},  // clamped at 1
      {OBJECT_DRAW_WATER, 1.25f, {1.25f, 1.25f, 1.25f, 1.25f}},  // full light, unclamped
      {0, 1.25f, {}},
      {OBJECT_DRAW_WOBBLE, 1.25f, {}},
      {OBJECT_DRAW_HIDDEN, 0.5f, {}},
  };
  for (const Case& c : cases) {
    ObjectEvent event;
    event.configLines = "TextNum=1\n2_sundegree=30\n1_2_lightintensity=" +
                        std::to_string(c.intensity) + "\n2_lightintensity=9\n";
    event.draw.blocks = {lonely};
    event.draw.objects = {DrawObject{c.type}};
    Load(event);
    ASSERT_FALSE(gFatalPending);
    const VertexLight* light = m.drawObjects[0]->vertexLight;
    for (int k = 0; k < 4; ++k) {
      float want = k < 3 ? float(std::fmin(1.0, CentreLight(lonely.vertices, k, sun) * c.intensity))
                         : 0.0f;
      if (!c.light.empty()) want = c.light[k];
      EXPECT_NEAR(light[k].light, want, 1e-5f) << "type " << int(c.type) << ", vertex " << k;
      EXPECT_EQ(light[k].count, k < 3 ? 1 : 0) << "type " << int(c.type);
    }
    ExpectVec(gLightDirection, sun, 1e-6f, "sun");
  }
  // Only the weather and time key sets the intensity.
  ObjectEvent event;
  event.configLines = "2_lightintensity=0.5\n";
  Load(event);
  EXPECT_EQ(gLightIntensity, 1.0f);
}

TEST_F(ObjectLoadTest, PicturesAreLitAsScreenParallelQuads) {
  for (uint8_t type : {OBJECT_DRAW_PICTURE, OBJECT_DRAW_SIGN}) {
    ObjectEvent event;
    event.configLines = "2_sundegree=30\n1_2_lightintensity=1.25\n";
    event.draw.blocks = {Quad()};
    event.draw.objects = {DrawObject{type}};
    Load(event);
    ASSERT_FALSE(gFatalPending);
    // The quad faces the camera, across the sun: (0 + 1) x 0.4 x 1.25.
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(m.drawObjects[0]->vertexLight[k].light, 0.5f, 1e-6f) << int(type);
    }
  }
}

// ---------------------------------------------------------------------------
// Shadow map and the terrain's lightmap

// Three vertices around the object's position; `faces` copies of the face.
Block Centred(int faces) {
  Block block{{{-1, 0, -1}, {1, 0, -1}, {0, 0, 2}}, {}};
  block.faces.assign(size_t(faces), Face{});
  return block;
}

float Shade(int column, int row) { return gObjectShadowMap[TerrainGridIndex(column, row)]; }

TEST_F(ObjectLoadTest, TheShadowMapWrapsAndStopsAtThreeTenths) {
  ObjectEvent event;
  event.draw.blocks = {Centred(1), Centred(60), Quad()};
  event.draw.objects = {
      DrawObject{0, 0, {255.5f, 0, 10.5f}},                 // across the wrap
      DrawObject{OBJECT_DRAW_LIT, 1, {20, 0, 30}},          // 60 faces in one cell
      DrawObject{OBJECT_DRAW_NO_SHADOW, 1, {200, 0, 200}},  // casts none
      DrawObject{OBJECT_DRAW_UNSHADED, 1, {210, 0, 210}},
      DrawObject{OBJECT_DRAW_PICTURE, 2, {220, 0, 220}},
  };
  event.collision.objects.assign(5, Marker());
  event.eventDraw.blocks = {Centred(60), Quad()};
  event.eventDraw.objects = {DrawObject{OBJECT_DRAW_LIT, 0, {60, 0, 60}},
                             DrawObject{OBJECT_DRAW_LIT, 0, {62, 0, 60}}};
  Load(event);
  ASSERT_FALSE(gFatalPending);

  const float quarter = 1.0f / (1.0f + 0.05f * 0.25f);
  const std::vector<std::pair<int, int>> aroundTheWrap = {{255, 10}, {0, 10}, {255, 11}, {0, 11}};
  for (const auto& cell : aroundTheWrap) {
    EXPECT_NEAR(Shade(cell.first, cell.second), quarter, 1e-4f) << cell.first << "," << cell.second;
  }
  EXPECT_FLOAT_EQ(Shade(20, 30), 0.3f);
  int shaded = 0;
  for (int k = 0; k < TERRAIN_GRID_POINTS; ++k) shaded += gObjectShadowMap[k] != 1.0f;
  EXPECT_LE(shaded, 8);  // the four around the wrap and at most four around (20, 30)
  for (const auto& cell : std::vector<std::pair<int, int>>{
           {200, 200}, {210, 210}, {220, 220}, {60, 60}, {62, 60}}) {
    EXPECT_EQ(Shade(cell.first, cell.second), 1.0f) << cell.first << "," << cell.second;
  }
}

class ShadowVolumeTest : public ObjectLoadTest {
 protected:
  ShadowVolumeTest() {
    // A viewer away from the centre: camera space is not draw space.
    gCamera.drawPosition = {-3000, 0, 0};
    // Terrain light equal to the column: LightAt(x, z) = x.
    gTerrainManagger.lightMap.reset(new uint8_t[TERRAIN_GRID_POINTS]);
    for (int k = 0; k < TERRAIN_GRID_POINTS; ++k) {
      gTerrainManagger.lightMap[k] = uint8_t(k & TERRAIN_GRID_MASK);
    }
  }
  ~ShadowVolumeTest() override { gTerrainManagger.lightMap.reset(); }
};

TEST_F(ShadowVolumeTest, TerrainObjectsDarkenByTheLightUnderThemAndEventObjectsKeepTheirs) {
  ObjectEvent event;
  event.configLines = "2_sundegree=30\n1_2_lightintensity=1.25\n";
  event.draw.blocks = {Triangle(), Quad()};
  event.draw.objects = {
      DrawObject{OBJECT_DRAW_WATER, 0, {100, 0, 60}, 1.0f},  // vertices at x 100, 101, 100
      DrawObject{OBJECT_DRAW_PICTURE, 1, {40, 0, 60}},
      DrawObject{OBJECT_DRAW_LIT, 0, {250, 0, 60}},
      DrawObject{OBJECT_DRAW_SIGN, 1, {30, 0, 60}},
  };
  event.collision.objects.assign(4, Marker());
  Load(event);
  ASSERT_FALSE(gFatalPending);
  const float eventBefore = m.eventDrawObjects[0]->vertexLight[0].light;
  const float litBefore = m.drawObjects[2]->vertexLight[0].light;
  gTerrainObjectManagger.GenerateShadowVolumes();

  const VertexLight* water = m.drawObjects[0]->vertexLight;
  EXPECT_NEAR(water[0].light, 100 * 1.25f / 256, 1e-3f);
  EXPECT_NEAR(water[1].light, 101 * 1.25f / 256, 1e-3f);
  EXPECT_NEAR(water[2].light, 100 * 1.25f / 256, 1e-3f);
  // Pictures' vertices are in camera space: their ground is at their position.
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(m.drawObjects[1]->vertexLight[k].light, 40 * 0.5f / 256, 1e-4f) << k;
    EXPECT_NEAR(m.drawObjects[3]->vertexLight[k].light, 30 * 0.5f / 256, 1e-4f) << k;
  }
  EXPECT_NEAR(m.drawObjects[2]->vertexLight[0].light, 250 * litBefore / 256, 1e-3f);
  EXPECT_EQ(m.eventDrawObjects[0]->vertexLight[0].light, eventBefore);

  // Very bright light clamps at 1.
  m.drawObjects[0]->vertexLight[0].light = 5.0f;
  gTerrainObjectManagger.GenerateShadowVolumes();
  EXPECT_EQ(m.drawObjects[0]->vertexLight[0].light, 1.0f);
}

TEST_F(ObjectLoadTest, NothingLoadedMeansNothingToDarken) {
  gTerrainObjectManagger.GenerateShadowVolumes();
  m.Unload();
  ExpectEmpty("never loaded");
}

}  // namespace
