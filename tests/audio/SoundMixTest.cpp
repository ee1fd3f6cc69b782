// The sound manager heard through OpenAL Soft's loopback device: levels,
// rates, positions, distance muting and reverb measured on the mix.

#include <gtest/gtest.h>

#include "audio/MixSupport.h"
#include "audio/SoundFixture.h"
#include "platform/Audio.h"

namespace {

enum : int { TONE = 0, POSITIONED_TONE = 1, BURST = 2 };

constexpr int kSettle = kLoopbackRate / 10;   // frames a change is given to ramp
constexpr int kMeasure = kLoopbackRate / 4;   // frames measured

class SoundMixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    gSoundEnabled = 1;
    gGameConfig.gameModeType = 0;
    ASSERT_TRUE(PlatformSetAudioDeviceMode(AUDIO_DEVICE_LOOPBACK));
    folder_.Write("Sounds/tone.snd", mix::Tone(1000.0, 22050, 1.0, 0.5));
    // 50 ms of a 440 Hz tone, then nothing: a click for the reverb to carry.
    folder_.Write("Sounds/burst.snd", mix::Tone(440.0, 22050, 0.05, 0.8));
    folder_.Write("Cfg/MenuSounds.cfg",
                  GeneralList({{"Sounds\\tone.snd", 22050, SOUND_FREQUENCY | SOUND_LOOP, 16, 100,
                                200000},
                               {"Sounds\\tone.snd", 22050, 7, 16, 100, 200000, 255, 10, 100},
                               {"Sounds\\burst.snd", 22050, SOUND_3D, 16, 0, 0, 0, 10, 1000}}));
    // A large hall: three seconds of late reverberation at full level.
    folder_.Write("Cfg/EAXEffects.cfg",
                  "[Effect0]\nRoom=0\nRoomHF=0\nRoomRolloffFactor=0\nDecayTime=3.0\n"
                  "DecayHFRatio=1.0\nReflections=0\nReflectionsDelay=0.02\nReverb=0\n"
                  "ReverbDelay=0.03\nEnvironment=0\nEnvironmentSize=20\n"
                  "EnvironmentDiffusion=1.0\nAirAbsorptionHF=0\nFlags=63\n");
  }
  void TearDown() override {
    manager_.UnloadSounds();
    manager_.ReleaseDevice();
    EXPECT_EQ(PlatformAudioDeviceShares(), 0);
    PlatformSetAudioDeviceMode(AUDIO_DEVICE_DEFAULT);
    gGameConfig.soundMode = 0;
    PlatformResetMessages();
  }

  void Start(int soundMode) {
    gGameConfig.soundMode = static_cast<uint8_t>(soundMode);
    manager_.Init("", SOUND_SET_MENU);
    ASSERT_TRUE(manager_.IsInitialised());
    ASSERT_EQ(manager_.SoundCount(), 3);
  }
  // Commits the frame's changes, lets them ramp, and measures.
  double Level(int channel = -1) {
    manager_.CommitVoices();
    mix::Render(kSettle, &mix_);
    const size_t first = mix_.size() / 2;
    mix::Render(kMeasure, &mix_);
    return mix::Rms(mix_, channel, first, kMeasure);
  }
  double Hz() {
    manager_.CommitVoices();
    mix::Render(kSettle, &mix_);
    const size_t first = mix_.size() / 2;
    mix::Render(kMeasure, &mix_);
    return mix::ToneHz(mix_, first, kMeasure);
  }

  TempFolder folder_{"soundmix", TempFolder::ENTER};
  SoundManager manager_;
  mix::Stereo mix_;
};

TEST_F(SoundMixTest, AttenuationMasterVolumeAndRate) {
  Start(0);
  manager_.Play(TONE, 0, 90000, 0, 0, 0, 22050, 0);
  const double full = Level();
  ASSERT_GT(full, 0.05);
  EXPECT_NEAR(Hz(), 1000.0, 10.0);

  manager_.Update(TONE, 0, 22050, 2000);
  EXPECT_NEAR(mix::Decibels(Level(), full), -20.0, 1.0) << "attenuation 2000 is 20 dB down";
  manager_.masterVolume = 0.5f;
  manager_.Update(TONE, 0, 22050, 0);
  EXPECT_NEAR(mix::Decibels(Level(), full), -18.0, 1.0);
  manager_.masterVolume = 0.0f;
  manager_.Update(TONE, 0, 22050, 0);
  EXPECT_NEAR(mix::Decibels(Level(), full), -36.0, 1.0) << "master volume 0 leaves -36 dB";
  manager_.masterVolume = 1.0f;

  manager_.Update(TONE, 0, 44100, 0);
  EXPECT_NEAR(Hz(), 2000.0, 20.0) << "twice the frequency is an octave up";
  manager_.Update(TONE, 0, 11025, 0);
  EXPECT_NEAR(Hz(), 500.0, 5.0);

  manager_.Stop(TONE, 0);
  EXPECT_LT(Level(), 1e-4);
  mix::KeepWav("sound-levels.wav", mix_);
}

TEST_F(SoundMixTest, PositionsPanAndMuteBeyondTheMaximumDistance) {
  Start(1);
  manager_.Play(POSITIONED_TONE, 0, 90000, 20, 0, 0, 22050, 0);
  const double rightOfRight = Level(1);
  const double leftOfRight = mix::Rms(mix_, 0, mix_.size() / 2 - kMeasure, kMeasure);
  EXPECT_GT(mix::Decibels(rightOfRight, leftOfRight), 6.0) << "a source on the right";
  manager_.Update3D(POSITIONED_TONE, 0, -20, 0, 0, 22050, 0);
  const double rightOfLeft = Level(1);
  const double leftOfLeft = mix::Rms(mix_, 0, mix_.size() / 2 - kMeasure, kMeasure);
  EXPECT_GT(mix::Decibels(leftOfLeft, rightOfLeft), 6.0) << "and one on the left";

  manager_.Update3D(POSITIONED_TONE, 0, 0, 0, 50, 22050, 0);
  const double ahead = Level();
  EXPECT_GT(ahead, 0.01);
  // Inverse distance from the minimum distance 10: 50 away is 14 dB down.
  manager_.Update3D(POSITIONED_TONE, 0, 0, 0, 10, 22050, 0);
  EXPECT_NEAR(mix::Decibels(ahead, Level()), -14.0, 1.0);
  manager_.Update3D(POSITIONED_TONE, 0, 0, 0, 101, 22050, 0);
  EXPECT_LT(Level(), 1e-4) << "beyond the maximum distance it is muted";
  manager_.Update3D(POSITIONED_TONE, 0, 0, 0, 99, 22050, 0);
  EXPECT_GT(Level(), 0.005);
  mix::KeepWav("sound-positions.wav", mix_);
}

TEST_F(SoundMixTest, ReverbTailOnlyWithReverbOn) {
  for (int mode : {2, 1}) {
    SCOPED_TRACE(mode);
    mix_.clear();
    Start(mode);
    EXPECT_EQ(manager_.EaxSupportMask() != 0, mode == 2);
    manager_.Play(BURST, 0, 90000, 0, 0, 20, 0, 0);
    manager_.CommitVoices();
    mix::Render(kLoopbackRate, &mix_);
    const double burst = mix::Rms(mix_, -1, 0, kLoopbackRate / 20);
    // From 0.3 s to 0.8 s: a quarter second after the burst ended.
    const double tail = mix::Rms(mix_, -1, kLoopbackRate * 3 / 10, kLoopbackRate / 2);
    ASSERT_GT(burst, 0.01);
    if (mode == 2) {
      EXPECT_GT(mix::Decibels(tail, burst), -40.0) << "the hall rings on";
      mix::KeepWav("sound-reverb.wav", mix_);
    } else {
      EXPECT_LT(tail, 1e-4) << "no reverb without mode 2";
    }
    manager_.UnloadSounds();
    manager_.ReleaseDevice();
  }
}

TEST_F(SoundMixTest, WithoutADeviceEverythingIsSilent) {
  manager_.ReleaseDevice();
  ASSERT_TRUE(PlatformSetAudioDeviceMode(AUDIO_DEVICE_NONE));
  gGameConfig.soundMode = 2;
  manager_.Init("", SOUND_SET_MENU);
  EXPECT_FALSE(manager_.IsInitialised());
  EXPECT_EQ(PlatformAudioDeviceShares(), 0);
  manager_.Play(TONE, 0, 90000, 0, 0, 0, 22050, 0);
  manager_.Update3D(POSITIONED_TONE, 0, 1, 1, 1, 22050, 0);
  manager_.ReapVoices();
  manager_.CommitVoices();
  manager_.StopAll();
  EXPECT_EQ(manager_.VoiceAt(0).priority, 0u);
  int16_t frame[2];
  EXPECT_FALSE(PlatformRenderAudio(frame, 1));
  EXPECT_FALSE(gFatalPending);
}

}  // namespace
