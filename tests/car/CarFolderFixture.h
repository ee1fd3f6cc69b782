// A whole car folder written byte by byte for the car mesh and texture
// tests: the eight model files of a four-point hull with four wheels, the
// setup files and curves, carvisual.cfg, and the three mesh folders, whose
// vertices and faces each test chooses. The current directory is the
// fixture's folder while it lives, so the game's relative paths find it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "core/GameConfig.h"
#include "core/Vec3.h"
#include "support/QuietCar.h"
#include "support/TempFolder.h"

namespace car_test {

// Little-endian fixture bytes.
struct Bytes {
  std::string data;
  Bytes& U16(uint16_t v) { return Raw(&v, 2); }
  Bytes& I16(int16_t v) { return Raw(&v, 2); }
  Bytes& I32(int32_t v) { return Raw(&v, 4); }
  Bytes& F32(float v) { return Raw(&v, 4); }
  Bytes& Vec(float x, float y, float z) { return F32(x).F32(y).F32(z); }
  Bytes& Vec(const Vec3& v) { return Vec(v.x, v.y, v.z); }
  Bytes& Raw(const void* p, size_t n) {
    data.append(static_cast<const char*>(p), n);
    return *this;
  }
};

// One face as a mesh folder stores it.
struct FileFace {
  uint16_t corner[3];
  uint16_t texture;
  float uv[3][2];   // corners 0, 1, 2 (written in the file's order 2, 1, 0)
  Vec3 normals[3];  // corners 0, 1, 2
  Vec3 faceNormal;
};

// A mesh folder: vertices in file order (x, y, z), faces.
struct MeshFiles {
  std::vector<Vec3> vertices;
  std::vector<FileFace> faces;

  // Mesh axes of a file vertex: (x, z, y).
  Vec3 MeshVertex(int i) const { return {vertices[i].x, vertices[i].z, vertices[i].y}; }
  // A face whose stored normal agrees with its corners' turn in mesh axes
  // (negated when `against`), each corner normal the face normal, uv (k, 10 + k).
  void AddFace(uint16_t a, uint16_t b, uint16_t c, uint16_t texture, bool against = false) {
    FileFace face{};
    face.corner[0] = a;
    face.corner[1] = b;
    face.corner[2] = c;
    face.texture = texture;
    Vec3 e1 = MeshVertex(b), e2 = MeshVertex(c);
    e1.Sub(MeshVertex(a));
    e2.Sub(MeshVertex(a));
    e1.Cross(e2);
    e1.Normalize();
    if (against) e1.ScaleInPlace(-1.0f);
    face.faceNormal = e1;
    for (int k = 0; k < 3; ++k) {
      face.uv[k][0] = static_cast<float>(k);
      face.uv[k][1] = 10.0f + static_cast<float>(k);
      face.normals[k] = e1;
    }
    faces.push_back(face);
  }

  void Write(const TempFolder& folder, const std::string& at) const {
    Bytes v, f, t, m, n, fn;
    v.U16(static_cast<uint16_t>(vertices.size()));
    for (const Vec3& p : vertices) v.Vec(p);
    f.U16(static_cast<uint16_t>(faces.size()));
    for (const FileFace& face : faces) {
      f.U16(face.corner[0]).U16(face.corner[1]).U16(face.corner[2]);
      t.U16(face.texture);
      for (int k = 2; k >= 0; --k) m.F32(face.uv[k][0]).F32(face.uv[k][1]);
      for (const Vec3& normal : face.normals) n.Vec(normal);
      fn.Vec(face.faceNormal);
    }
    folder.Write(at + "verticle.dat", v.data);
    folder.Write(at + "faces.dat", f.data);
    folder.Write(at + "textures.dat", t.data);
    folder.Write(at + "mapcoord.dat", m.data);
    folder.Write(at + "norms.dat", n.data);
    folder.Write(at + "fnorms.dat", fn.data);
  }
};

// A closed box of 8 vertices and 12 faces (texture number `texture`),
// centred at `centre` with half sizes h, in file axes.
inline MeshFiles BoxMesh(const Vec3& centre, const Vec3& h, uint16_t texture) {
  MeshFiles mesh;
  for (int i = 0; i < 8; ++i) {
    mesh.vertices.push_back({centre.x + ((i & 1) ? h.x : -h.x), centre.y + ((i & 2) ? h.y : -h.y),
                             centre.z + ((i & 4) ? h.z : -h.z)});
  }
  const uint16_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& q : quads) {
    mesh.AddFace(q[0], q[1], q[2], texture);
    mesh.AddFace(q[0], q[2], q[3], texture);
  }
  return mesh;
}

// ".fv" curve: header, then (xMin, xMax, yMin, yMax, 0, 1).
inline std::string Curve(float xMax) {
  Bytes b;
  b.I32(2).I32(0);
  for (float v : {0.0f, xMax, 0.0f, 1.0f, 0.0f, 1.0f}) b.F32(v);
  return b.data;
}

// The hull: four model points on the axes and the origin.
inline const float kHullPoints[4][3] = {{24, 0, 0}, {0, 24, 0}, {0, 0, 24}, {0, 0, 0}};

class CarFolder {
 public:
  // A one-seater "Test" with the body, interior and wheel given.
  CarFolder() : folder_("carmeshes", TempFolder::ENTER) {
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    std::strcpy(gGameConfig.engineName, "eng");
    std::strcpy(gGameConfig.colourName, "red");
    gGameConfig.manualGearbox = 1;
    WriteSetup(1.0f);
    WriteVisual(0);
  }

  const TempFolder& Folder() const { return folder_; }
  void Write(const std::string& relative, const std::string& bytes) const {
    folder_.Write(relative, bytes);
  }

  // "car/Test/carsetup.cfg" with the car size, engine and tyre files, curves.
  void WriteSetup(float carSize) const {
    Write("car/Test/carsetup.cfg", "automeret = " + std::to_string(carSize) + "\n");
    Write("car/Test/engines/eng/enginesetup.cfg", "");
    Write("cfg/kerekek.cfg", "");
    for (const char* mode : {"Single", "Multi"}) {
      Write(std::string("car/Settings/") + mode + "/kerekek.cfg", "");
      Write(std::string("car/Settings/") + mode + "/kerek_csusz.fv", Curve(18));
      Write(std::string("car/Settings/") + mode + "/kerekold_csusz.fv", Curve(9));
    }
    for (const char* name : {"KerekFek.fv", "Rugalmassagi.fv", "Nyomatek.fv", "Motorfek.fv",
                             "Kuplung.fv", "alt_csusz.fv", "Inditomotor.fv"}) {
      Write(std::string("car/Test/engines/eng/") + name, Curve(100));
    }
  }
  void WriteVisual(int twoSeater) const {
    Write("car/Test/carvisual.cfg", "ketszemelyes = " + std::to_string(twoSeater) + "\n");
  }

  // The model files; jeep.tor with `torEntries` entries (written to `torAt`,
  // a folder under car/Test/ ending in '/', or "" for the car folder), the
  // box's first triple `boxCorner`, and the jeep.tng bytes as given.
  void WriteModel(int torEntries, const Vec3& boxCorner, const std::string& tng,
                  const std::string& torAt = "") const {
    Bytes vaz;
    vaz.U16(4);
    for (const auto& p : kHullPoints) vaz.Vec(p[0], p[1], p[2]).Vec(0, 0, 0).Vec(1, 0, 0);
    Write("car/Test/jeep.vaz", vaz.data);
    Bytes cvz;
    cvz.U16(4).U16(0).U16(1).U16(2).U16(0).U16(1).U16(3).U16(0).U16(2).U16(3).U16(1).U16(2).U16(3);
    Write("car/Test/jeep.cvz", cvz.data);
    Write("car/Test/jeep.tng", tng);
    Write("car/Test/jeep.box", Bytes().Vec(boxCorner).Vec(0, 0, 0).Vec(1, 1, 1).data);
    Bytes ker;
    ker.U16(4).Vec(-24, 12, 0).Vec(24, 12, 0).Vec(-24, -12, 0).Vec(24, -12, 0);
    Write("car/Test/jeep.ker", ker.data);
    Write("car/Test/jeep.blb",
          Bytes().F32(1).I16(0).I16(0).I16(0).I16(0).I16(0).I16(0).F32(1).I16(0).data);
    Bytes tor;
    tor.I16(static_cast<int16_t>(torEntries));
    for (int i = 0; i < torEntries; ++i) tor.Raw("\0", 1);
    for (int i = 0; i < torEntries; ++i) tor.Vec(0.25f, 0.25f, 0.0f);
    for (int t = 0; t < 4; ++t) tor.I16(0);
    Write("car/Test/" + torAt + "jeep.tor", tor.data);
    Write("car/Test/jeep.utk", Bytes().U16(0).data);
  }

 private:
  TempFolder folder_;
};

// A car object whose slots do nothing: the loaders are all that runs.
class LoaderCar final : public QuietCar {};

// jeep.tng with no record.
inline std::string NoBindings() { return Bytes().U16(0).data; }

}  // namespace car_test
