// The sample car with every figure pair (body folders 00 to 11, the
// interiors "belso" and "belso_girl") in every outfit colour that
// Cfg/Driver.cfg offers: meshes, textures and visual configuration load, one
// layout serves every pair, and the moving parts find what they move. Runs in
// the data folder on an OpenGL context.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "core/CfgReader.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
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
      // The hands hold the rim (0.19 world units out) and follow it.
      for (int k = 0; k < car.handCount; ++k) {
        const float reach = Difference(car.handRest[k], car.steerPivot).Length();
        EXPECT_GT(reach, 3.0f) << k;
        EXPECT_LT(reach, 6.5f) << k;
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

}  // namespace
