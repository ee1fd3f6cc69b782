// Mesh folders: six little-endian files that fill one Mesh, and the menus'
// rotating 3D previews loaded from them.
//
//   "verticle.dat"  uint16 vertexCount, then per vertex three float32
//                   (x, z, y for objects and cars; x, y, z for the sky dome)
//   "faces.dat"     uint16 faceCount, then per face three uint16 vertex indices,
//                   corners 0, 1, 2
//   "textures.dat"  per face one uint16 texture value (the reader's rule)
//   "mapcoord.dat"  per face three (u, v) float32 pairs: corner 2, 1, 0
//   "norms.dat"     per face three normals of three float32 (x, y, z in file
//                   order), corners 0, 1, 2, pointing into the object
//   "fnorms.dat"    per face one normal of three float32, into the object
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Vec3.h"
#include "render/Mesh.h"

extern const char* const MESH_VERTEX_FILE;     // "verticle.dat"
extern const char* const MESH_FACE_FILE;       // "faces.dat"
extern const char* const MESH_TEXTURE_FILE;    // "textures.dat"
extern const char* const MESH_MAPCOORD_FILE;   // "mapcoord.dat"
extern const char* const MESH_NORMAL_FILE;     // "norms.dat"
extern const char* const MESH_FACENORMAL_FILE; // "fnorms.dat"

// How "verticle.dat" orders a vertex's three floats.
enum MeshVertexOrder : int {
  MESH_ORDER_XZY = 0,  // objects, cars and menu models: the file holds x, z, y
  MESH_ORDER_XYZ = 1,  // the sky dome: x, y, z as they stand
};

// One face record as the files hold it.
struct MeshDirectoryFace {
  uint16_t vertex[3] = {};    // corners 0, 1, 2
  uint16_t textureValue = 0;  // "textures.dat"
  float uv[3][2] = {};        // "mapcoord.dat" pairs in file order: corner 2, 1, 0
  Vec3 normals[3];            // "norms.dat", corners 0, 1, 2, as stored
  Vec3 faceNormal;            // "fnorms.dat", as stored
};

// The contents of one mesh folder, as stored.
struct MeshDirectory {
  // "%s%s" when the folder ends in '/' or '\\', else "%s/%s"; false (and an
  // empty out) when the result does not fit.
  static bool BuildPath(char* out, size_t size, const char* folder, const char* file);

  // Reads all six files. A missing file takes the file layer's fatal path
  // and returns false, and so does a vertex or face count that its file's
  // bytes cannot hold ("Bad mesh file <path>: ..."). The per-face files stop
  // at their end: missing bytes read as zero.
  bool Read(const char* folder);
  // Only "verticle.dat" and "faces.dat" (models that compute their normals).
  bool ReadGeometry(const char* folder);

  // Appends the vertices (in `order`) and the faces to the mesh; face
  // indices count from the mesh's first vertex, so fill an empty mesh. A
  // face with a vertex index not below the mesh's vertex count is dropped
  // (logged). Each face gets its file's texture value as its word, its
  // texture coordinates in corner order and its normals normalised ((0, 0, 1)
  // for a zero or non-finite one; after ReadGeometry every normal is that,
  // for Mesh::ComputeNormals to replace). The bounding box becomes
  // -10000..10000 on every axis.
  void FillMesh(Mesh* mesh, MeshVertexOrder order) const;

  std::vector<Vec3> vertices;  // file order f0, f1, f2
  std::vector<MeshDirectoryFace> faces;
};

// A menu's rotating 3D preview (trophies, the chosen vehicle).
class MeshObject {
 public:
  // Loads the mesh folder (with or without a final "/" or "\\"); base is
  // the first texture index of the object. Texture value 1 is the
  // translucent texture base + 1 (environment-mapped in a multi-car game),
  // any other value t the index base + t. Clears gVertexColourAdd. False
  // when a file is missing.
  bool Load(const char* folder, int base);
  // Load of "car/<carName>/menuobj/".
  bool LoadMenuCar(const char* carName, int base);
  // Reloads "txt/0.tex" into base, and with count above 1 "txt/1.tex" into
  // base + 2, above 2 "txt/2.tex" into base + 3; base + 1 is left alone.
  void LoadTextures(const char* folder, int8_t count, int base);
  // Records carName, then reloads the car's five preview textures into
  // base .. base + 4.
  void ReloadCarTextures(const char* carName, const char* colourName, int base);
  // Records carName, loads the car's five preview textures as new ones (the
  // first index into *first), then "effects\txt\envmap.tex" as gEnvMapTexture.
  void LoadCarTextures(const char* carName, const char* colourName, int* first);
  // Empties the mesh; the object can be loaded again.
  void Free();
  // Draws the mesh turned by angle degrees about its vertical axis, centred
  // on the screen point (centreX, centreY); large selects the larger camera
  // set-up, depth moves the camera along its view axis. Sets gLightIntensity
  // and gGlobalIllum to 1 (left so); the screen size globals are restored.
  void DrawPreview(float angle, float centreX, float centreY, uint8_t large, float depth);

  float extent[4] = {};   // minX, maxX, minZ, maxZ; unused by the loaders here
  int8_t partCount = 0;   // marker quads (4 vertices each) at the end of the mesh
  Mesh mesh;
  char name[256] = {};    // car name recorded by the car texture operations
};
