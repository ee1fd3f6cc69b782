// The race that is loaded: the set-up of a race (Init once per race,
// StartGameLogic once per car), its end (Done) and the tutorial overlay.
// The rules of each physics step are in race/RacePhases.cpp.

#include "race/GameLogic.h"

#include <cstdio>
#include <cstdlib>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "hud/Hud.h"
#include "platform/Platform.h"
#include "race/net/NetLink.h"
#include "render/Emitters.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainSpline.h"

namespace {

const char* const kTutorialFile = "cfg\\tutorial.cfg";
enum : int {
  CAMERA_VIEW_REPLAY = 8,
  RENDER_MODE_OVERLAY = 10,
  TUTORIAL_X = -240,
  TUTORIAL_TOP = -230,
  TUTORIAL_LINE_HEIGHT = 14,
  TUTORIAL_WIDTH = 400,
};

}  // namespace

int GameLogic::ReadReplayConfig(const char* path, DataFile** keepOpen) {
  DataFile* file = OpenFile(path, FILE_READ);
  if (file == nullptr) return -1;
  uint8_t block[GAMECONFIG_BYTES];
  if (file->Read(block, sizeof block) != sizeof block) {
    CloseFile(file);
    char text[320];
    std::snprintf(text, sizeof text, "Replay file too short: %s", path);
    FatalError(text);
    return -1;
  }
  ReadGameConfig(block, &gGameConfig);
  const int sourceMode = gGameConfig.gameModeType;
  gGameConfig.gameModeType = gSavedGameConfig.gameModeType;
  if (keepOpen != nullptr) {
    *keepOpen = file;
  } else {
    CloseFile(file);
  }
  return sourceMode;
}

void GameLogic::Init() {
  phaseRestart = 1;
  racePhase = RACE_PHASE_START;
  botTimer = -1;
  raceResult = 0;
  ReplaceRain(nullptr);  // normally Done has freed it already
  gCameraView = 0;

  recordedMode = gGameConfig.gameModeType;
  if (gameMode == MODE_REPLAY) {
    const int sourceMode = ReadReplayConfig(replayFileName, nullptr);
    if (sourceMode < 0) return;
    replaySourceMode = sourceMode;
    recordedMode = sourceMode;
  }
  CopyName(trackConfigPath, gGameConfig.trackConfigPath);
  if (gMultiCar != 0) AiDriver::LoadConfig(trackConfigPath);
  readyState = 0;
  ResetCommandChannel();
  gTerrainSpline.Load(trackConfigPath);
  fragLimit = gNetGameInfo.fragLimit != 0 ? gNetGameInfo.fragLimit : 20;
  speech.InitNavigator();
  speech.InitJudge();

  if (IsRaceMode(gameMode)) {
    record.Init(trackConfigPath);
    BuildEventFileName(gGhostFileName, sizeof gGhostFileName, "Saved\\data\\", trackConfigPath,
                       "Ghost.dat");
  } else if (gameMode == MODE_TUTORIAL || gameMode == MODE_PRACTICE) {
    if (gameMode == MODE_TUTORIAL) {
      gTutorialTexts.Free();
      gTutorialTexts.Load(kTutorialFile);
      gTutorialSection = -1;
      tutorialClock = 0;
      tutorialStartTick = 0;
      racePhase = RACE_PHASE_RUNNING;  // no fade-in
    }
    record.Init(trackConfigPath);
    BuildEventFileName(gGhostFileName, sizeof gGhostFileName, "saved\\data\\", trackConfigPath,
                       "Ghost.dat");
  } else if (gameMode == MODE_REPLAY) {
    gCameraView = CAMERA_VIEW_REPLAY;
  } else if (IsMultiplayerMode(gameMode)) {
    racePhase = RACE_PHASE_START;
    record.Init(trackConfigPath);
    InitMultiplayer();
  }
  SetupWeather();
  gStartCountdown = gameMode == MODE_REPLAY ? -1 : -10;
}

// The network modes' set-up; their rules are in race/MultiplayerRules.cpp.
void GameLogic::InitMultiplayer() {
  playerCount = gNetGameInfo.actualNumberOfPlayers;
  if (playerCount < 1) playerCount = 1;
  if (playerCount > NET_PLAYERS) playerCount = NET_PLAYERS;
  rallyLaps = 4;
  commandCounter = 0;
  hostWatchFrom = 0;
  hostLost = 0;
  hostEnded = 0;
  pointIndex = FIRST_TO_POINT_FIRST_POST;
  catchupPointCount = 0;
  catchupOwners = CatchupOwners();
  for (int p = 0; p < NET_PLAYERS; ++p) {
    scores[p] = 0;
    laps[p] = 1;
    lapIndex[p] = 0;
    lapSeconds[p] = 0;
    lapTimeFinal[p] = 0;
    racePositions[p] = 0;
    rallyNearPost[p] = -1;
    resetWaiting[p] = 0;
    startChoice[p] = 0;
    respawnDelay[p] = 0;
    livesReported[p] = 0;
    botStarted[p] = 0;
    catchupTicks[p] = 0;
    for (int32_t k = 0; k < RALLY_LAP_LIMIT; ++k) lapTimes[p][k] = lapStartTicks[p][k] = 0;
  }
  if (gameMode == MODE_OFF_ROAD_RALLY) {
    // The lobby offers 1..32 laps; anything else a record may carry is held to it.
    rallyLaps = gNetGameInfo.rallyLaps;
    if (rallyLaps < 1) rallyLaps = 1;
    if (rallyLaps > RALLY_LAP_VALUE_LIMIT) rallyLaps = RALLY_LAP_VALUE_LIMIT;
  } else if (gameMode == MODE_CATCHUP) {
    fragLimit *= 10;
  }
}

void GameLogic::Done() { ReplaceRain(nullptr); }

void GameLogic::ReplaceRain(RainEmitter* emitter) {
  delete rainEmitter;
  rainEmitter = emitter;
  gRainEmitter = emitter;  // what the car drawing draws
}

void GameLogic::DrawTutorial(CarManagger* car) {
  if (gameMode != MODE_TUTORIAL) return;
  gRasteriser.SetRenderMode(RENDER_MODE_OVERLAY);
  int section;
  if (tutorialClock < TUTORIAL_OPENING_MS) {
    const uint32_t now = GetTickCount();
    if (tutorialStartTick == 0) tutorialStartTick = now;
    const int64_t clock =
        std::llabs(static_cast<int64_t>(TickDiff(now, tutorialStartTick))) + 1;
    tutorialClock = clock < TUTORIAL_OPENING_MS ? static_cast<int32_t>(clock)
                                                : static_cast<int32_t>(TUTORIAL_OPENING_MS);
    gHandbrake = HANDBRAKE_ON;
    section = tutorialClock < 2000 ? 0 : (tutorialClock < 4000 ? 1 : 2);
  } else {
    const int target = tracker.target;
    if (gTutorialSection == -1) {
      gTutorialSection = target + 3;
    } else {
      for (int i = target + 2; i > gTutorialSection; --i) {
        char key[16];
        std::snprintf(key, sizeof key, "s%d", i);
        if (gTutorialTexts.GetInt(key, 0) != 0) {
          gTutorialSection = i;
          break;
        }
      }
    }
    section = gTutorialSection;
  }
  if (car->hud == nullptr) return;
  char key[16];
  std::snprintf(key, sizeof key, "s%d", section);
  int lines = gTutorialTexts.GetInt(key, 0);
  if (lines < 0) lines = 0;
  if (lines > TUTORIAL_LINE_LIMIT) lines = TUTORIAL_LINE_LIMIT;
  for (int i = 0; i < lines; ++i) {
    char lineKey[32];
    std::snprintf(lineKey, sizeof lineKey, "%s_%d", key, i);
    car->hud->DrawWrappedText(gTutorialTexts.GetString(lineKey, ""), TUTORIAL_X,
                              TUTORIAL_TOP + TUTORIAL_LINE_HEIGHT * i, TUTORIAL_WIDTH);
  }
}
