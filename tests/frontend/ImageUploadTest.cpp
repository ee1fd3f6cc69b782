// The image loader's uploads on a real OpenGL context of the suite's own (the
// Rasteriser not started): raw pictures in both forms and texel formats,
// full-screen TGA pictures cut into tiles at slots 0 and 128, the route map,
// and the pictures that are fatal.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Log.h"
#include "frontend/ImageLoader.h"
#include "render/Rasteriser.h"
#include "render/opengl/TextureManagger.h"
#include "render/GlContextSuite.h"
#include "ImageFixtures.h"
#include "support/TempFolder.h"

namespace {

using image_fixtures::Bytes;

class ImageUploadTest : public gl_test::ContextSuite {
 protected:
  void SetUp() override {
    gl_test::ContextSuite::SetUp();
    if (HasFatalFailure()) return;
    gTextureManagger = new TextureManagger;
    image_fixtures::ForgetFatal();
  }
  void TearDown() override {
    gRasteriser.FreeAllTextures();
    delete gTextureManagger;
    gTextureManagger = nullptr;
    image_fixtures::ForgetFatal();
  }

  static Bytes TexelsOf(int index) { return gl_test::TexelsOf(index); }

  // A raw picture of `bytes` bytes: texel i is (i, i / 256, 7, i * 3) mod 256.
  static Bytes Raw(size_t bytes) {
    Bytes out(bytes);
    for (size_t i = 0; i < bytes / 4; ++i) {
      out[i * 4] = uint8_t(i);
      out[i * 4 + 1] = uint8_t(i / 256);
      out[i * 4 + 2] = 7;
      out[i * 4 + 3] = uint8_t(i * 3);
    }
    return out;
  }
  static Bytes InvertedAlpha(Bytes texels) {
    for (size_t i = 3; i < texels.size(); i += 4) texels[i] = uint8_t(255 - texels[i]);
    return texels;
  }

  TempFolder folder_{"image_upload", TempFolder::ENTER};
};

TEST_F(ImageUploadTest, RawPicturesInBothFormsAndFormats) {
  folder_.Write("car/hud/Big.32a", Raw(RAW32_LARGE_BYTES));
  folder_.Write("car/hud/Small.32", Raw(RAW32_SMALL_BYTES));
  ImageLoader loader;
  const int plain = loader.LoadTexture("car\\hud\\big.32a", 1, TEXEL_ONE_BIT_ALPHA);
  const int mask = loader.LoadTexture("car/hud/Big.32a", 1, TEXEL_ALPHA_MASK);
  const int small = loader.LoadTexture("car/hud/Small.32", 0, TEXEL_ALPHA_MASK);
  ASSERT_EQ(plain, 0);
  ASSERT_EQ(mask, 1);
  ASSERT_EQ(small, 2);
  EXPECT_EQ(TexelsOf(plain), Raw(RAW32_LARGE_BYTES));
  EXPECT_EQ(TexelsOf(mask), InvertedAlpha(Raw(RAW32_LARGE_BYTES)));
  EXPECT_EQ(TexelsOf(small), InvertedAlpha(Raw(256)));  // its first 64 pixels
  EXPECT_EQ(loader.workBuffer, nullptr);

  // Into an existing texture the pixels go as read, whatever the format.
  EXPECT_TRUE(loader.LoadTextureInto("car/hud/Big.32a", 1, TEXEL_ALPHA_MASK, small));
  EXPECT_EQ(TexelsOf(small), Raw(RAW32_LARGE_BYTES));
  EXPECT_FALSE(loader.LoadTextureInto("car/hud/Big.32a", 1, TEXEL_ALPHA_MASK, -1));
  EXPECT_EQ(gRasteriser.GetTextureCount(), 3);
  EXPECT_FALSE(gFatalPending);
}

TEST_F(ImageUploadTest, ShortOrMissingRawPicturesAreFatalAndMakeNoTexture) {
  folder_.Write("Short.32a", Raw(RAW32_LARGE_BYTES - 1));
  folder_.Write("Small.32", Raw(RAW32_SMALL_BYTES - 4));
  struct Case {
    const char* path;
    int large;
  };
  for (const Case& c : {Case{"Short.32a", 1}, Case{"Small.32", 0}, Case{"Missing.32", 1}}) {
    SCOPED_TRACE(c.path);
    ImageLoader loader;
    EXPECT_EQ(loader.LoadTexture(c.path, c.large, TEXEL_ONE_BIT_ALPHA), -1);
    EXPECT_TRUE(gFatalPending);
    image_fixtures::ForgetFatal();
    EXPECT_FALSE(loader.LoadTextureInto(c.path, c.large, TEXEL_ONE_BIT_ALPHA, 0));
    EXPECT_TRUE(gFatalPending);
    image_fixtures::ForgetFatal();
    EXPECT_EQ(gRasteriser.GetTextureCount(), 0);
  }
}

// The texel (c, r) of tile `tile` as the gradient of that shift puts it
// there; rows no source row fills hold what the tile before left.
void ExpectedTexel(int tile, int c, int r, int shift, uint8_t* rgba) {
  int x = 0, y = 0;
  switch (tile) {
    case 0: x = c; y = r; break;
    case 1: x = 256 + c; y = r; break;
    case 2:
      if (c < 128) { x = 512 + c; y = r; }
      else if (r < 224) { x = 512 + c - 128; y = 256 + r; }
      else return ExpectedTexel(1, c, r, shift, rgba);
      break;
    default:
      if (r >= 224) return ExpectedTexel(tile - 1, c, r, shift, rgba);
      x = (tile == 3 ? 0 : 256) + c;
      y = 256 + r;
      break;
  }
  image_fixtures::Gradient(x, y, shift, rgba);
  rgba[3] = 255;
}

void ExpectTiles(const std::vector<int>& textures, int shift) {
  for (int tile = 0; tile < 5; ++tile) {
    SCOPED_TRACE("tile " + std::to_string(tile));
    const Bytes texels = gl_test::TexelsOf(textures[tile]);
    ASSERT_EQ(texels.size(), 256u * 256 * 4);
    int wrong = 0;
    for (int r = 0; r < 256; ++r) {
      for (int c = 0; c < 256; ++c) {
        uint8_t want[4];
        ExpectedTexel(tile, c, r, shift, want);
        if (Bytes(want, want + 4) != Bytes(&texels[(r * 256 + c) * 4], &texels[(r * 256 + c) * 4 + 4])) {
          if (++wrong < 4) ADD_FAILURE() << "texel " << c << ", " << r;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(ImageUploadTest, ScreenPictureCutIntoFiveTilesCreatedThenReplaced) {
  folder_.Write("Menu/About_001.tga", image_fixtures::GradientTga(0));
  folder_.Write("Menu/Other.tga", image_fixtures::GradientTga(77));
  ImageLoader loader;
  for (uint16_t& slot : loader.textureSlots) slot = 99;
  EXPECT_EQ(loader.LoadScreenTga("menu/about_001.TGA", TEXEL_SCREEN, 0), 5);
  EXPECT_EQ(gRasteriser.GetTextureCount(), 5);
  for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(loader.textureSlots[slot], slot);
  EXPECT_EQ(loader.textureSlots[5], 99);
  ExpectTiles({0, 1, 2, 3, 4}, 0);
  EXPECT_EQ(loader.pixelData, nullptr);
  EXPECT_EQ(loader.workBuffer, nullptr);

  // 128: textures 0..4 replaced, no slot touched, no texture made.
  for (uint16_t& slot : loader.textureSlots) slot = 99;
  EXPECT_EQ(loader.LoadScreenTga("Menu/Other.tga", TEXEL_SCREEN, 128), 133);
  EXPECT_EQ(gRasteriser.GetTextureCount(), 5);
  for (uint16_t slot : loader.textureSlots) EXPECT_EQ(slot, 99);
  ExpectTiles({0, 1, 2, 3, 4}, 77);
  EXPECT_FALSE(gFatalPending);
}

TEST_F(ImageUploadTest, ScreenSlotsOnlyInsideTheTable) {
  folder_.Write("Pic.tga", image_fixtures::GradientTga(0));
  ImageLoader loader;
  EXPECT_EQ(loader.LoadScreenTga("Pic.tga", TEXEL_SCREEN, 17), 22);
  EXPECT_EQ(gRasteriser.GetTextureCount(), 3);  // slots 17, 18, 19
  EXPECT_EQ(loader.textureSlots[17], 0);
  EXPECT_EQ(loader.textureSlots[19], 2);
  EXPECT_EQ(loader.LoadScreenTga("Pic.tga", TEXEL_SCREEN, -5), 0);
  EXPECT_EQ(gRasteriser.GetTextureCount(), 3);
  EXPECT_FALSE(gFatalPending);
}

TEST_F(ImageUploadTest, ScreenPictureOfAnotherSizeOrKindIsFatal) {
  folder_.Write("Small.tga", image_fixtures::GradientTga(0, 320, 240));
  image_fixtures::TgaHeader grey;
  grey.type = 3;
  grey.width = 640;
  grey.height = 480;
  folder_.Write("Grey.tga", image_fixtures::Tga(grey, Bytes(640 * 480 * 3)));
  for (const char* path : {"Small.tga", "Grey.tga", "Missing.tga"}) {
    SCOPED_TRACE(path);
    ImageLoader loader;
    EXPECT_EQ(loader.LoadScreenTga(path, TEXEL_SCREEN, 0), 5);
    EXPECT_TRUE(gFatalPending);
    EXPECT_EQ(gRasteriser.GetTextureCount(), 0);
    EXPECT_EQ(loader.pixelData, nullptr);
    image_fixtures::ForgetFatal();
  }
}

TEST_F(ImageUploadTest, RouteMapDrawnIntoTheTexture) {
  folder_.Write("terrain/flat/phycoll2.tre", image_fixtures::RouteCollisionFile());
  folder_.Write("event.cfg", "Dirname=flat\n");
  folder_.Write("map.32a", Bytes(RAW32_LARGE_BYTES, 0));
  ImageLoader loader;
  const int texture = loader.LoadTexture("map.32a", 1, TEXEL_ONE_BIT_ALPHA);
  ASSERT_EQ(texture, 0);
  EXPECT_TRUE(loader.LoadRouteMap("map.32a", TEXEL_ONE_BIT_ALPHA, texture, "event.cfg"));
  const Bytes texels = TexelsOf(texture);
  ASSERT_EQ(texels.size(), size_t(RAW32_LARGE_BYTES));
  const auto red = [&texels](int c, int r) {
    return texels[(r * 256 + c) * 4] == 255 && texels[(r * 256 + c) * 4 + 3] == 255;
  };
  int count = 0;
  for (size_t i = 0; i < texels.size(); i += 4) count += texels[i] == 255;
  EXPECT_EQ(count, 10 * 2 + 31);  // rows 10..19 two wide, then columns 10..39 and one more
  EXPECT_TRUE(red(10, 10));
  EXPECT_TRUE(red(11, 19));
  EXPECT_FALSE(red(10, 9));
  EXPECT_TRUE(red(40, 20));
  EXPECT_FALSE(red(41, 20));
  EXPECT_FALSE(gFatalPending);
}

}  // namespace
