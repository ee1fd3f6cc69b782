// The sprite layer through the recording rasteriser: the sprite files and
// the character map, the quad list and its limit, drawing quads, aligned
// text with mapped, unmapped and control characters, dialog box widths and
// the splash picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "core/Log.h"
#include "frontend/SpriteLayer.h"
#include "terrain/DrawRecorder.h"
#include "ImageFixtures.h"
#include "support/TempFolder.h"

namespace {

using terrain_test::RecordedTriangle;
using terrain_test::RecordingRasteriser;

// Glyph widths of the hand-written glyph file: set g, code c.
int GlyphWidth(int set, int code) { return 4 + set + code % 3; }

// The four glyph sets: set g on slot 6 + g % 2, code c in a cell at (c % 16 *
// 16, c / 16 * 20 + g).
std::string GlyphFile() {
  std::string text = "[Textures]\n";
  for (int set = 0; set < 4; ++set) {
    for (int k = 0; k < 132; ++k) {
      char line[96];
      std::snprintf(line, sizeof line, "Txt%d=%d,%d,%d,20,0,0,%d\n", set * 132 + k, k % 16 * 16,
                    k / 16 * 20 + set, GlyphWidth(set, 32 + k), 6 + set % 2);
      text += line;
    }
  }
  return text;
}

// Latin-1: e acute and A grave to glyphs 128 and 129, a y diaeresis to a
// glyph beyond the set.
const char kReference[] =
    "[Reference]\n"
    "Char0=\xE9,128\n"
    "Char1=\xC0,129\n"
    "Char2=\xFF,200\n";

const char kMenuSprites[] =
    "[Textures]\n"
    "Txt0=0,0,32,16,10,20,5\n"
    "Txt1=64,128,100,50,320,240,8\n"
    "Txt2=0,0,8,8,0,0,0\n"
    "Txt3=\n"
    "Txt4=1,1,1,1,1,1,1\n";

class SpriteLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image_fixtures::ForgetFatal();
    folder_.Write("Cfg/Chars.cfg", std::string(kReference) + GlyphFile());
    folder_.Write("Cfg/MenuTxts.cfg", kMenuSprites);
  }
  void TearDown() override { image_fixtures::ForgetFatal(); }

  // A layer with the test's sprite files read and textures 40 + slot.
  std::unique_ptr<SpriteLayer> Layer() {
    auto layer = std::make_unique<SpriteLayer>();
    EXPECT_EQ(layer->ReadMenuSprites("Cfg\\MenuTxts.cfg"), 3);
    EXPECT_TRUE(layer->ReadGlyphSets("cfg/chars.cfg"));
    for (int slot = 0; slot < IMAGE_SLOT_COUNT; ++slot) layer->textureSlots[slot] = uint16_t(40 + slot);
    return layer;
  }
  // Sprites of the queued quads from `first`.
  static std::vector<int> QuadSprites(const SpriteLayer& layer, int first = 0) {
    std::vector<int> out;
    for (int q = first; q < layer.quadCount; ++q) out.push_back(layer.quads[q].sprite);
    return out;
  }

  TempFolder folder_{"sprite_layer", TempFolder::ENTER};
};

TEST_F(SpriteLayerTest, ReadsSpritesGlyphSetsAndCharacterMap) {
  auto layer = Layer();
  const SpriteRecord& s = layer->sprites[1];
  EXPECT_FLOAT_EQ(s.u, 0.25f);
  EXPECT_FLOAT_EQ(s.v, 0.5f);
  EXPECT_FLOAT_EQ(s.du, 100.0f / 256);
  EXPECT_FLOAT_EQ(s.dv, -50.0f / 256);
  EXPECT_FLOAT_EQ(s.x, 0.0f);
  EXPECT_FLOAT_EQ(s.y, 0.0f);
  EXPECT_FLOAT_EQ(s.width, 100.0f);
  EXPECT_FLOAT_EQ(s.height, 50.0f);
  EXPECT_EQ(s.slot, 8);
  EXPECT_FLOAT_EQ(layer->sprites[0].x, -310.0f);
  EXPECT_FLOAT_EQ(layer->sprites[0].y, -220.0f);
  EXPECT_EQ(layer->spriteCount, 3 + 528);
  for (int set = 0; set < 4; ++set) EXPECT_EQ(layer->glyphSetFirst[set], 3 + 132 * set);
  // Glyph k of set 2: code 32 + k.
  const SpriteRecord& g = layer->sprites[3 + 264 + 33];
  EXPECT_FLOAT_EQ(g.width, float(GlyphWidth(2, 65)));
  EXPECT_FLOAT_EQ(g.u, 16.0f / 256);
  EXPECT_FLOAT_EQ(g.v, 1.0f - 42.0f / 256);  // row 33 / 16 * 20 + 2
  EXPECT_EQ(g.slot, 6);
  ASSERT_EQ(layer->charMapCount, 3);
  EXPECT_EQ(layer->charMap[0].character, 0xE9);
  EXPECT_EQ(layer->charMap[0].glyph, 128);
  EXPECT_EQ(layer->charMap[2].glyph, 200);
  EXPECT_FALSE(gFatalPending);
}

TEST_F(SpriteLayerTest, MalformedSpriteFilesAreFatal) {
  struct Case {
    const char* name;
    std::string menu;
    std::string glyphs;
  };
  std::string glyphsShort = GlyphFile();
  glyphsShort.erase(glyphsShort.find("Txt300="), glyphsShort.find("Txt301=") - glyphsShort.find("Txt300="));
  std::string manySprites = "[Textures]\n";
  for (int k = 0; k < 1080; ++k) manySprites += "Txt" + std::to_string(k) + "=0,0,1,1,0,0,5\n";
  const std::vector<Case> cases = {
      {"six numbers", "[Textures]\nTxt0=0,0,32,16,10,20\n", GlyphFile()},
      {"a word for a number", "[Textures]\nTxt0=0,0,32,x,10,20,5\n", GlyphFile()},
      {"slot 20", "[Textures]\nTxt0=0,0,32,16,10,20,20\n", GlyphFile()},
      {"slot -1", "[Textures]\nTxt0=0,0,32,16,10,20,-1\n", GlyphFile()},
      {"a glyph line missing", kMenuSprites, glyphsShort},
      {"more sprites than the table holds", manySprites, GlyphFile()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder_.Write("Cfg/MenuTxts.cfg", c.menu);
    folder_.Write("Cfg/Chars.cfg", std::string(kReference) + c.glyphs);
    SpriteLayer layer;
    layer.ReadMenuSprites("Cfg/MenuTxts.cfg");
    if (!gFatalPending) {
      EXPECT_FALSE(layer.ReadGlyphSets("Cfg/Chars.cfg"));
    }
    EXPECT_TRUE(gFatalPending);
    EXPECT_LE(layer.spriteCount, SPRITE_CAPACITY);
    image_fixtures::ForgetFatal();
  }
}

TEST_F(SpriteLayerTest, CharacterMapBeyondFortyIgnored) {
  std::string reference = "[Reference]\n";
  for (int k = 0; k < 45; ++k) {
    reference += "Char" + std::to_string(k) + "=" + char(0x80 + k) + "x," + std::to_string(128 + k) + "\n";
  }
  folder_.Write("Cfg/Chars.cfg", reference);
  SpriteLayer layer;
  EXPECT_EQ(layer.charMapCount, CHAR_MAP_CAPACITY);
  EXPECT_EQ(layer.charMap[39].character, 0x80 + 39);
  EXPECT_EQ(layer.charMap[39].second, 'x');
  EXPECT_EQ(layer.charMap[39].glyph, 128 + 39);
  EXPECT_FALSE(gFatalPending);
}

TEST_F(SpriteLayerTest, PushesQueueQuadsUpToTheLimit) {
  auto layer = Layer();
  EXPECT_EQ(layer->PushSprite(0, 3.0f), 0);
  EXPECT_EQ(layer->PushSpriteAt(5.0f, 6.0f, 1, 4.0f), 1);
  EXPECT_EQ(layer->PushRect(1, 2, 30, 40, 2, 5.0f), 2);
  EXPECT_EQ(layer->PushSpriteColoured(7, 8, 0, 6.0f, 10, 20, 30, 40), 3);
  EXPECT_EQ(layer->PushRectColoured(9, 10, 11, 12, 1, 7.0f, 300, -5, 1, 254), 4);
  const SpriteQuad& q0 = layer->quads[0];
  EXPECT_EQ(q0.x, -310.0f);
  EXPECT_EQ(q0.y, -220.0f);
  EXPECT_EQ(q0.w, 32.0f);
  EXPECT_EQ(q0.h, 16.0f);
  EXPECT_EQ(q0.depth, 3.0f);
  EXPECT_EQ(q0.a, 255);
  EXPECT_EQ(layer->quads[1].w, 100.0f);
  EXPECT_EQ(layer->quads[1].x, 5.0f);
  EXPECT_EQ(layer->quads[2].h, 40.0f);
  EXPECT_EQ(layer->quads[3].r, 10);
  EXPECT_EQ(layer->quads[3].a, 40);
  EXPECT_EQ(layer->quads[4].r, 255);  // colours clamped to bytes
  EXPECT_EQ(layer->quads[4].g, 0);

  layer->MoveQuad(1.5f, -2.0f, 1);
  layer->SetQuadColour(1, 2, 3, 4, 1);
  layer->SetQuadSprite(2, 1);
  EXPECT_EQ(layer->quads[1].x, 6.5f);
  EXPECT_EQ(layer->quads[1].y, 4.0f);
  EXPECT_EQ(layer->quads[1].sprite, 2);
  EXPECT_EQ(layer->quads[1].b, 3);
  layer->SetQuadPlace(-1, -2, 0, 1);
  EXPECT_EQ(layer->quads[1].x, -1.0f);
  EXPECT_EQ(layer->quads[1].sprite, 0);
  layer->MoveQuad(1, 1, 5);  // not queued: ignored
  layer->SetQuadSprite(SPRITE_CAPACITY, 0);
  EXPECT_EQ(layer->quads[0].sprite, 0);

  while (layer->quadCount < SPRITE_QUAD_CAPACITY) ASSERT_GE(layer->PushSprite(2, 1.0f), 0);
  EXPECT_EQ(layer->PushSprite(2, 1.0f), -1);
  EXPECT_EQ(layer->PushRectColoured(0, 0, 1, 1, 2, 1.0f, 1, 1, 1, 1), -1);
  EXPECT_EQ(layer->quadCount, SPRITE_QUAD_CAPACITY);
  layer->quadCount = 0;
  EXPECT_EQ(layer->PushSprite(-1, 1.0f), -1);
  EXPECT_EQ(layer->PushSpriteAt(0, 0, SPRITE_CAPACITY, 1.0f), -1);
  EXPECT_EQ(layer->quadCount, 0);
}

TEST_F(SpriteLayerTest, FlushDrawsTwoTrianglesPerQuad) {
  RecordingRasteriser recorder;
  auto layer = Layer();
  // Alpha 255 goes to the opaque pass, 254 to the translucent one.
  for (const int alpha : {255, 254}) {
    SCOPED_TRACE("alpha " + std::to_string(alpha));
    const int quad = layer->PushRectColoured(10, 20, 100, 50, 1, 7.0f, 1, 2, 3, alpha);
    layer->FlushQuads(quad, quad + 1);
    EXPECT_EQ(gPolygonManager->opaqueCount, alpha == 255 ? 2 : 0);
    EXPECT_EQ(gPolygonManager->translucentCount, alpha == 255 ? 0 : 2);
    const std::vector<RecordedTriangle> t = recorder.Take();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].texture, 48);  // slot 8
    // Corners 0, 1, 2 then 2, 3, 0: (x, y), (x, y + h), (x + w, y + h), (x + w, y).
    const float right = 0.25f + 100.0f / 256, bottom = 0.5f - 50.0f / 256;
    const float want[2][3][4] = {
        {{10, 20, 0.25f, 0.5f}, {10, 70, 0.25f, bottom}, {110, 70, right, bottom}},
        {{110, 70, right, bottom}, {110, 20, right, 0.5f}, {10, 20, 0.25f, 0.5f}}};
    for (int k = 0; k < 2; ++k) {
      for (int c = 0; c < 3; ++c) {
        const auto& got = t[k].corner[c];
        EXPECT_FLOAT_EQ(got.x, want[k][c][0]);
        EXPECT_FLOAT_EQ(got.y, want[k][c][1]);
        EXPECT_FLOAT_EQ(got.z, 7.0f);
        EXPECT_FLOAT_EQ(got.s, want[k][c][2]);
        EXPECT_FLOAT_EQ(got.t, 1.0f - want[k][c][3]);
        EXPECT_EQ(got.r, 1);
        EXPECT_EQ(got.b, 3);
        EXPECT_EQ(got.a, alpha);
      }
    }
  }
}

// A dialog over a screen, queued in the order a dialog queues it: the
// quads reach the screen back to front whatever their order in the list,
// opaque before translucent at one depth, and the translucent box is drawn
// translucent although its sheet also carries the opaque title bar. The
// sprite's default place is still its last quad's in the list.
TEST_F(SpriteLayerTest, FlushDrawsBackToFrontOpaqueBeforeTranslucentAtEachDepth) {
  RecordingRasteriser recorder;
  gPolygonManager->menuMode = 1;
  auto layer = Layer();
  const struct {
    int sprite;  // 0 on slot 5, 1 on slot 8
    float depth;
    int alpha;
  } queued[] = {
      {1, 16.0f, 255},  // title bar
      {1, 15.0f, 40},   // box, on the title bar's sheet
      {0, 14.0f, 254},  // caption
      {1, 14.0f, 255},  // frame
      {0, 19.0f, 255},  // pointer
      {1, 15.0f, 40},   // box, second half
  };
  for (size_t i = 0; i < std::size(queued); ++i) {
    layer->PushRectColoured(float(10 * i), 20, 30, 40, queued[i].sprite, queued[i].depth, 1, 2, 3,
                            queued[i].alpha);
  }
  layer->FlushQuads(0, layer->quadCount);
  const std::vector<RecordedTriangle> t = recorder.Take();
  const struct {
    float x, depth;
    int alpha;
  } drawn[] = {{30, 14, 255}, {20, 14, 254}, {10, 15, 40}, {50, 15, 40}, {0, 16, 255}, {40, 19, 255}};
  ASSERT_EQ(t.size(), 2 * std::size(drawn));
  for (size_t k = 0; k < std::size(drawn); ++k) {
    SCOPED_TRACE(k);
    for (int half = 0; half < 2; ++half) {
      const auto& corner = t[2 * k + half].corner[half == 0 ? 0 : 2];
      EXPECT_FLOAT_EQ(corner.x, drawn[k].x);
      EXPECT_FLOAT_EQ(corner.z, drawn[k].depth);
      EXPECT_EQ(corner.a, drawn[k].alpha);
    }
  }
  EXPECT_FLOAT_EQ(layer->sprites[1].x, 50.0f);
  EXPECT_FLOAT_EQ(layer->sprites[0].x, 40.0f);
}

TEST_F(SpriteLayerTest, FlushClampsAndMovesTheSpritesDefaultPlace) {
  RecordingRasteriser recorder;
  auto layer = Layer();
  layer->PushSprite(0, 1.0f);
  layer->PushSprite(2, 1.0f);
  layer->FlushQuads(-5, 99);
  EXPECT_EQ(recorder.Take().size(), 4u);
  layer->FlushQuads(1, 1);
  layer->FlushQuads(2, 0);
  EXPECT_TRUE(recorder.Take().empty());

  layer->MoveQuad(30.0f, 40.0f, 0);
  layer->FlushQuads(0, 1);
  recorder.Take();
  const int later = layer->PushSprite(0, 1.0f);
  EXPECT_EQ(layer->quads[later].x, -280.0f);
  EXPECT_EQ(layer->quads[later].y, -180.0f);
  EXPECT_EQ(layer->sprites[0].x, -280.0f);
}

TEST_F(SpriteLayerTest, TextQueuesOneGlyphPerCharacter) {
  auto layer = Layer();
  const int first1 = layer->glyphSetFirst[1];
  layer->DrawText("AB", 10.0f, 20.0f, 0, 0, 1, 14.0f, 1, 2, 3, 254);
  EXPECT_EQ(QuadSprites(*layer), (std::vector<int>{first1 + 33, first1 + 34}));
  EXPECT_EQ(layer->quads[0].x, 10.0f);
  EXPECT_EQ(layer->quads[1].x, 10.0f + GlyphWidth(1, 'A'));
  EXPECT_EQ(layer->quads[1].y, 20.0f);
  EXPECT_EQ(layer->quads[1].depth, 14.0f);
  EXPECT_EQ(layer->quads[1].a, 254);
  EXPECT_EQ(layer->redraw, 1);

  layer->quadCount = 0;
  layer->redraw = 0;
  layer->DrawText("", 0, 0, 1, 100, 0, 1.0f, 255, 255, 255, 255);
  EXPECT_EQ(layer->quadCount, 0);
  EXPECT_EQ(layer->redraw, 0);
}

TEST_F(SpriteLayerTest, AlignmentsPlaceTheText) {
  auto layer = Layer();
  const int first0 = layer->glyphSetFirst[0];
  layer->sprites[first0 + 'W' - 32].width = 50.0f;  // "WW" is 100 wide
  layer->sprites[first0 + 'i' - 32].width = 2.5f;   // truncated as it is summed
  struct Case {
    const char* text;
    int alignment, box;
    float x, width;
  };
  const std::vector<Case> cases = {
      {"WW", 1, 301, 100.0f + 100, 100},  // 301 / 2 - 100 / 2
      {"WW", 1, 300, 100.0f + 100, 100},
      {"WWi", 1, 300, 100.0f + 99, 102},  // 150 - 51
      {"WW", 2, 300, 100.0f - 100, 100},
      {"WW", 3, 300, 100.0f + 200, 100},
      {"WW", -1, 120, 100.0f + 20, 100},
      {"iii", 2, 0, 100.0f - 6, 6},  // int(2.5) = 2, int(4.5) = 4, int(6.5) = 6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " alignment " + std::to_string(c.alignment));
    layer->quadCount = 0;
    layer->DrawText(c.text, 100.0f, 0.0f, c.alignment, c.box, 0, 1.0f, 255, 255, 255, 255);
    EXPECT_EQ(layer->quads[0].x, c.x);
    EXPECT_EQ(layer->lastTextX, c.x);
    EXPECT_EQ(layer->lastTextWidth, c.width);
  }
  // The glyphs advance by their exact widths, the fraction kept.
  layer->quadCount = 0;
  layer->DrawText("iiW", 0.0f, 0.0f, 0, 0, 0, 1.0f, 255, 255, 255, 255);
  EXPECT_EQ(layer->quads[2].x, 5.0f);
  // Without alignment the last text stays as it was.
  EXPECT_EQ(layer->lastTextX, 100.0f - 6);
}

TEST_F(SpriteLayerTest, MappedUnmappedAndControlCharacters) {
  auto layer = Layer();
  const int first = layer->glyphSetFirst[3];
  const float space = float(GlyphWidth(3, 32));
  // e acute -> glyph 128; y diaeresis -> glyph 200, beyond the set: nothing;
  // an unlisted 0xE8 draws as a space; a tab draws nothing; DEL is a glyph.
  layer->DrawText("\xE9\xFF\xE8\t\x7F" "a", 0.0f, 0.0f, 0, 0, 3, 1.0f, 255, 255, 255, 255);
  EXPECT_EQ(QuadSprites(*layer), (std::vector<int>{first + 96, first + 0, first + 95, first + 65}));
  const float afterE = float(GlyphWidth(3, 128));
  EXPECT_EQ(layer->quads[1].x, afterE + space);            // after the skipped 0xFF
  EXPECT_EQ(layer->quads[2].x, afterE + 3 * space);        // after the space and the tab
  EXPECT_EQ(layer->quads[3].x, afterE + 3 * space + GlyphWidth(3, 127));
  // A glyph set outside 0..3 draws nothing.
  layer->quadCount = 0;
  layer->DrawText("abc", 0.0f, 0.0f, 0, 0, 4, 1.0f, 255, 255, 255, 255);
  layer->DrawText("abc", 0.0f, 0.0f, 0, 0, -1, 1.0f, 255, 255, 255, 255);
  EXPECT_EQ(layer->quadCount, 0);
  EXPECT_EQ(layer->TextWidth("\x01\x02", 3), 2 * int(space));
}

TEST_F(SpriteLayerTest, TextBoxWidthThresholds) {
  auto layer = Layer();
  const int first = layer->glyphSetFirst[1];
  layer->sprites[first + 'a' - 32].width = 1.0f;
  layer->sprites[first + 'b' - 32].width = 149.0f;
  layer->sprites[first + 'c' - 32].width = 150.0f;
  layer->sprites[first + 'd' - 32].width = 151.0f;
  EXPECT_EQ(layer->TextBoxWidth("", 1), 200);
  EXPECT_EQ(layer->TextBoxWidth("a", 1), 200);
  EXPECT_EQ(layer->TextBoxWidth("b", 1), 200);
  EXPECT_EQ(layer->TextBoxWidth("c", 1), 170);
  EXPECT_EQ(layer->TextBoxWidth("ab", 1), 170);
  EXPECT_EQ(layer->TextBoxWidth("d", 1), 171);
  EXPECT_EQ(layer->TextBoxWidth("dd", 1), 322);
}

TEST_F(SpriteLayerTest, SplashDrawsSixPiecesOfTheFiveTiles) {
  RecordingRasteriser recorder;
  folder_.Write("Menu/About_001.tga", image_fixtures::GradientTga(0));
  auto layer = Layer();
  layer->nextTextureSlot = 9;
  // No texture manager here: the tiles make no textures, and the slots keep
  // the indices given.
  for (int slot = 0; slot < 5; ++slot) layer->textureSlots[slot] = uint16_t(slot);
  layer->DrawSplash("Menu/About_001.tga");
  EXPECT_EQ(layer->nextTextureSlot, 0);
  EXPECT_FALSE(gFatalPending);
  const std::vector<RecordedTriangle> t = recorder.Take();
  ASSERT_EQ(t.size(), 12u);
  struct Piece {
    float x, y, w, h;
    int texture;
    float u, du, dv;
  };
  const Piece pieces[] = {{-320, -240, 256, 256, 0, 0, 1, -1},   {-64, -240, 256, 256, 1, 0, 1, -1},
                          {-320, 16, 256, 224, 3, 0, 1, -0.875f}, {-64, 16, 256, 224, 4, 0, 1, -0.875f},
                          {192, -240, 128, 256, 2, 0, 0.5f, -1},  {192, 16, 128, 224, 2, 0.5f, 0.5f, -0.875f}};
  int found = 0;
  for (const Piece& p : pieces) {
    for (const RecordedTriangle& tri : t) {
      const auto& c0 = tri.corner[0];
      const auto& c1 = tri.corner[1];
      const auto& c2 = tri.corner[2];
      if (tri.texture != p.texture || c0.x != p.x || c0.y != p.y) continue;
      ++found;
      EXPECT_EQ(c0.z, 11.0f);
      EXPECT_EQ(c1.y, p.y + p.h);
      EXPECT_EQ(c2.x, p.x + p.w);
      EXPECT_FLOAT_EQ(c0.s, p.u);
      EXPECT_FLOAT_EQ(c0.t, 0.0f);  // v = 1
      EXPECT_FLOAT_EQ(c2.s, p.u + p.du);
      EXPECT_FLOAT_EQ(c2.t, -p.dv);
      EXPECT_EQ(c0.a, 255);
    }
  }
  EXPECT_EQ(found, 6);
}

}  // namespace
