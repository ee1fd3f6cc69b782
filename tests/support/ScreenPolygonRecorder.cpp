#include "support/ScreenPolygonRecorder.h"

#include "render/Rasteriser.h"

extern const bool gGlideBuild = true;
int gHalveNextTexture = 0;

float gScreenWidth = 640.0f;
float gScreenHeight = 480.0f;
float gScreenHalfWidth = 320.0f;
float gScreenHalfHeight = 240.0f;

namespace screen_polygons {

std::vector<Submitted> gSubmitted;
std::vector<TextureLoad> gTextureLoads;

namespace {

int gSortGroup = 0;
int gTextureCount = 0;

void Keep(Kind kind, int texture, int count, const RasterVertex* vertices) {
  gSubmitted.push_back({kind, texture, gSortGroup, {vertices, vertices + count}});
}

void KeepThree(Kind kind, int texture, const RasterVertex* a, const RasterVertex* b,
               const RasterVertex* c) {
  gSubmitted.push_back({kind, texture, gSortGroup, {*a, *b, *c}});
}

}  // namespace

void Clear() {
  gSubmitted.clear();
  gTextureLoads.clear();
  gSortGroup = 0;
  gTextureCount = 0;
  gHalveNextTexture = 0;
}

}  // namespace screen_polygons

using screen_polygons::Keep;
using screen_polygons::KeepThree;

Rasteriser::Rasteriser() : notReady(0), halfSizeTextures(0) {}
int Rasteriser::Start() { return 1; }
void Rasteriser::Kill(int) { notReady = 1; }
void Rasteriser::SetDisplayMode(uint8_t) {}
int Rasteriser::ChangeResolution(int, int, int) { return 1; }
void Rasteriser::SetViewAngle(float) {}
void Rasteriser::Deactivate() {}
void Rasteriser::UnloadHook() {}
void Rasteriser::Clear() {}
void Rasteriser::SetClearColour(uint32_t) {}
void Rasteriser::SetFog(int, uint32_t) {}
void Rasteriser::SetRenderMode(int) {}
void Rasteriser::Flush(int) {}
void Rasteriser::FlushAndSwap() {}
void Rasteriser::SetSortGroup(int code) { screen_polygons::gSortGroup = code; }
void Rasteriser::SetDepthTest(int) {}
void Rasteriser::SetBlend(int) {}
void Rasteriser::SetAlphaTest(int) {}
void Rasteriser::SetMipMapping(int) {}
void Rasteriser::SetDrawFlag(int) {}
void Rasteriser::BeginTranslucent(int) {}
void Rasteriser::DrawTriangle(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                              int texture) {
  KeepThree(screen_polygons::TRIANGLE, texture, a, b, c);
}
void Rasteriser::DrawTranslucentTriangle(const RasterVertex* a, const RasterVertex* b,
                                         const RasterVertex* c, int texture) {
  KeepThree(screen_polygons::TRANSLUCENT_TRIANGLE, texture, a, b, c);
}
void Rasteriser::DrawQuad(int count, const RasterVertex* vertices, int texture, int, uint8_t) {
  Keep(screen_polygons::POLYGON, texture, count, vertices);
}
void Rasteriser::DrawLine(const RasterVertex*, const RasterVertex*) {}
void Rasteriser::DrawPoint(const RasterVertex* v) { Keep(screen_polygons::POINT, -1, 1, v); }
void Rasteriser::DrawPolygon(int count, const RasterVertex* vertices, int texture) {
  Keep(screen_polygons::POLYGON, texture, count, vertices);
}
void Rasteriser::DrawScreenPolygon(int count, const RasterVertex* vertices, int texture) {
  Keep(screen_polygons::SCREEN_POLYGON, texture, count, vertices);
}
void Rasteriser::DrawClippedPolygon(int count, const RasterVertex* vertices, int texture) {
  Keep(screen_polygons::CLIPPED_POLYGON, texture, count, vertices);
}
int Rasteriser::GetTextureCount() { return screen_polygons::gTextureCount; }
int Rasteriser::LoadTexture(const char* path) {
  screen_polygons::gTextureLoads.push_back({path, gHalveNextTexture != 0});
  gHalveNextTexture = 0;
  return ++screen_polygons::gTextureCount;
}
uint8_t Rasteriser::ReloadTexture(const char*, int) { return 1; }
int Rasteriser::GetImageCount() { return 0; }
uint8_t Rasteriser::LoadImage(const char*) { return 0; }
uint8_t Rasteriser::LoadImageToId(const char*, int) { return 0; }
void Rasteriser::UploadImage(int, int) {}
void* Rasteriser::GetImagePixels(int) { return nullptr; }
void Rasteriser::SetImagePixel(int, int, uint32_t) {}
uint32_t Rasteriser::GetImagePixel(int, int) { return 0; }
int Rasteriser::GetImageSize(int, int* width, int* height) {
  *width = 0;
  *height = 0;
  return 0;
}
int Rasteriser::CreateTexture(int, const void*, int, int) { return 0; }
void Rasteriser::UpdateTexture(int, const void*, int, int, int) {}
void Rasteriser::FreeAllTextures() {}
void Rasteriser::ShowPicture(const char*) {}
void Rasteriser::DrawImage(const uint8_t*, int, int) {}
void Rasteriser::Screenshot() {}
DisplaySettings::DisplaySettings() = default;
DisplaySettings::~DisplaySettings() = default;
void DisplaySettings::RestoreDesktop() {}
