// Building blocks of the sample car's meshes: faces wound toward a given
// outward direction, boxes, discs and the wheel, placed in design
// coordinates (CarGen.h).
#pragma once

#include <cstdint>

#include "gendata/CarGen.h"

namespace car_gen {

Point Add(Point a, Point b);
Point Sub(Point a, Point b);
Point Scale(Point a, float s);
Point Lerp(Point a, Point b, float t);

// Local axes: local (a, b, c) is origin + a A + b B + c C (A, B, C unit and
// at right angles).
struct Frame {
  Point origin, A, B, C;
  Point At(float a, float b, float c) const;
  Point Dir(float a, float b, float c) const;  // a direction, without the origin
};

class Shaper {
 public:
  // Design points become mesh vertices 24 (x, y - lift, z): lift is
  // kOriginHeight for the body and the interior, 0 for the wheel.
  Shaper(MeshModel* model, float lift) : model_(model), lift_(lift) {}

  int Vertex(Point p);
  // A triangle of existing vertices showing toward `out`; texture
  // coordinates per corner.
  void Face(int a, int b, int c, Point out, uint16_t number, const float u[3], const float v[3]);
  // A quad of four new vertices (hard edges), corners a, b, c, d in turn
  // round it, showing toward `out`; the region spans a (0, 0), b (1, 0),
  // c (1, 1), d (0, 1).
  void Quad(Point a, Point b, Point c, Point d, Point out, uint16_t number, const Region& r);
  // The same with texture coordinates per corner.
  void QuadUv(Point a, Point b, Point c, Point d, Point out, uint16_t number, const float u[4],
              const float v[4]);
  // An axis-aligned box between two corners, its six faces outward (or
  // inward, for a room seen from inside), each covering the region.
  void Box(Point low, Point high, uint16_t number, const Region& r, bool inward = false);
  // A flat disc in a frame's b-c plane at a = 0, showing toward +A, `sides`
  // triangles round a centre vertex; the region holds the disc's picture.
  void Disc(const Frame& f, float radius, int sides, uint16_t number, const Region& r);
  // An annulus in the same plane between two radii.
  void Ring(const Frame& f, float inner, float outer, int sides, uint16_t number, const Region& r);

  MeshModel* Model() const { return model_; }

 private:
  MeshModel* model_;
  float lift_;
};

// A road wheel in the frame: axle along A with the outer face toward +A,
// mirrored across a = 0 so that its vertex mean is the frame's origin;
// `sides` segments round (even). Tyre radius kTyreRadius.
void AddWheel(Shaper& shaper, const Frame& f, int sides);
// Its outer half only, the tread smooth: a spare wheel seen from behind.
void AddSpareWheel(Shaper& shaper, const Frame& f, int sides);

}  // namespace car_gen
