// The Hud's configuration from small hand-written files: every section's
// sprites and base, colours, texts and their layout, rival names, words and
// the character map; bottom-anchored sprites at 800 x 600; the anchors;
// empty sections; the malformed files, each fatal naming file and key; the
// big words' picture uploads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "core/CfgList.h"
#include "core/Engine.h"
#include "render/Rasteriser.h"
#include "terrain/DrawRecorder.h"

namespace {

using hud_test::AtlasLine;
using hud_test::Files;

constexpr int kHudChars = HUD_ATLAS_SPRITES;                          // 73
constexpr int kResults = kHudChars + hud_test::kHudGlyphs;            // 205
constexpr int kResultChars = kResults + HUD_RESULT_SPRITES;           // 229
constexpr int kQuickMenu = kResultChars + hud_test::kResultGlyphs;    // 325
constexpr int kReplay = kQuickMenu + HUD_QUICK_MENU_SPRITES;          // 338
constexpr int kWords = kReplay + HUD_REPLAY_SPRITES;                  // 377

class HudConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hud_test::ForgetFatal();
    savedHalfHeight_ = gScreenHalfHeight;
    gScreenHalfHeight = 240.0f;
  }
  void TearDown() override {
    gScreenHalfHeight = savedHalfHeight_;
    hud_test::ForgetFatal();
  }
  std::unique_ptr<Hud> Build(const Files& files) {
    hud_test::WriteFiles(folder_, files);
    return hud_test::MakeHud();
  }
  static void ExpectSprite(const HudSprite& s, const AtlasLine& l, float shiftY = 0.0f) {
    EXPECT_FLOAT_EQ(s.u, l.u / 256.0f);
    EXPECT_FLOAT_EQ(s.v, 1.0f - l.v / 256.0f);
    EXPECT_FLOAT_EQ(s.du, l.w / 256.0f);
    EXPECT_FLOAT_EQ(s.dv, -l.h / 256.0f);
    EXPECT_EQ(s.x, float(l.x));
    EXPECT_EQ(s.y, float(l.y) + shiftY);
    EXPECT_EQ(s.w, float(l.w));
    EXPECT_EQ(s.h, float(l.h));
  }

  TempFolder folder_{"hud_config", TempFolder::ENTER};
  float savedHalfHeight_ = 0.0f;
};

TEST_F(HudConfigTest, ReadsEverySection) {
  auto hud = Build(Files());
  ASSERT_FALSE(gFatalPending);
  EXPECT_EQ(hud->hudCharsBase, kHudChars);
  EXPECT_EQ(hud->hudCharsCount, hud_test::kHudGlyphs);
  EXPECT_EQ(hud->resultBase, kResults);
  EXPECT_EQ(hud->resultCharsBase, kResultChars);
  EXPECT_EQ(hud->resultCharsCount, hud_test::kResultGlyphs);
  EXPECT_EQ(hud->quickMenuBase, kQuickMenu);
  EXPECT_EQ(hud->replayBase, kReplay);
  EXPECT_EQ(hud->spriteCount, kWords + 3 + 2 + 1 + 4 + 11);
  for (int n : {0, 5, 19, 42, 72}) ExpectSprite(hud->sprites[n], hud_test::AtlasSprite(n));
  ExpectSprite(hud->sprites[kHudChars + 33], hud_test::HudGlyph(33));
  ExpectSprite(hud->sprites[kResults + 23], hud_test::ScreenSprite(23));
  ExpectSprite(hud->sprites[kResultChars + 95], hud_test::ResultGlyph(95));
  ExpectSprite(hud->sprites[kReplay + 38], hud_test::ScreenSprite(38));

  ASSERT_EQ(hud->colourCount, 8);
  EXPECT_EQ(hud->colours[0].g, 255);
  EXPECT_EQ(hud->colours[3].r, 180);
  EXPECT_EQ(hud->colours[3].g, 220);
  EXPECT_EQ(hud->colours[7].r, 255);
  EXPECT_EQ(hud->colours[7].g, 0);

  const char* results[] = {"Name", "Time", "Penalty", "Total", "Next", "Replay", "Leave", "Points", "Gates"};
  for (int k = 0; k < 9; ++k) EXPECT_STREQ(hud->resultTexts[k].text, results[k]);
  EXPECT_STREQ(hud->resultTexts[9].text, "");
  EXPECT_STREQ(hud->quickMenuTexts[3].text, "Leave");
  EXPECT_STREQ(hud->errorTexts[1], "Disk full");
  EXPECT_STREQ(hud->errorTexts[2], "");
  EXPECT_STREQ(hud->headTexts[2], "Leave the race?");
  EXPECT_STREQ(hud->buttonTexts[0], "Yes");
  EXPECT_STREQ(hud->buttonTexts[2], "Save");

  ASSERT_EQ(hud->rivalNameCount, 3);
  EXPECT_STREQ(hud->rivalNames[1].name, "B\xE9la Szabo");
  EXPECT_EQ(hud->rivalNames[2].used, 1);
  EXPECT_EQ(hud->rivalNames[3].used, 0);

  ASSERT_EQ(hud->wordCount, 5);
  const int counts[] = {3, 2, 1, 4, 11};
  int first = kWords;
  for (int w = 0; w < 5; ++w) {
    EXPECT_EQ(hud->words[w].first, first);
    EXPECT_EQ(hud->words[w].count, counts[w]);
    first += counts[w];
  }
  const HudSprite& piece = hud->sprites[hud->words[3].first + 2];  // Txt2=120,140,60,40
  EXPECT_FLOAT_EQ(piece.u, 120 / 256.0f);
  EXPECT_FLOAT_EQ(piece.v, 1.0f - 140 / 256.0f);
  EXPECT_FLOAT_EQ(piece.dv, -40 / 256.0f);
  EXPECT_EQ(piece.x, 0.0f);
  EXPECT_EQ(piece.y, 0.0f);

  ASSERT_EQ(hud->charMapCount, 3);
  EXPECT_EQ(hud->charMap[1].character, 0xC0);
  EXPECT_EQ(hud->charMap[1].glyph, 129);

  EXPECT_EQ(hud->pivotX, 64.0f);
  EXPECT_EQ(hud->pivotY, 64.0f);
  EXPECT_EQ(hud->loadedWord, -1);
  EXPECT_EQ(hud->hudPictureLoaded + hud->wordPictureLoaded + hud->resultPictureLoaded +
                hud->replayPictureLoaded + hud->mapPictureLoaded, 0);
  EXPECT_EQ(hud->boxState, 0);
  for (uint8_t level : hud->damageLevels) EXPECT_EQ(level, 0);
}

TEST_F(HudConfigTest, TextBlocksLaidOutFromTheirSprites) {
  auto hud = Build(Files());
  // ScreenSprite(n): place (100 + n, 200 + n), width 20 + n.
  struct Block {
    const HudTextBlock& block;
    float x, y, width, height;
  };
  const Block blocks[] = {
      {hud->resultTexts[0], 100 + 20, 205, 180, 12},
      {hud->resultTexts[1], 300, 205, 65, 12},
      {hud->resultTexts[2], 365, 205, 72, 12},
      {hud->resultTexts[3], 437, 205, 60, 12},
      {hud->resultTexts[4], 114 + 34 - 15, 219, 0, 0},
      {hud->resultTexts[5], 117 + 37 - 15, 222, 0, 0},
      {hud->resultTexts[6], 120 + 15, 225, 0, 0},
      {hud->resultTexts[7], 437, 205, 60, 12},
      {hud->resultTexts[8], 437, 205, 60, 12},
      {hud->quickMenuTexts[0], -80, 205, 180, 12},
      {hud->quickMenuTexts[1], 103 + 23 - 15, 208, 0, 0},
      {hud->quickMenuTexts[2], 106 + 15, 211, 0, 0},
      {hud->quickMenuTexts[3], 109 + 29 - 15, 214, 0, 0},
  };
  int k = 0;
  for (const Block& b : blocks) {
    SCOPED_TRACE(k++);
    EXPECT_EQ(b.block.x, b.x);
    EXPECT_EQ(b.block.y, b.y);
    EXPECT_EQ(b.block.width, b.width);
    EXPECT_EQ(b.block.height, b.height);
  }
}

TEST_F(HudConfigTest, BottomAnchoredSpritesFollowTheScreenHeight) {
  gScreenHalfHeight = 300.0f;  // 800 x 600
  auto hud = Build(Files());
  ASSERT_FALSE(gFatalPending);
  for (int n : {0, 12}) ExpectSprite(hud->sprites[kQuickMenu + n], hud_test::ScreenSprite(n), 60.0f);
  for (int n : {0, 20}) ExpectSprite(hud->sprites[kReplay + n], hud_test::ScreenSprite(n), 60.0f);
  for (int n : {21, 38}) ExpectSprite(hud->sprites[kReplay + n], hud_test::ScreenSprite(n));
  ExpectSprite(hud->sprites[kResults + 3], hud_test::ScreenSprite(3));
  ExpectSprite(hud->sprites[72], hud_test::AtlasSprite(72));
}

TEST_F(HudConfigTest, AnchorsOfTheDisplaySize) {
  gOptions.Set("Width", "800");
  gOptions.Set("Height", "600");
  SetHudAnchors();
  const int32_t at800[8] = {-394, 230, 200, 230, 266, -294, -394, -294};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(gHudAnchors[k], at800[k]) << k;
  gOptions.Set("Width", "640");
  gOptions.Set("Height", "480");
  SetHudAnchors();
  const int32_t at640[8] = {-314, 170, 120, 170, 186, -234, -314, -234};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(gHudAnchors[k], at640[k]) << k;
}

TEST_F(HudConfigTest, EmptySectionsAddNothing) {
  Files files;
  files.resultChars = "[ResultChars]\nTxt1=0,0,1,1,0,0\n";  // no Txt0: nothing is read
  files.resultTexts = "";
  files.tail = "";
  files.driver = "[Driver]\n";
  files.words = "[Texture0]\nTxt0=0,0,8,8\n[Texture1]\nTxt0=0,0,8,8\nTxt1=8,0,8,8\n"
                "[Texture2]\nTxt0=0,0,8,8\n[Texture3]\nTxt0=0,0,8,8\nTxt1=8,0,8,8\nTxt2=16,0,8,8\n"
                "[Texture5]\nTxt0=0,0,8,8\n";
  auto hud = Build(files);
  ASSERT_FALSE(gFatalPending);
  EXPECT_EQ(hud->resultCharsBase, kResultChars);
  EXPECT_EQ(hud->quickMenuBase, kResultChars);
  EXPECT_EQ(hud->resultCharsCount, 0);
  EXPECT_STREQ(hud->resultTexts[0].text, "");
  EXPECT_EQ(hud->rivalNameCount, 0);
  ASSERT_EQ(hud->wordCount, 4);  // Texture4 is missing: Texture5 is never read
  EXPECT_EQ(hud->words[1].count, 2);
  EXPECT_EQ(hud->words[3].first, hud->words[2].first + 1);
  EXPECT_EQ(hud->words[3].count, 3);
}

TEST_F(HudConfigTest, MalformedConfigurationIsFatalNamingFileAndKey) {
  struct Case {
    const char* name;
    void (*change)(Files*);
    const char* named;  // in the message
  };
  const Case cases[] = {
      {"a word for a number",
       [](Files* f) { f->hudTextures.replace(f->hudTextures.find("Txt3=") + 5, 3, "x,"); },
       "Cfg\\Hud.cfg: [HudTextures] Txt3"},
      {"72 atlas sprites", [](Files* f) { f->hudTextures = "[HudTextures]\n" + hud_test::SpriteLines(72, hud_test::AtlasSprite); },
       "[HudTextures] Txt72"},
      {"23 result sprites", [](Files* f) { f->resultTextures = "[ResultTextures]\n" + hud_test::SpriteLines(23, hud_test::ScreenSprite); },
       "[ResultTextures]"},
      {"12 pause-menu sprites", [](Files* f) { f->quickMenuTextures = "[QuickMenuTextures]\n" + hud_test::SpriteLines(12, hud_test::ScreenSprite); },
       "[QuickMenuTextures]"},
      {"38 replay sprites", [](Files* f) { f->replayTextures = "[ReplayTextures]\n" + hud_test::SpriteLines(38, hud_test::ScreenSprite); },
       "[ReplayTextures] Txt38"},
      {"more sprites than 600", [](Files* f) { f->hudChars = "[HudChars]\n" + hud_test::SpriteLines(540, hud_test::HudGlyph); },
       "[HudChars] Txt527"},
      {"a colour of two numbers", [](Files* f) { f->colours = "[Colors]\nColor0=1,2\n"; }, "[Colors] Color0"},
      {"nine colours", [](Files* f) { f->colours += "Color8=1,2,3\n"; }, "[Colors] Color8"},
      {"a result text of 28 characters",
       [](Files* f) { f->resultTexts = "[ResultTexts]\nTexts=Name," + std::string(28, 'a') + "\n"; },
       "[ResultTexts] Texts"},
      {"thirteen result texts", [](Files* f) { f->resultTexts = "[ResultTexts]\nTexts=a,b,c,d,e,f,g,h,i,j,k,l,m\n"; },
       "[ResultTexts] Texts"},
      {"five pause-menu texts", [](Files* f) { f->quickMenuTexts = "[QuickMenuTexts]\nTexts=a,b,c,d,e\n"; },
       "[QuickMenuTexts] Texts"},
      {"an error text of 64 characters", [](Files* f) { f->tail = "[Errors]\nError0=" + std::string(64, 'e') + "\n"; },
       "[Errors] Error0"},
      {"six errors", [](Files* f) { f->tail = "[Errors]\nError0=a\nError1=b\nError2=c\nError3=d\nError4=e\nError5=f\n"; },
       "[Errors] Error5"},
      {"eight heads", [](Files* f) { f->tail = "[Heads]\nHead0=a\nHead1=a\nHead2=a\nHead3=a\nHead4=a\nHead5=a\nHead6=a\nHead7=a\n"; },
       "[Heads] Head7"},
      {"seven buttons", [](Files* f) { f->tail = "[Buttons]\nButton=a,b,c,d,e,f,g\n"; }, "[Buttons] Button"},
      {"a rival name of 32 characters", [](Files* f) { f->driver = "[Driver]\nNames=Al," + std::string(32, 'n') + "\n"; },
       "Cfg\\Driver.cfg: [Driver] Names"},
      {"21 rival names", [](Files* f) { f->driver = "[Driver]\nNames=a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u\n"; },
       "[Driver] Names"},
      {"a word piece of three numbers", [](Files* f) { f->words = "[Texture0]\nTxt0=0,0,8\n"; },
       "Cfg\\Words.cfg: [Texture0] Txt0"},
      {"digits word of ten pieces",
       [](Files* f) { f->words.replace(f->words.find("Txt10=100,200,6,16\n"), 19, ""); },
       "[Texture4] Txt10"},
      {"digits word of twelve pieces", [](Files* f) { f->words += "Txt11=0,0,1,1\n"; }, "[Texture4] Txt11"},
      {"seven words", [](Files* f) { f->words += "[Texture5]\nTxt0=0,0,1,1\n[Texture6]\nTxt0=0,0,1,1\n"; },
       "[Texture6] Txt0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files files;
    c.change(&files);
    testing::internal::CaptureStderr();
    auto hud = Build(files);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gFatalPending);
    EXPECT_LE(hud->spriteCount, HUD_SPRITE_CAPACITY);
    EXPECT_NE(said.find(c.named), std::string::npos) << said;
    hud_test::ForgetFatal();
  }
}

TEST_F(HudConfigTest, BigWordUploadsItsPictureOnlyWhenTheWordChanges) {
  terrain_test::RecordingRasteriser recorder;
  auto hud = Build(Files());
  const auto remove = [](int word) {
    std::filesystem::remove("car/hud/Word" + std::to_string(word) + "256.32");
    PlatformForgetDirectories();
  };
  hud->DrawBigWord(0, 0, 1.0f, 1, 0, 255.0f);
  EXPECT_EQ(hud->loadedWord, 1);
  EXPECT_EQ(hud->wordPictureLoaded, 1);
  remove(1);  // a second upload of word 1 would now be fatal
  for (int frame = 0; frame < 3; ++frame) hud->DrawBigWord(0, 0, 0.5f, 1, 0, 255.0f);
  EXPECT_FALSE(gFatalPending);
  hud->DrawBigWord(0, 0, 1.0f, 2, 0, 255.0f);
  EXPECT_EQ(hud->loadedWord, 2);
  EXPECT_FALSE(gFatalPending);
  hud->DrawBigWord(0, 0, 1.0f, 1, 0, 255.0f);  // back to word 1: uploaded again
  EXPECT_TRUE(gFatalPending);
  hud_test::ForgetFatal();
  // A picture of another screen in the slot makes the word load again.
  hud->DrawBigWord(0, 0, 1.0f, 2, 0, 255.0f);
  EXPECT_EQ(hud->loadedWord, 2);
  hud->hudPictureLoaded = 1;
  hud->wordPictureLoaded = 0;
  remove(2);
  hud->DrawBigWord(0, 0, 1.0f, 2, 0, 255.0f);
  EXPECT_TRUE(gFatalPending);
  hud_test::ForgetFatal();
  recorder.Take();
}

TEST_F(HudConfigTest, BigWordsCentredWithTheTimeUnderTheLastWord) {
  terrain_test::RecordingRasteriser recorder;
  auto hud = Build(Files());
  // Word 0: pieces of 40, 40 and 20 texels, 30 high; zoom 0.5 x 256 = 128.
  hud->DrawBigWord(0, 0, 0.5f, 0, 0, 200.0f);
  std::vector<terrain_test::RecordedTriangle> t = recorder.Take();
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0].corner[0].x, -25.0f);  // total 50
  EXPECT_EQ(t[0].corner[0].y, -7.0f);   // int(0 - 15 / 2)
  EXPECT_EQ(t[0].corner[2].x, -5.0f);
  EXPECT_EQ(t[0].corner[2].y, 8.0f);
  EXPECT_EQ(t[2].corner[0].x, -5.0f);
  EXPECT_EQ(t[4].corner[2].x, 25.0f);
  EXPECT_EQ(t[0].corner[0].a, 200);
  EXPECT_EQ(t[0].texture, 3);
  // Word 3 hangs below y; 3723 s = 01:02:03 in word 4's digits under it.
  hud->DrawBigWord(10, 100, 1.0f, 3, 3723999, 255.0f);
  t = recorder.Take();
  ASSERT_EQ(t.size(), 2u * (4 + 8));
  EXPECT_EQ(t[0].corner[0].x, 10.0f - 120);  // total 240
  EXPECT_EQ(t[0].corner[0].y, 100.0f - 40);
  const int penStart = int(-110 + 76.8f);
  const float expectedLeft[8] = {0, 10, 20, 26, 36, 46, 52, 62};  // "01:02:03", ":" 6 wide
  const float digitU[8] = {0, 10, 100, 0, 20, 100, 0, 30};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const auto& corner = t[2 * (4 + k)].corner[0];
    EXPECT_EQ(corner.x, float(penStart) + expectedLeft[k]);
    EXPECT_EQ(corner.y, float(int(60.0f + (16.0f + 25.6f))));
    EXPECT_FLOAT_EQ(corner.s, digitU[k] / 256.0f);
  }
  // A word the configuration does not have draws nothing; a negative time shows 00:00:00.
  hud->DrawBigWord(0, 0, 1.0f, 5, 0, 255.0f);
  EXPECT_TRUE(recorder.Take().empty());
  hud->DrawBigWord(0, 0, 1.0f, 3, -5000, 255.0f);
  t = recorder.Take();
  ASSERT_EQ(t.size(), 24u);
  EXPECT_FLOAT_EQ(t[2 * 4].corner[0].s, 0.0f);
  EXPECT_FALSE(gFatalPending);
}

}  // namespace
