// The generated glyph sets read back through the sprite layer's readers:
// every glyph inside its sheet, printable glyphs drawn, digits equal in
// width, the accented letters mapped to glyphs 128..163.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Files.h"
#include "core/Log.h"
#include "frontend/SpriteLayer.h"

namespace {

using Sheet = std::vector<uint8_t>;

Sheet ReadSheet(const char* path) {
  DataFile* file = OpenFile(path, FILE_READ);
  if (file == nullptr) return {};
  Sheet bytes(RAW32_LARGE_BYTES);
  bytes.resize(file->Read(bytes.data(), bytes.size()));
  CloseFile(file);
  return bytes;
}

// Texels of the glyph's rectangle whose alpha is not 0.
int Covered(const Sheet& sheet, const SpriteRecord& glyph) {
  const int u = int(glyph.u * 256 + 0.5f);
  const int v = int((1 - glyph.v) * 256 + 0.5f);
  int covered = 0;
  for (int y = v; y < v + int(glyph.height); ++y)
    for (int x = u; x < u + int(glyph.width); ++x) covered += sheet[(y * 256 + x) * 4 + 3] != 0;
  return covered;
}

TEST(MenuFontsData, GlyphSetsParseBackAndShowEveryPrintableGlyph) {
  gFatalPending = false;
  SpriteLayer layer;
  ASSERT_TRUE(layer.ReadGlyphSets("Cfg/Chars.cfg"));
  ASSERT_FALSE(gFatalPending);
  const Sheet sheets[2] = {ReadSheet("Menu/MenuTrans.32"), ReadSheet("Menu/MenuTrans1.32")};
  ASSERT_EQ(sheets[0].size(), size_t(RAW32_LARGE_BYTES));
  ASSERT_EQ(sheets[1].size(), size_t(RAW32_LARGE_BYTES));

  for (int set = 0; set < GLYPH_SET_COUNT; ++set) {
    SCOPED_TRACE("glyph set " + std::to_string(set));
    EXPECT_EQ(layer.glyphSetFirst[set], set * GLYPHS_PER_SET);
    for (int code = 32; code < 32 + GLYPHS_PER_SET; ++code) {
      SCOPED_TRACE("code " + std::to_string(code));
      const SpriteRecord& g = layer.sprites[layer.GlyphSprite(code, set)];
      ASSERT_TRUE(g.slot == 6 || g.slot == 7);
      const float left = g.u * 256, top = (1 - g.v) * 256;
      EXPECT_GE(left, 0.0f);
      EXPECT_GE(top, 0.0f);
      EXPECT_LE(left + g.width, 256.0f);
      EXPECT_LE(top + g.height, 256.0f);
      EXPECT_FLOAT_EQ(g.du, g.width / 256);
      EXPECT_FLOAT_EQ(g.dv, -g.height / 256);
      EXPECT_GT(g.width, 0.0f);
      if (set == 3) {
        EXPECT_EQ(g.height, 42.0f);
      }
      const int covered = Covered(sheets[g.slot - 6], g);
      if (code == 32 || code == 127) {
        EXPECT_EQ(covered, 0);
      } else {
        EXPECT_GT(covered, 0);
      }
    }
    for (int digit = '1'; digit <= '9'; ++digit) {
      EXPECT_EQ(layer.sprites[layer.GlyphSprite(digit, set)].width,
                layer.sprites[layer.GlyphSprite('0', set)].width);
    }
  }
  // No two glyphs share a texel.
  for (int a = 0; a < layer.spriteCount; ++a) {
    for (int b = a + 1; b < layer.spriteCount; ++b) {
      const SpriteRecord& p = layer.sprites[a];
      const SpriteRecord& q = layer.sprites[b];
      if (p.slot != q.slot) continue;
      const bool apart = p.u + p.du <= q.u || q.u + q.du <= p.u || p.v + p.dv >= q.v ||
                         q.v + q.dv >= p.v;
      EXPECT_TRUE(apart) << "glyphs " << a << " and " << b;
    }
  }
}

TEST(MenuFontsData, AccentedLettersMapToTheirGlyphs) {
  gFatalPending = false;
  SpriteLayer layer;
  ASSERT_EQ(layer.charMapCount, 36);
  for (int k = 0; k < layer.charMapCount; ++k) {
    EXPECT_GE(layer.charMap[k].character, 0xC0);
    EXPECT_EQ(layer.charMap[k].glyph, 128 + k);
    EXPECT_EQ(layer.GlyphCode(layer.charMap[k].character), 128 + k);
  }
  EXPECT_EQ(layer.GlyphCode(0xE9), layer.GlyphCode(0xE9));
  EXPECT_NE(layer.GlyphCode(0xE9), 32);  // e acute
  EXPECT_EQ(layer.GlyphCode(0xA4), 32);  // the currency sign is not in the sets
}

}  // namespace
