// FreeType behind glyphs::Font.
#include "gendata/Glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace glyphs {

struct Font::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

Font::Font() : impl_(new Impl) {}

Font::~Font() {
  if (impl_->face != nullptr) FT_Done_Face(impl_->face);
  if (impl_->library != nullptr) FT_Done_FreeType(impl_->library);
}

bool Font::Open(const std::string& fileName, int pixelSize) {
  const char* folder = std::getenv("GROLVANE_FONT_DIR");
  const std::string path =
      (folder != nullptr && folder[0] != '\0' ? std::string(folder) + "/" : kFontFolder) + fileName;
  if (impl_->library == nullptr && FT_Init_FreeType(&impl_->library) != 0) {
    std::fprintf(stderr, "grolvane_gendata: FreeType does not start\n");
    return false;
  }
  if (impl_->face != nullptr) {
    FT_Done_Face(impl_->face);
    impl_->face = nullptr;
  }
  if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0) {
    impl_->face = nullptr;
    std::fprintf(stderr, "grolvane_gendata: font %s not found (package fonts-dejavu-core)\n",
                 path.c_str());
    return false;
  }
  if (FT_Set_Pixel_Sizes(impl_->face, 0, FT_UInt(pixelSize)) != 0) {
    std::fprintf(stderr, "grolvane_gendata: font %s has no size %d\n", path.c_str(), pixelSize);
    return false;
  }
  return true;
}

int Font::Ascent() const { return int((impl_->face->size->metrics.ascender + 63) >> 6); }

int Font::Descent() const { return int((-impl_->face->size->metrics.descender + 63) >> 6); }

int Font::Advance(uint32_t code) {
  if (FT_Load_Char(impl_->face, code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return 0;
  // 16.16 fixed point, unhinted.
  return int((impl_->face->glyph->linearHoriAdvance + 0x8000) >> 16);
}

void Font::Draw(uint32_t code, std::vector<uint8_t>* alpha, int stride, int x, int baseline,
                int left, int top, int right, int bottom) {
  if (FT_Load_Char(impl_->face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return;
  const FT_GlyphSlot slot = impl_->face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // A glyph reaching left of its pen moves right into the cell.
  const int x0 = x + std::max(slot->bitmap_left, 0);
  const int y0 = baseline - slot->bitmap_top;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int y = y0 + int(row);
    if (y < top || y >= bottom) continue;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int px = x0 + int(column);
      if (px < left || px >= right) continue;
      const uint8_t coverage = bitmap.buffer[row * bitmap.pitch + column];
      uint8_t& out = (*alpha)[size_t(y) * stride + px];
      out = std::max(out, coverage);
    }
  }
}

}  // namespace glyphs
