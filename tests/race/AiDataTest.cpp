// The shipped computer-driver data of the network terrain read as a race
// reads it: the rally's path (mode 2) and the beacon run's next-hop table
// (mode 1, switched on by its AI_SPEC), from scratch event files that name
// the terrain folder and the navigation file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Log.h"
#include "race/AiDriver.h"
#include "support/TempFolder.h"

namespace {

class AiData : public ::testing::Test {
 protected:
  void Load(const std::string& event) {
    gFatalPending = false;
    AiDriver::LoadConfig(events_.Write("event.cfg", event).c_str());
    ASSERT_FALSE(gFatalPending);
  }
  void TearDown() override {
    AiDriver::Configure(AiConfig());
    gFatalPending = false;
  }

  TempFolder events_{"ai_data"};
};

TEST_F(AiData, TheRallyFollowsItsLapsMiddleInStepsOfThreeToFiveCells) {
  Load("DIRNAME=multi/moorcross\r\nAI=AI\\moorrally.pth\r\n");
  const AiConfig& c = AiDriver::config;
  EXPECT_EQ(c.navigation, AI_NAV_PATH);
  EXPECT_EQ(c.avoid, 1);
  EXPECT_EQ(c.lookAhead, 30.0f);
  EXPECT_GT(c.maxTurn, 0.0f);
  EXPECT_GT(c.speedFactor, 0.0f);
  EXPECT_GT(c.obstacleRise, 0.0f);
  EXPECT_GT(c.reverseSteps, 0);
  const AiNavigation& nav = AiDriver::navigation;
  ASSERT_GT(nav.count, 30);
  for (int32_t i = 0; i < nav.count; ++i) {
    const int32_t next = (i + 1) % nav.count;
    const float step = std::hypot(nav.x[next] - nav.x[i], nav.z[next] - nav.z[i]);
    EXPECT_GE(step, 3.0f) << i;
    EXPECT_LE(step, 5.0f) << i;
  }
}

TEST_F(AiData, TheBeaconRunsTableLeadsFromEveryPointToEveryPointItReaches) {
  Load("DIRNAME=multi/moorcross\r\nAI_SPEC=BEACON\r\nAI=AI\\beaconrun.nav\r\n");
  EXPECT_EQ(AiDriver::config.navigation, AI_NAV_TABLE);
  EXPECT_FLOAT_EQ(AiDriver::config.fullMove, 0.06f) << "the BEACON set's own value";
  const AiNavigation& nav = AiDriver::navigation;
  ASSERT_GT(nav.count, 50);
  ASSERT_LE(nav.count, AI_TABLE_SIDE);
  int connected = 0;
  for (int32_t a = 0; a < nav.count; ++a) {
    for (int32_t b = 0; b < nav.count; ++b) {
      if (a == b) continue;
      int32_t at = a;
      int hops = 0;
      while (at != b && hops <= nav.count) {
        const uint8_t next = nav.nextHop[at * AI_TABLE_SIDE + b];
        if (next == AI_NO_HOP) break;
        at = next;
        ++hops;
      }
      ASSERT_LE(hops, nav.count) << "a loop from " << a << " to " << b;
      if (at == b) ++connected;
      EXPECT_EQ(at == b, nav.nextHop[a * AI_TABLE_SIDE + b] != AI_NO_HOP) << a << " to " << b;
    }
  }
  EXPECT_GT(connected, nav.count * (nav.count - 1) * 9 / 10) << "most of the moor is open";
}

}  // namespace
