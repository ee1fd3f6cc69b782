// The terrain spline: a polyline of points over the drawn grid, named by the
// event's "Spline" key. The terrain load darkens the ground along it (a
// track), and the same points can carry a camera flight before the start.
#pragma once

#include <cstdint>

enum : int { SPLINE_CAPACITY = 1000 };  // points a spline holds

// One point of the spline file: three little-endian float32 in this order.
struct SplinePoint {
  float column = 0.0f;  // along the drawn grid's columns, map units (0..255 on the grid)
  float row = 0.0f;     // along the grid's rows, map units
  float height = 0.0f;  // flight camera height: draw units / 3
};

class TerrainSpline {
 public:
  // Reads the spline that the event file at cfgPath names, the file
  // "terrain\<Dirname>\<Spline>"; returns the point count, 0 when there is no
  // spline file. The count is limited to SPLINE_CAPACITY and to the points
  // the file holds.
  int Load(const char* cfgPath);
  // Darkens the vertex colours of gTerrainManagger along every segment, then
  // empties the spline (count 0). Segments with an end off the grid (or not
  // finite) are skipped.
  void DarkenTerrain();
  // Darkens the vertex (row, column) and its eight neighbours inside the grid
  // (nothing wraps); a repeat of the previous call's pair does nothing, and
  // a pair off the grid touches nothing.
  void DarkenVertex(int row, int column);
  // 0 while the flight runs (it has set gCamera for this frame), 1 when there
  // is nothing (more) to fly. The argument is not read.
  int FlyCamera(int unused);
  // 1 when the flight is over or there is no spline, else 0.
  int IsFlightDone();

  int count = 0;             // points in use; 0 = no spline
  uint32_t flightStart = 0;  // GetTickCount of the first flight query; 0 = not started
  SplinePoint points[SPLINE_CAPACITY];
  // The pair DarkenVertex saw last; reset to (-1, -1) by every DarkenTerrain.
  int previousRow = -1;
  int previousColumn = -1;
};

// Constant-initialised (count 0), so usable before any static constructor runs.
extern TerrainSpline gTerrainSpline;

