// The OpenGL back end on a real window (Xvfb with Mesa's software renderer in
// CI): the context, display changes, and pixels read back from what was drawn.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Artifacts.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "render/Camera.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"
#include "render/opengl/Opengl.h"
#include "render/opengl/PolygonManager.h"
#include "render/opengl/TextureManagger.h"

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& other) const {
    return r == other.r && g == other.g && b == other.b;
  }
};

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
  return out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kYellow{255, 255, 0};
const Rgb kWhite{255, 255, 255};

// A frame read back with its size; pixels addressed from the top left.
struct Frame {
  int width;
  int height;
  std::vector<uint8_t> rgb;  // bottom row first

  Rgb At(int x, int yFromTop) const {
    const size_t pixel =
        (static_cast<size_t>(height - 1 - yFromTop) * static_cast<size_t>(width) + x) * 3;
    return {rgb[pixel], rgb[pixel + 1], rgb[pixel + 2]};
  }
  bool Contains(const Rgb& colour) const {
    for (size_t pixel = 0; pixel < rgb.size(); pixel += 3) {
      if (Rgb{rgb[pixel], rgb[pixel + 1], rgb[pixel + 2]} == colour) return true;
    }
    return false;
  }
};

Frame KeepFrame(const std::string& name, int width, int height) {
  return {width, height, artifacts::KeepFrame(name, width, height)};
}

// A camera-space rectangle at depth z, corners drawn top left, top right,
// bottom right, bottom left; texture coordinates span the whole texture with
// v = 1 at the top.
void DrawRect(float left, float right, float top, float bottom, float z, Rgb colour,
              int texture = 0, bool translucent = false) {
  RasterVertex corners[4];
  const float red = static_cast<float>(colour.r);
  const float green = static_cast<float>(colour.g);
  const float blue = static_cast<float>(colour.b);
  corners[0].Set(left, top, z, 0.0f, 1.0f, red, green, blue, 255.0f);
  corners[1].Set(right, top, z, 1.0f, 1.0f, red, green, blue, 255.0f);
  corners[2].Set(right, bottom, z, 1.0f, 0.0f, red, green, blue, 255.0f);
  corners[3].Set(left, bottom, z, 0.0f, 0.0f, red, green, blue, 255.0f);
  gRasteriser.DrawQuad(4, corners, texture, 0, translucent ? 1 : 0);
}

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

class RasteriserDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PlatformSetWindowProc(WindowProc);
    ASSERT_TRUE(PlatformInitVideo()) << "needs an X display";
    // Made before the back end asks for its pixel format, as at program start.
    ASSERT_EQ(CreateGameWindow(640, 480), 1);
  }
  // Video stays up until the process ends: closing the display unloads the
  // GL driver, and the leak check could then no longer tell the driver's own
  // allocations (made while drawing) from ours.
  static void TearDownTestSuite() {
    if (gHwnd != nullptr) DestroyGameWindow();
  }
  void SetUp() override {
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    gFarPlane = 2736.0f;
    gNearPlane = 1.0f;
    ASSERT_EQ(gRasteriser.Start(), 1);
  }
  void TearDown() override {
    gRasteriser.Kill(1);
    gFatalPending = false;
    PlatformResetMessages();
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
  int width = 0, height = 0;
  ASSERT_TRUE(PlatformGetWindowSize(gHwnd, &width, &height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 640);
  EXPECT_EQ(viewport[3], 480);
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
  const Frame frame = KeepFrame("triangle_projected", 640, 480);
  EXPECT_EQ(frame.At(320, 200), kRed);
  EXPECT_EQ(frame.At(165, 123), kRed);
  EXPECT_EQ(frame.At(475, 123), kRed);
  EXPECT_EQ(frame.At(320, 355), kRed);
  EXPECT_EQ(frame.At(320, 115), kBlack);
  EXPECT_EQ(frame.At(320, 365), kBlack);
  EXPECT_EQ(frame.At(170, 340), kBlack);
  EXPECT_EQ(frame.At(155, 125), kBlack);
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
  const Frame frame = KeepFrame("textured_quad", 640, 480);
  EXPECT_EQ(frame.At(240, 180), kRed);
  EXPECT_EQ(frame.At(400, 180), kGreen);
  EXPECT_EQ(frame.At(240, 300), kBlue);
  EXPECT_EQ(frame.At(400, 300), kWhite);
  EXPECT_EQ(frame.At(100, 240), kBlack);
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
  const Frame frame = KeepFrame("additive_glow", 640, 480);
  EXPECT_EQ(frame.At(320, 240), kYellow);
  EXPECT_EQ(frame.At(200, 240), kRed);
  EXPECT_EQ(frame.At(100, 240), kBlack);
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
  int width = 0, height = 0;
  ASSERT_TRUE(PlatformGetWindowSize(gHwnd, &width, &height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  EXPECT_EQ(viewport[3], 600);
  const Frame wide = DrawEdgeSlivers("edge_column_800x600", 800, 600);
  EXPECT_EQ(wide.At(799, 300), kGreen);
  EXPECT_EQ(wide.At(797, 300), kBlack);
  EXPECT_EQ(wide.At(0, 300), kBlue);

  // Another colour depth makes the window again.
  ASSERT_EQ(gRasteriser.ChangeResolution(1024, 768, 32), 1);
  EXPECT_EQ(gColourBits, 32);
  ASSERT_TRUE(PlatformGetWindowSize(gHwnd, &width, &height));
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  const Frame large = DrawEdgeSlivers("edge_column_1024x768", 1024, 768);
  EXPECT_EQ(large.At(1023, 384), kGreen);
  EXPECT_EQ(large.At(0, 384), kBlue);

  gRasteriser.SetDisplayMode(1);  // back to 640 x 480
  ASSERT_TRUE(PlatformGetWindowSize(gHwnd, &width, &height));
  EXPECT_EQ(width, 640);
  EXPECT_FLOAT_EQ(gScreenWidth, 640.0f);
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
  const Frame frame = KeepFrame("clear_red", 640, 480);
  EXPECT_EQ(frame.At(10, 10), kRed);
  EXPECT_EQ(frame.At(630, 470), kRed);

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
