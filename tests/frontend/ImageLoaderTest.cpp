// The image loader without a display: TGA files of every kind the reader
// takes and each it refuses, the route line drawer and folder listings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "frontend/ImageLoader.h"
#include "ImageFixtures.h"
#include "support/TempFolder.h"

namespace {

using image_fixtures::Bytes;
using image_fixtures::Tga;
using image_fixtures::TgaHeader;

// File pixels (blue, green, red[, alpha]).
const Bytes kRedBgr = {0, 0, 200};
const Bytes kGreenBgr = {0, 150, 0};
const Bytes kBlueBgr = {100, 0, 0};
const Bytes kGreyBgr = {50, 50, 50};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TgaHeader Header(int type, int depth, int width, int height, uint8_t descriptor = 0) {
  TgaHeader h;
  h.type = type;
  h.depth = depth;
  h.width = width;
  h.height = height;
  h.descriptor = descriptor;
  return h;
}

struct TgaCase {
  const char* name;
  Bytes file;
  int expand;
  bool read;
  int width, height, depth;
  Bytes pixels;  // as read: top row first, red, green, blue (alpha)
};

std::vector<TgaCase> TgaCases() {
  std::vector<TgaCase> cases;
  // 2 x 2, bottom row first in the file: red green / blue grey at the bottom.
  const Bytes body24 = Cat({kBlueBgr, kGreyBgr, kRedBgr, kGreenBgr});
  cases.push_back({"24 bits expanded, flipped", Tga(Header(2, 24, 2, 2), body24), 1, true, 2, 2, 24,
                   {200, 0, 0, 255, 0, 150, 0, 255, 0, 0, 100, 255, 50, 50, 50, 255}});
  cases.push_back({"24 bits kept at 3 bytes", Tga(Header(2, 24, 2, 2), body24), 0, true, 2, 2, 24,
                   {200, 0, 0, 0, 150, 0, 0, 0, 100, 50, 50, 50}});
  cases.push_back({"24 bits top-down, not flipped", Tga(Header(2, 24, 2, 2, 0x20), body24), 0,
                   true, 2, 2, 24, {0, 0, 100, 50, 50, 50, 200, 0, 0, 0, 150, 0}});
  cases.push_back({"32 bits top-down, alpha kept",
                   Tga(Header(2, 32, 2, 1, 0x20), {1, 2, 3, 4, 5, 6, 7, 8}), 0, true, 2, 1, 32,
                   {3, 2, 1, 4, 7, 6, 5, 8}});
  cases.push_back({"32 bits bottom-up", Tga(Header(2, 32, 1, 2), {1, 2, 3, 4, 5, 6, 7, 8}), 1,
                   true, 1, 2, 32, {7, 6, 5, 8, 3, 2, 1, 4}});
  {
    TgaHeader h = Header(2, 24, 1, 1);
    h.id = {'i', 'd', '!', '!', '!'};
    h.colourMapType = 1;
    h.colourMapLength = 3;
    h.colourMapBits = 24;
    cases.push_back({"id field and colour map skipped", Tga(h, kGreenBgr), 0, true, 1, 1, 24,
                     {0, 150, 0}});
    h.colourMapBits = 15;  // two bytes an entry
    cases.push_back({"15-bit colour map entries take two bytes", Tga(h, kGreenBgr), 0, true, 1, 1,
                     24, {0, 150, 0}});
  }
  // Run-length: 3 x 2, one run of four pixels across the row boundary, then a
  // raw packet of two; rows from the top.
  {
    const Bytes packets = Cat({{0x83}, kRedBgr, {0x01}, kGreenBgr, kBlueBgr});
    cases.push_back({"RLE run across rows, expanded", Tga(Header(10, 24, 3, 2, 0x20), packets), 1,
                     true, 3, 2, 24,
                     {200, 0, 0, 255, 200, 0, 0, 255, 200, 0, 0, 255,
                      200, 0, 0, 255, 0, 150, 0, 255, 0, 0, 100, 255}});
    cases.push_back({"RLE 24 bits at 3 bytes, flipped", Tga(Header(10, 24, 3, 2), packets), 0,
                     true, 3, 2, 24,
                     {200, 0, 0, 0, 150, 0, 0, 0, 100, 200, 0, 0, 200, 0, 0, 200, 0, 0}});
  }
  cases.push_back({"RLE 32-bit run past the end clipped",
                   Tga(Header(10, 32, 2, 1, 0x20), {0xFF, 9, 8, 7, 6}), 0, true, 2, 1, 32,
                   {7, 8, 9, 6, 7, 8, 9, 6}});
  cases.push_back({"RLE raw packet past the end clipped",
                   Tga(Header(10, 24, 1, 1), Cat({{0x02}, kRedBgr, kGreenBgr, kBlueBgr})), 0, true,
                   1, 1, 24, {200, 0, 0}});
  // Refusals.
  cases.push_back({"colour-mapped type 1", Tga(Header(1, 24, 1, 1), kRedBgr), 1, false, 0, 0, 0, {}});
  cases.push_back({"grey type 3", Tga(Header(3, 24, 1, 1), kRedBgr), 1, false, 0, 0, 0, {}});
  cases.push_back({"RLE colour-mapped type 9", Tga(Header(9, 24, 1, 1), kRedBgr), 1, false, 0, 0, 0, {}});
  cases.push_back({"16 bits", Tga(Header(2, 16, 1, 1), {1, 2}), 1, false, 0, 0, 0, {}});
  cases.push_back({"8 bits", Tga(Header(2, 8, 1, 1), {1}), 1, false, 0, 0, 0, {}});
  cases.push_back({"width 0", Tga(Header(2, 24, 0, 1), {}), 1, false, 0, 0, 0, {}});
  cases.push_back({"negative height", Tga(Header(2, 24, 1, -2), kRedBgr), 1, false, 0, 0, 0, {}});
  cases.push_back({"width 4097", Tga(Header(2, 24, 4097, 1), {}), 1, false, 0, 0, 0, {}});
  cases.push_back({"pixels short by one byte", Tga(Header(2, 24, 2, 1), Cat({kRedBgr, {1, 2}})), 1,
                   false, 0, 0, 0, {}});
  cases.push_back({"RLE packets end early", Tga(Header(10, 24, 3, 1), Cat({{0x81}, kRedBgr})), 1,
                   false, 0, 0, 0, {}});
  cases.push_back({"RLE packet's pixel cut", Tga(Header(10, 32, 1, 1), {0x80, 1, 2}), 1, false, 0,
                   0, 0, {}});
  cases.push_back({"header only ten bytes", Bytes(10, 0), 1, false, 0, 0, 0, {}});
  {
    TgaHeader h = Header(2, 24, 1, 1);
    h.colourMapType = 1;
    h.colourMapLength = 1000;
    h.colourMapBits = 24;
    Bytes file = Tga(h, kRedBgr);
    file.resize(18 + 30);
    cases.push_back({"colour map beyond the file", file, 1, false, 0, 0, 0, {}});
  }
  return cases;
}

TEST(ImageLoaderTga, ReadsEveryKindAndRefusesTheRest) {
  TempFolder folder("tga_read", TempFolder::ENTER);
  for (const TgaCase& c : TgaCases()) {
    SCOPED_TRACE(c.name);
    folder.Write("Menu/pic.tga", c.file);
    ImageLoader loader;
    EXPECT_EQ(loader.ReadTga("menu\\PIC.tga", c.expand), c.read);
    EXPECT_EQ(loader.width, c.width);
    EXPECT_EQ(loader.height, c.height);
    EXPECT_EQ(loader.bitsPerPixel, c.depth);
    EXPECT_FALSE(gFatalPending);  // the reader itself only logs
    if (!c.read) {
      EXPECT_EQ(loader.pixelData, nullptr);
      continue;
    }
    ASSERT_NE(loader.pixelData, nullptr);
    const Bytes got(loader.pixelData, loader.pixelData + c.pixels.size());
    EXPECT_EQ(got, c.pixels);
  }
}

TEST(ImageLoaderTga, SecondReadReplacesTheFirstAndMissingFileIsFatal) {
  TempFolder folder("tga_missing", TempFolder::ENTER);
  folder.Write("a.tga", Tga(Header(2, 24, 2, 2), Bytes(12, 7)));
  ImageLoader loader;
  ASSERT_TRUE(loader.ReadTga("a.tga", 1));
  EXPECT_FALSE(loader.ReadTga("missing.tga", 1));
  EXPECT_TRUE(gFatalPending);
  EXPECT_EQ(loader.pixelData, nullptr);
  EXPECT_EQ(loader.width, 0);
  image_fixtures::ForgetFatal();
}

// ---- route lines ------------------------------------------------------------

using Texel = std::pair<int, int>;  // column, row

struct RouteCase {
  const char* name;
  float x1, y1, x2, y2;
  std::set<Texel> red;
};

std::set<Texel> Span(int column0, int column1, int row0, int row1) {
  std::set<Texel> out;
  for (int r = row0; r <= row1; ++r)
    for (int c = column0; c <= column1; ++c) out.insert({c, r});
  return out;
}

// The 16-bit texels the Glide build uploads, by the loader's format code.
TEST(ImageLoaderTexels, PicturesPackIntoTheFormatsSixteenBitTexels) {
  const struct {
    const char* name;
    int format;
    uint8_t rgba[4];
    uint16_t texel;
  } cases[] = {
      {"1-5-5-5 opaque white", TEXEL_ONE_BIT_ALPHA, {255, 255, 255, 255}, 0xFFFF},
      {"1-5-5-5 alpha 127 is clear", TEXEL_ONE_BIT_ALPHA, {255, 0, 0, 127}, 0x7C00},
      {"1-5-5-5 alpha 128 is opaque, top bits", TEXEL_ONE_BIT_ALPHA, {0x08, 0x10, 0xF8, 128},
       0x8000 | (1 << 10) | (2 << 5) | 31},
      {"8-3-3-2 inverts the alpha", TEXEL_ALPHA_MASK, {255, 255, 255, 0}, 0xFFFF},
      {"8-3-3-2 opaque black", TEXEL_ALPHA_MASK, {0, 0, 0, 255}, 0x0000},
      {"8-3-3-2 top bits", TEXEL_ALPHA_MASK, {0x20, 0x40, 0xC0, 0x30}, 0xCF00 | (1 << 5) | (2 << 2) | 3},
      {"5-6-5 for the screen pictures", TEXEL_SCREEN, {0x08, 0x04, 0xF8, 0}, (1 << 11) | (1 << 5) | 31},
      {"5-6-5 for any other code", 3, {255, 255, 255, 0}, 0xFFFF},
  };
  for (const auto& c : cases) {
    uint16_t texel = 0;
    PackTexels(c.format, c.rgba, &texel, 1);
    EXPECT_EQ(texel, c.texel) << c.name;
  }
  // A row of pixels packs pixel by pixel.
  const uint8_t row[8] = {255, 0, 0, 255, 0, 0, 255, 255};
  uint16_t texels[2] = {};
  PackTexels(TEXEL_SCREEN, row, texels, 2);
  EXPECT_EQ(texels[0], 0xF800);
  EXPECT_EQ(texels[1], 0x001F);
}

TEST(ImageLoaderRoute, DrawsTwoTexelLinesClippedToThePicture) {
  const float nan = std::nanf("");
  const std::vector<RouteCase> cases = {
      {"equal ends: nothing", 10, 10, 10, 10, {}},
      {"vertical stops a row before its end", 10, 10, 10, 14, Span(10, 11, 10, 13)},
      {"upwards, the far row excluded", 10.5f, 14, 10.5f, 10, Span(10, 11, 11, 14)},
      {"horizontal stops a column before its end", 10, 5, 14, 5, Span(10, 14, 5, 5)},
      {"leftwards", 14, 5, 10, 5, Span(11, 15, 5, 5)},
      {"steep: x moves half a texel a row", 0, 0, 2, 4,
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}}},
      {"flat: y moves a quarter a column", 0, 0, 4, 1, Span(0, 4, 0, 0)},
      {"over the right edge", 250, 250, 260, 250, Span(250, 255, 250, 250)},
      {"from left of the picture", -3, 5, 2, 5, Span(0, 2, 5, 5)},
      {"from below the picture", 100, 300, 100, 250, Span(100, 101, 251, 255)},
      {"ending off the picture entirely", 300, 10, 300, 20, {}},
      {"absurdly far end: nothing", -100000.0f, 0, 5, 0, {}},
      {"not a number: nothing", nan, 0, 5, 0, {}},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImageLoader loader;
    loader.workBuffer = new uint8_t[RAW32_LARGE_BYTES]();
    loader.DrawRouteLine(c.x1, c.y1, c.x2, c.y2);
    std::set<Texel> red;
    for (int i = 0; i < 256 * 256; ++i) {
      const uint8_t* t = loader.workBuffer + i * 4;
      if (t[0] == 0 && t[1] == 0 && t[2] == 0 && t[3] == 0) continue;
      EXPECT_EQ(t[0], 255);
      EXPECT_EQ(t[1], 0);
      EXPECT_EQ(t[2], 0);
      EXPECT_EQ(t[3], 255);
      red.insert({i % 256, i / 256});
    }
    EXPECT_EQ(red, c.red);
  }
}

TEST(ImageLoaderRoute, WithoutWorkBufferDrawsNothing) {
  ImageLoader loader;
  loader.DrawRouteLine(0, 0, 10, 10);
  EXPECT_EQ(loader.workBuffer, nullptr);
}

// ---- folder listings ----------------------------------------------------------

std::vector<std::string> Names(const ListedName* names, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.emplace_back(names[i]);
  return out;
}

TEST(ImageLoaderList, FilesWithoutExtensionSortedWithoutRegardToCase) {
  TempFolder folder("list_files", TempFolder::ENTER);
  for (const char* name : {"Saved/Zed.sav", "Saved/Player.sav", "Saved/alpha.SAV",
                           "Saved/.hidden.sav", "Saved/x.rpl", "Saved/Beta.sav.bak",
                           "Saved/dir.sav/inside.txt", "Saved/averyveryverylongname.sav"}) {
    folder.Write(name, "x");
  }
  ListedName names[8];
  struct Case {
    const char* folder;
    const char* pattern;
    int capacity, maximum;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"Saved\\", "*.sav", 8, 25, {"alpha", "averyveryverylongname", "Player", "Zed"}},
      {"saved/", "*.SAV", 8, 25, {"alpha", "averyveryverylongname", "Player", "Zed"}},
      {"Saved\\", "*.sav", 2, 25, {"alpha", "averyveryverylongname"}},
      {"Saved\\", "*.sav", 8, 7, {"alpha", "Zed"}},  // length - 3 below 7
      {"Saved\\", "*.rpl", 8, 25, {"x"}},
      {"Saved\\", "P*.s?v", 8, 25, {"Player"}},
      {"Saved\\", "*.tga", 8, 25, {}},
      {"Missing\\", "*.sav", 8, 25, {}},
      {"Saved\\", "*.sav", 0, 25, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + c.pattern);
    ImageLoader loader;
    const int count = loader.ListFiles(names, c.capacity, c.folder, c.pattern, 1, c.maximum);
    EXPECT_EQ(Names(names, count), c.expected);
  }
}

TEST(ImageLoaderList, FoldersWholeAndShorterThanTheMaximum) {
  TempFolder folder("list_folders", TempFolder::ENTER);
  for (const char* name : {"Top/Bravo/f", "Top/alpha/f", "Top/.git/f", "Top/charlie.sav/f",
                           "Top/file.txt"}) {
    folder.Write(name, "x");
  }
  ListedName names[4];
  ImageLoader loader;
  int count = loader.ListFiles(names, 4, "top", "*.sav", 0, 25);
  EXPECT_EQ(Names(names, count), (std::vector<std::string>{"alpha", "Bravo", "charlie.sav"}));
  count = loader.ListFiles(names, 4, "top", "", 0, 6);
  EXPECT_EQ(Names(names, count), (std::vector<std::string>{"alpha", "Bravo"}));
}

}  // namespace
