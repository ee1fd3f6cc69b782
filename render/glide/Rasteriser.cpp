// The Rasteriser operations of the Glide build that start and stop the
// device, open the window, set the render state and fog, clear, show
// pictures, end the frame and take screenshots. The polygon operations are
// with the sorted buffer, the texture operations with texture memory.
//
// Every operation that reaches Glide does so only while the window is open
// (between a successful open and Kill or Deactivate), so that whatever the
// game calls after Kill is harmless.
#include "render/Rasteriser.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/CfgList.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "render/ScreenFiles.h"
#include "render/glide/GlideBackEnd.h"

// The vertex conversion snaps screen positions by adding and subtracting
// 2^19 in single precision; the x87 precision switch of 32-bit builds is
// not needed where float arithmetic is evaluated in float.
static_assert(FLT_EVAL_METHOD == 0, "float expressions must be evaluated in float");

const bool gGlideBuild = true;

float gScreenWidth = 640.0f;
float gScreenHeight = 480.0f;
float gScreenHalfWidth = 320.0f;
float gScreenHalfHeight = 240.0f;

uint8_t gBlendState = BLEND_OPAQUE;
GrFog_t gFogTable[GR_FOG_TABLE_SIZE] = {};
bool gFogOn = true;
int gScreenshotCounter = 0;

namespace {

const char* const kNoSplashName = "FX_GLIDE_NO_SPLASH";
const char* const kNoSplashValue = "1";

// Glide's compare codes and blend factors as the state calls pass them.
enum : int { CMP_LEQUAL = 3, CMP_GREATER = 4, CMP_ALWAYS = 7 };
enum : int { BLEND_ZERO = 0, BLEND_ONE = 4 };
// The alpha test that hides the transparent texels: "greater than 250".
constexpr FxU8 kAlphaReference = 250;
// A clear to the far end of the W-buffer.
constexpr FxU32 kFarDepth = 0xFFFF;

struct Overlay {
  bool queued = false;
  int x = 0;  // left edge in pixels
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;  // 5-6-5, width x height, copied when queued
};

struct GlideDevice {
  bool started = false;     // grGlideInit done, grGlideShutdown not yet
  bool windowOpen = false;  // the last grSstWinOpen succeeded and nothing closed it since
  GrColor_t clearColour = 0;
  Overlay overlay;
  bool screenshotAsked = false;  // taken by the next FlushAndSwap
  bool splashHadValue = false;  // FX_GLIDE_NO_SPLASH before Start
  std::string splashValue;
};

GlideDevice gDevice;

bool Live() { return gDevice.windowOpen; }

int ScreenWidth() { return static_cast<int>(gScreenWidth); }
int ScreenHeight() { return static_cast<int>(gScreenHeight); }

// The library reads FX_GLIDE_NO_SPLASH at grGlideInit; the value before is
// given back at the end.
void SetNoSplash() {
  const char* previous = std::getenv(kNoSplashName);
  gDevice.splashHadValue = previous != nullptr;
  gDevice.splashValue = previous != nullptr ? previous : "";
  if (std::strlen(kNoSplashName) + std::strlen(kNoSplashValue) < 255) {
    char entry[256];
    std::snprintf(entry, sizeof entry, "%s= %s", kNoSplashName, kNoSplashValue);
    LogPrint("AAAAA: %s\n", entry);
    setenv(kNoSplashName, kNoSplashValue, 1);
  }
}

void RestoreSplash() {
  if (gDevice.splashHadValue) {
    setenv(kNoSplashName, gDevice.splashValue.c_str(), 1);
  } else {
    unsetenv(kNoSplashName);
  }
}

// The screen size from the option list, each the low 16 bits taken unsigned.
void ReadScreenSize() {
  gScreenWidth = static_cast<float>(static_cast<uint16_t>(gOptions.GetInt("Width", 640)));
  gScreenHeight = static_cast<float>(static_cast<uint16_t>(gOptions.GetInt("Height", 480)));
  gScreenHalfWidth = gScreenWidth * 0.5f;
  gScreenHalfHeight = gScreenHeight * 0.5f;
}

// Glide's screen resolution for a height: only the height chooses. Every
// window is the game window.
int ResolutionFor(int height) {
  switch (height) {
    case 400: return 6;  // 640 x 400
    case 384: return 3;  // 512 x 384
    case 600: return 8;  // 800 x 600
    default: return 7;   // 640 x 480
  }
}

void SetDefaultState() {
  grColorCombine(3, 1, 0, 1, 0);
  grTexFilterMode(0, 1, 1);
  grTexMipMapMode(0, 1, 0);
  grTexCombine(0, 1, 0, 1, 0, 0, 0);
  grDitherMode(1);
  grBufferClear(0x660000, 0, kFarDepth);
  grHints(0, 6);
  grTexMipMapMode(0, 1, 1);
  grTexClampMode(0, 0, 0);
  grCullMode(0);
  grDepthBufferMode(2);
  grDepthBufferFunction(CMP_LEQUAL);
  grDepthMask(1);
  grAlphaCombine(3, 4, 1, 0, 0);
  grAlphaBlendFunction(BLEND_ONE, BLEND_ZERO, BLEND_ONE, BLEND_ZERO);
  grRenderBuffer(GR_BUFFER_BACKBUFFER);
  // "Greater than", as every other state call sets it: "equal to 250" would
  // hide the opaque texels until the next state call.
  SetAlphaTestFunction(CMP_GREATER);
  SetAlphaTestReference(kAlphaReference);
}

// Opens the game window at the mode of the height with the default state;
// false when Glide cannot open it (notReady stays 1).
bool OpenWindow(Rasteriser& rasteriser, int height) {
  gSortBuffer.ResetGroupKey();
  gDevice.overlay.queued = false;
  rasteriser.notReady = 1;
  gDevice.windowOpen = grSstWinOpen(nullptr, ResolutionFor(height), 0, 1, 0, 2, 1) != 0;
  if (!gDevice.windowOpen) return false;
  SetDefaultState();
  rasteriser.notReady = 0;
  return true;
}

void CloseWindow() {
  if (!gDevice.windowOpen) return;
  gDevice.windowOpen = false;
  grSstWinClose();
  grSstControl(2);
}

// A 5-6-5 channel of the raw picture's pixel at (row, column).
struct Channels565 {
  float red, green, blue;
};

Channels565 Reduced(const uint8_t* rgb, int row, int column) {
  const uint8_t* pixel = rgb + (static_cast<size_t>(row) * RAW_PICTURE_WIDTH + column) * 3;
  return {static_cast<float>(pixel[0] >> 3), static_cast<float>(pixel[1] >> 2),
          static_cast<float>(pixel[2] >> 3)};
}

float Lerp(float from, float to, float t) { return from + t * (to - from); }

// The picture's pixel at output (row, column) of a width x height screen,
// bilinear between the four neighbours, as a 5-6-5 pixel. Positions are
// float; the neighbours below and right of the last row and column are
// those themselves.
uint16_t ResampledPixel(const uint8_t* rgb, int row, int column, int width, int height) {
  const float y = (static_cast<float>(RAW_PICTURE_HEIGHT) / static_cast<float>(height)) *
                  static_cast<float>(row);
  const float x = (static_cast<float>(RAW_PICTURE_WIDTH) / static_cast<float>(width)) *
                  static_cast<float>(column);
  const int r0 = static_cast<int>(std::floor(y));
  const int c0 = static_cast<int>(std::floor(x));
  const float fy = r0 > RAW_PICTURE_HEIGHT - 2 ? 0.0f : y - static_cast<float>(r0);
  const float fx = c0 > RAW_PICTURE_WIDTH - 2 ? 0.0f : x - static_cast<float>(c0);
  const int r1 = r0 + 1 < RAW_PICTURE_HEIGHT ? r0 + 1 : RAW_PICTURE_HEIGHT - 1;
  const int c1 = c0 + 1 < RAW_PICTURE_WIDTH ? c0 + 1 : RAW_PICTURE_WIDTH - 1;
  const Channels565 topLeft = Reduced(rgb, r0, c0), topRight = Reduced(rgb, r0, c1);
  const Channels565 bottomLeft = Reduced(rgb, r1, c0), bottomRight = Reduced(rgb, r1, c1);
  const auto channel = [&](float Channels565::*field) {
    const float left = Lerp(topLeft.*field, bottomLeft.*field, fy);
    const float right = Lerp(topRight.*field, bottomRight.*field, fy);
    return static_cast<unsigned>(Lerp(left, right, fx));
  };
  return static_cast<uint16_t>(channel(&Channels565::red) * 2048 +
                               channel(&Channels565::green) * 32 + channel(&Channels565::blue));
}

std::string ScreenshotName(int counter) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%d%d%d%d.tga", "ts_", counter / 1000, counter / 100 % 10,
                counter / 10 % 10, counter % 10);
  return name;
}

// The front buffer's width x height 5-6-5 pixels as the TGA file's bytes:
// header, then rows from the bottom up, blue, green, red.
std::unique_ptr<uint8_t[]> ScreenshotBytes(const uint16_t* frame, int width, int height,
                                          size_t* size) {
  *size = SCREENSHOT_HEADER_BYTES + static_cast<size_t>(width) * height * 3;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[*size]);
  if (bytes == nullptr) return nullptr;
  FillScreenshotHeader(bytes.get(), width, height);
  uint8_t* out = bytes.get() + SCREENSHOT_HEADER_BYTES;
  for (int row = height - 1; row >= 0; --row) {
    for (int column = 0; column < width; ++column) {
      const unsigned p = frame[static_cast<size_t>(row) * width + column];
      *out++ = static_cast<uint8_t>((p << 3) & 0xFF);
      *out++ = static_cast<uint8_t>((p >> 5 << 2) & 0xFF);
      *out++ = static_cast<uint8_t>((p >> 11) << 3);
    }
  }
  return bytes;
}

// The front buffer to the first unused "ts_NNNN.tga" through the save
// helper; a failed save leaves no file and the counter as it was.
void WriteScreenshot() {
  const int width = ScreenWidth();
  const int height = ScreenHeight();
  if (width <= 0 || height <= 0) return;
  std::unique_ptr<uint16_t[]> frame(new (std::nothrow) uint16_t[static_cast<size_t>(width) * height]());
  if (frame == nullptr) return;
  grLfbReadRegion(GR_BUFFER_FRONTBUFFER, 0, 0, width, height, width * 2, frame.get());
  size_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = ScreenshotBytes(frame.get(), width, height, &size);
  if (bytes == nullptr) return;
  while (ScreenshotFileExists(ScreenshotName(gScreenshotCounter).c_str())) {
    ++gScreenshotCounter;
  }
  const std::string name = ScreenshotName(gScreenshotCounter);
  DataFile* file = TryOpenFile(name.c_str(), FILE_WRITE);
  if (file == nullptr) {
    LogPrint("Screenshot: %s cannot be created: %s\n", name.c_str(), std::strerror(errno));
    return;
  }
  file->Write(bytes.get(), size);
  if (!CloseFile(file)) {
    LogPrint("Screenshot: %s not saved: %s\n", name.c_str(), std::strerror(errno));
    return;
  }
  LogPrint("Screenshot: %s written\n", name.c_str());
  ++gScreenshotCounter;
}

}  // namespace

GlideAlphaTest gAlphaTest;

void SetAlphaTestFunction(int compare) {
  gAlphaTest.compare = compare;
  grAlphaTestFunction(compare);
}

void SetAlphaTestReference(int reference) {
  gAlphaTest.reference = reference;
  grAlphaTestReferenceValue(static_cast<FxU8>(reference));
}

void SetOpaqueBlend() {
  if (gBlendState == BLEND_OPAQUE) return;
  gBlendState = BLEND_OPAQUE;
  grAlphaBlendFunction(BLEND_ONE, BLEND_ZERO, BLEND_ONE, BLEND_ZERO);
  SetAlphaTestFunction(CMP_GREATER);
  SetAlphaTestReference(kAlphaReference);
}

Rasteriser::Rasteriser() : notReady(1), halfSizeTextures(0) {}

int Rasteriser::Start() {
  SetNoSplash();
  ReadScreenSize();
  gFogOn = true;
  grGlideInit();
  gDevice.started = true;
  GrHwConfiguration hardware;
  if (grSstQueryHardware(&hardware) == 0 || hardware.num_sst < 1) {
    std::fprintf(stderr, "Grolvane: no 3D accelerator: the Glide build needs a display with "
                         "OpenGL 3.0 or later\n");
    ExitProcess(1);
  }
  grSstSelect(0);
  halfSizeTextures = hardware.SSTs[0].sstBoard.VoodooConfig.fbRam < 4 ? 1 : 0;
  if (!OpenWindow(*this, ScreenHeight())) return 0;
  SetOpaqueBlend();
  gTextureManagger.Init(halfSizeTextures);
  notReady = 0;
  return 1;
}

void Rasteriser::Kill(int how) {
  notReady = 1;
  if (!gDevice.started) return;
  if (how == 0) {
    CloseWindow();
    return;
  }
  gDevice.windowOpen = false;
  gDevice.started = false;
  gDevice.overlay = Overlay{};
  gDevice.screenshotAsked = false;
  grGlideShutdown();
  RestoreSplash();
}

void Rasteriser::Deactivate() { CloseWindow(); }

// Texture memory keeps the textures still loaded (the engine frees every
// texture before it switches): our Glide keeps them across window opens.
void Rasteriser::SetDisplayMode(uint8_t menu) {
  if (!gDevice.started) return;
  notReady = 1;
  ReadScreenSize();
  if (!OpenWindow(*this, ScreenHeight())) {
    FatalError("Could not open the Glide window");
    return;
  }
  SetOpaqueBlend();
  gTextureManagger.Init(halfSizeTextures);
  notReady = 0;
}

// The Glide build reads its size from the option list at every
// SetDisplayMode; the OpenGL build's display change has no Glide body.
int Rasteriser::ChangeResolution(int width, int height, int bits) { return 0; }

void Rasteriser::SetViewAngle(float degrees) {}
void Rasteriser::UnloadHook() {}
// Glide draws opaque polygons at once and sorts the translucent ones itself.
void Rasteriser::SetRenderMode(int mode) {}
void Rasteriser::Flush(int tag) {}
void Rasteriser::SetSkyAfterGround(int on) {}
void Rasteriser::BeginTranslucent(int n) {}
void Rasteriser::SetDrawFlag(int on) {}

void Rasteriser::SetDepthTest(int on) {
  if (!Live()) return;
  grDepthMask(on == 1 ? 1 : 0);
  grDepthBufferFunction(on == 1 ? CMP_LEQUAL : CMP_ALWAYS);
}

void Rasteriser::SetBlend(int on) {
  if (!Live()) return;
  if (on == 1) {
    SetInvertedAlphaBlend();
  } else if (on == 0) {
    SetOpaqueBlend();
  }
}

void Rasteriser::SetAlphaTest(int on) {
  if (!Live()) return;
  if (on == 1) {
    SetAlphaTestFunction(CMP_GREATER);
    SetAlphaTestReference(kAlphaReference);
  } else {
    SetAlphaTestFunction(CMP_ALWAYS);
  }
}

void Rasteriser::SetMipMapping(int on) {
  if (!Live()) return;
  grTexMipMapMode(0, on == 1 ? 1 : 0, 0);
  SetAlphaTestFunction(CMP_GREATER);
  SetAlphaTestReference(kAlphaReference);
}

void Rasteriser::SetClearColour(uint32_t packedColour) { gDevice.clearColour = packedColour; }

void RestoreFogMode() {
  grFogMode(gFogOn ? 2 : 0);
  grFogTable(gFogTable);
}

void Rasteriser::SetFog(int on, uint32_t packedColour) {
  if (!Live()) return;
  gFogOn = on != 0;
  if (on == 0) {
    grFogMode(0);
    return;
  }
  grFogMode(2);
  grFogColorValue(packedColour);
  guFogGenerateExp2(gFogTable, gFogDensity);
  grFogTable(gFogTable);
}

void Rasteriser::Clear() {
  if (Live()) grBufferClear(gDevice.clearColour, 0, kFarDepth);
}

// The picture resampled to the screen size into both colour buffers, so
// the swap that follows shows it as well.
void Rasteriser::ShowPicture(const char* path) {
  if (!Live()) return;
  const int width = ScreenWidth();
  const int height = ScreenHeight();
  if (width <= 0 || height <= 0) return;
  std::unique_ptr<uint8_t[]> rgb(new (std::nothrow) uint8_t[RAW_PICTURE_BYTES]);
  std::unique_ptr<uint16_t[]> screen(new (std::nothrow) uint16_t[static_cast<size_t>(width) * height]);
  if (rgb == nullptr || screen == nullptr || !ReadRawPicture(path, rgb.get())) return;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      screen[static_cast<size_t>(row) * width + column] =
          ResampledPixel(rgb.get(), row, column, width, height);
    }
  }
  grLfbWriteRegion(GR_BUFFER_BACKBUFFER, 0, 0, GR_LFB_SRC_FMT_565, width, height, width * 2,
                   screen.get());
  grLfbWriteRegion(GR_BUFFER_FRONTBUFFER, 0, 0, GR_LFB_SRC_FMT_565, width, height, width * 2,
                   screen.get());
}

// The 5-6-5 image (width x height, row stride width x 2 bytes) is copied,
// as far as it fits on the screen, and written at the bottom centre by the
// next FlushAndSwap.
void Rasteriser::DrawImage(const uint8_t* pixels, int width, int height) {
  Overlay& overlay = gDevice.overlay;
  if (!Live() || pixels == nullptr || width <= 0 || height <= 0) return;
  const int shownWidth = width < ScreenWidth() ? width : ScreenWidth();
  const int shownHeight = height < ScreenHeight() ? height : ScreenHeight();
  if (shownWidth <= 0 || shownHeight <= 0) return;
  overlay.x = (ScreenWidth() - width) / 2 > 0 ? (ScreenWidth() - width) / 2 : 0;
  overlay.width = shownWidth;
  overlay.height = shownHeight;
  overlay.pixels.resize(static_cast<size_t>(shownWidth) * shownHeight);
  for (int row = 0; row < shownHeight; ++row) {
    std::memcpy(&overlay.pixels[static_cast<size_t>(row) * shownWidth],
                pixels + static_cast<size_t>(row) * width * 2, static_cast<size_t>(shownWidth) * 2);
  }
  overlay.queued = true;
}

void Rasteriser::FlushAndSwap() {
  if (!Live()) return;
  if (gSortBuffer.HasRecords()) gSortBuffer.Flush();
  Overlay& overlay = gDevice.overlay;
  if (overlay.queued) {
    grLfbWriteRegion(GR_BUFFER_BACKBUFFER, overlay.x, ScreenHeight() - overlay.height,
                     GR_LFB_SRC_FMT_565, overlay.width, overlay.height, overlay.width * 2,
                     overlay.pixels.data());
    overlay.queued = false;
  }
  grBufferSwap(1);
  gSortBuffer.Empty();
  gTextureManagger.ForgetCurrent();
  if (gDevice.screenshotAsked) {
    gDevice.screenshotAsked = false;
    WriteScreenshot();
  }
}

// Taken by the next buffer swap, from the front buffer it has just shown:
// the file holds the frame the player sees after the key, not the one
// before (on the menu's return from a race that was the loading picture,
// when the key came before the menu's first frame).
void Rasteriser::Screenshot() {
  if (Live()) gDevice.screenshotAsked = true;
}

DisplaySettings::DisplaySettings() = default;
DisplaySettings::~DisplaySettings() = default;
// The Glide window never leaves the desktop's mode.
void DisplaySettings::RestoreDesktop() {}
