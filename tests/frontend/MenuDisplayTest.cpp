// Menu-display frames with the four generated glyph sets: the sheets loaded
// as the front end loads them (slots 6 and 7, texel format 8), one line of
// text in each set and a line of accented letters, drawn through the quad
// list on the started Rasteriser, translucent, opaque and both mixed. Kept
// as menu-glyph-sets.tga, menu-glyph-sets-opaque.tga and
// menu-glyph-sets-mixed.tga.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"
#include "frontend/SpriteLayer.h"
#include "render/GlTestSupport.h"
#include "render/Rasteriser.h"

namespace {

using gl_test::Frame;
using gl_test::Rgb;

constexpr uint32_t kBackground = 0xFF302010u;  // dark blue (0xAARRGGBB as the clear colour takes it)

struct Line {
  const char* text;
  int set;
  float x, y;
};

class MenuDisplayTest : public gl_test::DisplayTest {};

TEST_F(MenuDisplayTest, FourGlyphSetsOnTheMenuDisplay) {
  SpriteLayer layer;
  ASSERT_TRUE(layer.ReadGlyphSets("Cfg/Chars.cfg"));
  layer.textureSlots[6] = uint16_t(layer.LoadTexture("Menu/MenuTrans.32", 1, TEXEL_ALPHA_MASK));
  layer.textureSlots[7] = uint16_t(layer.LoadTexture("Menu/MenuTrans1.32", 1, TEXEL_ALPHA_MASK));
  ASSERT_FALSE(gFatalPending);

  const std::vector<Line> lines = {
      {"SINGLE RACE  0123456789", 3, -300, -230},
      {"Glyph set 0: The quick brown fox jumps 0123456789", 0, -300, -160},
      {"Glyph set 1: The quick brown fox jumps 0123456789", 1, -300, -130},
      {"Glyph set 2: The quick brown fox jumps 0123456789", 2, -300, -100},
      {"Caf\xE9 M\xFCller \xC5sa \xC7" "a \xD1o\xF1o Stra\xDF" "e", 1, -300, -60},
      {"\xC0 la cr\xE8me \xE9t\xE9 na\xEFve", 3, -300, -20},
  };
  // Texts of alpha 254 are blended, of 255 drawn opaque with the alpha
  // test; both kinds share the two sheets' buckets, so in the mixed frame the
  // last kind queued decides how every glyph of a sheet is drawn.
  const struct {
    const char* frameName;
    int evenLineAlpha, oddLineAlpha;
  } kinds[] = {
      {"menu-glyph-sets", 254, 254},
      {"menu-glyph-sets-opaque", 255, 255},
      {"menu-glyph-sets-mixed", 254, 255},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.frameName);
    gRasteriser.SetClearColour(kBackground);
    gRasteriser.Clear();
    gRasteriser.SetRenderMode(2);
    layer.quadCount = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      const Line& line = lines[i];
      const int alpha = i % 2 == 0 ? kind.evenLineAlpha : kind.oddLineAlpha;
      layer.DrawText(line.text, line.x, line.y, 0, 0, line.set, 14.0f, 255, 255, 255, alpha);
    }
    layer.FlushQuads(0, layer.quadCount);
    gRasteriser.Flush(2);
    const Frame frame = gl_test::KeepFrame(kind.frameName, 640, 480);

    const Rgb background = frame.At(600, 470);
    for (const Line& line : lines) {
      SCOPED_TRACE(line.text);
      const int left = int(line.x) + 320;
      const int top = int(line.y) + 240;
      const int width = layer.TextWidth(line.text, line.set);
      const int height = int(layer.sprites[layer.glyphSetFirst[line.set]].height);
      int lit = 0;
      int untouched = 0;
      for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
          lit += gl_test::Difference(frame.At(x, y), background) > 300;
          untouched += gl_test::Difference(frame.At(x, y), background) < 24;
        }
      }
      // Light letters cover a good share of their line, never all of it: the
      // space between and around the letters keeps the background.
      EXPECT_GT(lit, width * height / 40);
      EXPECT_LT(lit, width * height / 2);
      EXPECT_GT(untouched, width * height / 3);
      // Nothing right of the line.
      EXPECT_EQ(gl_test::Mean(frame, left + width + 2, top, 20, height), background);
    }
    // Below the text the background is untouched.
    EXPECT_EQ(gl_test::Mean(frame, 0, 300, 640, 180), background);
  }
}

}  // namespace
