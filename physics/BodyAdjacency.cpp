// The body mesh's vertex-to-face lists, built once the car's meshes are
// loaded; the car's normal recomputation averages each vertex's listed faces.

#include <cstdint>
#include <new>

#include "physics/CarPhysics.h"
#include "render/Mesh.h"

void CarPhysics::BuildAdjacency(int32_t vertexCount, const void* unused, int32_t faceCount,
                                const MeshFace* faces) {
  delete[] vertexFaces;
  vertexFaces = nullptr;
  meshVertexCount = vertexCount > 0 ? vertexCount : 0;
  if (meshVertexCount == 0) return;
  vertexFaces = new (std::nothrow) int16_t[meshVertexCount][VERTEX_FACE_SLOTS]();
  if (vertexFaces == nullptr) return;  // no lists: the normals keep their values
  // Face numbers are stored in 16 bits; the loader refuses larger bodies.
  const int32_t listedFaces = faceCount < INT16_MAX ? faceCount : INT16_MAX;
  for (int32_t f = 0; faces != nullptr && f < listedFaces; ++f) {
    for (int32_t vertex : faces[f].vertex) {
      if (vertex < 0 || vertex >= meshVertexCount) continue;
      int16_t* entry = vertexFaces[vertex];
      if (entry[0] < VERTEX_FACE_SLOTS - 1) entry[++entry[0]] = static_cast<int16_t>(f);
    }
  }
}
