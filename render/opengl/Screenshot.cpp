#include <GL/gl.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/Files.h"
#include "core/Log.h"
#include "render/opengl/Picture.h"
#include "render/opengl/TextureManagger.h"

int gScreenshotCounter = 0;

namespace {

bool gScreenshotMarked = false;

std::string ScreenshotName(int number) { return "ts_" + std::to_string(number) + ".tga"; }

}  // namespace

void MarkScreenshot() { gScreenshotMarked = true; }

bool ScreenshotMarked() { return gScreenshotMarked; }

void TakeMarkedScreenshot(int width, int height) {
  if (!gScreenshotMarked) return;
  gScreenshotMarked = false;
  WriteScreenshot(width, height);
}

bool WriteScreenshot(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  const size_t bytes = static_cast<size_t>(width) * height * 3;
  std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[SCREENSHOT_HEADER_BYTES + bytes]);
  if (image == nullptr) return false;
  while (ScreenshotFileExists(ScreenshotName(gScreenshotCounter).c_str())) ++gScreenshotCounter;
  const std::string name = ScreenshotName(gScreenshotCounter);
  DataFile* file = TryOpenFile(name.c_str(), FILE_WRITE);
  if (file == nullptr) {
    LogPrint("Screenshot: %s cannot be created: %s\n", name.c_str(), std::strerror(errno));
    return false;
  }
  FillScreenshotHeader(image.get(), width, height);
  // The lower left corner first, as the file wants its rows; BGR is the
  // file's byte order.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, image.get() + SCREENSHOT_HEADER_BYTES);
  // A short write makes the save fail as well: CloseFile's answer is the one.
  file->Write(image.get(), SCREENSHOT_HEADER_BYTES + bytes);
  if (!CloseFile(file)) {
    LogPrint("Screenshot: %s not saved: %s\n", name.c_str(), std::strerror(errno));
    return false;
  }
  LogPrint("Screenshot: %s written\n", name.c_str());
  ++gScreenshotCounter;
  return true;
}
