// The terrain preview's map on a real OpenGL context: the single-player
// map picture with the current event's route drawn in red, put into preview
// A's texture; a network track's own picture as it is.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ImageFixtures.h"
#include "ProfileFixtures.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "render/GlContextSuite.h"
#include "render/Rasteriser.h"
#include "support/TempFolder.h"

namespace {

using image_fixtures::Bytes;

// A 256 x 256 raw picture of one colour.
Bytes Plain(uint8_t red, uint8_t green, uint8_t blue) {
  Bytes texels(RAW32_LARGE_BYTES);
  for (size_t i = 0; i < texels.size(); i += 4) {
    texels[i] = red;
    texels[i + 1] = green;
    texels[i + 2] = blue;
    texels[i + 3] = 255;
  }
  return texels;
}

// A plinth of one face.
void WritePlinth(const TempFolder& folder, const std::string& at) {
  Bytes vertices = {3, 0}, faces = {1, 0, 0, 0, 1, 0, 2, 0}, textures = {0, 0};
  for (int i = 0; i < 9; ++i) vertices.insert(vertices.end(), {0, 0, 0, 0});
  folder.Write(at + "verticle.dat", vertices);
  folder.Write(at + "faces.dat", faces);
  folder.Write(at + "textures.dat", textures);
  folder.Write(at + "mapcoord.dat", Bytes(24, 0));
  folder.Write(at + "norms.dat", Bytes(36, 0));
  folder.Write(at + "fnorms.dat", Bytes(12, 0));
}

class MenuPreviewMapTest : public gl_test::ContextSuite {
 protected:
  void SetUp() override {
    gl_test::ContextSuite::SetUp();
    if (HasFatalFailure()) return;
    image_fixtures::ForgetFatal();
    gTextureManagger = new TextureManagger;
    profile_fixture::WriteTree(folder_);
    gGameConfig.multiCar = 0;
    frontEnd_ = std::make_unique<FrontEnd>();
    frontEnd_->previewTextureA = gRasteriser.CreateTexture(11, Plain(0, 0, 0).data(), 256, 256);
  }
  void TearDown() override {
    frontEnd_.reset();
    gRasteriser.FreeAllTextures();
    delete gTextureManagger;
    gTextureManagger = nullptr;
    gGameConfig.multiCar = 0;
    image_fixtures::ForgetFatal();
  }

  TempFolder folder_{"menu_preview_map", TempFolder::ENTER};
  std::unique_ptr<FrontEnd> frontEnd_;
};

TEST_F(MenuPreviewMapTest, TheEventsRouteIsDrawnIntoTheMap) {
  // The route of "alpha"'s second event, "walk".
  folder_.Write("terrain/flat/phycoll2.tre", image_fixtures::RouteCollisionFile());
  folder_.Write("Terrain/Single/alpha/Trophies/walk.cfg", "Dirname=flat\n");
  folder_.Write("Terrain/Single/alpha/Textures/Alpha_Hills.32a", Plain(0, 90, 40));
  WritePlinth(folder_, "Terrain/Single/alpha/MenuObj/");
  FrontEnd& f = *frontEnd_;
  f.currentSingleTerrain = 0;
  f.terrains[0].currentTrack = 1;
  f.ShowTerrainPreview();
  ASSERT_FALSE(gFatalPending);
  const Bytes texels = gl_test::TexelsOf(f.previewTextureA);
  ASSERT_EQ(texels.size(), size_t(RAW32_LARGE_BYTES));
  const auto at = [&texels](int column, int row) { return texels[(row * 256 + column) * 4]; };
  int red = 0;
  for (size_t i = 0; i < texels.size(); i += 4) red += texels[i] == 255 && texels[i + 1] == 0;
  EXPECT_EQ(red, 10 * 2 + 31);
  EXPECT_EQ(at(10, 12), 255);
  EXPECT_EQ(at(30, 20), 255);
  EXPECT_EQ(at(100, 100), 0);
  EXPECT_EQ(texels[(100 * 256 + 100) * 4 + 1], 90) << "the map around the route";
}

TEST_F(MenuPreviewMapTest, ANetworkTrackShowsItsOwnPicture) {
  folder_.Write("Terrain/Multi/gamma/Textures/pit.32a", Plain(200, 100, 50));
  WritePlinth(folder_, "Terrain/Multi/gamma/MenuObj/pit/");
  FrontEnd& f = *frontEnd_;
  gGameConfig.multiCar = 1;
  f.currentNetTerrain = f.singleTerrainCount;
  f.terrains[f.singleTerrainCount].currentTrack = 0;
  f.ShowTerrainPreview();
  ASSERT_FALSE(gFatalPending);
  const Bytes texels = gl_test::TexelsOf(f.previewTextureA);
  ASSERT_EQ(texels.size(), size_t(RAW32_LARGE_BYTES));
  EXPECT_EQ(texels[(128 * 256 + 128) * 4], 200);
  EXPECT_EQ(texels[(128 * 256 + 128) * 4 + 1], 100);
}

}  // namespace
