// The sample data generator: the folders and the loading picture it writes,
// a pack archive the game's reader accepts and that holds the same bytes,
// and the terrain objects' files as the configuration names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Bytes.h"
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

// The value of `key` in a "key=value" CRLF text; empty when absent.
std::string ConfigValue(const std::string& text, const std::string& key) {
  size_t at = 0;
  while ((at = text.find(key + "=", at)) != std::string::npos) {
    if (at == 0 || text[at - 1] == '\n') {
      const size_t start = at + key.size() + 1;
      return text.substr(start, text.find_first_of("\r\n", start) - start);
    }
    ++at;
  }
  return "";
}

TEST_F(GendataTest, ConfigurationNamesTheObjectFilesAndTextures) {
  const fs::path terrain = folder_ / "terrain/single/highmoor";
  const std::string event = FileBytes(terrain / "trophies/quarry.cfg");
  const std::string config = FileBytes(terrain / "config.cfg");
  for (const char* name : {"draw.tre", "phycoll.tre"}) {
    EXPECT_GT(fs::file_size(terrain / name), 0u) << name;
  }
  for (const char* key : {"DrawTrophy", "PhyTrophy"}) {
    const std::string name = ConfigValue(event, key);
    ASSERT_FALSE(name.empty()) << key;
    EXPECT_GT(fs::file_size(terrain / name), 0u) << key;
  }
  const int textures = std::atoi(ConfigValue(config, "TextNum").c_str());
  EXPECT_GE(textures, 1);
  EXPECT_LE(textures, 16);
  for (int n = 0; n < textures; ++n) {
    const std::string name = ConfigValue(config, "Text" + std::to_string(n));
    EXPECT_TRUE(fs::is_regular_file(terrain / "textures" / (name + ".tex"))) << n << " " << name;
  }
}

TEST_F(GendataTest, EventCollisionFileEndsWithTheRouteAndItsOffset) {
  const std::string bytes =
      FileBytes(folder_ / "terrain/single/highmoor" /
                ConfigValue(FileBytes(folder_ / "terrain/single/highmoor/trophies/quarry.cfg"),
                            "PhyTrophy"));
  ASSERT_GE(bytes.size(), 12u);
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const int32_t offset = ReadLeI32(data + bytes.size() - 4);
  ASSERT_GT(offset, 0);
  ASSERT_LE(size_t(offset), bytes.size() - 8);
  const int32_t count = ReadLeI32(data + offset);
  ASSERT_GE(count, 2);
  ASSERT_LE(count, 128);  // the event menu's map holds 128 points
  EXPECT_EQ(size_t(offset) + 4 + size_t(count) * 8 + 4, bytes.size());
  for (int32_t k = 0; k < count; ++k) {
    for (int axis = 0; axis < 2; ++axis) {
      const int32_t cell = ReadLeI32(data + offset + 4 + k * 8 + axis * 4);
      EXPECT_GE(cell, 0) << k;
      EXPECT_LE(cell, 255) << k;
    }
  }
}

TEST_F(GendataTest, WrongArgumentsAreRefused) {
  for (const char* arguments : {"", "\"\"", "out --zip", "out --pack extra"}) {
    EXPECT_NE(RunGenerator(std::string(arguments) + " 2> /dev/null"), 0) << arguments;
  }
}

}  // namespace
