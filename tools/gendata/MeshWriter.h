// Writer of mesh folders, the six little-endian files the game's mesh
// reader takes:
//   "verticle.dat"  uint16 vertex count, then three float32 per vertex in
//                   the folder's order (x, z, y for objects, cars and menu
//                   models; x, y, z for the sky dome)
//   "faces.dat"     uint16 face count, then three uint16 vertex indices,
//                   corners 0, 1, 2
//   "textures.dat"  one uint16 texture value per face
//   "mapcoord.dat"  three (u, v) float32 pairs per face: corner 2, 1, 0
//   "norms.dat"     three normals per face (x, y, z float32, never swapped),
//                   corners 0, 1, 2
//   "fnorms.dat"    one normal per face (x, y, z float32)
// Normals point into the object: a face seen from above has (0, -1, 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gendata/Writer.h"

struct MeshPoint {
  float x = 0, y = 0, z = 0;
};

// A model in the game's axes (y up), built by the generator.
class MeshModel {
 public:
  struct Face {
    uint16_t vertex[3] = {};    // corners 0, 1, 2
    uint16_t textureValue = 0;  // the reader's rule gives its meaning
    float u[3] = {};            // corners 0, 1, 2; v = 1 at the image's top row
    float v[3] = {};
    MeshPoint normals[3];       // per corner, unit, into the object
    MeshPoint faceNormal;       // unit, into the object
  };

  // Appends a vertex; returns its index.
  int AddVertex(MeshPoint p);
  // Appends a face wound so that (P2 - P1) x (P0 - P1) points toward
  // `inside`, a point inside the solid the face bounds (corners 1 and 2 are
  // swapped with their texture coordinates when needed). Returns its index.
  int AddFace(int a, int b, int c, uint16_t textureValue, const float u[3], const float v[3],
              MeshPoint inside);
  // Face normals from the winding, and each corner's normal the mean of the
  // normals of the faces that use its vertex (duplicate a vertex for a hard
  // edge).
  void ComputeNormals();

  std::vector<MeshPoint> vertices;
  std::vector<Face> faces;
};

// Which way "verticle.dat" stores a vertex.
enum class MeshFileOrder {
  XZY,  // objects, cars and menu models
  XYZ,  // the sky dome
};

// The six files of the model into `folder` (created); false (reported) when
// the model has more than 65535 vertices or faces or a file cannot be
// written.
bool WriteMeshDirectory(DataTree& tree, const std::string& folder, const MeshModel& model,
                        MeshFileOrder order);
