// The generated sample data as the game loads it: the named textures and the
// loading picture, drawn so that a person can look at them (frames kept when
// GROLVANE_TEST_ARTIFACTS names a folder). Runs in the data folder.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "GlTestSupport.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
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

using gl_test::DrawRect;
using gl_test::Frame;
using gl_test::KeepFrame;
using gl_test::Rgb;

using TextureSampleDataTest = gl_test::DisplayTest;

// A camera-space square at depth 10 in the view's column, tinted.
void DrawSquare(int column, int texture, Rgb tint) {
  const float left = -9.0f + column * 3.6f;
  DrawRect(left, left + 3.2f, -1.6f, 1.6f, 10.0f, tint, texture, true);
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
  DrawSquare(0, 0, {200, 200, 200});
  DrawSquare(1, 1, {190, 220, 255});
  DrawSquare(2, 2, {96, 64, 36});
  DrawSquare(3, 3, {255, 255, 255});
  DrawSquare(4, 4, {34, 24, 10});
  gRasteriser.Flush(0);
  // Near the top of the environment map's square: blue sky, not the grey ground.
  const Rgb sky = KeepFrame("sample_textures", 640, 480).At(428, 210);
  EXPECT_GT(sky.b, sky.r + 40);
}

TEST_F(TextureSampleDataTest, LoadingPictureShows) {
  gRasteriser.ShowPicture("res/start2_16.raw");
  EXPECT_FALSE(gFatalPending);
  const Frame frame = KeepFrame("loading_picture", 640, 480);
  size_t lit = 0;
  for (const uint8_t byte : frame.rgb) lit += byte != 0;
  EXPECT_GT(lit, frame.rgb.size() / 2) << "the picture covers the screen";
}

}  // namespace
