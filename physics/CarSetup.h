// The car setup: the text files that give a vehicle its mass, engine limits,
// brakes, gears, differential layout, per-wheel suspension and tyre values,
// and the program-wide tyre factors chosen by the player's tyre type and
// suspension.
//
// Files, loaded into one CfgList in this order (a later key wins):
//   1 "<car>\carsetup.cfg"
//   2 "<car>\engines\<engine>\enginesetup.cfg"
//   3 "cfg\kerekek.cfg"                      (the tyre factors see 1..3 only)
//   4 "car\Settings/Multi/kerekek.cfg" in a multi-car race, else
//     "car\Settings/Single/kerekek.cfg"
//   5 "<car>\engines\<engine>\engineautom.cfg" with an automatic gearbox
// A missing file is fatal in the file layer; a value out of its range is
// fatal naming the file that set it.
#pragma once

#include <cstdint>
#include <string>

#include "core/CfgList.h"
#include "core/GameConfig.h"
#include "core/Vec3.h"
#include "physics/CarPhysics.h"
#include "physics/Drivetrain.h"
#include "physics/Wheel.h"

// Tyre and torque factors of the tyre model, one set for the whole program:
// the car whose setup was read last decides them.
extern float gTyreGrip;           // ground grip factor
extern float gTyreSideGrip;       // lateral grip factor
extern float gTyreRolling;        // rolling resistance factor
extern float gTyreRadiusFactor;   // multiplies every wheel's rolling radius
extern float gStiffSuspension;    // 1.0: stiffer springs and dampers, else 0.0
extern float gEngineBrakeFactor;  // drag torque reaching the wheels
extern float gDriveTorqueFactor;  // drive torque reaching the wheels

enum : int32_t {
  SETUP_DRIVER_NONE_FIRST = 32767,  // the empty driver point range
  SETUP_DRIVER_NONE_LAST = -1,
  SETUP_FREE_WHEELS_NONE = 1000,    // layout code: every wheel is in the tree
};

// The five setup file paths of one car; engineAutom is empty with a manual
// gearbox.
struct SetupPaths {
  std::string carSetup;
  std::string engineSetup;
  std::string tyres;
  std::string modeTyres;
  std::string engineAutom;
};
SetupPaths MakeSetupPaths(const char* carFolder, const GameConfig& config);

// Reads the setup files into `settings` and sets the tyre globals (from files
// 1..3) and gStiffSuspension. False when a file is missing (fatal raised).
bool LoadSetupFiles(const SetupPaths& paths, const GameConfig& config, CfgList* settings);

// The differential layout of "difimurendszer" (1, 2 or any other value).
struct DiffLayout {
  int32_t value = 0;
  int32_t code = SETUP_FREE_WHEELS_NONE;  // first wheel outside the tree
  int32_t treeWheelCount = 4;             // wheels the tree holds
};

// The readers below take the merged settings. Each checks its values; a bad
// one is fatal naming the file that set it (the last of `paths` holding the
// key) and the reader returns false.

// Body, engine and brake values. The inertia factors in the record are the
// model files' ones (the defaults of "tetax|y|z"); the driver point range is
// clamped to the record's pointCount.
bool ReadBodySetup(const CfgList& settings, const SetupPaths& paths, const GameConfig& config,
                   CarPhysicsRecord* car);
// Gears 1..gearCount, reverse (negative), low range and the automatic shift
// points; an automatic gearbox starts in first. Other ratios keep theirs.
bool ReadGearSetup(const CfgList& settings, const SetupPaths& paths, Gearbox* gearbox);
// Refuses a wheel count that is odd or too small for the layout.
bool ReadDiffLayout(const CfgList& settings, const SetupPaths& paths, int32_t wheelCount,
                    DiffLayout* layout);
// Links the three differential nodes and the wheels of the layout.
void BuildDiffTree(const DiffLayout& layout, CarPhysicsRecord* car);
// One wheel's size, suspension and mount; its position on entry is the
// model position from the model files. Reads gTyreRadiusFactor.
void ReadWheelSetup(const CfgList& settings, int32_t index, const CarPhysicsRecord& car,
                    WheelRecord* wheel);
// The seven engine and clutch curves, the clutch capacity from the torque
// curve and every wheel's two slip curves; false when a file is missing or
// refused (fatal raised). The curves belong to the car and its wheels.
bool LoadSetupCurves(const char* carFolder, const GameConfig& config, CarPhysicsRecord* car);
// Multiplies the body point sets, the box and the point radius.
void ScaleBody(CarPhysicsRecord* car, float factor);

// The whole setup of a car whose model files are loaded, into the car's
// settings store (car->settings, which the car owns). False when a file is
// missing or a value refused (fatal raised).
bool LoadCarSetup(CarPhysicsRecord* car, const char* carFolder, const GameConfig& config);

// The slip curve folder of the race mode, with its trailing separator.
const char* SlipCurveFolder(const GameConfig& config);
