// The generated sample car drawn as it will look: the body with its four
// wheels from the front, the side and the rear, and the interior from the
// driver's eye, in the yellow paint (frames kept when GROLVANE_TEST_ARTIFACTS
// names a folder). Placement as the car loader gives it: the body where its
// files put it, the wheels at their resting places, right wheels mirrored.
// Runs in the data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "../render/GlTestSupport.h"
#include "render/Camera.h"
#include "render/MeshDirectory.h"
#include "terrain/TerrainManagger.h"

namespace {

const char kCar[] = "car\\Desert_Fox/single\\";
constexpr float kUnits = 24.0f;
// Drawn wheel centres at rest, mesh coordinates (x left, y up from the body
// origin, z forward): track 0.78, wheelbase 2 x 1.35, tyre radius 0.4, the
// body origin 0.80 above the ground.
constexpr float kWheelX = 0.78f * kUnits, kWheelY = (0.40f - 0.80f) * kUnits, kWheelZ = 1.35f * kUnits;
constexpr uint32_t kSky = 0xFF8CB4D8u;

// The mesh folder loaded with its texture numbers turned into words from
// `base` (number 3 translucent, as in a single-player race).
void LoadMesh(const std::string& folder, int base, Mesh* mesh) {
  MeshDirectory files;
  ASSERT_TRUE(files.Read(folder.c_str()));
  files.FillMesh(mesh, MESH_ORDER_XZY);
  for (int f = 0; f < mesh->faceCount; ++f) {
    const int number = mesh->faces[f].texture;
    mesh->faces[f].texture = (base + number) | (number == 3 ? MESH_TEXTURE_TRANSLUCENT : 0);
  }
  mesh->light = 235;
}

// Loads the car folder's files in order, then the figures' texture for the
// numbers after them (the man of the first outfit); returns the first one's
// texture index.
int LoadTextures(std::initializer_list<std::string> files, int figures) {
  const int first = gRasteriser.GetTextureCount();
  for (const std::string& file : files) EXPECT_TRUE(gRasteriser.LoadTexture((kCar + file).c_str())) << file;
  for (int k = 0; k < figures; ++k) EXPECT_TRUE(gRasteriser.LoadTexture("car\\man\\txt\\boy.tex"));
  return first;
}

// The sky as the colour buffer holds it.
gl_test::Rgb Sky() {
  gRasteriser.SetClearColour(kSky);
  gRasteriser.Clear();
  return gl_test::Frame{640, 480, artifacts::ReadFrame(640, 480)}.At(0, 0);
}

// Share of the rows' pixels that differ from the sky.
float Covered(const gl_test::Frame& frame, const gl_test::Rgb& sky, int top, int bottom) {
  int covered = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < frame.width; ++x) covered += frame.At(x, y) == sky ? 0 : 1;
  }
  return float(covered) / float((bottom - top) * frame.width);
}

// Share of the rows' pixels as dark as the dashboard's plastic.
float Dark(const gl_test::Frame& frame, int top, int bottom) {
  int dark = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const gl_test::Rgb c = frame.At(x, y);
      dark += c.r < 70 && c.g < 70 && c.b < 70 ? 1 : 0;
    }
  }
  return float(dark) / float((bottom - top) * frame.width);
}

int YellowPixels(const gl_test::Frame& frame) {
  int count = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const gl_test::Rgb c = frame.At(x, y);
      count += c.r > 120 && c.g > 80 && c.b < 0.5f * c.g ? 1 : 0;
    }
  }
  return count;
}

class CarLookTest : public gl_test::DisplayTest {
 protected:
  void SetUp() override {
    gl_test::DisplayTest::SetUp();
    gLightIntensity = 1.0f;
    std::memset(gVertexColourAdd, 0, sizeof gVertexColourAdd);
  }

  // Body and wheels from `eye`, looking at the car's middle.
  gl_test::Frame DrawOutside(const char* name, Vec3 eye) {
    const int exterior = LoadTextures({"txt\\t1.tex", "txt\\yellow\\t9.tex", "txt\\yellow\\t10.tex", "txt\\t4.tex"}, 2);
    Mesh body, wheel;
    LoadMesh(kCar, exterior, &body);
    LoadMesh(std::string(kCar) + "kerek", exterior, &wheel);
    gRasteriser.SetRenderMode(3);  // as the car drawing does
    gRasteriser.SetClearColour(kSky);
    gRasteriser.Clear();
    Camera camera;
    gl_test::Aim(&camera, eye, Vec3{0, 0, 0});
    const Vec3 sun{0.4f, -0.8f, 0.45f};
    Camera::SetViewMatrix(Matrix4{});
    body.Draw(camera, sun, 0);
    for (int w = 0; w < 4; ++w) {
      const Vec3 at{w % 2 == 0 ? kWheelX : -kWheelX, kWheelY, w < 2 ? kWheelZ : -kWheelZ};
      Matrix4 turn;
      if (w % 2 == 1) turn.m[0] = -1.0f;  // the right side's outer face toward -x
      Camera::SetViewMatrix(turn);
      camera.drawPosition.Sub(at);
      wheel.Draw(camera, sun, 0);
      camera.drawPosition.Add(at);
    }
    gRasteriser.Flush(0);
    return gl_test::KeepFrame(name, 640, 480);
  }
};

TEST_F(CarLookTest, TheCarFromOutsideShowsItsPaintAndFillsItsPlace) {
  struct View {
    const char* name;
    Vec3 eye;
  };
  const View views[] = {{"car_look_front", {75, 22, 105}},
                        {"car_look_side", {-135, 4, 6}},
                        {"car_look_rear", {-70, 35, -100}}};
  for (const View& view : views) {
    SCOPED_TRACE(view.name);
    const gl_test::Rgb sky = Sky();
    const gl_test::Frame frame = DrawOutside(view.name, view.eye);
    EXPECT_GT(Covered(frame, sky, 0, 480), 0.12f);
    EXPECT_GT(YellowPixels(frame), 3000) << "the paint";
  }
}

TEST_F(CarLookTest, FromTheDriversEyeTheDashboardFillsTheLowerFrame) {
  const int interior = LoadTextures({"txt\\t1.tex", "txt\\yellow\\t11.tex", "txt\\t12.tex", "txt\\t4.tex"}, 1);
  Mesh cabin;
  LoadMesh(std::string(kCar) + "belso", interior, &cabin);
  gRasteriser.SetRenderMode(3);
  Sky();
  Camera camera;
  // carvisual.cfg's BCAM, looking ahead.
  const Vec3 eye{9.6f, 13.44f, -4.8f};
  gl_test::Aim(&camera, eye, Vec3{eye.x, eye.y, eye.z + 100});
  Camera::SetViewMatrix(Matrix4{});
  cabin.Draw(camera, Vec3{0.4f, -0.8f, 0.45f}, 0);
  gRasteriser.Flush(0);
  const gl_test::Frame frame = gl_test::KeepFrame("car_look_incar", 640, 480);
  EXPECT_GT(Dark(frame, 420, 480), 0.6f) << "dashboard below";
  EXPECT_LT(Dark(frame, 60, 200), 0.1f) << "the view ahead through the windscreen";
}

}  // namespace
