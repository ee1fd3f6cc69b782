// The menu through the Glide back end and the recording Glide before and
// after the sample race, loaded and unloaded by the engine: the menu turns
// the fog off, and its frames after the race are drawn as before it. The
// unload leaves a fog table behind (black, at the default density), which
// the sorted buffer's flush used to switch on again for every later menu
// frame: the far layer behind the preview (the backdrop, the title strip,
// the footer and the fields' panel) came out black.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "GlideRecorder.h"
#include "audio/CdPlayer.h"
#include "audio/SoundManager.h"
#include "core/CfgList.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"
#include "render/glide/GlideBackEnd.h"
#include "support/SampleRace.h"

namespace rec = glide_recorder;

namespace {

// What a draw call put on the screen: its vertices and how much fog it was
// drawn in (the largest entry of the table while table fog is on, else 0).
struct Drawn {
  std::vector<float> vertices;  // x, y, oow, r, g, b, a of each
  int fog = 0;
  bool operator==(const Drawn& other) const { return vertices == other.vertices && fog == other.fog; }
};

class GlideMenuAfterRace : public ::testing::Test {
 protected:
  void SetUp() override {
    savedConfig_ = gGameConfig;
    savedCdMusic_ = gCdMusicEnabled;
    savedSound_ = gSoundEnabled;
    rec::Reset();
    gOptions.Set("Width", "640");
    gOptions.Set("Height", "480");
    ASSERT_EQ(gRasteriser.Start(), 1);
    menu_ = std::make_unique<FrontEnd>();
    ASSERT_FALSE(gFatalPending);
  }
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    menu_.reset();
    gRasteriser.FreeAllTextures();
    gRasteriser.Kill(1);
    gFatalPending = false;
    gGameConfig = savedConfig_;
    gCdMusicEnabled = savedCdMusic_;
    gSoundEnabled = savedSound_;
  }

  // The menu's render state, as the front end sets it at its start and on
  // its return from a race.
  static void MenuRenderState() {
    gRasteriser.SetBlend(0);
    gRasteriser.SetAlphaTest(1);
    gRasteriser.SetMipMapping(0);
    gRasteriser.SetClearColour(0);
    gRasteriser.SetFog(0, 0);
  }

  // A sample picture on a backdrop, a blended panel and a frame behind the
  // preview; a value in front. Two frames are drawn (the first one's flush
  // sets the state the second draws with); the second one's draws.
  std::vector<Drawn> TwoMenuFrames() {
    FrontEnd& f = *menu_;
    gRasteriser.FreeAllTextures();
    const int picture = f.LoadTexture("Menu/Menu0.32a", 1, 11);
    EXPECT_GE(picture, 0);
    f.spriteCount = 2;
    for (int s = 0; s < 2; ++s) f.sprites[s] = {0, 1, 1, -1, 0, 0, 10, 10, s};
    f.textureSlots[0] = f.textureSlots[1] = uint16_t(picture);
    f.quadCount = 0;
    f.PushRect(-320, -240, 640, 480, 0, 1.0f);
    f.PushRect(-320, -240, 640, 26, 0, 11.0f);
    f.PushRectColoured(-300, -60, 300, 220, 0, 12.0f, 0, 0, 0, 160);
    f.foregroundMark = f.quadCount;
    f.PushRect(-200, -40, 200, 20, 1, 14.0f);
    f.keepRedrawing = 0;
    f.redraw = 1;
    f.DrawMenuFrame();
    rec::ClearCalls();
    f.redraw = 1;
    f.DrawMenuFrame();
    std::vector<Drawn> drawn;
    for (const rec::Call* call : rec::Draws()) {
      Drawn d;
      for (const GrVertex& v : call->vertices) {
        d.vertices.insert(d.vertices.end(), {v.x, v.y, v.oow, v.r, v.g, v.b, v.a});
      }
      const rec::State& s = call->state;
      if (s.fogMode == 2) d.fog = *std::max_element(s.fogTable, s.fogTable + GR_FOG_TABLE_SIZE);
      drawn.push_back(d);
    }
    return drawn;
  }

  std::unique_ptr<FrontEnd> menu_;
  GameConfig savedConfig_{};
  int savedCdMusic_ = 0;
  int savedSound_ = 0;
};

}  // namespace

TEST_F(GlideMenuAfterRace, TheMenuIsDrawnWithoutFogAsBeforeTheRace) {
  MenuRenderState();
  const std::vector<Drawn> before = TwoMenuFrames();
  ASSERT_FALSE(gFatalPending);
  ASSERT_EQ(before.size(), 4u);

  // The sample race in the race display of its own size, and back.
  sample_race::Configure("green", 384, MODE_TROPHY);
  ResetControls();
  gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
  ASSERT_FALSE(gFatalPending);
  ASSERT_EQ(gEngine.loaded, 1);
  gEngine.Unload();
  ASSERT_EQ(rec::WindowHeight(), 480);

  MenuRenderState();
  const std::vector<Drawn> after = TwoMenuFrames();
  ASSERT_FALSE(gFatalPending);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i].fog, 0) << "the menu has no fog";
    EXPECT_TRUE(after[i] == before[i]);
  }
}
