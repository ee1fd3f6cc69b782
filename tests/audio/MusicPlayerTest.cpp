// The player wrapper over a recording library: which operation each
// notification code reaches and with what, the menu music's restart rule,
// its output set-up and failure box, and delivery through PlatformPumpEvents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeMp3Library.h"
#include "audio/MusicPlayer.h"
#include "platform/Platform.h"

namespace {

// Records every notification operation as "slot:kind:value".
class RecordingPlayer final : public XaudioPlayer {
 public:
  std::vector<std::string> calls;
  void OnReady() override { calls.push_back("1:ready"); }
  void OnCommandFailed(const uint8_t* p) override {
    calls.push_back("3:failed:" + std::to_string(p[0]) + "," + std::to_string(p[2]) + "," +
                    std::to_string(p[3]));
  }
  void OnPlayerState(uint8_t state) override { calls.push_back("6:state:" + std::to_string(state)); }
  void OnNotify(int slot) override { calls.push_back(std::to_string(slot) + ":none"); }
  void OnNotifyByte(int slot, uint8_t value) override {
    calls.push_back(std::to_string(slot) + ":byte:" + std::to_string(value));
  }
  void OnNotifyShort(int slot, int16_t value) override {
    calls.push_back(std::to_string(slot) + ":short:" + std::to_string(value));
  }
  void OnNotifyWord(int slot, uint32_t value) override {
    calls.push_back(std::to_string(slot) + ":word:" + std::to_string(value));
  }
  void OnNotifyWords(int slot, uint32_t a, uint32_t b) override {
    calls.push_back(std::to_string(slot) + ":words:" + std::to_string(a) + "," + std::to_string(b));
  }
  void OnNotifyPayload(int slot, const uint8_t* payload) override {
    calls.push_back(std::to_string(slot) + ":payload:" + std::to_string(payload[0]));
  }
};

class MusicPlayerTest : public testing::Test {
 protected:
  void SetUp() override { fakemp3::Reset(); }
  void TearDown() override { fakemp3::Reset(); }
};

// Every payload: bytes 1, 2, 3, 4, 5, 6, 7, 8 (word 0 = 0x04030201,
// word 1 = 0x08070605, short = 0x0201).
struct SlotCase {
  int code;
  std::string call;  // "" = ignored
};

TEST_F(MusicPlayerTest, EachNotificationCodeReachesItsSlotWithItsArgument) {
  const std::string word0 = std::to_string(0x04030201u);
  const std::string words = word0 + "," + std::to_string(0x08070605u);
  const SlotCase cases[] = {
      {63, ""},
      {64, "1:ready"},
      {65, "2:byte:1"},
      {66, "3:failed:1,3,4"},
      {67, "4:word:" + word0},
      {68, "5:none"},
      {69, "6:state:1"},
      {70, "7:word:" + word0},
      {71, "8:words:" + words},
      {72, "9:words:" + words},
      {73, "10:byte:1"},
      {76, "13:words:" + words},
      {78, "15:payload:1"},
      {82, "19:short:513"},
      {86, "23:byte:1"},
      {89, "26:payload:1"},
      {90, "27:byte:3"},
      {91, "28:byte:2"},
      {92, "29:byte:1"},
      {93, "30:byte:1"},
      {94, "31:byte:1"},
      {95, ""},
      {96, "32:short:513"},
      {97, "33:payload:1"},
      {100, "36:byte:1"},
      {101, "37:word:" + word0},
      {103, "39:byte:1"},
      {106, "42:payload:1"},
      {107, ""},
      {0, ""},
  };
  RecordingPlayer player;
  for (const SlotCase& c : cases) {
    player.calls.clear();
    XA_Message message;
    message.code = c.code;
    for (int i = 0; i < 8; ++i) message.payload[i] = static_cast<uint8_t>(i + 1);
    player.OnMessage(message);
    const std::vector<std::string> expected =
        c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call};
    EXPECT_EQ(player.calls, expected) << "code " << c.code;
  }
}

TEST_F(MusicPlayerTest, SlotTableCoversFortyTwoSlotsOnce) {
  std::vector<int> seen(43, 0);
  for (int code = 0; code < 200; ++code) {
    const XaudioSlot to = XaudioSlotOf(code);
    if (to.slot != 0) ++seen[to.slot];
  }
  for (int slot = 1; slot <= 42; ++slot) EXPECT_EQ(seen[slot], 1) << "slot " << slot;
}

TEST_F(MusicPlayerTest, OnlyTheEndOfTheInputPlaysTheMusicAgain) {
  MusicPlayer music;
  const struct {
    uint8_t state;
    bool restarts;
  } cases[] = {{XA_PLAYER_STATE_EOF, true},
               {XA_PLAYER_STATE_STOPPED, false},  // the music option's stop
               {XA_PLAYER_STATE_PLAYING, false},
               {2, false},
               {4, false}};
  for (const auto& c : cases) {
    fakemp3::sent.clear();
    fakemp3::Queue(XA_MSG_NOTIFY_PLAYER_STATE, {c.state});
    PumpMusicNotifications();
    EXPECT_EQ(fakemp3::sent, c.restarts ? std::vector<std::string>{"3"} : std::vector<std::string>{})
        << "state " << int(c.state);
  }
}

TEST_F(MusicPlayerTest, ReadyAttachesTheOutputAndDeletingStopsFirst) {
  {
    MusicPlayer music;
    ASSERT_NE(music.player, nullptr);
    fakemp3::Queue(XA_MSG_NOTIFY_READY);
    PumpMusicNotifications();
    const std::vector<std::string> ready = {
        "26 dsound_output_module_register@xa_dsound_output.dll", "31 OUTPUT.DIRECTSOUND.WINDOW",
        "priority 2"};
    EXPECT_EQ(fakemp3::sent, ready);
    fakemp3::sent.clear();
  }
  EXPECT_EQ(fakemp3::sent, (std::vector<std::string>{"5", "delete"}));
  EXPECT_EQ(fakemp3::players, 0);
}

TEST_F(MusicPlayerTest, FailedCommandShowsTheCommandAndTheLibrarysText) {
  MusicPlayer music;
  // Command 7, error -3 (0xFFFD).
  fakemp3::Queue(XA_MSG_NOTIFY_NACK, {7, 0, 0xFD, 0xFF});
  testing::internal::CaptureStderr();
  PumpMusicNotifications();
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("Xaudio Command Failed: Command 7 failed\n[input file could not be opened]"),
            std::string::npos)
      << printed;
}

TEST_F(MusicPlayerTest, PumpingEventsDeliversWithoutADisplayAndNeverReenters) {
  // A player whose state operation pumps again, as a message box would.
  class Reentering final : public XaudioPlayer {
   public:
    int states = 0;
    void OnPlayerState(uint8_t) override {
      ++states;
      PlatformPumpEvents();
    }
  } player;
  fakemp3::Queue(XA_MSG_NOTIFY_PLAYER_STATE, {3});
  fakemp3::Queue(XA_MSG_NOTIFY_PLAYER_STATE, {1});
  PlatformPumpEvents();
  EXPECT_EQ(player.states, 2);
  EXPECT_TRUE(fakemp3::queued.empty());
}

TEST_F(MusicPlayerTest, WithoutASoundDeviceThereIsNoPlayerAndNothingFails) {
  fakemp3::failNew = true;
  {
    MusicPlayer music;
    EXPECT_EQ(music.player, nullptr);
    fakemp3::Queue(XA_MSG_NOTIFY_PLAYER_STATE, {1});
    PumpMusicNotifications();  // nothing to take from a null player
  }
  EXPECT_EQ(fakemp3::sent, (std::vector<std::string>{"5"}));
}

}  // namespace
