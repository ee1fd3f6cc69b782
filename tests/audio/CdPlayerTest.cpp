// CD audio on a scripted drive: the order tracks are heard in, the cases
// where nothing may happen, a disc swapped between openings, and the Linux
// drive where there is none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/CdPlayer.h"
#include "platform/CdAudio.h"
#include "support/TempFolder.h"

namespace {

// A drive holding a scripted disc; it records what it was asked to do.
class FakeCdDevice final : public CdDevice {
 public:
  std::vector<int> audio;  // per track from 1: 1 audio, 0 data
  uint32_t identity = 1;
  bool hasDrive = true, readable = true, closes = true;
  CdMode mode = CD_MODE_STOPPED;
  bool playFails = false;
  std::vector<std::string> calls;

  bool Open() override { return Call("open", hasDrive); }
  bool Close() override { return Call("close", closes); }
  void Stop() override { Call("stop", true); }
  int TrackCount() override {
    calls.push_back("count");
    return readable ? static_cast<int>(audio.size()) : -1;
  }
  bool MediaIdentity(uint32_t* id) override {
    *id = identity;
    return Call("identity", readable);
  }
  int TrackIsAudio(int track) override {
    return track >= 1 && track <= static_cast<int>(audio.size()) ? audio[track - 1] : -1;
  }
  CdMode Mode() override { return mode; }
  bool PlayTrack(int track) override {
    played.push_back(track);
    return !playFails;
  }
  std::vector<int> played;

 private:
  bool Call(const char* name, bool result) {
    calls.push_back(name);
    return result;
  }
};

class CdPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    gCdMusicEnabled = 1;
    cd_.SetDevice(&drive_);
  }
  void TearDown() override { gCdMusicEnabled = 0; }
  // Updates n times with the drive stopped in between.
  std::vector<int> Heard(int n) {
    drive_.played.clear();
    for (int i = 0; i < n; ++i) cd_.Update();
    return drive_.played;
  }

  FakeCdDevice drive_;
  CdPlayer cd_;
};

TEST_F(CdPlayerTest, AudioTracksPlayFromTheListsSecondAndWrapAround) {
  drive_.audio = {0, 1, 1, 0, 1};  // audio tracks 2, 3 and 5
  ASSERT_EQ(cd_.Open(), 1);
  EXPECT_EQ(cd_.trackCount, 3);
  EXPECT_EQ(Heard(5), (std::vector<int>{3, 5, 2, 3, 5}));
  EXPECT_STREQ(cd_.mediaIdentity, "1");
}

TEST_F(CdPlayerTest, EdgeCasesOfOpeningAndUpdating) {
  struct Case {
    const char* name;
    std::vector<int> audio;
    bool hasDrive, readable;
    int opened;
    std::vector<std::string> calls;
    std::vector<int> heard;  // after three updates
  };
  const std::vector<int> twenty(20, 0);
  std::vector<int> lateAudio = twenty;
  lateAudio[12] = lateAudio[13] = lateAudio[14] = 1;  // tracks 13, 14, 15
  const Case cases[] = {
      {"one track", {1}, true, true, 1, {"open", "count", "identity", "count"}, {1, 1, 1}},
      {"only 14 tracks looked at", lateAudio, true, true, 1, {"open", "count", "identity", "count"},
       {14, 13, 14}},
      {"no audio in the first 14: closed", {0, 0}, true, true, 0,
       {"open", "count", "identity", "count", "close"}, {}},
      {"no drive", {1}, false, true, 0, {"open"}, {}},
      {"unreadable disc: closed", {1}, true, false, 0, {"open", "count", "close"}, {}},
      {"empty disc: closed", {}, true, true, 0, {"open", "count", "close"}, {}},
  };
  for (const Case& c : cases) {
    FakeCdDevice drive;
    drive.audio = c.audio;
    drive.hasDrive = c.hasDrive;
    drive.readable = c.readable;
    CdPlayer cd;
    cd.SetDevice(&drive);
    EXPECT_EQ(cd.Open(), c.opened) << c.name;
    EXPECT_EQ(drive.calls, c.calls) << c.name;
    EXPECT_EQ(cd.deviceId, c.opened ? 1u : 0u) << c.name;
    for (int i = 0; i < 3; ++i) cd.Update();
    EXPECT_EQ(drive.played, c.heard) << c.name;
  }
}

TEST_F(CdPlayerTest, NothingStartsWhilePlayingOrWhenTheStatusCannotBeRead) {
  drive_.audio = {1, 1};
  ASSERT_EQ(cd_.Open(), 1);
  for (CdMode mode : {CD_MODE_PLAYING, CD_MODE_FAILED}) {
    drive_.mode = mode;
    EXPECT_EQ(cd_.Update(), 0);
    EXPECT_TRUE(drive_.played.empty());
    EXPECT_EQ(cd_.playPosition, 0);
  }
  drive_.mode = CD_MODE_STOPPED;
  drive_.playFails = true;
  EXPECT_EQ(cd_.Update(), 0);  // a failed play: the next pass tries the next track
  EXPECT_EQ(cd_.Update(), 0);
  EXPECT_EQ(drive_.played, (std::vector<int>{2, 1}));
}

TEST_F(CdPlayerTest, MusicOffLeavesTheDriveAlone) {
  gCdMusicEnabled = 0;
  drive_.audio = {1};
  EXPECT_EQ(cd_.Open(), 0);
  EXPECT_EQ(cd_.Close(), 0);
  cd_.Stop();
  EXPECT_TRUE(drive_.calls.empty());
}

TEST_F(CdPlayerTest, UpdateWithoutADriveOrTracksDoesNothing) {
  EXPECT_EQ(cd_.Update(), 0);
  cd_.deviceId = 1;  // open, but no list was ever built
  EXPECT_EQ(cd_.Update(), 0);
  EXPECT_TRUE(drive_.played.empty());
  EXPECT_EQ(cd_.playPosition, 0);
}

TEST_F(CdPlayerTest, ReopeningKeepsTheDiscsListAndASwappedDiscGetsItsOwn) {
  drive_.audio = {1, 1, 1};
  ASSERT_EQ(cd_.Open(), 1);
  EXPECT_EQ(Heard(2), (std::vector<int>{2, 3}));
  // Open while open: position 0 again, the drive is not asked again.
  drive_.calls.clear();
  ASSERT_EQ(cd_.Open(), 1);
  EXPECT_TRUE(drive_.calls.empty());
  EXPECT_EQ(Heard(1), (std::vector<int>{2}));
  // Closed, the same disc again: the same list.
  ASSERT_EQ(cd_.Close(), 1);
  EXPECT_EQ(cd_.deviceId, 0u);
  ASSERT_EQ(cd_.Open(), 1);
  EXPECT_EQ(Heard(1), (std::vector<int>{2}));
  // Another disc with two tracks, the second data.
  ASSERT_EQ(cd_.Close(), 1);
  drive_.audio = {1, 0};
  drive_.identity = 0xBEEF;
  ASSERT_EQ(cd_.Open(), 1);
  EXPECT_EQ(cd_.trackCount, 1);
  EXPECT_STREQ(cd_.mediaIdentity, "BEEF");
  EXPECT_EQ(Heard(2), (std::vector<int>{1, 1}));
}

TEST_F(CdPlayerTest, AFailingCloseKeepsTheDriveOpen) {
  drive_.audio = {1};
  ASSERT_EQ(cd_.Open(), 1);
  drive_.closes = false;
  EXPECT_EQ(cd_.Close(), 0);
  EXPECT_EQ(cd_.deviceId, 1u);
}

TEST(CdLinuxTest, WithoutADriveOpenGivesZero) {
  gCdMusicEnabled = 1;
  TempFolder folder("cd");
  const std::string plainFile = folder.Write("cdrom", std::string(4096, '\0'));
  for (const std::string& path : {folder.Path() + "/absent", plainFile}) {
    CdDevice* drive = PlatformNewCdDevice(path.c_str());
    CdPlayer cd;
    cd.SetDevice(drive);
    EXPECT_EQ(cd.Open(), 0) << path;
    EXPECT_EQ(cd.deviceId, 0u);
    EXPECT_EQ(cd.Update(), 0);
    EXPECT_EQ(drive->Mode(), CD_MODE_FAILED);
    delete drive;
  }
  gCdMusicEnabled = 0;
}

}  // namespace
