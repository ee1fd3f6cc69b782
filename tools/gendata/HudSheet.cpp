// Sprite sheets, sprite lines and outlined fonts of the HUD's pictures.
#include <cstdio>

#include "gendata/HudGen.h"

namespace hud_gen {

const FontLook kHudFont = {"DejaVuSans-Bold.ttf", 9, 13, 132, {250, 250, 244}, kEdge};

Sheet::Sheet() : picture_(kSheetSide, kSheetSide), taken_(size_t(kSheetSide) * kSheetSide, 0) {}

bool Sheet::Free(int u, int v, int w, int h) const {
  if (u + w > kSheetSide || v + h > kSheetSide) return false;
  for (int y = v; y < v + h; ++y) {
    for (int x = u; x < u + w; ++x) {
      if (taken_[size_t(y) * kSheetSide + x]) return false;
    }
  }
  return true;
}

void Sheet::Reserve(const Rect& rect) {
  for (int y = rect.v - 1; y <= rect.v + rect.h; ++y) {
    for (int x = rect.u - 1; x <= rect.u + rect.w; ++x) {
      if (x >= 0 && y >= 0 && x < kSheetSide && y < kSheetSide) taken_[size_t(y) * kSheetSide + x] = 1;
    }
  }
}

bool Sheet::Place(const Canvas& piece, const char* name, Rect* where) {
  const int w = piece.Width(), h = piece.Height();
  for (int v = 0; v + h <= kSheetSide; ++v) {
    for (int u = 0; u + w <= kSheetSide; ++u) {
      if (!Free(u, v, w, h)) continue;
      *where = {u, v, w, h};
      picture_.Put(piece, u, v);
      Reserve(*where);
      return true;
    }
  }
  std::fprintf(stderr, "grolvane_gendata: the HUD picture has no room for %s (%d x %d)\n", name, w,
               h);
  return false;
}

std::string SpriteLines(const std::vector<SpriteLine>& sprites) {
  std::string text;
  for (size_t n = 0; n < sprites.size(); ++n) {
    const SpriteLine& s = sprites[n];
    char line[128];
    std::snprintf(line, sizeof line, "Txt%zu=%d,%d,%d,%d,%g,%g\n", n, s.texels.u, s.texels.v,
                  s.texels.w, s.texels.h, double(s.x), double(s.y));
    text += line;
  }
  return text;
}

std::string WordLines(const std::vector<Rect>& rects) {
  std::string text;
  for (size_t n = 0; n < rects.size(); ++n) {
    char line[96];
    std::snprintf(line, sizeof line, "Txt%zu=%d,%d,%d,%d\n", n, rects[n].u, rects[n].v, rects[n].w,
                  rects[n].h);
    text += line;
  }
  return text;
}

namespace {

// Cell widths of the font's glyphs in code order; empty when it is missing.
std::vector<int> CellWidths(glyphs::Font& font, const FontLook& look) {
  if (!font.Open(look.file, look.pixelSize)) return {};
  std::vector<int> widths;
  const int space = font.Advance(' ');
  for (int code = 32; code < 32 + look.count; ++code) {
    const uint32_t character = glyphs::CharacterOf(code);
    widths.push_back((character != 0 ? font.Advance(character) : space) + 2);
  }
  return widths;
}

// Cells in reading order from row `top`, a texel apart; the rows used.
int Layout(const std::vector<int>& widths, int cellHeight, int top, std::vector<Rect>* cells) {
  int x = 0, y = top;
  for (const int w : widths) {
    if (x + w > kSheetSide) {
      x = 0;
      y += cellHeight + 1;
    }
    if (cells != nullptr) cells->push_back({x, y, w, cellHeight});
    x += w + 1;
  }
  return y + cellHeight - top;
}

}  // namespace

int FontRows(const FontLook& look) {
  glyphs::Font font;
  const std::vector<int> widths = CellWidths(font, look);
  return widths.empty() ? kSheetSide : Layout(widths, look.cellHeight, 0, nullptr);
}

int HudFontTop() {
  static const int top = kSheetSide - FontRows(kHudFont);
  return top;
}

std::vector<Rect> PutFont(Sheet& sheet, const FontLook& look, int top) {
  glyphs::Font font;
  const std::vector<int> widths = CellWidths(font, look);
  if (widths.empty()) return {};
  std::vector<Rect> cells;
  if (top < 0 || top + Layout(widths, look.cellHeight, top, &cells) > kSheetSide) {
    std::fprintf(stderr, "grolvane_gendata: %s at %d pixels does not fit its picture\n", look.file,
                 look.pixelSize);
    return {};
  }
  const int baseline =
      (look.cellHeight - font.Ascent() - font.Descent()) / 2 + font.Ascent();
  for (int k = 0; k < look.count; ++k) {
    const Rect& cell = cells[size_t(k)];
    Canvas glyph(cell.w, cell.h);
    const uint32_t character = glyphs::CharacterOf(32 + k);
    if (character > ' ') {
      const std::string text(1, char(character));
      const std::vector<uint8_t> ink = hud_art::TextCoverage(font, text, cell.w, cell.h, 1, baseline);
      glyph.Lay(hud_art::Grown(ink, cell.w, cell.h, 1.0f), look.edge);
      glyph.Lay(ink, look.ink);
    }
    sheet.Picture().Put(glyph, cell.u, cell.v);
    sheet.Reserve(cell);
  }
  return cells;
}

}  // namespace hud_gen
