// The menus' resources around each race: FrontEnd::Start brings them up once
// after the start pictures, FrontEnd::Reenter after every race (booking the
// run into the best times and the championship first), FrontEnd::Leave takes
// them down before a race and at the program's end.

#include <cstring>

#include "audio/CdPlayer.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Main.h"
#include "core/Random.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "platform/Mp3Library.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"

namespace {

constexpr uint32_t START_PICTURE_MS = 4500;
constexpr uint32_t LEGAL_PICTURE_MS = 6500;
constexpr uint32_t EXIT_PICTURE_MS = 5000;
constexpr uint32_t PICTURE_WAIT_SLEEP_MS = 5;  // a picture wait's pass
constexpr int FRAME_SPRITES = 6;               // sprites 0..5: the menu's frame
constexpr int SCREEN_PARENT_OF_TABLES = 24;    // championship standings
constexpr int SCREEN_CHAMPIONSHIP_WON = 25;
constexpr int SCREEN_CHAMPIONSHIP_LOST = 27;
constexpr int PLACE_NONE = 255;
constexpr int MUSIC_VOLUME_OPTION = 78;        // 1..10
constexpr int MENU_MUSIC_OPTION = 77;
constexpr int MESSAGE_HOST_LOST = 11;          // Words Error11: the host went silent in the race

// The window was closed (it existed at the start of the wait) or a fatal
// error is pending: the menus must end.
bool MenuMustEnd(WindowHandle windowAtStart) {
  return gFatalPending || (windowAtStart != nullptr && gHwnd == nullptr);
}

}  // namespace

void FrontEnd::SetMenuRenderState() {
  gRasteriser.SetBlend(0);
  gRasteriser.SetAlphaTest(1);
  gRasteriser.SetMipMapping(0);
  gRasteriser.SetClearColour(0);
  gRasteriser.SetFog(0, 0);
}

void FrontEnd::ShowPicture(const char* path) {
  DrawSplash(path);
  gRasteriser.Flush(2);
  gRasteriser.Flush(-1);
  gRasteriser.Clear();
}

bool FrontEnd::WaitPicture(uint32_t startMs, uint32_t waitMs) {
  // Wall-clock ms: clock() counts CPU time on Linux, which a sleeping wait
  // hardly uses.
  const WindowHandle window = gHwnd;
  while (static_cast<uint32_t>(PlatformWallClockMs() - startMs) < waitMs) {
    PlatformPumpEvents();
    if (MenuMustEnd(window)) return false;
    Sleep(PICTURE_WAIT_SLEEP_MS);
  }
  return !MenuMustEnd(window);
}

void FrontEnd::ResetMenuState() {
  nextTextureSlot = 0;
  quadCount = 0;
  chosenServer = 0;
  startRace = 0;
  redraw = 0;
  previewKind = 0;
  previewSkinLoaded = 0;
  previewModelLoaded = 0;
  capturingKey = 0;
  keepRedrawing = 0;
  isHost = 0;
  localPlayerId = -1;
}

void FrontEnd::CreateScreens() {
  delete[] screens;
  screens = new MenuScreen[MENU_SCREEN_COUNT];
}

void FrontEnd::StartMusic(bool reentry) {
  delete musicPlayer;
  musicPlayer = new MusicPlayer();
  XA_Player* player = musicPlayer->player;
  const int gain = optionValues[MUSIC_VOLUME_OPTION] * 10;
  if (reentry) {
    control_message_send(player, XA_MSG_COMMAND_OUTPUT_VOLUME, 255, gain, 255);
    control_message_send(player, XA_MSG_COMMAND_INPUT_OPEN, "Music\\menu.mp3");
    control_message_send(player, XA_MSG_COMMAND_NOTIFY_MASK, 69);
    if (optionValues[MENU_MUSIC_OPTION] != 0) control_message_send(player, XA_MSG_COMMAND_PLAY);
  } else {
    control_message_send(player, XA_MSG_COMMAND_NOTIFY_MASK, 69);
    control_message_send(player, XA_MSG_COMMAND_OUTPUT_VOLUME, 255, gain, 255);
    control_message_send(player, XA_MSG_COMMAND_INPUT_OPEN, "Music\\menu.mp3");
  }
  // At the start the play command follows once the menu is built.
  NoteMusicApplied();
}

void FrontEnd::BuildMenu() {
  LoadScreenTga("Menu/About_001.tga", 10, 0);
  textureSlots[5] = static_cast<uint16_t>(LoadTexture("Menu/Menu0.32a", 1, 11));
  textureSlots[6] = static_cast<uint16_t>(LoadTexture("Menu/MenuTrans.32", 1, 8));
  textureSlots[7] = static_cast<uint16_t>(LoadTexture("Menu/MenuTrans1.32", 1, 8));
  textureSlots[8] = static_cast<uint16_t>(LoadTexture("Menu/Menu1.32a", 1, 11));
  nextTextureSlot = 9;

  const OutfitRecord* cloth = (outfit >= 0 && outfit < OUTFIT_CAPACITY) ? &outfits[outfit] : nullptr;
  auto colourFolder = [cloth](int colour) {
    if (cloth == nullptr || colour < 0 || colour >= OUTFIT_COLOUR_CAPACITY) return "";
    return static_cast<const char*>(cloth->colours[colour].folder);
  };
  previewA.LoadCarTextures("Man", colourFolder(cloth ? cloth->driverColour : -1), &previewTextureA);
  previewB.LoadCarTextures("Man", colourFolder(cloth ? cloth->coDriverColour : -1), &previewTextureB);

  ReadMenuSprites("Cfg\\MenuTxts.cfg");
  ReadGlyphSets("Cfg\\Chars.cfg");
  for (int i = 0; i < MENU_SCREEN_COUNT; ++i) screens[i].Load(i);
  if (gCdMusicEnabled != 0) gCdPlayer.Update();

  if (MenuScreen* screen = Screen()) {
    screen->pressed = MENU_ITEM_NONE;
    screen->cursor = MENU_ITEM_NONE;
  }
  for (int i = 0; i < FRAME_SPRITES; ++i) PushSprite(i, 1.0f);
  DrawText(version, -160.0f, 222.0f, 1, 320, 2, 14.0f, 0, 0, 0, 254);
  BuildScreen();
  localPlayerId = -1;
  // The pointer stays inside the centred 640 x 480 menu space.
  gInputManagger.limitX = 320.0f;
  gInputManagger.limitY = 240.0f;
}

int FrontEnd::Start() {
  SetMenuRenderState();
  ShowPicture("Menu/Start.tga");
  gRasteriser.FreeAllTextures();
  StartMusic(false);
  gSoundManager.UnloadSounds();
  gSoundManager.Init("", SOUND_SET_MENU);
  WaitPicture(PlatformWallClockMs(), START_PICTURE_MS);
  ShowPicture("Menu/Legal.tga");
  gRasteriser.FreeAllTextures();
  WaitPicture(PlatformWallClockMs(), LEGAL_PICTURE_MS);
  if (gameMode == MODE_REPLAY) {
    gameMode = MODE_TROPHY;
    gReplayFileChosen = 0;
  }
  ResetMenuState();
  currentScreen = 0;
  CreateScreens();
  BuildMenu();
  if (gFatalPending) {
    Leave(0);
    return 0;
  }
  if (optionValues[MENU_MUSIC_OPTION] != 0) {
    control_message_send(musicPlayer->player, XA_MSG_COMMAND_PLAY);
  }
  return 1;
}

void FrontEnd::Reenter() {
  const bool afterNetworkGame = gGameConfig.multiCar != 0;
  if (afterNetworkGame) LeaveNetworkGame();
  // Judged from the set-up the race ran with: the profile load below clears
  // the network flag, and a replay books nothing.
  const bool bookable =
      gSavedGameConfig.multiCar == 0 && gSavedGameConfig.gameModeType != MODE_REPLAY;
  SetMenuRenderState();
  gRasteriser.FreeAllTextures();
  currentScreen = afterNetworkGame ? 0 : 2;
  ReadRestartCfg("Cfg\\Restart.Cfg", 0);
  StartMusic(true);
  gSoundManager.UnloadSounds();
  gSoundManager.Init("", SOUND_SET_MENU);
  if (gameMode == MODE_REPLAY) gameMode = MODE_TROPHY;
  ResetMenuState();
  CreateScreens();
  if (bookable) {
    BookBestTime(gGameLogic.record.GetFinishPoints());
    if (gameMode == MODE_CHAMPIONSHIP) BookChampionship(gGameLogic.raceResult);
  }
  gRasteriser.Flush(2);
  gRasteriser.Flush(-1);
  gRasteriser.Clear();
  gRasteriser.FreeAllTextures();
  BuildMenu();
  TellIfTheHostWasLost(afterNetworkGame);
}

void FrontEnd::TellIfTheHostWasLost(bool afterNetworkGame) {
  if (afterNetworkGame && gGameLogic.hostLost != 0) ShowMessage(MESSAGE_HOST_LOST);
}

void FrontEnd::BookBestTime(int points) {
  if (points == -1) return;
  if (currentSingleTerrain < 0 || currentSingleTerrain > lastSingleTerrain ||
      currentSingleTerrain >= TERRAIN_CAPACITY) {
    return;
  }
  TerrainRecord& terrain = terrains[currentSingleTerrain];
  if (terrain.currentTrack < 0 || terrain.currentTrack > terrain.lastTrack ||
      terrain.currentTrack >= TRACK_CAPACITY) {
    return;
  }
  BestTimeRow* rows = terrain.tracks[terrain.currentTrack].bestTimes;
  const uint32_t run = static_cast<uint32_t>(points);
  int row = 0;
  // A run equal to a listed one goes below it.
  while (row < BEST_TIME_ROWS && static_cast<uint32_t>(rows[row].points) <= run) ++row;
  if (row == BEST_TIME_ROWS) return;
  for (int i = BEST_TIME_ROWS - 1; i > row; --i) rows[i] = rows[i - 1];
  std::memset(rows[row].holder, 0, NAME_SIZE);
  std::memcpy(rows[row].holder, playerName, strnlen(playerName, NAME_SIZE - 1));
  rows[row].vehicle = currentSingleVehicle;
  rows[row].points = points;
}

void FrontEnd::BookChampionship(int raceResult) {
  if (championship < 0 || championship > lastChampionship || championship >= CHAMPIONSHIP_CAPACITY) {
    return;
  }
  ChampionshipRecord& record = championships[championship];
  ChampionshipTable& table = championshipTables[championship];
  const int count = record.trophyCount;
  int& stage = record.stage;
  if (raceResult == 0 && stage == 0) return;
  currentScreen = SCREEN_PARENT_OF_TABLES;
  if (raceResult == 0) return;
  if (stage >= count) {
    currentScreen = SCREEN_CHAMPIONSHIP_WON;
    stage = 0;
  } else {
    if (table.result != PLACE_NONE) {
      // A place of 10 or more is none.
      const int place = table.place < STANDING_ROWS ? table.place : PLACE_NONE;
      if (stage == count - 1 && (place == PLACE_NONE || place >= 3)) {
        currentScreen = SCREEN_CHAMPIONSHIP_LOST;
        stage = -1;  // starts over: 0 after the count below
      } else if (stage == count - 1) {
        const int next = championshipInPlay + 1;
        if (next <= lastChampionship && next < CHAMPIONSHIP_CAPACITY) {
          championshipInPlay = next;
          ChampionshipRecord& unlocked = championships[next];
          unlocked.unlocked = 1;
          const int trophies = unlocked.trophyCount < TROPHY_CAPACITY ? unlocked.trophyCount : TROPHY_CAPACITY;
          for (int j = 0; j < trophies; ++j) {
            const TrophySlot& trophy = unlocked.trophies[j];
            if (trophy.terrain < 0 || trophy.terrain > lastSingleTerrain ||
                trophy.terrain >= TERRAIN_CAPACITY || trophy.track < 0 ||
                trophy.track >= TRACK_CAPACITY) {
              continue;
            }
            TerrainRecord& terrain = terrains[trophy.terrain];
            terrain.tracks[trophy.track].enabled = 1;
            const int current = terrain.currentTrack;
            if (current < 0 || current >= TRACK_CAPACITY || terrain.tracks[current].enabled == 0) {
              terrain.currentTrack = trophy.track;
            }
          }
        }
      } else if (place != PLACE_NONE) {
        const uint32_t earned = static_cast<uint32_t>(table.rows[place].points);
        // Unsigned, as the standings always kept it.
        if (earned - static_cast<uint32_t>(table.prizeMark) >= 10u) {
          table.prizeMark = static_cast<int32_t>(earned);
        }
      }
    }
    ++stage;
  }
  if (stage < count && stage >= 0 && stage < TROPHY_CAPACITY) {
    const TrophySlot& trophy = record.trophies[stage];
    if (trophy.terrain < 0 || trophy.terrain > lastSingleTerrain ||
        trophy.terrain >= TERRAIN_CAPACITY || trophy.track < 0 || trophy.track >= TRACK_CAPACITY) {
      return;
    }
    currentSingleTerrain = trophy.terrain;
    TerrainRecord& terrain = terrains[trophy.terrain];
    terrain.currentTrack = trophy.track;
    terrain.currentTime = trophy.timeOfDay;
    // The last index, not the count: the last weather is never drawn.
    terrain.currentWeather = static_cast<int32_t>(RandomFloat() * static_cast<float>(terrain.lastWeather));
  }
}

void FrontEnd::Leave(int showExitPicture) {
  gRasteriser.SetViewAngle(90.0f);
  if (screens != nullptr) {
    delete[] screens;
    screens = nullptr;
  }
  if (musicPlayer != nullptr) {
    control_message_send(musicPlayer->player, XA_MSG_COMMAND_STOP);
    delete musicPlayer;
    musicPlayer = nullptr;
  }
  previewA.Free();
  previewB.Free();
  if (showExitPicture != 0) {
    SetMenuRenderState();
    ShowPicture("Menu/About_001.tga");
    WaitPicture(PlatformWallClockMs(), EXIT_PICTURE_MS);
  }
  gRasteriser.FreeAllTextures();
}

MenuScreen* FrontEnd::Screen() {
  if (screens == nullptr || currentScreen < 0 || currentScreen >= MENU_SCREEN_COUNT) return nullptr;
  return &screens[currentScreen];
}
