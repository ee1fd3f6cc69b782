// Best checkpoint times: points and records, the finish entry at the gate
// count, clamped gate indices, the 3060-byte best-time file read and written
// byte for byte (fixtures built here by hand), and a failed save that keeps
// the old file while the run still counts as a record.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "race/CheckpointRecord.h"
#include "race/GameLogic.h"
#include "support/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char* const kEventPath = "terrain\\quarry\\quarry.cfg";
const char* const kBestPath = "saved/data/quarryBest.dat";

void AppendLe32(Bytes* bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes->push_back(uint8_t(value >> shift));
}

// The file of a table whose every entry is (0, 99999, 0) but those given.
struct GivenEntry {
  int index;
  int32_t time, penalty, meter;
};
Bytes BestFile(const std::vector<GivenEntry>& given) {
  Bytes bytes;
  for (int i = 0; i < 255; ++i) {
    GivenEntry entry = {i, 0, 99999, 0};
    for (const GivenEntry& g : given) {
      if (g.index == i) entry = g;
    }
    AppendLe32(&bytes, uint32_t(entry.time));
    AppendLe32(&bytes, uint32_t(entry.penalty));
    AppendLe32(&bytes, uint32_t(entry.meter));
  }
  return bytes;
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class RecordTest : public testing::Test {
 protected:
  void SetUp() override {
    gGameLogic.checkpointTable = {};
    gCheckpointTable.count = 12;
  }
  void TearDown() override {
    PlatformSetSaveFault(SAVE_FAULT_NONE);
    gGameLogic.checkpointTable = {};
  }

  void ExpectDefault(const BestTimeEntry& e, const char* what) {
    EXPECT_EQ(e.time, 0) << what;
    EXPECT_EQ(e.penalty, BEST_TIME_NO_RESULT) << what;
    EXPECT_EQ(e.meter, 0) << what;
  }

  TempFolder folder_{"record", TempFolder::ENTER};
  CheckpointRecord record_;
};

TEST(BestTimeFileName, BaseNameOfTheEventPath) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"terrain\\quarry\\quarry.cfg", "saved\\data\\quarryBest.dat"},
      {"terrain/Canyon/Canyon_Run.cfg", "saved\\data\\Canyon_RunBest.dat"},
      {"a/b\\Mixed.name.cfg", "saved\\data\\MixedBest.dat"},
      {"NoDot", "saved\\data\\NoDotBest.dat"},
      {"folder\\", "saved\\data\\Best.dat"},
      {"", "saved\\data\\Best.dat"},
  };
  CheckpointRecord record;
  for (const Case& c : cases) {
    record.Init(c.path);
    EXPECT_STREQ(record.fileName, c.name) << c.path;
  }
  const std::string longName = "terrain\\" + std::string(300, 'x') + ".cfg";
  record.Init(longName.c_str());
  EXPECT_EQ(std::strlen(record.fileName), 255u);
  EXPECT_EQ(std::string(record.fileName, 11), "saved\\data\\");
  EXPECT_EQ(std::string(record.fileName + 247), "Best.dat");
  record.Init(nullptr);
  EXPECT_STREQ(record.fileName, "saved\\data\\Best.dat");

  char ghost[256];
  BuildEventFileName(ghost, sizeof ghost, "Saved\\data\\", "terrain\\x\\Canyon_Run.cfg",
                     "Ghost.dat");
  EXPECT_STREQ(ghost, "Saved\\data\\Canyon_RunGhost.dat");
  char tiny[8];
  BuildEventFileName(tiny, sizeof tiny, "ab", "c\\defgh.cfg", "xy");
  EXPECT_STREQ(tiny, "abdefxy");
}

TEST(BestTimePoints, WholeSecondsPlusPenaltyUnsigned) {
  EXPECT_EQ(BestTimePoints({95700, 40, 0}), 135u);
  EXPECT_EQ(BestTimePoints({999, 0, 0}), 0u);
  EXPECT_EQ(BestTimePoints({0, 99999, 0}), 99999u);
  // A negative time reads as a huge unsigned one: never better.
  EXPECT_EQ(BestTimePoints({-1000, 0, 0}), 4294966u);
}

TEST(MeterFromDistance, ClampedAndNaNZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float distance;
    int32_t meter;
  } cases[] = {
      {12.9f, 12},          {-12.9f, -12},        {0.0f, 0},
      {std::nanf(""), 0},   {3e9f, INT32_MAX},    {-3e9f, INT32_MIN},
      {inf, INT32_MAX},     {-inf, INT32_MIN},    {2147483648.0f, INT32_MAX},
      {2147483520.0f, 2147483520}, {-2147483648.0f, INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(MeterFromDistance(c.distance), c.meter) << c.distance;
}

TEST_F(RecordTest, InitWithoutFileGivesDefaults) {
  record_.current[3].time = 77;
  record_.Init(kEventPath);
  for (int i = 0; i < BEST_TIME_ENTRIES; ++i) {
    ExpectDefault(record_.best[i], "best");
    ExpectDefault(record_.current[i], "current");
  }
}

TEST_F(RecordTest, ReadsTheFileByteForByte) {
  folder_.Write(kBestPath, BestFile({{0, 0, 0, 0}, {5, 41234, 10, 777}, {12, 95700, 40, 1500},
                                     {254, 0x7fffffff, 99998, 0x7fffffff}}));
  record_.Init(kEventPath);
  EXPECT_EQ(record_.best[5].time, 41234);
  EXPECT_EQ(record_.best[5].penalty, 10);
  EXPECT_EQ(record_.best[5].meter, 777);
  EXPECT_EQ(record_.best[12].time, 95700);
  EXPECT_EQ(record_.best[254].time, 0x7fffffff);
  EXPECT_EQ(record_.best[254].penalty, 99998);
  EXPECT_EQ(record_.best[254].meter, 0x7fffffff);
  EXPECT_EQ(record_.best[0].penalty, 0);
  ExpectDefault(record_.best[6], "untouched entry");
  ExpectDefault(record_.current[5], "current");
}

// A best-time file no run can have written is refused whole: the race shows
// no best split from it (GetBestTime 0) and the first finished run is a
// record again; the reset is logged.
TEST_F(RecordTest, ADamagedFileGivesTheDefaultsAndSaysSo) {
  const std::vector<GivenEntry> run = {{0, 0, 0, 0}, {1, 56160, 0, 300}, {2, 70000, 10, 600},
                                       {12, 95700, 40, 1500}};
  const struct {
    const char* what;
    GivenEntry damage;
  } cases[] = {
      {"a time below 0", {2, -1, 10, 600}},
      {"a penalty below 0", {2, 70000, -7, 600}},
      {"a penalty above no result", {2, 70000, 100000, 600}},
      {"a distance below 0", {2, 70000, 10, -600}},
      {"a time earlier than the gate before", {2, 56159, 10, 600}},
      {"a finish earlier than a gate", {12, 50000, 40, 1500}},
      {"junk past the finish", {200, 12, int32_t(0xa5a5a5a5), 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<GivenEntry> given = run;
    given.push_back(c.damage);
    // BestFile takes the last entry given for an index.
    folder_.Write(kBestPath, BestFile(given));
    testing::internal::CaptureStderr();
    record_.Init(kEventPath);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("quarryBest.dat is damaged"), std::string::npos) << said;
    for (int i = 0; i < BEST_TIME_ENTRIES; ++i) ExpectDefault(record_.best[i], c.what);
    gCheckpointTable.currentGate = 1;
    EXPECT_EQ(record_.GetBestTime(), 0);
  }
  // The run itself, with a skipped gate 3 left without a result, is kept.
  folder_.Write(kBestPath, BestFile(run));
  testing::internal::CaptureStderr();
  record_.Init(kEventPath);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  gCheckpointTable.currentGate = 1;
  EXPECT_EQ(record_.GetBestTime(), 56160);
  EXPECT_EQ(record_.best[12].time, 95700);
}

TEST_F(RecordTest, ShortAndLongFiles) {
  struct Case {
    const char* what;
    size_t bytes;     // of the full file, cut or padded
    int filled;       // entries taken from the file
  };
  const Case cases[] = {
      {"empty", 0, 0},
      {"two entries and five bytes", 29, 2},
      {"one byte short", 3059, 254},
      {"exact", 3060, 255},
      {"longer", 4000, 255},
  };
  for (const Case& c : cases) {
    std::vector<GivenEntry> given;
    for (int i = 0; i < 255; ++i) given.push_back({i, 1000 + i, i, 7 * i});
    Bytes bytes = BestFile(given);
    bytes.resize(c.bytes, 0xab);
    folder_.Write(kBestPath, bytes);
    record_.Init(kEventPath);
    for (int i = 0; i < 255; ++i) {
      if (i < c.filled) {
        EXPECT_EQ(record_.best[i].time, 1000 + i) << c.what << " " << i;
        EXPECT_EQ(record_.best[i].penalty, i) << c.what << " " << i;
        EXPECT_EQ(record_.best[i].meter, 7 * i) << c.what << " " << i;
      } else {
        ExpectDefault(record_.best[i], c.what);
      }
    }
  }
}

TEST_F(RecordTest, FirstFinishedRunIsARecordAndWritesTheFile) {
  record_.Init(kEventPath);
  record_.current[1] = {12000, 5, 130};
  record_.current[12] = {95700, 40, 1500};
  EXPECT_EQ(record_.EndOfLap(), 1);
  EXPECT_EQ(record_.lastPoints, 135);
  EXPECT_EQ(record_.best[12].time, 95700);
  EXPECT_EQ(record_.best[1].meter, 130);
  // "saved\data" was made for it.
  const Bytes written = ReadAll(kBestPath);
  EXPECT_EQ(written.size(), 3060u);
  EXPECT_EQ(written, BestFile({{0, 0, 99999, 0}, {1, 12000, 5, 130}, {12, 95700, 40, 1500}}));

  CheckpointRecord again;
  again.Init(kEventPath);
  EXPECT_EQ(again.best[12].time, 95700);
  EXPECT_EQ(again.best[12].penalty, 40);
  EXPECT_EQ(again.best[1].penalty, 5);
}

TEST_F(RecordTest, EqualPointsReplaceTheBestFewerDoNot) {
  struct Case {
    const char* what;
    BestTimeEntry best, run;
    int result;
  };
  const Case cases[] = {
      {"135 replaces exactly 135", {100000, 35, 0}, {95700, 40, 0}, 1},
      {"135 against 134", {100000, 34, 0}, {95700, 40, 0}, 0},
      {"135 against 136", {101999, 35, 0}, {95700, 40, 0}, 1},
      {"a run without result against none", {0, 99999, 0}, {0, 99999, 0}, 1},
      {"a negative time is never better", {100000, 35, 0}, {-1, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    record_.Init(kEventPath);
    record_.best[12] = c.best;
    record_.current[12] = c.run;
    EXPECT_EQ(record_.EndOfLap(), c.result) << c.what;
    EXPECT_EQ(uint32_t(record_.lastPoints), BestTimePoints(c.run)) << c.what;
    EXPECT_EQ(record_.best[12].time, c.result ? c.run.time : c.best.time) << c.what;
  }
}

TEST_F(RecordTest, NoGatesNoRecord) {
  record_.Init(kEventPath);
  gCheckpointTable.count = 0;
  record_.current[0] = {1000, 0, 0};
  EXPECT_EQ(record_.EndOfLap(), 0);
  EXPECT_FALSE(std::filesystem::exists(kBestPath));
}

TEST_F(RecordTest, FinishEntryAndGateIndices) {
  record_.Init(kEventPath);
  for (int i = 0; i < BEST_TIME_ENTRIES; ++i) {
    record_.current[i] = {i * 1000, i + 1, i * 10};
    record_.best[i].time = i * 900;
  }
  const struct {
    int32_t count, gate, entry;
  } cases[] = {
      {12, 0, 0},     {12, 5, 5},     {12, 12, 12},   {12, 15, 12},
      {12, -3, 0},    {0, 4, 0},      {254, 254, 254}, {300, 299, 254},
      {300, INT32_MAX, 254}, {-5, 3, 0},
  };
  for (const auto& c : cases) {
    gCheckpointTable.count = c.count;
    gCheckpointTable.currentGate = c.gate;
    EXPECT_EQ(record_.GetTime(), c.entry * 1000) << c.count << " " << c.gate;
    EXPECT_EQ(record_.GetPenalty(), c.entry + 1) << c.count << " " << c.gate;
    EXPECT_EQ(record_.GetMeter(), c.entry * 10) << c.count << " " << c.gate;
    EXPECT_EQ(record_.GetBestTime(), c.entry * 900) << c.count << " " << c.gate;
  }
  EXPECT_EQ(&record_.CurrentEntry(-1), &record_.current[0]);
  EXPECT_EQ(&record_.CurrentEntry(7), &record_.current[7]);
  EXPECT_EQ(&record_.CurrentEntry(255), &record_.current[254]);
  EXPECT_EQ(&record_.CurrentEntry(INT32_MIN), &record_.current[0]);
}

TEST_F(RecordTest, MarkNoRecordGivesNoFinishPoints) {
  record_.Init(kEventPath);
  record_.current[12] = {95700, 40, 0};
  EXPECT_EQ(record_.GetFinishPoints(), 135);
  EXPECT_EQ(record_.lastPoints, 135);
  record_.MarkNoRecord();
  EXPECT_EQ(record_.current[12].penalty, 99999);
  EXPECT_EQ(record_.current[11].penalty, 99999);
  EXPECT_EQ(record_.GetFinishPoints(), -1);
  EXPECT_EQ(record_.lastPoints, 95 + 99999);
  record_.current[12].penalty = 99998;
  EXPECT_EQ(record_.GetFinishPoints(), 95 + 99998);
  // Far past the tables: the finish is entry 254.
  gCheckpointTable.count = 400;
  record_.MarkNoRecord();
  EXPECT_EQ(record_.current[254].penalty, 99999);
  EXPECT_EQ(record_.GetFinishPoints(), -1);
}

TEST_F(RecordTest, FailedSaveKeepsTheOldFileAndStillCounts) {
  const Bytes old = BestFile({{12, 200000, 0, 9}});
  folder_.Write(kBestPath, old);
  const PlatformSaveFault faults[] = {SAVE_FAULT_WRITE, SAVE_FAULT_SYNC, SAVE_FAULT_RENAME};
  for (const PlatformSaveFault fault : faults) {
    record_.Init(kEventPath);
    ASSERT_EQ(record_.best[12].time, 200000);
    record_.current[12] = {95700, 40, 0};
    PlatformSetSaveFault(fault);
    testing::internal::CaptureStderr();
    EXPECT_EQ(record_.EndOfLap(), 1) << fault;
    const std::string said = testing::internal::GetCapturedStderr();
    PlatformSetSaveFault(SAVE_FAULT_NONE);
    EXPECT_NE(said.find("saved\\data\\quarryBest.dat"), std::string::npos) << said;
    EXPECT_EQ(record_.best[12].time, 95700) << fault;
    EXPECT_EQ(ReadAll(kBestPath), old) << fault;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("saved/data")) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"quarryBest.dat"}) << fault;
  }
}

TEST_F(RecordTest, AFileInPlaceOfTheFolderFailsTheSaveOnly) {
  folder_.Write("saved", "not a folder");
  record_.Init(kEventPath);
  record_.current[12] = {1000, 0, 0};
  testing::internal::CaptureStderr();
  EXPECT_EQ(record_.EndOfLap(), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
  EXPECT_EQ(record_.best[12].time, 1000);
  EXPECT_EQ(ReadAll("saved"), Bytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'}));
}

TEST_F(RecordTest, SavesIntoAnExistingFolderOfOtherCase) {
  folder_.Write("Saved/keep.txt", "x");
  record_.Init(kEventPath);
  record_.current[12] = {1000, 0, 0};
  EXPECT_EQ(record_.EndOfLap(), 1);
  EXPECT_EQ(ReadAll("Saved/data/quarryBest.dat").size(), 3060u);
  EXPECT_FALSE(std::filesystem::exists("saved"));
  CheckpointRecord again;
  again.Init(kEventPath);
  EXPECT_EQ(again.best[12].time, 1000);
}

}  // namespace
