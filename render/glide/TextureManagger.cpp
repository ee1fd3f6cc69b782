// The Glide build's texture manager (see TextureManagger.h). Texture files
// are read whole and checked (header and length) before anything is kept;
// a failed read, or a load past the slots or the texture memory, takes the
// fatal path and leaves the counts as they were.
#include "render/glide/TextureManagger.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/Files.h"
#include "core/Log.h"
#include "render/TexFile.h"

TextureManagger gTextureManagger;
int gHalveNextTexture = 0;

namespace {

const char kLoadFailed[] = "loadtexture - Could not load texture.";
const char kJustLoadFailed[] = "justload - Could not load texture.";
const char kLoadToIdFailed[] = " loadtoid - Could not load texture.";

// Texture addresses cannot run across this line: a chain that would is
// started on it instead.
constexpr FxU32 kTwoMegabytes = 0x200000;
constexpr int kEvenOdd = GR_MIPMAPLEVELMASK_BOTH;
constexpr float kNothingScale = 256.0f;

// Texture-coordinate ranges by aspect code (s along the width, t down).
const int kAspectS[TEX_MAX_ASPECT + 1] = {256, 256, 256, 256, 128, 64, 32};
const int kAspectT[TEX_MAX_ASPECT + 1] = {32, 64, 128, 256, 256, 256, 256};

FxU32 ClearOfTwoMegabytes(FxU32 start, FxU32 required) {
  return start < kTwoMegabytes && required > kTwoMegabytes - start ? kTwoMegabytes : start;
}

}  // namespace

// A texture file as read: the (possibly halved) chain and its host texels.
struct TextureManagger::FileTexture {
  GrTexInfo info;
  int32_t size = 0;  // bytes of texel data in texture memory
  std::unique_ptr<uint8_t[]> texels;
};

void TextureManagger::Init(int halfSize) {
  halfSizeTextures = halfSize;
  tmuMinimum = grTexMinAddress(0);
  const FxU32 top = grTexMaxAddress(0);
  tmuSize = top > tmuMinimum ? top - tmuMinimum : 0;
  // A re-open with textures loaded keeps them where they are.
  if (textureCount == 0) nextFree = tmuMinimum;
  LogPrint("TextureManagger: init, card texture memory: %d Mb\n", int(tmuSize >> 20));
}

void TextureManagger::FreeAll() {
  for (ImageSlot& image : images) image = ImageSlot{};
  for (TextureSlot& texture : textures) texture = TextureSlot{};
  current = CURRENT_NONE;
  textureCount = 0;
  imageCount = 0;
  nextFree = tmuMinimum;
}

FxU32 TextureManagger::TextureAddress(int index) const {
  return index >= 0 && index < MAX_TEXTURES ? textures[index].address : 0;
}

bool TextureManagger::IsAlphaMask(int index) const {
  return index >= 0 && index < textureCount && textures[index].alphaMask;
}

TexScales TextureManagger::Select(int index) {
  if (current == CURRENT_NONE || textureCount == 0) return {kNothingScale, -kNothingScale};
  if (index != current) {
    if (index < 0 || index >= textureCount) {
      LogPrint("MTextureERROR: %d\tMAX:%d\n", index, textureCount);
      index = 0;
    }
    Source(index);
  }
  return {textures[current].sScale, -textures[current].tScale};
}

void TextureManagger::Source(int index) {
  current = index;
  grTexSource(0, textures[index].address, kEvenOdd, &textures[index].info);
}

// Reads and checks the whole file; the one-shot halving request is used up.
// A failure is reported on the fatal path (the file layer names a missing
// file itself).
bool TextureManagger::ReadFile(const char* path, const char* failure, FileTexture* out) {
  const bool halve = halfSizeTextures != 0 && gHalveNextTexture != 0;
  gHalveNextTexture = 0;
  DataFile* file = OpenFile(path, FILE_READ);
  if (file == nullptr) return false;
  int32_t fileSize = 0;
  const std::unique_ptr<char[]> bytes(ReadWholeFile(file, &fileSize));
  CloseFile(file);
  TexHeader header{};
  if (bytes != nullptr && fileSize >= TEX_HEADER_BYTES) {
    header = ParseTexHeader(reinterpret_cast<const uint8_t*>(bytes.get()));
  }
  if (bytes == nullptr || fileSize < TEX_HEADER_BYTES || !ValidTexHeader(header) ||
      fileSize - TEX_HEADER_BYTES < header.dataSize) {
    FatalError(failure);
    return false;
  }
  GrTexInfo& info = out->info;
  info.smallLod = header.smallLod;
  info.largeLod = header.largeLod;
  info.aspectRatio = header.aspect;
  info.format = header.format;
  out->size = header.dataSize;
  int32_t skip = 0;
  // Only a chain with a level below its top can lose the top.
  if (halve && header.largeLod < 2 && header.smallLod > header.largeLod) {
    const FxU32 whole = grTexTextureMemRequired(kEvenOdd, &info);
    info.largeLod += 1;
    const FxU32 halved = grTexTextureMemRequired(kEvenOdd, &info);
    skip = int32_t(whole - halved);  // the top level: at least 16 x 128 texels, a multiple of 8 bytes
    out->size = int32_t(halved);
  }
  // Host texels stay packed; texture memory rounds each level up, so the
  // buffer is the larger of the two, zero-filled past the file's texels.
  const int32_t kept = header.dataSize - skip;
  const size_t buffer = size_t(std::max(kept, out->size));
  out->texels.reset(new (std::nothrow) uint8_t[buffer]());
  if (out->texels == nullptr) {
    FatalError(failure);
    return false;
  }
  std::memcpy(out->texels.get(), bytes.get() + TEX_HEADER_BYTES + skip, size_t(kept));
  info.data = out->texels.get();
  out->size = int32_t(buffer);
  return true;
}

// Downloads the slot's chain and sources it: at its own place when the chain
// fits there, else from the next free address. False, with nothing
// downloaded, when texture memory has no room left.
bool TextureManagger::Place(TextureSlot* slot) {
  const FxU32 required = grTexTextureMemRequired(kEvenOdd, &slot->info);
  if (required == 0) return false;
  const bool fits = slot->room != 0 && required <= slot->room &&
                    ClearOfTwoMegabytes(slot->address, required) == slot->address;
  if (!fits) {
    const FxU32 start = ClearOfTwoMegabytes(nextFree, required);
    const FxU32 end = tmuMinimum + tmuSize;
    if (start > end || required > end - start) return false;
    slot->address = start;
    slot->room = required;
    nextFree = start + required;
  }
  grTexDownloadMipMap(0, slot->address, kEvenOdd, &slot->info);
  grTexSource(0, slot->address, kEvenOdd, &slot->info);
  // The texels now live in texture memory; the host copy is the caller's.
  slot->info.data = nullptr;
  return true;
}

void TextureManagger::TakeFile(TextureSlot* slot, const FileTexture& file) {
  slot->info = file.info;
  slot->alphaMask = false;
  slot->size = file.size;
  slot->sScale = float(kAspectS[file.info.aspectRatio]);
  slot->tScale = float(kAspectT[file.info.aspectRatio]);
}

int TextureManagger::LoadTexture(const char* path) {
  if (textureCount >= MAX_TEXTURES) {
    gHalveNextTexture = 0;
    FatalError(kLoadFailed);
    return -1;
  }
  FileTexture file;
  if (!ReadFile(path, kLoadFailed, &file)) return -1;
  const int index = textureCount;
  TextureSlot& slot = textures[index];
  slot = TextureSlot{};
  TakeFile(&slot, file);
  if (!Place(&slot)) {
    slot = TextureSlot{};
    FatalError(kLoadFailed);
    return -1;
  }
  current = index;
  ++textureCount;
  return index;
}

uint8_t TextureManagger::ReloadTexture(const char* path, int index) {
  if (index < 0 || index >= MAX_TEXTURES) {
    gHalveNextTexture = 0;
    LogPrint("TextureManagger: reload into %d refused\n", index);
    return 0;
  }
  FileTexture file;
  if (!ReadFile(path, kLoadFailed, &file)) return 0;
  TextureSlot& slot = textures[index];
  const TextureSlot before = slot;
  TakeFile(&slot, file);
  if (!Place(&slot)) {
    slot = before;
    FatalError(kLoadFailed);
    return 0;
  }
  current = index;
  return 1;
}

uint8_t TextureManagger::LoadImage(const char* path) {
  FileTexture file;
  if (imageCount >= MAX_IMAGES) {
    gHalveNextTexture = 0;
    FatalError(kLoadFailed);
  } else if (ReadFile(path, kLoadFailed, &file)) {
    StoreImage(&images[imageCount], &file);
    return uint8_t(++imageCount);
  }
  FatalError(kJustLoadFailed);
  return 0;
}

uint8_t TextureManagger::LoadImageToId(const char* path, int image) {
  if (image < 0 || image >= imageCount) {
    gHalveNextTexture = 0;
    LogPrint("TextureManagger: image %d was never loaded (%d images)\n", image, imageCount);
    return 0;
  }
  FileTexture file;
  if (!ReadFile(path, kLoadToIdFailed, &file)) return 0;
  StoreImage(&images[image], &file);
  return 1;
}

void TextureManagger::StoreImage(ImageSlot* image, FileTexture* file) {
  image->size = file->size;
  image->info = file->info;
  image->pixels = std::move(file->texels);
  image->sScale = kAspectS[file->info.aspectRatio];
  image->tScale = kAspectT[file->info.aspectRatio];
}

// A square of width x width 16-bit texels, 256 or 8 a side, as the slot's
// single-level chain; halved in place to 128 x 128 when asked.
bool TextureManagger::SetSquare(TextureSlot* slot, int format, const void* pixels, int width,
                                int height, bool halve) {
  if (pixels == nullptr || width != height || (width != 256 && width != 8)) {
    LogPrint("TextureManagger: a %d x %d texture is not supported\n", width, height);
    return false;
  }
  int lod = width == 256 ? 0 : 5;
  int side = width;
  if (halve && width == 256) {
    // Every second texel of every second row; each kept texel moves to an
    // earlier place, so the pass can run over the caller's own buffer.
    auto* texels = static_cast<uint16_t*>(const_cast<void*>(pixels));
    side = 128;
    for (int row = 0; row < side; ++row) {
      for (int column = 0; column < side; ++column) {
        texels[row * side + column] = texels[(row * 2) * width + column * 2];
      }
    }
    lod = 1;
  }
  slot->info = GrTexInfo{lod, lod, 3, format, pixels};
  slot->alphaMask = format == GR_TEXFMT_ARGB_8332;
  slot->size = side * side * 2;
  slot->sScale = 256.0f;
  slot->tScale = 256.0f;
  return true;
}

int TextureManagger::CreateTexture(int format, const void* pixels, int width, int height) {
  const bool halve = halfSizeTextures != 0 && gHalveNextTexture != 0;
  gHalveNextTexture = 0;
  if (textureCount >= MAX_TEXTURES) {
    LogPrint("TextureManagger: no texture slot left\n");
    return -1;
  }
  const int index = textureCount;
  TextureSlot& slot = textures[index];
  slot = TextureSlot{};
  if (!SetSquare(&slot, format, pixels, width, height, halve)) return -1;
  if (!Place(&slot)) {
    slot = TextureSlot{};
    LogPrint("TextureManagger: texture memory full\n");
    return -1;
  }
  current = index;
  ++textureCount;
  return index;
}

void TextureManagger::UpdateTexture(int format, const void* pixels, int index, int width,
                                    int height) {
  const bool halveAsked = halfSizeTextures != 0 && gHalveNextTexture != 0;
  gHalveNextTexture = 0;
  if (index < 0 || index >= textureCount) {
    LogPrint("TextureManagger: update of texture %d refused\n", index);
    return;
  }
  TextureSlot& slot = textures[index];
  const TextureSlot before = slot;
  const bool halve = halveAsked && width == 256 && slot.info.smallLod == 1;
  if (!SetSquare(&slot, format, pixels, width, height, halve)) return;
  if (!Place(&slot)) {
    slot = before;
    LogPrint("TextureManagger: texture memory full\n");
    return;
  }
  current = index;
}

void TextureManagger::UploadImage(int image, int texture) {
  if (image < 0 || image >= imageCount || images[image].pixels == nullptr || texture < 0 ||
      texture >= textureCount) {
    LogPrint("TextureManagger: upload of image %d into texture %d refused\n", image, texture);
    return;
  }
  const ImageSlot& source = images[image];
  TextureSlot& slot = textures[texture];
  const TextureSlot before = slot;
  slot.size = source.size;
  slot.info = source.info;
  slot.info.data = source.pixels.get();
  slot.alphaMask = false;
  slot.sScale = float(source.sScale);
  slot.tScale = float(source.tScale);
  if (!Place(&slot)) {
    slot = before;
    LogPrint("TextureManagger: texture memory full\n");
    return;
  }
  current = texture;
}

void* TextureManagger::GetImagePixels(int image) {
  return image >= 0 && image < imageCount ? images[image].pixels.get() : nullptr;
}

uint8_t* TextureManagger::ImageTexel(int image, int byteOffset) {
  uint8_t* pixels = static_cast<uint8_t*>(GetImagePixels(image));
  if (pixels == nullptr || byteOffset < 0 || byteOffset > images[image].size - 2) return nullptr;
  return pixels + byteOffset;
}

void TextureManagger::SetImagePixel(int image, int byteOffset, uint32_t value) {
  uint8_t* texel = ImageTexel(image, byteOffset);
  if (texel == nullptr) return;
  texel[0] = uint8_t(value);
  texel[1] = uint8_t(value >> 8);
}

uint32_t TextureManagger::GetImagePixel(int image, int byteOffset) {
  const uint8_t* texel = ImageTexel(image, byteOffset);
  return texel != nullptr ? uint32_t(texel[0] | texel[1] << 8) : 0;
}

int TextureManagger::GetImageSize(int image, int* width, int* height) {
  *width = 0;
  *height = 0;
  if (GetImagePixels(image) == nullptr) return 0;
  TexLevelSize(images[image].info.aspectRatio, images[image].info.largeLod, width, height);
  return 1;
}
