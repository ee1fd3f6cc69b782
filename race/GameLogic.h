// The rules of the race that is loaded.
#pragma once

#include <cstdint>
#include <cstring>

#include "terrain/TerrainObjectManagger.h"

class CarManagger;

enum GameMode : int {
  MODE_TROPHY = 0,
  MODE_REPLAY = 1,
  MODE_CHAMPIONSHIP = 2,
  MODE_TUTORIAL = 3,
  MODE_PRACTICE = 4,
  MODE_TRAILSCOUT = 5,
  MODE_KING_OF_THE_HILL = 6,
  MODE_OFF_ROAD_RALLY = 7,
  MODE_FIRST_TO_POINT = 8,
  MODE_DESTRUCTION = 9,
  MODE_CATCHUP = 10,
  MODE_COUNT = 11,
};

// The navigator's and the judge's speech tables.
class SpeechPicker {
 public:
  void InitNavigator();
  void InitJudge();
};

// GameLogic::racePhase.
enum RacePhase : int32_t {
  RACE_PHASE_RUNNING = 0,
  RACE_PHASE_START = 2,
  RACE_PHASE_FINISHED = 3,
  RACE_PHASE_FINISH_FADE = 4,
  RACE_PHASE_FINISH = 5,
  RACE_PHASE_NET_LEAVE = 6,
  RACE_PHASE_NET_END = 7,
  RACE_PHASE_LEAVE = 8,
  RACE_PHASE_WRECKED = 9,
  RACE_PHASE_OUT_FADE = 10,
  RACE_PHASE_WRECK_FADE = 11,
  RACE_PHASE_OUT = 12,
};

enum : int32_t {
  CATCHUP_OWNER_COUNT = 1024,  // one per event object
  CATCHUP_NO_OWNER = 127,
};

// Who took each point of a Catchup race: 127 = nobody, else the player 0..3.
struct CatchupOwners {
  CatchupOwners() { std::memset(owner, CATCHUP_NO_OWNER, sizeof owner); }
  int8_t owner[CATCHUP_OWNER_COUNT];
};

class GameLogic {
 public:
  GameLogic();
  ~GameLogic();

  // Per-race set-up from gGameConfig; called by Engine::Load.
  void Init();
  // End-of-race clean-up; the first of the frees of the engine's unload.
  void Done();
  // Draws the tutorial overlay; does nothing outside MODE_TUTORIAL.
  void DrawTutorial(CarManagger* car);
  // Multiplayer respawn of the own car.
  void Respawn();
  // The end of a car's Init: ghost, replay, HUD and the car's start place.
  void StartGameLogic(CarManagger* car);
  // The rules of one physics step of the car.
  void Frame(CarManagger* car);
  // The network pump after the car's steps.
  void NetFrame(CarManagger* car);
  // Puts the race back to its start.
  void Restart(CarManagger* car);

  char trackConfigPath[512] = {};  // copy of GameConfig.trackConfigPath
  SpeechPicker speech;
  char replayFileName[256] = {};   // the replay file of this race
  int32_t gameMode = MODE_TROPHY;      // GameMode of the race
  int32_t requestedMode = MODE_TROPHY; // the game-mode byte as given, even when out of range
  int32_t racePhase = RACE_PHASE_RUNNING;  // RacePhase; the pause menu opens only while running
  // The game mode the race was started with; in a replay the replayed race's.
  int32_t recordedMode = MODE_TROPHY;
  // First To Point: the event-object number of the post that is the target.
  int32_t targetPoint = 0;
  CatchupOwners catchupOwners;
  // The gate table; the terrain-object loader fills it (gCheckpointTable).
  CheckpointTable checkpointTable = {};
};

extern GameLogic gGameLogic;

// Weather set-up: 1 while it rains in this race.
extern int gRaining;
// Intensities of the car's four lights (0 = off; 0 and 1 are the headlights)
// and of the dashboard illumination: 0.9 at night from the weather set-up,
// toggled by the lights key.
extern float gCarLightLevels[4];
extern float gDashLightLevel;
