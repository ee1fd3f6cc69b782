// The texture manager on a real OpenGL context: the texture-index contract,
// what each upload holds, the 100-texture limit and the image cache, all
// through the Rasteriser's operations.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Log.h"
#include "platform/GLContext.h"
#include "platform/Platform.h"
#include "render/Rasteriser.h"
#include "render/TexFile.h"
#include "render/opengl/TextureManagger.h"
#include "GlContextSuite.h"
#include "TextureFixtures.h"
#include "support/TempFolder.h"

namespace {

using texture_fixtures::Bytes;
using texture_fixtures::Square1555;
using texture_fixtures::TexBytes;

constexpr uint16_t kRed = 0x8000 | 0x7C00;
constexpr uint16_t kGreen = 0x8000 | 0x03E0;
constexpr uint16_t kBlue = 0x8000 | 0x001F;
constexpr uint16_t kClearWhite = 0x7FFF;

// RGBA bytes of the four texels above, as the manager must hold them.
const Bytes kSquareRgba = {248, 0, 0, 255, 0, 248, 0, 255, 0, 0, 248, 255, 248, 248, 248, 0};

// A texture manager on a context of its own, the Rasteriser not started: its
// operations reach the manager through gTextureManagger, and a fatal error
// (notReady 1) does not take the manager down, so the state after a failure
// can be looked at.
class TextureManagerTest : public gl_test::ContextSuite {
 protected:
  void SetUp() override {
    gl_test::ContextSuite::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(gRasteriser.notReady, 1);
    gTextureManagger = new TextureManagger;
    gFatalPending = false;
  }
  void TearDown() override {
    gRasteriser.FreeAllTextures();
    delete gTextureManagger;
    gTextureManagger = nullptr;
    gFatalPending = false;
    PlatformResetMessages();
  }

  // The RGBA texels of the largest level the texture of the index holds.
  static Bytes TexelsOf(int index) { return gl_test::TexelsOf(index); }
  // A parameter of the texture bound last.
  static GLint BoundParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
  }
  // Width of the bound texture's second level: 0 when it has no mipmaps.
  static GLint SecondLevelWidth() {
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width);
    return width;
  }

  TempFolder folder_{"texture_manager"};
};

TEST_F(TextureManagerTest, CountBeforeALoadIsTheNewIndex) {
  const std::string good = folder_.Write("good.tex", Square1555(kRed, kGreen, kBlue, kClearWhite));
  const std::string broken = folder_.Write("broken.tex", TexBytes(8, 7, 9, 11, 10, Bytes(10)));
  EXPECT_EQ(gRasteriser.GetTextureCount(), 0);
  ASSERT_EQ(gRasteriser.LoadTexture(good.c_str()), 1);
  ASSERT_EQ(gRasteriser.LoadTexture(good.c_str()), 1);
  EXPECT_EQ(gRasteriser.GetTextureCount(), 2);
  EXPECT_TRUE(gTextureManagger->Bind(1));
  EXPECT_FALSE(gTextureManagger->Bind(2));

  for (const std::string& bad : {broken, folder_.Path() + "/missing.tex"}) {
    gFatalPending = false;
    EXPECT_EQ(gRasteriser.LoadTexture(bad.c_str()), 0) << bad;
    EXPECT_TRUE(gFatalPending) << "a texture that cannot be read is fatal: " << bad;
    EXPECT_EQ(gRasteriser.GetTextureCount(), 2) << "a failed load does not advance";
    EXPECT_FALSE(gTextureManagger->Bind(2));
  }

  const uint8_t pixels[8 * 8 * 4] = {};
  EXPECT_EQ(gRasteriser.CreateTexture(0, pixels, 8, 8), 2);
  EXPECT_EQ(gRasteriser.GetTextureCount(), 3);

  gRasteriser.FreeAllTextures();
  EXPECT_EQ(gRasteriser.GetTextureCount(), 0);
  for (int index = 0; index < 3; ++index) EXPECT_FALSE(gTextureManagger->Bind(index));
  ASSERT_EQ(gRasteriser.LoadTexture(good.c_str()), 1);
  EXPECT_TRUE(gTextureManagger->Bind(0)) << "indices restart at 0";
}

TEST_F(TextureManagerTest, TextureHoldsTheFilesLargestLevel) {
  const Bytes file = Square1555(kRed, kGreen, kBlue, kClearWhite);
  const std::string plain = folder_.Write("plain.tex", file);
  ASSERT_EQ(gRasteriser.LoadTexture(plain.c_str()), 1);
  EXPECT_EQ(TexelsOf(0), kSquareRgba);
  EXPECT_EQ(SecondLevelWidth(), 1) << "mipmapped";
  EXPECT_EQ(BoundParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
  EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE) << "menu display until told";
  EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);

  // Every path with "car" in it is drawn without mipmaps.
  const std::string car = folder_.Write("scar.tex", file);
  ASSERT_EQ(gRasteriser.LoadTexture(car.c_str()), 1);
  EXPECT_EQ(TexelsOf(1), kSquareRgba);
  EXPECT_EQ(SecondLevelWidth(), 0) << "no mipmaps";
  EXPECT_EQ(BoundParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

TEST_F(TextureManagerTest, RaceDisplaySettingsApplyToLaterUploads) {
  const std::string path = folder_.Write("a.tex", Square1555(kRed, kGreen, kBlue, kClearWhite));
  ASSERT_EQ(gRasteriser.LoadTexture(path.c_str()), 1);
  gTextureManagger->SetDisplay(0, GL_REPEAT, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST);
  EXPECT_EQ(gTextureManagger->MenuMode(), 0);
  ASSERT_EQ(gRasteriser.LoadTexture(path.c_str()), 1);
  ASSERT_TRUE(gTextureManagger->Bind(1));
  EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(BoundParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
  ASSERT_TRUE(gTextureManagger->Bind(0));
  EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE) << "earlier uploads keep theirs";
}

TEST_F(TextureManagerTest, RgbTextureIsOpaque) {
  // 1 x 1 RGB565, pure green.
  const std::string path = folder_.Write("rgb.tex", TexBytes(8, 8, 3, 10, 2, {0xE0, 0x07}));
  ASSERT_EQ(gRasteriser.LoadTexture(path.c_str()), 1);
  EXPECT_EQ(TexelsOf(0), Bytes({0, 252, 0, 255}));
}

TEST_F(TextureManagerTest, AtMostOneHundredTextures) {
  const uint8_t pixels[8 * 8 * 4] = {};
  for (int index = 0; index < MAX_TEXTURES; ++index) {
    ASSERT_EQ(gRasteriser.CreateTexture(0, pixels, 8, 8), index);
  }
  EXPECT_EQ(gRasteriser.CreateTexture(0, pixels, 8, 8), -1);
  const std::string path = folder_.Write("a.tex", Square1555(kRed, kGreen, kBlue, kClearWhite));
  EXPECT_EQ(gRasteriser.LoadTexture(path.c_str()), 0);
  EXPECT_TRUE(gFatalPending);
  EXPECT_EQ(gRasteriser.GetTextureCount(), MAX_TEXTURES);
  gFatalPending = false;
  EXPECT_EQ(gRasteriser.ReloadTexture(path.c_str(), MAX_TEXTURES), 0);
  EXPECT_EQ(gRasteriser.ReloadTexture(path.c_str(), -1), 0);
  EXPECT_EQ(gRasteriser.ReloadTexture(path.c_str(), MAX_TEXTURES - 1), 1);
  EXPECT_EQ(TexelsOf(MAX_TEXTURES - 1), kSquareRgba);
}

TEST_F(TextureManagerTest, ReloadMakesATextureWithoutRaisingTheCount) {
  const std::string path = folder_.Write("a.tex", Square1555(kRed, kGreen, kBlue, kClearWhite));
  ASSERT_EQ(gRasteriser.ReloadTexture(path.c_str(), 50), 1);
  EXPECT_EQ(gRasteriser.GetTextureCount(), 0);
  EXPECT_EQ(TexelsOf(50), kSquareRgba);
  EXPECT_EQ(SecondLevelWidth(), 0) << "reloads are never mipmapped";
  gRasteriser.FreeAllTextures();
  EXPECT_FALSE(gTextureManagger->Bind(50));
}

TEST_F(TextureManagerTest, CreateAndUpdateTakeRgbaPixels) {
  const Bytes first = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const Bytes second = {200, 0, 0, 255, 0, 200, 0, 255, 0, 0, 200, 255, 9, 9, 9, 9};
  const int index = gRasteriser.CreateTexture(0, first.data(), 2, 2);
  ASSERT_EQ(index, 0);
  EXPECT_EQ(TexelsOf(index), first);
  gRasteriser.UpdateTexture(0, second.data(), index, 2, 2);
  EXPECT_EQ(TexelsOf(index), second);
  gRasteriser.UpdateTexture(0, first.data(), 7, 2, 2);  // no texture there
  EXPECT_FALSE(gTextureManagger->Bind(7));
  EXPECT_EQ(gRasteriser.CreateTexture(0, nullptr, 2, 2), -1);
  EXPECT_EQ(gRasteriser.CreateTexture(0, first.data(), 0, 2), -1);
  EXPECT_EQ(gRasteriser.GetTextureCount(), 1);
}

// ---------------------------------------------------------------------------
// Image cache

TEST_F(TextureManagerTest, ImagesGetIdsInLoadOrder) {
  const std::string a = folder_.Write("a.tex", Square1555(kRed, kGreen, kBlue, kClearWhite));
  EXPECT_EQ(gRasteriser.GetImageCount(), 0);
  ASSERT_EQ(gRasteriser.LoadImage(a.c_str()), 1);
  ASSERT_EQ(gRasteriser.LoadImage(a.c_str()), 1);
  EXPECT_EQ(gRasteriser.GetImageCount(), 2);
  EXPECT_NE(gRasteriser.GetImagePixels(1), nullptr);
  EXPECT_EQ(gRasteriser.GetImagePixels(2), nullptr);
  EXPECT_EQ(gRasteriser.GetImagePixels(-1), nullptr);
  EXPECT_EQ(gRasteriser.GetTextureCount(), 0) << "images are not uploaded";

  EXPECT_EQ(gRasteriser.LoadImage((folder_.Path() + "/missing.tex").c_str()), 0);
  EXPECT_TRUE(gFatalPending);
  EXPECT_EQ(gRasteriser.GetImageCount(), 2);

  gRasteriser.FreeAllTextures();
  EXPECT_EQ(gRasteriser.GetImageCount(), 0);
  EXPECT_EQ(gRasteriser.GetImagePixels(0), nullptr);
  ASSERT_EQ(gRasteriser.LoadImage(a.c_str()), 1);
  EXPECT_NE(gRasteriser.GetImagePixels(0), nullptr) << "ids restart at 0";
}

TEST_F(TextureManagerTest, ImageSizeIsKnownOnlyForHeldImages) {
  // 2 x 1 RGB565 (aspect 2:1, lod 7) and its 1 x 1 level: the largest level counts.
  const std::string path =
      folder_.Write("rgb.tex", TexBytes(8, 7, 2, 10, 6, {0x00, 0xF8, 0x1F, 0x00, 0, 0}));
  ASSERT_EQ(gRasteriser.LoadImage(path.c_str()), 1);
  int width = -1;
  int height = -1;
  EXPECT_EQ(gRasteriser.GetImageSize(0, &width, &height), 1);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);
  for (const int id : {1, -1, 100}) {
    width = height = -1;
    EXPECT_EQ(gRasteriser.GetImageSize(id, &width, &height), 0) << id;
    EXPECT_EQ(width, 0) << id;
    EXPECT_EQ(height, 0) << id;
  }
}

TEST_F(TextureManagerTest, EveryCachedImageIsThirtyTwoBit) {
  // 2 x 1 RGB565 (aspect 2:1, lod 7), red then blue, and its 1 x 1 level.
  const std::string path =
      folder_.Write("rgb.tex", TexBytes(8, 7, 2, 10, 6, {0x00, 0xF8, 0x1F, 0x00, 0, 0}));
  ASSERT_EQ(gRasteriser.LoadImage(path.c_str()), 1);
  EXPECT_EQ(gRasteriser.GetImagePixel(0, 0), 0xFF0000F8u) << "red, alpha 255";
  EXPECT_EQ(gRasteriser.GetImagePixel(0, 2), 0xFFF80000u) << "blue, alpha 255";
  const uint8_t* bytes = static_cast<const uint8_t*>(gRasteriser.GetImagePixels(0));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(Bytes(bytes, bytes + 8), Bytes({248, 0, 0, 255, 0, 0, 248, 255}));
}

TEST_F(TextureManagerTest, PixelOffsetsCountSixteenBitTexels) {
  const std::string path = folder_.Write("a.tex", Square1555(kRed, kGreen, kBlue, kClearWhite));
  ASSERT_EQ(gRasteriser.LoadImage(path.c_str()), 1);
  const int lastTexel = 2 * (1 * 2 + 1);  // row 1, column 1 of the 2 x 2 image
  gRasteriser.SetImagePixel(0, lastTexel, 0x11223344u);
  EXPECT_EQ(gRasteriser.GetImagePixel(0, lastTexel), 0x11223344u);
  EXPECT_EQ(gRasteriser.GetImagePixel(0, lastTexel + 1), 0x11223344u) << "offset / 2";
  const uint8_t* bytes = static_cast<const uint8_t*>(gRasteriser.GetImagePixels(0));
  EXPECT_EQ(Bytes(bytes + 12, bytes + 16), Bytes({0x44, 0x33, 0x22, 0x11})) << "red lowest";

  // Outside the image or the cache: nothing written, 0 read.
  for (const int offset : {8, 9, -1, -2, 1 << 30}) {
    gRasteriser.SetImagePixel(0, offset, 0xDEADBEEFu);
    EXPECT_EQ(gRasteriser.GetImagePixel(0, offset), 0u) << offset;
  }
  gRasteriser.SetImagePixel(3, 0, 0xDEADBEEFu);
  EXPECT_EQ(gRasteriser.GetImagePixel(3, 0), 0u);
  EXPECT_EQ(Bytes(bytes, bytes + 16),
            Bytes({248, 0, 0, 255, 0, 248, 0, 255, 0, 0, 248, 255, 0x44, 0x33, 0x22, 0x11}));
}

TEST_F(TextureManagerTest, LoadImageToIdReplacesALoadedImageOnly) {
  const std::string a = folder_.Write("a.tex", Square1555(kRed, kGreen, kBlue, kClearWhite));
  const std::string b = folder_.Write("b.tex", Square1555(kBlue, kBlue, kBlue, kBlue));
  EXPECT_EQ(gRasteriser.LoadImageToId(a.c_str(), 0), 0) << "id 0 was never loaded";
  EXPECT_TRUE(gFatalPending);
  gFatalPending = false;
  ASSERT_EQ(gRasteriser.LoadImage(a.c_str()), 1);
  ASSERT_EQ(gRasteriser.LoadImageToId(b.c_str(), 0), 1);
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(gRasteriser.GetImageCount(), 1);
  EXPECT_EQ(gRasteriser.GetImagePixel(0, 0), 0xFFF80000u);
  EXPECT_EQ(gRasteriser.LoadImageToId(b.c_str(), 1), 0);
  EXPECT_TRUE(gFatalPending);
}

TEST_F(TextureManagerTest, UploadImageCopiesThePaintedPixels) {
  const std::string a = folder_.Write("a.tex", Square1555(kRed, kGreen, kBlue, kClearWhite));
  ASSERT_EQ(gRasteriser.LoadImage(a.c_str()), 1);
  ASSERT_EQ(gRasteriser.LoadTexture(a.c_str()), 1);
  gRasteriser.SetImagePixel(0, 0, 0xFF102030u);
  gRasteriser.UploadImage(0, 0);
  Bytes expected = kSquareRgba;
  expected[0] = 0x30, expected[1] = 0x20, expected[2] = 0x10, expected[3] = 0xFF;
  EXPECT_EQ(TexelsOf(0), expected);
  gRasteriser.UploadImage(0, 5);  // no texture there: no name is made
  EXPECT_FALSE(gTextureManagger->Bind(5));
  gRasteriser.UploadImage(4, 0);  // no image there
  EXPECT_EQ(TexelsOf(0), expected);
}

}  // namespace
