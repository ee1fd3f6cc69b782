#include "render/TexFile.h"

#include <new>
#include <string>

#include "core/Bytes.h"
#include "core/Files.h"
#include "core/GameConfig.h"

namespace {

// Texels on each side of the largest possible level (lod 0), by aspect code.
const int kAspectWidth[TEX_MAX_ASPECT + 1] = {256, 256, 256, 256, 128, 64, 32};
const int kAspectHeight[TEX_MAX_ASPECT + 1] = {32, 64, 128, 256, 256, 256, 256};

enum : int {
  TGA_HEADER_BYTES = 18,
  TGA_WIDTH_AT = 12,
  TGA_HEIGHT_AT = 14,
  TGA_DEPTH_AT = 16,
};

uint8_t* NewPixels(int width, int height, int bits) {
  return new (std::nothrow) uint8_t[static_cast<size_t>(width) * height * (bits / 8)];
}

// One texel of the file to RGB(A) bytes; lo and hi are the texel's first and
// second byte (hi is unused by the 1-byte format).
void DecodeTexel(int32_t format, uint8_t lo, uint8_t hi, uint8_t* out) {
  const unsigned w = static_cast<unsigned>(hi) << 8 | lo;
  switch (format) {
    case TEX_ALPHA_8:
      out[0] = out[1] = out[2] = 255;
      out[3] = lo;
      break;
    case TEX_ARGB_8332:
      out[0] = static_cast<uint8_t>(((lo >> 5) & 7) << 5);
      out[1] = static_cast<uint8_t>(((lo >> 2) & 7) << 5);
      out[2] = static_cast<uint8_t>((lo & 3) << 6);
      out[3] = hi >> 1;  // half the file's alpha: the game's textures are made for it
      break;
    case TEX_RGB_565:
      out[0] = static_cast<uint8_t>(((w >> 11) & 31) << 3);
      out[1] = static_cast<uint8_t>(((w >> 5) & 63) << 2);
      out[2] = static_cast<uint8_t>((w & 31) << 3);
      break;
    case TEX_ARGB_1555:
      out[0] = static_cast<uint8_t>(((w >> 10) & 31) << 3);
      out[1] = static_cast<uint8_t>(((w >> 5) & 31) << 3);
      out[2] = static_cast<uint8_t>((w & 31) << 3);
      out[3] = (w & 0x8000) ? 255 : 0;
      break;
    default:  // TEX_ARGB_4444: every channel stays under 32, red and blue swapped
      out[0] = static_cast<uint8_t>((lo & 15) * 2);
      out[1] = lo >> 3;
      out[2] = static_cast<uint8_t>((hi & 15) * 2);
      out[3] = hi >> 3;
      break;
  }
}

// Reads the whole file through TryOpenFile and hands it to the decoder.
uint8_t ReadAndDecode(const char* path, TexImage* image,
                      bool (*decode)(const uint8_t*, size_t, TexImage*)) {
  CopyName(image->name, path);
  DataFile* file = TryOpenFile(path, FILE_READ);
  if (file == nullptr) return 0;
  int32_t size = 0;
  char* bytes = ReadWholeFile(file, &size);
  CloseFile(file);
  if (bytes == nullptr) return 0;
  const bool decoded = size >= 0 && decode(reinterpret_cast<const uint8_t*>(bytes),
                                           static_cast<size_t>(size), image);
  delete[] bytes;
  return decoded ? 1 : 0;
}

}  // namespace

int TexBytesPerTexel(int32_t format) {
  switch (format) {
    case TEX_ALPHA_8:
      return 1;
    case TEX_ARGB_8332:
    case TEX_RGB_565:
    case TEX_ARGB_1555:
    case TEX_ARGB_4444:
      return 2;
    default:
      return 0;
  }
}

void TexLevelSize(int32_t aspect, int32_t lod, int* width, int* height) {
  const int side = 256 >> lod;
  const int w = kAspectWidth[aspect] * side / 256;
  const int h = kAspectHeight[aspect] * side / 256;
  *width = w > 0 ? w : 1;
  *height = h > 0 ? h : 1;
}

int TexChainBytes(const TexHeader& header) {
  int bytes = 0;
  for (int32_t lod = header.largeLod; lod <= header.smallLod; ++lod) {
    int width = 0;
    int height = 0;
    TexLevelSize(header.aspect, lod, &width, &height);
    bytes += width * height * TexBytesPerTexel(header.format);
  }
  return bytes;
}

TexHeader ParseTexHeader(const uint8_t* bytes) {
  TexHeader header;
  header.smallLod = ReadLeI32(bytes);
  header.largeLod = ReadLeI32(bytes + 4);
  header.aspect = ReadLeI32(bytes + 8);
  header.format = ReadLeI32(bytes + 12);
  header.dataSize = ReadLeI32(bytes + 16);
  return header;
}

bool ValidTexHeader(const TexHeader& header) {
  if (header.largeLod < 0 || header.smallLod > TEX_MAX_LOD) return false;
  if (header.largeLod > header.smallLod) return false;
  if (header.aspect < 0 || header.aspect > TEX_MAX_ASPECT) return false;
  if (TexBytesPerTexel(header.format) == 0) return false;
  return header.dataSize >= TexChainBytes(header);
}

bool DecodeTexFile(const uint8_t* bytes, size_t size, TexImage* image) {
  if (size < TEX_HEADER_BYTES) return false;
  const TexHeader header = ParseTexHeader(bytes);
  if (!ValidTexHeader(header)) return false;
  if (size - TEX_HEADER_BYTES < static_cast<size_t>(TexChainBytes(header))) return false;
  int width = 0;
  int height = 0;
  TexLevelSize(header.aspect, header.largeLod, &width, &height);
  const int bits = header.format == TEX_RGB_565 ? 24 : 32;
  uint8_t* pixels = NewPixels(width, height, bits);
  if (pixels == nullptr) return false;
  const int inStep = TexBytesPerTexel(header.format);
  const uint8_t* in = bytes + TEX_HEADER_BYTES;
  for (int i = 0; i < width * height; ++i, in += inStep) {
    DecodeTexel(header.format, in[0], inStep == 2 ? in[1] : 0, pixels + i * (bits / 8));
  }
  image->pixels.reset(pixels);
  image->width = width;
  image->height = height;
  image->bits = bits;
  return true;
}

bool DecodeBigTga(const uint8_t* bytes, size_t size, TexImage* image) {
  if (size < TGA_HEADER_BYTES) return false;
  const int width = ReadLe16(bytes + TGA_WIDTH_AT);
  const int height = ReadLe16(bytes + TGA_HEIGHT_AT);
  const int bits = bytes[TGA_DEPTH_AT];
  if (width < 1 || width > BIG_TGA_MAX_SIDE || height < 1 || height > BIG_TGA_MAX_SIDE) {
    return false;
  }
  if (bits != 24 && bits != 32) return false;
  const int step = bits / 8;
  const size_t rowBytes = static_cast<size_t>(width) * step;
  if (size - TGA_HEADER_BYTES < rowBytes * height) return false;
  uint8_t* pixels = NewPixels(width, height, bits);
  if (pixels == nullptr) return false;
  const uint8_t* in = bytes + TGA_HEADER_BYTES;
  for (int row = 0; row < height; ++row) {
    // The file's bottom row first, blue, green, red (, alpha).
    uint8_t* out = pixels + (height - 1 - row) * rowBytes;
    for (int i = 0; i < width; ++i, in += step, out += step) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (step == 4) out[3] = in[3];
    }
  }
  image->pixels.reset(pixels);
  image->width = width;
  image->height = height;
  image->bits = bits;
  return true;
}

uint8_t ReadTexFile(const char* path, TexImage* image) {
  return ReadAndDecode(path, image, DecodeTexFile);
}

uint8_t ReadBigTga(const char* path, TexImage* image) {
  return ReadAndDecode(path, image, DecodeBigTga);
}

uint8_t ReadImage(const char* path, TexImage* image) {
  if (gGameConfig.TxtSize == 1) {
    const std::string bigPath = std::string(path) + ".big.tga";
    if (ReadBigTga(bigPath.c_str(), image)) {
      CopyName(image->name, path);
      return 1;
    }
  }
  return ReadTexFile(path, image);
}
