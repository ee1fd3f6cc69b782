#include "Artifacts.h"

#include <GL/gl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace artifacts {

namespace {

constexpr int kTgaHeaderSize = 18;

void PutLittle16(uint8_t* out, int value) {
  out[0] = static_cast<uint8_t>(value & 0xFF);
  out[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

std::string Folder() {
  const char* folder = std::getenv("GROLVANE_TEST_ARTIFACTS");
  return folder != nullptr ? folder : "";
}

bool WriteTga(const std::string& name, int width, int height, const std::vector<uint8_t>& rgb) {
  const std::string folder = Folder();
  const size_t pixelBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
  if (folder.empty() || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF ||
      rgb.size() < pixelBytes) {
    return false;
  }
  mkdir(folder.c_str(), 0755);
  FILE* file = std::fopen((folder + "/" + name + ".tga").c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  uint8_t header[kTgaHeaderSize] = {};
  header[2] = 2;  // uncompressed true colour
  PutLittle16(&header[12], width);
  PutLittle16(&header[14], height);
  header[16] = 24;  // bits per pixel; descriptor 0: bottom row first
  std::vector<uint8_t> bgr(pixelBytes);
  for (size_t pixel = 0; pixel < pixelBytes; pixel += 3) {
    bgr[pixel] = rgb[pixel + 2];
    bgr[pixel + 1] = rgb[pixel + 1];
    bgr[pixel + 2] = rgb[pixel];
  }
  const bool written = std::fwrite(header, 1, kTgaHeaderSize, file) == kTgaHeaderSize &&
                       std::fwrite(bgr.data(), 1, bgr.size(), file) == bgr.size();
  return std::fclose(file) == 0 && written;
}

std::vector<uint8_t> ReadFrame(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

std::vector<uint8_t> KeepFrame(const std::string& name, int width, int height) {
  std::vector<uint8_t> rgb = ReadFrame(width, height);
  WriteTga(name, width, height, rgb);
  return rgb;
}

}  // namespace artifacts
