// The car object's life: construction, Init, Unload, the penalty and
// race-time operations, the start grid and the car list.

#include "car/CarManagger.h"

#include <cstring>
#include <new>

#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "hud/Hud.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"

Vec3 gEngineSoundPos = {0.0f, 0.0f, 150.0f};
int gStartCountdown = 0;
int32_t gLatchedSteer = 0;
int32_t gLatchedThrottle = 0;
int16_t gReplayCommand = 0;
Vec3 gCameraTargetPrev;
float gCameraGroundHeight = 0.0f;

namespace {

enum : int {
  SHADOW_SIZE_SINGLE = 128,
  SHADOW_SIZE_NETWORK = 32,
};

bool IsReplayMode() { return gGameLogic.gameMode == MODE_REPLAY; }

}  // namespace

RaceCar::RaceCar() { replay.car = &physics; }

RaceCar::~RaceCar() {
  // Unload has normally emptied everything; a car freed without it still
  // releases what it owns.
  delete hud;
  delete shadow;
}

void RaceCar::Init(const char* carName, ParticleSystem* particleSystem, int local) {
  LogPrint("CarManagger: init\n");
  isLocal = local;
  cameraEye.Set(0.0f, 0.0f, 0.0f);
  gReplayCommand = 0;
  gCameraTargetPrev.Set(0.0f, 0.0f, 0.0f);
  drawMatrix.SetIdentity();
  cameraModeSeen = CAR_CAMERA_NO_MODE;
  cameraBlend = 20.0f;
  roadsidePoint.Set(100.0f, 100.0f, 100.0f);

  raba = std::strstr(carName, "RABA") != nullptr ? 1 : 0;

  if (gMultiCar != 0) {
    dinamikustextura = 0;
    gGameConfig.TxtSize = 0;
  } else {
    dinamikustextura = gGameConfig.TxtSize != 0 ? 0 : gGameConfig.DynamicTextures;
  }
  LogPrint("dinamikustextura: %d\tGameConfig.DynamicTextures: %d\tGameConfig.TxtSize: %d\n",
           dinamikustextura, gGameConfig.DynamicTextures, gGameConfig.TxtSize);

  gEngineSoundPos.Set(0.0f, 0.0f, 150.0f);
  LogPrint("CarManagger: init car\n");
  physics.SetOwnerCar(this);
  firstTexture = gRasteriser.GetTextureCount();
  gParticleTextureBase = firstTexture;
  firstImage = gRasteriser.GetImageCount();
  LogPrint("LOADCAR\n");
  LoadCarMesh(&body, &interior, carName);
  if (twoSeater != 0) gParticleTextureBase += 2;
  LogPrint("CarManagger: init wheels\n");
  LoadWheelMesh(&wheel, carName);
  LogPrint("CarManagger: load textures\n");
  LoadCarTextures(carName);

  LogPrint("CarManagger: init car shadow\n");
  delete shadow;
  shadow = new (std::nothrow) CarShadow(gMultiCar != 0 ? SHADOW_SIZE_NETWORK : SHADOW_SIZE_SINGLE);
  shadowQuad.Free();
  for (int i = 0; i < 4; ++i) shadowQuad.AddVertex(0.0f, 0.0f, 0.0f);
  shadowQuad.AddFace(0, 1, 2);
  shadowQuad.AddFace(0, 2, 3);

  LogPrint("CarManagger: init attached particle system\n");
  particles = particleSystem;
  physics.SetParticleSystem(particleSystem);
  // The Glide build's own copies of these textures lack the "gl_" prefix.
  smokeTexture.Load(&gRasteriser, 0.005f, 0.01f, 1000,
                    gGlideBuild ? "effects\\txt\\fust.tex" : "effects\\txt\\gl_fust.tex");
  waterTexture.Load(&gRasteriser, 0.01f, 0.02f, 500,
                    gGlideBuild ? "effects\\txt\\viz.tex" : "effects\\txt\\gl_viz.tex");
  mudTexture.Load(&gRasteriser, 0.005f, 0.01f, 1000,
                  gGlideBuild ? "effects\\txt\\sar.tex" : "effects\\txt\\gl_sar.tex");
  dirtTimer = 0.0f;

  LogPrint("CarManagger: init features\n");
  LoadCarVisual(carName);
  LogPrint("CarManagger: car loaded\n");

  lastReplayAtEnd = 0;
  savedReplayPath[0] = '\0';
  screenMode = HUD_SCREEN_RACE;
  gGameLogic.StartGameLogic(this);
  if (IsReplayMode()) screenMode = HUD_SCREEN_REPLAY;

  if (gMultiCar != 0) physics.sendCheck = 0;
  physics.isPlayerCar = static_cast<uint8_t>(local);
  physics.hullDenting = gGameConfig.noDenting == 0 ? 1 : 0;

  if (local != 0) {
    gTyreTrackTexture = gRasteriser.GetTextureCount();
    gRasteriser.LoadTexture(gGlideBuild ? "textures\\kereknyom.tex" : "textures\\gl_kereknyom.tex");
  }
}

void RaceCar::Unload() {
  if (gMultiCar == 0 && isLocal != 0) {
    if (!IsReplayMode()) {
      WriteReplayFile(kAutosaveReplayPath, &replay);
    }
  }
  LogPrint("CarManagger: unloading\n");
  ghostRecorder.Free();
  LogPrint("CarManagger: gosth car unloading\n");
  ghostPlayer.Free();

  LogPrint("CarManagger: unloading hud()\n");
  delete hud;
  hud = nullptr;
  LogPrint("CarManagger: delete car shadow\n");
  delete shadow;
  shadow = nullptr;
  LogPrint("CarManagger: unloading replay engine\n");
  if (isLocal != 0) replay.Free();
  // The physics' arrays go with the car object itself (CarList::UnloadAll).
  LogPrint("CarManagger: unloading physic engine of the car\n");

  LogPrint("CarManagger: object Auto reset\n");
  body.Free();
  LogPrint("CarManagger: object Belsonezet reset\n");
  interior.Free();
  LogPrint("CarManagger: object kerek restet\n");
  wheel.Free();
  LogPrint("CarManagger: object arnyek reset\n");
  shadowMesh.Free();
  LogPrint("CarManagger: object arnyek2 reset\n");
  shadowQuad.Free();
  LogPrint("CarManagger: unloaded\n");
}

int RaceCar::AddPenalty(int points) {
  physics.penaltyPoints += points;
  return points;
}

void RaceCar::SetPenalty(int points) { physics.penaltyPoints = points; }

void RaceCar::SetRaceTime(int milliseconds) { physics.SetRaceTime(milliseconds); }

int RaceCar::GetRaceTime() { return physics.physicsClock; }

void RaceCar::StartRace() {
  LogPrint("INDULAJATEK\n");
  if (gMultiCar != 0 && gGameConfig.isHost != 0) physics.StartRace();
  gStartCountdown = 0;
}

void CarManagger::PlaceAtStart(float x, float z, float headingAngle) {
  physics.PlaceCar(x - 128.0f, z - 128.0f, 0.6f * physics.pointsRadius, headingAngle);
}

int CarManagger::IsReplayBlockFull() const { return replay.IsBlockFull(); }

CarManagger* CarList::Add(const char* label) {
  if (count < 0 || count >= CARLIST_CAPACITY) return nullptr;
  CarManagger* car = new (std::nothrow) RaceCar();
  if (car != nullptr) cars[count++] = car;
  return car;
}

void CarList::UnloadAll() {
  LogPrint("Engine: unload car(s)\n");
  for (int i = 0; i < count; ++i) {
    cars[i]->Unload();
    delete static_cast<RaceCar*>(cars[i]);
    cars[i] = nullptr;
  }
  count = 0;
}
