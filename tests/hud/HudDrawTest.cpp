// The Hud's drawing operations through the recording rasteriser: quads at
// angle 0, mirrored and turned about the pivot; faded sprites; panels behind
// the quads; digit strings; aligned, mapped and wrapped text; text box
// widths; the big words with their pictures and the time under word 3.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "render/Rasteriser.h"
#include "terrain/DrawRecorder.h"

namespace {

using terrain_test::RecordedCorner;
using terrain_test::RecordedTriangle;
using terrain_test::RecordingRasteriser;

constexpr float kPi = 3.14159265358979f;

// A drawn quad put back together from its two triangles (a, b, c), (c, d, a).
struct Quad {
  int texture;
  RecordedCorner corner[4];  // top-left, bottom-left, bottom-right, top-right
};

std::vector<Quad> Quads(const std::vector<RecordedTriangle>& triangles) {
  std::vector<Quad> quads;
  for (size_t i = 0; i + 1 < triangles.size(); i += 2) {
    const RecordedTriangle& a = triangles[i];
    const RecordedTriangle& b = triangles[i + 1];
    quads.push_back({a.texture, {a.corner[0], a.corner[1], a.corner[2], b.corner[1]}});
  }
  return quads;
}

class HudDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hud_test::ForgetFatal();
    hud_test::WriteFiles(folder_, hud_test::Files());
    hud_ = hud_test::MakeHud();
    // Sprites of the tests' own, whatever the files held.
    hud_->spriteCount = 300;
    hud_->hudCharsBase = 100;
    hud_->hudCharsCount = 132;
    for (int k = 0; k < 132; ++k) Set(100 + k, {k / 256.0f, 0.5f, 4 / 256.0f, -8 / 256.0f, 0, 0, 4, 8});
    for (int d = 0; d < 13; ++d) Set(19 + d, {d / 16.0f, 1.0f, 1 / 16.0f, -1 / 16.0f, 0, 1, 9, 12});
    Set(31, {12 / 16.0f, 1, 0.02f, -0.05f, 0, 1, 4, 12});  // "." is narrower
  }
  void TearDown() override { hud_test::ForgetFatal(); }

  void Set(int n, const HudSprite& s) { hud_->sprites[n] = s; }
  std::vector<Quad> Take() { return Quads(recorder_.Take()); }

  TempFolder folder_{"hud_draw", TempFolder::ENTER};
  RecordingRasteriser recorder_;
  std::unique_ptr<Hud> hud_;
};

TEST_F(HudDrawTest, QuadAtAngleZeroAndMirrored) {
  Set(5, {0.25f, 0.75f, 0.125f, -0.0625f, 7, 9, 32, 16});
  hud_->DrawQuad(10, 20, 30, 40, 5, 0.0f, 1, 2, 3);
  hud_->DrawSprite(10, 20, 5, 0.0f, 255, 255, 255);
  hud_->DrawSprite(10, 20, 5, HUD_MIRROR, 255, 255, 255);
  const std::vector<Quad> q = Take();
  ASSERT_EQ(q.size(), 3u);
  struct Expect {
    float left, top, right, bottom, uLeft, uRight;
  };
  const Expect expects[] = {{10, 20, 40, 60, 0.25f, 0.375f},
                            {17, 29, 49, 45, 0.25f, 0.375f},   // the configured place added
                            {10, 20, 42, 36, 0.375f, 0.25f}};  // corner exactly at (x, y)
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Expect& e = expects[i];
    const RecordedCorner* c = q[i].corner;
    EXPECT_EQ(q[i].texture, 3);
    EXPECT_EQ(c[0].x, e.left);
    EXPECT_EQ(c[0].y, e.top);
    EXPECT_EQ(c[1].x, e.left);
    EXPECT_EQ(c[1].y, e.bottom);
    EXPECT_EQ(c[2].x, e.right);
    EXPECT_EQ(c[2].y, e.bottom);
    EXPECT_EQ(c[3].x, e.right);
    EXPECT_EQ(c[3].y, e.top);
    EXPECT_FLOAT_EQ(c[0].s, e.uLeft);
    EXPECT_FLOAT_EQ(c[1].s, e.uLeft);
    EXPECT_FLOAT_EQ(c[2].s, e.uRight);
    EXPECT_FLOAT_EQ(c[3].s, e.uRight);
    EXPECT_FLOAT_EQ(c[0].t, 0.25f);    // t = 1 - v
    EXPECT_FLOAT_EQ(c[1].t, 0.3125f);  // v + dv
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(c[k].z, 1.0f);
      EXPECT_EQ(c[k].a, 255);
    }
  }
  EXPECT_EQ(q[0].corner[0].r, 1);
  EXPECT_EQ(q[0].corner[2].b, 3);
}

TEST_F(HudDrawTest, TurnedQuadsRotateTheConfiguredRectangleAboutThePivot) {
  struct Case {
    float angle, pivotX, pivotY, x, y;
  };
  const Case cases[] = {{0.3f, 64, 64, 0, 0},        {kPi / 2, 64, 64, 10, -5},
                        {kPi, 46.5f, 0.5f, -300, 200}, {-1.0f, 143.5f, 0.5f, 200, 180},
                        {5.0f, 0, 0, 1, 1}};
  Set(7, {0.5f, 0.5f, 0.25f, -0.125f, 40, 12, 20, 6});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    hud_->pivotX = c.pivotX;
    hud_->pivotY = c.pivotY;
    hud_->DrawSprite(c.x, c.y, 7, c.angle, 255, 255, 255);
    hud_->DrawFadedSprite(c.x, c.y, 7, c.angle, 128.0f);
    const std::vector<Quad> q = Take();
    ASSERT_EQ(q.size(), 2u);
    const double offsets[4][2] = {{0, 0}, {0, 6}, {20, 6}, {20, 0}};
    for (const Quad& quad : q) {
      for (int k = 0; k < 4; ++k) {
        const double dx = 40 + offsets[k][0] - c.pivotX;
        const double dy = 12 + offsets[k][1] - c.pivotY;
        const double cs = std::cos(double(c.angle)), sn = std::sin(double(c.angle));
        EXPECT_NEAR(quad.corner[k].x, c.x + cs * dx - sn * dy + c.pivotX, 1e-3);
        EXPECT_NEAR(quad.corner[k].y, c.y + cs * dy + sn * dx + c.pivotY, 1e-3);
      }
      EXPECT_FLOAT_EQ(quad.corner[0].s, 0.5f);  // never mirrored
      EXPECT_FLOAT_EQ(quad.corner[2].s, 0.75f);
    }
    EXPECT_EQ(q[1].corner[0].a, 128);
    EXPECT_EQ(q[1].corner[0].r, 255);
  }
}

TEST_F(HudDrawTest, FadedSpriteAtItsPlaceAndPanelInsetBehindTheQuads) {
  Set(2, {0.0f, 1.0f, 0.5f, -0.5f, 3, 4, 50, 60});
  hud_->DrawSprite(0, 0, 2, 0.0f, 255, 255, 255);
  const std::vector<Quad> opaque = Take();
  ASSERT_EQ(opaque.size(), 1u);
  hud_->DrawFadedSprite(100, 50, 2, 0.0f, 77.0f);
  hud_->DrawPanel(100, 50, 200, 90, 2, 180.0f);
  const std::vector<Quad> q = Take();
  ASSERT_EQ(q.size(), 2u);  // the translucent buckets in texture order
  const Quad& faded = q[0];
  const Quad& panel = q[1];
  EXPECT_EQ(faded.texture, 3);
  EXPECT_EQ(faded.corner[0].x, 103.0f);
  EXPECT_EQ(faded.corner[0].y, 54.0f);
  EXPECT_EQ(faded.corner[2].x, 153.0f);
  EXPECT_EQ(faded.corner[2].y, 114.0f);
  EXPECT_EQ(faded.corner[0].a, 77);
  EXPECT_EQ(faded.corner[0].g, 255);
  EXPECT_EQ(panel.texture, 4);
  EXPECT_EQ(panel.corner[0].x, 103.0f);  // the sprite's place is an inset ..
  EXPECT_EQ(panel.corner[0].y, 54.0f);
  EXPECT_EQ(panel.corner[1].x, 103.0f);
  EXPECT_EQ(panel.corner[1].y, 140.0f);  // .. the size reaches (x + w, y + h)
  EXPECT_EQ(panel.corner[2].x, 300.0f);
  EXPECT_EQ(panel.corner[3].y, 54.0f);
  EXPECT_EQ(panel.corner[0].r, 1);
  EXPECT_EQ(panel.corner[0].a, 180);
  EXPECT_LT(panel.corner[0].z, opaque[0].corner[0].z);  // behind the quads (larger is nearer)
  EXPECT_FLOAT_EQ(panel.corner[2].s, 0.5f);
}

TEST_F(HudDrawTest, NumbersRightAlignInFiveDigitWidths) {
  struct Case {
    const char* text;
    int colour;
    float firstLeft;     // of the first glyph drawn
    size_t drawn;
    uint8_t r, g, b;
  };
  // Digit width 9, digit place (0, 1); "." 4 wide.
  const Case cases[] = {
      {"123", 0, 1000 + 2 * 9 + 10, 3, 255, 255, 255},
      {"1234567", 1, 1000 - 2 * 9 + 10, 7, 0, 255, 0},
      {"-1.5", 2, 1000 + 9 + 10, 4, 255, 0, 0},
      {"+0", 3, 0, 0, 0, 0, 0},  // an unknown colour draws nothing
      {"a7", 0, 1000 + 3 * 9 + 10 + 9, 1, 255, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(hud_->DrawNumber(1000, 50, c.text, c.colour), int(std::strlen(c.text)));
    const std::vector<Quad> q = Take();
    ASSERT_EQ(q.size(), c.drawn);
    if (c.drawn == 0) continue;
    EXPECT_EQ(q[0].corner[0].x, c.firstLeft);
    EXPECT_EQ(q[0].corner[0].y, 51.0f);
    EXPECT_EQ(q[0].corner[0].r, c.r);
    EXPECT_EQ(q[0].corner[0].g, c.g);
    EXPECT_EQ(q[0].corner[0].b, c.b);
  }
  hud_->DrawNumber(0, 0, "-1.5+", 0);
  const std::vector<Quad> q = Take();
  ASSERT_EQ(q.size(), 5u);
  const float sprites[] = {30, 20, 31, 24, 29};  // "-", "1", ".", "5", "+"
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(q[i].corner[0].s, (sprites[i] - 19) / 16.0f);
  EXPECT_EQ(q[3].corner[0].x - q[2].corner[0].x, 4.0f);  // after the narrow "."
}

TEST_F(HudDrawTest, TextAlignsMapsCharactersAndSkipsWhatTheFontLacks) {
  // Glyph width 4 except "W" (code 87) of 10.
  hud_->sprites[100 + 87 - 32].w = 10;
  hud_->charMap[0] = {0xE9, 0, 34};   // e acute drawn as glyph 34 ('"')
  hud_->charMap[1] = {0xFF, 0, 200};  // beyond the font
  hud_->charMapCount = 2;
  struct Case {
    const char* text;
    int align, box;
    float firstLeft;
    size_t drawn;
  };
  const Case cases[] = {
      {"ab", 0, 0, 50, 2},
      {"ab", 1, 100, 50 + 50 - 4, 2},
      {"WWW", 1, 20, 50 + 10 - 15, 3},  // wider than the box: half the excess left of x
      {"ab", 2, 0, 50 - 8, 2},
      {"ab", 3, 100, 50 + 92, 2},
      {"", 0, 0, 0, 0},
      {"a\nb", 0, 0, 50, 2},          // a control character advances a space
      {"a\xFF" "b", 0, 0, 50, 2},     // mapped beyond the font: a space's advance
      {"\xC0", 0, 0, 50, 1},          // unmapped: the space glyph
      {"\xE9", 0, 0, 50, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    hud_->DrawText(c.text, 50, 7, c.align, c.box, hud_->hudCharsBase);
    const std::vector<Quad> q = Take();
    ASSERT_EQ(q.size(), c.drawn);
    if (c.drawn == 0) continue;
    EXPECT_EQ(q[0].corner[0].x, c.firstLeft);
    EXPECT_EQ(q[0].corner[0].y, 7.0f);
    EXPECT_EQ(q.back().corner[0].r, 255);
    if (c.drawn == 2) {
      EXPECT_EQ(q[1].corner[0].x - q[0].corner[0].x, std::strlen(c.text) == 3 ? 8.0f : 4.0f);
    }
  }
  hud_->DrawText("\xE9\xC0", 0, 0, 0, 0, hud_->hudCharsBase);
  const std::vector<Quad> q = Take();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_FLOAT_EQ(q[0].corner[0].s, 2 / 256.0f);  // glyph 34
  EXPECT_FLOAT_EQ(q[1].corner[0].s, 0.0f);        // the space
  hud_->DrawText("a", 0, 0, 0, 0, 12345);          // not a font: nothing
  EXPECT_TRUE(Take().empty());
}

TEST_F(HudDrawTest, WrappedTextBreaksBeforeTheWordThatReachesTheWidth) {
  for (int k = 0; k < 132; ++k) hud_->sprites[100 + k].w = 10;
  hud_->sprites[100].x = 1;  // the space's configured offset is added
  // Words of 150 units: 14 letters and a space.
  const std::string word = "abcdefghijklmn ";
  hud_->DrawWrappedText((word + word + word + word + word).c_str(), -240, -200, 400);
  std::vector<Quad> q = Take();
  ASSERT_EQ(q.size(), 75u);
  for (int w = 0; w < 5; ++w) {
    SCOPED_TRACE(w);
    const Quad& first = q[w * 15];
    EXPECT_EQ(first.corner[0].x, -240.0f + (w % 2) * 150);
    EXPECT_EQ(first.corner[0].y, -200.0f + (w / 2) * 12);
    EXPECT_EQ(q[w * 15 + 14].corner[0].x, first.corner[0].x + 141);
  }
  // A first word wider than the width leaves the first line empty.
  hud_->DrawWrappedText("abcdefghijklmnopqrstuvwxyzabcdefghijklmn ab", 0, 0, 200);
  q = Take();
  ASSERT_EQ(q.size(), 43u);
  EXPECT_EQ(q[0].corner[0].y, 12.0f);
  EXPECT_EQ(q[0].corner[0].x, 0.0f);
  EXPECT_EQ(q[41].corner[0].y, 24.0f);  // and the next word starts a line of its own
  EXPECT_EQ(q[41].corner[0].x, 0.0f);
  // A text opening with a space is a single word.
  hud_->DrawWrappedText(" ab cd", 0, 0, 25);
  q = Take();
  ASSERT_EQ(q.size(), 6u);
  EXPECT_EQ(q[5].corner[0].y, 12.0f);
  EXPECT_EQ(q[5].corner[0].x, 50.0f);
  // Nothing while the slot holds a picture without the HUD font.
  for (uint8_t* flag : {&hud_->wordPictureLoaded, &hud_->resultPictureLoaded, &hud_->mapPictureLoaded}) {
    *flag = 1;
    hud_->DrawWrappedText("ab", 0, 0, 400);
    EXPECT_TRUE(Take().empty());
    *flag = 0;
  }
}

TEST_F(HudDrawTest, TextWidthOfTheBox) {
  for (int k = 0; k < 132; ++k) hud_->sprites[100 + k].w = 10;
  hud_->sprites[100 + 'x' - 32].w = 1.5f;  // the running sum is truncated
  struct Case {
    std::string text;
    int width;
  };
  const Case cases[] = {{"", 200},
                        {std::string(15, 'a'), 200},
                        {std::string(17, 'a') + "x", 200},  // 171.5 -> 171
                        {std::string(18, 'a'), 200},
                        {std::string(19, 'a'), 210},
                        {std::string(19, 'a') + "xx", 212}};  // 191, 192
  for (const Case& c : cases) EXPECT_EQ(hud_->TextWidth(c.text.c_str()), c.width) << c.text;
}

}  // namespace
