// The MP3 library behind the menu music, heard on the loopback device: an
// MP3 encoded here loops without a gap while the game only pumps events,
// stops on command 5, follows the volume of command 48, reports bad inputs
// with notification 66, and a player deleted while it plays leaves nothing
// behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "MusicSupport.h"
#include "platform/Audio.h"
#include "platform/Mp3Library.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// 0.6 s: 440 Hz on the left, 660 Hz on the right, whole cycles of both, so
// that the end runs into the start as into its own next sample.
std::vector<int16_t> LoopableTone() {
  const int frames = 26460;
  std::vector<int16_t> stereo(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    stereo[2 * i] = static_cast<int16_t>(9000.0 * std::sin(2.0 * kPi * 440.0 * i / 44100.0));
    stereo[2 * i + 1] = static_cast<int16_t>(9000.0 * std::sin(2.0 * kPi * 660.0 * i / 44100.0));
  }
  return stereo;
}

class MusicLoopbackTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PlatformSetAudioDeviceMode(AUDIO_DEVICE_LOOPBACK));
    mp3_ = music::EncodeMp3(LoopableTone());
    ASSERT_GT(mp3_.size(), 1000u);
    folder_.Write("Music/tone.mp3", mp3_);
    folder_.Write("Music/notes.txt", std::string(5000, 'x'));
  }
  void TearDown() override {
    EXPECT_EQ(PlatformAudioDeviceShares(), 0);
    PlatformSetAudioDeviceMode(AUDIO_DEVICE_DEFAULT);
  }

  // Volume, file and play, as the front end starts the menu music.
  static void Start(music::RecordingMusic& music, const char* path) {
    control_message_send(music.player, XA_MSG_COMMAND_NOTIFY_MASK, 69);
    control_message_send(music.player, XA_MSG_COMMAND_OUTPUT_VOLUME, 255, 100, 255);
    control_message_send(music.player, XA_MSG_COMMAND_INPUT_OPEN, path);
    control_message_send(music.player, XA_MSG_COMMAND_PLAY);
  }

  TempFolder folder_{"music", TempFolder::ENTER};
  std::vector<uint8_t> mp3_;
};

TEST_F(MusicLoopbackTest, LoopsWithoutAGapWhileOnlyEventsArePumped) {
  const int loop = music::DecodedFrames(mp3_);
  ASSERT_EQ(loop, 26460);  // the encoder's delay and padding are trimmed
  music::RecordingMusic music;
  ASSERT_NE(music.player, nullptr);
  Start(music, "Music\\tone.mp3");
  std::vector<int16_t> mix;
  music::Render(music.player, loop * 5 / 2, &mix);
  // Played, reached its end and was played again, twice.
  EXPECT_EQ(music.states, (std::vector<int>{3, 1, 3, 1, 3}));
  // Never a silent 10 ms anywhere: the seams have no gap.
  const double whole = music::Rms(mix, 0, mix.size() / 2);
  EXPECT_NEAR(whole, 9000.0 / 32768.0 / std::sqrt(2.0), 0.02);
  for (size_t first = 0; first + 441 <= mix.size() / 2; first += 441) {
    ASSERT_GT(music::Rms(mix, first, 441), 0.8 * whole) << "at frame " << first;
  }
  // Each loop is the same sound, sample for sample.
  int largest = 0;
  for (size_t i = 0; i < static_cast<size_t>(loop) * 3; ++i) {
    largest = std::max(largest, std::abs(mix[i] - mix[i + static_cast<size_t>(loop) * 2]));
  }
  EXPECT_LE(largest, 2);
}

TEST_F(MusicLoopbackTest, StopsOnCommandFiveAndStaysStopped) {
  music::RecordingMusic music;
  Start(music, "Music\\tone.mp3");
  std::vector<int16_t> mix;
  music::Render(music.player, 8192, &mix);
  control_message_send(music.player, XA_MSG_COMMAND_STOP);
  music::Settle(music.player);
  EXPECT_EQ(music.states, (std::vector<int>{3, 0}));
  mix.clear();
  music::Render(music.player, 44100, &mix);
  // Silent (below -80 dB: the mixer's dither stays) once OpenAL's short
  // fade-out of a stopped source is over.
  EXPECT_LT(music::Rms(mix, 1024, mix.size() / 2 - 1024), 1e-4);
  EXPECT_EQ(music.states, (std::vector<int>{3, 0}));  // no restart after a stop
}

TEST_F(MusicLoopbackTest, FollowsTheVolumeOfCommand48) {
  music::RecordingMusic music;
  Start(music, "Music\\tone.mp3");
  std::vector<int16_t> full, half;
  music::Render(music.player, 8192, &full);
  control_message_send(music.player, XA_MSG_COMMAND_OUTPUT_VOLUME, 255, 50, 255);
  music::Render(music.player, 2048 + 8192, &half);  // the first slices ramp
  const double ratio = music::Rms(half, 2048, 8192) / music::Rms(full, 2048, 6144);
  EXPECT_NEAR(ratio, 0.5, 0.02);
}

struct BadInput {
  const char* path;
  int error;
  const char* text;
};

TEST_F(MusicLoopbackTest, AnswersABadInputWithNotification66AndTheBox) {
  const BadInput cases[] = {
      {"Music\\absent.mp3", XA_ERROR_OPEN_FAILED, "input file could not be opened"},
      {"Music\\notes.txt", XA_ERROR_NOT_MP3, "input is not an MP3 stream"},
  };
  for (const BadInput& c : cases) {
    music::RecordingMusic music;
    control_message_send(music.player, XA_MSG_COMMAND_INPUT_OPEN, c.path);
    testing::internal::CaptureStderr();
    music::Settle(music.player);
    const std::string printed = testing::internal::GetCapturedStderr();
    const uint16_t bits = static_cast<uint16_t>(static_cast<int16_t>(c.error));
    ASSERT_EQ(music.failures.size(), 1u) << c.path;
    EXPECT_EQ(music.failures[0], (std::vector<uint8_t>{7, 0, static_cast<uint8_t>(bits & 0xFF),
                                                       static_cast<uint8_t>(bits >> 8)}));
    EXPECT_NE(printed.find(std::string("Xaudio Command Failed: Command 7 failed\n[") + c.text + "]"),
              std::string::npos)
        << printed;
    // Play without an input does nothing.
    control_message_send(music.player, XA_MSG_COMMAND_PLAY);
    music::Settle(music.player);
    EXPECT_TRUE(music.states.empty());
  }
}

TEST_F(MusicLoopbackTest, DeletingWhilePlayingJoinsTheThreadAndDropsItsNotifications) {
  // Deleted at different points of the stream, some with notifications
  // still queued; the sanitizers watch the thread and the queues.
  for (int frames : {0, 1024, 5000, 26000, 40000}) {
    auto* player = new XaudioPlayer();
    ASSERT_NE(player->player, nullptr);
    control_message_send(player->player, XA_MSG_COMMAND_INPUT_OPEN, "Music\\tone.mp3");
    control_message_send(player->player, XA_MSG_COMMAND_PLAY);
    std::vector<int16_t> mix;
    if (frames > 0) music::Render(player->player, frames, &mix);
    ASSERT_TRUE(player_wait_idle(player->player, 20000));
    delete player;
    PlatformPumpEvents();
  }
}

TEST_F(MusicLoopbackTest, WithoutASoundDeviceThereIsNoPlayer) {
  ASSERT_TRUE(PlatformSetAudioDeviceMode(AUDIO_DEVICE_NONE));
  XA_Player* player = nullptr;
  EXPECT_NE(player_new(&player), 0);
  EXPECT_EQ(player, nullptr);
  EXPECT_EQ(control_message_send(player, XA_MSG_COMMAND_PLAY), XA_ERROR_NO_PLAYER);
  music::RecordingMusic music;
  EXPECT_EQ(music.player, nullptr);
  Start(music, "Music\\tone.mp3");
  PlatformPumpEvents();
  EXPECT_TRUE(music.states.empty());
}

}  // namespace
