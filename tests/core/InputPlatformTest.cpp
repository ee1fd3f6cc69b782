// The SDL side of the input devices: the scan-code table against the
// DirectInput numbering, hat positions, and effect descriptions as SDL gets them.
#include <gtest/gtest.h>

#include <set>

#include "platform/InputSdl.h"
#include "platform/Platform.h"

namespace {

TEST(InputPlatform, ScanCodesFollowTheDirectInputNumbering) {
  const struct {
    SDL_Scancode sdl;
    int directInput;
  } keys[] = {
      {SDL_SCANCODE_ESCAPE, 1},
      {SDL_SCANCODE_1, 2},
      {SDL_SCANCODE_9, 10},
      {SDL_SCANCODE_0, 11},
      {SDL_SCANCODE_MINUS, 12},
      {SDL_SCANCODE_EQUALS, 13},
      {SDL_SCANCODE_BACKSPACE, 14},
      {SDL_SCANCODE_TAB, 15},
      {SDL_SCANCODE_Q, 16},
      {SDL_SCANCODE_W, 17},
      {SDL_SCANCODE_E, 18},
      {SDL_SCANCODE_Y, 21},
      {SDL_SCANCODE_O, 24},
      {SDL_SCANCODE_P, 25},
      {SDL_SCANCODE_LEFTBRACKET, 26},
      {SDL_SCANCODE_RIGHTBRACKET, 27},
      {SDL_SCANCODE_RETURN, 28},
      {SDL_SCANCODE_LCTRL, 29},
      {SDL_SCANCODE_A, 30},
      {SDL_SCANCODE_D, 32},
      {SDL_SCANCODE_H, 35},
      {SDL_SCANCODE_L, 38},
      {SDL_SCANCODE_SEMICOLON, 39},
      {SDL_SCANCODE_APOSTROPHE, 40},
      {SDL_SCANCODE_GRAVE, 41},
      {SDL_SCANCODE_LSHIFT, 42},
      {SDL_SCANCODE_BACKSLASH, 43},
      {SDL_SCANCODE_Z, 44},
      {SDL_SCANCODE_X, 45},
      {SDL_SCANCODE_C, 46},
      {SDL_SCANCODE_M, 50},
      {SDL_SCANCODE_COMMA, 51},
      {SDL_SCANCODE_PERIOD, 52},
      {SDL_SCANCODE_SLASH, 53},
      {SDL_SCANCODE_RSHIFT, 54},
      {SDL_SCANCODE_KP_MULTIPLY, 55},
      {SDL_SCANCODE_LALT, 56},
      {SDL_SCANCODE_SPACE, 57},
      {SDL_SCANCODE_CAPSLOCK, 58},
      {SDL_SCANCODE_F1, 59},
      {SDL_SCANCODE_F6, 64},
      {SDL_SCANCODE_F8, 66},
      {SDL_SCANCODE_F10, 68},
      {SDL_SCANCODE_NUMLOCKCLEAR, 69},
      {SDL_SCANCODE_SCROLLLOCK, 70},
      {SDL_SCANCODE_KP_7, 71},
      {SDL_SCANCODE_KP_MINUS, 74},
      {SDL_SCANCODE_KP_4, 75},
      {SDL_SCANCODE_KP_5, 76},
      {SDL_SCANCODE_KP_6, 77},
      {SDL_SCANCODE_KP_PLUS, 78},
      {SDL_SCANCODE_KP_1, 79},
      {SDL_SCANCODE_KP_0, 82},
      {SDL_SCANCODE_KP_PERIOD, 83},
      {SDL_SCANCODE_NONUSBACKSLASH, 86},
      {SDL_SCANCODE_F11, 87},
      {SDL_SCANCODE_F12, 88},
      {SDL_SCANCODE_KP_ENTER, 156},
      {SDL_SCANCODE_RCTRL, 157},
      {SDL_SCANCODE_KP_DIVIDE, 181},
      {SDL_SCANCODE_PRINTSCREEN, 183},
      {SDL_SCANCODE_RALT, 184},
      {SDL_SCANCODE_PAUSE, 197},
      {SDL_SCANCODE_HOME, 199},
      {SDL_SCANCODE_UP, 200},
      {SDL_SCANCODE_PAGEUP, 201},
      {SDL_SCANCODE_LEFT, 203},
      {SDL_SCANCODE_RIGHT, 205},
      {SDL_SCANCODE_END, 207},
      {SDL_SCANCODE_DOWN, 208},
      {SDL_SCANCODE_PAGEDOWN, 209},
      {SDL_SCANCODE_INSERT, 210},
      {SDL_SCANCODE_DELETE, 211},
      {SDL_SCANCODE_LGUI, 219},
      {SDL_SCANCODE_RGUI, 220},
      {SDL_SCANCODE_APPLICATION, 221},
  };
  for (const auto& key : keys) {
    EXPECT_EQ(DirectInputScanCode(key.sdl), key.directInput) << SDL_GetScancodeName(key.sdl);
  }
  EXPECT_EQ(DirectInputScanCode(SDL_SCANCODE_UNKNOWN), 0);
  EXPECT_EQ(DirectInputScanCode(SDL_SCANCODE_AUDIOPLAY), 0);
}

TEST(InputPlatform, EveryLetterDigitAndFunctionKeyHasItsOwnKeyboardCode) {
  std::set<int> codes;
  int mapped = 0;
  for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
    const int code = DirectInputScanCode(SDL_Scancode(sdl));
    if (code == 0) continue;
    ++mapped;
    EXPECT_LT(code, 230) << "keyboard binding codes end at 229";
    EXPECT_TRUE(codes.insert(code).second) << "code " << code << " used twice";
  }
  for (int sdl = SDL_SCANCODE_A; sdl <= SDL_SCANCODE_0; ++sdl) {
    EXPECT_NE(DirectInputScanCode(SDL_Scancode(sdl)), 0) << SDL_GetScancodeName(SDL_Scancode(sdl));
  }
  for (int sdl = SDL_SCANCODE_F1; sdl <= SDL_SCANCODE_F12; ++sdl) {
    EXPECT_NE(DirectInputScanCode(SDL_Scancode(sdl)), 0) << SDL_GetScancodeName(SDL_Scancode(sdl));
  }
  for (int sdl = SDL_SCANCODE_KP_DIVIDE; sdl <= SDL_SCANCODE_KP_PERIOD; ++sdl) {
    EXPECT_NE(DirectInputScanCode(SDL_Scancode(sdl)), 0) << SDL_GetScancodeName(SDL_Scancode(sdl));
  }
  EXPECT_GE(mapped, 104);
}

TEST(InputPlatform, HatPositionsBecomeHundredthsOfADegreeClockwise) {
  const struct {
    uint8_t hat;
    int32_t pov;
  } positions[] = {
      {SDL_HAT_CENTERED, JOYSTICK_POV_CENTRED},
      {SDL_HAT_UP, 0},
      {SDL_HAT_RIGHTUP, 4500},
      {SDL_HAT_RIGHT, 9000},
      {SDL_HAT_RIGHTDOWN, 13500},
      {SDL_HAT_DOWN, 18000},
      {SDL_HAT_LEFTDOWN, 22500},
      {SDL_HAT_LEFT, 27000},
      {SDL_HAT_LEFTUP, 31500},
  };
  for (const auto& position : positions) EXPECT_EQ(PovFromHat(position.hat), position.pov);
}

TEST(InputPlatform, EffectTypesMapToSdlWithSquareAsSine) {
  const struct {
    int32_t type;
    uint16_t sdl;
  } types[] = {
      {HAPTIC_CONSTANT, SDL_HAPTIC_CONSTANT},
      {HAPTIC_RAMP, SDL_HAPTIC_RAMP},
      {HAPTIC_SQUARE, SDL_HAPTIC_SINE},
      {HAPTIC_SINE, SDL_HAPTIC_SINE},
      {HAPTIC_TRIANGLE, SDL_HAPTIC_TRIANGLE},
      {HAPTIC_SAWTOOTH_UP, SDL_HAPTIC_SAWTOOTHUP},
      {HAPTIC_SAWTOOTH_DOWN, SDL_HAPTIC_SAWTOOTHDOWN},
  };
  SDL_HapticEffect sdl;
  for (const auto& type : types) {
    HapticEffect effect;
    effect.type = type.type;
    ASSERT_TRUE(HapticEffectToSdl(effect, &sdl)) << type.type;
    EXPECT_EQ(sdl.type, type.sdl) << type.type;
  }
  for (int32_t unknown : {0, 8, -1}) {
    HapticEffect effect;
    effect.type = unknown;
    EXPECT_FALSE(HapticEffectToSdl(effect, &sdl)) << unknown;
  }
}

TEST(InputPlatform, EffectTimesBecomeMillisecondsAndLevelsFullScaleWithTheGain) {
  HapticEffect effect;
  effect.type = HAPTIC_SQUARE;
  effect.durationUs = 250000;
  effect.periodUs = 50000;
  effect.gain = 5000;
  effect.magnitude = 10000;
  effect.offset = -10000;
  effect.direction[0] = -1;
  effect.hasEnvelope = true;
  effect.attackLevel = 10000;
  effect.attackTimeUs = 1500;
  effect.fadeLevel = 5000;
  effect.fadeTimeUs = 90000000;  // beyond 16 bits of milliseconds
  SDL_HapticEffect sdl;
  ASSERT_TRUE(HapticEffectToSdl(effect, &sdl));
  EXPECT_EQ(sdl.periodic.length, 250u);
  EXPECT_EQ(sdl.periodic.period, 50);
  EXPECT_EQ(sdl.periodic.magnitude, 16383);  // full magnitude at half gain
  EXPECT_EQ(sdl.periodic.offset, -32767);
  EXPECT_EQ(sdl.periodic.direction.type, SDL_HAPTIC_CARTESIAN);
  EXPECT_EQ(sdl.periodic.direction.dir[0], -1);
  EXPECT_EQ(sdl.periodic.direction.dir[1], 0);
  EXPECT_EQ(sdl.periodic.attack_level, 32767);
  EXPECT_EQ(sdl.periodic.attack_length, 1);
  EXPECT_EQ(sdl.periodic.fade_level, 16383);
  EXPECT_EQ(sdl.periodic.fade_length, 65535);

  const struct {
    int32_t level, gain;
    int16_t sdl;
  } levels[] = {
      {10000, 10000, 32767}, {-10000, 10000, -32767}, {10000, 20000, 32767},   {5000, 10000, 16383},
      {10000, 0, 0},         {30000, 10000, 32767},   {-30000, 10000, -32767}, {10000, -5, 0},
  };
  for (const auto& level : levels) {
    HapticEffect constant;
    constant.durationUs = HAPTIC_INFINITE_LENGTH;
    constant.magnitude = level.level;
    constant.gain = level.gain;
    ASSERT_TRUE(HapticEffectToSdl(constant, &sdl));
    EXPECT_EQ(sdl.constant.length, SDL_HAPTIC_INFINITY);
    EXPECT_EQ(sdl.constant.level, level.sdl) << level.level << " at gain " << level.gain;
    EXPECT_EQ(sdl.constant.attack_length, 0) << "no envelope";
  }

  HapticEffect ramp;
  ramp.type = HAPTIC_RAMP;
  ramp.rampStart = -10000;
  ramp.rampEnd = 4000;
  ramp.gain = 5000;
  ASSERT_TRUE(HapticEffectToSdl(ramp, &sdl));
  EXPECT_EQ(sdl.ramp.start, -16383);
  EXPECT_EQ(sdl.ramp.end, 6553);
}

TEST(InputPlatform, HeadlessProgramsSeeNoJoysticksAndAKeyboardWithoutFocus) {
  setenv("GROLVANE_HEADLESS", "1", 1);
  InputDeviceSource& devices = PlatformInputDevices();
  EXPECT_EQ(devices.JoystickCount(), 0);
  EXPECT_EQ(devices.OpenJoystick(0), nullptr);
  std::unique_ptr<KeyboardDevice> keyboard = devices.CreateKeyboard();
  ASSERT_NE(keyboard, nullptr);
  uint8_t state[KEYBOARD_STATE_BYTES] = {};
  EXPECT_FALSE(keyboard->ReadState(state));
  EXPECT_FALSE(keyboard->Acquire());
  std::unique_ptr<MouseDevice> mouse = devices.CreateMouse();
  MouseState mouseState;
  EXPECT_FALSE(mouse->ReadState(&mouseState));
  unsetenv("GROLVANE_HEADLESS");
}

}  // namespace
