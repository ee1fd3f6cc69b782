// The menu loop with scripted devices over test-built screens: key edges and
// cursor navigation, the quit question, key capture from keys and
// joysticks, clicks released inside and outside an item, Enter on each kind
// of target, the lobby's cadence and the client's commands; and re-entry
// after a race: best times, replays and network races, the championship.
// Every test runs in its own scratch folder with a small catalogue.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MenuDoubles.h"
#include "ProfileFixtures.h"
#include "audio/SoundManager.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/Joystick.h"
#include "core/Log.h"
#include "core/ScriptedInput.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "race/GameLogic.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

using menu_doubles::calls;

constexpr int KEY_ESC = 1;
constexpr int KEY_A = 30;
constexpr int KEY_ENTER = 28;
constexpr int KEY_UP = 200;
constexpr int KEY_LEFT = 203;
constexpr int KEY_RIGHT = 205;
constexpr int KEY_DOWN = 208;

// What one pass of the loop sees: keys held, mouse motion and left button.
struct Pass {
  std::vector<int> keys;
  int dx = 0;
  int dy = 0;
  int left = -1;  // -1 unchanged, 0 up, 1 down
  int axis[2][2] = {{-1, 0}, {-1, 0}};  // per joystick: axis index (-1 none), value
  int button[2] = {-1, -1};             // per joystick: button held, -1 none
  bool exposed = false;                  // the window system lost the window's picture
};

// What the loop had done when the next pass began.
struct After {
  int cursor;
  int screen;
};

class MenuLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    PlatformResetMessages();
    PlatformTakeWindowExposed();
    menu_doubles::Reset();
    profile_fixture::WriteTree(folder_);
    folder_.Write("Cfg/FFBEffects.cfg", "[Effect0]\r\n");
    gGameConfig.multiCar = 0;
    gSavedGameConfig = gGameConfig;
    gInputManagger.Init();
    // A case whose loop ended with a key held leaves it as the last polled
    // key, which the set-up keeps: the next case's press of it would not count.
    gInputManagger.lastPolledKey = 0;
    PlacePointer(0, 0);
    frontEnd_ = std::make_unique<FrontEnd>();
    gSoundEnabled = 0;
    frontEnd_->spriteCount = 20;  // the quads' sprites, with the pointer's (6)
    frontEnd_->screens = new MenuScreen[MENU_SCREEN_COUNT];
    for (int s = 0; s < MENU_SCREEN_COUNT; ++s) LayOut(&frontEnd_->screens[s]);
    Build(0);
    menu_doubles::Reset();
    current_ = this;
    PlatformSetPumpHook(&Pump);
    PlatformSetTickSource(&Tick);
  }
  void TearDown() override {
    PlatformSetPumpHook(nullptr);
    PlatformSetTickSource(nullptr);
    gInputManagger.Release();
    frontEnd_->Leave(0);
    frontEnd_.reset();
    if (gJoystickManager != nullptr) {
      delete gJoystickManager;
      gJoystickManager = nullptr;
    }
    gJoystickCount = 0;
    gGameConfig.multiCar = 0;
    current_ = nullptr;
  }

  static void PlacePointer(int x, int y) {
    gInputManagger.limitX = 320.0f;
    gInputManagger.limitY = 240.0f;
    gInputManagger.mouseX = gInputManagger.lastX = x;
    gInputManagger.mouseY = gInputManagger.lastY = y;
  }

  // Two default buttons and three text items: 0 back (127), 1 an action
  // (140) over the pointer's start, 2 opens screen 5, 3 names no screen
  // (50) and cannot be selected, 4 the credits (125).
  static void LayOut(MenuScreen* screen) {
    const struct {
      float x, y, w, h;
      int target;
      uint8_t selectable;
    } items[] = {{-300, -230, 50, 20, 127, 1},
                 {-50, -50, 100, 100, 140, 1},
                 {100, 0, 80, 20, 5, 1},
                 {100, 30, 80, 20, 50, 0},
                 {100, 60, 80, 20, 125, 1}};
    for (int i = 0; i < 5; ++i) {
      MenuItem& item = screen->items[i];
      item.x = items[i].x;
      item.y = items[i].y;
      item.width = items[i].w;
      item.height = items[i].h;
      item.target = items[i].target;
      item.selectable = items[i].selectable;
      item.sprite = 10;
    }
    screen->defaultButtons = 2;
    screen->textItems = 3;
  }

  void Build(int screen) {
    frontEnd_->currentScreen = screen;
    frontEnd_->quadCount = 0;
    frontEnd_->BuildScreen();
    gInputManagger.pointerQuad = frontEnd_->quadCount;
    frontEnd_->PushSpriteAt(0, 0, 6, 19.0f);
  }

  MenuScreen& Screen(int s = -1) { return frontEnd_->screens[s < 0 ? frontEnd_->currentScreen : s]; }

  // Runs the loop over the passes; it is ended (quit word) once they are used.
  void Run(std::vector<Pass> passes) {
    passes_ = std::move(passes);
    next_ = 0;
    after_.clear();
    frontEnd_->Run();
  }

  static void Pump() {
    MenuLoopTest* t = current_;
    if (t == nullptr) return;
    tick_ += 10;
    if (t->next_ > 0) {
      t->after_.push_back({t->Screen().cursor, t->frontEnd_->currentScreen});
    }
    if (t->next_ >= t->passes_.size()) {
      t->frontEnd_->quitRequested = 1;
      t->source_.keyboard.Hold({});
      return;
    }
    const Pass& pass = t->passes_[t->next_++];
    if (pass.exposed) PlatformNoteWindowExposed();
    std::memset(t->source_.keyboard.state, 0, sizeof t->source_.keyboard.state);
    for (int key : pass.keys) t->source_.keyboard.state[key] = KEY_DOWN_BIT;
    t->source_.mouse.Move(pass.dx, pass.dy);
    if (pass.left >= 0) t->source_.mouse.Left(pass.left != 0);
    for (size_t j = 0; j < t->source_.joysticks.size() && j < 2; ++j) {
      JoystickState& state = t->source_.joysticks[j].state;
      if (pass.axis[j][0] >= 0) state.axes[pass.axis[j][0]] = pass.axis[j][1];
      for (uint8_t& b : state.buttons) b = 0;
      if (pass.button[j] >= 0) state.buttons[pass.button[j]] = KEY_DOWN_BIT;
    }
  }
  static uint32_t Tick() { return tick_; }

  // Two scripted wheels of six axes (axis 0 full range, the others pedals
  // reading -32768 pressed .. 0), opened by a joystick manager.
  void AddJoysticks(int restingAxis0 = 0) {
    source_.joysticks.resize(2);
    for (auto& joystick : source_.joysticks) {
      joystick.axisCount = 6;
      joystick.buttonCount = 8;
    }
    source_.joysticks[0].state.axes[0] = restingAxis0;
    gJoystickManager = new JoystickManager();
    gJoystickManager->Init();
    ASSERT_EQ(gJoystickCount, 2);
  }

  TempFolder folder_{"menu_loop", TempFolder::ENTER};
  scripted::ScriptedSource source_;
  std::unique_ptr<FrontEnd> frontEnd_;
  std::vector<Pass> passes_;
  size_t next_ = 0;
  std::vector<After> after_;
  static MenuLoopTest* current_;
  static uint32_t tick_;
};

MenuLoopTest* MenuLoopTest::current_ = nullptr;
uint32_t MenuLoopTest::tick_ = 1000;

Pass Keys(std::initializer_list<int> keys) {
  Pass pass;
  pass.keys = keys;
  return pass;
}

TEST_F(MenuLoopTest, ArrowsMoveToTheNextSelectableItemAndWrap) {
  // Each key pass is followed by one without keys.
  const struct {
    int key;
    int cursor;
  } steps[] = {{KEY_DOWN, 2}, {KEY_DOWN, 4}, {KEY_DOWN, 0}, {KEY_UP, 4},
               {KEY_UP, 2},   {KEY_RIGHT, 1}, {KEY_LEFT, 2}};
  std::vector<Pass> passes;
  for (const auto& step : steps) {
    passes.push_back(Keys({step.key}));
    passes.push_back(Pass());
  }
  Run(passes);
  ASSERT_EQ(after_.size(), passes.size());
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(after_[2 * i].cursor, steps[i].cursor) << "step " << i;
    for (int item = 0; item < 5; ++item) {
      EXPECT_EQ(Screen().items[item].highlighted != 0, item == steps[std::size(steps) - 1].cursor);
    }
  }
}

TEST_F(MenuLoopTest, AHeldKeyMovesOnceAndAgainAfterItsRelease) {
  Run({Keys({KEY_DOWN}), Keys({KEY_DOWN}), Keys({KEY_DOWN}), Pass(), Keys({KEY_DOWN})});
  ASSERT_EQ(after_.size(), 5u);
  EXPECT_EQ(after_[0].cursor, 2);
  EXPECT_EQ(after_[2].cursor, 2);
  EXPECT_EQ(after_[4].cursor, 4);
}

TEST_F(MenuLoopTest, AScreenWithoutSelectableItemsHasNoCursor) {
  for (int i = 0; i < 5; ++i) Screen().items[i].selectable = 0;
  Run({Keys({KEY_DOWN}), Pass(), Keys({KEY_UP})});
  ASSERT_EQ(after_.size(), 3u);
  EXPECT_EQ(after_[0].cursor, MENU_ITEM_NONE);
  EXPECT_EQ(after_[2].cursor, MENU_ITEM_NONE);
}

TEST_F(MenuLoopTest, WithoutInputTheMenuIsDrawnOnceOnEntry) {
  Run({Pass(), Pass(), Pass(), Pass()});
  EXPECT_EQ(menu_doubles::frames, 1);
}

// The menu's window after a race is mapped by the window manager after the
// menu's first frame: the frame must come again, without a key.
TEST_F(MenuLoopTest, AWindowThatLostItsPictureIsDrawnAgainWithoutInput) {
  Pass exposed;
  exposed.exposed = true;
  Run({Pass(), Pass(), exposed, Pass(), Pass()});
  EXPECT_EQ(menu_doubles::frames, 2);
  EXPECT_FALSE(PlatformTakeWindowExposed()) << "the loop took the exposure";
}

TEST_F(MenuLoopTest, EscapeAsksTheQuitQuestionAndYesEndsTheLoopWritingTheFiles) {
  std::strcpy(frontEnd_->getTexts[3], "Leave the game?");
  std::strcpy(frontEnd_->teamName, "Dust Devils");
  menu_doubles::yesNoAnswer = 1;
  Run({Keys({KEY_ESC}), Pass(), Pass()});
  EXPECT_EQ(menu_doubles::Count("AskYesNo Leave the game?"), 1);
  EXPECT_EQ(frontEnd_->quitRequested, 1);
  EXPECT_EQ(frontEnd_->questionKind, 1);
  EXPECT_EQ(next_, 1u) << "the loop ends in the pass of the answer";
  EXPECT_TRUE(std::filesystem::exists("Cfg/Restart.Cfg"));
  EXPECT_TRUE(std::filesystem::exists("Saved/Dust Devils.sav"));
}

TEST_F(MenuLoopTest, NoToTheQuitQuestionKeepsTheMenu) {
  menu_doubles::yesNoAnswer = 0;
  Run({Keys({KEY_ESC}), Pass(), Pass()});
  EXPECT_EQ(menu_doubles::Count("AskYesNo "), 1);
  EXPECT_EQ(next_, 3u);
}

TEST_F(MenuLoopTest, KeyCaptureTakesAKeyFromTheControlThatHadIt) {
  frontEnd_->keyBindings.code[5] = KEY_A;
  frontEnd_->keyBindings.code[2] = 17;
  menu_doubles::capturedBinding = 2;
  frontEnd_->capturingKey = 1;
  frontEnd_->blinkQuad = 2;
  Run({Pass(), Keys({KEY_A}), Pass()});
  EXPECT_EQ(frontEnd_->keyBindings.code[2], KEY_A);
  EXPECT_EQ(frontEnd_->keyBindings.code[5], 255);
  EXPECT_EQ(frontEnd_->capturingKey, 0);
  EXPECT_EQ(frontEnd_->optionsDirty, 1);
  EXPECT_EQ(menu_doubles::Count("ChangeOption 247 30"), 1);
}

TEST_F(MenuLoopTest, EscapeEndsKeyCaptureWithoutChangingABindingOrAsking) {
  const KeyBindings before = frontEnd_->keyBindings;
  frontEnd_->capturingKey = 1;
  frontEnd_->blinkQuad = 2;
  Run({Keys({KEY_ESC}), Pass()});
  EXPECT_EQ(std::memcmp(&before, &frontEnd_->keyBindings, sizeof before), 0);
  EXPECT_EQ(frontEnd_->capturingKey, 0);
  EXPECT_EQ(menu_doubles::Count("AskYesNo "), 0);
  EXPECT_EQ(menu_doubles::calls.size(), 0u);
}

TEST_F(MenuLoopTest, TheUnderscoreBlinksWhileAKeyIsAwaited) {
  // A run has one pass more than its script: the one that sees the end.
  frontEnd_->capturingKey = 1;
  frontEnd_->blinkQuad = 2;
  Run({});
  EXPECT_EQ(frontEnd_->quads[1].r, 255);
  Run({Pass()});
  EXPECT_EQ(frontEnd_->quads[1].r, 0);
  Run({Pass(), Pass()});
  EXPECT_EQ(frontEnd_->quads[1].r, 255) << "every loop starts its blink again";
}

struct JoystickCase {
  const char* name;
  Pass pass;
  int code;
};

TEST_F(MenuLoopTest, KeyCaptureTakesJoystickHalfAxesAndButtons) {
  AddJoysticks();
  auto axis = [](int j, int i, int value) {
    Pass pass;
    pass.axis[j][0] = i;
    pass.axis[j][1] = value;
    return pass;
  };
  auto both = [](int i, int value, int button) {
    Pass pass;
    pass.axis[0][0] = i;
    pass.axis[0][1] = value;
    pass.button[0] = button;
    pass.keys = {KEY_A};
    return pass;
  };
  Pass second = axis(0, 0, 30000);
  second.axis[1][0] = 0;
  second.axis[1][1] = -30000;
  Pass button1;
  button1.button[1] = 4;
  const JoystickCase cases[] = {
      {"the wheel of joystick 0 right", axis(0, 0, 30000), 256 + 1},
      {"the first pedal of joystick 0 pressed", axis(0, 1, -32768), 256 + 2 * 1 + 0},
      {"axis 0 of joystick 1 back", axis(1, 0, -30000), 256 + 12 + 0},
      {"a button beats an axis and a key", both(0, 30000, 3), 280 + 3},
      {"joystick 1 beats joystick 0", second, 256 + 12},
      {"button 4 of joystick 1", button1, 280 + 32 + 4},
  };
  for (const JoystickCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& joystick : source_.joysticks) joystick.state = JoystickState();
    frontEnd_->keyBindings = kDefaultKeyBindings;
    menu_doubles::Reset();
    menu_doubles::capturedBinding = 7;
    frontEnd_->capturingKey = 1;
    frontEnd_->blinkQuad = 2;
    Run({Pass(), c.pass, Pass()});
    EXPECT_EQ(frontEnd_->capturingKey, 0);
    EXPECT_EQ(frontEnd_->keyBindings.code[7], c.code);
  }
}

TEST_F(MenuLoopTest, AnAxisRestingBeyondTheThresholdIsTakenOnlyOnceMovedAgain) {
  AddJoysticks(30000);
  menu_doubles::capturedBinding = 7;
  frontEnd_->capturingKey = 1;
  frontEnd_->blinkQuad = 2;
  Pass rest;
  rest.axis[0][0] = 0;
  rest.axis[0][1] = 0;
  Pass full;
  full.axis[0][0] = 0;
  full.axis[0][1] = 30000;
  Run({Pass(), Pass(), Pass()});
  EXPECT_EQ(frontEnd_->capturingKey, 1) << "the pedal rests at full travel";
  Run({rest, full, Pass()});
  EXPECT_EQ(frontEnd_->capturingKey, 0);
  EXPECT_EQ(frontEnd_->keyBindings.code[7], 257);
}

Pass Mouse(int dx, int left = -1) {
  Pass pass;
  pass.dx = dx;
  pass.left = left;
  return pass;
}

TEST_F(MenuLoopTest, AClickReleasedOverTheItemActivatesIt) {
  Run({Mouse(1), Mouse(0, 1), Mouse(0, 0), Pass()});
  EXPECT_EQ(Screen().items[1].highlighted, 1);
  EXPECT_EQ(menu_doubles::Count("ActivateButton 0 1"), 1);
  EXPECT_EQ(Screen().pressed, MENU_ITEM_NONE);
  EXPECT_EQ(frontEnd_->quads[Screen().items[1].firstQuad].sprite, 11);
}

TEST_F(MenuLoopTest, APressShowsThePressedPicture) {
  Run({Mouse(1), Mouse(0, 1), Pass()});
  EXPECT_EQ(Screen().pressed, 1);
  EXPECT_EQ(frontEnd_->quads[Screen().items[1].firstQuad].sprite, 12);
  EXPECT_EQ(menu_doubles::Count("ActivateButton 0 1"), 0);
}

TEST_F(MenuLoopTest, AClickReleasedOutsideTheItemDoesNothingEvenWhenThePointerComesBack) {
  Run({Mouse(1), Mouse(0, 1), Mouse(200), Mouse(0, 0), Mouse(-200), Pass()});
  EXPECT_EQ(menu_doubles::Count("ActivateButton 0 1"), 0);
  EXPECT_EQ(Screen().items[1].highlighted, 1) << "the pointer is back over it";
  EXPECT_EQ(gInputManagger.pointerQuad, frontEnd_->quadCount - 1);
  EXPECT_EQ(frontEnd_->quads[gInputManagger.pointerQuad].x, 1.0f);
}

// A text item's quads are its letters: Enter on one with an action, or a
// click on it, runs the action and lights it white, and leaves its letters'
// sprites as they were built.
TEST_F(MenuLoopTest, ATextItemWithAnActionKeepsItsLetters) {
  Pass over;  // from the pointer's start to the middle of item 2
  over.dx = 140;
  over.dy = 10;
  const struct {
    const char* name;
    std::vector<Pass> passes;
  } cases[] = {
      {"Enter", {Keys({KEY_ENTER}), Pass()}},
      {"a click", {over, Mouse(0, 1), Mouse(0, 0), Pass()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen(0).items[2].target = 141;
    PlacePointer(0, 0);
    Build(0);
    if (c.passes.size() == 2) Screen().cursor = 2;
    const MenuItem& item = Screen().items[2];
    const int built = frontEnd_->quads[item.firstQuad].sprite;
    menu_doubles::Reset();
    Run(c.passes);
    EXPECT_EQ(menu_doubles::Count("ActivateButton 0 2"), 1);
    EXPECT_EQ(item.highlighted, 1);
    EXPECT_EQ(frontEnd_->quads[item.firstQuad].sprite, built);
    Screen().pressed = MENU_ITEM_NONE;
  }
}

struct EnterCase {
  const char* name;
  int screen;
  int parent;
  int item;
  bool confirm;
  int screenAfter;
  std::vector<std::string> calls;
};

TEST_F(MenuLoopTest, EnterOnTheCursorItemActsByItsTarget) {
  const EnterCase cases[] = {
      {"opens screen 5 as its parent", 0, 0, 2, true, 5, {"ConfirmScreen", "BuildScreen 5"}},
      {"a screen refusing to be left stays", 0, 0, 2, false, 0, {"ConfirmScreen"}},
      {"a target naming no screen does nothing", 0, 0, 3, true, 0, {}},
      {"an action runs", 0, 0, 1, true, 0, {"ActivateButton 0 1"}},
      {"the credits", 0, 0, 4, true, 0, {"ConfirmScreen", "ShowCredits"}},
      {"back to the parent, nothing there activated", 3, 7, 0, true, 7, {"BuildScreen 7"}},
      {"screen 0 has no parent", 0, 9, 0, true, 0, {"ConfirmScreen"}},
  };
  for (const EnterCase& c : cases) {
    SCOPED_TRACE(c.name);
    Screen(3).items[3].selectable = 1;
    Screen(0).items[3].selectable = 1;
    Build(c.screen);
    Screen().parent = uint8_t(c.parent);
    Screen().cursor = uint8_t(c.item);
    menu_doubles::Reset();
    menu_doubles::confirmAnswer = c.confirm;
    Run({Keys({KEY_ENTER})});
    EXPECT_EQ(frontEnd_->currentScreen, c.screenAfter);
    EXPECT_EQ(menu_doubles::calls, c.calls);
    if (c.screenAfter == 5) {
      EXPECT_EQ(Screen(5).parent, 0);
    }
    Screen().parent = 0;
    Screen(0).pressed = Screen(3).pressed = MENU_ITEM_NONE;
  }
}

TEST_F(MenuLoopTest, WithoutANetworkGameNothingIsSentOrRead) {
  Run(std::vector<Pass>(12));
  EXPECT_TRUE(menu_doubles::calls.empty());
}

TEST_F(MenuLoopTest, TheHostAnnouncesItsGameEveryThirtyOneMilliseconds) {
  gGameConfig.multiCar = 1;
  frontEnd_->isHost = 1;
  menu_doubles::serverRequests = 1;
  menu_doubles::serverPacket.players[0].ready = 1;
  std::strcpy(menu_doubles::serverPacket.gameName, "Pit");
  Run(std::vector<Pass>(12));  // 10 ms a pass
  EXPECT_EQ(menu_doubles::Count("SendServerInfo 255"), 3);
  EXPECT_EQ(menu_doubles::Count("EnableBroadcast 1"), 3);
  EXPECT_EQ(menu_doubles::Count("EnableBroadcast 0"), 3);
  EXPECT_EQ(menu_doubles::Count("ServerReceive"), 3);
  EXPECT_STREQ(gNetGameInfo.gameName, "Pit");
  EXPECT_EQ(frontEnd_->optionsDirty, 1);
  EXPECT_EQ(menu_doubles::calls.back(), "CloseServer") << "quitting closes the game";
}

struct ClientCase {
  const char* name;
  uint8_t command;
  uint8_t addressed;
  uint8_t ready;
  bool closed;
  bool taken;
};

// A record the client can race: Gamma's second event in Catch Up, four
// occupied slots in Fox with its first engine and paint.
serverinfo RaceableRecord(uint8_t command, uint8_t addressed, uint8_t ready) {
  serverinfo packet = {};
  packet.terrain = 2;
  packet.track = 1;
  packet.weather = 1;
  packet.gameMode = MODE_CATCHUP;
  packet.command = command;
  packet.addressedSlot = addressed;
  packet.players[1].ready = ready;
  std::strcpy(packet.gameName, "Rim");
  return packet;
}

// Runs the client's lobby over the record; the record was taken (as
// gNetGameInfo) or not.
class LobbyClientTest : public MenuLoopTest {
 protected:
  bool Receive(const serverinfo& packet) {
    menu_doubles::Reset();
    gNetGameInfo = {};
    gGameConfig.multiCar = 1;
    frontEnd_->gameMode = MODE_TROPHY;
    frontEnd_->isHost = 0;
    frontEnd_->clientOpen = 1;
    frontEnd_->localPlayerId = 1;
    frontEnd_->optionsDirty = 0;
    menu_doubles::clientPackets.push_back(packet);
    Run(std::vector<Pass>(4));
    const bool taken = std::string(gNetGameInfo.gameName) == "Rim";
    EXPECT_EQ(frontEnd_->optionsDirty, taken && packet.command == 6 ? 1 : 0);
    EXPECT_EQ(frontEnd_->gameMode, taken ? packet.gameMode : uint8_t(MODE_TROPHY)) << "the host's mode";
    EXPECT_EQ(frontEnd_->startRace, taken && packet.command == 4 ? 1 : 0);
    return taken;
  }
};

TEST_F(LobbyClientTest, TheClientActsOnTheHostsCommandsAddressedToIt) {
  const ClientCase cases[] = {
      {"table changed", 6, 1, 1, false, true},
      {"table changed without this player ready", 6, 1, 0, false, false},
      {"closing", 5, 1, 1, true, false},
      {"a start leaving this player out", 4, 1, 0, true, false},
      {"for another player", 5, 2, 1, false, false},
      {"an unknown command", 9, 1, 1, false, false},
  };
  for (const ClientCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Receive(RaceableRecord(c.command, c.addressed, c.ready)), c.taken);
    EXPECT_EQ(menu_doubles::Count("ShowMessage 3"), c.closed ? 1 : 0);
    // Closed by the host, or logged out on quitting: once either way.
    EXPECT_EQ(menu_doubles::Count("SendRequest 3 1"), 1);
    EXPECT_EQ(menu_doubles::Count("CloseClient"), 1);
    EXPECT_EQ(frontEnd_->clientOpen, 0);
    EXPECT_EQ(frontEnd_->localPlayerId, -1);
  }
}

TEST_F(LobbyClientTest, ARecordNamingWhatThisMachineLacksIsDropped) {
  const struct {
    const char* name;
    std::function<void(serverinfo*)> change;
    bool taken;
  } cases[] = {
      {"as it is", [](serverinfo*) {}, true},
      {"a terrain past the catalogue", [](serverinfo* r) { r->terrain = 3; }, false},
      {"a track past the terrain's", [](serverinfo* r) { r->track = 2; }, false},
      {"a weather past the terrain's", [](serverinfo* r) { r->weather = 2; }, false},
      {"a single-player mode", [](serverinfo* r) { r->gameMode = MODE_TROPHY; }, false},
      {"a mode past the modes", [](serverinfo* r) { r->gameMode = MODE_COUNT; }, false},
      {"a vehicle past the catalogue", [](serverinfo* r) { r->players[3].vehicle = 2; }, false},
      {"an outfit colour past the outfits'",
       [](serverinfo* r) { r->players[2].outfitColour = OUTFIT_COLOUR_CAPACITY; }, false},
      {"from another sender than the host",
       [](serverinfo* r) { NetWriteAddressRecord({0x7F000009u, 27512}, r->hostAddress); }, false},
      {"an engine past the vehicle's",
       [](serverinfo* r) {
         r->players[0].vehicle = 1;
         r->players[0].engine = 1;
       },
       false},
      {"a paint past the vehicle's", [](serverinfo* r) { r->players[2].paint = 2; }, false},
      {"a free slot is not looked at",
       [](serverinfo* r) {
         r->players[3].playerId = 255;
         r->players[3].vehicle = 200;
       },
       true},
  };
  // A start that is taken would load the race: starts are only dropped here.
  for (const auto& c : cases) {
    for (uint8_t command : {uint8_t(4), uint8_t(6)}) {
      if (command == 4 && c.taken) continue;
      SCOPED_TRACE(std::string(c.name) + ", command " + std::to_string(command));
      serverinfo packet = RaceableRecord(command, 1, 1);
      c.change(&packet);
      EXPECT_EQ(Receive(packet), c.taken);
      EXPECT_EQ(menu_doubles::Count("ShowMessage 3"), 0) << "the menu stays in the lobby";
    }
  }
}

// Re-entry after a race: the menu's files written as the race started, the
// race's outcome set directly, then FrontEnd::Leave (0) and Reenter as the
// program runs them.
class ReentryTest : public MenuLoopTest {
 protected:
  void SetUp() override {
    MenuLoopTest::SetUp();
    WriteMenuFiles();
    gCheckpointTable.count = 0;
    gGameLogic.raceResult = 0;
    FinishWith(-1);
    gSavedGameConfig.gameModeType = MODE_TROPHY;
    gSavedGameConfig.multiCar = 0;
    std::strcpy(frontEnd_->playerName, "Ann");
    frontEnd_->currentSingleVehicle = 1;
    frontEnd_->currentSingleTerrain = 0;
    frontEnd_->terrains[0].currentTrack = 0;
    BestTimeRow* rows = frontEnd_->terrains[0].tracks[0].bestTimes;
    for (int r = 0; r < BEST_TIME_ROWS; ++r) {
      std::snprintf(rows[r].holder, NAME_SIZE, "R%d", r);
      rows[r].vehicle = 0;
      rows[r].points = 100 * (r + 1);
    }
  }

  // The menu's pictures, textures, sprites and glyph sets.
  void WriteMenuFiles() {
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = char(640 & 255);
    tga[13] = char(640 >> 8);
    tga[14] = char(480 & 255);
    tga[15] = char(480 >> 8);
    tga[16] = 24;
    tga.append(size_t(640) * 480 * 3, '\0');
    for (const char* name : {"About_001.tga", "Start.tga", "Legal.tga"}) {
      folder_.Write(std::string("Menu/") + name, tga);
    }
    const std::string raw(size_t(256) * 256 * 4, '\0');
    for (const char* name : {"Menu0.32a", "MenuTrans.32", "MenuTrans1.32", "Menu1.32a"}) {
      folder_.Write(std::string("Menu/") + name, raw);
    }
    std::string sprites = "[Textures]\r\n";
    for (int i = 0; i < 7; ++i) sprites += "Txt" + std::to_string(i) + "=0,0,16,16,0,0,5\r\n";
    folder_.Write("Cfg/MenuTxts.cfg", sprites);
    std::string chars = "[Reference]\r\n[Textures]\r\n";
    for (int k = 0; k < GLYPH_SET_COUNT * GLYPHS_PER_SET; ++k) {
      chars += "Txt" + std::to_string(k) + "=0,0,8,20,0,0,6\r\n";
    }
    folder_.Write("Cfg/Chars.cfg", chars);
  }

  static void FinishWith(int points) {
    BestTimeEntry& finish = gGameLogic.record.CurrentEntry(0);
    finish.time = 0;
    finish.penalty = points < 0 ? 99999 : points;
  }

  // The race starts (files written, menu freed), ends, and the menu returns.
  void RaceAndReturn() {
    frontEnd_->WriteRestartCfg("Cfg\\Restart.Cfg");
    frontEnd_->Leave(0);
    menu_doubles::Reset();
    frontEnd_->Reenter();
    ASSERT_FALSE(gFatalPending);
    ASSERT_NE(frontEnd_->screens, nullptr);
  }

  std::vector<int> Points() const {
    std::vector<int> points;
    for (const BestTimeRow& row : frontEnd_->terrains[0].tracks[0].bestTimes) points.push_back(row.points);
    return points;
  }
};

struct BestTimeCase {
  const char* name;
  int points;
  uint8_t savedMode;
  uint8_t network;
  std::vector<int> rows;
  int annRow;  // -1: not entered
  int screen;
};

TEST_F(ReentryTest, ASinglePlayerRunIsBookedIntoTheEventsBestTimes) {
  const BestTimeCase cases[] = {
      {"better than every row", 50, MODE_TROPHY, 0, {50, 100, 200, 300, 400}, 0, 2},
      {"equal to row 2 goes below it", 300, MODE_TROPHY, 0, {100, 200, 300, 300, 400}, 3, 2},
      {"worse than every row", 600, MODE_TROPHY, 0, {100, 200, 300, 400, 500}, -1, 2},
      {"no finish", -1, MODE_TROPHY, 0, {100, 200, 300, 400, 500}, -1, 2},
      {"a replay", 50, MODE_REPLAY, 0, {100, 200, 300, 400, 500}, -1, 2},
      {"a network race", 50, MODE_TROPHY, 1, {100, 200, 300, 400, 500}, -1, 0},
  };
  const auto original = frontEnd_->terrains[0].tracks[0];
  for (const BestTimeCase& c : cases) {
    SCOPED_TRACE(c.name);
    frontEnd_->terrains[0].tracks[0] = original;
    FinishWith(c.points);
    gSavedGameConfig.gameModeType = c.savedMode;
    gSavedGameConfig.multiCar = c.network;
    gGameConfig.multiCar = c.network;
    RaceAndReturn();
    EXPECT_EQ(Points(), c.rows);
    EXPECT_EQ(frontEnd_->currentScreen, c.screen);
    if (c.annRow >= 0) {
      const BestTimeRow& row = frontEnd_->terrains[0].tracks[0].bestTimes[c.annRow];
      EXPECT_STREQ(row.holder, "Ann");
      EXPECT_EQ(row.vehicle, 1);
    }
  }
}

TEST_F(ReentryTest, ANetworkRaceLeavesTheGameAndOpensScreen0) {
  const struct {
    const char* name;
    uint8_t host;
    std::vector<std::string> calls;
  } cases[] = {{"the host closes its server", 1, {"CloseServer"}},
               {"a client logs out", 0, {"SetServerAddress", "SendRequest 3 2", "CloseClient"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frontEnd_->WriteRestartCfg("Cfg\\Restart.Cfg");
    frontEnd_->Leave(0);
    menu_doubles::Reset();
    gGameConfig.multiCar = 1;
    gSavedGameConfig.multiCar = 1;
    frontEnd_->isHost = c.host;
    frontEnd_->clientOpen = c.host == 0 ? 1 : 0;
    frontEnd_->localPlayerId = 2;
    frontEnd_->Reenter();
    EXPECT_EQ(menu_doubles::calls.size() >= c.calls.size(), true);
    EXPECT_EQ(std::vector<std::string>(menu_doubles::calls.begin(),
                                       menu_doubles::calls.begin() + std::min(menu_doubles::calls.size(), c.calls.size())),
              c.calls);
    EXPECT_EQ(frontEnd_->clientOpen, 0);
    EXPECT_EQ(frontEnd_->localPlayerId, -1);
    EXPECT_EQ(frontEnd_->currentScreen, 0);
    EXPECT_EQ(gGameConfig.multiCar, 0);
  }
}

struct ChampionshipCase {
  const char* name;
  int stage;
  int raceResult;
  uint8_t result;
  uint8_t place;
  int prizeMark;
  // Expected.
  int screen;
  int stageAfter;
  int terrain;  // the menu's next event: terrain, its track and time of day
  int track;
  int time;
  int inPlay;
  int markAfter;
};

TEST_F(ReentryTest, AChampionshipRaceMovesTheChampionshipOn) {
  // Cup: race 0 on alpha's ridge at time 1, race 1 on beta's valley at time
  // 2; Gold, locked, races alpha's walk.
  const ChampionshipCase cases[] = {
      {"left at stage 0", 0, 0, 255, 255, 0, 2, 0, 1, 0, 3, 0, 0},
      {"left at stage 1", 1, 0, 255, 255, 0, 24, 1, 1, 0, 3, 0, 0},
      {"wrecked without a result", 0, 1, 255, 255, 0, 24, 1, 1, 0, 2, 0, 0},
      {"the final lost in fifth place", 1, 2, 4, 4, 0, 27, 0, 0, 0, 1, 0, 0},
      {"a place of 10 or more is none", 1, 2, 0, 12, 0, 27, 0, 0, 0, 1, 0, 0},
      {"the final won in second place", 1, 2, 1, 1, 0, 24, 2, 1, 0, 3, 1, 0},
      {"a complete championship", 2, 2, 1, 1, 0, 25, 0, 0, 0, 1, 0, 0},
      {"points 10 over the prize mark", 0, 2, 0, 0, 20, 24, 1, 1, 0, 2, 0, 30},
      {"points under 10 over the prize mark", 0, 2, 0, 0, 25, 24, 1, 1, 0, 2, 0, 25},
  };
  for (const ChampionshipCase& c : cases) {
    SCOPED_TRACE(c.name);
    frontEnd_->gameMode = MODE_CHAMPIONSHIP;
    frontEnd_->championship = 0;
    frontEnd_->championshipInPlay = 0;
    frontEnd_->championships[0].stage = c.stage;
    frontEnd_->championships[1].unlocked = 0;
    frontEnd_->currentSingleTerrain = 1;
    frontEnd_->terrains[1].currentTime = 3;
    ChampionshipTable& table = frontEnd_->championshipTables[0];
    table.result = c.result;
    table.place = c.place;
    table.rows[0].points = 30;
    table.prizeMark = c.prizeMark;
    gGameLogic.raceResult = c.raceResult;
    RaceAndReturn();
    EXPECT_EQ(frontEnd_->currentScreen, c.screen);
    EXPECT_EQ(frontEnd_->championships[0].stage, c.stageAfter);
    EXPECT_EQ(frontEnd_->currentSingleTerrain, c.terrain);
    EXPECT_EQ(frontEnd_->terrains[c.terrain].currentTrack, c.track);
    EXPECT_EQ(frontEnd_->terrains[c.terrain].currentTime, c.time);
    EXPECT_EQ(frontEnd_->championshipInPlay, c.inPlay);
    EXPECT_EQ(frontEnd_->championships[1].unlocked, c.inPlay);
    EXPECT_EQ(table.prizeMark, c.markAfter);
  }
}

TEST_F(ReentryTest, AReplayProfileComesBackInTrophyMode) {
  frontEnd_->gameMode = MODE_REPLAY;
  RaceAndReturn();
  EXPECT_EQ(frontEnd_->gameMode, MODE_TROPHY);
  EXPECT_EQ(frontEnd_->currentScreen, 2);
  EXPECT_EQ(frontEnd_->screens[2].cursor, MENU_ITEM_NONE);
  EXPECT_EQ(frontEnd_->localPlayerId, -1);
  EXPECT_EQ(menu_doubles::Count("BuildScreen 2"), 1);
}

TEST_F(ReentryTest, LeavingTwiceFreesTheMenuOnce) {
  frontEnd_->Leave(0);
  frontEnd_->Leave(0);
  EXPECT_EQ(frontEnd_->screens, nullptr);
  EXPECT_EQ(frontEnd_->musicPlayer, nullptr);
}

// A wall clock that moves 100 ms each time it is read.
uint32_t gWallClock = 0;
uint32_t SteppingWallClock() { return gWallClock += 100; }

TEST_F(ReentryTest, StartShowsItsPicturesForElevenSecondsThenOpensScreen0) {
  frontEnd_->Leave(0);
  frontEnd_->gameMode = MODE_REPLAY;
  frontEnd_->currentScreen = 7;
  gReplayFileChosen = 1;
  gWallClock = 0;
  PlatformSetWallClockSource(&SteppingWallClock);
  EXPECT_EQ(frontEnd_->Start(), 1);
  const uint32_t started = gWallClock;
  EXPECT_EQ(frontEnd_->nextTextureSlot, 9);
  frontEnd_->Leave(1);
  const uint32_t left = gWallClock;
  PlatformSetWallClockSource(nullptr);
  EXPECT_GE(started, 4500u + 6500u);
  EXPECT_LE(started, 4500u + 6500u + 500u);
  EXPECT_GE(left - started, 5000u);
  EXPECT_LE(left - started, 5000u + 300u);
  EXPECT_EQ(frontEnd_->gameMode, MODE_TROPHY);
  EXPECT_EQ(gReplayFileChosen, 0);
  EXPECT_EQ(frontEnd_->currentScreen, 0);
  EXPECT_EQ(menu_doubles::Count("BuildScreen 0"), 1);
  EXPECT_EQ(gInputManagger.limitX, 320.0f);
  EXPECT_EQ(frontEnd_->screens, nullptr) << "left";
}

TEST_F(ReentryTest, StartEndsTheProgramAfterAFatalError) {
  frontEnd_->Leave(0);
  std::filesystem::remove("Menu/Legal.tga");
  PlatformForgetDirectories();
  gWallClock = 0;
  PlatformSetWallClockSource(&SteppingWallClock);
  EXPECT_EQ(frontEnd_->Start(), 0);
  PlatformSetWallClockSource(nullptr);
  EXPECT_TRUE(gFatalPending);
  EXPECT_LT(gWallClock, 4500u + 6500u) << "the legal picture's wait ends at once";
  EXPECT_EQ(frontEnd_->screens, nullptr);
  EXPECT_EQ(frontEnd_->musicPlayer, nullptr);
  gFatalPending = false;
  PlatformResetMessages();
}

}  // namespace
