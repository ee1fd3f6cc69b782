// Writer of the terrain object files: a draw file ("draw.tre", "draw2.tre")
// and its collision file ("phycoll.tre", "phycoll2.tre"), little-endian and
// without headers.
//
// Draw file: the box tree in preorder (32-byte nodes: hasChildren, list, box
// min and max in map units), the index lists (a negative count names one
// object), the mesh blocks (uint16 count; per block a spare byte, vertices,
// 40-byte faces) and the 55-byte object records.
// Collision file: the plane tree over the pivots in preorder (28-byte nodes;
// d written as normal . p + 128 x (normal.x + normal.z), which the loader
// takes back off), the index lists, the physics records by type (shape trees
// of 68-byte nodes for types 6 and 7). The event file adds three int32 after
// every record and ends with the route and its offset.
//
// Units: positions, boxes, pivots and shape corners are map units (one cell,
// x = column, z = row, y = height step x 5.25 / 72). Block vertices are draw
// units (72 to a cell) around the object's foot: an object placed with
// scale 1 is written with the file scale 1 / 72, so its mesh keeps the size
// it was built at.
#pragma once

#include <cstdint>
#include <vector>

#include "gendata/MeshWriter.h"

namespace objects {

// A placed object's pose: its foot in map units, a turn about the vertical
// and a size factor on its block.
struct Pose {
  MeshPoint position;
  float yaw = 0;    // radians; 0 keeps the block's axes
  float scale = 1;  // 1: the block's own size
};

// A block vertex (draw units around the foot) moved to map units.
MeshPoint ToMap(const Pose& pose, MeshPoint v);

// One face of a solid or volume shape, in map units, with its unit normal
// pointing into the solid (or the water).
struct ShapeFace {
  MeshPoint a, b, c;
  MeshPoint normal;
  uint32_t wheelFlags = 0;  // SHAPE_WHEEL_FACE and / or SHAPE_NO_BODY_FACE
};

// The face a, b, c with its normal from the winding: (c - b) x (a - b),
// which the builders point into the solid.
ShapeFace MakeShapeFace(MeshPoint a, MeshPoint b, MeshPoint c, uint32_t wheelFlags);

enum : uint32_t {
  SHAPE_WHEEL_FACE = 0x10000,    // the wheels collide with it
  SHAPE_NO_BODY_FACE = 0x20000,  // the body points ignore it
};

// The faces of a block placed with the pose, in map units; normals from the
// winding ((P2 - P1) x (P0 - P1) points inside); `flags` picks each face's
// wheel flags from its corners' heights above the foot (draw units).
template <typename Flags>
std::vector<ShapeFace> ShapeOf(const MeshModel& block, const Pose& pose, Flags flags);

// One object: its draw record and its physics record.
struct Object {
  uint8_t drawType = 1;
  int block = 0;  // block number within its file
  Pose pose;

  uint8_t physType = 0;
  MeshPoint pivot, head;  // map units
  float radius = 0;
  float hitFraction = 0;      // types 1, 2
  float groundClearance = 0;  // types 1 .. 5, 7
  float mass = 0;             // types 1, 2, 3, 8, 50, 51
  float damping = 0;          // types 1, 2, 3, 8, 50, 51
  float armLength = 0;        // types 7 (drag), 8 (falloff start)
  std::vector<ShapeFace> shape;  // types 6 (solid), 7 (volume list)
  MeshPoint corners[4];          // type 16: rail 0 from corner 0 to 1, rail 1 from 2 to 3
  float quadValues[2] = {};      // type 16
  int32_t trailing[3] = {};      // event file: near and far call types of a gate post, 0
};

// A route point of the event file: whole cells.
struct RoutePoint {
  int32_t x, z;
};

struct ObjectSet {
  std::vector<MeshModel> blocks;  // textureValue of each face: an object texture number
  std::vector<Object> objects;
};

// Counts of what the writer produced, for the generator's summary.
struct WriteStats {
  int treeNodes = 0;
  int treeDepth = 0;
  int lists = 0;
  int shapeNodes = 0;
};

// The draw file's bytes; empty (reported) when a count exceeds its field.
std::vector<uint8_t> EncodeDrawFile(const ObjectSet& set, WriteStats* stats);
// The collision file's bytes; `event` adds the trailing words and the route.
std::vector<uint8_t> EncodeCollisionFile(const ObjectSet& set, bool event,
                                         const std::vector<RoutePoint>& route,
                                         WriteStats* stats);

// ---------------------------------------------------------------------------

template <typename Flags>
std::vector<ShapeFace> ShapeOf(const MeshModel& block, const Pose& pose, Flags flags) {
  std::vector<ShapeFace> shape;
  for (const MeshModel::Face& face : block.faces) {
    const MeshPoint p0 = block.vertices[face.vertex[0]];
    const MeshPoint p1 = block.vertices[face.vertex[1]];
    const MeshPoint p2 = block.vertices[face.vertex[2]];
    shape.push_back(MakeShapeFace(ToMap(pose, p0), ToMap(pose, p1), ToMap(pose, p2),
                                  flags(p0.y, p1.y, p2.y)));
  }
  return shape;
}

}  // namespace objects
