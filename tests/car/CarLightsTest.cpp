// The car's lights through a recording batcher: which glows a camera sees
// from where, their sizes, strengths and colours, the brake-light colours,
// terrain hiding a headlight, and lights going out when their vertices are
// pushed away. The body is four small squares, one per light group, on a
// car at the drawing origin facing +z.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "car/CarManagger.h"
#include "core/Engine.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "render/opengl/Opengl.h"
#include "render/opengl/PolygonManager.h"
#include "terrain/TerrainManagger.h"
#include "tests/render/NullPolygonSink.h"

namespace {

constexpr int kGlowTexture = 7;
constexpr float kLampHeight = 20.0f;
// Centres of the four light groups: headlights in front, brake lights behind.
const Vec3 kLampCentre[4] = {{-40, kLampHeight, 2}, {40, kLampHeight, 2}, {-40, kLampHeight, -2},
                             {40, kLampHeight, -2}};

struct GlowVertex {
  float x, y, z;
  int r, g, b, a;
};

// Keeps every corner drawn with the glow texture.
class GlowRecorder final : public NullPolygonSink {
 public:
  explicit GlowRecorder(std::vector<GlowVertex>* out) : out_(out) {}
  void BindTexture(int index) override { texture_ = index; }
  void DrawTriangles(const float* p, const uint8_t* c, const float*, int count) override {
    if (texture_ != kGlowTexture) return;
    for (int i = 0; i < count; ++i) {
      out_->push_back({p[3 * i], p[3 * i + 1], p[3 * i + 2], c[4 * i], c[4 * i + 1], c[4 * i + 2],
                       c[4 * i + 3]});
    }
  }

 private:
  std::vector<GlowVertex>* out_;
  int texture_ = -1;
};

// One glow quad as drawn: its centre, width across x and colour.
struct Glow {
  Vec3 centre;
  float width;
  int r, g, b, a;
};

Vec3 Unit(Vec3 v) {
  v.Normalize();
  return v;
}

class CarLights : public ::testing::Test {
 protected:
  void SetUp() override {
    gPolygonManager = new PolygonManager(std::make_unique<GlowRecorder>(&corners_));
    gPolygonManager->Init();
    gPolygonManager->menuMode = 0;
    gOpengl = new Opengl;
    gHglrc = reinterpret_cast<GLContextHandle>(&contextToken_);
    gLightIntensity = 0.3f;
    gTerrainManagger.cellSize = 72;
    gTerrainManagger.heightScale = 5.25f;
    for (float& level : gCarLightLevels) level = 0.9f;
    car_.glowTexture = kGlowTexture;
    car_.drawPosition = Vec3{384, 0, 384};  // the drawing origin
    car_.physics.brake = 0.0f;
    car_.drawMatrix = Matrix4{};
    car_.body.Free();
    for (int l = 0; l < 4; ++l) {
      car_.lightFirst[l] = 4 * l;
      car_.lightCount[l] = 4;
      const Vec3& c = kLampCentre[l];
      const float offsets[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int j = 0; j < 4; ++j) {
        car_.body.AddVertex(c.x + offsets[j][0], c.y + offsets[j][1], c.z);
        car_.lightRest[l][j] = Vec3{c.x + offsets[j][0], c.y + offsets[j][1], c.z};
      }
    }
  }
  void TearDown() override {
    delete gPolygonManager;
    gPolygonManager = nullptr;
    delete gOpengl;
    gOpengl = nullptr;
    gHglrc = nullptr;
    gTerrainManagger.vertices.reset();
    gLightIntensity = 1.0f;
  }

  // The camera at `eye` looking at `target`, camera y pointing down.
  static void Aim(const Vec3& eye, const Vec3& target) {
    gCamera = Camera{};
    gCamera.drawPosition = eye;
    const Vec3 forward = Unit(Difference(target, eye));
    Vec3 right;
    Vec3{0, 1, 0}.CrossTo(&right, forward);
    right = Unit(right);
    Vec3 down;
    forward.CrossTo(&down, right);
    const Vec3 rows[3] = {right, down, forward};
    for (int r = 0; r < 3; ++r) {
      gCamera.matrix.m[4 * r] = rows[r].x;
      gCamera.matrix.m[4 * r + 1] = rows[r].y;
      gCamera.matrix.m[4 * r + 2] = rows[r].z;
    }
  }

  // The glows of one frame, in the order drawn.
  std::vector<Glow> DrawGlows() {
    corners_.clear();
    car_.UpdateLightPositions();
    car_.DrawLightGlows();
    gRasteriser.SetRenderMode(0);
    gRasteriser.Flush(1);  // the translucent pass
    return Quads();
  }
  std::vector<Glow> Quads() const {
    std::vector<Glow> glows;
    for (size_t q = 0; q + 6 <= corners_.size(); q += 6) {
      Glow glow{{}, 0, corners_[q].r, corners_[q].g, corners_[q].b, corners_[q].a};
      float low = corners_[q].x, high = corners_[q].x;
      // Corners 0, 1, 2 and 5 of the two triangles are the quad's four.
      for (size_t i : {q, q + 1, q + 2, q + 5}) {
        glow.centre.Add(Vec3{corners_[i].x / 4, corners_[i].y / 4, corners_[i].z / 4});
        low = std::min(low, corners_[i].x);
        high = std::max(high, corners_[i].x);
      }
      glow.width = high - low;
      glows.push_back(glow);
    }
    return glows;
  }

  static Vec3 Beam() { return Unit(Vec3{0.0f, -0.1f, 1.0f}); }

  std::vector<GlowVertex> corners_;
  int contextToken_ = 0;
  RaceCar car_;
};

TEST_F(CarLights, HeadlightsGlowTowardTheFrontAndBrakeLightsBehindWhileBraking) {
  struct Case {
    const char* name;
    float side;   // +1: the camera in front, -1 behind
    float brake;
    int white;    // headlight glows
    int red;      // brake glows
  };
  const Case cases[] = {
      {"in front, not braking", 1, 0.0f, 2, 0},
      {"in front, braking", 1, 1.0f, 2, 0},
      {"behind, not braking", -1, 0.0f, 0, 0},
      {"behind, braking", -1, 1.0f, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Aim(Vec3{0, kLampHeight, 100 * c.side}, Vec3{0, kLampHeight, 0});
    car_.physics.brake = c.brake;
    int white = 0, red = 0;
    for (const Glow& g : DrawGlows()) {
      if (g.g == 255) ++white;
      if (g.r == 255 && g.g == 12 && g.b == 42) ++red;
    }
    EXPECT_EQ(white, c.white);
    EXPECT_EQ(red, c.red);
  }
}

TEST_F(CarLights, HeadlightSizeAndStrengthFollowTheAngleLevelAndDaylight) {
  car_.lightCount[1] = 0;  // an empty group has no glow
  const float kPi = 3.14159265f;
  struct Case {
    const char* name;
    float angle;           // between the beam and the way back to the camera, radians
    float level, daylight;
    float size, alpha;     // expected half width (camera units) and alpha
  };
  const Case cases[] = {
      {"on the beam at night", 0, 0.1f, 0.3f, (0.1f * 10 * 0.1f * 160 / 3 + 0.1f * 3288) * 0.8f,
       0.1f * 255 * 2.5f},
      {"60 degrees off the beam, above it", -kPi / 3, 0.1f, 0.3f, 0.1f * 10 * 0.0625f * 160 / 3 * 0.8f,
       0.1f * 255 * 0.25f * 2.5f},
      {"bright lamp: alpha capped", 0, 0.9f, 0.3f, (0.9f * 10 * 0.1f * 160 / 3 + 0.9f * 3288) * 0.8f,
       255},
      {"daylight 1.1: no size", 0, 0.1f, 1.1f, 0, 0.1f * 255 * 2.5f},
      {"daylight above 1.1: still no size", 0, 0.1f, 1.6f, 0, 0.1f * 255 * 2.5f},
  };
  const Vec3 lamp = kLampCentre[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gCarLightLevels[0] = c.level;
    gLightIntensity = c.daylight;
    // Turn the beam about x by the angle: the camera sits along it.
    const Vec3 beam = Beam();
    const Vec3 along{0, beam.y * std::cos(c.angle) - beam.z * std::sin(c.angle),
                     beam.y * std::sin(c.angle) + beam.z * std::cos(c.angle)};
    Aim(Sum(lamp, Scaled(along, 100)), lamp);
    const std::vector<Glow> glows = DrawGlows();
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_NEAR(glows[0].width, 2 * c.size, 2 * c.size * 1e-3f + 1e-3f);
    EXPECT_NEAR(glows[0].a, c.alpha, 1.0f);
    EXPECT_NEAR(glows[0].centre.z, 100.0f, 1e-2f) << "at the lamp";
  }
}

TEST_F(CarLights, BrakeGlowAndColourShowAboveBrakeThreeTenths) {
  struct Case {
    float brake;
    float glowOn[2];  // brakeGlowOn
    int glows;
  };
  const Case cases[] = {
      {0.0f, {1, 1}, 0}, {0.3f, {1, 1}, 0}, {0.31f, {1, 1}, 2}, {1.0f, {1, 0}, 1}, {1.0f, {0, 0}, 0},
  };
  const Vec3 lamp = kLampCentre[2];
  Aim(Difference(lamp, Scaled(Beam(), 100)), lamp);
  const float kGlowScale = 1.1f - 0.3f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "brake " << c.brake << " on " << c.glowOn[0] << c.glowOn[1]);
    car_.physics.brake = c.brake;
    car_.brakeGlowOn[0] = c.glowOn[0];
    car_.brakeGlowOn[1] = c.glowOn[1];
    const std::vector<Glow> glows = DrawGlows();
    ASSERT_EQ(static_cast<int>(glows.size()), c.glows);
    for (int l = 0; l < 2; ++l) {
      const float on = c.brake > 0.3f ? c.glowOn[l] : 0.0f;
      for (int j = 0; j < 4; ++j) {
        const float* add = gVertexColourAdd[8 + 4 * l + j];
        EXPECT_FLOAT_EQ(add[0], (255 + 170.0f / 3) * on);
        EXPECT_FLOAT_EQ(add[1], 4.8f * on);
        EXPECT_FLOAT_EQ(add[2], 16.8f * on);
      }
    }
    if (c.glows == 0 || c.glowOn[0] == 0) continue;
    // The lamp on the line of sight: its glow shrinks with distance.
    const Glow& g = glows[0];
    EXPECT_EQ(g.r, 255);
    EXPECT_EQ(g.g, 12);
    EXPECT_EQ(g.b, 42);
    EXPECT_EQ(g.a, 255);
    EXPECT_NEAR(g.width, 2 * 0.2f * kGlowScale * 40000 / 9 / 100, 1e-2f);
  }
  for (float* add : gVertexColourAdd) add[0] = add[1] = add[2] = 0.0f;
}

TEST_F(CarLights, ARidgeBetweenCameraAndLampHidesItsGlow) {
  gTerrainManagger.vertices.reset(new TerrainVertex[TERRAIN_GRID_POINTS]);
  struct Case {
    const char* name;
    uint8_t westHeight;  // height steps of every column west of the centre
    int glows;
  };
  // The left lamp's line of sight runs over the western ground, the right
  // lamp's over flat ground at 0.
  const Case cases[] = {
      {"no ridge", 0, 2},
      {"a ridge below the line of sight", 3, 2},
      {"a ridge above it", 10, 1},
  };
  Aim(Vec3{0, kLampHeight, 100}, Vec3{0, kLampHeight, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int row = 0; row < 256; ++row) {
      for (int column = 0; column < 256; ++column)
        gTerrainManagger.vertices[TerrainGridIndex(column, row)].height =
            column <= 127 ? c.westHeight : 0;
    }
    const std::vector<Glow> glows = DrawGlows();
    ASSERT_EQ(static_cast<int>(glows.size()), c.glows);
    for (const Glow& g : glows) EXPECT_EQ(g.a, 255) << "untouched glows keep their strength";
    Vec3 right = kLampCentre[1];
    right.TransformToFrame(gCamera.matrix, gCamera.drawPosition);
    EXPECT_NEAR(glows.back().centre.x, right.x, 1e-3f) << "the right lamp stays";
  }
}

TEST_F(CarLights, AGlowAtOneUnitOrLessInFrontOfTheCameraIsNotDrawn) {
  Aim(Vec3{0, 0, 0}, Vec3{0, 0, 1});
  for (float depth : {-5.0f, 1.0f, std::nextafter(1.0f, 2.0f), 50.0f}) {
    corners_.clear();
    car_.DrawGlowSprite(Vec3{0, 0, depth}, 100, 10, 255, 255, 255, 255);
    gRasteriser.SetRenderMode(0);
    gRasteriser.Flush(1);
    EXPECT_EQ(Quads().size(), depth > 1.0f ? 1u : 0u) << depth;
  }
}

TEST_F(CarLights, ALightVertexPushedBeyondThreePointThreeSwitchesTheLightOff) {
  for (int l = 0; l < 4; ++l) {
    for (float push : {3.3f, std::nextafter(3.3f, 4.0f)}) {
      SCOPED_TRACE(testing::Message() << "light " << l << " pushed " << push);
      for (float& level : gCarLightLevels) level = 0.9f;
      car_.brakeGlowOn[0] = car_.brakeGlowOn[1] = 1.0f;
      RasterVertex& v = car_.body.vertices[4 * l + 1];
      v.x = v.y = v.z = 0.0f;
      car_.lightRest[l][1] = Vec3{};
      v.y = push;
      car_.BreakLights();
      const bool broken = push > 3.3f;
      for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(gCarLightLevels[k], broken && k == l ? 0.0f : 0.9f) << k;
      for (int k = 0; k < 2; ++k)
        EXPECT_FLOAT_EQ(car_.brakeGlowOn[k], broken && l == k + 2 ? 0.0f : 1.0f) << k;
      v.y = 0.0f;
    }
  }
}

}  // namespace
