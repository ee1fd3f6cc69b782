// The sample terrain drawn by the OpenGL back end from a few places and times
// of day: the sky above and the ground below where they belong, the sun where
// the sky dome puts it, and fog once the fog density is set. Frames are kept
// when GROLVANE_TEST_ARTIFACTS names a folder. Runs in the data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/CfgList.h"
#include "core/Engine.h"
#include "render/GlTestSupport.h"
#include "render/opengl/Opengl.h"
#include "terrain/DrawCamera.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainSpline.h"

namespace {

using gl_test::Brightness;
using gl_test::Difference;
using gl_test::Frame;
using gl_test::Mean;
using gl_test::Rgb;
using gl_test::ShareDiffering;
using terrain_test::Heading;
using terrain_test::LookAlong;

constexpr char kEvent[] = "Terrain\\Single\\highmoor\\trophies\\quarry.cfg";
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kNoFog = 0.0f;

enum TimeOfDay : uint8_t { MORNING = 0, NOON = 1, EVENING = 2, NIGHT = 3 };

// Pixels that differ by more than this many steps (a Difference) differ.
constexpr int kDiffering = 6;

class TerrainRenderTest : public gl_test::DisplayTest {
 protected:
  void TearDown() override {
    gTerrainManagger.Unload();
    gFogDensity = FOG_DENSITY_DEFAULT;
    gl_test::DisplayTest::TearDown();
  }

  // The race display at 640 x 480 with the default view settings, and the
  // sample event loaded, its track darkened along the spline.
  void Load(uint8_t weather, uint8_t timeOfDay, float fogDensity) {
    ReadViewConfig();
    gRasteriser.SetDisplayMode(0);
    ASSERT_EQ(gRasteriser.ChangeResolution(kWidth, kHeight, 32), 1);
    gFogDensity = fogDensity;
    LoadSpline();
    ASSERT_EQ(gTerrainManagger.Load(kEvent, weather, timeOfDay), 1);
    ASSERT_FALSE(gFatalPending);
  }

  // The sample event names no spline; an event file of the test's own
  // (outside the data folder, unique to this process) names the sample one.
  void LoadSpline() {
    const std::filesystem::path event = std::filesystem::temp_directory_path() /
                                        ("grolvane_spline_" + std::to_string(getpid()) + "_" +
                                         std::to_string(std::random_device{}()) + ".cfg");
    std::ofstream(event) << "Dirname=Single\\highmoor\nSpline=quarry.spl\n";
    PlatformForgetDirectories();
    EXPECT_GT(gTerrainSpline.Load(event.c_str()), 2);
    std::filesystem::remove(event);
    PlatformForgetDirectories();
  }

  Frame Render(const std::string& name, const Camera& camera) {
    gRasteriser.Clear();
    gTerrainManagger.Draw(camera);
    gRasteriser.Flush(900);
    return gl_test::KeepFrame(name, kWidth, kHeight);
  }

  // A camera over map point (column, row), `clearance` height steps above
  // the drawn ground there.
  static Camera Over(float column, float row, float clearance, float heading, float pitch) {
    const float cell = float(gTerrainManagger.cellSize);
    const Vec3 eye = {(column - 128.0f) * cell,
                      (TerrainHeightAt(column, row) + clearance) * gTerrainManagger.heightScale,
                      (row - 128.0f) * cell};
    return LookAlong(eye, Heading(heading, pitch));
  }

  // The same view with the viewer far above the terrain: the sky alone.
  Frame SkyOnly(const std::string& name, const Camera& camera) {
    Camera high = camera;
    high.drawPosition.y += 1e6f;
    return Render(name, high);
  }

  // Sky in the top rows, ground in the bottom rows.
  void ExpectSkyOverGround(const std::string& name, const Camera& camera) {
    const Frame frame = Render(name, camera);
    const Frame sky = SkyOnly(name + "_sky", camera);
    EXPECT_LT(ShareDiffering(frame, sky, 0, 15, kDiffering), 0.02f) << name << ": sky at the top";
    EXPECT_GT(ShareDiffering(frame, sky, kHeight - 60, kHeight - 1, kDiffering), 0.95f)
        << name << ": ground at the bottom";
  }
};

TEST_F(TerrainRenderTest, TheLandLiesUnderTheSkyFromEveryViewpoint) {
  struct View {
    const char* name;
    uint8_t timeOfDay;
    float column, row, clearance, heading, pitch;
  } const views[] = {
      {"noon_over_the_track", NOON, 215.0f, 110.0f, 30.0f, 200.0f, -14.0f},
      {"noon_down_the_valley", NOON, 130.0f, 20.0f, 60.0f, 90.0f, -18.0f},
      {"morning_across_the_plain", MORNING, 60.0f, 200.0f, 45.0f, 330.0f, -16.0f},
      {"evening_toward_the_sun", EVENING, 100.0f, 150.0f, 50.0f, 10.0f, -12.0f},
      {"night_over_the_track", NIGHT, 200.0f, 175.0f, 40.0f, 150.0f, -15.0f},
  };
  uint8_t loaded = 255;
  for (const View& view : views) {
    if (view.timeOfDay != loaded) {
      gTerrainManagger.Unload();
      Load(0, view.timeOfDay, kNoFog);
      loaded = view.timeOfDay;
    }
    ExpectSkyOverGround(view.name,
                        Over(view.column, view.row, view.clearance, view.heading, view.pitch));
  }
}

TEST_F(TerrainRenderTest, TheSunShowsWhereTheSkyDomePutsIt) {
  Load(0, MORNING, kNoFog);
  // The sun quad is the dome's last four vertices, toward +x; look at its
  // middle from above the terrain.
  const Mesh& dome = gTerrainManagger.skyDome;
  Vec3 sun = {0, 0, 0};
  for (int k = dome.vertexCount - 4; k < dome.vertexCount; ++k) {
    sun.Add({dome.vertices[k].x, dome.vertices[k].y, dome.vertices[k].z});
  }
  Vec3 toSun;
  sun.NormalizedTo(&toSun);
  const float distance = sun.Length() / 4.0f;
  const Camera camera = LookAlong({0.0f, 3000.0f, 0.0f}, toSun);
  const Frame withSun = Render("morning_sun", camera);
  // The same sky with the sun's faces drawing nothing.
  MeshFace* sunFaces = &gTerrainManagger.skyDome.faces[dome.faceCount - 2];
  const int word = sunFaces[0].texture;
  sunFaces[0].texture = sunFaces[1].texture = -1;
  const Frame withoutSun = Render("morning_sun_hidden", camera);
  sunFaces[0].texture = sunFaces[1].texture = word;
  const Rgb centre = Mean(withSun, kWidth / 2 - 3, kHeight / 2 - 3, 6, 6);
  const Rgb sky = Mean(withoutSun, kWidth / 2 - 3, kHeight / 2 - 3, 6, 6);
  EXPECT_GT(Brightness(centre), Brightness(sky) + 60)
      << "sun " << centre << " over sky " << sky << " at the screen centre; the sun lies "
      << distance << " draw units out, the far plane at " << gFarPlane;
  EXPECT_LT(ShareDiffering(withSun, withoutSun, 0, 60, kDiffering), 0.02f) << "only around the sun";
}

TEST_F(TerrainRenderTest, FogVeilsTheDistanceOnceItsDensityIsSet) {
  const Camera camera = Over(130.0f, 20.0f, 60.0f, 90.0f, -10.0f);
  Load(0, NOON, kNoFog);
  const Frame clear = Render("noon_no_fog", camera);
  gTerrainManagger.Unload();
  Load(0, NOON, 0.002f);
  const Frame fogged = Render("noon_fog", camera);
  CfgList weather;
  ASSERT_EQ(weather.Load("terrain\\single\\weather.cfg"), 1);
  const Rgb fog = {weather.GetInt("0_1_fog.r", 0), weather.GetInt("0_1_fog.g", 0),
                   weather.GetInt("0_1_fog.b", 0)};
  // Far ground below the horizon (row 155), and near ground at the bottom.
  const int farRow = 215;
  const Rgb farFogged = Mean(fogged, 0, farRow, kWidth, 10);
  const Rgb farClear = Mean(clear, 0, farRow, kWidth, 10);
  EXPECT_LT(Difference(farFogged, fog), 24) << farFogged << " against the fog colour " << fog;
  EXPECT_GT(Difference(farClear, fog), 150) << farClear << " without fog";
  const Rgb nearFogged = Mean(fogged, 0, kHeight - 10, kWidth, 10);
  EXPECT_GT(Difference(nearFogged, fog), Difference(farFogged, fog)) << "less fog nearby";
}

}  // namespace
