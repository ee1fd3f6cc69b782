// The Rasteriser's texture and image operations in the Glide build, each the
// texture manager's.
#include "render/Rasteriser.h"
#include "render/glide/TextureManagger.h"

int Rasteriser::GetTextureCount() { return gTextureManagger.TextureCount(); }

int Rasteriser::LoadTexture(const char* path) { return gTextureManagger.LoadTexture(path); }

uint8_t Rasteriser::ReloadTexture(const char* path, int index) {
  return gTextureManagger.ReloadTexture(path, index);
}

int Rasteriser::GetImageCount() { return gTextureManagger.ImageCount(); }

uint8_t Rasteriser::LoadImage(const char* path) { return gTextureManagger.LoadImage(path); }

uint8_t Rasteriser::LoadImageToId(const char* path, int id) {
  return gTextureManagger.LoadImageToId(path, id);
}

void Rasteriser::UploadImage(int id, int texture) { gTextureManagger.UploadImage(id, texture); }

void* Rasteriser::GetImagePixels(int id) { return gTextureManagger.GetImagePixels(id); }

void Rasteriser::SetImagePixel(int id, int offset, uint32_t texel) {
  gTextureManagger.SetImagePixel(id, offset, texel);
}

uint32_t Rasteriser::GetImagePixel(int id, int offset) {
  return gTextureManagger.GetImagePixel(id, offset);
}

int Rasteriser::GetImageSize(int id, int* width, int* height) {
  return gTextureManagger.GetImageSize(id, width, height);
}

// pixels: 16-bit texels of the format, width x width, 256 or 8 a side.
int Rasteriser::CreateTexture(int texelFormat, const void* pixels, int width, int height) {
  return gTextureManagger.CreateTexture(texelFormat, pixels, width, height);
}

void Rasteriser::UpdateTexture(int texelFormat, const void* pixels, int index, int width,
                               int height) {
  gTextureManagger.UpdateTexture(texelFormat, pixels, index, width, height);
}

void Rasteriser::FreeAllTextures() { gTextureManagger.FreeAll(); }
