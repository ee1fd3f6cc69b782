// Keyboard, mouse, joysticks and force feedback over SDL2.
#include "platform/InputSdl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/Platform.h"
#include "platform/WindowEvents.h"

namespace {

struct ScanCodePair {
  SDL_Scancode sdl;
  uint8_t directInput;
};

// Every key of a standard PC keyboard (and the ISO, Japanese and Brazilian
// extra keys) by position, with its DirectInput scan code.
const ScanCodePair kScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65},
    {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70},
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
    {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_KP_COMMA, 0xB3},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE},
    {SDL_SCANCODE_SLEEP, 0xDF},
};

// Joysticks are opened only when a program asks for them; headless runs
// (GROLVANE_HEADLESS=1, the window tests' switch) see none.
bool JoysticksAvailable() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) return true;
  const char* headless = std::getenv("GROLVANE_HEADLESS");
  if (headless != nullptr && std::strcmp(headless, "1") == 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
  // Without the haptic subsystem the joysticks work without force feedback.
  SDL_InitSubSystem(SDL_INIT_HAPTIC);
  return true;
}

int16_t SdlLevel(int32_t level, int32_t gain) {
  const int64_t scaled = int64_t(level) * std::clamp(gain, 0, int32_t(HAPTIC_MAX_LEVEL)) /
                         HAPTIC_MAX_LEVEL * 32767 / HAPTIC_MAX_LEVEL;
  return int16_t(std::clamp<int64_t>(scaled, -32767, 32767));
}

uint16_t SdlEnvelopeLevel(int32_t level) {
  return uint16_t(std::max<int16_t>(SdlLevel(level, HAPTIC_MAX_LEVEL), 0));
}

uint16_t SdlMilliseconds16(int32_t microseconds) {
  return uint16_t(std::clamp(microseconds / 1000, 0, 65535));
}

uint32_t SdlLength(int32_t microseconds) {
  return microseconds < 0 ? SDL_HAPTIC_INFINITY : uint32_t(microseconds / 1000);
}

// The fields every SDL effect kind shares, in the same place in each.
template <class Kind>
void FillCommon(const HapticEffect& effect, uint16_t sdlType, Kind* out) {
  out->type = sdlType;
  out->direction.type = SDL_HAPTIC_CARTESIAN;
  out->direction.dir[0] = effect.direction[0];
  out->direction.dir[1] = effect.direction[1];
  out->length = SdlLength(effect.durationUs);
  if (effect.hasEnvelope) {
    out->attack_level = SdlEnvelopeLevel(effect.attackLevel);
    out->attack_length = SdlMilliseconds16(effect.attackTimeUs);
    out->fade_level = SdlEnvelopeLevel(effect.fadeLevel);
    out->fade_length = SdlMilliseconds16(effect.fadeTimeUs);
  }
}

// The SDL periodic waveform of a periodic type; 0 for the others.
uint16_t PeriodicWave(int32_t type) {
  switch (type) {
    case HAPTIC_SQUARE:
    case HAPTIC_SINE:
      return SDL_HAPTIC_SINE;
    case HAPTIC_TRIANGLE:
      return SDL_HAPTIC_TRIANGLE;
    case HAPTIC_SAWTOOTH_UP:
      return SDL_HAPTIC_SAWTOOTHUP;
    case HAPTIC_SAWTOOTH_DOWN:
      return SDL_HAPTIC_SAWTOOTHDOWN;
    default:
      return 0;
  }
}

class SdlKeyboard final : public KeyboardDevice {
 public:
  bool ReadState(uint8_t state[KEYBOARD_STATE_BYTES]) override {
    if (!PlatformWindowHasFocus()) return false;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    std::memset(state, 0, KEYBOARD_STATE_BYTES);
    for (const ScanCodePair& pair : kScanCodes) {
      const bool held = pair.sdl < count && keys[pair.sdl] != 0;
      if (held || PlatformKeyTapped(pair.sdl)) state[pair.directInput] = KEY_DOWN_BIT;
    }
    return true;
  }
  bool Acquire() override { return PlatformWindowHasFocus(); }
};

class SdlMouse final : public MouseDevice {
 public:
  bool ReadState(MouseState* state) override {
    if (!PlatformWindowHasFocus()) return false;
    int dx = 0, dy = 0;
    const uint32_t buttons = SDL_GetRelativeMouseState(&dx, &dy);
    state->dx = dx;
    state->dy = dy;
    // SDL keeps no wheel position to poll; nothing reads it.
    state->dz = 0;
    const uint32_t masks[4] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK,
                               SDL_BUTTON_X1MASK};
    for (int i = 0; i < 4; ++i) state->buttons[i] = (buttons & masks[i]) != 0 ? KEY_DOWN_BIT : 0;
    return true;
  }
  bool Acquire() override {
    if (!PlatformWindowHasFocus()) return false;
    SDL_GetRelativeMouseState(nullptr, nullptr);
    return true;
  }
  bool ReadPointer(float* shareX, float* shareY) override {
    return !PlatformMouseCaptured() && PlatformPointerShare(shareX, shareY);
  }
};

class SdlHaptic final : public HapticDevice {
 public:
  explicit SdlHaptic(SDL_Haptic* haptic) : haptic_(haptic) {
    if ((SDL_HapticQuery(haptic_) & SDL_HAPTIC_GAIN) != 0) SDL_HapticSetGain(haptic_, 100);
  }
  ~SdlHaptic() override { SDL_HapticClose(haptic_); }

  int CreateEffect(const HapticEffect& effect) override {
    SDL_HapticEffect sdl;
    if (!HapticEffectToSdl(effect, &sdl)) return -1;
    return SDL_HapticNewEffect(haptic_, &sdl);
  }
  bool UpdateEffect(int handle, const HapticEffect& effect) override {
    SDL_HapticEffect sdl;
    return HapticEffectToSdl(effect, &sdl) && SDL_HapticUpdateEffect(haptic_, handle, &sdl) >= 0;
  }
  bool RunEffect(int handle, uint32_t iterations) override {
    const uint32_t sdlIterations =
        iterations == HAPTIC_REPEAT_FOREVER ? SDL_HAPTIC_INFINITY : iterations;
    return SDL_HapticRunEffect(haptic_, handle, sdlIterations) == 0;
  }
  void StopEffect(int handle) override { SDL_HapticStopEffect(haptic_, handle); }
  void DestroyEffect(int handle) override { SDL_HapticDestroyEffect(haptic_, handle); }

 private:
  SDL_Haptic* haptic_;
};

class SdlJoystick final : public JoystickDevice {
 public:
  explicit SdlJoystick(SDL_Joystick* joystick) : joystick_(joystick) {}
  ~SdlJoystick() override { SDL_JoystickClose(joystick_); }

  const char* Name() override {
    const char* name = SDL_JoystickName(joystick_);
    return name != nullptr ? name : "";
  }
  int AxisCount() override { return std::max(SDL_JoystickNumAxes(joystick_), 0); }
  int ButtonCount() override { return std::max(SDL_JoystickNumButtons(joystick_), 0); }
  int PovCount() override { return std::max(SDL_JoystickNumHats(joystick_), 0); }

  bool Read(JoystickState* state) override {
    SDL_JoystickUpdate();
    if (SDL_JoystickGetAttached(joystick_) != SDL_TRUE) return false;
    *state = JoystickState();
    const int axes = std::min(AxisCount(), int(JOYSTICK_AXES));
    for (int i = 0; i < axes; ++i) state->axes[i] = SDL_JoystickGetAxis(joystick_, i);
    const int buttons = std::min(ButtonCount(), int(JOYSTICK_BUTTONS));
    for (int i = 0; i < buttons; ++i) {
      state->buttons[i] = SDL_JoystickGetButton(joystick_, i) != 0 ? KEY_DOWN_BIT : 0;
    }
    if (PovCount() > 0) state->pov = PovFromHat(SDL_JoystickGetHat(joystick_, 0));
    return true;
  }

  std::unique_ptr<HapticDevice> OpenHaptic() override {
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0 || SDL_JoystickIsHaptic(joystick_) != 1) return nullptr;
    SDL_Haptic* haptic = SDL_HapticOpenFromJoystick(joystick_);
    if (haptic == nullptr) return nullptr;
    return std::make_unique<SdlHaptic>(haptic);
  }

 private:
  SDL_Joystick* joystick_;
};

class SdlInputSource final : public InputDeviceSource {
 public:
  std::unique_ptr<KeyboardDevice> CreateKeyboard() override {
    return std::make_unique<SdlKeyboard>();
  }
  std::unique_ptr<MouseDevice> CreateMouse() override { return std::make_unique<SdlMouse>(); }
  int JoystickCount() override {
    return JoysticksAvailable() ? std::max(SDL_NumJoysticks(), 0) : 0;
  }
  std::unique_ptr<JoystickDevice> OpenJoystick(int index) override {
    if (!JoysticksAvailable()) return nullptr;
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (joystick == nullptr) return nullptr;
    return std::make_unique<SdlJoystick>(joystick);
  }
};

InputDeviceSource* gInstalledSource = nullptr;  // nullptr = SDL's

}  // namespace

uint8_t DirectInputScanCode(SDL_Scancode code) {
  for (const ScanCodePair& pair : kScanCodes) {
    if (pair.sdl == code) return pair.directInput;
  }
  return 0;
}

int32_t PovFromHat(uint8_t hat) {
  switch (hat) {
    case SDL_HAT_UP:
      return 0;
    case SDL_HAT_RIGHTUP:
      return 4500;
    case SDL_HAT_RIGHT:
      return 9000;
    case SDL_HAT_RIGHTDOWN:
      return 13500;
    case SDL_HAT_DOWN:
      return 18000;
    case SDL_HAT_LEFTDOWN:
      return 22500;
    case SDL_HAT_LEFT:
      return 27000;
    case SDL_HAT_LEFTUP:
      return 31500;
    default:
      return JOYSTICK_POV_CENTRED;
  }
}

bool HapticEffectToSdl(const HapticEffect& effect, SDL_HapticEffect* out) {
  std::memset(out, 0, sizeof *out);
  if (effect.type == HAPTIC_CONSTANT) {
    FillCommon(effect, SDL_HAPTIC_CONSTANT, &out->constant);
    out->constant.level = SdlLevel(effect.magnitude, effect.gain);
    return true;
  }
  if (effect.type == HAPTIC_RAMP) {
    FillCommon(effect, SDL_HAPTIC_RAMP, &out->ramp);
    out->ramp.start = SdlLevel(effect.rampStart, effect.gain);
    out->ramp.end = SdlLevel(effect.rampEnd, effect.gain);
    return true;
  }
  const uint16_t wave = PeriodicWave(effect.type);
  if (wave == 0) return false;
  FillCommon(effect, wave, &out->periodic);
  out->periodic.period = SdlMilliseconds16(effect.periodUs);
  out->periodic.magnitude = SdlLevel(effect.magnitude, effect.gain);
  out->periodic.offset = SdlLevel(effect.offset, HAPTIC_MAX_LEVEL);
  return true;
}

InputDeviceSource& PlatformInputDevices() {
  static SdlInputSource sdlSource;
  return gInstalledSource != nullptr ? *gInstalledSource : sdlSource;
}

void PlatformSetInputDeviceSource(InputDeviceSource* source) { gInstalledSource = source; }
