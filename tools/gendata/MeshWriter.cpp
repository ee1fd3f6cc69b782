#include "gendata/MeshWriter.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

MeshPoint Minus(MeshPoint a, MeshPoint b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

MeshPoint Cross(MeshPoint a, MeshPoint b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(MeshPoint a, MeshPoint b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Unit length; (0, 0, 1) for a vector without direction.
MeshPoint Unit(MeshPoint p) {
  const float length = std::sqrt(Dot(p, p));
  if (!(length > 0)) return {0, 0, 1};
  return {p.x / length, p.y / length, p.z / length};
}

MeshPoint WindingNormal(const MeshModel& model, const MeshModel::Face& face) {
  const MeshPoint p0 = model.vertices[face.vertex[0]];
  const MeshPoint p1 = model.vertices[face.vertex[1]];
  const MeshPoint p2 = model.vertices[face.vertex[2]];
  return Cross(Minus(p2, p1), Minus(p0, p1));
}

void PutPoint(ByteWriter* out, MeshPoint p) {
  out->F32(p.x);
  out->F32(p.y);
  out->F32(p.z);
}

}  // namespace

int MeshModel::AddVertex(MeshPoint p) {
  vertices.push_back(p);
  return int(vertices.size()) - 1;
}

int MeshModel::AddFace(int a, int b, int c, uint16_t textureValue, const float u[3],
                       const float v[3], MeshPoint inside) {
  Face face;
  const int corners[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    face.vertex[k] = uint16_t(corners[k]);
    face.u[k] = u[k];
    face.v[k] = v[k];
  }
  face.textureValue = textureValue;
  if (Dot(WindingNormal(*this, face), Minus(inside, vertices[a])) < 0) {
    std::swap(face.vertex[1], face.vertex[2]);
    std::swap(face.u[1], face.u[2]);
    std::swap(face.v[1], face.v[2]);
  }
  faces.push_back(face);
  return int(faces.size()) - 1;
}

void MeshModel::ComputeNormals() {
  std::vector<MeshPoint> sums(vertices.size());
  for (Face& face : faces) {
    face.faceNormal = Unit(WindingNormal(*this, face));
    for (uint16_t vertex : face.vertex) {
      MeshPoint& sum = sums[vertex];
      sum = {sum.x + face.faceNormal.x, sum.y + face.faceNormal.y, sum.z + face.faceNormal.z};
    }
  }
  for (Face& face : faces) {
    for (int k = 0; k < 3; ++k) face.normals[k] = Unit(sums[face.vertex[k]]);
  }
}

bool WriteMeshDirectory(DataTree& tree, const std::string& folder, const MeshModel& model,
                        MeshFileOrder order) {
  if (model.vertices.size() > 0xFFFF || model.faces.size() > 0xFFFF) {
    std::fprintf(stderr, "grolvane_gendata: %s: too many vertices or faces\n", folder.c_str());
    return false;
  }
  ByteWriter vertices, faces, textures, mapcoords, normals, faceNormals;
  vertices.U16(uint16_t(model.vertices.size()));
  for (const MeshPoint& p : model.vertices) {
    PutPoint(&vertices, order == MeshFileOrder::XZY ? MeshPoint{p.x, p.z, p.y} : p);
  }
  faces.U16(uint16_t(model.faces.size()));
  for (const MeshModel::Face& face : model.faces) {
    for (uint16_t vertex : face.vertex) faces.U16(vertex);
    textures.U16(face.textureValue);
    for (int k = 2; k >= 0; --k) {  // the file holds corner 2 first
      mapcoords.F32(face.u[k]);
      mapcoords.F32(face.v[k]);
    }
    for (const MeshPoint& normal : face.normals) PutPoint(&normals, normal);
    PutPoint(&faceNormals, face.faceNormal);
  }
  const std::string prefix = folder + "/";
  return tree.MakeFolder(folder) && tree.WriteFile(prefix + "verticle.dat", vertices.Data()) &&
         tree.WriteFile(prefix + "faces.dat", faces.Data()) &&
         tree.WriteFile(prefix + "textures.dat", textures.Data()) &&
         tree.WriteFile(prefix + "mapcoord.dat", mapcoords.Data()) &&
         tree.WriteFile(prefix + "norms.dat", normals.Data()) &&
         tree.WriteFile(prefix + "fnorms.dat", faceNormals.Data());
}
