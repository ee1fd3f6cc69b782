#include "support/ScreenPolygonRecorder.h"

#include "render/Rasteriser.h"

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

void Rasteriser::SetSortGroup(int code) { screen_polygons::gSortGroup = code; }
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
int Rasteriser::GetImageCount() { return 0; }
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
