// Hand-built object files for the terrain-object tests: the two draw files
// and the two collision files of a small event, written byte by byte into a
// scratch folder with the event's settings files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Vec3.h"
#include "terrain/TerrainLoadingFixture.h"
#include "terrain/TerrainObjectManagger.h"

namespace object_test {

using terrain_test::Bytes;

inline Bytes& Point(Bytes& out, const Vec3& p) { return out.F32(p.x).F32(p.y).F32(p.z); }

// An index list: `count` as written, then the numbers as written.
struct List {
  int32_t count;
  std::vector<int32_t> numbers;
};
inline List ListOf(std::vector<int32_t> numbers) { return {int32_t(numbers.size()), numbers}; }
// A draw-file list of the single object n (a negative count, no numbers).
inline List Single(int32_t n) { return {int32_t(0x80000000u | uint32_t(n)), {}}; }

inline void WriteLists(Bytes& out, const std::vector<List>& lists) {
  out.I32(int32_t(lists.size()));
  for (const List& list : lists) {
    out.I32(list.count);
    for (int32_t n : list.numbers) out.I32(n);
  }
}

// ---------------------------------------------------------------------------
// Draw files

struct Face {
  uint16_t corner[3] = {0, 1, 2};
  uint16_t texture = 0;
  float u[3] = {};  // file order: corners 2, 1, 0
  float v[3] = {};
};
struct Block {
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
};
// One triangle: (0,0,0), (1,0,0), (0,0,1); its normal (V2 - V1) x (V0 - V1)
// points down.
inline Block Triangle() { return {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {Face{}}}; }
// Four vertices and two faces, enough for a picture.
inline Block Quad() {
  Face second;
  second.corner[0] = 1;
  second.corner[1] = 3;
  second.corner[2] = 2;
  return {{{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}}, {Face{}, second}};
}

struct DrawObject {
  uint8_t type = 0;
  uint16_t block = 0;
  Vec3 position = {128, 0, 128};
  float scale = 1.0f / 72.0f;  // one object unit is one draw unit
  Vec3 axisX = {1, 0, 0}, axisY = {0, 1, 0}, axisZ = {0, 0, 1};
};

// A box-tree node (32 bytes).
inline Bytes& DrawNode(Bytes& out, int32_t hasChildren, int32_t list, const Vec3& low = {},
                       const Vec3& high = {}) {
  out.I32(hasChildren).I32(list);
  return Point(Point(out, low), high);
}
// A tree of `levels` levels: interior nodes down the first children, a leaf
// on list 0 at the bottom and as every second child.
inline std::string DeepDrawTree(int levels) {
  Bytes out;
  for (int k = 1; k < levels; ++k) DrawNode(out, 1, 0);
  for (int k = 0; k < levels; ++k) DrawNode(out, 0, 0);
  return out.Text();
}

struct DrawFile {
  std::string tree;        // empty: one leaf naming list 0
  std::vector<List> lists;  // empty: one list of every object
  std::vector<Block> blocks = {Triangle()};
  std::vector<DrawObject> objects;
  // Written in place of the real counts (the lists then follow as given).
  std::optional<int32_t> listCount, objectCount;

  std::string Text() const {
    Bytes leaf;
    DrawNode(leaf, 0, 0);
    std::string text = tree.empty() ? leaf.Text() : tree;
    Bytes rest;
    if (listCount) {
      rest.I32(*listCount);
    } else if (lists.empty()) {
      std::vector<int32_t> all;
      for (size_t i = 0; i < objects.size(); ++i) all.push_back(int32_t(i));
      WriteLists(rest, {ListOf(all)});
    } else {
      WriteLists(rest, lists);
    }
    rest.U16(uint16_t(blocks.size()));
    for (const Block& block : blocks) {
      rest.U8(0).I32(int32_t(block.vertices.size()));
      for (const Vec3& v : block.vertices) Point(rest, v);
      rest.I32(int32_t(block.faces.size()));
      for (const Face& f : block.faces) {
        rest.U16(f.corner[0]).U16(f.corner[1]).U16(f.corner[2]).U16(0);
        for (float u : f.u) rest.F32(u);
        for (float v : f.v) rest.F32(v);
        rest.U16(f.texture).Fill(6, 0);
      }
    }
    rest.I32(objectCount ? *objectCount : int32_t(objects.size()));
    for (const DrawObject& o : objects) {
      rest.U8(o.type).U16(o.block);
      Point(rest, o.position).F32(o.scale);
      Point(Point(Point(rest, o.axisX), o.axisY), o.axisZ);
    }
    return text + rest.Text();
  }
};

// ---------------------------------------------------------------------------
// Collision files

// A plane-tree node (28 bytes).
inline Bytes& CollisionNode(Bytes& out, int32_t tag, const Vec3& normal = {}, float d = 0,
                            int32_t back = 0, int32_t front = 0) {
  return Point(out.I32(tag), normal).F32(d).I32(back).I32(front);
}
// `levels` levels: plane nodes down the back children, a leaf on list 0 at
// the bottom; no front children.
inline std::string DeepCollisionTree(int levels) {
  Bytes out;
  for (int k = 1; k < levels; ++k) CollisionNode(out, COLLISION_PLANE_TAG, {0, 1, 0}, 0, 1, 0);
  CollisionNode(out, 0);
  return out.Text();
}

// A shape node (68 bytes).
inline Bytes& ShapeNodeBytes(Bytes& out, int32_t faceIndex, int32_t first = 0,
                             int32_t second = 0) {
  out.I32(0).I32(faceIndex);
  for (int k = 0; k < 4; ++k) Point(out, {0, 1, 0});
  return out.F32(0).I32(first).I32(second);
}
// A type-7 style list of `count` faces along the first links.
inline std::string ShapeList(int count) {
  Bytes out;
  for (int k = 0; k < count; ++k) ShapeNodeBytes(out, 0, k + 1 < count ? 1 : 0);
  return out.Text();
}

struct PhysObject {
  uint8_t type = 0;
  std::string body;                  // the bytes after the type byte
  int32_t words[3] = {0, 0, 0};      // event file only
};

inline PhysObject Marker(const Vec3& pivot = {128, 0, 128}) {
  Bytes b;
  Point(b, pivot);
  return {OBJECT_PHYS_MARKER, b.Text()};
}
// Types 1, 2 (with hitFraction) and 3, 50, 51.
inline PhysObject Swinging(uint8_t type, const Vec3& pivot, const Vec3& head, float mass,
                           float damping, float radius = 0.5f, float clearance = 0.25f) {
  Bytes b;
  b.U8(0);
  Point(Point(b, pivot), head);
  if (type == OBJECT_PHYS_SPRING || type == OBJECT_PHYS_SWING) b.F32(0.75f);
  b.F32(radius).F32(clearance).F32(mass).F32(damping);
  return {type, b.Text()};
}
inline PhysObject Post(uint8_t type, int32_t nearCall, int32_t farCall) {
  PhysObject post = Swinging(type, {128, 0, 128}, {128, 1, 128}, 2.0f, 0.9f);
  post.words[0] = nearCall;
  post.words[1] = farCall;
  post.words[2] = 77;
  return post;
}
inline PhysObject Pole(uint8_t type) {
  Bytes b;
  b.U8(0);
  Point(Point(b, {128, 0, 128}), {128, 1, 128}).F32(0.5f).F32(0.25f);
  return {type, b.Text()};
}
inline PhysObject Solid(uint16_t shapeBytes, const std::string& shape) {
  Bytes b;
  b.U16(shapeBytes);
  Point(b, {128, 0, 128}).F32(1.0f);
  return {OBJECT_PHYS_SOLID, b.Text() + shape};
}
inline PhysObject Volume(uint16_t shapeBytes, const std::string& shape) {
  Bytes b;
  b.F32(0.5f).F32(0.2f).U16(shapeBytes);
  Point(b, {128, 0, 128}).F32(1.0f);
  return {OBJECT_PHYS_VOLUME, b.Text() + shape};
}
inline PhysObject Cushion() {
  Bytes b;
  Point(b, {128, 0, 128}).F32(0.5f).F32(0.3f).F32(4.0f).F32(0.8f);
  return {OBJECT_PHYS_CUSHION, b.Text()};
}
inline PhysObject Fence() {
  Bytes b;
  Point(b, {128, 0, 128});
  for (int k = 0; k < 4; ++k) Point(b, {float(k), 0, 0});
  b.F32(1.5f).F32(2.5f);
  return {OBJECT_PHYS_FENCE, b.Text()};
}

struct CollisionFile {
  std::string tree;         // empty: one leaf naming list 0
  std::vector<List> lists;  // empty: one list of every object
  std::vector<PhysObject> objects;
  bool event = false;       // three words after each object
  std::string tail;         // the route, after the objects
  std::optional<int32_t> listCount, objectCount;

  std::string Text() const {
    Bytes leaf;
    CollisionNode(leaf, 0);
    std::string text = tree.empty() ? leaf.Text() : tree;
    Bytes rest;
    if (listCount) {
      rest.I32(*listCount);
    } else if (lists.empty()) {
      std::vector<int32_t> all;
      for (size_t i = 0; i < objects.size(); ++i) all.push_back(int32_t(i));
      WriteLists(rest, {ListOf(all)});
    } else {
      WriteLists(rest, lists);
    }
    rest.I32(objectCount ? *objectCount : int32_t(objects.size()));
    std::string body = rest.Text();
    for (const PhysObject& o : objects) {
      Bytes words;
      if (event) words.I32(o.words[0]).I32(o.words[1]).I32(o.words[2]);
      body += char(o.type) + o.body + words.Text();
    }
    return text + body + tail;
  }
};

// ---------------------------------------------------------------------------

// A small event in the terrain folder "flat": the terrain set a lit
// triangle with a marker; the event set two gate posts on a quad block.
struct ObjectEvent {
  ObjectEvent() {
    draw.objects = {DrawObject{OBJECT_DRAW_LIT, 0, {100, 0, 100}}};
    collision.objects = {Marker()};
    eventDraw.blocks = {Quad()};
    eventDraw.objects = {DrawObject{OBJECT_DRAW_LIT, 0, {60, 0, 60}},
                         DrawObject{OBJECT_DRAW_LIT, 0, {62, 0, 60}}};
    eventCollision.event = true;
    eventCollision.objects = {Post(OBJECT_PHYS_GATE_POST, 1, 2), Post(OBJECT_PHYS_GATE_POST, 3, 4)};
  }

  void Write(terrain_test::TerrainFolder& folder) const {
    folder.Write("event.cfg", "Dirname=flat\n" + eventLines);
    folder.Write("terrain/flat/config.cfg", configLines);
    folder.Write("terrain/single/weather.cfg", "");
    folder.Write("terrain/flat/draw.tre", draw.Text());
    folder.Write("terrain/flat/draw2.tre", eventDraw.Text());
    folder.Write("terrain/flat/phycoll.tre", collision.Text());
    folder.Write("terrain/flat/phycoll2.tre", eventCollision.Text());
  }

  std::string eventLines;
  std::string configLines = "TextNum=2\n";
  DrawFile draw, eventDraw;
  CollisionFile collision, eventCollision;
};

}  // namespace object_test
