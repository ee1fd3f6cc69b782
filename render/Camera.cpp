// The camera matrices and the view values read from the option list.

#include "render/Camera.h"

#include <cmath>
#include <cstdint>

#include "core/CfgList.h"

Matrix4 gViewMatrix;
Matrix4 gViewMatrixInverse;

// Until the first ReadViewConfig: a 90 / 30 zoom on a 640 x 480 screen.
float gViewZoom = 3.0f;
float gViewAspect = 0.75f;
float gViewScaleX = 3.0f;
float gViewScaleY = 4.0f;
float gNearPlane = 1.0f;
float gFarPlane = 2736.0f;
float gViewHalfWidth = 320.0f;
float gViewHalfHeight = 240.0f;

namespace {

constexpr uint16_t kDefaultViewAngle = 30;
constexpr float kDefaultAspect = 0.75f;
constexpr uint16_t kDefaultFarPlane = 1736;

// The option's decimal value as an unsigned 16-bit number ("2000.000000" is 2000).
uint16_t ReadUnsigned16(const char* key, uint16_t def) {
  return static_cast<uint16_t>(gOptions.GetInt(key, static_cast<int16_t>(def)));
}

}  // namespace

void Camera::SetMatrices(const Matrix4& model, const Matrix4& cameraMatrix) {
  drawAngles = angles;
  drawPosition = position;
  flag = 0;
  matrix = cameraMatrix;
  SetViewMatrix(model);
  matrix.GetInverse(&inverse);
  const float scaleX = gViewScaleX * 0.5f;
  const float scaleY = gViewScaleY * 0.5f;
  for (int column = 0; column < 4; ++column) {
    matrix.m[column] *= scaleX;
    matrix.m[4 + column] *= scaleY;
  }
}

void Camera::SetViewMatrix(const Matrix4& model) {
  gViewMatrix = model;
  gViewMatrix.GetInverse(&gViewMatrixInverse);
}

void ReadViewConfig() {
  uint16_t viewAngle = ReadUnsigned16("Viewangle", kDefaultViewAngle);
  if (viewAngle == 0) viewAngle = kDefaultViewAngle;  // 90 / 0 has no zoom
  gViewZoom = 90.0f / static_cast<float>(viewAngle);

  float aspect = gOptions.GetFloat("Aspect", kDefaultAspect);
  if (aspect == 0.0f || !std::isfinite(aspect)) aspect = kDefaultAspect;
  gViewAspect = aspect;
  gViewScaleX = gViewZoom;
  gViewScaleY = gViewZoom / gViewAspect;

  gViewHalfWidth = static_cast<float>(ReadUnsigned16("Width", 640)) * 0.5f;
  gViewHalfHeight = static_cast<float>(ReadUnsigned16("Height", 480)) * 0.5f;
  uint16_t farPlane = ReadUnsigned16("Farplane", kDefaultFarPlane);
  if (farPlane == 0) farPlane = kDefaultFarPlane;  // the projections divide by it
  gFarPlane = static_cast<float>(farPlane);
}
