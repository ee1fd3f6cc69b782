#include "Doubles.h"

#include <cstring>
#include <new>

#include "audio/SoundManager.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "frontend/FrontEnd.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"
#include "render/Camera.h"
#include "render/Mesh.h"
#include "render/ParticleSystem.h"
#include "render/Rasteriser.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

namespace doubles {

std::vector<std::string> calls;
int rasteriserStartResult = 1;
std::function<int(int)> stepDue;
std::function<void()> frontEndRun;
std::function<void()> groundMapLoad;
std::function<void(int)> carInit;
bool carListFull = false;
std::function<void()> endFrame;

void Record(const std::string& call) { calls.push_back(call); }

std::vector<std::string> CallsStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  }
  return out;
}

int IndexOf(const std::string& call, int from) {
  for (size_t i = from < 0 ? 0 : static_cast<size_t>(from); i < calls.size(); ++i) {
    if (calls[i] == call) return static_cast<int>(i);
  }
  return -1;
}

void Reset() {
  calls.clear();
  rasteriserStartResult = 1;
  stepDue = nullptr;
  frontEndRun = nullptr;
  groundMapLoad = nullptr;
  carInit = nullptr;
  carListFull = false;
  endFrame = nullptr;
  gCarList.UnloadAll();
  calls.clear();
  gEngine.loaded = 0;
  gFatalPending = false;
  gMultiCar = 0;
  gCarCount = 0;
  gFrameCounter = 0;
  gPaused = 0;
  gCdMusicEnabled = 0;
  gRaining = 0;
  gCameraView = 0;
  gReplayFileChosen = 0;
  std::memset(&gGameConfig, 0, sizeof gGameConfig);
  std::memset(&gSavedGameConfig, 0, sizeof gSavedGameConfig);
  std::memset(&gNetGameInfo, 0, sizeof gNetGameInfo);
  gGameLogic.gameMode = MODE_TROPHY;
  gGameLogic.requestedMode = MODE_TROPHY;
  gRasteriser.notReady = 0;
  PlatformResetMessages();
}

}  // namespace doubles

using doubles::Record;

// ---- rasteriser and camera ---------------------------------------------
float gScreenWidth = 640.0f;
float gScreenHeight = 480.0f;
float gScreenHalfWidth = 320.0f;
float gScreenHalfHeight = 240.0f;
float gNearPlane = 1.0f;
float gFarPlane = 2736.0f;

const bool gGlideBuild = false;

Rasteriser::Rasteriser() : notReady(1), halfSizeTextures(0) {}
int Rasteriser::Start() {
  Record("Rasteriser::Start");
  if (doubles::rasteriserStartResult != 0) notReady = 0;
  return doubles::rasteriserStartResult;
}
void Rasteriser::Kill(int) {
  Record("Rasteriser::Kill");
  notReady = 1;
}
void Rasteriser::SetDisplayMode(uint8_t menu) {
  Record("Rasteriser::SetDisplayMode(" + std::to_string(menu) + ")");
  notReady = 0;
}
int Rasteriser::ChangeResolution(int width, int height, int bits) {
  Record("Rasteriser::ChangeResolution(" + std::to_string(width) + "," + std::to_string(height) +
         "," + std::to_string(bits) + ")");
  return 1;
}
void Rasteriser::SetViewAngle(float) {}
void Rasteriser::Deactivate() { notReady = 1; }
void Rasteriser::UnloadHook() { Record("Rasteriser::UnloadHook"); }
void Rasteriser::Clear() { Record("Rasteriser::Clear"); }
void Rasteriser::SetClearColour(uint32_t) {}
void Rasteriser::SetFog(int on, uint32_t) { Record("Rasteriser::SetFog(" + std::to_string(on) + ")"); }
void Rasteriser::SetRenderMode(int) {}
void Rasteriser::Flush(int tag) { Record("Rasteriser::Flush(" + std::to_string(tag) + ")"); }
void Rasteriser::SetSkyAfterGround(int) {}
void Rasteriser::FlushAndSwap() { Record("Rasteriser::FlushAndSwap"); }
void Rasteriser::SetSortGroup(int code) {
  Record("Rasteriser::SetSortGroup(" + std::to_string(code) + ")");
}
void Rasteriser::SetDepthTest(int) {}
void Rasteriser::SetBlend(int) {}
void Rasteriser::SetAlphaTest(int) {}
void Rasteriser::SetMipMapping(int) {}
void Rasteriser::SetDrawFlag(int) {}
void Rasteriser::BeginTranslucent(int) {}
void Rasteriser::DrawTriangle(const RasterVertex*, const RasterVertex*, const RasterVertex*, int) {}
void Rasteriser::DrawTranslucentTriangle(const RasterVertex*, const RasterVertex*,
                                         const RasterVertex*, int) {}
void Rasteriser::DrawQuad(int, const RasterVertex*, int, int, uint8_t) {}
void Rasteriser::DrawLine(const RasterVertex*, const RasterVertex*) {}
void Rasteriser::DrawPoint(const RasterVertex*) {}
void Rasteriser::DrawPolygon(int, const RasterVertex*, int) {}
void Rasteriser::DrawScreenPolygon(int, const RasterVertex*, int) {}
void Rasteriser::DrawClippedPolygon(int, const RasterVertex*, int) {}
int Rasteriser::GetTextureCount() { return 0; }
int Rasteriser::LoadTexture(const char*) { return 0; }
uint8_t Rasteriser::ReloadTexture(const char*, int) { return 0; }
int Rasteriser::GetImageCount() { return 0; }
uint8_t Rasteriser::LoadImage(const char*) { return 0; }
uint8_t Rasteriser::LoadImageToId(const char*, int) { return 0; }
void Rasteriser::UploadImage(int, int) {}
void* Rasteriser::GetImagePixels(int) { return nullptr; }
void Rasteriser::SetImagePixel(int, int, uint32_t) {}
uint32_t Rasteriser::GetImagePixel(int, int) { return 0; }
int Rasteriser::GetImageSize(int, int* width, int* height) {
  *width = 0;
  *height = 0;
  return 0;
}
int Rasteriser::CreateTexture(int, const void*, int, int) { return 0; }
void Rasteriser::UpdateTexture(int, const void*, int, int, int) {}
void Rasteriser::FreeAllTextures() { Record("Rasteriser::FreeAllTextures"); }
void Rasteriser::ShowPicture(const char* path) {
  Record(std::string("Rasteriser::ShowPicture(") + path + ")");
}
void Rasteriser::DrawImage(const uint8_t*, int width, int height) {
  Record("Rasteriser::DrawImage(" + std::to_string(width) + "x" + std::to_string(height) + ")");
}
void Rasteriser::Screenshot() {}
DisplaySettings::DisplaySettings() = default;
DisplaySettings::~DisplaySettings() = default;
void ReadViewConfig() { Record("ReadViewConfig"); }

void ParticleSystem::Init(Rasteriser* r) {
  Record("ParticleSystem::Init");
  rasteriser = r;
  count = 0;
}

// ---- meshes (the terrain embeds its sky dome) ------------------------------
Mesh::Mesh() = default;
Mesh::~Mesh() = default;

// ---- terrain -----------------------------------------------------------
float gLightIntensity = 1.0f;
float gHeadlightNear = 25.0f;
TerrainManagger::TerrainManagger() = default;
TerrainManagger::~TerrainManagger() = default;
int TerrainManagger::Load(const char*, uint8_t, uint8_t) {
  Record("TerrainManagger::Load");
  return 1;
}
void TerrainManagger::Unload() { Record("TerrainManagger::Unload"); }
void TerrainManagger::Draw(const Camera&) { Record("TerrainManagger::Draw"); }
TerrainObjectManagger::TerrainObjectManagger() : sineTable() {}
void TerrainObjectManagger::Load(const char*, uint8_t, uint8_t) {
  Record("TerrainObjectManagger::Load");
}
void TerrainObjectManagger::GenerateShadowVolumes() {
  Record("TerrainObjectManagger::GenerateShadowVolumes");
}
void TerrainObjectManagger::Unload() { Record("TerrainObjectManagger::Unload"); }
void TerrainObjectManagger::Draw() { Record("TerrainObjectManagger::Draw"); }
void TerrainObjectManagger::Animate(float) { Record("TerrainObjectManagger::Animate"); }
int LoadGroundMap(const char*) {
  Record("LoadGroundMap");
  if (doubles::groundMapLoad) doubles::groundMapLoad();
  return 0;
}
void FreeTaj() { Record("FreeTaj"); }

// ---- cars --------------------------------------------------------------
void CarPhysics::AddOtherCar(CarPhysics* other) {
  Record("AddOtherCar(" + std::to_string(netId) + "," + std::to_string(other->netId) + ")");
}

namespace {

class RecordingCar final : public CarManagger {
 public:
  explicit RecordingCar(int index) : index_(index) {}

  void Init(const char* carName, ParticleSystem*, int isLocal) override {
    Rec(std::string("Init(") + carName + "," + std::to_string(isLocal) + ")");
    if (doubles::carInit) doubles::carInit(index_);
  }
  void Unload() override { Rec("Unload"); }
  void BeginFrame() override { Rec("BeginFrame"); }
  void StepPhysics() override { Rec("StepPhysics"); }
  void StepCollisions() override { Rec("StepCollisions"); }
  void StepRules() override { Rec("StepRules"); }
  void EndSteps() override { Rec("EndSteps"); }
  void BeginFrameRemote() override { Rec("BeginFrameRemote"); }
  void StepPhysicsRemote() override { Rec("StepPhysicsRemote"); }
  void StepCollisionsRemote() override { Rec("StepCollisionsRemote"); }
  void StepRulesRemote() override { Rec("StepRulesRemote"); }
  void EndStepsRemote() override { Rec("EndStepsRemote"); }
  void AnimateCarParts() override { Rec("AnimateCarParts"); }
  void AnimateCoDriver() override { Rec("AnimateCoDriver"); }
  int StepDue() override {
    Rec("StepDue");
    return doubles::stepDue ? doubles::stepDue(index_) : 0;
  }
  void Render() override { Rec("Render"); }
  void EndFrame() override {
    Rec("EndFrame");
    if (doubles::endFrame) doubles::endFrame();
  }
  void UpdateCamera() override { Rec("UpdateCamera"); }
  int AddPenalty(int points) override { return points; }
  void SetPenalty(int) override {}
  void SetRaceTime(int) override {}
  int GetRaceTime() override { return 0; }
  void StartRace() override {}

 private:
  void Rec(const std::string& what) { Record("car" + std::to_string(index_) + "." + what); }
  int index_;
};

}  // namespace

CarManagger* CarList::Add(const char*) {
  Record("CarList::Add");
  if (doubles::carListFull || count < 0 || count >= CARLIST_CAPACITY) return nullptr;
  CarManagger* car = new RecordingCar(count);
  cars[count++] = car;
  return car;
}

Vec3 gEngineSoundPos = {0.0f, 0.0f, 150.0f};
int gStartCountdown = 0;
void ReplayEngine::Pause() {}
void ReplayEngine::Resume() {}

void CarList::UnloadAll() {
  Record("CarList::UnloadAll");
  for (int i = 0; i < count; ++i) {
    cars[i]->Unload();
    delete static_cast<RecordingCar*>(cars[i]);
    cars[i] = nullptr;
  }
  count = 0;
}

// ---- race rules and network -------------------------------------------
int gRaining = 0;
float gCarLightLevels[4] = {};
float gDashLightLevel = 0.0f;
serverinfo gNetGameInfo;
GameLogic::GameLogic() = default;
GameLogic::~GameLogic() = default;
void GameLogic::Init() { Record("GameLogic::Init"); }
void GameLogic::Done() { Record("GameLogic::Done"); }
void GameLogic::DrawTutorial(CarManagger* car) {
  int index = -1;
  for (int i = 0; i < gCarList.count; ++i) {
    if (gCarList.cars[i] == car) index = i;
  }
  Record("GameLogic::DrawTutorial(car" + std::to_string(index) + ")");
}
void GameLogic::Respawn() {}
void SpeechPicker::InitNavigator() { Record("SpeechPicker::InitNavigator"); }
void SpeechPicker::InitJudge() { Record("SpeechPicker::InitJudge"); }
NetLink::NetLink() = default;
NetLink::~NetLink() = default;

// ---- audio -------------------------------------------------------------
int gCdMusicEnabled = 0;
SoundManager::SoundManager() = default;
SoundManager::~SoundManager() = default;
void SoundManager::Init(const char* folder, SoundSet set) {
  Record(std::string("SoundManager::Init(") + (folder != nullptr ? folder : "-") + "," +
         std::to_string(set) + ")");
}
void SoundManager::UnloadSounds() { Record("SoundManager::UnloadSounds"); }
void SoundManager::ReapVoices() { Record("SoundManager::ReapVoices"); }
void SoundManager::CommitVoices() { Record("SoundManager::CommitVoices"); }
void SoundManager::StopAll() { Record("SoundManager::StopAll"); }
void SoundManager::Play(int sound, int, int, float, float, float, int frequency, float) {
  Record("SoundManager::Play(" + std::to_string(sound) + "," + std::to_string(frequency) + ")");
}
void SoundManager::Stop(int, int) {}
void SoundManager::Update(int, int, int, float) {}
CdPlayer::CdPlayer() = default;
CdPlayer::~CdPlayer() = default;
int CdPlayer::Update() {
  Record("CdPlayer::Update");
  return 0;
}

// ---- front end -----------------------------------------------------------
float gMenuPreviewX = 320.0f;
float gMenuPreviewY = 240.0f;
// The sprite layer under the front end reads no character map here.
SpriteLayer::SpriteLayer(const char*) {}
FrontEnd::FrontEnd() { Record("FrontEnd::FrontEnd"); }
FrontEnd::~FrontEnd() { Record("FrontEnd::~FrontEnd"); }
int FrontEnd::Start() {
  Record("FrontEnd::Start");
  return 1;
}
void FrontEnd::Run() {
  Record("FrontEnd::Run");
  if (doubles::frontEndRun) {
    doubles::frontEndRun();
  } else {
    quitRequested = 1;
  }
}
void FrontEnd::Reenter() { Record("FrontEnd::Reenter"); }
void FrontEnd::Leave(int show) { Record("FrontEnd::Leave(" + std::to_string(show) + ")"); }
