// The placed objects of the terrain: trees, rocks, buildings, fences, water,
// and the event's course (gate posts, barrels, cones, flags) laid over it.
//
// Two sets: the terrain's own objects ("draw.tre" with "phycoll.tre") and the
// event's ("draw2.tre" with "phycoll2.tre"). Object k of a draw file pairs
// with object k of its collision file; both files of a set hold the same
// number of objects (the loader refuses them otherwise).
//
// Units: map units are terrain cells (x and z 0..256, y up); world units are
// map x 3 (the car physics and the ground map); draw units are
// ((x - 128) x 72, y x 72, (z - 128) x 72).
//
// Object indices name one object across both sets. On the physics side an
// index below physObjectCount is physObjects[i] with its draw partner
// drawObjects[i]; from physObjectCount on it is eventPhysObjects[i -
// physObjectCount] with eventDrawObjects[i - physObjectCount]. The draw side
// splits the same way on drawObjectCount (equal to physObjectCount).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Vec3.h"

class DataFile;
struct RasterVertex;

enum : int32_t {
  TERRAIN_OBJECT_LIMIT = 60000,        // objects of the terrain set
  EVENT_OBJECT_LIMIT = 1000,           // objects of the event set
  OBJECT_BLOCK_LIMIT = 500,            // mesh blocks of both draw files together
  TERRAIN_LIST_LIMIT = 327680,         // index lists of "draw.tre" and "phycoll.tre"
  EVENT_LIST_LIMIT = 5000,             // index lists of "draw2.tre" and "phycoll2.tre"
  VISIBLE_LIMIT = 100000,              // entries of the visible list
  OBJECT_TREE_DEPTH_LIMIT = 1000,      // deeper trees are refused at load
  TERRAIN_ACTIVE_LIMIT = 1000,         // slots of the active list, end marker included
  ACTIVE_LIST_END = 0x7fff0000,        // the slot after the last used one
  ACTIVE_LIST_HOLE = 0x7fff1111,       // a slot whose object went back to rest
  COLLISION_PLANE_TAG = 0x40000000,    // CollisionTreeNode::tag of a plane node
  VISIBLE_PARTLY = static_cast<int32_t>(0x80000000u),  // visible entry: box partly in view
};

// One face of an object block: 40 bytes, the same in the file and in memory.
struct ObjectFace {
  uint16_t vertex[3];  // indices into the block's vertices: corner 0, 1, 2
  uint16_t unused;
  float u[3];          // u[k] is the u of corner 2 - k (corner 2 first)
  float v[3];          // v[k] is the v of corner 2 - k
  // In the file an object texture number 0 .. textureCount - 1; after
  // loading a rasteriser texture index (gObjectTextureBase + number).
  uint16_t texture;
  uint8_t spare[6];
};
static_assert(sizeof(ObjectFace) == 40, "ObjectFace is the 40-byte file record");

// A mesh shared by every object that names it; vertices in object units.
struct ObjectBlock {
  int32_t vertexCount = 0;
  Vec3* vertices = nullptr;  // owned, vertexCount entries
  int32_t faceCount = 0;
  ObjectFace* faces = nullptr;  // owned, faceCount entries
};

// The light of one object vertex, computed at load.
struct VertexLight {
  float light;    // 0..1 (water: gLightIntensity, unclamped)
  int32_t count;  // faces that lit it
};

// A draw object's pose at load (partners of physics types 3, 50, 51).
struct DrawStartPose {
  Vec3 axisX, axisY, axisZ, position;
};

// One object of a draw file.
struct TerrainDrawObject {
  uint8_t type = 0;  // draw type; see OBJECT_DRAW_* below
  int32_t block = 0;  // index into TerrainObjectManagger::blocks
  VertexLight* vertexLight = nullptr;  // owned, one per vertex of the block
  Vec3 position;                       // map units
  DrawStartPose* startPose = nullptr;  // owned; only partners of types 3, 50, 51
  Vec3 axisX, axisY, axisZ;            // rows of the rotation
  // A block vertex v lies at draw position P + scale x 72 x (v.x axisX +
  // v.y axisY + v.z axisZ), P being position in draw units.
  float scale = 0.0f;
};

// Draw types with rules of their own.
enum : uint8_t {
  OBJECT_DRAW_LIT = 1,          // back faces culled, lit by face normals (also 11, 91)
  OBJECT_DRAW_WOBBLE = 2,       // swaying bush
  OBJECT_DRAW_WATER = 8,        // translucent, animated, full light
  OBJECT_DRAW_NO_SHADOW = 11,   // like 1, casts no shadow
  OBJECT_DRAW_FOLIAGE_A = 77,   // conifer variants by v
  OBJECT_DRAW_FOLIAGE_B = 78,
  OBJECT_DRAW_ROCK = 79,        // rock variants by u and v
  OBJECT_DRAW_UNSHADED = 91,    // like 1, casts no shadow, no shadow map entry
  OBJECT_DRAW_HIDDEN = 99,      // never drawn
  OBJECT_DRAW_PICTURE = 220,    // camera-facing picture from a 5 x 2 atlas
  OBJECT_DRAW_SIGN = 221,       // camera-facing picture, first atlas cell
};

// Node of a draw file's bounding-box tree.
struct DrawTreeNode {
  int32_t hasChildren = 0;  // 0: leaf; otherwise first and second are set
  int32_t list = 0;         // leaf: index of its IndexList
  Vec3 boxMin, boxMax;      // draw units after loading
  DrawTreeNode* first = nullptr;   // owned
  DrawTreeNode* second = nullptr;  // owned
};

// Node of a collision file's plane tree. A plane node (tag
// COLLISION_PLANE_TAG) splits by normal . p - d (p in map units, d as
// adjusted at load); any other tag is a leaf: bit 31 set names the single
// object tag & 0x7fffffff, otherwise the index of an IndexList of its file.
struct CollisionTreeNode {
  int32_t tag = 0;
  Vec3 normal;
  float d = 0.0f;
  CollisionTreeNode* backChild = nullptr;   // owned
  CollisionTreeNode* frontChild = nullptr;  // owned
};

// count, then count object numbers of its own file. In a draw file a
// negative count stands for the single object count & 0x7fffffff and no
// numbers follow.
struct IndexList {
  int32_t count;
  int32_t numbers[1];  // count entries (allocated to fit; none for a negative count)
};

// One face node of a type-6 solid or type-7 volume shape (68 bytes in the
// file; the two child words become pointers). A type-6 tree has two
// children per node; a type-7 shape is a list along the first links.
struct ShapeNode {
  int32_t flags;      // 0x10000: wheel face; 0x20000: no body face; low byte: projection code
  int32_t faceIndex;  // visited byte of the face in the object's shapeData, below shapeBytes
  Vec3 cornerA, cornerB, cornerC;  // map units
  Vec3 normal;                     // unit, into the solid or the volume
  float d;                         // normal . p = d, map units
  ShapeNode* first;   // owned
  ShapeNode* second;  // owned
};

// Type 16 (fence rails): four corners and two values, read from the file.
struct ObjectQuad {
  Vec3 corners[4];
  float values[2];
};

// A physics object's pivot and head as loaded (types 3, 50, 51); the other
// four rows are not used.
struct PhysStartPose {
  Vec3 pivot, head;
  Vec3 unused[4];
};

// The rotation rows of a draw partner at load.
struct LinkAxes {
  Vec3 axisX, axisY, axisZ;
};

// Physics types.
enum : int32_t {
  OBJECT_PHYS_MARKER = 0,    // a point; no collision
  OBJECT_PHYS_SPRING = 1,    // swings and springs back; holds a car hard (flags)
  OBJECT_PHYS_SWING = 2,     // swings and springs back; yields by its mass (bushes)
  OBJECT_PHYS_MOVABLE = 3,   // falls over and stays (barrels, cones)
  OBJECT_PHYS_GATE_MARK = 4, // advances the gate-post count
  OBJECT_PHYS_POLE = 5,      // a fixed pole
  OBJECT_PHYS_SOLID = 6,     // a solid face shape
  OBJECT_PHYS_VOLUME = 7,    // a water volume
  OBJECT_PHYS_CUSHION = 8,   // a tyre stack
  OBJECT_PHYS_FENCE = 16,    // fence rails (an ObjectQuad)
  OBJECT_PHYS_GATE_POST = 50,
  OBJECT_PHYS_GATE_POST_B = 51,
};

// One object of a collision file. A new record is all zero.
struct TerrainPhysObject {
  int32_t type = 0;          // physics type, see OBJECT_PHYS_*
  int32_t lastHitSound = 0;  // tick of the object's last hit sound; 0 at load
  int16_t active = 0;        // 1 while on the active list
  int16_t touched = 0;       // the car touched it this step
  float radius = 0.0f;       // map units
  Vec3 pivot;        // the fixed end of the arm (type 0: the object's position)
  Vec3 restPoint;    // where the spring pulls the head
  Vec3 head;         // the moving end of the arm
  Vec3 loadedHead;   // head as loaded (types 3, 50, 51)
  Vec3 drawOrigin;   // the draw partner's position at load
  LinkAxes* linkAxes = nullptr;  // owned: the draw partner's axes at load
  Vec3 velocity;     // head velocity, map units per physics step
  Vec3 force;        // pushes gathered since the last step
  float armLength = 0.0f;        // |head - pivot| at load; type 7: drag factor; type 8 from file
  float groundClearance = 0.0f;  // the head stays this high above ground; type 7: buoyancy
  float hitFraction = 0.0f;      // types 1, 2
  Vec3 pushVector;
  int32_t pushCount = 0;
  float mass = 0.0f;
  uint16_t shapeBytes = 0;       // types 6, 7: size of shapeData (the mass slot of the file)
  ShapeNode* shapeTree = nullptr;  // owned; types 6, 7
  uint8_t* shapeData = nullptr;    // owned; types 6, 7: shapeBytes visited bytes
  ObjectQuad* quad = nullptr;      // owned; type 16
  float damping = 0.0f;            // velocity factor per step
  Vec3 pivotDraw;                  // pivot in draw units (types 3, 50, 51)
  Vec3 axisX, axisY, axisZ;        // current rotation rows; axisY from pivot to head
  Vec3 restAxisX, restAxisY, restAxisZ;  // rotation rows when the object woke
  PhysStartPose* startPose = nullptr;    // owned; types 3, 50, 51
  int32_t vertexCount = 0;         // vertex count of the draw partner's block

  // Clears touched and force (not velocity).
  void ClearPendingForce();
  // One physics step of an awake object; moves the draw partner. 255 when
  // it came to rest, else 0.
  int Step(TerrainDrawObject* partner);
  // A push from the car (map units).
  void ApplyImpulse(float x, float y, float z);
  // A hit from the car: impulse and the hit velocity.
  void ApplyHit(const Vec3& impulse, const Vec3& hitVelocity);
};

// The gate table of the course, filled by the collision loader.
enum : int32_t { CHECKPOINT_LIMIT = 350 };
enum : uint8_t {
  CHECKPOINT_FIRST = 0,
  CHECKPOINT_LAST = 1,
  CHECKPOINT_GATE_50 = 2,
  CHECKPOINT_GATE_51 = 3,
};
struct CheckpointEntry {
  uint8_t kind;
  int32_t value1;  // near call type of the gate, as read
  int32_t value2;  // far call type of the gate, as read
};
struct CheckpointTable {
  int32_t count;        // gates
  int32_t currentGate;  // the gate the local car must pass next; the race rules' own
  CheckpointEntry entries[CHECKPOINT_LIMIT];
};
// Lives inside the race rules' object (GameLogic::checkpointTable).
extern CheckpointTable& gCheckpointTable;

class TerrainObjectManagger {
 public:
  // Active list empty, animation zero, no blocks, the sine table filled.
  TerrainObjectManagger();

  // Loads the event's objects (cfgPath: the event .cfg) for the weather and
  // time of day: textures, both draw files with their vertex light, both
  // collision files with the gate table, the object shadow map. A race still
  // loaded is freed first. A bad or missing file takes the fatal path naming
  // it; the loader then stops and leaves only records that Unload frees.
  void Load(const char* cfgPath, uint8_t weather, uint8_t timeOfDay);
  // Darkens the terrain objects' vertex light by the terrain's lightmap.
  void GenerateShadowVolumes();
  // Frees everything Load made; safe twice and after a failed load.
  void Unload();
  // Draws the objects in view (both sets, the event set unless practice).
  void Draw();
  // Advances the wobble counters; the frame passes 1.0.
  void Animate(float dt);

  // The draw type of object `index`'s draw partner equals `type`.
  int IsObjectType(int32_t index, int type);
  // Wakes a movable object (types 1, 2, 3, 50, 51) and appends it to the
  // active list; always 0.
  int WakeObject(int32_t index);
  // Puts object `index` to rest; mode 0 and 1 in place, 2 and above also
  // back to its load pose. 1 when the object was awake, else 0.
  int RestObject(int32_t index, int mode);
  // One physics step of the awake object `index` with its draw partner;
  // 255 when it came to rest, else 0.
  int StepObject(int32_t index);
  // A single-player restart: everything to rest, event movables to their
  // load pose.
  void ResetObjects();
  // A replay jump: the event movables to their load pose, then the poses of
  // the snapshot.
  void RestoreSnapshot(int32_t count, const Vec3* positions, const Vec3* orientations,
                       const int32_t* indices);
  // 1 when event object `index` is a movable one that can fall (types 3,
  // 50, 51) and has its draw partner, else 0 (also out of range).
  int IsEventMovable(int32_t index) const;

  // The Catchup tint of object `index` (Draw stores it in `tint`): in a
  // Catchup race an event object whose point player p took gets p + 1 (1
  // blue, 2 red, 3 green, 4 black); 0 (untinted) for every other object, a
  // point nobody took, other modes and event numbers from
  // CATCHUP_OWNER_COUNT on (logged, unless `logged` is false).
  int32_t CatchupTint(int32_t index, bool logged = true) const;

  // Copies the block of `object` into scratchBlock and moves it into draw
  // units; pictures (220, 221) into camera space as screen-parallel quads
  // with their atlas cell; foliage and rock variants shift their texture
  // coordinates. Reseeds RandomFloatAlt for those types (with
  // gCurrentObjectIndex, which the caller sets).
  void TransformObject(const TerrainDrawObject* object);
  // The same into `scratch` (its arrays large enough for the object's
  // block) for object `index`, the variant generator's state in *random;
  // true when it was reseeded and drawn from. Reads no other state that
  // drawing changes, so any thread may transform at once.
  bool TransformObjectInto(const TerrainDrawObject* object, int32_t index, ObjectBlock* scratch,
                           uint32_t* random) const;

  // Records of object `index` (physics split on physObjectCount, draw split on
  // drawObjectCount); null when out of range or nothing is loaded.
  TerrainPhysObject* PhysObject(int32_t index) const;
  TerrainDrawObject* DrawObject(int32_t index) const;
  // The block a draw object is made of; null for no object or a block that
  // is not loaded.
  const ObjectBlock* BlockOf(const TerrainDrawObject* object) const;

  DrawTreeNode* drawTree = nullptr;
  CollisionTreeNode* collisionTree = nullptr;
  DrawTreeNode* eventDrawTree = nullptr;
  CollisionTreeNode* eventCollisionTree = nullptr;
  // The list arrays and visibleList: owned; the slots from their counts on are unset.
  IndexList** drawLists = nullptr;       // TERRAIN_LIST_LIMIT slots
  IndexList** eventDrawLists = nullptr;  // EVENT_LIST_LIMIT slots
  int32_t drawListCount = 0;
  int32_t drawObjectCount = 0;
  int32_t eventDrawListCount = 0;
  int32_t eventDrawObjectCount = 0;
  IndexList** collisionLists = nullptr;       // TERRAIN_LIST_LIMIT slots
  IndexList** eventCollisionLists = nullptr;  // EVENT_LIST_LIMIT slots
  int32_t collisionListCount = 0;
  int32_t physObjectCount = 0;
  int32_t eventCollisionListCount = 0;
  int32_t eventPhysObjectCount = 0;
  int32_t visibleCount = 0;        // entries the walk put into visibleList this frame
  IndexList** walkLists = nullptr; // the lists the draw walk resolves leaves against
  int32_t* visibleList = nullptr;  // VISIBLE_LIMIT entries; bit 31 = partly in view
  uint16_t textureCount = 0;       // object textures ("TextNum")

  TerrainDrawObject* drawObjects[TERRAIN_OBJECT_LIMIT] = {};
  TerrainDrawObject* eventDrawObjects[EVENT_OBJECT_LIMIT] = {};
  TerrainPhysObject* physObjects[TERRAIN_OBJECT_LIMIT] = {};
  TerrainPhysObject* eventPhysObjects[EVENT_OBJECT_LIMIT] = {};
  int32_t blockCount = 0;       // blocks of "draw.tre", from index 0
  int32_t eventBlockCount = 0;  // blocks of "draw2.tre", from index blockCount
  ObjectBlock* blocks[OBJECT_BLOCK_LIMIT] = {};
  // The object being drawn or lit, copied from its block and transformed;
  // sized for the largest block of both files.
  ObjectBlock* scratchBlock = nullptr;
  // Indices of the awake objects, ended by ACTIVE_LIST_END; a slot of an
  // object that went back to rest holds ACTIVE_LIST_HOLE.
  int32_t activeList[TERRAIN_ACTIVE_LIMIT] = {ACTIVE_LIST_END};
  float animTime = 0.0f;          // kept below 512
  int32_t animCounters[3] = {};   // wobble phases; used masked with 511
  float sineTable[512];           // entry i = 32 x sin(2 pi i / 512)
  int32_t tint = 0;               // Catchup tint of the object being drawn
  // Threads besides the main one that prepare the objects in view (their
  // transform, light and camera space) while the main thread hands them to
  // the rasteriser in the same order; 0: the main thread alone. What is
  // drawn is the same either way.
  int drawHelpers = 2;
};

extern TerrainObjectManagger gTerrainObjectManagger;

// Rasteriser texture index of object texture 0.
extern int gObjectTextureBase;
// The local car's physics clock in ms, published once per frame; 0 until
// the car does. Animates the water.
extern int32_t gWaterClock;
// The object being drawn or transformed (seeds the picture and variant choice).
extern int32_t gCurrentObjectIndex;

// A draw-unit point in camera space: the rows of gCamera.matrix applied to
// p - gCamera.drawPosition, plus the matrix's translation.
Vec3 ToCamera(const Vec3& p);
// A direction in camera space: the rows applied to d, plus the translation.
Vec3 ToCameraDirection(const Vec3& d);

// The poses of the knocked-over event objects, kept per replay block.
class TerrainObjectSnapshot {
 public:
  TerrainObjectSnapshot() = default;
  ~TerrainObjectSnapshot();
  TerrainObjectSnapshot(const TerrainObjectSnapshot&) = delete;
  TerrainObjectSnapshot& operator=(const TerrainObjectSnapshot&) = delete;

  // Takes the pose of every moved event movable (types 3, 50, 51), which
  // also becomes its rest pose.
  void Capture();
  // Writes the image: int32 n, n heads, n x 3 axis rows, n numbers.
  // 1 when every byte was written.
  int Write(DataFile* file) const;
  // Reads an image; 0 for a count below 0 or above EVENT_OBJECT_LIMIT or a
  // short read (the snapshot is then empty), else 1.
  int Read(DataFile* file);

  int32_t count = 0;
  Vec3* positions = nullptr;     // owned, count heads (map units)
  Vec3* orientations = nullptr;  // owned, count x 3 rows: axisX, axisY, axisZ
  int32_t* indices = nullptr;    // owned, count event-object numbers
};

// Reads the route of an event (the polyline at the end of its collision
// file) into points as x, z pairs (cells 0..255): at most capacity points.
// Returns the number of points copied; 0 for a malformed tail.
int32_t ReadRouteTable(const char* trackConfigPath, int32_t (*points)[2], int32_t capacity);
// The event's collision file, which holds the route: "terrain\<Dirname>\<PhyTrophy>"
// of the event's configuration. False when the configuration is missing
// (the file layer's fatal error) or the path does not fit.
bool RouteFilePath(const char* trackConfigPath, char* out, size_t size);
