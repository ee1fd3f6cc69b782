// Mesh::Draw and Mesh::DrawFaces of the Glide build: the back end takes
// projected screen polygons and clips nothing, so every vertex is moved into
// camera space, classified and projected here, once per draw through the
// stamp cache, and the faces of a mesh partly in view are clipped in software.
#include <cstdint>
#include <memory>

#include "render/Camera.h"
#include "render/Mesh.h"
#include "render/MeshLighting.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"
#include "render/ViewClip.h"

namespace {

constexpr int kTranslucentRun = 4;         // BeginTranslucent's count for a mesh face

// Raised by every renderer call: a vertex whose stamp equals it has been
// moved in this draw.
int gDrawNumber = 0;
// Camera-space positions of the mesh being drawn, by vertex. Grows to the
// largest mesh drawn, so only the first draws of a run allocate.
std::unique_ptr<Vec3[]> gCameraPositions;
int gCameraPositionCount = 0;
// The face being clipped: two halves the clipping passes alternate between.
RasterVertex gClipSlots[VIEW_CLIP_SLOTS];
bool gClipNeedsProjection[VIEW_CLIP_SLOTS];

void BeginDraw(const Mesh& mesh) {
  // Stamps start at 0: after a wrap the count starts again from 1.
  gDrawNumber = gDrawNumber == INT32_MAX ? 1 : gDrawNumber + 1;
  if (mesh.vertexCount > gCameraPositionCount) {
    gCameraPositions = std::make_unique<Vec3[]>(mesh.vertexCount);
    gCameraPositionCount = mesh.vertexCount;
  }
}

// Vertex i moved into camera space once per draw: its clip code and, inside
// the view, its screen position and 1/z are written into the mesh vertex.
// The sky dome's vertices (noFar) are never cut at the far plane.
void MoveVertex(Mesh& mesh, int i, const Camera& camera, bool noFar) {
  if (mesh.vertexStamps[i] == gDrawNumber) return;
  mesh.vertexStamps[i] = gDrawNumber;
  RasterVertex& vertex = mesh.vertices[i];
  const Vec3 p = MeshToCamera(Vec3{vertex.x, vertex.y, vertex.z}, camera);
  gCameraPositions[i] = p;
  RasterVertex moved;
  moved.x = p.x;
  moved.y = p.y;
  moved.z = p.z;
  if (noFar) {
    moved.ComputeClipCodeNoFar();
  } else {
    moved.ComputeClipCode();
  }
  vertex.clipCode = moved.clipCode;
  if (moved.clipCode != 0) return;
  moved.Project();
  vertex.sx = moved.sx;
  vertex.sy = moved.sy;
  vertex.invZ = moved.invZ;
}

// A face of moved vertices: dropped when its corners share a plane, else
// submitted whole or clipped to the view, as a screen polygon (sorted, the
// translucent faces) or drawn at once.
void DrawFacePolygon(const Mesh& mesh, const MeshFace& face, bool screenPolygon, int texture) {
  int anyCode = 0;
  int allCodes = ~0;
  for (int k = 0; k < 3; ++k) {
    const int i = face.vertex[k];
    const RasterVertex& vertex = mesh.vertices[i];
    anyCode |= vertex.clipCode;
    allCodes &= vertex.clipCode;
    gClipSlots[k].Assign(vertex);
    gClipSlots[k].x = gCameraPositions[i].x;
    gClipSlots[k].y = gCameraPositions[i].y;
    gClipSlots[k].z = gCameraPositions[i].z;
    gClipNeedsProjection[k] = vertex.clipCode != 0;
  }
  if (allCodes != 0) return;
  int first = 0;
  int count = 3;
  if (anyCode != 0) {
    count = ClipToView(gClipSlots, gClipNeedsProjection, 3, anyCode, &first);
    if (count == 0) return;
  }
  if (screenPolygon) {
    gRasteriser.DrawScreenPolygon(count, &gClipSlots[first], texture);
  } else {
    gRasteriser.DrawPolygon(count, &gClipSlots[first], texture);
  }
}

void DrawLitFace(Mesh& mesh, int f, const MeshLighting& lighting, const Camera& camera,
                 bool wholly) {
  if (!LightMeshFace(mesh, lighting, f)) return;
  const MeshFace& face = mesh.faces[f];
  const int word = face.texture;
  const bool translucent = (word & MESH_TEXTURE_TRANSLUCENT) != 0;
  const bool environment = word == MESH_ENVMAP_WORD;
  for (int vertex : face.vertex) MoveVertex(mesh, vertex, camera, false);
  const int texture = environment   ? gEnvMapTexture
                      : translucent ? word & ~MESH_TEXTURE_TRANSLUCENT
                                    : word;
  const bool sorted = translucent && !environment;
  if (!wholly) {
    DrawFacePolygon(mesh, face, sorted, texture);
    return;
  }
  const RasterVertex* a = &mesh.vertices[face.vertex[0]];
  const RasterVertex* b = &mesh.vertices[face.vertex[1]];
  const RasterVertex* c = &mesh.vertices[face.vertex[2]];
  if (sorted) {
    gRasteriser.BeginTranslucent(kTranslucentRun);
    gRasteriser.DrawTranslucentTriangle(a, b, c, texture);
  } else {
    gRasteriser.DrawTriangle(a, b, c, texture);
  }
}

}  // namespace

void Mesh::Draw(const Camera& camera, const Vec3& light, int headlights) {
  const MeshLighting lighting = MeshLightingOf(*this, light, headlights, camera);
  bool wholly = false;
  if (!MeshBoxInView(*this, camera, &wholly)) return;
  BeginDraw(*this);
  // Triangles go unclipped only when this draw found the whole box in view;
  // inView may still say 1 from an earlier draw while the box straddles now.
  const int count = faceCount;
  for (int f = 0; f < count; ++f) DrawLitFace(*this, f, lighting, camera, wholly);
}

void Mesh::DrawFaces(const Camera& camera, const void* unused) {
  BeginDraw(*this);
  for (int f = 0; f < faceCount; ++f) {
    const MeshFace& face = faces[f];
    if ((face.texture & MESH_TEXTURE_HIDDEN) != 0) continue;
    for (int k = 0; k < 3; ++k) {
      vertices[face.vertex[k]].u = face.u[k];
      vertices[face.vertex[k]].v = face.v[k];
      MoveVertex(*this, face.vertex[k], camera, true);
    }
    const bool translucent = (face.texture & MESH_TEXTURE_TRANSLUCENT) != 0;
    DrawFacePolygon(*this, face, translucent, face.texture & ~MESH_TEXTURE_TRANSLUCENT);
  }
}
