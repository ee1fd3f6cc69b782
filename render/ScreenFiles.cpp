#include "render/ScreenFiles.h"

#include <cstring>
#include <string>

#include "core/Files.h"
#include "platform/Platform.h"

bool ReadRawPicture(const char* path, uint8_t* rgb) {
  DataFile* file = OpenFile(path, FILE_READ);
  if (file == nullptr) return false;
  const size_t got = file->Read(rgb, RAW_PICTURE_BYTES);
  CloseFile(file);
  std::memset(rgb + got, 0, RAW_PICTURE_BYTES - got);
  return true;
}

void FillScreenshotHeader(uint8_t header[SCREENSHOT_HEADER_BYTES], int width, int height) {
  std::memset(header, 0, SCREENSHOT_HEADER_BYTES);
  header[2] = 2;
  header[12] = static_cast<uint8_t>(width);
  header[13] = static_cast<uint8_t>(width >> 8);
  header[14] = static_cast<uint8_t>(height);
  header[15] = static_cast<uint8_t>(height >> 8);
  header[16] = 24;
}

bool ScreenshotFileExists(const char* name) {
  std::string diskPath;
  return PlatformResolvePath(name, false, &diskPath);
}
