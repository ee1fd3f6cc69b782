// The sample data generator: the folders and the loading picture it writes,
// and a pack archive the game's reader accepts and that holds the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Files.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int RunGenerator(const std::string& arguments) {
  const std::string command =
      std::string("\"") + GROLVANE_GENDATA + "\" " + arguments + " > /dev/null";
  return std::system(command.c_str());
}

class GendataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunGenerator("\"" + folder_.string() + "\" --pack"), 0);
    PlatformForgetDirectories();
  }
  void TearDown() override { gPackArchive.Reset(); }

  TempFolder scratch_{"gendata"};
  const fs::path folder_{scratch_.Path()};
};

TEST_F(GendataTest, WritesTheFoldersAndTheLoadingPicture) {
  for (const char* folder : {"Cfg", "Res", "Saved", "Saved/data"}) {
    EXPECT_TRUE(fs::is_directory(folder_ / folder)) << folder;
  }
  EXPECT_EQ(fs::file_size(folder_ / "Res/Start2_16.raw"), 640u * 480u * 3u);
}

TEST_F(GendataTest, PackHoldsEveryGeneratedFileInNameOrder) {
  OpenPackArchive((folder_ / "Grolvane.cod").c_str());
  ASSERT_TRUE(gPackArchive.loaded);
  const std::string archive = FileBytes(folder_ / "Grolvane.cod");
  std::vector<std::string> names;
  size_t end = 28 + size_t(gPackArchive.entryCount) * 136;
  for (int32_t i = 0; i < gPackArchive.entryCount; ++i) {
    const PackEntry& entry = gPackArchive.entries[i];
    names.push_back(entry.name);
    EXPECT_EQ(size_t(entry.offset), end) << entry.name << ": files follow each other";
    EXPECT_EQ(archive.substr(entry.offset, entry.size), FileBytes(folder_ / entry.name))
        << entry.name;
    end = size_t(entry.offset) + size_t(entry.size);
  }
  EXPECT_EQ(end, archive.size());
  std::vector<std::string> onDisk;
  for (const auto& item : fs::recursive_directory_iterator(folder_)) {
    const std::string name = item.path().lexically_relative(folder_).generic_string();
    if (item.is_regular_file() && name != "Grolvane.cod") onDisk.push_back(name);
  }
  std::sort(onDisk.begin(), onDisk.end());
  EXPECT_EQ(names, onDisk);
  EXPECT_NE(std::find(names.begin(), names.end(), "Res/Start2_16.raw"), names.end());
}

TEST_F(GendataTest, SecondRunWritesTheSameBytes) {
  const fs::path again = folder_ / "again";
  ASSERT_EQ(RunGenerator("\"" + again.string() + "\" --pack"), 0);
  EXPECT_EQ(FileBytes(again / "Grolvane.cod"), FileBytes(folder_ / "Grolvane.cod"));
}

TEST_F(GendataTest, WrongArgumentsAreRefused) {
  for (const char* arguments : {"", "\"\"", "out --zip", "out --pack extra"}) {
    EXPECT_NE(RunGenerator(std::string(arguments) + " 2> /dev/null"), 0) << arguments;
  }
}

}  // namespace
