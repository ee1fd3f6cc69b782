// The rules of the race that is loaded.
#pragma once

#include <cstdint>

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

  char trackConfigPath[512] = {};  // copy of GameConfig.trackConfigPath
  SpeechPicker speech;
  char replayFileName[256] = {};   // the replay file of this race
  int32_t gameMode = MODE_TROPHY;      // GameMode of the race
  int32_t requestedMode = MODE_TROPHY; // the game-mode byte as given, even when out of range
};

extern GameLogic gGameLogic;

// Weather set-up: 1 while it rains in this race.
extern int gRaining;
