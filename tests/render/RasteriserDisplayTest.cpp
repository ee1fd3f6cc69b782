// The OpenGL back end on a real window (Xvfb with Mesa's software renderer in
// CI): the context, display changes, and pixels read back from what was drawn.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "GlTestSupport.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "platform/GLContext.h"
#include "platform/Platform.h"
#include "render/Camera.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"
#include "render/opengl/Opengl.h"
#include "render/opengl/PolygonManager.h"
#include "render/opengl/TextureManagger.h"
#include "TextureFixtures.h"
#include "support/TempFolder.h"

namespace {

using namespace gl_test;

// Slivers whose outer sides lie on x = z and x = -z, and a rectangle wholly
// right of x = z; drawn and read back at the display's size.
Frame DrawEdgeSlivers(const std::string& name, int width, int height) {
  gRasteriser.SetClearColour(0xFF000000u);
  gRasteriser.Clear();
  const float z = 10.0f;
  DrawRect(0.997f * z, z, -5.0f, 5.0f, z, kGreen);
  DrawRect(-z, -0.997f * z, -5.0f, 5.0f, z, kBlue);
  DrawRect(z, 1.5f * z, -5.0f, 5.0f, z, kRed);
  gRasteriser.Flush(0);
  return KeepFrame(name, width, height);
}

float GLFloat(GLenum name) {
  GLfloat value = 0.0f;
  glGetFloatv(name, &value);
  return value;
}

// The game window and the OpenGL viewport are both width x height.
void ExpectDisplaySize(int width, int height) {
  int windowWidth = 0, windowHeight = 0;
  ASSERT_TRUE(PlatformGetWindowSize(gHwnd, &windowWidth, &windowHeight));
  EXPECT_EQ(windowWidth, width);
  EXPECT_EQ(windowHeight, height);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], width);
  EXPECT_EQ(viewport[3], height);
}

// Resizes the game window as a window manager would. The X server may answer
// later than the request returns (a loaded machine): the game takes the size
// from the events it pumps every frame, so this pumps until the new size is
// known, for at most 10 s.
void ResizeWindow(int width, int height) {
  ASSERT_TRUE(PlatformSetWindowSize(gHwnd, width, height));
  int shownWidth = 0, shownHeight = 0;
  for (int wait = 0; wait < 1000; ++wait) {
    PlatformPumpEvents();
    if (PlatformGetDrawableSize(gHwnd, &shownWidth, &shownHeight) && shownWidth == width &&
        shownHeight == height) {
      break;
    }
    Sleep(10);
  }
  ASSERT_EQ(shownWidth, width);
  ASSERT_EQ(shownHeight, height);
}

// 20,000 small triangles of every shape over the race display, most of them
// smaller than a pixel, a third with corners on a grid of eighths of a pixel
// so that pixel centres fall on their edges and corners; corners given in
// the display's pixels (from the bottom left) at depths of 10 to 100 in
// mode 2, read back at the window's size.
Frame DrawSmallTriangleField(const std::string& name, int width, int height) {
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  gRasteriser.SetClearColour(0xFF000000u);
  gRasteriser.Clear();
  gRasteriser.SetRenderMode(2);
  for (int i = 0; i < 20000; ++i) {
    const float size = i % 4 == 0 ? 3.0f : 0.1f + unit(random);
    const bool onGrid = i % 3 == 0;
    const float column = 640.0f * unit(random);
    const float row = 480.0f * unit(random);
    const float z = 10.0f + 90.0f * unit(random);
    const float red = float(random() % 256), green = float(random() % 256);
    RasterVertex corners[3];
    for (RasterVertex& corner : corners) {
      float x = column + size * (unit(random) - 0.5f);
      float y = row + size * (unit(random) - 0.5f);
      if (onGrid) {
        x = std::round(x * 8.0f) / 8.0f;
        y = std::round(y * 8.0f) / 8.0f;
      }
      const float depth = z + unit(random);
      corner.Set((x - 320.0f) / 320.0f * depth, (240.0f - y) / 240.0f * depth, depth, 0.0f, 0.0f,
                 red, green, 255.0f, 255.0f);
    }
    gRasteriser.DrawTriangle(&corners[0], &corners[1], &corners[2], i % 8);
  }
  // Triangles at the edges of the screen, half of them with corners on the
  // eighths of a pixel, and triangles about the near plane (at depth 1):
  // wholly before it, or crossing it.
  for (int i = 0; i < 4000; ++i) {
    const bool edge = i % 2 == 0;
    const bool vertical = unit(random) < 0.5f;
    const float across = unit(random) < 0.5f ? -4.0f + 8.0f * unit(random) : 0.0f;
    const float column = vertical ? (unit(random) < 0.5f ? across : 640.0f + across)
                                  : 640.0f * unit(random);
    const float row = vertical ? 480.0f * unit(random)
                               : (unit(random) < 0.5f ? across : 480.0f + across);
    const float size = edge ? 0.1f + 3.0f * unit(random) : 40.0f * unit(random);
    const float red = float(random() % 256), green = float(random() % 256);
    RasterVertex corners[3];
    for (RasterVertex& corner : corners) {
      float x = (edge ? column : 640.0f * unit(random)) + size * (unit(random) - 0.5f);
      float y = (edge ? row : 480.0f * unit(random)) + size * (unit(random) - 0.5f);
      if (edge && i % 4 == 0) {
        x = std::round(x * 8.0f) / 8.0f;
        y = std::round(y * 8.0f) / 8.0f;
      }
      const float depth = edge ? 10.0f + unit(random) : 0.3f + unit(random);
      corner.Set((x - 320.0f) / 320.0f * depth, (240.0f - y) / 240.0f * depth, depth, 0.0f, 0.0f,
                 red, green, 255.0f, 255.0f);
    }
    gRasteriser.DrawTriangle(&corners[0], &corners[1], &corners[2], i % 8);
  }
  gRasteriser.Flush(0);
  return KeepFrame(name, width, height);
}

class RasteriserDisplayTest : public DisplayTest {
 protected:
  void SetUp() override {
    gFarPlane = 2736.0f;
    gNearPlane = 1.0f;
    DisplayTest::SetUp();
  }
};

TEST_F(RasteriserDisplayTest, StartOpensTheMenuDisplayWithTheFixedState) {
  EXPECT_EQ(gRasteriser.notReady, 0);
  ASSERT_NE(gOpengl, nullptr);
  ASSERT_NE(gPolygonManager, nullptr);
  ASSERT_NE(gTextureManagger, nullptr);
  EXPECT_EQ(gOpengl->width, 640);
  EXPECT_EQ(gOpengl->height, 480);
  EXPECT_EQ(gPolygonManager->menuMode, 1);
  EXPECT_EQ(gColourBits, 16);
  ASSERT_NO_FATAL_FAILURE(ExpectDisplaySize(640, 480));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
  EXPECT_FLOAT_EQ(GLFloat(GL_ALPHA_TEST_REF), 0.5f);
  EXPECT_EQ(static_cast<int>(GLFloat(GL_UNPACK_ALIGNMENT)), 1);
  GLfloat modelView[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  EXPECT_FLOAT_EQ(modelView[0], 1.0f);
  EXPECT_FLOAT_EQ(modelView[5], -1.0f);
  EXPECT_FLOAT_EQ(modelView[10], -1.0f);
  // A second start changes nothing.
  Opengl* const display = gOpengl;
  EXPECT_EQ(gRasteriser.Start(), 1);
  EXPECT_EQ(gOpengl, display);
}

TEST_F(RasteriserDisplayTest, APointWithXEqualToZLandsOnTheViewportsEdgeColumn) {
  gRasteriser.SetRenderMode(0);
  const Frame frame = DrawEdgeSlivers("edge_column_640x480", 640, 480);
  for (const int row : {130, 240, 350}) {
    EXPECT_EQ(frame.At(639, row), kGreen) << "row " << row;
    EXPECT_EQ(frame.At(637, row), kBlack) << "row " << row;
    EXPECT_EQ(frame.At(0, row), kBlue) << "row " << row;
    EXPECT_EQ(frame.At(2, row), kBlack) << "row " << row;
  }
  EXPECT_FALSE(frame.Contains(kRed));
}

TEST_F(RasteriserDisplayTest, AColouredTriangleAppearsWhereItProjects) {
  gRasteriser.SetRenderMode(0);
  gRasteriser.SetClearColour(0xFF000000u);
  gRasteriser.Clear();
  // Projects to (160, 120), (480, 120) and (320, 360) from the top left.
  RasterVertex corners[3];
  corners[0].Set(-5.0f, -5.0f, 10.0f, 0.0f, 0.0f, 255.0f, 0.0f, 0.0f, 255.0f);
  corners[1].Set(5.0f, -5.0f, 10.0f, 0.0f, 0.0f, 255.0f, 0.0f, 0.0f, 255.0f);
  corners[2].Set(0.0f, 5.0f, 10.0f, 0.0f, 0.0f, 255.0f, 0.0f, 0.0f, 255.0f);
  gRasteriser.DrawTriangle(&corners[0], &corners[1], &corners[2], 0);
  gRasteriser.Flush(0);
  ExpectPixels(KeepFrame("triangle_projected", 640, 480),
               {{320, 200, kRed}, {165, 123, kRed}, {475, 123, kRed}, {320, 355, kRed},
                {320, 115, kBlack}, {320, 365, kBlack}, {170, 340, kBlack}, {155, 125, kBlack}});
}

TEST_F(RasteriserDisplayTest, ATexturedQuadShowsItsTexelsTheRightWayUp) {
  // 8 x 8 texels, top row first: red | green over blue | white.
  std::vector<uint32_t> texels(64);
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      const bool top = row < 4, left = column < 4;
      texels[row * 8 + column] = top ? (left ? 0xFF0000FFu : 0xFF00FF00u)
                                     : (left ? 0xFFFF0000u : 0xFFFFFFFFu);
    }
  }
  const int texture = gRasteriser.CreateTexture(0, texels.data(), 8, 8);
  ASSERT_EQ(texture, 0);
  gRasteriser.SetRenderMode(0);
  gRasteriser.SetClearColour(0xFF000000u);
  gRasteriser.Clear();
  DrawRect(-5.0f, 5.0f, -5.0f, 5.0f, 10.0f, kWhite, texture);  // (160, 120) to (480, 360)
  gRasteriser.Flush(0);
  ExpectPixels(KeepFrame("textured_quad", 640, 480),
               {{240, 180, kRed}, {400, 180, kGreen}, {240, 300, kBlue}, {400, 300, kWhite},
                {100, 240, kBlack}});
}

TEST_F(RasteriserDisplayTest, OnlyAHardwareRendererIsAskedForAnisotropicFiltering) {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  ASSERT_NE(renderer, nullptr);
  const bool software = IsSoftwareRenderer(renderer);
  const bool extension = Opengl::HasExtension("GL_EXT_texture_filter_anisotropic");
  EXPECT_EQ(gHasAnisotropic, !software && extension ? 1 : 0) << renderer;
  // A ground texture: mipmapped, the kind that asks for anisotropy.
  TempFolder folder("anisotropy");
  const std::string path = folder.Write("ground.tex", texture_fixtures::UniformTexFile(16, 0x83E0));
  ASSERT_EQ(gRasteriser.LoadTexture(path.c_str()), 1);
  ASSERT_TRUE(gTextureManagger->Bind(0));
  GLint minFilter = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
  if (!extension) return;  // no anisotropy to read back
  GLfloat anisotropy = 0.0f;
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
  EXPECT_EQ(anisotropy, software ? 1.0f : TEXTURE_ANISOTROPY) << renderer;
}

TEST_F(RasteriserDisplayTest, AdditiveGlowsAreDrawnOverTheSceneByTheHudSwitch) {
  gRasteriser.SetDisplayMode(0);
  EXPECT_EQ(gPolygonManager->menuMode, 0);
  gRasteriser.SetClearColour(0xFF000000u);
  gRasteriser.Clear();
  gRasteriser.SetRenderMode(1);
  DrawRect(-5.0f, 5.0f, -5.0f, 5.0f, 10.0f, kRed, 1);
  gRasteriser.SetRenderMode(9);
  // Nearer the far side than the red square: only the missing depth test lets it show.
  DrawRect(-2.0f, 2.0f, -2.0f, 2.0f, 12.0f, kGreen, 2, true);
  gRasteriser.Flush(1);  // mode 9 waits for the HUD
  gRasteriser.SetRenderMode(10);
  gRasteriser.Flush(900);
  ExpectPixels(KeepFrame("additive_glow", 640, 480),
               {{320, 240, kYellow}, {200, 240, kRed}, {100, 240, kBlack}});
}

TEST_F(RasteriserDisplayTest, ChangeResolutionResizesAndLosesTheTextures) {
  std::vector<uint32_t> texels(64, 0xFFFFFFFFu);
  ASSERT_EQ(gRasteriser.CreateTexture(0, texels.data(), 8, 8), 0);
  ASSERT_EQ(gRasteriser.GetTextureCount(), 1);

  ASSERT_EQ(gRasteriser.ChangeResolution(800, 600, 16), 1);
  EXPECT_EQ(gRasteriser.GetTextureCount(), 0);
  EXPECT_FLOAT_EQ(gScreenWidth, 800.0f);
  EXPECT_FLOAT_EQ(gScreenHeight, 600.0f);
  EXPECT_FLOAT_EQ(gScreenHalfWidth, 400.0f);
  EXPECT_FLOAT_EQ(gScreenHalfHeight, 300.0f);
  EXPECT_EQ(gOpengl->width, 800);
  EXPECT_FLOAT_EQ(gPolygonManager->width, 800.0f);
  ASSERT_NO_FATAL_FAILURE(ExpectDisplaySize(800, 600));
  ExpectPixels(DrawEdgeSlivers("edge_column_800x600", 800, 600),
               {{799, 300, kGreen}, {797, 300, kBlack}, {0, 300, kBlue}});

  // Another colour depth makes the window again.
  ASSERT_EQ(gRasteriser.ChangeResolution(1024, 768, 32), 1);
  EXPECT_EQ(gColourBits, 32);
  int width = 0, height = 0;
  ASSERT_TRUE(PlatformGetWindowSize(gHwnd, &width, &height));
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  ExpectPixels(DrawEdgeSlivers("edge_column_1024x768", 1024, 768),
               {{1023, 384, kGreen}, {0, 384, kBlue}});

  gRasteriser.SetDisplayMode(1);  // back to 640 x 480
  ASSERT_TRUE(PlatformGetWindowSize(gHwnd, &width, &height));
  EXPECT_EQ(width, 640);
  EXPECT_FLOAT_EQ(gScreenWidth, 640.0f);
}

TEST_F(RasteriserDisplayTest, AWindowResizedFromOutsideShowsThePictureScaledToFillIt) {
  // As a window manager would: the window grows to twice the display's size.
  ASSERT_NO_FATAL_FAILURE(ResizeWindow(1280, 960));
  gRasteriser.SetRenderMode(0);
  // Some drivers take the new size at a swap.
  DrawEdgeSlivers("edge_column_resized_first", 1280, 960);
  gRasteriser.FlushAndSwap();
  const Frame frame = DrawEdgeSlivers("edge_column_resized", 1280, 960);
  EXPECT_EQ(gOpengl->width, 640);
  EXPECT_EQ(gOpengl->height, 480);
  for (const int row : {260, 480, 700}) {
    EXPECT_EQ(frame.At(1279, row), kGreen) << "row " << row;
    EXPECT_EQ(frame.At(1272, row), kBlack) << "row " << row;
    EXPECT_EQ(frame.At(0, row), kBlue) << "row " << row;
    // The display's own right edge is no edge of the picture any more.
    EXPECT_EQ(frame.At(639, row), kBlack) << "row " << row;
  }
}

TEST_F(RasteriserDisplayTest, DroppingTrianglesThatColourNoPixelLeavesEveryPixelAsItWas) {
  gRasteriser.SetDisplayMode(0);
  struct Case {
    const char* name;
    int windowWidth, windowHeight;  // the 640 x 480 picture stretched over the window
  };
  const Case cases[] = {{"small_triangles", 640, 480}, {"small_triangles_stretched", 1280, 960}};
  for (const Case& test : cases) {
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(test.windowWidth, test.windowHeight));
    // Some drivers take a new size at a swap.
    gRasteriser.FlushAndSwap();
    gPolygonManager->counters = {};
    const Frame dropped =
        DrawSmallTriangleField(std::string(test.name) + "_dropped", test.windowWidth,
                               test.windowHeight);
    const int64_t unseen = gPolygonManager->counters.unseenTriangles;
    gPolygonManager->dropUnseen = false;
    const Frame all =
        DrawSmallTriangleField(std::string(test.name) + "_all", test.windowWidth, test.windowHeight);
    gPolygonManager->dropUnseen = true;
    // A stretched picture has more pixel centres, so fewer triangles miss them all.
    EXPECT_GT(unseen, test.windowWidth == 640 ? 12000 : 7000) << test.name;
    EXPECT_LT(unseen, 18000) << test.name;
    EXPECT_EQ(ShareDiffering(dropped, all, 0, test.windowHeight - 1, 0), 0.0f) << test.name;
  }
  ASSERT_NO_FATAL_FAILURE(ResizeWindow(640, 480));
}

TEST_F(RasteriserDisplayTest, DisplayModesSetTheAlphaReference) {
  struct Case {
    uint8_t textureQuality;
    float reference;
  };
  const Case cases[] = {{0, 0.3f}, {1, 0.85f}, {2, 0.65f}, {7, 0.65f}};
  for (const Case& race : cases) {
    gGameConfig.textureQuality = race.textureQuality;
    gRasteriser.Deactivate();
    gRasteriser.SetDisplayMode(0);
    EXPECT_EQ(gRasteriser.notReady, 0);
    EXPECT_EQ(gPolygonManager->menuMode, 0);
    EXPECT_NEAR(GLFloat(GL_ALPHA_TEST_REF), race.reference, 1e-6) << int(race.textureQuality);
  }
  gGameConfig.textureQuality = 0;
  gRasteriser.SetDisplayMode(1);
  EXPECT_EQ(gPolygonManager->menuMode, 1);
  EXPECT_NEAR(GLFloat(GL_ALPHA_TEST_REF), 0.9f, 1e-6);
}

TEST_F(RasteriserDisplayTest, ClearColourFogAndViewAngleReachOpenGL) {
  gRasteriser.SetClearColour(0x000000FFu);  // red, alpha 0
  gRasteriser.Clear();
  ExpectPixels(KeepFrame("clear_red", 640, 480), {{10, 10, kRed}, {630, 470, kRed}});

  gFogDensity = 0.002f;
  gRasteriser.SetFog(1, 0x00FF0000u);
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  EXPECT_FLOAT_EQ(GLFloat(GL_FOG_DENSITY), 0.002f);
  EXPECT_EQ(static_cast<int>(GLFloat(GL_FOG_MODE)), GL_EXP2);
  GLfloat fogColour[4];
  glGetFloatv(GL_FOG_COLOR, fogColour);
  EXPECT_FLOAT_EQ(fogColour[2], 1.0f);
  EXPECT_FLOAT_EQ(fogColour[0], 0.0f);
  gRasteriser.SetFog(2, 0);
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  gFogDensity = FOG_DENSITY_DEFAULT;

  gRasteriser.SetViewAngle(60.0f);
  EXPECT_FLOAT_EQ(gOpengl->fov, 60.0f);
  GLfloat projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  EXPECT_NEAR(projection[0], 1.0 / std::tan(30.0 * M_PI / 180.0), 1e-5);
}

TEST_F(RasteriserDisplayTest, AWindowThatCannotBeMadeTakesTheFatalPath) {
  // No window system makes a window this large.
  EXPECT_EQ(gRasteriser.ChangeResolution(20000, 20000, 32), 0);
  EXPECT_TRUE(gFatalPending);
  EXPECT_EQ(gRasteriser.notReady, 1);
  EXPECT_EQ(gOpengl, nullptr);
  EXPECT_EQ(gHglrc, nullptr);
  gRasteriser.Clear();
  gRasteriser.FlushAndSwap();
  EXPECT_EQ(gRasteriser.GetTextureCount(), 0);
}

TEST_F(RasteriserDisplayTest, EveryOperationAfterKillIsHarmless) {
  gRasteriser.Kill(1);
  EXPECT_EQ(gRasteriser.notReady, 1);
  EXPECT_EQ(gPolygonManager, nullptr);
  EXPECT_EQ(gTextureManagger, nullptr);
  EXPECT_EQ(gOpengl, nullptr);
  EXPECT_EQ(gHglrc, nullptr);

  RasterVertex corners[4];
  std::vector<uint32_t> texels(64, 0xFFFFFFFFu);
  const uint8_t rgb[12] = {};
  gRasteriser.SetDisplayMode(0);
  gRasteriser.SetDisplayMode(1);
  EXPECT_EQ(gRasteriser.ChangeResolution(800, 600, 16), 0);
  gRasteriser.SetViewAngle(60.0f);
  gRasteriser.Deactivate();
  gRasteriser.UnloadHook();
  gRasteriser.Clear();
  gRasteriser.SetClearColour(0xFFFFFFFFu);
  gRasteriser.SetFog(1, 0);
  gRasteriser.SetRenderMode(10);
  gRasteriser.SetSortGroup(1);
  gRasteriser.SetDepthTest(1);
  gRasteriser.SetBlend(1);
  gRasteriser.SetAlphaTest(1);
  gRasteriser.SetMipMapping(1);
  gRasteriser.SetDrawFlag(1);
  gRasteriser.BeginTranslucent(3);
  gRasteriser.DrawTriangle(&corners[0], &corners[1], &corners[2], 0);
  gRasteriser.DrawTranslucentTriangle(&corners[0], &corners[1], &corners[2], 0);
  gRasteriser.DrawQuad(4, corners, 0, 0, 1);
  gRasteriser.DrawLine(&corners[0], &corners[1]);
  gRasteriser.DrawPoint(&corners[0]);
  gRasteriser.DrawPolygon(4, corners, 0);
  gRasteriser.DrawScreenPolygon(4, corners, 0);
  gRasteriser.DrawClippedPolygon(4, corners, 0);
  gRasteriser.Flush(0);
  gRasteriser.Flush(-1);
  gRasteriser.FlushAndSwap();
  EXPECT_EQ(gRasteriser.GetTextureCount(), 0);
  EXPECT_EQ(gRasteriser.LoadTexture("textures\\none.tex"), 0);
  EXPECT_EQ(gRasteriser.ReloadTexture("textures\\none.tex", 0), 0);
  EXPECT_EQ(gRasteriser.GetImageCount(), 0);
  EXPECT_EQ(gRasteriser.LoadImage("textures\\none.tex"), 0);
  EXPECT_EQ(gRasteriser.LoadImageToId("textures\\none.tex", 0), 0);
  gRasteriser.UploadImage(0, 0);
  EXPECT_EQ(gRasteriser.GetImagePixels(0), nullptr);
  gRasteriser.SetImagePixel(0, 0, 1);
  EXPECT_EQ(gRasteriser.GetImagePixel(0, 0), 0u);
  EXPECT_LT(gRasteriser.CreateTexture(0, texels.data(), 8, 8), 0);
  gRasteriser.UpdateTexture(0, texels.data(), 0, 8, 8);
  gRasteriser.FreeAllTextures();
  gRasteriser.ShowPicture("res/start2_16.raw");
  gRasteriser.DrawImage(rgb, 2, 2);
  gRasteriser.Screenshot();
  EXPECT_EQ(gRasteriser.notReady, 1);
  EXPECT_FALSE(gFatalPending);
  gRasteriser.Kill(1);
  EXPECT_EQ(gRasteriser.notReady, 1);
}

}  // namespace
