// The replay chooser over the sample data: the race set-up the menu hands
// over for every event of every single-player terrain heads a replay that
// the chooser takes, so the check names the car, engine-sound and event
// paths as the race opens them.
// Runs in a scratch copy of Cfg, Res and Saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "MenuDoubles.h"
#include "car/ReplayEngine.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "physics/CarPhysicsImage.h"
#include "race/GameLogic.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int SCREEN_EVENT_TYPE = 2;
constexpr int REPLAY_ROW = 5;

// Cfg, Res and Saved copied (replays left out: another test may be saving
// one), the rest linked.
void EnterScratchCopy(const fs::path& data) {
  for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    if (name == "Cfg" || name == "Res" || name == "Saved") {
      for (const fs::directory_entry& file : fs::recursive_directory_iterator(entry.path())) {
        const fs::path to = name / fs::relative(file.path(), entry.path());
        std::error_code error;
        if (file.is_directory()) {
          fs::create_directories(to, error);
        } else if (file.path().extension() != ".rpl") {
          fs::create_directories(to.parent_path(), error);
          fs::copy_file(file.path(), to, error);
        }
      }
    } else {
      fs::create_symlink(entry.path(), name);
    }
  }
  fs::create_directories("Saved");
  PlatformForgetDirectories();
}

TEST(MenuActionsData, EveryEventsReplayIsTakenByTheChooser) {
  const fs::path data = fs::current_path();
  TempFolder folder("menu_actions_data", TempFolder::ENTER);
  EnterScratchCopy(data);
  gFatalPending = false;
  gGameConfig = GameConfig{};
  auto fe = std::make_unique<FrontEnd>();
  ASSERT_FALSE(gFatalPending);
  fe->screens = new MenuScreen[MENU_SCREEN_COUNT];
  fe->screens[SCREEN_EVENT_TYPE].defaultButtons = 1;

  ASSERT_GE(fe->lastSingleTerrain, 1);
  for (int t = 0; t <= fe->lastSingleTerrain; ++t) {
    fe->currentSingleTerrain = t;
    TerrainRecord& terrain = fe->terrains[t];
    ASSERT_GE(terrain.lastTrack, 0);
    for (int k = 0; k <= terrain.lastTrack; ++k) {
      SCOPED_TRACE(terrain.tracks[k].name);
      terrain.currentTrack = k;
      fe->gameMode = terrain.tracks[k].type;
      gGameConfig.multiCar = 0;
      fe->FillGameConfig();
      uint8_t head[GAMECONFIG_BYTES];
      WriteGameConfig(gGameConfig, head);
      ReplayEngine empty;
      uint8_t record[REPLAY_RECORD_BYTES];
      EncodeImage(ReplayRecordLayout(), &empty, record);
      folder.Write("Saved/Sample.rpl", std::string(reinterpret_cast<char*>(head), sizeof head) +
                                           std::string(reinterpret_cast<char*>(record), sizeof record));

      menu_doubles::Reset();
      menu_doubles::chosenFile = "Sample";
      fe->currentScreen = SCREEN_EVENT_TYPE;
      fe->screens[SCREEN_EVENT_TYPE].cursor = uint8_t(1 + REPLAY_ROW);
      gReplayFileChosen = 0;
      EXPECT_TRUE(fe->ConfirmScreen());
      EXPECT_EQ(fe->gameMode, MODE_REPLAY);
      EXPECT_EQ(gReplayFileChosen, 1);
      EXPECT_EQ(menu_doubles::Count("ShowMessage 9"), 0);
    }
  }
  fe->Leave(0);
  gGameConfig = GameConfig{};
  gReplayFileChosen = 0;
  gChosenReplayFile[0] = '\0';
}

}  // namespace
