// The camera record and the program-wide view values.
#pragma once

#include "core/Matrix4.h"
#include "core/Vec3.h"

struct Camera {
  // Copies angles and position into drawAngles and drawPosition, clears flag,
  // takes cameraMatrix (world directions to camera space) with the zoom of
  // gViewScaleX and gViewScaleY put into its first two rows, keeps the rigid
  // inverse of the unzoomed matrix, and makes model the current view matrix.
  void SetMatrices(const Matrix4& model, const Matrix4& cameraMatrix);
  // Makes model (model space of the object being drawn to world space) the
  // current view matrix, with its rigid inverse.
  static void SetViewMatrix(const Matrix4& model);

  int flag = 0;          // cleared by SetMatrices; nothing reads it
  Vec3 angles;           // degrees
  Vec3 position;         // draw units: where the viewer is
  Vec3 drawAngles;       // copies taken by SetMatrices
  Vec3 drawPosition;     // the viewer position all drawing uses, draw units
  Matrix4 matrix;        // world directions to camera space, zoom in rows 0 and 1
  Matrix4 inverse;       // rigid inverse of the matrix before the zoom
  float planes[6][4] = {};  // normal x, y, z, distance
};
static_assert(sizeof(Camera) == 276, "Camera is the 276-byte view record");

extern Camera gCamera;

// Model space of the object being drawn to world space, and its rigid inverse
// (which turns world directions into model space).
extern Matrix4 gViewMatrix;
extern Matrix4 gViewMatrixInverse;

// View values; ReadViewConfig sets all but gNearPlane.
extern float gViewZoom;        // 90 / "Viewangle"
extern float gViewAspect;      // "Aspect": height over width
extern float gViewScaleX;      // zoom of camera-space x (twice the factor in Camera.matrix)
extern float gViewScaleY;      // zoom of camera-space y, gViewZoom / gViewAspect
extern float gNearPlane;       // camera-space depth of the near clip
extern float gFarPlane;        // camera-space depth of the far clip
extern float gViewHalfWidth;   // half the "Width" option, pixels
extern float gViewHalfHeight;  // half the "Height" option, pixels

// Reads the view keys of gOptions ("Viewangle", "Aspect", "Width", "Height",
// "Farplane") into the view values; a missing or empty key takes its default
// (30, 0.75, 640, 480, 1736). A "Viewangle" of 0 or an "Aspect" of 0 (or not a
// number) would divide by zero and takes the default instead.
void ReadViewConfig();
