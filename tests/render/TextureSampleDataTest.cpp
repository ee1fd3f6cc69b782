// The generated sample data as the game loads it: the named textures and the
// loading picture, drawn so that a person can look at them (frames kept when
// GROLVANE_TEST_ARTIFACTS names a folder). Runs in the data folder.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "Artifacts.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"
#include "render/TexFile.h"

namespace {

// The paths as their callers name them.
const char* const kNamedTextures[] = {
    "effects\\txt\\gl_fust.tex", "effects\\txt\\gl_viz.tex",      "effects\\txt\\gl_sar.tex",
    "effects\\txt\\envmap.tex",  "textures\\gl_kereknyom.tex",
};
// Their texel formats: the sprites alpha 8, the map RGB 565, the track ARGB 1555.
const int32_t kNamedFormats[] = {TEX_ALPHA_8, TEX_ALPHA_8, TEX_ALPHA_8, TEX_RGB_565, TEX_ARGB_1555};

// The Glide build reads the whole chain, so every file holds every level
// down to one texel and says so in its dataSize.
TEST(TextureSampleData, FilesHoldTheirWholeMipChain) {
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(kNamedTextures[i]);
    DataFile* file = TryOpenFile(kNamedTextures[i], FILE_READ);
    ASSERT_NE(file, nullptr);
    int32_t size = 0;
    char* bytes = ReadWholeFile(file, &size);
    CloseFile(file);
    ASSERT_GE(size, TEX_HEADER_BYTES);
    const TexHeader header = ParseTexHeader(reinterpret_cast<const uint8_t*>(bytes));
    delete[] bytes;
    EXPECT_TRUE(ValidTexHeader(header));
    EXPECT_EQ(header.format, kNamedFormats[i]);
    EXPECT_EQ(header.smallLod, TEX_MAX_LOD);
    EXPECT_EQ(header.dataSize, TexChainBytes(header));
    EXPECT_EQ(size, TEX_HEADER_BYTES + header.dataSize);
  }
}

class TextureSampleDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PlatformSetWindowProc(WindowProc);
    ASSERT_TRUE(PlatformInitVideo()) << "needs an X display";
    ASSERT_EQ(CreateGameWindow(640, 480), 1);
  }
  static void TearDownTestSuite() {
    if (gHwnd != nullptr) DestroyGameWindow();
    PlatformShutdownVideo();
  }
  void SetUp() override {
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    ASSERT_EQ(gRasteriser.Start(), 1);
  }
  void TearDown() override {
    gRasteriser.Kill(1);
    gFatalPending = false;
    PlatformResetMessages();
  }
};

// A camera-space square at depth 10 in the view's column, tinted.
void DrawSquare(int column, int texture, float r, float g, float b) {
  const float left = -9.0f + column * 3.6f;
  const float right = left + 3.2f;
  RasterVertex corners[4];
  corners[0].Set(left, -1.6f, 10.0f, 0.0f, 1.0f, r, g, b, 255.0f);
  corners[1].Set(right, -1.6f, 10.0f, 1.0f, 1.0f, r, g, b, 255.0f);
  corners[2].Set(right, 1.6f, 10.0f, 1.0f, 0.0f, r, g, b, 255.0f);
  corners[3].Set(left, 1.6f, 10.0f, 0.0f, 0.0f, r, g, b, 255.0f);
  gRasteriser.DrawQuad(4, corners, texture, 0, 1);
}

TEST_F(TextureSampleDataTest, NamedTexturesLoadInOrder) {
  gRasteriser.SetDisplayMode(0);
  for (const char* path : kNamedTextures) {
    const int index = gRasteriser.GetTextureCount();
    ASSERT_EQ(gRasteriser.LoadTexture(path), 1) << path;
    EXPECT_EQ(gRasteriser.GetTextureCount(), index + 1);
  }
  EXPECT_FALSE(gFatalPending);

  // Smoke grey, water blue-white, mud brown, the environment map as it is and
  // the tyre track in its dark earth colour, over a mid-grey ground.
  gRasteriser.SetClearColour(0xFF707070u);
  gRasteriser.Clear();
  gRasteriser.SetRenderMode(0);
  DrawSquare(0, 0, 200, 200, 200);
  DrawSquare(1, 1, 190, 220, 255);
  DrawSquare(2, 2, 96, 64, 36);
  DrawSquare(3, 3, 255, 255, 255);
  DrawSquare(4, 4, 34, 24, 10);
  gRasteriser.Flush(0);
  const std::vector<uint8_t> frame = artifacts::KeepFrame("sample_textures", 640, 480);
  // Near the top of the environment map's square (pixel 428, 210 from the
  // top left): blue sky, not the grey ground.
  const size_t sky = (size_t(480 - 1 - 210) * 640 + 428) * 3;
  EXPECT_GT(frame[sky + 2], frame[sky] + 40);
}

TEST_F(TextureSampleDataTest, LoadingPictureShows) {
  gRasteriser.ShowPicture("res/start2_16.raw");
  EXPECT_FALSE(gFatalPending);
  const std::vector<uint8_t> frame = artifacts::KeepFrame("loading_picture", 640, 480);
  size_t lit = 0;
  for (const uint8_t byte : frame) lit += byte != 0;
  EXPECT_GT(lit, frame.size() / 2) << "the picture covers the screen";
}

}  // namespace
