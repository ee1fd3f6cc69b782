// The loading picture: just before a race loads, the menu writes the loading
// title onto a picture of the menu folder and saves it as the raw picture
// the engine shows while it loads ("Res\Start2_16.raw", 640 x 480 x 3 bytes).
//
// The title is drawn with the alpha of the large glyph set (set 3) read
// again from the two glyph sheets on disk: alpha lightens the picture
// towards white, p' = (256 - a) / 256 * p + a, so 255 gives white and 0
// leaves the pixel as it was.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Files.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"

namespace {

constexpr int kTitleGlyphSet = 3;
constexpr int kTitleTop = 415;   // first picture row of the title
constexpr int kTitleRows = 42;   // rows 415 .. 456
constexpr int kSheetSlot = 6;    // texture slot of the first glyph sheet; 7 is the second
constexpr const char* kSheets[2] = {"Menu\\MenuTrans.32", "Menu\\MenuTrans1.32"};
constexpr const char* kLoadingPicture = "Res\\Start2_16.raw";

// A glyph's width as a count of columns: a width read from the sprite file
// that is negative or not finite counts as 0; one wider than a sheet is cut
// to the sheet, whose texels beyond read 0 anyway.
float GlyphWidth(float width) {
  if (!std::isfinite(width) || width < 0.0f) return 0.0f;
  return std::fmin(width, float(RAW32_LARGE_SIDE));
}

// A sprite's texel coordinate (u x 256 or 256 x (1 - v)) as a whole texel;
// one that is not finite or far off the sheet becomes -1, outside it.
int TexelIndex(float coordinate) {
  if (!std::isfinite(coordinate) || std::fabs(coordinate) > 65536.0f) return -1;
  return static_cast<int>(coordinate);
}

// The two glyph sheets, 256 x 256 x 4 bytes each, one after the other.
class GlyphSheets {
 public:
  // Reads both sheets through the file layer (a missing one is its fatal
  // error); a short sheet leaves the rest of its texels 0.
  bool Read() {
    for (int sheet = 0; sheet < 2; ++sheet) {
      DataFile* file = OpenFile(kSheets[sheet], FILE_READ);
      if (file == nullptr) return false;
      const size_t read = file->Read(bytes_.data() + size_t(sheet) * RAW32_LARGE_BYTES,
                                     RAW32_LARGE_BYTES);
      CloseFile(file);
      if (read != size_t(RAW32_LARGE_BYTES)) {
        LogPrint("Loading picture: %s is short (%zu bytes)\n", kSheets[sheet], read);
      }
    }
    return true;
  }

  // The alpha byte of a texel; 0 for a slot other than the sheets' or a
  // texel outside the sheet.
  uint8_t Alpha(int slot, int column, int row) const {
    const int sheet = slot - kSheetSlot;
    if (sheet < 0 || sheet > 1) return 0;
    if (column < 0 || column >= RAW32_LARGE_SIDE || row < 0 || row >= RAW32_LARGE_SIDE) return 0;
    return bytes_[size_t(sheet) * RAW32_LARGE_BYTES + (size_t(row) * RAW32_LARGE_SIDE + column) * 4 +
                  3];
  }

 private:
  std::vector<uint8_t> bytes_ = std::vector<uint8_t>(2 * size_t(RAW32_LARGE_BYTES), 0);
};

}  // namespace

void FrontEnd::WriteLoadingPicture(int pictureNumber) {
  char source[64];
  std::snprintf(source, sizeof source, "Menu\\Loading\\Loading%.2i.tga", pictureNumber);
  if (!ReadTga(source, 0)) {
    LogPrint("Loading picture: %s not read, %s kept\n", source, kLoadingPicture);
    return;
  }
  if (bitsPerPixel != 24 || width != SCREEN_TGA_WIDTH || height != SCREEN_TGA_HEIGHT) {
    LogPrint("Loading picture: %s is %d x %d of %d bits, not 640 x 480 of 24; %s kept\n", source,
             width, height, bitsPerPixel, kLoadingPicture);
    FreePixelData();
    return;
  }
  GlyphSheets sheets;
  if (!sheets.Read() || loadingTitle[0] == '\0') {
    FreePixelData();
    return;
  }

  // The characters' glyph sprites; a character without a glyph is left out.
  std::vector<int> glyphs;
  int titleWidth = 0;
  for (const char* c = loadingTitle; *c != '\0'; ++c) {
    const int sprite = GlyphSprite(GlyphCode(static_cast<uint8_t>(*c)), kTitleGlyphSet);
    if (sprite < 0) continue;
    glyphs.push_back(sprite);
    titleWidth = static_cast<int>(float(titleWidth) + GlyphWidth(sprites[sprite].width));
  }

  int x = width / 2 - titleWidth / 2;
  for (const int sprite : glyphs) {
    const SpriteRecord& glyph = sprites[sprite];
    const float glyphWidth = GlyphWidth(glyph.width);
    const int texelColumn = TexelIndex(glyph.u * 256.0f);
    const int texelRow = TexelIndex(256.0f * (1.0f - glyph.v));
    for (int k = 0; k < kTitleRows; ++k) {
      uint8_t* row = pixelData + size_t(kTitleTop + k) * width * 3;
      for (int c = 0; float(c) < glyphWidth && x + c < width; ++c) {
        if (x + c < 0) continue;
        const int a = sheets.Alpha(glyph.slot, texelColumn < 0 ? -1 : texelColumn + c,
                                   texelRow < 0 ? -1 : texelRow + k);
        if (a == 0) continue;
        uint8_t* pixel = row + size_t(x + c) * 3;
        // (256 - a) / 256 * p + a in whole numbers: the product is exact, so
        // the integer division truncates as the fraction would; never above 255.
        for (int channel = 0; channel < 3; ++channel) {
          pixel[channel] = static_cast<uint8_t>((256 - a) * pixel[channel] / 256 + a);
        }
      }
    }
    x = static_cast<int>(float(x) + glyphWidth);
  }

  DataFile* file = TryOpenFile(kLoadingPicture, FILE_WRITE);
  const size_t bytes = size_t(width) * height * 3;
  const bool written = file != nullptr && file->Write(pixelData, bytes) == bytes;
  if (!CloseFile(file) || !written) {
    LogPrint("Loading picture: %s not saved, the old file kept\n", kLoadingPicture);
  }
  FreePixelData();
}
