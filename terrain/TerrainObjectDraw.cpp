// Drawing the terrain objects, once per frame after the terrain and the cars.
// The walk of both draw trees collects the objects whose boxes are in view;
// each is transformed into draw units, lit at its corners from its stored
// vertex light and the local car's headlights, tinted in Catchup, swayed
// (bushes) or rippled (water), moved into camera space and handed to the
// rasteriser. Helper threads prepare the objects ahead of the main thread,
// which hands them over in the walk's order. The OpenGL build leaves
// clipping to OpenGL, so objects whose box is only partly in view and awake
// objects take the same path as the others; the Glide build projects the
// corners of the others and clips the faces of those two kinds in software.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Log.h"
#include "core/Random.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"
#include "render/VertexCache.h"
#include "render/ViewClip.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

enum BoxView { BOX_OUT = 0, BOX_PARTLY = 1, BOX_INSIDE = 2 };

constexpr int kObjectRenderMode = 2;  // the batcher's state for the object pass
constexpr int kWaterSortGroup = 4;
constexpr int kWaterTranslucency = 5;

// Headlight light reaches points closer than 401 units to the first lamp
// (for both lamps) and fades to nothing at 400 units.
constexpr float kLampReachSquared = 160801.0f;
constexpr float kLampFade = 6.25e-6f;
constexpr float kLampLevel = 141.666666f;

// Water: the texture drifts on two slow waves of the car's clock (ms) and is
// repeated 12 times; seen from above it is more opaque and darker.
constexpr float kWaterWaveU = 1.2271846303046875e-5f;
constexpr float kWaterWaveV = 4.6019423636425786e-5f;
constexpr float kWaterWaveSlow = 9.203884727285155e-6f;
constexpr float kWaterDrift = 0.08f;
constexpr float kWaterRepeat = 12.0f;
constexpr float kWaterOpacityMax = 80.0f;
constexpr float kWaterAlphaBase = 80.0f;
constexpr float kWaterAlphaMax = 110.0f;

// Animation: the phases advance by these steps per unit of animTime; a whole
// 512 of animTime moves each by a multiple of 512 and so changes none.
constexpr float kAnimRate = 0.2f;
constexpr float kAnimWrap = 512.0f;
constexpr float kPhaseSteps[3] = {512.0f, 452.0f, 647.0f};
constexpr int kPhaseNudge[3] = {6553, 8191, 8191};  // GameRand() below this adds 1

// The walk of one draw tree: leaves name lists of the manager's walkLists
// (listCount of them) and their object numbers are offset by `base`.
struct DrawWalk {
  TerrainObjectManagger* manager;
  int32_t listCount;
  int32_t base;

  void Append(int32_t entry) const {
    // An object listed in many leaves could outgrow the list: the rest of the
    // frame's objects are left out.
    if (manager->visibleCount < VISIBLE_LIMIT) {
      manager->visibleList[manager->visibleCount++] = entry;
    }
  }
};

// BOX_OUT when all eight corners are outside one side of the view, BOX_INSIDE
// when all are inside every side, else BOX_PARTLY.
int IsBoxInView(const Vec3& boxMin, const Vec3& boxMax) {
  int all = ~0;
  int any = 0;
  for (int k = 0; k < 8; ++k) {
    const Vec3 corner = {(k & 1) ? boxMax.x : boxMin.x, (k & 2) ? boxMax.y : boxMin.y,
                         (k & 4) ? boxMax.z : boxMin.z};
    const Vec3 p = ToCamera(corner);
    const int code = ClipCodeOfPoint(p.x, p.y, p.z);
    all &= code;
    any |= code;
  }
  if (all != 0) return BOX_OUT;
  return any == 0 ? BOX_INSIDE : BOX_PARTLY;
}

// The objects of a leaf, marked VISIBLE_PARTLY when its box is partly in view.
void AppendLeaf(const DrawWalk& walk, const DrawTreeNode& leaf, bool partly) {
  const IndexList* const* lists = walk.manager->walkLists;
  if (leaf.list < 0 || leaf.list >= walk.listCount || lists[leaf.list] == nullptr) return;
  const IndexList& list = *lists[leaf.list];
  if (list.count < 0) {
    // A single object: bit 31 of the count is the mark already.
    const int32_t entry = walk.base + list.count;
    walk.Append(partly ? entry : entry & ~VISIBLE_PARTLY);
    return;
  }
  const int32_t mark = partly ? VISIBLE_PARTLY : 0;
  for (int32_t k = 0; k < list.count; ++k) walk.Append((walk.base + list.numbers[k]) | mark);
}

// Every object below node, without box tests.
void AddSubtree(const DrawWalk& walk, const DrawTreeNode* node) {
  while (node != nullptr) {
    if (node->hasChildren == 0) {
      AppendLeaf(walk, *node, false);
      return;
    }
    AddSubtree(walk, node->first);
    node = node->second;
  }
}

void WalkDrawNode(const DrawWalk& walk, const DrawTreeNode* node) {
  while (node != nullptr) {
    const int view = IsBoxInView(node->boxMin, node->boxMax);
    if (view == BOX_OUT) return;
    if (node->hasChildren == 0) {
      AppendLeaf(walk, *node, view == BOX_PARTLY);
      return;
    }
    if (view == BOX_INSIDE) {
      AddSubtree(walk, node->first);
      AddSubtree(walk, node->second);
      return;
    }
    WalkDrawNode(walk, node->first);
    node = node->second;
  }
}

// Faces of the lit types face the camera when the camera is on the side their
// corners turn clockwise around; other types show both sides.
bool IsFaceVisible(const TerrainDrawObject& object, const ObjectBlock& scratch,
                   const ObjectFace& face) {
  switch (object.type) {
    case OBJECT_DRAW_LIT:
    case OBJECT_DRAW_NO_SHADOW:
    case OBJECT_DRAW_FOLIAGE_A:
    case OBJECT_DRAW_FOLIAGE_B:
    case OBJECT_DRAW_ROCK:
    case OBJECT_DRAW_UNSHADED:
      break;
    default:
      return true;
  }
  const Vec3& v0 = scratch.vertices[face.vertex[0]];
  const Vec3& v1 = scratch.vertices[face.vertex[1]];
  const Vec3& v2 = scratch.vertices[face.vertex[2]];
  Vec3 normal;
  Difference(v2, v1).CrossTo(&normal, Difference(v0, v1));
  return Difference(v1, gCamera.drawPosition).Dot(normal) > 0.0f;
}

// One lamp's light at a point d away from it (squared = |d|^2): none for a
// point on the lamp, and none behind the lamp however far (the fade is not
// let below 0, where it would turn a negative facing into light).
float LampTerm(const Vec3& d, float squared, float intensity, const Vec3& direction) {
  const float distance = std::sqrt(squared);
  if (!(distance > 0.0f)) return 0.0f;
  Vec3 toPoint;
  d.DividedTo(&toPoint, distance);
  const float fade = std::max(1.0f - squared * kLampFade, 0.0f);
  const float term = toPoint.Dot(direction) * fade * intensity;
  return term > 0.0f ? term : 0.0f;
}

// Adds both lamps' light at p to the corner's colour; lamps, direction and p
// in one space.
void AddLampLight(RasterVertex* corner, const Vec3& p, const Vec3 lamp[2], const Vec3& direction) {
  Vec3 d1;
  p.Minus(&d1, lamp[0]);
  const float squared1 = d1.LengthSquared();
  if (!(squared1 < kLampReachSquared)) return;
  Vec3 d2;
  p.Minus(&d2, lamp[1]);
  const float a = LampTerm(d1, squared1, gCarLightLevels[0], direction);
  const float b = LampTerm(d2, d2.LengthSquared(), gCarLightLevels[1], direction);
  const float light = (a * a + b * b) * kLampLevel;
  corner->r = std::min(corner->r + light, 255.0f);
  corner->g = std::min(corner->g + light, 255.0f);
  corner->b = std::min(corner->b + light, 255.0f);
}

bool LampsOff() { return gCarLightLevels[0] == 0.0f && gCarLightLevels[1] == 0.0f; }

// The headlights at a corner in draw units.
void HeadlightVertex(RasterVertex* corner) {
  if (LampsOff()) return;
  AddLampLight(corner, {corner->x, corner->y, corner->z}, gHeadlightPosition, gHeadlightDirection);
}

// The headlights at a corner already in camera space (pictures).
void HeadlightVertexCamera(RasterVertex* corner) {
  if (LampsOff()) return;
  const Vec3 lamp[2] = {ToCamera(gHeadlightPosition[0]), ToCamera(gHeadlightPosition[1])};
  AddLampLight(corner, {corner->x, corner->y, corner->z}, lamp,
               ToCameraDirection(gHeadlightDirection));
}

// Water replaces each corner's colour and alpha by its view: seen level it is
// lighter and clearer, seen from above darker and more opaque. A corner seen
// from straight above (or with the camera on it) has no horizontal view and
// takes that limit, the most opaque.
void WaterVertices(RasterVertex corner[3]) {
  const float clock = static_cast<float>(gWaterClock);
  const float du = std::sin(clock * kWaterWaveU) * std::sin(clock * kWaterWaveSlow) * kWaterDrift;
  const float dv = std::cos(clock * kWaterWaveV) * std::cos(clock * kWaterWaveSlow) * kWaterDrift;
  for (int k = 0; k < 3; ++k) {
    RasterVertex& c = corner[k];
    c.u = (c.u + du) * kWaterRepeat;
    c.v = (c.v + dv) * kWaterRepeat;
    Vec3 view;
    gCamera.drawPosition.Minus(&view, {c.x, c.y, c.z});
    Vec3 level = {view.x, 0.0f, view.z};
    view.Normalize();  // zero vectors stay zero
    level.Normalize();
    const float cosine = view.Dot(level);
    const float c2 = cosine * cosine;
    const float opacity = std::clamp((1.0f - c2 * c2) * 255.0f, 0.0f, kWaterOpacityMax);
    const float k2 = (kWaterOpacityMax - opacity) * 0.00625f + 0.25f;
    c.a = std::min(opacity + kWaterAlphaBase, kWaterAlphaMax);
    c.r = std::min((k2 * 176.0f + 70.0f) * gLightIntensity, 255.0f);
    c.g = std::min((k2 * 177.0f + 73.0f) * gLightIntensity, 255.0f);
    c.b = std::min((k2 * 177.0f + 78.0f) * gLightIntensity, 255.0f);
  }
}

// Catchup tints: 1 blue, 2 red, 3 green, 4 black; others leave the colour.
void ApplyTint(int32_t tint, RasterVertex* corner) {
  switch (tint) {
    case 1:
      corner->r = corner->g = 0.0f;
      break;
    case 2:
      corner->g = corner->b = 0.0f;
      break;
    case 3:
      corner->r = corner->b = 0.0f;
      break;
    case 4:
      corner->r = corner->g = corner->b = 0.0f;
      break;
    default:
      break;
  }
}

// Bushes sway: a corner moves on the sine table by the three phases, offset
// by the bits of its own colour so neighbouring corners differ.
void Wobble(const TerrainObjectManagger& m, RasterVertex* corner) {
  uint32_t bits;
  std::memcpy(&bits, &corner->r, sizeof bits);
  const int32_t p = static_cast<int32_t>(bits & 0xffffu);
  corner->x += m.sineTable[(p + m.animCounters[0]) & 511];
  corner->y += m.sineTable[(p + m.animCounters[1]) & 511];
  corner->z += m.sineTable[(p + m.animCounters[2]) & 511];
}

void MoveToCamera(RasterVertex* corner) {
  const Vec3 p = ToCamera({corner->x, corner->y, corner->z});
  corner->x = p.x;
  corner->y = p.y;
  corner->z = p.z;
}

// First To Point shows only the post that is the target.
bool HiddenByTarget(const TerrainObjectManagger& m, int32_t index) {
  if (gGameLogic.gameMode != MODE_FIRST_TO_POINT || index < m.physObjectCount) return false;
  const TerrainPhysObject* partner = m.PhysObject(index);
  return partner != nullptr && partner->type == OBJECT_PHYS_GATE_POST &&
         index - m.physObjectCount != gGameLogic.targetPoint;
}

// The face being clipped (Glide build): two halves the passes alternate between.
RasterVertex gClipSlots[VIEW_CLIP_SLOTS];
bool gClipNeedsProjection[VIEW_CLIP_SLOTS];

// A camera-space face of a partly visible or awake object (Glide build):
// dropped when its corners share a plane, else clipped to the view, projected
// and submitted whole.
void DrawClippedFace(const RasterVertex corner[3], bool water, int texture) {
  int anyCode = 0;
  int allCodes = ~0;
  for (int k = 0; k < 3; ++k) {
    gClipSlots[k] = corner[k];
    gClipSlots[k].ComputeClipCode();
    gClipNeedsProjection[k] = true;
    anyCode |= gClipSlots[k].clipCode;
    allCodes &= gClipSlots[k].clipCode;
  }
  if (allCodes != 0) return;
  int first = 0;
  const int count = ClipToView(gClipSlots, gClipNeedsProjection, 3, anyCode, &first);
  if (count == 0) return;
  if (water) {
    gRasteriser.SetSortGroup(kWaterSortGroup);
    gRasteriser.DrawScreenPolygon(count, &gClipSlots[first], texture);
  } else {
    gRasteriser.DrawPolygon(count, &gClipSlots[first], texture);
  }
}

// Corner k of a face at its vertex: the vertex light, tint and headlights.
void LightCorner(const ObjectBlock& scratch, const TerrainDrawObject& object, int32_t tint,
                 int vertex, bool picture, float u, float v, RasterVertex* corner) {
  const Vec3& p = scratch.vertices[vertex];
  const float light = 255.0f * object.vertexLight[vertex].light;
  corner->Set(p.x, p.y, p.z, u, v, light, light, light, 255.0f);
  ApplyTint(tint, corner);
  if (picture) {
    HeadlightVertexCamera(corner);
  } else {
    HeadlightVertex(corner);
  }
}

// One face as the object pass hands it to the rasteriser: its camera-space
// corners (pictures: lit in camera space), its texture and whether it is
// water.
struct PreparedFace {
  RasterVertex corner[3];
  int32_t texture;
  bool water;
};

// What one entry of the visible list draws: `faceCount` faces from `faces`,
// its place in the frame's pool. `drawn` is false for an entry that draws
// nothing (hidden, or no object). Its transform may have drawn from the
// variant generator; the state it left is passed on to the game's own
// generator when the entry is drawn, as if it had drawn there.
struct PreparedEntry {
  PreparedFace* faces = nullptr;
  int32_t faceCount = 0;
  bool drawn = false;
  bool clipped = false;
  bool randomDrawn = false;
  uint32_t randomState = 0;
};

// A thread's own room for preparing entries: the transformed block and the
// finished corners by vertex, sized before the frame for the largest block
// in view, so preparing allocates nothing.
class PrepareRoom {
 public:
  void Fit(int32_t vertices, int32_t faces) {
    if (vertices > vertexCapacity_) {
      vertices_ = std::make_unique<Vec3[]>(size_t(vertices));
      vertexCapacity_ = vertices;
    }
    if (faces > faceCapacity_) {
      faces_ = std::make_unique<ObjectFace[]>(size_t(faces));
      faceCapacity_ = faces;
    }
    scratch_.vertices = vertices_.get();
    scratch_.faces = faces_.get();
    corners.Begin(vertices);
  }

  ObjectBlock* Scratch() { return &scratch_; }

  // The object's corners by vertex, lit, swayed and in camera space, all
  // but their texture coordinates, which are the face's: a vertex shared by
  // several faces is done once. Water, whose colour and texture drift
  // together, and pictures take the face-by-face path.
  VertexCache<RasterVertex> corners;

 private:
  std::unique_ptr<Vec3[]> vertices_;
  std::unique_ptr<ObjectFace[]> faces_;
  int32_t vertexCapacity_ = 0;
  int32_t faceCapacity_ = 0;
  ObjectBlock scratch_;  // its arrays are the room's; never frees them
};

const RasterVertex& FinishedCorner(const TerrainObjectManagger& m, const TerrainDrawObject& object,
                                   const ObjectBlock& scratch, int32_t tint, PrepareRoom* room,
                                   int vertex) {
  bool missing = false;
  RasterVertex& corner = room->corners.Entry(vertex, &missing);
  if (missing) {
    LightCorner(scratch, object, tint, vertex, false, 0.0f, 0.0f, &corner);
    if (object.type == OBJECT_DRAW_WOBBLE) Wobble(m, &corner);
    MoveToCamera(&corner);
  }
  return corner;
}

bool CornersShared(const TerrainDrawObject& object) {
  return object.type != OBJECT_DRAW_WATER && object.type != OBJECT_DRAW_PICTURE &&
         object.type != OBJECT_DRAW_SIGN;
}

// A face's camera-space corners to the rasteriser; `clipped`: the Glide build
// clips it (box partly in view, or the object awake).
void SubmitFace(RasterVertex corner[3], bool water, bool clipped, int texture) {
  if (gGlideBuild && clipped) {
    DrawClippedFace(corner, water, texture);
    return;
  }
  if (gGlideBuild) {
    for (int k = 0; k < 3; ++k) corner[k].Project();
  }
  if (water) {
    gRasteriser.BeginTranslucent(kWaterTranslucency);
    gRasteriser.SetSortGroup(kWaterSortGroup);
    gRasteriser.DrawTranslucentTriangle(&corner[0], &corner[1], &corner[2], texture);
  } else {
    gRasteriser.DrawTriangle(&corner[0], &corner[1], &corner[2], texture);
  }
}

// One face of the transformed object in scratch, added to the entry.
void PrepareFace(const TerrainObjectManagger& m, const TerrainDrawObject& object,
                 const ObjectBlock& scratch, int32_t tint, const ObjectFace& face,
                 PrepareRoom* room, PreparedEntry* out) {
  PreparedFace& prepared = out->faces[out->faceCount++];
  prepared.texture = face.texture;
  prepared.water = false;
  RasterVertex* corner = prepared.corner;
  if (CornersShared(object)) {
    for (int k = 0; k < 3; ++k) {
      corner[k] = FinishedCorner(m, object, scratch, tint, room, face.vertex[k]);
      corner[k].u = face.u[2 - k];
      corner[k].v = face.v[2 - k];
    }
    return;
  }
  const bool picture = object.type == OBJECT_DRAW_PICTURE || object.type == OBJECT_DRAW_SIGN;
  prepared.water = object.type == OBJECT_DRAW_WATER;
  for (int k = 0; k < 3; ++k) {
    corner[k] = RasterVertex{};
    LightCorner(scratch, object, tint, face.vertex[k], picture, face.u[2 - k], face.v[2 - k],
                &corner[k]);
  }
  if (prepared.water) WaterVertices(corner);
  if (!picture) {
    for (int k = 0; k < 3; ++k) MoveToCamera(&corner[k]);
  }
}

// Entry `entry` of the visible list, prepared for drawing into out->faces,
// which has room for its block's faces. Reads only what the object pass does
// not change, so helpers prepare entries at once.
void PrepareEntry(const TerrainObjectManagger& m, int32_t entry, PrepareRoom* room,
                  PreparedEntry* out) {
  out->faceCount = 0;
  out->drawn = false;
  out->randomDrawn = false;
  const int32_t index = entry & ~VISIBLE_PARTLY;
  const TerrainDrawObject* object = m.DrawObject(index);
  if (object == nullptr || object->vertexLight == nullptr) return;
  if (HiddenByTarget(m, index) || object->type == OBJECT_DRAW_HIDDEN) return;
  if (m.BlockOf(object) == nullptr) return;
  ObjectBlock* scratch = room->Scratch();
  const int32_t tint = m.CatchupTint(index, false);
  const TerrainPhysObject* partner = m.PhysObject(index);
  out->clipped = (entry & VISIBLE_PARTLY) != 0 || (partner != nullptr && partner->active != 0);
  out->randomDrawn = m.TransformObjectInto(object, index, scratch, &out->randomState);
  out->drawn = true;
  room->corners.Begin(scratch->vertexCount);
  for (int32_t f = 0; f < scratch->faceCount; ++f) {
    const ObjectFace& face = scratch->faces[f];
    if (IsFaceVisible(*object, *scratch, face)) PrepareFace(m, *object, *scratch, tint, face, room, out);
  }
}

// The helpers that prepare the visible list's entries while the main thread
// hands the prepared ones to the rasteriser, in the list's order. Entries
// are claimed one at a time, the main thread claiming too whenever the
// next one it needs is still unclaimed, so a frame never waits on a helper
// that has not started, and without helpers it prepares every entry itself.
class PrepareCrew {
 public:
  // The arrays grow by doubling from these, so that a race's first frames
  // size them once for most views.
  static constexpr size_t kFirstEntries = 1024;
  static constexpr size_t kFirstFaces = 16384;

  ~PrepareCrew() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
  }

  // Starts preparing the first `count` entries of m's visible list with up
  // to `helpers` helper threads. Every entry's faces get their place in the
  // frame's pool, and every room is sized for the largest block in view,
  // before any is prepared: the arrays grow with what the view holds, never
  // with which thread prepares what.
  void Start(const TerrainObjectManagger& m, int32_t count, int helpers) {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return working_ == 0; });
    while (int(helpers_.size()) < helpers) {
      rooms_.emplace_back(std::make_unique<PrepareRoom>());
      helpers_.emplace_back([this, h = int(helpers_.size())] { Help(h); });
    }
    if (size_t(count) > entries_.size()) {
      const size_t room = std::max(size_t(count), std::max(kFirstEntries, 2 * entries_.size()));
      entries_.resize(room);
      ready_ = std::make_unique<std::atomic<uint8_t>[]>(room);
    }
    size_t faces = 0;
    int32_t vertexMost = 0, faceMost = 0;
    for (int32_t i = 0; i < count; ++i) {
      const ObjectBlock* block = m.BlockOf(m.DrawObject(m.visibleList[i] & ~VISIBLE_PARTLY));
      entries_[size_t(i)].faceCount = int32_t(faces);  // its offset, until it is prepared
      if (block == nullptr) continue;
      faces += size_t(block->faceCount);
      vertexMost = std::max(vertexMost, block->vertexCount);
      faceMost = std::max(faceMost, block->faceCount);
    }
    if (faces > poolCapacity_) {
      poolCapacity_ = std::max(faces, std::max(kFirstFaces, 2 * poolCapacity_));
      pool_ = std::make_unique<PreparedFace[]>(poolCapacity_);
    }
    for (int32_t i = 0; i < count; ++i) {
      PreparedEntry& entry = entries_[size_t(i)];
      entry.faces = pool_.get() + entry.faceCount;
      ready_[size_t(i)].store(0, std::memory_order_relaxed);
    }
    ownRoom_.Fit(vertexMost, faceMost);
    for (int h = 0; h < helpers; ++h) rooms_[size_t(h)]->Fit(vertexMost, faceMost);
    manager_ = &m;
    count_ = count;
    active_ = helpers;
    next_.store(0, std::memory_order_relaxed);
    ++generation_;
    lock.unlock();
    if (helpers > 0) wake_.notify_all();
  }

  // Entry i, prepared; entries are taken in order from 0.
  PreparedEntry& Take(int32_t i) {
    std::atomic<uint8_t>& ready = ready_[size_t(i)];
    while (ready.load(std::memory_order_acquire) == 0) {
      if (next_.load(std::memory_order_relaxed) <= i) {
        PrepareNext(&ownRoom_);
      } else {
        std::this_thread::yield();
      }
    }
    return entries_[size_t(i)];
  }

 private:
  // Claims the next unclaimed entry and prepares it; false when none is left.
  bool PrepareNext(PrepareRoom* room) {
    const int32_t i = next_.fetch_add(1, std::memory_order_relaxed);
    if (i >= count_) return false;
    PrepareEntry(*manager_, manager_->visibleList[i], room, &entries_[size_t(i)]);
    ready_[size_t(i)].store(1, std::memory_order_release);
    return true;
  }

  void Help(int h) {
    uint64_t seen = 0;
    for (;;) {
      PrepareRoom* room = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return quit_ || (generation_ != seen && h < active_); });
        if (quit_) return;
        seen = generation_;
        ++working_;
        room = rooms_[size_t(h)].get();
      }
      while (PrepareNext(room)) {
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        --working_;
      }
      idle_.notify_all();
    }
  }

  // Changed by Start only while no helper works: the helpers, their rooms,
  // the entries and this frame's list.
  std::vector<std::thread> helpers_;
  std::vector<std::unique_ptr<PrepareRoom>> rooms_;  // one per helper
  std::vector<PreparedEntry> entries_;
  std::unique_ptr<PreparedFace[]> pool_;  // the faces of this frame's entries
  size_t poolCapacity_ = 0;
  std::unique_ptr<std::atomic<uint8_t>[]> ready_;    // 1 once the entry is prepared
  const TerrainObjectManagger* manager_ = nullptr;
  int32_t count_ = 0;
  int active_ = 0;  // helpers taking part in this frame
  PrepareRoom ownRoom_;               // the main thread's
  std::atomic<int32_t> next_{0};      // the next entry to claim
  std::mutex mutex_;
  std::condition_variable wake_;  // a new frame, or quitting
  std::condition_variable idle_;  // a helper ran out of entries
  uint64_t generation_ = 0;       // frames started
  int working_ = 0;               // helpers preparing entries now
  bool quit_ = false;
};

PrepareCrew gPrepareCrew;

// Hands a prepared entry to the rasteriser, with the state the original
// pass leaves behind it: the object being drawn, its tint (logged when out
// of range) and the variant generator.
void DrawEntry(TerrainObjectManagger& m, int32_t entry, PreparedEntry& prepared) {
  const int32_t index = entry & ~VISIBLE_PARTLY;
  gCurrentObjectIndex = index;
  const TerrainDrawObject* object = m.DrawObject(index);
  if (object == nullptr || object->vertexLight == nullptr) return;
  m.tint = m.CatchupTint(index);
  if (!prepared.drawn) return;
  if (prepared.randomDrawn) gRandomAltState = prepared.randomState;
  for (int32_t f = 0; f < prepared.faceCount; ++f) {
    PreparedFace& face = prepared.faces[f];
    SubmitFace(face.corner, face.water, prepared.clipped, face.texture);
  }
}

}  // namespace

int32_t TerrainObjectManagger::CatchupTint(int32_t index, bool logged) const {
  if (gGameLogic.gameMode != MODE_CATCHUP || index < drawObjectCount) return 0;
  const int32_t k = index - drawObjectCount;
  if (k >= CATCHUP_OWNER_COUNT) {
    if (logged) LogPrint("BUKTAD %d\n", k);
    return 0;
  }
  const int32_t tint = gGameLogic.catchupOwners.owner[k] + 1;
  return tint == CATCHUP_NO_OWNER + 1 ? 0 : tint;
}

void TerrainObjectManagger::Draw() {
  if (visibleList == nullptr || scratchBlock == nullptr) return;
  gRasteriser.SetRenderMode(kObjectRenderMode);
  visibleCount = 0;
  walkLists = drawLists;
  if (drawTree != nullptr && drawLists != nullptr) {
    WalkDrawNode({this, drawListCount, 0}, drawTree);
  }
  // Practice races have no course: the event's objects stay hidden.
  if (gGameLogic.recordedMode != MODE_PRACTICE) {
    walkLists = eventDrawLists;
    if (eventDrawTree != nullptr && eventDrawLists != nullptr) {
      WalkDrawNode({this, eventDrawListCount, drawObjectCount}, eventDrawTree);
    }
  }
  gPrepareCrew.Start(*this, visibleCount, drawHelpers);
  for (int32_t i = 0; i < visibleCount; ++i) {
    DrawEntry(*this, visibleList[i], gPrepareCrew.Take(i));
  }
  gRasteriser.Flush(kObjectRenderMode);
}

void TerrainObjectManagger::Animate(float dt) {
  animTime += dt * kAnimRate;
  // Dropping whole turns of 512 keeps the phases as they are and the
  // products below far inside the int range however long the session.
  if (animTime >= kAnimWrap) animTime = std::fmod(animTime, kAnimWrap);
  for (int k = 0; k < 3; ++k) {
    animCounters[k] = static_cast<int32_t>(animTime * kPhaseSteps[k]) % 512;
  }
  for (int k = 0; k < 3; ++k) {
    if (GameRand() < kPhaseNudge[k]) ++animCounters[k];
  }
}
