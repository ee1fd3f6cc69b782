// Dirt stamps on hand-built cached images of one colour each: a standing car
// gets none, speckles blend the paint 0.8 / 0.2 and copy the windscreen
// texel with its alpha, splash drops past the image are skipped and drops
// past a row's end land on the next row. The random draws are replayed from
// the same RandomFloatAlt state to know where a splash lands.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "car/DirtStamps.h"
#include "core/Log.h"
#include "core/Random.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"
#include "render/opengl/TextureManagger.h"
#include "support/TempFolder.h"
#include "tests/render/GlContextSuite.h"
#include "tests/render/TextureFixtures.h"

namespace {

// 1555 texels: alpha bit, then 5 bits each of red, green, blue.
constexpr uint16_t kPaint = 0x8000 | (31 << 10) | (16 << 5) | 0;  // orange
constexpr uint16_t kSpeckle = 0x8000 | (0 << 10) | (0 << 5) | 31;  // blue
constexpr uint16_t kSplash = 0x8000 | (0 << 10) | (31 << 5) | 0;   // green
constexpr uint16_t kGlass = 0x0000 | (8 << 10) | (8 << 5) | 8;     // grey, clear
constexpr uint16_t kMud = 0x8000 | (12 << 10) | (8 << 5) | 4;      // brown, opaque
constexpr uint16_t kBlack = 0x8000;                                 // mask 0: dirt lands

class CarDirt : public gl_test::ContextSuite {
 protected:
  void SetUp() override {
    gl_test::ContextSuite::SetUp();
    if (HasFatalFailure()) return;
    gTextureManagger = new TextureManagger;
    gFatalPending = false;
    // Images 0..13 as the car loads them; unused slots get the paint.
    const struct {
      int side;
      uint16_t texel;
    } images[14] = {{256, kPaint},   {256, kPaint},   {128, kGlass},   {128, kPaint},
                    {256, kPaint},   {256, kPaint},   {256, kSplash},  {256, kSplash},
                    {256, kBlack},   {256, kBlack},   {256, kSpeckle}, {256, kSpeckle},
                    {128, kBlack},   {128, kMud}};
    for (int i = 0; i < 14; ++i) {
      const std::string name = "i" + std::to_string(i) + ".tex";
      folder_.Write(name, texture_fixtures::UniformTexFile(images[i].side, images[i].texel));
      ASSERT_EQ(gRasteriser.LoadImage((folder_.Path() + "/" + name).c_str()), 1);
    }
    car_.firstImage = 0;
    for (int s = 0; s < DIRT_STAMPS; ++s) {
      for (auto& row : gDirtPatchNoise[s])
        for (float& n : row) n = 1.0f;
      for (int e = 0; e < DIRT_DROPS; ++e) {
        gDirtDropOffset[s][e] = 0;
        gDirtDropWeight[s][e] = 10.0f;
      }
    }
    gDirtLevelA = 0.45f;
    gDirtLevelB = 1.0f;
  }
  void TearDown() override {
    gRasteriser.FreeAllTextures();
    delete gTextureManagger;
    gTextureManagger = nullptr;
  }

  uint32_t Texel(int image, int x, int y, int width) {
    return gRasteriser.GetImagePixel(image, (y * width + x) * 2);
  }
  // The texels of an image that no longer hold `original`.
  std::set<int> Changed(int image, int side, uint32_t original) {
    std::set<int> changed;
    for (int i = 0; i < side * side; ++i) {
      if (gRasteriser.GetImagePixel(image, i * 2) != original) changed.insert(i);
    }
    return changed;
  }

  TempFolder folder_{"car_dirt"};
  RaceCar car_;
};

// The 32-bit cache texel of a 1555 texel.
uint32_t Cached(uint16_t t) {
  const uint32_t r = ((t >> 10) & 31) << 3, g = ((t >> 5) & 31) << 3, b = (t & 31) << 3;
  return (t & 0x8000 ? 0xFF000000u : 0u) | b << 16 | g << 8 | r;
}

uint32_t Mixed(uint32_t keep, uint32_t other, float share) {
  uint32_t out = keep & 0xFF000000u;
  for (int c = 0; c < 3; ++c) {
    const float v = share * float((keep >> (8 * c)) & 255) + (1 - share) * float((other >> (8 * c)) & 255);
    out |= uint32_t(v) << (8 * c);
  }
  return out;
}

TEST_F(CarDirt, AStandingCarStaysClean) {
  car_.physics.wheelSpeed = 0.0f;
  for (int frame = 0; frame < 5; ++frame) {
    car_.PaintDirtSpots();
    car_.PaintMudSplash();
  }
  for (int image : {0, 1}) EXPECT_TRUE(Changed(image, 256, Cached(kPaint)).empty()) << image;
  EXPECT_TRUE(Changed(2, 128, Cached(kGlass)).empty());
}

TEST_F(CarDirt, SpecklesBlendThePaintAndCopyMudWithItsAlphaOntoTheGlass) {
  car_.physics.wheelSpeed = 1.0f;
  gRandomAltState = 12345;
  car_.PaintDirtSpots();
  // Every paint texel is the paint blended with the speckle colour some
  // number of times, keeping the paint's alpha.
  std::set<uint32_t> allowed;
  uint32_t texel = Cached(kPaint);
  for (int times = 0; times < 12; ++times) {
    allowed.insert(texel);
    texel = Mixed(texel, Cached(kSpeckle), 0.8f);
  }
  for (int image : {0, 1}) {
    const std::set<int> changed = Changed(image, 256, Cached(kPaint));
    EXPECT_GT(changed.size(), 1000u) << image;
    for (int i : changed) {
      ASSERT_EQ(allowed.count(gRasteriser.GetImagePixel(image, i * 2)), 1u) << image << " " << i;
    }
  }
  const std::set<int> glass = Changed(2, 128, Cached(kGlass));
  EXPECT_GT(glass.size(), 500u);
  for (int i : glass) ASSERT_EQ(gRasteriser.GetImagePixel(2, i * 2), Cached(kMud)) << i;
}

TEST_F(CarDirt, SplashDropsWrapOntoTheNextRowAndStopAtTheImage) {
  car_.physics.wheelSpeed = 1.0f;
  // Pattern drops: one past the image either way, one a row's end away.
  for (int s = 0; s < DIRT_STAMPS; ++s) {
    for (int e = 0; e < DIRT_DROPS; ++e) gDirtDropOffset[s][e] = e % 2 == 0 ? 70000 : -70000;
    gDirtDropOffset[s][7] = 256 + 255;  // 255 on along the next row: past its end, the row after
  }
  gRandomAltState = 777;
  // Replay the draws to find each attempt's centre.
  std::set<int> expected;
  for (int attempt = 0; attempt < 10; ++attempt) {
    const float r = RandomFloatAlt();
    if (!(gDirtLevelB < 1.0f * 57.6f * r)) continue;
    const int first = int(65280.0f * RandomFloatAlt());
    const int centre = first + int(255.0f * RandomFloatAlt());
    RandomFloatAlt();  // strength
    RandomFloatAlt();  // pattern
    const int texel = centre + 511;
    if (texel <= 65535) {
      expected.insert(texel);
      RandomFloatAlt();  // image 0's splash choice
      RandomFloatAlt();  // image 1's
    }
  }
  gRandomAltState = 777;
  car_.PaintMudSplash();
  EXPECT_FALSE(expected.empty());
  for (int image : {0, 1}) {
    const std::set<int> changed = Changed(image, 256, Cached(kPaint));
    EXPECT_EQ(changed, expected) << image;
    for (int i : changed) {
      // Mask 0: the texel takes the splash colour and keeps the paint's alpha.
      EXPECT_EQ(gRasteriser.GetImagePixel(image, i * 2), Cached(kSplash)) << i;
    }
  }
}

// The texel rules of both builds: 32-bit RGBA texels in the OpenGL build,
// 16-bit ones in the Glide build (1-5-5-5 paint, 8-3-3-2 glass).
TEST(CarDirtTexels, MasksBlendsAndGlassSpecklesOfEachBuild) {
  // Mask values: the red byte, or the Glide texel's high byte.
  EXPECT_EQ(DirtMaskValue(0xFF0000C0u, false), 0.75f);
  EXPECT_EQ(DirtMaskValue(0xC0u << 8 | 0x3Fu, true), 0.75f);
  EXPECT_EQ(DirtMaskValue(0x00FFFF00u, false), 0.0f);

  const struct {
    const char* name;
    bool glide;
    uint32_t painted, dirt;
    float keep;
    uint32_t expected;
  } cases[] = {
      {"OpenGL: 0.8 paint, 0.2 dirt per byte, the paint's alpha", false, 0x40C86432u,
       0x80000000u | 0x0A0A0Au, 0.8f, 0x40A2522Au},
      {"OpenGL: keep 0 takes the dirt's colour, the paint's alpha", false, 0x11223344u,
       0xFF556677u, 0.0f, 0x11556677u},
      {"Glide: 0.8 paint, 0.2 dirt per 5-bit channel, the dirt's alpha bit", true, kPaint,
       kSpeckle, 0.8f, 0x8000u | (24 << 10) | (12 << 5) | 6},
      {"Glide: a clear dirt texel clears the alpha bit", true, kPaint, kSpeckle & 0x7FFFu, 0.8f,
       (24 << 10) | (12 << 5) | 6},
      {"Glide: keep 0 copies the splash whole", true, kGlass, kSplash, 0.0f, kSplash},
      {"Glide: keep 1 keeps the colour, takes the alpha bit", true, kGlass, kSplash, 1.0f,
       0x8000u | kGlass},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirtBlend(c.painted, c.dirt, c.keep, c.glide), c.expected) << c.name;
  }

  // Glass: the OpenGL build copies the speckle; the Glide build lowers its
  // alpha byte by floor((1 - m x m) x 32), never below 0.
  EXPECT_EQ(WindscreenSpeckle(0x12345678u, 0.3f, false), 0x12345678u);
  EXPECT_EQ(WindscreenSpeckle(0xF0A5u, 0.0f, true), 0xD0A5u);
  EXPECT_EQ(WindscreenSpeckle(0xF0A5u, 0.5f, true), 0xD8A5u);  // 32 x 0.75 = 24
  EXPECT_EQ(WindscreenSpeckle(0x10A5u, 0.0f, true), 0x00A5u);
  EXPECT_EQ(WindscreenSpeckle(0xF0A5u, 0.99f, true), 0xF0A5u);  // 32 x 0.0199 < 1
}

TEST(CarDirtImages, ThePassesNeedPaintImagesOf256AndGlassImagesOf128Texels) {
  const struct {
    int image;
    int side;
  } cases[] = {{0, 256}, {1, 256}, {2, 128}, {6, 256}, {11, 256}, {12, 128}, {13, 128},
               {3, 0},   {4, 0},   {5, 0},   {14, 0}};
  for (const auto& c : cases) EXPECT_EQ(DirtImageSide(c.image), c.side) << c.image;
}

}  // namespace
