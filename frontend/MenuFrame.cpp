// One menu frame and the credits. A frame is the quad list in two layers,
// the background up to foregroundMark and the foreground after it, with the
// turning 3D preview between them while a screen shows one. The menu is
// drawn only on demand, so the preview turns once per drawn frame, not at a
// fixed speed.

#include <algorithm>
#include <cstdio>

#include "audio/MusicPlayer.h"
#include "core/Main.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "platform/Mp3Library.h"
#include "render/MeshDirectory.h"
#include "render/Rasteriser.h"

namespace {

constexpr int RENDER_MODE_PREVIEW = 1;     // the offset 3D viewport of gMenuPreviewX, Y
constexpr int RENDER_MODE_MENU_2D = 2;
constexpr int FLUSH_MENU = 1;
constexpr float OPTION_TEXT_DEPTH = 14.0f;
constexpr int PREVIEW_FULL_TURN = 360;     // degrees
constexpr int MENU_MUSIC_OPTION = 77;
constexpr uint32_t CREDIT_PICTURE_MS = 6000;
constexpr int CREDIT_TEXEL_FORMAT = 10;
constexpr int BACKGROUND_TILES = 128;      // LoadScreenTga: replace textures 0..4

// Where each preview kind centres its view and how its objects are drawn.
struct PreviewLayout {
  float x, y;       // gMenuPreviewX, gMenuPreviewY
  int objects;      // 1: A; 2: A, then B
  uint8_t tilt;     // DrawPreview's large camera set-up
  float depth;      // DrawPreview's camera offset along its view
};

constexpr PreviewLayout kPreviewLayouts[] = {
    {320.0f, 70.0f, 1, 0, 0.0f},      // vehicle
    {320.0f, 70.0f, 1, 1, 0.0f},      // terrain object
    {160.0f, 125.0f, 2, 0, -35.0f},   // driver and co-driver
    {320.0f, 140.0f, 1, 0, 0.0f},     // loose object
};

}  // namespace

void FrontEnd::DrawMenuFrame() {
  if (optionsDirty != 0) ShowOptionValues(OPTION_TEXT_DEPTH);
  lastFrameTick = static_cast<int32_t>(GetTickCount());
  // A mark left beyond a list that was cut back draws no stale quads.
  const int split = std::clamp(foregroundMark, 0, quadCount);
  gRasteriser.SetRenderMode(RENDER_MODE_MENU_2D);
  behindPreview = true;
  FlushQuads(0, split);
  behindPreview = false;
  gRasteriser.Flush(FLUSH_MENU);
  if (keepRedrawing != 0) DrawPreviews();
  gRasteriser.SetRenderMode(RENDER_MODE_MENU_2D);
  FlushQuads(split, quadCount);
  gRasteriser.Flush(FLUSH_MENU);
  gRasteriser.FlushAndSwap();
  gRasteriser.Clear();
  redraw = 0;
}

void FrontEnd::DrawPreviews() {
  if (previewKind < PREVIEW_VEHICLE || previewKind > PREVIEW_OBJECT) return;
  const PreviewLayout& layout = kPreviewLayouts[previewKind];
  gMenuPreviewX = layout.x;
  gMenuPreviewY = layout.y;
  gRasteriser.SetRenderMode(RENDER_MODE_PREVIEW);
  MeshObject* objects[2] = {&previewA, &previewB};
  // Each figure turns the angle on: the pair turns twice as fast.
  for (int i = 0; i < layout.objects; ++i) {
    objects[i]->DrawPreview(static_cast<float>(previewAngle), layout.x, layout.y, layout.tilt,
                            layout.depth);
    ++previewAngle;
  }
  if (previewAngle > PREVIEW_FULL_TURN) previewAngle -= PREVIEW_FULL_TURN;
  gRasteriser.Flush(FLUSH_MENU);
}

void FrontEnd::SwitchMusic(const char* path) {
  if (optionValues[MENU_MUSIC_OPTION] == 0 || musicPlayer == nullptr) return;
  XA_Player* player = musicPlayer->player;
  control_message_send(player, XA_MSG_COMMAND_STOP);
  control_message_send(player, XA_MSG_COMMAND_INPUT_OPEN, path);
  control_message_send(player, XA_MSG_COMMAND_PLAY);
}

void FrontEnd::ShowCredits() {
  SwitchMusic("Music\\credit.mp3");
  MenuScreen* screen = Screen();
  // Back to the frame's own quads (background and version line): the
  // pictures replace the background, the screen's items are not drawn.
  const int screenStart =
      screen != nullptr ? std::clamp(static_cast<int>(screen->items[0].firstQuad), 0, quadCount) : quadCount;
  keepRedrawing = 0;
  bool shown = true;
  for (int i = 1; i <= creditPictureCount && shown; ++i) {
    const uint32_t startMs = PlatformWallClockMs();
    quadCount = screenStart;
    foregroundMark = screenStart;
    char path[32];
    std::snprintf(path, sizeof path, "Menu\\About_%.3i.tga", i);
    LoadScreenTga(path, CREDIT_TEXEL_FORMAT, BACKGROUND_TILES);
    DrawMenuFrame();
    shown = WaitPicture(startMs, CREDIT_PICTURE_MS);
  }
  if (!shown) {
    quitRequested = 1;
    return;
  }
  quadCount = screenStart;
  BuildScreen();
  SwitchMusic("Music\\Menu.mp3");
}
