// The car camera in its nine views on flat ground: a finite orthonormal
// basis, the eye above the ground plus its margin, the chase distances, the
// pull behind a reversing car, the roadside camera's sideways offset, the
// orbit of a standing car, the 1.5 s blend, the frozen view and the
// degenerate cases.
#include <gtest/gtest.h>

#include <cmath>

#include "CarTestCar.h"
#include "render/Camera.h"

namespace {

const float kCell = 72.0f;
const float kStep = 5.25f;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class CarCamera : public cartest::RaceCarTest {
 protected:
  void SetUp() override {
    RaceCarTest::SetUp();
    car->physics.InterpolateDrawPose();
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) car->UpdateCamera();
  }
  Vec3 Target() const { return PhysicsToDraw(car->physics.drawPosition); }
  // Moves the car (and its drawing pose) by d physics units.
  void MoveCar(const Vec3& d) {
    car->physics.position.Add(d);
    car->physics.prevPosition.Add(d);
    car->physics.drawPosition.Add(d);
  }
  void ExpectOrthonormalBasis() {
    const Vec3* b = car->cameraBasis;
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(Finite(b[i])) << "axis " << i;
      EXPECT_NEAR(b[i].Length(), 1.0f, 1e-4f) << "axis " << i;
    }
    EXPECT_NEAR(b[0].Dot(b[1]), 0.0f, 1e-4f);
    EXPECT_NEAR(b[0].Dot(b[2]), 0.0f, 1e-4f);
    EXPECT_NEAR(b[1].Dot(b[2]), 0.0f, 1e-4f);
  }
};

TEST_F(CarCamera, EveryViewOnFlatGround) {
  struct Case {
    int view;
    float margin;  // height steps above the ground, 0 when the view has none
  };
  const Case cases[] = {{0, 2.5f}, {1, 2.5f}, {2, 0.0f}, {3, 2.5f}, {4, 0.0f},
                        {5, 0.2f}, {6, 0.2f}, {7, 2.5f}, {8, 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    gCameraView = c.view;
    Run(60);
    ExpectOrthonormalBasis();
    EXPECT_GE(car->cameraEye.y, c.margin * kStep - 1e-3f);
    EXPECT_TRUE(Finite(gCamera.drawPosition));
    EXPECT_EQ(gCamera.drawPosition.x, car->cameraEye.x);
    EXPECT_TRUE(Finite(gEngineSoundPos));
    // The heading is a tenth of the forward direction, the negated first axis.
    EXPECT_NEAR(car->heading.x, -0.1f * car->physics.drawAxisX.x, 1e-5f);
    EXPECT_NEAR(car->heading.z, -0.1f * car->physics.drawAxisX.z, 1e-5f);
    EXPECT_EQ(car->drawMatrix.m[0], 1.0f) << "identity after the update";
  }
}

TEST_F(CarCamera, ChaseDistancesAndHeights) {
  struct Case {
    int view;
    float cells;
    float rise;
  };
  const Case cases[] = {{0, 1.2f, 3.5f}, {3, 1.8f, 5.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    gCameraView = c.view;
    Run(60);
    const Vec3 target = Target();
    const float flat = std::hypot(car->cameraEye.x - target.x, car->cameraEye.z - target.z);
    EXPECT_NEAR(flat, c.cells * kCell, 1e-2f);
    EXPECT_NEAR(car->cameraEye.y, std::fmax(target.y + c.rise * kStep, 2.5f * kStep), 1e-2f);
    // Looking at the target.
    Vec3 look = Difference(target, car->cameraEye);
    look.Normalize();
    EXPECT_NEAR(look.Dot(car->cameraBasis[2]), 1.0f, 1e-4f);
  }
}

TEST_F(CarCamera, ReversingPullsTheCameraRoundToTheNose) {
  gCameraView = 0;
  Run(2);
  // Put the eye beside the car, then reverse (travel along the first axis).
  car->cameraEye = Sum(Target(), Vec3{0.0f, 0.0f, 80.0f});
  car->physics.velocity = Scaled(car->physics.axisX, 0.05f);
  const Vec3 before = Difference(car->cameraEye, Target());
  car->UpdateCamera();
  Vec3 after = Difference(car->cameraEye, Target());
  after.y = 0.0f;
  // One frame: a pull of at most 3 units before the distance is restored.
  EXPECT_LT(after.Dot(car->physics.axisX), 0.0f);
  EXPECT_NEAR(after.Dot(car->physics.axisX) / after.Length() * std::hypot(before.x, before.z), -3.0f,
              0.05f);
  Run(200);
  Vec3 settled = Difference(car->cameraEye, Target());
  settled.y = 0.0f;
  settled.Normalize();
  EXPECT_LT(settled.Dot(car->physics.axisX), -0.99f) << "the eye ends in front of the nose";
}

TEST_F(CarCamera, RoadsideCameraStandsAsideOfTheRoad) {
  gCameraView = 7;
  int chosen = 0;
  Vec3 lastPoint = car->roadsidePoint;
  for (int i = 0; i < 400; ++i) {
    MoveCar(Scaled(car->physics.axisX, -0.5f));  // drive forward
    car->UpdateCamera();
    if (Difference(car->roadsidePoint, lastPoint).Length() > 0.0f) {
      ++chosen;
      lastPoint = car->roadsidePoint;
      const Vec3 aside = Difference(car->roadsidePoint, Target());
      EXPECT_GE(std::fabs(aside.Dot(car->physics.drawAxisZ)), 0.45f * kCell - 1e-2f);
      EXPECT_GE(car->roadsidePoint.y, 3.5f * gCameraDistance * kStep - 1e-3f);
    }
    ASSERT_TRUE(Finite(car->cameraEye));
  }
  EXPECT_GT(chosen, 3);
}

TEST_F(CarCamera, OrbitFollowsTravelAndWraps) {
  gCameraView = 8;
  Run(3);
  const float standing = car->orbitAngle;
  Run(30);
  EXPECT_EQ(car->orbitAngle, standing) << "a standing car is not orbited";
  car->orbitAngle = 359.5f;
  MoveCar(Vec3{3.0f, 0.0f, 0.0f});  // one cell: 4.5 degrees at factor 1
  car->UpdateCamera();
  EXPECT_NEAR(car->orbitAngle, 4.0f, 1e-3f);
  ExpectOrthonormalBasis();
}

TEST_F(CarCamera, ChangesIntoTheChaseViewsBlendOverOneAndAHalfSeconds) {
  gCameraView = 4;
  Run(3);
  EXPECT_EQ(car->cameraBlend, 90.0f) << "the in-car view switches at once";
  const Vec3 inside = car->cameraEye;
  gCameraView = 3;
  car->UpdateCamera();
  EXPECT_EQ(car->cameraBlend, 2.0f);
  EXPECT_LT(Difference(car->cameraEye, inside).Length(), 0.1f * kCell) << "starts where it was";
  Run(43);
  EXPECT_EQ(car->cameraBlend, 88.0f);
  car->UpdateCamera();  // frame 45 at 30 frames a second
  EXPECT_EQ(car->cameraBlend, 90.0f);
  const Vec3 target = Target();
  EXPECT_NEAR(std::hypot(car->cameraEye.x - target.x, car->cameraEye.z - target.z), 1.8f * kCell,
              1e-2f);
}

TEST_F(CarCamera, FrozenViewKeepsPositionAndDirection) {
  gCameraView = 1;
  Run(5);
  gCameraView = 2;
  Run(1);
  const Vec3 eye = car->cameraEye;
  const Vec3 forward = car->cameraBasis[2];
  for (int i = 0; i < 20; ++i) {
    MoveCar(Vec3{0.5f, 0.0f, 0.3f});
    car->UpdateCamera();
  }
  EXPECT_EQ(car->cameraEye.x, eye.x);
  EXPECT_EQ(car->cameraEye.y, eye.y);
  EXPECT_EQ(car->cameraBasis[2].x, forward.x);
  EXPECT_EQ(car->cameraBasis[2].z, forward.z);
}

TEST_F(CarCamera, DegenerateCasesKeepAUsableCamera) {
  // Eye straight above the target in the fixed view: the previous direction stays.
  gCameraView = 1;
  Run(3);
  car->cameraEye = Sum(Target(), Vec3{0.0f, 100.0f, 0.0f});
  car->UpdateCamera();
  ExpectOrthonormalBasis();

  // The car on its nose in the chase view.
  gCameraView = 0;
  car->physics.drawAxisX.Set(0.0f, -1.0f, 0.0f);
  car->physics.drawAxisY.Set(1.0f, 0.0f, 0.0f);
  car->physics.axisX = car->physics.drawAxisX;
  car->physics.velocity.Set(0.0f, -0.1f, 0.0f);
  car->cameraEye = Target();
  Run(3);
  ExpectOrthonormalBasis();
  EXPECT_TRUE(Finite(car->cameraEye));
  for (int view = 4; view <= 6; ++view) {
    gCameraView = view;
    Run(2);
    ExpectOrthonormalBasis();
  }

  // A target that is not a number keeps last frame's camera.
  const Vec3 eye = car->cameraEye;
  const Vec3 cameraBefore = gCamera.drawPosition;
  car->physics.drawPosition.x = std::nanf("");
  car->UpdateCamera();
  EXPECT_EQ(car->cameraEye.x, eye.x);
  EXPECT_EQ(gCamera.drawPosition.x, cameraBefore.x);
  ExpectOrthonormalBasis();
  EXPECT_TRUE(Finite(gEngineSoundPos));
}

}  // namespace
