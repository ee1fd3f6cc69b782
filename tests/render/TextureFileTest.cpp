// The .tex and .big.tga readers: header checks, level sizes and the texel
// conversion of every format, on small files built byte by byte here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "render/TexFile.h"
#include "TextureFixtures.h"

namespace {

using texture_fixtures::Bytes;
using texture_fixtures::TexBytes;

// A 1 x 1 texture (lod 8, square) holding one texel.
Bytes OneTexel(int32_t format, const Bytes& texel) {
  return TexBytes(8, 8, 3, format, int32_t(texel.size()), texel);
}

struct TexelCase {
  const char* what;
  int32_t format;
  Bytes texel;
  int bits;
  uint8_t rgba[4];  // alpha ignored for 24-bit images
};

const TexelCase kTexelCases[] = {
    {"alpha 8 is white with the byte as alpha", TEX_ALPHA_8, {0x5A}, 32, {255, 255, 255, 0x5A}},
    {"ARGB 8332 keeps half the alpha", TEX_ARGB_8332, {0xE3, 0xFF}, 32, {224, 0, 192, 127}},
    {"ARGB 8332 low bits", TEX_ARGB_8332, {0x1C, 0x02}, 32, {0, 224, 0, 1}},
    {"RGB 565 red", TEX_RGB_565, {0x00, 0xF8}, 24, {248, 0, 0, 0}},
    {"RGB 565 green", TEX_RGB_565, {0xE0, 0x07}, 24, {0, 252, 0, 0}},
    {"RGB 565 blue", TEX_RGB_565, {0x1F, 0x00}, 24, {0, 0, 248, 0}},
    {"ARGB 1555 0x8000 is opaque black", TEX_ARGB_1555, {0x00, 0x80}, 32, {0, 0, 0, 255}},
    {"ARGB 1555 0x7FFF is clear grey-white", TEX_ARGB_1555, {0xFF, 0x7F}, 32, {248, 248, 248, 0}},
    {"ARGB 1555 red", TEX_ARGB_1555, {0x00, 0xFC}, 32, {248, 0, 0, 255}},
    {"ARGB 4444 stays under 32", TEX_ARGB_4444, {0xF3, 0xA5}, 32, {6, 30, 10, 20}},
};

TEST(TexFileDecode, EveryFormatConvertsItsTexels) {
  for (const TexelCase& c : kTexelCases) {
    SCOPED_TRACE(c.what);
    const Bytes file = OneTexel(c.format, c.texel);
    TexImage image;
    ASSERT_TRUE(DecodeTexFile(file.data(), file.size(), &image));
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.bits, c.bits);
    for (int i = 0; i < c.bits / 8; ++i) EXPECT_EQ(image.pixels[i], c.rgba[i]) << "byte " << i;
  }
}

struct SizeCase {
  int32_t aspect;
  int32_t lod;
  int width;
  int height;
};

const SizeCase kSizeCases[] = {
    {3, 0, 256, 256}, {0, 0, 256, 32}, {6, 0, 32, 256}, {1, 0, 256, 64}, {5, 0, 64, 256},
    {2, 1, 128, 64},  {4, 2, 32, 64},  {3, 6, 4, 4},    {0, 5, 8, 1},    {0, 8, 1, 1},
    {6, 7, 1, 2},
};

TEST(TexFileDecode, LevelSizeFollowsAspectAndLod) {
  for (const SizeCase& c : kSizeCases) {
    int width = 0;
    int height = 0;
    TexLevelSize(c.aspect, c.lod, &width, &height);
    EXPECT_EQ(width, c.width) << "aspect " << c.aspect << " lod " << c.lod;
    EXPECT_EQ(height, c.height) << "aspect " << c.aspect << " lod " << c.lod;
  }
}

// A 4 x 2 RGB565 texture (aspect 2:1, lod 6) with its chain 2 x 1 and 1 x 1:
// the image is the first level, rows top first, nothing of the smaller ones.
TEST(TexFileDecode, ReadsTheLargestLevelOnly) {
  Bytes texels;
  for (int i = 0; i < 8; ++i) {  // blue = texel number x 8
    texels.push_back(uint8_t(i));
    texels.push_back(0);
  }
  texels.insert(texels.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // 2 x 1 and 1 x 1
  const Bytes file = TexBytes(8, 6, 2, TEX_RGB_565, int32_t(texels.size()), texels);
  TexImage image;
  ASSERT_TRUE(DecodeTexFile(file.data(), file.size(), &image));
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 2);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(image.pixels[i * 3 + 2], i * 8) << "texel " << i;
}

struct BadHeader {
  const char* what;
  int32_t smallLod, largeLod, aspect, format;
  int dataSizeDelta;  // added to the chain's true size
  int fileDelta;      // texel bytes present, beyond (or short of) the chain
};

// Every header describes (or should) a chain from lod 7 to 8 of a square
// 2 x 2 texture: 2x2 + 1x1 texels.
const BadHeader kBadHeaders[] = {
    {"largeLod above smallLod", 7, 8, 3, TEX_ALPHA_8, 0, 0},
    {"smallLod beyond 8", 9, 7, 3, TEX_ALPHA_8, 0, 0},
    {"negative largeLod", 8, -1, 3, TEX_ALPHA_8, 0, 0},
    {"aspect 7", 8, 7, 7, TEX_ALPHA_8, 0, 0},
    {"negative aspect", 8, 7, -1, TEX_ALPHA_8, 0, 0},
    {"unknown format 3", 8, 7, 3, 3, 0, 0},
    {"unknown format 13", 8, 7, 3, 13, 0, 0},
    {"dataSize short of the chain", 8, 7, 3, TEX_ALPHA_8, -1, 0},
    {"file short of the chain", 8, 7, 3, TEX_ALPHA_8, 0, -1},
};

TEST(TexFileDecode, MalformedHeadersAreRefused) {
  for (const BadHeader& c : kBadHeaders) {
    SCOPED_TRACE(c.what);
    const int chain = 5;  // bytes of the 2 x 2 + 1 x 1 alpha chain
    const Bytes file = TexBytes(c.smallLod, c.largeLod, c.aspect, c.format,
                                chain + c.dataSizeDelta, Bytes(size_t(chain + c.fileDelta), 7));
    TexImage image;
    EXPECT_FALSE(DecodeTexFile(file.data(), file.size(), &image));
    EXPECT_EQ(image.pixels, nullptr);
  }
  const Bytes good = TexBytes(8, 7, 3, TEX_ALPHA_8, 5, Bytes(5, 7));
  TexImage image;
  EXPECT_TRUE(DecodeTexFile(good.data(), good.size(), &image)) << "the fixture itself is valid";
  EXPECT_FALSE(DecodeTexFile(good.data(), TEX_HEADER_BYTES - 1, &image)) << "no whole header";
}

// ---------------------------------------------------------------------------
// .big.tga

Bytes TgaBytes(int width, int height, int depth, const Bytes& pixels) {
  Bytes out(18, 0);
  out[2] = 2;
  out[12] = uint8_t(width), out[13] = uint8_t(width >> 8);
  out[14] = uint8_t(height), out[15] = uint8_t(height >> 8);
  out[16] = uint8_t(depth);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

TEST(BigTgaDecode, RowsTurnTopFirstAndChannelsToRgb) {
  // 2 x 2, 24 bits, the file's bottom row first, each pixel blue, green, red.
  const Bytes file = TgaBytes(2, 2, 24, {1, 2, 3, 4, 5, 6,      // bottom row
                                         7, 8, 9, 10, 11, 12});  // top row
  TexImage image;
  ASSERT_TRUE(DecodeBigTga(file.data(), file.size(), &image));
  EXPECT_EQ(image.bits, 24);
  const Bytes expected = {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4};
  EXPECT_EQ(Bytes(image.pixels.get(), image.pixels.get() + 12), expected);
}

TEST(BigTgaDecode, ThirtyTwoBitsKeepAlpha) {
  const Bytes file = TgaBytes(1, 1, 32, {10, 20, 30, 40});
  TexImage image;
  ASSERT_TRUE(DecodeBigTga(file.data(), file.size(), &image));
  EXPECT_EQ(image.bits, 32);
  EXPECT_EQ(Bytes(image.pixels.get(), image.pixels.get() + 4), Bytes({30, 20, 10, 40}));
}

TEST(BigTgaDecode, MalformedFilesAreRefused) {
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"width 0", TgaBytes(0, 1, 24, Bytes(3))},
      {"height 0", TgaBytes(1, 0, 24, Bytes(3))},
      {"width 4097", TgaBytes(4097, 1, 24, Bytes(4097 * 3))},
      {"16 bits", TgaBytes(1, 1, 16, Bytes(2))},
      {"pixels missing", TgaBytes(2, 2, 24, Bytes(11))},
      {"no whole header", Bytes(17, 0)},
  };
  for (const Case& c : cases) {
    TexImage image;
    EXPECT_FALSE(DecodeBigTga(c.file.data(), c.file.size(), &image)) << c.what;
  }
  TexImage image;
  const Bytes widest = TgaBytes(4096, 1, 24, Bytes(4096 * 3));
  EXPECT_TRUE(DecodeBigTga(widest.data(), widest.size(), &image)) << "4096 is allowed";
}

// ---------------------------------------------------------------------------
// Reading through the file layer

class TexFileRead : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ::testing::TempDir() + "texfileread_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::remove((folder_ + ".tex").c_str());
    std::remove((folder_ + ".tex.big.tga").c_str());
    gGameConfig.TxtSize = 0;
  }
  void TearDown() override {
    std::remove((folder_ + ".tex").c_str());
    std::remove((folder_ + ".tex.big.tga").c_str());
    gGameConfig.TxtSize = 0;
    gFatalPending = false;
  }
  void Write(const std::string& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    PlatformForgetDirectories();  // the folder's listing may be cached without it
  }
  std::string TexPath() const { return folder_ + ".tex"; }

  std::string folder_;
};

TEST_F(TexFileRead, MissingFileFailsQuietly) {
  TexImage image;
  EXPECT_EQ(ReadTexFile(TexPath().c_str(), &image), 0);
  EXPECT_FALSE(gFatalPending) << "the caller reports it, not the file layer";
  EXPECT_STREQ(image.name, TexPath().c_str());
}

TEST_F(TexFileRead, BigTgaReplacesTheTexOnlyWithTxtSize1) {
  Write(TexPath(), OneTexel(TEX_ALPHA_8, {0x40}));
  Write(TexPath() + ".big.tga", TgaBytes(2, 1, 24, {0, 0, 200, 0, 0, 200}));
  TexImage image;
  ASSERT_EQ(ReadImage(TexPath().c_str(), &image), 1);
  EXPECT_EQ(image.width, 1) << "TxtSize 0 never opens the TGA";
  gGameConfig.TxtSize = 1;
  TexImage big;
  ASSERT_EQ(ReadImage(TexPath().c_str(), &big), 1);
  EXPECT_EQ(big.width, 2);
  EXPECT_EQ(big.pixels[0], 200);
  EXPECT_STREQ(big.name, TexPath().c_str());
}

TEST_F(TexFileRead, BrokenBigTgaFallsBackToTheTex) {
  Write(TexPath(), OneTexel(TEX_ALPHA_8, {0x40}));
  Write(TexPath() + ".big.tga", TgaBytes(2, 1, 8, {1, 2}));
  gGameConfig.TxtSize = 1;
  TexImage image;
  ASSERT_EQ(ReadImage(TexPath().c_str(), &image), 1);
  EXPECT_EQ(image.width, 1);
  EXPECT_EQ(image.pixels[3], 0x40);
}

}  // namespace
