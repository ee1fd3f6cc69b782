// The car object: one per car in play, driven by the engine through its
// 23 virtual operations. It embeds the car's physics and owns everything else
// that belongs to the car for the length of a race: meshes, textures, visual
// configuration, shadow, window glass, tyre tracks, the two ghost cars, the
// replay and, for the local car, the HUD.
#pragma once

#include <cstdint>

#include "car/CarShadow.h"
#include "car/GlassPane.h"
#include "car/GosthCar.h"
#include "car/ReplayEngine.h"
#include "car/TyreTrack.h"
#include "core/Matrix4.h"
#include "core/Vec3.h"
#include "physics/CarModelFiles.h"
#include "physics/CarPhysics.h"
#include "render/Mesh.h"
#include "render/ParticleSystem.h"

class Hud;
class RainEmitter;

// CarManagger::screenMode: the local car's HUD screen.
enum : uint8_t {
  HUD_SCREEN_RACE = 0,
  HUD_SCREEN_PAUSE = 1,
  HUD_SCREEN_RESULTS = 2,
  HUD_SCREEN_REPLAY = 3,
  HUD_SCREEN_MAP = 4,
};

enum : int32_t {
  CAR_MESH_VERTEX_LIMIT = 3000,  // body vertices: the light tables and gVertexColourAdd
  CAR_LIGHT_GROUPS = 4,          // 0, 1 headlights; 2, 3 brake lights
  CAR_LIGHT_VERTEX_LIMIT = 50,   // body vertices of one light group
  CAR_GAUGES = 10,
  CAR_CAMERA_NO_MODE = 9999,     // cameraModeSeen before the first update
  CAR_NO_VERTEX = 9999,          // a vertex range of the visual configuration that is absent
  // Capacities of the visual configuration's vertex and face lists.
  CAR_ARM_LIMIT = 96,
  CAR_HAND_LIMIT = 88,
  CAR_LIMB_FACE_LIMIT = 100,
  CAR_STEER_LIMIT = 500,
  CAR_OUTER_WHEEL_LIMIT = 16,
  CAR_WIPER_LIMIT = 8,
  CAR_WIPER_VERTEX_LIMIT = 40,
  CAR_FIGURE_LIMIT = 100,        // head and co-driver vertices, and their faces
  CAR_MOVING_GAUGES = 4,
  CAR_NEEDLE_VERTICES = 4,
};

class CarManagger {
 public:
  // Slot order matters to nobody outside, but it is the design's order.
  virtual void Init(const char* carName, ParticleSystem* particles, int isLocal) = 0;
  virtual void Unload() = 0;
  virtual void BeginFrame() = 0;
  virtual void StepPhysics() = 0;
  virtual void StepCollisions() = 0;
  virtual void StepRules() = 0;
  virtual void EndSteps() = 0;
  virtual void BeginFrameRemote() = 0;
  virtual void StepPhysicsRemote() = 0;
  virtual void StepCollisionsRemote() = 0;
  virtual void StepRulesRemote() = 0;
  virtual void EndStepsRemote() = 0;
  virtual void AnimateCarParts() = 0;
  virtual void AnimateCoDriver() = 0;
  // Non-zero while another fixed 14 ms physics step is due for this car.
  virtual int StepDue() = 0;
  virtual void Render() = 0;
  virtual void EndFrame() = 0;
  virtual void UpdateCamera() = 0;
  virtual int AddPenalty(int points) = 0;
  virtual void SetPenalty(int points) = 0;
  virtual void SetRaceTime(int milliseconds) = 0;
  virtual int GetRaceTime() = 0;
  virtual void StartRace() = 0;

  // ---- Start grid and replay blocks (car/CarManagger.cpp)
  // Puts the car at map cell (x, z), 0..256, turned by `heading` radians.
  void PlaceAtStart(float x, float z, float heading);
  // Non-zero when the replay has filled its current recording block: the
  // moving terrain objects are then put to rest for the block's snapshot.
  int IsReplayBlockFull() const;

  // ---- Meshes and textures (car/CarMeshes.cpp)
  // The body and interior meshes of the car folder, with the model files in
  // between; reads "ketszemelyes" of carvisual.cfg into twoSeater.
  void LoadCarMesh(Mesh* bodyMesh, Mesh* interiorMesh, const char* carFolder);
  // The physics model files, the car setup, the body matrix and the
  // CAR_MODEL_FILES_LOADED flag; false (after the fatal message) on a bad file.
  bool LoadCarModelFiles(const char* carFolder);
  void LoadWheelMesh(Mesh* wheelMesh, const char* carFolder);
  void LoadCarTextures(const char* carFolder);
  // Recomputes the face and vertex normals of the body and interior meshes
  // from their current vertex positions.
  void RecomputeCarNormals();
  // Puts the clean paint images back (race restart).
  void ReloadPaintTextures();

  // ---- Drawing helpers (car/CarRender.cpp)
  // Bends the body mesh's axle vertices after the wheels (jeep.tng).
  void FollowAxleVertices();

  // ---- Visual configuration (carvisual.cfg, car/CarVisual.cpp)
  // Reads the car folder's carvisual.cfg into the members below, against the
  // loaded body and interior meshes and the body transform; builds the dirt
  // stamp tables and the light tables and loads the glow and rain textures.
  // A range outside its mesh or capacity is fatal naming the key.
  void LoadCarVisual(const char* carFolder);
  // ---- Animated parts (car/CarParts.cpp), the bodies of slots 12 and 13:
  // PoseCarParts saves the rest positions of the moving vertex groups and
  // writes their posed positions, wipes the windscreen image and publishes
  // the HUD's needle and speed; RestCarParts writes the rest positions back
  // and turns the co-driver for the next frame.
  void PoseCarParts();
  void RestCarParts();
  // ---- Lights (car/CarLights.cpp)
  // The headlight centres, beam and world positions of this frame.
  void UpdateLightPositions();
  // Headlight glows (hidden by hills), brake-light colours and glows while
  // braking; additive, between sort groups 2 and 3.
  void DrawLightGlows();
  // One camera-facing glow quad at `position` (draw units). A size from 0 up
  // is the half width in camera units; a negative size shrinks with
  // distance (-size / z pixels across).
  void DrawGlowSprite(const Vec3& position, float strength, float size, float alphaWeight,
                      float red, float green, float blue);
  // Switches off every light with a vertex pushed more than 3.3 from its rest
  // place (for all cars; a brake light's glow for the rest of the race).
  void BreakLights();
  // A mesh point of the body in draw units: turned by drawMatrix, moved to
  // the car's drawing position.
  Vec3 BodyPointToDraw(const Vec3& meshPoint) const;
  // ---- Window glass (car/CarGlass.cpp)
  // Lists the window faces of the body (setting gGlassFaceFlags) and of the
  // interior and builds both pane arrays.
  void LoadGlass();
  // The local car's panes once a frame: shards of the body panes outside the
  // in-car view, of the interior panes in it.
  void UpdateGlass();
  // Every pane of both meshes whole again.
  void RestoreGlass();
  // ---- Shadow: clears, projects and uploads the shadow and draws it under
  // the car (one step of the drawing).
  void DrawShadow();
  // ---- Dirt and tyre tracks
  void PaintDirtSpots();
  void PaintMudSplash();
  // Adds a segment to the wheel's ring when one is due and draws the ring:
  // `time` is the physics time (ms), the points are in draw units, a
  // strength sets its point's alpha, the skid values decide whether the
  // track goes on.
  void AddTyreTrack(TyreTrack* track, int32_t time, const Vec3& left, float leftStrength,
                    float leftSkid, const Vec3& right, float rightStrength, float rightSkid);
  // Draws the tyre track of every wheel (one step of the drawing).
  void DrawTyreTracks();

  // ---- Members, in the design's order where it has one.
  CarPhysics physics;
  ParticleSystem* particles = nullptr;  // the race's, not owned
  ParticleTexture smokeTexture;
  ParticleTexture mudTexture;
  ParticleTexture waterTexture;
  GosthCar ghostPlayer;
  GosthCar ghostRecorder;
  CarShadow* shadow = nullptr;  // owned
  int shadowTexture = 0;
  int shadowImage = 0;
  ReplayEngine replay;
  Mesh body;      // "Auto"
  Mesh wheel;     // "kerek", drawn once per wheel
  Mesh interior;  // "Belsonezet", the in-car view
  // Camera position, draw units (orbited while the replay is paused).
  Vec3 cameraEye;
  Hud* hud = nullptr;  // local car only; owned
  int isLocal = 0;     // 1 for the car of this machine
  TyreTrack tyreTracks[TYRE_TRACK_WHEELS];
  uint8_t screenMode = HUD_SCREEN_RACE;  // HUD_SCREEN_; the race keys open pause and map
  int twoSeater = 0;   // carvisual "ketszemelyes": a driver and a co-driver figure
  // The car's orientation while the camera and the drawing work: columns the
  // body's third axis, its second axis, its first axis negated.
  Matrix4 drawMatrix;
  // Controls of a computer-driven car, written by its driver.
  int aiSteer = 0;
  int aiThrottle = 0;
  int aiBrake = 0;
  GlassPane bodyGlass[GLASS_PANE_LIMIT];
  int bodyGlassCount = 0;
  GlassPane interiorGlass[GLASS_PANE_LIMIT];
  int interiorGlassCount = 0;
  uint8_t lastReplayAtEnd = 0;
  // The file the replay bar's save wrote in this race ("" before the first):
  // saving again rewrites it rather than adding another.
  char savedReplayPath[32] = {};
  // 1 once the end of frame has posted WM_UNLOAD: the car leaves only once.
  uint8_t leftRace = 0;
  uint8_t raba = 0;  // 1 when the car folder's name contains "RABA"
  // Texture and image counts of the rasteriser before the car loaded its own.
  int firstTexture = 0;
  int firstImage = 0;
  Vec3 cockpitCamera;  // in-car eye, body frame in draw units (carvisual BCAM x car size)

  // Camera state between frames.
  Vec3 cameraPrevTargetOffset;  // target offset and up when the mode last changed
  Vec3 cameraPrevUp;
  Vec3 cameraLastEye;           // the eye of the last frame
  Vec3 roadsidePoint = {100.0f, 100.0f, 100.0f};  // chosen roadside eye
  Vec3 roadsideSmoothed;        // the eye gliding toward it
  int16_t cameraModeSeen = CAR_CAMERA_NO_MODE;
  float cameraBlend = 20.0f;    // degrees, 90 when the blend is over
  float orbitAngle = 0.0f;      // degrees
  Vec3 cameraPrevEye;           // the eye when the mode last changed

  Mesh shadowMesh;  // "arnyek"
  Mesh shadowQuad;  // "arnyek2": four vertices, two faces

  Vec3 cameraTarget;    // the body position in draw units
  Matrix4 cameraMatrix; // rows right, -up, forward
  // The car camera's axes (rows): a world direction d lies at
  // (d . cameraBasis[0], d . cameraBasis[1], d . cameraBasis[2]) in camera
  // space. The physics places its sounds with them. Looking along +z until
  // the first update.
  Vec3 cameraBasis[3] = {{-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  Vec3 heading;         // 0.1 x the car's forward direction

  // ---- Visual configuration (carvisual.cfg, car/CarVisual.cpp). Vertex
  // ranges are first index and count in the mesh named; pivots and axes are
  // in mesh space (draw units). LoadCarVisual checks every range against its
  // mesh and the capacities below.
  // Driver's arms and hands (body mesh); weights 0..1: how far a vertex
  // follows the steering wheel.
  int armFirst = 0;
  int handFirst = 0;
  int armCount = 0;
  int handCount = 0;
  float handWeight[CAR_HAND_LIMIT] = {};
  float armWeight[CAR_ARM_LIMIT] = {};
  Vec3 handRest[CAR_HAND_LIMIT];
  Vec3 armRest[CAR_ARM_LIMIT];
  uint16_t armFaceCount = 0;  // body faces with all three corners on the arms
  uint16_t handFaceCount = 0;
  uint16_t armFaces[CAR_LIMB_FACE_LIMIT] = {};
  uint16_t handFaces[CAR_LIMB_FACE_LIMIT] = {};
  // Steering wheel (interior mesh).
  float steerTilt = 0.0f;  // column tilt, degrees
  int steerCount = 0;
  int steerFirst = 0;
  int steerPivotVertex = 0;
  Vec3 steerPivot;
  Vec3 steerAxis;
  Vec3 steerRest[CAR_STEER_LIMIT];
  int steerFaceCount = 0;
  int steerFaces[CAR_STEER_LIMIT] = {};
  // Outer steering wheel (body mesh), turned about the interior wheel's pivot.
  int outerWheelFirst = -1;  // -1 = none
  int outerWheelCount = 0;
  Vec3 outerWheelRest[CAR_OUTER_WHEEL_LIMIT];
  // Wipers: the first frontWiperCount in the body mesh, the next
  // interiorWiperCount in the interior mesh.
  uint16_t frontWiperCount = 0;
  uint16_t interiorWiperCount = 0;
  float wiperAngle = 0.0f;  // radians, 0 parked
  int wiperStartTime = 0;   // physics ms when the wipers started
  int wiperPivotVertex = 0;
  float frontWiperTilt = 0.0f;  // degrees
  float rearWiperTilt = 0.0f;
  float frontWiperFactor = 1.0f;
  float rearWiperFactor = 1.0f;
  int wiperSign[CAR_WIPER_LIMIT] = {};
  int wiperRange[CAR_WIPER_LIMIT][2] = {};  // first vertex, count
  Vec3 wiperPivot[CAR_WIPER_LIMIT];
  Vec3 wiperPivot2[CAR_WIPER_LIMIT];  // the joint of a two-part wiper
  Vec3 wiperRest[CAR_WIPER_LIMIT][CAR_WIPER_VERTEX_LIMIT];
  int dashLightFirst = CAR_NO_VERTEX;  // interior vertices lit by the dashboard light
  int dashLightCount = 4;
  // Gauges (interior mesh); the first four move. A gauge without a pivot has
  // no needle range: gaugeFirst is then not meaningful.
  Vec3 gaugeAxis;
  int gaugeFirst[CAR_GAUGES] = {};  // first of the four needle vertices
  Vec3 gaugeRest[CAR_MOVING_GAUGES][CAR_NEEDLE_VERTICES];
  float gaugeScale[CAR_GAUGES] = {};  // needle angle factor, degrees
  Vec3 gaugePivot[CAR_GAUGES];
  uint8_t gaugeHasPivot[CAR_GAUGES] = {};
  int glowTexture = 0;   // "effects\txt\glow.tex"
  // Light groups of the body mesh: first vertex and count of each, and the
  // rest positions of their vertices (mesh units) that BreakLights compares.
  int lightFirst[CAR_LIGHT_GROUPS] = {};
  int lightCount[CAR_LIGHT_GROUPS] = {};
  Vec3 lightRest[CAR_LIGHT_GROUPS][CAR_LIGHT_VERTEX_LIMIT];
  Vec3 headlightCentre[2];           // centres of groups 0 and 1, mesh units, this frame
  float brakeGlowOn[2] = {1.0f, 1.0f};  // brake lights 2 and 3: 1 intact, 0 broken
  // Colour (red, green, blue) each light adds to each body vertex when fully on.
  float lightVertexColour[CAR_LIGHT_GROUPS][CAR_MESH_VERTEX_LIMIT][3] = {};
  // Co-driver figure (interior mesh).
  int coDriverState = 0;  // 0 none, 1 ready, 2 turned and held
  int coDriverFirst = 0;
  int coDriverCount = 0;
  int coDriverFaceCount = 0;
  float coDriverTurn = 0.0f;
  Vec3 coDriverPivot;
  Vec3 coDriverOffset[CAR_FIGURE_LIMIT];  // vertex minus pivot at load, leaning back
  int coDriverFaces[CAR_FIGURE_LIMIT] = {};
  // Driver's head seen from outside (body mesh).
  int headState = 0;  // 0 none (or stopped by a restart), 1 ready, 2 turned and held
  int headFirst = 0;
  int headCount = 0;
  int headFaceCount = 0;
  float headTurn = 0.0f;
  Vec3 headPivot;
  Vec3 headOffset[CAR_FIGURE_LIMIT];  // vertex minus pivot at load
  int headFaces[CAR_FIGURE_LIMIT] = {};

  CarBindings bindings;  // "jeep.tng"
  float dirtTimer = 0.0f;

  // Texture indices after the first texture: the two paint textures and t4,
  // into which the image sets are uploaded.
  int dynamicTexture[3] = {};
  // The body transform of the mesh loader: mesh vertex = (v - mean) x scale +
  // offset; the interior copy equals the body's.
  Vec3 bodyMean;
  Vec3 bodyOffset;
  float bodyScale = 1.0f;
  Vec3 interiorMean;
  Vec3 interiorOffset;
  float interiorScale = 1.0f;
  // 1 when the outside image set was last uploaded, 3 the in-car set.
  int viewImageSet = 3;
  int dinamikustextura = 0;  // the paint and glass images take dirt
  int startTick = 0;         // tick of start step 1

  // Drawing state of the frame.
  Vec3 drawPosition;   // interpolated body position, physics units
  Matrix4 wheelMatrix;

 protected:
  CarManagger() = default;
  ~CarManagger() = default;  // CarList::UnloadAll frees the concrete car
};

// The one concrete car.
class RaceCar final : public CarManagger {
 public:
  RaceCar();
  ~RaceCar();
  RaceCar(const RaceCar&) = delete;
  RaceCar& operator=(const RaceCar&) = delete;

  void Init(const char* carName, ParticleSystem* particles, int isLocal) override;
  void Unload() override;
  void BeginFrame() override;
  void StepPhysics() override;
  void StepCollisions() override;
  void StepRules() override;
  void EndSteps() override;
  void BeginFrameRemote() override;
  void StepPhysicsRemote() override;
  void StepCollisionsRemote() override;
  void StepRulesRemote() override;
  void EndStepsRemote() override;
  void AnimateCarParts() override;
  void AnimateCoDriver() override;
  int StepDue() override;
  void Render() override;  // car/CarRender.cpp
  void EndFrame() override;
  void UpdateCamera() override;  // car/CarCamera.cpp
  int AddPenalty(int points) override;
  void SetPenalty(int points) override;
  void SetRaceTime(int milliseconds) override;
  int GetRaceTime() override;
  void StartRace() override;
};

// The local car's end of frame (slot 16), after everything else is drawn:
// the car's HUD screen or the race phase's big word, and the player's choice
// on the pause menu, the results or the replay bar. Nothing without a Hud.
void CarEndFrame(CarManagger* car);

enum : int { CARLIST_CAPACITY = 64 };

struct CarList {
  // Creates a car and appends it; the label is not used. Returns the car,
  // or nullptr when none could be created.
  CarManagger* Add(const char* label);
  // Every car's Unload, then the car is freed; the count becomes 0.
  void UnloadAll();

  CarManagger* cars[CARLIST_CAPACITY];
  int32_t count;
};

// Zero-initialised static storage; index 0 is this machine's own car.
extern CarList gCarList;

// Camera-space position of the engine sounds, (0, 0, 150) at the car's Init;
// the sounds play at (x, -y, z).
extern Vec3 gEngineSoundPos;

// The race-start countdown, shared with the race rules: -10 holds the start
// sequence back (the terrain spline's flight writes it every frame it flies),
// -1 = ready, 0 set by StartRace, then counted up to 4 by the start steps.
extern int gStartCountdown;

// The steering and throttle inputs taken at the start of the frame.
extern int32_t gLatchedSteer;
extern int32_t gLatchedThrottle;
// The replay screen's last choice (REPLAY_COMMAND_), acted on by BeginFrame.
extern int16_t gReplayCommand;
// The camera target of the previous frame (orbit camera), draw units.
extern Vec3 gCameraTargetPrev;
// The ground height under the camera at its last update, draw units.
extern float gCameraGroundHeight;
// A physics position (units of a third of a cell, the map's corner at the
// origin) in draw units: ((x - 384) s / 3, y s / 3, (z - 384) s / 3) with the
// terrain's cell spacing s. The camera and the drawing share it.
Vec3 PhysicsToDraw(const Vec3& p);

// The gauge needle angle (radians) and the speed the HUD shows, written by
// the part animation every frame.
extern float gHudNeedleAngle;
extern int gHudSpeed;

// Where the local car's drawing put the rain this frame, draw units.
extern Vec3 gRainPosition;
// The race's falling rain while it rains; nullptr when there is none.
extern RainEmitter* gRainEmitter;
