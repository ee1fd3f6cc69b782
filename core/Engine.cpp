#include "core/Engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "car/CarManagger.h"
#include "core/FrameClock.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "core/Random.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

int gMultiCar = 0;
int gCarCount = 0;
int gCameraCar = 0;
int gLoadingPlayerIndex = 0;
int gBotCount = 0;
char gRaceCarName[256] = {};
char gRaceTrackPath[256] = {};
uint32_t gRaceStartTick = 0;
uint32_t gRaceDuration = 0;
uint32_t gFrameCounter = 0;
float gAverageFps = 0.0f;
int32_t gHudAnchors[8] = {};
int32_t gHudTextures[2] = {-1, -1};
float gFogDensity = FOG_DENSITY_DEFAULT;
int gReplayFileChosen = 0;
char gChosenReplayFile[256] = {};

namespace {

const char* const kLoadingPicture = "res/start2_16.raw";
const char* const kAutosaveReplay = "saved\\AUTOSAVE.rpl";
const int kPlayerSlots = GAMECONFIG_PLAYERS;

// The loading bar: W x H pixels, top row first, redrawn at each step. The
// OpenGL build's pixels are RGB; the Glide build's are 16-bit 5-6-5 texels,
// grey top and bottom rows and a red fill.
class ProgressBar {
 public:
  ProgressBar()
      : width_(static_cast<int>(gScreenWidth)),
        height_(static_cast<int>(gScreenHeight) / 36),
        pixelBytes_(gGlideBuild ? 2 : 3),
        pixels_(static_cast<size_t>(Positive(width_) * Positive(height_) * pixelBytes_), 0) {
    if (height_ >= 1) FillRow(0);
    if (height_ >= 2) FillRow(height_ - 1);
    Show();
  }

  // Fills every inner pixel left of W x fraction (the OpenGL build its first
  // byte); earlier steps' pixels stay, so the bar only grows.
  void Step(float fraction) {
    const int filled = static_cast<int>(static_cast<float>(width_) * fraction);
    for (int row = 1; row <= height_ - 2; ++row) {
      for (int x = 0; x < filled && x < width_; ++x) {
        uint8_t* pixel = &pixels_[static_cast<size_t>(row * width_ + x) * pixelBytes_];
        if (gGlideBuild) {
          Put565(pixel, kFill565);
        } else {
          pixel[0] = 255;
        }
      }
    }
    Show();
  }

 private:
  static constexpr uint16_t kEdge565 = 0x7BEF;
  static constexpr uint16_t kFill565 = 0x6800;

  static int Positive(int v) { return v > 0 ? v : 0; }
  static void Put565(uint8_t* pixel, uint16_t value) {
    pixel[0] = static_cast<uint8_t>(value);
    pixel[1] = static_cast<uint8_t>(value >> 8);
  }
  void FillRow(int row) {
    if (width_ <= 0) return;
    uint8_t* first = &pixels_[static_cast<size_t>(row) * width_ * pixelBytes_];
    if (!gGlideBuild) {
      std::memset(first, 255, static_cast<size_t>(width_) * 3);
      return;
    }
    for (int x = 0; x < width_; ++x) Put565(first + x * 2, kEdge565);
  }
  void Show() {
    gRasteriser.DrawImage(pixels_.data(), width_, height_);
    gRasteriser.FlushAndSwap();
  }

  int width_;
  int height_;
  int pixelBytes_;
  std::vector<uint8_t> pixels_;
};

// A player slot from the lobby record, usable as an index of GameConfig.players.
bool ValidSlot(int slot) { return slot >= 0 && slot < kPlayerSlots; }

// A lobby slot holds a player when it carries its own number (a free one
// 255); the lobby's count is not trusted to say which.
bool SlotOccupied(int slot) { return gNetGameInfo.players[slot].playerId == slot; }

// The local player's slot: the host's is 0.
int LocalSlot() { return gGameConfig.isHost != 0 ? 0 : gGameConfig.localSlot; }

int OccupiedOrLocal() {
  int count = 0;
  for (int slot = 0; slot < kPlayerSlots; ++slot) count += SlotOccupied(slot) || slot == LocalSlot() ? 1 : 0;
  return count;
}

// The screen widths of the heights the options offer; 0 for any other height.
int KnownWidth(int height) {
  switch (height) {
    case 480:
    case 400: return 640;
    case 384: return 512;
    case 600: return 800;
    case 768: return 1024;
    case 1024: return 1280;
    default: return 0;
  }
}

// Any other height gives the height's own text.
const char* WidthForHeight(int height, char* buffer, size_t size) {
  const int width = KnownWidth(height);
  std::snprintf(buffer, size, "%d", width != 0 ? width : height);
  return buffer;
}

// The Glide build has the screen modes 640 x 480, 640 x 400, 512 x 384 and
// 800 x 600; any other height races at 800 x 600.
bool GlideHeight(int height) { return height == 480 || height == 400 || height == 384 || height == 600; }

void SetDisplayOptions() {
  char text[64];
  if (gGlideBuild && !GlideHeight(gGameConfig.screenHeight)) {
    gOptions.Set("Height", "600");
    gOptions.Set("Width", "800");
  } else {
    std::snprintf(text, sizeof text, "%d", gGameConfig.screenHeight);
    gOptions.Set("Height", text);
    gOptions.Set("Width", WidthForHeight(gGameConfig.screenHeight, text, sizeof text));
  }
  if (gMultiCar != 0 && gGameConfig.farPlane > 2000.0f) gGameConfig.farPlane = 2000.0f;
  std::snprintf(text, sizeof text, "%f", static_cast<double>(gGameConfig.farPlane));
  gOptions.Set("Farplane", text);
}

void SetRaceDisplay() {
  LogPrint("Engine: restart the rasteriser\n");
  // The Glide build opens the race display at the option list's size.
  gRasteriser.SetDisplayMode(0);
  if (gGlideBuild) return;
  const int bits = gGameConfig.colourDepth == 1 ? 32 : 16;
  // The window takes every size the options offer, so that the HUD, laid
  // out for the option list's size, and the picture fill it; the menu's
  // 640 x 480 kept for 512 x 384 would leave the HUD inside a wider frame.
  const int width = KnownWidth(gGameConfig.screenHeight);
  if (width != 0) gRasteriser.ChangeResolution(width, gGameConfig.screenHeight, bits);
}

// Two computer-driven players in the first free slots, on every load: never
// over a human (a slot freed mid-table stays the only gap) and never past the
// four slots.
void AppendComputerPlayers() {
  int added = 0;
  for (int slot = 0; slot < kPlayerSlots && added < 2; ++slot) {
    if (SlotOccupied(slot) || slot == LocalSlot()) continue;
    gNetGameInfo.players[slot].playerId = static_cast<uint8_t>(slot);
    GameConfigPlayer& player = gGameConfig.players[slot];
    player.isComputer = 1;
    CopyName(player.name, gGameConfig.playerName);
    CopyName(player.carName, gGameConfig.carName);
    CopyName(player.colourName, gGameConfig.colourName);
    CopyName(player.engineName, gGameConfig.engineName);
    ++added;
  }
  gNetGameInfo.actualNumberOfPlayers = OccupiedOrLocal();
  LogPrint("serverinfo.actualNumberOfPlayers=%d\n", gNetGameInfo.actualNumberOfPlayers);
  gBotCount = 0;
}

void SetReplayFileName() {
  if (gReplayFileChosen != 0) {
    LogPrint("Saved_ReplayFilename:%s\n", gChosenReplayFile);
    CopyName(gGameLogic.replayFileName, gChosenReplayFile);
  } else {
    CopyName(gGameLogic.replayFileName, kAutosaveReplay);
  }
  LogPrint("ReplayFilename:%s\n", gGameLogic.replayFileName);
  gReplayFileChosen = 0;
}

void SetGameMode() {
  const int requested = static_cast<int8_t>(gGameConfig.gameModeType);
  gGameLogic.requestedMode = requested;
  if (requested >= 0 && requested < MODE_COUNT) gGameLogic.gameMode = requested;
}

CarManagger* AddCar(const char* carName, int playerIndex) {
  LogPrint("Engine: init car managger\n");
  gLoadingPlayerIndex = playerIndex;
  CarManagger* car = gCarList.Add("car");
  LogPrint("Engine: load a %s car\n", carName);
  if (car != nullptr) car->physics.netId = static_cast<uint8_t>(playerIndex);
  return car;
}

void LoadSingleCar(const char* carName, ParticleSystem* particles) {
  CarManagger* car = AddCar(carName, 0);
  if (car == nullptr) return;
  car->Init(carName, particles, 1);
  car->physics.isLocal = 1;
}

// Player slot of each car, from the occupied slots: the local player is
// always car 0 and, on a client, the host is car 1; the others follow in slot
// order. Returns the number of cars; without a valid local slot none.
int ComputePlayerOrder(int slots[kPlayerSlots]) {
  const int local = LocalSlot();
  for (int i = 0; i < kPlayerSlots; ++i) slots[i] = -1;
  if (!ValidSlot(local)) return 0;
  int count = 0;
  slots[count++] = local;
  if (local != 0) slots[count++] = 0;
  for (int slot = 1; slot < kPlayerSlots; ++slot) {
    if (slot != local && SlotOccupied(slot)) slots[count++] = slot;
  }
  for (int i = 0; i < count; ++i) {
    if (gGameConfig.players[slots[i]].isComputer != 0) ++gBotCount;
  }
  return count;
}

void LoadOtherCar(int slot, ParticleSystem* particles) {
  const GameConfigPlayer& player = gGameConfig.players[slot];
  CopyName(gGameConfig.engineName, player.engineName);
  CopyName(gGameConfig.colourName, player.colourName);
  char carName[sizeof player.carName];
  CopyName(carName, player.carName);
  CarManagger* car = AddCar(carName, slot);
  if (car == nullptr) return;
  car->Init(carName, particles, 0);
  car->physics.isBot = player.isComputer;
}

void LoadNetworkCars(const char* carName, ParticleSystem* particles) {
  gCarCount = 0;
  int slots[kPlayerSlots];
  const int playerCount = ComputePlayerOrder(slots);
  // Without a valid own slot there is no car 0 to race with.
  if (playerCount == 0) return;
  CarManagger* own = AddCar(carName, slots[0]);
  if (own == nullptr) return;
  own->Init(carName, particles, 1);
  // The other cars get the automatic gearbox.
  const uint8_t manualGearbox = gGameConfig.manualGearbox;
  gGameConfig.manualGearbox = 0;
  for (int i = 1; i < playerCount && !gFatalPending; ++i) LoadOtherCar(slots[i], particles);
  gGameConfig.manualGearbox = manualGearbox;
  for (int i = 0; i < gCarList.count; ++i) {
    for (int j = 0; j < gCarList.count; ++j) {
      if (i != j) gCarList.cars[i]->physics.AddOtherCar(&gCarList.cars[j]->physics);
    }
    gCarList.cars[i]->physics.isLocal = i == 0 ? 1 : 0;
  }
  // The frame drives exactly the cars that exist.
  gCarCount = gCarList.count;
}

void StartRaceSounds() {
  // The race sounds are the local car's: its engine name as saved before a
  // network load passed the other cars' engines through GameConfig.
  std::string folder = std::string("Car\\") + gGameConfig.carName + "\\Engines\\" +
                       gSavedGameConfig.engineName + "\\Sounds\\";
  gSoundManager.UnloadSounds();
  gSoundManager.Init(folder.c_str(), SOUND_SET_RACE);
  gSoundManager.StopAll();
  LogPrint("Engine: init and load sounds\n");
  if (gGameLogic.gameMode == MODE_REPLAY) return;
  static const int kLoopingSounds[] = {0, 1, 2, 3, 7, 11, 21, 12};
  for (int sound : kLoopingSounds) gSoundManager.Play(sound, 0, 90000, 0, 0, 200, 0, 10);
  if (gRaining == 1) gSoundManager.Play(9, 0, 90000, 0, 0, 200, 22050, 6);
}

void LoadSoundSet(SoundSet set) {
  gSoundManager.UnloadSounds();
  gSoundManager.Init(nullptr, set);
}

void ResetFogAndTextures() {
  gFogDensity = FOG_DENSITY_DEFAULT;
  gRasteriser.SetFog(1, 0);
  gRasteriser.SetFog(0, 0);
  gRasteriser.FreeAllTextures();
  gHudTextures[0] = gHudTextures[1] = -1;
}

void FreeRaceObjects() {
  gGameLogic.Done();
  LogPrint("Engine: unloading terrain (FreeTaj)\n");
  FreeTaj();
  LogPrint("Engine: unloading replay and input object if nessesery\n");
  LogPrint("Engine: free all terrain object\n");
  gCarList.UnloadAll();
  LogPrint("Engine: unloading terrain object managger\n");
  gTerrainObjectManagger.Unload();
  LogPrint("Engine: unloading terrain managger\n");
  gTerrainManagger.Unload();
}

uint32_t gLoadMemoryProbe = 0;

}  // namespace

void SetHudAnchors() {
  const int halfWidth = static_cast<uint16_t>(gOptions.GetInt("Width", 0)) >> 1;
  const int halfHeight = static_cast<uint16_t>(gOptions.GetInt("Height", 0)) >> 1;
  const int32_t anchors[8] = {6 - halfWidth,   halfHeight - 70, halfWidth - 200, halfHeight - 70,
                              halfWidth - 134, 6 - halfHeight,  6 - halfWidth,   6 - halfHeight};
  std::memcpy(gHudAnchors, anchors, sizeof anchors);
}

Engine::Engine() { OpenPackArchive("Grolvane.cod"); }

Engine::~Engine() = default;

void Engine::Startup() {
  LogOpen("cfg\\trailscout.log");
  LogPrint("Log: Trailscout log file\n");
  if (gRasteriser.Start() == 0) {
    MessageBox(nullptr, "Couldn't start rastertizer", "Game error", MB_OK | MB_ICONERROR);
    ExitProcess(1);
  }
}

void Engine::Load(const char* carName, const char* trackConfigPath) {
  // Unload requests still queued belong to the race before this one.
  PlatformDiscardMessages(WM_UNLOAD);
  PlatformDiscardMessages(WM_UNLOAD_AND_RESTART);

  LogPrint("Engine: loading\n");
  CopyName(gRaceCarName, carName);
  CopyName(gRaceTrackPath, trackConfigPath);
  gCameraCar = 0;
  LoadSoundSet(SOUND_SET_LOADING);
  gSoundManager.CommitVoices();
  gLoadMemoryProbe = static_cast<uint32_t>(MemoryProbe());
  SetReplayFileName();

  gMultiCar = gGameConfig.multiCar;
  LogPrint("Engine: setup config datas\n");
  gRandomState = 0;
  SetDisplayOptions();
  LogPrint("Engine: init the geometry engine\n");
  ReadViewConfig();
  SetGameMode();
  options.Set("Options_Vezerles", "0");
  SetRaceDisplay();
  LogPrint("Rasteriser: show a picture\n");
  // Both buffers hold the picture; the Glide build's picture fills both itself.
  gRasteriser.ShowPicture(kLoadingPicture);
  if (!gGlideBuild) {
    gRasteriser.FlushAndSwap();
    gRasteriser.ShowPicture(kLoadingPicture);
  }
  if (gFatalPending) return;

  ProgressBar bar;
  AppendComputerPlayers();
  LogPrint("Engine: save the GameConfig\n");
  gSavedGameConfig = gGameConfig;
  CopyName(gGameLogic.trackConfigPath, gGameConfig.trackConfigPath);
  gGameLogic.Init();
  CopyName(gGameLogic.trackConfigPath, gGameConfig.trackConfigPath);
  if (gFatalPending) return;
  // A replay drives the car it recorded: Init has put its set-up in gGameConfig.
  if (gGameLogic.gameMode == MODE_REPLAY) carName = gGameConfig.carName;
  bar.Step(0.2f);

  LogPrint("Engine: init particle system\n");
  particles.Init(&gRasteriser);
  LogPrint("Engine: init terrain managger\n");
  LoadGroundMap(gGameConfig.trackConfigPath);
  if (gFatalPending) return;
  LogPrint("Engine: init terrrain object managger\n");
  gTerrainObjectManagger.Load(gGameConfig.trackConfigPath, gGameConfig.weather,
                              gGameConfig.timeOfDay);
  if (gFatalPending) return;
  bar.Step(0.4f);

  if (gMultiCar == 0) {
    LoadSingleCar(carName, &particles);
  } else {
    LoadNetworkCars(carName, &particles);
  }
  if (gFatalPending) return;
  bar.Step(0.6f);

  LogPrint("Engine: load terrain\n");
  gTerrainManagger.Load(gGameConfig.trackConfigPath, gGameConfig.weather, gGameConfig.timeOfDay);
  if (gFatalPending) return;
  bar.Step(0.8f);
  LogPrint("Engine: setup and generate the shadow volumes\n");
  gTerrainObjectManagger.GenerateShadowVolumes();
  if (gFatalPending) return;
  bar.Step(1.0f);

  SetHudAnchors();
  const float cell = static_cast<float>(gTerrainManagger.cellSize);
  gCamera.drawPosition = {38.0f * cell, 10.0f * gTerrainManagger.heightScale, 20.0f * cell};
  FrameClock::Reset();
  gRaceStartTick = GetTickCount();
  loaded = 1;
  LogPrint("Engine: start the game\n");
  StartRaceSounds();
  gGameLogic.speech.InitNavigator();
  gGameLogic.speech.InitJudge();
}

void Engine::Unload() {
  gRaceDuration = GetTickCount() - gRaceStartTick;
  LogPrint("Engine: Unload\n");
  loaded = 0;
  LoadSoundSet(SOUND_SET_LOADING);
  gSoundManager.CommitVoices();
  gGameConfig = gSavedGameConfig;
  ResetFogAndTextures();
  LogPrint("Engine: stop all voices\n");
  gRasteriser.UnloadHook();
  // A Glide race display at 640 x 480 is the menu's as well.
  if (!gGlideBuild || gOptions.GetInt("Height", 0) != 480) {
    gOptions.Set("Height", "480");
    gOptions.Set("Width", "640");
    gRasteriser.SetDisplayMode(1);
    ReadViewConfig();
  }
  gRasteriser.ShowPicture(kLoadingPicture);
  gRasteriser.FlushAndSwap();
  FreeRaceObjects();
  if (gFrameCounter != 0) {
    const float seconds = static_cast<float>(gRaceDuration) * 0.001f;
    if (seconds > 0.0f) gAverageFps = static_cast<float>(gFrameCounter) / seconds;
    LogPrint("Engine: %10.4f sec, %u frame, %3.2f fps\n", static_cast<double>(seconds),
             gFrameCounter, static_cast<double>(gAverageFps));
  }
  gFrameCounter = 0;
  LoadSoundSet(SOUND_SET_MENU);
  const uint32_t probe = static_cast<uint32_t>(MemoryProbe());
  LogPrint("MEMORYDEBUG: kulombseg: %u byte\n",
           probe > gLoadMemoryProbe ? probe - gLoadMemoryProbe : gLoadMemoryProbe - probe);
}

void Engine::UNLOAD_AND_RESTART() {
  loaded = 0;
  LoadSoundSet(SOUND_SET_LOADING);
  gGameConfig = gSavedGameConfig;
  ResetFogAndTextures();
  FreeRaceObjects();
  LoadSoundSet(SOUND_SET_MENU);
  gReplayFileChosen = 1;
  char carName[sizeof gRaceCarName];
  char trackPath[sizeof gRaceTrackPath];
  CopyName(carName, gRaceCarName);
  CopyName(trackPath, gRaceTrackPath);
  LogPrint("UNLOAD_AND_RESTART():: -> GameMode: %d\n", gGameConfig.gameModeType);
  gGameConfig.gameModeType = MODE_REPLAY;
  Load(carName, trackPath);
}

void Engine::Shutdown() {
  LogPrint("Engine: Shutdown\n");
  gRasteriser.Kill(1);
  LogClose();
}
