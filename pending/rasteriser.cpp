// Placeholders for the rasteriser (Rasteriser and its OpenGL back end,
// DisplaySettings) and the camera and view configuration (ReadViewConfig).
// Start reports success so the program runs its whole path without a display.

#include "pending/Pending.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"

float gScreenWidth = 640.0f;
float gScreenHeight = 480.0f;
float gScreenHalfWidth = 320.0f;
float gScreenHalfHeight = 240.0f;
float gNearPlane = 1.0f;
float gFarPlane = 2736.0f;

Rasteriser::Rasteriser() : notReady(1), halfSizeTextures(0) {}
int Rasteriser::Start() {
  PENDING_NOTICE("rasteriser");
  notReady = 0;
  return 1;
}
void Rasteriser::Kill(int how) { notReady = 1; }
void Rasteriser::SetDisplayMode(uint8_t menu) { notReady = 0; }
int Rasteriser::ChangeResolution(int width, int height, int bits) { return 1; }
void Rasteriser::SetViewAngle(float degrees) {}
void Rasteriser::Deactivate() { notReady = 1; }
void Rasteriser::UnloadHook() {}
void Rasteriser::Clear() {}
void Rasteriser::SetClearColour(uint32_t packedColour) {}
void Rasteriser::SetFog(int on, uint32_t packedColour) {}
void Rasteriser::SetRenderMode(int mode) {}
void Rasteriser::Flush(int tag) {}
void Rasteriser::FlushAndSwap() {}
void Rasteriser::SetSortGroup(int code) {}
void Rasteriser::SetDepthTest(int on) {}
void Rasteriser::SetBlend(int on) {}
void Rasteriser::SetAlphaTest(int on) {}
void Rasteriser::SetMipMapping(int on) {}
void Rasteriser::SetDrawFlag(int on) {}
void Rasteriser::BeginTranslucent(int n) {}
void Rasteriser::DrawTriangle(const RasterVertex*, const RasterVertex*, const RasterVertex*, int) {}
void Rasteriser::DrawTranslucentTriangle(const RasterVertex*, const RasterVertex*,
                                         const RasterVertex*, int) {}
void Rasteriser::DrawQuad(int, const RasterVertex*, int, int, uint8_t) {}
void Rasteriser::DrawLine(const RasterVertex*, const RasterVertex*) {}
void Rasteriser::DrawPoint(const RasterVertex*) {}
void Rasteriser::DrawPolygon(int, const RasterVertex*, int) {}
void Rasteriser::DrawScreenPolygon(int, const RasterVertex*, int) {}
void Rasteriser::DrawClippedPolygon(int, const RasterVertex*, int) {}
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
int Rasteriser::CreateTexture(int, const void*, int, int) { return 0; }
void Rasteriser::UpdateTexture(int, const void*, int, int, int) {}
void Rasteriser::FreeAllTextures() {}
void Rasteriser::ShowPicture(const char* path) {}
void Rasteriser::DrawImage(const uint8_t* rgb, int width, int height) {}
void Rasteriser::Screenshot() {}

DisplaySettings::DisplaySettings() = default;
DisplaySettings::~DisplaySettings() = default;

void ReadViewConfig() {}
