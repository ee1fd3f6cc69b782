// Placeholders of the Glide build's mesh renderers until they are built:
// meshes draw nothing.
#include "render/Mesh.h"

void Mesh::Draw(const Camera& camera, const Vec3& light, int headlights) {}
void Mesh::DrawFaces(const Camera& camera, const void* unused) {}
