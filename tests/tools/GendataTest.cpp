// The sample data generator: the folders and the loading picture it writes,
// a pack archive the game's reader accepts and that holds the same bytes,
// and the terrain objects' files as the configuration names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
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

// Every case reads one generated set, which none of them changes: a run of
// the generator takes most of a minute under the sanitizers.
class GendataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new TempFolder("gendata");
    generated_ = RunGenerator("\"" + scratch_->Path() + "\" --pack") == 0;
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(generated_) << "the generator failed";
    PlatformForgetDirectories();
  }
  void TearDown() override { gPackArchive.Reset(); }

  static TempFolder* scratch_;
  static bool generated_;
  const fs::path folder_{scratch_->Path()};
};

TempFolder* GendataTest::scratch_ = nullptr;
bool GendataTest::generated_ = false;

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
  const TempFolder scratch("gendata_again");
  const fs::path again = scratch.Path();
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

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1) {
    pieces.push_back(list.substr(start, comma - start));
  }
  pieces.push_back(list.substr(start));
  return pieces;
}

// Every single-player terrain: its own land, a catalogue with events of every
// single-player type whose files name the terrain's folder, a spline and
// course files that are there, three trophies on three different courses, and
// the pictures, menu model and computer drivers' file the menu and race read.
TEST_F(GendataTest, EverySinglePlayerTerrainHasEventsOfEveryTypeOnItsOwnCourses) {
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(folder_ / "terrain/single")) {
    if (entry.is_directory()) folders.push_back(entry.path().filename().string());
  }
  std::sort(folders.begin(), folders.end());
  ASSERT_EQ(folders, (std::vector<std::string>{"highmoor", "slatevale"}));
  std::vector<std::string> lands, longNames;
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    const fs::path terrain = folder_ / "terrain/single" / folder;
    lands.push_back(FileBytes(terrain / "demo1.height"));
    EXPECT_EQ(lands.back().size(), 256u * 256u);
    EXPECT_EQ(fs::file_size(terrain / "demo1.rgb"), 256u * 256u * 3u);
    EXPECT_EQ(fs::file_size(terrain / "demo1.min"), 256u * 256u);
    const std::string catalogue = FileBytes(terrain / "terrain.cfg");
    const std::vector<std::string> names = Split(ConfigValue(catalogue, "Trophies"));
    std::vector<std::string> types = Split(ConfigValue(catalogue, "TrophiesType"));
    ASSERT_EQ(types.size(), names.size());
    EXPECT_EQ(Split(ConfigValue(catalogue, "TrophiesLongName")).size(), names.size());
    std::set<std::string> courses, courseBytes;
    for (size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i]);
      const std::string event = FileBytes(terrain / "trophies" / (names[i] + ".cfg"));
      EXPECT_EQ(ConfigValue(event, "Dirname"), "Single\\" + folder);
      const std::string spline = FileBytes(terrain / ConfigValue(event, "Spline"));
      ASSERT_GE(spline.size(), 4u);
      const int32_t points = ReadLeI32(reinterpret_cast<const uint8_t*>(spline.data()) + spline.size() - 4);
      EXPECT_GE(points, 8);
      EXPECT_EQ(spline.size(), size_t(points) * 12 + 4);
      const std::string draw = ConfigValue(event, "DrawTrophy");
      EXPECT_GT(fs::file_size(terrain / draw), 0u);
      EXPECT_GT(fs::file_size(terrain / ConfigValue(event, "PhyTrophy")), 0u);
      if (types[i] == "Trophy") {
        courses.insert(draw);
        courseBytes.insert(FileBytes(terrain / draw));
      }
    }
    EXPECT_EQ(courses.size(), 3u) << "three trophies on their own course files";
    EXPECT_EQ(courseBytes.size(), 3u) << "and their own gates";
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<std::string>{"Practice", "Trailscout", "Trophy", "Trophy", "Trophy",
                                               "Tutorial"}));
    longNames.push_back(ConfigValue(catalogue, "TerrainLongName"));
    std::string picture = longNames.back();
    std::replace(picture.begin(), picture.end(), ' ', '_');
    EXPECT_EQ(fs::file_size(terrain / "textures" / (picture + ".map")), 256u * 256u * 4u);
    EXPECT_EQ(fs::file_size(terrain / "textures" / (picture + ".32a")), 256u * 256u * 4u);
    EXPECT_GT(fs::file_size(terrain / "MenuObj/verticle.dat"), 0u);
    EXPECT_GT(fs::file_size(terrain / "AI/Ai_config.cfg"), 0u);
  }
  EXPECT_NE(lands[0], lands[1]);
  EXPECT_NE(longNames[0], longNames[1]);
}

// The readme the launcher opens tells the player what the menu does with
// Escape: it asks the quit question; the Back buttons go back.
TEST_F(GendataTest, ReadmeSaysEscapeAsksToQuitTheMenus) {
  const std::string readme = FileBytes(folder_ / "readme-eng.txt");
  ASSERT_FALSE(readme.empty());
  EXPECT_EQ(readme.find("Escape goes back"), std::string::npos);
  EXPECT_NE(readme.find("Escape in the menus asks whether to quit the game"), std::string::npos);
  const std::string question = "Do you really want to leave the game?";
  EXPECT_NE(readme.find("\"" + question + "\""), std::string::npos);
  EXPECT_NE(FileBytes(folder_ / "Cfg" / "Menu.cfg").find("Text3=" + question), std::string::npos)
      << "the menu's quit question, the one the readme quotes";
  EXPECT_NE(readme.find("Back button"), std::string::npos);
}

// ./run.sh and the launcher share the installation folder: the readme
// promises that the launcher keeps the player's saved files.
TEST_F(GendataTest, ReadmeSaysTheLauncherKeepsTheSavedFiles) {
  const std::string readme = FileBytes(folder_ / "readme-eng.txt");
  ASSERT_FALSE(readme.empty());
  EXPECT_EQ(readme.find("deletes the profiles"), std::string::npos);
  EXPECT_NE(readme.find("Neither the launcher nor\nuninstalling"), std::string::npos);
}

TEST_F(GendataTest, WrongArgumentsAreRefused) {
  for (const char* arguments : {"", "\"\"", "out --zip", "out --pack extra"}) {
    EXPECT_NE(RunGenerator(std::string(arguments) + " 2> /dev/null"), 0) << arguments;
  }
}

}  // namespace
