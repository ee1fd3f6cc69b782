// The engine's loading bar in the Glide build, against the recording Glide:
// Engine::Load of the sample race writes the loading picture into both
// buffers, then the bar at each of its six steps into the back buffer at the
// bottom of the screen, as 5-6-5 pixels (grey top and bottom rows, a red fill
// as long as the progress, black beyond), and swaps it to the front; the
// buffers keep the picture above the bar.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "GlideRecorder.h"
#include "car/CarManagger.h"
#include "core/CfgList.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"
#include "support/SampleRace.h"

namespace rec = glide_recorder;

namespace {

constexpr uint16_t kEdge = 0x7BEF;  // grey: 15, 31, 15 of 31, 63, 31
constexpr uint16_t kFill = 0x6800;  // dark red: 13 of 31, no green or blue

// The bar's 5-6-5 pixel at (x, row) as the engine fills it to `fraction`.
uint16_t BarPixel(int x, int row, int width, int height, float fraction) {
  if (row == 0 || row == height - 1) return kEdge;
  return x < static_cast<int>(static_cast<float>(width) * fraction) ? kFill : 0;
}

class GlideLoadingBar : public ::testing::Test {
 protected:
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    gRasteriser.Kill(1);
    gFatalPending = false;
  }
};

TEST_F(GlideLoadingBar, GrowsAtTheBottomOfTheScreenInStepsOfAFifth) {
  struct Case {
    int configuredHeight;   // the race set-up's height
    int width, height;      // the screen the race opens
  };
  // A height the Glide build has no window for races at 800 x 600.
  const Case cases[] = {{480, 640, 480}, {384, 512, 384}, {768, 800, 600}};
  const float steps[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configuredHeight);
    rec::Reset();
    gOptions.Set("Width", "640");
    gOptions.Set("Height", "480");
    ASSERT_EQ(gRasteriser.Start(), 1);
    sample_race::Configure("green", c.configuredHeight, MODE_TROPHY);
    ResetControls();
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gEngine.loaded, 1);
    ASSERT_EQ(rec::WindowWidth(), c.width);
    ASSERT_EQ(rec::WindowHeight(), c.height);

    const int barHeight = c.height / 36;
    const std::string barWrite = "grLfbWriteRegion(1,0," + std::to_string(c.height - barHeight) +
                                 ",0," + std::to_string(c.width) + "," +
                                 std::to_string(barHeight) + "," + std::to_string(c.width * 2) + ")";
    const std::string picture = "grLfbWriteRegion(%d,0,0,0," + std::to_string(c.width) + "," +
                                std::to_string(c.height) + "," + std::to_string(c.width * 2) + ")";
    std::vector<std::string> expected;
    for (int buffer : {1, 0}) {
      char text[80];
      std::snprintf(text, sizeof text, picture.c_str(), buffer);
      expected.push_back(text);
    }
    expected.insert(expected.end(), std::size(steps), barWrite);
    ASSERT_EQ(rec::Texts("grLfbWriteRegion"), expected);

    const std::vector<const rec::Call*> writes = rec::Named("grLfbWriteRegion");
    for (size_t step = 0; step < std::size(steps); ++step) {
      SCOPED_TRACE(steps[step]);
      const std::vector<uint8_t>& bytes = writes[2 + step]->bytes;
      ASSERT_EQ(bytes.size(), size_t(c.width) * barHeight * 2);
      int wrong = 0;
      for (int row = 0; row < barHeight; ++row) {
        for (int x = 0; x < c.width; ++x) {
          const size_t at = (size_t(row) * c.width + x) * 2;
          const uint16_t pixel = uint16_t(bytes[at] | bytes[at + 1] << 8);
          if (pixel != BarPixel(x, row, c.width, barHeight, steps[step]) && wrong++ < 3) {
            ADD_FAILURE() << "pixel " << x << ", row " << row << ": " << std::hex << pixel;
          }
        }
      }
      EXPECT_EQ(wrong, 0);
    }

    // The whole bar is on the front buffer, the picture above it in both.
    const std::vector<uint16_t>& front = rec::ColourBuffer(0);
    const std::vector<uint16_t>& back = rec::ColourBuffer(1);
    const int barTop = c.height - barHeight;
    EXPECT_EQ(front[size_t(barTop) * c.width], kEdge);
    EXPECT_EQ(front[size_t(barTop + 1) * c.width + c.width - 1], kFill);
    EXPECT_EQ(front[size_t(c.height - 1) * c.width + c.width / 2], kEdge);
    EXPECT_EQ(back[size_t(barTop + 1) * c.width + c.width - 1], 0) << "four fifths at the last step";
    EXPECT_EQ(front[size_t(barTop - 1) * c.width], back[size_t(barTop - 1) * c.width]);
    gEngine.Unload();
    gRasteriser.Kill(1);
  }
}

}  // namespace
