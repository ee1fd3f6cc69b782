// The game program walked end to end, under X: the game's own WinMain in a
// scratch copy of the sample data, played on the scripted keyboard and
// mouse. From the title the player makes a new profile (the team name typed
// into the text box, the profile saved), takes Single player and Trophy,
// clicks the arrows of vehicle, terrain, event, weather and time on the
// event screen, drives, and leaves the running race through the pause menu
// and its question; then takes the championship, starts it again (the
// restart question answered yes), clicks Drive and leaves once more;
// steps every setting of the display, game-and-sound and driving pages and
// captures a key on the controls page; watches the credits, answers Quit
// no, then yes, and the program ends with exit code 0. The hand-over file
// and the profile then hold what was chosen, and a fresh menu reads them
// back.
//
// The script is a list of steps, each waiting on the game's state (screen,
// cursor, race loaded, race phase, pause menu) with a pass limit; a pass is
// one keyboard read: one pass of the menu loop or a dialog's loop, one race
// frame. Keys and the mouse button are held over several passes. The wall
// clock steps on every read, the tick on every pass: nothing sleeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Main.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "hud/Hud.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "support/ScriptedProgram.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

enum : int {
  KEY_ESC = 1,
  KEY_BACKSPACE = 14,
  KEY_TAB = 15,
  KEY_ENTER = 28,
  KEY_J = 36,
  KEY_SPACE = 57,
  KEY_DOWN = 208,
};
enum : int {
  SCREEN_EVENT = 4,        // event and vehicle with Drive
  SCREEN_OPTIONS = 8,      // the options menu
  SCREEN_DRIVING = 7,      // the driving options
};
// Option fields by the code the screens list them with.
enum : int {
  FIELD_VEHICLE = 149,
  FIELD_TERRAIN = 160,
  FIELD_EVENT = 161,
  FIELD_WEATHER = 162,
  FIELD_TIME = 163,
  FIELD_TEAM = 158,
  FIELD_UNITS = 134,
  FIELD_VIEW = 136,
  FIELD_HORN = 180,
  FIELD_GEARBOX = 5,
  FIELD_CD = 145,
  FIELD_DENTS = 2,
  FIELD_FORCE_FEEDBACK = 64,
};
// The settings of the display, game-and-sound and driving pages.
const std::vector<int> kDisplayFields = {135, FIELD_VIEW, 137, 138, 139, 140, 141, 142, 143};
const std::vector<int> kSoundFields = {FIELD_UNITS, 144, FIELD_CD, 146, 147, 148, 205, 206};
const std::vector<int> kDrivingFields = {0, 1, FIELD_DENTS, 3, 4, FIELD_GEARBOX, FIELD_FORCE_FEEDBACK};
constexpr uint32_t kPassMs = 100;     // the tick, each pass
constexpr int kHoldPasses = 3;        // a key or the button stays down this long
constexpr int kWaitLimit = 300;       // passes a step may wait
constexpr int kRaceLimit = 600;       // frames a race may take to run
constexpr int kRacingCountdown = 4;   // the start countdown's end: racing
constexpr uint32_t kCreditsMs = 3 * 6000;  // three pictures, 6 s each
constexpr char kTeam[] = "MOOR CREW";  // typed: the key names are capitals

CarManagger* LocalCar() { return gCarList.count > 0 ? gCarList.cars[0] : nullptr; }

// The option value a field steps (its code less 128 for the labelled ones).
int32_t OptionOf(int fieldCode) {
  const int id = fieldCode >= 128 ? fieldCode - 128 : fieldCode;
  const int32_t* value = gFrontEnd->OptionValue(id);
  return value != nullptr ? *value : -1;
}

// What the event screen had chosen when Drive was taken.
struct Chosen {
  std::string vehicle;  // long name, blanks as '_'
  std::string event;    // track name, blanks as '_'
  std::string weather;
  int32_t time = -1;
  uint8_t mode = 0;
};

// What the race was loaded with.
struct Loaded {
  std::string car;
  std::string track;
  std::string weather;
  int32_t time = -1;
  uint8_t mode = 0;
  int32_t multiCar = -1;
};

std::string Underscored(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '_');
  return text;
}

// One step of the script: `done` runs every pass until it answers true,
// at most `limit` times.
struct Step {
  std::string name;
  std::function<bool()> done;
  int limit = kWaitLimit;
};

class GameWalk : public ScriptedProgram {
 protected:
  GameWalk() : ScriptedProgram("game_walk") {}

  // ---- the script's passes

  void Pass() override {
    tick_ += kPassMs;
    if (abandoned_) {
      // Out as fast as possible: a race is quit, a dialog escaped, the
      // menu's quit question answered yes, over and over.
      drawing_.Off();
      if (gEngine.loaded != 0) PostQuitMessage(1);
      if (input_.Empty()) {
        Press(KEY_ESC);
        AnswerYes();
      }
      input_.Play(devices());
      return;
    }
    while (input_.Empty() && next_ < steps_.size()) {
      Step& step = steps_[next_];
      if (!step.done()) {
        if (++waited_ > step.limit) Abandon(step.name);
        break;
      }
      Note(step.name.c_str());
      waited_ = 0;
      ++next_;
    }
    input_.Play(devices());
  }

  void Abandon(const std::string& waitingFor) {
    ADD_FAILURE() << "gave up at \"" << waitingFor << "\"";
    abandoned_ = true;
    input_.Clear();
  }

  void Add(const std::string& name, std::function<bool()> done, int limit = kWaitLimit) {
    steps_.push_back({name, std::move(done), limit});
  }
  // Runs once.
  void Do(const std::string& name, std::function<void()> action) {
    Add(name, [action] {
      action();
      return true;
    });
  }
  void Press(int key) {
    input_.Hold({key}, kHoldPasses);
    input_.Hold({}, 2);
  }

  // ---- menu steps

  void WaitScreen(int screen) {
    Add("screen " + std::to_string(screen), [screen] { return MenuShows(screen); });
  }

  // Down until the cursor is on the first item `is` takes, then Enter.
  void Take(int screen, const std::string& what, std::function<bool(const MenuItem&)> is) {
    Add(std::to_string(screen) + ": " + what, [this, screen, is] {
      if (!MenuShows(screen)) return false;
      const MenuScreen& s = gFrontEnd->screens[screen];
      const int cursor = s.cursor;
      if (cursor >= s.ItemCount() || cursor >= MENU_ITEM_CAPACITY || !is(s.items[cursor])) {
        Press(KEY_DOWN);
        return false;
      }
      taken_.push_back(std::to_string(screen) + ":" + s.items[cursor].caption);
      Press(KEY_ENTER);
      return true;
    });
  }
  void TakeCaption(int screen, const char* caption) {
    Take(screen, caption, [caption](const MenuItem& it) { return std::strcmp(it.caption, caption) == 0; });
  }
  void TakeTarget(int screen, int target) {
    Take(screen, "target " + std::to_string(target),
         [target](const MenuItem& it) { return it.target == target; });
  }
  // The arrow item of a field; the right one when `right`.
  static int ArrowOf(const MenuScreen& s, int fieldCode, bool right) {
    for (int f = 0; f < s.optionFields && f < OPTION_FIELD_CAPACITY; ++f) {
      if (s.fields[f].id == fieldCode) return right ? s.fields[f].rightArrow : s.fields[f].leftArrow;
    }
    return -1;
  }
  static bool Steps(const MenuScreen& s, int arrow) {
    return arrow >= 0 && arrow < MENU_ITEM_CAPACITY && s.items[arrow].selectable != 0;
  }
  // The arrow of the field that can step (the right one first); -1 at both
  // ends.
  static int SteppingArrow(const MenuScreen& s, int fieldCode) {
    const int right = ArrowOf(s, fieldCode, true);
    if (Steps(s, right)) return right;
    const int left = ArrowOf(s, fieldCode, false);
    return Steps(s, left) ? left : -1;
  }
  // Down to the stepping arrow of the field, then Enter; nothing when
  // neither arrow can step.
  void TakeArrow(int screen, int fieldCode) {
    auto arrow = std::make_shared<int>(-1);
    Add(std::to_string(screen) + ": arrow of field " + std::to_string(fieldCode), [=] {
      if (!MenuShows(screen)) return false;
      const MenuScreen& s = gFrontEnd->screens[screen];
      if (*arrow < 0) *arrow = SteppingArrow(s, fieldCode);
      if (*arrow < 0) return true;  // both arrows at their ends: nothing to press
      if (s.cursor != *arrow) {
        Press(KEY_DOWN);
        return false;
      }
      Press(KEY_ENTER);
      return true;
    });
  }

  // Each setting stepped by keys on its arrow, noted as stepped when its
  // value changed; the CD switch's failure message is answered OK.
  void StepSettings(int screen, const std::vector<int>& fieldCodes) {
    for (int fieldCode : fieldCodes) {
      auto before = std::make_shared<int32_t>(0);
      Do("before " + std::to_string(fieldCode), [=] { *before = OptionOf(fieldCode); });
      TakeArrow(screen, fieldCode);
      if (fieldCode == FIELD_CD) Do("message OK", [this] { AnswerYes(); });
      Do("stepped " + std::to_string(fieldCode), [=] {
        (OptionOf(fieldCode) != *before ? stepped_ : unchanged_).push_back(fieldCode);
      });
    }
  }

  // A click on the field's arrow that can step (the right one when neither
  // can): the value read by `value` changes, or stays at both ends.
  void ClickArrow(int screen, int fieldCode, std::function<int32_t()> value) {
    auto before = std::make_shared<int32_t>(0);
    auto steps = std::make_shared<bool>(false);
    Add("click field " + std::to_string(fieldCode), [=] {
      if (!MenuShows(screen)) return false;
      const MenuScreen& s = gFrontEnd->screens[screen];
      int arrow = SteppingArrow(s, fieldCode);
      *steps = arrow >= 0;
      if (arrow < 0) arrow = ArrowOf(s, fieldCode, true);
      if (arrow < 0 || arrow >= MENU_ITEM_CAPACITY) {
        ADD_FAILURE() << "field " << fieldCode << " has no arrow";
        return true;
      }
      *before = value();
      ClickOn(s.items[arrow]);
      return true;
    });
    Do("clicked field " + std::to_string(fieldCode), [=] {
      if (*steps) {
        EXPECT_NE(value(), *before) << "the click on field " << fieldCode << " stepped it";
        clicked_.push_back(fieldCode);
      } else {
        EXPECT_EQ(value(), *before) << "field " << fieldCode << " at both ends";
        endsClicked_.push_back(fieldCode);
      }
    });
  }

  // A click in the middle of the item (menu space, as the pointer moves in it).
  void ClickOn(const MenuItem& item) {
    input_.Click(int(item.x + item.width / 2), int(item.y + item.height / 2), kHoldPasses);
  }

  // Back (127) until the main menu shows.
  void BackToMain() {
    Add("back to the main menu", [this] {
      if (MenuShows(SCREEN_MAIN)) return true;
      if (gFrontEnd == nullptr || gFrontEnd->screens == nullptr || gEngine.loaded != 0) return false;
      const MenuScreen& s = gFrontEnd->screens[gFrontEnd->currentScreen];
      const int cursor = s.cursor;
      if (cursor < s.ItemCount() && cursor < MENU_ITEM_CAPACITY && s.items[cursor].target == TARGET_PARENT) {
        taken_.push_back(std::to_string(gFrontEnd->currentScreen) + ":" + s.items[cursor].caption);
        Press(KEY_ENTER);
      } else {
        Press(KEY_DOWN);
      }
      return false;
    });
  }

  // A yes/no question answered yes: Tab lights Yes, Enter takes it. Queued
  // with the Enter that asks it, which still holds while the dialog opens.
  void AnswerYes() {
    input_.Hold({KEY_TAB}, kHoldPasses);
    input_.Hold({}, 2);
    input_.Hold({KEY_ENTER}, kHoldPasses);
    input_.Hold({}, 2);
  }

  // ---- the race

  // Drive on the event screen, noting what it had chosen.
  void Drive(std::vector<Chosen>* chosen, bool byMouse) {
    Do("choices", [chosen] {
      const FrontEnd& fe = *gFrontEnd;
      const TerrainRecord& terrain = fe.terrains[fe.currentSingleTerrain];
      Chosen c;
      c.vehicle = Underscored(fe.vehicles[fe.currentSingleVehicle].longName);
      c.event = Underscored(terrain.tracks[terrain.currentTrack].name);
      c.weather = terrain.weathers[terrain.currentWeather];
      c.time = terrain.currentTime;
      c.mode = fe.gameMode;
      chosen->push_back(c);
    });
    if (!byMouse) {
      TakeTarget(SCREEN_EVENT, TARGET_START_RACE);
      return;
    }
    Add("click Drive", [this] {
      if (!MenuShows(SCREEN_EVENT)) return false;
      const MenuScreen& s = gFrontEnd->screens[SCREEN_EVENT];
      for (int i = 0; i < s.ItemCount() && i < MENU_ITEM_CAPACITY; ++i) {
        if (s.items[i].target != TARGET_START_RACE) continue;
        taken_.push_back(std::string("4:") + s.items[i].caption + " (click)");
        ClickOn(s.items[i]);
        return true;
      }
      return false;
    });
  }

  // The race loads and runs; Escape opens the pause menu, Down lights leave,
  // Enter takes it and the question is answered yes; the menu comes back.
  void RaceAndLeave() {
    Add("race loaded", [this] {
      if (gEngine.loaded == 0) return false;
      Loaded l;
      l.car = gGameConfig.carName;
      l.track = gGameConfig.trackConfigPath;
      l.weather = gGameConfig.weather < WEATHER_CAPACITY ? gFrontEnd->weathers[gGameConfig.weather].name : "";
      l.time = gGameConfig.timeOfDay;
      l.mode = gGameConfig.gameModeType;
      l.multiCar = gGameConfig.multiCar;
      loaded_.push_back(l);
      // The race does not depend on what is drawn.
      drawing_.On();
      return true;
    }, kRaceLimit);
    Add("race runs", [this] {
      ++raceFrames_;
      return gGameLogic.racePhase == RACE_PHASE_RUNNING && gStartCountdown == kRacingCountdown;
    }, kRaceLimit);
    Do("escape", [this] { Press(KEY_ESC); });
    Add("pause menu", [] { return LocalCar() != nullptr && LocalCar()->screenMode == HUD_SCREEN_PAUSE; });
    Add("leave lit", [this] {
      const Hud* hud = LocalCar() != nullptr ? LocalCar()->hud : nullptr;
      if (hud == nullptr || hud->hoverItem == 0) return hud != nullptr;
      Press(KEY_DOWN);
      return false;
    });
    Do("leave", [this] { Press(KEY_ENTER); });
    Add("leave question", [] {
      return LocalCar() != nullptr && LocalCar()->hud != nullptr && LocalCar()->hud->boxState != 0;
    });
    // The display's own drawing is back before the race unloads.
    Do("yes", [this] {
      drawing_.Off();
      AnswerYes();
    });
    Add("menu again", [this] {
      if (gEngine.loaded != 0 || gFrontEnd == nullptr || gFrontEnd->screens == nullptr) return false;
      screensAfterRace_.push_back(gFrontEnd->currentScreen);
      return true;
    });
  }

  // ---- the walk

  void Script() {
    Add("main menu", [] { return MenuShows(SCREEN_MAIN); });

    // A new profile: the team name typed, the profile saved on Continue.
    TakeCaption(SCREEN_MAIN, "Profiles");
    TakeCaption(SCREEN_PROFILE, "New profile");
    WaitScreen(SCREEN_NEW_PROFILE);
    Do("new profile", [this] { newProfileAtStart_ = gFrontEnd->newProfile; });
    TakeArrow(SCREEN_NEW_PROFILE, FIELD_TEAM);
    Do("type the team", [this] {
      // Enter opened the text box and still holds; Backspace empties the
      // line, the name is typed, Tab lights OK and Enter takes it.
      for (int i = 0; i < NAME_SIZE; ++i) {
        input_.Hold({KEY_BACKSPACE}, 2);
        input_.Hold({}, 1);
      }
      for (const char* c = kTeam; *c != '\0'; ++c) {
        input_.Hold({KeyFor(*c)}, 2);
        input_.Hold({}, 1);
      }
      AnswerYes();
    });
    Add("team typed", [this] {
      if (!MenuShows(SCREEN_NEW_PROFILE)) return false;
      teamTyped_ = gFrontEnd->teamName;
      return true;
    });
    TakeCaption(SCREEN_NEW_PROFILE, "Continue");
    Add("profile saved", [this] {
      if (!MenuShows(SCREEN_EVENT_TYPE)) return false;
      profilePath_ = gFrontEnd->ProfilePath();
      profileSaved_ = fs::is_regular_file(ToDisk(profilePath_));
      newProfileAfterSave_ = gFrontEnd->newProfile;
      return true;
    });
    BackToMain();

    // A trophy: every arrow of the event screen clicked, then Drive.
    TakeCaption(SCREEN_MAIN, "Single player");
    TakeCaption(SCREEN_EVENT_TYPE, "Trophy");
    WaitScreen(SCREEN_EVENT);
    ClickArrow(SCREEN_EVENT, FIELD_VEHICLE, [] { return gFrontEnd->currentSingleVehicle; });
    ClickArrow(SCREEN_EVENT, FIELD_TERRAIN, [] { return gFrontEnd->currentSingleTerrain; });
    ClickArrow(SCREEN_EVENT, FIELD_EVENT, [] { return CurrentTerrain().currentTrack; });
    ClickArrow(SCREEN_EVENT, FIELD_WEATHER, [] { return CurrentTerrain().currentWeather; });
    ClickArrow(SCREEN_EVENT, FIELD_TIME, [] { return CurrentTerrain().currentTime; });
    Drive(&chosen_, false);
    RaceAndLeave();

    // The championship, started again, driven and left.
    TakeCaption(SCREEN_EVENT_TYPE, "Championship");
    TakeTarget(SCREEN_CHAMPIONSHIPS, SCREEN_CHAMPIONSHIP_START);
    TakeCaption(SCREEN_CHAMPIONSHIP_START, "Start it again");
    Do("restart question", [this] { AnswerYes(); });
    Add("championship restarted", [this] {
      if (!MenuShows(SCREEN_EVENT)) return false;
      const FrontEnd& fe = *gFrontEnd;
      stageAfterRestart_ = fe.championships[fe.championship].stage;
      return true;
    });
    Drive(&chosen_, true);
    RaceAndLeave();
    BackToMain();

    // Options: every setting of three pages stepped, a key captured.
    TakeCaption(SCREEN_MAIN, "Options");
    TakeCaption(SCREEN_OPTIONS, "Display");
    StepSettings(SCREEN_DISPLAY, kDisplayFields);
    TakeTarget(SCREEN_DISPLAY, TARGET_PARENT);
    TakeCaption(SCREEN_OPTIONS, "Game and sound");
    StepSettings(SCREEN_GAME_AND_SOUND, kSoundFields);
    TakeTarget(SCREEN_GAME_AND_SOUND, TARGET_PARENT);
    TakeCaption(SCREEN_OPTIONS, "Controls");
    Do("bindings", [this] { bindingsBefore_ = KeyCodes(); });
    TakeArrow(SCREEN_KEYS, FIELD_HORN);
    Add("capturing", [] { return gFrontEnd->capturingKey != 0; });
    Do("the key", [this] { Press(KEY_J); });
    Add("captured", [this] {
      if (gFrontEnd->capturingKey != 0) return false;
      bindingsAfter_ = KeyCodes();
      return true;
    });
    TakeTarget(SCREEN_KEYS, TARGET_PARENT);
    TakeCaption(SCREEN_OPTIONS, "Driving");
    StepSettings(SCREEN_DRIVING, kDrivingFields);
    BackToMain();

    // The credits, then Quit answered yes.
    Do("credits", [this] { wallAtCredits_ = wall_; });
    TakeCaption(SCREEN_MAIN, "Credits");
    Add("after the credits", [this] {
      if (!MenuShows(SCREEN_MAIN)) return false;
      creditsMs_ = wall_ - wallAtCredits_;
      return true;
    });
    Do("what the menu holds", [this] {
      restartAtQuit_ = gFrontEnd->RestartBytes();
      profileAtQuit_ = gFrontEnd->ProfileBytes();
      optionsAtQuit_ = Settings();
      vehicleAtQuit_ = gFrontEnd->currentSingleVehicle;
      eventAtQuit_ = EventChoice(*gFrontEnd);
    });
    // Quit answered no (Escape) keeps the menu and Quit's letters; then yes.
    Do("Quit's letters", [this] { quitLetters_ = LetterSprites(SCREEN_MAIN, "Quit"); });
    TakeCaption(SCREEN_MAIN, "Quit");
    Do("no", [this] { Press(KEY_ESC); });
    Add("still the main menu", [this] {
      if (!MenuShows(SCREEN_MAIN)) return false;
      quitLettersAfterNo_ = LetterSprites(SCREEN_MAIN, "Quit");
      return true;
    });
    TakeCaption(SCREEN_MAIN, "Quit");
    Do("quit question", [this] { AnswerYes(); });
  }

  // The values of every setting of the three pages, in order.
  static std::vector<int32_t> Settings() {
    std::vector<int32_t> values;
    for (const std::vector<int>* page : {&kDisplayFields, &kSoundFields, &kDrivingFields}) {
      for (int code : *page) values.push_back(OptionOf(code));
    }
    return values;
  }
  // The chosen terrain and its event, weather and time.
  static std::vector<int32_t> EventChoice(const FrontEnd& fe) {
    const TerrainRecord& terrain = fe.terrains[fe.currentSingleTerrain];
    return {fe.currentSingleTerrain, terrain.currentTrack, terrain.currentWeather, terrain.currentTime};
  }
  // The sprites of the quads of the text item with that caption.
  static std::vector<int32_t> LetterSprites(int screen, const char* caption) {
    const MenuScreen& s = gFrontEnd->screens[screen];
    for (int i = s.PictureItemCount(); i < s.ItemCount() && i < MENU_ITEM_CAPACITY; ++i) {
      if (std::strcmp(s.items[i].caption, caption) != 0) continue;
      std::vector<int32_t> sprites;
      for (int q = s.items[i].firstQuad; q < s.items[i].endQuad; ++q) sprites.push_back(gFrontEnd->quads[q].sprite);
      return sprites;
    }
    return {};
  }
  static const TerrainRecord& CurrentTerrain() {
    return gFrontEnd->terrains[gFrontEnd->currentSingleTerrain];
  }
  static std::vector<uint16_t> KeyCodes() {
    return std::vector<uint16_t>(std::begin(gFrontEnd->keyBindings.code),
                                 std::end(gFrontEnd->keyBindings.code));
  }
  // The key whose name is the character.
  static int KeyFor(char c) {
    if (c == ' ') return KEY_SPACE;
    for (int key = 0; key < KEY_NAME_COUNT; ++key) {
      const char* name = gFrontEnd->keyNames[key];
      if (name[0] == c && name[1] == '\0') return key;
    }
    ADD_FAILURE() << "no key is named " << c;
    return KEY_SPACE;
  }
  // A game path ("Saved\X.sav") on disk, in the test's folder.
  static fs::path ToDisk(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  }

  std::vector<Step> steps_;
  size_t next_ = 0;
  int waited_ = 0;
  bool abandoned_ = false;

  // What the walk saw.
  std::vector<std::string> taken_;  // "<screen>:<caption>" of each item Enter took
  int newProfileAtStart_ = -1;
  std::string teamTyped_;
  std::string profilePath_;
  bool profileSaved_ = false;
  int newProfileAfterSave_ = -1;
  std::vector<int> clicked_;      // fields a click stepped
  std::vector<int> endsClicked_;  // fields clicked at both ends
  std::vector<int> stepped_;      // settings stepped by keys
  std::vector<int> unchanged_;    // settings whose step changed nothing
  std::vector<Chosen> chosen_;
  std::vector<Loaded> loaded_;
  std::vector<int> screensAfterRace_;
  int raceFrames_ = 0;
  int32_t stageAfterRestart_ = -1;
  std::vector<uint16_t> bindingsBefore_;
  std::vector<uint16_t> bindingsAfter_;
  uint32_t wallAtCredits_ = 0;
  uint32_t creditsMs_ = 0;
  Bytes restartAtQuit_;
  Bytes profileAtQuit_;
  std::vector<int32_t> optionsAtQuit_;
  int32_t vehicleAtQuit_ = -1;
  std::vector<int32_t> eventAtQuit_;
  std::vector<int32_t> quitLetters_;
  std::vector<int32_t> quitLettersAfterNo_;
};

TEST_F(GameWalk, NewProfileTrophyChampionshipOptionsCreditsAndQuit) {
  Script();
  const int code = WinMain();
  Note("quit");
  EXPECT_EQ(code, 0);
  ASSERT_FALSE(abandoned_);
  EXPECT_EQ(next_, steps_.size()) << "every step of the walk was taken";
  EXPECT_EQ(gFrontEnd, nullptr);
  EXPECT_EQ(gEngine.loaded, 0);
  const std::vector<std::string> route = {
      "0:Profiles", "1:New profile", "23:Continue", "2:Back", "23:Back", "1:Back",
      "0:Single player", "2:Trophy", "4:Drive", "2:Championship", "22:Highmoor Cup",
      "28:Start it again", "4:Drive (click)", "2:Back", "0:Options", "8:Display", "17:Back",
      "8:Game and sound", "18:Back", "8:Controls", "19:Back", "8:Driving", "7:Back", "8:Back",
      "0:Credits", "0:Quit", "0:Quit"};
  EXPECT_EQ(taken_, route);
  std::printf("%d race frames\n", raceFrames_);

  // The new profile: typed, saved on Continue, no longer new.
  EXPECT_EQ(newProfileAtStart_, 1);
  EXPECT_EQ(teamTyped_, kTeam);
  EXPECT_TRUE(profileSaved_) << profilePath_;
  EXPECT_EQ(newProfileAfterSave_, 0);

  // The event screen's clicks: vehicle, terrain (to the second one), event,
  // weather and time stepped.
  EXPECT_EQ(clicked_, (std::vector<int>{FIELD_VEHICLE, FIELD_TERRAIN, FIELD_EVENT, FIELD_WEATHER, FIELD_TIME}));
  EXPECT_TRUE(endsClicked_.empty());

  // Both races loaded what the event screen chose: the trophy, then the
  // championship's first trophy after the restart.
  ASSERT_EQ(chosen_.size(), 2u);
  ASSERT_EQ(loaded_.size(), 2u);
  EXPECT_EQ(chosen_[0].mode, MODE_TROPHY);
  EXPECT_EQ(chosen_[1].mode, MODE_CHAMPIONSHIP);
  for (size_t i = 0; i < 2; ++i) {
    const Chosen& c = chosen_[i];
    const Loaded& l = loaded_[i];
    EXPECT_EQ(l.mode, c.mode) << i;
    EXPECT_EQ(l.multiCar, 0) << i;
    EXPECT_EQ(l.car.rfind(c.vehicle, 0), 0u) << l.car << " for " << c.vehicle;
    EXPECT_NE(l.track.find("trophies/" + c.event + ".cfg"), std::string::npos) << l.track;
    EXPECT_EQ(l.weather, c.weather) << i;
    EXPECT_EQ(l.time, c.time) << i;
  }
  EXPECT_NE(loaded_[0].track.find("slatevale"), std::string::npos) << "the trophy on the second terrain";
  EXPECT_EQ(stageAfterRestart_, 0);
  EXPECT_EQ(screensAfterRace_.size(), 2u);

  // Options: each page's setting stepped, one key captured on its binding.
  for (int code : unchanged_) std::printf("field %d unchanged by its step\n", code);
  EXPECT_EQ(unchanged_, (std::vector<int>{FIELD_CD, FIELD_DENTS}));
  EXPECT_EQ(stepped_.size() + unchanged_.size(),
            kDisplayFields.size() + kSoundFields.size() + kDrivingFields.size());
  ASSERT_EQ(bindingsAfter_.size(), bindingsBefore_.size());
  EXPECT_NE(bindingsAfter_, bindingsBefore_);
  EXPECT_EQ(std::count(bindingsAfter_.begin(), bindingsAfter_.end(), KEY_J), 1);

  // The credits showed their three pictures by the wall clock.
  EXPECT_GE(creditsMs_, kCreditsMs);

  // Quit answered no left its letters as they were.
  EXPECT_FALSE(quitLetters_.empty());
  EXPECT_EQ(quitLettersAfterNo_, quitLetters_);

  // The hand-over file and the profile hold the menu's state at the quit,
  // and a fresh menu reads back the typed team, the vehicle, the settings
  // and the binding.
  ASSERT_FALSE(restartAtQuit_.empty());
  EXPECT_EQ(FileBytes("Cfg/Restart.Cfg"), restartAtQuit_);
  EXPECT_EQ(FileBytes(ToDisk(profilePath_)), profileAtQuit_);
  PlatformForgetDirectories();
  const auto next = std::make_unique<FrontEnd>();
  gFrontEnd = next.get();
  EXPECT_STREQ(next->teamName, kTeam);
  EXPECT_EQ(next->newProfile, 0);
  EXPECT_EQ(next->currentSingleVehicle, vehicleAtQuit_);
  EXPECT_EQ(EventChoice(*next), eventAtQuit_);
  EXPECT_EQ(Settings(), optionsAtQuit_);
  EXPECT_EQ(KeyCodes(), bindingsAfter_);
  EXPECT_EQ(next->RestartBytes(), restartAtQuit_) << "the hand-over file read back whole";
  EXPECT_EQ(next->ProfileBytes(), profileAtQuit_) << "the profile read back whole";
  std::printf("profile %s, screens after the races %d %d\n", profilePath_.c_str(),
              screensAfterRace_.empty() ? -1 : screensAfterRace_[0],
              screensAfterRace_.size() < 2 ? -1 : screensAfterRace_[1]);
  gFrontEnd = nullptr;
}

}  // namespace
