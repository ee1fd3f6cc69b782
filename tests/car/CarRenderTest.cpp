// The car drawing through a recording batcher on an OpenGL context (for the
// textures): which meshes each view draws in which render mode and flush, the
// glow of the dashboard and the lamps, the image sets uploaded once per view
// change with the shadow image, and the body's axle vertices following a
// raised wheel. The car's meshes are built by hand, one double-sided square
// each, told apart by their texture.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "platform/GLContext.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/NullPolygonSink.h"
#include "render/Rasteriser.h"
#include "render/opengl/Opengl.h"
#include "render/opengl/PolygonManager.h"
#include "render/opengl/TextureManagger.h"
#include "support/TempFolder.h"
#include "tests/render/GlContextSuite.h"
#include "tests/render/TextureFixtures.h"

namespace {

constexpr int kBodyTexture = 22;
constexpr int kInteriorTexture = 25;
constexpr int kWheelTexture = 26;

// One flush of the batcher: its render mode and the triangles it drew per texture.
struct Flush {
  int mode;
  std::map<int, int> triangles;
};

class FlushRecorder final : public NullPolygonSink {
 public:
  explicit FlushRecorder(std::vector<Flush>* out) : out_(out) {}
  void BindTexture(int index) override { texture_ = index; }
  void PushModelView() override { out_->push_back({gPolygonManager->renderMode, {}}); }
  void DrawTriangles(const float*, const uint8_t* colours, const float*, int vertexCount) override {
    if (out_->empty()) out_->push_back({-1, {}});
    out_->back().triangles[texture_] += vertexCount / 3;
    if (texture_ == kBodyTexture) lastBodyRed = colours[0];
  }
  int lastBodyRed = -1;  // red of the first corner of the last body triangles drawn

 private:
  std::vector<Flush>* out_;
  int texture_ = -1;
};

// A square of side 2 across the car (the y-z plane of the mesh, which the
// car's orientation turns to face a camera looking along world z), drawn
// from both sides.
void DoubleSidedSquare(Mesh* mesh, int texture, int extraVertices = 0) {
  mesh->Free();
  mesh->AddVertex(0, -1, -1);
  mesh->AddVertex(0, -1, 1);
  mesh->AddVertex(0, 1, 1);
  mesh->AddVertex(0, 1, -1);
  for (int i = 0; i < extraVertices; ++i) mesh->AddVertex(0, 0, 0);
  const int faces[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 2, 1}, {0, 3, 2}};
  for (const auto& f : faces) {
    const int index = mesh->AddFace(f[0], f[1], f[2]) - 1;
    mesh->faces[index].texture = texture;
  }
  mesh->ComputeNormals();
  mesh->SetBoundingBox(-1, 1, -1, 1, -1, 1);
}

class CarRender : public gl_test::ContextSuite {
 protected:
  void SetUp() override {
    gl_test::ContextSuite::SetUp();
    if (HasFatalFailure()) return;
    gTextureManagger = new TextureManagger;
    auto recorder = std::make_unique<FlushRecorder>(&flushes_);
    recorder_ = recorder.get();
    gPolygonManager = new PolygonManager(std::move(recorder));
    gPolygonManager->Init();
    gPolygonManager->menuMode = 0;
    gOpengl = new Opengl;
    gHglrc = reinterpret_cast<GLContextHandle>(&contextToken_);
    gFatalPending = false;
    gMultiCar = 0;
    gRaining = 0;
    gCameraView = 0;
    gGameLogic.gameMode = MODE_PRACTICE;
    gCheckpointTable.currentGate = 0;
    for (float& level : gCarLightLevels) level = 0.0f;
    gCamera = Camera{};
    gCamera.drawPosition = Vec3{0, 0, -200};
    particles_.Init(&gRasteriser);
    BuildCar();
  }
  void TearDown() override {
    delete gPolygonManager;
    gPolygonManager = nullptr;
    delete gOpengl;
    gOpengl = nullptr;
    gHglrc = nullptr;
    gRasteriser.FreeAllTextures();
    delete gTextureManagger;
    gTextureManagger = nullptr;
    gFatalPending = false;
  }

  void BuildCar() {
    car_.isLocal = 1;
    car_.particles = &particles_;
    DoubleSidedSquare(&car_.body, kBodyTexture);
    DoubleSidedSquare(&car_.interior, kInteriorTexture, 8);
    DoubleSidedSquare(&car_.wheel, kWheelTexture);
    CarPhysics& p = car_.physics;
    p.drawAxisX = Vec3{1, 0, 0};
    p.drawAxisY = Vec3{0, 1, 0};
    p.drawAxisZ = Vec3{0, 0, 1};
    p.drawPosition = Vec3{384, 0, 384};
    p.carSize = 1.0f;
    delete[] p.wheels;
    p.wheelCount = 4;
    p.wheels = new Wheel[4];
    for (int w = 0; w < 4; ++w) {
      p.wheels[w].drawPosition =
          Vec3{384.0f + (w < 2 ? -1.0f : 1.0f), 0.0f, 384.0f + (w % 2 ? 1.0f : -1.0f)};
      p.wheels[w].sideGripFactor = 1.0f;
    }
  }

  // The flushes of one Render in render modes 3 (meshes) and 4 (particles).
  std::vector<Flush> RenderMeshFlushes() {
    flushes_.clear();
    car_.Render();
    std::vector<Flush> kept;
    for (const Flush& f : flushes_) {
      if (f.mode == 3 || f.mode == 4) kept.push_back(f);
    }
    return kept;
  }
  // Every car mesh triangle of the last Render lies in a mode-3 flush.
  int MeshTrianglesOutsideMode3() const {
    int count = 0;
    for (const Flush& f : flushes_) {
      if (f.mode == 3) continue;
      for (int texture : {kBodyTexture, kInteriorTexture, kWheelTexture}) {
        const auto found = f.triangles.find(texture);
        if (found != f.triangles.end()) count += found->second;
      }
    }
    return count;
  }

  std::vector<Flush> flushes_;
  FlushRecorder* recorder_ = nullptr;
  int contextToken_ = 0;
  ParticleSystem particles_;
  RaceCar car_;
};

TEST_F(CarRender, EachViewDrawsItsMeshesInTheMeshModeThenTheParticles) {
  struct Case {
    const char* name;
    int view;
    int isLocal;
    std::vector<int> meshes;  // textures of the mode-3 flush; empty: no mode-3 flush
  };
  const std::vector<int> outside = {kBodyTexture, kWheelTexture};
  const Case cases[] = {
      {"chase view", 0, 1, outside},
      {"in-car view", 4, 1, {kInteriorTexture}},
      {"roof view", 5, 1, {}},
      {"remote car, in-car view", 4, 0, outside},
      {"remote car, roof view", 5, 0, outside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gCameraView = c.view;
    car_.isLocal = c.isLocal;
    const std::vector<Flush> flushes = RenderMeshFlushes();
    EXPECT_EQ(MeshTrianglesOutsideMode3(), 0);
    if (c.meshes.empty()) {
      EXPECT_TRUE(flushes.empty());
      continue;
    }
    ASSERT_EQ(flushes.size(), 2u);
    EXPECT_EQ(flushes[0].mode, 3);
    std::vector<int> drawn;
    for (const auto& entry : flushes[0].triangles) drawn.push_back(entry.first);
    EXPECT_EQ(drawn, c.meshes);
    // One side of the body or interior square faces the camera.
    const int square = c.meshes[0];
    EXPECT_EQ(flushes[0].triangles.at(square), 2);
    EXPECT_EQ(flushes[1].mode, 4);
    EXPECT_TRUE(flushes[1].triangles.empty()) << "no particles";
  }
}

TEST_F(CarRender, DashboardAndNeedlesGlowInTheInCarView) {
  gCameraView = 4;
  gDashLightLevel = 0.5f;
  car_.dashLightFirst = 4;
  car_.dashLightCount = 2;
  car_.gaugeFirst[0] = 8;
  car_.gaugeHasPivot[0] = 1;
  car_.gaugeFirst[1] = 0;  // no pivot: its needle stays dark
  car_.gaugeHasPivot[1] = 0;
  for (float* glow : gVertexColourAdd) glow[0] = glow[1] = glow[2] = 7.0f;
  car_.Render();
  for (int i = 0; i < 12; ++i) {
    const bool lit = (i >= 4 && i < 6) || (i >= 8 && i < 12);
    EXPECT_FLOAT_EQ(gVertexColourAdd[i][0], lit ? 50.0f : 0.0f) << i;
    EXPECT_FLOAT_EQ(gVertexColourAdd[i][1], lit ? 90.0f : 0.0f) << i;
    EXPECT_FLOAT_EQ(gVertexColourAdd[i][2], lit ? 50.0f : 0.0f) << i;
  }
  // Without a dashboard range only the pivoted needle glows.
  car_.dashLightFirst = CAR_NO_VERTEX;
  car_.Render();
  EXPECT_FLOAT_EQ(gVertexColourAdd[4][1], 0.0f);
  EXPECT_FLOAT_EQ(gVertexColourAdd[8][1], 90.0f);
}

TEST_F(CarRender, LampColoursAddToTheBodyForOneDrawOnly) {
  RenderMeshFlushes();
  const int dark = recorder_->lastBodyRed;
  ASSERT_GE(dark, 0);
  for (int i = 0; i < 4; ++i) car_.lightVertexColour[2][i][0] = 100.0f;
  gCarLightLevels[2] = 0.5f;
  RenderMeshFlushes();
  EXPECT_NEAR(recorder_->lastBodyRed, dark + 50, 1);
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(gVertexColourAdd[i][0], 0.0f) << "cleared after the body";
}

TEST_F(CarRender, ImageSetsAreUploadedOncePerViewChangeWithTheShadow) {
  TempFolder folder("car_render_images", TempFolder::ENTER);
  car_.firstTexture = gRasteriser.GetTextureCount();
  car_.firstImage = gRasteriser.GetImageCount();
  for (int id = 1; id <= 7; ++id) {
    folder.Write("i" + std::to_string(id) + ".tex", texture_fixtures::IdTexFile(id));
    ASSERT_EQ(gRasteriser.LoadImage(("i" + std::to_string(id) + ".tex").c_str()), 1);
  }
  folder.Write("blank.tex", texture_fixtures::IdTexFile(30));
  for (int t = 0; t < 5; ++t) ASSERT_EQ(gRasteriser.LoadTexture("blank.tex"), 1);
  const int T = car_.firstTexture, I = car_.firstImage;
  for (int k = 0; k < 3; ++k) car_.dynamicTexture[k] = T + 1 + k;
  car_.shadowTexture = T + 4;
  car_.shadowImage = I + 6;
  car_.viewImageSet = 3;
  const auto textureId = [](int index) {
    if (!gTextureManagger->Bind(index)) return -1;
    uint8_t texels[16];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    return texels[2] >> 3;
  };
  const auto paint = [](int image, int id) {
    for (int offset = 0; offset < 8; offset += 2) {
      gRasteriser.SetImagePixel(image, offset, 0xff000000u | (uint32_t(id << 3) << 16));
    }
  };
  struct Step {
    const char* name;
    int view;
    int paintImage, paintId;  // painted into the cache before the frame
    int textures[4];          // ids the three swapped textures and the shadow hold after it
  };
  const Step steps[] = {
      {"first outside frame", 0, -1, 0, {1, 2, 3, 7}},
      {"outside again: nothing uploaded", 0, 0, 9, {1, 2, 3, 7}},
      {"into the car", 4, 6, 10, {5, 6, 3, 10}},
      {"in the car again", 4, 4, 11, {5, 6, 3, 10}},
      {"out again", 0, -1, 0, {9, 2, 3, 10}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.paintImage >= 0) paint(I + s.paintImage, s.paintId);
    gCameraView = s.view;
    car_.Render();
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(textureId(T + 1 + k), s.textures[k]) << "texture +" << 1 + k;
  }
}

TEST_F(CarRender, AxleVerticesFollowARaisedWheel) {
  car_.body.Free();
  for (int i = 0; i < 4; ++i) car_.body.AddVertex(0, 0, 0);
  CarBinding& binding = car_.bindings.records[0];
  car_.bindings.count = 1;
  binding.first = 0;
  binding.second = 1;
  binding.pointA = Vec3{0.5f, -0.5f, 0.0f};  // origin
  binding.pointB = Vec3{0.0f, 0.1f, 0.0f};   // the third axis
  binding.vertices = {0, 1, 2};
  binding.offsets = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0.5f, 0.5f, 1.0f}};
  CarPhysics& p = car_.physics;
  const Vec3 centre = p.drawPosition;
  p.wheels[0].drawPosition = Sum(centre, Vec3{1.0f, -0.5f, 0.8f});
  p.wheels[1].drawPosition = Sum(centre, Vec3{1.0f, -0.5f, -0.8f});
  const auto position = [this](int v) {
    return Vec3{car_.body.vertices[v].x, car_.body.vertices[v].y, car_.body.vertices[v].z};
  };
  car_.FollowAxleVertices();
  // Coefficients (1, 0, 0) put the vertex on wheel A, in mesh axes x 24.
  EXPECT_NEAR(position(0).x, 0.8f * 24.0f, 2e-3f);
  EXPECT_NEAR(position(0).y, -0.5f * 24.0f, 2e-3f);
  EXPECT_NEAR(position(0).z, -1.0f * 24.0f, 2e-3f);
  EXPECT_NEAR(position(1).x, -0.8f * 24.0f, 2e-3f);
  const Vec3 before[3] = {position(0), position(1), position(2)};
  p.wheels[0].drawPosition.y += 0.25f;
  car_.FollowAxleVertices();
  EXPECT_NEAR(position(0).y, before[0].y + 6.0f, 2e-3f) << "on the raised wheel";
  EXPECT_NEAR(position(1).y, before[1].y, 2e-3f) << "on the other wheel";
  EXPECT_NEAR(position(2).y, before[2].y + 3.0f, 2e-3f) << "halfway between";
  EXPECT_NEAR(position(2).x, before[2].x, 2e-3f);
  // The side factor of wheel A widens both wheels' offsets across the car.
  p.wheels[0].sideGripFactor = 2.0f;
  car_.FollowAxleVertices();
  EXPECT_NEAR(position(0).x, 1.6f * 24.0f, 2e-3f);
  EXPECT_NEAR(position(1).x, -1.6f * 24.0f, 2e-3f);
  EXPECT_NEAR(position(3).x, 0.0f, 2e-3f) << "unlisted vertices stay";
}

}  // namespace
