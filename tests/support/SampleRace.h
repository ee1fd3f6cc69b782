// The sample race as the display tests load, run and draw it: the sample
// car on the quarry event at noon, its frames stepped on a steady clock,
// and the scene (terrain, car, objects, the overlay pass) drawn as the
// engine's frame draws it.
#pragma once

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/FrameClock.h"
#include "core/GameConfig.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

namespace sample_race {

inline constexpr char kCar[] = "Desert_Fox/single";
inline constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";

// gGameConfig for the sample race (the rest as the caller left it).
inline void Configure(const char* colour, int screenHeight, int32_t gameMode) {
  CopyName(gGameConfig.carName, kCar);
  CopyName(gGameConfig.engineName, "2.5P_4L");
  CopyName(gGameConfig.colourName, colour);
  CopyName(gGameConfig.playerName, "Ann");
  CopyName(gGameConfig.trackConfigPath, kEvent);
  gGameConfig.screenHeight = screenHeight;
  gGameConfig.colourDepth = 1;
  gGameConfig.farPlane = 2500.0f;
  gGameConfig.automaticClutch = 1;
  gGameConfig.gameModeType = gameMode;
  gGameConfig.timeOfDay = 1;  // noon
}

// One frame without drawing: the car's steps for frameMs on *tick, with the
// steady frame time factor, and its camera.
inline void Step(CarManagger* car, uint32_t* tick, uint32_t frameMs, float frameFactor) {
  *tick += frameMs;
  gFrameTimeFactor = frameFactor;
  car->BeginFrame();
  for (int steps = 0; car->StepDue() != 0 && steps < 1000; ++steps) {
    car->StepPhysics();
    car->StepCollisions();
    car->StepRules();
  }
  car->EndSteps();
  car->UpdateCamera();
}

// Terrain, the car (when given) and the objects, as the engine's frame draws
// them before the local car's end of frame.
inline void DrawWorld(CarManagger* car, bool inCar) {
  const Camera camera = gCamera;
  Matrix4 identity;
  identity.SetIdentity();
  Camera::SetViewMatrix(identity);
  gRasteriser.Clear();
  gTerrainManagger.Draw(gCamera);
  if (car != nullptr) car->Render();
  if (inCar) gNearPlane = 17.0f;
  gRasteriser.SetSortGroup(4);
  gCamera = camera;
  gTerrainObjectManagger.Draw();
  gRasteriser.SetSortGroup(0);
  gNearPlane = 1.0f;
}

// The world and the overlay pass, which draws what was queued translucent;
// render mode 10 stays selected.
inline void DrawScene(CarManagger* car, bool inCar) {
  DrawWorld(car, inCar);
  gRasteriser.SetRenderMode(10);
  gRasteriser.Flush(900);
}

}  // namespace sample_race
