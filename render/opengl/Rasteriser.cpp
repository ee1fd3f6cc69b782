// The Rasteriser operations of the OpenGL build that manage the context, the
// display modes and the batcher. The texture, image, picture and screenshot
// operations are in RasteriserTextures.cpp.
#include "render/Rasteriser.h"

#include <GL/gl.h>

#include <new>

#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "platform/GLContext.h"
#include "render/RasterVertex.h"
#include "render/opengl/Opengl.h"
#include "render/opengl/PolygonManager.h"
#include "render/opengl/TextureManagger.h"

float gScreenWidth = 640.0f;
float gScreenHeight = 480.0f;
float gScreenHalfWidth = 320.0f;
float gScreenHalfHeight = 240.0f;

namespace {

// The menu display.
constexpr int kMenuWidth = 640;
constexpr int kMenuHeight = 480;
constexpr int kMenuBits = 16;
constexpr float kMenuAlphaReference = 0.9f;

// Alpha test and mipmap minification of the race display by
// GameConfig.textureQuality.
struct RaceFiltering {
  float alphaReference;
  GLint minFilter;
};

RaceFiltering RaceFilteringFor(int textureQuality) {
  switch (textureQuality) {
    case 0:
      return {0.3f, GL_NEAREST_MIPMAP_NEAREST};
    case 1:
      return {0.85f, GL_LINEAR_MIPMAP_NEAREST};
    default:
      return {0.65f, GL_LINEAR_MIPMAP_NEAREST};
  }
}

// Between a successful Rasteriser::Start and Rasteriser::Kill.
bool Running() { return gOpengl != nullptr && gPolygonManager != nullptr && gHglrc != nullptr; }

// The three back-end objects, each logged when it cannot be made.
bool CreateObjects() {
  gPolygonManager = new (std::nothrow) PolygonManager(MakeOpenglSink());
  if (gPolygonManager == nullptr) {
    LogPrint("OpenGL:: Could not create polygon manager.\n");
    return false;
  }
  if (!gPolygonManager->Init()) {
    LogPrint("OpenGL:: Could not initialize polygon manager.\n");
    return false;
  }
  gTextureManagger = new (std::nothrow) TextureManagger;
  if (gTextureManagger == nullptr) {
    LogPrint("OpenGL:: Could not create texture manager.\n");
    return false;
  }
  gOpengl = new (std::nothrow) Opengl;
  if (gOpengl == nullptr) {
    LogPrint("OpenGL:: Could not create garbage collector.\n");
    return false;
  }
  return true;
}

// Frees whatever objects exist; a second call finds nothing.
void FreeObjects() {
  gDisplayModes.Free();
  if (gPolygonManager != nullptr) {
    gPolygonManager->Free();
  }
  delete gPolygonManager;
  gPolygonManager = nullptr;
  delete gTextureManagger;
  gTextureManagger = nullptr;
  delete gOpengl;
  gOpengl = nullptr;
}

void ReleaseContext() {
  PlatformDestroyGLContext(gHglrc);
  gHglrc = nullptr;
}

// The game window at that size with the pixel format of the colour bits.
// A window's format is fixed when it is made, and some drivers (Mesa's
// software one) see a new window size only after a swap, so a window of
// another size or format, or one made before the format was asked for, is
// made again, context first.
bool PrepareWindow(int width, int height, int bits) {
  PlatformSetGLAttributes(bits);
  int shownWidth = 0;
  int shownHeight = 0;
  if (PlatformWindowHasGLFormat(bits) && PlatformGetWindowSize(gHwnd, &shownWidth, &shownHeight) &&
      shownWidth == width && shownHeight == height) {
    return true;
  }
  ReleaseContext();
  DestroyGameWindow();
  return CreateGameWindow(width, height) != 0;
}

// A rendering context on the game window, made current; the one that exists
// is kept.
bool CreateContext() {
  if (gHglrc == nullptr) {
    gHglrc = PlatformCreateGLContext(gHwnd);
    if (gHglrc == nullptr) {
      MessageBox(nullptr, "Unable to create OpenGL rendering context.", "Error", MB_OK);
      return false;
    }
  }
  return PlatformGLMakeCurrent(gHwnd, gHglrc);
}

// The fatal path of a display change that lost the window; returns the
// change's failure value.
int WindowLost() {
  FatalError("Could not create the OpenGL window");
  gDisplaySettings.RestoreDesktop();
  return 0;
}

void SetRaceDisplay() {
  const RaceFiltering filtering = RaceFilteringFor(gGameConfig.textureQuality);
  glAlphaFunc(GL_GREATER, filtering.alphaReference);
  gTextureManagger->SetDisplay(0, GL_REPEAT, GL_LINEAR, filtering.minFilter);
}

}  // namespace

Rasteriser::Rasteriser() : notReady(1), halfSizeTextures(0) {}

int Rasteriser::Start() {
  if (Running()) {
    return 1;
  }
  FreeObjects();  // left by a start that failed
  if (!CreateObjects()) {
    return 0;
  }
  gColourBits = kMenuBits;
  if (!PrepareWindow(kMenuWidth, kMenuHeight, kMenuBits) ||
      !Opengl::SetVideoMode(kMenuWidth, kMenuHeight, kMenuBits) || !CreateContext()) {
    return 0;
  }
  Opengl::LogPixelFormat();
  gOpengl->CheckInfo();
  gOpengl->width = kMenuWidth;
  gOpengl->height = kMenuHeight;
  Opengl::SetDefaultState();
  gOpengl->FitWindow();
  gOpengl->SetProjection(kMenuWidth, kMenuHeight, 1.0f, 1.0f);
  notReady = 0;
  gPolygonManager->width = kMenuWidth;
  gPolygonManager->height = kMenuHeight;
  gPolygonManager->menuMode = 1;
  LogPrint("OpenGL:: Rasteriser started.\n");
  return 1;
}

void Rasteriser::Kill(int how) {
  FreeObjects();
  notReady = 1;
  ReleaseContext();
  gDisplaySettings.RestoreDesktop();
  LogPrint("OpenGL:: Rasteriser killed.\n");
}

void Rasteriser::SetDisplayMode(uint8_t menu) {
  if (!Running()) {
    return;
  }
  // Both colour buffers end up holding the clear colour.
  gPolygonManager->Reset();
  Clear();
  FlushAndSwap();
  Clear();
  gPolygonManager->menuMode = menu != 0 ? 1 : 0;
  if (menu != 0) {
    if (ChangeResolution(kMenuWidth, kMenuHeight, kMenuBits) == 0) {
      return;
    }
    glAlphaFunc(GL_GREATER, kMenuAlphaReference);
    gTextureManagger->SetDisplay(1, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST);
  } else {
    SetRaceDisplay();
  }
  notReady = 0;
}

int Rasteriser::ChangeResolution(int width, int height, int bits) {
  if (!Running() || width <= 0 || height <= 0) {
    return 0;
  }
  gScreenWidth = static_cast<float>(width);
  gScreenHeight = static_cast<float>(height);
  gScreenHalfWidth = gScreenWidth * 0.5f;
  gScreenHalfHeight = gScreenHeight * 0.5f;
  FreeAllTextures();  // they die with the context
  gOpengl->width = width;
  gOpengl->height = height;
  gPolygonManager->width = gScreenWidth;
  gPolygonManager->height = gScreenHeight;
  gColourBits = bits;
  if (!PrepareWindow(width, height, bits)) {
    return WindowLost();
  }
  Opengl::SetVideoMode(width, height, bits);  // drawing goes on in whatever mode the display has
  if (!CreateContext()) {
    return WindowLost();
  }
  Opengl::LogPixelFormat();
  Opengl::SetDefaultState();
  gOpengl->FitWindow();
  gOpengl->SetProjection(width, height, 1.0f, 1.0f);
  return 1;
}

void Rasteriser::SetViewAngle(float degrees) {
  if (!Running()) {
    return;
  }
  gOpengl->fov = degrees;
  gOpengl->SetProjection(gOpengl->width, gOpengl->height, 1.0f, 1.0f);
}

void Rasteriser::Deactivate() { notReady = 1; }

void Rasteriser::UnloadHook() {}

void Rasteriser::Clear() {
  if (!Running()) {
    return;
  }
  // Every frame starts here: a window resized since the last one is filled
  // from this frame on.
  gOpengl->FitWindow();
  glClearColor(gClearColour[0], gClearColour[1], gClearColour[2], gClearColour[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gPolygonManager->Reset();
}

void Rasteriser::SetClearColour(uint32_t packedColour) {
  UnpackColour(packedColour, gClearColour);
  if (Running()) {
    glClearColor(gClearColour[0], gClearColour[1], gClearColour[2], gClearColour[3]);
  }
}

void Rasteriser::SetFog(int on, uint32_t packedColour) {
  if (!Running()) {
    return;
  }
  if (on != 1) {
    glDisable(GL_FOG);
    return;
  }
  float colour[4];
  UnpackColour(packedColour, colour);
  glHint(GL_FOG_HINT, GL_NICEST);
  glFogi(GL_FOG_MODE, GL_EXP2);
  glFogf(GL_FOG_DENSITY, gFogDensity);
  glEnable(GL_FOG);
  glFogfv(GL_FOG_COLOR, colour);
}

void Rasteriser::SetRenderMode(int mode) {
  if (Running()) {
    gPolygonManager->SetMode(mode);
  }
}

void Rasteriser::Flush(int tag) {
  if (Running()) {
    gPolygonManager->Flush(tag);
  }
}

void Rasteriser::SetSkyAfterGround(int on) {
  if (Running()) {
    gPolygonManager->skyAfterGround = on != 0 ? 1 : 0;
  }
}

void Rasteriser::FlushAndSwap() {
  if (Running()) {
    gPolygonManager->FlushAndSwap();
  }
}

// The Glide build's operations; OpenGL draws through the render modes instead.
void Rasteriser::SetSortGroup(int code) {}
void Rasteriser::SetDepthTest(int on) {}
void Rasteriser::SetBlend(int on) {}
void Rasteriser::SetAlphaTest(int on) {}
void Rasteriser::SetMipMapping(int on) {}
void Rasteriser::DrawPoint(const RasterVertex* v) {}
void Rasteriser::DrawPolygon(int count, const RasterVertex* vertices, int texture) {}
void Rasteriser::DrawScreenPolygon(int count, const RasterVertex* vertices, int texture) {}
void Rasteriser::DrawClippedPolygon(int count, const RasterVertex* vertices, int texture) {}
// Called by the car drawing and before translucent runs; no effect in either build.
void Rasteriser::SetDrawFlag(int on) {}
void Rasteriser::BeginTranslucent(int n) {}

void Rasteriser::DrawTriangle(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                              int texture) {
  if (Running()) {
    gPolygonManager->AddTriangle(a, b, c, texture);
  }
}

void Rasteriser::DrawTranslucentTriangle(const RasterVertex* a, const RasterVertex* b,
                                         const RasterVertex* c, int texture) {
  if (Running()) {
    gPolygonManager->AddTranslucentTriangle(a, b, c, texture);
  }
}

void Rasteriser::DrawQuad(int count, const RasterVertex* vertices, int texture, int reserved,
                          uint8_t translucent) {
  if (Running() && count >= 4) {
    gPolygonManager->AddQuad(&vertices[0], &vertices[1], &vertices[2], &vertices[3], texture,
                             translucent);
  }
}

void Rasteriser::DrawLine(const RasterVertex* a, const RasterVertex* b) {
  if (!Running()) {
    return;
  }
  // The rain alone draws more lines in a frame than the buffer holds: a full
  // buffer is drawn now rather than the new line dropped.
  if (gPolygonManager->lineCount == LINE_CAPACITY) {
    gPolygonManager->FlushLines();
  }
  gPolygonManager->AddLine(a, b);
}
