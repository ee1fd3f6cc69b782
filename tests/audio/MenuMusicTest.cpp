// The sample data's menu music through the menu's player on the loopback
// device: 2.5 loops go to "menu-music.wav" for a person to hear, and the
// seams are checked for gaps and clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "MusicSupport.h"
#include "core/Files.h"
#include "platform/Audio.h"
#include "platform/Mp3Library.h"

namespace {

std::vector<uint8_t> ReadDataFile(const char* path) {
  std::vector<uint8_t> bytes;
  DataFile* file = TryOpenFile(path, FILE_READ);
  if (file == nullptr) return bytes;
  bytes.resize(static_cast<size_t>(file->Size()));
  file->Read(bytes.data(), bytes.size());
  CloseFile(file);
  return bytes;
}

TEST(MenuMusicTest, LoopsTwoAndAHalfTimesWithoutAGapOrClickAtTheSeams) {
  const std::vector<uint8_t> mp3 = ReadDataFile("Music\\menu.mp3");
  ASSERT_FALSE(mp3.empty());
  const int loop = music::DecodedFrames(mp3);
  EXPECT_NEAR(loop / 44100.0, 32.0, 1.0);
  ASSERT_TRUE(PlatformSetAudioDeviceMode(AUDIO_DEVICE_LOOPBACK));
  std::vector<int16_t> mix;
  int64_t decoderNs = 0;
  {
    music::RecordingMusic music;
    ASSERT_NE(music.player, nullptr);
    control_message_send(music.player, XA_MSG_COMMAND_OUTPUT_VOLUME, 255, 100, 255);
    control_message_send(music.player, XA_MSG_COMMAND_INPUT_OPEN, "Music\\menu.mp3");
    control_message_send(music.player, XA_MSG_COMMAND_PLAY);
    music::Render(music.player, loop * 5 / 2, &mix);
    EXPECT_EQ(music.states, (std::vector<int>{3, 1, 3, 1, 3}));
    decoderNs = player_cpu_time_ns(music.player);
  }
  PlatformSetAudioDeviceMode(AUDIO_DEVICE_DEFAULT);
  music::KeepWav("menu-music.wav", mix);
  const double seconds = mix.size() / 2 / 44100.0;
  std::printf("menu music: %.1f s rendered, decoder thread %.1f ms CPU (%.2f%% of the time)\n",
              seconds, decoderNs / 1e6, 100.0 * decoderNs / 1e9 / seconds);

  // No gap: every 10 ms of the music carries sound.
  const double whole = music::Rms(mix, 0, mix.size() / 2);
  EXPECT_GT(whole, 0.05);
  double quietest = 1.0;
  for (size_t first = 0; first + 441 <= mix.size() / 2; first += 441) {
    quietest = std::min(quietest, music::Rms(mix, first, 441));
  }
  EXPECT_GT(quietest, 0.1 * whole);
  // No click: the steps between neighbouring samples at a seam are no larger
  // than the music's own largest steps.
  const auto step = [&mix](size_t frame, int channel) {
    return std::abs(mix[2 * (frame + 1) + channel] - mix[2 * frame + channel]);
  };
  int ownLargest = 0;
  for (size_t frame = 4410; frame + 4410 < static_cast<size_t>(loop); ++frame) {
    ownLargest = std::max({ownLargest, step(frame, 0), step(frame, 1)});
  }
  for (int seam = 1; seam <= 2; ++seam) {
    int largest = 0;
    for (size_t frame = static_cast<size_t>(seam) * loop - 32; frame < static_cast<size_t>(seam) * loop + 32;
         ++frame) {
      largest = std::max({largest, step(frame, 0), step(frame, 1)});
    }
    EXPECT_LE(largest, ownLargest) << "seam " << seam;
  }
}

}  // namespace
