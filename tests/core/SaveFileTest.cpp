// The save helper: a save that fails at any step keeps the old file byte for
// byte and leaves no temporary file; a save that succeeds leaves exactly the
// new bytes under the target's existing spelling.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// Bytes a text-mode or string-terminated writer would get wrong.
const char kOldText[] = "old\0\r\nprofile\xff";
const std::string kOldBytes(kOldText, sizeof kOldText - 1);

// The names in a folder, sorted.
Names Listing(const std::string& folder) {
  Names names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Begins a save of the path and writes each chunk in turn; false when any
// step fails. The save is committed (or abandoned after a failed write, as a
// writer would).
bool SaveInChunks(const char* gamePath, const Names& chunks) {
  PlatformSave* save = PlatformBeginSave(gamePath);
  if (save == nullptr) return false;
  for (const std::string& chunk : chunks) {
    if (!PlatformSaveWrite(save, chunk.data(), chunk.size())) {
      PlatformAbandonSave(save);
      return false;
    }
  }
  return PlatformCommitSave(save);
}

// Runs in a fresh temporary folder with a "Saved" folder in it; no fault is
// left behind for the next test.
class SaveFile : public testing::Test {
 protected:
  void SetUp() override { fs::create_directory("Saved"); }
  void TearDown() override { PlatformSetSaveFault(SAVE_FAULT_NONE); }

  TempFolder folder_{"save", TempFolder::ENTER};
};

struct FaultCase {
  const char* what;
  PlatformSaveFault fault;
  int nthWrite;
  int errorCode;  // errno after the failed save
};

const FaultCase kFaultCases[] = {
    {"first write", SAVE_FAULT_WRITE, 1, ENOSPC},
    {"second write", SAVE_FAULT_WRITE, 2, ENOSPC},
    {"flush", SAVE_FAULT_FLUSH, 1, ENOSPC},
    {"sync", SAVE_FAULT_SYNC, 1, ENOSPC},
    {"close", SAVE_FAULT_CLOSE, 1, ENOSPC},
    {"rename", SAVE_FAULT_RENAME, 1, EIO},
};

TEST_F(SaveFile, FailureAtAnyStepKeepsTheOldFileAndLeavesNoTemporaryFile) {
  for (const FaultCase& c : kFaultCases) {
    for (const bool oldFileExists : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (oldFileExists ? ", over an old file" : ", new file"));
      fs::remove("Saved/profile.dat");
      if (oldFileExists) folder_.Write("Saved/profile.dat", kOldBytes);
      PlatformForgetDirectories();
      PlatformSetSaveFault(c.fault, c.nthWrite);
      errno = 0;
      EXPECT_FALSE(SaveInChunks("Saved/profile.dat", {"new ", "bytes"}));
      EXPECT_EQ(errno, c.errorCode);
      PlatformSetSaveFault(SAVE_FAULT_NONE);
      if (oldFileExists) {
        EXPECT_EQ(Listing("Saved"), Names{"profile.dat"});
        EXPECT_EQ(ReadAll("Saved/profile.dat"), kOldBytes);
      } else {
        EXPECT_EQ(Listing("Saved"), Names{});
      }
    }
  }
}

TEST_F(SaveFile, GoodSaveReplacesTheFileWithExactlyTheNewBytes) {
  folder_.Write("Saved/profile.dat", kOldBytes + kOldBytes);
  const std::string newBytes("ne\0w", 4);
  EXPECT_TRUE(SaveInChunks("Saved/profile.dat", {newBytes, "", "\n"}));
  EXPECT_EQ(Listing("Saved"), Names{"profile.dat"});
  EXPECT_EQ(ReadAll("Saved/profile.dat"), newBytes + "\n") << "shorter than the old file";
  EXPECT_TRUE(PlatformSaveFile("Saved/fresh.dat", "xyz", 3));
  EXPECT_EQ(ReadAll("Saved/fresh.dat"), "xyz");
}

TEST_F(SaveFile, SaveOfAnotherCaseReplacesTheExistingFileWithoutATwin) {
  folder_.Write("Saved/autosave.rpl", kOldBytes);
  EXPECT_TRUE(PlatformSaveFile("saved\\AUTOSAVE.rpl", "replay", 6));
  EXPECT_EQ(Listing("."), Names{"Saved"});
  EXPECT_EQ(Listing("Saved"), Names{"autosave.rpl"});
  EXPECT_EQ(ReadAll("Saved/autosave.rpl"), "replay");
}

TEST_F(SaveFile, FailedWriteMakesLaterWritesAndTheCommitFail) {
  folder_.Write("Saved/profile.dat", kOldBytes);
  PlatformSave* save = PlatformBeginSave("Saved/profile.dat");
  ASSERT_NE(save, nullptr);
  PlatformSetSaveFault(SAVE_FAULT_WRITE, 1);
  EXPECT_FALSE(PlatformSaveWrite(save, "a", 1));
  PlatformSetSaveFault(SAVE_FAULT_NONE);
  errno = 0;
  EXPECT_FALSE(PlatformSaveWrite(save, "b", 1)) << "the file already misses a byte";
  EXPECT_EQ(errno, ENOSPC);
  errno = 0;
  EXPECT_FALSE(PlatformCommitSave(save));
  EXPECT_EQ(errno, ENOSPC) << "the first failure's cause";
  EXPECT_EQ(Listing("Saved"), Names{"profile.dat"});
  EXPECT_EQ(ReadAll("Saved/profile.dat"), kOldBytes);
}

TEST_F(SaveFile, AbandonRemovesTheTemporaryFileOnly) {
  folder_.Write("Saved/profile.dat", kOldBytes);
  PlatformSave* save = PlatformBeginSave("Saved/profile.dat");
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(PlatformSaveWrite(save, "new", 3));
  const Names during = Listing("Saved");
  ASSERT_EQ(during.size(), 2u);
  EXPECT_EQ(during[1].rfind("profile.dat.", 0), 0u) << during[1];
  EXPECT_EQ(fs::path(during[1]).extension(), ".tmp");
  PlatformAbandonSave(save);
  PlatformAbandonSave(nullptr);
  EXPECT_EQ(Listing("Saved"), Names{"profile.dat"});
  EXPECT_EQ(ReadAll("Saved/profile.dat"), kOldBytes);
}

TEST_F(SaveFile, MissingTargetFolderGivesNoSave) {
  errno = 0;
  EXPECT_EQ(PlatformBeginSave("Missing/profile.dat"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(PlatformSaveFile("Missing\\profile.dat", "x", 1));
  EXPECT_FALSE(PlatformSaveFile("", "x", 1));
  EXPECT_FALSE(PlatformCommitSave(nullptr));
  EXPECT_FALSE(PlatformSaveWrite(nullptr, "x", 1));
  EXPECT_EQ(Listing("."), Names{"Saved"});
}

// A file of the same name left by a crashed run whose process id was ours is
// not written into, and not removed: it is not this save's file.
TEST_F(SaveFile, StaleTemporaryFileOfAnEarlierRunIsSkipped) {
  PlatformSave* probe = PlatformBeginSave("Saved/profile.dat");
  ASSERT_NE(probe, nullptr);
  const std::string probeName = Listing("Saved").at(0);  // "profile.dat.<pid>-<n>.tmp"
  PlatformAbandonSave(probe);
  const std::string prefix = "profile.dat." + std::to_string(getpid()) + "-";
  ASSERT_EQ(probeName.rfind(prefix, 0), 0u) << probeName;
  const int probeNumber = std::stoi(probeName.substr(prefix.size()));
  Names stale;
  for (int n = probeNumber + 1; n <= probeNumber + 3; ++n) {
    stale.push_back(prefix + std::to_string(n) + ".tmp");
    folder_.Write("Saved/" + stale.back(), "stale");
  }
  EXPECT_TRUE(PlatformSaveFile("Saved/profile.dat", "new", 3));
  EXPECT_EQ(ReadAll("Saved/profile.dat"), "new");
  Names expected = stale;
  expected.push_back("profile.dat");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing("Saved"), expected);
  for (const std::string& name : stale) EXPECT_EQ(ReadAll("Saved/" + name), "stale");
}

TEST_F(SaveFile, ReplacedFileKeepsItsPermissions) {
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0644)}) {
    SCOPED_TRACE(int(mode));
    folder_.Write("Saved/profile.dat", kOldBytes);
    fs::permissions("Saved/profile.dat", mode);
    EXPECT_TRUE(PlatformSaveFile("Saved/profile.dat", "new", 3));
    EXPECT_EQ(fs::status("Saved/profile.dat").permissions(), mode);
  }
}

// The stream gives the position and lets a writer go back to patch a header.
TEST_F(SaveFile, StreamPositionAndSeekPatchTheWrittenBytes) {
  PlatformSave* save = PlatformBeginSave("Saved/patched.dat");
  ASSERT_NE(save, nullptr);
  FILE* stream = PlatformSaveStream(save);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(PlatformSaveWrite(save, "????body", 8));
  EXPECT_EQ(std::ftell(stream), 8);
  ASSERT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
  EXPECT_TRUE(PlatformSaveWrite(save, "HEAD", 4));
  EXPECT_TRUE(PlatformCommitSave(save));
  EXPECT_EQ(ReadAll("Saved/patched.dat"), "HEADbody");
  EXPECT_EQ(PlatformSaveStream(nullptr), nullptr);
}

// A failed operation made on the stream itself (here a read of the write-only
// stream) leaves only the error indicator behind: the commit still fails.
TEST_F(SaveFile, ErrorOnTheStreamItselfFailsTheCommit) {
  folder_.Write("Saved/profile.dat", kOldBytes);
  PlatformSave* save = PlatformBeginSave("Saved/profile.dat");
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(PlatformSaveWrite(save, "new", 3));
  char byte;
  EXPECT_EQ(std::fread(&byte, 1, 1, PlatformSaveStream(save)), 0u);
  EXPECT_FALSE(PlatformCommitSave(save));
  EXPECT_EQ(Listing("Saved"), Names{"profile.dat"});
  EXPECT_EQ(ReadAll("Saved/profile.dat"), kOldBytes);
}

}  // namespace
