// What the OpenGL back end reads from the driver and the display, and the
// projection it builds, without a context.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/opengl/Opengl.h"

namespace {

TEST(GLVersionTest, ParsesMajorMinorAndReleaseWithinTheText) {
  struct Case {
    const char* text;
    bool parsed;
    int major, minor, release;
    bool good;
  };
  const Case cases[] = {
      {"1.1", true, 1, 1, 0, true},
      {"2.0", true, 2, 0, 0, true},
      {"1.0", true, 1, 0, 0, false},
      {"4.5 (Compatibility Profile) Mesa 22.3.6", true, 4, 5, 0, true},
      {"1.2.1 vendor", true, 1, 2, 1, true},
      {"4.6.0 NVIDIA 535.1", true, 4, 6, 0, true},
      {"10.12.3", true, 10, 12, 3, true},
      {"2.1.", true, 2, 1, 0, true},
      {"99999999999999999999.1", true, 99999, 1, 0, true},
      {"", false, 0, 0, 0, false},
      {"3", false, 3, 0, 0, false},
      {"3.", false, 3, 0, 0, false},
      {"OpenGL ES 3.2", false, 0, 0, 0, false},
  };
  for (const Case& expected : cases) {
    GLVersion version;
    const bool parsed = ParseGLVersion(expected.text, &version);
    EXPECT_EQ(parsed, expected.parsed) << expected.text;
    if (!parsed) continue;
    EXPECT_EQ(version.major, expected.major) << expected.text;
    EXPECT_EQ(version.minor, expected.minor) << expected.text;
    EXPECT_EQ(version.release, expected.release) << expected.text;
    EXPECT_EQ(GLVersionGood(version), expected.good) << expected.text;
  }
  GLVersion version;
  EXPECT_FALSE(ParseGLVersion(nullptr, &version));
}

TEST(ExtensionListTest, FindsOnlyTheWholeNameAnywhereInTheList) {
  const char* name = "GL_EXT_texture_filter_anisotropic";
  struct Case {
    std::string list;
    bool found;
  };
  const std::string longList = std::string(20000, 'x') + " GL_EXT_texture_filter_anisotropic";
  const Case cases[] = {
      {"GL_EXT_texture_filter_anisotropic", true},
      {"GL_ARB_multitexture GL_EXT_texture_filter_anisotropic GL_EXT_fog_coord", true},
      {"GL_ARB_multitexture GL_EXT_texture_filter_anisotropic", true},
      {"GL_EXT_texture_filter_anisotropic_extra GL_ARB_multitexture", false},
      {"XGL_EXT_texture_filter_anisotropic", false},
      {"GL_EXT_texture_filter_anisotropic_x GL_EXT_texture_filter_anisotropic", true},
      {"GL_EXT_texture_filter", false},
      {"", false},
      {longList, true},
  };
  for (const Case& expected : cases) {
    EXPECT_EQ(ExtensionListHas(expected.list.c_str(), name), expected.found)
        << expected.list.substr(0, 80);
  }
  EXPECT_FALSE(ExtensionListHas(nullptr, name));
  EXPECT_FALSE(ExtensionListHas("GL_A GL_B", ""));
}

TEST(SoftwareRendererTest, NamesMesasSoftwareDriversAnywhereInTheString) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"Gallium 0.4 on softpipe", true},
      {"Mesa X11 swrast", true},
      {"Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"", false},
  };
  for (const Case& expected : cases) {
    EXPECT_EQ(IsSoftwareRenderer(expected.renderer), expected.software) << expected.renderer;
  }
}

TEST(FrustumTest, NinetyDegreesPutsXEqualZOnTheEdge) {
  const Frustum frustum = MakeFrustum(90.0f, 1.0f, 2736.0f, 1.0f, 1.0f);
  EXPECT_NEAR(frustum.right, 1.0, 1e-12);
  EXPECT_NEAR(frustum.left, -1.0, 1e-12);
  EXPECT_NEAR(frustum.top, 1.0, 1e-12);
  EXPECT_NEAR(frustum.bottom, -1.0, 1e-12);
  EXPECT_DOUBLE_EQ(frustum.nearPlane, 1.0);
  EXPECT_DOUBLE_EQ(frustum.farPlane, 2736.0);
  EXPECT_DOUBLE_EQ(frustum.aspect, 1.0);
  EXPECT_DOUBLE_EQ(frustum.fov, 90.0);
}

TEST(FrustumTest, ScalesNearAndFarAndFollowsTheFieldOfView) {
  const Frustum frustum = MakeFrustum(60.0f, 2.0f, 1000.0f, 0.5f, 100.0f);
  EXPECT_DOUBLE_EQ(frustum.nearPlane, 1.0);
  EXPECT_DOUBLE_EQ(frustum.farPlane, 100000.0);
  EXPECT_NEAR(frustum.right, std::tan(30.0 * M_PI / 180.0), 1e-7);
  EXPECT_NEAR(frustum.top, frustum.right, 1e-12);
}

TEST(UnpackColourTest, RedIsTheLowestByteAndAlphaTheHighest) {
  struct Case {
    uint32_t packed;
    float red, green, blue, alpha;
  };
  const Case cases[] = {
      {0x000000FFu, 1.0f, 0.0f, 0.0f, 0.0f},
      {0xFF000000u, 0.0f, 0.0f, 0.0f, 1.0f},
      {0x0000FF00u, 0.0f, 1.0f, 0.0f, 0.0f},
      {0x80FF0000u, 0.0f, 0.0f, 1.0f, 128.0f / 255.0f},
  };
  for (const Case& expected : cases) {
    float colour[4];
    UnpackColour(expected.packed, colour);
    EXPECT_FLOAT_EQ(colour[0], expected.red) << std::hex << expected.packed;
    EXPECT_FLOAT_EQ(colour[1], expected.green) << std::hex << expected.packed;
    EXPECT_FLOAT_EQ(colour[2], expected.blue) << std::hex << expected.packed;
    EXPECT_FLOAT_EQ(colour[3], expected.alpha) << std::hex << expected.packed;
  }
}

TEST(DisplayModeListTest, ListsUsableModesOnceInTheDisplaysOrder) {
  struct Offered {
    int width, height, bits;
  };
  const Offered offered[] = {
      {1024, 768, 32}, {640, 480, 16}, {1024, 768, 32}, {640, 480, 8},  {800, 600, 24},
      {639, 480, 32},  {640, 479, 32}, {640, 480, 32},  {640, 480, 16}, {1280, 1024, 32},
  };
  DisplayModeList list;
  for (const Offered& mode : offered) EXPECT_TRUE(list.Offer(mode.width, mode.height, mode.bits));
  std::string listed;
  for (const DisplayModeList::Mode* mode = list.head; mode != nullptr; mode = mode->next) {
    listed += std::to_string(mode->width) + "x" + std::to_string(mode->height) + "x" +
              std::to_string(mode->bits) + " ";
  }
  EXPECT_EQ(listed, "1024x768x32 640x480x16 640x480x32 1280x1024x32 ");
  EXPECT_EQ(list.count, 4);
  list.Free();
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.count, 0);
  EXPECT_FALSE(list.Contains(640, 480, 16));
}

}  // namespace
