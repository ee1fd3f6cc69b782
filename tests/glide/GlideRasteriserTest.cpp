// The Glide back end's start, window, render state, fog, pictures, frame end
// and screenshots, against the recording Glide: the calls it makes in order,
// the state they leave, and what lands in the two colour buffers and in the
// screenshot files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GlideRecorder.h"
#include "core/CfgList.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "render/Rasteriser.h"
#include "render/ScreenFiles.h"
#include "render/glide/GlideBackEnd.h"
#include "support/TempFolder.h"

namespace {

namespace rec = glide_recorder;
using Texts = std::vector<std::string>;

void SetScreen(int width, int height) {
  gOptions.Set("Width", std::to_string(width).c_str());
  gOptions.Set("Height", std::to_string(height).c_str());
}

class GlideRasteriserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec::Reset();
    SetScreen(640, 480);
  }
  void TearDown() override {
    gRasteriser.Kill(1);
    gFatalPending = false;
    gScreenshotCounter = 0;
  }
  // Started at that size, the start's calls forgotten.
  static void StartAt(int width, int height) {
    SetScreen(width, height);
    ASSERT_EQ(gRasteriser.Start(), 1);
    rec::ClearCalls();
  }
};

TEST_F(GlideRasteriserTest, OnlyTheHeightChoosesTheWindowAndTheScreenKeepsTheConfiguredSize) {
  struct Case {
    int width, height;
    int resolution, windowWidth, windowHeight;
  };
  const Case cases[] = {
      {640, 480, 7, 640, 480}, {640, 400, 6, 640, 400},  {512, 384, 3, 512, 384},
      {800, 600, 8, 800, 600}, {1024, 768, 7, 640, 480}, {700, 480, 7, 640, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    rec::Reset();
    SetScreen(c.width, c.height);
    ASSERT_EQ(gRasteriser.Start(), 1);
    EXPECT_EQ(gRasteriser.notReady, 0);
    EXPECT_EQ(rec::Texts("grSstWinOpen"),
              Texts{"grSstWinOpen(0," + std::to_string(c.resolution) + ",0,1,0,2,1)"});
    EXPECT_EQ(rec::WindowWidth(), c.windowWidth);
    EXPECT_EQ(rec::WindowHeight(), c.windowHeight);
    EXPECT_EQ(gScreenWidth, static_cast<float>(c.width));
    EXPECT_EQ(gScreenHeight, static_cast<float>(c.height));
    EXPECT_EQ(gScreenHalfWidth, static_cast<float>(c.width) / 2);
    EXPECT_EQ(gScreenHalfHeight, static_cast<float>(c.height) / 2);
    gRasteriser.Kill(1);
  }
}

// The opened window draws opaque texels at once: its alpha test is
// "greater than 250", not "equal to 250".
TEST_F(GlideRasteriserTest, StartSetsTheDefaultStateWithTheGreaterAlphaTest) {
  ASSERT_EQ(gRasteriser.Start(), 1);
  const Texts expected = {
      "grGlideInit()", "grSstQueryHardware()", "grSstSelect(0)", "grSstWinOpen(0,7,0,1,0,2,1)",
      "grColorCombine(3,1,0,1,0)", "grTexFilterMode(0,1,1)", "grTexMipMapMode(0,1,0)",
      "grTexCombine(0,1,0,1,0,0,0)", "grDitherMode(1)", "grBufferClear(6684672,0,65535)",
      "grHints(0,6)", "grTexMipMapMode(0,1,1)", "grTexClampMode(0,0,0)", "grCullMode(0)",
      "grDepthBufferMode(2)", "grDepthBufferFunction(3)", "grDepthMask(1)",
      "grAlphaCombine(3,4,1,0,0)", "grAlphaBlendFunction(4,0,4,0)", "grRenderBuffer(1)",
      "grAlphaTestFunction(4)", "grAlphaTestReferenceValue(250)"};
  Texts calls = rec::Texts("gr");
  // Texture memory's set-up follows; it is that part's business.
  calls.resize(std::min(calls.size(), expected.size()));
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(rec::calls.back().state.alphaCompare, 4);
  EXPECT_EQ(rec::calls.back().state.alphaReference, 250);
}

TEST_F(GlideRasteriserTest, HalfSizeTexturesBelowFourMegabytesOfFrameBuffer) {
  for (int megabytes : {2, 4}) {
    rec::Reset();
    rec::board.frameBufferMb = megabytes;
    ASSERT_EQ(gRasteriser.Start(), 1);
    EXPECT_EQ(gRasteriser.halfSizeTextures, megabytes < 4 ? 1 : 0) << megabytes;
    gRasteriser.Kill(1);
  }
}

TEST_F(GlideRasteriserTest, NoBoardEndsTheProcessWithCodeOneAndOneLine) {
  rec::board.present = false;
  EXPECT_EXIT(gRasteriser.Start(), ::testing::ExitedWithCode(1), "no 3D accelerator");
}

TEST_F(GlideRasteriserTest, AWindowThatWillNotOpenLeavesTheRasteriserNotReady) {
  rec::board.windowOpens = false;
  EXPECT_EQ(gRasteriser.Start(), 0);
  EXPECT_EQ(gRasteriser.notReady, 1);
  EXPECT_FALSE(gFatalPending);  // the engine reports it
}

TEST_F(GlideRasteriserTest, AFailedReopenTakesTheFatalPathAndStaysNotReady) {
  StartAt(640, 480);
  rec::board.windowOpens = false;
  SetScreen(800, 600);
  gRasteriser.SetDisplayMode(0);
  EXPECT_EQ(gRasteriser.notReady, 1);
  EXPECT_TRUE(gFatalPending);
  rec::ClearCalls();
  gRasteriser.Clear();
  gRasteriser.FlushAndSwap();
  EXPECT_TRUE(rec::calls.empty());
}

TEST_F(GlideRasteriserTest, SetDisplayModeReopensAtTheOptionListsSize) {
  StartAt(640, 480);
  gRasteriser.SetBlend(1);
  SetScreen(800, 600);
  gRasteriser.SetDisplayMode(1);
  EXPECT_EQ(gRasteriser.notReady, 0);
  EXPECT_EQ(rec::Texts("grSstWinOpen"), Texts{"grSstWinOpen(0,8,0,1,0,2,1)"});
  EXPECT_EQ(gScreenWidth, 800.0f);
  // The blend state is opaque again, as at start-up.
  const Texts tail = {"grAlphaBlendFunction(4,0,4,0)", "grAlphaTestFunction(4)",
                      "grAlphaTestReferenceValue(250)"};
  const Texts calls = rec::Texts("gr");
  ASSERT_GE(calls.size(), tail.size());
  EXPECT_EQ(Texts(calls.end() - 3, calls.end()), tail);
}

TEST_F(GlideRasteriserTest, NoSplashIsSetForTheLibraryAndGivenBackAtTheEnd) {
  for (const char* before : {static_cast<const char*>(nullptr), "0"}) {
    if (before == nullptr) {
      unsetenv("FX_GLIDE_NO_SPLASH");
    } else {
      setenv("FX_GLIDE_NO_SPLASH", before, 1);
    }
    rec::Reset();
    ASSERT_EQ(gRasteriser.Start(), 1);
    ASSERT_NE(std::getenv("FX_GLIDE_NO_SPLASH"), nullptr);
    EXPECT_STREQ(std::getenv("FX_GLIDE_NO_SPLASH"), "1");
    gRasteriser.Kill(1);
    const char* after = std::getenv("FX_GLIDE_NO_SPLASH");
    if (before == nullptr) {
      EXPECT_EQ(after, nullptr);
    } else {
      ASSERT_NE(after, nullptr);
      EXPECT_STREQ(after, before);
    }
  }
  unsetenv("FX_GLIDE_NO_SPLASH");
}

TEST_F(GlideRasteriserTest, StateOperationsMakeTheirCalls) {
  struct Case {
    const char* name;
    void (*run)();
    Texts calls;
  };
  const Case cases[] = {
      {"depth test on", [] { gRasteriser.SetDepthTest(1); },
       {"grDepthMask(1)", "grDepthBufferFunction(3)"}},
      {"depth test off", [] { gRasteriser.SetDepthTest(0); },
       {"grDepthMask(0)", "grDepthBufferFunction(7)"}},
      {"blend on, twice", [] { gRasteriser.SetBlend(1); gRasteriser.SetBlend(1); },
       {"grAlphaTestFunction(7)", "grAlphaBlendFunction(5,1,4,0)"}},
      {"blend off when opaque", [] { gRasteriser.SetBlend(0); }, {}},
      {"blend 2 and 3", [] { gRasteriser.SetBlend(2); gRasteriser.SetBlend(3); }, {}},
      {"alpha test on", [] { gRasteriser.SetAlphaTest(1); },
       {"grAlphaTestFunction(4)", "grAlphaTestReferenceValue(250)"}},
      {"alpha test off", [] { gRasteriser.SetAlphaTest(0); }, {"grAlphaTestFunction(7)"}},
      {"mipmapping on", [] { gRasteriser.SetMipMapping(1); },
       {"grTexMipMapMode(0,1,0)", "grAlphaTestFunction(4)", "grAlphaTestReferenceValue(250)"}},
      {"mipmapping off", [] { gRasteriser.SetMipMapping(0); },
       {"grTexMipMapMode(0,0,0)", "grAlphaTestFunction(4)", "grAlphaTestReferenceValue(250)"}},
      {"fog off", [] { gRasteriser.SetFog(0, 0x123456); }, {"grFogMode(0)"}},
      {"clear", [] { gRasteriser.SetClearColour(0xFF102030); gRasteriser.Clear(); },
       {"grBufferClear(4279246896,0,65535)"}},
      {"no Glide body", [] {
         gRasteriser.SetRenderMode(3);
         gRasteriser.Flush(900);
         gRasteriser.BeginTranslucent(4);
         gRasteriser.SetDrawFlag(1);
         gRasteriser.SetViewAngle(60.0f);
         gRasteriser.UnloadHook();
         EXPECT_EQ(gRasteriser.ChangeResolution(800, 600, 16), 0);
       }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::Reset();
    StartAt(640, 480);
    c.run();
    EXPECT_EQ(rec::Texts("gr"), c.calls);
    gRasteriser.Kill(1);
  }
}

TEST_F(GlideRasteriserTest, BlendOffAfterOnGoesBackToOpaque) {
  StartAt(640, 480);
  gRasteriser.SetBlend(1);
  rec::ClearCalls();
  gRasteriser.SetBlend(0);
  EXPECT_EQ(rec::Texts("gr"), (Texts{"grAlphaBlendFunction(4,0,4,0)", "grAlphaTestFunction(4)",
                                     "grAlphaTestReferenceValue(250)"}));
  EXPECT_EQ(gBlendState, BLEND_OPAQUE);
}

TEST_F(GlideRasteriserTest, FogOnBuildsTheTableFromTheDensity) {
  StartAt(640, 480);
  const float density = gFogDensity;
  gFogDensity = 0.002f;
  gRasteriser.SetFog(1, 0x00332211);
  gFogDensity = density;
  EXPECT_EQ(rec::Texts("grFog"), (Texts{"grFogMode(2)", "grFogColorValue(3351057)",
                                        "grFogTable()"}));
  GrFog_t expected[GR_FOG_TABLE_SIZE];
  guFogGenerateExp2(expected, 0.002f);
  const rec::Call* table = rec::Named("grFogTable").at(0);
  EXPECT_EQ(std::vector<GrFog_t>(table->state.fogTable, table->state.fogTable + GR_FOG_TABLE_SIZE),
            std::vector<GrFog_t>(expected, expected + GR_FOG_TABLE_SIZE));
  EXPECT_EQ(table->state.fogMode, 2);
}

TEST_F(GlideRasteriserTest, EverythingAfterKillIsHarmless) {
  for (int how : {0, 1}) {
    SCOPED_TRACE(how);
    rec::Reset();
    StartAt(640, 480);
    gRasteriser.Kill(how);
    EXPECT_EQ(gRasteriser.notReady, 1);
    rec::ClearCalls();
    const uint16_t image[4] = {1, 2, 3, 4};
    gRasteriser.SetDepthTest(1);
    gRasteriser.SetBlend(1);
    gRasteriser.SetAlphaTest(1);
    gRasteriser.SetMipMapping(1);
    gRasteriser.SetFog(1, 0);
    gRasteriser.Clear();
    gRasteriser.DrawImage(reinterpret_cast<const uint8_t*>(image), 2, 2);
    gRasteriser.FlushAndSwap();
    gRasteriser.Screenshot();
    gRasteriser.Deactivate();
    gRasteriser.Kill(0);
    EXPECT_EQ(rec::Texts("gr"), Texts{}) << "after Kill(" << how << ")";
  }
}

TEST_F(GlideRasteriserTest, KillZeroClosesTheWindowAndKillOneShutsGlideDown) {
  StartAt(640, 480);
  gRasteriser.Kill(0);
  EXPECT_EQ(rec::Texts("gr"), (Texts{"grSstWinClose()", "grSstControl(2)"}));
  rec::ClearCalls();
  gRasteriser.Kill(1);
  EXPECT_EQ(rec::Texts("gr"), Texts{"grGlideShutdown()"});
}

// A raw picture of full and empty channels: red on odd columns, green on
// odd rows, no blue.
std::vector<uint8_t> PatternPicture(size_t bytes = RAW_PICTURE_BYTES) {
  std::vector<uint8_t> rgb(RAW_PICTURE_BYTES);
  for (int row = 0; row < RAW_PICTURE_HEIGHT; ++row) {
    for (int column = 0; column < RAW_PICTURE_WIDTH; ++column) {
      uint8_t* pixel = &rgb[(static_cast<size_t>(row) * RAW_PICTURE_WIDTH + column) * 3];
      pixel[0] = column % 2 != 0 ? 255 : 0;
      pixel[1] = row % 2 != 0 ? 255 : 0;
    }
  }
  rgb.resize(bytes);
  return rgb;
}

uint16_t Pixel565(int red, int green) { return static_cast<uint16_t>(red << 11 | green << 5); }

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The picture at 800 x 600 (a step of 0.8 source pixels) in both buffers:
// channels reduced to 5-6-5 bits, then blended between the four neighbours
// and truncated; the last row and column come from the picture's last,
// nothing is read past its end.
TEST_F(GlideRasteriserTest, ShowPictureResamplesIntoBothBuffers) {
  TempFolder folder("glide_picture", TempFolder::ENTER);
  WriteFile("start.raw", PatternPicture());
  StartAt(800, 600);
  gRasteriser.ShowPicture("start.raw");
  EXPECT_EQ(rec::Texts("grLfb"), (Texts{"grLfbWriteRegion(1,0,0,0,800,600,1600)",
                                        "grLfbWriteRegion(0,0,0,0,800,600,1600)"}));
  const std::vector<uint16_t>& back = rec::ColourBuffer(GR_BUFFER_BACKBUFFER);
  ASSERT_EQ(back.size(), 800u * 600u);
  EXPECT_EQ(back, rec::ColourBuffer(GR_BUFFER_FRONTBUFFER));
  const struct {
    int row, column;
    uint16_t pixel;
  } cases[] = {
      {0, 0, Pixel565(0, 0)},
      {0, 1, Pixel565(24, 0)},    // column 0.8: 0.8 x 31
      {0, 2, Pixel565(12, 0)},    // column 1.6: 31 - 0.6 x 31
      {1, 0, Pixel565(0, 50)},    // row 0.8: 0.8 x 63
      {1, 1, Pixel565(24, 50)},
      {599, 799, Pixel565(31, 63)},  // row 479.2, column 639.2: the last pixel
      {599, 798, Pixel565(12, 63)},  // column 638.4: 0.4 x 31; row 479.2 alone
  };
  for (const auto& c : cases) {
    EXPECT_EQ(back[c.row * 800 + c.column], c.pixel) << c.row << ", " << c.column;
  }
}

TEST_F(GlideRasteriserTest, AShortPictureIsBlackBelowItsEnd) {
  TempFolder folder("glide_short_picture", TempFolder::ENTER);
  WriteFile("start.raw", PatternPicture(static_cast<size_t>(RAW_PICTURE_WIDTH) * 3 * 100));
  StartAt(640, 480);
  gRasteriser.ShowPicture("start.raw");
  const std::vector<uint16_t>& back = rec::ColourBuffer(GR_BUFFER_BACKBUFFER);
  ASSERT_EQ(back.size(), 640u * 480u);
  EXPECT_EQ(back[99 * 640 + 601], Pixel565(31, 63));
  for (int row = 100; row < 480; ++row) ASSERT_EQ(back[row * 640 + 17], 0) << row;
}

// The overlay is kept from DrawImage to the next FlushAndSwap, so the
// caller's pixels may go in between; it lands bottom centre, within the screen.
TEST_F(GlideRasteriserTest, DrawImageIsWrittenBottomCentreAtTheSwap) {
  struct Case {
    int width, height;
    Texts write;
  };
  const Case cases[] = {
      {320, 4, {"grLfbWriteRegion(1,160,476,0,320,4,640)"}},
      {640, 13, {"grLfbWriteRegion(1,0,467,0,640,13,1280)"}},
      {700, 600, {"grLfbWriteRegion(1,0,0,0,640,480,1280)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    rec::Reset();
    StartAt(640, 480);
    {
      std::vector<uint16_t> pixels(static_cast<size_t>(c.width) * c.height, 0xF800);
      gRasteriser.DrawImage(reinterpret_cast<const uint8_t*>(pixels.data()), c.width, c.height);
    }
    EXPECT_EQ(rec::Texts("gr"), Texts{});
    gRasteriser.FlushAndSwap();
    EXPECT_EQ(rec::Texts("grLfb"), c.write);
    EXPECT_EQ(rec::Texts("grBufferSwap"), Texts{"grBufferSwap(1)"});
    // Written once: the next frame has no overlay.
    rec::ClearCalls();
    gRasteriser.FlushAndSwap();
    EXPECT_EQ(rec::Texts("gr"), Texts{"grBufferSwap(1)"});
    // After the swap the overlay's red is in the front buffer.
    const int y = 480 - (c.height < 480 ? c.height : 480);
    EXPECT_EQ(rec::ColourBuffer(GR_BUFFER_BACKBUFFER)[y * 640 + 320], 0xF800);
  }
}

std::vector<uint8_t> ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(GlideRasteriserTest, ScreenshotNamesCarryFourDigitsOrTheWholeThousands) {
  TempFolder folder("glide_screenshot_names", TempFolder::ENTER);
  StartAt(640, 480);
  const struct {
    int counter;
    const char* name;
  } cases[] = {{0, "ts_0000.tga"}, {7, "ts_0007.tga"}, {42, "ts_0042.tga"},
               {999, "ts_0999.tga"}, {1000, "ts_1000.tga"}, {12345, "ts_12345.tga"}};
  for (const auto& c : cases) {
    gScreenshotCounter = c.counter;
    gRasteriser.Screenshot();
    gRasteriser.FlushAndSwap();
    EXPECT_TRUE(std::filesystem::exists(c.name)) << c.name;
    EXPECT_EQ(gScreenshotCounter, c.counter + 1);
  }
}

// The screenshot is the frame the next swap shows: a picture in both buffers
// (the loading picture the engine's unload leaves) is not what the file
// holds once the frame drawn after the key is shown.
TEST_F(GlideRasteriserTest, ScreenshotWritesTheFrameTheNextSwapShowsBottomRowFirstToTheFirstUnusedName) {
  TempFolder folder("glide_screenshot", TempFolder::ENTER);
  WriteFile("ts_0000.tga", {1});
  WriteFile("TS_0001.TGA", {1});
  PlatformForgetDirectories();
  StartAt(640, 480);
  const std::vector<uint16_t> picture(640 * 480, 0x001F);  // blue in both buffers
  for (GrBuffer_t buffer : {GR_BUFFER_BACKBUFFER, GR_BUFFER_FRONTBUFFER}) {
    grLfbWriteRegion(buffer, 0, 0, GR_LFB_SRC_FMT_565, 640, 480, 1280, picture.data());
  }
  gRasteriser.Screenshot();
  EXPECT_FALSE(std::filesystem::exists("ts_0002.tga")) << "taken by the swap";
  // The frame drawn after the key: a green top row, red elsewhere.
  std::vector<uint16_t> frame(640 * 480, 0xF800);
  for (int column = 0; column < 640; ++column) frame[column] = 0x07E0;
  grLfbWriteRegion(GR_BUFFER_BACKBUFFER, 0, 0, GR_LFB_SRC_FMT_565, 640, 480, 1280, frame.data());
  gRasteriser.FlushAndSwap();
  EXPECT_EQ(gScreenshotCounter, 3);
  gRasteriser.FlushAndSwap();
  EXPECT_EQ(gScreenshotCounter, 3) << "one swap takes it";
  const std::vector<uint8_t> file = ReadBytes("ts_0002.tga");
  ASSERT_EQ(file.size(), 18u + 640u * 480u * 3u);
  EXPECT_EQ(file[2], 2);
  EXPECT_EQ(file[12] | file[13] << 8, 640);
  EXPECT_EQ(file[14] | file[15] << 8, 480);
  EXPECT_EQ(file[16], 24);
  // First the bottom row (red: blue 0, green 0, red 248), last the top (green 252).
  EXPECT_EQ((std::vector<uint8_t>(file.begin() + 18, file.begin() + 21)), (std::vector<uint8_t>{0, 0, 248}));
  EXPECT_EQ((std::vector<uint8_t>(file.end() - 3, file.end())), (std::vector<uint8_t>{0, 252, 0}));
}

TEST_F(GlideRasteriserTest, AFailedScreenshotLeavesNoFileAndTheCounter) {
  TempFolder folder("glide_screenshot_fails", TempFolder::ENTER);
  StartAt(640, 480);
  // The current folder is gone: the save cannot make its file.
  std::filesystem::remove_all(std::filesystem::current_path());
  PlatformForgetDirectories();
  gScreenshotCounter = 5;
  gRasteriser.Screenshot();
  gRasteriser.FlushAndSwap();
  EXPECT_EQ(gScreenshotCounter, 5);
}

}  // namespace
