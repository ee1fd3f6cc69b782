// The sample car's body after a hard crash into a cliff, drawn with the mesh
// renderer before and after (frames kept when GROLVANE_TEST_ARTIFACTS names
// a folder): the skin is rebuilt into the body mesh over the dented hull
// triangles only, and the dent shows at the front. Runs in the data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../render/GlTestSupport.h"
#include "CliffCrash.h"
#include "StepDoubles.h"
#include "core/GameConfig.h"
#include "physics/CarModelFiles.h"
#include "render/Camera.h"
#include "render/MeshDirectory.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainManagger.h"

namespace {

const char kCarFolder[] = "car\\Desert_Fox/single";
constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";
constexpr uint32_t kSky = 0xFF8CB4D8u;

class DentedBodyLook : public gl_test::DisplayTest {
 protected:
  void SetUp() override {
    gl_test::DisplayTest::SetUp();
    gLightIntensity = 1.0f;
    std::memset(gVertexColourAdd, 0, sizeof gVertexColourAdd);
    std::strcpy(gGameConfig.engineName, "2.5P_4L");
    gGameConfig.automaticClutch = 1;
    gGameConfig.crash = 1;  // a hull that deforms
    ASSERT_EQ(LoadGroundMap(kEvent), 0);
    stepdouble::Reset();
  }
  void TearDown() override {
    FreeTaj();
    gl_test::DisplayTest::TearDown();
  }
  // The body from in front and to the right of the car, looking at its middle.
  gl_test::Frame Draw(const char* name, Mesh* body) {
    gRasteriser.SetRenderMode(3);
    gRasteriser.SetClearColour(kSky);
    gRasteriser.Clear();
    Camera camera;
    gl_test::Aim(&camera, Vec3{-70, 30, 95}, Vec3{0, 0, 0});
    Camera::SetViewMatrix(Matrix4{});
    body->ComputeNormals();
    body->Draw(camera, Vec3{0.4f, -0.8f, 0.45f}, 0);
    gRasteriser.Flush(0);
    return gl_test::KeepFrame(name, 640, 480);
  }
};

TEST_F(DentedBodyLook, AHardCrashShowsAsADentAtTheFront) {
  stepdouble::Car owner;
  const int textures = gRasteriser.GetTextureCount();
  for (const char* file : {"txt\\t1.tex", "txt\\yellow\\t9.tex", "txt\\yellow\\t10.tex", "txt\\t4.tex"}) {
    EXPECT_TRUE(gRasteriser.LoadTexture((std::string(kCarFolder) + "\\" + file).c_str())) << file;
  }
  MeshDirectory files;
  ASSERT_TRUE(files.Read((std::string(kCarFolder) + "\\").c_str()));
  files.FillMesh(&owner.body, MESH_ORDER_XZY);
  for (int f = 0; f < owner.body.faceCount; ++f) {
    const int number = owner.body.faces[f].texture;
    owner.body.faces[f].texture = (textures + number) | (number == 3 ? MESH_TEXTURE_TRANSLUCENT : 0);
  }
  owner.body.light = 235;
  std::vector<Vec3> loaded;
  for (int v = 0; v < owner.body.vertexCount; ++v) {
    loaded.push_back(Vec3{owner.body.vertices[v].x, owner.body.vertices[v].y, owner.body.vertices[v].z});
  }
  const gl_test::Frame before = Draw("dented_body_before", &owner.body);

  CarPhysics car;
  CarBindings bindings;
  ASSERT_TRUE(ReadCarModelFiles(kCarFolder, CarModelPath(kCarFolder, "tor").c_str(), &car, &bindings));
  ASSERT_EQ(car.LoadCarSetup(kCarFolder), 0);
  car.ResetBodyMatrix();
  car.isLocal = 1;
  car.isPlayerCar = 1;
  car.hullDenting = 1;
  car.SetOwnerCar(&owner);
  cliffcrash::BuildCliff();
  const float top = cliffcrash::CrashIntoCliff(car, 12.0f);
  EXPECT_GT(400.0f * top, 50.0f);

  // Vertices over triangles that never moved stay exactly as loaded; the
  // largest move is in the front half (mesh z forward).
  float largest = 0.0f, largestZ = 0.0f;
  int moved = 0;
  for (int v = 0; v < owner.body.vertexCount; ++v) {
    Vec3 d{owner.body.vertices[v].x, owner.body.vertices[v].y, owner.body.vertices[v].z};
    d.Sub(loaded[size_t(v)]);
    moved += d.Length() > 0.0f;
    if (d.Length() > largest) largest = d.Length(), largestZ = loaded[size_t(v)].z;
  }
  std::printf("crash at HUD %.0f: %d of %d body vertices moved, the most by %.1f draw units at z %.0f\n",
              400.0f * top, moved, owner.body.vertexCount, largest, largestZ);
  EXPECT_GT(moved, 0);
  EXPECT_LT(moved, owner.body.vertexCount) << "the rear stays as it was";
  EXPECT_GT(largest, 2.4f) << "a tenth of a world unit or more";
  // A vertex rides on its hull triangle at a share of the triangle's edges:
  // the hull's short triangles keep the skin's shake well under a world unit.
  // Off the triangle the loader shakes it by the crash's push over the hull
  // points' radius squared along a normal as long as the size: at a smaller
  // size the same push shakes it farther, by one over the size (20 draw
  // units at size 1).
  ASSERT_GT(car.carSize, 0.0f);
  EXPECT_LT(largest, 20.0f / car.carSize) << "a dent, not spikes";
  EXPECT_GT(largestZ, 0.0f) << "at the front";
  const gl_test::Frame after = Draw("dented_body_after", &owner.body);
  EXPECT_GT(gl_test::ShareDiffering(before, after, 0, 479, 4), 0.0f) << "the dent shows";
}

}  // namespace
