// The recorder's bodies; the operations it does not record are in
// RecordingRasteriserIdle.cpp.
#include "support/GlideRasteriserRecorder.h"

#include "render/Mesh.h"
#include "render/Rasteriser.h"

namespace glide_rasteriser {

std::vector<Polygon> polygons;
std::vector<Texture> textures;
std::vector<Image> images;

void Reset() {
  polygons.clear();
  textures.clear();
  images.clear();
}

namespace {

void Keep(const char* call, int count, const RasterVertex* vertices, int texture) {
  polygons.push_back({call, texture, std::vector<RasterVertex>(vertices, vertices + count)});
}

void KeepTexture(const char* call, int index, int format, const void* pixels, int width,
                 int height) {
  const uint16_t* texels = static_cast<const uint16_t*>(pixels);
  textures.push_back({call, index, format, width, height,
                      std::vector<uint16_t>(texels, texels + width * height)});
}

Image* ImageAt(int id) {
  return id >= 0 && id < static_cast<int>(images.size()) ? &images[id] : nullptr;
}

}  // namespace

}  // namespace glide_rasteriser

using namespace glide_rasteriser;

void Rasteriser::SetSortGroup(int) {}
void Rasteriser::DrawTriangle(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                              int texture) {
  const RasterVertex v[3] = {*a, *b, *c};
  Keep("DrawTriangle", 3, v, texture);
}
void Rasteriser::DrawTranslucentTriangle(const RasterVertex* a, const RasterVertex* b,
                                         const RasterVertex* c, int texture) {
  const RasterVertex v[3] = {*a, *b, *c};
  Keep("DrawTranslucentTriangle", 3, v, texture);
}
void Rasteriser::DrawQuad(int count, const RasterVertex* vertices, int texture, int reserved,
                          uint8_t translucent) {
  Keep("DrawQuad", count, vertices, texture);
}
void Rasteriser::DrawPoint(const RasterVertex*) {}
void Rasteriser::DrawPolygon(int count, const RasterVertex* vertices, int texture) {
  Keep("DrawPolygon", count, vertices, texture);
}
void Rasteriser::DrawScreenPolygon(int count, const RasterVertex* vertices, int texture) {
  Keep("DrawScreenPolygon", count, vertices, texture);
}
void Rasteriser::DrawClippedPolygon(int count, const RasterVertex* vertices, int texture) {
  Keep("DrawClippedPolygon", count, vertices, texture);
}
int Rasteriser::GetTextureCount() { return static_cast<int>(textures.size()); }
int Rasteriser::LoadTexture(const char*) { return GetTextureCount(); }
int Rasteriser::GetImageCount() { return static_cast<int>(images.size()); }
void* Rasteriser::GetImagePixels(int id) {
  Image* image = ImageAt(id);
  return image != nullptr ? image->texels.data() : nullptr;
}
void Rasteriser::SetImagePixel(int id, int offset, uint32_t texel) {
  Image* image = ImageAt(id);
  if (image != nullptr && offset >= 0 && offset / 2 < static_cast<int>(image->texels.size())) {
    image->texels[offset / 2] = static_cast<uint16_t>(texel);
  }
}
uint32_t Rasteriser::GetImagePixel(int id, int offset) {
  Image* image = ImageAt(id);
  if (image == nullptr || offset < 0 || offset / 2 >= static_cast<int>(image->texels.size())) return 0;
  return image->texels[offset / 2];
}
int Rasteriser::GetImageSize(int id, int* width, int* height) {
  Image* image = ImageAt(id);
  *width = image != nullptr ? image->width : 0;
  *height = image != nullptr ? image->height : 0;
  return image != nullptr && !image->texels.empty() ? 1 : 0;
}
int Rasteriser::CreateTexture(int texelFormat, const void* pixels, int width, int height) {
  const int index = GetTextureCount();
  KeepTexture("CreateTexture", index, texelFormat, pixels, width, height);
  return index;
}
void Rasteriser::UpdateTexture(int texelFormat, const void* pixels, int index, int width,
                               int height) {
  KeepTexture("UpdateTexture", index, texelFormat, pixels, width, height);
}

void Mesh::Draw(const Camera& camera, const Vec3& light, int headlights) {}
void Mesh::DrawFaces(const Camera& camera, const void* unused) {}
