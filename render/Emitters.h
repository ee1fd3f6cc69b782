// Self-contained particle sources, apart from the cars' ParticleSystem: an
// Emitter owns its particles, emits them at a steady rate from a point or an
// area, moves them and draws them. The game runs one configuration of it, the
// RainEmitter of the rain weathers. Positions are in draw units; times in
// update units (the rain's caller makes 20 of them per 1/30 s).
#pragma once

#include <cstdint>
#include <memory>

#include "core/Vec3.h"

// Behaviour types of an Emitter.
enum EmitterType : int {
  EMITTER_POINTS = 0,    // drawn as points (by the Glide build only)
  EMITTER_STREAKS = 1,   // drawn as short lines along their velocity
  EMITTER_PUFFS = 2,     // grow and spin; not drawn
  EMITTER_TUMBLERS = 3,  // points with turning angles; not drawn
};

// Where an Emitter starts its particles.
enum EmitterArea : int {
  EMITTER_AT_ORIGIN = 0,  // at origin, unchanged
  EMITTER_OVER_AREA = 1,  // over the x-z square around centre
  EMITTER_IN_BOX = 2,     // in the x-y-z box around centre
};

// An attractor: pulls particles within radius toward its point.
struct EmitterForce {
  Vec3 point;             // draw units
  float radius = 0.0f;    // draw units
  float strength = 0.0f;  // speed gained per update unit
  uint8_t on = 0;         // 1 = on
};

struct EmitterParticle {
  Vec3 position;               // draw units
  Vec3 velocity;               // draw units per update unit
  float colour[4] = {};        // red, green, blue, alpha, 0..255
  float colourRate[4] = {};    // change per update unit
  float life = 0.0f;           // update units; alive while above 0
  float length = 0.0f;         // streaks: length of the streak; others: size
  uint8_t respawn = 0;         // 1: restarted in place when its life has run out
  Vec3 tail;                   // streaks: the far end, behind the position
  float angle = 0.0f;          // puffs: radians
  float spin = 0.0f;           // puffs
  float tumbleAngles[3] = {};  // tumblers: radians (degrees until the first update)
  int tumblePhases[6] = {};    // tumblers: 0..4095
  float tumbleStart[3] = {};   // tumblers
  float growth = 0.0f;         // puffs
};

class Emitter {
 public:
  Emitter() = default;
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  // Allocates capacity particles, all dead; with no memory (or a capacity
  // below 1) capacity becomes 0 and nothing is ever emitted.
  void AllocateParticles();
  // Gravity of value per update unit, for the particles whose index is a
  // multiple of period; switched on.
  void SetGravity(float value, int period);

  // Moves every particle emitted so far by `elapsed` update units, restarts
  // the dead ones in place when they respawn, then emits rate / 1000 new
  // particles per update unit while there is room.
  void Update(float elapsed);
  // Streaks as lines and points as points, through gRasteriser, in camera
  // space of gCamera; puffs and tumblers draw nothing. The Glide build draws
  // a streak as a screen quad one pixel wide with streakTexture.
  void Draw(int streakTexture);
  // Starts particle `index` at the next origin. A respawned particle keeps
  // its colour rate.
  void EmitParticle(int index, bool isRespawn);

  Vec3 origin;     // where the next particle starts
  Vec3 centre;     // centre of the emission area
  Vec3 direction;  // start direction of the particles; normalised when used
  std::unique_ptr<EmitterParticle[]> particles;  // capacity records
  EmitterForce forces[3];
  float areaSize[3] = {};    // width of the emission area along x, along z and along y
  float accumulator = 0.0f;  // emissions owed, below 1 between updates
  uint8_t respawn = 0;       // 1: particles are restarted in place when their life ends
  int count = 0;             // particles emitted so far; never falls
  int capacity = 0;
  int rate = 0;                      // particles per 1000 update units
  int type = EMITTER_POINTS;         // EmitterType
  float life = 0.0f;                 // nominal life, update units
  int areaMode = EMITTER_AT_ORIGIN;  // EmitterArea; streaks: also the floor-bounce style
  float speed = 0.0f;                // start speed, draw units per update unit
  float size = 0.0f;                 // start size; streaks: the length factor
  float puffGrowth = 0.0f;           // puffs: size added per update unit
  float puffSpin = 0.0f;             // puffs: spin given to new particles
  float friction = 0.0f;             // speed taken from each velocity component per update unit
  uint8_t frictionOn = 0;
  int frictionPeriod = 1;
  float gravity = 0.0f;  // downward speed gained per update unit
  uint8_t gravityOn = 0;
  int gravityPeriod = 1;
  float startColour[4] = {};  // red, green, blue, alpha of a new particle
  float endColour[4] = {};    // reached after the nominal life
  float tumbleStart[3] = {};  // tumblers: start values given to new particles
  float floorHeight = 0.0f;   // particles below it bounce
  int floorPeriod = 1;
  uint8_t floorOn = 0;
  float killHeight = 0.0f;  // particles below it die
  int killPeriod = 1;
  uint8_t killOn = 0;
  int oscPhase = 0;       // 0..16383: life spread and tumbler values
  int areaPhase[3] = {};  // 0..16383: x, z and y of the emission area

 private:
  // The next oscillator value, -1..1.
  float Oscillate();
  void MoveOrigin();
  void StartByType(EmitterParticle* particle);
  // The rules common to the types, then AdvanceByType.
  void StepParticle(int index, float elapsed);
  // Streak tails, puff growth and spin, tumbler angles.
  void AdvanceByType(EmitterParticle* particle, int index, float elapsed) const;
  void ApplyForces(EmitterParticle* particle, float elapsed) const;
  void ApplyFriction(EmitterParticle* particle, float elapsed) const;
  void EmitOwed(float elapsed);
  void DrawStreak(const EmitterParticle& particle, float light, int texture) const;
  void DrawPointParticle(const EmitterParticle& particle) const;
};

// The falling rain of the rain weathers: streaks emitted over a square area
// (centred above the camera by the car drawing), falling with gravity 0.001
// and restarted in place when their life ends.
class RainEmitter : public Emitter {
 public:
  // Colours are red, green, blue, alpha 0..255; rate in particles per 1000
  // update units; the area is areaX by areaZ draw units.
  RainEmitter(const Vec3& rainCentre, const Vec3& rainDirection, const float start[4],
              const float end[4], int rainCapacity, int rainRate, float areaX, float areaZ);
};
