// JoystickManager against scripted joysticks and a recording force-feedback
// device: the effects file, axis ranges, button edges, device set-up and the
// rules of PlayEffect and PlayForceFeedback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptedInput.h"
#include "core/Controls.h"
#include "core/Input.h"
#include "core/Joystick.h"
#include "support/TempFolder.h"

namespace {

// A constant force and a sine rumble with an envelope.
const std::string kTwoEffects =
    "[Effect0]\r\n"
    "Effect=1\r\n"
    "Length=-1\r\n"
    "Power=10000\r\n"
    "Direction=1\r\n"
    "\r\n"
    "[Effect1]\r\n"
    "Effect=4\r\n"
    "Length=250000\r\n"
    "Frequency=50000\r\n"
    "Power=6000\r\n"
    "Offset=-200\r\n"
    "Direction=-1\r\n"
    "AttackLevel=3000\r\n"
    "AttackTime=10000\r\n"
    "FadeLevel=500\r\n"
    "FadeTime=20000\r\n"
    "RampStart=11\r\n"
    "RampEnd=12\r\n"
    "\r\n";
// Effect2 is missing: Effect3 is never reached.
const std::string kEffects = kTwoEffects + "[Effect3]\r\nEffect=2\r\n";

std::string Sections(int count, const char* body) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "[Effect" + std::to_string(i) + "]\r\n" + body;
  return text;
}

class JoystickTest : public testing::Test {
 protected:
  void SetUp() override {
    gForceFeedbackEnabled = 0;
    folder_.Write("Cfg/FFBEffects.cfg", kEffects);
  }

  // A manager over the scripted joysticks after its Init.
  JoystickManager& Open() {
    manager_ = std::make_unique<JoystickManager>();
    manager_->Init();
    return *manager_;
  }
  scripted::JoystickScript& AddJoystick(int axes, int buttons,
                                        scripted::HapticLog* haptic = nullptr) {
    devices_.joysticks.emplace_back();
    devices_.joysticks.back().axisCount = axes;
    devices_.joysticks.back().buttonCount = buttons;
    devices_.joysticks.back().haptic = haptic;
    return devices_.joysticks.back();
  }

  // Declared before the manager, which uses them up to its destruction.
  TempFolder folder_{"input", TempFolder::ENTER};
  scripted::HapticLog haptic_;
  scripted::ScriptedSource devices_;
  std::unique_ptr<JoystickManager> manager_;
};

// ---------------------------------------------------------------------------
// The effects file

TEST_F(JoystickTest, ReadsTheEffectSectionsUpToTheFirstMissingOne) {
  JoystickManager manager;
  ASSERT_EQ(manager.effectCount, 2);
  const FfbEffectRecord& constant = manager.effects[0];
  EXPECT_EQ(constant.type, 1);
  EXPECT_EQ(constant.length, -1);
  EXPECT_EQ(constant.power, 10000);
  EXPECT_EQ(constant.direction, 1);
  EXPECT_EQ(constant.frequency, 0);  // missing keys read as 0
  EXPECT_EQ(constant.attackLevel, 0);
  const FfbEffectRecord& sine = manager.effects[1];
  const struct {
    const char* key;
    int32_t value, expected;
  } fields[] = {
      {"Effect", sine.type, 4},
      {"Length", sine.length, 250000},
      {"Frequency", sine.frequency, 50000},
      {"Power", sine.power, 6000},
      {"Offset", sine.offset, -200},
      {"Direction", sine.direction, -1},
      {"AttackLevel", sine.attackLevel, 3000},
      {"AttackTime", sine.attackTime, 10000},
      {"FadeLevel", sine.fadeLevel, 500},
      {"FadeTime", sine.fadeTime, 20000},
      {"RampStart", sine.rampStart, 11},
      {"RampEnd", sine.rampEnd, 12},
      {"second direction", sine.direction2, 0},
      {"started", sine.started, 0},
  };
  for (const auto& field : fields) EXPECT_EQ(field.value, field.expected) << field.key;
}

TEST_F(JoystickTest, ReadingStopsAtAnEmptyEffectKeyAndAtSixteenRecords) {
  const struct {
    std::string text;
    int count;
  } files[] = {
      {"[Effect0]\r\nEffect=1\r\n[Effect1]\r\nEffect=\r\n[Effect2]\r\nEffect=1\r\n", 1},
      {Sections(20, "Effect=4\r\nPower=100\r\n"), 16},
      {"[Effect0]\nEffect=4\nPower=2500\n", 1},  // LF line ends keep their last digit
      {"", 0},
  };
  FfbEffectRecord records[FFB_EFFECTS];
  for (const auto& file : files) {
    folder_.Write("Cfg/FFBEffects.cfg", file.text);
    EXPECT_EQ(ReadFfbEffects(FFB_EFFECTS_FILE, records, FFB_EFFECTS), file.count) << file.text;
  }
  EXPECT_EQ(records[0].power, 2500);
}

TEST_F(JoystickTest, NumbersReadAsAtoiSaturatedToInt32) {
  folder_.Write("Cfg/FFBEffects.cfg",
                "[Effect0]\r\nEffect=7 sawtooth\r\nLength=99999999999\r\nPower=-99999999999\r\n"
                "Offset=abc\r\nDirection= 12\r\n");
  FfbEffectRecord record;
  ASSERT_EQ(ReadFfbEffects(FFB_EFFECTS_FILE, &record, 1), 1);
  EXPECT_EQ(record.type, 7);
  EXPECT_EQ(record.length, INT32_MAX);
  EXPECT_EQ(record.power, INT32_MIN);
  EXPECT_EQ(record.offset, 0);
  EXPECT_EQ(record.direction, 12);
}

// ---------------------------------------------------------------------------
// Devices, axes and buttons

TEST_F(JoystickTest, WheelWithPedalsReadsItsPedalAxesFromMinusFullToZero) {
  AddJoystick(3, 4);
  AddJoystick(2, 4);
  JoystickManager& manager = Open();
  ASSERT_EQ(gJoystickCount, 2);
  const struct {
    int32_t raw;
    int32_t steering;  // axis 0, and every axis of a two-axis stick
    int32_t pedal;     // further axes of a wheel
  } positions[] = {
      {-32768, -32768, -32768}, {32767, 32768, 0},     {0, 0, -16384},
      {-1, -1, -16385},         {16384, 16384, -8192},
  };
  for (const auto& position : positions) {
    for (auto& joystick : devices_.joysticks) {
      std::fill(joystick.state.axes, joystick.state.axes + JOYSTICK_AXES, position.raw);
    }
    manager.Poll();
    EXPECT_EQ(manager.Axis(0, 0), position.steering) << position.raw;
    EXPECT_EQ(manager.Axis(0, 1), position.pedal) << position.raw;
    EXPECT_EQ(manager.Axis(0, 2), position.pedal) << position.raw;
    EXPECT_EQ(manager.Axis(0, 3), 0) << "the wheel has no fourth axis";
    EXPECT_EQ(manager.Axis(1, 0), position.steering) << position.raw;
    EXPECT_EQ(manager.Axis(1, 1), position.steering) << position.raw;
  }
  EXPECT_EQ(manager.Axis(2, 0), 0);
  EXPECT_EQ(manager.Axis(0, JOYSTICK_AXES), 0);
}

TEST_F(JoystickTest, AButtonHeldOverSeveralPollsIsPressedOnlyOnTheFirst) {
  scripted::JoystickScript& stick = AddJoystick(2, 12);
  JoystickManager& manager = Open();
  const struct {
    bool down;
    bool pressed, held;
  } polls[] = {{false, false, false}, {true, true, true},    {true, false, true},
               {true, false, true},   {false, false, false}, {true, true, true}};
  for (size_t i = 0; i < std::size(polls); ++i) {
    stick.state.buttons[7] = polls[i].down ? KEY_DOWN_BIT : 0;
    manager.Poll();
    EXPECT_EQ(manager.ButtonPressed(0, 7), polls[i].pressed) << "poll " << i;
    EXPECT_EQ(manager.ButtonHeld(0, 7), polls[i].held) << "poll " << i;
  }
  // Buttons the device does not have never count, whatever it reports.
  stick.state.buttons[20] = KEY_DOWN_BIT;
  manager.Poll();
  EXPECT_FALSE(manager.ButtonHeld(0, 20));
  EXPECT_FALSE(manager.ButtonPressed(0, -1));
  EXPECT_FALSE(manager.ButtonPressed(2, 0));
}

TEST_F(JoystickTest, OpensAtMostTwoAndSkipsDevicesThatFail) {
  AddJoystick(2, 2).opens = false;
  AddJoystick(0, 0);  // no control at all
  AddJoystick(2, 2).state.axes[0] = -32768;
  AddJoystick(2, 2).state.axes[0] = 32767;
  AddJoystick(2, 2).state.axes[0] = 0;
  JoystickManager& manager = Open();
  EXPECT_EQ(gJoystickCount, 2);
  EXPECT_EQ(gJoystickEnabled, 1);
  manager.Poll();
  EXPECT_EQ(manager.Axis(0, 0), -32768);
  EXPECT_EQ(manager.Axis(1, 0), 32768);
}

TEST_F(JoystickTest, AnUnreadableDeviceKeepsItsLastValuesAndPressesNothing) {
  scripted::JoystickScript& stick = AddJoystick(2, 2);
  JoystickManager& manager = Open();
  stick.state.axes[0] = 32767;
  stick.state.buttons[0] = KEY_DOWN_BIT;
  manager.Poll();
  stick.readable = false;
  stick.state.buttons[0] = 0;
  manager.Poll();
  EXPECT_EQ(manager.Axis(0, 0), 32768);
  EXPECT_FALSE(manager.ButtonPressed(0, 0));
  EXPECT_TRUE(manager.ButtonHeld(0, 0));
}

TEST_F(JoystickTest, WithoutJoysticksNothingIsEnabled) {
  JoystickManager& manager = Open();
  EXPECT_EQ(gJoystickCount, 0);
  EXPECT_EQ(gJoystickEnabled, 0);
  manager.Poll();
  EXPECT_EQ(manager.Axis(0, 0), 0);
}

// The option is on in a new profile and a race at another size makes the
// window and its devices again: a stick without force feedback must still
// steer there, its effects simply not made.
TEST_F(JoystickTest, ForceFeedbackOptionWithoutAForceFeedbackDeviceKeepsTheJoysticksUnshaken) {
  AddJoystick(2, 2);
  gForceFeedbackEnabled = 1;
  manager_ = std::make_unique<JoystickManager>();
  gJoystickManager = manager_.get();
  gInputManagger.Init();
  gInputManagger.Release();
  gInputManagger.Init();  // the race's window of another size
  EXPECT_EQ(gJoystickCount, 1);
  EXPECT_EQ(gJoystickEnabled, 1);
  EXPECT_EQ(gForceFeedbackReady, 0);
  manager_->PlayEffect(0, 0, 5000, 0, 1);  // nothing to play on
  gJoystickManager = nullptr;
}

TEST_F(JoystickTest, InputInitOpensTheJoysticksAndInputReleaseClosesThem) {
  AddJoystick(2, 2);
  AddJoystick(2, 2);
  manager_ = std::make_unique<JoystickManager>();
  gJoystickManager = manager_.get();
  gInputManagger.Init();
  EXPECT_EQ(gJoystickCount, 2);
  EXPECT_EQ(gJoystickEnabled, 1);
  gInputManagger.Init();  // a new window: the same two again
  EXPECT_EQ(gJoystickCount, 2);
  gInputManagger.Release();
  EXPECT_EQ(gJoystickCount, 0);
  EXPECT_EQ(gJoystickEnabled, 0);
  gJoystickManager = nullptr;
}

// ---------------------------------------------------------------------------
// Effects

TEST_F(JoystickTest, EffectsAreCreatedOnTheFirstForceFeedbackDeviceAsTheFileDescribesThem) {
  folder_.Write("Cfg/FFBEffects.cfg",
                kTwoEffects +
                    "[Effect2]\r\nEffect=9\r\n[Effect3]\r\nEffect=2\r\nRampStart=-5000\r\n"
                    "RampEnd=5000\r\nLength=100000\r\n");
  AddJoystick(2, 2);
  scripted::HapticLog other;
  AddJoystick(3, 8, &haptic_);
  AddJoystick(3, 8, &other);
  gForceFeedbackEnabled = 1;
  JoystickManager& manager = Open();
  ASSERT_EQ(manager.effectCount, 4);
  EXPECT_EQ(gJoystickEnabled, 1);
  EXPECT_EQ(gForceFeedbackReady, 1);
  EXPECT_EQ(haptic_.calls, (std::vector<std::string>{"create 1", "create 4", "create 2"}));
  EXPECT_TRUE(other.calls.empty());

  const HapticEffect& constant = haptic_.effects[0];
  EXPECT_EQ(constant.durationUs, HAPTIC_INFINITE_LENGTH);
  EXPECT_EQ(constant.gain, 10000);
  EXPECT_EQ(constant.magnitude, 10000);
  EXPECT_EQ(constant.direction[0], 1);
  EXPECT_EQ(constant.direction[1], 0);
  EXPECT_EQ(constant.samplePeriodUs, 0);
  EXPECT_FALSE(constant.hasEnvelope);
  const HapticEffect& sine = haptic_.effects[1];
  EXPECT_EQ(sine.type, HAPTIC_SINE);
  EXPECT_EQ(sine.durationUs, 250000);
  EXPECT_EQ(sine.periodUs, 50000);
  EXPECT_EQ(sine.magnitude, 6000);
  EXPECT_EQ(sine.gain, 6000);
  EXPECT_EQ(sine.offset, -200);
  EXPECT_EQ(sine.direction[0], -1);
  EXPECT_TRUE(sine.hasEnvelope);
  EXPECT_EQ(sine.attackLevel, 3000);
  EXPECT_EQ(sine.attackTimeUs, 10000);
  EXPECT_EQ(sine.fadeLevel, 500);
  EXPECT_EQ(sine.fadeTimeUs, 20000);
  const HapticEffect& ramp = haptic_.effects[2];
  EXPECT_EQ(ramp.type, HAPTIC_RAMP);
  EXPECT_EQ(ramp.rampStart, -5000);
  EXPECT_EQ(ramp.rampEnd, 5000);
  EXPECT_EQ(ramp.durationUs, 100000);
}

TEST_F(JoystickTest, CreateEffectsReleasesTheEarlierEffectsFirst) {
  AddJoystick(2, 2, &haptic_);
  JoystickManager& manager = Open();
  ASSERT_TRUE(manager.CreateEffects());
  haptic_.calls.clear();
  ASSERT_TRUE(manager.CreateEffects());
  EXPECT_EQ(haptic_.calls,
            (std::vector<std::string>{"destroy 0", "destroy 1", "create 1", "create 4"}));
  haptic_.calls.clear();
  manager.ReleaseEffects();
  EXPECT_EQ(haptic_.calls, (std::vector<std::string>{"destroy 0", "destroy 1"}));
  EXPECT_EQ(gForceFeedbackReady, 0);
  haptic_.calls.clear();
  manager.PlayEffect(0, 0, 5000, 0, 1);
  EXPECT_TRUE(haptic_.calls.empty());
}

TEST_F(JoystickTest, AFailedCreationLeavesForceFeedbackOff) {
  AddJoystick(2, 2, &haptic_);
  haptic_.failCreateAfter = 1;
  JoystickManager& manager = Open();
  EXPECT_FALSE(manager.CreateEffects());
  EXPECT_EQ(gForceFeedbackReady, 0);
  haptic_.calls.clear();
  manager.PlayEffect(0, 0, 5000, 0, 1);
  EXPECT_TRUE(haptic_.calls.empty());
}

TEST_F(JoystickTest, PlayEffectStartsFirstThenUpdatesAndRestartsWithClampedGain) {
  AddJoystick(2, 2, &haptic_);
  JoystickManager& manager = Open();
  ASSERT_TRUE(manager.CreateEffects());
  haptic_.calls.clear();

  // The first call only starts the effect as created.
  manager.PlayEffect(1, -1, 20000, 0, 0);
  EXPECT_EQ(haptic_.calls, (std::vector<std::string>{"run 1 x1"}));
  EXPECT_EQ(manager.effects[1].started, 1);
  EXPECT_EQ(haptic_.effects[1].gain, 6000);

  const struct {
    int direction, gain, period, loop;
    int32_t appliedGain, directionX, periodUs;
    const char* run;
  } calls[] = {
      {1, 20000, 0, 0, 10000, 1, 0, "run 1 x1"},      // gain clamped
      {-1, 2500, 700, 0, 2500, -1, 700, "run 1 x1"},  // direction and sample period
      {0, 2500, 0, 0, 2500, -1, 700, "run 1 x1"},     // 0 keeps both
      {1, -40, 0, 1, 0, -1, 700, "run 1 xforever"},   // a looping call keeps the direction
  };
  for (const auto& call : calls) {
    haptic_.calls.clear();
    manager.PlayEffect(1, call.direction, call.gain, call.period, call.loop);
    EXPECT_EQ(haptic_.calls, (std::vector<std::string>{"update 1", call.run})) << call.gain;
    const HapticEffect& applied = haptic_.effects[1];
    EXPECT_EQ(applied.gain, call.appliedGain) << call.gain;
    EXPECT_EQ(applied.direction[0], call.directionX) << call.gain;
    EXPECT_EQ(applied.direction[1], 0) << call.gain;
    EXPECT_EQ(applied.samplePeriodUs, call.periodUs) << call.gain;
    EXPECT_EQ(applied.magnitude, 6000) << "the file's magnitude stays";
  }
}

TEST_F(JoystickTest, PlayEffectChecksItsIndex) {
  AddJoystick(2, 2, &haptic_);
  JoystickManager& manager = Open();
  ASSERT_TRUE(manager.CreateEffects());
  haptic_.calls.clear();
  for (int effect : {-1, 2, 15, 16, 1000}) manager.PlayEffect(effect, 1, 100, 0, 0);
  EXPECT_TRUE(haptic_.calls.empty());
}

TEST_F(JoystickTest, PlayForceFeedbackTurnsACarRequestIntoAnEffect) {
  AddJoystick(2, 2, &haptic_);
  manager_ = std::make_unique<JoystickManager>();
  gJoystickManager = manager_.get();
  manager_->Init();
  ASSERT_TRUE(manager_->CreateEffects());
  manager_->effects[0].started = manager_->effects[1].started = 1;
  const struct {
    int effect;
    float value, period;
    std::vector<std::string> calls;
    int32_t gain, direction, periodUs;
  } requests[] = {
      {1, 5000.7f, 0.0f, {"update 1", "run 1 x1"}, 5000, 1, 0},
      {1, -7000.9f, 3.0f, {"update 1", "run 1 x1"}, 7000, -1, 0},
      {1, 123456.0f, 0.0f, {"update 1", "run 1 x1"}, 10000, 1, 0},
      {1, 0.9f, 0.0f, {}, 10000, 1, 0},  // int(value) 0: nothing
      {0, -3.5f, 40.0f, {"update 0", "run 0 xforever"}, 0, 1, 40},
      {0, 800.0f, 0.0f, {"update 0", "run 0 xforever"}, 800, 1, 40},
  };
  for (const auto& request : requests) {
    haptic_.calls.clear();
    PlayForceFeedback(request.effect, request.value, request.period);
    EXPECT_EQ(haptic_.calls, request.calls) << request.value;
    const HapticEffect& applied = haptic_.effects[request.effect];
    EXPECT_EQ(applied.gain, request.gain) << request.value;
    EXPECT_EQ(applied.direction[0], request.direction) << request.value;
    EXPECT_EQ(applied.samplePeriodUs, request.periodUs) << request.value;
  }
  gJoystickManager = nullptr;
}

TEST_F(JoystickTest, ReleaseDestroysTheEffectsAndClosesTheDevices) {
  AddJoystick(2, 2, &haptic_);
  gForceFeedbackEnabled = 1;
  JoystickManager& manager = Open();
  ASSERT_EQ(gForceFeedbackReady, 1);
  haptic_.calls.clear();
  manager.Release();
  EXPECT_EQ(haptic_.calls, (std::vector<std::string>{"destroy 0", "destroy 1"}));
  EXPECT_EQ(gJoystickCount, 0);
  EXPECT_EQ(gJoystickEnabled, 0);
  EXPECT_EQ(gForceFeedbackReady, 0);
}

}  // namespace
