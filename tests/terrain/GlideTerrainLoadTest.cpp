// The Glide build's terrain load: ground and sky colours as the files give
// them (no paling), its own sun picture, and the ground textures asked for at
// half size on a board short of frame-buffer memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/ScreenPolygonRecorder.h"
#include "terrain/TerrainLoadingFixture.h"

namespace {

using terrain_test::LevelHeights;
using terrain_test::TerrainFolder;

TEST(GlideTerrainLoad, ColoursAreNotPaledTheSunIsItsOwnAndTheGroundMayLoadHalved) {
  screen_polygons::Clear();
  gLightIntensity = 1.0f;
  gGlobalIllum = 1.0f;
  gObjectShadowMap = nullptr;
  TerrainFolder folder;
  folder.WriteTerrain(LevelHeights(10), "", 255, 0, 0);
  auto terrain = std::make_unique<TerrainManagger>();
  ASSERT_EQ(terrain->Load("event.cfg", 0, 0), 1);
  // Paled, a saturated red would gain green and blue; lit, it only darkens.
  const RasterVertex& ground = terrain->vertices[TerrainGridIndex(10, 20)].raster;
  EXPECT_GT(ground.r, 0.0f);
  EXPECT_EQ(ground.g, 0.0f);
  EXPECT_EQ(ground.b, 0.0f);
  int halved = 0;
  bool sun = false;
  for (const screen_polygons::TextureLoad& load : screen_polygons::gTextureLoads) {
    const bool groundTexture = load.path.find("textures\\") != std::string::npos &&
                               load.path.find("cloud") == std::string::npos;
    EXPECT_EQ(load.halve, groundTexture) << load.path;
    if (load.halve) ++halved;
    if (load.path == "skydome\\sun.tex") sun = true;
  }
  EXPECT_EQ(halved, TERRAIN_TEXTURE_COUNT);
  EXPECT_TRUE(sun) << "the sun picture without \"gl_\"";
  terrain->Unload();
}

}  // namespace
