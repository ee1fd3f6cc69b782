// A car with hand-built body and interior meshes and a carvisual.cfg written
// for each case: the vertex groups of the visual configuration at fixed
// places, every other vertex at a scattered point, strips of faces over each
// group. The current directory is the fixture's folder while it lives.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "car/CarManagger.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "support/TempFolder.h"

namespace visual_test {

// Body vertices.
constexpr int kArms = 0, kArmCount = 12;
constexpr int kHands = 12, kHandCount = 8;
constexpr int kOuterWheel = 20, kOuterWheelCount = 16;
constexpr int kHead = 40, kHeadCount = 8;
constexpr int kLamps[4] = {50, 54, 60, 64};
constexpr int kBodyWipers[2] = {70, 100};
constexpr int kBodyVertices = 140;
// Interior vertices.
constexpr int kSteer = 0, kSteerCount = 16;
constexpr int kHub = 16;
constexpr int kNeedles[4] = {20, 24, 28, 32};
constexpr int kCoDriver = 40, kCoDriverCount = 10;
constexpr int kDashLight = 50;
constexpr int kInteriorWipers[2] = {60, 90};
constexpr int kInteriorVertices = 130;
constexpr int kWiperVertices = 26;

inline Vec3 Scattered(int i, float size) {
  return {size * std::sin(i * 1.37f), size * std::cos(i * 0.71f), size * std::sin(i * 0.23f + 1.0f)};
}

inline Vec3 At(const Mesh& mesh, int i) {
  return {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z};
}

inline void Put(Mesh* mesh, int i, const Vec3& p) {
  mesh->vertices[i].x = p.x;
  mesh->vertices[i].y = p.y;
  mesh->vertices[i].z = p.z;
}

// Faces (k, k + 1, k + 2) over the range.
inline void Strip(Mesh* mesh, int first, int count) {
  for (int k = first; k + 2 < first + count; ++k) mesh->AddFace(k, k + 1, k + 2);
}

inline void FillMesh(Mesh* mesh, int count, float size) {
  mesh->Free();
  for (int i = 0; i < count; ++i) {
    const Vec3 p = Scattered(i, size);
    mesh->AddVertex(p.x, p.y, p.z);
  }
}

// The configuration every case starts from: every group of both meshes.
inline std::string FullVisual() {
  std::string text =
      "BCAM.X = 1\nBCAM.Y = 2\nBCAM.Z = 3\n"
      "KARNUM = 12\nKEZNUM = 8\nKARKEZD = 0\nKARKEZD2 = 12\n"
      "KULSOKORMANY = 20\nKULSOKORMANY_NUM = 16\n"
      "KNUM = 16\nKSTART = 0\nKKOZPOS = 16\nKKOZNUM = 4\nKKINVERT = 1\n"
      "MFAL = 50\nMFALNUM = 4\nMNEG = -1\n"
      "KULSO_DRIVER_FEJ_START = 40\nKULSO_DRIVER_FEJ_NUM = 8\n"
      "KULSO_DRIVER_FEJ_X = 0\nKULSO_DRIVER_FEJ_Y = 1\nKULSO_DRIVER_FEJ_Z = 0\n"
      "CODRV_START = 40\nCODRV_NUM = 10\nCODRVP_X = 1\nCODRVP_Y = 0\nCODRVP_Z = 0\n"
      "APOS = 3\nASZOG1 = 10\nASZOG2 = 20\nAELSONEG = 1.0\nAHATSONEG = 0.5\n"
      "ABLNUM = 2\nABLNUM2 = 2\n"
      "A0START = 70\nA0NUM = 26\nA0INV = 1\nA1START = 100\nA1NUM = 26\nA1INV = -1\n"
      "A2START = 60\nA2NUM = 26\nA2INV = 1\nA3START = 90\nA3NUM = 26\nA3INV = -1\n"
      "A0_2PIVOT.X = 1\nA0_2PIVOT.Y = 2\nA0_2PIVOT.Z = 3\n"
      "A1_2PIVOT.X = -1\nA1_2PIVOT.Y = 2\nA1_2PIVOT.Z = 3\n"
      "A2_2PIVOT.X = 1\nA2_2PIVOT.Y = -2\nA2_2PIVOT.Z = 3\n"
      "A3_2PIVOT.X = -1\nA3_2PIVOT.Y = -2\nA3_2PIVOT.Z = 3\n"
      "L0 = 50\nL0NUM = 4\nL1 = 54\nL1NUM = 4\nL2 = 60\nL2NUM = 4\nL3 = 64\nL3NUM = 4\n";
  for (int g = 0; g < 4; ++g) {
    char gauge[160];
    std::snprintf(gauge, sizeof gauge, "M%dSZOG = %d\nM%dPOSV.X = %d\nM%dPOSV.Y = 1\nM%dPOSV.Z = 2\nM%dPOS = %d\n",
                  g, 100 + 20 * g, g, g, g, g, g, kNeedles[g]);
    text += gauge;
  }
  return text;
}

class VisualCar : public ::testing::Test {
 protected:
  VisualCar() : folder_("carvisual", TempFolder::ENTER), car_(new RaceCar) {}

  void SetUp() override {
    savedConfig_ = gGameConfig;
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    gFatalPending = false;
    gMultiCar = 0;
    car_->physics.carSize = 2.0f;
    FillMesh(&car_->body, kBodyVertices, 20.0f);
    FillMesh(&car_->interior, kInteriorVertices, 20.0f);
    Mesh& body = car_->body;
    Mesh& interior = car_->interior;
    Strip(&body, kArms, kArmCount);
    Strip(&body, kHands, kHandCount);
    Strip(&body, kOuterWheel, kOuterWheelCount);
    Strip(&body, kHead, kHeadCount);
    for (int w : kBodyWipers) Strip(&body, w, kWiperVertices);
    Strip(&interior, kSteer, kSteerCount);
    for (int n : kNeedles) interior.AddFace(n, n + 1, n + 2), interior.AddFace(n, n + 2, n + 3);
    Strip(&interior, kCoDriver, kCoDriverCount);
    for (int w : kInteriorWipers) Strip(&interior, w, kWiperVertices);
    // The hub: a unit square facing +z at z = 5.
    const Vec3 hub[4] = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
    for (int k = 0; k < 4; ++k) Put(&interior, kHub + k, hub[k]);
    // Needles: flat quads in the plane z = 0 about each gauge's pivot.
    for (int g = 0; g < 4; ++g) {
      const Vec3 quad[4] = {{0, 0, 0}, {0, 1, 0}, {3, 1, 0}, {3, 0, 0}};
      for (int k = 0; k < 4; ++k) Put(&interior, kNeedles[g] + k, Sum(quad[k], Vec3{float(g), 1, 2}));
    }
  }
  void TearDown() override {
    gGameConfig = savedConfig_;
    gFatalPending = false;
    gMultiCar = 0;
  }

  void Load(const std::string& visual) {
    folder_.Write("car/Test/carvisual.cfg", visual);
    car_->LoadCarVisual("Test");
  }

  // Loads the configuration and returns what the fatal path printed.
  std::string LoadRefused(const std::string& visual) {
    testing::internal::CaptureStderr();
    Load(visual);
    return testing::internal::GetCapturedStderr();
  }

  TempFolder folder_;
  std::unique_ptr<RaceCar> car_;
  GameConfig savedConfig_;
};

}  // namespace visual_test
