// Placeholders of the Glide build's texture memory until it is built: no
// texture loads, every count stays 0.
#include "render/Rasteriser.h"
#include "render/glide/GlideBackEnd.h"

TextureManagger gTextureManagger;

void TextureManagger::Init(int halfSize) {}
void TextureManagger::ForgetCurrent() {}

int Rasteriser::GetTextureCount() { return 0; }
int Rasteriser::LoadTexture(const char* path) { return 0; }
uint8_t Rasteriser::ReloadTexture(const char* path, int index) { return 0; }
int Rasteriser::GetImageCount() { return 0; }
uint8_t Rasteriser::LoadImage(const char* path) { return 0; }
uint8_t Rasteriser::LoadImageToId(const char* path, int id) { return 0; }
void Rasteriser::UploadImage(int id, int texture) {}
void* Rasteriser::GetImagePixels(int id) { return nullptr; }
void Rasteriser::SetImagePixel(int id, int offset, uint32_t texel) {}
uint32_t Rasteriser::GetImagePixel(int id, int offset) { return 0; }
int Rasteriser::GetImageSize(int id, int* width, int* height) {
  *width = 0;
  *height = 0;
  return 0;
}
int Rasteriser::CreateTexture(int texelFormat, const void* pixels, int width, int height) {
  return 0;
}
void Rasteriser::UpdateTexture(int texelFormat, const void* pixels, int index, int width,
                               int height) {}
void Rasteriser::FreeAllTextures() {}
