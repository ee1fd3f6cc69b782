// A mesh folder's six files, read and put into a mesh in both vertex orders:
// the input's FuzzParts are "verticle.dat", "faces.dat", "textures.dat",
// "mapcoord.dat", "norms.dat" and "fnorms.dat" (a missing part is an empty
// file).
#include "fuzz/FuzzSupport.h"
#include "render/MeshDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* const files[] = {MESH_VERTEX_FILE, MESH_FACE_FILE, MESH_TEXTURE_FILE,
                               MESH_MAPCOORD_FILE, MESH_NORMAL_FILE, MESH_FACENORMAL_FILE};
  const std::vector<std::string> parts = FuzzParts(data, size, 6);
  for (size_t i = 0; i < 6; ++i) {
    FuzzWrite(std::string("mesh/") + files[i], i < parts.size() ? parts[i] : std::string());
  }
  const std::string folder = FuzzFolder() + "/mesh";
  MeshDirectory directory;
  if (directory.Read(folder.c_str())) {
    for (MeshVertexOrder order : {MESH_ORDER_XZY, MESH_ORDER_XYZ}) {
      Mesh mesh;
      directory.FillMesh(&mesh, order);
    }
  }
  MeshDirectory geometry;
  geometry.ReadGeometry(folder.c_str());
  FuzzDone();
  return 0;
}
