// The race driver: loads a race from gGameConfig, runs it frame by frame and
// unloads it.
#pragma once

#include <cstdint>

#include "core/CfgList.h"
#include "render/ParticleSystem.h"

class Engine {
 public:
  // Opens the pack archive "Grolvane.cod".
  Engine();
  ~Engine();

  // Opens the debug log and starts the rasteriser; ends the process when the
  // rasteriser cannot start.
  void Startup();
  // Loads the race; both names are C strings of up to 255 characters.
  void Load(const char* carName, const char* trackConfigPath);
  // One frame of the loaded race.
  void Frame();
  // Frees the race and restores the menu display.
  void Unload();
  // Unloads the race and loads it again as a replay.
  void UNLOAD_AND_RESTART();
  void Shutdown();

  int loaded = 0;           // 1 while a race is loaded
  CfgList options;          // the engine's own list ("Options_Vezerles")
  ParticleSystem particles; // the race's particle system
};

extern Engine gEngine;

extern int gMultiCar;             // GameConfig.multiCar at load
extern int gCarCount;             // cars of a multi-car race
extern int gCameraCar;            // index in gCarList of the car the camera follows
extern int gLoadingPlayerIndex;   // player index of the car being loaded
extern int gBotCount;             // computer-driven players of a multi-car race
extern char gRaceCarName[256];    // arguments of the last Engine::Load
extern char gRaceTrackPath[256];
extern uint32_t gRaceStartTick;   // tick at the end of the load
extern uint32_t gRaceDuration;    // ms from the race start to the unload
extern uint32_t gFrameCounter;    // frames drawn since the load
extern float gAverageFps;         // of the last race, set by the unload
extern int32_t gHudAnchors[8];    // four (x, y) points, pixels from the screen centre
// The shared picture and panel textures of the race's Hud (-1 none): a Hud
// built again in the same race loads into them; forgotten when the race's
// textures are freed.
extern int32_t gHudTextures[2];
extern float gFogDensity;         // exp2 fog density of SetFog
extern int gReplayFileChosen;     // set when a replay file was chosen
extern char gChosenReplayFile[256];

// gHudAnchors from the "Width" and "Height" options.
void SetHudAnchors();

// The fog density the unload and restart put back.
constexpr float FOG_DENSITY_DEFAULT = 0.00035f;
