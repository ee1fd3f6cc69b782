// The view values read from the option list and the camera matrices.

#include <gtest/gtest.h>

#include "core/CfgList.h"
#include "render/Camera.h"
#include "render/RasterVertex.h"

namespace {

// Every view value, to save, restore and compare them as one.
struct ViewValues {
  float zoom, aspect, scaleX, scaleY, nearPlane, farPlane, halfWidth, halfHeight;
  Matrix4 view, viewInverse;

  static ViewValues Current() {
    return {gViewZoom,  gViewAspect,    gViewScaleX,    gViewScaleY, gNearPlane,
            gFarPlane,  gViewHalfWidth, gViewHalfHeight, gViewMatrix, gViewMatrixInverse};
  }
  void Restore() const {
    gViewZoom = zoom;
    gViewAspect = aspect;
    gViewScaleX = scaleX;
    gViewScaleY = scaleY;
    gNearPlane = nearPlane;
    gFarPlane = farPlane;
    gViewHalfWidth = halfWidth;
    gViewHalfHeight = halfHeight;
    gViewMatrix = view;
    gViewMatrixInverse = viewInverse;
  }
};

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gOptions.Free();
    ReadViewConfig();  // the defaults: zoom 3, aspect 0.75
  }
  void TearDown() override {
    gOptions.Free();
    saved.Restore();
  }

 private:
  ViewValues saved = ViewValues::Current();
};

void ExpectMatrix(const Matrix4& actual, const Matrix4& expected) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(actual.m[i], expected.m[i]) << "element " << i;
}

// The view keys as Engine::Load and Engine::Unload leave them; nullptr = missing.
struct ConfigCase {
  const char* viewAngle;
  const char* aspect;
  const char* width;
  const char* height;
  const char* farPlane;
  float zoom, viewAspect, scaleY, halfWidth, halfHeight, farValue;
};

TEST_F(CameraTest, ReadViewConfigTakesKeysAsUnsigned16AndDefaultsMissingOnes) {
  const ConfigCase cases[] = {
      {nullptr, nullptr, nullptr, nullptr, nullptr, 3.0f, 0.75f, 4.0f, 320.0f, 240.0f, 1736.0f},
      {"", "", "", "", "", 3.0f, 0.75f, 4.0f, 320.0f, 240.0f, 1736.0f},
      {"45", "0.75", nullptr, nullptr, nullptr, 2.0f, 0.75f, 8.0f / 3.0f, 320.0f, 240.0f, 1736.0f},
      {"60", "0.5625", nullptr, nullptr, nullptr, 1.5f, 0.5625f, 1.5f / 0.5625f, 320.0f, 240.0f,
       1736.0f},
      // What Engine::Load writes: the chosen resolution and "%f" of the far plane.
      {nullptr, nullptr, "1024", "768", "2000.000000", 3.0f, 0.75f, 4.0f, 512.0f, 384.0f, 2000.0f},
      {nullptr, nullptr, "640", "480", "2500.000000", 3.0f, 0.75f, 4.0f, 320.0f, 240.0f, 2500.0f},
      // Unsigned 16 bits: above 32767 stays positive, above 65535 keeps the low bits.
      {nullptr, nullptr, "40000", "65535", "70000", 3.0f, 0.75f, 4.0f, 20000.0f, 32767.5f, 4464.0f},
      // A zero angle, aspect or far plane would divide by zero: the defaults stand in.
      {"0", "0", nullptr, nullptr, "0", 3.0f, 0.75f, 4.0f, 320.0f, 240.0f, 1736.0f},
      {nullptr, nullptr, nullptr, nullptr, "65536", 3.0f, 0.75f, 4.0f, 320.0f, 240.0f, 1736.0f},
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    gOptions.Free();
    const char* keys[] = {"Viewangle", "Aspect", "Width", "Height", "Farplane"};
    const char* values[] = {c.viewAngle, c.aspect, c.width, c.height, c.farPlane};
    for (int i = 0; i < 5; ++i) {
      if (values[i] != nullptr) gOptions.Set(keys[i], values[i]);
    }
    gFarPlane = 2736.0f;
    gNearPlane = 17.0f;

    ReadViewConfig();

    EXPECT_EQ(gViewZoom, c.zoom);
    EXPECT_EQ(gViewAspect, c.viewAspect);
    EXPECT_EQ(gViewScaleX, c.zoom);
    EXPECT_FLOAT_EQ(gViewScaleY, c.scaleY);
    EXPECT_EQ(gViewHalfWidth, c.halfWidth);
    EXPECT_EQ(gViewHalfHeight, c.halfHeight);
    EXPECT_EQ(gFarPlane, c.farValue);
    EXPECT_EQ(gNearPlane, 17.0f);  // not a key of the option list
  }
}

// A camera matrix with rotation rows (0,1,0), (0,0,1), (1,0,0) and translation
// (5, 6, 7), and its rigid inverse by hand: transposed rotation, negated translation.
const Matrix4 kCameraMatrix = {{0, 1, 0, 5, 0, 0, 1, 6, 1, 0, 0, 7, 0, 0, 0, 1}};
const Matrix4 kCameraInverse = {{0, 0, 1, -5, 1, 0, 0, -6, 0, 1, 0, -7, 0, 0, 0, 1}};
// A model turned 90 degrees about y and moved by (10, 0, 0), and its inverse:
// the translation is (-10, 0, 0) whatever the rotation.
const Matrix4 kModel = {{0, 0, -1, 10, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}};
const Matrix4 kModelInverse = {{0, 0, 1, -10, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}};

Camera CameraWithPose() {
  Camera camera;
  camera.flag = 7;
  camera.angles = {10.0f, 20.0f, 30.0f};
  camera.position = {100.0f, 200.0f, 300.0f};
  camera.planes[5][3] = 9.0f;
  return camera;
}

TEST_F(CameraTest, SetMatricesCopiesThePoseAndZoomsTheFirstTwoRows) {
  Camera camera = CameraWithPose();

  camera.SetMatrices(kModel, kCameraMatrix);

  EXPECT_EQ(camera.flag, 0);
  EXPECT_EQ(camera.drawAngles.x, 10.0f);
  EXPECT_EQ(camera.drawAngles.y, 20.0f);
  EXPECT_EQ(camera.drawAngles.z, 30.0f);
  EXPECT_EQ(camera.drawPosition.x, 100.0f);
  EXPECT_EQ(camera.drawPosition.y, 200.0f);
  EXPECT_EQ(camera.drawPosition.z, 300.0f);
  EXPECT_EQ(camera.position.x, 100.0f);
  EXPECT_EQ(camera.planes[5][3], 9.0f);
  // Default options: row 0 times 3 x 0.5, row 1 times 4 x 0.5, translation included.
  ExpectMatrix(camera.matrix, {{0, 1.5f, 0, 7.5f, 0, 0, 2, 12, 1, 0, 0, 7, 0, 0, 0, 1}});
  ExpectMatrix(camera.inverse, kCameraInverse);
  ExpectMatrix(gViewMatrix, kModel);
  ExpectMatrix(gViewMatrixInverse, kModelInverse);
}

TEST_F(CameraTest, SetMatricesZoomFollowsTheViewConfig) {
  gOptions.Set("Viewangle", "45");
  ReadViewConfig();  // scale x 2, scale y 8/3
  Camera camera = CameraWithPose();

  camera.SetMatrices(kModel, kCameraMatrix);

  const float rowOne = gViewScaleY * 0.5f;
  ExpectMatrix(camera.matrix,
               {{0, 1, 0, 5, 0, 0, rowOne, 6 * rowOne, 1, 0, 0, 7, 0, 0, 0, 1}});
}

TEST_F(CameraTest, SetMatricesAcceptsItsOwnMatrixAsTheCameraMatrix) {
  Camera camera = CameraWithPose();
  camera.matrix = kCameraMatrix;

  camera.SetMatrices(gViewMatrix, camera.matrix);

  ExpectMatrix(camera.matrix, {{0, 1.5f, 0, 7.5f, 0, 0, 2, 12, 1, 0, 0, 7, 0, 0, 0, 1}});
  ExpectMatrix(camera.inverse, kCameraInverse);
}

TEST_F(CameraTest, SetViewMatrixSetsTheModelMatrixAndItsRigidInverseOnly) {
  Camera camera = CameraWithPose();
  camera.SetMatrices(Matrix4(), kCameraMatrix);
  const Camera before = camera;

  camera.SetViewMatrix(kModel);

  ExpectMatrix(gViewMatrix, kModel);
  ExpectMatrix(gViewMatrixInverse, kModelInverse);
  ExpectMatrix(camera.matrix, before.matrix);
  ExpectMatrix(camera.inverse, before.inverse);

  Camera::SetViewMatrix(gViewMatrix);  // the current matrix again
  ExpectMatrix(gViewMatrixInverse, kModelInverse);
}

// With the default options the zoomed camera matrix maps the edge of the
// horizontal view (x / z = 1 / 1.5) onto x = z, which projects to the edge column.
TEST_F(CameraTest, ZoomedCameraPutsTheViewEdgeOnTheClipPlaneAndScreenEdge) {
  Camera camera;
  camera.position = {100.0f, 0.0f, 0.0f};
  camera.SetMatrices(Matrix4(), Matrix4());

  const float worldX[] = {102.0f, 102.01f};
  const int16_t codes[] = {0, CLIP_RIGHT};
  for (int i = 0; i < 2; ++i) {
    Vec3 point = {worldX[i], 0.0f, 3.0f};
    point.TransformViewToFrame(gViewMatrix, camera.matrix, camera.drawPosition);
    RasterVertex vertex;
    vertex.Set(point.x, point.y, point.z, 0, 0, 0, 0, 0, 0);
    vertex.ComputeClipCode();
    EXPECT_EQ(vertex.clipCode, codes[i]) << "world x " << worldX[i];
  }
  RasterVertex edge;
  edge.Set(3.0f, -3.0f, 3.0f, 0, 0, 0, 0, 0, 0);  // the top right corner of the view
  edge.Project();
  EXPECT_EQ(edge.sx, 320.0f);
  EXPECT_EQ(edge.sy, -240.0f);
}

}  // namespace
