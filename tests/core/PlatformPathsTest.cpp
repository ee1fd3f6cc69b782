#include <gtest/gtest.h>
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct ResolveCase {
  const char* gamePath;
  bool forWrite;
  const char* diskPath;  // nullptr = not resolved
};

// A folder tree built by hand in a fresh temporary folder, which is the
// current folder while the test runs.
class PlatformPaths : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"cfg/options.cfg", "Saved/Data/X", "Track.dat", "track.dat"}) {
      folder_.Write(file, file);
    }
  }

  // Resolves a copy of gamePath and checks that the copy is left as it was.
  static bool Resolve(const std::string& gamePath, bool forWrite, std::string* diskPath) {
    std::string callerCopy = gamePath;
    const bool found = PlatformResolvePath(callerCopy.c_str(), forWrite, diskPath);
    EXPECT_EQ(callerCopy, gamePath);
    return found;
  }

  template <size_t N>
  static void ExpectResolutions(const ResolveCase (&cases)[N]) {
    for (const ResolveCase& c : cases) {
      std::string diskPath = "<untouched>";
      const bool found = Resolve(c.gamePath, c.forWrite, &diskPath);
      EXPECT_EQ(found, c.diskPath != nullptr) << c.gamePath;
      if (found && c.diskPath != nullptr) {
        EXPECT_EQ(diskPath, c.diskPath) << c.gamePath;
      }
    }
  }

  static std::string ReadAll(const char* gamePath) {
    FILE* file = PlatformOpenFile(gamePath, "rb");
    if (file == nullptr) {
      return "<none>";
    }
    char buffer[64] = {};
    const size_t size = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    return std::string(buffer, size);
  }

  TempFolder folder_{"paths", TempFolder::ENTER};
};

TEST_F(PlatformPaths, ResolvesEachComponentWithoutRegardToCase) {
  const ResolveCase cases[] = {
      {"Cfg\\Options.cfg", false, "cfg/options.cfg"},
      {"saved/DATA/x", false, "Saved/Data/X"},
      {"cfg\\\\//options.cfg", false, "cfg/options.cfg"},
      {"track.dat", false, "track.dat"},   // the exact case wins
      {"Track.dat", false, "Track.dat"},
      {"TRACK.DAT", false, "Track.dat"},   // else the first in sorted order
      {"cfg/./../CFG/options.cfg", false, "cfg/./../cfg/options.cfg"},
      {"cfg/missing.cfg", false, nullptr},
      {"nofolder/options.cfg", false, nullptr},
      {"Saved/Data/X/deeper", false, nullptr},
      {"", false, nullptr},
      {"SAVED\\data\\New.sav", true, "Saved/Data/New.sav"},
      {"CFG/OPTIONS.CFG", true, "cfg/options.cfg"},
      {"Missing\\New.sav", true, nullptr},
      {"", true, nullptr},
  };
  ExpectResolutions(cases);
}

// Two folders whose names differ only in case, each holding a file the other
// lacks and one file both hold (its bytes name the folder it lies in).
// "Terrain" sorts before "terrain" byte-wise ('T' is 0x54, 't' 0x74).
class CaseTwinFolders : public PlatformPaths {
 protected:
  void SetUp() override {
    PlatformPaths::SetUp();
    for (const char* file : {"Terrain/first.dat", "Terrain/both.dat", "terrain/second.dat",
                             "terrain/both.dat"}) {
      folder_.Write(file, file);
    }
  }
};

TEST_F(CaseTwinFolders, ExactSpellingFirstThenEachTwinInByteWiseSortedOrder) {
  const ResolveCase cases[] = {
      {"terrain/both.dat", false, "terrain/both.dat"},   // exact spelling first
      {"Terrain\\both.dat", false, "Terrain/both.dat"},
      {"TERRAIN/both.dat", false, "Terrain/both.dat"},   // no exact: sorted first
      {"terrain/FIRST.dat", false, "Terrain/first.dat"},  // only in the other twin
      {"Terrain/second.dat", false, "terrain/second.dat"},
      {"TERRAIN/SECOND.DAT", false, "terrain/second.dat"},
      {"terrain/none.dat", false, nullptr},
      {"terrain/new.dat", true, "terrain/new.dat"},      // into the exact-case folder
      {"Terrain/new.dat", true, "Terrain/new.dat"},
      {"TERRAIN/new.dat", true, "Terrain/new.dat"},      // else the sorted first
      {"terrain/First.dat", true, "Terrain/first.dat"},  // an existing file where it lies
      {"Terrain/second.dat", true, "terrain/second.dat"},
  };
  ExpectResolutions(cases);
}

TEST_F(CaseTwinFolders, NewFileGoesIntoTheExactCaseTwinElseTheByteWiseFirstNeverANewOne) {
  for (const char* gamePath : {"terrain\\a.new", "TERRAIN\\b.new", "Terrain\\second.dat"}) {
    EXPECT_TRUE(PlatformSaveFile(gamePath, "x", 1)) << gamePath;
  }
  FILE* file = PlatformOpenFile("tErRaIn/c.new", "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  EXPECT_EQ(ReadAll("terrain/a.new"), "x");
  EXPECT_EQ(ReadAll("Terrain/b.new"), "x");
  EXPECT_EQ(ReadAll("terrain/second.dat"), "x");
  EXPECT_TRUE(fs::exists("Terrain/c.new"));
  int folders = 0;
  for (const auto& entry : fs::directory_iterator(".")) {
    folders += strcasecmp(entry.path().filename().c_str(), "terrain") == 0 ? 1 : 0;
  }
  EXPECT_EQ(folders, 2) << "no third spelling of the folder";
  EXPECT_FALSE(fs::exists("Terrain/second.dat")) << "no twin of the existing file";
}

TEST_F(PlatformPaths, ResolvesAbsolutePathsFromTheRoot) {
  std::string diskPath;
  ASSERT_TRUE(Resolve(folder_.Path() + "\\CFG\\Options.CFG", false, &diskPath));
  EXPECT_EQ(diskPath, folder_.Path() + "/cfg/options.cfg");
}

TEST_F(PlatformPaths, WriteCreatesTheFileInTheExistingFolder) {
  std::string diskPath;
  ASSERT_FALSE(Resolve("saved/data/best.txt", false, &diskPath));  // listing now cached
  FILE* file = PlatformOpenFile("SAVED\\DATA\\Best.txt", "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("lap", file);
  std::fclose(file);
  EXPECT_TRUE(fs::exists("Saved/Data/Best.txt"));
  EXPECT_EQ(ReadAll("saved/data/BEST.TXT"), "lap");
  EXPECT_EQ(PlatformOpenFile("Nowhere\\Best.txt", "wb"), nullptr);
  EXPECT_FALSE(fs::exists("Nowhere"));
}

TEST_F(PlatformPaths, FilesCreatedElsewhereAppearAfterForgetDirectories) {
  std::string diskPath;
  ASSERT_FALSE(Resolve("cfg/outside.txt", false, &diskPath));
  std::ofstream("cfg/Outside.txt") << "x";
  EXPECT_FALSE(Resolve("cfg/outside.txt", false, &diskPath));
  PlatformForgetDirectories();
  ASSERT_TRUE(Resolve("cfg/outside.txt", false, &diskPath));
  EXPECT_EQ(diskPath, "cfg/Outside.txt");
}

TEST_F(PlatformPaths, DeleteRemovesTheFileOrReportsErrno) {
  struct Case {
    const char* gamePath;
    bool deleted;
    int errorCode;
  };
  const Case cases[] = {
      {"CFG/Options.CFG", true, 0},
      {"cfg/options.cfg", false, ENOENT},  // just deleted
      {"cfg/never.cfg", false, ENOENT},
      {"cfg", false, EISDIR},
      {"", false, ENOENT},
  };
  for (const Case& c : cases) {
    int errorCode = 0;
    EXPECT_EQ(PlatformDeleteFile(c.gamePath, &errorCode), c.deleted) << c.gamePath;
    EXPECT_EQ(errorCode, c.errorCode) << c.gamePath;
  }
  EXPECT_FALSE(fs::exists("cfg/options.cfg"));
  EXPECT_TRUE(fs::is_directory("cfg"));
}

}  // namespace
