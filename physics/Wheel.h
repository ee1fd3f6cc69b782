// A wheel of a car and its collision buffers. The contact and suspension
// algorithms live with the wheel contact code; this header holds the records.
#pragma once

#include <cstdint>

#include "core/Vec3.h"

class CarPhysics;
class Curve;
class Wheel;
struct ShapeNode;

enum : int32_t {
  CONTACT_RECORD_LIMIT = 500,  // triangle or capsule records per contact buffer
  WHEEL_IMAGE_BYTES = 500,     // one wheel in the replay image: 125 words
};

// One ground primitive near a wheel, 26 words.
struct TriangleRecord {
  int32_t type = 0;   // 1 triangle, 2 capsule
  Vec3 a;             // corners; for a capsule a and b are the axis ends
  Vec3 b;
  Vec3 c;
  Vec3 normal;        // unit(dirAC x dirAB)
  Vec3 dirAB;         // unit edge directions
  Vec3 dirBC;
  Vec3 dirAC;
  float lenAB = 0.0f;
  float lenBC = 0.0f;
  float lenAC = 0.0f;
  float planeD = 0.0f;  // normal . a; a capsule's radius

  // A triangle (type 1) with corners in this order; an edge shorter than
  // 1e-10 counts as 1e-10 long.
  void Set(const Vec3& first, const Vec3& second, const Vec3& third);
};

// The contact a wheel found.
struct WheelContact {
  int32_t passMask = 0;  // primitive kinds the test looks at: 1 faces, 2 edges, 4 corners
  Vec3 normal;           // unit, from the wheel centre toward the surface
  float planeD = 0.0f;   // normal . any point of the contact plane
  Vec3 offset;           // contact point minus wheel centre
  float depth = 0.0f;
};

struct ContactBuffer {
  int32_t count = 0;  // records in use, at most CONTACT_RECORD_LIMIT
  TriangleRecord records[CONTACT_RECORD_LIMIT];
  WheelContact current;
};

// The wheel's state, 125 words in this order (the order is the replay
// image's). Where the order of related words is ours to choose it is:
// the four position copies drawn, previous drawn, second previous drawn,
// spare; the two angle copies drawn, previous; the brake words handbrake,
// brake, side grip factor, then the five tyre working values.
// Wheels 2k and 2k + 1 are axle partners; 0 and 1 are the front pair.
struct WheelRecord {
  Vec3 position;               // wheel centre, world units
  Vec3 prevPosition;           // centre before the last integration
  Vec3 mount;                  // mount point, body coordinates
  Vec3 drawPosition;           // position copies of the drawing pose
  Vec3 prevDrawPosition;
  Vec3 olderDrawPosition;
  Vec3 sparePosition;          // no reader
  Vec3 velocity;               // world units per step
  Vec3 acceleration;           // velocity change gathered during the step
  int32_t flags = 0;           // WHEEL_* bits
  float mountHeight = 0.0f;    // height below the mount along the body's up axis at rest
  float maxLift = 0.0f;        // travel limit
  float radius = 0.0f;         // rolling radius
  float halfWidth = 0.0f;      // half the tyre width
  float spring = 0.0f;         // spring constant
  float damper = 0.0f;         // damper constant
  float leverRatio = 0.0f;     // (|z| + inset) / |z| of an inset mount; 1 on the centre line
  float foreAftOffset = 0.0f;  // displacement from the mount along the body's first axis
  float prevForeAftOffset = 0.0f;
  float lateralOffset = 0.0f;  // the same along the third axis
  float prevLateralOffset = 0.0f;
  float moveForce = 0.0f;      // setup "elmozd_ero"
  float moveDamping = 0.0f;    // setup "elmozd_csill"
  float lastSpin = 0.0f;       // spin of the last integration
  float angle = 0.0f;          // rotation angle, radians
  float spin = 0.0f;           // radians per step
  float spinPending = 0.0f;    // spin change not yet applied
  float drawAngle = 0.0f;
  float prevAngle = 0.0f;
  Vec3 slideVelocity;          // contact patch over the ground, rim turning included
  Vec3 tyreForce;
  float rollingSlide = 0.0f;   // rollDir . slideVelocity
  float spinInertia = 0.0f;    // setup "kerekteta%d"
  float tractionLimit = 0.0f;
  float tractionWeight = 0.0f;
  float damageDrag = 0.0f;     // braking torque of a damaged suspension
  float load = 0.0f;           // tyre load
  float driveForce = 0.0f;
  float skidAmount = 0.0f;
  float slipInput = 0.0f;
  Vec3 spareVectorA;           // receives spareVectorB each step; no reader
  Vec3 spareVectorB;
  float travel = 0.0f;         // spring travel along the body's up axis
  float prevTravel = 0.0f;
  float steerAngle = 0.0f;
  float handbrakeTorque = 0.0f;
  float brakeTorque = 0.0f;
  float sideGripFactor = 0.0f;
  float tyreWork[5] = {};      // working values of the tyre model
  float spinTarget = 0.0f;
  float rollingResistance = 0.0f;
  Vec3 gripForce;
  Vec3 axle;                   // unit axle direction
  Vec3 drawAxle;
  Vec3 prevAxle;
  Vec3 springForce;            // suspension force of the step
  Vec3 contactVelocity;        // body velocity at the contact point
  Vec3 sideForce;
  Vec3 rollDir;                // unit rolling direction on the contact plane
  float alignment = 0.0f;      // |axle x normal| of the deepest contact
  Wheel* partner = nullptr;        // the other wheel of the pair; not owned
  Vec3 normalLoss;             // velocity removed into the ground this step
  ContactBuffer* contacts = nullptr;     // owned
  ContactBuffer* bestContact = nullptr;  // owned; only its current contact is used
  float rollSpeed = 0.0f;
  int32_t dustTimer = 0;
  Curve* slipCurve = nullptr;      // owned
  Curve* sideSlipCurve = nullptr;  // owned
  float sideGrip = 0.0f;
  float health = 0.0f;         // 1 new, falls with hard suspension hits, never below 0.2
  float damperHealth = 0.0f;
  float trailing[6] = {};      // [0] cleared at construction and placing, [5] set by the tyre preparation
};

enum : int32_t {
  WHEEL_IN_CONTACT = 1 << 0,
  WHEEL_WAS_IN_CONTACT = 1 << 1,
  WHEEL_GOOD_GRIP = 1 << 2,
  WHEEL_PREPARED = 1 << 16,  // prepared in this drivetrain sub-step
};

// A wheel owns its two contact buffers and its two slip curves. When memory
// runs out the buffers stay null: Ready() tells.
class Wheel : public WheelRecord {
 public:
  Wheel();
  ~Wheel();
  Wheel(const Wheel&) = delete;
  Wheel& operator=(const Wheel&) = delete;

  bool Ready() const { return contacts != nullptr && bestContact != nullptr; }
  // Copies another wheel's state but keeps this wheel's own pointers
  // (slipCurve, sideSlipCurve, partner, contacts, bestContact).
  void CopyStateFrom(const WheelRecord& source);

  // ---- Ground contact and suspension (physics/WheelContact.cpp).
  // For an even wheel: the pair's axle direction from the body's forward
  // axis (car placing and every step).
  void UpdateAxle(Vec3 forward);
  // For the contact just written into `contacts`: its offset becomes the
  // point of the tyre's cylinder furthest along the normal, rollDir and
  // alignment follow from the axle, and the wheel is pushed out by the depth.
  void ContactResponse();
  // Adds the wheel-contact faces (flag bit 16) of a solid object's shape
  // tree near the wheel to `contacts`.
  void GatherShapeTriangles(const ShapeNode* node);
  // How deep the wheel sits in a volume object whose faces start at
  // `faceList`: 0 outside or a radius above the surface, 1 once the
  // centre reaches it.
  float VolumeImmersion(const ShapeNode* faceList);

  // ---- Tyre traction and wheel spin (physics/Tyre.cpp).
  // Torques become spin through K = radius x 11 200 000 and spinInertia: a
  // torque q changes the spin by q / (K x spinInertia) in one sub-step.

  // The tyreWork slots: what BrakePass hands to TractionPass within one
  // sub-step. The steps are torques already divided by K.
  enum TyreWorkSlot : int32_t {
    TYRE_DRIVE_STEP = 0,       // drive step, the handbrake step added
    TYRE_RESIST_STEP = 1,      // brake and damage drag, signed against the spin
    TYRE_HANDBRAKE_STEP = 2,   // holding torque, signed against the spin
    TYRE_DRIVE_SPIN_STEP = 3,  // spin change of the drive alone
    TYRE_HOLD_TORQUE = 4,      // handbrake, plus drive and drag working against the gear
  };

  // Once per drivetrain sub-step (bit WHEEL_PREPARED): brakeTorque, grip,
  // the lateral force and the traction limit, which it returns; 0 when
  // already prepared.
  float PrepareTraction(float brake);
  // Pass 0: drive, brake and handbrake into the spin change of the
  // sub-step; `brake` is ignored for the prepared brakeTorque.
  void BrakePass(float drive, float brake, float drag, CarPhysics* car);
  // Pass 1: traction against the ground, the brakes, and the tyre force
  // gathered into tyreForce; `brake` is ignored.
  void TractionPass(float drive, float brake, float drag, CarPhysics* car);
  // rollSpeed: the ground speed along rollDir in radians per step, negative
  // when the wheel moves along rollDir.
  void UpdateRollSpeed();
  float Rpm() const { return spin * 668.4509f; }
  // Takes the tyre values that stay the same through the drivetrain's
  // sub-steps of one step (the contact, the wheel's motion and load and the
  // body's motion do not change between them) and has the passes use them
  // until ReleaseTyreFrame. Outside that span each pass works them out anew,
  // with the same operations, so the results are the same bits either way.
  void HoldTyreFrame(const CarPhysics& car);
  void ReleaseTyreFrame() { tyreFrameHeld = false; }

  // ---- Dust and spray (physics/WheelDust.cpp).
  void EmitDust(CarPhysics* car);

  // The tyre values HoldTyreFrame keeps (a grounded wheel's; not part of
  // the wheel's state: nothing reads them outside the passes).
  struct TyreFrame {
    float gripLow = 0.0f;    // ground grip under the wheel, times gTyreGrip
    float gripHigh = 0.0f;
    float rollSpeed = 0.0f;  // as UpdateRollSpeed gives it
    Vec3 rim;                // contact offset x axle
    Vec3 sideForce;          // the lateral force of PrepareTraction before its cap
    Vec3 rollUnit;           // rollDir made unit
    Vec3 ellipseAxis;        // the axle in the contact plane, unit
    Vec3 patchBase;          // body velocity at the mount
  };
  TyreFrame tyreFrame;
  bool tyreFrameHeld = false;
};

// One wheel's ground contact of the step: the terrain and object primitives
// near the wheel, the tyre against each, the suspension response. `throttle`
// is the address the step received.
void WheelGroundContact(Wheel* wheel, CarPhysics* car, const float* throttle);
// The tyre (reaching `reach` from `centre` toward the primitive) against one
// record: a triangle under the buffer's passMask (faces, then edges a-b,
// a-c, b-c, then corners a, b, c), or a capsule whatever the mask. 1 and the
// buffer's current contact written when it touches, else 0.
int TyreAgainstPrimitive(ContactBuffer* buffer, const Vec3& centre, float reach,
                         const TriangleRecord& record);
// 1 when p lies inside triangle a, b, c seen along the dropped axis (0 x,
// 1 y, 2 z): the 2-D cross products of consecutive corners around p all
// positive or all negative. A point on an edge is outside.
int InsideTriangle2D(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& p,
                     int droppedAxis);

// Points every wheel 2k and 2k + 1 of the block at each other.
void LinkAxlePartners(Wheel* wheels, int32_t wheelCount);
