// Loading the ground map from small hand-written event folders: the event's
// folder, a fresh key list per load, material clamps, and the fatal reports
// of missing or short mandatory files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"
#include "support/TempFolder.h"
#include "terrain/GroundMap.h"

namespace {

std::vector<uint8_t> Grid(uint8_t seed) {
  std::vector<uint8_t> grid(GROUND_GRID_POINTS);
  for (size_t n = 0; n < grid.size(); ++n) grid[n] = uint8_t(n * 31 + seed);
  return grid;
}

class GroundMapLoad : public ::testing::Test {
 protected:
  GroundMapLoad() { gFatalPending = false; }
  ~GroundMapLoad() override {
    FreeTaj();
    gFatalPending = false;
  }
  // Writes both maps of "terrain/<folder>/".
  void WriteMaps(const std::string& folder, const std::vector<uint8_t>& heights,
                 const std::vector<uint8_t>& materials) {
    folder_.Write("terrain/" + folder + "/demo1.height", heights);
    folder_.Write("terrain/" + folder + "/demo1.min", materials);
  }
  TempFolder folder_{"groundmap", TempFolder::ENTER};
};

TEST_F(GroundMapLoad, ReadsBothMapsOfTheEventsFolderAndClampsMaterials) {
  std::vector<uint8_t> materials(GROUND_GRID_POINTS, 7);
  materials[5] = 16;
  materials[65535] = 255;
  materials[300] = 15;
  WriteMaps("Moor/North", Grid(3), materials);
  folder_.Write("event.cfg", "dirname=Moor\\North\r\n");

  ASSERT_EQ(LoadGroundMap("event.cfg"), 0);
  EXPECT_FALSE(gFatalPending);
  ASSERT_NE(gGroundHeights, nullptr);
  ASSERT_NE(gGroundMaterials, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(gGroundHeights, gGroundHeights + GROUND_GRID_POINTS), Grid(3));
  EXPECT_EQ(gGroundMaterials[0], 7);
  EXPECT_EQ(gGroundMaterials[5], 15);
  EXPECT_EQ(gGroundMaterials[65535], 15);
  EXPECT_EQ(gGroundMaterials[300], 15);

  FreeTaj();
  EXPECT_EQ(gGroundHeights, nullptr);
  EXPECT_EQ(gGroundMaterials, nullptr);
  FreeTaj();  // nothing left to free
}

TEST_F(GroundMapLoad, AnEventWithoutFolderUsesTheDefaultNotThePreviousEvents) {
  WriteMaps("Moor/North", Grid(1), Grid(0));
  WriteMaps("demo1/demo1", Grid(2), Grid(0));
  folder_.Write("first.cfg", "dirname=Moor\\North\r\n");
  folder_.Write("second.cfg", "Spline=x.spl\r\n");

  ASSERT_EQ(LoadGroundMap("first.cfg"), 0);
  EXPECT_EQ(gGroundHeights[1], Grid(1)[1]);
  ASSERT_EQ(LoadGroundMap("second.cfg"), 0);  // also frees the first maps
  EXPECT_EQ(gGroundHeights[1], Grid(2)[1]);
}

struct BadMap {
  const char* what;
  size_t heightBytes;  // 0: no file
  size_t materialBytes;
  const char* named;  // in the fatal message
};

TEST_F(GroundMapLoad, AMissingOrShortMapIsFatalNamingTheFile) {
  const BadMap cases[] = {
      {"no height file", 0, GROUND_GRID_POINTS, "demo1.height"},
      {"short height file", GROUND_GRID_POINTS - 1, GROUND_GRID_POINTS, "demo1.height"},
      {"no material file", GROUND_GRID_POINTS, 0, "demo1.min"},
      {"short material file", GROUND_GRID_POINTS, 100, "demo1.min"},
  };
  int n = 0;
  for (const BadMap& c : cases) {
    const std::string dir = "case" + std::to_string(n++);
    const std::vector<uint8_t> grid = Grid(9);
    if (c.heightBytes > 0) {
      folder_.Write("terrain/" + dir + "/demo1.height",
                    std::vector<uint8_t>(grid.begin(), grid.begin() + c.heightBytes));
    }
    if (c.materialBytes > 0) {
      folder_.Write("terrain/" + dir + "/demo1.min",
                    std::vector<uint8_t>(c.materialBytes, 1));
    }
    folder_.Write(dir + ".cfg", "dirname=" + dir + "\r\n");
    gFatalPending = false;
    testing::internal::CaptureStderr();
    const int result = LoadGroundMap((dir + ".cfg").c_str());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, -1) << c.what;
    EXPECT_TRUE(gFatalPending) << c.what;
    EXPECT_NE(message.find(c.named), std::string::npos) << c.what << ": " << message;
    EXPECT_EQ(gGroundHeights, nullptr) << c.what;
    EXPECT_EQ(gGroundMaterials, nullptr) << c.what;
  }
}

TEST_F(GroundMapLoad, AMissingEventFileIsFatal) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadGroundMap("nowhere.cfg"), -1);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(gFatalPending);
  EXPECT_EQ(gGroundHeights, nullptr);
}

}  // namespace
