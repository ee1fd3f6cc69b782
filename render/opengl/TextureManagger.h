// The OpenGL texture manager: owns the texture objects, hands out texture
// indices in load order and keeps the ImageCache (texture images held in
// memory for pixel work, such as the car dirt). The Rasteriser's texture,
// image, picture and screenshot operations are its front (RasteriserTextures.cpp).
#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "render/TexFile.h"

constexpr int MAX_TEXTURES = 100;  // texture indices 0..99
constexpr int MAX_IMAGES = 100;    // image ids 0..99

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
// The anisotropy mipmapped textures ask for where the driver is given it
// (gHasAnisotropic).
constexpr float TEXTURE_ANISOTROPY = 2.0f;

// The images kept in memory, slot = image id. Every cached image is 32-bit
// (red, green, blue, alpha bytes), whatever the file held.
class ImageCache {
 public:
  // The image with that id, or nullptr when the id was never loaded.
  TexImage* Find(int id);
  // The first slot without pixels, its id set; nullptr when all are in use.
  TexImage* FirstFree();
  // Moves the image's pixels, widened to 32 bits, into the slot; false when
  // the widening finds no memory.
  bool Store(TexImage* slot, TexImage* image);
  // Frees every image; ids start again at 0.
  void FreeAll();

 private:
  TexImage slots[MAX_IMAGES];
  int used = 0;  // slots 0..used-1 have been handed out since the last FreeAll
};

class TextureManagger {
 public:
  // Counts and names 0; wrap and filters those of the menu display until the
  // first Rasteriser::SetDisplayMode.
  TextureManagger();
  // Frees the cached images. The texture objects go with the GL context.
  ~TextureManagger();

  // Binds the GL texture name stored for the index; false (nothing bound)
  // when the index is outside 0..99 or holds no texture.
  bool Bind(int index) const;
  // The number of textures = the index the next load gets.
  int TextureCount() const { return textureCount; }
  int ImageCount() const { return imageCount; }
  // 1 in the menu display, 0 in the race display.
  uint8_t MenuMode() const { return menuMode; }

  // Set by Rasteriser::SetDisplayMode: menu flag, wrap of both axes
  // (GL_CLAMP_TO_EDGE or GL_REPEAT) and the filters of mipmapped textures.
  // They apply to textures uploaded from then on.
  void SetDisplay(uint8_t menu, GLint wrapMode, GLint magFilter, GLint minFilter);

  // The texture and image operations behind the Rasteriser's; each returns its
  // failure value (0, false, nullptr) without touching anything on bad input.
  int LoadTexture(const char* path);
  uint8_t ReloadTexture(const char* path, int index);
  uint8_t LoadImage(const char* path);
  uint8_t LoadImageToId(const char* path, int id);
  void UploadImage(int id, int texture);
  void* GetImagePixels(int id);
  void SetImagePixel(int id, int offset, uint32_t texel);
  uint32_t GetImagePixel(int id, int offset);
  int GetImageSize(int id, int* width, int* height);
  // pixels: width x height 32-bit RGBA texels, top row first.
  int CreateTexture(const void* pixels, int width, int height);
  void UpdateTexture(const void* pixels, int index, int width, int height);
  // Deletes every texture and cached image; indices and ids restart at 0.
  void FreeAll();

 private:
  void UploadPlain(int index, int width, int height, GLenum format, GLint internalFormat,
                   GLint magFilter, GLint minFilter, const void* pixels);
  void UploadMipmapped(int index, int width, int height, GLenum format, GLint internalFormat,
                       const void* pixels);
  void UploadImageOf(int index, const TexImage& image, bool mipmapped);
  void SetParameters(GLint magFilter, GLint minFilter);
  bool NewName(int index);

  ImageCache images;
  GLint mipMagFilter;  // filters of mipmapped textures
  GLint mipMinFilter;
  GLint plainFilter;   // both filters of textures without mipmaps: linear
  int textureCount = 0;
  int imageCount = 0;
  uint8_t menuMode = 1;  // 1 menu display, 0 race display
  GLint wrap;            // wrap mode of both axes
  GLuint names[MAX_TEXTURES] = {};  // GL texture name by index; 0 = none
};

// Created by Rasteriser::Start, deleted (and set to nullptr) by Rasteriser::Kill.
extern TextureManagger* gTextureManagger;

// The screenshot key only marks a capture (Rasteriser::Screenshot); every
// buffer swap (Rasteriser::FlushAndSwap, Rasteriser::Flush (-1)) calls this
// just before it swaps, so the file holds the frame that is then shown. Writes the next free "ts_N.tga" from the back
// buffer of that size when a capture is marked; otherwise does nothing.
void TakeMarkedScreenshot(int width, int height);
// True while a capture waits for the next swap.
bool ScreenshotMarked();
