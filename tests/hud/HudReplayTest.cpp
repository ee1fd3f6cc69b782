// The replay bar and the confirmation box through the recording rasteriser,
// worked with the scripted mouse and keyboard: the bar's pieces, hover and
// highlight, choosing on the press, collapsing and the keys that expand it;
// the box's size and place, its hover rectangles, confirming, cancelling,
// Escape, Tab and Enter, dragging by the title strip, and the leave item it
// hands to the screen underneath.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../core/ScriptedInput.h"
#include "HudFixture.h"
#include "car/CarManagger.h"
#include "core/Input.h"
#include "core/Vec3.h"
#include "physics/CarPhysics.h"
#include "render/Rasteriser.h"
#include "terrain/DrawRecorder.h"

namespace {

using terrain_test::RecordedTriangle;
using terrain_test::RecordingRasteriser;

constexpr int kShared = 3;  // MakeHud's texture indices
constexpr int kPanel = 4;

// [ReplayTextures] sprite n of this test: texel corner ((n % 8) * 32,
// (n / 8) * 30), told apart from the HUD font's glyphs (rows 160 on); size
// and place by role.
struct ReplayLayout {
  int w, h, x, y;
};
ReplayLayout Layout(int n) {
  if (n <= 2) return {150, 34, -215 + 150 * n, 200};   // bar pieces
  if (n <= 4) return {24, 26, 187, 204};                // collapse
  if (n <= 6) return {40, 18, 175, 222};                // expand
  if (n <= 19) return {26, 26, -204 + 30 * (n - 7), 204};  // items 0..12
  if (n == 20) return {12, 16, 0, 0};                   // pointer
  if (n >= 22 && n <= 27) return {60, 18, 0, 0};        // box buttons
  if (n == 36) return {64, 14, 0, 0};                   // title strip
  if (n == 38) return {64, 14, 1, 1};                   // box panel, inset a unit
  return {1, 1, 0, 0};
}
hud_test::AtlasLine ReplaySprite(int n) {
  const ReplayLayout l = Layout(n);
  return {n % 8 * 32, n / 8 * 30, l.w, l.h, l.x, l.y};
}

int GlyphWidth(char c) { return hud_test::HudGlyphWidth(c - 32); }
int Width(const std::string& text) {
  int width = 0;
  for (char c : text) width += GlyphWidth(c);
  return width;
}

const std::string kShortMessage = "Leave the race?";
const std::string kLongMessage = "Leave the race now and lose every gate you have driven so far?";

// One drawn quad: a replay sprite (-1 otherwise), a HUD glyph (0
// otherwise), its texture, corners 0 and 2 and its alpha.
struct Drawn {
  int texture;
  int sprite;
  char glyph;
  float x, y, right, bottom;
  uint8_t alpha;
};

std::vector<Drawn> Quads(const std::vector<RecordedTriangle>& triangles) {
  std::vector<Drawn> out;
  for (size_t i = 0; i + 1 < triangles.size(); i += 2) {
    const auto& c0 = triangles[i].corner[0];
    const auto& c2 = triangles[i].corner[2];
    const int u = int(std::lround(c0.s * 256));
    const int v = int(std::lround(c0.t * 256));
    Drawn d{triangles[i].texture, -1, 0, c0.x, c0.y, c2.x, c2.y, c0.a};
    if (d.texture == kShared && v >= 160) {
      d.glyph = char(32 + (v - 160) / 11 * 16 + u / 8);
    } else if (d.texture == kShared && u % 32 == 0 && v % 30 == 0) {
      d.sprite = v / 30 * 8 + u / 32;
    }
    out.push_back(d);
  }
  return out;
}

std::vector<int> SpritesOf(const std::vector<Drawn>& drawn) {
  std::vector<int> sprites;
  for (const Drawn& d : drawn) {
    if (d.sprite >= 0) sprites.push_back(d.sprite);
  }
  return sprites;
}

const Drawn* FindSprite(const std::vector<Drawn>& drawn, int sprite, int nth = 0) {
  for (const Drawn& d : drawn) {
    if (d.sprite == sprite && d.texture == kShared && nth-- == 0) return &d;
  }
  return nullptr;
}

// The glyph runs drawn, each with the place of its first glyph.
struct Text {
  std::string text;
  float x, y;
};
std::vector<Text> Texts(const std::vector<Drawn>& drawn) {
  std::vector<Text> texts;
  float pen = 0;
  bool inRun = false;
  for (const Drawn& d : drawn) {
    if (d.glyph == 0) {
      inRun = false;
      continue;
    }
    if (!inRun || d.x < pen - 0.01f || d.y != texts.back().y) {
      texts.push_back({"", d.x, d.y});
    }
    // Spaces have glyphs too in this font, so a run has no gaps.
    texts.back().text += d.glyph;
    pen = d.x + float(GlyphWidth(d.glyph));
    inRun = true;
  }
  return texts;
}
const Text* FindText(const std::vector<Text>& texts, const std::string& text) {
  for (const Text& t : texts) {
    if (t.text == text) return &t;
  }
  return nullptr;
}

class HudReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hud_test::ForgetFatal();
    hud_test::Files files;
    files.replayTextures = "[ReplayTextures]\n" + hud_test::SpriteLines(HUD_REPLAY_SPRITES, ReplaySprite);
    files.tail = "[Errors]\nError0=Saved\nError1=Damaged\nError2=Full\nError3=" + kShortMessage +
                 "\nError4=" + kLongMessage +
                 "\n[Heads]\nHead0=Message\nHead1=Leave\nHead2=Replay\n"
                 "[Buttons]\nButton=OK,Cancel,Back,Next,Yes,No\n";
    hud_test::WriteFiles(folder_, files);
    folder_.Write("Menu/Replay256.32a", std::string(256 * 256 * 4, '\0'));
    gScreenHalfWidth = 320.0f;
    gScreenHalfHeight = 240.0f;
    hud_ = hud_test::MakeHud();
    ASSERT_FALSE(gFatalPending);
    gInputManagger = InputManagger();
    gInputManagger.Init();
  }
  void TearDown() override {
    gInputManagger.Release();
    gInputManagger = InputManagger();
    hud_test::ForgetFatal();
  }

  // One Hud frame of a screen: its result and what it drew.
  std::pair<int32_t, std::vector<Drawn>> Run(uint8_t screen = HUD_SCREEN_REPLAY) {
    const int32_t item = hud_->Frame(car_, Vec3{0.0f, 0.0f, 1.0f}, screen);
    return {item, Quads(recorder_.Take())};
  }
  int32_t Item(uint8_t screen = HUD_SCREEN_REPLAY) { return Run(screen).first; }

  // The pointer to (x, y), HUD units, by the motion the next read reports.
  void PointAt(int x, int y) {
    devices_.mouse.next.dx = x - gInputManagger.mouseX;
    devices_.mouse.next.dy = y - gInputManagger.mouseY;
  }
  void Key(std::initializer_list<int> codes) { devices_.keyboard.Hold(codes); }
  // A key pressed for one frame and released in the next (which returns
  // the second frame's item).
  int32_t Tap(int code, uint8_t screen = HUD_SCREEN_REPLAY) {
    Key({code});
    const int32_t first = Item(screen);
    Key({});
    Item(screen);
    return first;
  }
  // A left click at (x, y): the press frame's item, then the release's.
  std::pair<int32_t, int32_t> Click(int x, int y, uint8_t screen = HUD_SCREEN_REPLAY) {
    PointAt(x, y);
    devices_.mouse.Left(true);
    const int32_t pressed = Item(screen);
    devices_.mouse.Left(false);
    return {pressed, Item(screen)};
  }

  // Centre of bar item d (13: the collapse button).
  static std::pair<int, int> ItemCentre(int d) {
    const ReplayLayout l = Layout(d < 13 ? 7 + d : 3);
    return {l.x + l.w / 2, l.y + l.h / 2};
  }

  // Opens the box from the bar: a click on item 0.
  void OpenBoxFromBar() {
    Item();
    const auto [x, y] = ItemCentre(0);
    ASSERT_EQ(Click(x, y).first, HUD_NO_ITEM) << "the leave item opens the box instead";
    ASSERT_EQ(hud_->boxState, 2);
  }

  TempFolder folder_{"hud_replay", TempFolder::ENTER};
  scripted::ScriptedSource devices_;
  RecordingRasteriser recorder_;
  std::unique_ptr<Hud> hud_;
  CarPhysics car_;
};

TEST_F(HudReplayTest, TheFirstFrameLoadsThePictureAndDrawsTheOpenBar) {
  hud_->resultPictureLoaded = 1;
  hud_->barCollapsed = 1;
  const auto [item, drawn] = Run();
  EXPECT_EQ(item, HUD_NO_ITEM);
  EXPECT_EQ(hud_->replayPictureLoaded, 1);
  EXPECT_EQ(hud_->resultPictureLoaded + hud_->hudPictureLoaded + hud_->mapPictureLoaded +
                hud_->wordPictureLoaded, 0);
  EXPECT_EQ(hud_->barCollapsed, 0);
  EXPECT_EQ(gInputManagger.limitX, 320.0f);
  EXPECT_EQ(gInputManagger.limitY, 240.0f);
  EXPECT_EQ(hud_->hoverItem, HUD_NO_ITEM);
  // The three pieces at their places, the collapse button, the pointer last.
  EXPECT_EQ(SpritesOf(drawn), (std::vector<int>{0, 1, 2, 3, 20}));
  for (int n : {0, 1, 2, 3}) {
    const Drawn* d = FindSprite(drawn, n);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->x, float(Layout(n).x)) << n;
    EXPECT_EQ(d->y, float(Layout(n).y)) << n;
    EXPECT_EQ(d->right - d->x, float(Layout(n).w)) << n;
  }
  const Drawn* pointer = FindSprite(drawn, 20);
  EXPECT_EQ(pointer->x, float(gInputManagger.mouseX));
  EXPECT_EQ(pointer->y, float(gInputManagger.mouseY));
  EXPECT_EQ(pointer->right - pointer->x, 12.0f);
}

TEST_F(HudReplayTest, ThePointerLightsTheItemUnderIt) {
  Item();
  struct Case {
    const char* name;
    int x, y;
    int hover;
    std::vector<int> drawn;
  };
  const Case cases[] = {
      {"item 0", -204 + 13, 217, 0, {0, 1, 2, 3, 7, 20}},
      {"item 5", -204 + 150 + 13, 217, 5, {0, 1, 2, 3, 12, 20}},
      {"item 12", -204 + 360 + 13, 217, 12, {0, 1, 2, 3, 19, 20}},
      {"collapse button", 199, 217, 13, {0, 1, 2, 4, 20}},
      {"between two items", -204 + 27, 217, HUD_NO_ITEM, {0, 1, 2, 3, 20}},
      {"on an item's left edge", -204, 217, HUD_NO_ITEM, {0, 1, 2, 3, 20}},
      {"on an item's top edge", -204 + 13, 204, HUD_NO_ITEM, {0, 1, 2, 3, 20}},
      {"above the bar", 0, 0, HUD_NO_ITEM, {0, 1, 2, 3, 20}},
  };
  for (const Case& c : cases) {
    PointAt(c.x, c.y);
    const auto [item, drawn] = Run();
    EXPECT_EQ(item, HUD_NO_ITEM) << c.name;
    EXPECT_EQ(hud_->hoverItem, c.hover) << c.name;
    EXPECT_EQ(SpritesOf(drawn), c.drawn) << c.name;
    if (c.hover >= 0 && c.hover < 13) {
      const Drawn* lit = FindSprite(drawn, 7 + c.hover);
      EXPECT_EQ(lit->x, float(Layout(7 + c.hover).x)) << c.name;
    }
  }
}

TEST_F(HudReplayTest, AClickChoosesOnThePressAndHoldingChoosesNothingMore) {
  Item();
  for (int d = 1; d <= 12; ++d) {
    const auto [x, y] = ItemCentre(d);
    PointAt(x, y);
    devices_.mouse.Left(true);
    EXPECT_EQ(Item(), d) << "the press frame";
    EXPECT_EQ(Item(), HUD_NO_ITEM) << "held";
    PointAt(x + 1, y);
    EXPECT_EQ(Item(), HUD_NO_ITEM) << "held and moved";
    devices_.mouse.Left(false);
    EXPECT_EQ(Item(), HUD_NO_ITEM) << "released";
  }
  // A press outside every item chooses nothing.
  EXPECT_EQ(Click(0, 0), std::make_pair(int32_t(HUD_NO_ITEM), int32_t(HUD_NO_ITEM)));
}

TEST_F(HudReplayTest, TheCollapsedBarShowsAndTestsOnlyTheExpandButton) {
  Item();
  const auto [cx, cy] = ItemCentre(13);
  EXPECT_EQ(Click(cx, cy).first, 13) << "the collapse button is item 13";
  EXPECT_EQ(hud_->barCollapsed, 1);
  // The pointer over an item's place finds nothing; only the expand button.
  const auto [ix, iy] = ItemCentre(4);
  PointAt(ix, iy);
  auto [item, drawn] = Run();
  EXPECT_EQ(hud_->hoverItem, HUD_NO_ITEM);
  EXPECT_EQ(SpritesOf(drawn), (std::vector<int>{5, 20}));
  PointAt(195, 231);  // inside the expand button
  drawn = Run().second;
  EXPECT_EQ(hud_->hoverItem, 13);
  EXPECT_EQ(SpritesOf(drawn), (std::vector<int>{6, 20}));
  const Drawn* tab = FindSprite(drawn, 6);
  EXPECT_EQ(tab->x, 175.0f);
  EXPECT_EQ(tab->y, 222.0f);
  devices_.mouse.Left(true);
  EXPECT_EQ(Item(), 13);
  EXPECT_EQ(hud_->barCollapsed, 0) << "the press expands it";
  devices_.mouse.Left(false);
  Item();
}

TEST_F(HudReplayTest, KeysMoveTheHoverItemAndExpandTheCollapsedBar) {
  Item();
  struct Case {
    int key;
    int hoverBefore;
    int collapsed;
    int hoverAfter;
    int collapsedAfter;
    int32_t item;
  };
  const int kNone = HUD_NO_ITEM;
  const Case cases[] = {
      {200, kNone, 0, 13, 0, kNone}, {203, 0, 0, 13, 0, kNone},  {200, 5, 0, 4, 0, kNone},
      {203, 13, 0, 12, 0, kNone},    {205, kNone, 0, 0, 0, kNone}, {208, 13, 0, 0, 0, kNone},
      {205, 5, 0, 6, 0, kNone},      {208, 12, 0, 13, 0, kNone},
      // Escape on the open bar does nothing; Enter chooses the hover item.
      {1, 5, 0, 5, 0, kNone},        {28, 5, 0, 5, 0, 5},         {28, kNone, 0, kNone, 0, kNone},
      // On the collapsed bar every navigation key expands it, moving nothing.
      {200, 5, 1, 5, 0, kNone},      {203, kNone, 1, kNone, 0, kNone}, {205, 5, 1, 5, 0, kNone},
      {208, 13, 1, 13, 0, kNone},    {1, 5, 1, 5, 0, kNone},
      // Enter expands it and chooses the hover item as well (the expand
      // button's item collapses it again).
      {28, kNone, 1, kNone, 0, kNone}, {28, 5, 1, 5, 0, 5},       {28, 13, 1, 13, 1, 13},
      // Other keys do nothing.
      {57, 5, 1, 5, 1, kNone},       {57, 5, 0, 5, 0, kNone},
  };
  for (const Case& c : cases) {
    const std::string name = "key " + std::to_string(c.key) + " from " +
                             std::to_string(c.hoverBefore) + (c.collapsed ? ", collapsed" : "");
    hud_->hoverItem = uint8_t(c.hoverBefore);
    hud_->barCollapsed = uint8_t(c.collapsed);
    EXPECT_EQ(Tap(c.key), c.item) << name;
    EXPECT_EQ(hud_->hoverItem, c.hoverAfter) << name;
    EXPECT_EQ(hud_->barCollapsed, c.collapsedAfter) << name;
    EXPECT_EQ(hud_->boxState, 0) << name;
  }
}

TEST_F(HudReplayTest, TheLeaveItemOpensTheCentredBox) {
  OpenBoxFromBar();
  EXPECT_EQ(hud_->boxTitle, 1);
  EXPECT_EQ(hud_->boxMessage, 3);
  EXPECT_EQ(hud_->boxConfirmed, 0);
  // "Leave the race?" is narrower than 180 units: the box is 200 wide.
  EXPECT_EQ(hud_->boxWidth, 200);
  EXPECT_EQ(hud_->boxHeight, 80);
  EXPECT_EQ(hud_->boxX, -100);
  EXPECT_EQ(hud_->boxY, -40);
  EXPECT_EQ(hud_->barCollapsed, 0);
  EXPECT_EQ(hud_->replayPictureLoaded, 1);
  // A wide message sizes the box by its width + 20, the half truncated.
  hud_->boxState = 0;
  hud_->DrawQuestionBox(4);
  recorder_.Take();
  const int wide = Width(kLongMessage) + 20;
  ASSERT_GE(Width(kLongMessage), 180);
  EXPECT_EQ(hud_->boxWidth, wide);
  EXPECT_EQ(hud_->boxX, -(wide / 2));
  // A message index outside the texts gives the narrow box without a message.
  hud_->boxState = 0;
  hud_->DrawQuestionBox(9);
  const std::vector<Drawn> drawn = Quads(recorder_.Take());
  EXPECT_EQ(hud_->boxWidth, 200);
  EXPECT_EQ(hud_->boxMessage, HUD_NO_ITEM);
  for (const Text& text : Texts(drawn)) EXPECT_NE(text.y, -40.0f + 32) << text.text;
}

TEST_F(HudReplayTest, TheBoxIsDrawnWithItsPanelFrameTitleButtonsAndTexts) {
  OpenBoxFromBar();
  PointAt(0, 0);
  const auto [item, drawn] = Run();
  EXPECT_EQ(item, HUD_NO_ITEM);
  const float x = -100, y = -40, w = 200, h = 80, middle = 0;
  // The panel through the panel texture, inset by P38's place, alpha 40.
  const Drawn* panel = nullptr;
  for (const Drawn& d : drawn) {
    if (d.texture == kPanel) panel = &d;
  }
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->x, x + 1);
  EXPECT_EQ(panel->y, y + 1);
  EXPECT_EQ(panel->right, x + w);
  EXPECT_EQ(panel->bottom, y + h);
  EXPECT_EQ(panel->alpha, 40);
  // The frame: four lines of P21.
  const float lines[4][4] = {{x, y, x + w, y + 1}, {x, y, x + 1, y + h}, {x + w, y, x + w + 1, y + h},
                             {x, y + h, x + w, y + h + 1}};
  for (int k = 0; k < 4; ++k) {
    const Drawn* line = FindSprite(drawn, 21, k);
    ASSERT_NE(line, nullptr) << k;
    EXPECT_EQ((std::vector<float>{line->x, line->y, line->right, line->bottom}),
              (std::vector<float>{lines[k][0], lines[k][1], lines[k][2], lines[k][3]}))
        << "line " << k;
  }
  const Drawn* strip = FindSprite(drawn, 36);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ((std::vector<float>{strip->x, strip->y, strip->right, strip->bottom}),
            (std::vector<float>{x + 2, y + 2, x + w, y + 16}));
  const Drawn* cancel = FindSprite(drawn, 22);
  const Drawn* confirm = FindSprite(drawn, 25);
  ASSERT_NE(cancel, nullptr);
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(cancel->x, middle + 5);
  EXPECT_EQ(cancel->y, y + h - 18 - 6);
  EXPECT_EQ(confirm->x, middle - 60 - 5);
  EXPECT_EQ(confirm->y, y + h - 18 - 6);
  const std::vector<Text> texts = Texts(drawn);
  const Text* title = FindText(texts, "Leave");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->x, x + 4);
  EXPECT_EQ(title->y, y + 4);
  const Text* no = FindText(texts, "No");
  ASSERT_NE(no, nullptr);
  EXPECT_EQ(no->x, middle + 60 + 1 - float(Width("No")));
  EXPECT_EQ(no->y, y + h - 18 - 2);
  const Text* yes = FindText(texts, "Yes");
  ASSERT_NE(yes, nullptr);
  EXPECT_EQ(yes->x, middle - 60 - 1);
  EXPECT_EQ(yes->y, y + h - 18 - 2);
  const Text* message = FindText(texts, kShortMessage);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->x, x + float(100 - Width(kShortMessage) / 2));
  EXPECT_EQ(message->y, y + 32);
  // The pointer last among the opaque quads (the panel is drawn after them).
  const Drawn* last = nullptr;
  for (const Drawn& d : drawn) {
    if (d.texture == kShared) last = &d;
  }
  ASSERT_EQ(last->sprite, 20);
  EXPECT_EQ(last->x, 0.0f);
}

TEST_F(HudReplayTest, TheBoxHoverRectangles) {
  OpenBoxFromBar();
  struct Case {
    const char* name;
    int x, y;
    int hover;
  };
  // Box (-100, -40) 200 x 80; buttons 60 x 18 with their bottoms at y + 74.
  const Case cases[] = {
      {"title strip", 0, -30, 3},
      {"title strip past the narrow box", -100 + 285, -30, 3},
      {"title strip's right end", -100 + 286, -30, HUD_NO_ITEM},
      {"title strip's left end", -100 + 2, -30, HUD_NO_ITEM},
      {"below the strip", 0, -20, HUD_NO_ITEM},
      {"cancel", 30, 25, 1},
      {"cancel's left edge", 5, 25, HUD_NO_ITEM},
      {"cancel's bottom edge", 30, 34, HUD_NO_ITEM},
      {"confirm", -30, 25, 2},
      {"confirm's right edge", -5, 25, HUD_NO_ITEM},
      {"confirm's top edge", -30, 16, HUD_NO_ITEM},
      {"message", 0, 0, HUD_NO_ITEM},
  };
  for (const Case& c : cases) {
    PointAt(c.x, c.y);
    const auto [item, drawn] = Run();
    EXPECT_EQ(item, HUD_NO_ITEM) << c.name;
    EXPECT_EQ(hud_->hoverItem, c.hover) << c.name;
    const std::vector<int> sprites = SpritesOf(drawn);
    const bool cancelLit = std::find(sprites.begin(), sprites.end(), 23) != sprites.end();
    const bool confirmLit = std::find(sprites.begin(), sprites.end(), 26) != sprites.end();
    EXPECT_EQ(cancelLit, c.hover == 1) << c.name;
    EXPECT_EQ(confirmLit, c.hover == 2) << c.name;
  }
}

TEST_F(HudReplayTest, ConfirmingReturnsTheLeaveItemOnceOnTheBar) {
  OpenBoxFromBar();
  PointAt(-30, 25);
  devices_.mouse.Left(true);
  auto [item, drawn] = Run();
  EXPECT_EQ(item, HUD_NO_ITEM) << "the box chooses on the release";
  EXPECT_EQ(hud_->pressedItem, 2);
  EXPECT_NE(FindSprite(drawn, 27), nullptr) << "pressed picture";
  devices_.mouse.Left(false);
  EXPECT_EQ(Item(), 0) << "the confirming frame leaves";
  EXPECT_EQ(hud_->boxState, 0);
  EXPECT_EQ(hud_->boxConfirmed, 1);
  EXPECT_EQ(hud_->replayPictureLoaded, 0);
  EXPECT_EQ(hud_->pressedItem, HUD_NO_ITEM);
  // The bar comes back (its picture loaded again) and keeps the flag set.
  drawn = Run().second;
  EXPECT_EQ(hud_->replayPictureLoaded, 1);
  EXPECT_EQ(hud_->boxConfirmed, 1);
  EXPECT_NE(FindSprite(drawn, 0), nullptr);
  EXPECT_EQ(Item(), HUD_NO_ITEM);
}

TEST_F(HudReplayTest, CancelAndEscapeCloseTheBoxWithoutLeaving) {
  struct Case {
    const char* name;
    bool escape;
  };
  for (const Case c : {Case{"cancel", false}, Case{"escape", true}}) {
    OpenBoxFromBar();
    if (c.escape) {
      Key({1});
      EXPECT_EQ(Item(), HUD_NO_ITEM) << c.name;
      Key({});
    } else {
      const auto [pressed, released] = Click(30, 25);
      EXPECT_EQ(pressed, HUD_NO_ITEM) << c.name;
      EXPECT_EQ(released, HUD_NO_ITEM) << c.name;
    }
    EXPECT_EQ(hud_->boxState, 0) << c.name;
    EXPECT_EQ(hud_->boxConfirmed, 0) << c.name;
    for (int frame = 0; frame < 3; ++frame) {
      const auto [item, drawn] = Run();
      EXPECT_EQ(item, HUD_NO_ITEM) << c.name;
      EXPECT_NE(FindSprite(drawn, 0), nullptr) << c.name << ": the bar again";
    }
  }
}

TEST_F(HudReplayTest, TabAndEnterConfirmFromTheKeyboard) {
  OpenBoxFromBar();
  PointAt(0, 0);
  Item();
  Tap(15);
  EXPECT_EQ(hud_->hoverItem, 2);
  Key({28});
  EXPECT_EQ(Item(), HUD_NO_ITEM);
  EXPECT_EQ(hud_->pressedItem, 2);
  Key({});
  EXPECT_EQ(Item(), 0);
  EXPECT_EQ(hud_->boxConfirmed, 1);
  // The arrows light the confirm button too.
  for (int key : {200, 203, 205, 208}) {
    hud_->boxState = 0;
    hud_->DrawQuestionBox(3);
    recorder_.Take();
    EXPECT_EQ(hud_->hoverItem, HUD_NO_ITEM);
    Tap(key);
    EXPECT_EQ(hud_->hoverItem, 2) << key;
  }
}

TEST_F(HudReplayTest, DraggingTheTitleStripMovesTheBox) {
  OpenBoxFromBar();
  // Grab the strip beyond the narrow box's right edge.
  PointAt(170, -35);
  Item();
  ASSERT_EQ(hud_->hoverItem, 3);
  devices_.mouse.Left(true);
  Item();
  EXPECT_EQ(hud_->pressedItem, 3);
  EXPECT_EQ(hud_->dragOffsetX, -270);
  EXPECT_EQ(hud_->dragOffsetY, -5);
  PointAt(150, 60);
  Item();
  PointAt(120, 90);
  auto drawn = Run().second;
  EXPECT_EQ(hud_->boxX, -150);
  EXPECT_EQ(hud_->boxY, 85);
  const Drawn* strip = FindSprite(drawn, 36);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->x, -148.0f);
  EXPECT_EQ(strip->y, 87.0f);
  devices_.mouse.Left(false);
  Item();
  EXPECT_EQ(hud_->pressedItem, HUD_NO_ITEM);
  EXPECT_EQ(hud_->boxState, 2) << "releasing the strip chooses nothing";
  PointAt(0, 0);
  Item();
  EXPECT_EQ(hud_->boxX, -150) << "the box stays where it was dropped";
  EXPECT_EQ(hud_->boxY, 85);
  // Opened again, it is centred.
  Key({1});
  Item();
  Key({});
  Item();
  hud_->DrawQuestionBox(3);
  EXPECT_EQ(hud_->boxX, -100);
  EXPECT_EQ(hud_->boxY, -40);
}

TEST_F(HudReplayTest, TheBoxHandsTheLeaveItemOnlyToThePauseMenuAndTheBar) {
  struct Case {
    uint8_t screen;
    int32_t item;
  };
  const Case cases[] = {{HUD_SCREEN_PAUSE, 0}, {HUD_SCREEN_REPLAY, 0}, {HUD_SCREEN_RESULTS, HUD_NO_ITEM},
                        {HUD_SCREEN_RACE, HUD_NO_ITEM}, {HUD_SCREEN_MAP, HUD_NO_ITEM}};
  for (const Case& c : cases) {
    hud_->boxState = 0;
    hud_->boxTitle = 1;
    hud_->DrawQuestionBox(3);
    recorder_.Take();
    ASSERT_EQ(hud_->boxState, 2);
    const auto [pressed, released] = Click(-30, 25, c.screen);
    EXPECT_EQ(pressed, HUD_NO_ITEM) << int(c.screen);
    EXPECT_EQ(released, c.item) << int(c.screen);
    EXPECT_EQ(hud_->boxConfirmed, 1) << int(c.screen);
  }
}

}  // namespace
