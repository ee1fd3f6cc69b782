// The car's soft shadow: the body and wheels projected along the sun into a
// square buffer by a software rasteriser with exact-area antialiasing; the
// buffer becomes the alpha of the shadow texture, laid over the terrain
// cells around the car.
//
// Buffer coordinates are texels: column u to the right, row v downward, a
// texel (c, r) covering [c, c + 1) x [r, r + 1). The accumulated value of a
// texel is 255 x its covered area per polygon, summed over the polygons.
#pragma once

#include <cstdint>

#include "core/Vec3.h"

class CarPhysics;

class CarShadow {
 public:
  // size x size texels; buffers null (and every operation a no-op) when the
  // memory is not there.
  explicit CarShadow(int size);
  ~CarShadow();
  CarShadow(const CarShadow&) = delete;
  CarShadow& operator=(const CarShadow&) = delete;

  // Zeroes the shadow and the coverage buffer.
  void Clear();
  // Projects the body triangles facing the sun and the wheels' footprints
  // along `sun` into the buffer. outU and outV receive the projection axes
  // scaled so that a point at distance d from the body's drawing position
  // (physics units) lands at texture coordinates (0.5 + outU . d,
  // 0.5 - outV . d). A zero sun, a sun along the body's first world axis or a
  // body of radius 0 projects nothing (both axes zero).
  void Project(const CarPhysics& body, const Vec3& sun, Vec3* outU, Vec3* outV);
  // Adds 255 x the covered area of the triangle to each texel (rounded),
  // whichever way it is wound. A corner outside the buffer (or not finite)
  // drops the whole triangle; corners on one row are pulled apart by 0.0021
  // first.
  void FillTriangle(float x0, float y0, float x1, float y1, float x2, float y2);
  // The footprint of one wheel: an 11-sided (n-sided) polygon round (cx, cy)
  // of `radius` texels across the squash direction and radius x |squash|
  // along it. Nothing when it would reach the buffer's border.
  void FillWheel(float cx, float cy, float radius, const Vec3& squash, int segments);
  // Adds one polygon edge's signed area to the coverage buffer. 1 when
  // walked to its end, 0 when it leaves the buffer (nothing added).
  int WalkEdge(float x0, float y0, float x1, float y1);
  // 32-bit RGBA shadow image texel of an accumulated value: colour (10, 10,
  // 10) with alpha value / 2, or 0x80808080 from 256 on.
  static uint32_t ShadowTexel(uint16_t value);
  // The terrain cell (3 units a side) under a drawing position, by x and z.
  // False, with the outputs untouched, for a position not finite or a
  // million cells or more off the map: no shadow is laid there.
  static bool CellUnder(const Vec3& at, int* column, int* row);
  // The Glide build's 16-bit texel of an accumulated value under the
  // terrain's global illumination g: the inverted shadow 255 - floor(min(value,
  // 255) x g x g), kept to 0..255, in the high byte (the Glide blend inverts
  // it back), 0 in the low byte.
  static uint16_t GlideShadowTexel(uint16_t value, float illum);
  // Fills a width x height image from the buffer, each image texel from the
  // nearest buffer texel (the identity when the sizes match): 32-bit
  // ShadowTexel texels, or in the Glide build 16-bit GlideShadowTexel ones
  // under gGlobalIllum.
  void Convert(uint8_t* pixels, int width, int height) const;

  uint16_t* shadow = nullptr;   // size x size accumulated values, row-major
  float* coverage = nullptr;    // per-polygon signed area; all zero between polygons
  int32_t* spanLeft = nullptr;  // first and last column of each row the polygon wrote
  int32_t* spanRight = nullptr;
  int size = 0;
  int32_t firstRow = 0;  // first and last row the polygon wrote
  int32_t lastRow = 0;

 private:
  void AddCoverage(int32_t texelRow, int32_t texelColumn, float value);
  void AddPiece(int32_t texelRow, float a, float b, float height);
  // Rows from..to join the polygon, no column written yet.
  void OpenRows(int32_t from, int32_t to);
  void BeginPolygon();
  // Adds the polygon's covered area of each texel of its rows x 255 to the
  // shadow and zeroes the coverage.
  void Accumulate();
  // A walk left the buffer: the polygon's coverage is zeroed, not kept for
  // the next polygon.
  void DropPolygon();
};
