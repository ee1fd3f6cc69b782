// The sample data's preview models drawn by the menu frame on the started
// Rasteriser over a screen background: the car on its stand, the driver and
// co-driver figures, the terrain's plinth with the event's route. Each
// preview changes a good part of the frame against the same frame without
// it. Kept as menu-preview-<kind>.tga.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "core/GameConfig.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "render/Artifacts.h"
#include "render/GlTestSupport.h"
#include "render/Rasteriser.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using gl_test::Frame;

class MenuPreviewDisplayTest : public gl_test::DisplayTest {
 protected:
  void SetUp() override {
    gl_test::DisplayTest::SetUp();
    if (HasFatalFailure()) return;
    frontEnd_ = std::make_unique<FrontEnd>();
    FrontEnd& f = *frontEnd_;
    ASSERT_FALSE(gFatalPending);
    f.LoadScreenTga("Menu/vehicle.tga", 10, 0);
    ASSERT_GT(f.ReadMenuSprites("Cfg\\MenuTxts.cfg"), 6);
    f.previewA.LoadCarTextures("Man", "0\\blue", &f.previewTextureA);
    f.previewB.LoadCarTextures("Man", "0\\red", &f.previewTextureB);
    for (int sprite = 0; sprite < 6; ++sprite) f.PushSprite(sprite, 1.0f);
    f.foregroundMark = f.quadCount;
    ASSERT_FALSE(gFatalPending);
  }
  void TearDown() override {
    frontEnd_->Leave(0);
    frontEnd_.reset();
    gl_test::DisplayTest::TearDown();
  }

  // The frame as presented: the screenshot the swap takes, written in a
  // scratch folder (the data folder stays as generated).
  Frame Presented(const std::string& name) {
    const fs::path data = fs::current_path();
    fs::current_path(shots_.Path());
    gRasteriser.Screenshot();
    frontEnd_->DrawMenuFrame();
    fs::current_path(data);
    Frame frame{640, 480, {}};
    for (const fs::directory_entry& entry : fs::directory_iterator(shots_.Path())) {
      std::ifstream file(entry.path(), std::ios::binary);
      const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
      if (bytes.size() != 18 + 640 * 480 * 3) continue;
      // Blue, green, red in the file.
      for (size_t i = 18; i + 2 < bytes.size(); i += 3) frame.rgb.insert(frame.rgb.end(), {bytes[i + 2], bytes[i + 1], bytes[i]});
      fs::remove(entry.path());
    }
    artifacts::WriteTga(name, 640, 480, frame.rgb);
    return frame;
  }

  std::unique_ptr<FrontEnd> frontEnd_;
  TempFolder shots_{"menu_preview_shots"};
};

TEST_F(MenuPreviewDisplayTest, EachPreviewTurnsOverTheBackground) {
  FrontEnd& f = *frontEnd_;
  f.keepRedrawing = 0;
  const Frame plain = Presented("menu-preview-none");
  ASSERT_EQ(plain.rgb.size(), size_t(640 * 480 * 3));
  struct Case {
    const char* name;
    std::function<void()> show;
  };
  const Case cases[] = {
      {"vehicle", [&f] { f.ShowCarPreview(0); }},
      {"figures", [&f] { f.ShowFigurePreviews(); }},
      {"terrain", [&f] {
         f.currentSingleTerrain = 0;
         f.terrains[0].currentTrack = 0;
         f.ShowTerrainPreview();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.previewModelLoaded = 0;
    c.show();
    ASSERT_FALSE(gFatalPending);
    f.keepRedrawing = 1;
    f.previewAngle = 30;
    const Frame frame = Presented(std::string("menu-preview-") + c.name);
    ASSERT_EQ(frame.rgb.size(), plain.rgb.size());
    EXPECT_GT(gl_test::ShareDiffering(frame, plain, 0, 479, 30), 0.01f);
  }
}

}  // namespace
