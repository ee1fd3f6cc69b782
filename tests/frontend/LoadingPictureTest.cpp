// The loading picture written before a race: the title's place and blend
// over a gradient picture from hand-built glyph sheets, glyphs reaching off
// the sheet and off the picture, characters without a glyph, and the
// sources and titles that leave the old file as it was.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "frontend/ImageFixtures.h"
#include "support/TempFolder.h"

namespace {

using image_fixtures::Bytes;

constexpr int kWidth = 640;
constexpr int kTop = 415;     // the title's first row
constexpr int kRows = 42;
constexpr int kFirstSprite = 200;  // where the test puts glyph set 3
const char kOldPicture[] = "old picture";

// A catalogue with nothing in it, enough for the constructor.
void WriteEmptyCatalogue(const TempFolder& folder) {
  folder.Write("Cfg/Chars.cfg", "[Reference]\r\n");
  for (const char* name : {"Options", "Keys", "Driver", "Vehicle", "Championships", "Menu"}) {
    folder.Write(std::string("Cfg/") + name + ".cfg", "[None]\r\n");
  }
}

class LoadingPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteEmptyCatalogue(folder_);
    frontEnd_ = std::make_unique<FrontEnd>();
    ASSERT_FALSE(gFatalPending);
    frontEnd_->glyphSetFirst[3] = kFirstSprite;
    sheets_[0].assign(RAW32_LARGE_BYTES, 0);
    sheets_[1].assign(RAW32_LARGE_BYTES, 0);
    folder_.Write("Menu/Loading/Loading00.tga", image_fixtures::GradientTga(0));
    folder_.Write("Res/Start2_16.raw", std::string(kOldPicture));
  }
  void TearDown() override { image_fixtures::ForgetFatal(); }

  // The glyph of a character: a width-wide cell of sheet slot (6 or 7) at
  // texel (u, v) of the sprite file.
  void SetGlyph(char character, int slot, int u, int v, float width) {
    SpriteRecord& glyph = frontEnd_->sprites[kFirstSprite + character - 32];
    glyph = {u / 256.0f, 1.0f - v / 256.0f, width / 256.0f, -kRows / 256.0f, 0, 0, width,
             float(kRows), slot};
  }
  void SetAlpha(int slot, int column, int row, uint8_t alpha) {
    sheets_[slot - 6][(size_t(row) * 256 + column) * 4 + 3] = alpha;
  }
  // A block of alpha a over columns u .. u + w - 1, every row of the cell.
  void FillCell(int slot, int u, int v, int w, uint8_t alpha) {
    for (int k = 0; k < kRows && v + k < 256; ++k) {
      for (int c = 0; c < w && u + c < 256; ++c) SetAlpha(slot, u + c, v + k, alpha);
    }
  }

  // Writes the sheets and the title, then the picture; returns the file.
  Bytes Write(const char* title) {
    folder_.Write("Menu/MenuTrans.32", sheets_[0]);
    folder_.Write("Menu/MenuTrans1.32", sheets_[1]);
    std::strncpy(frontEnd_->loadingTitle, title, LOADING_TITLE_SIZE - 1);
    frontEnd_->WriteLoadingPicture(0);
    std::ifstream in(folder_.Path() + "/Res/Start2_16.raw", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The source's pixel channel.
  static uint8_t Source(int x, int y, int channel) {
    uint8_t rgb[3];
    image_fixtures::Gradient(x, y, 0, rgb);
    return rgb[channel];
  }
  static uint8_t At(const Bytes& picture, int x, int y, int channel) {
    return picture[(size_t(y) * kWidth + x) * 3 + channel];
  }
  // The first column of row y that differs from the source; -1 when none.
  static int FirstChanged(const Bytes& picture, int y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int channel = 0; channel < 3; ++channel) {
        if (At(picture, x, y, channel) != Source(x, y, channel)) return x;
      }
    }
    return -1;
  }

  TempFolder folder_{"loading_picture", TempFolder::ENTER};
  std::unique_ptr<FrontEnd> frontEnd_;
  Bytes sheets_[2];
};

// Every pixel of the picture: the source blended with the alpha expected at
// it (0 where the title leaves it).
void ExpectPicture(const Bytes& picture, int (*alphaAt)(int x, int y)) {
  ASSERT_EQ(picture.size(), 921600u);
  int wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int a = alphaAt(x, y);
      uint8_t rgb[3];
      image_fixtures::Gradient(x, y, 0, rgb);
      for (int channel = 0; channel < 3; ++channel) {
        const uint8_t expected = a == 0 ? rgb[channel] : uint8_t((256 - a) * rgb[channel] / 256 + a);
        if (picture[(size_t(y) * kWidth + x) * 3 + channel] != expected && wrong++ < 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << " channel " << channel;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(LoadingPictureTest, TheTitleLightensItsGlyphsCentredOnRows415To456) {
  // 'A' (sheet 6): column 0 solid, column 1 half in its first row only,
  // column 2 empty. 'B' (sheet 7) starts six texels before the sheet's right
  // edge and 26 rows before its bottom: texels past the sheet read 0.
  SetGlyph('A', 6, 10, 20, 3);
  FillCell(6, 10, 20, 1, 255);
  SetAlpha(6, 11, 20, 128);
  SetGlyph('B', 7, 250, 230, 10);
  FillCell(7, 250, 230, 6, 200);
  // The title is 13 wide: it starts at 320 - 6 = 314. The control character
  // has no glyph and takes no room.
  const Bytes picture = Write("A\x01" "B");
  EXPECT_FALSE(gFatalPending);
  ExpectPicture(picture, [](int x, int y) {
    if (y < kTop || y >= kTop + kRows) return 0;
    if (x == 314) return 255;
    if (x == 315 && y == kTop) return 128;
    if (x >= 317 && x < 323 && y < kTop + 26) return 200;
    return 0;
  });
  // The Part's worked blend: a 128 halves the byte and adds 128.
  EXPECT_EQ(At(picture, 315, kTop, 0), Source(315, kTop, 0) / 2 + 128);
}

struct StartCase {
  std::vector<float> widths;
  int start;  // the first column the title changes
};

TEST_F(LoadingPictureTest, TheTitleStartsHalfItsTruncatedWidthLeftOfTheCentre) {
  const StartCase cases[] = {
      {{101}, 270},                  // 320 - 101 / 2
      {{3.5f, 3.5f}, 317},           // 3 after the first, 6 after the second
      {{7.75f, 0.5f, 0.5f}, 317},    // 7, 7, 7: a half never adds up
      {{40, 41, 40}, 260},
  };
  for (const StartCase& c : cases) {
    std::string title;
    for (size_t i = 0; i < c.widths.size(); ++i) {
      const char character = char('C' + i);
      SetGlyph(character, 6, 0, 0, c.widths[i]);
      title += character;
    }
    FillCell(6, 0, 0, 256, 255);
    EXPECT_EQ(FirstChanged(Write(title.c_str()), kTop), c.start) << title;
  }
}

TEST_F(LoadingPictureTest, AnOverWideTitleIsCutAtThePictureEdges) {
  // Twelve solid glyphs of 100 columns: 1200 wide, from column -280.
  SetGlyph('W', 7, 0, 0, 100);
  FillCell(7, 0, 0, 100, 255);
  const Bytes picture = Write("WWWWWWWWWWWW");
  EXPECT_FALSE(gFatalPending);
  ExpectPicture(picture, [](int, int y) { return y >= kTop && y < kTop + kRows ? 255 : 0; });
}

TEST_F(LoadingPictureTest, GlyphsOfOddRecordsReadNothingOutsideTheSheet) {
  // A glyph far off the sheet, one on a slot that is no glyph sheet, and a
  // width that is not a number: the picture keeps its pixels.
  SetGlyph('P', 6, 100000, 3, 5);
  SetGlyph('Q', 3, 0, 0, 5);
  SetGlyph('R', 6, 0, 0, 0);
  frontEnd_->sprites[kFirstSprite + 'R' - 32].width = std::nanf("");
  frontEnd_->sprites[kFirstSprite + 'R' - 32].u = -1e30f;
  FillCell(6, 0, 0, 256, 255);
  FillCell(7, 0, 0, 256, 255);
  ExpectPicture(Write("PQR"), [](int, int) { return 0; });
}

struct KeptCase {
  const char* what;
  Bytes source;
  const char* title;
};

TEST_F(LoadingPictureTest, OtherSourcesAndAnEmptyTitleKeepTheOldFile) {
  image_fixtures::TgaHeader deep;
  deep.width = 640;
  deep.height = 480;
  deep.depth = 32;
  image_fixtures::TgaHeader mapped;
  mapped.type = 1;
  const KeptCase cases[] = {
      {"empty title", image_fixtures::GradientTga(0), ""},
      {"32 bits", image_fixtures::Tga(deep, Bytes(size_t(640) * 480 * 4, 7)), "A"},
      {"320 x 240", image_fixtures::GradientTga(0, 320, 240), "A"},
      {"640 x 456", image_fixtures::GradientTga(0, 640, 456), "A"},
      {"colour map", image_fixtures::Tga(mapped, Bytes(1, 0)), "A"},
      {"short", Bytes(12, 0), "A"},
  };
  SetGlyph('A', 6, 0, 0, 8);
  FillCell(6, 0, 0, 8, 255);
  for (const KeptCase& c : cases) {
    folder_.Write("Menu/Loading/Loading00.tga", c.source);
    const Bytes picture = Write(c.title);
    EXPECT_EQ(std::string(picture.begin(), picture.end()), kOldPicture) << c.what;
    EXPECT_FALSE(gFatalPending) << c.what;
    EXPECT_EQ(frontEnd_->pixelData, nullptr) << c.what;
  }
}

TEST_F(LoadingPictureTest, ASaveThatFailsLeavesWhatWasThere) {
  // A folder in the file's place: the save helper cannot put the picture
  // there, and the folder with its file stays.
  std::filesystem::remove(folder_.Path() + "/Res/Start2_16.raw");
  folder_.Write("Res/Start2_16.raw/inside", std::string("kept"));
  SetGlyph('A', 6, 0, 0, 8);
  FillCell(6, 0, 0, 8, 255);
  folder_.Write("Menu/MenuTrans.32", sheets_[0]);
  folder_.Write("Menu/MenuTrans1.32", sheets_[1]);
  std::strcpy(frontEnd_->loadingTitle, "A");
  frontEnd_->WriteLoadingPicture(0);
  EXPECT_FALSE(gFatalPending);
  std::ifstream in(folder_.Path() + "/Res/Start2_16.raw/inside", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "kept");
  EXPECT_EQ(frontEnd_->pixelData, nullptr);
}

TEST_F(LoadingPictureTest, ThePictureNumberNamesTheSource) {
  SetGlyph('A', 6, 0, 0, 8);
  FillCell(6, 0, 0, 8, 255);
  folder_.Write("Menu/Loading/Loading07.tga", image_fixtures::GradientTga(0));
  folder_.Write("Menu/Loading/Loading00.tga", Bytes(12, 0));
  folder_.Write("Menu/MenuTrans.32", sheets_[0]);
  folder_.Write("Menu/MenuTrans1.32", sheets_[1]);
  std::strcpy(frontEnd_->loadingTitle, "A");
  frontEnd_->WriteLoadingPicture(7);
  std::ifstream in(folder_.Path() + "/Res/Start2_16.raw", std::ios::binary);
  const Bytes picture{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(picture.size(), 921600u);
  EXPECT_EQ(FirstChanged(picture, kTop), 316);
}

}  // namespace
