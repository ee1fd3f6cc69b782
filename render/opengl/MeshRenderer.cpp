// Mesh::Draw and Mesh::DrawFaces of the OpenGL build: the triangles go to the
// batcher in camera space, and OpenGL clips and projects them.
#include "render/opengl/MeshRenderer.h"

#include "render/Camera.h"
#include "render/Mesh.h"
#include "render/MeshLighting.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"
#include "render/VertexCache.h"

namespace {

constexpr float kTranslucentAlpha = 128.0f;
constexpr int kTranslucentRun = 4;          // BeginTranslucent's count for a mesh face

class RasteriserTriangles final : public MeshTriangleSink {
 public:
  void BeginTranslucent(int n) override { gRasteriser.BeginTranslucent(n); }
  void DrawTriangle(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                    int texture) override {
    gRasteriser.DrawTriangle(a, b, c, texture);
  }
  void DrawTranslucentTriangle(const RasterVertex* a, const RasterVertex* b,
                               const RasterVertex* c, int texture) override {
    gRasteriser.DrawTranslucentTriangle(a, b, c, texture);
  }
};

// Camera-space positions of the mesh being drawn, by vertex.
VertexCache<Vec3> gCameraPositions;

const Vec3& CameraPosition(const Mesh& mesh, int i, const Camera& camera) {
  bool missing = false;
  Vec3& p = gCameraPositions.Entry(i, &missing);
  if (missing) {
    const RasterVertex& vertex = mesh.vertices[i];
    p = MeshToCamera(Vec3{vertex.x, vertex.y, vertex.z}, camera);
  }
  return p;
}

// Copies of the face's three vertices moved into camera space (the cache
// begun for the mesh); copied whole, not cleared first.
struct FaceCopies {
  RasterVertex corner[3];
};

FaceCopies CameraCopies(const Mesh& mesh, const MeshFace& face, const Camera& camera) {
  FaceCopies copies = {{mesh.vertices[face.vertex[0]], mesh.vertices[face.vertex[1]],
                        mesh.vertices[face.vertex[2]]}};
  for (int k = 0; k < 3; ++k) {
    const Vec3& p = CameraPosition(mesh, face.vertex[k], camera);
    copies.corner[k].x = p.x;
    copies.corner[k].y = p.y;
    copies.corner[k].z = p.z;
  }
  return copies;
}

void DrawLitFace(Mesh& mesh, int f, const MeshLighting& lighting, const Camera& camera,
                 MeshTriangleSink& sink) {
  if (!LightMeshFace(mesh, lighting, f)) return;
  const MeshFace& face = mesh.faces[f];
  const int word = face.texture;
  const bool translucent = (word & MESH_TEXTURE_TRANSLUCENT) != 0;
  const bool environment = word == MESH_ENVMAP_WORD;
  FaceCopies moved = CameraCopies(mesh, face, camera);
  RasterVertex* copies = moved.corner;
  if (environment) {
    sink.DrawTriangle(&copies[0], &copies[1], &copies[2], gEnvMapTexture);
  } else if (translucent) {
    sink.BeginTranslucent(kTranslucentRun);
    for (int k = 0; k < 3; ++k) copies[k].a = kTranslucentAlpha;
    sink.DrawTranslucentTriangle(&copies[0], &copies[1], &copies[2],
                                 word & ~MESH_TEXTURE_TRANSLUCENT);
  } else {
    sink.DrawTriangle(&copies[0], &copies[1], &copies[2], word);
  }
}

}  // namespace

void DrawMeshLit(Mesh& mesh, const Camera& camera, const Vec3& light, int headlights,
                 MeshTriangleSink& sink) {
  const MeshLighting lighting = MeshLightingOf(mesh, light, headlights, camera);
  bool wholly = false;
  if (!MeshBoxInView(mesh, camera, &wholly)) return;
  gCameraPositions.Begin(mesh.vertexCount);
  const int faceCount = mesh.faceCount;
  for (int f = 0; f < faceCount; ++f) DrawLitFace(mesh, f, lighting, camera, sink);
}

void DrawMeshFaces(Mesh& mesh, const Camera& camera, MeshTriangleSink& sink) {
  gCameraPositions.Begin(mesh.vertexCount);
  for (int f = 0; f < mesh.faceCount; ++f) {
    const MeshFace& face = mesh.faces[f];
    for (int k = 0; k < 3; ++k) {
      mesh.vertices[face.vertex[k]].u = face.u[k];
      mesh.vertices[face.vertex[k]].v = face.v[k];
    }
    const FaceCopies moved = CameraCopies(mesh, face, camera);
    const RasterVertex* copies = moved.corner;
    if ((face.texture & MESH_TEXTURE_TRANSLUCENT) != 0) {
      sink.DrawTranslucentTriangle(&copies[0], &copies[1], &copies[2],
                                   face.texture & ~MESH_TEXTURE_TRANSLUCENT);
    } else {
      sink.DrawTriangle(&copies[0], &copies[1], &copies[2], face.texture);
    }
  }
}

void Mesh::Draw(const Camera& camera, const Vec3& light, int headlights) {
  RasteriserTriangles sink;
  DrawMeshLit(*this, camera, light, headlights, sink);
}

void Mesh::DrawFaces(const Camera& camera, const void* unused) {
  RasteriserTriangles sink;
  DrawMeshFaces(*this, camera, sink);
}
