// The OpenGL build's mesh renderers, with the destination of their triangles
// as a seam: the rasteriser in the game, a recorder in tests.
#pragma once

struct Camera;
struct RasterVertex;
struct Vec3;
class Mesh;

class MeshTriangleSink {
 public:
  virtual ~MeshTriangleSink() = default;
  virtual void BeginTranslucent(int n) = 0;
  // Corners in camera space.
  virtual void DrawTriangle(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                            int texture) = 0;
  virtual void DrawTranslucentTriangle(const RasterVertex* a, const RasterVertex* b,
                                       const RasterVertex* c, int texture) = 0;
};

// The body of Mesh::Draw.
void DrawMeshLit(Mesh& mesh, const Camera& camera, const Vec3& light, int headlights,
                 MeshTriangleSink& sink);
// The body of Mesh::DrawFaces.
void DrawMeshFaces(Mesh& mesh, const Camera& camera, MeshTriangleSink& sink);
