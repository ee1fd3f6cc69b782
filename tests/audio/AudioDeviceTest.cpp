// The shared sound device: shares, the loopback mode the mix tests render
// through, and the seam that behaves as a machine without sound.

#include <gtest/gtest.h>

#include <vector>

#include "platform/Audio.h"

namespace {

class AudioDeviceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    while (PlatformAudioDeviceShares() > 0) PlatformReleaseAudioDevice();
    PlatformSetAudioDeviceMode(AUDIO_DEVICE_DEFAULT);
  }
};

TEST_F(AudioDeviceTest, FirstShareOpensAndLastClosesTheDevice) {
  ASSERT_TRUE(PlatformSetAudioDeviceMode(AUDIO_DEVICE_LOOPBACK));
  ASSERT_TRUE(PlatformAcquireAudioDevice());
  EXPECT_EQ(PlatformAudioOutputRate(), kLoopbackRate);
  ASSERT_TRUE(PlatformAcquireAudioDevice());
  EXPECT_EQ(PlatformAudioDeviceShares(), 2);
  // The mode cannot change under an open device.
  EXPECT_FALSE(PlatformSetAudioDeviceMode(AUDIO_DEVICE_NONE));
  PlatformReleaseAudioDevice();
  EXPECT_EQ(PlatformAudioOutputRate(), kLoopbackRate);
  PlatformReleaseAudioDevice();
  EXPECT_EQ(PlatformAudioDeviceShares(), 0);
  EXPECT_EQ(PlatformAudioOutputRate(), 0);
  // A release without a share changes nothing.
  PlatformReleaseAudioDevice();
  EXPECT_EQ(PlatformAudioDeviceShares(), 0);
}

TEST_F(AudioDeviceTest, LoopbackRendersSilenceWithoutSources) {
  ASSERT_TRUE(PlatformSetAudioDeviceMode(AUDIO_DEVICE_LOOPBACK));
  ASSERT_TRUE(PlatformAcquireAudioDevice());
  std::vector<int16_t> samples(512 * kLoopbackChannels, 1234);
  ASSERT_TRUE(PlatformRenderAudio(samples.data(), 512));
  for (int16_t s : samples) ASSERT_LE(std::abs(s), 1);
  EXPECT_TRUE(PlatformAudioHasReverb());
}

TEST_F(AudioDeviceTest, NoDeviceGivesNoShareAndNothingToRender) {
  ASSERT_TRUE(PlatformSetAudioDeviceMode(AUDIO_DEVICE_NONE));
  EXPECT_FALSE(PlatformAcquireAudioDevice());
  EXPECT_EQ(PlatformAudioDeviceShares(), 0);
  int16_t samples[4] = {};
  EXPECT_FALSE(PlatformRenderAudio(samples, 2));
  EXPECT_FALSE(PlatformAudioHasReverb());
  EXPECT_EQ(PlatformSoundOutput()->CreateSound(samples, sizeof samples, PlatformSoundFormat()),
            nullptr);
}

TEST_F(AudioDeviceTest, NullBackEndOpensForTheDefaultMode) {
  // Tests run with ALSOFT_DRIVERS=null: a device without a sound card.
  ASSERT_TRUE(PlatformAcquireAudioDevice());
  EXPECT_GT(PlatformAudioOutputRate(), 0);
  int16_t samples[4] = {};
  EXPECT_FALSE(PlatformRenderAudio(samples, 2));
}

}  // namespace
