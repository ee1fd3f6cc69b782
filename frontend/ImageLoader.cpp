// Raw and TGA pictures, screen tiles, the route map and folder listings.
#include "frontend/ImageLoader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/Files.h"
#include "core/Log.h"
#include "platform/FolderListing.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

constexpr int kTgaHeaderBytes = 18;
constexpr int kTgaTrueColour = 2;
constexpr int kTgaRunLength = 10;
constexpr uint8_t kTgaTopDown = 0x20;  // descriptor bit 5: rows from the top
constexpr int kTileSide = 256;
constexpr float kRouteLimit = 65536.0f;  // beyond, a route point is nonsense

void PictureFatal(const char* why, const char* path) {
  char text[512];
  std::snprintf(text, sizeof text, "%s: %s", why, path);
  FatalError(text);
}

int16_t I16(const uint8_t* at) { return static_cast<int16_t>(at[0] | (at[1] << 8)); }

// One file pixel (blue, green, red, alpha) as red, green, blue (alpha); a
// 24-bit pixel widened to 4 bytes gets alpha 255.
void ConvertPixel(const uint8_t* in, int bytesIn, uint8_t* out, int bytesOut) {
  const uint8_t blue = in[0];
  const uint8_t green = in[1];
  const uint8_t red = in[2];
  const uint8_t alpha = bytesIn == 4 ? in[3] : 255;
  out[0] = red;
  out[1] = green;
  out[2] = blue;
  if (bytesOut == 4) out[3] = alpha;
}

void InvertAlpha(uint8_t* pixels, int count) {
  for (int i = 0; i < count; ++i) pixels[i * 4 + 3] = static_cast<uint8_t>(255 - pixels[i * 4 + 3]);
}

uint16_t Top(uint8_t channel, int bits, int shift) {
  return static_cast<uint16_t>((channel >> (8 - bits)) << shift);
}

}  // namespace

uint16_t PackArgb1555(const uint8_t* rgba) {
  return static_cast<uint16_t>(Top(rgba[3], 1, 15) | Top(rgba[0], 5, 10) | Top(rgba[1], 5, 5) |
                               Top(rgba[2], 5, 0));
}

uint16_t PackArgb8332(const uint8_t* rgba) {
  return static_cast<uint16_t>(((255 - rgba[3]) << 8) | Top(rgba[0], 3, 5) | Top(rgba[1], 3, 2) |
                               Top(rgba[2], 2, 0));
}

uint16_t PackRgb565(const uint8_t* rgba) {
  return static_cast<uint16_t>(Top(rgba[0], 5, 11) | Top(rgba[1], 6, 5) | Top(rgba[2], 5, 0));
}

void PackTexels(int texelFormat, const uint8_t* rgba, uint16_t* texels, int count) {
  uint16_t (*pack)(const uint8_t*) = PackRgb565;
  if (texelFormat == TEXEL_ONE_BIT_ALPHA) pack = PackArgb1555;
  if (texelFormat == TEXEL_ALPHA_MASK) pack = PackArgb8332;
  for (int i = 0; i < count; ++i) texels[i] = pack(rgba + static_cast<size_t>(i) * 4);
}

const void* ImageLoader::BackEndPixels(int texelFormat, int side, bool invertMask,
                                       std::vector<uint16_t>* texels) {
  const int count = side * side;
  if (gGlideBuild) {
    // The 8-3-3-2 packing inverts the alpha itself, for every upload.
    texels->resize(static_cast<size_t>(count));
    PackTexels(texelFormat, workBuffer, texels->data(), count);
    return texels->data();
  }
  if (invertMask && texelFormat == TEXEL_ALPHA_MASK) InvertAlpha(workBuffer, count);
  return workBuffer;
}

void ImageLoader::FreeWorkBuffer() {
  delete[] workBuffer;
  workBuffer = nullptr;
}

void ImageLoader::FreePixelData() {
  delete[] pixelData;
  pixelData = nullptr;
  width = 0;
  height = 0;
  bitsPerPixel = 0;
}

bool ImageLoader::ReadRaw32(const char* path, int large) {
  FreeWorkBuffer();
  openFile = OpenFile(path, FILE_READ);
  if (openFile == nullptr) return false;
  // Always the large size: the small form's 8 x 8 texture is its first 256 bytes.
  workBuffer = new uint8_t[RAW32_LARGE_BYTES]();
  const size_t wanted = large != 0 ? RAW32_LARGE_BYTES : RAW32_SMALL_BYTES;
  const size_t got = openFile->Read(workBuffer, wanted);
  CloseFile(openFile);
  openFile = nullptr;
  if (got != wanted) {
    FreeWorkBuffer();
    PictureFatal("Picture file too short", path);
    return false;
  }
  return true;
}

int ImageLoader::LoadTexture(const char* path, int large, int texelFormat) {
  replacedScreen.clear();
  if (!ReadRaw32(path, large)) return -1;
  const int side = large != 0 ? RAW32_LARGE_SIDE : RAW32_SMALL_SIDE;
  std::vector<uint16_t> texels;
  const void* pixels = BackEndPixels(texelFormat, side, true, &texels);
  const int texture = gRasteriser.CreateTexture(texelFormat, pixels, side, side);
  FreeWorkBuffer();
  if (texture < 0) LogPrint("ImageLoader: no texture made of %s\n", path);
  return texture;
}

bool ImageLoader::LoadTextureInto(const char* path, int large, int texelFormat, int texture) {
  replacedScreen.clear();
  if (texture < 0 || !ReadRaw32(path, large)) return false;
  const int side = large != 0 ? RAW32_LARGE_SIDE : RAW32_SMALL_SIDE;
  std::vector<uint16_t> texels;
  gRasteriser.UpdateTexture(texelFormat, BackEndPixels(texelFormat, side, false, &texels), texture,
                            side, side);
  FreeWorkBuffer();
  return true;
}

bool ImageLoader::LoadRouteMap(const char* picturePath, int texelFormat, int texture,
                               const char* trackConfigPath) {
  replacedScreen.clear();
  if (texture < 0 || !ReadRaw32(picturePath, 1)) return false;
  int32_t points[ROUTE_MAP_POINTS][2];
  const int32_t count = ReadRouteTable(trackConfigPath, points, ROUTE_MAP_POINTS);
  for (int32_t i = 0; i + 1 < count; ++i) {
    DrawRouteLine(static_cast<float>(points[i][0]), static_cast<float>(points[i][1]),
                  static_cast<float>(points[i + 1][0]), static_cast<float>(points[i + 1][1]));
  }
  std::vector<uint16_t> texels;
  gRasteriser.UpdateTexture(texelFormat, BackEndPixels(texelFormat, RAW32_LARGE_SIDE, false, &texels),
                            texture, RAW32_LARGE_SIDE, RAW32_LARGE_SIDE);
  FreeWorkBuffer();
  return true;
}

void ImageLoader::DrawRouteLine(float x1, float y1, float x2, float y2) {
  if (workBuffer == nullptr) return;
  if (x1 == x2 && y1 == y2) return;
  for (const float c : {x1, y1, x2, y2}) {
    if (!(std::fabs(c) <= kRouteLimit)) return;
  }
  const auto plot = [this](int column, int row) {
    if (column < 0 || column >= kTileSide || row < 0 || row >= kTileSide) return;
    uint8_t* texel = workBuffer + (row * kTileSide + column) * 4;
    texel[0] = 255;
    texel[1] = 0;
    texel[2] = 0;
    texel[3] = 255;
  };
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  if (std::fabs(dy) > std::fabs(dx)) {
    const int end = static_cast<int>(y2);
    const int step = dy > 0.0f ? 1 : -1;
    const float xStep = dx / std::fabs(dy);
    float x = x1;
    for (int row = static_cast<int>(y1); row != end; row += step) {
      const int column = static_cast<int>(x);
      plot(column, row);
      plot(column + 1, row);
      x += xStep;
    }
  } else {
    const int end = static_cast<int>(x2);
    const int step = dx > 0.0f ? 1 : -1;
    const float yStep = dy / std::fabs(dx);
    float y = y1;
    for (int column = static_cast<int>(x1); column != end; column += step) {
      const int row = static_cast<int>(y);
      plot(column, row);
      plot(column + 1, row);
      y += yStep;
    }
  }
}

bool ImageLoader::ReadTga(const char* path, int expand) {
  FreePixelData();
  openFile = OpenFile(path, FILE_READ);
  if (openFile == nullptr) return false;
  const bool read = DecodeTga(expand);
  CloseFile(openFile);
  openFile = nullptr;
  if (!read) {
    FreePixelData();
    LogPrint("ImageLoader: %s is not a picture this reader takes\n", path);
  }
  return read;
}

bool ImageLoader::DecodeTga(int expand) {
  uint8_t header[kTgaHeaderBytes];
  if (openFile->Read(header, sizeof header) != sizeof header) return false;
  const int idLength = header[0];
  const int colourMapType = header[1];
  const int imageType = header[2];
  const int colourMapLength = static_cast<uint16_t>(I16(header + 5));
  const int colourMapEntryBits = header[7];
  const int sideX = I16(header + 12);
  const int sideY = I16(header + 14);
  const int depth = header[16];
  const uint8_t descriptor = header[17];
  if (imageType != kTgaTrueColour && imageType != kTgaRunLength) return false;
  if (depth != 24 && depth != 32) return false;
  if (sideX < 1 || sideX > TGA_MAX_SIDE || sideY < 1 || sideY > TGA_MAX_SIDE) return false;
  // The id field and a colour map (entries of whole bytes) are skipped.
  int32_t skip = idLength;
  if (colourMapType == 1) skip += colourMapLength * ((colourMapEntryBits + 7) / 8);
  openFile->Seek(openFile->Tell() + skip);
  if (openFile->Tell() > openFile->Size()) return false;

  const int bytesIn = depth / 8;
  const int bytesOut = depth == 32 || expand != 0 ? 4 : 3;
  const int32_t count = sideX * sideY;
  pixelData = new uint8_t[static_cast<size_t>(count) * bytesOut];
  width = sideX;
  height = sideY;
  bitsPerPixel = depth;

  if (imageType == kTgaTrueColour) {
    // Read as stored, then converted from the last pixel backwards: the
    // converted pixel is never shorter than the stored one.
    const size_t bytes = static_cast<size_t>(count) * bytesIn;
    if (openFile->Read(pixelData, bytes) != bytes) return false;
    for (int32_t i = count - 1; i >= 0; --i) {
      uint8_t stored[4];
      std::memcpy(stored, pixelData + static_cast<size_t>(i) * bytesIn, bytesIn);
      ConvertPixel(stored, bytesIn, pixelData + static_cast<size_t>(i) * bytesOut, bytesOut);
    }
  } else {
    const int32_t left = openFile->Size() - openFile->Tell();
    std::vector<uint8_t> packets(left > 0 ? left : 0);
    if (openFile->Read(packets.data(), packets.size()) != packets.size()) return false;
    size_t at = 0;
    int32_t done = 0;
    while (done < count) {
      if (at >= packets.size()) return false;
      const int packetHeader = packets[at++];
      const bool run = packetHeader >= 128;
      const int32_t length = run ? packetHeader - 127 : packetHeader + 1;
      const int32_t stored = run ? 1 : length;
      if (packets.size() - at < static_cast<size_t>(stored) * bytesIn) return false;
      // A packet that would pass the last pixel is cut there.
      const int32_t kept = length < count - done ? length : count - done;
      for (int32_t k = 0; k < kept; ++k) {
        const uint8_t* in = packets.data() + at + (run ? 0 : static_cast<size_t>(k) * bytesIn);
        ConvertPixel(in, bytesIn, pixelData + static_cast<size_t>(done + k) * bytesOut, bytesOut);
      }
      at += static_cast<size_t>(stored) * bytesIn;
      done += kept;
    }
  }

  if ((descriptor & kTgaTopDown) == 0) {
    const size_t rowBytes = static_cast<size_t>(sideX) * bytesOut;
    std::vector<uint8_t> row(rowBytes);
    for (int i = 0; i < sideY / 2; ++i) {
      uint8_t* top = pixelData + rowBytes * i;
      uint8_t* bottom = pixelData + rowBytes * (sideY - 1 - i);
      std::memcpy(row.data(), top, rowBytes);
      std::memcpy(top, bottom, rowBytes);
      std::memcpy(bottom, row.data(), rowBytes);
    }
  }
  return true;
}

int ImageLoader::LoadScreenTga(const char* path, int texelFormat, int firstSlot) {
  const bool replace = firstSlot >= SCREEN_SLOT_REPLACE;
  if (replace && !replacedScreen.empty() && replacedScreen == path && replacedFormat == texelFormat &&
      replacedSlot == firstSlot) {
    return firstSlot + SCREEN_TILE_COUNT;
  }
  replacedScreen.clear();
  if (!ReadTga(path, 1)) {
    if (!gFatalPending) PictureFatal("Picture file not usable", path);
    return firstSlot + SCREEN_TILE_COUNT;
  }
  if (width != SCREEN_TGA_WIDTH || height != SCREEN_TGA_HEIGHT) {
    FreePixelData();
    PictureFatal("Picture is not 640 x 480", path);
    return firstSlot + SCREEN_TILE_COUNT;
  }
  FreeWorkBuffer();
  workBuffer = new uint8_t[RAW32_LARGE_BYTES]();
  const auto copyRows = [this](int sourceColumn, int sourceRow, int rows, int columns,
                               int tileColumn) {
    for (int r = 0; r < rows; ++r) {
      std::memcpy(workBuffer + (r * kTileSide + tileColumn) * 4,
                  pixelData + ((sourceRow + r) * SCREEN_TGA_WIDTH + sourceColumn) * 4,
                  static_cast<size_t>(columns) * 4);
    }
  };
  const int lowerRows = SCREEN_TGA_HEIGHT - kTileSide;  // 224
  std::vector<uint16_t> texels;
  for (int tile = 0; tile < SCREEN_TILE_COUNT; ++tile) {
    switch (tile) {
      case 0: copyRows(0, 0, kTileSide, kTileSide, 0); break;
      case 1: copyRows(256, 0, kTileSide, kTileSide, 0); break;
      case 2:
        copyRows(512, 0, kTileSide, 128, 0);
        copyRows(512, kTileSide, lowerRows, 128, 128);
        break;
      case 3: copyRows(0, kTileSide, lowerRows, kTileSide, 0); break;
      default: copyRows(256, kTileSide, lowerRows, kTileSide, 0); break;
    }
    const void* pixels = BackEndPixels(texelFormat, kTileSide, true, &texels);
    const int slot = firstSlot + tile;
    if (firstSlot >= SCREEN_SLOT_REPLACE) {
      gRasteriser.UpdateTexture(texelFormat, pixels, slot - SCREEN_SLOT_REPLACE, kTileSide,
                                kTileSide);
    } else if (slot >= 0 && slot < IMAGE_SLOT_COUNT) {
      const int texture = gRasteriser.CreateTexture(texelFormat, pixels, kTileSide, kTileSide);
      if (texture >= 0) {
        textureSlots[slot] = static_cast<uint16_t>(texture);
      } else {
        LogPrint("ImageLoader: no texture made for tile %d of %s\n", tile, path);
      }
    } else {
      LogPrint("ImageLoader: slot %d of %s is outside the slot table\n", slot, path);
    }
  }
  FreeWorkBuffer();
  FreePixelData();
  if (replace) {
    replacedScreen = path;
    replacedFormat = texelFormat;
    replacedSlot = firstSlot;
  }
  return firstSlot + SCREEN_TILE_COUNT;
}

int ImageLoader::ListFiles(ListedName* out, int capacity, const char* folder, const char* pattern,
                           int files, int maximum) {
  std::vector<PlatformFolderEntry> entries;
  if (out == nullptr || capacity <= 0 ||
      !PlatformListFolder(folder, files != 0 ? pattern : "*.*", &entries)) {
    return 0;
  }
  int count = 0;
  for (const PlatformFolderEntry& entry : entries) {
    if (count >= capacity) break;
    const std::string& name = entry.name;
    if (name.empty() || name[0] == '.' || entry.isDirectory != (files == 0)) continue;
    const int length = static_cast<int>(name.size());
    int kept;
    if (files != 0) {
      // The name loses its extension: a dot and three letters.
      if (length < 4 || length - 3 >= maximum) continue;
      kept = length - 4;
    } else {
      if (length >= maximum) continue;
      kept = length;
    }
    if (kept >= LIST_NAME_SIZE) continue;
    std::memcpy(out[count], name.data(), kept);
    out[count][kept] = '\0';
    ++count;
  }
  return count;
}
