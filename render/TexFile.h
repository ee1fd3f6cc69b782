// Texture files as both back ends read them: the .tex file (a texture in the
// Glide 2 texel formats with its mip chain) and the larger true-colour
// ".big.tga" version some textures have. The readers turn the largest level
// into an RGB or RGBA image in memory; the Glide back end reads the chain as
// it is, behind the same header check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Texel formats of the .tex file (Glide 2 codes).
enum : int32_t {
  TEX_ALPHA_8 = 2,     // 1 byte: alpha
  TEX_ARGB_8332 = 8,   // 2 bytes
  TEX_RGB_565 = 10,    // 2 bytes
  TEX_ARGB_1555 = 11,  // 2 bytes
  TEX_ARGB_4444 = 12,  // 2 bytes
};

enum : int {
  TEX_HEADER_BYTES = 20,
  TEX_MAX_LOD = 8,       // level-of-detail codes: 0 = 256 texels on the longer side .. 8 = 1
  TEX_MAX_ASPECT = 6,    // aspect codes: 0 = 8:1 (wide) .. 3 = 1:1 .. 6 = 1:8 (tall)
  BIG_TGA_MAX_SIDE = 4096,
};

// The 20-byte header of a .tex file, little-endian int32 fields in this order.
struct TexHeader {
  int32_t smallLod;  // code of the smallest level in the file
  int32_t largeLod;  // code of the largest level, the first in the file
  int32_t aspect;
  int32_t format;
  int32_t dataSize;  // texel bytes after the header
};

// An image in memory, a slot of the ImageCache.
struct TexImage {
  int id = 0;       // image id, the slot's position
  int width = 0;    // texels
  int height = 0;
  int bits = 0;     // 24: red, green, blue bytes; 32: red, green, blue, alpha
  std::unique_ptr<uint8_t[]> pixels;  // top row first; null while the slot is free
  char name[256] = {};                // the path the image came from
};

// Bytes per texel of a format the readers know; 0 for any other.
int TexBytesPerTexel(int32_t format);
// Size of one level: the longer side is 256 >> lod, the shorter one that by
// the aspect's ratio, never below 1.
void TexLevelSize(int32_t aspect, int32_t lod, int* width, int* height);
// Texel bytes of the levels largeLod down to smallLod.
int TexChainBytes(const TexHeader& header);
// The header fields from the first 20 bytes.
TexHeader ParseTexHeader(const uint8_t* bytes);
// LODs 0..8 with largeLod <= smallLod, aspect 0..6, a known format and a
// dataSize that covers the whole chain.
bool ValidTexHeader(const TexHeader& header);

// Decodes a whole .tex file held in memory into the image (its pixels
// allocated here): format 10 becomes 24-bit RGB, the others 32-bit RGBA.
// False, with the image untouched, when the header is invalid or the bytes
// do not hold the declared chain.
bool DecodeTexFile(const uint8_t* bytes, size_t size, TexImage* image);
// Decodes a ".big.tga" file held in memory: uncompressed 24- or 32-bit true
// colour, 1..4096 texels a side; the rows turned top row first, RGB(A) order.
bool DecodeBigTga(const uint8_t* bytes, size_t size, TexImage* image);

// The path copied into image->name, the file opened with TryOpenFile (so a
// missing file only fails) and decoded. 1 on success, 0 on any failure.
uint8_t ReadTexFile(const char* path, TexImage* image);
uint8_t ReadBigTga(const char* path, TexImage* image);
// With TxtSize 1 in gGameConfig, "%s.big.tga" of the path first; when that
// was not tried or failed, the .tex file itself.
uint8_t ReadImage(const char* path, TexImage* image);
