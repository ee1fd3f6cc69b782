// The menus' modal dialogs with scripted keyboard and mouse: the boxes'
// places and widths, the keys of each dialog, the text limits, the file
// chooser (an empty folder, typed names, scrolling, page keys, the result),
// dragging by the title bar, a closed window, and the quad list on exit.
// Each pass of a dialog pumps the window's events once: the pump hook
// records the dialog's quads and hands the pass its scripted input; when the
// script is used up it closes the window, which answers as Escape.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ProfileFixtures.h"
#include "audio/SoundManager.h"
#include "core/Input.h"
#include "core/Joystick.h"
#include "core/Log.h"
#include "core/Main.h"
#include "core/ScriptedInput.h"
#include "frontend/FrontEnd.h"
#include "race/GameLogic.h"

namespace {

constexpr int KEY_ESC = 1;
constexpr int KEY_BACK = 14;
constexpr int KEY_TAB = 15;
constexpr int KEY_ENTER = 28;
constexpr int KEY_SPACE = 57;
constexpr int KEY_UP = 200;
constexpr int KEY_PGUP = 201;
constexpr int KEY_LEFT = 203;
constexpr int KEY_RIGHT = 205;
constexpr int KEY_DOWN = 208;
constexpr int KEY_PGDN = 209;
constexpr int KEY_F1 = 59;
// Keys named by one character in the test's Cfg/Keys.cfg.
constexpr int KEY_1 = 2;
constexpr int KEY_MINUS = 12;
constexpr int KEY_A = 30;
constexpr int KEY_S = 31;
constexpr int KEY_D = 32;
constexpr int KEY_DOT = 52;
constexpr int KEY_SLASH = 53;

constexpr int SCREEN_QUADS = 3;  // the screen's own quads before a dialog's

// Glyph widths: set 0 8 units, the others 10.
float GlyphWidth(int set) { return set == 0 ? 8.0f : 10.0f; }

std::string GlyphFile() {
  std::string text = "[Reference]\r\n[Textures]\r\n";
  for (int set = 0; set < 4; ++set) {
    for (int k = 0; k < 132; ++k) {
      char line[96];
      std::snprintf(line, sizeof line, "Txt%d=%d,%d,%d,15,0,0,6\r\n", set * 132 + k, k % 16 * 16,
                    k / 16 * 16, int(GlyphWidth(set)));
      text += line;
    }
  }
  return text;
}

// Sprites 0..66, 16 x 16 but: the pointer 20 x 28, title bars 16 x 14,
// buttons 90 x 20, scroll parts 20 x 20.
std::string SpriteFile() {
  std::string text = "[Textures]\r\n";
  for (int s = 0; s <= 66; ++s) {
    int w = 16, h = 16;
    if (s == 6) w = 20, h = 28;
    if (s == 35 || s == 66) h = 14;
    if (s >= 50 && s <= 55) w = 90, h = 20;
    if (s >= 56 && s <= 63) w = 20, h = 20;
    char line[64];
    std::snprintf(line, sizeof line, "Txt%d=0,0,%d,%d,0,0,5\r\n", s, w, h);
    text += line;
  }
  return text;
}

// What one pass sees: keys held, mouse motion and the left button.
struct Pass {
  std::vector<int> keys;
  int dx = 0;
  int dy = 0;
  int left = -1;  // -1 unchanged, 0 up, 1 down
  bool exposed = false;  // the window system lost the window's picture
};

Pass Keys(std::initializer_list<int> keys) {
  Pass pass;
  pass.keys = keys;
  return pass;
}
Pass Move(int dx, int dy, int left = -1) {
  Pass pass;
  pass.dx = dx;
  pass.dy = dy;
  pass.left = left;
  return pass;
}
// Each key pressed and released.
std::vector<Pass> Taps(std::initializer_list<int> keys) {
  std::vector<Pass> passes;
  for (int key : keys) {
    passes.push_back(Keys({key}));
    passes.push_back(Pass());
  }
  return passes;
}
std::vector<Pass> operator+(std::vector<Pass> a, const std::vector<Pass>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// A click where the pointer is.
std::vector<Pass> Click() { return {Move(0, 0, 1), Move(0, 0, 0)}; }
// The pointer moved from (fromX, fromY) to (x, y), then a click there.
std::vector<Pass> ClickAt(int fromX, int fromY, int x, int y) {
  return std::vector<Pass>{Move(x - fromX, y - fromY)} + Click();
}

// The dialog's quads at the start of a pass.
struct Snapshot {
  std::vector<SpriteQuad> quads;  // from the layout's end
  int pointer;                    // index in quads
  bool drawn;                     // a frame was drawn since the pass before
};

class MenuDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    profile_fixture::WriteTree(folder_);
    folder_.Write("Cfg/FFBEffects.cfg", "[Effect0]\r\n");
    folder_.Write("Cfg/Keys.cfg",
                  "[Keys]\r\nKey1=Escape\r\nKey2=1\r\nKey12=-\r\nKey14=Backspace\r\nKey15=Tab\r\n"
                  "Key28=Enter\r\nKey30=A\r\nKey31=S\r\nKey32=D\r\nKey52=.\r\nKey53=/\r\n"
                  "Key57=Space\r\nKey59=F1\r\n");
    folder_.Write("Cfg/Menu.cfg",
                  "[Version]\r\nVersion=Test 1.0\r\n"
                  "[Heads]\r\nHead0=Note\r\nHead1=Quit\r\nHead2=Reset\r\nHead3=Cup\r\n"
                  "Head4=Files\r\nHead5=Name\r\n"
                  "[Words]\r\nError0=Short\r\nError1=No network game was found\r\n"
                  "Buttons=Yes,No,OK,Cancel,Open\r\n");
    folder_.Write("Cfg/Chars.cfg", GlyphFile());
    folder_.Write("Cfg/MenuTxts.cfg", SpriteFile());
    gInputManagger.Init();
    gInputManagger.limitX = 320.0f;
    gInputManagger.limitY = 240.0f;
    gInputManagger.mouseX = gInputManagger.lastX = 0;
    gInputManagger.mouseY = gInputManagger.lastY = 0;
    fe_ = std::make_unique<FrontEnd>();
    gSoundEnabled = 0;
    ASSERT_EQ(fe_->ReadMenuSprites("Cfg\\MenuTxts.cfg"), 67);
    ASSERT_TRUE(fe_->ReadGlyphSets("Cfg\\Chars.cfg"));
    for (int q = 0; q < SCREEN_QUADS; ++q) fe_->PushRect(-300, -200, 10, 10, 0, 10.0f);
    fe_->layoutQuadCount = fe_->quadCount;
    gInputManagger.pointerQuad = fe_->quadCount;
    fe_->PushSpriteAt(0, 0, 6, 19.0f);
    current_ = this;
    PlatformSetPumpHook(&Pump);
  }
  void TearDown() override {
    PlatformSetPumpHook(nullptr);
    current_ = nullptr;
    gHwnd = nullptr;
    gInputManagger.Release();
    fe_.reset();
    delete gJoystickManager;
    gJoystickManager = nullptr;
    gJoystickCount = 0;
  }

  // Sets the script; a dialog run after it sees one pass per entry, then a
  // closed window. Keys and the button held when an earlier dialog
  // answered are let go first, as the menu loop's passes would.
  void Script(std::vector<Pass> passes) {
    source_.keyboard.Hold({});
    source_.mouse.Left(false);
    gInputManagger.PollKey();
    gInputManagger.UpdateMouse();
    passes_ = std::move(passes);
    next_ = 0;
    snapshots_.clear();
    closed_ = false;
    gHwnd = reinterpret_cast<WindowHandle>(&windowToken_);
    PlatformTakeWindowExposed();
    fe_->lastFrameTick = 0;
  }

  static void Pump() {
    MenuDialogTest* t = current_;
    if (t == nullptr) return;
    FrontEnd& fe = *t->fe_;
    Snapshot shot;
    shot.quads.assign(fe.quads + fe.layoutQuadCount, fe.quads + fe.quadCount);
    shot.pointer = gInputManagger.pointerQuad - fe.layoutQuadCount;
    shot.drawn = fe.lastFrameTick != 0;
    fe.lastFrameTick = 0;
    t->snapshots_.push_back(shot);
    std::memset(t->source_.keyboard.state, 0, sizeof t->source_.keyboard.state);
    if (t->next_ >= t->passes_.size()) {
      t->closed_ = true;
      gHwnd = nullptr;
      return;
    }
    const Pass& pass = t->passes_[t->next_++];
    if (pass.exposed) PlatformNoteWindowExposed();
    for (int key : pass.keys) t->source_.keyboard.state[key] = KEY_DOWN_BIT;
    t->source_.mouse.Move(pass.dx, pass.dy);
    if (pass.left >= 0) t->source_.mouse.Left(pass.left != 0);
  }

  // The characters of glyph set `set` queued at height y, in queue order.
  std::string TextAt(const Snapshot& shot, float y, int set) const {
    std::string text;
    const int first = fe_->glyphSetFirst[set];
    for (const SpriteQuad& q : shot.quads) {
      if (q.y == y && q.sprite >= first && q.sprite < first + 132) {
        text += char(q.sprite - first + 32);
      }
    }
    return text;
  }
  // The first queued quad of a sprite, nullptr when there is none.
  static const SpriteQuad* FirstOf(const Snapshot& shot, int sprite) {
    for (const SpriteQuad& q : shot.quads) {
      if (q.sprite == sprite) return &q;
    }
    return nullptr;
  }

  TempFolder folder_{"menu_dialog", TempFolder::ENTER};
  scripted::ScriptedSource source_;
  std::unique_ptr<FrontEnd> fe_;
  std::vector<Pass> passes_;
  size_t next_ = 0;
  std::vector<Snapshot> snapshots_;
  bool closed_ = false;  // the script ran out and the window was closed
  int windowToken_ = 0;
  static MenuDialogTest* current_;
};

MenuDialogTest* MenuDialogTest::current_ = nullptr;

// The pointer is queued again after the screen's quads, where the mouse is.
void ExpectPointerBack(const FrontEnd& fe) {
  EXPECT_EQ(fe.quadCount, SCREEN_QUADS + 1);
  EXPECT_EQ(gInputManagger.pointerQuad, SCREEN_QUADS);
  const SpriteQuad& pointer = fe.quads[SCREEN_QUADS];
  EXPECT_EQ(pointer.sprite, 6);
  EXPECT_EQ(pointer.x, float(gInputManagger.mouseX));
  EXPECT_EQ(pointer.y, float(gInputManagger.mouseY));
  EXPECT_EQ(pointer.depth, 19.0f);
}

TEST_F(MenuDialogTest, TheMessageBoxIsAsWideAsItsTextNeeds) {
  const struct {
    std::string text;
    float width;
  } cases[] = {{"", 200}, {std::string(14, 'x'), 200}, {std::string(15, 'x'), 170},
               {std::string(23, 'x'), 250}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    Script(Taps({KEY_ESC}));
    EXPECT_EQ(fe_->AskYesNo(c.text.c_str()), 0);
    const SpriteQuad& box = snapshots_.front().quads[0];
    EXPECT_EQ(box.sprite, 65);
    EXPECT_EQ(box.x, -c.width / 2);
    EXPECT_EQ(box.y, -40.0f);
    EXPECT_EQ(box.w, c.width);
    EXPECT_EQ(box.h, 80.0f);
    EXPECT_EQ(box.depth, 15.0f);
    EXPECT_EQ(box.a, 40);
    EXPECT_EQ(box.r + box.g + box.b, 0);
  }
}

TEST_F(MenuDialogTest, TheMessageBoxLaysOutItsPartsAndAButtonAcknowledgesIt) {
  // The button is centred: (-45, 40 - 20 - 6), its label 4 units inside.
  Script(ClickAt(0, 0, -30, 20));
  fe_->ShowMessage(1);
  EXPECT_FALSE(closed_);
  const Snapshot& shot = snapshots_.front();
  const std::vector<SpriteQuad>& q = shot.quads;
  const float x = -135.0f;  // 25 characters of 10 units and 20
  ASSERT_GE(q.size(), 7u);
  EXPECT_EQ(q[0].w, 270.0f);
  const float lines[4][4] = {{x, -40, 270, 1}, {x, -40, 1, 80}, {x + 270, -40, 1, 80}, {x, 40, 270, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(q[1 + i].sprite, 49);
    EXPECT_EQ(q[1 + i].depth, 16.0f);
    EXPECT_EQ(q[1 + i].x, lines[i][0]);
    EXPECT_EQ(q[1 + i].y, lines[i][1]);
    EXPECT_EQ(q[1 + i].w, lines[i][2]);
    EXPECT_EQ(q[1 + i].h, lines[i][3]);
  }
  EXPECT_EQ(q[5].sprite, 66) << "the message box's own title bar";
  EXPECT_EQ(q[5].x, x + 2);
  EXPECT_EQ(q[5].y, -38.0f);
  EXPECT_EQ(q[5].w, 266.0f);
  EXPECT_EQ(q[5].h, 14.0f);
  EXPECT_EQ(TextAt(shot, -36, 1), "Note");
  EXPECT_EQ(q[6].x, x + 4);
  EXPECT_EQ(TextAt(shot, -8, 1), "No network game was found");
  const SpriteQuad* button = FirstOf(shot, 53);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->x, -45.0f);
  EXPECT_EQ(button->y, 14.0f);
  EXPECT_EQ(TextAt(shot, 18, 1), "OK");
  EXPECT_EQ(q[shot.pointer].sprite, 6);
  EXPECT_EQ(shot.pointer, int(q.size()) - 1) << "the pointer is queued last";
  // Hover, then pressed under the pointer.
  EXPECT_EQ(FirstOf(snapshots_[0], 54), nullptr);
  EXPECT_NE(FirstOf(snapshots_[1], 54), nullptr);
  EXPECT_NE(FirstOf(snapshots_[2], 55), nullptr);
  ExpectPointerBack(*fe_);
}

// A dialog draws on demand, like the menu: once when it opens, again when
// the window system lost the window's picture (uncovered, mapped again).
TEST_F(MenuDialogTest, ADialogWhoseWindowLostItsPictureIsDrawnAgainWithoutInput) {
  Pass exposed;
  exposed.exposed = true;
  Script(std::vector<Pass>{Pass(), Pass(), exposed, Pass(), Pass()} + Taps({KEY_ESC}));
  fe_->ShowMessage(1);
  EXPECT_FALSE(closed_);
  ASSERT_GE(snapshots_.size(), 5u);
  const bool drawn[5] = {false, true, false, true, false};
  for (int pass = 0; pass < 5; ++pass) {
    EXPECT_EQ(snapshots_[pass].drawn, drawn[pass]) << "pass " << pass;
  }
  EXPECT_FALSE(PlatformTakeWindowExposed()) << "the dialog took the exposure";
}

TEST_F(MenuDialogTest, AMessageNumberOutsideTheLoadedOnesShowsAnEmptyText) {
  for (int number : {-1, 2, 19, 40}) {
    SCOPED_TRACE(number);
    Script(Taps({KEY_ESC}));
    fe_->ShowMessage(number);
    EXPECT_FALSE(closed_);
    EXPECT_EQ(snapshots_.front().quads[0].w, 200.0f);
    EXPECT_EQ(TextAt(snapshots_.front(), -8, 1), "");
  }
}

// Back in the menu after a network race: a race its host ended says
// nothing, one whose host went silent says that the host was lost.
TEST_F(MenuDialogTest, TheMenuSaysSoWhenTheHostOfTheRaceWasLost) {
  std::snprintf(fe_->messages[11], MENU_TEXT_SIZE, "Host lost");
  fe_->messageCount = 12;
  const struct {
    bool network;
    uint8_t lost;
    bool told;
  } cases[] = {{true, 1, true}, {true, 0, false}, {false, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.network) + " " + std::to_string(c.lost));
    Script(Taps({KEY_ESC}));
    gGameLogic.hostLost = c.lost;
    fe_->TellIfTheHostWasLost(c.network);
    gGameLogic.hostLost = 0;
    ASSERT_EQ(snapshots_.empty(), !c.told);
    if (c.told) {
      EXPECT_EQ(TextAt(snapshots_.front(), -8, 1), "Host lost");
    }
  }
}

TEST_F(MenuDialogTest, TheMessageBoxKeys) {
  const struct {
    const char* name;
    std::vector<Pass> passes;
    bool answered;
  } cases[] = {
      {"Escape closes", Taps({KEY_ESC}), true},
      {"Tab selects the button, Enter presses it", Taps({KEY_TAB, KEY_ENTER}), true},
      {"so does an arrow", Taps({KEY_LEFT, KEY_ENTER}), true},
      {"Enter without a selected button does nothing", Taps({KEY_ENTER, KEY_A}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script(c.passes);
    fe_->ShowMessage(0);
    EXPECT_EQ(closed_, !c.answered);
  }
}

TEST_F(MenuDialogTest, TheQuestionKeysAndButtons) {
  // Yes (B, label 0) left of the centre at (-95, 14), No (A) at (5, 14).
  const struct {
    const char* name;
    std::vector<Pass> passes;
    int answer;
    bool answered;
  } cases[] = {
      {"Escape is no", Taps({KEY_ESC}), 0, true},
      {"Tab selects yes first", Taps({KEY_TAB, KEY_ENTER}), 1, true},
      {"a second Tab no", Taps({KEY_TAB, KEY_TAB, KEY_ENTER}), 0, true},
      {"a third yes again", Taps({KEY_TAB, KEY_TAB, KEY_TAB, KEY_ENTER}), 1, true},
      {"the arrows toggle too", Taps({KEY_DOWN, KEY_UP, KEY_RIGHT, KEY_ENTER}), 1, true},
      {"Enter alone presses nothing", Taps({KEY_ENTER}), 0, false},
      {"a click on yes", ClickAt(0, 0, -50, 20), 1, true},
      {"a click on no", ClickAt(0, 0, 50, 20), 0, true},
      {"a press released off the button is no click",
       std::vector<Pass>{Move(-50, 20), Move(0, 0, 1), Move(0, -60), Move(0, 0, 0), Move(0, 60)},
       0, false},
      {"the title bar answers nothing", ClickAt(0, 0, 0, -35), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gInputManagger.mouseX = gInputManagger.lastX = 0;
    gInputManagger.mouseY = gInputManagger.lastY = 0;
    Script(c.passes);
    EXPECT_EQ(fe_->AskYesNo("Leave?"), c.answer);
    EXPECT_EQ(closed_, !c.answered);
    ExpectPointerBack(*fe_);
  }
  const Snapshot& shot = snapshots_.front();
  const SpriteQuad* yes = FirstOf(shot, 53);
  const SpriteQuad* no = FirstOf(shot, 50);
  ASSERT_TRUE(yes != nullptr && no != nullptr);
  EXPECT_EQ(yes->x, -95.0f);
  EXPECT_EQ(no->x, 5.0f);
  EXPECT_EQ(no->y, 14.0f);
  EXPECT_EQ(TextAt(shot, 18, 1), "NoYes") << "No ends 4 units inside its button";
}

TEST_F(MenuDialogTest, TheQuestionIsCaptionedByItsKindAndHead0WithoutAHeading) {
  const struct {
    int kind;
    const char* caption;
  } cases[] = {{1, "Quit"}, {3, "Cup"}, {6, "Note"}, {200, "Note"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    fe_->questionKind = uint8_t(c.kind);
    Script(Taps({KEY_ESC}));
    fe_->AskYesNo("Sure?");
    EXPECT_EQ(TextAt(snapshots_.front(), -36, 1), c.caption);
    EXPECT_EQ(snapshots_.front().quads[5].sprite, 35);
    EXPECT_EQ(TextAt(snapshots_.front(), -8, 1), "Sure?");
  }
}

TEST_F(MenuDialogTest, TheTextInputEditsACopyAndWritesItBackOnlyWhenAccepted) {
  const struct {
    const char* name;
    const char* start;
    int capacity;
    std::vector<Pass> passes;
    bool accepted;
    const char* text;
  } cases[] = {
      {"typed, spaced and accepted with OK", "AD", 11,
       Taps({KEY_BACK, KEY_S, KEY_SPACE, KEY_1, KEY_MINUS, KEY_DOT, KEY_TAB, KEY_ENTER}), true,
       "AS 1-."},
      {"names of more than one character are not typed", "", 11,
       Taps({KEY_F1, KEY_ENTER, KEY_UP, KEY_A, KEY_TAB, KEY_ENTER}), true, "A"},
      {"the eleventh character of ten is ignored", "", 11,
       Taps({KEY_A, KEY_S, KEY_D, KEY_A, KEY_S, KEY_D, KEY_A, KEY_S, KEY_D, KEY_1, KEY_S, KEY_TAB,
             KEY_ENTER}),
       true, "ASDASDASD1"},
      {"Backspace on an empty line does nothing", "", 11,
       Taps({KEY_BACK, KEY_BACK, KEY_A, KEY_TAB, KEY_ENTER}), true, "A"},
      {"a start longer than the field is cut", "ABCDEFGH", 4, Taps({KEY_TAB, KEY_ENTER}), true,
       "ABC"},
      {"Escape keeps the old text", "Old", 11, Taps({KEY_A, KEY_ESC}), false, "Old"},
      {"Escape after Enter without a selected button", "Old", 11, Taps({KEY_A, KEY_ENTER, KEY_ESC}),
       false, "Old"},
      {"Cancel keeps the old text", "Old", 11, Taps({KEY_A, KEY_TAB, KEY_TAB, KEY_ENTER}), false,
       "Old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char text[32] = {};
    std::strcpy(text, c.start);
    Script(c.passes);
    EXPECT_EQ(fe_->InputText("Team", text, c.capacity), c.accepted);
    EXPECT_FALSE(closed_);
    EXPECT_STREQ(text, c.text);
    ExpectPointerBack(*fe_);
  }
}

TEST_F(MenuDialogTest, TheTextInputBoxFitsItsPromptAndTheLongestText) {
  const struct {
    const char* prompt;
    int capacity;
    float width;
  } cases[] = {{"Team", 11, 200}, {"Team", 21, 244}, {"A rather long question here", 11, 290}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    char text[32] = "Tx";
    Script(Taps({KEY_A}) + Taps({KEY_ESC}));
    fe_->InputText(c.prompt, text, c.capacity);
    const Snapshot& shot = snapshots_.front();
    const float x = -c.width / 2;
    EXPECT_EQ(shot.quads[0].x, x);
    EXPECT_EQ(shot.quads[0].y, -50.0f);
    EXPECT_EQ(shot.quads[0].w, c.width);
    EXPECT_EQ(shot.quads[0].h, 100.0f);
    EXPECT_EQ(TextAt(shot, -46, 1), "Name");
    EXPECT_EQ(TextAt(shot, -26, 1), c.prompt);
    EXPECT_EQ(TextAt(shot, 2, 0), "Tx");
    EXPECT_EQ(shot.quads[size_t(shot.pointer) + 1].x, x + 4) << "the line follows the pointer";
    EXPECT_EQ(shot.quads[size_t(shot.pointer) + 1].depth, 19.0f);
    EXPECT_EQ(TextAt(snapshots_[2], 2, 0), "TxA") << "the line is drawn again";
    const SpriteQuad* ok = FirstOf(shot, 53);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->x, -95.0f);
    EXPECT_EQ(ok->y, 24.0f);
  }
}

TEST_F(MenuDialogTest, AClosedWindowAnswersAsEscape) {
  char text[16] = "Old";
  Script({Pass(), Keys({KEY_A})});
  EXPECT_FALSE(fe_->InputText("Team", text, 16));
  EXPECT_TRUE(closed_);
  EXPECT_STREQ(text, "Old");
  EXPECT_EQ(snapshots_.size(), 3u) << "one pump per pass";
  Script({Keys({KEY_TAB})});
  EXPECT_EQ(fe_->AskYesNo("Sure?"), 0);
  EXPECT_TRUE(closed_);
  ExpectPointerBack(*fe_);
}

TEST_F(MenuDialogTest, TheTitleBarDragsTheWholeBox) {
  // Pressed on the title bar, moved by (30, 20) and (-10, 5), released;
  // then Yes is clicked where it now is.
  Script(std::vector<Pass>{Move(0, -35), Move(0, 0, 1), Move(30, 20), Move(-10, 5), Move(0, 0, 0)} +
         ClickAt(20, -10, -50 + 20, 20 + 25));
  EXPECT_EQ(fe_->AskYesNo("Sure?"), 1);
  EXPECT_FALSE(closed_);
  const Snapshot& before = snapshots_.front();
  const Snapshot& after = snapshots_[5];
  ASSERT_EQ(before.quads.size(), after.quads.size());
  for (size_t i = 0; i < before.quads.size(); ++i) {
    if (int(i) == before.pointer) continue;
    EXPECT_EQ(after.quads[i].x, before.quads[i].x + 20) << i;
    EXPECT_EQ(after.quads[i].y, before.quads[i].y + 25) << i;
  }
  EXPECT_EQ(after.quads[size_t(after.pointer)].x, 20.0f);
  EXPECT_EQ(after.quads[size_t(after.pointer)].y, -10.0f);
}

class ChooserTest : public MenuDialogTest {
 protected:
  void Files(std::initializer_list<const char*> names) {
    for (const char* name : names) folder_.Write(std::string("Saved/") + name, "x");
  }
  // Files F00.sav, F01.sav, ..
  void NumberedFiles(int count) {
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Saved/F%03d.sav", i);
      folder_.Write(name, "x");
    }
  }
  bool Choose(std::vector<Pass> passes, int allowEmpty = 0) {
    Script(std::move(passes));
    std::memset(chosen_, 'z', sizeof chosen_);
    return fe_->ChooseFile("Saved\\", "*.sav", chosen_, sizeof chosen_, "Saved\\", 25, allowEmpty);
  }
  // The names in the list rows of a snapshot.
  std::vector<std::string> Rows(const Snapshot& shot) const {
    std::vector<std::string> rows;
    for (int r = 0; r < 11; ++r) {
      std::string text = TextAt(shot, -83.0f + 12 * r, 0);
      if (!text.empty()) rows.push_back(text);
    }
    return rows;
  }
  struct Case {
    const char* name;
    std::vector<Pass> passes;  // from the pointer at (0, 0)
    bool accepted;
    const char* chosen;
  };
  void ExpectChoices(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      gInputManagger.mouseX = gInputManagger.lastX = 0;
      gInputManagger.mouseY = gInputManagger.lastY = 0;
      EXPECT_EQ(Choose(c.passes), c.accepted);
      EXPECT_FALSE(closed_);
      EXPECT_STREQ(chosen_, c.chosen);
    }
  }
  float ThumbY(const Snapshot& shot) const {
    const SpriteQuad* thumb = FirstOf(shot, 62);
    if (thumb == nullptr) thumb = FirstOf(shot, 63);
    return thumb != nullptr ? thumb->y : -1000.0f;
  }

  char chosen_[64];
};

TEST_F(ChooserTest, AnEmptyFolderWithoutTheEmptyEntryAnswersAtOnceDrawingNothing) {
  EXPECT_FALSE(Choose(Taps({KEY_ENTER})));
  EXPECT_STREQ(chosen_, "");
  EXPECT_TRUE(snapshots_.empty());
  EXPECT_EQ(fe_->quadCount, SCREEN_QUADS + 1);
  Files({"Other.rpl"});
  EXPECT_FALSE(Choose({}));
  EXPECT_TRUE(snapshots_.empty());
}

TEST_F(ChooserTest, ANameTypedIntoAnEmptyFolderGivesThePrefixedFile) {
  EXPECT_TRUE(Choose(Taps({KEY_A, KEY_D, KEY_SPACE, KEY_1, KEY_ENTER}), 1));
  EXPECT_STREQ(chosen_, "Saved\\AD 1.sav");
  const Snapshot& shot = snapshots_.front();
  EXPECT_EQ(shot.quads[0].x, -144.0f);
  EXPECT_EQ(shot.quads[0].y, -105.0f);
  EXPECT_EQ(shot.quads[0].w, 288.0f);
  EXPECT_EQ(shot.quads[0].h, 210.0f);
  EXPECT_EQ(TextAt(shot, -101, 1), "Files");
  const struct {
    int sprite;
    float x, y;
  } parts[] = {{56, 119, -83}, {62, 119, -50}, {59, 119, 48}, {50, 29, 84}, {53, -140, 84}};
  for (const auto& part : parts) {
    const SpriteQuad* q = FirstOf(shot, part.sprite);
    ASSERT_NE(q, nullptr) << part.sprite;
    EXPECT_EQ(q->x, part.x) << part.sprite;
    EXPECT_EQ(q->y, part.y) << part.sprite;
  }
  EXPECT_EQ(TextAt(shot, 88, 1), "CancelOpen");
  EXPECT_EQ(TextAt(snapshots_[8], -83, 0), "AD 1") << "the typed entry in the list";
  EXPECT_EQ(TextAt(snapshots_[8], 61, 0), "AD 1") << "and on the name line";
  ExpectPointerBack(*fe_);
}

TEST_F(ChooserTest, TheKeysChooseAListedFile) {
  Files({"Beta.sav", "alpha.sav", "Gamma.rpl", "Delta.sav"});
  ExpectChoices({
      {"Down selects the first row, Enter accepts", Taps({KEY_DOWN, KEY_ENTER}), true,
       "Saved\\alpha.sav"},
      {"Down moves on", Taps({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_UP, KEY_ENTER}), true,
       "Saved\\Beta.sav"},
      {"typing starts from the selected name", Taps({KEY_DOWN, KEY_DOWN, KEY_BACK, KEY_S, KEY_ENTER}),
       true, "Saved\\BetS.sav"},
      {"only letters, digits, blank, '-' and '_' are typed",
       Taps({KEY_A, KEY_SLASH, KEY_DOT, KEY_MINUS, KEY_F1, KEY_1, KEY_ENTER}), true,
       "Saved\\A-1.sav"},
      {"Escape cancels", Taps({KEY_DOWN, KEY_ESC}), false, ""},
      {"the empty added entry chooses nothing", Taps({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN,
                                                      KEY_DOWN, KEY_ENTER}),
       false, ""},
  });
  EXPECT_EQ(Rows(snapshots_.front()), (std::vector<std::string>{"alpha", "Beta", "Delta"}));
}

TEST_F(ChooserTest, ATypedNameHoldsAtMost25Characters) {
  std::vector<Pass> passes;
  for (int i = 0; i < 30; ++i) passes = passes + Taps({KEY_A});
  EXPECT_TRUE(Choose(passes + Taps({KEY_ENTER}), 1));
  EXPECT_STREQ(chosen_, ("Saved\\" + std::string(25, 'A') + ".sav").c_str());
}

TEST_F(ChooserTest, TheMouseSelectsARowAndASecondPressAcceptsIt) {
  Files({"One.sav", "Two.sav"});
  // Row 1 (Two) spans y -71 .. -59; Open (B) is at (-140, 84).
  ExpectChoices({
      {"two presses on a row", ClickAt(0, 0, -100, -65) + Click(), true, "Saved\\Two.sav"},
      {"a press on a row, then Open", ClickAt(0, 0, -100, -65) + ClickAt(-100, -65, -100, 90), true,
       "Saved\\Two.sav"},
      {"presses on two rows select the second", ClickAt(0, 0, -100, -65) +
                                                     ClickAt(-100, -65, -100, -77) + Taps({KEY_ENTER}),
       true, "Saved\\One.sav"},
      {"Open without a selection chooses nothing", ClickAt(0, 0, -100, 90), false, ""},
      {"Cancel", ClickAt(0, 0, -100, -65) + ClickAt(-100, -65, 60, 90), false, ""},
  });
}

TEST_F(ChooserTest, TwelveEntriesScrollByKeysArrowsAndThumb) {
  NumberedFiles(14);  // 15 entries: the first row runs 0..4, one row is 19.5 units
  std::vector<Pass> passes = Taps({KEY_DOWN});
  for (int i = 0; i < 11; ++i) passes = passes + Taps({KEY_DOWN});
  passes = passes + Taps({KEY_PGDN, KEY_PGUP});
  // The scroll-down arrow clicked, then the thumb dragged.
  passes = passes + ClickAt(0, 0, 129, 58);
  passes = passes + std::vector<Pass>{Move(0, -80), Move(0, 0, 1), Move(0, 60), Move(0, -40),
                                      Move(0, 0, 0)};
  passes = passes + Taps({KEY_ESC});
  EXPECT_FALSE(Choose(passes));
  EXPECT_FALSE(closed_);
  auto rowsAfter = [&](size_t pass) { return Rows(snapshots_[pass]); };
  // After 12 Downs the selection (F011) left the rows: the first row is 1.
  EXPECT_EQ(rowsAfter(2).front(), "F000");
  EXPECT_EQ(ThumbY(snapshots_[2]), -50.0f);
  EXPECT_EQ(rowsAfter(24).front(), "F001");
  EXPECT_EQ(ThumbY(snapshots_[24]), -50.0f + 19.5f);
  // Page down: the first row and the selection by 10, clamped.
  EXPECT_EQ(rowsAfter(26).front(), "F004");
  EXPECT_EQ(ThumbY(snapshots_[26]), 28.0f);
  EXPECT_EQ(TextAt(snapshots_[26], 61, 0), "") << "the added entry is selected";
  EXPECT_EQ(rowsAfter(28).front(), "F000");
  EXPECT_EQ(TextAt(snapshots_[28], 61, 0), "F004");
  // The arrow: a row on.
  EXPECT_EQ(rowsAfter(31).front(), "F001");
  // Grabbed at -22, 8.5 units below its top, the thumb goes to its end
  // (the pointer past it), then 40 units back: two whole rows.
  EXPECT_EQ(rowsAfter(34).front(), "F004");
  EXPECT_EQ(rowsAfter(35).front(), "F002");
  EXPECT_EQ(ThumbY(snapshots_[35]), -11.0f);
}

TEST_F(ChooserTest, ElevenEntriesDoNotScroll) {
  NumberedFiles(10);
  EXPECT_FALSE(Choose(Taps({KEY_PGDN}) + ClickAt(0, 0, 129, 58) + Taps({KEY_ESC})));
  EXPECT_EQ(Rows(snapshots_.back()).front(), "F000");
  EXPECT_EQ(Rows(snapshots_.back()).size(), 10u);
  EXPECT_EQ(ThumbY(snapshots_.back()), -50.0f);
}

TEST_F(ChooserTest, AtMost255NamesAreListedAndTheFirstRowStopsAtTheEnd) {
  NumberedFiles(300);
  std::vector<Pass> passes;
  for (int i = 0; i < 27; ++i) passes = passes + Taps({KEY_PGDN});
  passes = passes + Taps({KEY_UP, KEY_ENTER});
  EXPECT_TRUE(Choose(passes));
  EXPECT_STREQ(chosen_, "Saved\\F254.sav");
  const std::vector<std::string> rows = Rows(snapshots_[54]);
  EXPECT_EQ(rows.front(), "F245");
  EXPECT_EQ(rows.back(), "F254") << "and the empty added entry after it";
  EXPECT_EQ(ThumbY(snapshots_[54]), 28.0f);
}

TEST_F(ChooserTest, AResultThatDoesNotFitTheCallersBufferChoosesNothing) {
  Files({"Long name of a profile.sav"});
  Script(Taps({KEY_DOWN, KEY_ENTER}));
  char small[20];
  EXPECT_FALSE(fe_->ChooseFile("Saved\\", "*.sav", small, sizeof small));
  EXPECT_STREQ(small, "");
  Script(Taps({KEY_DOWN, KEY_ENTER}));
  EXPECT_TRUE(fe_->ChooseFile("Saved\\", "*.sav", chosen_, sizeof chosen_));
  EXPECT_STREQ(chosen_, "Saved\\Long name of a profile.sav");
}

}  // namespace
