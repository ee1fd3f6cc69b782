// The sample car with every figure pair (body folders 00 to 11, the
// interiors "belso" and "belso_girl") in every outfit colour that
// Cfg/Driver.cfg offers: meshes, textures and visual configuration load, one
// layout serves every pair, and the moving parts find what they move; the
// windscreen image is wiped under the blade. Runs in the data folder on an
// OpenGL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "car/CarManagger.h"
#include "core/CfgReader.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"
#include "render/opengl/TextureManagger.h"
#include "tests/render/GlContextSuite.h"
#include "support/QuietCar.h"

namespace {

constexpr char kCar[] = "Desert_Fox/single";

class LoadedCar final : public QuietCar {};

std::string Value(const std::string& section, const char* key) {
  CfgReader reader;
  std::strcpy(reader.fileName, "Cfg\\Driver.cfg");
  std::strcpy(reader.section, section.c_str());
  std::strcpy(reader.key, key);
  reader.GetValue();
  return reader.value;
}

// "<outfit>\<DirName>" of every colour of every outfit.
std::vector<std::string> ColourFolders() {
  std::vector<std::string> folders;
  for (int outfit = 0;; ++outfit) {
    const std::string section = "Cloth" + std::to_string(outfit);
    std::string list = Value(section, "DirName");
    if (Value(section, "Colors").empty()) break;
    size_t start = 0;
    while (start <= list.size()) {
      const size_t comma = list.find(',', start);
      const size_t end = comma == std::string::npos ? list.size() : comma;
      folders.push_back(std::to_string(outfit) + "\\" + list.substr(start, end - start));
      start = end + 1;
    }
  }
  return folders;
}

Vec3 At(const Mesh& mesh, int i) { return {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z}; }

// Texel coordinates (column, row as stored, continuous) of mesh point p by
// the glass faces' texture coordinates: the face whose plane passes within
// `reach` of p and which p lies least outside, its mapping extended over its
// plane. False when no glass face is that near.
bool GlassTexel(const Mesh& mesh, int glassWord, const Vec3& p, float reach, float* column, float* row) {
  float best = 1e30f;
  for (int f = 0; f < mesh.faceCount; ++f) {
    const MeshFace& face = mesh.faces[f];
    if (face.texture != glassWord) continue;
    const Vec3 p0 = At(mesh, face.vertex[0]);
    const Vec3 e1 = Difference(At(mesh, face.vertex[1]), p0);
    const Vec3 e2 = Difference(At(mesh, face.vertex[2]), p0);
    Vec3 normal;
    e1.CrossTo(&normal, e2);
    normal.Normalize();
    const Vec3 d = Difference(p, p0);
    if (std::fabs(d.Dot(normal)) > reach) continue;
    const float d11 = e1.Dot(e1), d12 = e1.Dot(e2), d22 = e2.Dot(e2);
    const float q1 = d.Dot(e1), q2 = d.Dot(e2);
    const float det = d11 * d22 - d12 * d12;
    const float w1 = (d22 * q1 - d12 * q2) / det, w2 = (d11 * q2 - d12 * q1) / det;
    const float w[3] = {1 - w1 - w2, w1, w2};
    const float outside = -std::fmin(0.0f, std::fmin(w[0], std::fmin(w[1], w[2])));
    if (outside >= best) continue;
    best = outside;
    float u = 0, v = 0;
    for (int k = 0; k < 3; ++k) u += w[k] * face.u[k], v += w[k] * face.v[k];
    *column = 128 * u;
    *row = 128 * (1 - v);
  }
  return best < 1e30f;
}

float DistanceToSegment(float x, float y, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::fmax(0.0f, std::fmin(1.0f, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
  return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

class SampleCarVisual : public gl_test::ContextSuite {
 protected:
  void SetUp() override {
    gl_test::ContextSuite::SetUp();
    if (HasFatalFailure()) return;
    saved_ = gGameConfig;
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    std::strcpy(gGameConfig.colourName, "yellow");
    std::strcpy(gGameConfig.engineName, "2.5P_4L");
    gFatalPending = false;
    gMultiCar = 0;
  }
  void TearDown() override {
    gGameConfig = saved_;
    gFatalPending = false;
  }

  // Loads the car as the car's Init does, on a fresh texture manager; the
  // head's and co-driver's vertices as loaded.
  void Load(LoadedCar* car) {
    gTextureManagger = new TextureManagger;
    car->physics.SetOwnerCar(car);
    car->firstTexture = gRasteriser.GetTextureCount();
    car->firstImage = gRasteriser.GetImageCount();
    car->LoadCarMesh(&car->body, &car->interior, kCar);
    car->LoadWheelMesh(&car->wheel, kCar);
    car->LoadCarTextures(kCar);
    car->LoadCarVisual(kCar);
  }
  void Free() {
    gRasteriser.FreeAllTextures();
    delete gTextureManagger;
    gTextureManagger = nullptr;
  }

  GameConfig saved_;
};

TEST_F(SampleCarVisual, EveryFigurePairLoadsInEveryOutfitColour) {
  const std::vector<std::string> colours = ColourFolders();
  ASSERT_GE(colours.size(), 2u) << "Cfg\\Driver.cfg offers outfit colours";
  int bodyVertices = -1, interiorVertices = -1;
  Vec3 heads[2][2];  // [driver figure][co-driver figure]: a head vertex of each
  Vec3 coDriverHeads[2];
  for (int pair = 0; pair < 4; ++pair) {
    for (size_t c = 0; c < colours.size(); ++c) {
      const int driver = pair / 2, coDriver = pair % 2;
      SCOPED_TRACE("pair " + std::to_string(driver) + std::to_string(coDriver) + " in " + colours[c]);
      gGameConfig.driverFemale = static_cast<uint8_t>(driver);
      gGameConfig.coDriverFemale = static_cast<uint8_t>(coDriver);
      std::strcpy(gGameConfig.driverCloth, colours[c].c_str());
      std::strcpy(gGameConfig.coDriverCloth, colours[(c + 1) % colours.size()].c_str());
      LoadedCar car;
      Load(&car);
      ASSERT_FALSE(gFatalPending);
      EXPECT_EQ(car.twoSeater, 1);
      if (bodyVertices < 0) bodyVertices = car.body.vertexCount, interiorVertices = car.interior.vertexCount;
      EXPECT_EQ(car.body.vertexCount, bodyVertices) << "one layout for every pair";
      EXPECT_EQ(car.interior.vertexCount, interiorVertices);
      EXPECT_EQ(car.headState, 1);
      EXPECT_EQ(car.coDriverState, 1);
      EXPECT_GT(car.armCount, 0);
      EXPECT_GT(car.handCount, 0);
      EXPECT_EQ(car.outerWheelCount, 16);
      EXPECT_EQ(car.frontWiperCount, 2);
      EXPECT_EQ(car.interiorWiperCount, 2);
      for (int g = 0; g < 4; ++g) EXPECT_EQ(car.gaugeHasPivot[g], 1) << "gauge " << g;
      for (int l = 0; l < CAR_LIGHT_GROUPS; ++l) EXPECT_GT(car.lightCount[l], 0) << "light " << l;
      // The hands hold the rim (0.19 world units out at the car's design
      // size, drawn at its size) and follow it.
      for (int k = 0; k < car.handCount; ++k) {
        const float reach = Difference(car.handRest[k], car.steerPivot).Length();
        EXPECT_GT(reach, 3.0f * car.physics.carSize) << k;
        EXPECT_LT(reach, 6.5f * car.physics.carSize) << k;
        EXPECT_GT(car.handWeight[k], 0.7f) << k;
      }
      EXPECT_LT(car.armWeight[0], 0.25f) << "the shoulder hardly moves";
      // The driver's textures: the figures after the paint and glass.
      EXPECT_GT(car.glowTexture, car.firstTexture + 5);
      heads[driver][coDriver] = At(car.body, car.headFirst + 9);
      coDriverHeads[coDriver] = At(car.interior, car.coDriverFirst + 9);
      Free();
    }
  }
  // The man's and the woman's hair differ; the co-driver's head differs
  // between the interiors.
  EXPECT_GT(Difference(heads[0][0], heads[1][0]).Length(), 0.5f);
  EXPECT_GT(Difference(coDriverHeads[0], coDriverHeads[1]).Length(), 0.5f);
}

// The windscreen image "t4" has partial alpha and is laid out round the
// driver's wiper: its pivot falls on texel (76, 52) in the body and in the
// interior, the line the game wipes at each wiper angle lies under the posed
// blade of both meshes, and no other pane reaches the rows the wiper sweeps.
TEST_F(SampleCarVisual, TheWindscreenImageIsWipedUnderTheBlade) {
  LoadedCar car;
  car.dinamikustextura = 1;
  Load(&car);
  ASSERT_FALSE(gFatalPending);
  const int screen = car.firstImage + 2;
  int width = 0, height = 0;
  ASSERT_EQ(gRasteriser.GetImageSize(screen, &width, &height), 1);
  ASSERT_EQ(width, 128);
  ASSERT_EQ(height, 128);
  uint8_t* pixels = static_cast<uint8_t*>(gRasteriser.GetImagePixels(screen));
  int lowest = 255, highest = 0;
  for (int i = 0; i < 128 * 128; ++i) {
    lowest = std::min<int>(lowest, pixels[4 * i + 3]);
    highest = std::max<int>(highest, pixels[4 * i + 3]);
  }
  EXPECT_GT(lowest, 0) << "clear only where wiped";
  EXPECT_LT(highest, 255) << "partial alpha";
  EXPECT_LT(lowest, highest);

  const int glass = (car.firstTexture + 3) | MESH_TEXTURE_TRANSLUCENT;
  const float reach = 1.5f;  // draw units off the glass's plane
  const struct {
    const char* name;
    const Mesh& mesh;
    int wiper;  // the driver's wiper of the mesh
  } meshes[] = {{"body", car.body, 0}, {"interior", car.interior, 2}};
  for (const auto& m : meshes) {
    SCOPED_TRACE(m.name);
    float column = 0, row = 0;
    ASSERT_TRUE(GlassTexel(m.mesh, glass, car.wiperPivot[m.wiper], reach, &column, &row));
    EXPECT_NEAR(column, 76.0f, 0.05f);
    EXPECT_NEAR(row, 52.0f, 0.05f);
    // Every other pane keeps to the strip below the wiper's rows.
    for (int f = 0; f < m.mesh.faceCount; ++f) {
      const MeshFace& face = m.mesh.faces[f];
      if (face.texture != glass) continue;
      const Vec3 p0 = At(m.mesh, face.vertex[0]);
      Vec3 normal;
      Difference(At(m.mesh, face.vertex[1]), p0).CrossTo(&normal, Difference(At(m.mesh, face.vertex[2]), p0));
      normal.Normalize();
      if (std::fabs(Difference(car.wiperPivot[m.wiper], p0).Dot(normal)) < reach) continue;
      for (int k = 0; k < 3; ++k) EXPECT_GT(128 * (1 - face.v[k]), 60.0f) << "face " << f;
    }
  }

  const int savedWiper = gWiperState;
  gWiperState = 2;
  car.physics.now = 1000;
  const int times[] = {1000, 1250, 1500, 2250, 2500};  // half, most, all, little, none of the sweep
  for (int t : times) {
    car.physics.now = t;
    for (int i = 0; i < 128 * 128; ++i) pixels[4 * i + 3] = 255;
    car.PoseCarParts();
    const float angle = car.wiperAngle;
    SCOPED_TRACE("wiper angle " + std::to_string(angle));
    // The outer end of the wiped line: (-36, 0, 0) turned by the angle about
    // z from texel (76, 52), rows counted downward.
    Vec3 outer{-36, 0, 0};
    outer.RotateAroundAxis(Vec3{0, 0, 1}, angle);
    const float outerColumn = 76 + outer.x, outerRow = 52 - outer.y;
    for (const auto& m : meshes) {
      SCOPED_TRACE(m.name);
      // The blade's outer end: the mean of the wiper's four vertices
      // farthest from the pivot on the image.
      const int first = car.wiperRange[m.wiper][0], count = car.wiperRange[m.wiper][1];
      std::vector<std::pair<float, int>> reachOut;
      std::vector<float> columns(count), rows(count);
      for (int k = 0; k < count; ++k) {
        ASSERT_TRUE(GlassTexel(m.mesh, glass, At(m.mesh, first + k), reach, &columns[k], &rows[k])) << k;
        reachOut.push_back({std::hypot(columns[k] - 76, rows[k] - 52), k});
      }
      std::sort(reachOut.rbegin(), reachOut.rend());
      float endColumn = 0, endRow = 0;
      for (int k = 0; k < 4; ++k) endColumn += columns[reachOut[k].second] / 4, endRow += rows[reachOut[k].second] / 4;
      EXPECT_NEAR(endColumn, outerColumn, 1.0f);
      EXPECT_NEAR(endRow, outerRow, 1.0f);
      // Each wiped texel's centre lies on the blade's line, between the
      // pivot and the outer end.
      int wiped = 0;
      for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
          const uint8_t* texel = pixels + 4 * (y * 128 + x);
          if (texel[3] != 0) continue;
          ++wiped;
          EXPECT_EQ(texel[0] | texel[1] << 8 | texel[2] << 16, 0xdcdb) << x << ", " << y;
          EXPECT_LT(DistanceToSegment(x + 0.5f, y + 0.5f, 76, 52, endColumn, endRow), 1.5f) << x << ", " << y;
        }
      }
      EXPECT_GE(wiped, 20);  // 29 steps along the longer axis difference
      EXPECT_LE(wiped, 29);
    }
    car.RestCarParts();
  }
  gWiperState = savedWiper;
  Free();
}

}  // namespace
