// The game program as a player meets it, under X: the game's own WinMain in
// a scratch copy of the sample data, played by a script on the scripted
// keyboard. The start and legal pictures show, then the main menu; Down
// and Enter take Single player, then Trophy, then the event screen's Drive,
// which starts the race behind the loading picture the menu wrote; once the
// race runs the test posts WM_UNLOAD, the menu returns on the single-player
// screen, Back leads to the main menu and Escape asks the quit question,
// which Tab and Enter answer yes, through the exit picture with exit code
// 0. The files the menu wrote on race start and on quit are checked, and
// the frames the game's own screenshot took at each stage are compared with
// the pictures shown.
//
// Everything waits on the game's state (screen, race loaded, race phase),
// passes counted against limits: the script runs at every keyboard read,
// once a pass of the menu loop and once a race frame. The picture waits and
// the frame clock read a fake wall clock that steps on every read, the race
// a fake tick that steps on every pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Main.h"
#include "frontend/FrontEnd.h"
#include "frontend/ImageLoader.h"
#include "frontend/MenuScreen.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Artifacts.h"
#include "render/opengl/Picture.h"
#include "render/opengl/TextureManagger.h"
#include "support/ScreenPictures.h"
#include "support/ScriptedProgram.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using screen_pictures::HEIGHT;
using screen_pictures::Picture;
using screen_pictures::ReadArt;
using screen_pictures::ReadScreenshot;
using screen_pictures::WIDTH;

enum : int { KEY_ESC = 1, KEY_TAB = 15, KEY_ENTER = 28, KEY_DOWN = 208 };
enum : int { SCREEN_MAIN = 0, SCREEN_SINGLE_PLAYER = 2, SCREEN_EVENT = 4 };
constexpr uint32_t kPassMs = 100;     // the tick, each pass
constexpr int kHoldPasses = 3;        // a key stays down this long
constexpr int kMenuPassLimit = 300;   // passes a menu may take to appear
constexpr int kCursorStepLimit = 70;  // Downs to reach an item: one round
constexpr int kRaceFrameLimit = 500;  // frames the race may take to run
constexpr int kRunningFrames = 3;     // frames of the running race, the last one kept
constexpr int kRacingCountdown = 4;   // the start countdown's end: racing
constexpr int kTitleTop = 415;        // the loading picture's title rows
constexpr int kTitleBottom = 456;

// Mean difference of the colour bytes over rows [top, bottom).
double MeanDifference(const Picture& a, const Picture& b, int top = 0, int bottom = HEIGHT) {
  double sum = 0;
  for (size_t i = size_t(top) * WIDTH * 3; i < size_t(bottom) * WIDTH * 3; ++i) {
    sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
  }
  return sum / (double(bottom - top) * WIDTH * 3);
}

// A box of pixels, from the top left, right and bottom excluded.
struct Box {
  int left, top, right, bottom;
};
// The version line on the pale strip at the menu's foot.
constexpr Box kVersionBox{160, 458, 480, 478};
// The quit question's box: 80 rows round the menu's centre.
constexpr int kQuestionTop = 195;
constexpr int kQuestionBottom = 285;
// The loading bar covers the picture's last rows.
constexpr int kLoadingBarTop = 460;

// Pixels of the box whose channels all lie in [low, high].
int PixelsBetween(const Picture& p, const Box& box, int low, int high) {
  int count = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      const uint8_t* c = p.At(x, y);
      bool inside = true;
      for (int i = 0; i < 3; ++i) inside = inside && c[i] >= low && c[i] <= high;
      count += inside;
    }
  }
  return count;
}
int BrightPixels(const Picture& p, const Box& box) { return PixelsBetween(p, box, 200, 255); }
int DarkPixels(const Picture& p, const Box& box) { return PixelsBetween(p, box, 0, 80); }

// Mean difference of the colour bytes inside the box.
double BoxDifference(const Picture& a, const Picture& b, const Box& box) {
  double sum = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      for (int i = 0; i < 3; ++i) sum += std::abs(int(a.At(x, y)[i]) - int(b.At(x, y)[i]));
    }
  }
  return sum / (double(box.right - box.left) * (box.bottom - box.top) * 3);
}

// Kept under GROLVANE_TEST_ARTIFACTS as "game-program-<name>.tga".
void KeepFrame(const std::string& name, const Picture& p) {
  screen_pictures::KeepPicture("game-program-" + name, p);
}

// Where the player's script stands.
enum class Stage {
  kStarting,     // WinMain up to the first menu
  kMenu,         // Down and Enter through the screens to Drive
  kLoading,      // the race starts
  kRace,         // frames until the race runs, then the unload
  kLeaving,      // back to the menu
  kBack,         // Back on the single-player screen
  kQuitting,     // Escape
  kAbandoned,    // a wait ran out: quit as fast as possible
};

// An item the script takes on a screen: the one with that caption, or with
// that target when the caption is null; its lit frame is kept as `shot`.
struct Choice {
  int screen;
  const char* caption;
  int target;
  const char* shot;
};
const Choice kToDrive[] = {
    {SCREEN_MAIN, "Single player", 0, "menu-single-player"},
    {SCREEN_SINGLE_PLAYER, "Trophy", 0, "single-player-trophy"},
    {SCREEN_EVENT, nullptr, 126, "event-drive"},
};
const Choice kBack = {SCREEN_SINGLE_PLAYER, nullptr, 127, "single-player-back"};

bool Matches(const MenuScreen& screen, int item, const Choice& choice) {
  if (item < 0 || item >= screen.ItemCount() || item >= MENU_ITEM_CAPACITY) return false;
  const MenuItem& it = screen.items[item];
  return choice.caption != nullptr ? std::strcmp(it.caption, choice.caption) == 0
                                   : it.target == choice.target;
}

// What the script saw on the way; checked once WinMain has returned.
struct Seen {
  int firstMenuScreen = -1;
  std::vector<std::string> taken;  // "<screen>:<caption>" of each item Enter took
  std::map<std::string, Box> itemBoxes;  // each taken item's pixels, by its shot
  int downs = 0;
  int raceFrames = 0;
  int32_t gameMode = -1;
  int32_t multiCar = -1;
  std::string track;
  std::string car;
  Bytes restartAtRace;
  Bytes profileAtRace;
  Bytes loadingAtRace;
  int unloadsPosted = 0;
  int menuScreenAfterRace = -1;
  int loadedInMenuAfterRace = -1;
  int screenAfterBack = -1;
  uint32_t wallAtQuit = 0;
  std::vector<std::string> shots;  // what each screenshot shows, in order
};

class GameProgram : public ScriptedProgram {
 protected:
  GameProgram() : ScriptedProgram("game_program") {}
  void SetUp() override {
    ScriptedProgram::SetUp();
    originalLoading_ = FileBytes("Res/Start2_16.raw");
    ghosts_ = Folder("Saved/data");
  }

  static std::map<std::string, Bytes> Folder(const fs::path& path) {
    std::map<std::string, Bytes> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
      if (entry.is_regular_file()) files[entry.path().filename().string()] = FileBytes(entry.path());
    }
    return files;
  }

  // The next swap writes a screenshot of what it shows; one at a time.
  void Shoot(const std::string& what) {
    if (ScreenshotMarked()) {
      ADD_FAILURE() << "the screenshot before \"" << what << "\" was never taken";
      return;
    }
    MarkScreenshot();
    seen_.shots.push_back(what);
  }

  void Hold(std::initializer_list<int> keys, int passes) { input_.Hold(keys, passes); }

  void Abandon(const std::string& waitingFor) {
    ADD_FAILURE() << "gave up waiting for " << waitingFor;
    stage_ = Stage::kAbandoned;
  }

  // A menu's wait, counted: false while it has to go on.
  bool Waited(bool ready, const char* what) {
    if (ready) {
      waited_ = 0;
      return true;
    }
    if (++waited_ > kMenuPassLimit) Abandon(what);
    return false;
  }

  // One pass of the script: a menu pass or a race frame.
  void Pass() override {
    tick_ += kPassMs;
    switch (stage_) {
      case Stage::kStarting:
        if (!Waited(MenuShows(0), "the menu")) break;
        Note("menu");
        // This pass's frame takes the screenshot marked during the legal
        // picture; the Down pass's frame is kept as well.
        seen_.firstMenuScreen = gFrontEnd->currentScreen;
        Hold({}, 1);
        stage_ = Stage::kMenu;
        break;
      case Stage::kMenu:
        if (!input_.Empty()) break;
        if (!Take(kToDrive[choice_])) break;
        // Drive's Enter ends the menu in its pass: the race loads next.
        if (++choice_ == std::size(kToDrive)) stage_ = Stage::kLoading;
        break;
      case Stage::kLoading:
        // The first race frame.
        if (gEngine.loaded == 0) {
          Abandon("the race");
          break;
        }
        Note("race loaded");
        seen_.gameMode = gGameConfig.gameModeType;
        seen_.multiCar = gGameConfig.multiCar;
        seen_.track = gGameConfig.trackConfigPath;
        seen_.car = gGameConfig.carName;
        seen_.restartAtRace = FileBytes("Cfg/Restart.Cfg");
        seen_.profileAtRace = FileBytes("Saved/PlayerTeam.sav");
        seen_.loadingAtRace = FileBytes("Res/Start2_16.raw");
        input_.Clear();
        // Race frames but the kept one draw nowhere: the race does not
        // depend on what is drawn.
        drawing_.On();
        stage_ = Stage::kRace;
        [[fallthrough]];
      case Stage::kRace: {
        ++seen_.raceFrames;
        if (seen_.raceFrames > kRaceFrameLimit) {
          Abandon("the race to run");
          break;
        }
        if (gGameLogic.racePhase != RACE_PHASE_RUNNING || gStartCountdown != kRacingCountdown) {
          break;
        }
        if (++running_ < kRunningFrames) break;
        // This frame is drawn and kept; the main loop's next pass unloads.
        Note("race runs");
        drawing_.Off();
        Shoot("race");
        PostMessage(gHwnd, WM_UNLOAD, 0, 0);
        ++seen_.unloadsPosted;
        stage_ = Stage::kLeaving;
        break;
      }
      case Stage::kLeaving:
        if (gEngine.loaded != 0) {
          // Frames may run until the main loop takes the message.
          if (++waited_ > kMenuPassLimit) Abandon("the unload");
          break;
        }
        if (!Waited(gFrontEnd != nullptr && gFrontEnd->screens != nullptr, "the menu again")) break;
        Note("menu again");
        seen_.menuScreenAfterRace = gFrontEnd->currentScreen;
        seen_.loadedInMenuAfterRace = gEngine.loaded;
        Shoot("menu-again");
        Hold({}, 2);
        stage_ = Stage::kBack;
        break;
      case Stage::kBack:
        if (!input_.Empty() || !Take(kBack)) break;
        stage_ = Stage::kQuitting;
        break;
      case Stage::kQuitting:
        if (input_.Empty() && seen_.screenAfterBack < 0) {
          if (!Waited(MenuShows(SCREEN_MAIN), "the main menu after Back")) break;
          seen_.screenAfterBack = gFrontEnd->currentScreen;
          Hold({KEY_ESC}, kHoldPasses);
          Hold({}, 2);
          Hold({KEY_TAB}, kHoldPasses);
          Hold({}, 2);
          Hold({KEY_ENTER}, kHoldPasses);
        }
        // The question asks in a dialog of its own: Tab lights Yes, Enter
        // takes it.
        if (input_.StepStarts(KEY_ESC)) seen_.wallAtQuit = wall_;
        if (input_.StepStarts(KEY_TAB)) Shoot("quit-question");
        break;
      case Stage::kAbandoned:
        drawing_.Off();
        input_.Clear();
        devices().keyboard.Hold({KEY_ESC});
        if (gEngine.loaded != 0) PostQuitMessage(1);
        return;
    }
    input_.Play(devices());
  }

  // One step towards taking the choice's item, once its screen shows: Down
  // while the cursor is elsewhere (the frame of the Down that lights the
  // item kept), then Enter; true once Enter is queued.
  bool Take(const Choice& choice) {
    if (!Waited(MenuShows(choice.screen), "a menu screen")) return false;
    const MenuScreen& screen = gFrontEnd->screens[choice.screen];
    if (!Matches(screen, screen.cursor, choice)) {
      if (++downs_ > kCursorStepLimit) {
        Abandon(std::string("the item ") + choice.shot);
        return false;
      }
      ++seen_.downs;
      if (Matches(screen, CursorAfterDown(screen), choice)) Shoot(choice.shot);
      Hold({KEY_DOWN}, kHoldPasses);
      Hold({}, 1);
      return false;
    }
    downs_ = 0;
    const MenuItem& item = screen.items[screen.cursor];
    seen_.taken.push_back(std::to_string(choice.screen) + ":" + item.caption);
    // Menu space is centred on the 640 x 480 frame.
    seen_.itemBoxes[choice.shot] = Box{int(item.x) + WIDTH / 2, int(item.y) + HEIGHT / 2,
                                       int(item.x + item.width) + WIDTH / 2,
                                       int(item.y + item.height) + HEIGHT / 2};
    Hold({KEY_ENTER}, kHoldPasses);
    Hold({}, 2);
    return true;
  }

  // The joystick manager looks for joysticks once the menu object exists,
  // just before FrontEnd::Start shows the start picture.
  void JoystickScan() override {
    if (gFrontEnd != nullptr && seen_.shots.empty()) Shoot("start");
  }
  // While the start picture shows, the next frame is the legal picture;
  // while that shows, the first menu frame. A race being loaded marks its
  // loading picture.
  void ClockRead() override {
    if (gFrontEnd == nullptr || ScreenshotMarked()) return;
    const size_t shots = seen_.shots.size();
    if (stage_ == Stage::kStarting && gFrontEnd->screens == nullptr) {
      if (shots == 1) Shoot("legal");
      if (shots == 2) Shoot("menu");
    }
    if (stage_ == Stage::kLoading && gFrontEnd->screens == nullptr && !loadingShot_) {
      loadingShot_ = true;
      Shoot("loading");
    }
  }
  Bytes originalLoading_;
  std::map<std::string, Bytes> ghosts_;
  Stage stage_ = Stage::kStarting;
  int waited_ = 0;
  int downs_ = 0;
  size_t choice_ = 0;
  int running_ = 0;
  bool loadingShot_ = false;
  Seen seen_;
};

// The screenshots in the order taken ("ts_0.tga", "ts_1.tga", ...).
std::vector<Picture> Screenshots() {
  std::vector<Picture> shots;
  for (int n = 0; fs::exists("ts_" + std::to_string(n) + ".tga"); ++n) {
    shots.push_back(ReadScreenshot("ts_" + std::to_string(n) + ".tga"));
  }
  return shots;
}

TEST_F(GameProgram, ShowsThePicturesAndTheMenuRacesReturnsAndQuits) {
  const int code = WinMain();
  const uint32_t wallAtEnd = wall_;
  Note("quit");
  EXPECT_EQ(code, 0);
  ASSERT_NE(stage_, Stage::kAbandoned);
  EXPECT_EQ(gFrontEnd, nullptr);
  EXPECT_EQ(gEngine.loaded, 0);

  // The menus: Single player, Trophy and the event's Drive start a trophy
  // race; after it Back leads from the single-player screen to the main menu.
  EXPECT_EQ(seen_.firstMenuScreen, SCREEN_MAIN);
  const std::vector<std::string> taken = {"0:Single player", "2:Trophy", "4:Drive", "2:Back"};
  EXPECT_EQ(seen_.taken, taken);
  EXPECT_EQ(seen_.screenAfterBack, SCREEN_MAIN);
  std::printf("%d Downs on the way\n", seen_.downs);
  EXPECT_EQ(seen_.gameMode, MODE_TROPHY);
  EXPECT_EQ(seen_.multiCar, 0);
  EXPECT_EQ(seen_.track.rfind("Terrain/Single/", 0), 0u) << seen_.track;
  EXPECT_FALSE(seen_.car.empty());
  EXPECT_EQ(seen_.unloadsPosted, 1);
  std::printf("race ran after %d frames\n", seen_.raceFrames);

  // Re-entry: the menu on the single-player screen; Escape on the main menu
  // quits through the exit picture.
  EXPECT_EQ(seen_.menuScreenAfterRace, SCREEN_SINGLE_PLAYER);
  EXPECT_EQ(seen_.loadedInMenuAfterRace, 0);
  EXPECT_GE(wallAtEnd - seen_.wallAtQuit, 5000u) << "the exit picture's 5 s";
  EXPECT_LT(wallAtEnd - seen_.wallAtQuit, 6000u);

  // Files: the hand-over file and the profile written on race start, the
  // same on quit (an unfinished run books no best time), and read back by
  // the next start; the race's autosave; no event best-time file touched.
  ASSERT_FALSE(seen_.restartAtRace.empty());
  ASSERT_FALSE(seen_.profileAtRace.empty());
  EXPECT_EQ(FileBytes("Cfg/Restart.Cfg"), seen_.restartAtRace);
  EXPECT_EQ(FileBytes("Saved/PlayerTeam.sav"), seen_.profileAtRace);
  EXPECT_TRUE(fs::is_regular_file("Saved/AUTOSAVE.rpl"));
  EXPECT_EQ(Folder("Saved/data"), ghosts_);
  {
    PlatformForgetDirectories();
    const auto next = std::make_unique<FrontEnd>();
    EXPECT_EQ(next->newProfile, 0) << "the profile is read back";
    EXPECT_STREQ(next->teamName, "PlayerTeam");
    static const char* const kHolders[BEST_TIME_ROWS] = {"Rowan Tesk", "Ilka Marsh", "Pim Dorrel",
                                                         "Vera Quist", "Man"};
    ASSERT_GE(next->lastSingleTerrain, 0);
    for (int t = 0; t <= next->lastSingleTerrain; ++t) {
      const TerrainRecord& terrain = next->terrains[t];
      for (int k = 0; k <= terrain.lastTrack; ++k) {
        for (int r = 0; r < BEST_TIME_ROWS; ++r) {
          const BestTimeRow& row = terrain.tracks[k].bestTimes[r];
          EXPECT_STREQ(row.holder, kHolders[r]) << "terrain " << t << " track " << k;
          EXPECT_EQ(row.points, 600 + 100 * r) << "terrain " << t << " track " << k;
        }
      }
    }
  }

  // The loading picture the menu wrote before the race: the art with the
  // title in white across its rows.
  const Picture art = ReadArt("Menu/Loading/Loading00.tga");
  const Picture loading{seen_.loadingAtRace};
  ASSERT_TRUE(art.Valid());
  ASSERT_TRUE(loading.Valid());
  EXPECT_NE(seen_.loadingAtRace, originalLoading_);
  EXPECT_EQ(MeanDifference(loading, art, 0, kTitleTop), 0.0);
  EXPECT_EQ(MeanDifference(loading, art, kTitleBottom + 1, HEIGHT), 0.0);
  EXPECT_GT(PixelsBetween(loading, Box{0, kTitleTop, WIDTH, kTitleBottom + 1}, 255, 255), 50);
  KeepFrame("loading-picture", loading);

  // The frames the game showed at each stage.
  const std::vector<Picture> shots = Screenshots();
  ASSERT_EQ(shots.size(), seen_.shots.size());
  std::map<std::string, Picture> frame;
  for (size_t i = 0; i < shots.size(); ++i) {
    EXPECT_TRUE(shots[i].Valid()) << seen_.shots[i];
    frame[seen_.shots[i]] = shots[i];
    KeepFrame(seen_.shots[i], shots[i]);
  }
  const std::vector<std::string> expected = {
      "start",   "legal", "menu",       "menu-single-player", "single-player-trophy", "event-drive",
      "loading", "race",  "menu-again", "single-player-back", "quit-question"};
  ASSERT_EQ(seen_.shots, expected);
  // The pictures as the files hold them. Each menu frame is its family's
  // background (main or event) under the screen's items, far from the
  // other's, with the version line dark on the pale strip at its foot. A
  // text item Down lit is white (Single player, Trophy; Trophy grey again
  // on the screen the race returns to), a button lit is its next sprite
  // (Back). The quit question's box is over the main menu's middle, the
  // rows above unchanged. The race is none of the pictures.
  const Picture start = ReadArt("Menu/Start.tga");
  const Picture legal = ReadArt("Menu/Legal.tga");
  const Picture mainArt = ReadArt("Menu/main.tga");
  const Picture eventArt = ReadArt("Menu/event.tga");
  const Picture driveArt = ReadArt("Menu/drive.tga");
  ASSERT_TRUE(start.Valid() && legal.Valid() && mainArt.Valid() && eventArt.Valid() &&
              driveArt.Valid());
  EXPECT_LT(MeanDifference(frame["start"], start), 6.0);
  EXPECT_LT(MeanDifference(frame["legal"], legal), 6.0);
  EXPECT_LT(MeanDifference(frame["loading"], loading, 0, kLoadingBarTop), 6.0);
  struct MenuFrame {
    const char* shot;
    const Picture* art;
    const Picture* other;
  };
  const MenuFrame kMenuFrames[] = {
      {"menu", &mainArt, &eventArt},
      {"menu-single-player", &mainArt, &eventArt},
      {"single-player-trophy", &eventArt, &mainArt},
      {"event-drive", &driveArt, &mainArt},
      {"menu-again", &eventArt, &mainArt},
      {"single-player-back", &eventArt, &mainArt},
      {"quit-question", &mainArt, &eventArt},
  };
  for (const MenuFrame& menu : kMenuFrames) {
    const Picture& shown = frame[menu.shot];
    std::printf("%s: %.1f from its background, %.1f from the other\n", menu.shot,
                MeanDifference(shown, *menu.art), MeanDifference(shown, *menu.other));
    EXPECT_LT(MeanDifference(shown, *menu.art), 15.0) << menu.shot;
    EXPECT_GT(MeanDifference(shown, *menu.other), 30.0) << menu.shot;
    EXPECT_GT(DarkPixels(shown, kVersionBox), DarkPixels(*menu.art, kVersionBox) + 30) << menu.shot;
  }
  ASSERT_EQ(seen_.itemBoxes.size(), 4u);
  const Box singlePlayer = seen_.itemBoxes["menu-single-player"];
  const Box trophy = seen_.itemBoxes["single-player-trophy"];
  const Box back = seen_.itemBoxes["single-player-back"];
  EXPECT_EQ(BrightPixels(frame["menu"], singlePlayer), 0);
  EXPECT_GT(BrightPixels(frame["menu-single-player"], singlePlayer), 30);
  EXPECT_GT(BrightPixels(frame["single-player-trophy"], trophy), 30);
  EXPECT_EQ(BrightPixels(frame["menu-again"], trophy), 0);
  EXPECT_GT(BoxDifference(frame["single-player-back"], frame["menu-again"], back), 5.0);
  EXPECT_GT(MeanDifference(frame["quit-question"], frame["menu"], kQuestionTop, kQuestionBottom),
            5.0);
  EXPECT_LT(MeanDifference(frame["quit-question"], frame["menu"], 0, kQuestionTop), 1.0);
  for (const Picture* picture : {&start, &legal, &mainArt, &eventArt, &loading}) {
    EXPECT_GT(MeanDifference(frame["race"], *picture), 30.0);
  }
  std::printf("mean differences: start %.1f, legal %.1f, loading %.1f; lit white pixels: %d, %d\n",
              MeanDifference(frame["start"], start), MeanDifference(frame["legal"], legal),
              MeanDifference(frame["loading"], loading, 0, kLoadingBarTop),
              BrightPixels(frame["menu-single-player"], singlePlayer),
              BrightPixels(frame["single-player-trophy"], trophy));
}

}  // namespace
