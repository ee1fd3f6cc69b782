// The car controls and race keys driven by a scripted keyboard and joystick:
// MapControls' rates, the race keys' toggles, views, lights, look, pause and
// overlay, replay mode, and the clamps of the joystick axes.
#include <gtest/gtest.h>

#include <cstring>

#include "ScriptedInput.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/Joystick.h"
#include "core/Main.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"
#include "support/TempFolder.h"
#include "terrain/TerrainManagger.h"

namespace {

// The front end's default bindings, by binding index.
const uint16_t kDefaultBindings[GAMECONFIG_KEY_COUNT] = {
    203, 205, 200, 208, 45, 16, 30, 57, 21, 17, 32, 18, 46, 38, 24, 35, 28, 75, 77, 15};

// Scan codes of the default bindings and the race keys.
enum : int {
  kLeft = 203,
  kRight = 205,
  kUp = 200,
  kDown = 208,
  kX = 45,
  kQ = 16,
  kA = 30,
  kSpace = 57,
  kY = 21,
  kW = 17,
  kD = 32,
  kE = 18,
  kC = 46,
  kL = 38,
  kH = 35,
  kEnter = 28,
  kPad4 = 75,
  kPad6 = 77,
  kTab = 15,
  kEscape = 1,
  kF1 = 59,
  kF2 = 60,
  kF3 = 61,
  kF4 = 62,
  kF5 = 63,
  kF6 = 64,
  kF8 = 66,
  kPadMinus = 74,
  kPadPlus = 78,
};

class ControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    gInputManagger = InputManagger();
    gInputManagger.Init();
    gGameConfig = GameConfig();
    std::memcpy(gGameConfig.keyBindings, kDefaultBindings, sizeof kDefaultBindings);
    gGameLogic.gameMode = MODE_TROPHY;
    gGameLogic.racePhase = RACE_PHASE_RUNNING;
    gSteering = gThrottle = gBrake = gClutch = 0;
    gShiftRequest = gHandbrake = gStarter = gLowRange = gDriveSwitches = gLookAngle = 0;
    gCameraView = 0;
    gCameraDistance = 2.5f;
    std::memset(gCarLightLevels, 0, sizeof gCarLightLevels);
    gDashLightLevel = 0.0f;
    gLightIntensity = 0.3f;
    gHeadlightNear = 25.0f;
    gRaining = 0;
    gCameraCar = 0;
    gJoystickEnabled = 0;
    gCarList.Add("local");
    PlatformResetMessages();
  }
  void TearDown() override {
    gCarList.UnloadAll();
    delete gJoystickManager;
    gJoystickManager = nullptr;
    gInputManagger.Release();
    PlatformResetMessages();
  }

  // One frame with exactly these keys down.
  void Frame(std::initializer_list<int> held) {
    devices_.keyboard.Hold(held);
    HandleRaceKeys();
  }
  // A key pressed for one frame, then released for one.
  void Tap(int key) {
    Frame({key});
    Frame({});
  }
  // One physics step with these keys down (read by the frame's race keys).
  void Step(std::initializer_list<int> held) {
    Frame(held);
    MapControls();
  }
  // A joystick manager over the scripted joysticks, as the program makes it.
  void OpenJoysticks() {
    folder_.Write("Cfg/FFBEffects.cfg", "");
    gJoystickManager = new JoystickManager();
    gJoystickManager->Init();
    ASSERT_EQ(gJoystickEnabled, 1);
  }
  CarManagger* LocalCar() { return gCarList.cars[0]; }

  TempFolder folder_{"input", TempFolder::ENTER};
  scripted::ScriptedSource devices_;
};

// ---------------------------------------------------------------------------
// MapControls

TEST_F(ControlsTest, MapControlsMovesEachControlAtItsRate) {
  const struct {
    const char* name;
    int32_t* control;
    int32_t start;
    std::initializer_list<int> held;
    int32_t after;
  } cases[] = {
      {"accelerate held", &gThrottle, 0, {kUp}, 1092},
      {"accelerate released", &gThrottle, 1092, {}, 0},
      {"accelerate near full", &gThrottle, 32000, {kUp}, 32767},
      {"accelerate released from full", &gThrottle, 32767, {}, 29491},
      {"brake held", &gBrake, 5000, {kDown}, 6092},
      {"brake released", &gBrake, 3000, {}, 0},
      {"clutch held", &gClutch, 0, {kX}, 234},
      {"clutch released", &gClutch, 1000, {}, 766},
      {"clutch released near 0", &gClutch, 100, {}, 0},
      {"steer right from centre", &gSteering, 0, {kRight}, 840},
      {"steer right near full", &gSteering, 32000, {kRight}, 32019},
      {"steer right at full", &gSteering, 32767, {kRight}, 32767},
      {"steer left from centre", &gSteering, 0, {kLeft}, -840},
      {"steer left at full", &gSteering, -32768, {kLeft}, -32768},
      {"both held: right wins", &gSteering, 0, {kLeft, kRight}, 840},
      {"released near centre snaps", &gSteering, 500, {}, 0},
      {"released right of centre", &gSteering, 10000, {}, 9017},
      {"released left of centre", &gSteering, -10000, {}, -9017},
      {"released at the snap edge", &gSteering, 984, {}, 1},
      {"released inside the snap edge", &gSteering, -983, {}, 0},
  };
  for (const auto& c : cases) {
    *c.control = c.start;
    Step(c.held);
    EXPECT_EQ(*c.control, c.after) << c.name;
  }
}

TEST_F(ControlsTest, KeyboardPedalsReachFullInThirtyOneStepsAndEmptyInTen) {
  for (int step = 0; step < 30; ++step) Step({kUp});
  EXPECT_EQ(gThrottle, 32760);
  Step({kUp});
  EXPECT_EQ(gThrottle, 32767);
  for (int step = 0; step < 9; ++step) Step({});
  EXPECT_EQ(gThrottle, 3283);
  Step({});
  EXPECT_EQ(gThrottle, 7);
}

TEST_F(ControlsTest, SteeringOnJoystickButtonsDoesNotStopTheKeyboardPedals) {
  devices_.joysticks.resize(1);
  OpenJoysticks();
  gGameConfig.keyBindings[BIND_STEER_LEFT] = 280;
  gGameConfig.keyBindings[BIND_STEER_RIGHT] = 281;
  Step({kUp});
  EXPECT_EQ(gSteering, 0);
  EXPECT_EQ(gThrottle, 1092);
}

TEST_F(ControlsTest, JoystickButtonsDriveHeldControlsWhileDown) {
  devices_.joysticks.resize(1);
  OpenJoysticks();
  gGameConfig.keyBindings[BIND_THROTTLE] = 280 + 1;
  gGameConfig.keyBindings[BIND_STEER_LEFT] = 280 + 4;
  gGameConfig.keyBindings[BIND_STEER_RIGHT] = 280 + 2;
  gGameConfig.keyBindings[BIND_HANDBRAKE] = 280 + 3;
  devices_.joysticks[0].state.buttons[1] = KEY_DOWN_BIT;
  devices_.joysticks[0].state.buttons[2] = KEY_DOWN_BIT;
  devices_.joysticks[0].state.buttons[3] = KEY_DOWN_BIT;
  Step({});
  Step({});
  EXPECT_EQ(gThrottle, 2184);
  EXPECT_EQ(gSteering, 1658);
  EXPECT_EQ(gHandbrake, HANDBRAKE_ON);
  gJoystickEnabled = 0;  // joystick bindings are ignored while joysticks are off
  Step({});
  EXPECT_EQ(gThrottle, 2184);
  EXPECT_EQ(gHandbrake, 0);
}

// ---------------------------------------------------------------------------
// Race keys

TEST_F(ControlsTest, SwitchKeysToggleTheirBitsOnEachPress) {
  const struct {
    int key;
    int32_t* word;
    int32_t value;
  } toggles[] = {
      {kEnter, &gDriveSwitches, DRIVE_BIT7},
      {kD, &gDriveSwitches, DRIVE_CENTRE},
      {kE, &gDriveSwitches, DRIVE_FRONT_DIFFERENTIAL},
      {kC, &gDriveSwitches, DRIVE_REAR_DIFFERENTIAL},
      {kW, &gLowRange, 1},
  };
  for (const auto& toggle : toggles) {
    *toggle.word = 0;
    Frame({toggle.key});
    EXPECT_EQ(*toggle.word, toggle.value) << "key " << toggle.key;
    Frame({toggle.key});  // held: no further toggle
    Frame({toggle.key});
    EXPECT_EQ(*toggle.word, toggle.value) << "key " << toggle.key;
    Frame({});
    Tap(toggle.key);
    EXPECT_EQ(*toggle.word, 0) << "key " << toggle.key;
  }
}

TEST_F(ControlsTest, ShiftKeysRequestOneGearForOneFrame) {
  Frame({kQ});
  EXPECT_EQ(gShiftRequest, 1);
  Frame({kQ});
  EXPECT_EQ(gShiftRequest, 0);
  Frame({});
  Frame({kA});
  EXPECT_EQ(gShiftRequest, -1);
  Frame({});
  EXPECT_EQ(gShiftRequest, 0);
}

TEST_F(ControlsTest, HandbrakeAndStarterFollowTheirKeys) {
  Frame({kSpace, kY});
  EXPECT_EQ(gHandbrake, HANDBRAKE_ON);
  EXPECT_EQ(gStarter, 1);
  Frame({kSpace});
  EXPECT_EQ(gHandbrake, HANDBRAKE_ON);
  EXPECT_EQ(gStarter, 0);
  Frame({});
  EXPECT_EQ(gHandbrake, 0);
}

TEST_F(ControlsTest, ViewKeysChooseTheirViewsAndTheHeadlightStart) {
  const struct {
    int key;
    int view;
    float headlightNear;
  } views[] = {
      {kF2, 3, 25.0f}, {kF4, 5, 1.0f},  {kF3, 4, 25.0f}, {kF5, 6, 1.0f},
      {kF1, 0, 25.0f}, {kF6, 1, 25.0f}, {kF6, 2, 25.0f}, {kF6, 1, 25.0f},
  };
  for (const auto& view : views) {
    Tap(view.key);
    EXPECT_EQ(gCameraView, view.view) << "key " << view.key;
    EXPECT_EQ(gHeadlightNear, view.headlightNear) << "key " << view.key;
  }
}

TEST_F(ControlsTest, LightsKeyTogglesAllFiveLamps) {
  gCarLightLevels[2] = 0.9f;
  Tap(kL);
  EXPECT_FLOAT_EQ(gCarLightLevels[0], 0.8f);
  EXPECT_FLOAT_EQ(gCarLightLevels[1], 0.8f);
  EXPECT_EQ(gCarLightLevels[2], 0.0f);
  EXPECT_FLOAT_EQ(gCarLightLevels[3], 0.8f);
  EXPECT_FLOAT_EQ(gDashLightLevel, 0.8f);
  Tap(kL);
  EXPECT_EQ(gCarLightLevels[0], 0.0f);
  EXPECT_EQ(gCarLightLevels[1], 0.0f);
  EXPECT_FLOAT_EQ(gCarLightLevels[2], 0.8f);
  EXPECT_EQ(gCarLightLevels[3], 0.0f);
  EXPECT_EQ(gDashLightLevel, 0.0f);
}

TEST_F(ControlsTest, LookTurnsInStepsOfNineUpToItsLimitsAndReturns) {
  for (int frame = 0; frame < 20; ++frame) Frame({kPad4});
  EXPECT_EQ(gLookAngle, -108);
  Frame({});
  EXPECT_EQ(gLookAngle, -99);
  for (int frame = 0; frame < 40; ++frame) Frame({kPad6});
  EXPECT_EQ(gLookAngle, 117);
  for (int frame = 0; frame < 12; ++frame) Frame({});
  EXPECT_EQ(gLookAngle, 9);
  Frame({});
  EXPECT_EQ(gLookAngle, 0);
  Frame({});
  EXPECT_EQ(gLookAngle, 0);
}

TEST_F(ControlsTest, KeypadMovesTheCameraDistanceBetweenItsLimits) {
  Frame({kPadMinus});
  EXPECT_EQ(gCameraDistance, 2.5f);
  for (int frame = 0; frame < 100; ++frame) Frame({kPadPlus});
  EXPECT_EQ(gCameraDistance, 75.5f);
  Frame({kPadMinus});
  EXPECT_EQ(gCameraDistance, 74.5f);
}

TEST_F(ControlsTest, EscapePausesOnlyWhileTheRaceRuns) {
  gGameLogic.racePhase = RACE_PHASE_FINISH;
  Tap(kEscape);
  EXPECT_EQ(LocalCar()->screenMode, HUD_SCREEN_RACE);
  gGameLogic.racePhase = RACE_PHASE_RUNNING;
  Tap(kEscape);
  EXPECT_EQ(LocalCar()->screenMode, HUD_SCREEN_PAUSE);
}

// The pause menu and the results take their keys later in the same frame:
// the race keys leave every press to them, Escape included.
TEST_F(ControlsTest, PauseMenuAndResultsKeepTheirKeys) {
  for (const uint8_t screen : {HUD_SCREEN_PAUSE, HUD_SCREEN_RESULTS}) {
    SCOPED_TRACE(int(screen));
    LocalCar()->screenMode = screen;
    for (const int key : {kEscape, kTab}) {
      Frame({key});
      EXPECT_EQ(LocalCar()->screenMode, screen);
      EXPECT_EQ(gInputManagger.PollKey(), key);
      Frame({});
    }
  }
}

TEST_F(ControlsTest, OverlayOpensOnlyWhileTheRaceRuns) {
  Tap(kTab);
  EXPECT_EQ(LocalCar()->screenMode, HUD_SCREEN_MAP);
  gGameLogic.racePhase = RACE_PHASE_START;
  Tap(kTab);
  EXPECT_EQ(LocalCar()->screenMode, HUD_SCREEN_RACE);
  Tap(kTab);
  EXPECT_EQ(LocalCar()->screenMode, HUD_SCREEN_RACE);
}

TEST_F(ControlsTest, EscapeLeavesARaceStartedAsReplay) {
  gGameConfig.gameModeType = MODE_REPLAY;
  Tap(kEscape);
  EXPECT_EQ(LocalCar()->screenMode, HUD_SCREEN_RACE);
  Message message;
  ASSERT_TRUE(PeekMessage(&message));
  EXPECT_EQ(message.message, uint32_t(WM_UNLOAD));
}

TEST_F(ControlsTest, NoRaceKeyWorksInReplayMode) {
  gGameLogic.gameMode = MODE_REPLAY;
  gShiftRequest = 1;
  for (int key : {kEscape, kTab, kEnter, kW, kL, kF3, kQ, kF8}) Tap(key);
  Frame({kSpace, kY, kPad4, kPadPlus});
  EXPECT_EQ(LocalCar()->screenMode, HUD_SCREEN_RACE);
  EXPECT_EQ(gDriveSwitches, 0);
  EXPECT_EQ(gLowRange, 0);
  EXPECT_EQ(gCarLightLevels[0], 0.0f);
  EXPECT_EQ(gCameraView, 0);
  EXPECT_EQ(gShiftRequest, 1);
  EXPECT_EQ(gHandbrake, 0);
  EXPECT_EQ(gStarter, 0);
  EXPECT_EQ(gLookAngle, 0);
  EXPECT_EQ(gCameraDistance, 2.5f);
  Message message;
  EXPECT_FALSE(PeekMessage(&message));
}

TEST_F(ControlsTest, CameraCarKeyWrapsAtTheCarsInTheList) {
  gNetGameInfo.actualNumberOfPlayers = 4;  // the lobby's count does not decide
  gCarList.Add("other");
  Tap(kF8);
  EXPECT_EQ(gCameraCar, 1);
  Tap(kF8);
  EXPECT_EQ(gCameraCar, 0);
  gCameraCar = 7;  // stale from an earlier race
  Tap(kF8);
  EXPECT_EQ(gCameraCar, 0);
}

TEST_F(ControlsTest, UnboundAndOutOfRangeBindingsNeverFire) {
  devices_.joysticks.resize(2);
  for (auto& joystick : devices_.joysticks) joystick.buttonCount = 32;
  OpenJoysticks();
  gGameConfig.keyBindings[BIND_LIGHTS] = 255;
  gGameConfig.keyBindings[BIND_OVERLAY] = 344;
  gGameConfig.keyBindings[BIND_SHIFT_UP] = 0xFFFF;
  gGameConfig.keyBindings[BIND_HANDBRAKE] = 400;
  gGameConfig.keyBindings[BIND_THROTTLE] = 255;
  gGameConfig.keyBindings[BIND_STEER_RIGHT] = 1000;
  gGameConfig.keyBindings[BIND_STEER_LEFT] = 255;
  for (auto& joystick : devices_.joysticks) {
    std::memset(joystick.state.buttons, KEY_DOWN_BIT, sizeof joystick.state.buttons);
  }
  gThrottle = 700;
  gSteering = 5000;
  Step({});
  Step({});
  EXPECT_EQ(gCarLightLevels[0], 0.0f);
  EXPECT_EQ(LocalCar()->screenMode, HUD_SCREEN_RACE);
  EXPECT_EQ(gShiftRequest, 0);
  EXPECT_EQ(gHandbrake, 0);
  EXPECT_EQ(gThrottle, 700);
  EXPECT_EQ(gSteering, 5000);
  // The last button code is still a binding.
  gGameConfig.keyBindings[BIND_HANDBRAKE] = 343;
  Step({});
  EXPECT_EQ(gHandbrake, HANDBRAKE_ON);
}

TEST_F(ControlsTest, JoystickAxesAreClampedToTheControlRanges) {
  devices_.joysticks.resize(1);
  devices_.joysticks[0].axisCount = 3;  // a wheel with two pedals
  OpenJoysticks();
  gGameConfig.keyBindings[BIND_STEER_LEFT] = 256;   // axis 0, negative half
  gGameConfig.keyBindings[BIND_STEER_RIGHT] = 257;  // axis 0, positive half
  gGameConfig.keyBindings[BIND_THROTTLE] = 258;     // axis 1, negative half
  gGameConfig.keyBindings[BIND_BRAKE] = 260;        // axis 2, negative half
  gGameConfig.keyBindings[BIND_CLUTCH] = 261;       // axis 2, positive half
  const struct {
    int32_t raw[3];
    int32_t steering, throttle, brake, clutch;
  } cases[] = {
      {{32767, 32767, 32767}, 32767, 0, 0, 0},  // full right stays right
      {{-32768, -32768, -32768}, -32768, 32767, 32767, 777},
      {{0, 0, 0}, 0, 16384, 16384, 777},  // pedal axes half way
      {{16384, 32767, 32767}, 16384, 0, 0, 0},
  };
  for (const auto& c : cases) {
    std::copy(c.raw, c.raw + 3, devices_.joysticks[0].state.axes);
    gClutch = 777;
    Frame({});
    EXPECT_EQ(gSteering, c.steering) << c.raw[0];
    EXPECT_EQ(gThrottle, c.throttle) << c.raw[1];
    EXPECT_EQ(gBrake, c.brake) << c.raw[2];
    EXPECT_EQ(gClutch, c.clutch) << c.raw[2];
  }
}

TEST_F(ControlsTest, HalfAxisOnAnAxisAtRestSetsItsControlToZeroEveryFrame) {
  devices_.joysticks.resize(1);
  OpenJoysticks();
  gGameConfig.keyBindings[BIND_THROTTLE] = 259;  // axis 1, positive half
  gGameConfig.keyBindings[BIND_BRAKE] = 258;     // axis 1, negative half
  gThrottle = 5000;
  gBrake = 5000;
  Frame({});
  EXPECT_EQ(gThrottle, 0);
  EXPECT_EQ(gBrake, 0);
}

TEST_F(ControlsTest, OneShotJoystickButtonsActOnThePressOnly) {
  devices_.joysticks.resize(1);
  OpenJoysticks();
  gGameConfig.keyBindings[BIND_LIGHTS] = 280 + 5;
  devices_.joysticks[0].state.buttons[5] = KEY_DOWN_BIT;
  Frame({});
  Frame({});
  Frame({});
  EXPECT_FLOAT_EQ(gCarLightLevels[0], 0.8f);
}

}  // namespace
