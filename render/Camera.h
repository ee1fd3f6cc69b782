// The camera record and the program-wide view values.
#pragma once

#include "core/Matrix4.h"
#include "core/Vec3.h"

struct Camera {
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
extern float gNearPlane;  // camera-space depth of the near clip
extern float gFarPlane;   // camera-space depth of the far clip

// Reads the view keys of gOptions ("Viewangle", "Aspect", "Width", "Height",
// "Farplane") into the view values.
void ReadViewConfig();
