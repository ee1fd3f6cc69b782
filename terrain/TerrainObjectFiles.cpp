// The readers of the object files: the draw files (box tree, index lists,
// mesh blocks, placed objects) and the collision files (plane tree, index
// lists, physics objects with their shapes, and in the event file the words
// that make the gate table).
//
// draw.tre / draw2.tre, little-endian, no header, no gaps:
//   box tree in preorder, 32-byte nodes: int32 hasChildren, int32 list,
//     float32 min x, y, z, max x, y, z (map units); a node with hasChildren
//     != 0 is followed by its first, then its second subtree
//   int32 listCount; per list int32 count, then count int32 object numbers
//     (none when count < 0: the single object count & 0x7fffffff)
//   uint16 blockCount; per block one unused byte, int32 vertexCount,
//     vertexCount x (float32 x, y, z), int32 faceCount, faceCount x 40-byte
//     ObjectFace (uint16 vertex 0, 1, 2, unused at 6; float32 u of corners
//     2, 1, 0 at 8; v of corners 2, 1, 0 at 20; uint16 texture at 32)
//   int32 objectCount; per object 55 bytes: uint8 type, uint16 block,
//     float32 position x, y, z, scale, axisX, axisY, axisZ (three each)
// phycoll.tre / phycoll2.tre:
//   plane tree in preorder, 28-byte nodes: int32 tag, float32 normal a, b,
//     c, d, int32 back, int32 front; a plane node (COLLISION_PLANE_TAG) is
//     followed by its back subtree when back != 0, then its front subtree
//     when front != 0
//   int32 listCount; per list int32 count >= 0, then count object numbers
//   int32 objectCount; per object a type byte and its fields (ReadPhysFields);
//     in the event file then three int32 (gate posts: near and far call
//     type, and a word not used)
//   the event file ends with the route (TerrainRoute.cpp)
#include "terrain/TerrainObjectFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/Bytes.h"
#include "core/Files.h"
#include "core/Log.h"
#include "race/GameLogic.h"

namespace {

constexpr float kDrawUnitsPerCell = 72.0f;
constexpr size_t kDrawObjectBytes = 55;
constexpr size_t kFaceBytes = 40;
constexpr int32_t kSingleObjectMask = 0x7fffffff;

// One object file read whole, consumed front to back.
class ObjectFileReader {
 public:
  explicit ObjectFileReader(const char* path) : path_(path) {
    DataFile* file = OpenFile(path, FILE_READ);  // a missing file is fatal there
    if (file == nullptr) return;
    int32_t size = 0;
    data_.reset(ReadWholeFile(file, &size));
    CloseFile(file);
    size_ = data_ != nullptr ? size_t(size) : 0;
  }

  bool Opened() const { return data_ != nullptr; }
  const char* Path() const { return path_; }

  // The next `bytes` bytes; null after the fatal report when fewer are left.
  const uint8_t* Take(size_t bytes) {
    if (bytes > size_ - at_) {
      ShortFile();
      return nullptr;
    }
    const uint8_t* p = reinterpret_cast<const uint8_t*>(data_.get()) + at_;
    at_ += bytes;
    return p;
  }
  bool Skip(size_t bytes) { return Take(bytes) != nullptr; }
  // Room for `count` more records of at least `bytes` each.
  bool Fits(int64_t count, size_t bytes) {
    if (uint64_t(count) * bytes <= size_ - at_) return true;
    ShortFile();
    return false;
  }

  bool U8(uint8_t* out) {
    const uint8_t* p = Take(1);
    if (p != nullptr) *out = *p;
    return p != nullptr;
  }
  bool U16(uint16_t* out) {
    const uint8_t* p = Take(2);
    if (p != nullptr) *out = ReadLe16(p);
    return p != nullptr;
  }
  bool I32(int32_t* out) {
    const uint8_t* p = Take(4);
    if (p != nullptr) *out = ReadLeI32(p);
    return p != nullptr;
  }
  bool Float(float* out) {
    const uint8_t* p = Take(4);
    if (p == nullptr) return false;
    *out = ReadLeFloat(p);
    return std::isfinite(*out) || Refuse("a number that is not finite");
  }
  bool Point(Vec3* out) { return Float(&out->x) && Float(&out->y) && Float(&out->z); }
  // A count of 0 .. limit followed by room for that many records of at
  // least `bytes` each.
  bool Count(int32_t* out, int32_t limit, size_t bytes) {
    if (!I32(out)) return false;
    if (*out < 0) return Refuse("a negative count");
    if (*out > limit) return Refuse("a count beyond the capacity");
    return Fits(*out, bytes);
  }

  // The fatal report of a file that breaks its format; always false.
  bool Refuse(const char* what) {
    char text[700];
    std::snprintf(text, sizeof text, "Terrain objects: %s in %.500s", what, path_);
    FatalError(text);
    return false;
  }

 private:
  void ShortFile() {
    char text[600];
    std::snprintf(text, sizeof text, "File too short: %.500s", path_);
    FatalError(text);
  }

  const char* path_;
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t at_ = 0;
};

IndexList* NewIndexList(int32_t count, int32_t numbers) {
  const size_t bytes = sizeof(IndexList) + sizeof(int32_t) * size_t(numbers > 1 ? numbers - 1 : 0);
  IndexList* list = static_cast<IndexList*>(::operator new(bytes));
  list->count = count;
  return list;
}

// count then count numbers (a draw file's negative count: no numbers).
bool ReadIndexLists(ObjectFileReader* in, IndexList** lists, int32_t limit, int32_t* stored,
                    bool negativeAllowed) {
  int32_t listCount;
  if (!in->Count(&listCount, limit, 4)) return false;
  for (int32_t i = 0; i < listCount; ++i) {
    int32_t count;
    if (!in->I32(&count)) return false;
    if (count < 0 && !negativeAllowed) return in->Refuse("a negative list count");
    const int32_t numbers = count < 0 ? 0 : count;
    if (!in->Fits(numbers, 4)) return false;
    IndexList* list = NewIndexList(count, numbers);
    lists[i] = list;
    *stored = i + 1;
    int32_t* out = list->numbers;
    for (int32_t k = 0; k < numbers; ++k) in->I32(&out[k]);
  }
  return true;
}

// Every number of every list names an object of the file.
bool ListsInRange(IndexList* const* lists, int32_t listCount, int32_t objectCount) {
  for (int32_t i = 0; i < listCount; ++i) {
    const IndexList& list = *lists[i];
    if (list.count < 0) {
      if ((list.count & kSingleObjectMask) >= objectCount) return false;
      continue;
    }
    const int32_t* numbers = list.numbers;
    for (int32_t k = 0; k < list.count; ++k) {
      if (numbers[k] < 0 || numbers[k] >= objectCount) return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Draw files

// The parts of the manager one draw file fills.
struct DrawSet {
  DrawTreeNode** tree;
  IndexList** lists;
  int32_t listLimit;
  int32_t* listCount;
  TerrainDrawObject** objects;
  int32_t objectLimit;
  int32_t* objectCount;
  int32_t* blockCount;  // blocks of this file
  int32_t blockBase;    // index in `blocks` of the file's block 0
  int32_t indexBase;    // object index of the file's object 0
};

DrawSet DrawSetOf(TerrainObjectManagger* m, bool event) {
  if (!event) {
    return {&m->drawTree,     m->drawLists,          TERRAIN_LIST_LIMIT,
            &m->drawListCount, m->drawObjects,       TERRAIN_OBJECT_LIMIT,
            &m->drawObjectCount, &m->blockCount,     0,
            0};
  }
  return {&m->eventDrawTree,      m->eventDrawLists,     EVENT_LIST_LIMIT,
          &m->eventDrawListCount, m->eventDrawObjects,   EVENT_OBJECT_LIMIT,
          &m->eventDrawObjectCount, &m->eventBlockCount, m->blockCount,
          m->drawObjectCount};
}

// A box corner from map units into draw units (heights by the terrain's
// 72-unit cell over its 5.25-unit height step, then the step).
Vec3 BoxToDraw(const Vec3& v) {
  return {(v.x - 128.0f) * kDrawUnitsPerCell, float(v.y * 13.714285714298253 * 5.25),
          (v.z - 128.0f) * kDrawUnitsPerCell};
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The node and its subtrees; second children continue in the loop.
bool ReadDrawNode(ObjectFileReader* in, DrawTreeNode* node, int depth) {
  for (;; ++depth) {
    if (depth >= OBJECT_TREE_DEPTH_LIMIT) return in->Refuse("a tree deeper than 1000 levels");
    Vec3 low, high;
    if (!in->I32(&node->hasChildren) || !in->I32(&node->list) || !in->Point(&low) ||
        !in->Point(&high)) {
      return false;
    }
    node->boxMin = BoxToDraw(low);
    node->boxMax = BoxToDraw(high);
    // A finite corner near the float limit overflows once scaled.
    if (!Finite(node->boxMin) || !Finite(node->boxMax)) {
      return in->Refuse("a number that is not finite");
    }
    if (node->hasChildren == 0) return true;
    node->first = new DrawTreeNode();
    node->second = new DrawTreeNode();
    if (!ReadDrawNode(in, node->first, depth + 1)) return false;
    node = node->second;
  }
}

bool DrawLeavesInRange(const DrawTreeNode* node, int32_t listCount) {
  for (; node != nullptr; node = node->second) {
    if (node->hasChildren == 0) return node->list >= 0 && node->list < listCount;
    if (!DrawLeavesInRange(node->first, listCount)) return false;
  }
  return true;
}

bool ReadFace(ObjectFileReader* in, const TerrainObjectManagger& m, int32_t vertexCount,
              ObjectFace* face) {
  const uint8_t* p = in->Take(kFaceBytes);
  if (p == nullptr) return false;
  for (int k = 0; k < 3; ++k) {
    face->vertex[k] = ReadLe16(p + 2 * k);
    face->u[k] = ReadLeFloat(p + 8 + 4 * k);
    face->v[k] = ReadLeFloat(p + 20 + 4 * k);
    if (face->vertex[k] >= vertexCount) return in->Refuse("a face corner beyond its block");
    if (!std::isfinite(face->u[k]) || !std::isfinite(face->v[k])) {
      return in->Refuse("a number that is not finite");
    }
  }
  face->unused = ReadLe16(p + 6);
  face->texture = ReadLe16(p + 32);
  for (int k = 0; k < 6; ++k) face->spare[k] = p[34 + k];
  if (face->texture >= m.textureCount) {
    LogPrint("%d\n", face->texture);
    face->texture = 0;
  }
  face->texture = uint16_t(face->texture + gObjectTextureBase);
  return true;
}

bool ReadBlock(ObjectFileReader* in, const TerrainObjectManagger& m, ObjectBlock* block) {
  int32_t vertexCount;
  if (!in->Skip(1) || !in->Count(&vertexCount, INT32_MAX, 12)) return false;
  block->vertices = new Vec3[size_t(vertexCount)];
  block->vertexCount = vertexCount;
  for (int32_t k = 0; k < vertexCount; ++k) {
    if (!in->Point(&block->vertices[k])) return false;
  }
  int32_t faceCount;
  if (!in->Count(&faceCount, INT32_MAX, kFaceBytes)) return false;
  block->faces = new ObjectFace[size_t(faceCount)]();
  block->faceCount = faceCount;
  for (int32_t f = 0; f < faceCount; ++f) {
    if (!ReadFace(in, m, vertexCount, &block->faces[f])) return false;
  }
  return true;
}

bool ReadBlocks(ObjectFileReader* in, TerrainObjectManagger* m, const DrawSet& set) {
  uint16_t count;
  if (!in->U16(&count)) return false;
  if (set.blockBase + int32_t(count) > OBJECT_BLOCK_LIMIT) {
    return in->Refuse("more than 500 blocks");
  }
  for (int32_t k = 0; k < count; ++k) {
    ObjectBlock* block = new ObjectBlock();
    m->blocks[set.blockBase + k] = block;
    *set.blockCount = k + 1;
    if (!ReadBlock(in, *m, block)) return false;
  }
  return true;
}

// The scratch block's arrays sized for the largest block loaded so far.
void FitScratchBlock(TerrainObjectManagger* m) {
  int32_t vertices = 0, faces = 0;
  for (int32_t b = 0; b < m->blockCount + m->eventBlockCount; ++b) {
    vertices = std::max(vertices, m->blocks[b]->vertexCount);
    faces = std::max(faces, m->blocks[b]->faceCount);
  }
  if (m->scratchBlock == nullptr) m->scratchBlock = new ObjectBlock();
  ObjectBlock* scratch = m->scratchBlock;
  delete[] scratch->vertices;
  delete[] scratch->faces;
  scratch->vertices = new Vec3[size_t(vertices)];
  scratch->faces = new ObjectFace[size_t(faces)]();
  scratch->vertexCount = 0;
  scratch->faceCount = 0;
}

bool ReadDrawObject(ObjectFileReader* in, const TerrainObjectManagger& m, const DrawSet& set,
                    TerrainDrawObject* out) {
  uint16_t block;
  if (!in->U8(&out->type) || !in->U16(&block) || !in->Point(&out->position) ||
      !in->Float(&out->scale) || !in->Point(&out->axisX) || !in->Point(&out->axisY) ||
      !in->Point(&out->axisZ)) {
    return false;
  }
  if (block >= *set.blockCount) return in->Refuse("an object's block beyond the file's blocks");
  out->block = set.blockBase + block;
  const ObjectBlock& mesh = *m.blocks[out->block];
  // Pictures rebuild their first four vertices and two faces every frame.
  if ((out->type == OBJECT_DRAW_PICTURE || out->type == OBJECT_DRAW_SIGN) &&
      (mesh.vertexCount < 4 || mesh.faceCount < 2)) {
    return in->Refuse("a picture on a block of fewer than 4 vertices or 2 faces");
  }
  return true;
}

bool ReadDrawObjects(ObjectFileReader* in, TerrainObjectManagger* m, const DrawSet& set) {
  int32_t count;
  if (!in->Count(&count, set.objectLimit, kDrawObjectBytes)) return false;
  for (int32_t i = 0; i < count; ++i) {
    TerrainDrawObject record;
    if (!ReadDrawObject(in, *m, set, &record)) return false;
    TerrainDrawObject* object = new TerrainDrawObject(record);
    set.objects[i] = object;
    *set.objectCount = i + 1;
    object->vertexLight = new VertexLight[size_t(m->blocks[object->block]->vertexCount)]();
    LightDrawObject(m, object, set.indexBase + i);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Collision files

struct CollisionSet {
  CollisionTreeNode** tree;
  IndexList** lists;
  int32_t listLimit;
  int32_t* listCount;
  TerrainPhysObject** objects;
  int32_t objectLimit;
  int32_t* objectCount;
  TerrainDrawObject** partners;  // the draw objects of the same set
  int32_t partnerCount;
};

CollisionSet CollisionSetOf(TerrainObjectManagger* m, bool event) {
  if (!event) {
    return {&m->collisionTree,      m->collisionLists, TERRAIN_LIST_LIMIT,
            &m->collisionListCount, m->physObjects,    TERRAIN_OBJECT_LIMIT,
            &m->physObjectCount,    m->drawObjects,    m->drawObjectCount};
  }
  return {&m->eventCollisionTree,      m->eventCollisionLists, EVENT_LIST_LIMIT,
          &m->eventCollisionListCount, m->eventPhysObjects,    EVENT_OBJECT_LIMIT,
          &m->eventPhysObjectCount,    m->eventDrawObjects,    m->eventDrawObjectCount};
}

bool ReadCollisionNode(ObjectFileReader* in, CollisionTreeNode* node, int depth) {
  for (;; ++depth) {
    if (depth >= OBJECT_TREE_DEPTH_LIMIT) return in->Refuse("a tree deeper than 1000 levels");
    int32_t back, front;
    if (!in->I32(&node->tag) || !in->Point(&node->normal) || !in->Float(&node->d) ||
        !in->I32(&back) || !in->I32(&front)) {
      return false;
    }
    // The file's planes are written for x and z 128 cells further on.
    node->d -= (node->normal.x + node->normal.z) * 128.0f;
    if (!std::isfinite(node->d)) return in->Refuse("a number that is not finite");
    if (node->tag != COLLISION_PLANE_TAG) return true;
    if (back != 0) node->backChild = new CollisionTreeNode();
    if (front != 0) node->frontChild = new CollisionTreeNode();
    if (node->backChild != nullptr && !ReadCollisionNode(in, node->backChild, depth + 1)) {
      return false;
    }
    if (node->frontChild == nullptr) return true;
    node = node->frontChild;
  }
}

// Leaves name a list of the file, or with bit 31 one object of it.
bool CollisionLeavesInRange(const CollisionTreeNode* node, int32_t listCount, int32_t objectCount) {
  for (; node != nullptr; node = node->frontChild) {
    if (node->tag != COLLISION_PLANE_TAG) {
      if (node->tag < 0) return (node->tag & kSingleObjectMask) < objectCount;
      return node->tag < listCount;
    }
    if (!CollisionLeavesInRange(node->backChild, listCount, objectCount)) return false;
  }
  return true;
}

bool ReadShapeNode(ObjectFileReader* in, ShapeNode* node, uint16_t shapeBytes, int depth) {
  for (;; ++depth) {
    if (depth >= OBJECT_TREE_DEPTH_LIMIT) return in->Refuse("a tree deeper than 1000 levels");
    int32_t first, second;
    if (!in->I32(&node->flags) || !in->I32(&node->faceIndex) || !in->Point(&node->cornerA) ||
        !in->Point(&node->cornerB) || !in->Point(&node->cornerC) || !in->Point(&node->normal) ||
        !in->Float(&node->d) || !in->I32(&first) || !in->I32(&second)) {
      return false;
    }
    if (node->faceIndex < 0 || node->faceIndex >= shapeBytes) {
      return in->Refuse("a shape face beyond its object's shape bytes");
    }
    if (first != 0) node->first = new ShapeNode();
    if (second != 0) node->second = new ShapeNode();
    if (node->first != nullptr && !ReadShapeNode(in, node->first, shapeBytes, depth + 1)) {
      return false;
    }
    if (node->second == nullptr) return true;
    node = node->second;
  }
}

bool ReadShape(ObjectFileReader* in, TerrainPhysObject* object) {
  object->shapeData = new uint8_t[object->shapeBytes]();
  object->shapeTree = new ShapeNode();
  return ReadShapeNode(in, object->shapeTree, object->shapeBytes, 0);
}

bool ReadQuad(ObjectFileReader* in, TerrainPhysObject* object) {
  object->quad = new ObjectQuad();
  for (Vec3& corner : object->quad->corners) {
    if (!in->Point(&corner)) return false;
  }
  return in->Float(&object->quad->values[0]) && in->Float(&object->quad->values[1]);
}

// The fields after the type byte, by type.
bool ReadPhysFields(ObjectFileReader* in, TerrainPhysObject* p) {
  switch (p->type) {
    case OBJECT_PHYS_MARKER:
      return in->Point(&p->pivot);
    case OBJECT_PHYS_SPRING:
    case OBJECT_PHYS_SWING:
      return in->Skip(1) && in->Point(&p->pivot) && in->Point(&p->head) &&
             in->Float(&p->hitFraction) && in->Float(&p->radius) &&
             in->Float(&p->groundClearance) && in->Float(&p->mass) && in->Float(&p->damping);
    case OBJECT_PHYS_MOVABLE:
    case OBJECT_PHYS_GATE_POST:
    case OBJECT_PHYS_GATE_POST_B:
      if (!in->Skip(1) || !in->Point(&p->pivot) || !in->Point(&p->head) ||
          !in->Float(&p->radius) || !in->Float(&p->groundClearance) || !in->Float(&p->mass) ||
          !in->Float(&p->damping)) {
        return false;
      }
      p->startPose = new PhysStartPose();
      p->startPose->pivot = p->pivot;
      p->startPose->head = p->head;
      return true;
    case OBJECT_PHYS_GATE_MARK:
    case OBJECT_PHYS_POLE:
      return in->Skip(1) && in->Point(&p->pivot) && in->Point(&p->head) &&
             in->Float(&p->radius) && in->Float(&p->groundClearance);
    case OBJECT_PHYS_SOLID:
      return in->U16(&p->shapeBytes) && in->Point(&p->pivot) && in->Float(&p->radius) &&
             ReadShape(in, p);
    case OBJECT_PHYS_VOLUME:
      return in->Float(&p->armLength) && in->Float(&p->groundClearance) &&
             in->U16(&p->shapeBytes) && in->Point(&p->pivot) && in->Float(&p->radius) &&
             ReadShape(in, p);
    case OBJECT_PHYS_CUSHION:
      return in->Point(&p->pivot) && in->Float(&p->radius) && in->Float(&p->armLength) &&
             in->Float(&p->mass) && in->Float(&p->damping);
    case OBJECT_PHYS_FENCE:
      return in->Point(&p->pivot) && ReadQuad(in, p);
    default:
      return true;
  }
}

// Gate post k of the event file goes to entry k / 2 (counting type-4
// objects of both files as posts); the second post of a pair gives the
// gate its values and, but for the first gate, its kind.
bool AddGatePost(ObjectFileReader* in, int32_t type, int32_t nearCall, int32_t farCall) {
  const int32_t slot = gCheckpointTable.count / 2;
  if (slot >= CHECKPOINT_LIMIT) return in->Refuse("more than 350 gates");
  CheckpointEntry& entry = gCheckpointTable.entries[slot];
  entry.value1 = nearCall;
  entry.value2 = farCall;
  entry.kind = type == OBJECT_PHYS_GATE_POST ? CHECKPOINT_GATE_50 : CHECKPOINT_GATE_51;
  if (gCheckpointTable.count < 2) entry.kind = CHECKPOINT_FIRST;
  ++gCheckpointTable.count;
  return true;
}

// Marks the last gate (entry 0 when there are no posts) and turns the post
// count into the gate count.
bool FinishGateTable(ObjectFileReader* in) {
  const int32_t last = (gCheckpointTable.count - 1) / 2;
  if (last >= CHECKPOINT_LIMIT) return in->Refuse("more than 350 gates");
  gCheckpointTable.entries[last].kind = CHECKPOINT_LAST;
  gCheckpointTable.count /= 2;
  return true;
}

bool ReadPhysObjects(ObjectFileReader* in, const CollisionSet& set, bool event) {
  int32_t count;
  if (!in->Count(&count, set.objectLimit, event ? 13 : 1)) return false;
  // Object k pairs with draw object k; the index split relies on it.
  if (count != set.partnerCount) return in->Refuse("an object count unlike its draw file's");
  for (int32_t i = 0; i < count; ++i) {
    TerrainPhysObject* object = new TerrainPhysObject();
    set.objects[i] = object;
    *set.objectCount = i + 1;
    uint8_t type;
    if (!in->U8(&type)) return false;
    if (type == OBJECT_PHYS_GATE_MARK) ++gCheckpointTable.count;
    object->type = type;
    if (!ReadPhysFields(in, object)) return false;
    if (!event) continue;
    int32_t words[3];
    if (!in->I32(&words[0]) || !in->I32(&words[1]) || !in->I32(&words[2])) return false;
    if ((type == OBJECT_PHYS_GATE_POST || type == OBJECT_PHYS_GATE_POST_B) &&
        !AddGatePost(in, type, words[0], words[1])) {
      return false;
    }
  }
  return true;
}

float ArmLength(const TerrainPhysObject& p) { return Difference(p.head, p.pivot).Length(); }

// The impulses of the movable types divide by the arm and (but for type 1)
// by the mass.
bool CheckMovable(ObjectFileReader* in, const TerrainPhysObject& p) {
  const int32_t type = p.type;
  const bool swings = type == OBJECT_PHYS_SPRING || type == OBJECT_PHYS_SWING ||
                      type == OBJECT_PHYS_MOVABLE || type == OBJECT_PHYS_GATE_POST ||
                      type == OBJECT_PHYS_GATE_POST_B;
  if (!swings) return true;
  if (!(p.armLength > 0.0f) || !std::isfinite(p.armLength)) {
    return in->Refuse("a movable object whose head is on its pivot");
  }
  if (type != OBJECT_PHYS_SPRING && !(p.mass > 0.0f)) {
    return in->Refuse("a movable object without mass");
  }
  return true;
}

bool SetupObject(ObjectFileReader* in, const TerrainObjectManagger& m, TerrainPhysObject* p,
                 TerrainDrawObject* d) {
  p->linkAxes = new LinkAxes{d->axisX, d->axisY, d->axisZ};
  switch (p->type) {
    case OBJECT_PHYS_SPRING:
    case OBJECT_PHYS_SWING:
      p->drawOrigin = d->position;
      p->armLength = ArmLength(*p);
      break;
    case OBJECT_PHYS_MOVABLE:
    case OBJECT_PHYS_GATE_POST:
    case OBJECT_PHYS_GATE_POST_B:
      p->vertexCount = m.blocks[d->block]->vertexCount;
      p->loadedHead = p->head;
      p->pivotDraw = {(p->pivot.x - 128.0f) * kDrawUnitsPerCell, p->pivot.y * kDrawUnitsPerCell,
                      (p->pivot.z - 128.0f) * kDrawUnitsPerCell};
      d->startPose = new DrawStartPose{d->axisX, d->axisY, d->axisZ, d->position};
      p->drawOrigin = d->position;
      p->armLength = ArmLength(*p);
      if (gGameLogic.gameMode == MODE_CATCHUP) {
        // Light and well damped: the posts of a Catchup race stand back up.
        p->mass = p->mass * 0.03f;
        p->damping = (p->damping + 7.0f) * 0.125f;
      }
      break;
    default:
      break;
  }
  return CheckMovable(in, *p);
}

void FreeShapeTree(ShapeNode* node) {
  while (node != nullptr) {
    FreeShapeTree(node->first);
    ShapeNode* next = node->second;
    delete node;
    node = next;
  }
}

}  // namespace

// ---------------------------------------------------------------------------

int LoadDrawFile(TerrainObjectManagger* m, const char* path, bool event) {
  if (event) LogPrint("OPEN TPNEV\n");
  ObjectFileReader in(path);
  if (!in.Opened()) return 0;
  const DrawSet set = DrawSetOf(m, event);
  *set.tree = new DrawTreeNode();
  LogPrint("LoadKtree\n");
  if (!ReadDrawNode(&in, *set.tree, 0)) return 0;
  LogPrint("LoadOBJBLOCK\n");
  if (!ReadIndexLists(&in, set.lists, set.listLimit, set.listCount, true)) return 0;
  LogPrint("INDEX\n");
  if (!ReadBlocks(&in, m, set)) return 0;
  FitScratchBlock(m);
  LogPrint("LoadOneFullObj\n");
  if (!ReadDrawObjects(&in, m, set)) return 0;
  if (!DrawLeavesInRange(*set.tree, *set.listCount)) {
    return in.Refuse("a tree leaf beyond the index lists");
  }
  if (!ListsInRange(set.lists, *set.listCount, *set.objectCount)) {
    return in.Refuse("an index list naming an object beyond the file's");
  }
  return 1;
}

int LoadCollisionFile(TerrainObjectManagger* m, const char* path, bool event) {
  if (event) {
    LogPrint("__PHY__TROPHY__\n");
  } else {
    gCheckpointTable.count = 0;
  }
  ObjectFileReader in(path);
  if (!in.Opened()) return 0;
  const CollisionSet set = CollisionSetOf(m, event);
  LogPrint("LOADCTREE\n");
  *set.tree = new CollisionTreeNode();
  if (!ReadCollisionNode(&in, *set.tree, 0)) return 0;
  LogPrint(event ? "LOADCOBJ\n" : "LOADCBLOCK\n");
  if (!ReadIndexLists(&in, set.lists, set.listLimit, set.listCount, false)) return 0;
  LogPrint(event ? "CHECKPOINT\n" : "LOADOBJPHY\n");
  if (!ReadPhysObjects(&in, set, event)) return 0;
  if (!CollisionLeavesInRange(*set.tree, *set.listCount, *set.objectCount)) {
    return in.Refuse("a tree leaf beyond the index lists or objects");
  }
  if (!ListsInRange(set.lists, *set.listCount, *set.objectCount)) {
    return in.Refuse("an index list naming an object beyond the file's");
  }
  LogPrint(event ? "SETUPOBJ\n" : "SETUPLOADEDOBJ\n");
  if (event) LogPrint("cobjnum_tp:%d\n", *set.objectCount);
  for (int32_t i = 0; i < *set.objectCount; ++i) {
    if (!SetupObject(&in, *m, set.objects[i], set.partners[i])) return 0;
  }
  if (!event) return 1;
  LogPrint("SETGAMELOGIC\n");
  return FinishGateTable(&in) ? 1 : 0;
}

void FreeIndexList(IndexList* list) { ::operator delete(list); }

void FreeDrawTree(DrawTreeNode* node) {
  while (node != nullptr) {
    FreeDrawTree(node->first);
    DrawTreeNode* next = node->second;
    delete node;
    node = next;
  }
}

void FreeCollisionTree(CollisionTreeNode* node) {
  while (node != nullptr) {
    FreeCollisionTree(node->backChild);
    CollisionTreeNode* next = node->frontChild;
    delete node;
    node = next;
  }
}

void FreeObjectBlock(ObjectBlock* block) {
  if (block == nullptr) return;
  delete[] block->vertices;
  delete[] block->faces;
  delete block;
}

void FreeDrawObject(TerrainDrawObject* object) {
  if (object == nullptr) return;
  delete[] object->vertexLight;
  delete object->startPose;
  delete object;
}

void FreePhysObject(TerrainPhysObject* object) {
  if (object == nullptr) return;
  delete object->startPose;
  delete[] object->shapeData;
  FreeShapeTree(object->shapeTree);
  delete object->quad;
  delete object->linkAxes;
  delete object;
}
