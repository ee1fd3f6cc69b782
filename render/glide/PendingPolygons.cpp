// Placeholders of the Glide build's vertices and sorted polygon buffer until
// they are built: nothing is drawn.
#include "render/Rasteriser.h"
#include "render/glide/GlideBackEnd.h"

SortBuffer gSortBuffer;

bool SortBuffer::HasRecords() const { return false; }
void SortBuffer::Flush() {}
void SortBuffer::Empty() {}
void SortBuffer::ResetGroupKey() {}

void Rasteriser::SetSortGroup(int code) {}
void Rasteriser::DrawTriangle(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                              int texture) {}
void Rasteriser::DrawTranslucentTriangle(const RasterVertex* a, const RasterVertex* b,
                                         const RasterVertex* c, int texture) {}
void Rasteriser::DrawQuad(int count, const RasterVertex* vertices, int texture, int reserved,
                          uint8_t translucent) {}
void Rasteriser::DrawLine(const RasterVertex* a, const RasterVertex* b) {}
void Rasteriser::DrawPoint(const RasterVertex* v) {}
void Rasteriser::DrawPolygon(int count, const RasterVertex* vertices, int texture) {}
void Rasteriser::DrawScreenPolygon(int count, const RasterVertex* vertices, int texture) {}
void Rasteriser::DrawClippedPolygon(int count, const RasterVertex* vertices, int texture) {}
