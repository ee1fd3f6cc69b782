// The shared drawing code's Glide paths through a recording Glide-build
// rasteriser (tests/support/GlideRasteriserRecorder): HUD quads and the menu's
// sprites reach it as screen polygons with their depth as 1/z, opaque ones at
// once and translucent ones clipped into the sorted buffer; pictures are
// uploaded as 16-bit texels of their format; a car's glows are clipped screen
// polygons with the uncapped weighted strength; tyre tracks are cut at the
// planes they cross and submitted projected; the shadow image gets 16-bit
// texels; the dirt passes paint 16-bit images by their high-byte masks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "car/CarShadow.h"
#include "car/DirtStamps.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "frontend/ImageLoader.h"
#include "frontend/SpriteLayer.h"
#include "race/GameLogic.h"
#include "hud/HudFixture.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "support/GlideRasteriserRecorder.h"
#include "support/TempFolder.h"
#include "terrain/TerrainManagger.h"

namespace {

using glide_rasteriser::Polygon;

class GlideSharedDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    glide_rasteriser::Reset();
    hud_test::ForgetFatal();
  }
  void TearDown() override {
    glide_rasteriser::Reset();
    hud_test::ForgetFatal();
  }
  // The recorded polygons since the last call.
  static std::vector<Polygon> Take() {
    std::vector<Polygon> out;
    out.swap(glide_rasteriser::polygons);
    return out;
  }
  static void ExpectScreenCorner(const RasterVertex& v, float sx, float sy, float invZ) {
    EXPECT_EQ(v.sx, sx);
    EXPECT_EQ(v.sy, sy);
    EXPECT_EQ(v.invZ, invZ);
  }
};

TEST_F(GlideSharedDraw, HudQuadsAreScreenPolygonsAndTranslucentOnesAreClipped) {
  TempFolder folder{"glide_hud", TempFolder::ENTER};
  hud_test::WriteFiles(folder, hud_test::Files());
  std::unique_ptr<Hud> hud = hud_test::MakeHud();
  hud->spriteCount = 10;
  hud->sprites[5] = {0.25f, 0.75f, 0.125f, -0.0625f, 7, 9, 32, 16};
  Take();

  hud->DrawQuad(10, 20, 30, 40, 5, 0.0f, 1, 2, 3);
  hud->DrawFadedSprite(10, 20, 5, 0.0f, 99.0f);
  hud->DrawPanel(-50, -60, 70, 80, 5, 120.0f);
  const std::vector<Polygon> drawn = Take();
  ASSERT_EQ(drawn.size(), 3u);
  const struct {
    const char* call;
    int texture;
    float left, top, right, bottom, alpha;
  } expects[] = {
      {"DrawQuad", 3, 10, 20, 40, 60, 255},
      {"DrawClippedPolygon", 3, 17, 29, 49, 45, 99},    // at its configured place
      {"DrawClippedPolygon", 4, -43, -51, 20, 20, 120}, // the panel's inset corner
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Polygon& p = drawn[i];
    EXPECT_EQ(p.call, expects[i].call);
    EXPECT_EQ(p.texture, expects[i].texture);
    ASSERT_EQ(p.vertices.size(), 4u);
    // The HUD's quads lie at 1/z 1, the panels behind them.
    const float invZ = i == 2 ? p.vertices[0].invZ : 1.0f;
    EXPECT_LT(drawn[2].vertices[0].invZ, 1.0f);
    ExpectScreenCorner(p.vertices[0], expects[i].left, expects[i].top, invZ);
    ExpectScreenCorner(p.vertices[1], expects[i].left, expects[i].bottom, invZ);
    ExpectScreenCorner(p.vertices[2], expects[i].right, expects[i].bottom, invZ);
    ExpectScreenCorner(p.vertices[3], expects[i].right, expects[i].top, invZ);
    EXPECT_EQ(p.vertices[0].a, expects[i].alpha);
  }
}

TEST_F(GlideSharedDraw, MenuSpritesGoOpaqueAtOnceAndTranslucentIntoTheSortedBuffer) {
  TempFolder folder{"glide_sprites", TempFolder::ENTER};
  folder.Write("Cfg/Chars.cfg", "[Reference]\n");
  SpriteLayer layer;
  hud_test::ForgetFatal();
  layer.sprites[2] = {0.5f, 1.0f, 0.25f, -0.5f, -100, 40, 64, 32, 0};
  layer.DrawSprite(2, 7, 14.0f, 10, 20, 30, 255);
  layer.DrawSprite(2, 7, 17.0f, 10, 20, 30, 128);
  const std::vector<Polygon> drawn = Take();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].call, "DrawQuad");
  EXPECT_EQ(drawn[1].call, "DrawScreenPolygon");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Polygon& p = drawn[i];
    EXPECT_EQ(p.texture, 7);
    ASSERT_EQ(p.vertices.size(), 4u);
    // A greater menu depth is a greater 1/z: nearer, as in the painter's order.
    const float invZ = i == 0 ? 14.0f : 17.0f;
    ExpectScreenCorner(p.vertices[0], -100, 40, invZ);
    ExpectScreenCorner(p.vertices[1], -100, 72, invZ);
    ExpectScreenCorner(p.vertices[2], -36, 72, invZ);
    ExpectScreenCorner(p.vertices[3], -36, 40, invZ);
    EXPECT_EQ(p.vertices[2].u, 0.75f);
    EXPECT_EQ(p.vertices[2].v, 0.5f);
    EXPECT_EQ(p.vertices[0].r, 10.0f);
  }
}

TEST_F(GlideSharedDraw, PicturesAreUploadedAsSixteenBitTexelsOfTheirFormat) {
  TempFolder folder{"glide_pictures", TempFolder::ENTER};
  // Texel i of the picture: red i, green i / 256, blue 7, alpha 3i (mod 256).
  std::string raw(RAW32_LARGE_BYTES, '\0');
  for (int i = 0; i < RAW32_LARGE_SIDE * RAW32_LARGE_SIDE; ++i) {
    raw[i * 4] = static_cast<char>(i);
    raw[i * 4 + 1] = static_cast<char>(i / 256);
    raw[i * 4 + 2] = 7;
    raw[i * 4 + 3] = static_cast<char>(i * 3);
  }
  folder.Write("pic.32", raw);
  ImageLoader loader;
  ASSERT_EQ(loader.LoadTexture("pic.32", 1, TEXEL_ALPHA_MASK), 0);
  ASSERT_TRUE(loader.LoadTextureInto("pic.32", 1, TEXEL_ALPHA_MASK, 0));
  ASSERT_EQ(loader.LoadTexture("pic.32", 0, TEXEL_ONE_BIT_ALPHA), 2);
  ASSERT_TRUE(loader.LoadTextureInto("pic.32", 1, TEXEL_SCREEN, 2));
  const auto& textures = glide_rasteriser::textures;
  ASSERT_EQ(textures.size(), 4u);
  const struct {
    const char* call;
    int format, side;
  } expects[] = {{"CreateTexture", TEXEL_ALPHA_MASK, 256},
                 {"UpdateTexture", TEXEL_ALPHA_MASK, 256},
                 {"CreateTexture", TEXEL_ONE_BIT_ALPHA, 8},
                 {"UpdateTexture", TEXEL_SCREEN, 256}};
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(textures[t].call, expects[t].call);
    EXPECT_EQ(textures[t].format, expects[t].format);
    ASSERT_EQ(textures[t].width, expects[t].side);
    ASSERT_EQ(textures[t].height, expects[t].side);
    // Both the load and the replacement of an alpha mask invert its alpha,
    // once, in the 8-3-3-2 packing.
    for (int i = 0; i < expects[t].side * expects[t].side; i += 97) {
      const uint8_t* pixel = reinterpret_cast<const uint8_t*>(raw.data()) + i * 4;
      uint16_t texel = 0;
      PackTexels(expects[t].format, pixel, &texel, 1);
      ASSERT_EQ(textures[t].texels[i], texel) << i;
    }
  }
  EXPECT_EQ(textures[0].texels[1] >> 8, 255 - 3);
}

class GlideCarDraw : public GlideSharedDraw {
 protected:
  void SetUp() override {
    GlideSharedDraw::SetUp();
    gCamera = Camera{};
    gCamera.matrix.SetIdentity();
    gNearPlane = 1.0f;
    gMultiCar = 0;
    gTerrainTexMul = 1.0f;
  }
  RaceCar car_;
};

TEST_F(GlideCarDraw, GlowsAreClippedScreenPolygonsWithTheUncappedWeightedStrength) {
  car_.glowTexture = 9;
  const struct {
    float strength, size, weight, alpha;
  } cases[] = {{100, 20, 255, 100},  // the OpenGL build's 2.5 times left out
               {400, 20, 255, 400},  // and its cap of 255
               {255, 20, 128, 255}, {0, -40, 128, 127}};
  for (const auto& c : cases) {
    car_.DrawGlowSprite(Vec3{0.0f, 0.0f, 10.0f}, c.strength, c.size, c.weight, 255, 12, 42);
    const std::vector<Polygon> drawn = Take();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].call, "DrawClippedPolygon");
    EXPECT_EQ(drawn[0].texture, 9);
    ASSERT_EQ(drawn[0].vertices.size(), 4u);
    // A negative size shrinks with distance: 40 / 10 pixels across.
    const float half = c.size >= 0.0f ? c.size / 2.0f : -c.size / 10.0f / 2.0f;
    EXPECT_EQ(drawn[0].vertices[0].sx, half);
    EXPECT_EQ(drawn[0].vertices[0].sy, -half);
    EXPECT_EQ(drawn[0].vertices[2].sx, -half);
    for (const RasterVertex& v : drawn[0].vertices) {
      EXPECT_EQ(v.a, c.alpha) << c.strength;
      EXPECT_EQ(v.invZ, 1.0f);
      EXPECT_EQ(v.g, 12.0f);
    }
  }
  // Nothing nearer than 1 in front of the camera.
  car_.DrawGlowSprite(Vec3{0.0f, 0.0f, 1.0f}, 100, 20, 255, 255, 255, 255);
  EXPECT_TRUE(Take().empty());
}

TEST_F(GlideCarDraw, TyreTracksAreCutAtThePlanesTheyCrossAndSubmittedProjected) {
  gTyreTrackTexture = 6;
  TyreTrack track;
  // One segment from half a unit before the camera to ten units ahead.
  car_.AddTyreTrack(&track, 1000, Vec3{-1.0f, 0.5f, 0.5f}, 1.0f, 1.0f, Vec3{1.0f, 0.5f, 0.5f},
                    1.0f, 1.0f);
  Take();
  car_.AddTyreTrack(&track, 1100, Vec3{-1.0f, 0.5f, 10.0f}, 1.0f, 1.0f,
                    Vec3{1.0f, 0.5f, 10.0f}, 1.0f, 1.0f);
  const std::vector<Polygon> drawn = Take();
  ASSERT_EQ(drawn.size(), 2u);  // the segment's two triangles
  bool cutAtNear = false;
  for (const Polygon& p : drawn) {
    EXPECT_EQ(p.call, "DrawScreenPolygon");
    EXPECT_EQ(p.texture, 6);
    ASSERT_GE(p.vertices.size(), 3u);
    for (const RasterVertex& v : p.vertices) {
      EXPECT_GE(v.z, gNearPlane);
      cutAtNear = cutAtNear || v.z == gNearPlane;
      EXPECT_FLOAT_EQ(v.invZ, 1.0f / v.z);
      EXPECT_FLOAT_EQ(v.sx, v.x * v.invZ * gViewHalfWidth);
    }
  }
  EXPECT_TRUE(cutAtNear);
  // The next segment reaches behind the camera: cut as well.
  car_.AddTyreTrack(&track, 1200, Vec3{-1.0f, 0.5f, -5.0f}, 1.0f, 1.0f,
                    Vec3{1.0f, 0.5f, -5.0f}, 1.0f, 1.0f);
  for (const Polygon& p : Take()) {
    for (const RasterVertex& v : p.vertices) EXPECT_GE(v.z, gNearPlane);
  }
}

TEST_F(GlideCarDraw, TheShadowImageGetsSixteenBitTexelsUnderTheGlobalIllumination) {
  CarShadow shadow(4);
  for (int i = 0; i < 16; ++i) shadow.shadow[i] = static_cast<uint16_t>(i * 20);
  const float savedIllum = gGlobalIllum;
  gGlobalIllum = 0.5f;
  // Exactly the image's 16-bit texels: a 32-bit write would run past it.
  std::vector<uint16_t> image(16, 0xABCD);
  shadow.Convert(reinterpret_cast<uint8_t*>(image.data()), 4, 4);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(image[i], CarShadow::GlideShadowTexel(static_cast<uint16_t>(i * 20), 0.5f)) << i;
  }
  EXPECT_EQ(image[15], (255 - 63) << 8);  // floor(min(300, 255) x 0.25)
  gGlobalIllum = savedIllum;
}

// The dirt passes on the Glide build's 16-bit images: every mask black (dirt
// lands wherever a stamp reaches), 1-5-5-5 paint with its alpha bit clear,
// opaque dirt colours, 8-3-3-2 glass and mud.
TEST_F(GlideCarDraw, DirtIsPaintedIntoSixteenBitImages) {
  constexpr uint16_t kPaint = (31 << 10) | (16 << 5);    // orange, alpha bit clear
  constexpr uint16_t kSpeckle = 0x8000 | 31;             // blue
  constexpr uint16_t kSplash = 0x8000 | (31 << 5);       // green
  constexpr uint16_t kGlass = 0x40DB;                    // alpha 64
  constexpr uint16_t kMud = 0xF0A5;                      // alpha 240
  constexpr uint16_t kBlackMask = 0x00FF;                // high byte 0: mask value 0
  const struct {
    int side;
    uint16_t texel;
  } images[14] = {{256, kPaint},     {256, kPaint},     {128, kGlass},     {128, kPaint},
                  {256, kPaint},     {256, kPaint},     {256, kSplash},    {256, kSplash},
                  {256, kBlackMask}, {256, kBlackMask}, {256, kSpeckle},   {256, kSpeckle},
                  {128, kBlackMask}, {128, kMud}};
  auto& cache = glide_rasteriser::images;
  for (const auto& image : images) {
    cache.push_back({image.side, image.side,
                     std::vector<uint16_t>(static_cast<size_t>(image.side * image.side), image.texel)});
  }
  car_.firstImage = 0;
  car_.physics.wheelSpeed = 1.0f;
  for (int s = 0; s < DIRT_STAMPS; ++s) {
    for (auto& row : gDirtPatchNoise[s])
      for (float& n : row) n = 1.0f;
    for (int e = 0; e < DIRT_DROPS; ++e) {
      gDirtDropOffset[s][e] = e;
      gDirtDropWeight[s][e] = 10.0f;
    }
  }
  gDirtLevelA = 0.45f;
  gDirtLevelB = 1.0f;
  car_.PaintDirtSpots();
  car_.PaintMudSplash();

  // A speckled texel is 0.8 paint + 0.2 speckle per 5-bit channel with the
  // speckle's alpha bit, once or more; a splashed one (mask value 0) takes
  // the splash whole, alpha bit included.
  std::set<uint16_t> allowed = {kPaint, kSplash};
  uint16_t speckled = kPaint;
  for (int k = 0; k < 40; ++k) {
    speckled = static_cast<uint16_t>(DirtBlend(speckled, kSpeckle, 0.8f, true));
    allowed.insert(speckled);
  }
  for (int paint = 0; paint < 2; ++paint) {
    std::set<uint16_t> seen;
    for (uint16_t texel : cache[paint].texels) {
      ASSERT_EQ(allowed.count(texel), 1u) << std::hex << texel;
      seen.insert(texel);
    }
    EXPECT_EQ(seen.count(kSplash), 1u) << paint;
    EXPECT_EQ(seen.count(static_cast<uint16_t>(0x8000 | (24 << 10) | (12 << 5) | 6)), 1u) << paint;
  }
  // Glass speckles: the mud with its alpha lowered by 32 (mask value 0).
  int spotted = 0;
  for (uint16_t texel : cache[2].texels) {
    if (texel == kGlass) continue;
    ++spotted;
    ASSERT_EQ(texel, 0xD0A5) << std::hex << texel;
  }
  EXPECT_GT(spotted, 0);
}

}  // namespace
