// The 3D object of the game: vertices, triangular faces with their normals,
// and the lighting values of the place the object stands. The sky dome, the
// car's body, interior and wheels, the ghost car and the menu previews are
// meshes; they are members of their owners.
#pragma once

#include <cstdint>
#include <memory>

#include "core/Matrix4.h"
#include "core/Vec3.h"
#include "render/RasterVertex.h"

struct Camera;

// Flags of a face's texture word: a texture index plus these.
enum : int {
  MESH_TEXTURE_TRANSLUCENT = 0x1000,  // drawn in the translucent pass, seen from both sides
  MESH_TEXTURE_HIDDEN = 0x10000,      // not drawn (the car code sets and clears it)
  MESH_ENVMAP_WORD = 256,             // the whole word: environment-mapped (gEnvMapTexture)
};

enum : int {
  MESH_GROWTH = 100,               // vertices or faces added per reallocation
  VERTEX_COLOUR_ADD_COUNT = 3000,  // entries of gVertexColourAdd
};

struct MeshFace {
  int cornerCount = 0;  // 3 for every face in use
  int vertex[3] = {};   // indices into Mesh::vertices of corners 0, 1, 2
  float u[3] = {};      // texture coordinates of corners 0, 1, 2
  float v[3] = {};
  int texture = 0;      // texture word (index + MESH_TEXTURE_ flags)
};

class Mesh {
 public:
  // Empty: no arrays, counts and capacities 0, matrix identity.
  Mesh();
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // Frees the arrays; the mesh is empty and can be filled again.
  void Free();
  // Appends a vertex at (x, y, z) with colour and alpha 255, growing the
  // arrays by MESH_GROWTH when full; returns the new vertex count.
  int AddVertex(float x, float y, float z);
  // Makes room for at least that many vertices and faces in one allocation
  // each, so that a loader which knows its counts does not grow the arrays
  // step by step; never shrinks, keeps every entry.
  void Reserve(int vertices, int faces);
  // Appends a face with corners a, b, c (cornerCount 3); texture coordinates,
  // word and normals are the caller's. Returns the new face count.
  int AddFace(int a, int b, int c);
  // The eight box corners (x0 y0 z0), (x1 y0 z0), (x1 y1 z0), (x0 y1 z0),
  // then the same four at z1; clears every vertex stamp.
  void SetBoundingBox(float x0, float x1, float y0, float y1, float z0, float z1);
  // Corner and face normals from the positions, pointing the way
  // (P2 - P1) x (P0 - P1) does. Corners at the same position are smoothed
  // together; a degenerate face gets (0, 0, 1).
  void ComputeNormals();

  // Draws the mesh culled, facing-tested and lit: gViewMatrix holds the
  // object's rotation (Camera::SetViewMatrix) and the caller has subtracted
  // the object's position from camera.drawPosition. light: world-space
  // direction the light travels (gLightDirection); headlights 1 for the one
  // car mesh the lamps brighten. The lit colours stay in the vertices.
  void Draw(const Camera& camera, const Vec3& light, int headlights);
  // Submits every face as it is: no lighting, no culling (the sky dome).
  // `unused` is not read.
  void DrawFaces(const Camera& camera, const void* unused);

  // Corner normal k of face f.
  Vec3& CornerNormal(int face, int corner) { return cornerNormals[face * 3 + corner]; }
  const Vec3& CornerNormal(int face, int corner) const { return cornerNormals[face * 3 + corner]; }

  std::unique_ptr<RasterVertex[]> vertices;  // model space
  int vertexCount = 0;
  std::unique_ptr<MeshFace[]> faces;
  int faceCount = 0;
  std::unique_ptr<Vec3[]> cornerNormals;  // face * 3 + corner; unit, into the object
  std::unique_ptr<Vec3[]> faceNormals;    // one per face, unit, into the object
  Vec3 box[8];                            // bounding box corners, model space
  uint8_t light = 255;                    // light of the object's place, 0..255
  float tint[3] = {1.0f, 1.0f, 1.0f};     // red, green, blue factors of the place, 0..1
  Vec3 envCentre;            // mean position of the environment-mapped corners (loaders)
  int vertexCapacity = 0;
  int faceCapacity = 0;
  std::unique_ptr<int[]> vertexStamps;  // per vertex: draw number of its last move (Glide cache)
  int inView = 0;  // 1: whole box in view at the last Draw, 0: wholly outside; else unchanged
  Matrix4 matrix;  // identity; nothing in the renderer reads it

 private:
  // Reallocates the arrays at a larger capacity, keeping the entries.
  void GrowVertices(int capacity);
  void GrowFaces(int capacity);
};

// Environment map texture index: faces whose word is MESH_ENVMAP_WORD draw
// with it.
extern int gEnvMapTexture;
// Light added to each vertex by number when Draw lights it (red, green, blue,
// 0..255 scale); the car's lamps write it. Vertices at or beyond
// VERTEX_COLOUR_ADD_COUNT add nothing.
extern float gVertexColourAdd[VERTEX_COLOUR_ADD_COUNT][3];
