// The Rasteriser's texture, image, picture and screenshot operations in the
// OpenGL build. Before Rasteriser::Start and after Rasteriser::Kill there is
// no texture manager: every operation then does nothing and returns its
// failure value.
#include "render/Rasteriser.h"
#include "render/opengl/Opengl.h"
#include "render/opengl/Picture.h"
#include "render/opengl/PolygonManager.h"
#include "render/opengl/TextureManagger.h"

namespace {

constexpr int TEXEL_ALPHA_MASK = 8;  // the loader inverts these textures' alpha

// Opaque quads of an alpha mask (the menu's glyph sheets) keep their letters,
// not the space around them.
void MarkAlphaMask(int index, int texelFormat) {
  if (index >= 0 && gPolygonManager != nullptr) {
    gPolygonManager->SetTextureAlphaInverted(index, texelFormat == TEXEL_ALPHA_MASK);
  }
}

}  // namespace

int Rasteriser::GetTextureCount() {
  return gTextureManagger != nullptr ? gTextureManagger->TextureCount() : 0;
}

int Rasteriser::LoadTexture(const char* path) {
  return gTextureManagger != nullptr ? gTextureManagger->LoadTexture(path) : 0;
}

uint8_t Rasteriser::ReloadTexture(const char* path, int index) {
  return gTextureManagger != nullptr ? gTextureManagger->ReloadTexture(path, index) : 0;
}

int Rasteriser::GetImageCount() {
  return gTextureManagger != nullptr ? gTextureManagger->ImageCount() : 0;
}

uint8_t Rasteriser::LoadImage(const char* path) {
  return gTextureManagger != nullptr ? gTextureManagger->LoadImage(path) : 0;
}

uint8_t Rasteriser::LoadImageToId(const char* path, int id) {
  return gTextureManagger != nullptr ? gTextureManagger->LoadImageToId(path, id) : 0;
}

void Rasteriser::UploadImage(int id, int texture) {
  if (gTextureManagger != nullptr) gTextureManagger->UploadImage(id, texture);
}

void* Rasteriser::GetImagePixels(int id) {
  return gTextureManagger != nullptr ? gTextureManagger->GetImagePixels(id) : nullptr;
}

void Rasteriser::SetImagePixel(int id, int offset, uint32_t texel) {
  if (gTextureManagger != nullptr) gTextureManagger->SetImagePixel(id, offset, texel);
}

uint32_t Rasteriser::GetImagePixel(int id, int offset) {
  return gTextureManagger != nullptr ? gTextureManagger->GetImagePixel(id, offset) : 0;
}

int Rasteriser::GetImageSize(int id, int* width, int* height) {
  if (gTextureManagger != nullptr) return gTextureManagger->GetImageSize(id, width, height);
  *width = 0;
  *height = 0;
  return 0;
}

// The pixels are 32-bit RGBA; the format only marks alpha masks. -1 when no
// texture was made.
int Rasteriser::CreateTexture(int texelFormat, const void* pixels, int width, int height) {
  const int index =
      gTextureManagger != nullptr ? gTextureManagger->CreateTexture(pixels, width, height) : -1;
  MarkAlphaMask(index, texelFormat);
  return index;
}

void Rasteriser::UpdateTexture(int texelFormat, const void* pixels, int index, int width,
                               int height) {
  if (gTextureManagger == nullptr) return;
  gTextureManagger->UpdateTexture(pixels, index, width, height);
  MarkAlphaMask(index, texelFormat);
}

void Rasteriser::FreeAllTextures() {
  if (gTextureManagger != nullptr) gTextureManagger->FreeAll();
  if (gPolygonManager != nullptr) gPolygonManager->ClearTextureAlphaInverted();
}

void Rasteriser::ShowPicture(const char* path) {
  if (gTextureManagger == nullptr || gPolygonManager == nullptr || gOpengl == nullptr) return;
  gPolygonManager->Reset();
  // The race display stretches the picture over the whole window, whose size
  // follows the chosen resolution (512 x 384 to 1280 x 1024, not all 4:3);
  // the menu's display is the picture's own size, scaled as the window is.
  if (gTextureManagger->MenuMode() != 0) {
    ShowPictureFile(path, float(gOpengl->windowWidth) / float(gOpengl->width),
                    float(gOpengl->windowHeight) / float(gOpengl->height));
    return;
  }
  ShowPictureFile(path, float(gOpengl->windowWidth) / RAW_PICTURE_WIDTH,
                  float(gOpengl->windowHeight) / RAW_PICTURE_HEIGHT);
}

void Rasteriser::DrawImage(const uint8_t* rgb, int width, int height) {
  if (gTextureManagger == nullptr || gOpengl == nullptr || rgb == nullptr || width <= 0 ||
      height <= 0) {
    return;
  }
  DrawRgbImage(rgb, width, height, float(gOpengl->windowWidth) / float(gOpengl->width),
               float(gOpengl->windowHeight) / float(gOpengl->height));
}

// Taken by the next buffer swap, so the file holds the frame then shown.
void Rasteriser::Screenshot() {
  if (gTextureManagger != nullptr) MarkScreenshot();
}
