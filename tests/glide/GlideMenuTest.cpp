// The menu through the Glide back end and the recording Glide: opaque texts
// of an alpha-mask glyph sheet keep their letters, not the boxes around them,
// and a menu frame's preview model lies between the background layer and the
// foreground one. Each test runs in a scratch folder with a small catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../car/CarFolderFixture.h"
#include "../frontend/ProfileFixtures.h"
#include "GlideRecorder.h"
#include "core/CfgList.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "frontend/ImageLoader.h"
#include "render/Rasteriser.h"
#include "render/glide/GlideBackEnd.h"
#include "support/TempFolder.h"

namespace {

namespace rec = glide_recorder;

constexpr int kCompareLess = 1;
constexpr int kCompareGreater = 4;
constexpr int kCompareAlways = 7;

class GlideMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec::Reset();
    gOptions.Set("Width", "640");
    gOptions.Set("Height", "480");
    ASSERT_EQ(gRasteriser.Start(), 1);
    profile_fixture::WriteTree(folder_);
    folder_.Write("Cfg/Menu.cfg", "[Version]\r\nVersion=Test 1.0\r\n");
    menu_ = std::make_unique<FrontEnd>();
    ASSERT_FALSE(gFatalPending);
    // The menu's state, as FrontEnd::Start sets it.
    gRasteriser.SetBlend(0);
    gRasteriser.SetAlphaTest(1);
    gRasteriser.SetMipMapping(0);
  }
  void TearDown() override {
    menu_.reset();
    gRasteriser.FreeAllTextures();
    gRasteriser.Kill(1);
    gFatalPending = false;
  }

  // A 256 x 256 picture of one colour and alpha, uploaded as the loader
  // uploads menu pictures; returns its texture index.
  int Picture(const std::string& path, uint8_t alpha, int texelFormat) {
    std::string raw(RAW32_LARGE_BYTES, '\0');
    for (size_t i = 0; i < raw.size(); i += 4) {
      raw[i] = raw[i + 1] = raw[i + 2] = char(255);
      raw[i + 3] = char(alpha);
    }
    folder_.Write(path, raw);
    return menu_->LoadTexture(path.c_str(), 1, texelFormat);
  }

  // The draw calls sourcing that texture.
  static std::vector<rec::Call> DrawsOf(int texture) {
    std::vector<rec::Call> out;
    for (const rec::Call& call : rec::calls) {
      if (call.IsDraw() && call.state.sourced &&
          call.state.sourceAddress == gTextureManagger.TextureAddress(texture)) {
        out.push_back(call);
      }
    }
    return out;
  }

  TempFolder folder_{"glide_menu", TempFolder::ENTER};
  std::unique_ptr<FrontEnd> menu_;
};

// A glyph sheet's alpha is its glyphs' coverage, inverted by the upload (255
// where nothing is drawn). The menu's opaque test ("greater than 250") would
// keep the space around each letter as a white box and drop the letter; an
// opaque quad of such a sheet keeps the texels covered more than half
// instead, and the menu's own test comes back after it. A picture that is no
// alpha mask, and the mask when the alpha test is off, keep the test as set.
TEST_F(GlideMenuTest, OpaqueTextsOfAnAlphaMaskKeepTheLettersNotTheBoxes) {
  const int sheet = Picture("Menu/Glyphs.32", 0, TEXEL_ALPHA_MASK);
  const int picture = Picture("Menu/Picture.32a", 255, 11);
  ASSERT_GE(sheet, 0);
  ASSERT_GE(picture, 0);
  FrontEnd& f = *menu_;
  f.spriteCount = 2;
  f.sprites[0] = {0, 1, 0.0625f, -0.0625f, 0, 0, 16, 16, 0};
  f.sprites[1] = {0, 1, 0.0625f, -0.0625f, 0, 0, 16, 16, 1};
  f.textureSlots[0] = uint16_t(sheet);
  f.textureSlots[1] = uint16_t(picture);
  f.quadCount = 0;
  f.PushSpriteColoured(-100, 0, 0, 14.0f, 255, 255, 255, 255);
  f.PushSpriteColoured(0, 0, 1, 14.0f, 255, 255, 255, 255);
  rec::ClearCalls();
  f.FlushQuads(0, f.quadCount);

  const std::vector<rec::Call> letters = DrawsOf(sheet);
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters[0].state.alphaCompare, kCompareLess);
  EXPECT_EQ(letters[0].state.alphaReference, 128);
  const std::vector<rec::Call> plain = DrawsOf(picture);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].state.alphaCompare, kCompareGreater);
  EXPECT_EQ(plain[0].state.alphaReference, 250);
  EXPECT_EQ(rec::calls.back().state.alphaCompare, kCompareGreater) << "the menu's test is back";
  EXPECT_EQ(rec::calls.back().state.alphaReference, 250);

  gRasteriser.SetAlphaTest(0);
  rec::ClearCalls();
  f.FlushQuads(0, 1);
  ASSERT_EQ(DrawsOf(sheet).size(), 1u);
  EXPECT_EQ(DrawsOf(sheet)[0].state.alphaCompare, kCompareAlways);
}

// Glide clears no depth between the menu frame's layers: the background
// layer's quads (opaque and blended) lie beyond the preview model and the
// foreground's before it, so the model shows over the screen it turns on
// and under the values and dialogs in front of it. With the background at
// its menu depths as 1/z the model lay behind it and the event screen showed
// no vehicle.
TEST_F(GlideMenuTest, TheMenuPreviewLiesBetweenTheBackgroundAndTheForegroundLayer) {
  car_test::BoxMesh({0, 0, 0}, {5, 5, 5}, 0).Write(folder_, "car/Desert_Fox/single/menuobj/");
  FrontEnd& f = *menu_;
  const int background = Picture("Menu/Background.32a", 255, 11);
  const int foreground = Picture("Menu/Foreground.32a", 255, 11);
  const int model = Picture("Menu/Model.32a", 255, 11);
  ASSERT_EQ(model, 2);
  f.spriteCount = 2;
  for (int s = 0; s < 2; ++s) f.sprites[s] = {0, 1, 1, -1, 0, 0, 10, 10, s};
  f.textureSlots[0] = uint16_t(background);
  f.textureSlots[1] = uint16_t(foreground);
  f.quadCount = 0;
  // A picture, a frame at a greater depth and a blended panel, all across
  // the preview's place; then a value in the foreground.
  f.PushRect(-320, -240, 640, 480, 0, 11.0f);
  f.PushRect(-100, -200, 200, 200, 0, 13.0f);
  f.PushRectColoured(-100, -200, 200, 200, 0, 12.0f, 0, 0, 0, 40);
  f.foregroundMark = f.quadCount;
  f.PushRect(-50, -180, 100, 20, 1, 14.0f);
  ASSERT_TRUE(f.previewA.LoadMenuCar("Desert_Fox/single", model));
  f.previewKind = 0;
  f.keepRedrawing = 1;
  f.redraw = 1;
  rec::ClearCalls();
  f.DrawMenuFrame();
  ASSERT_FALSE(gFatalPending);

  // The greatest and least 1/w of the vertices each texture was drawn with.
  struct Range {
    float nearest = -1.0f, farthest = 1e30f;
    size_t draws = 0;
  };
  const auto rangeOf = [](int texture) {
    Range range;
    for (const rec::Call& call : DrawsOf(texture)) {
      for (const GrVertex& v : call.vertices) {
        range.nearest = std::max(range.nearest, v.oow);
        range.farthest = std::min(range.farthest, v.oow);
      }
      ++range.draws;
    }
    return range;
  };
  const Range back = rangeOf(background), front = rangeOf(foreground), turning = rangeOf(model);
  ASSERT_EQ(back.draws, 3u);
  ASSERT_EQ(front.draws, 1u);
  ASSERT_GT(turning.draws, 0u) << "the model is drawn";
  EXPECT_GT(back.farthest, 0.0f);
  EXPECT_LT(back.nearest, turning.farthest) << "the background lies beyond the model";
  EXPECT_LT(turning.nearest, front.farthest) << "the foreground lies before it";
}

}  // namespace
