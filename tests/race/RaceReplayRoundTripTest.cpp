// A single-player race of the sample event as the main loop runs it: frames
// of Engine::Frame on a fake clock with one stalled frame, the driver on the
// scripted keyboard. Escape opens the pause menu, the pointer chooses leave
// and then yes in the confirmation box; the race posts one unload, and the
// unload writes "saved\AUTOSAVE.rpl". Handed back as the menu hands over a
// chosen replay, the file loads the race in replay mode, and its playback
// through Engine::Frame reproduces the car's state at every physics clock
// the race showed at the end of a frame. A replay kept with the bar's save
// is chosen the same way and played from its start with the bar's play.
// Runs in a folder of its own beside the sample data: nothing is written
// into the shared data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../core/ScriptedInput.h"
#include "car/CarManagger.h"
#include "car/CarSteps.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "hud/Hud.h"
#include "physics/CarPhysics.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/GlTestSupport.h"
#include "render/NullPolygonSink.h"
#include "render/opengl/PolygonManager.h"
#include "support/CarStepImage.h"
#include "support/SampleDataCopy.h"
#include "support/SampleRace.h"

namespace {

namespace fs = std::filesystem;

using car_step::FirstDifference;
using car_step::Image;
using car_step::StepImage;

// Scan codes of the driver's keys.
enum : uint8_t { KEY_ESC = 1, KEY_UP_ARROW = 200, KEY_LEFT_ARROW = 203, KEY_RIGHT_ARROW = 205,
                 KEY_DOWN_ARROW = 208 };
constexpr int kRacingCountdown = 4;
// Frame lengths of the race in turn: zero, one or two steps a frame.
constexpr uint32_t kFrameLengths[] = {16, 12, 14, 30, 8, 20};
constexpr uint32_t kStallMs = 3500;   // one frame far past the catch-up limit
constexpr int kFramesBeforeStall = 90;
constexpr int kFramesAfterStall = 60;
constexpr uint32_t kPlaybackFrameMs = PHYSICS_STEP_MS;  // one step a frame

uint32_t gTick = 0;
uint32_t Tick() { return gTick; }

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RaceReplayRoundTrip : public gl_test::DisplayTest {
 protected:
  void SetUp() override {
    gl_test::DisplayTest::SetUp();
    folder = std::make_unique<SampleDataCopy>("race_replay_round_trip");
    data = folder->Data();
    PlatformResetMessages();
    gTick = 1000000;
    PlatformSetTickSource(Tick);
  }
  void TearDown() override {
    drawing.Off();
    if (gEngine.loaded != 0) gEngine.Unload();
    gInputManagger.Release();
    gInputManagger = InputManagger();
    ResetControls();
    gReplayCommand = 0;
    gReplayFileChosen = 0;
    gChosenReplayFile[0] = '\0';
    gGameConfig = GameConfig{};
    PlatformResetMessages();
    PlatformSetTickSource(nullptr);
    folder.reset();
    gl_test::DisplayTest::TearDown();
  }

  // The menu's set-up of the sample event, the arrows bound to the pedals
  // and the steering, every other binding free.
  static void Configure(uint8_t mode) {
    gGameConfig = GameConfig{};
    sample_race::Configure("green", 480, mode);
    gGameConfig.farPlane = 60.0f;  // a short view keeps every frame quick to draw
    for (uint16_t& binding : gGameConfig.keyBindings) binding = BINDING_CODE_END;
    gGameConfig.keyBindings[BIND_THROTTLE] = KEY_UP_ARROW;
    gGameConfig.keyBindings[BIND_BRAKE] = KEY_DOWN_ARROW;
    gGameConfig.keyBindings[BIND_STEER_LEFT] = KEY_LEFT_ARROW;
    gGameConfig.keyBindings[BIND_STEER_RIGHT] = KEY_RIGHT_ARROW;
  }

  void Load() {
    ResetControls();
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gEngine.loaded, 1);
    ASSERT_EQ(gCarList.count, 1);
    car = gCarList.cars[0];
    ASSERT_NE(car->hud, nullptr);
    gInputManagger.Release();
    gInputManagger = InputManagger();
    gInputManagger.Init();
    // The frames' triangles go nowhere: the race does not depend on what
    // is drawn.
    drawing.On();
  }
  // The display's own drawing back, before the race is unloaded.
  void Unload() {
    drawing.Off();
    gEngine.Unload();
  }

  void Frame(uint32_t ms) {
    gTick += ms;
    gEngine.Frame();
  }

  // The keys the driver holds for the frame: the throttle but for a brake
  // now and then, and the arrow toward the target marker's side.
  void Drive(int frame) {
    const CarPhysics& physics = car->physics;
    Vec3 front{-physics.axisX.x, 0.0f, -physics.axisX.z};  // the car's front is -axisX
    Vec3 to{3.0f * gTargetMarker[0] - physics.position.x, 0.0f,
            3.0f * gTargetMarker[1] - physics.position.z};
    Vec3 c;
    front.CrossTo(&c, to);
    const float left = c.y;  // > 0: the marker is to the left
    const bool braking = frame % 50 >= 44;
    const int pedal = braking ? KEY_DOWN_ARROW : KEY_UP_ARROW;
    const float deadBand = 0.1f * std::sqrt(to.Dot(to));
    if (left > deadBand) {
      devices.keyboard.Hold({pedal, KEY_LEFT_ARROW});
    } else if (left < -deadBand) {
      devices.keyboard.Hold({pedal, KEY_RIGHT_ARROW});
    } else {
      devices.keyboard.Hold({pedal});
    }
  }

  // The frame's end state, kept under its physics clock while it was
  // recorded: the first frame's at that clock, the one that ran the step.
  // Every frame's pose normalises the wheels' axles again, and the next step
  // sets them afresh, so a later frame that runs no step (8 and 12 ms against
  // the 14 ms step) left an axle a rounding away from the one the playback's
  // frame that ran the step leaves (the rear axles at size 0.7, clock 2436).
  void KeepRecorded() {
    if (car->replay.state != REPLAY_RECORDING || car->replay.blockCount == 0) return;
    recorded.emplace(car->physics.physicsClock, StepImage(car->physics));
  }

  void PointAt(const HudSprite& s) { PointAt(s.x + s.w / 2, s.y + s.h / 2); }
  void PointAt(float x, float y) {
    devices.mouse.next.dx = static_cast<int>(x) - gInputManagger.mouseX;
    devices.mouse.next.dy = static_cast<int>(y) - gInputManagger.mouseY;
  }
  // A left click over two frames, the press and the release.
  void Click(uint32_t ms) {
    devices.mouse.Left(true);
    Frame(ms);
    devices.mouse.Left(false);
    Frame(ms);
  }

  fs::path data;  // the shared data folder
  std::unique_ptr<SampleDataCopy> folder;
  scripted::ScriptedSource devices;
  CarManagger* car = nullptr;
  DrawingNowhere drawing;
  std::map<int32_t, Image> recorded;
};

TEST_F(RaceReplayRoundTrip, ALeftRaceIsAutosavedAndItsReplayReproducesIt) {
  Configure(MODE_TROPHY);
  ASSERT_NO_FATAL_FAILURE(Load());

  // The start, then the race with one stalled frame.
  int frames = 0;
  for (; frames < 2000 && gStartCountdown < kRacingCountdown; ++frames) Frame(kFrameLengths[0]);
  ASSERT_EQ(gStartCountdown, kRacingCountdown);
  ASSERT_EQ(car->replay.state, REPLAY_RECORDING);
  for (int i = 0; i < kFramesBeforeStall + 1 + kFramesAfterStall; ++i) {
    Drive(i);
    const int32_t before = car->physics.physicsClock;
    if (i == kFramesBeforeStall) {
      Frame(kStallMs);
      // The stall catches up the limit's lag and no more, in whole steps.
      const int32_t advanced = car->physics.physicsClock - before;
      EXPECT_LE(advanced, CarPhysics::CATCH_UP_LIMIT_MS + PHYSICS_STEP_MS);
      EXPECT_GT(advanced, CarPhysics::CATCH_UP_LIMIT_MS - 2 * PHYSICS_STEP_MS);
      EXPECT_EQ(advanced % PHYSICS_STEP_MS, 0);
    } else {
      Frame(kFrameLengths[i % std::size(kFrameLengths)]);
    }
    KeepRecorded();
  }
  ASSERT_EQ(gGameLogic.racePhase, RACE_PHASE_RUNNING);
  const Vec3 position = car->physics.position;
  std::printf("raced to clock %d, %zu frame ends recorded, car at (%.1f, %.1f), %.1f on the HUD\n",
              car->physics.physicsClock, recorded.size(), static_cast<double>(position.x),
              static_cast<double>(position.z), static_cast<double>(400.0f * car->physics.wheelSpeed));
  EXPECT_GT(400.0f * car->physics.wheelSpeed, 5.0f) << "the car is under way";

  // Escape opens the pause menu, which holds the car and the recording.
  devices.keyboard.Hold({KEY_ESC});
  Frame(14);
  EXPECT_EQ(car->screenMode, HUD_SCREEN_PAUSE);
  EXPECT_EQ(car->replay.state, REPLAY_RECORDING_PAUSED);
  devices.keyboard.Hold({});
  Frame(14);
  // The arrow keys reach the menu through the whole frame.
  const uint8_t hovered = car->hud->hoverItem;
  devices.keyboard.Hold({KEY_DOWN_ARROW});
  Frame(14);
  devices.keyboard.Hold({});
  EXPECT_NE(car->hud->hoverItem, hovered) << "Down moves the menu's light";
  EXPECT_EQ(car->screenMode, HUD_SCREEN_PAUSE);
  const int32_t pausedClock = car->physics.physicsClock;
  const HudSprite& leave = car->hud->sprites[car->hud->quickMenuBase + 3];
  PointAt(leave);
  Frame(40);
  EXPECT_EQ(car->hud->hoverItem, 0) << "leave under the pointer";
  Click(40);
  ASSERT_EQ(car->hud->boxState, 2) << "leaving asks first";
  EXPECT_EQ(car->physics.physicsClock, pausedClock) << "the paused car stands";
  EXPECT_EQ(PlatformDiscardMessages(WM_UNLOAD), 0);

  // Yes in the confirmation box: the confirming frame and the next leave,
  // with one unload request between them.
  const Hud& hud = *car->hud;
  const HudSprite& yes = hud.sprites[hud.replayBase + 25];  // the box's confirm button
  const float bottom = static_cast<float>(hud.boxY + hud.boxHeight) - 6.0f;
  const float middle = static_cast<float>(hud.boxX + hud.boxWidth / 2);
  PointAt(middle - 5.0f - yes.w / 2, bottom - yes.h / 2);
  Frame(40);
  Click(40);
  EXPECT_EQ(car->hud->boxState, 0);
  Frame(14);
  KeepRecorded();
  EXPECT_EQ(PlatformDiscardMessages(WM_UNLOAD), 1) << "the race leaves once";
  // The main loop's unload, which writes the autosave.
  const size_t recordedSteps = recorded.size();
  const int32_t lastClock = recorded.rbegin()->first;
  Unload();
  ASSERT_TRUE(fs::is_regular_file("Saved/AUTOSAVE.rpl"));
  // This race's autosave never lands in the shared folder (other races' may).
  EXPECT_NE(FileBytes(data / "Saved" / "AUTOSAVE.rpl"), FileBytes("Saved/AUTOSAVE.rpl"));
  EXPECT_EQ(gGameConfig.gameModeType, MODE_TROPHY);

  // The menu's replay path: the chosen file in replay mode.
  std::snprintf(gChosenReplayFile, sizeof gChosenReplayFile, "%s", "saved\\AUTOSAVE.rpl");
  gReplayFileChosen = 1;
  gGameConfig.gameModeType = MODE_REPLAY;
  ASSERT_NO_FATAL_FAILURE(Load());
  EXPECT_EQ(gGameLogic.gameMode, MODE_REPLAY);
  EXPECT_EQ(car->screenMode, HUD_SCREEN_REPLAY);
  ASSERT_GT(car->replay.blockCount, 0);
  EXPECT_EQ(car->replay.endClock, lastClock);

  // The replay bar's play, then frames until the playback's end, each
  // frame's state against the race's at the same clock.
  gReplayCommand = REPLAY_COMMAND_PLAY;
  size_t compared = 0;
  int playbackFrames = 0;
  for (; playbackFrames < 2000 && car->replay.IsAtEnd() == 0; ++playbackFrames) {
    Frame(kPlaybackFrameMs);
    const auto found = recorded.find(car->physics.physicsClock);
    if (found == recorded.end()) continue;
    ASSERT_EQ(StepImage(car->physics), found->second)
        << "clock " << found->first << ": "
        << FirstDifference(StepImage(car->physics), found->second);
    ++compared;
  }
  EXPECT_EQ(car->replay.IsAtEnd(), 1);
  EXPECT_EQ(car->physics.physicsClock, lastClock);
  EXPECT_EQ(compared, recordedSteps) << "every frame end of the race was played";
  std::printf("played %zu compared clocks in %d frames\n", compared, playbackFrames);
}

// The player's way to a replay: a short race, its autosave chosen in the
// menu and kept with the bar's save, then the saved file chosen in the
// menu; its replay stands at the start until the bar's play, pressed with
// the pointer, and then drives the race to its end.
TEST_F(RaceReplayRoundTrip, AReplaySavedOnTheBarIsChosenAndPlayedFromTheMenu) {
  Configure(MODE_TROPHY);
  ASSERT_NO_FATAL_FAILURE(Load());
  for (int i = 0; i < 2000 && gStartCountdown < kRacingCountdown; ++i) Frame(16);
  ASSERT_EQ(gStartCountdown, kRacingCountdown);
  for (int i = 0; i < 150; ++i) {
    Drive(i);
    Frame(16);
  }
  devices.keyboard.Hold({});
  const int32_t lastClock = car->physics.physicsClock;
  Unload();
  ASSERT_TRUE(fs::is_regular_file("Saved/AUTOSAVE.rpl"));

  // The autosave watched from the menu and saved with the bar's save.
  std::snprintf(gChosenReplayFile, sizeof gChosenReplayFile, "%s", "saved\\AUTOSAVE.rpl");
  gReplayFileChosen = 1;
  gGameConfig.gameModeType = MODE_REPLAY;
  ASSERT_NO_FATAL_FAILURE(Load());
  ASSERT_EQ(car->screenMode, HUD_SCREEN_REPLAY);
  for (int i = 0; i < 10; ++i) Frame(16);
  const Hud* hud = car->hud;
  PointAt(hud->sprites[hud->replayBase + 7 + 1]);  // item 1, the save
  Frame(16);
  ASSERT_EQ(hud->hoverItem, 1) << "save under the pointer";
  Click(16);
  ASSERT_TRUE(fs::is_regular_file("Saved/REPLAY01.rpl"));
  Unload();
  EXPECT_TRUE(fs::is_regular_file("Saved/REPLAY01.rpl"));

  // The saved replay chosen in the menu: it waits at its start for play.
  std::snprintf(gChosenReplayFile, sizeof gChosenReplayFile, "%s", "saved\\REPLAY01.rpl");
  gReplayFileChosen = 1;
  gGameConfig.gameModeType = MODE_REPLAY;
  ASSERT_NO_FATAL_FAILURE(Load());
  EXPECT_EQ(gGameLogic.gameMode, MODE_REPLAY);
  EXPECT_EQ(gGameLogic.recordedMode, MODE_TROPHY);
  ASSERT_EQ(car->screenMode, HUD_SCREEN_REPLAY);
  ASSERT_GT(car->replay.blockCount, 0);
  EXPECT_EQ(car->replay.endClock, lastClock);
  for (int i = 0; i < 30; ++i) Frame(16);
  const int32_t startClock = car->physics.physicsClock;
  for (int i = 0; i < 30; ++i) Frame(16);
  EXPECT_EQ(car->physics.physicsClock, startClock) << "nothing plays before play";
  EXPECT_EQ(car->replay.state, REPLAY_PLAYING_PAUSED);

  hud = car->hud;
  PointAt(hud->sprites[hud->replayBase + 7 + REPLAY_COMMAND_PLAY]);
  Frame(16);
  ASSERT_EQ(hud->hoverItem, REPLAY_COMMAND_PLAY) << "play under the pointer";
  Click(16);
  EXPECT_EQ(car->replay.state, REPLAY_PLAYING);
  for (int i = 0; i < 60; ++i) Frame(16);
  EXPECT_GT(car->physics.physicsClock, startClock + 800) << "the replay plays";
  for (int i = 0; i < 2000 && car->replay.IsAtEnd() == 0; ++i) Frame(16);
  EXPECT_EQ(car->replay.IsAtEnd(), 1);
  EXPECT_EQ(car->physics.physicsClock, lastClock) << "to the end of the race";
}

}  // namespace
