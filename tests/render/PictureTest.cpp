// Full-screen pictures, the progress-bar image and screenshots on a real
// window (Xvfb with Mesa's software renderer in CI), read back pixel by pixel;
// and every texture, image, picture and screenshot operation after Kill.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "GlTestSupport.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "render/Rasteriser.h"
#include "TextureFixtures.h"
#include "render/opengl/Picture.h"
#include "platform/Platform.h"
#include "render/opengl/TextureManagger.h"
#include "support/TempFolder.h"

namespace {

using namespace gl_test;
using texture_fixtures::Bytes;
using texture_fixtures::Square1555;

// The test picture, top row first: quadrants red | green over blue | white,
// and one yellow pixel in the top left corner.
Bytes QuadrantPicture() {
  Bytes rgb(RAW_PICTURE_BYTES);
  for (int y = 0; y < RAW_PICTURE_HEIGHT; ++y) {
    for (int x = 0; x < RAW_PICTURE_WIDTH; ++x) {
      const bool right = x >= RAW_PICTURE_WIDTH / 2;
      const bool lower = y >= RAW_PICTURE_HEIGHT / 2;
      const Rgb c = lower ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
      uint8_t* p = &rgb[(size_t(y) * RAW_PICTURE_WIDTH + x) * 3];
      p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b);
    }
  }
  rgb[0] = 255, rgb[1] = 255, rgb[2] = 0;
  return rgb;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The race display at that size, as a race load sets it up.
void RaceDisplay(int width, int height, int screenHeightOption) {
  gGameConfig.screenHeight = screenHeightOption;
  gRasteriser.SetDisplayMode(0);
  ASSERT_EQ(gRasteriser.ChangeResolution(width, height, 32), 1);
  gRasteriser.SetClearColour(0xFF000000u);
  gRasteriser.Clear();
}

class PictureTest : public DisplayTest {
 protected:
  explicit PictureTest(TempFolder::Entry entry = TempFolder::STAY) : folder_("pictures", entry) {}
  void SetUp() override {
    DisplayTest::SetUp();
    gRasteriser.SetClearColour(0xFF000000u);
    gRasteriser.Clear();
    picture_ = folder_.Write("picture.raw", QuadrantPicture());
  }

  TempFolder folder_;
  std::string picture_;
};

TEST_F(PictureTest, PictureFillsTheMenuDisplayTopRowFirst) {
  // Whatever texture is bound and whatever the state, the picture's own
  // colours reach the screen.
  const std::string dark = folder_.Write("dark.tex", Square1555(0x8000, 0x8000, 0x8000, 0x8000));
  ASSERT_EQ(gRasteriser.LoadTexture(dark.c_str()), 1);
  ASSERT_TRUE(gTextureManagger->Bind(0));
  gRasteriser.SetFog(1, 0xFFFF0000u);
  gRasteriser.ShowPicture(picture_.c_str());
  ExpectPixels(KeepFrame("picture_640x480_menu", 640, 480),
               {{0, 0, kYellow}, {1, 0, kRed}, {319, 239, kRed}, {320, 239, kGreen},
                {639, 0, kGreen}, {319, 240, kBlue}, {0, 479, kBlue}, {639, 479, kWhite}});
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "the 3D state is back";
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_TRUE(glIsEnabled(GL_FOG));
}

TEST_F(PictureTest, MenuDisplayNeverZooms) {
  gGameConfig.screenHeight = 600;
  gRasteriser.ShowPicture(picture_.c_str());
  ExpectPixels(KeepFrame("picture_menu_option_600", 640, 480),
               {{319, 239, kRed}, {320, 240, kWhite}});
}

// Shows the picture in the race display of that size (with the screen
// height option equal to the height) and checks that it fills the screen,
// stretched on each axis: the quadrants meet at the screen's centre.
void ExpectFullScreenPicture(const std::string& picture, int width, int height) {
  ASSERT_NO_FATAL_FAILURE(RaceDisplay(width, height, height));
  gRasteriser.ShowPicture(picture.c_str());
  const Frame frame = KeepFrame(
      "picture_zoomed_" + std::to_string(width) + "x" + std::to_string(height), width, height);
  const int splitColumn = width / 2, splitRow = height / 2;
  ExpectPixels(frame, {{0, 0, kYellow},
                       {splitColumn - 2, 10, kRed},
                       {splitColumn + 1, 10, kGreen},
                       {10, splitRow - 2, kRed},
                       {10, splitRow + 1, kBlue},
                       {width - 1, 0, kGreen},
                       {0, height - 1, kBlue},
                       {width - 1, height - 1, kWhite}});
}

TEST_F(PictureTest, RaceDisplayPictureFillsEveryOfferedSize) {
  for (const auto& size : {std::make_pair(512, 384), std::make_pair(640, 400),
                           std::make_pair(800, 600), std::make_pair(1024, 768),
                           std::make_pair(1280, 1024)}) {
    SCOPED_TRACE(size.first);
    ExpectFullScreenPicture(picture_, size.first, size.second);
  }
}

TEST_F(PictureTest, ShortPictureIsBlackBelowItsEnd) {
  Bytes half = QuadrantPicture();
  half.resize(RAW_PICTURE_BYTES / 2 + 3 * 10);  // 240 rows and 10 pixels
  const std::string path = folder_.Write("half.raw", half);
  gRasteriser.SetClearColour(0xFFFFFFFFu);
  gRasteriser.Clear();
  gRasteriser.ShowPicture(path.c_str());
  ExpectPixels(KeepFrame("picture_short", 640, 480),
               {{0, 0, kYellow}, {639, 239, kGreen}, {9, 240, kBlue}, {10, 240, kBlack},
                {639, 479, kBlack}});
}

TEST_F(PictureTest, MissingPictureIsFatalAndDrawsNothing) {
  gRasteriser.ShowPicture((folder_.Path() + "/missing.raw").c_str());
  EXPECT_TRUE(gFatalPending);
}

TEST_F(PictureTest, ImageLiesAtTheLowerLeftFirstRowLowest) {
  const Bytes rgb = {255, 0, 0, 255, 0, 0, 255, 0, 0,   // first row: red
                     0, 255, 0, 0, 255, 0, 0, 255, 0};  // second row: green
  gRasteriser.DrawImage(rgb.data(), 3, 2);
  ExpectPixels(KeepFrame("image_lower_left", 640, 480),
               {{0, 479, kRed}, {2, 479, kRed}, {0, 478, kGreen}, {3, 479, kBlack},
                {0, 477, kBlack}});
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

// ---------------------------------------------------------------------------
// Screenshots

// In the picture folder, where screenshots are written.
class ScreenshotTest : public PictureTest {
 protected:
  ScreenshotTest() : PictureTest(TempFolder::ENTER) {}
  void SetUp() override {
    PictureTest::SetUp();
    gScreenshotCounter = 0;
  }
  // A cleared red frame with a green and a blue pixel at its lower left.
  static void DrawMarkedFrame() {
    gRasteriser.SetClearColour(0x000000FFu);
    gRasteriser.Clear();
    const Bytes marks = {0, 255, 0, 0, 0, 255};
    gRasteriser.DrawImage(marks.data(), 2, 1);
  }
  std::string InFolder(const std::string& name) const { return folder_.Path() + "/" + name; }
};

TEST_F(ScreenshotTest, CapturedAtTheNextSwapAsBgrBottomUp) {
  DrawMarkedFrame();
  gRasteriser.Screenshot();
  EXPECT_TRUE(ReadFile(InFolder("ts_0.tga")).empty()) << "only marked until the swap";
  gRasteriser.FlushAndSwap();
  const Bytes file = ReadFile(InFolder("ts_0.tga"));
  ASSERT_EQ(file.size(), 18u + 640 * 480 * 3);
  const Bytes header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x02, 0xE0, 0x01, 24, 0};
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 18), header);
  EXPECT_EQ(Bytes(file.begin() + 18, file.begin() + 27), Bytes({0, 255, 0, 255, 0, 0, 0, 0, 255}))
      << "green, blue, then the red clear colour, each blue-green-red";
  EXPECT_EQ(Bytes(file.end() - 3, file.end()), Bytes({0, 0, 255})) << "top right pixel";
  EXPECT_EQ(gScreenshotCounter, 1);
  if (!artifacts::Folder().empty()) {
    std::ofstream(artifacts::Folder() + "/screenshot_ts_0.tga", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }

  gRasteriser.FlushAndSwap();
  EXPECT_TRUE(ReadFile(InFolder("ts_1.tga")).empty()) << "one file per key press";
}

TEST_F(ScreenshotTest, NumberingSkipsThePlayersEarlierFiles) {
  const Bytes earlier = {1, 2, 3};
  folder_.Write("ts_0.tga", earlier);
  folder_.Write("TS_1.tga", earlier);
  DrawMarkedFrame();
  gRasteriser.Screenshot();
  gRasteriser.FlushAndSwap();
  EXPECT_EQ(ReadFile(InFolder("ts_0.tga")), earlier);
  EXPECT_EQ(ReadFile(InFolder("TS_1.tga")), earlier);
  EXPECT_EQ(ReadFile(InFolder("ts_2.tga")).size(), 18u + 640 * 480 * 3);
  gRasteriser.Screenshot();
  gRasteriser.FlushAndSwap();
  EXPECT_EQ(ReadFile(InFolder("ts_3.tga")).size(), 18u + 640 * 480 * 3);
}

// A screenshot whose save fails leaves no file behind and keeps its number
// for the next one.
TEST_F(ScreenshotTest, FailedSaveLeavesNoFileAndTheCounterUnchanged) {
  DrawMarkedFrame();
  PlatformSetSaveFault(SAVE_FAULT_SYNC);
  EXPECT_FALSE(WriteScreenshot(640, 480));
  PlatformSetSaveFault(SAVE_FAULT_NONE);
  EXPECT_EQ(gScreenshotCounter, 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"picture.raw"}) << "no screenshot, no temporary file";
  EXPECT_TRUE(WriteScreenshot(640, 480));
  EXPECT_EQ(ReadFile(InFolder("ts_0.tga")).size(), 18u + 640 * 480 * 3);
  EXPECT_EQ(gScreenshotCounter, 1);
}

// ---------------------------------------------------------------------------
// After Kill (a fatal error kills the back end and the callers go on)

TEST_F(ScreenshotTest, EveryOperationIsHarmlessAfterKill) {
  const std::string tex = folder_.Write("a.tex", Square1555(0x8000, 0x8000, 0x8000, 0x8000));
  ASSERT_EQ(gRasteriser.LoadTexture(tex.c_str()), 1);
  ASSERT_EQ(gRasteriser.LoadImage(tex.c_str()), 1);
  gRasteriser.Kill(1);
  gRasteriser.Kill(1);
  const uint8_t pixels[8 * 8 * 4] = {};
  EXPECT_EQ(gRasteriser.GetTextureCount(), 0);
  EXPECT_EQ(gRasteriser.LoadTexture(tex.c_str()), 0);
  EXPECT_EQ(gRasteriser.ReloadTexture(tex.c_str(), 0), 0);
  EXPECT_EQ(gRasteriser.GetImageCount(), 0);
  EXPECT_EQ(gRasteriser.LoadImage(tex.c_str()), 0);
  EXPECT_EQ(gRasteriser.LoadImageToId(tex.c_str(), 0), 0);
  gRasteriser.UploadImage(0, 0);
  EXPECT_EQ(gRasteriser.GetImagePixels(0), nullptr);
  gRasteriser.SetImagePixel(0, 0, 0xFFFFFFFFu);
  EXPECT_EQ(gRasteriser.GetImagePixel(0, 0), 0u);
  EXPECT_EQ(gRasteriser.CreateTexture(0, pixels, 8, 8), -1);
  gRasteriser.UpdateTexture(0, pixels, 0, 8, 8);
  gRasteriser.FreeAllTextures();
  gRasteriser.ShowPicture(picture_.c_str());
  gRasteriser.DrawImage(pixels, 8, 8);
  gRasteriser.Screenshot();
  gRasteriser.FlushAndSwap();
  EXPECT_FALSE(gFatalPending) << "nothing was attempted";
  EXPECT_FALSE(ScreenshotMarked()) << "no capture is marked without a display";
  EXPECT_TRUE(ReadFile(InFolder("ts_0.tga")).empty());
}

}  // namespace
