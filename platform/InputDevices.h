// The input devices the game reads: keyboard, mouse, joysticks and their
// force feedback. Each is a small interface; the real ones sit over SDL2
// (InputSdl.cpp), and tests install scripted doubles through
// PlatformSetInputDeviceSource.
#pragma once

#include <cstdint>
#include <memory>

enum : int {
  KEYBOARD_STATE_BYTES = 256,  // one byte per DirectInput scan code
  KEY_DOWN_BIT = 0x80,         // set in a key's or button's byte while it is down
  JOYSTICK_AXES = 6,           // at most, per device
  JOYSTICK_BUTTONS = 32,       // at most, per device
  JOYSTICK_POV_CENTRED = -1,   // the point-of-view value while the hat is centred
};

class KeyboardDevice {
 public:
  virtual ~KeyboardDevice() = default;
  // Fills the 256 bytes indexed by DirectInput scan code (by key position),
  // KEY_DOWN_BIT set while the key is down. False, with the table untouched,
  // while the device is not acquired (the game window has no focus).
  virtual bool ReadState(uint8_t state[KEYBOARD_STATE_BYTES]) = 0;
  // Asks for the device again after a failed read; true when it is acquired.
  virtual bool Acquire() = 0;
};

// What one mouse read reports, laid out as the 16-byte DirectInput mouse state.
struct MouseState {
  int32_t dx = 0;  // motion since the previous read, pixels
  int32_t dy = 0;
  int32_t dz = 0;           // wheel notches since the previous read
  uint8_t buttons[4] = {};  // left, right, middle, fourth: KEY_DOWN_BIT while down
};
static_assert(sizeof(MouseState) == 16, "MouseState mirrors the 16-byte mouse state");

class MouseDevice {
 public:
  virtual ~MouseDevice() = default;
  // The motion accumulated since the last read and the buttons now. False,
  // with the state untouched, while the device is not acquired.
  virtual bool ReadState(MouseState* state) = 0;
  // Asks for the device again; motion made meanwhile is dropped.
  virtual bool Acquire() = 0;
  // Where an uncaptured pointer is: shares of the window's width and height
  // (0 at the left and top edges, 1 at the right and bottom), read after a
  // successful ReadState. False while the mouse is captured and reports
  // motion only.
  virtual bool ReadPointer(float* /*shareX*/, float* /*shareY*/) { return false; }
};

// One read of a joystick as the device reports it.
struct JoystickState {
  int32_t axes[JOYSTICK_AXES] = {};        // raw positions, -32768..32767, in the device's order
  uint8_t buttons[JOYSTICK_BUTTONS] = {};  // KEY_DOWN_BIT while down
  int32_t pov = JOYSTICK_POV_CENTRED;      // hat 0 in hundredths of a degree clockwise from ahead
};
static_assert(sizeof(JoystickState) == 60, "JoystickState mirrors the 60-byte joystick format");

// Force-feedback effect kinds, numbered as the effect file numbers them.
enum HapticEffectType : int {
  HAPTIC_CONSTANT = 1,
  HAPTIC_RAMP = 2,
  HAPTIC_SQUARE = 3,
  HAPTIC_SINE = 4,
  HAPTIC_TRIANGLE = 5,
  HAPTIC_SAWTOOTH_UP = 6,
  HAPTIC_SAWTOOTH_DOWN = 7,
};

enum : int32_t {
  HAPTIC_INFINITE_LENGTH = -1,  // durationUs of an effect that plays until stopped
  HAPTIC_MAX_LEVEL = 10000,     // full force of levels, magnitudes and gains
};
// RunEffect's repetition count of an effect that repeats until stopped.
constexpr uint32_t HAPTIC_REPEAT_FOREVER = 0xFFFFFFFFu;

// One effect in the units of the effect file: times in microseconds, levels
// and gains in -10000..10000.
struct HapticEffect {
  int32_t type = HAPTIC_CONSTANT;
  int32_t durationUs = 0;           // HAPTIC_INFINITE_LENGTH (or any negative) = until stopped
  int32_t samplePeriodUs = 0;       // 0 = the device's own
  int32_t gain = HAPTIC_MAX_LEVEL;  // 0..10000, scales the whole effect
  int32_t direction[2] = {};        // Cartesian (x, y) on the first two axes
  bool hasEnvelope = false;
  int32_t attackLevel = 0;
  int32_t attackTimeUs = 0;
  int32_t fadeLevel = 0;
  int32_t fadeTimeUs = 0;
  int32_t magnitude = 0;  // constant force level, or periodic magnitude
  int32_t offset = 0;     // periodic effects
  int32_t periodUs = 0;   // periodic effects
  int32_t rampStart = 0;  // ramp force
  int32_t rampEnd = 0;
};

// The force-feedback side of one joystick.
class HapticDevice {
 public:
  virtual ~HapticDevice() = default;
  // The effect's handle (0 or more), or -1 when the device cannot play it.
  virtual int CreateEffect(const HapticEffect& effect) = 0;
  // New parameters for a created effect (same type); false on failure.
  virtual bool UpdateEffect(int handle, const HapticEffect& effect) = 0;
  // Starts or restarts the effect; iterations may be HAPTIC_REPEAT_FOREVER.
  virtual bool RunEffect(int handle, uint32_t iterations) = 0;
  virtual void StopEffect(int handle) = 0;
  virtual void DestroyEffect(int handle) = 0;
};

class JoystickDevice {
 public:
  virtual ~JoystickDevice() = default;
  virtual const char* Name() = 0;
  // Controls the device has; a state carries at most 6 axes, 32 buttons, 1 hat.
  virtual int AxisCount() = 0;
  virtual int ButtonCount() = 0;
  virtual int PovCount() = 0;
  // Reads the device now; false when it can no longer be read (unplugged).
  virtual bool Read(JoystickState* state) = 0;
  // Its force feedback, or nullptr when it has none.
  virtual std::unique_ptr<HapticDevice> OpenHaptic() = 0;
};

// Where the input code gets its devices from.
class InputDeviceSource {
 public:
  virtual ~InputDeviceSource() = default;
  // nullptr when the device cannot be created.
  virtual std::unique_ptr<KeyboardDevice> CreateKeyboard() = 0;
  virtual std::unique_ptr<MouseDevice> CreateMouse() = 0;
  // Attached joysticks, in the system's order; 0 without any (or headless).
  virtual int JoystickCount() = 0;
  // nullptr when that joystick cannot be opened.
  virtual std::unique_ptr<JoystickDevice> OpenJoystick(int index) = 0;
};

// The current source: SDL's, unless a test installed its own.
InputDeviceSource& PlatformInputDevices();
// Tests install scripted devices; nullptr restores SDL's. The source must
// outlive every device created from it.
void PlatformSetInputDeviceSource(InputDeviceSource* source);
