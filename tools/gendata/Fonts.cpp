// The menu's four glyph sets: "Menu/MenuTrans.32" and "Menu/MenuTrans1.32"
// (glyph sheets on texture slots 6 and 7) and "Cfg/Chars.cfg" (the glyph
// rectangles Txt0..Txt527 and the [Reference] map of the accented letters).
#include <cstdio>
#include <string>
#include <vector>

#include "gendata/Glyphs.h"
#include "gendata/Modules.h"

namespace {

constexpr int kSheetSide = 256;
constexpr int kSheets = 2;
constexpr int kFirstSlot = 6;     // the sheets' texture slots: 6 and 7
constexpr int kGlyphs = 132;      // codes 32 .. 163
constexpr int kFirstCode = 32;
constexpr int kGap = 1;           // texels between cells, so filtering never reaches a neighbour
constexpr int kLargeCell = 42;    // glyph set 3's rows: the loading picture copies 42

using glyphs::CharacterOf;
using glyphs::kAccented;

struct GlyphSetLook {
  const char* font;
  int pixelSize;  // the largest tried for set 3
  int cellRows;
  int rowGap;     // rows between cell rows: the large cells' edge rows stay empty anyway
};

// 0: values and info texts; 1: dialogs; 2: labels and captions; 3: titles.
constexpr GlyphSetLook kLooks[] = {{"DejaVuSans.ttf", 12, 15, kGap},
                                   {"DejaVuSans-Bold.ttf", 12, 15, kGap},
                                   {"DejaVuSansMono-Bold.ttf", 12, 15, kGap},
                                   {"DejaVuSans-Bold.ttf", 26, kLargeCell, 0}};

struct Cell {
  int sheet, x, y, width, height;
};

// Cells of all four sets in reading order over the two sheets, each set
// starting on a new row; false when they do not fit.
bool Pack(const std::vector<std::vector<int>>& widths, std::vector<std::vector<Cell>>* cells) {
  int sheet = 0, x = 0, y = 0, rowHeight = 0;
  cells->assign(widths.size(), {});
  for (size_t set = 0; set < widths.size(); ++set) {
    const int height = kLooks[set].cellRows;
    const int gap = kLooks[set].rowGap;
    // A set of another cell height starts a new row.
    if (x > 0 && height != rowHeight) {
      y += rowHeight + gap;
      x = 0;
    }
    rowHeight = height;
    for (const int width : widths[set]) {
      if (x + width > kSheetSide) {
        y += rowHeight + gap;
        x = 0;
      }
      if (y + height > kSheetSide) {
        if (++sheet == kSheets) return false;
        y = 0;
        x = 0;
      }
      (*cells)[set].push_back({sheet, x, y, width, height});
      x += width + kGap;
    }
  }
  return true;
}

}  // namespace

bool WriteFonts(DataTree& tree) {
  glyphs::Font fonts[4];
  std::vector<std::vector<int>> widths(4);
  std::vector<std::vector<Cell>> cells;
  int largeSize = kLooks[3].pixelSize;
  for (;; --largeSize) {
    for (int set = 0; set < 4; ++set) {
      const int size = set == 3 ? largeSize : kLooks[set].pixelSize;
      if (!fonts[set].Open(kLooks[set].font, size)) return false;
      widths[set].clear();
      const int space = fonts[set].Advance(' ');
      for (int code = kFirstCode; code < kFirstCode + kGlyphs; ++code) {
        const uint32_t character = CharacterOf(code);
        widths[set].push_back(character != 0 ? fonts[set].Advance(character) : space);
      }
    }
    if (Pack(widths, &cells)) break;
    if (largeSize <= 12) {
      std::fprintf(stderr, "grolvane_gendata: the glyph sets do not fit the two sheets\n");
      return false;
    }
  }

  std::printf("grolvane_gendata: glyph sets of %d, %d, %d and %d pixels\n", kLooks[0].pixelSize,
              kLooks[1].pixelSize, kLooks[2].pixelSize, largeSize);
  std::vector<uint8_t> alpha[kSheets];
  for (auto& plane : alpha) plane.assign(kSheetSide * kSheetSide, 0);
  std::string chars = "[Textures]\n";
  for (int set = 0; set < 4; ++set) {
    glyphs::Font& font = fonts[set];
    const int height = kLooks[set].cellRows;
    const int baseline = (height - font.Ascent() - font.Descent()) / 2 + font.Ascent();
    for (int k = 0; k < kGlyphs; ++k) {
      const Cell& cell = cells[set][k];
      const uint32_t character = CharacterOf(kFirstCode + k);
      if (character > ' ') {
        font.Draw(character, &alpha[cell.sheet], kSheetSide, cell.x, cell.y + baseline, cell.x,
                  cell.y, cell.x + cell.width, cell.y + cell.height);
      }
      char line[96];
      std::snprintf(line, sizeof line, "Txt%d=%d,%d,%d,%d,0,0,%d\n", set * kGlyphs + k, cell.x,
                    cell.y, cell.width, cell.height, kFirstSlot + cell.sheet);
      chars += line;
    }
  }
  chars += "[Reference]\n";
  for (int k = 0; k < int(sizeof kAccented); ++k) {
    chars += "Char" + std::to_string(k) + "=" + char(kAccented[k]) + "," + std::to_string(128 + k) +
             "\n";
  }

  if (!tree.MakeFolder("Menu")) return false;
  const char* const sheetNames[kSheets] = {"Menu/MenuTrans.32", "Menu/MenuTrans1.32"};
  for (int sheet = 0; sheet < kSheets; ++sheet) {
    // White everywhere; alpha is the glyphs' coverage.
    std::vector<uint8_t> rgba(size_t(kSheetSide) * kSheetSide * 4, 255);
    for (size_t i = 0; i < alpha[sheet].size(); ++i) rgba[i * 4 + 3] = alpha[sheet][i];
    if (!tree.WriteFile(sheetNames[sheet], rgba)) return false;
  }
  return tree.WriteFile("Cfg/Chars.cfg", std::vector<uint8_t>(chars.begin(), chars.end()));
}
