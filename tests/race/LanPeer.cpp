// One machine of a LAN race, as a player runs it, in a process of its own:
// grolvane_lan_peer hosts or joins a network rally through the front end's
// lobby operations over real UDP on its own 127.0.0.N, loads the race as the
// menu loads it, puts the seeded fault injector in front of the sockets and
// races one lap, its car driven through a scripted joystick by a human-like
// driver: pure pursuit through the gates, in its own lane, at a player's
// steering rate, held below its own pace on the straights and slower into
// bends, pushing out of a standstill in low range until the car rolls,
// setting the car back on its wheels with the recovery key when it has come
// to rest on its side or roof. At the end it writes
// what this machine shows: every player's position, lap (2 once the one lap
// is driven) and that lap's time (0 for a car still on it), the drop
// counters of the lobby, the message layer, the command channel and the
// injector, and the commands the channel gave up or took again.
//
//   grolvane_lan_peer --address N [--players K] [--speed KMH] [--seed S]
//                     [--loss PERCENT] [--results FILE] [--frames NAME]
//                     [--camera CAR] [--limit SECONDS] [--trace 1]
//                     [--moments FILE] [--pace 0|1] [--hold SECONDS]
//
// N = 1 hosts (announcing to 127.0.0.2 .. K), N = 2..4 join. K people race
// (the host waits for K - 1 clients); the load adds the computer players to
// the free slots. --frames NAME draws with the real rasteriser and keeps a
// frame at every 5 s of this machine's race clock (from its start) as
// NAME-SSSs.tga, SSS the race second, and the results screen as
// NAME-results.tga in GROLVANE_TEST_ARTIFACTS (those frames alone drawn for
// real); without it the race is drawn nowhere. --moments FILE writes, for
// each frame kept, where this machine has every car, and for every frame
// where its own car is (MomentLog below). --camera has the camera follow
// that car of the list; --trace 1 prints a line a second of race time. Run
// in the sample data folder
// with GROLVANE_NET_PORT set; exit code 0 when the race ran to its unload.
// --pace 1 (the default) varies the machine's frame pace from its seed:
// stretches of frames as fast as the build runs them, stretches of slower
// ones and now and then a stall, so no two machines keep step and a result
// that depends on how fast a machine's frames are shows in any build.
// --hold S keeps the car braked on the grid for the first S seconds of the
// race: a person who sets off late, well behind the computer drivers.
#include <signal.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "../render/NullPolygonSink.h"
#include "audio/SoundManager.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/Joystick.h"
#include "core/Log.h"
#include "core/Main.h"
#include "core/ScriptedInput.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "platform/Net.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "race/NetRules.h"
#include "race/net/CommandChannel.h"
#include "race/net/NetLink.h"
#include "render/Rasteriser.h"
#include "support/SampleDataCopy.h"
#include "support/ScreenPictures.h"
#include "support/ScriptedDriver.h"

extern int gScreenshotCounter;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int address = 1;          // 127.0.0.N; 1 hosts
  int players = 4;          // people in the race
  float speedKmh = 60.0f;   // the driver's speed cap, HUD km/h
  uint32_t seed = 1;
  int lossPercent = 10;     // injected loss; duplicates and reordering at half of it
  std::string results;      // file of the results; none = stdout only
  std::string frames;       // artifact name prefix; empty = drawn nowhere
  int cameraCar = -1;       // the car the camera follows; -1 = own
  int limitSeconds = 600;   // wall time for the whole run
  bool trace = false;       // a line a second of race time
  std::string moments;      // file of the frames' moments and the own car's track; none = not written
  bool pace = true;         // vary the frame pace (FramePace)
  int holdSeconds = 0;      // race time braked on the grid after the start
};

bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const char* value = argv[i + 1];
    if (key == "--address") o->address = std::atoi(value);
    else if (key == "--players") o->players = std::atoi(value);
    else if (key == "--speed") o->speedKmh = static_cast<float>(std::atof(value));
    else if (key == "--seed") o->seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    else if (key == "--loss") o->lossPercent = std::atoi(value);
    else if (key == "--results") o->results = value;
    else if (key == "--frames") o->frames = value;
    else if (key == "--camera") o->cameraCar = std::atoi(value);
    else if (key == "--limit") o->limitSeconds = std::atoi(value);
    else if (key == "--trace") o->trace = std::atoi(value) != 0;
    else if (key == "--moments") o->moments = value;
    else if (key == "--pace") o->pace = std::atoi(value) != 0;
    else if (key == "--hold") o->holdSeconds = std::atoi(value);
    else return false;
  }
  return o->address >= 1 && o->address <= 4 && o->players >= 1 && o->players <= 4;
}

// A machine's frame pace: stretches of 1-3 s, each either at full speed,
// with a wait of 10-50 ms before every frame, or at full speed with one
// stall of 150-300 ms at its start, drawn from the machine's seed.
class FramePace {
 public:
  explicit FramePace(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  // The wait (ms) before the next frame, given the time since the last one.
  int WaitMs(float elapsedMs) {
    leftMs_ -= elapsedMs;
    if (leftMs_ <= 0.0f) {
      leftMs_ = 1000.0f + static_cast<float>(Draw(2000));
      kind_ = static_cast<int>(Draw(3));
      if (kind_ == STALL) return 150 + static_cast<int>(Draw(150));
    }
    return kind_ == SLOW ? 10 + static_cast<int>(Draw(40)) : 0;
  }

 private:
  enum { FULL = 0, SLOW = 1, STALL = 2 };
  uint32_t Draw(uint32_t below) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % below;
  }
  uint32_t state_;
  float leftMs_ = 0.0f;
  int kind_ = FULL;
};

// The menu loop's pause between two lobby exchanges (ms).
constexpr int kLobbyIntervalMs = 30;
void LobbyPause() { std::this_thread::sleep_for(std::chrono::milliseconds(kLobbyIntervalMs)); }

// Where the cars are, on the clock every process on this computer shares
// (the monotonic clock, in ms), so that two machines' views of one moment
// can be compared:
//   loaded WALL                     the race loaded, its first frame to come
//   start WALL READ_WALL            this machine's race start: where its
//                                   clock began (the settle's end, from which
//                                   the first racing frame catches up) and
//                                   the frame that read the start
//   moment SECONDS WALL RACE_MS N (PLAYER X Y Z)*N
//                                   a kept frame: every car as drawn in it
//   track WALL RACE_MS X Y Z        the own car as drawn, every frame
// WALL is the moment of the frame's physics clock, the one the cars are
// drawn at; positions are world units.
class MomentLog {
 public:
  explicit MomentLog(const std::string& path) : file_(path.empty() ? nullptr : std::fopen(path.c_str(), "w")) {}
  ~MomentLog() {
    if (file_ != nullptr) std::fclose(file_);
  }
  MomentLog(const MomentLog&) = delete;
  MomentLog& operator=(const MomentLog&) = delete;

  // The shared clock's ms at the program tick.
  static double WallAt(int32_t tick) {
    const double nowMs = std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
    return nowMs - TickDiff(GetTickCount(), static_cast<uint32_t>(tick));
  }
  void Loaded() {
    if (file_ != nullptr) std::fprintf(file_, "loaded %.1f\n", WallAt(static_cast<int32_t>(GetTickCount())));
  }
  void Start(int32_t clock) {
    if (file_ != nullptr) {
      std::fprintf(file_, "start %.1f %.1f\n", WallAt(clock), WallAt(static_cast<int32_t>(GetTickCount())));
    }
  }
  void Moment(int seconds, const CarPhysics& own, int32_t raceMs) {
    if (file_ == nullptr) return;
    std::fprintf(file_, "moment %d %.1f %d %d", seconds, WallAt(own.now), raceMs, gCarList.count);
    for (int i = 0; i < gCarList.count; ++i) {
      const CarPhysics& car = gCarList.cars[i]->physics;
      std::fprintf(file_, " %d %.2f %.2f %.2f", car.netId, car.drawPosition.x, car.drawPosition.y,
                   car.drawPosition.z);
    }
    std::fprintf(file_, "\n");
  }
  void Track(const CarPhysics& own, int32_t raceMs) {
    if (file_ == nullptr) return;
    std::fprintf(file_, "track %.1f %d %.2f %.2f %.2f\n", WallAt(own.now), raceMs, own.drawPosition.x,
                 own.drawPosition.y, own.drawPosition.z);
  }

 private:
  FILE* file_;
};

class Peer {
 public:
  Peer(const Options& options) : o_(options), deadline_(Clock::now() + std::chrono::seconds(options.limitSeconds)) {}

  // Time left and no stop asked. SIGINT and SIGTERM reach the program as
  // the window system's quit: the platform closes the game window and the
  // game's window procedure asks for WM_QUIT.
  bool TimeLeft() {
    Message message;
    while (PeekMessage(&message)) {
      unload_ = unload_ || message.message == WM_UNLOAD;
      stopped_ = stopped_ || message.message == WM_QUIT;
    }
    return !stopped_ && Clock::now() < deadline_;
  }

  // The window, the rasteriser, the joystick and the front end, as the
  // program starts them.
  bool Start() {
    PlatformSetWindowProc(WindowProc);
    if (!PlatformInitVideo() || CreateGameWindow(640, 480) != 1) return Fail("no display");
    gEngine.Startup();
    devices_.joysticks.resize(1);  // two axes and eight buttons
    gJoystickManager = new JoystickManager();
    gJoystickManager->Init();
    if (gJoystickEnabled == 0) return Fail("the scripted joystick was not taken");
    fe_ = std::make_unique<FrontEnd>();
    fe_->screens = new MenuScreen[MENU_SCREEN_COUNT];
    std::snprintf(fe_->playerName, sizeof fe_->playerName, "Peer %d", o_.address);
    CopyName(fe_->netGameName, "LAN race");
    gGameConfig.multiCar = 1;
    fe_->gameMode = MODE_OFF_ROAD_RALLY;
    ChooseAutomaticGearbox();
    return !gFatalPending || Fail("fatal at start");
  }

  // Hosts a one-lap rally, waits for every client to log in and be ready,
  // then starts it: screens 5, 21 and the lobby's start.
  bool Host() {
    gNetGameInfo.maxPlayers = 4;
    gNetGameInfo.rallyLaps = 1;
    gNetGameInfo.fragLimit = 10;
    fe_->ChooseNetworkTrack();
    fe_->HostGame();
    if (fe_->isHost == 0) return Fail("could not host");
    fe_->UpdatePlayerRecord(true);
    while (TimeLeft() && !AllReady()) {
      fe_->LobbyExchange();
      LobbyPause();
    }
    if (!AllReady()) return Fail("the clients did not all log in and get ready");
    std::printf("host: %d players ready\n", OccupiedSlots(gNetGameInfo));
    gNetGameInfo.players[0].ready = 1;
    fe_->UpdatePlayerRecord(true);
    gNetLink.SendStartGame(gNetGameInfo);
    return true;
  }

  // Finds the host, logs in, says ready and waits for the start: screens 6,
  // 20, 12 and the lobby exchange.
  bool Join() {
    if (!gNetLink.OpenClient()) return Fail("could not open the client socket");
    std::printf("client: searching\n");
    fe_->clientOpen = 1;
    while (TimeLeft() && fe_->localPlayerId < 0) {
      if (!fe_->SearchServers()) continue;
      fe_->chosenServer = 0;
      fe_->JoinServer();
    }
    if (fe_->localPlayerId < 0) {
      std::printf("%s", Counters("lobby", gNetLink.lobbyDrops, LOBBY_DROP_REASONS).c_str());
      return Fail("no host let this client in");
    }
    std::printf("client: joined as player %d\n", fe_->localPlayerId);
    gNetGameInfo.players[fe_->localPlayerId].ready = 1;
    fe_->UpdatePlayerRecord(true);
    while (TimeLeft() && fe_->startRace == 0) {
      fe_->LobbyExchange();
      LobbyPause();
    }
    return fe_->startRace != 0 || Fail("the host never started the race");
  }

  // The menu's way into the race, then the faults on every datagram of it.
  bool Load() {
    fe_->Leave(0);
    fe_->FillGameConfig();
    BindJoystick();
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
    if (gFatalPending || gEngine.loaded == 0 || gCarList.count == 0) return Fail("the race did not load");
    NetFaultInjector::Rates rates;
    rates.dropPercent = o_.lossPercent;
    rates.duplicatePercent = o_.lossPercent / 2;
    rates.reorderPercent = o_.lossPercent / 2;
    injector_ = std::make_unique<NetFaultInjector>(&PlatformNet(), o_.seed, rates);
    PlatformSetNetTransport(injector_.get());
    if (o_.cameraCar >= 0 && o_.cameraCar < gCarList.count) gCameraCar = o_.cameraCar;
    // A drawing machine's frames are to show the other cars: the far chase
    // view, as a player picks it (the near one fills the frame with the own car).
    if (!o_.frames.empty()) gCameraView = kFarChaseView;
    // Frames kept are drawn for real, the rest nowhere; the display's
    // polygon manager has taken the race's screen at the load.
    nowhere_.On();
    return true;
  }

  // Frames until the race asks for its unload. Both drawing machines keep
  // their frames at the same moments of their race clocks: the first frame
  // whose clock has reached the next 5 s since this machine's start.
  bool Race() {
    MomentLog log(o_.moments);
    log.Loaded();
    bool started = false;
    int32_t startClock = 0;  // the own car's physics clock at the start
    int32_t nextMomentMs = 0;
    auto lastTick = Clock::now();
    FramePace pace(o_.seed);
    while (TimeLeft() && !unload_) {
      if (o_.pace) {
        const float sinceMs = std::chrono::duration<float, std::milli>(Clock::now() - lastTick).count();
        const int waitMs = pace.WaitMs(sinceMs);
        if (waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
      }
      const auto now = Clock::now();
      const float elapsedMs = std::chrono::duration<float, std::milli>(now - lastTick).count();
      lastTick = now;
      CarManagger* own = gCarList.cars[0];
      const bool held = o_.holdSeconds > 0 &&
                        (!started || TickDiff(static_cast<uint32_t>(own->physics.now),
                                              static_cast<uint32_t>(startClock)) < o_.holdSeconds * 1000);
      Drive(elapsedMs, held);
      // This frame's clock: the steps run up to the program's tick.
      const int32_t frameMs = TickDiff(GetTickCount(), static_cast<uint32_t>(startClock));
      const bool keep = !o_.frames.empty() && started && own->physics.frozen == 0 && frameMs >= nextMomentMs;
      const int seconds = frameMs / 1000 / kMomentSeconds * kMomentSeconds;
      if (keep) {
        nextMomentMs = (seconds + kMomentSeconds) * 1000;
        WarmUp(&log, started, startClock);
        gRasteriser.Screenshot();
      }
      const int before = gScreenshotCounter;
      TimedFrame();
      if (!started && gStartCountdown >= 0) {
        // The start was given in this frame (CarManagger::StartRace).
        started = true;
        startClock = own->physics.physicsClock;
        log.Start(startClock);
      }
      const int32_t raceMs = TickDiff(static_cast<uint32_t>(own->physics.now), static_cast<uint32_t>(startClock));
      if (started) log.Track(own->physics, raceMs);
      if (keep) {
        char name[32];
        std::snprintf(name, sizeof name, "%03ds", seconds);
        KeepScreenshot(before, name);
        log.Moment(seconds, own->physics, raceMs);
        nowhere_.On();
      }
      if (!o_.frames.empty() && own->physics.frozen != 0 && !resultsKept_ &&
          (gGameLogic.racePhase == RACE_PHASE_NET_END || gGameLogic.racePhase == RACE_PHASE_NET_LEAVE)) {
        resultsKept_ = true;
        WarmUp(&log, started, startClock);
        gRasteriser.Screenshot();
        const int last = gScreenshotCounter;
        TimedFrame();
        KeepScreenshot(last, "results");
        nowhere_.On();
      }
    }
    return gEngine.loaded != 0 && unload_ ? true : Fail("the race did not reach its unload");
  }

  bool Stopped() const { return stopped_; }

  void Report() {
    std::string text;
    char line[160];
    std::snprintf(line, sizeof line, "local %d host %d players %d bots %d\n", gCarList.cars[0]->physics.netId,
                  gGameConfig.isHost, gGameLogic.playerCount, gBotCount);
    text += line;
    for (int i = 0; i < gCarList.count; ++i) {
      const CarManagger* car = gCarList.cars[i];
      const int p = car->physics.netId;
      const int32_t lap = gGameLogic.lapIndex[p];
      // A lap still being driven has no time yet: its time so far stopped
      // with this machine's end, which comes when the host's end arrives,
      // and ran on this machine's race clock.
      const int32_t lapMs = lap >= 2 ? gGameLogic.lapTimes[p][1] : 0;
      std::snprintf(line, sizeof line, "player %d position %d laps %d lap_ms %d bot %d\n", p,
                    gGameLogic.racePositions[p], lap, lapMs, car->physics.isBot);
      text += line;
    }
    text += Counters("lobby", gNetLink.lobbyDrops, LOBBY_DROP_REASONS);
    text += Counters("message", gNetMessageLayer.dropCount, NET_DROP_REASONS);
    text += Counters("command", gCommandChannel.dropCount, COMMAND_DROP_REASONS);
    std::snprintf(line, sizeof line, "command lost %u repeats %u\n", gCommandChannel.lost, gCommandChannel.repeats);
    text += line;
    std::snprintf(line, sizeof line, "injected dropped %u duplicated %u reordered %u\n", injector_->dropped,
                  injector_->duplicated, injector_->reordered);
    text += line;
    std::printf("%s", text.c_str());
    if (o_.results.empty()) return;
    if (FILE* file = std::fopen(o_.results.c_str(), "w")) {
      std::fputs(text.c_str(), file);
      std::fclose(file);
    }
  }

  void Stop() {
    nowhere_.Off();  // the display's polygon manager is back before the unload
    if (gEngine.loaded != 0) gEngine.Unload();
    PlatformSetNetTransport(nullptr);
    if (fe_ != nullptr && fe_->isHost != 0) gNetLink.CloseServer(gNetGameInfo);
    gNetLink.CloseClient();
    if (fe_ != nullptr) delete[] fe_->screens;  // the race's load frees them, an earlier failure not
    fe_.reset();
    delete gJoystickManager;
    gJoystickManager = nullptr;
    gEngine.Shutdown();
    if (gHwnd != nullptr) DestroyGameWindow();
    // No thread of the libraries outlives the peer's main, so the leak
    // check at the exit stops a world of one thread: the sound device's
    // mixer and event threads end with its last share, the renderer's shader
    // cache thread with the display. Left to the exit, they ran on into its
    // handlers, among which the leak checker stops the world; its tracer
    // crashed there now and then ("Tracer caught signal 11", three times in
    // some two hundred peer exits).
    gSoundManager.UnloadSounds();
    gSoundManager.ReleaseDevice();
    PlatformShutdownVideo();
  }

  static bool Fail(const char* why) {
    std::fprintf(stderr, "lan peer: %s\n", why);
    return false;
  }

 private:
  enum : int {
    JOYSTICK_STEER_LEFT = BINDING_AXIS_FIRST,   // axis 0, negative half
    JOYSTICK_STEER_RIGHT,                       // axis 0, positive half
    JOYSTICK_THROTTLE,                          // axis 1, negative half (stick pushed forward)
    JOYSTICK_BRAKE,                             // axis 1, positive half
    JOYSTICK_LOW_RANGE = BINDING_BUTTON_FIRST,  // button 0
    JOYSTICK_RECOVERY,                          // button 1
    JOYSTICK_SHIFT_UP,                          // button 2
    JOYSTICK_SHIFT_DOWN,                        // button 3
  };
  static constexpr float kSteerPerMs = 65535.0f / 400.0f;  // lock to lock in 0.4 s
  static constexpr float kLaneShare = 0.15f;  // of a gate's width between two players' lanes
  static constexpr float kBendKmh = 30.0f;    // the pace through a bend, HUD km/h
  static constexpr float kStillCheckMs = 1000.0f;
  static constexpr float kStillDistance = 3.0f;  // world units: about a car's length
  static constexpr float kRescueMs = 3000.0f;
  static constexpr float kRescueEndKmh = 12.0f;  // ground speed, HUD km/h, that ends the push
  // Backing out of a jam the push did not end: this long, and longer by
  // player, so that two cars wedged together do not drive back into each
  // other side by side.
  static constexpr float kReverseMs = 2500.0f;
  static constexpr float kReverseMsPerPlayer = 1000.0f;
  static constexpr float kOverturnedUp = 0.3f;   // the up axis's height below which the car lies over
  static constexpr float kRecoveryWaitMs = 1000.0f;
  static constexpr float kGridLeft = 15.0f;  // world units from the grid place
  static constexpr int kMomentSeconds = 5;   // race seconds between two frames kept
  static constexpr int kFarChaseView = 3;    // gCameraView
  static constexpr float kBlindFrameMs = 500.0f;  // a frame this long is followed by a braked one
  // Frames drawn for real before a kept one: the terrain and the HUD fill
  // the display's polygon manager over a few frames.
  static constexpr int kWarmFrames = 3;

  bool AllReady() const {
    if (OccupiedSlots(gNetGameInfo) < o_.players) return false;
    for (int s = 1; s < LOBBY_SLOTS; ++s) {
      const ClientRequest& p = gNetGameInfo.players[s];
      if (p.playerId != LOBBY_FREE_SLOT && p.ready == 0) return false;
    }
    return true;
  }

  // The garage's choice of the vehicle's automatic transmission.
  void ChooseAutomaticGearbox() {
    const int32_t v = fe_->currentNetVehicle;
    if (v < 0 || v > fe_->lastVehicle || v >= VEHICLE_CAPACITY) return;
    VehicleRecord& vehicle = fe_->vehicles[v];
    for (int32_t t = 0; t <= vehicle.lastTransmission && t < TRANSMISSION_CAPACITY; ++t) {
      if (vehicle.transmissions[t].value == 0) vehicle.currentTransmission = t;
    }
  }

  static void BindJoystick() {
    uint16_t* bindings = gGameConfig.keyBindings;
    bindings[BIND_STEER_LEFT] = JOYSTICK_STEER_LEFT;
    bindings[BIND_STEER_RIGHT] = JOYSTICK_STEER_RIGHT;
    bindings[BIND_THROTTLE] = JOYSTICK_THROTTLE;
    bindings[BIND_BRAKE] = JOYSTICK_BRAKE;
    bindings[BIND_LOW_RANGE] = JOYSTICK_LOW_RANGE;
    bindings[BIND_DRIVE_BIT7] = JOYSTICK_RECOVERY;
    bindings[BIND_SHIFT_UP] = JOYSTICK_SHIFT_UP;
    bindings[BIND_SHIFT_DOWN] = JOYSTICK_SHIFT_DOWN;
  }

  // The stick for the next frame: toward this player's lane of its next
  // gate, the steering moved at most at a hand's rate; `held`: braked where
  // the car stands.
  void Drive(float elapsedMs, bool held) {
    scripted::JoystickScript& stick = devices_.joysticks[0];
    CarManagger* own = gCarList.cars[0];
    const int p = own->physics.netId;
    const CheckpointTracker& tracker = gGameLogic.playerTrackers[p];
    Vec3 a, b;
    int32_t gate = 0;
    if (o_.trace && own->GetRaceTime() / 1000 != tracedSecond_) Trace(*own, tracker);
    if (own->physics.frozen != 0 || tracker.GetCurrentGate(&a, &b, &gate) >= gCheckpointTable.count) {
      stick.state.axes[0] = stick.state.axes[1] = 0;
      return;
    }
    if (held) {
      stick.state.axes[0] = 0;
      stick.state.axes[1] = 32767;  // the whole brake
      return;
    }
    // The players' lanes, in the grid's order, across the middle of every
    // gate: clear of the posts, which a car missing the line would hit.
    const int count = std::max<int>(gGameLogic.playerCount, 1);
    const float share = 0.5f + kLaneShare * (static_cast<float>(p) - 0.5f * static_cast<float>(count - 1));
    const float x = 3.0f * (a.x + (b.x - a.x) * share), z = 3.0f * (a.z + (b.z - a.z) * share);
    // Into a bend the driver slows as a player does: from this player's own
    // pace on the straight down to kBendKmh where the gate lies half a
    // radian or more off the nose (at a straight's pace the car ran wide of
    // the gate after the junction's bend and went round it again).
    const scripted_driver::Pedals ahead =
        scripted_driver::Pursue(own->physics, x, z, a, b, CONTROL_MAX / 2, o_.speedKmh);
    const float bend = std::min(std::fabs(static_cast<float>(ahead.steering)) / 32767.0f, 1.0f);
    const float pace = o_.speedKmh - (o_.speedKmh - std::min(kBendKmh, o_.speedKmh)) * bend;
    scripted_driver::Pedals pedals = scripted_driver::Pursue(own->physics, x, z, a, b, CONTROL_MAX / 2, pace);
    PushOutOfStandstill(own->physics, elapsedMs, &pedals);
    const int32_t shift = BackOutOfJam(own->physics, elapsedMs, &pedals);
    const float most = kSteerPerMs * std::max(elapsedMs, 1.0f);
    steering_ = std::clamp(static_cast<float>(pedals.steering), steering_ - most, steering_ + most);
    stick.state.axes[0] = static_cast<int32_t>(std::clamp(steering_, -32768.0f, 32767.0f));
    stick.state.axes[1] = pedals.brake > 0 ? std::min<int32_t>(pedals.brake, 32767) : -pedals.throttle;
    // Low range is a toggle: the button goes down for one frame to change it.
    const bool toggle = pedals.lowRange != (gLowRange != 0) && stick.state.buttons[0] == 0;
    stick.state.buttons[0] = toggle ? KEY_DOWN_BIT : 0;
    stick.state.buttons[1] = AskRecovery(own->physics, elapsedMs) ? KEY_DOWN_BIT : 0;
    // A shift button, like the toggle, goes down for one frame a press.
    const bool released = stick.state.buttons[2] == 0 && stick.state.buttons[3] == 0;
    stick.state.buttons[2] = released && shift > 0 ? KEY_DOWN_BIT : 0;
    stick.state.buttons[3] = released && shift < 0 ? KEY_DOWN_BIT : 0;
  }

  // A car that has left the grid and then not moved its length in a second
  // (its wheels spinning in a ford, or held by another car) gets low range
  // and the whole throttle for a while, as a player would give it.
  void PushOutOfStandstill(const CarPhysics& car, float elapsedMs, scripted_driver::Pedals* pedals) {
    if (!leftGrid_) {
      if (!gridKnown_) grid_ = car.position;
      gridKnown_ = true;
      leftGrid_ = net_rules::Distance(car.position, grid_) > kGridLeft;
      lastPosition_ = car.position;
    }
    stillMs_ += elapsedMs;
    if (leftGrid_ && stillMs_ >= kStillCheckMs) {
      if (net_rules::Distance(car.position, lastPosition_) < kStillDistance && rescueMs_ <= 0.0f &&
          reverseMs_ <= 0.0f) {
        rescueMs_ = kRescueMs;
        pushedFrom_ = car.position;
      }
      lastPosition_ = car.position;
      stillMs_ = 0.0f;
    }
    // The push ends once the car rolls again: held on over a ford's bank,
    // the whole throttle in low range threw the car up the ramp well past
    // its pace and it rolled over at the bend beyond.
    if (rescueMs_ > 0.0f && 400.0f * car.velocity.Length() > kRescueEndKmh) rescueMs_ = 0.0f;
    if (rescueMs_ > 0.0f) {
      rescueMs_ -= elapsedMs;
      // A push that has run its course and left the car within its length
      // of where it began (wedged against another car or a bank, its wheels
      // spinning) is followed by backing out.
      if (rescueMs_ <= 0.0f && net_rules::Distance(car.position, pushedFrom_) < kStillDistance) {
        reverseMs_ = kReverseMs + kReverseMsPerPlayer * static_cast<float>(car.netId);
      }
      pedals->lowRange = true;
      pedals->throttle = CONTROL_MAX;
      pedals->brake = 0;
    }
  }

  // Out of a jam as a player backs out: reverse gear, half throttle and the
  // wheels turned against the way to the gate (backing, that swings the
  // nose toward it), then the forward gears again. Returns the shift to ask
  // for this frame: +1, -1 or 0.
  int32_t BackOutOfJam(const CarPhysics& car, float elapsedMs, scripted_driver::Pedals* pedals) {
    const int32_t gear = car.gearbox.gear;
    if (reverseMs_ <= 0.0f) {
      if (backing_ && gear >= 1 && gear != GEAR_REVERSE) backing_ = false;
      return backing_ ? 1 : 0;
    }
    backing_ = true;
    reverseMs_ -= elapsedMs;
    pedals->steering = -pedals->steering;
    pedals->lowRange = false;
    pedals->brake = 0;
    pedals->throttle = gear == GEAR_REVERSE ? CONTROL_MAX / 2 : 0;
    return gear == GEAR_REVERSE ? 0 : -1;
  }

  // A car on its side or roof that has come to rest is set back on its
  // wheels as a player does it: the recovery key, pressed for one frame
  // (the car takes it only while still; it is pressed again every second).
  bool AskRecovery(const CarPhysics& car, float elapsedMs) {
    recoveryMs_ = car.axisY.y < kOverturnedUp ? recoveryMs_ + elapsedMs : 0.0f;
    if (recoveryMs_ < kRecoveryWaitMs) return false;
    recoveryMs_ = 0.0f;
    return true;
  }

  // Once a second of race time: where the own car is, where it heads and
  // every car's position as this machine has it.
  void Trace(CarManagger& own, const CheckpointTracker& tracker) {
    tracedSecond_ = own.GetRaceTime() / 1000;
    Vec3 a, b;
    int32_t gate = 0;
    tracker.GetCurrentGate(&a, &b, &gate);
    std::printf("race %d s: target %d (%.1f %.1f)-(%.1f %.1f) speed %.0f km/h gear %d, cars", tracedSecond_,
                tracker.target, 3.0f * a.x, 3.0f * a.z, 3.0f * b.x, 3.0f * b.z, 400.0f * own.physics.wheelSpeed,
                own.physics.gearbox.gear);
    // Per car: player, position, HUD speed, the up axis's height (below 0
    // overturned), the cars it touched in the last frame (bits by player),
    // its gate, and on the host the ms it still keeps its own version of a
    // client's car after touching the host's.
    for (int i = 0; i < gCarList.count; ++i) {
      const CarPhysics& car = gCarList.cars[i]->physics;
      std::printf(" %d (%.1f %.1f %.1f) %.0f up %.2f touch %x gate %d hold %d", car.netId, car.position.x,
                  car.position.y, car.position.z, 400.0f * car.wheelSpeed, car.axisY.y, car.lastPartners,
                  gGameLogic.playerTrackers[car.netId].target, car.collisionHold);
    }
    std::printf("\n");
  }

  // Frames drawn for real before a kept one (the others are drawn nowhere:
  // the software renderer took most of the host's time under the
  // sanitizers, about as long as the race ran, and a frame behind by tens of
  // seconds stepped every car blind over that time: the host's own car
  // overturned and its copies of the others missed gates). The own car's
  // place is still logged in each.
  void WarmUp(MomentLog* log, bool started, int32_t startClock) {
    nowhere_.Off();
    for (int i = 0; i < kWarmFrames; ++i) {
      TimedFrame();
      const CarPhysics& own = gCarList.cars[0]->physics;
      if (started) log->Track(own, TickDiff(static_cast<uint32_t>(own.now), static_cast<uint32_t>(startClock)));
    }
  }

  // A frame, and a trace line when it took more than a second of wall time.
  // A frame after a long one steps the cars over the whole of that time on
  // the stick as it stands, before the driver sees the car again: the
  // driver brakes through it, as a player whose screen froze would (driven
  // on blind for 40 to 80 s after a drawn frame under load, the own car ran
  // off the track into places it never left).
  void TimedFrame() {
    if (lastFrameMs_ > kBlindFrameMs) {
      scripted::JoystickScript& stick = devices_.joysticks[0];
      stick.state.axes[1] = 32767;
      stick.state.buttons[0] = stick.state.buttons[1] = 0;
    }
    const auto start = Clock::now();
    RunOneFrame();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    lastFrameMs_ = static_cast<float>(ms);
    if (o_.trace && ms > 1000) std::printf("slow frame: %lld ms\n", static_cast<long long>(ms));
  }

  void KeepScreenshot(int number, const char* suffix) {
    const std::string shot = "ts_" + std::to_string(number) + ".tga";
    const std::string name = o_.frames + "-" + suffix;
    screen_pictures::KeepPicture(name, screen_pictures::ReadScreenshot(shot));
    std::remove(shot.c_str());
  }

  static std::string Counters(const char* what, const uint32_t* counts, int n) {
    std::string text = std::string(what) + " drops";
    for (int i = 0; i < n; ++i) text += " " + std::to_string(counts[i]);
    return text + "\n";
  }

  Options o_;
  Clock::time_point deadline_;
  scripted::ScriptedSource devices_;
  DrawingNowhere nowhere_;
  std::unique_ptr<FrontEnd> fe_;
  std::unique_ptr<NetFaultInjector> injector_;
  float steering_ = 0.0f;
  float stillMs_ = 0.0f;   // since the last check of whether the car moves
  Vec3 lastPosition_;      // the own car's position at that check
  float rescueMs_ = 0.0f;  // left of the low-range push out of a standstill
  Vec3 pushedFrom_;        // where the push began
  float reverseMs_ = 0.0f;  // left of backing out of a jam
  bool backing_ = false;    // out of the forward gears for it
  float recoveryMs_ = 0.0f;  // the car has lain over this long since the last recovery key
  Vec3 grid_;              // the own car's grid place, once it may drive
  bool gridKnown_ = false;
  bool leftGrid_ = false;
  int32_t tracedSecond_ = -1;
  bool resultsKept_ = false;
  float lastFrameMs_ = 0.0f;  // wall time of the last frame
  bool unload_ = false;   // the race asked for its unload
  bool stopped_ = false;  // WM_QUIT came: the run ends where it is
};

}  // namespace

int main(int argc, char** argv) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // a race whose test ended is over
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: %s --address 1..4 [--players 1..4] [--speed KMH] [--seed S] [--loss PERCENT]"
                 " [--results FILE] [--frames NAME] [--camera CAR] [--limit SECONDS] [--trace 1]"
                  " [--moments FILE] [--pace 0|1] [--hold SECONDS]\n", argv[0]);
    return 2;
  }
  char address[32];
  std::snprintf(address, sizeof address, "127.0.0.%d", options.address);
  setenv("GROLVANE_NET_ADDRESS", address, 1);
  if (options.address == 1) {
    std::string targets;
    for (int n = 2; n <= 4; ++n) targets += (n > 2 ? "," : "") + std::string("127.0.0.") + std::to_string(n);
    setenv("GROLVANE_NET_ANNOUNCE", targets.c_str(), 1);
  }
  setenv("GROLVANE_NONINTERACTIVE", "1", 1);
  SampleDataCopy data("lan-peer-" + std::to_string(options.address));
  Peer peer(options);
  bool ran = peer.Start() && (options.address == 1 ? peer.Host() : peer.Join()) && peer.Load() && peer.Race();
  if (peer.Stopped()) Peer::Fail("stopped");
  if (gEngine.loaded != 0) peer.Report();
  peer.Stop();
  return ran ? 0 : 1;
}
