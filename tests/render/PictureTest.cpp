// Full-screen pictures, the progress-bar image and screenshots on a real
// window (Xvfb with Mesa's software renderer in CI), read back pixel by pixel;
// and every texture, image, picture and screenshot operation after Kill.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Artifacts.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "render/Rasteriser.h"
#include "TextureFixtures.h"
#include "render/opengl/Picture.h"
#include "render/opengl/TextureManagger.h"

namespace {

using texture_fixtures::Bytes;
using texture_fixtures::ScratchFolder;
using texture_fixtures::Square1555;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& other) const {
    return r == other.r && g == other.g && b == other.b;
  }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kWhite{255, 255, 255};
const Rgb kYellow{255, 255, 0};

// A frame read back from the buffer being drawn; pixels addressed from the
// top left.
struct Frame {
  int width;
  int height;
  Bytes rgb;  // bottom row first

  Rgb At(int x, int yFromTop) const {
    const size_t pixel = (size_t(height - 1 - yFromTop) * width + x) * 3;
    return {rgb[pixel], rgb[pixel + 1], rgb[pixel + 2]};
  }
};

Frame KeepFrame(const std::string& name, int width, int height) {
  return {width, height, artifacts::KeepFrame(name, width, height)};
}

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

class PictureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PlatformSetWindowProc(WindowProc);
    ASSERT_TRUE(PlatformInitVideo()) << "needs an X display";
    ASSERT_EQ(CreateGameWindow(640, 480), 1);
  }
  static void TearDownTestSuite() {
    if (gHwnd != nullptr) DestroyGameWindow();
    PlatformShutdownVideo();
  }
  void SetUp() override {
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    ASSERT_EQ(gRasteriser.Start(), 1);
    gRasteriser.SetClearColour(0xFF000000u);
    gRasteriser.Clear();
    picture_ = folder_.Write("picture.raw", QuadrantPicture());
  }
  void TearDown() override {
    gRasteriser.Kill(1);
    gFatalPending = false;
    PlatformResetMessages();
  }
  // The race display at that size, as a race load sets it up.
  static void RaceDisplay(int width, int height, int screenHeightOption) {
    gGameConfig.screenHeight = screenHeightOption;
    gRasteriser.SetDisplayMode(0);
    ASSERT_EQ(gRasteriser.ChangeResolution(width, height, 32), 1);
    gRasteriser.SetClearColour(0xFF000000u);
    gRasteriser.Clear();
  }

  ScratchFolder folder_{"pictures"};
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
  const Frame frame = KeepFrame("picture_640x480_menu", 640, 480);
  EXPECT_EQ(frame.At(0, 0), kYellow);
  EXPECT_EQ(frame.At(1, 0), kRed);
  EXPECT_EQ(frame.At(319, 239), kRed);
  EXPECT_EQ(frame.At(320, 239), kGreen);
  EXPECT_EQ(frame.At(639, 0), kGreen);
  EXPECT_EQ(frame.At(319, 240), kBlue);
  EXPECT_EQ(frame.At(0, 479), kBlue);
  EXPECT_EQ(frame.At(639, 479), kWhite);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "the 3D state is back";
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_TRUE(glIsEnabled(GL_FOG));
}

TEST_F(PictureTest, MenuDisplayNeverZooms) {
  gGameConfig.screenHeight = 600;
  gRasteriser.ShowPicture(picture_.c_str());
  const Frame frame = KeepFrame("picture_menu_option_600", 640, 480);
  EXPECT_EQ(frame.At(319, 239), kRed);
  EXPECT_EQ(frame.At(320, 240), kWhite);
}

// Shows the picture in the race display of that size (with the screen
// height option equal to the height) and checks that it fills the screen:
// split is the first column of the right-hand quadrants.
void ExpectFullScreenPicture(const std::string& picture, int width, int height, int split) {
  gGameConfig.screenHeight = height;
  gRasteriser.SetDisplayMode(0);
  ASSERT_EQ(gRasteriser.ChangeResolution(width, height, 32), 1);
  gRasteriser.SetClearColour(0xFF000000u);
  gRasteriser.Clear();
  gRasteriser.ShowPicture(picture.c_str());
  const Frame frame = KeepFrame(
      "picture_zoomed_" + std::to_string(width) + "x" + std::to_string(height), width, height);
  const int splitRow = split * 3 / 4;
  EXPECT_EQ(frame.At(0, 0), kYellow);
  EXPECT_EQ(frame.At(split - 2, 10), kRed);
  EXPECT_EQ(frame.At(split + 1, 10), kGreen);
  EXPECT_EQ(frame.At(10, splitRow - 2), kRed);
  EXPECT_EQ(frame.At(10, splitRow + 1), kBlue);
  EXPECT_EQ(frame.At(width - 1, 0), kGreen);
  EXPECT_EQ(frame.At(0, height - 1), kBlue);
  EXPECT_EQ(frame.At(width - 1, height - 1), kWhite);
}

TEST_F(PictureTest, RaceDisplayAt800x600ZoomsBy1_25) {
  ExpectFullScreenPicture(picture_, 800, 600, 400);
}

TEST_F(PictureTest, RaceDisplayAt1024x768ZoomsBy1_6) {
  ExpectFullScreenPicture(picture_, 1024, 768, 512);
}

TEST_F(PictureTest, OtherScreenHeightsDrawUnzoomedAtTheLowerLeft) {
  RaceDisplay(800, 600, 1024);
  gRasteriser.ShowPicture(picture_.c_str());
  const Frame frame = KeepFrame("picture_unzoomed_800x600", 800, 600);
  const int top = 600 - 480;
  EXPECT_EQ(frame.At(0, top), kYellow);
  EXPECT_EQ(frame.At(0, top - 1), kBlack);
  EXPECT_EQ(frame.At(639, 599), kWhite);
  EXPECT_EQ(frame.At(640, 599), kBlack);
}

TEST_F(PictureTest, ShortPictureIsBlackBelowItsEnd) {
  Bytes half = QuadrantPicture();
  half.resize(RAW_PICTURE_BYTES / 2 + 3 * 10);  // 240 rows and 10 pixels
  const std::string path = folder_.Write("half.raw", half);
  gRasteriser.SetClearColour(0xFFFFFFFFu);
  gRasteriser.Clear();
  gRasteriser.ShowPicture(path.c_str());
  const Frame frame = KeepFrame("picture_short", 640, 480);
  EXPECT_EQ(frame.At(0, 0), kYellow);
  EXPECT_EQ(frame.At(639, 239), kGreen);
  EXPECT_EQ(frame.At(9, 240), kBlue);
  EXPECT_EQ(frame.At(10, 240), kBlack);
  EXPECT_EQ(frame.At(639, 479), kBlack);
}

TEST_F(PictureTest, MissingPictureIsFatalAndDrawsNothing) {
  gRasteriser.ShowPicture((folder_.Path() + "/missing.raw").c_str());
  EXPECT_TRUE(gFatalPending);
}

TEST_F(PictureTest, ImageLiesAtTheLowerLeftFirstRowLowest) {
  const Bytes rgb = {255, 0, 0, 255, 0, 0, 255, 0, 0,   // first row: red
                     0, 255, 0, 0, 255, 0, 0, 255, 0};  // second row: green
  gRasteriser.DrawImage(rgb.data(), 3, 2);
  const Frame frame = KeepFrame("image_lower_left", 640, 480);
  EXPECT_EQ(frame.At(0, 479), kRed);
  EXPECT_EQ(frame.At(2, 479), kRed);
  EXPECT_EQ(frame.At(0, 478), kGreen);
  EXPECT_EQ(frame.At(3, 479), kBlack);
  EXPECT_EQ(frame.At(0, 477), kBlack);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

// ---------------------------------------------------------------------------
// Screenshots

class ScreenshotTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    ASSERT_EQ(getcwd(oldFolder_, sizeof oldFolder_), oldFolder_);
    ASSERT_EQ(chdir(folder_.Path().c_str()), 0);
    PlatformForgetDirectories();
    gScreenshotCounter = 0;
  }
  void TearDown() override {
    EXPECT_EQ(chdir(oldFolder_), 0);
    PlatformForgetDirectories();
    PictureTest::TearDown();
  }
  // A cleared red frame with a green and a blue pixel at its lower left.
  static void DrawMarkedFrame() {
    gRasteriser.SetClearColour(0x000000FFu);
    gRasteriser.Clear();
    const Bytes marks = {0, 255, 0, 0, 0, 255};
    gRasteriser.DrawImage(marks.data(), 2, 1);
  }
  std::string InFolder(const std::string& name) const { return folder_.Path() + "/" + name; }

  char oldFolder_[4096] = {};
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
