// Meshes on a real display (Xvfb with Mesa's software renderer in CI): a lit
// sphere drawn through Mesh::Draw and read back, and the menu objects'
// texture operations against the OpenGL texture manager.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "GlTestSupport.h"
#include "TextureFixtures.h"
#include "render/Camera.h"
#include "render/MeshDirectory.h"
#include "render/opengl/TextureManagger.h"
#include "support/TempFolder.h"
#include "terrain/TerrainManagger.h"

namespace {

using gl_test::Frame;
using gl_test::Rgb;

constexpr float kPi = 3.14159265f;

// A sphere of `radius` about the origin, `rings` x `segments` quads, its
// stored normals pointing into it; every face has the texture word.
void BuildSphere(Mesh* mesh, float radius, int rings, int segments, int word) {
  for (int r = 0; r <= rings; ++r) {
    const float polar = kPi * r / rings;
    for (int s = 0; s <= segments; ++s) {
      const float azimuth = 2 * kPi * s / segments;
      mesh->AddVertex(radius * std::sin(polar) * std::cos(azimuth), radius * std::cos(polar),
                      radius * std::sin(polar) * std::sin(azimuth));
    }
  }
  auto index = [&](int r, int s) { return r * (segments + 1) + s; };
  auto inward = [&](int vertex) {
    const RasterVertex& v = mesh->vertices[vertex];
    Vec3 n{-v.x, -v.y, -v.z};
    n.Normalize();
    return n;
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const int quad[2][3] = {{index(r, s), index(r + 1, s), index(r + 1, s + 1)},
                              {index(r + 1, s + 1), index(r, s + 1), index(r, s)}};
      for (const auto& corners : quad) {
        const int f = mesh->AddFace(corners[0], corners[1], corners[2]) - 1;
        MeshFace& face = mesh->faces[f];
        face.texture = word;
        Vec3 centre;
        for (int k = 0; k < 3; ++k) {
          const int vertex = corners[k];
          mesh->CornerNormal(f, k) = inward(vertex);
          centre.Add(mesh->CornerNormal(f, k));
          face.u[k] = float(vertex % (segments + 1)) / segments;
          face.v[k] = float(vertex / (segments + 1)) / rings;
        }
        centre.Normalize();
        mesh->faceNormals[f] = centre;
      }
    }
  }
  mesh->SetBoundingBox(-radius, radius, -radius, radius, -radius, radius);
}

// Pale sand with a darker line every 16 texels, none at the edges (the menu
// display clamps texture coordinates), 64 x 64 RGBA.
std::vector<uint8_t> GridTexture() {
  std::vector<uint8_t> pixels(64 * 64 * 4);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool line = x % 16 == 8 || y % 16 == 8;
      uint8_t* texel = &pixels[(y * 64 + x) * 4];
      texel[0] = line ? 120 : 255;
      texel[1] = line ? 90 : 230;
      texel[2] = line ? 60 : 190;
      texel[3] = 255;
    }
  }
  return pixels;
}

// The brightest colour (by red) in the 9 x 9 block round the pixel: the
// texture's sand rather than its lines.
Rgb Brightest(const Frame& frame, int x, int yFromTop) {
  Rgb best = frame.At(x, yFromTop);
  for (int dy = -4; dy <= 4; ++dy) {
    for (int dx = -4; dx <= 4; ++dx) {
      const Rgb colour = frame.At(x + dx, yFromTop + dy);
      if (colour.r > best.r) best = colour;
    }
  }
  return best;
}

class MeshDisplayTest : public gl_test::DisplayTest {};

TEST_F(MeshDisplayTest, ASphereIsLitTowardTheLightAndDimAway) {
  const std::vector<uint8_t> pixels = GridTexture();
  const int texture = gRasteriser.CreateTexture(0, pixels.data(), 64, 64);
  ASSERT_EQ(texture, 0);
  Mesh sphere;
  BuildSphere(&sphere, 3.0f, 24, 32, texture);
  sphere.light = 255;
  gLightIntensity = 1.0f;
  std::memset(gVertexColourAdd, 0, sizeof gVertexColourAdd);

  // The eye 12 in front of the sphere, camera space = world space zoomed: the
  // sphere's outline is a circle of 120 pixels round the screen's centre.
  Camera camera;
  camera.position.Set(0, 0, -12);
  camera.SetMatrices(Matrix4{}, Matrix4{});
  gRasteriser.SetRenderMode(0);
  gRasteriser.SetClearColour(0xFF422010u);
  gRasteriser.Clear();
  Vec3 light{1, 1, 1};  // from the upper left, in front: x right, y down, z ahead
  sphere.Draw(camera, light, 0);
  gRasteriser.Flush(0);
  const Frame frame = gl_test::KeepFrame("mesh_lit_sphere", 640, 480);

  EXPECT_EQ(sphere.inView, 1);
  EXPECT_EQ(frame.At(5, 5), (Rgb{16, 32, 66})) << "the clear colour round the sphere";
  EXPECT_EQ(frame.At(320 + 130, 240), (Rgb{16, 32, 66}));
  // Full light: 0.8 x 255 = 204 times the sand (255, 230, 190), in a
  // 16-bit colour buffer.
  const Rgb lit = Brightest(frame, 320 - 60, 240 - 60);
  EXPECT_NEAR(lit.r, 204, 8);
  EXPECT_NEAR(lit.g, 184, 8);
  EXPECT_NEAR(lit.b, 152, 8);
  // Facing away from the light: 0.8 x 110 = 88 of the sand.
  const Rgb dim = Brightest(frame, 320 + 80, 240 + 80);
  EXPECT_NEAR(dim.r, 88, 8);
  EXPECT_NEAR(dim.g, 79, 8);
  EXPECT_NEAR(dim.b, 66, 8);
}

// ---------------------------------------------------------------------------
// Texture operations

using texture_fixtures::Square1555;

class MeshTextureTest : public gl_test::DisplayTest {
 protected:
  void Write(const std::string& path) {
    folder_.Write(path, Square1555(0x801F, 0x83E0, 0xFC00, 0xFFFF));
  }
  static bool Holds(int index) { return gTextureManagger->Bind(index); }

  TempFolder folder_{"mesh_textures", TempFolder::ENTER};
};

TEST_F(MeshTextureTest, LoadTexturesFillsBaseThenSkipsTheTranslucentIndex) {
  for (const char* name : {"0", "1", "2"}) Write(std::string("obj/txt/") + name + ".tex");
  MeshObject object;
  object.LoadTextures("obj", 1, 10);
  EXPECT_TRUE(Holds(10));
  EXPECT_FALSE(Holds(12));
  object.LoadTextures("obj/", 3, 20);
  EXPECT_TRUE(Holds(20));
  EXPECT_FALSE(Holds(21)) << "base + 1 belongs to the translucent faces";
  EXPECT_TRUE(Holds(22));
  EXPECT_TRUE(Holds(23));
  EXPECT_EQ(gRasteriser.GetTextureCount(), 0) << "reloads make no new indices";
}

TEST_F(MeshTextureTest, CarTexturesLoadFiveThenTheEnvironmentMap) {
  for (const char* path : {"car/dzsip/txt/piros/t9.tex", "car/dzsip/txt/t4.tex",
                           "car/dzsip/txt/piros/t10.tex", "car/textures/terrain.tex",
                           "car/textures/bokrok_256_01.tex", "effects/txt/envmap.tex"}) {
    Write(path);
  }
  const std::vector<uint8_t> pixels(4 * 4 * 4, 255);
  ASSERT_EQ(gRasteriser.CreateTexture(0, pixels.data(), 4, 4), 0);
  MeshObject object;
  int first = -1;
  object.LoadCarTextures("dzsip", "piros", &first);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(gEnvMapTexture, 6);
  EXPECT_EQ(gRasteriser.GetTextureCount(), 7);
  EXPECT_STREQ(object.name, "dzsip");
  EXPECT_FALSE(gFatalPending);

  MeshObject other;
  other.ReloadCarTextures("dzsip", "piros", 40);
  for (int index = 40; index < 45; ++index) EXPECT_TRUE(Holds(index)) << index;
  EXPECT_FALSE(Holds(45));
  EXPECT_STREQ(other.name, "dzsip");
}

}  // namespace
