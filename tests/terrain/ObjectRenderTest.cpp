// The sample event's terrain objects drawn with the terrain by the OpenGL back
// end, loaded in the race's order (ground map, objects, terrain, shadow
// volumes): at a gate, in the wood, by the farm and at the ford, at noon, in
// the evening and at night. Each view is drawn with and without the object
// pass; the object a view looks at must cover its pixels, the river must
// blend with its bed, the wood must darken the ground under it, the
// headlights must light what stands before them and a knocked-over barrel
// keeps its colours. Frames are kept when
// GROLVANE_TEST_ARTIFACTS names a folder. Runs in the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/GlTestSupport.h"
#include "terrain/DrawCamera.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

using gl_test::Brightness;
using gl_test::Difference;
using gl_test::Frame;
using gl_test::Rgb;
using gl_test::ShareDiffering;
using terrain_test::LookAlong;

constexpr char kEvent[] = "Terrain\\Single\\highmoor\\trophies\\quarry.cfg";
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kCell = 72.0f;  // draw units per map unit

enum TimeOfDay : uint8_t { NOON = 1, EVENING = 2, NIGHT = 3 };

// Pixels that differ by more than this many steps (a Difference) differ.
constexpr int kDiffering = 12;

// Mean colour of the (2 r + 1)-pixel square round (x, y).
Rgb MeanAround(const Frame& frame, int x, int y, int r) {
  return gl_test::Mean(frame, x - r, y - r, 2 * r + 1, 2 * r + 1);
}

Vec3 ToDraw(const Vec3& map) {
  return {(map.x - 128.0f) * kCell, map.y * kCell, (map.z - 128.0f) * kCell};
}

// Height of the drawn ground under a draw-unit point, draw units.
float GroundUnder(float drawX, float drawZ) {
  return TerrainHeightAt(drawX / kCell + 128.0f, drawZ / kCell + 128.0f) *
         gTerrainManagger.heightScale;
}

Vec3 Towards(const Vec3& from, const Vec3& to) {
  Vec3 d;
  to.Minus(&d, from);
  d.Normalize();
  return d;
}

// Where a draw-unit point lands on the screen (pixels from the top left), by
// the camera that gCamera holds; false behind the viewer or off screen.
bool ScreenOf(const Vec3& p, int* x, int* y) {
  const Vec3 c = ToCamera(p);
  if (!(c.z > gNearPlane)) return false;
  *x = int(std::lround(gViewHalfWidth + c.x / c.z * gViewHalfWidth));
  *y = int(std::lround(gViewHalfHeight + c.y / c.z * gViewHalfHeight));
  return *x >= 2 && *x < kWidth - 2 && *y >= 2 && *y < kHeight - 2;
}

// A view of the loaded objects: from eye toward target, made for one object.
struct View {
  std::string name;
  Vec3 eye;        // draw units
  Vec3 target;     // draw units: the point at the screen's centre
  Vec3 check;      // draw units: a point of the object the view is made for
  int32_t object;  // that object's index (draw split)
};

class ObjectRenderTest : public gl_test::DisplayTest {
 protected:
  TerrainObjectManagger& objects = gTerrainObjectManagger;

  void SetUp() override {
    gl_test::DisplayTest::SetUp();
    gGameLogic.gameMode = MODE_TROPHY;
    gGameLogic.recordedMode = MODE_TROPHY;
    std::memset(gCarLightLevels, 0, sizeof gCarLightLevels);
    gWaterClock = 0;
  }

  void TearDown() override {
    UnloadRace();
    std::memset(gCarLightLevels, 0, sizeof gCarLightLevels);
    gCamera = Camera{};
    gl_test::DisplayTest::TearDown();
  }

  // The race display at 640 x 480 and the sample event loaded as a race
  // loads it; without objects the terrain is lit without their shadow map.
  void LoadRace(uint8_t timeOfDay, bool withObjects) {
    ReadViewConfig();
    gRasteriser.SetDisplayMode(0);
    ASSERT_EQ(gRasteriser.ChangeResolution(kWidth, kHeight, 32), 1);
    ASSERT_EQ(LoadGroundMap(kEvent), 0);
    if (withObjects) objects.Load(kEvent, 0, timeOfDay);
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gTerrainManagger.Load(kEvent, 0, timeOfDay), 1);
    if (withObjects) objects.GenerateShadowVolumes();
    ASSERT_FALSE(gFatalPending);
  }

  // The race's unload order.
  void UnloadRace() {
    FreeTaj();
    objects.Unload();
    gTerrainManagger.Unload();
  }

  // One frame as the race draws it: terrain, then (when asked) the object
  // pass in its sort group and the animation step, then the overlay mode,
  // which draws the translucent triangles still pending (the water).
  Frame Render(const std::string& name, const View& view, bool withObjects) {
    gCamera = LookAlong(view.eye, Towards(view.eye, view.target));
    gRasteriser.Clear();
    gTerrainManagger.Draw(gCamera);
    if (withObjects) {
      gRasteriser.SetSortGroup(4);
      objects.Draw();
      gRasteriser.SetSortGroup(0);
      objects.Animate(1.0f);
    }
    gRasteriser.SetRenderMode(10);
    gRasteriser.Flush(900);
    return gl_test::KeepFrame(name, kWidth, kHeight);
  }

  // The mean of the object's vertices in draw units, as drawn.
  Vec3 CentreOf(int32_t index) {
    const TerrainDrawObject* object = objects.DrawObject(index);
    gCurrentObjectIndex = index;
    objects.TransformObject(object);
    const ObjectBlock& scratch = *objects.scratchBlock;
    Vec3 sum = {0, 0, 0};
    for (int32_t k = 0; k < scratch.vertexCount; ++k) sum.Add(scratch.vertices[k]);
    sum.ScaleInPlace(1.0f / float(std::max(scratch.vertexCount, 1)));
    return sum;
  }

  // A point `height` draw units above the drawn ground under (x, z).
  static Vec3 Above(float drawX, float drawZ, float height) {
    return {drawX, GroundUnder(drawX, drawZ) + height, drawZ};
  }

  // The first gate post of the course, seen from 3 cells back along the
  // track (across the line of the gate's two posts).
  View GateView() {
    int32_t first = -1;
    for (int32_t i = 0; i + 1 < objects.eventPhysObjectCount; ++i) {
      if (objects.eventPhysObjects[i]->type == OBJECT_PHYS_GATE_POST) {
        first = i;
        break;
      }
    }
    EXPECT_GE(first, 0) << "no gate post in the course";
    if (first < 0) return {};
    const int32_t index = objects.drawObjectCount + first;
    const Vec3 post = CentreOf(index);
    const Vec3 other = CentreOf(index + 1);  // the gate's second post
    const Vec3 across = Towards(post, other);
    const Vec3 along = {-across.z, 0.0f, across.x};
    return {"gate", Above(post.x - along.x * 3 * kCell, post.z - along.z * 3 * kCell, 60.0f),
            post, post, index};
  }

  // The farmhouse (the first building: draw type 1 on a solid) from 6 cells
  // before its door side (the block's -z side).
  View FarmView() {
    for (int32_t i = 0; i < objects.drawObjectCount; ++i) {
      const TerrainDrawObject* object = objects.drawObjects[i];
      if (object->type != OBJECT_DRAW_LIT || objects.physObjects[i]->type != OBJECT_PHYS_SOLID) {
        continue;
      }
      const Vec3 house = CentreOf(i);
      Vec3 front = {-object->axisZ.x, 0.0f, -object->axisZ.z};
      front.Normalize();
      return {"farm", Above(house.x + front.x * 6 * kCell, house.z + front.z * 6 * kCell, 90.0f),
              house, house, i};
    }
    ADD_FAILURE() << "no building among the terrain objects";
    return {};
  }

  // Inside the thickest wood (most conifers in a 16 x 16 cell square), 6
  // cells behind its middle tree, looking level down the valley (+z, the
  // river's way).
  View WoodView() {
    constexpr int kSquare = 16;
    std::vector<int> trees(size_t(256 / kSquare) * (256 / kSquare), 0);
    auto squareOf = [](const TerrainDrawObject* o) {
      const int sx = int(o->position.x) / kSquare & (256 / kSquare - 1);
      const int sz = int(o->position.z) / kSquare & (256 / kSquare - 1);
      return size_t(sz) * (256 / kSquare) + size_t(sx);
    };
    auto isTree = [](const TerrainDrawObject* o) {
      return o->type == OBJECT_DRAW_FOLIAGE_A || o->type == OBJECT_DRAW_FOLIAGE_B;
    };
    for (int32_t i = 0; i < objects.drawObjectCount; ++i) {
      if (isTree(objects.drawObjects[i])) ++trees[squareOf(objects.drawObjects[i])];
    }
    const size_t best = size_t(std::max_element(trees.begin(), trees.end()) - trees.begin());
    woodSquare_[0] = float(best % (256 / kSquare) * kSquare);
    woodSquare_[1] = float(best / (256 / kSquare) * kSquare);
    const Vec3 middle = {woodSquare_[0] + kSquare * 0.5f, 0.0f, woodSquare_[1] + kSquare * 0.5f};
    int32_t nearest = -1;
    float nearestDistance = 1e9f;
    for (int32_t i = 0; i < objects.drawObjectCount; ++i) {
      const TerrainDrawObject* o = objects.drawObjects[i];
      const float d = std::hypot(o->position.x - middle.x, o->position.z - middle.z);
      if (isTree(o) && d < nearestDistance) nearestDistance = d, nearest = i;
    }
    EXPECT_GE(nearest, 0) << "no conifer among the terrain objects";
    if (nearest < 0) return {};
    const Vec3 tree = CentreOf(nearest);
    const Vec3 eye = Above(tree.x, tree.z - 6 * kCell, 80.0f);
    return {"wood", eye, {eye.x, eye.y, eye.z + kCell}, tree, nearest};
  }

  // The river where the course fords it: of the river's middle points within
  // 3 to 8 cells of the blue gate post nearest the water, the one deepest
  // above its bed, seen from 2 cells farther out than the post, turned 30
  // degrees off the line through the post.
  View FordView() {
    // The middle points of the river: each water block pairs its vertices
    // left and right of the middle, row by row.
    std::vector<std::pair<Vec3, int32_t>> middles;
    for (int32_t i = 0; i < objects.drawObjectCount; ++i) {
      if (objects.drawObjects[i]->type != OBJECT_DRAW_WATER) continue;
      gCurrentObjectIndex = i;
      objects.TransformObject(objects.drawObjects[i]);
      const ObjectBlock& strip = *objects.scratchBlock;
      for (int32_t k = 0; k + 1 < strip.vertexCount; k += 2) {
        Vec3 middle = strip.vertices[k];
        middle.Add(strip.vertices[k + 1]);
        middle.ScaleInPlace(0.5f);
        middles.push_back({middle, i});
      }
    }
    EXPECT_FALSE(middles.empty()) << "no water among the terrain objects";
    if (middles.empty()) return {};
    auto horizontal = [](const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); };
    Vec3 post{};
    float postToWater = 1e9f;
    for (int32_t i = 0; i < objects.eventPhysObjectCount; ++i) {
      if (objects.eventPhysObjects[i]->type != OBJECT_PHYS_GATE_POST_B) continue;
      const Vec3 p = ToDraw(objects.eventDrawObjects[i]->position);
      for (const auto& m : middles) {
        if (horizontal(p, m.first) < postToWater) postToWater = horizontal(p, m.first), post = p;
      }
    }
    EXPECT_LT(postToWater, 8 * kCell) << "no blue gate post by the river";
    Vec3 water{};
    int32_t waterObject = -1;
    float deepest = 0.0f;
    for (const auto& m : middles) {
      const float d = horizontal(post, m.first);
      const float depth = m.first.y - GroundUnder(m.first.x, m.first.z);
      if (d >= 3 * kCell && d <= 8 * kCell && depth > deepest) {
        deepest = depth, water = m.first, waterObject = m.second;
      }
    }
    EXPECT_GT(deepest, 0.0f) << "the river lies under its bed near the ford";
    const Vec3 out = Towards(water, post);
    const float turn = 30.0f * kDegreesToRadians;
    const float reach = horizontal(water, post) + 2 * kCell;
    const float dx = out.x * std::cos(turn) - out.z * std::sin(turn);
    const float dz = out.x * std::sin(turn) + out.z * std::cos(turn);
    return {"ford", Above(water.x + dx * reach, water.z + dz * reach, 80.0f), water, water,
            waterObject};
  }

  // A view drawn with and without objects, and the colour round the
  // projected point of the object it was made for.
  struct Shots {
    Frame with, bare;
    Rgb object;
  };

  // Draws the view with and without objects and expects the object it was
  // made for to cover the pixels round its projected point.
  Shots ExpectObjectCovers(const View& view, const std::string& time) {
    Shots shots = {Render(view.name + "_" + time, view, true),
                   Render(view.name + "_" + time + "_bare", view, false), {0, 0, 0}};
    int x = 0, y = 0;
    EXPECT_TRUE(ScreenOf(view.check, &x, &y)) << view.name << ": object off screen";
    shots.object = MeanAround(shots.with, x, y, 2);
    const Rgb ground = MeanAround(shots.bare, x, y, 2);
    EXPECT_GT(Difference(shots.object, ground), 24)
        << view.name << " " << time << ": object " << shots.object << " over bare " << ground
        << " at (" << x << ", " << y << ")";
    return shots;
  }

  // Some corner of the object reaches down to the drawn ground (or below it):
  // the object does not float.
  void ExpectStandsOnGround(const View& view) {
    gCurrentObjectIndex = view.object;
    objects.TransformObject(objects.DrawObject(view.object));
    const ObjectBlock& scratch = *objects.scratchBlock;
    float lowest = 1e9f;
    for (int32_t k = 0; k < scratch.vertexCount; ++k) {
      const Vec3& v = scratch.vertices[k];
      lowest = std::min(lowest, v.y - GroundUnder(v.x, v.z));
    }
    EXPECT_LE(lowest, 1.0f) << view.name << ": its lowest corner is that far above the ground";
  }

  // The first barrel of the course (a movable object wider than a cone),
  // from 2 cells off the track's edge it stands on; the draw-split index.
  // Lying, a barrel's pivot stands its radius up and a cone's half its
  // radius, so the barrels are the movable objects with more than the least
  // clearance (both are made in proportion to the sample car's size).
  View BarrelView() {
    float coneClearance = 1e9f;
    for (int32_t j = 0; j < objects.eventPhysObjectCount; ++j) {
      const TerrainPhysObject& o = *objects.eventPhysObjects[j];
      if (o.type == OBJECT_PHYS_MOVABLE) coneClearance = std::min(coneClearance, o.groundClearance);
    }
    int32_t barrel = -1;
    for (int32_t j = 0; j < objects.eventPhysObjectCount && barrel < 0; ++j) {
      const TerrainPhysObject& o = *objects.eventPhysObjects[j];
      if (o.type == OBJECT_PHYS_MOVABLE && o.groundClearance > coneClearance * 1.05f) barrel = j;
    }
    EXPECT_GE(barrel, 0) << "no barrel in the course";
    if (barrel < 0) return {};
    const int32_t index = objects.drawObjectCount + barrel;
    const Vec3 centre = CentreOf(index);
    return {"barrel", Above(centre.x - 2 * kCell, centre.z - kCell, 120.0f), centre, centre, index};
  }

  // Knocks the object over along the flat direction, as a car's hit would,
  // and steps it until it has come to rest.
  void KnockOver(int32_t index, const Vec3& direction) {
    ASSERT_EQ(objects.WakeObject(index), 0);
    TerrainPhysObject& phys = *objects.PhysObject(index);
    phys.ApplyHit(Scaled(direction, 0.5f), Scaled(direction, 0.8f));
    for (int step = 0; step < 5000 && phys.active != 0; ++step) {
      const int result = phys.Step(objects.DrawObject(index));
      phys.ClearPendingForce();
      if (result == 255) objects.RestObject(index, 0);
    }
    ASSERT_EQ(phys.active, 0) << "still rolling";
    ASSERT_LT(phys.axisY.y, 0.6f) << "not knocked over";
  }

  // The views of solid objects (the ford's water blends: its own test).
  std::vector<View> SolidViews() { return {GateView(), WoodView(), FarmView()}; }

  float woodSquare_[2] = {0.0f, 0.0f};  // first column and row of the wood's square
};

TEST_F(ObjectRenderTest, ObjectsCoverThePixelsWhereTheirRecordsPutThem) {
  struct Time {
    const char* name;
    uint8_t timeOfDay;
    int brightest;  // least brightness of the object a view is made for
  } const times[] = {{"noon", NOON, 60}, {"evening", EVENING, 20}, {"night", NIGHT, 0}};
  for (const Time& time : times) {
    LoadRace(time.timeOfDay, true);
    for (const View& view : SolidViews()) {
      const Shots shots = ExpectObjectCovers(view, time.name);
      EXPECT_GE(Brightness(shots.object), time.brightest)
          << view.name << " " << time.name << " is black";
      ExpectStandsOnGround(view);
      if (view.name == "wood") {
        EXPECT_GT(ShareDiffering(shots.with, shots.bare, 0, kHeight - 1, kDiffering), 0.3f)
            << "the trees fill much of the wood's view at " << time.name;
      }
    }
    UnloadRace();
  }
}

// A barrel knocked over keeps the light each corner was given at the load
// and turns it with the barrel: knocked towards the sun, away from it or
// across, at noon and in the evening, it is drawn about as bright as it
// stood, not as a dark lump. The frames are kept as barrel_knocked_over_*.
TEST_F(ObjectRenderTest, AKnockedOverBarrelIsLitAsItWasStanding) {
  const struct {
    const char* name;
    uint8_t timeOfDay;
  } times[] = {{"noon", NOON}, {"evening", EVENING}};
  const struct {
    const char* name;
    Vec3 direction;
  } falls[] = {{"to_the_sun", {1, 0, 0}}, {"from_the_sun", {-1, 0, 0}}, {"across", {0, 0, 1}}};
  for (const auto& [time, timeOfDay] : times) {
    for (const auto& [fall, direction] : falls) {
      SCOPED_TRACE(std::string(time) + " " + fall);
      LoadRace(timeOfDay, true);
      const View standing = BarrelView();
      ASSERT_GE(standing.object, 0);
      const Shots upright = ExpectObjectCovers(standing, time);
      ASSERT_NO_FATAL_FAILURE(KnockOver(standing.object, direction));
      View fallen = standing;
      fallen.name = std::string("barrel_knocked_over_") + fall;
      fallen.check = CentreOf(standing.object);
      fallen.check.y = std::max(fallen.check.y, GroundUnder(fallen.check.x, fallen.check.z) + 4.0f);
      const Shots lying = ExpectObjectCovers(fallen, time);
      EXPECT_GT(Brightness(lying.object), Brightness(upright.object) * 0.6f)
          << time << ": lying " << lying.object << ", standing " << upright.object;
      UnloadRace();
    }
  }
}

TEST_F(ObjectRenderTest, RiverWaterBlendsWithItsBed) {
  const struct {
    const char* name;
    uint8_t timeOfDay;
  } times[] = {{"noon", NOON}, {"evening", EVENING}, {"night", NIGHT}};
  for (const auto& [time, timeOfDay] : times) {
    LoadRace(timeOfDay, true);
    const View ford = FordView();
    ASSERT_GE(ford.object, 0);
    const std::string name = std::string("ford_") + time;
    const Frame with = Render(name, ford, true);
    const Frame bare = Render(name + "_bare", ford, false);
    // The same water drawn as a plain opaque object.
    TerrainDrawObject* water = objects.DrawObject(ford.object);
    water->type = 0;
    const Frame opaque = Render(name + "_opaque", ford, true);
    water->type = OBJECT_DRAW_WATER;
    int x = 0, y = 0;
    ASSERT_TRUE(ScreenOf(ford.check, &x, &y));
    const Rgb blended = MeanAround(with, x, y, 3);
    const Rgb bed = MeanAround(bare, x, y, 3);
    const Rgb solid = MeanAround(opaque, x, y, 3);
    EXPECT_GT(Difference(blended, bed), 12) << time << ": water " << blended << " over bed " << bed;
    EXPECT_GT(Difference(blended, solid), 12)
        << time << ": water " << blended << " against opaque " << solid;
    UnloadRace();
  }
}

TEST_F(ObjectRenderTest, TheWoodDarkensTheGroundUnderIt) {
  // The object shadow map shades the lit ground colours of the terrain (not
  // its sun lightmap, which lights the objects): the wood's square with the
  // objects loaded against the same square lit without them, in the grid
  // and seen from above with the terrain alone.
  LoadRace(NOON, true);
  WoodView();
  const int firstColumn = int(woodSquare_[0]), firstRow = int(woodSquare_[1]);
  const Vec3 middle = ToDraw({firstColumn + 8.0f, 0.0f, firstRow + 8.0f});
  const Vec3 eye = Above(middle.x, middle.z, 12 * kCell);
  // Nearly straight down (a view straight down has no roll to go by).
  const View above = {"wood_from_above", eye, {eye.x, eye.y - 12 * kCell, eye.z + kCell}, middle,
                      -1};
  auto groundOfSquare = [&] {
    double sum = 0;
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < 16; ++c) {
        const RasterVertex& v =
            gTerrainManagger.vertices[TerrainGridIndex(firstColumn + c, firstRow + r)].raster;
        sum += v.r + v.g + v.b;
      }
    }
    return float(sum / 256.0);
  };
  const float shaded = groundOfSquare();
  const Frame shadedFrame = Render("wood_from_above_shaded", above, false);
  UnloadRace();
  LoadRace(NOON, false);
  const float open = groundOfSquare();
  const Frame openFrame = Render("wood_from_above_open", above, false);
  EXPECT_LT(shaded, open * 0.85f) << "ground colour under the wood " << shaded << ", without "
                                  << open;
  const Rgb shadedGround = MeanAround(shadedFrame, kWidth / 2, kHeight / 2, 60);
  const Rgb openGround = MeanAround(openFrame, kWidth / 2, kHeight / 2, 60);
  EXPECT_LT(Brightness(shadedGround), Brightness(openGround) - 30)
      << "ground under the wood " << shadedGround << ", without objects " << openGround;
}

TEST_F(ObjectRenderTest, HeadlightsLightTheGatePostAtNight) {
  LoadRace(NIGHT, true);
  const View gate = GateView();
  const Vec3 ahead = Towards(gate.eye, gate.target);
  const Vec3 side = {-ahead.z * 20.0f, 0.0f, ahead.x * 20.0f};
  gHeadlightPosition[0] = {gate.eye.x + side.x, gate.eye.y - 30.0f, gate.eye.z + side.z};
  gHeadlightPosition[1] = {gate.eye.x - side.x, gate.eye.y - 30.0f, gate.eye.z - side.z};
  gHeadlightDirection = ahead;
  const Rgb dark = ExpectObjectCovers(gate, "night_lamps_off").object;
  gCarLightLevels[0] = gCarLightLevels[1] = 1.0f;
  const Rgb lit = ExpectObjectCovers(gate, "night_lamps_on").object;
  EXPECT_GT(Brightness(lit), Brightness(dark) + 40) << "post " << lit << " with lamps, " << dark
                                                     << " without";
}

}  // namespace
