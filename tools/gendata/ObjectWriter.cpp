#include "gendata/ObjectWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <utility>

#include "gendata/Writer.h"

namespace objects {

namespace {

constexpr float kDrawUnitsPerCell = 72.0f;
constexpr int32_t kPlaneTag = 0x40000000;
constexpr uint32_t kSingleObject = 0x80000000u;
constexpr size_t kDrawLeafObjects = 4;   // objects per box-tree leaf at most (unless inseparable)
constexpr size_t kPlaneLeafObjects = 4;  // objects per plane-tree leaf, likewise
constexpr int kPlaneDepthLimit = 48;
constexpr float kPlaneMargin = 1e-3f;     // map units added to each radius at the planes
constexpr float kBillboardHalfWidth = 9.0f;  // draw units either side of a picture's axis
constexpr float kPictureStretch = 1.2f;      // pictures are drawn 1.2 times their block
constexpr float kWobbleReach = 32.0f;        // draw units a wobbling corner may move per axis
constexpr float kSideTolerance = 1e-4f;      // map units: a corner this close lies on a plane
constexpr float kSliverArea = 1e-7f;         // twice the area (map units) of a piece kept

MeshPoint Add(MeshPoint a, MeshPoint b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
MeshPoint Sub(MeshPoint a, MeshPoint b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
MeshPoint Scaled(MeshPoint a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Dot(MeshPoint a, MeshPoint b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
MeshPoint Cross(MeshPoint a, MeshPoint b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(MeshPoint a) { return std::sqrt(Dot(a, a)); }
float Axis(MeshPoint p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

struct Axes {
  MeshPoint x, y, z;
};

Axes AxesOf(const Pose& pose) {
  const float c = std::cos(pose.yaw), s = std::sin(pose.yaw);
  return {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
}

void PutPoint(ByteWriter& out, MeshPoint p) {
  out.F32(p.x);
  out.F32(p.y);
  out.F32(p.z);
}

// ---------------------------------------------------------------------------
// Boxes

struct Box {
  MeshPoint min{1e30f, 1e30f, 1e30f};
  MeshPoint max{-1e30f, -1e30f, -1e30f};

  void Take(MeshPoint p) {
    min = {std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z)};
    max = {std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z)};
  }
  void Take(const Box& b) {
    Take(b.min);
    Take(b.max);
  }
  void Grow(float by) {
    min = Sub(min, {by, by, by});
    max = Add(max, {by, by, by});
  }
  MeshPoint Centre() const { return Scaled(Add(min, max), 0.5f); }
};

bool Movable(uint8_t physType) {
  return physType == 1 || physType == 2 || physType == 3 || physType == 50 || physType == 51;
}

// Everywhere the object can be drawn: pictures grow by their stretch and
// their screen-wide quad, wobbling corners by their reach, and movable
// objects sweep a ball round their pivot as they swing or fall.
Box ObjectBox(const Object& object, const MeshModel& block) {
  const bool picture = object.drawType == 220 || object.drawType == 221;
  Pose pose = object.pose;
  if (picture) pose.scale *= kPictureStretch;
  Box box;
  for (const MeshPoint& v : block.vertices) box.Take(ToMap(pose, v));
  if (picture) box.Grow(kBillboardHalfWidth * pose.scale / kDrawUnitsPerCell);
  if (object.drawType == 2) box.Grow(kWobbleReach / kDrawUnitsPerCell);
  if (Movable(object.physType)) {
    float reach = 0;
    for (int k = 0; k < 8; ++k) {
      const MeshPoint corner = {k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
                                k & 4 ? box.max.z : box.min.z};
      reach = std::fmax(reach, Length(Sub(corner, object.pivot)));
    }
    Box swept = box;
    swept.Take(Sub(object.pivot, {reach, reach, reach}));
    swept.Take(Add(object.pivot, {reach, reach, reach}));
    box = swept;
  }
  return box;
}

// ---------------------------------------------------------------------------
// The draw file's box tree

struct DrawNode {
  Box box;
  int first = -1, second = -1;  // children, -1 in a leaf
  int list = 0;
};

class DrawTreeBuilder {
 public:
  DrawTreeBuilder(const std::vector<Box>& boxes) : boxes_(boxes) {}

  int Build(std::vector<int> items, int depth) {
    depth_ = std::max(depth_, depth);
    const int index = int(nodes_.size());
    nodes_.push_back({});
    Box box;
    for (int i : items) box.Take(boxes_[size_t(i)]);
    nodes_[size_t(index)].box = box;
    if (items.size() <= kDrawLeafObjects) {
      nodes_[size_t(index)].list = int(lists_.size());
      lists_.push_back(items);
      return index;
    }
    // Split at the median centre along the longer horizontal side.
    Box centres;
    for (int i : items) centres.Take(boxes_[size_t(i)].Centre());
    const int axis = centres.max.x - centres.min.x >= centres.max.z - centres.min.z ? 0 : 2;
    std::sort(items.begin(), items.end(), [&](int a, int b) {
      const float ca = Axis(boxes_[size_t(a)].Centre(), axis);
      const float cb = Axis(boxes_[size_t(b)].Centre(), axis);
      return ca < cb || (ca == cb && a < b);
    });
    const auto middle = items.begin() + long(items.size() / 2);
    const int first = Build(std::vector<int>(items.begin(), middle), depth + 1);
    const int second = Build(std::vector<int>(middle, items.end()), depth + 1);
    nodes_[size_t(index)].first = first;
    nodes_[size_t(index)].second = second;
    return index;
  }

  void Write(ByteWriter& out, int index) const {
    const DrawNode& node = nodes_[size_t(index)];
    out.I32(node.first >= 0 ? 1 : 0);
    out.I32(node.first >= 0 ? 0 : node.list);
    PutPoint(out, node.box.min);
    PutPoint(out, node.box.max);
    if (node.first < 0) return;
    Write(out, node.first);
    Write(out, node.second);
  }

  const std::vector<std::vector<int>>& Lists() const { return lists_; }
  int NodeCount() const { return int(nodes_.size()); }
  int Depth() const { return depth_; }

 private:
  const std::vector<Box>& boxes_;
  std::vector<DrawNode> nodes_;
  std::vector<std::vector<int>> lists_;
  int depth_ = 0;
};

// ---------------------------------------------------------------------------
// The collision file's plane tree

struct PlaneNode {
  int axis = -1;  // 0 (x) or 2 (z) in a plane node; -1 in a leaf
  float split = 0;
  int back = -1, front = -1;  // children, -1 when absent
  std::vector<int> items;     // a leaf's objects
  int list = -1;              // a leaf's index list (not for a single object)
};

// The search visits the front side unless the point lies at least its
// reach behind the plane, and the back side unless it lies at least its
// reach in front; an object is hit within the reach plus its radius of its
// pivot. So the back side lists every object whose pivot is less than its
// radius in front of the plane, and the front side every object less than
// its radius behind it: no object is missed from either side.
class PlaneTreeBuilder {
 public:
  explicit PlaneTreeBuilder(const std::vector<Object>& objects) : objects_(objects) {}

  int Build(const std::vector<int>& items, int depth) {
    depth_ = std::max(depth_, depth);
    const int index = int(nodes_.size());
    nodes_.push_back({});
    if (items.size() > kPlaneLeafObjects && depth < kPlaneDepthLimit) {
      Box pivots;
      for (int i : items) pivots.Take(objects_[size_t(i)].pivot);
      const int axis = pivots.max.x - pivots.min.x >= pivots.max.z - pivots.min.z ? 0 : 2;
      std::vector<float> values;
      for (int i : items) values.push_back(Axis(objects_[size_t(i)].pivot, axis));
      std::sort(values.begin(), values.end());
      const size_t half = values.size() / 2;
      const float split = (values[half - 1] + values[half]) * 0.5f;
      std::vector<int> back, front;
      for (int i : items) {
        const float s = Axis(objects_[size_t(i)].pivot, axis) - split;
        // A little more than the radius: d is stored with 128 added, which
        // costs it a few low bits.
        const float radius = objects_[size_t(i)].radius + kPlaneMargin;
        if (s < radius) back.push_back(i);
        if (s > -radius) front.push_back(i);
      }
      if (back.size() < items.size() && front.size() < items.size()) {
        const int backNode = back.empty() ? -1 : Build(back, depth + 1);
        const int frontNode = front.empty() ? -1 : Build(front, depth + 1);
        PlaneNode& node = nodes_[size_t(index)];
        node.axis = axis;
        node.split = split;
        node.back = backNode;
        node.front = frontNode;
        return index;
      }
    }
    nodes_[size_t(index)].items = items;
    if (items.size() != 1) {
      nodes_[size_t(index)].list = int(lists_.size());
      lists_.push_back(items);
    }
    return index;
  }

  void Write(ByteWriter& out, int index) const {
    const PlaneNode& node = nodes_[size_t(index)];
    if (node.axis < 0) {
      out.I32(node.items.size() == 1 ? int32_t(kSingleObject | uint32_t(node.items[0]))
                                     : node.list);
      for (int k = 0; k < 6; ++k) out.I32(0);
      return;
    }
    const MeshPoint normal = node.axis == 0 ? MeshPoint{1, 0, 0} : MeshPoint{0, 0, 1};
    out.I32(kPlaneTag);
    PutPoint(out, normal);
    // The loader takes 128 x (normal.x + normal.z) off d.
    out.F32(node.split + 128.0f * (normal.x + normal.z));
    out.I32(node.back >= 0 ? 1 : 0);
    out.I32(node.front >= 0 ? 1 : 0);
    if (node.back >= 0) Write(out, node.back);
    if (node.front >= 0) Write(out, node.front);
  }

  const std::vector<std::vector<int>>& Lists() const { return lists_; }
  int NodeCount() const { return int(nodes_.size()); }
  int Depth() const { return depth_; }

 private:
  const std::vector<Object>& objects_;
  std::vector<PlaneNode> nodes_;
  std::vector<std::vector<int>> lists_;
  int depth_ = 0;
};

// ---------------------------------------------------------------------------
// Shape trees

struct ShapeNode {
  ShapeFace face;
  int first = -1, second = -1;
};

float PlaneDistance(const ShapeFace& plane, MeshPoint p) {
  return Dot(plane.normal, p) - Dot(plane.normal, plane.a);
}

// Distance from the plane, corners within the tolerance on it.
float SnappedDistance(const ShapeFace& plane, MeshPoint p) {
  const float s = PlaneDistance(plane, p);
  return std::fabs(s) <= kSideTolerance ? 0.0f : s;
}

// The part of a convex polygon on one side of the plane (side +1: s >= 0,
// -1: s <= 0), corners in order; corners on the plane are shared by both
// parts, so no sliver is cut off beside them.
std::vector<MeshPoint> ClipPolygon(const std::vector<MeshPoint>& polygon, const ShapeFace& plane,
                                   float side) {
  std::vector<MeshPoint> out;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const MeshPoint p = polygon[i], q = polygon[(i + 1) % polygon.size()];
    const float sp = side * SnappedDistance(plane, p), sq = side * SnappedDistance(plane, q);
    if (sp >= 0) out.push_back(p);
    if ((sp > 0 && sq < 0) || (sp < 0 && sq > 0)) {
      out.push_back(Add(p, Scaled(Sub(q, p), sp / (sp - sq))));
    }
  }
  return out;
}

// Fan triangles of a polygon cut from `face`, keeping its normal and flags;
// slivers without area are dropped.
void AddPieces(const std::vector<MeshPoint>& polygon, const ShapeFace& face,
               std::vector<ShapeFace>* out) {
  for (size_t k = 2; k < polygon.size(); ++k) {
    ShapeFace piece = face;
    piece.a = polygon[0];
    piece.b = polygon[k - 1];
    piece.c = polygon[k];
    if (Length(Cross(Sub(piece.c, piece.b), Sub(piece.a, piece.b))) < kSliverArea) continue;
    out->push_back(piece);
  }
}

// A tree in which each node carries one face and its plane parts the rest:
// faces on the outer side (every corner at or behind the plane, against the
// normal) go to the first subtree, those on the inner side to the second,
// and a face that crosses the plane is cut in two. A walk that keeps to the
// side a wheel is on therefore still meets every face near the wheel.
class ShapeTreeBuilder {
 public:
  int Build(std::vector<ShapeFace> faces, int depth) {
    if (faces.empty()) return -1;
    depth_ = std::max(depth_, depth);
    // The splitter that cuts the fewest faces, the first of equals.
    size_t best = 0;
    int bestCuts = 1 << 30;
    for (size_t i = 0; i < faces.size() && bestCuts > 0; ++i) {
      int cuts = 0;
      for (size_t j = 0; j < faces.size(); ++j) {
        if (j != i && Side(faces[i], faces[j]) == 0) ++cuts;
      }
      if (cuts < bestCuts) bestCuts = cuts, best = i;
    }
    const ShapeFace splitter = faces[best];
    std::vector<ShapeFace> outer, inner;
    for (size_t j = 0; j < faces.size(); ++j) {
      if (j == best) continue;
      const int side = Side(splitter, faces[j]);
      if (side < 0) {
        outer.push_back(faces[j]);
      } else if (side > 0) {
        inner.push_back(faces[j]);
      } else {
        const std::vector<MeshPoint> polygon = {faces[j].a, faces[j].b, faces[j].c};
        AddPieces(ClipPolygon(polygon, splitter, -1), faces[j], &outer);
        AddPieces(ClipPolygon(polygon, splitter, +1), faces[j], &inner);
      }
    }
    const int index = int(nodes_.size());
    nodes_.push_back({splitter, -1, -1});
    const int first = Build(std::move(outer), depth + 1);
    const int second = Build(std::move(inner), depth + 1);
    nodes_[size_t(index)].first = first;
    nodes_[size_t(index)].second = second;
    return index;
  }

  // -1: the face lies at or behind the plane (the outer side, coplanar
  // faces too); +1: at or in front of it; 0: it crosses.
  static int Side(const ShapeFace& plane, const ShapeFace& face) {
    bool behind = true, ahead = true;
    for (MeshPoint p : {face.a, face.b, face.c}) {
      const float s = PlaneDistance(plane, p);
      if (s > kSideTolerance) behind = false;
      if (s < -kSideTolerance) ahead = false;
    }
    return behind ? -1 : ahead ? 1 : 0;
  }

  std::vector<ShapeNode>& Nodes() { return nodes_; }
  int Depth() const { return depth_; }

 private:
  std::vector<ShapeNode> nodes_;
  int depth_ = 0;
};

// Projection code of the inside test: drop the axis the normal leans on most.
int32_t ProjectionCode(MeshPoint n) {
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ax >= ay && ax >= az) return 1;
  if (az >= ay) return 2;
  return 0;
}

void WriteShapeNode(ByteWriter& out, const ShapeFace& face, int32_t flags, int32_t faceIndex,
                    bool first, bool second) {
  out.I32(flags);
  out.I32(faceIndex);
  PutPoint(out, face.a);
  PutPoint(out, face.b);
  PutPoint(out, face.c);
  PutPoint(out, face.normal);
  out.F32(Dot(face.normal, face.a));
  out.I32(first ? 1 : 0);
  out.I32(second ? 1 : 0);
}

// Nodes in preorder with their face numbers (preorder position).
void WriteShapeTree(ByteWriter& out, const std::vector<ShapeNode>& nodes, int index,
                    int32_t* faceIndex) {
  const ShapeNode& node = nodes[size_t(index)];
  const int32_t flags = int32_t(node.face.wheelFlags) | ProjectionCode(node.face.normal);
  WriteShapeNode(out, node.face, flags, (*faceIndex)++, node.first >= 0, node.second >= 0);
  if (node.first >= 0) WriteShapeTree(out, nodes, node.first, faceIndex);
  if (node.second >= 0) WriteShapeTree(out, nodes, node.second, faceIndex);
}

bool WriteSolidShape(ByteWriter& out, const Object& object, WriteStats* stats) {
  ShapeTreeBuilder builder;
  const int root = builder.Build(object.shape, 1);
  const size_t count = builder.Nodes().size();
  if (root < 0 || count > 0xFFFF || builder.Depth() > 1000) {
    std::fprintf(stderr, "gendata: a solid object has %zu shape faces\n", count);
    return false;
  }
  out.U16(uint16_t(count));
  PutPoint(out, object.pivot);
  out.F32(object.radius);
  int32_t faceIndex = 0;
  WriteShapeTree(out, builder.Nodes(), root, &faceIndex);
  stats->shapeNodes += int(count);
  return true;
}

// A volume's faces: a list along the first links; the flags word selects
// the projection as a whole (0: the x-z plane).
bool WriteVolumeShape(ByteWriter& out, const Object& object, WriteStats* stats) {
  const size_t count = object.shape.size();
  if (count == 0 || count > 1000) {
    std::fprintf(stderr, "gendata: a volume object has %zu faces\n", count);
    return false;
  }
  out.F32(object.armLength);
  out.F32(object.groundClearance);
  out.U16(uint16_t(count));
  PutPoint(out, object.pivot);
  out.F32(object.radius);
  for (size_t k = 0; k < count; ++k) {
    WriteShapeNode(out, object.shape[k], 0, int32_t(k), k + 1 < count, false);
  }
  stats->shapeNodes += int(count);
  return true;
}

bool WritePhysRecord(ByteWriter& out, const Object& object, WriteStats* stats) {
  out.U8(object.physType);
  switch (object.physType) {
    case 0:
      PutPoint(out, object.pivot);
      return true;
    case 1:
    case 2:
      out.U8(0);
      PutPoint(out, object.pivot);
      PutPoint(out, object.head);
      out.F32(object.hitFraction);
      out.F32(object.radius);
      out.F32(object.groundClearance);
      out.F32(object.mass);
      out.F32(object.damping);
      return true;
    case 3:
    case 50:
    case 51:
      out.U8(0);
      PutPoint(out, object.pivot);
      PutPoint(out, object.head);
      out.F32(object.radius);
      out.F32(object.groundClearance);
      out.F32(object.mass);
      out.F32(object.damping);
      return true;
    case 5:
      out.U8(0);
      PutPoint(out, object.pivot);
      PutPoint(out, object.head);
      out.F32(object.radius);
      out.F32(object.groundClearance);
      return true;
    case 6:
      return WriteSolidShape(out, object, stats);
    case 7:
      return WriteVolumeShape(out, object, stats);
    case 8:
      PutPoint(out, object.pivot);
      out.F32(object.radius);
      out.F32(object.armLength);
      out.F32(object.mass);
      out.F32(object.damping);
      return true;
    case 16:
      PutPoint(out, object.pivot);
      for (const MeshPoint& corner : object.corners) PutPoint(out, corner);
      out.F32(object.quadValues[0]);
      out.F32(object.quadValues[1]);
      return true;
    default:
      std::fprintf(stderr, "gendata: no object records of physics type %d\n", object.physType);
      return false;
  }
}

void WriteLists(ByteWriter& out, const std::vector<std::vector<int>>& lists, bool singles) {
  out.I32(int32_t(lists.size()));
  for (const std::vector<int>& list : lists) {
    if (singles && list.size() == 1) {
      out.I32(int32_t(kSingleObject | uint32_t(list[0])));
      continue;
    }
    out.I32(int32_t(list.size()));
    for (int number : list) out.I32(number);
  }
}

void WriteBlock(ByteWriter& out, const MeshModel& block) {
  out.U8(0);
  out.I32(int32_t(block.vertices.size()));
  for (const MeshPoint& v : block.vertices) PutPoint(out, v);
  out.I32(int32_t(block.faces.size()));
  for (const MeshModel::Face& face : block.faces) {
    for (uint16_t vertex : face.vertex) out.U16(vertex);
    out.U16(0);
    for (int k = 2; k >= 0; --k) out.F32(face.u[k]);
    for (int k = 2; k >= 0; --k) out.F32(face.v[k]);
    out.U16(face.textureValue);
    for (int k = 0; k < 6; ++k) out.U8(0);
  }
}

}  // namespace

MeshPoint ToMap(const Pose& pose, MeshPoint v) {
  const Axes axes = AxesOf(pose);
  const float k = pose.scale / kDrawUnitsPerCell;
  const MeshPoint turned =
      Add(Add(Scaled(axes.x, v.x), Scaled(axes.y, v.y)), Scaled(axes.z, v.z));
  return Add(pose.position, Scaled(turned, k));
}

ShapeFace MakeShapeFace(MeshPoint a, MeshPoint b, MeshPoint c, uint32_t wheelFlags) {
  ShapeFace face;
  face.a = a, face.b = b, face.c = c;
  const MeshPoint n = Cross(Sub(c, b), Sub(a, b));
  const float length = Length(n);
  face.normal = length > 0 ? Scaled(n, 1 / length) : MeshPoint{0, 1, 0};
  face.wheelFlags = wheelFlags;
  return face;
}

std::vector<uint8_t> EncodeDrawFile(const ObjectSet& set, WriteStats* stats) {
  if (set.blocks.size() > 0xFFFF || set.objects.empty()) {
    std::fprintf(stderr, "gendata: %zu blocks, %zu objects for a draw file\n", set.blocks.size(),
                 set.objects.size());
    return {};
  }
  std::vector<Box> boxes;
  for (const Object& object : set.objects) {
    boxes.push_back(ObjectBox(object, set.blocks[size_t(object.block)]));
  }
  DrawTreeBuilder tree(boxes);
  std::vector<int> all(set.objects.size());
  std::iota(all.begin(), all.end(), 0);
  const int root = tree.Build(all, 1);
  ByteWriter out;
  tree.Write(out, root);
  WriteLists(out, tree.Lists(), true);
  out.U16(uint16_t(set.blocks.size()));
  for (const MeshModel& block : set.blocks) WriteBlock(out, block);
  out.I32(int32_t(set.objects.size()));
  for (const Object& object : set.objects) {
    const Axes axes = AxesOf(object.pose);
    out.U8(object.drawType);
    out.U16(uint16_t(object.block));
    PutPoint(out, object.pose.position);
    out.F32(object.pose.scale / kDrawUnitsPerCell);
    PutPoint(out, axes.x);
    PutPoint(out, axes.y);
    PutPoint(out, axes.z);
  }
  stats->treeNodes = tree.NodeCount();
  stats->treeDepth = tree.Depth();
  stats->lists = int(tree.Lists().size());
  return out.Data();
}

std::vector<uint8_t> EncodeCollisionFile(const ObjectSet& set, bool event,
                                         const std::vector<RoutePoint>& route,
                                         WriteStats* stats) {
  PlaneTreeBuilder tree(set.objects);
  std::vector<int> all(set.objects.size());
  std::iota(all.begin(), all.end(), 0);
  const int root = tree.Build(all, 1);
  ByteWriter out;
  tree.Write(out, root);
  WriteLists(out, tree.Lists(), false);
  out.I32(int32_t(set.objects.size()));
  for (const Object& object : set.objects) {
    if (!WritePhysRecord(out, object, stats)) return {};
    if (event) {
      for (int32_t word : object.trailing) out.I32(word);
    }
  }
  if (event) {
    const int32_t offset = int32_t(out.Size());
    out.I32(int32_t(route.size()));
    for (const RoutePoint& p : route) {
      out.I32(p.x);
      out.I32(p.z);
    }
    out.I32(offset);
  }
  stats->treeNodes = tree.NodeCount();
  stats->treeDepth = tree.Depth();
  stats->lists = int(tree.Lists().size());
  return out.Data();
}

}  // namespace objects
