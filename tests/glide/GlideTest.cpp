// Our Glide on the display: what a frame drawn through it looks like when its
// buffers are read back as 5-6-5 pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/Platform.h"
#include "platform/glide/Glide.h"
#include "platform/glide/GlideTables.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Rgb {
  int r, g, b;  // 0..255
};

// A colour as the 5-6-5 pixel the buffer gives back.
uint16_t Pixel565(Rgb c) { return uint16_t((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3); }

// Channels of two pixels differ by at most one step.
::testing::AssertionResult Near565(uint16_t actual, uint16_t expected) {
  const int dr = (actual >> 11) - (expected >> 11);
  const int dg = ((actual >> 5) & 63) - ((expected >> 5) & 63);
  const int db = (actual & 31) - (expected & 31);
  if (std::abs(dr) <= 1 && std::abs(dg) <= 1 && std::abs(db) <= 1) return ::testing::AssertionSuccess();
  char text[64];
  std::snprintf(text, sizeof text, "pixel 0x%04X, expected 0x%04X", actual, expected);
  return ::testing::AssertionFailure() << text;
}

GrVertex Vertex(float x, float y, float oow, Rgb c, float s = 0, float t = 0, float alpha = 255) {
  GrVertex v;
  v.x = x;
  v.y = y;
  v.oow = oow;
  v.r = float(c.r);
  v.g = float(c.g);
  v.b = float(c.b);
  v.a = alpha;
  v.tmuvtx[0] = {s * oow, t * oow, oow};
  return v;
}

// A rectangle at one depth, with s and t running 0..256 across it.
void DrawRect(float x0, float y0, float x1, float y1, float oow, Rgb c, float alpha = 255) {
  const GrVertex corners[4] = {Vertex(x0, y0, oow, c, 0, 0, alpha), Vertex(x1, y0, oow, c, 256, 0, alpha),
                               Vertex(x1, y1, oow, c, 256, 256, alpha),
                               Vertex(x0, y1, oow, c, 0, 256, alpha)};
  grDrawPolygonVertexList(4, corners);
}

uint16_t ReadPixel(GrBuffer_t buffer, int x, int y) {
  uint16_t pixel = 0;
  grLfbReadRegion(buffer, FxU32(x), FxU32(y), 1, 1, 2, &pixel);
  return pixel;
}

// Colours packed with red in the lowest byte.
constexpr GrColor_t kBlackPacked = 0x000000;
constexpr GrColor_t kBluePacked = 0xFF0000;
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0};

class GlideSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!PlatformInitVideo()) return;
    window_ = PlatformCreateWindow("glide tests", kWidth, kHeight);
    grGlideInit();
    GrHwConfiguration hw;
    board_ = window_ != nullptr && grSstQueryHardware(&hw) != 0;
    std::printf("OpenGL: %s\n", GlideContextVersion());
  }
  static void TearDownTestSuite() {
    grGlideShutdown();
    PlatformShutdownVideo();
    window_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(board_) << "no OpenGL 3.0 compatibility context";
    grSstSelect(0);
    ASSERT_TRUE(grSstWinOpen(nullptr, 7, 0, 1, 0, 2, 1));
    // The back end's state of an opened window, point sampled.
    grColorCombine(3, 1, 0, 1, 0);
    grAlphaCombine(3, 4, 1, 0, 0);
    grTexCombine(0, 1, 0, 1, 0, 0, 0);
    grTexFilterMode(0, 0, 0);
    grTexMipMapMode(0, 0, 0);
    grTexClampMode(0, 0, 0);
    grDepthBufferMode(2);
    grDepthBufferFunction(3);
    grDepthMask(1);
    grAlphaBlendFunction(4, 0, 4, 0);
    grAlphaTestFunction(7);
    grFogMode(0);
    grRenderBuffer(1);
    grBufferClear(kBlackPacked, 0, 0xFFFF);
  }
  void TearDown() override { grSstWinClose(); }

  static inline WindowHandle window_ = nullptr;
  static inline bool board_ = false;
};

TEST_F(GlideSuite, BoardReportsFourMegabytesOfFrameBufferAndTexturesBelowItsSize) {
  GrHwConfiguration hw;
  ASSERT_TRUE(grSstQueryHardware(&hw));
  EXPECT_EQ(hw.num_sst, 1);
  EXPECT_EQ(hw.SSTs[0].sstBoard.VoodooConfig.fbRam, 4);
  EXPECT_EQ(grTexMaxAddress(0) - grTexMinAddress(0), 24u << 20);
  GlideTestSetBoardMemory(2, 8);
  ASSERT_TRUE(grSstQueryHardware(&hw));
  EXPECT_EQ(hw.SSTs[0].sstBoard.VoodooConfig.fbRam, 2);
  EXPECT_EQ(grTexMaxAddress(0), 8u << 20);
  GlideTestSetBoardMemory(4, 24);
  ASSERT_TRUE(grSstQueryHardware(&hw));
}

TEST_F(GlideSuite, WindowOpensAtTheResolutionsSize) {
  const struct {
    int code, width, height;
  } cases[] = {{3, 512, 384}, {6, 640, 400}, {8, 800, 600}, {7, 640, 480}};
  for (const auto& c : cases) {
    ASSERT_TRUE(grSstWinOpen(nullptr, c.code, 0, 1, 0, 2, 1)) << c.code;
    int width = 0, height = 0;
    ASSERT_TRUE(PlatformGetWindowSize(window_, &width, &height));
    EXPECT_EQ(width, c.width) << c.code;
    EXPECT_EQ(height, c.height) << c.code;
    // The last pixel of the buffer is there, the one past it is not.
    const uint16_t white = 0xFFFF;
    uint16_t beyond[2] = {0x1234, 0x1234};
    ASSERT_TRUE(grLfbWriteRegion(1, FxU32(c.width - 1), FxU32(c.height - 1), 0, 1, 1, 2, &white));
    grLfbReadRegion(1, FxU32(c.width - 1), FxU32(c.height - 1), 2, 1, 4, beyond);
    EXPECT_EQ(beyond[0], 0xFFFF) << c.code;
    EXPECT_EQ(beyond[1], 0x1234) << c.code;
  }
  EXPECT_FALSE(grSstWinOpen(nullptr, 99, 0, 1, 0, 2, 1));
}

// The suite's display without clip control: each pixel writes its W-buffer
// depth, log2 w.
class GlideWPerPixelSuite : public GlideSuite {
 protected:
  static void SetUpTestSuite() {
    GlideTestWBufferPerPixel(true);
    GlideSuite::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    GlideSuite::TearDownTestSuite();
    GlideTestWBufferPerPixel(false);
  }
};

// The Glide depth value (0..0xFFFF over log2 w from 2^-8 to 2^20) of w.
FxU32 GlideDepthOf(float w) { return FxU32(std::lround((std::log2(w) + 8) / 28 * 0xFFFF)); }

void NearerOneOverWWinsWhicheverIsDrawnFirst() {
  const struct {
    float firstOow, secondOow;
    Rgb first, second, expected;
  } cases[] = {
      {1.0f / 1000, 1.0f / 10, kRed, kGreen, kGreen},    // far then near
      {1.0f / 10, 1.0f / 1000, kGreen, kRed, kGreen},    // near then far
      {1.0f / 10, 1.0f / 10, kGreen, kRed, kRed},        // equal passes less-or-equal
      {1.0f / 20000, 1.0f / 50000, kRed, kBlue, kRed},   // deep in the distance still ordered
      {1.0f / 20000, 1.0f / 20010, kRed, kBlue, kRed},   // and a hair apart there
      {1.0f / 20010, 1.0f / 20000, kRed, kBlue, kBlue},
      {1.0f / 2, 1.0f / 1.5f, kRed, kBlue, kBlue},       // close to the eye
  };
  for (const auto& c : cases) {
    grBufferClear(kBlackPacked, 0, 0xFFFF);
    DrawRect(100, 100, 300, 300, c.firstOow, c.first);
    DrawRect(200, 200, 400, 400, c.secondOow, c.second);
    EXPECT_TRUE(Near565(ReadPixel(1, 250, 250), Pixel565(c.expected))) << 1 / c.firstOow;
    EXPECT_TRUE(Near565(ReadPixel(1, 150, 150), Pixel565(c.first)));
    EXPECT_TRUE(Near565(ReadPixel(1, 350, 350), Pixel565(c.second)));
  }
  // The cleared far end lets the farthest fog entry's w through; the mask off keeps depth.
  grBufferClear(kBlackPacked, 0, 0xFFFF);
  DrawRect(0, 0, 50, 50, 1.0f / 52000, kWhite);
  EXPECT_TRUE(Near565(ReadPixel(1, 25, 25), 0xFFFF));
  grDepthMask(0);
  DrawRect(0, 0, 50, 50, 1.0f / 5, kRed);
  DrawRect(0, 0, 50, 50, 1.0f / 100, kGreen);
  EXPECT_TRUE(Near565(ReadPixel(1, 25, 25), Pixel565(kGreen)));
  grDepthMask(1);
  // Nearer than 2^-8 is held at the near end, not cut away.
  grBufferClear(kBlackPacked, 0, 0xFFFF);
  DrawRect(0, 0, 50, 50, 1024.0f, kRed);
  EXPECT_TRUE(Near565(ReadPixel(1, 25, 25), Pixel565(kRed)));
  // A buffer cleared to w 100 keeps out what is farther.
  grBufferClear(kBlackPacked, 0, GlideDepthOf(100));
  DrawRect(0, 0, 50, 50, 1.0f / 120, kRed);
  DrawRect(50, 0, 100, 50, 1.0f / 80, kGreen);
  EXPECT_TRUE(Near565(ReadPixel(1, 25, 25), 0));
  EXPECT_TRUE(Near565(ReadPixel(1, 75, 25), Pixel565(kGreen)));
  // The other compares by their codes: greater lets only the farther through.
  grBufferClear(kBlackPacked, 0, 0xFFFF);
  DrawRect(100, 100, 300, 300, 1.0f / 100, kRed);
  grDepthBufferFunction(4);
  DrawRect(100, 100, 200, 200, 1.0f / 50, kGreen);
  DrawRect(200, 200, 300, 300, 1.0f / 200, kBlue);
  EXPECT_TRUE(Near565(ReadPixel(1, 150, 150), Pixel565(kRed)));
  EXPECT_TRUE(Near565(ReadPixel(1, 250, 250), Pixel565(kBlue)));
  grDepthBufferFunction(2);  // equal
  DrawRect(100, 100, 300, 300, 1.0f / 100, kWhite);
  EXPECT_TRUE(Near565(ReadPixel(1, 150, 150), 0xFFFF));
  EXPECT_TRUE(Near565(ReadPixel(1, 250, 250), Pixel565(kBlue)));
  grDepthBufferFunction(3);
}

// Where a quad sloping away from w 50 to w 200 passes through one at w 100:
// 1 / w runs evenly across the screen, so two thirds of the way along.
void SlopingQuadPassesThroughAFlatOneWhereTheirWMeet() {
  grBufferClear(kBlackPacked, 0, 0xFFFF);
  DrawRect(100, 100, 400, 200, 1.0f / 100, kRed);
  const float x0 = 100, x1 = 400, nearW = 50, farW = 200;
  const GrVertex corners[4] = {Vertex(x0, 100, 1 / nearW, kGreen), Vertex(x1, 100, 1 / farW, kGreen),
                               Vertex(x1, 200, 1 / farW, kGreen), Vertex(x0, 200, 1 / nearW, kGreen)};
  grDrawPolygonVertexList(4, corners);
  // The crossing at x 300.
  for (const int x : {110, 250, 290, 297}) EXPECT_TRUE(Near565(ReadPixel(1, x, 150), Pixel565(kGreen))) << x;
  for (const int x : {303, 310, 350, 390}) EXPECT_TRUE(Near565(ReadPixel(1, x, 150), Pixel565(kRed))) << x;
}

TEST_F(GlideSuite, NearerOneOverWWinsWhicheverIsDrawnFirst) { NearerOneOverWWinsWhicheverIsDrawnFirst(); }

TEST_F(GlideSuite, SlopingQuadPassesThroughAFlatOneWhereTheirWMeet) {
  SlopingQuadPassesThroughAFlatOneWhereTheirWMeet();
}

TEST_F(GlideWPerPixelSuite, NearerOneOverWWinsWhicheverIsDrawnFirst) {
  NearerOneOverWWinsWhicheverIsDrawnFirst();
}

TEST_F(GlideWPerPixelSuite, SlopingQuadPassesThroughAFlatOneWhereTheirWMeet) {
  SlopingQuadPassesThroughAFlatOneWhereTheirWMeet();
}

// The fog the table gives at w, as the board interpolates it.
float FogAt(const GrFog_t table[GR_FOG_TABLE_SIZE], float w) {
  if (w <= 1) return table[0];
  for (int i = 0; i + 1 < GR_FOG_TABLE_SIZE; ++i) {
    const float w0 = guFogTableIndexToW(i), w1 = guFogTableIndexToW(i + 1);
    if (w < w1) return table[i] + (w - w0) / (w1 - w0) * (table[i + 1] - table[i]);
  }
  return table[GR_FOG_TABLE_SIZE - 1];
}

TEST_F(GlideSuite, FogTableAndDrawnFogFollowTheExp2Law) {
  EXPECT_FLOAT_EQ(guFogTableIndexToW(0), 1.0f);
  EXPECT_FLOAT_EQ(guFogTableIndexToW(5), 16.0f / 7.0f);
  EXPECT_FLOAT_EQ(guFogTableIndexToW(63), 52428.8f);
  const float density = 0.002f;
  GrFog_t table[GR_FOG_TABLE_SIZE];
  guFogGenerateExp2(table, density);
  for (int i = 0; i < GR_FOG_TABLE_SIZE; ++i) {
    const double d = double(density) * guFogTableIndexToW(i);
    EXPECT_NEAR(table[i], std::floor(255 * (1 - std::exp(-d * d))), 1) << i;
  }
  grFogMode(2);
  grFogColorValue(kBluePacked);
  grFogTable(table);
  for (const float w : {1.0f, 100.0f, 300.0f, 450.0f, 600.0f, 1000.0f, 60000.0f}) {
    grBufferClear(kBlackPacked, 0, 0xFFFF);
    DrawRect(100, 100, 200, 200, 1 / w, kWhite);
    const float fog = FogAt(table, w) / 255;
    const int lit = int(255 * (1 - fog));
    EXPECT_TRUE(Near565(ReadPixel(1, 150, 150), Pixel565({lit, lit, 255}))) << "w " << w;
  }
  grFogMode(0);
  DrawRect(100, 100, 200, 200, 1 / 1000.0f, kWhite);
  EXPECT_TRUE(Near565(ReadPixel(1, 150, 150), 0xFFFF));
}

// The fog a vertex takes: the board's interpolation of the table at the
// vertex's w, at and between the entries, below the first and beyond the
// last, for the exp2 law and for the steepest table there is.
TEST(GlideFogAt, IsTheBoardsFogAtTheVertexW) {
  GrFog_t exp2[GR_FOG_TABLE_SIZE], steep[GR_FOG_TABLE_SIZE];
  guFogGenerateExp2(exp2, 0.002f);
  for (int i = 0; i < GR_FOG_TABLE_SIZE; ++i) steep[i] = GrFog_t(i % 2 == 0 ? 0 : 255);
  for (const GrFog_t* table : {exp2, steep}) {
    for (int i = 0; i < GR_FOG_TABLE_SIZE; ++i) {
      EXPECT_NEAR(GlideFogAt(table, guFogTableIndexToW(i)) * 255, table[i], 1e-3) << "entry " << i;
    }
    for (int step = -1000; step <= 17000; ++step) {
      const float w = std::exp2(step / 1000.0f);
      ASSERT_NEAR(GlideFogAt(table, w) * 255, FogAt(table, w), 0.01) << "w " << w;
    }
    const float first = table[0] / 255.0f, last = table[GR_FOG_TABLE_SIZE - 1] / 255.0f;
    EXPECT_EQ(GlideFogAt(table, 0.0f), first);
    EXPECT_EQ(GlideFogAt(table, -5.0f), first);
    EXPECT_EQ(GlideFogAt(table, std::nanf("")), first);
    EXPECT_EQ(GlideFogAt(table, 1.0e7f), last);
    EXPECT_EQ(GlideFogAt(table, INFINITY), last);
  }
}

// Across a triangle the fog follows w as the board's does between two
// entries of its table: the vertices' values interpolated with the
// perspective, not evenly across the screen (which is up to 14 levels off
// here).
TEST_F(GlideSuite, FogAcrossATriangleFollowsWBetweenTwoEntries) {
  // None up to entry 35 (w 409.6), full from entry 36 (w 512) on.
  GrFog_t table[GR_FOG_TABLE_SIZE];
  for (int i = 0; i < GR_FOG_TABLE_SIZE; ++i) table[i] = GrFog_t(i <= 35 ? 0 : 255);
  grFogMode(2);
  grFogColorValue(kBluePacked);
  grFogTable(table);
  const float x0 = 100, x1 = 612, nearW = 410, farW = 512;  // the left edge near, the right far
  const GrVertex corners[4] = {Vertex(x0, 100, 1 / nearW, kWhite), Vertex(x1, 100, 1 / farW, kWhite),
                               Vertex(x1, 200, 1 / farW, kWhite), Vertex(x0, 200, 1 / nearW, kWhite)};
  grDrawPolygonVertexList(4, corners);
  for (const int x : {102, 200, 300, 356, 400, 500, 610}) {
    // The pixel centre's w: 1 / w runs evenly across the screen.
    const float t = (float(x) + 0.5f - x0) / (x1 - x0);
    const float w = 1 / ((1 - t) / nearW + t / farW);
    const int lit = int(255 * (1 - FogAt(table, w) / 255));
    EXPECT_TRUE(Near565(ReadPixel(1, x, 150), Pixel565({lit, lit, 255}))) << "x " << x << ", w " << w;
  }
  grFogMode(0);
}

// Each combination of fog, alpha compare and colour combine draws with a
// shader of its own: a fog table set while one is in use reaches the others.
TEST_F(GlideSuite, FogTableReachesEveryCombineAndAlphaTest) {
  GrFog_t clear[GR_FOG_TABLE_SIZE] = {}, full[GR_FOG_TABLE_SIZE];
  std::fill(full, full + GR_FOG_TABLE_SIZE, GrFog_t(255));
  grFogMode(2);
  grFogColorValue(kBluePacked);
  grFogTable(clear);
  grColorCombine(4, 8, 0, 1, 0);  // texture + vertex colour
  DrawRect(100, 100, 200, 200, 1 / 100.0f, kWhite);
  EXPECT_EQ(ReadPixel(1, 150, 150), 0xFFFF);
  grColorCombine(3, 1, 0, 1, 0);  // texture x vertex colour
  grFogTable(full);
  DrawRect(100, 100, 200, 200, 1 / 100.0f, kWhite);
  EXPECT_EQ(ReadPixel(1, 150, 150), Pixel565(kBlue));
  grBufferClear(kBlackPacked, 0, 0xFFFF);
  grColorCombine(4, 8, 0, 1, 0);
  DrawRect(100, 100, 200, 200, 1 / 100.0f, kWhite);
  EXPECT_EQ(ReadPixel(1, 150, 150), Pixel565(kBlue)) << "texture + vertex colour";
  grBufferClear(kBlackPacked, 0, 0xFFFF);
  grColorCombine(3, 1, 0, 1, 0);
  grAlphaTestFunction(6);  // alpha >= 0 passes
  DrawRect(100, 100, 200, 200, 1 / 100.0f, kWhite);
  EXPECT_EQ(ReadPixel(1, 150, 150), Pixel565(kBlue)) << "alpha test";
  grAlphaTestFunction(7);
  grFogMode(0);
}

TEST_F(GlideSuite, BothBuffersKeepTheirContentsAcrossSwaps) {
  grBufferClear(0x0000FF, 0, 0xFFFF);  // red
  grBufferSwap(1);
  grBufferClear(0x00FF00, 0, 0xFFFF);  // green
  DrawRect(10, 10, 20, 20, 0.5f, kBlue);
  grBufferSwap(1);
  EXPECT_TRUE(Near565(ReadPixel(0, 5, 5), Pixel565(kGreen)));
  EXPECT_TRUE(Near565(ReadPixel(0, 15, 15), Pixel565(kBlue)));
  EXPECT_TRUE(Near565(ReadPixel(1, 5, 5), Pixel565(kRed)));
  grBufferSwap(1);
  EXPECT_TRUE(Near565(ReadPixel(0, 5, 5), Pixel565(kRed)));
  EXPECT_TRUE(Near565(ReadPixel(1, 15, 15), Pixel565(kBlue)));
  // Drawing goes to the new back buffer: the shown one is untouched.
  DrawRect(0, 0, 10, 10, 0.5f, kWhite);
  EXPECT_TRUE(Near565(ReadPixel(1, 5, 5), 0xFFFF));
  EXPECT_TRUE(Near565(ReadPixel(0, 5, 5), Pixel565(kRed)));
}

TEST_F(GlideSuite, FrameBufferWritesAndReadsRoundTripClippedTopLeft) {
  // A 4 x 4 block whose lower right quarter lies inside the bottom-right corner.
  uint16_t block[16];
  for (int i = 0; i < 16; ++i) block[i] = uint16_t((i + 1) * 0x0841 + (i << 11));
  for (const GrBuffer_t buffer : {GR_BUFFER_BACKBUFFER, GR_BUFFER_FRONTBUFFER}) {
    ASSERT_TRUE(grLfbWriteRegion(buffer, kWidth - 2, kHeight - 2, 0, 4, 4, 8, block));
    uint16_t read[16];
    for (uint16_t& p : read) p = 0xABCD;
    ASSERT_TRUE(grLfbReadRegion(buffer, kWidth - 2, kHeight - 2, 4, 4, 8, read));
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        const bool inside = row < 2 && column < 2;
        EXPECT_EQ(read[row * 4 + column], inside ? block[row * 4 + column] : 0xABCD)
            << buffer << " " << row << " " << column;
      }
    }
    EXPECT_EQ(ReadPixel(buffer, kWidth - 3, kHeight - 3), 0);
  }
  // Row 0 is the top row for drawing as well as for the frame buffer.
  DrawRect(0, 0, 40, 10, 0.5f, kGreen);
  EXPECT_TRUE(Near565(ReadPixel(1, 5, 5), Pixel565(kGreen)));
  EXPECT_EQ(ReadPixel(1, 5, 15), 0);
  const uint16_t red = Pixel565(kRed);
  ASSERT_TRUE(grLfbWriteRegion(1, 5, 20, 0, 1, 1, 2, &red));
  EXPECT_EQ(ReadPixel(1, 5, 20), red);
  // Wholly outside: nothing written, nothing read.
  EXPECT_TRUE(grLfbWriteRegion(1, kWidth, 0, 0, 1, 1, 2, &red));
  uint16_t untouched = 0x5555;
  EXPECT_TRUE(grLfbReadRegion(1, 0, kHeight, 1, 1, 2, &untouched));
  EXPECT_EQ(untouched, 0x5555);
}

// A square 565 texture of one level, every texel the same.
struct SolidTexture {
  explicit SolidTexture(int lod, uint16_t texel, int format = GR_TEXFMT_RGB_565) {
    const int side = 256 >> lod;
    texels.assign(size_t(side) * side, texel);
    info.smallLod = info.largeLod = lod;
    info.aspectRatio = 3;
    info.format = format;
    info.data = texels.data();
  }
  std::vector<uint16_t> texels;
  GrTexInfo info;
};

TEST_F(GlideSuite, TextureMemoryRequiredSumsLevelsRoundedToEightBytes) {
  const struct {
    int largeLod, smallLod, aspect, format;
    FxU32 bytes;
  } cases[] = {
      {0, 0, 3, GR_TEXFMT_RGB_565, 131072},
      {0, 8, 3, GR_TEXFMT_RGB_565, 131072 + 32768 + 8192 + 2048 + 512 + 128 + 32 + 8 + 8},
      {5, 5, 3, GR_TEXFMT_ALPHA_8, 64},
      {0, 0, 0, GR_TEXFMT_ARGB_1555, 256 * 32 * 2},
      {1, 1, 5, GR_TEXFMT_ARGB_4444, 32 * 128 * 2},
      {6, 8, 6, GR_TEXFMT_ALPHA_8, 8 + 8 + 8},
      {3, 2, 3, GR_TEXFMT_RGB_565, 0},  // largest below smallest: no chain
  };
  for (const auto& c : cases) {
    GrTexInfo info;
    info.largeLod = c.largeLod;
    info.smallLod = c.smallLod;
    info.aspectRatio = c.aspect;
    info.format = c.format;
    EXPECT_EQ(grTexTextureMemRequired(GR_MIPMAPLEVELMASK_BOTH, &info), c.bytes)
        << c.largeLod << ".." << c.smallLod << " aspect " << c.aspect;
  }
}

TEST_F(GlideSuite, TexturesAreFoundByAddressAndADownloadReplacesOverlappingOnes) {
  SolidTexture red(4, Pixel565(kRed)), green(4, Pixel565(kGreen));
  const FxU32 redAt = 0, greenAt = 0x10000, blueAt = 0x100;
  grTexDownloadMipMap(0, redAt, 3, &red.info);
  grTexDownloadMipMap(0, greenAt, 3, &green.info);
  const auto drawnWith = [](FxU32 address, const GrTexInfo& info) {
    grTexSource(0, address, 3, &info);
    DrawRect(100, 100, 200, 200, 0.5f, kWhite);
    return ReadPixel(1, 150, 150);
  };
  EXPECT_TRUE(Near565(drawnWith(redAt, red.info), Pixel565(kRed)));
  EXPECT_TRUE(Near565(drawnWith(greenAt, green.info), Pixel565(kGreen)));
  // 256 x 256 texels (128 KB) from 0x100 cover both others.
  SolidTexture large(0, Pixel565(kBlue));
  grTexDownloadMipMap(0, blueAt, 3, &large.info);
  EXPECT_TRUE(Near565(drawnWith(blueAt, large.info), Pixel565(kBlue)));
  EXPECT_TRUE(Near565(drawnWith(redAt, red.info), 0xFFFF));  // nothing starts there: white
  EXPECT_TRUE(Near565(drawnWith(greenAt, green.info), 0xFFFF));
  // A download past the end of texture memory changes nothing.
  grTexDownloadMipMap(0, grTexMaxAddress(0) - 64, 3, &red.info);
  EXPECT_TRUE(Near565(drawnWith(grTexMaxAddress(0) - 64, red.info), 0xFFFF));
  // A new texture right after the large one leaves it in place.
  grTexDownloadMipMap(0, blueAt + grTexTextureMemRequired(3, &large.info), 3, &green.info);
  EXPECT_TRUE(Near565(drawnWith(blueAt, large.info), Pixel565(kBlue)));
}

TEST_F(GlideSuite, TexelFormatsDecodeByTheirGlideMeaning) {
  const struct {
    int format;
    uint16_t texel;
    Rgb overBlack;  // colour x alpha
  } cases[] = {
      {GR_TEXFMT_ALPHA_8, 0x80, {128, 128, 128}},
      {GR_TEXFMT_ARGB_8332, 0x80E0, {128, 0, 0}},
      {GR_TEXFMT_ARGB_8332, 0xFF1F, {0, 255, 255}},
      {GR_TEXFMT_RGB_565, 0xF800, {255, 0, 0}},
      {GR_TEXFMT_RGB_565, 0x07E0, {0, 255, 0}},
      {GR_TEXFMT_ARGB_1555, 0x801F, {0, 0, 255}},
      {GR_TEXFMT_ARGB_1555, 0x7FFF, {0, 0, 0}},
      {GR_TEXFMT_ARGB_4444, 0x8F00, {136, 0, 0}},
      {GR_TEXFMT_ARGB_4444, 0xF0F0, {0, 255, 0}},
  };
  grAlphaBlendFunction(1, 5, 4, 0);
  for (const auto& c : cases) {
    // 8 x 8 texels; the 8-bit format packs two texels a word.
    const uint16_t word = c.format == GR_TEXFMT_ALPHA_8 ? uint16_t(c.texel | c.texel << 8) : c.texel;
    SolidTexture texture(5, word, c.format);
    grTexDownloadMipMap(0, 0, 3, &texture.info);
    grTexSource(0, 0, 3, &texture.info);
    grBufferClear(kBlackPacked, 0, 0xFFFF);
    DrawRect(100, 100, 200, 200, 0.5f, kWhite);
    EXPECT_TRUE(Near565(ReadPixel(1, 150, 150), Pixel565(c.overBlack)))
        << "format " << c.format << " texel " << c.texel;
  }
}

// One 8 x 8 level of 565 texels, top row first.
GrTexInfo EightByEight(const std::vector<uint16_t>& texels) {
  GrTexInfo info;
  info.smallLod = info.largeLod = 5;
  info.aspectRatio = 3;
  info.format = GR_TEXFMT_RGB_565;
  info.data = texels.data();
  return info;
}

TEST_F(GlideSuite, TexturedQuadIsTheRightWayUp) {
  // 8 x 8: top rows red | green, bottom rows blue | white.
  std::vector<uint16_t> texels(64);
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      const Rgb c = row < 4 ? (column < 4 ? kRed : kGreen) : (column < 4 ? kBlue : kWhite);
      texels[size_t(row * 8 + column)] = Pixel565(c);
    }
  }
  const GrTexInfo info = EightByEight(texels);
  grTexDownloadMipMap(0, 0x4000, 3, &info);
  grTexSource(0, 0x4000, 3, &info);
  DrawRect(100, 100, 300, 300, 0.5f, kWhite);
  EXPECT_TRUE(Near565(ReadPixel(1, 150, 150), Pixel565(kRed)));
  EXPECT_TRUE(Near565(ReadPixel(1, 250, 150), Pixel565(kGreen)));
  EXPECT_TRUE(Near565(ReadPixel(1, 150, 250), Pixel565(kBlue)));
  EXPECT_TRUE(Near565(ReadPixel(1, 250, 250), 0xFFFF));
  // Vertex colour scales the texture; the additive combine adds it.
  grBufferClear(kBlackPacked, 0, 0xFFFF);
  DrawRect(100, 100, 300, 300, 0.5f, {128, 128, 128});
  EXPECT_TRUE(Near565(ReadPixel(1, 150, 150), Pixel565({128, 0, 0})));
  grColorCombine(4, 8, 0, 1, 0);
  DrawRect(100, 100, 300, 300, 0.5f, {0, 0, 128});
  EXPECT_TRUE(Near565(ReadPixel(1, 150, 150), Pixel565({255, 0, 128})));
}

TEST_F(GlideSuite, TextureIsPerspectiveCorrectAcrossDepth) {
  // A strip from w 1 on the left to w 7 on the right, red in its left half of
  // s and green in its right half.
  std::vector<uint16_t> texels(64);
  for (int i = 0; i < 64; ++i) texels[size_t(i)] = Pixel565((i % 8) < 4 ? kRed : kGreen);
  const GrTexInfo info = EightByEight(texels);
  grTexDownloadMipMap(0, 0, 3, &info);
  grTexSource(0, 0, 3, &info);
  const float nearOow = 1.0f, farOow = 1.0f / 7;
  const GrVertex strip[4] = {Vertex(100, 100, nearOow, kWhite, 0, 0), Vertex(300, 100, farOow, kWhite, 256, 0),
                             Vertex(300, 200, farOow, kWhite, 256, 256),
                             Vertex(100, 200, nearOow, kWhite, 0, 256)};
  grDrawPolygonVertexList(4, strip);
  // At the screen fraction f, s = 256 f far / ((1 - f) near + f far); s = 128
  // at f = near / (near + far) = 0.875, where an affine mapping would have it at 0.5.
  EXPECT_TRUE(Near565(ReadPixel(1, 100 + int(200 * 0.85f), 150), Pixel565(kRed)));
  EXPECT_TRUE(Near565(ReadPixel(1, 100 + int(200 * 0.90f), 150), Pixel565(kGreen)));
}

TEST_F(GlideSuite, AlphaTestComparesWithTheReferenceByCode) {
  // Texels of alpha 250 against the reference 250.
  SolidTexture texture(5, 0xFAFA, GR_TEXFMT_ALPHA_8);
  grTexDownloadMipMap(0, 0, 3, &texture.info);
  grTexSource(0, 0, 3, &texture.info);
  grAlphaTestReferenceValue(250);
  const bool passes[8] = {false, false, true, true, false, false, true, true};
  for (int compare = 0; compare < 8; ++compare) {
    grBufferClear(kBlackPacked, 0, 0xFFFF);
    grAlphaTestFunction(compare);
    DrawRect(100, 100, 200, 200, 0.5f, kWhite);
    EXPECT_EQ(ReadPixel(1, 150, 150), passes[compare] ? 0xFFFF : 0) << "compare " << compare;
  }
}

TEST_F(GlideSuite, BlendFactorsMixWithTheBuffer) {
  const struct {
    int source, dest;
    Rgb expected;  // green of alpha 64 over red
  } cases[] = {
      {4, 0, {0, 255, 0}},      // opaque
      {5, 1, {64, 191, 0}},     // inverted alpha: source (1 - a) + buffer a
      {1, 5, {191, 64, 0}},     // alpha: source a + buffer (1 - a)
      {4, 4, {255, 255, 0}},    // additive
  };
  for (const auto& c : cases) {
    grBufferClear(0x0000FF, 0, 0xFFFF);
    grAlphaBlendFunction(c.source, c.dest, 4, 0);
    DrawRect(100, 100, 200, 200, 0.5f, kGreen, 64);
    EXPECT_TRUE(Near565(ReadPixel(1, 150, 150), Pixel565(c.expected))) << c.source << " " << c.dest;
  }
}

TEST_F(GlideSuite, MipmappingStopsAtTheChainsLastLevel) {
  // 256 x 256 red over a 128 x 128 green level; drawn at 64 x 64, the
  // sampler would want the 64 x 64 level the chain does not have.
  std::vector<uint16_t> texels(256 * 256, Pixel565(kRed));
  texels.resize(texels.size() + 128 * 128, Pixel565(kGreen));
  GrTexInfo info;
  info.largeLod = 0;
  info.smallLod = 1;
  info.aspectRatio = 3;
  info.format = GR_TEXFMT_RGB_565;
  info.data = texels.data();
  grTexDownloadMipMap(0, 0, 3, &info);
  grTexSource(0, 0, 3, &info);
  const struct {
    int mode;
    Rgb expected;
  } cases[] = {{1, kGreen}, {0, kRed}};
  for (const auto& c : cases) {
    grTexMipMapMode(0, c.mode, 0);
    DrawRect(100, 100, 164, 164, 0.5f, kWhite);
    EXPECT_TRUE(Near565(ReadPixel(1, 130, 130), Pixel565(c.expected))) << "mipmap mode " << c.mode;
  }
}

TEST(GlideNoBoard, WithoutAGameWindowThereIsNoBoard) {
  if (PlatformInitVideo()) {
    ASSERT_EQ(PlatformGameWindow(), nullptr);
  }
  grGlideInit();
  GrHwConfiguration hw;
  EXPECT_FALSE(grSstQueryHardware(&hw));
  EXPECT_EQ(hw.num_sst, 0);
  EXPECT_FALSE(grSstWinOpen(nullptr, 7, 0, 1, 0, 2, 1));
  grGlideShutdown();
  PlatformShutdownVideo();
}

}  // namespace
