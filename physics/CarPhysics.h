// The physics of one car, embedded in its car object: a rigid body (three
// unit axes, position, velocities, mass and inertia), a deformable hull of
// body points and triangles, the wheels, the drivetrain, the control inputs,
// the fixed-step clocks and the network state.
//
// Units: positions and lengths in world units (a terrain cell is 3.0; the
// model files are in 1/24 world unit), velocities in world units per step,
// times in GetTickCount milliseconds. A body-frame vector v turns into world
// orientation as v.x * axisX + v.y * axisY + v.z * axisZ.
//
// CarPhysicsRecord holds every field by value, in the order of the replay
// image (CarPhysicsImage.cpp maps each to its image offset). Pointer fields
// own heap arrays unless their comment says otherwise; arrays are allocated
// with new[] and freed with delete[] (vertexFaces as new int16_t[n][9]).
#pragma once

#include <cstdint>

#include "core/Vec3.h"
#include "physics/Drivetrain.h"
#include "physics/Wheel.h"

class CarManagger;
class CfgList;
class Curve;
struct CarStatePacket;
class DataFile;
class ParticleSystem;
struct CollisionTreeNode;
struct IndexList;
struct MeshFace;
struct TerrainPhysObject;

enum : int32_t {
  PHYSICS_STEP_MS = 14,
  CAR_OTHER_CAR_LIMIT = 3,         // the other cars of a four-car race
  CAR_OBJECT_HIT_LIMIT = 1024,     // entries of objectHits
  CAR_DAMAGE_ZONES = 10,
  CAR_DAMAGE_ZONE_VALUES = 6,      // zone entries of the damage table
  CAR_DAMAGE_WHEEL_VALUES = 16,    // wheel entries of the damage table; later wheels are not reported
  CAR_DAMAGE_VALUE_COUNT = CAR_DAMAGE_ZONE_VALUES + CAR_DAMAGE_WHEEL_VALUES,
  CAR_FFB_OUTPUTS = 5,
  CAR_LAMP_COUNT = 4,
  CAR_CURVE_COUNT = 7,
  CAR_NET_PLAYER_LIMIT = 4,        // netId is 0 .. 3
  VERTEX_FACE_SLOTS = 9,           // vertexFaces entry: count, then up to 8 faces
  CAR_PHYSICS_IMAGE_BYTES = 1480,  // the record in the replay image
  CAR_SNAPSHOT_HOLDER_BYTES = 8,
};

// Bit pattern of the throttle's start-hold value (about -1e10): the brake is
// held until the first real throttle input.
constexpr uint32_t THROTTLE_START_HOLD_BITS = 0xd01502f9u;

// Per hull point: the three values of the model file, its normal and the
// displacement gathered in the current step. 36 bytes in the image.
struct PointInfo {
  float dentThreshold = 0.0f;
  float dentOffset = 0.0f;
  float dentGain = 0.0f;
  Vec3 normal;        // unit
  Vec3 displacement;  // cleared at the start of every step
};

// Per hull point: its ground contact. 24 bytes in the image.
struct PointContact {
  int16_t inContact = 0;    // cleared at every step
  uint8_t spare[6] = {};    // carried through the image, no reader
  Vec3 anchor;              // the point's world position while it is free
  int32_t spareTail = 0;    // carried through the image, no reader
};

// A hull triangle. 40 bytes in the image. The corners and the vertex list
// are fixed when the model loads; snapshots share the live vertex lists.
struct BodyTriangle {
  uint16_t a = 0;            // point indices
  uint16_t b = 0;
  uint16_t c = 0;
  uint16_t listCount = 0;    // entries of vertexList
  Vec3 normal;               // body frame, unit
  Vec3 worldNormal;
  int16_t* vertexList = nullptr;  // mesh-vertex indices bound to the triangle, owned by the live car
  int16_t dirty = 0;         // 1: the skin over the triangle must be rebuilt
};

// One 3-D lookup grid cell of the car-versus-car test.
struct CarGridCell {
  int16_t id = 0;       // -1 for an empty cell
  int16_t spare = 0;    // not read
  float weight = 0.0f;
};

// A pair of hull points from "jeep.utk".
struct PointLink {
  int16_t first = 0;
  int16_t second = 0;
};

class CarPhysics;

struct CarPhysicsRecord {
  int32_t headerWord = 0;         // 0 from construction, no reader
  float soundRpm2 = 0.0f;         // setup "SOUND2": engine speed of the second engine sample
  float soundRpm3 = 0.0f;         // setup "SOUND3"
  int32_t modelFlags = 0;         // CAR_MODEL_* bits
  CfgList* settings = nullptr;    // the car's setup values
  Vec3 axisX, axisY, axisZ;       // orientation, unit vectors; axisY up when upright
  Vec3 drawAxisX, drawAxisY, drawAxisZ;  // orientation for drawing
  Vec3 prevAxisX, prevAxisY, prevAxisZ;  // orientation at the start of the last step
  int32_t pointCount = 0;         // hull points
  Vec3* bodyPoints = nullptr;     // body-frame shape, dented by damage
  Vec3* loadedPoints = nullptr;   // undamaged shape as loaded; shared with snapshots
  Vec3* rotatedPoints = nullptr;  // bodyPoints in world orientation
  PointInfo* pointInfo = nullptr;
  int32_t meshVertexCount = 0;    // body mesh vertices
  int16_t (*vertexFaces)[VERTEX_FACE_SLOTS] = nullptr;  // per mesh vertex: count, faces; shared
  Vec3* worldPoints = nullptr;    // position + rotatedPoints
  int32_t triangleCount = 0;
  BodyTriangle* triangles = nullptr;
  int32_t* objectHits = nullptr;  // CAR_OBJECT_HIT_LIMIT terrain objects hit this step; shared
  int32_t objectHitCount = 0;     // entries of objectHits filled this step
  int32_t rigidHull = 0;          // 1: damage does not deform the car
  int32_t skinVertexCount = 0;    // count read from "jeep.tor"
  Vec3* skinCoords = nullptr;     // per mesh vertex (s, t, u) over its triangle
  Vec3* skinRestCoords = nullptr; // loaded skinCoords; shared
  int32_t* meshVertexKeys = nullptr;   // one random word per mesh vertex
  uint8_t* meshVertexBytes = nullptr;  // one byte per mesh vertex from "jeep.tor"
  int32_t wheelCount = 0;
  Wheel* wheels = nullptr;
  float mass = 0.0f;              // setup "tomeg"
  float inertia = 0.0f;           // setup "teta" x carSize x 1.4
  float gyrationRadius = 0.0f;    // sqrt(inertia / mass)
  float inertiaFactors[3] = {};   // per body axis, the largest 1
  float crossSection = 0.0f;      // setup "keresztmetszet"
  Vec3 position;                  // body centre
  Vec3 velocity;                  // world units per step
  Vec3 placedPosition;            // where PlaceCar put the car
  Vec3 drawPosition;
  Vec3 prevPosition;
  Vec3 angularVelocity;
  Vec3 rotationVector;            // the step's rotation: direction = axis, length = angle
  float yawRateAverage = 0.0f;
  float speedAverage = 0.0f;
  Vec3 prevLinearImpulse;
  Vec3 prevAngularImpulse;
  Vec3 angularImpulse;            // this step's angular impulses; cleared at every step
  Vec3 linearImpulse;             // this step's velocity change, gravity included
  Vec3 sharedAngularImpulse;      // shared by several contacts
  Vec3 sharedLinearImpulse;
  float box[6] = {};              // "jeep.box" extents scaled by carSize
  Vec3 pointsMin;                 // smallest hull point coordinates
  Vec3 pointsMax;                 // largest
  float pointsRadius = 0.0f;      // largest distance of a hull point from the centre
  float carSize = 0.0f;           // setup "automeret"
  float gridCellSize = 0.0f;      // "jeep.blb" cell edge, model units
  int16_t gridBounds[6] = {};     // inclusive cell bounds: lower a, upper a, lower b, ...
  CarGridCell* gridCells = nullptr;
  float bodyMatrix[9] = {};       // 3 x 3 sway matrix, rows
  Vec3 swayUp, swayVelocity, swayRest;  // camera sway state
  Vec3 swayAccel;                 // read by the car camera
  int32_t linkCount = 0;          // pairs in "jeep.utk"
  PointLink* links = nullptr;
  PointContact* pointContacts = nullptr;
  Vec3 volumeOffsetSum;           // water-volume contacts of the step
  Vec3 volumeImpulseSum;
  int32_t volumeContactCount = 0;
  int32_t groundPointCount = 0;   // hull points on the ground in the last step
  float invSizeSquared = 0.0f;    // 1 / carSize^2
  int32_t nearestGatePost = 0;    // -1 when none
  float nearestGatePostDistance = 0.0f;  // 1e20 when none
  int32_t now = 0;                // ms
  int32_t physicsClock = 0;       // ms of the next step
  int32_t stepMs = 0;             // PHYSICS_STEP_MS
  int32_t lastPacketTime = 0;     // time field of the last car-state packet applied
  float steer = 0.0f;             // controls
  float throttle = 0.0f;
  float brake = 0.0f;
  float clutch = 0.0f;
  int32_t gearBits = 0;           // bit 0: recovery request
  int32_t handbrake = 0;
  float handbrakeForce = 0.0f;    // setup "kezifekero"
  float maxBrakeForce = 0.0f;     // setup "maxfekero"
  float frontBrakeShare = 0.0f;   // setup "feknyomelol"
  int32_t hullChanged = 0;        // 1 when the relaxation rebuilt a dirty triangle
  int16_t driverPointFirst = 0;   // hull points of the driver figure; 0x7fff and -1 when none
  int16_t driverPointLast = 0;
  int32_t diffLayoutCode = 0;     // 4, 6 or 1000
  int32_t selfRightPending = 0;
  ParticleSystem* particles = nullptr;  // not owned
  CarManagger* ownerCar = nullptr;      // not owned
  int32_t otherCarCount = 0;            // 0 .. CAR_OTHER_CAR_LIMIT
  CarPhysics* otherCars[CAR_OTHER_CAR_LIMIT] = {};  // not owned
  float lampLevels[CAR_LAMP_COUNT] = {};
  int16_t isLocal = 0;            // 1 for car 0 of the list
  int16_t netId = 0;              // player index, 0 .. CAR_NET_PLAYER_LIMIT - 1
  int16_t sendCheck = 0;          // state send bookkeeping, no effect
  uint8_t sendBytes[2] = {};
  uint16_t lastPartners = 0;      // collisionPartners of the previous frame
  uint8_t collisionPartners = 0;  // bit k: this car and car k touched
  int32_t lastSendTime = 0;       // now at the last state send
  int32_t collisionHold = 0;      // ms the host keeps a remote car's pose; -1 none
  uint8_t isPlayerCar = 0;        // 1 for this machine's own car: only it makes sounds
  uint8_t brakeLimiter = 0;
  uint8_t hullDenting = 0;        // 1: impacts dent the hull
  uint8_t fourWheelDrive = 0;     // setup "fourwd"
  uint8_t packetState = 0;        // bit 7 packet waiting, bit 0 keep pose, bit 1 keep drivetrain
  uint8_t isBot = 0;              // 1 for a computer-driven car
  int16_t collisionPass = 0;
  CarStatePacket* packetSlot = nullptr;  // a received state waiting to be applied; multi-car races only
  float netBrakeTorque = 0.0f;
  float netDriveTorque = 0.0f;
  float netDragTorque = 0.0f;
  Vec3* meshLoadedPositions = nullptr;  // interior-mesh vertex positions as loaded
  float damageFactors[3] = {};    // setup "btor_elol", "btor_teto", "btor_tetov"
  EngineState engine;
  Clutch clutchState;
  Gearbox gearbox;
  Differential diffs[DIFF_NODE_COUNT];
  int32_t penaltyPoints = 0;
  float groundDistance = 0.0f;    // distance travelled along the ground
  float wheelSpeed = 0.0f;        // front-axle rolling speed
  int16_t objectPickups = 0;
  int16_t lastPickup = 0;
  int32_t selfRightCount = 0;
  Curve* wheelBrakeCurve = nullptr;   // the seven set-up curves, in this order, owned
  Curve* elasticityCurve = nullptr;
  Curve* torqueCurve = nullptr;
  Curve* engineBrakeCurve = nullptr;
  Curve* clutchCurve = nullptr;
  Curve* clutchSlipCurve = nullptr;
  Curve* starterCurve = nullptr;
  float driveThrottle = 0.0f;     // the controls as the drivetrain takes them
  float driveClutch = 0.0f;
  float driveBrake = 0.0f;
  float ffbOutputs[CAR_FFB_OUTPUTS] = {};
  float zoneAverage[CAR_DAMAGE_ZONES] = {};  // average dent size per zone
  float zoneMaximum[CAR_DAMAGE_ZONES] = {};
  int32_t damageCountdown = 0;    // calls until the next zone measurement
  float roofClearance = 0.0f;
  float frontDamage = 0.0f;       // 0 .. 1, cuts the engine torque
  int32_t sharedImpulseCount = 0;
  int16_t waterContact = 0;
  int16_t frozen = 0;             // set when the car has left the race; never cleared
};

enum : int32_t {
  CAR_MODEL_FILES_LOADED = 0x10000,
  CAR_MODEL_HOST_PACKET = 0x100,
};

struct CarPhysicsSnapshot;

// Every CarPhysics is constructed by its car object or inside a snapshot;
// it is never copied as an object (snapshots copy the record explicitly).
class CarPhysics : public CarPhysicsRecord {
 public:
  CarPhysics();
  ~CarPhysics();
  CarPhysics(const CarPhysics&) = delete;
  CarPhysics& operator=(const CarPhysics&) = delete;

  // In a multi-car race: remembers another car for car-versus-car contact.
  void AddOtherCar(CarPhysics* other);
  // Reads the vehicle's setup files from the car folder with gGameConfig's
  // choices; returns 0. A bad or missing file takes the fatal path.
  int LoadCarSetup(const char* carFolder);
  // A copy of the physical state; nullptr when memory runs out (the live
  // car is untouched then).
  CarPhysicsSnapshot* Clone() const;
  // Makes the live car equal to the snapshot; every pointer, the load-time
  // constants and the network links stay the live car's. 0 (nothing
  // changed) when the snapshot's counts are not the live car's.
  int RestoreSnapshot(const CarPhysicsSnapshot& snapshot);
  // The body part of the replay image (the record and the state arrays);
  // 0 when the file took fewer bytes. CarPhysicsSnapshot::Read reads it.
  int Write(DataFile* file) const;
  void Freeze() { frozen = 1; }

  // ---- Rigid body: placement, integration, impulses, transforms
  // (physics/RigidBody.cpp). Vectors r are contact offsets from position in
  // world orientation; transforms return their out argument.

  // Puts the car upright at grid cell offset (cellX, cellZ) from the map
  // centre, `height` above the ground, turned by `heading` radians about up.
  void PlaceCar(float cellX, float cellZ, float height, float heading);
  void ResetDrivetrain();
  void SetParticleSystem(ParticleSystem* system) { particles = system; }
  void SetOwnerCar(CarManagger* owner) { ownerCar = owner; }
  // Pushes the body back toward the playable square x, z in [12, 753].
  void KeepInsideWorld();
  // Turns the step's impulses into new velocities, pose and wheel motion.
  void IntegrateBody();
  void ApplyImpulse(Vec3 r, Vec3 impulse);
  // Into the shared accumulators, whose sum is divided by sqrt(count).
  void ApplySharedImpulse(Vec3 r, Vec3 impulse);
  // Speed change along `direction` at r per unit impulse, in two parts.
  void ImpulseResponse(Vec3 r, Vec3 direction, float* linearPart, float* angularPart) const;
  // rotatedPoints = the hull (loadedPoints if rigidHull, else bodyPoints)
  // turned into world orientation.
  void PontLekepzes();
  Vec3* BodyToWorld(Vec3* out, const Vec3& bodyVector) const;
  Vec3* WorldToBody(Vec3* out, const Vec3& worldPoint) const;        // current pose
  Vec3* WorldToLocal(Vec3* out, const Vec3& worldPoint) const;       // draw pose
  Vec3* WorldToDrawFrame(Vec3* out, const Vec3& worldVector) const;  // draw axes only
  // 16 floats, row-major: the draw axes as columns (z, y, -x) times the
  // sway matrix; a pure rotation, all of its fourth row and column zero.
  float* GetWorldMatrix(float* out) const;
  void ResetBodyMatrix();
  // ---- end of the rigid-body block

  // ---- Per-frame entry points (physics/PhysicsEntry.cpp). The car object
  // drives the fixed PHYSICS_STEP_MS steps through these; ticks are
  // GetTickCount milliseconds compared wrap-safe.

  // Largest lag (ms) a live single-car race catches up in one frame: above
  // the 1800 ms of the start burst (129 steps), so that burst runs whole,
  // while a long stall costs at most 151 steps instead of thousands. The
  // car's replay engine applies it to its own clock (ReplayEngine::BoundLag).
  static constexpr int32_t CATCH_UP_LIMIT_MS = 2100;

  // now = the current tick; returns it.
  int32_t StampTime();
  // Stamps now and puts the race clock t ms in: physicsClock = now - t,
  // which it returns.
  int32_t SetRaceTime(int32_t t);
  // 1 when a step is due (now at or past physicsClock), else 0. Every lag
  // is caught up; the physics clock never jumps.
  int IsStepDue();
  // Inputs in 16-bit range: steer -32768..32767, the pedals 0..32767;
  // controlBits bit 0 recovery, bit 1 handbrake, bit 2 low range. A car
  // that is neither local nor computer-driven ignores the call.
  void SetControls(int32_t steerInput, int32_t throttleInput, int32_t controlBits,
                   int32_t brakeInput, int32_t clutchPedal);
  void StartRace() { collisionHold = -1; }
  // The drawing pose between the last two steps, by how far now lies
  // between them.
  void InterpolateDrawPose();
  // ---- end of the per-frame entry points

  // ---- The fixed step (physics/PhysicsStep.cpp). Each returns at once for
  // a frozen car.

  // Saves the previous pose, gathers the step's impulses (StepPhysics) and
  // keeps the car inside the world. 1 when a step ran, 0 when frozen.
  int Step();
  // Every force and impulse of one step into the accumulators; `steer` is
  // not used, `throttle` goes to every wheel's ground contact.
  void StepPhysics(const float* steer, const float* throttle);
  // Applies a received remote state once per frame, then car-versus-car.
  int StepCollisions();
  // Camera sway, skin relaxation, then the step's impulses move the car and
  // the clock advances by stepMs.
  int PostStep();
  // One step of every terrain object in motion; the push and splash sound
  // levels decay.
  int UpdateTouchedObjects();
  // Back to the undamaged car at the start of a race or after a respawn:
  // the damage record cleared, the interior whole (physics/Damage.cpp).
  void ResetDamage();
  // The hull and skin as loaded, wheels without load or slide; pose and
  // motion untouched.
  void Repair();
  // ---- end of the fixed step

  // ---- Body-point contact response and skid sounds (physics/PointContact.cpp).
  // A body point touching a plane (normal into the solid, planeD): a shared
  // impulse, an impact sound for a local car, a dent. pointIndex -1 for a
  // point that is not a hull point (no dent).
  void RespondPointContact(Vec3 point, Vec3 displacement, Vec3 pointVelocity,
                           const float plane[4], int pointIndex, int unused);
  // Wheel averages for the rolling and skid sounds; returns the pitch factor.
  float SkidSoundValues(float* rollVolume, float* skidFrequency, float* skidVolume) const;
  // Camera-space position of world point q for the sounds: half its offset
  // from the listener along the owner car's camera basis.
  Vec3 SoundPosition(const Vec3& q) const;
  // ---- end of the contact response

  // ---- Camera sway and self-righting (physics/Sway.cpp).
  void UpdateCameraSway();
  // One step of a recovery; 1 when it has finished.
  int SelfRightStep();
  // ---- end of camera sway

  // ---- Wheels for drawing (physics/WheelContact.cpp).
  // 16 floats, row-major: the drawn wheel's orientation (columns axle,
  // then two spokes turned by the drawn angle; the axle negated for every
  // wheel but 0, 2 and 4, which draw unmirrored), no translation. Identity
  // for an index outside the wheels.
  float* GetWheelMatrix(float* out, int32_t wheelIndex) const;

  // ---- Terrain objects of the step (physics/ObjectHits.cpp,
  // physics/ShapeCollision.cpp).
  // objectHits = the objects near the hull from both collision trees (at
  // most CAR_OBJECT_HIT_LIMIT), nearestGatePost from the event set; then
  // every awake object's pending force is cleared.
  void GatherObjectHits();
  // Every collected object by its physics type.
  void HandleObjectHits();
  // A type-6 solid: object points poking into the body, hull points
  // crossing its faces, and its wheel faces into every wheel's buffer.
  void CollideSolidShape(TerrainPhysObject* object);
  // A type-7 volume: drag and buoyancy on the hull points and wheels in it.
  void CollideVolumeShape(TerrainPhysObject* object);

  // ---- Later stages the step calls (damage, car versus car, network
  // state, force feedback).
  void RebuildSkin();
  // vertexFaces for the body mesh: per vertex its first eight faces in face
  // order (later ones are not listed); meshVertexCount = vertexCount. A face
  // corner at or beyond vertexCount, or a face index beyond int16, is not
  // listed. An earlier table is freed. `unused` is not read.
  void BuildAdjacency(int32_t vertexCount, const void* unused, int32_t faceCount,
                      const MeshFace* faces);
  void UpdateDamageZones();
  void ApplyDamageToMesh();
  void CollideCars();
  void UpdateForceFeedback();
  // Hands the rumble and the steering force to the force-feedback wheel
  // (the car object, once a frame, for this machine's car): the rumble as a
  // gain of 0..10000, which the joystick layer caps, the force x 10000.
  void PlayForceFeedback() const;

  // ---- The car state exchange of a network race (physics/CarStateExchange.cpp).
  // Each does nothing in a single-car race. isLocalCar is 1 for this
  // machine's own car, 0 for the others.

  // At the frame start: takes the newest received state of this car, when
  // it is newer than any taken before, into packetSlot for
  // ApplyRemoteState (packetState says what of it to take).
  void ReceiveState(int isLocalCar);
  // At the frame end, at most once per CAR_STATE_SEND_INTERVAL_MS: the host
  // sends every car's state to its clients, a client its own car's to the
  // host; counts the collision hold down.
  void SendState(int isLocalCar);
  // Once per frame before the first step's car-versus-car contact: blends
  // the waiting received state in halfway, extrapolated over the sender's
  // clock offset, and/or takes its drivetrain values. The wheels go along
  // with the body, then halfway to the received travel.
  void ApplyRemoteState();
  // Fills the packet from the car; its flags byte is kept.
  void PackState(CarStatePacket* packet) const;
  // In a step whose received pose moved the car (ApplyRemoteState): 1, and
  // where the car stood before the blend, so that the gate line of the step
  // starts there and the halfway jump skips no gate. Step clears the mark.
  uint8_t blendMoved = 0;
  Vec3 preBlendPosition;

  // ---- Dust, damage and car versus car (physics/WheelDust.cpp,
  // physics/Damage.cpp, physics/CarCollision.cpp).
  // Spawns a wheel's dust and spray (or its splash in water) at contact
  // point `point` with the rolling part `velocity` of the wheel's slide;
  // nothing without a particle system.
  void EmitWheelParticles(const Vec3& point, const Vec3& velocity, float growth, float intensity);
  // The damage levels for the race rules: CAR_DAMAGE_ZONE_VALUES zone values
  // (front, rear, side of z <= 0, side of z > 0, front maximum, roof), then
  // one per wheel (0 for wheels the car lacks), each at most 65535. One
  // table, overwritten by every call.
  const float* GetDamageValues() const;
  // 1 when the world point lies inside this car's potential field at the
  // threshold, else 0 (also for an empty grid or a point that is not finite).
  int GridPenetration(float x, float y, float z, float threshold) const;
  // The dents of one car-versus-car hit: hull point i of this car, struck
  // with `impulse`, and the two points of `other` nearest `otherOffset`
  // (the hit point relative to the other car's position).
  void DentPair(int32_t i, Vec3 impulse, CarPhysics* other, Vec3 otherOffset);

 private:
  friend struct CarPhysicsSnapshot;
  // A snapshot body: every field is overwritten from a record at once, so
  // it skips Init (which would allocate and reset the race's globals).
  enum SnapshotBodyTag { SNAPSHOT_BODY };
  explicit CarPhysics(SnapshotBodyTag) {}
  // The construction body: defaults of a freshly built car.
  void Init();
  void FreeArrays();
  void ForgetSharedPointers();
  int AllocateStateArrays();
  void CopyArraysFrom(const CarPhysics& source);
  void CopyRecordKeepingOwnPointers(const CarPhysicsRecord& source);
  int AllocateWheels();
  int ReadArrays(DataFile* file, const CarPhysics& live);
  int ReadTriangles(DataFile* file, const CarPhysics& live);
  int ReadWheels(DataFile* file);
  static CarPhysics* NewSnapshotBody(const CarPhysicsRecord& record);
  static void DeleteSnapshotBody(CarPhysics* body);
  // ---- Rigid-body helpers (physics/RigidBody.cpp)
  void ResetWheelsForPlacement();
  void SettlePoseCopies();  // draw and previous poses = the live one
  void RotateBody();
  void IntegrateWheels();
  // ---- end of the rigid-body helpers
  // ---- Stages of the step (physics/PhysicsStep.cpp)
  void TakeRecoveryRequest();
  void TakeDriverInputs();
  void ResetStepContacts();
  void HullPointsAgainstGround();
  void ObjectStage();
  void SetDifferentialLocks();
  void ChangeGear();
  float ClutchForSubStep() const;
  void RunDrivetrain();
  void ApplyWheelForces();
  bool OwnedByThisMachine() const;
  void ApplyAirResistance();
  void Dent(int32_t pointIndex, float impact, const Vec3& normal);
  // ---- end of the stages
  // ---- Terrain-object helpers (physics/ObjectHits.cpp, ShapeCollision.cpp)
  // One collision tree's objects near the hull into objectHits; a non-zero
  // indexOffset marks the event set (wider reach, nearest gate post).
  void GatherObjectHits(const CollisionTreeNode* node, TerrainPhysObject* const* objects,
                        IndexList* const* lists, int32_t indexOffset);
  void ShapeFaceContacts(const ShapeNode* node, uint8_t* visited, int32_t visitedBytes,
                         Vec3* pokeSum, int32_t* pokeCount);
  void VolumePointContacts(const ShapeNode* first, const TerrainPhysObject* object);
};

// Every awake terrain object to rest in place and their list emptied, so
// that a replay snapshot holds no object in motion.
void RestMovingObjects();

// The state of a car at one moment of a replay.
struct CarPhysicsSnapshot {
  CarPhysics* body = nullptr;  // owns its state arrays; shares the rest with the live car
  int32_t clock = 0;           // the body's physicsClock when cloned

  // The image: the 8-byte holder, then the body. 0 when the file took less.
  int Write(DataFile* file) const;
  // Reads an image taken of `live`. Returns 0 and builds nothing when the
  // image is short, its counts differ from the live car's or a value that
  // indexes an array is out of range.
  int Read(DataFile* file, const CarPhysics& live);
  // Releases the body without touching what it shares with the live car.
  void Free();
};

// ---- Rigid body globals (physics/RigidBody.cpp).
// Car model file units per world unit: 1/24.
extern const float gModelScale;
// World-y velocity gravity removes in one step: 0.027405 x gModelScale.
extern const float gGravityStep;
// Segment p0-p1 against triangle a, b, c with plane normal n: 1 and the
// crossing (*hitPoint, *t in (0, 1)) when it passes strictly inside, else 0.
// *t is written once the segment crosses the plane, even when it misses.
int SegmentHitsTriangle(const Vec3& p0, const Vec3& p1, const Vec3& n, const Vec3& a,
                        const Vec3& b, const Vec3& c, Vec3* hitPoint, float* t);
// ---- end of the rigid-body globals

// Set when a picture object was hit during the step; cleared by construction.
extern int32_t gPictureObjectHit;
// Newest state-packet stamp received from each network player.
extern int32_t gNewestPacketStamp[CAR_NET_PLAYER_LIMIT];
// 1 while the post-step relaxation runs.
extern int32_t gRelaxingFromPostStep;
// 1 when the drivetrain works the clutch itself; every step of a car sets
// it (always for a car not driven here, else GameConfig.automaticClutch).
extern int32_t gAutoClutch;
