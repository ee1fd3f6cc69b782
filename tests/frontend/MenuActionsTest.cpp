// The screen actions on test-built screens of the small catalogue, with
// scripted dialogs and lobby: every button target and every screen's
// confirm, the messages they show, profiles made, loaded, saved and deleted
// and the replays the chooser takes or refuses. Every test runs in its own
// scratch folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MenuDoubles.h"
#include "MenuRowScreens.h"
#include "ProfileFixtures.h"
#include "audio/SoundManager.h"
#include "car/ReplayEngine.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "physics/CarPhysicsImage.h"
#include "race/GameLogic.h"

namespace {

using menu_doubles::calls;

using menu_rows::OWN_ROWS;
constexpr int KEY_ENTER = 28;

bool Called(const std::string& call) { return menu_doubles::Count(call) > 0; }

class MenuActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    menu_doubles::Reset();
    profile_fixture::WriteTree(folder_);
    std::filesystem::create_directories("Saved");
    gGameConfig = GameConfig{};
    gReplayFileChosen = 0;
    gChosenReplayFile[0] = '\0';
    gSoundEnabled = 0;
    gInputManagger.Init();
    fe_ = menu_rows::NewFrontEnd();
    for (int s = 0; s < MENU_SCREEN_COUNT; ++s) NumberQuads(&fe_->screens[s]);
    for (int i = 0; i < GET_TEXT_CAPACITY; ++i) std::snprintf(fe_->getTexts[i], GET_TEXT_SIZE, "Text%d", i);
    menu_doubles::Reset();
  }
  void TearDown() override {
    gInputManagger.Release();
    fe_->Leave(0);
    fe_.reset();
    gGameConfig = GameConfig{};
    gReplayFileChosen = 0;
    gChosenReplayFile[0] = '\0';
  }

  // Row i's quads start at 10 i.
  static void NumberQuads(MenuScreen* screen) {
    for (int i = 1; i <= OWN_ROWS; ++i) screen->items[i].firstQuad = 10 * i;
  }

  MenuScreen& Screen(int s) { return fe_->screens[s]; }

  // Presses (and releases) item `item` of screen s carrying `target`.
  void Press(int s, int item, int target) {
    fe_->currentScreen = s;
    Screen(s).items[item].target = target;
    Screen(s).cursor = Screen(s).pressed = uint8_t(item);
    fe_->ActivateButton();
  }

  // The confirm of screen s with the cursor on own row `row` (-1: none).
  bool Confirm(int s, int row) { return menu_rows::Confirm(*fe_, s, row); }

  void WriteProfile(const std::string& team) {
    profile_fixture::ProfileImage image;
    image.team = team;
    folder_.Write("Saved/" + team + ".sav", image.Build());
  }

  TempFolder folder_{"menu_actions", TempFolder::ENTER};
  std::unique_ptr<FrontEnd> fe_;
};

// ---------------------------------------------------------------------------
// Targets

struct TargetCase {
  const char* name;
  int screen;
  int target;
  std::function<void(FrontEnd&)> before;
  std::vector<std::string> calls;       // exactly these, in order
  int screenAfter;
  std::function<void(FrontEnd&)> check;
};

TEST_F(MenuActionsTest, EveryTargetActsAsItsCodeSays) {
  auto none = [](FrontEnd&) {};
  const TargetCase cases[] = {
      {"a sub-screen code opens its screen with this one as parent", 4, 140, none,
       {"BuildScreen 12"}, 12, [](FrontEnd& fe) { EXPECT_EQ(fe.screens[12].parent, 4); }},
      {"the sub-screen's confirm runs first", 25, 140,
       [](FrontEnd& fe) { fe.championshipInPlay = 1; }, {"BuildScreen 12"}, 12,
       [](FrontEnd& fe) { EXPECT_EQ(fe.championship, 1); }},
      {"sub-screen codes do nothing on an options page", 7, 140, none, {}, 7, none},
      {"nor on the display page", 17, 140, none, {}, 17, none},
      {"nor on the game and sound page", 18, 140, none, {}, 18, none},
      {"nor on the keys page", 19, 140, none, {}, 19, none},
      {"a sub-screen code naming no screen does nothing", 4, 168, none, {}, 4, none},
      {"the last sub-screen code names no screen either", 4, 247, none, {}, 4, none},
      {"best times reset after yes", 16, 248,
       [](FrontEnd& fe) { fe.terrains[0].tracks[0].bestTimes[0].points = 1; }, {"AskYesNo Text4"}, 16,
       [](FrontEnd& fe) {
         EXPECT_EQ(fe.terrains[0].tracks[0].bestTimes[0].points, 600);
         EXPECT_EQ(fe.questionKind, 2);
         EXPECT_EQ(fe.optionsDirty, 1);
       }},
      {"best times are reset only on their screen", 4, 248, none, {}, 4,
       [](FrontEnd& fe) { EXPECT_EQ(fe.optionsDirty, 1); }},
      {"display defaults", 17, 249,
       [](FrontEnd& fe) {
         for (int id = 7; id <= 15; ++id) *fe.OptionValue(id) = 3;
         fe.shadowSetting = 1;
       },
       {"AskYesNo Text4"}, 17,
       [](FrontEnd& fe) {
         const int expected[] = {0, 2, 0, 1, 1, 1, 0, 1, 0};
         for (int id = 7; id <= 15; ++id) EXPECT_EQ(*fe.OptionValue(id), expected[id - 7]) << id;
         EXPECT_EQ(fe.shadowSetting, 0);
         EXPECT_EQ(fe.questionKind, 2);
       }},
      {"game and sound defaults", 18, 249, [](FrontEnd& fe) { *fe.OptionValue(6) = 1; }, {"AskYesNo Text4"},
       18, [](FrontEnd& fe) { EXPECT_EQ(*fe.OptionValue(6), 0); }},
      {"key defaults", 19, 249, [](FrontEnd& fe) { fe.keyBindings.code[0] = 1; }, {"AskYesNo Text4"}, 19,
       [](FrontEnd& fe) { EXPECT_EQ(fe.keyBindings.code[0], kDefaultKeyBindings.code[0]); }},
      {"no defaults elsewhere", 4, 249, [](FrontEnd& fe) { fe.keyBindings.code[0] = 1; }, {}, 4,
       [](FrontEnd& fe) {
         EXPECT_EQ(fe.keyBindings.code[0], 1);
         EXPECT_EQ(fe.optionsDirty, 1);
       }},
      {"option down", 4, 250, none, {"ChangeOption 0 255"}, 4,
       [](FrontEnd& fe) { EXPECT_EQ(fe.optionsDirty, 1); }},
      {"option up", 4, 251, none, {"ChangeOption 1 255"}, 4,
       [](FrontEnd& fe) { EXPECT_EQ(fe.optionsDirty, 1); }},
      {"a step that waits for a key leaves the values as drawn", 4, 251,
       [](FrontEnd& fe) { fe.capturingKey = 1; }, {"ChangeOption 1 255"}, 4,
       [](FrontEnd& fe) { EXPECT_EQ(fe.optionsDirty, 0); }},
      {"confirm and open the first own button's sub-screen", 25, 252,
       [](FrontEnd& fe) {
         fe.screens[25].items[1].target = 137;
         fe.championshipInPlay = 1;
       },
       {"BuildScreen 9"}, 9,
       [](FrontEnd& fe) {
         EXPECT_EQ(fe.screens[9].parent, 25);
         EXPECT_EQ(fe.championship, 1);
       }},
      {"a first own button naming no screen leaves 252 without effect", 25, 252,
       [](FrontEnd& fe) {
         fe.screens[25].items[1].target = 200;
         fe.championshipInPlay = 1;
       },
       {}, 25, [](FrontEnd& fe) { EXPECT_EQ(fe.championship, 0); }},
      {"back to the parent, whose confirm runs", 9, 253,
       [](FrontEnd& fe) {
         fe.screens[9].parent = 25;
         fe.screens[25].parent = 3;
         fe.championshipInPlay = 1;
         fe.previewModelLoaded = fe.previewSkinLoaded = 1;
       },
       {"BuildScreen 25"}, 25,
       [](FrontEnd& fe) {
         EXPECT_EQ(fe.screens[25].parent, 3);
         EXPECT_EQ(fe.championship, 1);
         EXPECT_EQ(fe.previewModelLoaded, 0);
         EXPECT_EQ(fe.previewSkinLoaded, 0);
       }},
      {"quit after yes", 4, 254, none, {"AskYesNo Text3"}, 4,
       [](FrontEnd& fe) {
         EXPECT_EQ(fe.quitRequested, 1);
         EXPECT_EQ(fe.questionKind, 1);
         EXPECT_EQ(fe.redraw, 1);
       }},
      {"the none code only redraws the values", 4, 255, none, {}, 4,
       [](FrontEnd& fe) { EXPECT_EQ(fe.optionsDirty, 1); }},
      {"codes past 257 only redraw the values", 4, 300, none, {}, 4,
       [](FrontEnd& fe) { EXPECT_EQ(fe.optionsDirty, 1); }},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();  // every case on a fresh menu
    SetUp();
    c.before(*fe_);
    Press(c.screen, 2, c.target);  // item 1 is the first own button
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(fe_->currentScreen, c.screenAfter);
    c.check(*fe_);
  }
}

TEST_F(MenuActionsTest, NoToAResetOrTheQuitQuestionChangesNothing) {
  menu_doubles::yesNoAnswer = 0;
  fe_->keyBindings.code[0] = 1;
  Press(19, 1, 249);
  EXPECT_EQ(fe_->keyBindings.code[0], 1);
  fe_->quitRequested = 1;
  Press(4, 1, 254);
  EXPECT_EQ(fe_->quitRequested, 0);
}

TEST_F(MenuActionsTest, NothingHappensUnlessTheCursorItemIsThePressedOne) {
  fe_->currentScreen = 4;
  Screen(4).items[1].target = 254;
  Screen(4).cursor = 1;
  Screen(4).pressed = 2;
  fe_->ActivateButton();
  Screen(4).cursor = Screen(4).pressed = MENU_ITEM_NONE;
  fe_->ActivateButton();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(fe_->optionsDirty, 0);
}

TEST_F(MenuActionsTest, NameEditsTakeAnAcceptedTextWithinTheirLimits) {
  std::strcpy(fe_->netGameName, "Old game");
  std::strcpy(fe_->playerName, "Ann");

  menu_doubles::inputAccepted = true;
  menu_doubles::inputTyped = "A game name of thirty letters";
  Press(4, 1, 256);
  EXPECT_STREQ(fe_->netGameName, "A game name of t") << "16 characters: the lobby copies stay terminated";
  EXPECT_EQ(calls.back(), "InputText Text0 17");
  EXPECT_EQ(fe_->optionsDirty, 1);

  menu_doubles::inputTyped = "Zed of the long name";
  Press(4, 1, 257);
  EXPECT_STREQ(fe_->playerName, "Zed of the");
  EXPECT_EQ(calls.back(), "InputText Text1 11");

  menu_doubles::inputAccepted = false;
  menu_doubles::inputTyped = "Ignored";
  Press(4, 1, 256);
  Press(4, 1, 257);
  EXPECT_STREQ(fe_->netGameName, "A game name of t");
  EXPECT_STREQ(fe_->playerName, "Zed of the");
}

// ---------------------------------------------------------------------------
// Confirms

TEST_F(MenuActionsTest, TheMainMenuDecidesTheNetworkFlagOnEveryVisit) {
  const struct {
    int row;
    uint8_t before;
    uint8_t after;
  } cases[] = {{0, 1, 0}, {0, 0, 0}, {1, 0, 1}, {2, 1, 1}, {-1, 0, 1}};
  for (const auto& c : cases) {
    gGameConfig.multiCar = c.before;
    EXPECT_TRUE(Confirm(0, c.row));
    EXPECT_EQ(gGameConfig.multiCar, c.after) << "row " << c.row;
  }
}

TEST_F(MenuActionsTest, TheMainMenuLeavesAnOpenNetworkGame) {
  fe_->isHost = 1;
  fe_->localPlayerId = 0;
  EXPECT_TRUE(Confirm(0, 0));
  EXPECT_EQ(calls, std::vector<std::string>{"CloseServer"});
  EXPECT_EQ(fe_->isHost, 0);
  EXPECT_EQ(fe_->localPlayerId, -1);

  fe_->clientOpen = 1;
  fe_->localPlayerId = 2;
  calls.clear();
  EXPECT_TRUE(Confirm(0, 1));
  EXPECT_EQ(calls, (std::vector<std::string>{"SetServerAddress", "SendRequest 3 2", "CloseClient"}));
  EXPECT_EQ(fe_->clientOpen, 0);
}

TEST_F(MenuActionsTest, TheMainMenuMovesOffADisabledVehicle) {
  const struct {
    uint8_t enabled[2];
    int current;
    int after;
  } cases[] = {{{1, 1}, 1, 1}, {{1, 0}, 1, 0}, {{0, 1}, 0, 1}, {{0, 0}, 0, 1}, {{1, 1}, 7, 0}};
  for (const auto& c : cases) {
    fe_->vehicles[0].enabled = c.enabled[0];
    fe_->vehicles[1].enabled = c.enabled[1];
    fe_->currentSingleVehicle = c.current;
    Confirm(0, 0);
    EXPECT_EQ(fe_->currentSingleVehicle, c.after) << c.current;
  }
}

TEST_F(MenuActionsTest, TheNetworkMenuLeavesTheGame) {
  fe_->clientOpen = 1;
  fe_->localPlayerId = 1;
  EXPECT_TRUE(Confirm(3, 0));
  EXPECT_EQ(calls, (std::vector<std::string>{"SetServerAddress", "SendRequest 3 1", "CloseClient"}));
  EXPECT_EQ(fe_->localPlayerId, -1);
}

TEST_F(MenuActionsTest, ANewProfileStartsFromTheDefaults) {
  WriteProfile("Dust Devils");
  fe_->LoadProfile("Saved\\Dust Devils.sav", 1);
  ASSERT_STREQ(fe_->teamName, "Dust Devils");
  EXPECT_TRUE(Confirm(1, 0));
  EXPECT_EQ(fe_->newProfile, 1);
  EXPECT_STRNE(fe_->teamName, "Dust Devils");
}

TEST_F(MenuActionsTest, TheChooserLoadsAnExistingProfileOnly) {
  WriteProfile("Dust Devils");
  const struct {
    const char* answer;
    bool loaded;
  } cases[] = {{"", false},
               {"Saved\\Nobody.sav", false},
               {"Saved\\..\\Saved\\Dust Devils.sav", false},
               {"Saved\\Dust*.sav", false},
               {"Saved\\Dust Devils.sav", true},
               {"saved/Dust Devils.sav", true},
               {"Dust Devils", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    fe_->LoadProfile(nullptr, 1);
    calls.clear();
    menu_doubles::chosenFile = c.answer;
    EXPECT_EQ(Confirm(1, 1), c.loaded);
    EXPECT_EQ(calls.front(), "ChooseFile Saved\\ *.sav");
    EXPECT_EQ(Called("ShowMessage 9"), !c.loaded);
    EXPECT_EQ(std::string(fe_->teamName) == "Dust Devils", c.loaded);
    EXPECT_EQ(fe_->newProfile, c.loaded ? 0 : 1);
  }
}

TEST_F(MenuActionsTest, TheProfileListFillsTheLoadAndDeleteRows) {
  EXPECT_FALSE(Confirm(1, 2));
  EXPECT_TRUE(Called("ShowMessage 9"));

  WriteProfile("Bravo");
  WriteProfile("alpha");
  WriteProfile("Charlie");
  for (int s : {15, 30}) Screen(s).items[9].selectable = 0;
  EXPECT_TRUE(Confirm(1, 2));
  EXPECT_EQ(fe_->listedProfiles, 3);
  EXPECT_EQ(fe_->emptyProfileRows, 1);
  for (int s : {15, 30}) {
    SCOPED_TRACE(s);
    const char* expected[] = {"alpha", "Bravo", "Charlie", "Empty", "Empty", "Empty", "Empty", "Empty"};
    for (int r = 0; r < 8; ++r) {
      EXPECT_STREQ(Screen(s).items[1 + r].caption, expected[r]);
      EXPECT_EQ(Screen(s).items[1 + r].selectable, r < 3 ? 1 : 0);
    }
    EXPECT_EQ(Screen(s).items[9].selectable, 1);
  }
  // The next confirm clears the flag.
  Confirm(4, 0);
  EXPECT_EQ(fe_->emptyProfileRows, 0);
}

TEST_F(MenuActionsTest, TheLoadListLoadsTheChosenRow) {
  WriteProfile("Bravo");
  WriteProfile("Dust Devils");
  Confirm(1, 2);
  fe_->newProfile = 1;
  EXPECT_FALSE(Confirm(15, 2)) << "a free row";
  EXPECT_FALSE(Confirm(15, -1));
  EXPECT_EQ(fe_->newProfile, 1);
  EXPECT_TRUE(Confirm(15, 1));
  EXPECT_STREQ(fe_->teamName, "Dust Devils");
  EXPECT_EQ(fe_->newProfile, 0);

  std::filesystem::remove("Saved/Bravo.sav");
  PlatformForgetDirectories();
  EXPECT_FALSE(Confirm(15, 0)) << "a profile gone since it was listed";
  EXPECT_TRUE(Called("ShowMessage 9"));
}

// The menu writes the profile when it is left; a profile loaded before
// that (from the list, the chooser, or a new one) must not drop the edits
// made to the current one since its last save.
TEST_F(MenuActionsTest, LoadingAProfileKeepsTheEditsOfTheCurrentOne) {
  ASSERT_GE(fe_->lastOutfit, 1);
  const struct {
    const char* name;
    int screen;
    int row;
  } cases[] = {{"the same profile again from the list", 15, 1},
               {"another profile from the list", 15, 0},
               {"a profile from the chooser", 1, 1},
               {"a new profile", 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteProfile("Bravo");
    WriteProfile("Dust Devils");
    fe_->LoadProfile("Saved\\Dust Devils.sav", 1);
    fe_->newProfile = 0;
    const int32_t changed = fe_->outfit == 0 ? 1 : 0;
    Confirm(1, 2);
    fe_->outfit = changed;
    std::strcpy(fe_->playerName, "Ada");
    menu_doubles::chosenFile = "Saved\\Dust Devils.sav";
    EXPECT_TRUE(Confirm(c.screen, c.row));
    fe_->LoadProfile("Saved\\Dust Devils.sav", 1);
    EXPECT_EQ(fe_->outfit, changed);
    EXPECT_STREQ(fe_->playerName, "Ada");
  }
}

TEST_F(MenuActionsTest, LoadingAProfileWritesNoNewOrDeletedOne) {
  WriteProfile("Bravo");
  WriteProfile("Dust Devils");
  fe_->LoadProfile("Saved\\Dust Devils.sav", 1);
  fe_->newProfile = 0;
  Confirm(1, 2);
  std::filesystem::remove("Saved/Dust Devils.sav");
  PlatformForgetDirectories();
  EXPECT_TRUE(Confirm(15, 0));
  EXPECT_FALSE(std::filesystem::exists("Saved/Dust Devils.sav")) << "a deleted profile stays deleted";

  EXPECT_TRUE(Confirm(1, 0));
  std::strcpy(fe_->teamName, "Mud Larks");
  EXPECT_TRUE(Confirm(15, 0));
  EXPECT_FALSE(std::filesystem::exists("Saved/Mud Larks.sav")) << "a new profile is saved on its screen";
}

TEST_F(MenuActionsTest, TheDeleteListDeletesAfterYesAndListsTheRowsAgain) {
  WriteProfile("Bravo");
  WriteProfile("Dust Devils");
  Confirm(1, 2);
  menu_doubles::yesNoAnswer = 0;
  EXPECT_TRUE(Confirm(30, 0));
  EXPECT_TRUE(std::filesystem::exists("Saved/Bravo.sav"));
  EXPECT_EQ(fe_->questionKind, 0);
  EXPECT_TRUE(Called("AskYesNo Text4"));

  menu_doubles::yesNoAnswer = 1;
  EXPECT_TRUE(Confirm(30, 0));
  EXPECT_FALSE(std::filesystem::exists("Saved/Bravo.sav"));
  EXPECT_TRUE(std::filesystem::exists("Saved/Dust Devils.sav"));
  EXPECT_EQ(fe_->listedProfiles, 1);
  EXPECT_STREQ(Screen(30).items[1].caption, "Dust Devils");
  EXPECT_STREQ(Screen(30).items[2].caption, "Empty");
  EXPECT_EQ(Screen(30).items[2].selectable, 0);

  calls.clear();
  EXPECT_TRUE(Confirm(30, 1)) << "a free row asks nothing";
  EXPECT_TRUE(calls.empty());
}

TEST_F(MenuActionsTest, ANewProfileIsSavedUnderItsTeamName) {
  fe_->LoadProfile(nullptr, 1);
  std::strcpy(fe_->teamName, "Mud/Larks");
  Screen(23).parent = 1;
  EXPECT_TRUE(Confirm(23, 0));
  EXPECT_TRUE(std::filesystem::exists("Saved/Mud_Larks.sav"));
  EXPECT_EQ(fe_->newProfile, 0);

  calls.clear();
  std::filesystem::remove("Saved/Mud_Larks.sav");
  PlatformForgetDirectories();
  EXPECT_TRUE(Confirm(23, 0)) << "a saved profile is not saved again here";
  EXPECT_FALSE(std::filesystem::exists("Saved/Mud_Larks.sav"));

  fe_->newProfile = 1;
  Screen(23).parent = 2;
  EXPECT_TRUE(Confirm(23, 0)) << "only when come from the profile screen";
  EXPECT_FALSE(std::filesystem::exists("Saved/Mud_Larks.sav"));
}

TEST_F(MenuActionsTest, ANinthProfileIsRefused) {
  for (int i = 0; i < 8; ++i) WriteProfile("Team" + std::to_string(i));
  fe_->LoadProfile(nullptr, 1);
  std::strcpy(fe_->teamName, "Ninth");
  Screen(23).parent = 1;
  EXPECT_FALSE(Confirm(23, 0));
  EXPECT_TRUE(Called("ShowMessage 8"));
  EXPECT_FALSE(std::filesystem::exists("Saved/Ninth.sav"));
  EXPECT_EQ(fe_->newProfile, 1);
}

TEST_F(MenuActionsTest, AnExistingProfileOfTheSameFileNameIsOverwrittenOnlyAfterYes) {
  folder_.Write("Saved/MUD_LARKS.sav", "old");
  fe_->LoadProfile(nullptr, 1);
  std::strcpy(fe_->teamName, "mud/larks");  // saved as "mud_larks"
  Screen(23).parent = 1;
  menu_doubles::yesNoAnswer = 0;
  EXPECT_FALSE(Confirm(23, 0));
  EXPECT_TRUE(Called("AskYesNo Text8"));
  EXPECT_EQ(fe_->questionKind, 0);
  EXPECT_EQ(fe_->newProfile, 1);

  menu_doubles::yesNoAnswer = 1;
  EXPECT_TRUE(Confirm(23, 0));
  EXPECT_EQ(fe_->newProfile, 0);
  EXPECT_GT(std::filesystem::file_size("Saved/MUD_LARKS.sav"), 3u) << "the save replaces the file of any case";
}

TEST_F(MenuActionsTest, TheEventTypeSetsTheModeAndItsTracks) {
  // alpha: ridge (trophy), walk (practice); beta: valley (trophy).
  const struct {
    int row;
    uint8_t mode;
    int terrain;
    int tracks[2];
  } cases[] = {{1, MODE_PRACTICE, 0, {1, 0}},
               {3, MODE_TROPHY, 0, {0, 0}},
               {4, MODE_TRAILSCOUT, 1, {0, 0}},
               {0, MODE_TUTORIAL, 1, {0, 0}}};
  fe_->gameMode = MODE_CHAMPIONSHIP;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    fe_->currentSingleTerrain = 1;
    EXPECT_TRUE(Confirm(2, c.row));
    EXPECT_EQ(fe_->gameMode, c.mode);
    EXPECT_EQ(fe_->currentSingleTerrain, c.terrain);
    EXPECT_EQ(fe_->terrains[0].currentTrack, c.tracks[0]);
    EXPECT_EQ(fe_->terrains[1].currentTrack, c.tracks[1]);
  }
  // The championship keeps the tracks; so does a mode chosen again.
  fe_->terrains[0].currentTrack = 1;
  Confirm(2, 2);
  EXPECT_EQ(fe_->gameMode, MODE_CHAMPIONSHIP);
  EXPECT_EQ(fe_->terrains[0].currentTrack, 1);
  Confirm(2, 3);
  fe_->terrains[0].currentTrack = 1;
  Confirm(2, 3);
  EXPECT_EQ(fe_->terrains[0].currentTrack, 1);
}

TEST_F(MenuActionsTest, TheBestTimesRowPointsEveryTerrainAtItsFirstEnabledTrack) {
  fe_->gameMode = MODE_PRACTICE;
  fe_->terrains[0].tracks[0].enabled = 0;
  fe_->bestTimesTrack[0] = 0;
  fe_->bestTimesTrack[1] = 3;
  EXPECT_TRUE(Confirm(2, 6));
  EXPECT_EQ(fe_->gameMode, MODE_PRACTICE);
  EXPECT_EQ(fe_->bestTimesTrack[0], 1);
  EXPECT_EQ(fe_->bestTimesTrack[1], 0);
}

// A replay of the small catalogue's world: a car folder "Fox/single" with
// the engine sounds "V8", and the event "ridge" of terrain alpha.
class ReplayChooserTest : public MenuActionsTest {
 protected:
  void SetUp() override {
    MenuActionsTest::SetUp();
    folder_.Write("car/Desert_Fox/single/carsetup.cfg", "[Car]\r\n");
    folder_.Write("car/Desert_Fox/single/Engines/2.5P_4L/Sounds/engine.wav", "RIFF");
    folder_.Write("Terrain/Single/alpha/trophies/ridge.cfg", "[Track]\r\n");
  }

  // A set-up as the menu fills it from the test catalogue's entries.
  static GameConfig Head() {
    GameConfig config{};
    CopyName(config.carName, "Desert_Fox/single");
    CopyName(config.engineName, "2.5P_4L");
    CopyName(config.colourName, "YELLOW");
    CopyName(config.trackConfigPath, "Terrain\\Single\\alpha\\trophies\\ridge.cfg");
    CopyName(config.textureMapPath, "Terrain/Single/alpha/textures/Alpha_Hills.map");
    CopyName(config.driverCloth, "0\\blue");
    CopyName(config.coDriverCloth, "1\\green");
    config.gameModeType = MODE_TROPHY;
    return config;
  }

  // Puts the record of a replay with these counts after the head.
  static std::function<void(std::string&)> Record(int32_t blockCount, int32_t samplesPerBlock) {
    return [=](std::string& bytes) {
      ReplayEngine replay;
      replay.blockCount = blockCount;
      replay.samplesPerBlock = samplesPerBlock;
      uint8_t record[REPLAY_RECORD_BYTES];
      EncodeImage(ReplayRecordLayout(), &replay, record);
      bytes.replace(GAMECONFIG_BYTES, REPLAY_RECORD_BYTES, reinterpret_cast<char*>(record), sizeof record);
    };
  }

  // The head, the record of an empty replay, changed as the case says.
  void WriteReplay(const std::string& name, const GameConfig& config,
                   const std::function<void(std::string&)>& damage) {
    uint8_t head[GAMECONFIG_BYTES];
    WriteGameConfig(config, head);
    std::string bytes(reinterpret_cast<char*>(head), sizeof head);
    bytes.resize(GAMECONFIG_BYTES + REPLAY_RECORD_BYTES);
    Record(0, REPLAY_SAMPLES_PER_BLOCK)(bytes);
    damage(bytes);
    folder_.Write("Saved/" + name + ".rpl", bytes);
  }
};

TEST_F(ReplayChooserTest, AWholeReplayIsTakenAsTheRequestedReplay) {
  GameConfig config = Head();
  // Names match as the file layer finds them: any case, either separator;
  // outfits may be left empty.
  CopyName(config.trackConfigPath, "terrain/single/ALPHA/trophies/Ridge.cfg");
  CopyName(config.coDriverCloth, "");
  WriteReplay("Good", config, [](std::string&) {});
  for (const char* answer : {"Saved\\Good.rpl", "Good"}) {
    fe_->gameMode = MODE_TROPHY;
    gReplayFileChosen = 0;
    menu_doubles::chosenFile = answer;
    EXPECT_TRUE(Confirm(2, 5)) << answer;
    EXPECT_EQ(calls.front(), "ChooseFile Saved\\ *.rpl");
    EXPECT_EQ(fe_->gameMode, MODE_REPLAY);
    EXPECT_EQ(gReplayFileChosen, 1);
    EXPECT_STREQ(gChosenReplayFile, "Saved\\Good.rpl");
    EXPECT_FALSE(Called("ShowMessage 9"));
  }
}

// Nothing chosen is message 9; a chosen replay that cannot be read is
// message 10, which says so.
TEST_F(ReplayChooserTest, AReplayTheRaceCouldNotLoadIsRefusedWithItsOwnMessage) {
  const auto unchanged = [](std::string&) {};
  const struct {
    const char* name;
    std::function<void(GameConfig&)> config;
    std::function<void(std::string&)> damage;
    const char* answer;
    bool chosen;
  } cases[] = {
      {"no answer", [](GameConfig&) {}, unchanged, "", false},
      {"a typed name naming no file", [](GameConfig&) {}, unchanged, "Saved\\Gone.rpl", false},
      {"a typed path", [](GameConfig&) {}, unchanged, "Saved\\..\\Saved\\Bad.rpl", false},
      {"shorter than set-up and record", [](GameConfig&) {}, [](std::string& b) { b.pop_back(); }, nullptr, true},
      {"a record with 91 blocks", [](GameConfig&) {}, Record(91, REPLAY_SAMPLES_PER_BLOCK), nullptr, true},
      {"a record of other block sizes", [](GameConfig&) {}, Record(0, 600), nullptr, true},
      {"an unterminated car name", [](GameConfig&) {},
       [](std::string& b) { b.replace(0, 256, std::string(256, 'F')); }, nullptr, true},
      {"an unterminated co-driver outfit", [](GameConfig&) {},
       [](std::string& b) { b.replace(offsetof(GameConfig, coDriverCloth), 256, std::string(256, 'x')); },
       nullptr, true},
      {"a network race", [](GameConfig& c) { c.multiCar = 1; }, unchanged, nullptr, true},
      {"a missing car",
       [](GameConfig& c) {
         CopyName(c.carName, "Ridge_Runner/single");
         CopyName(c.engineName, "V8_5L");
         CopyName(c.colourName, "RED");
       },
       unchanged, nullptr, true},
      {"missing engine sounds", [](GameConfig& c) { CopyName(c.engineName, "3.0D_6L"); }, unchanged, nullptr, true},
      {"a missing event", [](GameConfig& c) { CopyName(c.trackConfigPath, "Terrain\\Single\\alpha\\trophies\\walk.cfg"); },
       unchanged, nullptr, true},
      // Names the catalogue does not know, though the files exist: each once
      // passed and then ended the game in the load.
      {"a configuration file as the event", [](GameConfig& c) { CopyName(c.trackConfigPath, "Cfg\\Menu.cfg"); },
       unchanged, nullptr, true},
      {"a folder as the event", [](GameConfig& c) { CopyName(c.trackConfigPath, "terrain\\single"); }, unchanged,
       nullptr, true},
      {"an event outside the data folder",
       [](GameConfig& c) { CopyName(c.trackConfigPath, "..\\data\\Terrain\\Single\\alpha\\trophies\\ridge.cfg"); },
       unchanged, nullptr, true},
      {"an absolute event", [](GameConfig& c) { CopyName(c.trackConfigPath, "/etc/hostname"); }, unchanged, nullptr,
       true},
      {"a network event", [](GameConfig& c) { CopyName(c.trackConfigPath, "Terrain/Multi/gamma/trophies/pit.cfg"); },
       unchanged, nullptr, true},
      {"a car folder not in the catalogue", [](GameConfig& c) { CopyName(c.carName, "Desert_Fox"); }, unchanged,
       nullptr, true},
      {"a car named through \"..\"", [](GameConfig& c) { CopyName(c.carName, "Desert_Fox/../Desert_Fox/single"); },
       unchanged, nullptr, true},
      {"an engine of another car", [](GameConfig& c) { CopyName(c.engineName, "V8_5L"); }, unchanged, nullptr, true},
      {"a paint of another car", [](GameConfig& c) { CopyName(c.colourName, "RED"); }, unchanged, nullptr, true},
      {"no paint", [](GameConfig& c) { CopyName(c.colourName, ""); }, unchanged, nullptr, true},
      {"a paint outside the car", [](GameConfig& c) { CopyName(c.colourName, "..\\..\\..\\Cfg"); }, unchanged, nullptr,
       true},
      {"the map of another terrain",
       [](GameConfig& c) { CopyName(c.textureMapPath, "Terrain/Single/beta/textures/Beta_Vale.map"); }, unchanged,
       nullptr, true},
      {"an unknown outfit colour", [](GameConfig& c) { CopyName(c.coDriverCloth, "1\\purple"); }, unchanged, nullptr,
       true},
      {"an outfit outside its folder", [](GameConfig& c) { CopyName(c.driverCloth, "..\\0\\blue"); }, unchanged,
       nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameConfig config = Head();
    c.config(config);
    WriteReplay("Bad", config, c.damage);
    fe_->gameMode = MODE_PRACTICE;
    gReplayFileChosen = 0;
    calls.clear();
    menu_doubles::chosenFile = c.answer != nullptr ? c.answer : "Saved\\Bad.rpl";
    EXPECT_FALSE(Confirm(2, 5));
    EXPECT_EQ(menu_doubles::Count("ShowMessage 9"), c.chosen ? 0 : 1);
    EXPECT_EQ(menu_doubles::Count("ShowMessage 10"), c.chosen ? 1 : 0);
    EXPECT_EQ(fe_->gameMode, MODE_PRACTICE);
    EXPECT_EQ(gReplayFileChosen, 0);
  }
}

TEST_F(MenuActionsTest, HostingSetsTheModeAndEntersTheLobbyOnlyWithAServer) {
  const uint8_t modes[] = {MODE_KING_OF_THE_HILL, MODE_OFF_ROAD_RALLY, MODE_DESTRUCTION,
                           MODE_FIRST_TO_POINT, MODE_CATCHUP};
  for (int row = 0; row < 5; ++row) {
    calls.clear();
    fe_->isHost = 0;
    EXPECT_TRUE(Confirm(5, row));
    EXPECT_EQ(fe_->gameMode, modes[row]);
    EXPECT_EQ(calls, (std::vector<std::string>{"ChooseNetworkTrack", "HostGame " + std::to_string(modes[row]),
                                               "UpdatePlayerRecord 1"}));
  }
  calls.clear();
  fe_->isHost = 0;
  menu_doubles::hostOpens = false;
  EXPECT_FALSE(Confirm(5, 0));
  EXPECT_TRUE(Called("ShowMessage 2"));
  EXPECT_FALSE(Called("UpdatePlayerRecord 1"));
}

TEST_F(MenuActionsTest, JoiningOpensTheClientAndNeedsAServer) {
  menu_doubles::clientOpens = false;
  EXPECT_FALSE(Confirm(6, 0));
  EXPECT_EQ(calls, (std::vector<std::string>{"OpenClient", "ShowMessage 4"}));
  EXPECT_EQ(fe_->clientOpen, 0);

  calls.clear();
  menu_doubles::clientOpens = true;
  EXPECT_FALSE(Confirm(6, 0));
  EXPECT_EQ(calls, (std::vector<std::string>{"OpenClient", "SearchServers", "ShowMessage 1"}));
  EXPECT_EQ(fe_->clientOpen, 1);

  calls.clear();
  menu_doubles::serversFound = 2;
  EXPECT_TRUE(Confirm(6, 0));
  EXPECT_EQ(calls, std::vector<std::string>{"SearchServers"}) << "the client is open already";
}

TEST_F(MenuActionsTest, ReadyTogglesTheLocalPlayersFlagAndSendsTheRecord) {
  fe_->localPlayerId = 2;
  EXPECT_TRUE(Confirm(12, 0));
  EXPECT_EQ(gNetGameInfo.players[2].ready, 1);
  EXPECT_TRUE(Confirm(12, 0));
  EXPECT_EQ(gNetGameInfo.players[2].ready, 0);
  EXPECT_EQ(menu_doubles::Count("UpdatePlayerRecord 1"), 2);
}

TEST_F(MenuActionsTest, TheServerListLogsInToTheChosenServer) {
  fe_->serverCount = 2;
  EXPECT_FALSE(Confirm(20, 2)) << "a row without a server";
  EXPECT_FALSE(Confirm(20, -1));
  EXPECT_TRUE(calls.empty());

  EXPECT_FALSE(Confirm(20, 1)) << "refused";
  EXPECT_EQ(calls, std::vector<std::string>{"JoinServer 1"});

  menu_doubles::grantedId = 3;
  EXPECT_TRUE(Confirm(20, 0));
  EXPECT_EQ(fe_->localPlayerId, 3);
  EXPECT_EQ(fe_->chosenServer, 0);

  // Logged in: out again, and the list is searched anew.
  calls.clear();
  EXPECT_FALSE(Confirm(20, 1));
  EXPECT_EQ(calls, (std::vector<std::string>{"SetServerAddress", "SendRequest 3 3", "SearchServers",
                                             "ShowMessage 1"}));
  EXPECT_EQ(fe_->localPlayerId, -1);
}

TEST_F(MenuActionsTest, TheHostsLobbyStartsTheGame) {
  EXPECT_TRUE(Confirm(21, 0));
  EXPECT_TRUE(calls.empty());
  fe_->isHost = 1;
  EXPECT_TRUE(Confirm(21, 0));
  EXPECT_EQ(calls, std::vector<std::string>{"SendStartGame"});
}

TEST_F(MenuActionsTest, AChampionshipChoiceTakesTheTerrainAndTrackOfItsStage) {
  // Cup: ridge (alpha 0) then valley (beta 0); Gold: walk (alpha 1).
  const struct {
    int row;
    int stage;
    int championship;
    int terrain;
    int track;
  } cases[] = {{0, 1, 0, 1, 0}, {0, 0, 0, 0, 0}, {1, 0, 1, 0, 1},
               {1, 1, 1, 0, 1},   // Gold completed: its trophy 0, not the empty slot 1
               {-1, 1, 0, 7, 7},  // no cursor: championship 0, nothing else
               {5, 1, 0, 7, 7}};  // a row past the list: the same
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row * 10 + c.stage);
    for (int i = 0; i < 2; ++i) fe_->championships[i].stage = c.stage;
    fe_->championship = 1;
    fe_->currentSingleTerrain = 7;
    fe_->terrains[0].currentTrack = fe_->terrains[1].currentTrack = 7;
    EXPECT_TRUE(Confirm(22, c.row));
    EXPECT_EQ(fe_->championship, c.championship);
    EXPECT_EQ(fe_->currentSingleTerrain, c.terrain);
    if (c.terrain != 7) {
      EXPECT_EQ(fe_->terrains[c.terrain].currentTrack, c.track);
    }
  }
}

TEST_F(MenuActionsTest, TheChampionshipResumesTheOneInPlay) {
  fe_->championshipInPlay = 1;
  EXPECT_TRUE(Confirm(25, 0));
  EXPECT_EQ(fe_->championship, 1);
}

TEST_F(MenuActionsTest, ContinuingNeedsAStageAndRestartingAYes) {
  fe_->championship = 0;
  fe_->championships[0].stage = 0;
  EXPECT_FALSE(Confirm(28, 0));
  EXPECT_EQ(calls, std::vector<std::string>{"ShowMessage 7"});
  fe_->championships[0].stage = 1;
  EXPECT_TRUE(Confirm(28, 0));

  menu_doubles::yesNoAnswer = 0;
  EXPECT_FALSE(Confirm(28, 1));
  EXPECT_EQ(fe_->questionKind, 3);
  EXPECT_EQ(fe_->championships[0].stage, 1);

  menu_doubles::yesNoAnswer = 1;
  fe_->currentSingleTerrain = 1;
  fe_->terrains[0].currentTrack = 1;
  EXPECT_TRUE(Confirm(28, 1));
  EXPECT_EQ(calls.back(), "AskYesNo Text4");
  EXPECT_EQ(fe_->championships[0].stage, 0);
  EXPECT_EQ(fe_->currentSingleTerrain, 0);
  EXPECT_EQ(fe_->terrains[0].currentTrack, 0);
  EXPECT_EQ(fe_->terrains[0].currentTime, 1);
  EXPECT_GE(fe_->terrains[0].currentWeather, 0);
  EXPECT_LT(fe_->terrains[0].currentWeather, 1) << "alpha's last weather index is 1";
}

TEST_F(MenuActionsTest, EveryConfirmForgetsThePreviewsAndOtherScreensAnswerTrue) {
  for (int s : {4, 7, 9, 16, 17, 18, 19, 24, 26, 27, 29, 31, 39}) {
    fe_->previewModelLoaded = fe_->previewSkinLoaded = 1;
    EXPECT_TRUE(Confirm(s, 0)) << s;
    EXPECT_EQ(fe_->previewModelLoaded, 0);
    EXPECT_EQ(fe_->previewSkinLoaded, 0);
  }
  EXPECT_TRUE(calls.empty());
}

// Through the menu loop's Enter: a refused confirm keeps screen and cursor.
TEST_F(MenuActionsTest, ARefusedConfirmKeepsTheScreenAndItsCursor) {
  fe_->currentScreen = 28;
  fe_->championships[0].stage = 0;
  Screen(28).items[1].target = 24;
  Screen(28).cursor = 1;
  fe_->keyCode = KEY_ENTER;
  fe_->HandlePointer();
  EXPECT_EQ(fe_->currentScreen, 28);
  EXPECT_EQ(Screen(28).cursor, 1);
  EXPECT_TRUE(Called("ShowMessage 7"));
  EXPECT_FALSE(Called("BuildScreen 24"));

  fe_->championships[0].stage = 1;
  fe_->HandlePointer();
  EXPECT_EQ(fe_->currentScreen, 24);
  EXPECT_EQ(Screen(24).parent, 28);
}

}  // namespace
