// Mesh storage: growth, bounding box and normals. The renderers are in the
// back ends (render/opengl/MeshRenderer.cpp).
#include "render/Mesh.h"

#include <algorithm>

int gEnvMapTexture = 0;
float gVertexColourAdd[VERTEX_COLOUR_ADD_COUNT][3] = {};

namespace {

// A copy of the first `count` entries in an array of `capacity` entries.
template <typename T>
std::unique_ptr<T[]> Grown(const std::unique_ptr<T[]>& old, int count, int capacity) {
  std::unique_ptr<T[]> grown(new T[capacity]());
  if (old) std::copy(old.get(), old.get() + count, grown.get());
  return grown;
}

bool IsZero(const Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

bool SamePosition(const RasterVertex& a, const Vec3& p) {
  return a.x == p.x && a.y == p.y && a.z == p.z;
}

}  // namespace

Mesh::Mesh() = default;
Mesh::~Mesh() = default;

void Mesh::Free() {
  vertices.reset();
  faces.reset();
  cornerNormals.reset();
  faceNormals.reset();
  vertexStamps.reset();
  vertexCount = faceCount = 0;
  vertexCapacity = faceCapacity = 0;
}

int Mesh::AddVertex(float x, float y, float z) {
  if (vertexCount == vertexCapacity) GrowVertices(vertexCapacity + MESH_GROWTH);
  RasterVertex& vertex = vertices[vertexCount];
  vertex.x = x;
  vertex.y = y;
  vertex.z = z;
  vertex.r = vertex.g = vertex.b = vertex.a = 255.0f;
  return ++vertexCount;
}

void Mesh::GrowVertices(int capacity) {
  vertexCapacity = capacity;
  vertices = Grown(vertices, vertexCount, vertexCapacity);
  vertexStamps = Grown(vertexStamps, vertexCount, vertexCapacity);
}

void Mesh::GrowFaces(int capacity) {
  faceCapacity = capacity;
  faces = Grown(faces, faceCount, faceCapacity);
  faceNormals = Grown(faceNormals, faceCount, faceCapacity);
  cornerNormals = Grown(cornerNormals, faceCount * 3, faceCapacity * 3);
}

void Mesh::Reserve(int vertexTotal, int faceTotal) {
  if (vertexTotal > vertexCapacity) GrowVertices(vertexTotal);
  if (faceTotal > faceCapacity) GrowFaces(faceTotal);
}

int Mesh::AddFace(int a, int b, int c) {
  if (faceCount == faceCapacity) GrowFaces(faceCapacity + MESH_GROWTH);
  MeshFace& face = faces[faceCount];
  face.cornerCount = 3;
  face.vertex[0] = a;
  face.vertex[1] = b;
  face.vertex[2] = c;
  return ++faceCount;
}

void Mesh::SetBoundingBox(float x0, float x1, float y0, float y1, float z0, float z1) {
  box[0].Set(x0, y0, z0);
  box[1].Set(x1, y0, z0);
  box[2].Set(x1, y1, z0);
  box[3].Set(x0, y1, z0);
  box[4].Set(x0, y0, z1);
  box[5].Set(x1, y0, z1);
  box[6].Set(x1, y1, z1);
  box[7].Set(x0, y1, z1);
  std::fill(vertexStamps.get(), vertexStamps.get() + vertexCount, 0);
}

namespace {

Vec3 Position(const Mesh& mesh, int vertex) {
  const RasterVertex& v = mesh.vertices[vertex];
  return Vec3{v.x, v.y, v.z};
}

// (P2 - P1) x (P0 - P1) of the face, not normalised.
Vec3 RawNormal(const Mesh& mesh, const MeshFace& face) {
  const Vec3 p1 = Position(mesh, face.vertex[1]);
  Vec3 toCorner2 = Position(mesh, face.vertex[2]);
  toCorner2.Sub(p1);
  Vec3 toCorner0 = Position(mesh, face.vertex[0]);
  toCorner0.Sub(p1);
  Vec3 normal;
  toCorner2.CrossTo(&normal, toCorner0);
  return normal;
}

// The unit mean of the normals of every face with a corner at `corner`.
Vec3 SmoothedNormal(const Mesh& mesh, const Vec3& corner) {
  Vec3 sum;
  Vec3 last{0.0f, 0.0f, 1.0f};
  for (int g = 0; g < mesh.faceCount; ++g) {
    const MeshFace& face = mesh.faces[g];
    const int* match = std::find_if(face.vertex, face.vertex + 3, [&](int vertex) {
      return SamePosition(mesh.vertices[vertex], corner);
    });
    if (match == face.vertex + 3) continue;
    Vec3 normal = RawNormal(mesh, face);
    if (IsZero(normal)) continue;
    normal.Normalize();
    last = normal;
    sum.Add(normal);
  }
  if (IsZero(sum)) sum = last;
  sum.Normalize();
  return sum;
}

}  // namespace

void Mesh::ComputeNormals() {
  for (int f = 0; f < faceCount; ++f) {
    for (int k = 0; k < 3; ++k) {
      CornerNormal(f, k) = SmoothedNormal(*this, Position(*this, faces[f].vertex[k]));
    }
  }
  for (int f = 0; f < faceCount; ++f) {
    Vec3 normal = RawNormal(*this, faces[f]);
    if (IsZero(normal)) normal.Set(0.0f, 0.0f, 1.0f);
    normal.Normalize();
    faceNormals[f] = normal;
  }
}
