// The pause menu and the results through the recording rasteriser, worked
// with the scripted mouse and keyboard: the bars, buttons and captions at
// their places, hover, press and the choice on the release, the keys that
// skip a missing item, Escape, leaving through the confirmation box; the
// results table drawn with a fixed random state (the player among rivals,
// an unfinished race, a run without finish points, rivals named by number),
// championship points folded into the standings with their two markers,
// values too long for their fields, and the multi-car players by position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "../core/ScriptedInput.h"
#include "HudFixture.h"
#include "car/CarManagger.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/Random.h"
#include "core/Vec3.h"
#include "frontend/FrontEnd.h"
#include "physics/CarPhysics.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"
#include "terrain/DrawRecorder.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

using terrain_test::RecordedTriangle;
using terrain_test::RecordingRasteriser;

constexpr int kShared = 3;  // MakeHud's texture index
constexpr int kNone = HUD_NO_ITEM;

// Screen sprites of this test: [QuickMenuTextures] n at texel corner
// ((n % 8) * 32, (n / 8) * 30), [ResultTextures] n 16 texels further right;
// size and place by role, as the sample data lays them out.
struct Box {
  int w, h, x, y;
};
Box QuickLayout(int n) {
  if (n == 0) return {30, 22, -217, -60};                  // title ends
  if (n == 1) return {30, 22, 207, -60};
  if (n == 2) return {4, 22, 0, 0};                        // stretched middle
  if (n <= 5) return {36, 22, -217, -36};                  // item 0: leave
  if (n <= 8) return {36, 22, 201, -36};                   // item 1: resume
  if (n <= 11) return {36, 22, -40, -36};                  // item 2: restart
  return {12, 16, 0, 0};                                   // pointer
}
Box ResultLayout(int n) {
  if (n == 0) return {40, 20, -217, -136};                 // heading's left end
  if (n <= 2) return {37, 20, 200, -136};                  // right ends
  if (n == 3) return {4, 20, 0, 0};                        // stretched middle
  if (n <= 13) return {40, 20, -217, -110 + 22 * (n - 4)};  // rows' left ends
  if (n <= 16) return {36, 22, -217, 112};                 // slot 0: replay (item 2)
  if (n <= 19) return {36, 22, -47, 112};                  // slot 1: restart (item 1)
  if (n <= 22) return {36, 22, 201, 112};                  // slot 2: leave (item 0)
  return {12, 16, 0, 0};                                   // pointer
}
hud_test::AtlasLine QuickSprite(int n) {
  const Box b = QuickLayout(n);
  return {n % 8 * 32, n / 8 * 30, b.w, b.h, b.x, b.y};
}
hud_test::AtlasLine ResultSprite(int n) {
  const Box b = ResultLayout(n);
  return {n % 8 * 32 + 16, n / 8 * 30, b.w, b.h, b.x, b.y};
}
// The results font: glyph k (character 32 + k) at (k % 16 * 8, 160 + k / 16
// * 11), ResultGlyphWidth(k) wide.
int ResultGlyphWidth(int k) { return 4 + k % 3; }
hud_test::AtlasLine ResultGlyph(int k) { return {k % 16 * 8, 160 + k / 16 * 11, ResultGlyphWidth(k), 11, 0, 0}; }
int Width(const std::string& text) {
  int width = 0;
  for (char c : text) width += ResultGlyphWidth(static_cast<uint8_t>(c) - 32);
  return width;
}

// One drawn quad: a quick-menu sprite ('q'), a results sprite ('r') or a
// glyph, with corners 0 and 2.
struct Drawn {
  char section;  // 'q', 'r', 0 for anything else
  int sprite;
  char glyph;
  float x, y, right, bottom;
};
std::vector<Drawn> Quads(const std::vector<RecordedTriangle>& triangles) {
  std::vector<Drawn> out;
  for (size_t i = 0; i + 1 < triangles.size(); i += 2) {
    const auto& c0 = triangles[i].corner[0];
    const auto& c2 = triangles[i].corner[2];
    const int u = int(std::lround(c0.s * 256));
    const int v = int(std::lround(c0.t * 256));
    Drawn d{0, -1, 0, c0.x, c0.y, c2.x, c2.y};
    if (triangles[i].texture == kShared && v >= 160) {
      d.glyph = char(32 + (v - 160) / 11 * 16 + u / 8);
    } else if (triangles[i].texture == kShared && v % 30 == 0 && u % 16 == 0) {
      d.section = u % 32 == 0 ? 'q' : 'r';
      d.sprite = v / 30 * 8 + u / 32;
    }
    out.push_back(d);
  }
  return out;
}
std::vector<int> SpritesOf(const std::vector<Drawn>& drawn, char section) {
  std::vector<int> sprites;
  for (const Drawn& d : drawn) {
    if (d.section == section) sprites.push_back(d.sprite);
  }
  return sprites;
}
std::vector<const Drawn*> FindAll(const std::vector<Drawn>& drawn, char section, int sprite) {
  std::vector<const Drawn*> found;
  for (const Drawn& d : drawn) {
    if (d.section == section && d.sprite == sprite) found.push_back(&d);
  }
  return found;
}

struct Text {
  std::string text;
  float x, y;
};
// Runs of glyphs on one line, each glyph right after the one before.
std::vector<Text> Texts(const std::vector<Drawn>& drawn) {
  std::vector<Text> texts;
  float pen = 0;
  bool inRun = false;
  for (const Drawn& d : drawn) {
    if (d.glyph == 0) {
      inRun = false;
      continue;
    }
    if (!inRun || std::fabs(d.x - pen) > 0.01f || d.y != texts.back().y) texts.push_back({"", d.x, d.y});
    texts.back().text += d.glyph;
    pen = d.x + float(ResultGlyphWidth(static_cast<uint8_t>(d.glyph) - 32));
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

const char kPlayer[] = "Ann Player";

class HudResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hud_test::ForgetFatal();
    hud_test::Files files;
    files.quickMenuTextures = "[QuickMenuTextures]\n" + hud_test::SpriteLines(HUD_QUICK_MENU_SPRITES, QuickSprite);
    files.resultTextures = "[ResultTextures]\n" + hud_test::SpriteLines(HUD_RESULT_SPRITES, ResultSprite);
    files.resultChars = "[ResultChars]\n" + hud_test::SpriteLines(hud_test::kHudGlyphs, ResultGlyph);
    files.resultTexts = "[ResultTexts]\nTexts=Driver,Time,Penalty,Total,Replay,Restart,Leave,Result,Gates\n";
    files.quickMenuTexts = "[QuickMenuTexts]\nTexts=Paused,Leave,Resume,Restart\n";
    files.tail = "[Errors]\nError0=a\nError1=b\nError2=c\nError3=Leave the race?\n"
                 "[Heads]\nHead0=Message\nHead1=Leave\n[Buttons]\nButton=OK,Cancel,Back,Next,Yes,No\n";
    files.driver = "[Driver]\nNames=" + RivalList(20) + "\n";
    hud_test::WriteFiles(folder_, files);
    folder_.Write("Menu/Result256.32a", std::string(256 * 256 * 4, '\0'));
    folder_.Write("Menu/Replay256.32a", std::string(256 * 256 * 4, '\0'));
    gScreenHalfWidth = 320.0f;
    gScreenHalfHeight = 240.0f;
    hud_ = hud_test::MakeHud();
    ASSERT_FALSE(gFatalPending);
    gInputManagger = InputManagger();
    gInputManagger.Init();
    gGameConfig = GameConfig{};
    std::strcpy(gGameConfig.playerName, kPlayer);
    gGameConfig.gameModeType = MODE_TROPHY;
    gGameLogic.gameMode = MODE_TROPHY;
    gCheckpointTable.count = 0;
    gCheckpointTable.currentGate = 0;
    SetRun(600000, 0, 0, 0);
    gRandomState = 0;
  }
  void TearDown() override {
    gInputManagger.Release();
    gInputManagger = InputManagger();
    gGameConfig = GameConfig{};
    gGameLogic.raceResult = 0;
    gGameLogic.playerCount = 1;
    std::fill(std::begin(gGameLogic.racePositions), std::end(gGameLogic.racePositions), 0);
    std::fill(std::begin(gGameLogic.scores), std::end(gGameLogic.scores), 0);
    gGameLogic.record.best[0] = BestTimeEntry{};
    gGameLogic.record.current[0] = BestTimeEntry{};
    hud_test::ForgetFatal();
  }

  // "Rival 1", "Rival 2", ... as a Names list.
  static std::string RivalList(int count) {
    std::string names;
    for (int k = 0; k < count; ++k) names += (k > 0 ? "," : "") + std::string("Rival ") + std::to_string(k + 1);
    return names;
  }
  // The best time, and the player's run (raceResult 2 when finished).
  static void SetRun(int32_t bestMs, int32_t timeMs, int32_t penalty, int32_t finished) {
    gGameLogic.record.best[0].time = bestMs;
    gGameLogic.record.current[0].time = timeMs;
    gGameLogic.record.current[0].penalty = penalty;
    gGameLogic.raceResult = finished != 0 ? 2 : 1;
  }

  std::pair<int32_t, std::vector<Drawn>> Run(uint8_t screen) {
    const int32_t item = hud_->Frame(car_, Vec3{0.0f, 0.0f, 1.0f}, screen);
    return {item, Quads(recorder_.Take())};
  }
  int32_t Item(uint8_t screen) { return Run(screen).first; }
  void PointAt(int x, int y) {
    devices_.mouse.next.dx = x - gInputManagger.mouseX;
    devices_.mouse.next.dy = y - gInputManagger.mouseY;
  }
  void Key(std::initializer_list<int> codes) { devices_.keyboard.Hold(codes); }
  // A key for one frame, released on the next: both frames' items.
  std::pair<int32_t, int32_t> Tap(int code, uint8_t screen) {
    Key({code});
    const int32_t first = Item(screen);
    Key({});
    return {first, Item(screen)};
  }
  // A left click at (x, y): the press frame's item, then the release's.
  std::pair<int32_t, int32_t> Click(int x, int y, uint8_t screen) {
    PointAt(x, y);
    devices_.mouse.Left(true);
    const int32_t pressed = Item(screen);
    devices_.mouse.Left(false);
    return {pressed, Item(screen)};
  }
  static std::pair<int, int> Centre(const Box& b) { return {b.x + b.w / 2, b.y + b.h / 2}; }

  TempFolder folder_{"hud_results", TempFolder::ENTER};
  scripted::ScriptedSource devices_;
  RecordingRasteriser recorder_;
  std::unique_ptr<Hud> hud_;
  CarPhysics car_;
};

// ---------------------------------------------------------------------------
// Pause menu.

TEST_F(HudResultsTest, ThePauseMenuLoadsItsPictureAndDrawsItsBarsItemsAndCaptions) {
  hud_->replayPictureLoaded = 1;
  const auto [item, drawn] = Run(HUD_SCREEN_PAUSE);
  EXPECT_EQ(item, kNone);
  EXPECT_EQ(hud_->resultPictureLoaded, 1);
  EXPECT_EQ(hud_->replayPictureLoaded + hud_->hudPictureLoaded + hud_->mapPictureLoaded +
                hud_->wordPictureLoaded, 0);
  EXPECT_EQ(gInputManagger.limitX, 320.0f);
  EXPECT_EQ(gInputManagger.limitY, 240.0f);
  EXPECT_EQ(hud_->hoverItem, kNone);
  EXPECT_EQ(hud_->pressedItem, kNone);
  // Title: left end, stretched middle, right end; the body's middle; the
  // three items; the pointer last.
  EXPECT_EQ(SpritesOf(drawn, 'q'), (std::vector<int>{0, 2, 1, 2, 3, 6, 9, 12}));
  const auto middles = FindAll(drawn, 'q', 2);
  ASSERT_EQ(middles.size(), 2u);
  EXPECT_EQ((std::vector<float>{middles[0]->x, middles[0]->y, middles[0]->right, middles[0]->bottom}),
            (std::vector<float>{-187, -60, -187 + 454 - 60, -38}));
  EXPECT_EQ((std::vector<float>{middles[1]->x, middles[1]->y, middles[1]->right, middles[1]->bottom}),
            (std::vector<float>{-181, -36, -181 + 454 - 72, -14}));
  for (int n : {0, 1, 3, 6, 9}) {
    const Drawn* d = FindAll(drawn, 'q', n).at(0);
    EXPECT_EQ(d->x, float(QuickLayout(n).x)) << n;
    EXPECT_EQ(d->y, float(QuickLayout(n).y)) << n;
    EXPECT_EQ(d->right - d->x, float(QuickLayout(n).w)) << n;
  }
  const std::vector<Text> texts = Texts(drawn);
  struct Caption {
    const char* text;
    float x, y;
  };
  const Caption captions[] = {
      {"Paused", -80 + float(90 - Width("Paused") / 2), -55},  // centred in 180
      {"Leave", -217 + 36 - 15, -31},                           // from its place
      {"Resume", 201 + 15 - float(Width("Resume")), -31},       // ending at its place
      {"Restart", -40 + 36 - 15, -31},
  };
  for (const Caption& c : captions) {
    const Text* t = FindText(texts, c.text);
    ASSERT_NE(t, nullptr) << c.text;
    EXPECT_EQ(t->x, c.x) << c.text;
    EXPECT_EQ(t->y, c.y) << c.text;
  }
  EXPECT_EQ(drawn.back().section, 'q');
  EXPECT_EQ(drawn.back().sprite, 12) << "the pointer over everything";
}

TEST_F(HudResultsTest, ThePointerLightsAndAClickChoosesOnTheRelease) {
  Item(HUD_SCREEN_PAUSE);
  struct Case {
    const char* name;
    int x, y;
    int hover;
  };
  const Case cases[] = {
      {"resume", 219, -25, 1},   {"restart", -22, -25, 2},
      {"leave", -199, -25, 0},   {"on resume's top edge", 219, -36, kNone},
      {"on restart's bottom edge", -22, -14, kNone}, {"on the title", 0, -50, kNone},
  };
  for (const Case& c : cases) {
    PointAt(c.x, c.y);
    const auto [item, drawn] = Run(HUD_SCREEN_PAUSE);
    EXPECT_EQ(item, kNone) << c.name;
    EXPECT_EQ(hud_->hoverItem, c.hover) << c.name;
    for (int d = 0; d < 3; ++d) {
      const int lit = 3 * d + 4;
      EXPECT_EQ(FindAll(drawn, 'q', lit).size(), c.hover == d ? 1u : 0u) << c.name << " item " << d;
    }
  }
  for (int d : {1, 2}) {
    const auto [x, y] = Centre(QuickLayout(3 * d + 3));
    PointAt(x, y);
    devices_.mouse.Left(true);
    EXPECT_EQ(Item(HUD_SCREEN_PAUSE), kNone) << "the press frame";
    EXPECT_EQ(hud_->pressedItem, d);
    PointAt(x + 1, y);
    const auto [held, drawn] = Run(HUD_SCREEN_PAUSE);
    EXPECT_EQ(held, kNone) << "held";
    EXPECT_EQ(FindAll(drawn, 'q', 3 * d + 5).size(), 1u) << "the pressed picture while it moves";
    devices_.mouse.Left(false);
    EXPECT_EQ(Item(HUD_SCREEN_PAUSE), d) << "the release";
    EXPECT_EQ(hud_->pressedItem, kNone);
    EXPECT_EQ(Item(HUD_SCREEN_PAUSE), kNone) << "once";
  }
  // Pressed on one item and released on another chooses nothing.
  const auto [rx, ry] = Centre(QuickLayout(6));
  PointAt(rx, ry);
  devices_.mouse.Left(true);
  Item(HUD_SCREEN_PAUSE);
  const auto [sx, sy] = Centre(QuickLayout(9));
  PointAt(sx, sy);
  Item(HUD_SCREEN_PAUSE);
  devices_.mouse.Left(false);
  EXPECT_EQ(Item(HUD_SCREEN_PAUSE), kNone);
  EXPECT_EQ(Item(HUD_SCREEN_PAUSE), kNone);
}

// Where an item's words lie beyond its button: (first x, last x) from the
// caption's place and width.
struct Words {
  const char* caption;
  int item;
  float left, right;
};

TEST_F(HudResultsTest, ThePauseItemsWordsAnswerThePointerAsTheirButtonsDo) {
  Item(HUD_SCREEN_PAUSE);
  const float leaveX = -217 + 36 - 15, restartX = -40 + 36 - 15, resumeEnd = 201 + 15;
  const Words words[] = {
      {"Leave", 0, leaveX, leaveX + Width("Leave")},
      {"Resume", 1, resumeEnd - Width("Resume"), resumeEnd},
      {"Restart", 2, restartX, restartX + Width("Restart")},
  };
  for (const Words& w : words) {
    // The ends of the words away from the button, then just beyond them.
    const int onWords = w.item == 1 ? int(w.left) + 2 : int(w.right) - 2;
    const int beyond = w.item == 1 ? int(w.left) - 3 : int(w.right) + 3;
    PointAt(onWords, -25);
    Item(HUD_SCREEN_PAUSE);
    EXPECT_EQ(hud_->hoverItem, w.item) << w.caption;
    PointAt(onWords, -40);
    Item(HUD_SCREEN_PAUSE);
    EXPECT_EQ(hud_->hoverItem, kNone) << w.caption << " above its row";
    PointAt(beyond, -25);
    Item(HUD_SCREEN_PAUSE);
    EXPECT_EQ(hud_->hoverItem, kNone) << w.caption << " beyond its words";
  }
  EXPECT_EQ(Click(int(resumeEnd - Width("Resume")) + 2, -25, HUD_SCREEN_PAUSE),
            std::make_pair(int32_t(kNone), int32_t(1)));
  EXPECT_EQ(Click(int(restartX + Width("Restart")) - 2, -25, HUD_SCREEN_PAUSE),
            std::make_pair(int32_t(kNone), int32_t(2)));
}

TEST_F(HudResultsTest, TheResultsButtonsWordsAnswerThePointerAsTheirButtonsDo) {
  SetRun(600000, 300000, 0, 1);
  Item(HUD_SCREEN_RESULTS);
  const float replayX = -217 + 36 - 15, restartX = -47 + 36 - 15, leaveEnd = 201 + 15;
  const Words words[] = {
      {"Replay", 2, replayX, replayX + Width("Replay")},
      {"Restart", 1, restartX, restartX + Width("Restart")},
      {"Leave", 0, leaveEnd - Width("Leave"), leaveEnd},
  };
  for (const Words& w : words) {
    const int onWords = w.item == 0 ? int(w.left) + 2 : int(w.right) - 2;
    EXPECT_EQ(Click(onWords, 123, HUD_SCREEN_RESULTS), std::make_pair(int32_t(kNone), int32_t(w.item)))
        << w.caption;
    PointAt(w.item == 0 ? int(w.left) - 3 : int(w.right) + 3, 123);
    Item(HUD_SCREEN_RESULTS);
    EXPECT_EQ(hud_->hoverItem, kNone) << w.caption << " beyond its words";
  }
}

TEST_F(HudResultsTest, KeysMoveOverThePauseItemsSkippingTheMissingOne) {
  struct Case {
    uint8_t mode;
    uint8_t multiCar;
    int key;
    int hoverBefore;
    int hoverAfter;
  };
  const uint8_t T = MODE_TROPHY, C = MODE_CHAMPIONSHIP;
  const Case cases[] = {
      // Up and Right step back, from 0 or none to 2; Left and Down forward.
      {T, 0, 200, kNone, 2}, {T, 0, 205, 0, 2}, {T, 0, 200, 2, 1}, {T, 0, 205, 1, 0},
      {T, 0, 208, kNone, 0}, {T, 0, 203, 2, 0}, {T, 0, 208, 0, 1}, {T, 0, 203, 1, 2},
      {T, 0, 57, 1, 1},
      // Without item 2 (a championship, a multi-car race) the moves skip it.
      {C, 0, 200, kNone, 1}, {C, 0, 205, 0, 1}, {C, 0, 200, 1, 0},
      {C, 0, 208, 1, 0},     {C, 0, 203, 0, 1}, {C, 0, 208, kNone, 0},
      {T, 1, 200, 0, 1},     {T, 1, 208, 1, 0},
  };
  for (const Case& c : cases) {
    const std::string name = "mode " + std::to_string(c.mode) + (c.multiCar ? " multi" : "") +
                             ", key " + std::to_string(c.key) + " from " + std::to_string(c.hoverBefore);
    gGameConfig.gameModeType = c.mode;
    gGameConfig.multiCar = c.multiCar;
    Item(HUD_SCREEN_PAUSE);
    hud_->hoverItem = uint8_t(c.hoverBefore);
    EXPECT_EQ(Tap(c.key, HUD_SCREEN_PAUSE).first, kNone) << name;
    EXPECT_EQ(hud_->hoverItem, c.hoverAfter) << name;
  }
}

TEST_F(HudResultsTest, EscapeResumesAtOnceAndEnterChoosesOnTheNextFrame) {
  Item(HUD_SCREEN_PAUSE);
  EXPECT_EQ(Tap(1, HUD_SCREEN_PAUSE), std::make_pair(int32_t(1), int32_t(kNone)));
  hud_->hoverItem = 2;
  EXPECT_EQ(Tap(28, HUD_SCREEN_PAUSE), std::make_pair(int32_t(kNone), int32_t(2)));
  // Enter without a hover item does nothing.
  hud_->hoverItem = kNone;
  EXPECT_EQ(Tap(28, HUD_SCREEN_PAUSE), std::make_pair(int32_t(kNone), int32_t(kNone)));
}

TEST_F(HudResultsTest, AChampionshipOrMultiCarPauseMenuHasNoRestart) {
  for (const auto& [mode, multiCar] : {std::pair<uint8_t, uint8_t>{MODE_CHAMPIONSHIP, 0},
                                      std::pair<uint8_t, uint8_t>{MODE_KING_OF_THE_HILL, 1}}) {
    gGameConfig.gameModeType = mode;
    gGameConfig.multiCar = multiCar;
    hud_->resultPictureLoaded = 0;
    const auto [x, y] = Centre(QuickLayout(9));
    PointAt(x, y);
    const auto [item, drawn] = Run(HUD_SCREEN_PAUSE);
    EXPECT_EQ(SpritesOf(drawn, 'q'), (std::vector<int>{0, 2, 1, 2, 3, 6, 12})) << int(mode);
    EXPECT_EQ(hud_->hoverItem, kNone) << "the missing item is not hit";
    EXPECT_EQ(FindText(Texts(drawn), "Restart"), nullptr);
    EXPECT_EQ(Click(x, y, HUD_SCREEN_PAUSE).second, kNone);
  }
}

TEST_F(HudResultsTest, LeavingAsksFirstAndReturnsTheLeaveItemOnTwoFrames) {
  Item(HUD_SCREEN_PAUSE);
  const auto [x, y] = Centre(QuickLayout(3));
  EXPECT_EQ(Click(x, y, HUD_SCREEN_PAUSE).second, kNone) << "the box opens instead";
  EXPECT_EQ(hud_->boxState, 2);
  EXPECT_EQ(hud_->boxTitle, 1);
  EXPECT_EQ(hud_->boxMessage, 3);
  EXPECT_EQ(hud_->replayPictureLoaded, 1);
  // Escape in the box cancels: the pause menu comes back with its picture.
  EXPECT_EQ(Tap(1, HUD_SCREEN_PAUSE).first, kNone);
  EXPECT_EQ(hud_->boxState, 0);
  EXPECT_EQ(hud_->resultPictureLoaded, 1);
  EXPECT_EQ(Item(HUD_SCREEN_PAUSE), kNone);
  // Confirmed (Tab lights Yes, Enter presses it, the next frame releases).
  Click(x, y, HUD_SCREEN_PAUSE);
  ASSERT_EQ(hud_->boxState, 2);
  Tap(15, HUD_SCREEN_PAUSE);
  Key({28});
  EXPECT_EQ(Item(HUD_SCREEN_PAUSE), kNone);
  Key({});
  EXPECT_EQ(Item(HUD_SCREEN_PAUSE), 0) << "the confirming frame";
  const auto [again, drawn] = Run(HUD_SCREEN_PAUSE);
  EXPECT_EQ(again, 0) << "and the next";
  EXPECT_TRUE(drawn.empty()) << "which draws nothing";
  EXPECT_EQ(hud_->boxConfirmed, 0);
  EXPECT_EQ(Item(HUD_SCREEN_PAUSE), kNone) << "then the menu again";
}

// ---------------------------------------------------------------------------
// Results table.

// The table the results promise, drawn from the same random sequence: rival
// rows rising 5 % above the best time, the player in the first row whose
// rival total is not below the player's.
struct Row {
  std::string name, time, penalty, total;
  int isPlayer;
};
std::string Clock(int64_t s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2lli:%.2lli:%.2lli", (long long)(s / 3600),
                (long long)(s % 3600 / 60), (long long)(s % 60));
  return text;
}
std::vector<Row> Expected(uint32_t seed, int32_t bestMs, const std::vector<std::string>& names,
                          int64_t playerTotal, int32_t playerSeconds, int32_t playerPenalty) {
  gRandomState = seed;
  std::vector<bool> used(17, false);
  int32_t t = int32_t(double(bestMs) * 0.00105);
  const float step = float(t) * 0.02f;
  int32_t penalty = 0;
  std::vector<Row> rows;
  for (int g = 0; g < 10; ++g) {
    int n;
    do n = int(RandomFloat() * float(g < 5 ? 10 : 17)); while (used[n]);
    used[n] = true;
    penalty += 5 * int32_t(RandomFloat() * float(g + 1) * 0.5f);
    t += int32_t(RandomFloat() * float(g + 1) * step);
    if (t + penalty < playerTotal) {
      rows.push_back({names[n], Clock(t), std::to_string(penalty), std::to_string(t + penalty), 0});
    } else {
      rows.push_back({kPlayer, Clock(playerSeconds), std::to_string(std::min(playerPenalty, 9999)),
                      std::to_string(playerTotal), 1});
      playerTotal = std::numeric_limits<int32_t>::max();
    }
  }
  return rows;
}
std::vector<Row> Table(const Hud& hud) {
  std::vector<Row> rows;
  for (const ResultRow& r : hud.resultRows) rows.push_back({r.name, r.time, r.penalty, r.total, r.isPlayer});
  return rows;
}
std::vector<std::string> Rivals(int count) {
  std::vector<std::string> names;
  for (int k = 0; k < 17; ++k) {
    names.push_back((k < count ? "Rival " : "Driver ") + std::to_string(k + 1));
  }
  return names;
}
bool operator==(const Row& a, const Row& b) {
  return a.name == b.name && a.time == b.time && a.penalty == b.penalty && a.total == b.total &&
         a.isPlayer == b.isPlayer;
}
std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << "{" << r.name << " " << r.time << " " << r.penalty << " " << r.total << " " << r.isPlayer << "}";
}

TEST_F(HudResultsTest, ThePlayerTakesTheRowOfItsTotalAmongRisingRivals) {
  struct Case {
    const char* name;
    uint32_t seed;
    int32_t bestMs, timeMs, penalty;
    int finished;
    int playerRow;  // -1: not listed, -2: listed somewhere below the first
  };
  const Case cases[] = {
      {"faster than every rival", 0, 600000, 300000, 0, 1, 0},
      {"between rivals", 7, 600000, 650000, 5, 1, -2},
      {"slower than every rival: not listed", 3, 600000, 5000000, 40, 1, -1},
      {"unfinished", 0, 600000, 300000, 0, 0, -1},
      {"without finish points: first with total -1", 11, 600000, 700000, BEST_TIME_NO_RESULT, 1, 0},
      {"no best time yet: rivals of 0 seconds", 5, 0, 120000, 10, 1, -1},
  };
  for (const Case& c : cases) {
    SetRun(c.bestMs, c.timeMs, c.penalty, c.finished);
    const int64_t points = c.penalty <= BEST_TIME_NO_RESULT - 1 ? c.timeMs / 1000 + c.penalty : -1;
    const std::vector<Row> want = Expected(c.seed, c.bestMs, Rivals(20),
                                           c.finished ? points : std::numeric_limits<int32_t>::max(),
                                           c.timeMs / 1000, c.penalty);
    gRandomState = c.seed;
    Item(HUD_SCREEN_RACE);
    Item(HUD_SCREEN_RESULTS);
    EXPECT_EQ(Table(*hud_), want) << c.name;
    int playerRows = 0, playerRow = -1;
    for (int g = 0; g < 10; ++g) {
      if (hud_->resultRows[g].isPlayer != 0) playerRow = g, ++playerRows;
      if (g > 0 && hud_->resultRows[g].isPlayer == 0 && hud_->resultRows[g - 1].isPlayer == 0) {
        EXPECT_GE(std::stoi(hud_->resultRows[g].total), std::stoi(hud_->resultRows[g - 1].total)) << c.name;
      }
    }
    EXPECT_EQ(playerRows, c.finished && c.playerRow != -1 ? 1 : 0) << c.name;
    if (c.playerRow != -2) {
      EXPECT_EQ(playerRow, c.playerRow) << c.name;
    }
    if (std::string(c.name).find("-1") != std::string::npos) {
      EXPECT_STREQ(hud_->resultRows[0].total, "-1");
    }
  }
}

TEST_F(HudResultsTest, NumberedDriversFillInForMissingRivalNames) {
  for (int count : {0, 1, 9, 16, 17}) {
    hud_->rivalNameCount = count;
    for (int k = 0; k < count; ++k) std::snprintf(hud_->rivalNames[k].name, 32, "Rival %d", k + 1);
    SetRun(600000, 300000, 0, 0);
    for (uint32_t seed : {0u, 1u, 2u, 99u}) {
      gRandomState = seed;
      hud_->BuildResultTable(nullptr, 0);
      std::vector<std::string> seen;
      for (const ResultRow& row : hud_->resultRows) {
        EXPECT_NE(row.name[0], '\0') << count << " names";
        seen.push_back(row.name);
      }
      std::sort(seen.begin(), seen.end());
      EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "every rival once";
      const std::vector<Row> want = Expected(seed, 600000, Rivals(count), std::numeric_limits<int32_t>::max(), 0, 0);
      EXPECT_EQ(Table(*hud_), want) << count << " names, seed " << seed;
    }
  }
}

TEST_F(HudResultsTest, TheTableIsBuiltOncePerEntryIntoTheResults) {
  SetRun(600000, 300000, 0, 1);
  Item(HUD_SCREEN_RESULTS);
  const std::vector<Row> first = Table(*hud_);
  const uint32_t state = gRandomState;
  for (int frame = 0; frame < 3; ++frame) Item(HUD_SCREEN_RESULTS);
  EXPECT_EQ(gRandomState, state) << "no draw while the screen stays";
  EXPECT_EQ(Table(*hud_), first);
  // After the pause menu the picture is in the slot: only the table is built.
  Item(HUD_SCREEN_PAUSE);
  Item(HUD_SCREEN_RESULTS);
  EXPECT_NE(gRandomState, state);
}

TEST_F(HudResultsTest, ValuesTooLongForTheirFieldsShowTheLargestThatFits) {
  // Rival names of 31 characters, a player's name filling its 25 bytes
  // without a terminator.
  hud_->rivalNameCount = 17;
  for (int n = 0; n < 17; ++n) {
    std::snprintf(hud_->rivalNames[n].name, sizeof hud_->rivalNames[n].name, "%s%c",
                  std::string(30, 'R').c_str(), 'a' + n);
  }
  std::memset(gGameConfig.playerName, 'P', sizeof gGameConfig.playerName);
  struct Case {
    const char* name;
    int32_t bestMs, timeMs, penalty;
    const char* time;
    const char* penaltyText;
    const char* total;
  };
  const int32_t kLongest = std::numeric_limits<int32_t>::max();
  const Case cases[] = {
      {"the longest run", kLongest, kLongest, 99998, "596:31:23", "9999", "9999"},
      {"a short run among slow rivals", kLongest, 1000, 0, "00:00:01", "0", "1"},
  };
  for (const Case& c : cases) {
    SetRun(c.bestMs, c.timeMs, c.penalty, 1);
    gRandomState = 0;
    hud_->BuildResultTable(nullptr, 0);
    const ResultRow* player = nullptr;
    for (const ResultRow& row : hud_->resultRows) {
      if (row.isPlayer != 0) {
        player = &row;
        continue;
      }
      EXPECT_EQ(std::strlen(row.name), 31u) << c.name;
      if (c.bestMs == kLongest) {
        EXPECT_STREQ(row.total, "9999") << c.name;
      }
    }
    ASSERT_NE(player, nullptr) << c.name;
    EXPECT_EQ(std::string(player->name), std::string(24, 'P')) << c.name;
    EXPECT_STREQ(player->time, c.time) << c.name;
    EXPECT_STREQ(player->penalty, c.penaltyText) << c.name;
    EXPECT_STREQ(player->total, c.total) << c.name;
  }
  // And drawn.
  Item(HUD_SCREEN_RACE);
  const auto [item, drawn] = Run(HUD_SCREEN_RESULTS);
  EXPECT_EQ(item, kNone);
  const std::vector<Text> texts = Texts(drawn);
  for (const ResultRow& row : hud_->resultRows) {
    EXPECT_NE(FindText(texts, row.name), nullptr) << row.name;
    EXPECT_NE(FindText(texts, row.total), nullptr) << row.total;
  }
}

// ---------------------------------------------------------------------------
// Championship standings.

ChampionshipTable Standings(std::vector<std::pair<std::string, int32_t>> entries) {
  ChampionshipTable table{};
  for (size_t r = 0; r < entries.size() && r < STANDING_ROWS; ++r) {
    std::snprintf(table.rows[r].name, sizeof table.rows[r].name, "%s", entries[r].first.c_str());
    table.rows[r].points = entries[r].second;
  }
  for (int r = 0; r < STANDING_ROWS; ++r) table.rows[r].reserved = 100 + r;
  table.result = 77;
  table.place = 77;
  return table;
}
std::vector<std::pair<std::string, int32_t>> Entries(const ChampionshipTable& table) {
  std::vector<std::pair<std::string, int32_t>> out;
  for (const StandingRow& row : table.rows) out.push_back({row.name, row.points});
  return out;
}

TEST_F(HudResultsTest, TheFirstChampionshipRaceSetsTheStandingsToTheTable) {
  for (const int finished : {1, 0}) {
    SetRun(600000, 300000, 0, finished);
    ChampionshipTable table = Standings({{"Old", 50}});
    gRandomState = 0;
    hud_->BuildResultTable(&table, 0);
    const int32_t points[10] = {10, 6, 4, 3, 2, 1, 0, 0, 0, 0};
    for (int r = 0; r < 10; ++r) {
      EXPECT_STREQ(table.rows[r].name, hud_->resultRows[r].name) << r;
      EXPECT_EQ(table.rows[r].points, points[r]) << r;
      EXPECT_EQ(table.rows[r].reserved, 100 + r) << "untouched";
    }
    EXPECT_EQ(table.result, finished ? 0 : 255);
    EXPECT_EQ(table.place, finished ? 0 : 255);
  }
}

TEST_F(HudResultsTest, LaterRacesAddPointsReplaceTheLowestAndSortWithTheMarkers) {
  // The player finishes between rivals; the rows are known from the draw.
  const uint32_t seed = 7;
  SetRun(600000, 650000, 5, 1);
  gRandomState = seed;
  hud_->BuildResultTable(nullptr, 0);
  int playerRow = -1;
  std::vector<std::string> rows;
  for (int g = 0; g < 10; ++g) {
    rows.push_back(hud_->resultRows[g].name);
    if (hud_->resultRows[g].isPlayer) playerRow = g;
  }
  ASSERT_GE(playerRow, 1);
  ASSERT_LE(playerRow, 5) << "the case needs the player among the scoring places";
  const int32_t P[6] = {10, 6, 4, 3, 2, 1};

  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int32_t>> before;
    std::vector<std::pair<std::string, int32_t>> after;  // sorted
    int place;
  };
  // Everyone of the race standing: rows 0..5 add their points; then the sort.
  std::vector<std::pair<std::string, int32_t>> all, allAfter;
  for (int g = 0; g < 10; ++g) all.push_back({rows[9 - g], 20});
  for (int g = 0; g < 6; ++g) allAfter.push_back({rows[g], 20 + P[g]});
  // Equal entries end where the exchanges leave them.
  for (int g : {7, 6, 9, 8}) allAfter.push_back({rows[g], 20});
  // Nobody of the race standing, lowest entries with 0 and 5 points: places
  // 1..3 replace the 0s (the first one on ties), 5 points keep their place
  // against 3, 2 and 1.
  std::vector<std::pair<std::string, int32_t>> others = {
      {"A", 30}, {"B", 0}, {"C", 25}, {"D", 0}, {"E", 5}, {"F", 40}, {"G", 5}, {"H", 5}, {"I", 5}, {"J", 0}};
  std::vector<std::pair<std::string, int32_t>> othersAfter = {
      {"F", 40}, {"A", 30}, {"C", 25}, {rows[0], 10}, {rows[1], 6}, {"E", 5}, {"G", 5}, {"H", 5}, {"I", 5}, {rows[2], 4}};
  const int playerInOthers = playerRow <= 2 ? (playerRow == 0 ? 3 : playerRow == 1 ? 4 : 9) : 255;
  const Case cases[] = {
      {"everyone standing", all, allAfter, playerRow},
      {"nobody standing", others, othersAfter, playerInOthers},
  };
  for (const Case& c : cases) {
    ChampionshipTable table = Standings(c.before);
    gRandomState = seed;
    hud_->BuildResultTable(&table, 2);
    EXPECT_EQ(Entries(table), c.after) << c.name;
    EXPECT_EQ(table.result, playerRow) << c.name << ": marker 1 is the race row";
    EXPECT_EQ(table.place, c.place) << c.name << ": marker 2 follows the player's name";
    for (int r = 0; r < 10; ++r) {
      EXPECT_GE(table.rows[r].reserved, 100) << "the second values move with their entries";
    }
  }
}

TEST_F(HudResultsTest, ThePlayerSixthReplacesOnlyAnEntryBelowOnePoint) {
  // A seed whose draw puts the player sixth.
  uint32_t seed = 0;
  int32_t timeMs = 0;
  bool found = false;
  for (seed = 0; seed < 200 && !found; ++seed) {
    for (timeMs = 600000; timeMs < 900000 && !found; timeMs += 5000) {
      SetRun(600000, timeMs, 0, 1);
      gRandomState = seed;
      hud_->BuildResultTable(nullptr, 0);
      found = hud_->resultRows[5].isPlayer != 0;
    }
  }
  ASSERT_TRUE(found);
  --seed;
  timeMs -= 5000;
  const std::vector<std::string> rows = [this] {
    std::vector<std::string> names;
    for (const ResultRow& row : hud_->resultRows) names.push_back(row.name);
    return names;
  }();
  // Places 1 to 5 are standing already; only the player is new.
  for (const int32_t lowest : {0, 1}) {
    std::vector<std::pair<std::string, int32_t>> before;
    for (int r = 0; r < 5; ++r) before.push_back({rows[r], 50});
    for (int r = 5; r < 9; ++r) before.push_back({"Old " + std::to_string(r), 50});
    before.push_back({"Old 9", lowest});
    ChampionshipTable table = Standings(before);
    SetRun(600000, timeMs, 0, 1);
    gRandomState = seed;
    hud_->BuildResultTable(&table, 1);
    EXPECT_EQ(table.result, 5);
    EXPECT_EQ(table.place, lowest == 0 ? 9 : 255) << "lowest " << lowest;
    EXPECT_EQ(std::string(table.rows[9].name), lowest == 0 ? std::string(kPlayer) : "Old 9");
    EXPECT_EQ(table.rows[9].points, 1);
    EXPECT_EQ(table.rows[0].points, 60);
  }
}

TEST_F(HudResultsTest, StandingsNamesAreKeptAndMatchedWithinTwentyFourCharacters) {
  const std::string longName(31, 'L');
  hud_->rivalNameCount = 17;
  for (int n = 0; n < 17; ++n) std::snprintf(hud_->rivalNames[n].name, 32, "%s%02d", std::string(29, 'L').c_str(), n);
  SetRun(600000, 300000, 0, 0);
  ChampionshipTable table{};
  gRandomState = 3;
  hud_->BuildResultTable(&table, 0);
  for (const StandingRow& row : table.rows) EXPECT_EQ(std::strlen(row.name), 24u);
  // The second race: every rival's name matches its cut entry (the rows of
  // 29 L's and a number share their first 24 characters, so all add to the
  // first entry).
  const int32_t before = table.rows[0].points;
  gRandomState = 3;
  hud_->BuildResultTable(&table, 1);
  EXPECT_EQ(table.rows[0].points, before + 10 + 6 + 4 + 3 + 2 + 1);
  EXPECT_EQ(table.place, 255);
  EXPECT_EQ(table.result, 255);
}

TEST_F(HudResultsTest, TheResultsScreenFoldsIntoTheCurrentChampionshipOnly) {
  // The front end's tables through the screen: none without a front end,
  // none for an index outside its championships.
  gGameConfig.gameModeType = MODE_CHAMPIONSHIP;
  SetRun(600000, 300000, 0, 1);
  ASSERT_EQ(gFrontEnd, nullptr);
  Item(HUD_SCREEN_RESULTS);
  EXPECT_EQ(hud_->resultRows[0].isPlayer, 1) << "the table without standings";

  folder_.Write("Cfg/Championships.cfg", "[ChampionShip0]\nName=Cup\nTrophies=x\nTimes=0\n"
                                        "[ChampionShip1]\nName=Bowl\nTrophies=x\nTimes=0\n");
  auto frontEnd = std::make_unique<FrontEnd>();
  hud_test::ForgetFatal();  // the rest of the catalogue is not in this folder
  ASSERT_EQ(frontEnd->lastChampionship, 1);
  gGameConfig = GameConfig{};
  std::strcpy(gGameConfig.playerName, kPlayer);
  gGameConfig.gameModeType = MODE_CHAMPIONSHIP;
  gFrontEnd = frontEnd.get();
  struct Case {
    int32_t index;
    int32_t stage;
    bool written;
  };
  for (const Case c : {Case{1, 0, true}, Case{0, 3, true}, Case{2, 0, false}, Case{-1, 0, false},
                       Case{CHAMPIONSHIP_CAPACITY, 0, false}}) {
    for (ChampionshipTable& t : frontEnd->championshipTables) t = Standings({});
    frontEnd->championship = c.index;
    if (c.index >= 0 && c.index < CHAMPIONSHIP_CAPACITY) frontEnd->championships[c.index].stage = c.stage;
    Item(HUD_SCREEN_RACE);
    const auto [item, drawn] = Run(HUD_SCREEN_RESULTS);
    int changed = 0;
    for (const ChampionshipTable& t : frontEnd->championshipTables) changed += t.result != 77;
    EXPECT_EQ(changed, c.written ? 1 : 0) << c.index;
    if (c.written) {
      const ChampionshipTable& t = frontEnd->championshipTables[c.index];
      EXPECT_EQ(t.result, 0);
      EXPECT_EQ(t.place, 0);
      EXPECT_STREQ(t.rows[0].name, kPlayer);
      EXPECT_EQ(t.rows[0].points, 10);
    }
    // Two buttons: no restart in a championship.
    EXPECT_EQ(FindText(Texts(drawn), "Restart"), nullptr);
    EXPECT_EQ(FindAll(drawn, 'r', 17).size(), 0u);
  }
  gFrontEnd = nullptr;
}

// ---------------------------------------------------------------------------
// Results screen.

TEST_F(HudResultsTest, TheResultsDrawTheHeadingTheRowsAndTheButtons) {
  SetRun(600000, 300000, 0, 1);
  hud_->hudPictureLoaded = 1;
  const auto [item, drawn] = Run(HUD_SCREEN_RESULTS);
  EXPECT_EQ(item, kNone);
  EXPECT_EQ(hud_->resultPictureLoaded, 1);
  EXPECT_EQ(hud_->hudPictureLoaded, 0);
  // The heading, ten rows (the player's with R1), three buttons, the pointer.
  std::vector<int> want = {0, 3, 2};
  for (int r = 0; r < 10; ++r) {
    want.insert(want.end(), {4 + r, 3, hud_->resultRows[r].isPlayer ? 1 : 2});
  }
  want.insert(want.end(), {14, 17, 20, 23});
  EXPECT_EQ(SpritesOf(drawn, 'r'), want);
  const auto middles = FindAll(drawn, 'r', 3);
  ASSERT_EQ(middles.size(), 11u);
  for (int r = 0; r < 11; ++r) {
    EXPECT_EQ(middles[r]->x, -177.0f) << r;
    EXPECT_EQ(middles[r]->right, -177.0f + 454 - 40 - 37) << r;
    EXPECT_EQ(middles[r]->y, r == 0 ? -136.0f : float(-110 + 22 * (r - 1))) << r;
  }
  const Drawn* playerEnd = FindAll(drawn, 'r', 1).at(0);
  EXPECT_EQ(playerEnd->x, -217.0f + 454 - 37);
  EXPECT_EQ(playerEnd->y, -110.0f) << "the player's row 0";
  const std::vector<Text> texts = Texts(drawn);
  // Headings centred in their columns: Driver 180 from -177, Time 65 from
  // 3, Penalty 72 from 68, Total 60 from 140.
  struct Place {
    std::string text;
    float x, y;
  };
  const ResultRow& row3 = hud_->resultRows[3];
  const Place places[] = {
      {"Driver", -177 + float(90 - Width("Driver") / 2), -131},
      {"Total", 140 + float(30 - Width("Total") / 2), -131},
      {kPlayer, -177, -105},
      {row3.name, -177, -110 + 66 + 5},
      {row3.time, 68 - float(Width(row3.time)), -110 + 66 + 5},
      {row3.penalty, 140 - float(Width(row3.penalty)), -110 + 66 + 5},
      {row3.total, 200 - float(Width(row3.total)), -110 + 66 + 5},
      {"Replay", -217 + 36 - 15, 117},
      {"Restart", -47 + 36 - 15, 117},
      {"Leave", 201 + 15 - float(Width("Leave")), 117},
  };
  for (const Place& p : places) {
    bool seen = false;
    for (const Text& t : texts) seen |= t.text == p.text && t.x == p.x && t.y == p.y;
    EXPECT_TRUE(seen) << p.text << " at " << p.x << ", " << p.y;
  }
  EXPECT_EQ(drawn.back().sprite, 23) << "the pointer last";
}

TEST_F(HudResultsTest, TheResultsButtonsAnswerTheMouseAndTheKeys) {
  SetRun(600000, 300000, 0, 1);
  Item(HUD_SCREEN_RESULTS);
  // Slot c is item 2 - c.
  for (int slot = 0; slot < 3; ++slot) {
    const auto [x, y] = Centre(ResultLayout(14 + 3 * slot));
    EXPECT_EQ(Click(x, y, HUD_SCREEN_RESULTS), std::make_pair(int32_t(kNone), int32_t(2 - slot)));
  }
  struct Case {
    uint8_t mode;
    int key, before, after;
  };
  const uint8_t T = MODE_TROPHY, C = MODE_CHAMPIONSHIP;
  const Case cases[] = {
      {T, 200, kNone, 2}, {T, 205, 0, 2}, {T, 200, 2, 1}, {T, 208, kNone, 0}, {T, 203, 2, 0}, {T, 208, 0, 1},
      {C, 200, 2, 0},     {C, 205, kNone, 2}, {C, 208, 0, 2}, {C, 203, 2, 0}, {C, 200, 0, 2},
  };
  for (const Case& c : cases) {
    gGameConfig.gameModeType = c.mode;
    hud_->hoverItem = uint8_t(c.before);
    EXPECT_EQ(Tap(c.key, HUD_SCREEN_RESULTS).first, kNone);
    EXPECT_EQ(hud_->hoverItem, c.after) << int(c.mode) << " key " << c.key << " from " << c.before;
  }
  // Escape does nothing; Enter chooses on the next frame.
  hud_->hoverItem = 0;
  EXPECT_EQ(Tap(1, HUD_SCREEN_RESULTS), std::make_pair(int32_t(kNone), int32_t(kNone)));
  EXPECT_EQ(Tap(28, HUD_SCREEN_RESULTS), std::make_pair(int32_t(kNone), int32_t(0)));
}

// Only the rally computes race positions; the other modes list their
// players by score: the most points won first in First To Point and
// Catchup, the fewest lives lost first in King Of The Hill and Destruction;
// equal scores keep their slot order.
TEST_F(HudResultsTest, MultiCarResultsOfTheScoredModesListThePlayersByScore) {
  gGameConfig.multiCar = 1;
  const char* names[4] = {"Host", "Second", "Third", "Fourth"};
  for (int p = 0; p < 4; ++p) std::snprintf(gGameConfig.players[p].name, 25, "%s", names[p]);
  car_.netId = 1;
  struct Case {
    int32_t mode;
    std::vector<int32_t> scores;
    std::vector<int> order;
  };
  const Case cases[] = {
      {MODE_FIRST_TO_POINT, {2, 7, 0, 7}, {1, 3, 0, 2}},
      {MODE_CATCHUP, {40, 10, 90, 0}, {2, 0, 1, 3}},
      {MODE_KING_OF_THE_HILL, {5, 2, 9, 2}, {1, 3, 0, 2}},
      {MODE_DESTRUCTION, {3, 0, 1, 0}, {1, 3, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    gGameConfig.gameModeType = static_cast<uint8_t>(c.mode);
    gGameLogic.gameMode = c.mode;
    gGameLogic.playerCount = 4;
    std::copy(c.scores.begin(), c.scores.end(), gGameLogic.scores);
    Item(HUD_SCREEN_RACE);
    Run(HUD_SCREEN_RESULTS);
    ASSERT_EQ(hud_->playerRowCount, 4);
    for (size_t k = 0; k < c.order.size(); ++k) {
      EXPECT_STREQ(hud_->resultRows[k].name, names[c.order[k]]) << "row " << k;
      EXPECT_EQ(hud_->resultRows[k].isPlayer, c.order[k] == 1 ? 1 : 0) << "row " << k;
    }
  }
}

// A King Of The Hill player out first sees its results while the others
// race on: their frags arriving later rank the rows again, so the table ends
// as the one of a machine whose car went out last.
TEST_F(HudResultsTest, MultiCarRowsFollowTheScoresWhileTheResultsShow) {
  gGameConfig.multiCar = 1;
  gGameConfig.gameModeType = MODE_KING_OF_THE_HILL;
  gGameLogic.gameMode = MODE_KING_OF_THE_HILL;
  gGameLogic.playerCount = 2;
  std::snprintf(gGameConfig.players[0].name, 25, "%s", "Host");
  std::snprintf(gGameConfig.players[1].name, 25, "%s", "Second");
  car_.netId = 0;
  const int32_t before[4] = {10, 7, 0, 0};
  std::copy(before, before + 4, gGameLogic.scores);
  Item(HUD_SCREEN_RACE);
  Run(HUD_SCREEN_RESULTS);
  ASSERT_EQ(hud_->playerRowCount, 2);
  EXPECT_STREQ(hud_->resultRows[0].name, "Second") << "fewer frags first";
  gGameLogic.scores[1] = 10;
  Item(HUD_SCREEN_RESULTS);
  ASSERT_EQ(hud_->playerRowCount, 2);
  EXPECT_STREQ(hud_->resultRows[0].name, "Host") << "equal frags keep the slot order";
  EXPECT_EQ(hud_->resultRows[0].isPlayer, 1);
  EXPECT_STREQ(hud_->resultRows[1].name, "Second");
  EXPECT_EQ(hud_->resultRows[1].isPlayer, 0);
}

TEST_F(HudResultsTest, MultiCarResultsListThePlayersByRacePosition) {
  gGameConfig.multiCar = 1;
  gGameConfig.gameModeType = MODE_OFF_ROAD_RALLY;
  const std::string third(30, 'x');
  const char* names[3] = {"Host", "Second", third.c_str()};
  std::memset(gGameConfig.players[3].name, 'Z', sizeof gGameConfig.players[3].name);
  for (int p = 0; p < 3; ++p) std::snprintf(gGameConfig.players[p].name, 25, "%s", names[p]);
  car_.netId = 2;
  struct Case {
    int32_t count;
    std::vector<int32_t> positions;
    int32_t mode;
    std::vector<int> order;
  };
  const Case cases[] = {
      {4, {3, 1, 4, 2}, MODE_OFF_ROAD_RALLY, {1, 3, 0, 2}},
      {3, {0, 0, 0, 0}, MODE_KING_OF_THE_HILL, {0, 1, 2}},
      {3, {2, 9, 1, 0}, MODE_OFF_ROAD_RALLY, {2, 0, 1}},
      {2, {1, 1, 0, 0}, MODE_DESTRUCTION, {0, 1}},
  };
  for (const Case& c : cases) {
    gGameLogic.playerCount = c.count;
    gGameLogic.gameMode = c.mode;
    std::copy(c.positions.begin(), c.positions.end(), gGameLogic.racePositions);
    const uint32_t state = gRandomState;
    Item(HUD_SCREEN_RACE);
    const auto [item, drawn] = Run(HUD_SCREEN_RESULTS);
    EXPECT_EQ(gRandomState, state) << "no rivals are drawn";
    EXPECT_EQ(hud_->playerRowCount, c.order.size());
    const std::vector<Text> texts = Texts(drawn);
    std::vector<int> sprites = {0, 3, 2};
    for (size_t k = 0; k < c.order.size(); ++k) {
      const int slot = c.order[k];
      const std::string name = slot == 3 ? std::string(24, 'Z') : std::string(gGameConfig.players[slot].name);
      EXPECT_EQ(std::string(hud_->resultRows[k].name), name) << k;
      EXPECT_EQ(hud_->resultRows[k].isPlayer, slot == 2 ? 1 : 0) << k;
      const Text* t = FindText(texts, name);
      ASSERT_NE(t, nullptr) << name;
      EXPECT_EQ(t->x, -177.0f);
      EXPECT_EQ(t->y, float(ResultLayout(7 + int(k)).y + 5));
      sprites.insert(sprites.end(), {4, 3, slot == 2 ? 1 : 2});
    }
    sprites.insert(sprites.end(), {14, 20, 23});
    EXPECT_EQ(SpritesOf(drawn, 'r'), sprites);
    // The rows' left ends take R4's picture over R(7 + p)'s rectangle.
    const auto lefts = FindAll(drawn, 'r', 4);
    ASSERT_EQ(lefts.size(), c.order.size());
    EXPECT_EQ(lefts[1]->y, float(ResultLayout(8).y));
    // The heading on R6's row; the rally's result heading right-aligned.
    EXPECT_EQ(FindAll(drawn, 'r', 0).at(0)->y, float(ResultLayout(6).y));
    const bool rally = c.mode == MODE_OFF_ROAD_RALLY;
    EXPECT_EQ(FindText(texts, "Gates") != nullptr, rally);
    EXPECT_EQ(FindText(texts, "Result") != nullptr, !rally);
    // The buttons on R12's row.
    const Drawn* leave = FindAll(drawn, 'r', 20).at(0);
    EXPECT_EQ(leave->x, 201.0f);
    EXPECT_EQ(leave->y, float(ResultLayout(12).y));
    EXPECT_NE(FindText(texts, "Leave"), nullptr);
    EXPECT_EQ(FindText(texts, "Restart"), nullptr);
  }
  // The leave button answers at its row.
  const auto [lx, ly] = Centre(ResultLayout(20));
  const int rowY = ResultLayout(12).y + 5;
  EXPECT_EQ(Click(lx, ly, HUD_SCREEN_RESULTS).second, kNone) << "not at its configured place";
  EXPECT_EQ(Click(lx, rowY, HUD_SCREEN_RESULTS).second, 0);
}

}  // namespace
