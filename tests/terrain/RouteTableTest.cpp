// The route at the end of an event's collision file: found through the
// event's settings, cut at the caller's buffer, clamped to the map picture,
// and nothing from a broken tail.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "terrain/ObjectFilesFixture.h"

namespace {

using terrain_test::Bytes;
using terrain_test::TerrainFolder;

using Points = std::vector<std::pair<int32_t, int32_t>>;

// Some object bytes, then the route at R, then R.
std::string RouteFile(const Points& points) {
  Bytes out;
  out.Fill(37, 0xAB);
  out.I32(int32_t(points.size()));
  for (const auto& p : points) out.I32(p.first).I32(p.second);
  out.I32(37);
  return out.Text();
}

// Like RouteFile, with R and the count as given.
std::string RawRouteFile(int32_t offset, int32_t count, int points) {
  Bytes out;
  out.Fill(37, 0);
  out.I32(count);
  for (int k = 0; k < points; ++k) out.I32(k).I32(k);
  out.I32(offset);
  return out.Text();
}

Points Line(int count) {
  Points points;
  for (int k = 0; k < count; ++k) points.emplace_back(k, 255 - k);
  return points;
}

TEST(RouteTableTest, ReadsTheRouteOfTheEventsCollisionFile) {
  struct Case {
    const char* what;
    std::string eventCfg;
    std::string file;   // where the route file lies
    std::string bytes;
    int32_t capacity;
    Points want;
  };
  const Points three = {{10, 20}, {30, 40}, {50, 60}};
  const std::vector<Case> cases = {
      {"without PhyTrophy the terrain folder's PhyColl2.tre, in any case", "Dirname=flat\n",
       "terrain/flat/phycoll2.tre", RouteFile(three), 128, three},
      {"PhyTrophy names the file", "Dirname=flat\nPhyTrophy=course.tre\n",
       "terrain/flat/course.tre", RouteFile(three), 128, three},
      {"without Dirname the folder demo1", "", "terrain/demo1/PhyColl2.tre", RouteFile(three),
       128, three},
      {"one point", "Dirname=flat\n", "terrain/flat/phycoll2.tre", RouteFile({{1, 2}}), 128,
       {{1, 2}}},
      {"no points", "Dirname=flat\n", "terrain/flat/phycoll2.tre", RouteFile({}), 128, {}},
      {"a long route is cut at the buffer", "Dirname=flat\n", "terrain/flat/phycoll2.tre",
       RouteFile(Line(200)), 128, Line(128)},
      {"a buffer of none", "Dirname=flat\n", "terrain/flat/phycoll2.tre", RouteFile(three), 0, {}},
      {"points off the picture are clamped onto it", "Dirname=flat\n",
       "terrain/flat/phycoll2.tre", RouteFile({{-5, 300}, {256, -1}, {255, 0}}), 128,
       {{0, 255}, {255, 0}, {255, 0}}},
      {"an offset past the end", "Dirname=flat\n", "terrain/flat/phycoll2.tre",
       RawRouteFile(1000, 1, 1), 128, {}},
      {"an offset onto its own word", "Dirname=flat\n", "terrain/flat/phycoll2.tre",
       RawRouteFile(37 + 4, 0, 0), 128, {}},
      {"a negative offset", "Dirname=flat\n", "terrain/flat/phycoll2.tre",
       RawRouteFile(-8, 1, 1), 128, {}},
      {"a count past the end", "Dirname=flat\n", "terrain/flat/phycoll2.tre",
       RawRouteFile(37, 3, 2), 128, {}},
      {"a negative count", "Dirname=flat\n", "terrain/flat/phycoll2.tre",
       RawRouteFile(37, -1, 0), 128, {}},
      {"a file shorter than its offset word", "Dirname=flat\n", "terrain/flat/phycoll2.tre",
       "\x01\x02\x03", 128, {}},
  };
  for (const Case& c : cases) {
    TerrainFolder folder;
    folder.Write("event.cfg", c.eventCfg);
    folder.Write(c.file, c.bytes);
    int32_t points[256][2];
    for (auto& p : points) p[0] = p[1] = -7;
    const int32_t count = ReadRouteTable("event.cfg", points, c.capacity);
    EXPECT_FALSE(gFatalPending) << c.what;
    ASSERT_EQ(count, int32_t(c.want.size())) << c.what;
    for (int32_t k = 0; k < count; ++k) {
      EXPECT_EQ(points[k][0], c.want[k].first) << c.what << ", point " << k;
      EXPECT_EQ(points[k][1], c.want[k].second) << c.what << ", point " << k;
    }
    EXPECT_EQ(points[count][0], -7) << c.what << ": written past the points";
  }
}

TEST(RouteTableTest, AMissingRouteFileIsFatal) {
  TerrainFolder folder;
  folder.Write("event.cfg", "Dirname=flat\n");
  int32_t points[4][2];
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ReadRouteTable("event.cfg", points, 4), 0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(gFatalPending);
}

}  // namespace
