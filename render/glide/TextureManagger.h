// The Glide build's texture manager: every texture lives in the memory of
// the board's first texture unit. Texture indices are handed out in load
// order; each texture's mip chain goes to the next free address (never
// across the 2 MB line, which the board's texture addressing cannot span);
// up to 100 texel images stay in host memory for the textures the game
// paints into (car dirt, shadows). One static instance, gTextureManagger.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/glide/Glide.h"
#include "render/Rasteriser.h"  // gHalveNextTexture, the one-shot half-size request

constexpr int MAX_TEXTURES = 100;  // texture indices 0..99
constexpr int MAX_IMAGES = 100;    // image ids 0..99

// The texture-coordinate ranges Select hands back: s, and t negated (the
// board's rows run the other way from the game's v).
struct TexScales {
  float s;
  float t;
};

class TextureManagger {
 public:
  // The texture unit's range from the board; halfSize is
  // Rasteriser::halfSizeTextures. The first call (no texture loaded) starts
  // the free address at the bottom; a later call with textures loaded keeps
  // them, their images and the free address.
  void Init(int halfSize);
  // Frees every cached image; current none; counts 0; the free address
  // back at the bottom of texture memory.
  void FreeAll();
  // At the end of every frame, so that the next Select sources again.
  void ForgetCurrent() { current = CURRENT_FORGOTTEN; }
  // Makes the texture current (sources it when it is not already). An
  // index outside the loaded ones logs "MTextureERROR" and uses 0. With
  // nothing loaded it sources nothing and returns (256, -256).
  TexScales Select(int index);

  // The index of the loaded texture; -1 after the fatal path (a missing
  // file, a bad header or length, all slots or texture memory used), the
  // count unchanged.
  int LoadTexture(const char* path);
  // Loads the file into an existing index 0..99 (the count unchanged): at
  // its own address when it fits there, else at the next free address.
  // 1, or 0 after the fatal path.
  uint8_t ReloadTexture(const char* path, int index);
  // The texels stay in host memory, for pixel work. Returns the new image
  // count (the first image loaded returns 1); 0 after the fatal path.
  uint8_t LoadImage(const char* path);
  // Replaces the texels of an image loaded before (id below the image
  // count); 1, or 0 (nothing changed) for any other id or a failed read.
  uint8_t LoadImageToId(const char* path, int image);
  // pixels: width x width 16-bit texels of the format, width 256 or 8. The
  // texture points at the caller's pixels (they are not copied) and may
  // halve them in place. Returns the index; -1 for other sizes, all slots
  // used or texture memory full.
  int CreateTexture(int format, const void* pixels, int width, int height);
  // New pixels (as CreateTexture's) for a loaded index; other indices are ignored.
  void UpdateTexture(int format, const void* pixels, int index, int width, int height);
  // Downloads an image's texels into a loaded texture index.
  void UploadImage(int image, int texture);
  // The image's texels; nullptr for an id never loaded.
  void* GetImagePixels(int image);
  // The 16-bit texel at a byte offset inside the image's texels; offsets
  // outside them store nothing and read 0.
  void SetImagePixel(int image, int byteOffset, uint32_t value);
  uint32_t GetImagePixel(int image, int byteOffset);
  // The image's largest level in texels; 1 when the image has texels, else 0
  // with both 0.
  int GetImageSize(int image, int* width, int* height);

  int TextureCount() const { return textureCount; }
  int ImageCount() const { return imageCount; }
  int Current() const { return current; }
  FxU32 NextFreeAddress() const { return nextFree; }
  // Where the texture's chain starts in texture memory.
  FxU32 TextureAddress(int index) const;
  // True for a loaded index whose texels were made as an alpha mask
  // (CreateTexture or UpdateTexture with ARGB 8-3-3-2, the menu's glyph
  // sheets): their alpha is inverted, 255 where nothing is drawn.
  bool IsAlphaMask(int index) const;

  // Rasteriser::halfSizeTextures, handed over by Init.
  int halfSizeTextures = 0;

 private:
  enum : int { CURRENT_NONE = -1, CURRENT_FORGOTTEN = -2 };

  struct TextureSlot {
    float sScale = 256.0f;  // texels along s and t
    float tScale = 256.0f;
    FxU32 address = 0;      // start of the chain in texture memory
    FxU32 room = 0;         // bytes reserved there; 0 = never placed
    int32_t size = 0;       // bytes of texel data
    GrTexInfo info;         // data: the host texels, or nullptr once downloaded
    bool alphaMask = false;  // made by CreateTexture or UpdateTexture in ARGB 8-3-3-2
  };
  struct ImageSlot {
    int32_t size = 0;       // bytes of texels
    GrTexInfo info;         // data points into pixels
    std::unique_ptr<uint8_t[]> pixels;
    int sScale = 256;
    int tScale = 256;
  };
  struct FileTexture;

  bool ReadFile(const char* path, const char* failure, FileTexture* out);
  void TakeFile(TextureSlot* slot, const FileTexture& file);
  void StoreImage(ImageSlot* image, FileTexture* file);
  bool Place(TextureSlot* slot);
  bool SetSquare(TextureSlot* slot, int format, const void* pixels, int width, int height, bool halve);
  void Source(int index);
  uint8_t* ImageTexel(int image, int byteOffset);

  TextureSlot textures[MAX_TEXTURES];
  ImageSlot images[MAX_IMAGES];
  FxU32 nextFree = 0;
  int textureCount = 0;
  int imageCount = 0;
  int current = CURRENT_NONE;
  FxU32 tmuMinimum = 0;
  FxU32 tmuSize = 0;
};

extern TextureManagger gTextureManagger;
