// Full 640 x 480 frames as the menu tests compare them: screenshots the
// game's own swap wrote, pictures of the data as the frame shows them, and
// frames kept for a person to look at.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/ImageLoader.h"
#include "render/Artifacts.h"

namespace screen_pictures {

enum : int { WIDTH = 640, HEIGHT = 480 };
constexpr size_t kPictureBytes = size_t(WIDTH) * HEIGHT * 3;

inline std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 640 x 480 picture, red-green-blue, top row first; empty when it could
// not be read.
struct Picture {
  std::vector<uint8_t> rgb;
  bool Valid() const { return rgb.size() == kPictureBytes; }
  const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * WIDTH + x) * 3]; }
};

// A screenshot the game took (".tga": blue-green-red, bottom row first).
// A race raced at another resolution is brought to 640 x 480 by taking the
// nearest pixel, so that it compares with the pictures it shows.
inline Picture ReadScreenshot(const std::filesystem::path& path) {
  const std::vector<uint8_t> file = FileBytes(path);
  if (file.size() < 18) return {};
  const int width = file[12] | file[13] << 8, height = file[14] | file[15] << 8;
  if (width == 0 || height == 0 || file.size() != 18 + size_t(width) * height * 3) return {};
  Picture picture{std::vector<uint8_t>(kPictureBytes)};
  for (int y = 0; y < HEIGHT; ++y) {
    const int fromY = y * height / HEIGHT;
    const uint8_t* row = &file[18 + size_t(height - 1 - fromY) * width * 3];
    for (int x = 0; x < WIDTH; ++x) {
      const uint8_t* from = &row[size_t(x * width / WIDTH) * 3];
      uint8_t* to = &picture.rgb[(size_t(y) * WIDTH + x) * 3];
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
  return picture;
}

// A 24-bit 640 x 480 TGA of the data through the game's reader.
inline Picture ReadArt(const char* path) {
  ImageLoader loader;
  if (!loader.ReadTga(path, 0) || loader.width != WIDTH || loader.height != HEIGHT ||
      loader.bitsPerPixel != 24) {
    return {};
  }
  return Picture{std::vector<uint8_t>(loader.pixelData, loader.pixelData + kPictureBytes)};
}

// Kept under GROLVANE_TEST_ARTIFACTS as "<name>.tga"; an invalid picture is
// not kept.
inline void KeepPicture(const std::string& name, const Picture& p) {
  if (!p.Valid()) return;
  std::vector<uint8_t> bottomFirst(kPictureBytes);
  for (int y = 0; y < HEIGHT; ++y) {
    std::copy_n(&p.rgb[size_t(y) * WIDTH * 3], WIDTH * 3, &bottomFirst[size_t(HEIGHT - 1 - y) * WIDTH * 3]);
  }
  artifacts::WriteTga(name, WIDTH, HEIGHT, bottomFirst);
}

}  // namespace screen_pictures
