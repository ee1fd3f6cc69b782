// The sounds of the physics step and the two values it keeps for the race
// rules and the car animation: the distance along the ground and the front
// wheels' rolling speed. Positions are camera space (CarPhysics::
// SoundPosition), attenuations hundredths of a decibel.
#pragma once

#include <cstdint>

#include "core/Vec3.h"

class CarPhysics;

// Object-push and splash levels, shared by all cars: they rise with the
// sums of a step and decay in UpdateTouchedObjects.
extern float gPushLevel;
extern float gSplashLevel;
// Sums of the current step, written by the object collisions.
extern int32_t gPushCount;
extern float gPushSum;
extern int32_t gSplashCount;
extern float gSplashIntensity;
extern Vec3 gPushPoint;   // world point of the loudest push
extern Vec3 gSplashPoint;

// Starts `sound` at the car's position, owner key 0.
void PlayAtCar(const CarPhysics& car, int sound, int priority, int frequency, float attenuation);
// The push and splash levels take the step's sums; in the last step of a
// frame their sounds follow them. For every car.
void PushAndSplashSounds(const CarPhysics& car, bool lastStepOfFrame);
// groundDistance and wheelSpeed of the step.
void UpdateGroundDistance(CarPhysics& car);
// Engine layers, rolling and skid sounds (last step of a frame only) and
// the touchdown of each wheel, for this machine's own car.
void CarSounds(const CarPhysics& car, bool lastStepOfFrame);
void ClearStepSoundSums();
// Per step: push x 0.986, splash x 0.983.
void DecaySoundLevels();
// Levels and points back to zero (a fresh attempt).
void ResetSoundLevels();
// 1250 log10(level): 0 for a level of 1, -5000 for 0.0001. The level must be
// above 0.
float LevelToAttenuation(float level);
