// The Glide build's texture manager against the recording Glide: where each
// chain lands in texture memory (the 2 MB line, a larger reload or update
// moving on), the half-size rule of small boards, images, FreeAllTextures,
// the fatal path of loads that cannot be kept, and the indices it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GlideRecorder.h"
#include "core/Log.h"
#include "render/glide/GlideBackEnd.h"
#include "support/TempFolder.h"

namespace rec = glide_recorder;

namespace {

constexpr FxU32 k2Mb = 0x200000;
constexpr FxU32 k128Kb = 0x20000;  // one 256 x 256 16-bit level

// Texel bytes of one level of a square chain, each byte the level's number
// (from 1), so a download shows which levels it holds.
std::vector<uint8_t> SquareChain(int largeLod, int smallLod, int bytesPerTexel) {
  std::vector<uint8_t> texels;
  for (int lod = largeLod; lod <= smallLod; ++lod) {
    const int side = 256 >> lod;
    texels.insert(texels.end(), size_t(side) * side * bytesPerTexel, uint8_t(lod + 1));
  }
  return texels;
}

void PutInt(std::vector<uint8_t>* bytes, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes->push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

// A .tex file: header, then the texels.
std::vector<uint8_t> TexFile(int smallLod, int largeLod, int aspect, int format,
                             const std::vector<uint8_t>& texels, int32_t dataSize = -1) {
  std::vector<uint8_t> bytes;
  for (int32_t field : {smallLod, largeLod, aspect, format,
                        dataSize < 0 ? int32_t(texels.size()) : dataSize}) {
    PutInt(&bytes, field);
  }
  bytes.insert(bytes.end(), texels.begin(), texels.end());
  return bytes;
}

std::vector<uint8_t> Square565(int largeLod, int smallLod) {
  return TexFile(smallLod, largeLod, 3, 10, SquareChain(largeLod, smallLod, 2));
}

class GlideTextureMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    rec::Reset();
    gFatalPending = false;
    gHalveNextTexture = 0;
    gTextureManagger.FreeAll();
    gTextureManagger.Init(0);
    pixels_.assign(size_t(256) * 256, 0x1234);
  }
  void TearDown() override {
    gTextureManagger.FreeAll();
    gFatalPending = false;
  }

  // A 256 x 256 (or 8 x 8) RGB 565 texture from memory: 128 KB of texture memory.
  int Create(int side = 256) { return gTextureManagger.CreateTexture(10, pixels_.data(), side, side); }
  int Load(const std::string& name, const std::vector<uint8_t>& file) {
    folder_.Write(name, file);
    return gTextureManagger.LoadTexture(name.c_str());
  }
  const rec::Call* LastDownload() {
    const auto downloads = rec::Named("grTexDownloadMipMap");
    return downloads.empty() ? nullptr : downloads.back();
  }

  TempFolder folder_{"glide_textures", TempFolder::ENTER};
  std::vector<uint16_t> pixels_;
};

TEST_F(GlideTextureMemory, ChainsThatWouldCrossTwoMegabytesStartOnTheLine) {
  for (int i = 0; i < 15; ++i) ASSERT_EQ(Create(), i);
  ASSERT_EQ(gTextureManagger.NextFreeAddress(), 15 * k128Kb);
  // 64 KB of alpha texels leave 64 KB below the line: too little for the next 128 KB.
  ASSERT_EQ(Load("a8.tex", TexFile(0, 0, 3, 2, SquareChain(0, 0, 1))), 15);
  EXPECT_EQ(gTextureManagger.TextureAddress(15), 15 * k128Kb);
  EXPECT_EQ(Create(), 16);
  EXPECT_EQ(gTextureManagger.TextureAddress(16), k2Mb) << "moved up to the line";
  EXPECT_EQ(LastDownload()->address, k2Mb);
  EXPECT_EQ(Create(), 17);
  EXPECT_EQ(gTextureManagger.TextureAddress(17), k2Mb + k128Kb) << "above the line: where it is";
  EXPECT_EQ(rec::Named("grTexSource").back()->address, k2Mb + k128Kb) << "a new texture is sourced";
  EXPECT_EQ(gTextureManagger.Current(), 17);
}

TEST_F(GlideTextureMemory, SmallBoardLoadsRequestedChainsFromTheirSecondLevel) {
  gTextureManagger.Init(1);  // a board with less than 4 MB of frame buffer
  const std::vector<uint8_t> chain = Square565(0, 8);
  gHalveNextTexture = 1;
  ASSERT_EQ(Load("ground.tex", chain), 0);
  EXPECT_EQ(gHalveNextTexture, 0) << "the request is used up";
  const rec::Call* halved = LastDownload();
  EXPECT_EQ(halved->info.largeLod, 1);
  EXPECT_EQ(halved->info.smallLod, 8);
  const std::vector<uint8_t> below = SquareChain(1, 8, 2);
  EXPECT_EQ(halved->bytes, below) << "the 128 x 128 level and those below it";

  ASSERT_EQ(Load("plain.tex", chain), 1);
  EXPECT_EQ(LastDownload()->info.largeLod, 0) << "no request: the whole chain";

  // A file whose only level is 128 x 128 has nothing to fall back on.
  gHalveNextTexture = 1;
  ASSERT_EQ(Load("single.tex", Square565(1, 1)), 2);
  EXPECT_EQ(LastDownload()->info.largeLod, 1);
  EXPECT_EQ(LastDownload()->bytes, SquareChain(1, 1, 2));
  EXPECT_EQ(gHalveNextTexture, 0);

  // A texture made in memory on request is halved in place.
  gHalveNextTexture = 1;
  for (int row = 0; row < 256; ++row) {
    for (int column = 0; column < 256; ++column) pixels_[row * 256 + column] = uint16_t(row << 8 | column);
  }
  ASSERT_EQ(Create(), 3);
  EXPECT_EQ(LastDownload()->info.largeLod, 1);
  EXPECT_EQ(pixels_[1], uint16_t(0 << 8 | 2)) << "every second texel";
  EXPECT_EQ(pixels_[128], uint16_t(2 << 8 | 0)) << "of every second row";
}

TEST_F(GlideTextureMemory, LargeBoardIgnoresTheRequest) {
  gHalveNextTexture = 1;
  ASSERT_EQ(Load("ground.tex", Square565(0, 8)), 0);
  EXPECT_EQ(LastDownload()->info.largeLod, 0);
  EXPECT_EQ(gHalveNextTexture, 0);
}

TEST_F(GlideTextureMemory, ImagesStayInHostMemoryAndLoadImageCountsThem) {
  folder_.Write("dirt.tex", Square565(0, 0));
  EXPECT_EQ(gTextureManagger.LoadImage("dirt.tex"), 1) << "the new count, not the slot";
  EXPECT_EQ(gTextureManagger.LoadImage("dirt.tex"), 2);
  EXPECT_EQ(gTextureManagger.ImageCount(), 2);
  EXPECT_EQ(gTextureManagger.TextureCount(), 0);
  EXPECT_TRUE(rec::Named("grTexDownloadMipMap").empty());
  int width = 0, height = 0;
  EXPECT_EQ(gTextureManagger.GetImageSize(1, &width, &height), 1);
  EXPECT_EQ(width, 256);
  EXPECT_EQ(height, 256);

  gTextureManagger.SetImagePixel(1, 2 * 300, 0xBEEF);
  EXPECT_EQ(gTextureManagger.GetImagePixel(1, 2 * 300), 0xBEEFu);
  EXPECT_EQ(gTextureManagger.GetImagePixel(0, 2 * 300), 0x0101u) << "the other image untouched";
  ASSERT_EQ(Create(), 0);
  gTextureManagger.UploadImage(1, 0);
  const rec::Call* upload = LastDownload();
  EXPECT_EQ(upload->address, gTextureManagger.TextureAddress(0));
  EXPECT_EQ(upload->bytes[600], 0xEF);
  EXPECT_EQ(upload->bytes[601], 0xBE);

  folder_.Write("clean.tex", Square565(0, 0));
  std::vector<uint8_t> other = Square565(0, 0);
  std::fill(other.begin() + 20, other.end(), 7);
  folder_.Write("other.tex", other);
  EXPECT_EQ(gTextureManagger.LoadImageToId("other.tex", 1), 1);
  EXPECT_EQ(gTextureManagger.GetImagePixel(1, 2 * 300), 0x0707u);
  EXPECT_EQ(gTextureManagger.ImageCount(), 2) << "replacing adds no image";
}

TEST_F(GlideTextureMemory, FreeAllTexturesStartsAgainAtTheBottom) {
  folder_.Write("dirt.tex", Square565(0, 0));
  ASSERT_EQ(gTextureManagger.LoadImage("dirt.tex"), 1);
  ASSERT_EQ(Create(), 0);
  ASSERT_EQ(Create(), 1);
  gTextureManagger.FreeAll();
  EXPECT_EQ(gTextureManagger.TextureCount(), 0);
  EXPECT_EQ(gTextureManagger.ImageCount(), 0);
  EXPECT_EQ(gTextureManagger.GetImagePixels(0), nullptr);
  EXPECT_EQ(gTextureManagger.Current(), -1);
  EXPECT_EQ(Load("again.tex", Square565(0, 0)), 0);
  EXPECT_EQ(gTextureManagger.TextureAddress(0), grTexMinAddress(0));
  EXPECT_EQ(LastDownload()->address, grTexMinAddress(0));
}

TEST_F(GlideTextureMemory, LargerReloadUpdateOrUploadMovesOnAndSpareTheNeighbour) {
  ASSERT_EQ(Create(8), 0);  // 128 bytes
  ASSERT_EQ(Create(8), 1);
  const FxU32 neighbour = gTextureManagger.TextureAddress(1);
  ASSERT_EQ(gTextureManagger.ReloadTexture("big.tex", 0) , 0) << "a missing file";
  gFatalPending = false;
  folder_.Write("big.tex", Square565(0, 0));
  folder_.Write("small.tex", TexFile(5, 5, 3, 10, SquareChain(5, 5, 2)));
  EXPECT_EQ(gTextureManagger.ReloadTexture("small.tex", 0), 1);
  EXPECT_EQ(gTextureManagger.TextureAddress(0), 0u) << "the same size stays";
  EXPECT_EQ(gTextureManagger.ReloadTexture("big.tex", 0), 1);
  EXPECT_EQ(gTextureManagger.TextureAddress(0), neighbour + 128) << "after the last texture";
  EXPECT_EQ(gTextureManagger.TextureCount(), 2);
  EXPECT_EQ(gTextureManagger.Current(), 0);

  gTextureManagger.UpdateTexture(10, pixels_.data(), 1, 256, 256);
  EXPECT_EQ(gTextureManagger.TextureAddress(1), neighbour + 128 + k128Kb);
  folder_.Write("image.tex", Square565(0, 0));
  ASSERT_EQ(gTextureManagger.LoadImage("image.tex"), 1);
  ASSERT_EQ(Create(8), 2);
  const FxU32 last = gTextureManagger.TextureAddress(2);
  gTextureManagger.UploadImage(0, 2);
  EXPECT_EQ(gTextureManagger.TextureAddress(2), last + 128);

  // No resident texture was overwritten by another's download.
  const auto& memory = rec::TextureMemory();
  for (int index = 0; index < 3; ++index) {
    const FxU32 at = gTextureManagger.TextureAddress(index);
    const bool resident = std::any_of(memory.begin(), memory.end(),
                                      [at](const rec::Resident& r) { return r.start == at; });
    EXPECT_TRUE(resident) << "texture " << index;
  }
  EXPECT_FALSE(gFatalPending);
}

TEST_F(GlideTextureMemory, LoadsThatCannotBeKeptTakeTheFatalPathAndKeepTheCount) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  std::vector<uint8_t> shortFile = Square565(0, 0);
  shortFile.resize(shortFile.size() - 1);
  const Case cases[] = {
      {"a bad format", TexFile(0, 0, 3, 5, SquareChain(0, 0, 2))},
      {"LODs the wrong way round", TexFile(0, 1, 3, 10, SquareChain(0, 1, 2))},
      {"an aspect past 6", TexFile(0, 0, 7, 10, SquareChain(0, 0, 2))},
      {"a data size short of the chain", TexFile(0, 0, 3, 10, SquareChain(0, 0, 2), 100)},
      {"a file shorter than its data size", shortFile},
      {"no whole header", std::vector<uint8_t>(12, 0)},
  };
  ASSERT_EQ(Create(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gFatalPending = false;
    EXPECT_EQ(Load("bad.tex", c.file), -1);
    EXPECT_TRUE(gFatalPending);
    EXPECT_EQ(gTextureManagger.TextureCount(), 1);
    EXPECT_EQ(gTextureManagger.NextFreeAddress(), k128Kb);
    folder_.Write("bad.tex", c.file);
    EXPECT_EQ(gTextureManagger.LoadImage("bad.tex"), 0);
    EXPECT_EQ(gTextureManagger.ImageCount(), 0);
  }
}

TEST_F(GlideTextureMemory, FullSlotsOrFullMemoryTakeTheFatalPath) {
  rec::board.textureMb = 1;
  gTextureManagger.Init(0);
  for (int i = 0; i < 8; ++i) ASSERT_EQ(Create(), i);
  EXPECT_EQ(Create(), -1) << "1 MB holds eight";
  EXPECT_EQ(Load("one.tex", Square565(0, 0)), -1);
  EXPECT_TRUE(gFatalPending);
  EXPECT_EQ(gTextureManagger.TextureCount(), 8);

  rec::board.textureMb = 24;
  gTextureManagger.FreeAll();
  gTextureManagger.Init(0);
  gFatalPending = false;
  for (int i = 0; i < MAX_TEXTURES; ++i) ASSERT_EQ(Create(8), i);
  EXPECT_EQ(Create(8), -1);
  EXPECT_EQ(Load("one.tex", Square565(5, 5)), -1);
  EXPECT_TRUE(gFatalPending);
  EXPECT_EQ(gTextureManagger.TextureCount(), MAX_TEXTURES);
  folder_.Write("image.tex", Square565(5, 5));
  for (int i = 0; i < MAX_IMAGES; ++i) ASSERT_EQ(gTextureManagger.LoadImage("image.tex"), i + 1);
  gFatalPending = false;
  EXPECT_EQ(gTextureManagger.LoadImage("image.tex"), 0);
  EXPECT_TRUE(gFatalPending);
  EXPECT_EQ(gTextureManagger.ImageCount(), MAX_IMAGES);
}

TEST_F(GlideTextureMemory, SelectSourcesOncePerFrameAndFallsBackToTextureZero) {
  TexScales nothing = gTextureManagger.Select(0);
  EXPECT_EQ(nothing.s, 256.0f);
  EXPECT_EQ(nothing.t, -256.0f);
  EXPECT_TRUE(rec::Named("grTexSource").empty()) << "nothing loaded: nothing sourced";

  ASSERT_EQ(Load("wide.tex", TexFile(0, 0, 0, 10, std::vector<uint8_t>(256 * 32 * 2, 1))), 0);
  ASSERT_EQ(Create(), 1);
  rec::ClearCalls();
  TexScales wide = gTextureManagger.Select(0);
  EXPECT_EQ(wide.s, 256.0f);
  EXPECT_EQ(wide.t, -32.0f) << "t handed back negated";
  gTextureManagger.Select(0);
  EXPECT_EQ(rec::Named("grTexSource").size(), 1u) << "already current";
  gTextureManagger.ForgetCurrent();
  gTextureManagger.Select(0);
  EXPECT_EQ(rec::Named("grTexSource").size(), 2u) << "sourced again after the frame's end";

  struct Bad {
    int index;
  };
  for (const Bad bad : {Bad{-1}, Bad{2}, Bad{99}, Bad{100}, Bad{-7}}) {
    SCOPED_TRACE(bad.index);
    gTextureManagger.Select(1);
    const TexScales scales = gTextureManagger.Select(bad.index);
    EXPECT_EQ(gTextureManagger.Current(), 0);
    EXPECT_EQ(rec::Named("grTexSource").back()->address, gTextureManagger.TextureAddress(0));
    EXPECT_EQ(scales.t, -32.0f);
  }
}

TEST_F(GlideTextureMemory, BadIndicesAndOffsetsChangeNothing) {
  folder_.Write("image.tex", Square565(0, 0));
  ASSERT_EQ(gTextureManagger.LoadImage("image.tex"), 1);
  ASSERT_EQ(Create(), 0);
  rec::ClearCalls();
  EXPECT_EQ(gTextureManagger.LoadImageToId("image.tex", 1), 0) << "at the image count";
  EXPECT_EQ(gTextureManagger.LoadImageToId("image.tex", -1), 0);
  EXPECT_EQ(gTextureManagger.ReloadTexture("image.tex", 100), 0);
  EXPECT_EQ(gTextureManagger.ReloadTexture("image.tex", -1), 0);
  gTextureManagger.UpdateTexture(10, pixels_.data(), 1, 256, 256);
  gTextureManagger.UpdateTexture(10, pixels_.data(), 0, 64, 64);
  gTextureManagger.UploadImage(1, 0);
  gTextureManagger.UploadImage(0, 1);
  EXPECT_TRUE(rec::Named("grTexDownloadMipMap").empty());
  EXPECT_EQ(gTextureManagger.CreateTexture(10, pixels_.data(), 64, 64), -1);
  EXPECT_EQ(gTextureManagger.CreateTexture(10, pixels_.data(), 256, 8), -1);
  EXPECT_EQ(gTextureManagger.TextureCount(), 1);
  EXPECT_EQ(gTextureManagger.ImageCount(), 1);

  const int imageBytes = 256 * 256 * 2;
  for (int offset : {-2, -1, imageBytes - 1, imageBytes, 1 << 30}) {
    SCOPED_TRACE(offset);
    gTextureManagger.SetImagePixel(0, offset, 0xFFFF);
    EXPECT_EQ(gTextureManagger.GetImagePixel(0, offset), 0u);
  }
  EXPECT_EQ(gTextureManagger.GetImagePixel(0, imageBytes - 2), 0x0101u) << "the last texel is readable";
  EXPECT_EQ(gTextureManagger.GetImagePixels(1), nullptr);
  EXPECT_EQ(gTextureManagger.GetImagePixel(1, 0), 0u);
  EXPECT_FALSE(gFatalPending);
}

}  // namespace
