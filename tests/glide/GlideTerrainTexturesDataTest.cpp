// The Glide build on a board with less than 4 MB of frame buffer loads the
// sample terrain's ground textures and its objects' textures at half size
// (from their second level), and no other texture: the terrain's loaders
// ask for it before each of those, and only those.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "GlideRecorder.h"
#include "core/Log.h"
#include "race/GameLogic.h"
#include "render/glide/GlideBackEnd.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

namespace rec = glide_recorder;

namespace {

constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";

class GlideTerrainTextures : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    gObjectShadowMap = nullptr;
    gGameLogic.gameMode = MODE_TROPHY;
    gGameLogic.checkpointTable = {};
  }
  void TearDown() override {
    gTextureManagger.FreeAll();
    gFatalPending = false;
  }

  // The largest level of every chain downloaded while loading.
  static std::vector<int> LargestLevels(int halfSize, const std::function<void()>& load) {
    rec::Reset();
    gTextureManagger.FreeAll();
    gTextureManagger.Init(halfSize);
    load();
    EXPECT_FALSE(gFatalPending);
    std::vector<int> levels;
    for (const rec::Call* download : rec::Named("grTexDownloadMipMap")) {
      levels.push_back(download->info.largeLod);
    }
    return levels;
  }
  // How many chains the small board loaded from their second level; every
  // other one must be as on a large board.
  static int Halved(const std::function<void()>& load) {
    const std::vector<int> whole = LargestLevels(0, load);
    const std::vector<int> small = LargestLevels(1, load);
    EXPECT_EQ(small.size(), whole.size());
    int halved = 0;
    for (size_t i = 0; i < whole.size() && i < small.size(); ++i) {
      if (small[i] == whole[i]) continue;
      EXPECT_EQ(small[i], whole[i] + 1) << "download " << i;
      ++halved;
    }
    return halved;
  }
};

TEST_F(GlideTerrainTextures, GroundTexturesAndNothingElseOfTheTerrain) {
  const int halved = Halved([] {
    auto terrain = std::make_unique<TerrainManagger>();
    EXPECT_EQ(terrain->Load(kEvent, 0, 1), 1);
    terrain->Unload();
  });
  EXPECT_EQ(halved, TERRAIN_TEXTURE_COUNT) << "the ground's, not the sky's or the clouds'";
}

TEST_F(GlideTerrainTextures, ObjectTextures) {
  ASSERT_EQ(LoadGroundMap(kEvent), 0);
  int textures = 0;
  const int halved = Halved([&textures] {
    auto objects = std::make_unique<TerrainObjectManagger>();
    objects->Load(kEvent, 0, 1);
    textures = gTextureManagger.TextureCount();
    objects->Unload();
  });
  EXPECT_GT(halved, 0);
  EXPECT_LE(halved, textures);
}

}  // namespace
