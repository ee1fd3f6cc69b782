// The menu around a race of the generated sample data, the race loaded,
// run and unloaded by the engine itself. Down and Enter on the Drive button,
// or the host's start command in a client's lobby exchange, write the
// hand-over file, the profile and the loading picture, and Engine::Load
// loads the event, the car and the game mode they name. A championship race
// is brought to its finish, its results (which fold the race into the front
// end's standings) left through the results screen's leave item; after
// Engine::Unload, FrontEnd::Reenter moves the championship on and opens the
// standings, or the lost final's screen. The menu screens and the network
// link are the recording doubles of the menu loop tests. Every test runs in
// its own copy of the sample data's writable folders, on fake clocks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../core/ScriptedInput.h"
#include "../render/GlTestSupport.h"
#include "MenuDoubles.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/Main.h"
#include "frontend/FrontEnd.h"
#include "frontend/ImageLoader.h"
#include "frontend/MenuScreen.h"
#include "hud/Hud.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"
#include "render/NullPolygonSink.h"
#include "render/opengl/PolygonManager.h"
#include "terrain/TerrainObjectManagger.h"
#include "support/SampleDataCopy.h"

namespace {

constexpr int KEY_ENTER = 28;
constexpr int KEY_DOWN = 208;
constexpr uint32_t kFrameMs = 40;
constexpr uint32_t kPassMs = 10;  // a menu pass on the fake tick
constexpr char kTeam[] = "Dust Devils";
constexpr char kPlayer[] = "Ann";
constexpr char kEventFile[] = "quarry.cfg";
constexpr int kPictureBytes = 640 * 480 * 3;
constexpr int kTitleTop = 415;  // the loading title's rows
constexpr int kTitleRows = 42;

uint32_t gTick = 0;
uint32_t gWallClock = 0;
uint32_t Tick() { return gTick; }
// The picture waits' clock: 100 ms each time it is read.
uint32_t WallClock() { return gWallClock += 100; }

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class MenuRaceTest : public gl_test::DisplayTest {
 protected:
  void SetUp() override {
    gl_test::DisplayTest::SetUp();
    folder_ = std::make_unique<SampleDataCopy>("menu_race");
    PlatformResetMessages();
    menu_doubles::Reset();
    gTick = 1000000;
    gWallClock = 0;
    PlatformSetTickSource(&Tick);
    PlatformSetWallClockSource(&WallClock);
    gInputManagger.Release();
    gInputManagger = InputManagger();
    gInputManagger.Init();
    ResetControls();
    frontEnd_ = std::make_unique<FrontEnd>();
    gFrontEnd = frontEnd_.get();
    ASSERT_FALSE(gFatalPending);
    CopyName(frontEnd_->teamName, kTeam);
    CopyName(frontEnd_->playerName, kPlayer);
    ASSERT_EQ(frontEnd_->Start(), 1);
    ASSERT_FALSE(gFatalPending);
    current_ = this;
  }
  void TearDown() override {
    PlatformSetPumpHook(nullptr);
    current_ = nullptr;
    drawing_.Off();
    if (gEngine.loaded != 0) gEngine.Unload();
    if (frontEnd_ != nullptr) frontEnd_->Leave(0);
    gFrontEnd = nullptr;
    frontEnd_.reset();
    gInputManagger.Release();
    gInputManagger = InputManagger();
    ResetControls();
    gGameConfig = GameConfig{};
    gNetGameInfo = serverinfo{};
    menu_doubles::Reset();
    PlatformSetWallClockSource(nullptr);
    PlatformSetTickSource(nullptr);
    folder_.reset();
    gl_test::DisplayTest::TearDown();
  }

  // Screen 0 as the menu has it before its screens are built: one
  // selectable default button, Drive, which starts the race.
  void LayOutDrive() {
    frontEnd_->currentScreen = 0;
    MenuScreen& screen = frontEnd_->screens[0];
    MenuItem& drive = screen.items[0];
    drive = MenuItem{-60.0f, 150.0f, 120.0f, 30.0f, TARGET_START_RACE};
    std::strcpy(drive.caption, "Drive");
    drive.selectable = 1;
    screen.defaultButtons = 1;
    screen.cursor = screen.pressed = MENU_ITEM_NONE;
    frontEnd_->quadCount = frontEnd_->layoutQuadCount;
    frontEnd_->BuildScreen();
  }

  // Runs the menu loop over the passes (keys held in each); once they are
  // used up the loop is told to quit. The script takes the pump hook from
  // the menu music's player, which the menu's start and re-entry create.
  void Run(std::vector<std::vector<int>> passes) {
    passes_ = std::move(passes);
    next_ = 0;
    PlatformSetPumpHook(&Pump);
    frontEnd_->Run();
    PlatformSetPumpHook(nullptr);
  }
  static void Pump() {
    MenuRaceTest* t = current_;
    if (t == nullptr) return;
    gTick += kPassMs;
    if (t->next_ >= t->passes_.size()) {
      t->frontEnd_->quitRequested = 1;
      t->devices_.keyboard.Hold({});
      return;
    }
    std::memset(t->devices_.keyboard.state, 0, sizeof t->devices_.keyboard.state);
    for (int key : t->passes_[t->next_++]) t->devices_.keyboard.state[key] = KEY_DOWN_BIT;
  }

  // The files the race start wrote: the hand-over file and the profile as
  // the front end makes them, and the loading picture: the menu's picture
  // with the title lightened into its rows.
  void ExpectRaceStartFiles() {
    const std::vector<uint8_t> restart = FileBytes("Cfg/Restart.Cfg");
    EXPECT_EQ(restart, frontEnd_->RestartBytes());
    ASSERT_GE(restart.size(), size_t(VERSION_SIZE));
    EXPECT_STREQ(reinterpret_cast<const char*>(restart.data()), frontEnd_->version);
    EXPECT_EQ(frontEnd_->ProfilePath(), std::string("Saved\\") + kTeam + ".sav");
    EXPECT_EQ(FileBytes(std::string("Saved/") + kTeam + ".sav"), frontEnd_->ProfileBytes());

    const std::vector<uint8_t> picture = FileBytes("Res/Start2_16.raw");
    ASSERT_EQ(picture.size(), size_t(kPictureBytes));
    ImageLoader source;
    ASSERT_TRUE(source.ReadTga("Menu\\Loading\\Loading00.tga", 0));
    ASSERT_EQ(source.width * source.height * 3, kPictureBytes);
    const size_t rowBytes = 640 * 3;
    const size_t titleBegin = kTitleTop * rowBytes;
    const size_t titleEnd = (kTitleTop + kTitleRows) * rowBytes;
    EXPECT_EQ(std::memcmp(picture.data(), source.pixelData, titleBegin), 0) << "above the title";
    EXPECT_EQ(std::memcmp(picture.data() + titleEnd, source.pixelData + titleEnd, kPictureBytes - titleEnd),
              0)
        << "below the title";
    int lighter = 0, darker = 0;
    for (size_t i = titleBegin; i < titleEnd; ++i) {
      lighter += picture[i] > source.pixelData[i];
      darker += picture[i] < source.pixelData[i];
    }
    EXPECT_GT(lighter, 1000) << "the title \"" << frontEnd_->loadingTitle << "\" is written";
    EXPECT_EQ(darker, 0);
  }

  // The race the engine loaded is the one handed over.
  void ExpectLoadedAsHandedOver(const char* carName, int mode, int cars,
                                const std::string& eventFile = kEventFile) {
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gEngine.loaded, 1);
    EXPECT_STREQ(gSavedGameConfig.carName, carName);
    EXPECT_STREQ(gRaceCarName, carName);
    EXPECT_TRUE(EndsWith(gSavedGameConfig.trackConfigPath, eventFile)) << gSavedGameConfig.trackConfigPath;
    EXPECT_STREQ(gRaceTrackPath, gSavedGameConfig.trackConfigPath);
    EXPECT_STREQ(gGameLogic.trackConfigPath, gSavedGameConfig.trackConfigPath);
    EXPECT_EQ(gSavedGameConfig.gameModeType, mode);
    EXPECT_EQ(gGameLogic.gameMode, mode);
    EXPECT_STREQ(gSavedGameConfig.playerName, kPlayer);
    EXPECT_STREQ(gSavedGameConfig.engineName, "2.5P_4L");
    ASSERT_EQ(gCarList.count, cars);
    EXPECT_EQ(gCarList.cars[0]->physics.isLocal, 1);
  }

  // Unloads as the window procedure does on WM_UNLOAD.
  void Unload() {
    drawing_.Off();
    gEngine.Unload();
    EXPECT_FALSE(gFatalPending);
    EXPECT_EQ(gEngine.loaded, 0);
    EXPECT_EQ(gCarList.count, 0);
  }


  // Frames of the race on the fake clock until `done` or the budget; the
  // frames it took.
  int FramesUntil(const std::function<bool()>& done, int budget) {
    int frames = 0;
    for (; frames < budget && !done(); ++frames) Frame();
    return frames;
  }
  void Frame() {
    gTick += kFrameMs;
    gEngine.Frame();
  }
  // A key held for one frame and released on the next.
  void Tap(int key) {
    devices_.keyboard.Hold({key});
    Frame();
    devices_.keyboard.Hold({});
    Frame();
  }

  std::unique_ptr<SampleDataCopy> folder_;
  scripted::ScriptedSource devices_;
  std::unique_ptr<FrontEnd> frontEnd_;
  std::vector<std::vector<int>> passes_;
  size_t next_ = 0;
  DrawingNowhere drawing_;
  static MenuRaceTest* current_;
};

MenuRaceTest* MenuRaceTest::current_ = nullptr;

TEST_F(MenuRaceTest, DownAndEnterOnDriveHandTheChosenEventOverAndTheEngineLoadsIt) {
  frontEnd_->gameMode = MODE_TROPHY;
  VehicleRecord& fox = frontEnd_->vehicles[frontEnd_->currentSingleVehicle];
  ASSERT_GE(fox.lastPaint, 1);
  fox.currentPaint = 1;
  LayOutDrive();
  menu_doubles::Reset();
  Run({{KEY_DOWN}, {}, {KEY_ENTER}});
  EXPECT_EQ(menu_doubles::calls, std::vector<std::string>{"ConfirmScreen"}) << "nothing went to the network";
  EXPECT_EQ(next_, 3u) << "the race starts in the pass of the Enter key";
  EXPECT_EQ(frontEnd_->startRace, 1);
  EXPECT_EQ(frontEnd_->screens, nullptr) << "the menu was left for the race";
  ExpectRaceStartFiles();
  ASSERT_NO_FATAL_FAILURE(ExpectLoadedAsHandedOver("Desert_Fox/single", MODE_TROPHY, 1));
  EXPECT_STREQ(gSavedGameConfig.colourName, fox.paints[1].folder);
  EXPECT_EQ(gSavedGameConfig.multiCar, 0);
  Unload();

  // The files restore the choices at the next start.
  const FrontEnd next;
  EXPECT_STREQ(next.teamName, kTeam);
  EXPECT_STREQ(next.playerName, kPlayer);
  EXPECT_EQ(next.gameMode, MODE_TROPHY);
  EXPECT_EQ(next.currentSingleVehicle, frontEnd_->currentSingleVehicle);
  EXPECT_EQ(next.vehicles[next.currentSingleVehicle].currentPaint, 1);
}

// The client's lobby record of the host's game: the sample event, the
// host in slot 0 and this player in slot 1, both ready, in the sample car.
serverinfo HostRecord(const FrontEnd& menu, uint8_t mode) {
  serverinfo record = {};
  std::strcpy(record.tag, "TRAILSCOUT");
  std::strcpy(record.gameName, "Moor Meet");
  int terrain = -1, track = -1;
  EXPECT_TRUE(menu.FindSingleTrack("quarry", &terrain, &track));
  record.terrain = uint8_t(terrain);
  record.track = uint8_t(track);
  record.weather = 1;
  record.gameMode = mode;
  record.command = 4;  // the start
  record.addressedSlot = 1;
  record.actualNumberOfPlayers = 2;
  record.maxPlayers = 4;
  const char* names[2] = {"Host Driver", kPlayer};
  for (int p = 0; p < 4; ++p) record.players[p].playerId = 255;
  for (int p = 0; p < 2; ++p) {
    ClientRequest& player = record.players[p];
    std::strcpy(player.tag, "TSCLIENT");
    player.playerId = uint8_t(p);
    std::strcpy(player.name, names[p]);
    player.vehicle = 0;
    player.engine = 0;
    player.paint = uint8_t(p);
    player.ready = 1;
  }
  return record;
}

TEST_F(MenuRaceTest, AClientStartsTheHostsRaceOnItsStartCommand) {
  // The menu still shows the mode it had before the host chose another.
  frontEnd_->gameMode = MODE_TROPHY;
  gGameConfig.multiCar = 1;
  frontEnd_->isHost = 0;
  frontEnd_->clientOpen = 1;
  frontEnd_->localPlayerId = 1;
  gNetGameInfo = HostRecord(*frontEnd_, MODE_OFF_ROAD_RALLY);
  gNetGameInfo.command = 0;
  LayOutDrive();
  menu_doubles::Reset();
  menu_doubles::clientPackets.push_back(HostRecord(*frontEnd_, MODE_OFF_ROAD_RALLY));
  Run(std::vector<std::vector<int>>(8));
  EXPECT_EQ(frontEnd_->startRace, 1);
  EXPECT_LT(next_, 8u) << "started by the host, not quit";
  EXPECT_EQ(menu_doubles::Count("ClientReceive"), 1);
  EXPECT_EQ(menu_doubles::Count("CloseClient"), 0) << "the game stays open for the race";
  EXPECT_EQ(menu_doubles::Count("SendRequest 3 1"), 0);
  ExpectRaceStartFiles();
  // Two players of the lobby and the two computer drivers after them.
  ASSERT_NO_FATAL_FAILURE(ExpectLoadedAsHandedOver("Desert_Fox/multi", MODE_OFF_ROAD_RALLY, 4));
  EXPECT_EQ(gSavedGameConfig.multiCar, 1);
  EXPECT_EQ(gSavedGameConfig.isHost, 0);
  EXPECT_EQ(gSavedGameConfig.localSlot, 1);
  EXPECT_EQ(gSavedGameConfig.timeOfDay, 1);
  EXPECT_STREQ(gSavedGameConfig.players[0].name, "Host Driver");
  EXPECT_STREQ(gSavedGameConfig.players[0].carName, "Desert_Fox/Multi/");
  EXPECT_STREQ(gSavedGameConfig.players[1].name, kPlayer);
  EXPECT_STREQ(gSavedGameConfig.players[1].colourName, frontEnd_->vehicles[0].paints[1].folder);
  EXPECT_EQ(gCarList.cars[0]->physics.netId, 1) << "this player's car first";
  EXPECT_EQ(gCarList.cars[1]->physics.netId, 0) << "then the host's";
  Unload();
}

// Every event of the second terrain and every trophy of both terrains, as
// the menu hands it over: the race loads it from its own terrain folder and
// course and starts running, the car placed at the course's own start and
// the gate table its own (three trophies of a terrain, three starts).
TEST_F(MenuRaceTest, EveryEventOfTheSecondTerrainAndEveryTrophyLoadsAndStarts) {
  ASSERT_EQ(frontEnd_->lastSingleTerrain, 1);
  for (int t = 0; t <= frontEnd_->lastSingleTerrain; ++t) {
    std::vector<std::vector<float>> trophyStarts;
    for (int k = 0; k <= frontEnd_->terrains[t].lastTrack; ++k) {
      TerrainRecord& terrain = frontEnd_->terrains[t];
      const TrackRecord& track = terrain.tracks[k];
      if (t == 0 && track.type != MODE_TROPHY) continue;  // raced by the sample's own tests
      SCOPED_TRACE(track.name);
      frontEnd_->gameMode = track.type;
      frontEnd_->currentSingleTerrain = t;
      terrain.currentTrack = k;
      LayOutDrive();
      Run({{KEY_DOWN}, {}, {KEY_ENTER}});
      ASSERT_NO_FATAL_FAILURE(ExpectLoadedAsHandedOver("Desert_Fox/single", track.type, 1,
                                                       std::string(track.name) + ".cfg"));
      std::string folder = terrain.folder;  // "Terrain/Single/<name>/"
      folder = folder.substr(0, folder.size() - 1);
      folder = folder.substr(folder.rfind('/') + 1);
      EXPECT_NE(std::string(gSavedGameConfig.trackConfigPath).find(folder), std::string::npos)
          << gSavedGameConfig.trackConfigPath;
      EXPECT_GE(gCheckpointTable.count, 10) << "the course's gates";
      const Vec3 start = gCarList.cars[0]->physics.position;
      if (track.type == MODE_TROPHY) {
        trophyStarts.push_back({start.x, start.z, float(gCheckpointTable.count)});
      }
      drawing_.On();
      EXPECT_LT(FramesUntil([] { return gGameLogic.racePhase == RACE_PHASE_RUNNING; }, 1500), 1500);
      EXPECT_FALSE(gFatalPending);
      Unload();
      frontEnd_->Reenter();
      ASSERT_FALSE(gFatalPending);
    }
    ASSERT_EQ(trophyStarts.size(), 3u);
    for (size_t a = 0; a < 3; ++a) {
      for (size_t b = a + 1; b < 3; ++b) EXPECT_NE(trophyStarts[a], trophyStarts[b]) << a << " " << b;
    }
  }
}

// The small menu texts (event values, best times, dialogs) read the same
// after a race as before it: the race's display and its frames leave nothing
// behind that changes how the glyph sheets are drawn. Opaque and blended
// texts of the three small glyph sets are drawn over the started menu's
// sheets, then over the re-entered menu's after a race was loaded, drawn for
// a few frames and unloaded; the two frames match pixel for pixel. Kept as
// menu-text-before-race.tga and menu-text-after-race.tga.
TEST_F(MenuRaceTest, SmallMenuTextsReadTheSameAfterARace) {
  const auto drawTexts = [this](const char* frameName) {
    gRasteriser.SetClearColour(0xFF302010u);
    gRasteriser.Clear();
    gRasteriser.SetRenderMode(2);
    const int32_t first = frontEnd_->quadCount;
    for (int set = 0; set < 3; ++set) {
      const float y = -200.0f + 40.0f * float(set);
      frontEnd_->DrawText("Best 1:23.45 Quarry Run gjpqy", -300.0f, y, 0, 0, set, 14.0f, 255, 255, 255, 255);
      frontEnd_->DrawText("Best 1:23.45 Quarry Run gjpqy", -300.0f, y + 18.0f, 0, 0, set, 14.0f, 255, 255,
                          255, 254);
    }
    frontEnd_->FlushQuads(first, frontEnd_->quadCount);
    gRasteriser.Flush(2);
    frontEnd_->quadCount = first;
    return gl_test::KeepFrame(frameName, 640, 480);
  };
  const gl_test::Frame before = drawTexts("menu-text-before-race");
  int lit = 0;
  for (int y = 40; y < 170; ++y) {
    for (int x = 20; x < 320; ++x) lit += gl_test::Brightness(before.At(x, y)) > 600;
  }
  ASSERT_GT(lit, 1500) << "the texts are drawn";

  frontEnd_->gameMode = MODE_TROPHY;
  LayOutDrive();
  Run({{KEY_DOWN}, {}, {KEY_ENTER}});
  ASSERT_FALSE(gFatalPending);
  ASSERT_EQ(gEngine.loaded, 1);
  for (int i = 0; i < 2; ++i) Frame();  // drawn on the display
  Unload();
  frontEnd_->Reenter();
  ASSERT_FALSE(gFatalPending);

  const gl_test::Frame after = drawTexts("menu-text-after-race");
  EXPECT_EQ(gl_test::ShareDiffering(before, after, 0, 479, 0), 0.0f);
}

// Highmoor Cup over the three trophies: quarry, tarnrun, cairnclimb.
struct Standing {
  const char* name;
  int32_t points;
};

struct ChampionshipCase {
  const char* name;
  int stage;                        // the race's
  std::vector<Standing> standings;  // before the race; the rest empty
  // Expected after the re-entry.
  int screen;
  int stageAfter;
  int inPlay;
  bool won;  // a place among the first three in the standings
};

TEST_F(MenuRaceTest, AChampionshipRaceFinishedThroughTheResultsMovesTheChampionshipOn) {
  ASSERT_GE(frontEnd_->lastChampionship, 1);
  ASSERT_EQ(frontEnd_->championships[0].trophyCount, 3);
  // The player wins every race (a run of no time and no points against
  // rivals paced on a best time of none) and takes 10 points.
  const ChampionshipCase cases[] = {
      {"the first race", 0, {}, 24, 1, 0, true},
      {"the final won in second place", 2,
       {{"Standing Leader", 40}, {"Standing Second", 10}, {"Standing Third", 9}, {kPlayer, 8}},
       24, 3, 1, true},
      {"the final lost in fourth place", 2,
       {{"Standing Leader", 40}, {"Standing Second", 35}, {"Standing Third", 30}, {kPlayer, 8}},
       27, 0, 0, false},
  };
  for (const ChampionshipCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The championship in play at the case's stage, its event chosen as the
    // championship screen chooses it.
    frontEnd_->gameMode = MODE_CHAMPIONSHIP;
    frontEnd_->championship = 0;
    frontEnd_->championshipInPlay = 0;
    frontEnd_->championships[1].unlocked = 0;
    ChampionshipRecord& cup = frontEnd_->championships[0];
    cup.stage = c.stage;
    ChampionshipTable& table = frontEnd_->championshipTables[0];
    table = ChampionshipTable{};
    table.result = table.place = 255;
    for (size_t r = 0; r < c.standings.size(); ++r) {
      CopyName(table.rows[r].name, c.standings[r].name);
      table.rows[r].points = c.standings[r].points;
    }
    const TrophySlot trophy = cup.trophies[c.stage];
    frontEnd_->currentSingleTerrain = trophy.terrain;
    TerrainRecord& terrain = frontEnd_->terrains[trophy.terrain];
    terrain.currentTrack = trophy.track;
    terrain.currentTime = trophy.timeOfDay;
    LayOutDrive();
    Run({{KEY_DOWN}, {}, {KEY_ENTER}});
    ASSERT_NO_FATAL_FAILURE(ExpectLoadedAsHandedOver("Desert_Fox/single", MODE_CHAMPIONSHIP, 1,
                                                     std::string(terrain.tracks[trophy.track].name) + ".cfg"));
    EXPECT_EQ(gSavedGameConfig.timeOfDay, trophy.timeOfDay);
    CarManagger* car = gCarList.cars[0];
    drawing_.On();  // nothing here depends on what is drawn

    // The start, then the car is past the last gate: the rules book the
    // finish and fade to the results.
    ASSERT_LT(FramesUntil([] { return gGameLogic.racePhase == RACE_PHASE_RUNNING; }, 1500), 1500);
    gGameLogic.tracker.state = TRACKER_FINISHED;
    ASSERT_LT(FramesUntil([] { return gGameLogic.racePhase == RACE_PHASE_FINISHED; }, 500), 500);
    EXPECT_EQ(gGameLogic.raceResult, 2);
    Frame();
    ASSERT_EQ(car->screenMode, HUD_SCREEN_RESULTS);

    // The results folded the race into the standings, best first, with the
    // player's race row and standings place.
    const Hud& hud = *car->hud;
    int raceRow = -1;
    for (int r = 0; r < HUD_RESULT_ROW_CAPACITY; ++r) {
      if (hud.resultRows[r].isPlayer != 0) raceRow = r;
    }
    EXPECT_EQ(raceRow, 0);
    EXPECT_EQ(table.result, raceRow);
    int place = -1;
    for (int r = 0; r < STANDING_ROWS; ++r) {
      if (r > 0) {
        EXPECT_GE(table.rows[r - 1].points, table.rows[r].points) << "row " << r;
      }
      if (std::strcmp(table.rows[r].name, kPlayer) == 0) place = r;
    }
    ASSERT_GE(place, 0);
    EXPECT_EQ(table.place, place);
    EXPECT_EQ(place < 3, c.won);
    const StandingRow standing = table.rows[place];

    // Down to leave, Enter: the race asks to be unloaded, once.
    Tap(KEY_DOWN);
    EXPECT_EQ(PlatformDiscardMessages(WM_UNLOAD), 0);
    Tap(KEY_ENTER);
    Frame();
    EXPECT_EQ(PlatformDiscardMessages(WM_UNLOAD), 1);
    Unload();
    menu_doubles::Reset();
    frontEnd_->Reenter();
    ASSERT_FALSE(gFatalPending);

    EXPECT_EQ(frontEnd_->currentScreen, c.screen);
    EXPECT_EQ(menu_doubles::Count("BuildScreen " + std::to_string(c.screen)), 1);
    EXPECT_EQ(cup.stage, c.stageAfter);
    EXPECT_EQ(frontEnd_->championshipInPlay, c.inPlay);
    EXPECT_EQ(frontEnd_->championships[1].unlocked, c.inPlay);
    EXPECT_EQ(table.rows[place].points, standing.points) << "the standings the results wrote are kept";
    if (c.stageAfter < cup.trophyCount) {
      const TrophySlot& next = cup.trophies[c.stageAfter];
      EXPECT_EQ(frontEnd_->currentSingleTerrain, next.terrain);
      EXPECT_EQ(frontEnd_->terrains[next.terrain].currentTrack, next.track);
      EXPECT_EQ(frontEnd_->terrains[next.terrain].currentTime, next.timeOfDay);
    }
    // The run is booked into the event's best times.
    const TrackRecord& quarry = frontEnd_->terrains[trophy.terrain].tracks[trophy.track];
    EXPECT_STREQ(quarry.bestTimes[0].holder, kPlayer);
    EXPECT_EQ(quarry.bestTimes[0].points, 0);
  }
}

}  // namespace
