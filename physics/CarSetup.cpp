#include "physics/CarSetup.h"

#include <cmath>
#include <cstdio>

#include "core/GameConfig.h"
#include "core/Log.h"
#include "physics/Curve.h"

float gTyreGrip = 1.0f;
float gTyreSideGrip = 1.0f;
float gTyreRolling = 1.0f;
float gTyreRadiusFactor = 1.0f;
float gStiffSuspension = 0.0f;
float gEngineBrakeFactor = 1.1f;
float gDriveTorqueFactor = 1.1f;

namespace {

const char* const kTyrePrefixes[] = {"UNIVERSAL_", "GRABBER_", "CROSS_", "TRACTOR_", "MILITARY_"};
const char* const kHardnessPrefixes[] = {"SOFT_", "NORMAL_", "HARD_"};

float KeyFloat(const CfgList& settings, const std::string& key, float def) {
  return settings.GetFloat(key.c_str(), def);
}

std::string Numbered(const char* key, int32_t number) { return key + std::to_string(number); }

// The last of the loaded files that sets the key; the car's own setup when
// none does (the default was bad).
std::string FileSetting(const SetupPaths& paths, const char* key) {
  const std::string* order[] = {&paths.engineAutom, &paths.modeTyres, &paths.tyres,
                                &paths.engineSetup};
  for (const std::string* path : order) {
    if (path->empty()) continue;
    CfgList own;
    if (own.Load(path->c_str()) && own.Find(key) != nullptr) return *path;
  }
  return paths.carSetup;
}

bool Refuse(const SetupPaths& paths, const char* key, const char* rule) {
  char text[1200];
  std::snprintf(text, sizeof(text), "Bad car setup in %s: \"%s\" %s",
                FileSetting(paths, key).c_str(), key, rule);
  FatalError(text);
  return false;
}

// A value that must be finite and above 0.
bool Positive(const SetupPaths& paths, const char* key, float value) {
  return (std::isfinite(value) && value > 0.0f) || Refuse(paths, key, "must be above 0");
}

void ReadEngine(const CfgList& settings, EngineState* engine) {
  engine->stallRpm = settings.GetFloat("LEFULLADAS", 400.0f);
  engine->maxRpm = settings.GetFloat("MAXFORDULATSZAM", 5200.0f);
  engine->idleRpm = settings.GetFloat("ALAPJARAT", 800.0f);
  engine->rpm = engine->idleRpm;
  engine->engineInertia = settings.GetFloat("motortehetetlenseg", 2.0f);
}

bool ReadMass(const CfgList& settings, const SetupPaths& paths, CarPhysicsRecord* car) {
  car->mass = settings.GetFloat("tomeg", 1.0f);
  const float teta = settings.GetFloat("teta", 0.21527781f);
  if (!Positive(paths, "tomeg", car->mass) || !Positive(paths, "teta", teta)) return false;
  car->inertia = teta * car->carSize * 1.4f;
  const char* const keys[] = {"tetax", "tetay", "tetaz"};
  float largest = 0.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float value = settings.GetFloat(keys[axis], 1.0f / car->inertiaFactors[axis]);
    if (!Positive(paths, keys[axis], value)) return false;
    car->inertiaFactors[axis] = 1.0f / value;
    if (car->inertiaFactors[axis] > largest) largest = car->inertiaFactors[axis];
  }
  for (float& factor : car->inertiaFactors) factor /= largest;
  car->gyrationRadius = std::sqrt(car->inertia / car->mass);
  return true;
}

// The driver's body points, clamped to the points the car has; an empty
// range when nothing is left.
void ReadDriverPoints(const CfgList& settings, CarPhysicsRecord* car) {
  const int32_t pointCount = car->pointCount;
  const int32_t first = settings.GetInt("emberpontkezd", 0);
  const int32_t count = settings.GetInt("emberpontszam", 0);
  const int32_t clampedFirst = first < 0 ? 0 : first;
  const int32_t last = first + count - 1 < pointCount - 1 ? first + count - 1 : pointCount - 1;
  if (first + count == 0 || count <= 0 || clampedFirst > last) {
    car->driverPointFirst = SETUP_DRIVER_NONE_FIRST;
    car->driverPointLast = SETUP_DRIVER_NONE_LAST;
    return;
  }
  car->driverPointFirst = static_cast<int16_t>(clampedFirst);
  car->driverPointLast = static_cast<int16_t>(last);
}

void ReadShiftPoints(const CfgList& settings, Gearbox* gearbox) {
  gearbox->automatic = static_cast<int32_t>(settings.GetFloat("automatavalto", 0.0f));
  if (gearbox->automatic == 0) return;
  gearbox->gear = 1;
  for (int32_t g = 1; g <= gearbox->gearCount; ++g) {
    gearbox->upshiftAt[g] = KeyFloat(settings, Numbered("felv", g), 1.0f);
    gearbox->downshiftAt[g] = KeyFloat(settings, Numbered("lev", g), 1.0f);
  }
}

// The unit vector of v's projection on the axis; zero when the projection is
// shorter than 1e-10 (a wheel on the centre line has no inward direction).
Vec3 ProjectedUnit(const Vec3& v, const Vec3& axis) {
  Vec3 projected;
  axis.ScaledTo(&projected, v.Dot(axis));
  const float length = projected.Length();
  if (length < 1e-10f) return Vec3{};
  projected.DivideBy(length);
  return projected;
}

// "<car>\engines\<engine>\": the engine's setup files and curves.
std::string EngineFolder(const char* carFolder, const GameConfig& config) {
  return std::string(carFolder) + "\\engines\\" + config.engineName + "\\";
}

float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

}  // namespace

SetupPaths MakeSetupPaths(const char* carFolder, const GameConfig& config) {
  const std::string engine = EngineFolder(carFolder, config);
  SetupPaths paths;
  paths.carSetup = std::string(carFolder) + "\\carsetup.cfg";
  paths.engineSetup = engine + "enginesetup.cfg";
  paths.tyres = "cfg\\kerekek.cfg";
  paths.modeTyres = config.multiCar ? "car\\Settings/Multi/kerekek.cfg"
                                    : "car\\Settings/Single/kerekek.cfg";
  if (config.manualGearbox == 0) paths.engineAutom = engine + "engineautom.cfg";
  return paths;
}

bool LoadSetupFiles(const SetupPaths& paths, const GameConfig& config, CfgList* settings) {
  if (!settings->Load(paths.carSetup.c_str()) || !settings->Load(paths.engineSetup.c_str()) ||
      !settings->Load(paths.tyres.c_str())) {
    return false;
  }
  // Read before the per-mode file: the mode's tyre file does not change them.
  gTyreGrip = gTyreSideGrip = gTyreRolling = 1.0f;
  if (config.tyreType < 5) {
    const std::string tyre = kTyrePrefixes[config.tyreType];
    gTyreGrip = KeyFloat(*settings, tyre + "T", 1.0f);
    gTyreSideGrip = KeyFloat(*settings, tyre + "O", 1.0f);
    gTyreRolling = KeyFloat(*settings, tyre + "G", 1.0f);
  }
  gTyreRadiusFactor = 1.0f;
  if (config.suspension < 3) {
    const std::string hardness = kHardnessPrefixes[config.suspension];
    gTyreGrip *= KeyFloat(*settings, hardness + "T", 1.0f);
    gTyreSideGrip *= KeyFloat(*settings, hardness + "O", 1.0f);
    gTyreRolling *= KeyFloat(*settings, hardness + "G", 1.0f);
    gTyreRadiusFactor = KeyFloat(*settings, hardness + "M", 1.0f);
  }
  gStiffSuspension = config.stiffSuspension != 0 ? 1.0f : 0.0f;
  if (!settings->Load(paths.modeTyres.c_str())) return false;
  return paths.engineAutom.empty() || settings->Load(paths.engineAutom.c_str());
}

bool ReadBodySetup(const CfgList& settings, const SetupPaths& paths, const GameConfig& config,
                   CarPhysicsRecord* car) {
  car->carSize = settings.GetFloat("automeret", 1.0f);
  if (!Positive(paths, "automeret", car->carSize)) return false;
  car->invSizeSquared = 1.0f / (car->carSize * car->carSize);
  ReadEngine(settings, &car->engine);
  car->soundRpm2 = settings.GetFloat("SOUND2", 1.0f);
  car->soundRpm3 = settings.GetFloat("SOUND3", 1.0f);
  // The engine sounds divide by these speeds.
  if (!Positive(paths, "ALAPJARAT", car->engine.idleRpm) ||
      !Positive(paths, "MAXFORDULATSZAM", car->engine.maxRpm) ||
      !Positive(paths, "SOUND2", car->soundRpm2) || !Positive(paths, "SOUND3", car->soundRpm3)) {
    return false;
  }
  if (!ReadMass(settings, paths, car)) return false;
  car->crossSection = settings.GetFloat("keresztmetszet", 1.0f);
  // Truncated into a byte: a value the byte cannot hold has no meaning.
  const float fourWheelDrive = settings.GetFloat("fourwd", 0.0f);
  if (!(fourWheelDrive >= 0.0f && fourWheelDrive < 256.0f)) {
    return Refuse(paths, "fourwd", "must be 0 to 255");
  }
  car->fourWheelDrive = static_cast<uint8_t>(fourWheelDrive);
  car->maxBrakeForce = settings.GetFloat("maxfekero", 1200.0f);
  car->frontBrakeShare = settings.GetFloat("feknyomelol", 0.7f);
  ReadDriverPoints(settings, car);
  car->brakeLimiter =
      static_cast<uint8_t>(config.wheelForceLimit != 0 ? config.wheelForceLimit + 128 : 0);
  car->damageFactors[0] = settings.GetFloat("btor_elol", 1.0f);
  car->damageFactors[1] = settings.GetFloat("btor_teto", 1.0f);
  car->damageFactors[2] = settings.GetFloat("btor_tetov", 1.0f);
  car->handbrakeForce = settings.GetFloat("kezifekero", 1600.0f);
  car->rigidHull = config.crash == 0 ? 1 : 0;
  return true;
}

bool ReadGearSetup(const CfgList& settings, const SetupPaths& paths, Gearbox* gearbox) {
  const float finalDrive = settings.GetFloat("difiattetel", 3.49f);
  if (!Positive(paths, "difiattetel", finalDrive)) return false;
  const int32_t gearCount = settings.GetInt("fokozatok", 1);
  if (gearCount < 1 || gearCount > GEAR_MAX_FORWARD) {
    return Refuse(paths, "fokozatok", "must be 1 to 10");
  }
  gearbox->gearCount = gearCount;
  for (int32_t g = 1; g <= gearCount; ++g) {
    const std::string key = Numbered("attetel", g);
    const float ratio = KeyFloat(settings, key, 10.0f);
    if (!Positive(paths, key.c_str(), ratio)) return false;
    gearbox->ratios[g] = ratio * finalDrive;
  }
  const float reverse = settings.GetFloat("rukverc", 10.0f);
  if (!Positive(paths, "rukverc", reverse)) return false;
  gearbox->ratios[GEAR_REVERSE] = -(reverse * finalDrive);
  gearbox->lowRangeExtra = settings.GetFloat("terepvalto", 1.0f) - 1.0f;
  // Truncated into an int32_t: a value outside its range has no meaning.
  const float automatic = settings.GetFloat("automatavalto", 0.0f);
  if (!(automatic > -2147483648.0f && automatic < 2147483648.0f)) {
    return Refuse(paths, "automatavalto", "must be a number in the int32 range");
  }
  ReadShiftPoints(settings, gearbox);
  return true;
}

bool ReadDiffLayout(const CfgList& settings, const SetupPaths& paths, int32_t wheelCount,
                    DiffLayout* layout) {
  layout->value = settings.GetInt("difimurendszer", 0);
  layout->code = layout->value == 1 ? 4 : (layout->value == 2 ? 6 : SETUP_FREE_WHEELS_NONE);
  layout->treeWheelCount = layout->value == 2 ? 6 : 4;
  if (wheelCount % 2 != 0 || wheelCount < layout->treeWheelCount) {
    return Refuse(paths, "difimurendszer",
                  layout->treeWheelCount == 6 ? "needs an even wheel count of at least 6"
                                              : "needs an even wheel count of at least 4");
  }
  return true;
}

void BuildDiffTree(const DiffLayout& layout, CarPhysicsRecord* car) {
  Differential& root = car->diffs[0];
  Differential& front = car->diffs[1];
  Differential& rear = car->diffs[2];
  root.kind = 0;
  root.links[0].node = &front;
  root.links[1].node = &rear;
  front.kind = 1;
  front.links[0].wheel = &car->wheels[0];
  front.links[1].wheel = &car->wheels[1];
  rear.kind = layout.treeWheelCount == 6 ? 2 : 1;
  for (int32_t link = 0; link < layout.treeWheelCount - 2; ++link) {
    rear.links[link].wheel = &car->wheels[2 + link];
  }
  car->diffLayoutCode = layout.code;
}

void ReadWheelSetup(const CfgList& settings, int32_t index, const CarPhysicsRecord& car,
                    WheelRecord* wheel) {
  wheel->velocity = Vec3{};
  const float r = settings.GetFloat("kereksugar", 3.64f * gModelScale) * car.carSize;
  wheel->radius = r * gTyreRadiusFactor;
  wheel->halfWidth = r * settings.GetFloat("abroncssugar", 0.21f);
  const float inset = settings.GetFloat("kerekbetolas", 0.5f) * wheel->halfWidth;
  wheel->spring = KeyFloat(settings, Numbered("rugoallando", index), 0.012f);
  wheel->damper = KeyFloat(settings, Numbered("lengescsill", index), 0.04f);
  wheel->foreAftOffset = wheel->prevForeAftOffset = 0.0f;
  wheel->lateralOffset = wheel->prevLateralOffset = 0.0f;
  wheel->moveForce = settings.GetFloat("elmozd_ero", 0.055f);
  wheel->moveDamping = settings.GetFloat("elmozd_csill", 0.5f);
  wheel->prevTravel = 0.0f;
  Vec3 m;
  wheel->position.Minus(&m, car.position);
  m.ScaleInPlace(car.carSize);
  m.z -= inset * ProjectedUnit(m, car.axisZ).z;
  // A wheel on the centre line has no lever: its ratio stays 1.
  const float armZ = std::fabs(m.z);
  wheel->leverRatio = armZ > 0.0f ? (armZ + inset) / armZ : 1.0f;
  m.y -= KeyFloat(settings, Numbered("kerekemeles", index), 0.0f) * wheel->radius *
         ProjectedUnit(m, car.axisY).y;
  m.x += settings.GetFloat("kerekhatratolas", 0.0f);
  wheel->mount = m;
  wheel->position = car.position;
  wheel->position.Add(m);
  wheel->prevPosition = wheel->position;
  wheel->mountHeight = wheel->position.y - car.position.y;
  wheel->steerAngle = 0.0f;
  wheel->spinInertia = KeyFloat(settings, Numbered("kerekteta", index), 0.01f);
  wheel->maxLift = wheel->mountHeight + Sign(wheel->mountHeight) *
                                            settings.GetFloat("kerekkimax", 0.0f) * wheel->radius;
  wheel->sideGripFactor = KeyFloat(settings, Numbered("oldcs_szorzo", index), 1.0f);
}

bool LoadSetupCurves(const char* carFolder, const GameConfig& config, CarPhysicsRecord* car) {
  const std::string engine = EngineFolder(carFolder, config);
  struct EngineCurve {
    const char* file;
    Curve* CarPhysicsRecord::*field;
    float low, high;
  };
  const EngineCurve curves[] = {
      {"KerekFek.fv", &CarPhysicsRecord::wheelBrakeCurve, CURVE_NO_VALUE, CURVE_NO_VALUE},
      {"Rugalmassagi.fv", &CarPhysicsRecord::elasticityCurve, CURVE_NO_VALUE, CURVE_NO_VALUE},
      {"Nyomatek.fv", &CarPhysicsRecord::torqueCurve, 0.0f, CURVE_NO_VALUE},
      {"Motorfek.fv", &CarPhysicsRecord::engineBrakeCurve, CURVE_NO_VALUE, CURVE_NO_VALUE},
      {"Kuplung.fv", &CarPhysicsRecord::clutchCurve, CURVE_NO_VALUE, 0.0f},
      {"alt_csusz.fv", &CarPhysicsRecord::clutchSlipCurve, CURVE_NO_VALUE, CURVE_NO_VALUE},
      {"Inditomotor.fv", &CarPhysicsRecord::starterCurve, CURVE_NO_VALUE, CURVE_NO_VALUE},
  };
  for (const EngineCurve& curve : curves) {
    car->*curve.field = new Curve((engine + curve.file).c_str(), curve.low, curve.high);
    if (!(car->*curve.field)->Loaded()) return false;
  }
  car->clutchState.maxTorque = 1.5f * car->torqueCurve->MaxValue();
  const std::string slip = SlipCurveFolder(config);
  for (int32_t i = 0; i < car->wheelCount; ++i) {
    Wheel& wheel = car->wheels[i];
    wheel.slipCurve = new Curve((slip + "kerek_csusz.fv").c_str(), CURVE_NO_VALUE, CURVE_NO_VALUE);
    wheel.sideSlipCurve =
        new Curve((slip + "kerekold_csusz.fv").c_str(), CURVE_NO_VALUE, CURVE_NO_VALUE);
    if (!wheel.slipCurve->Loaded() || !wheel.sideSlipCurve->Loaded()) return false;
  }
  return true;
}

void ScaleBody(CarPhysicsRecord* car, float factor) {
  Vec3* const sets[] = {car->bodyPoints, car->loadedPoints, car->worldPoints};
  for (Vec3* points : sets) {
    for (int32_t i = 0; points != nullptr && i < car->pointCount; ++i) points[i].ScaleInPlace(factor);
  }
  for (float& extent : car->box) extent *= factor;
  car->pointsRadius *= factor;
}

bool LoadCarSetup(CarPhysicsRecord* car, const char* carFolder, const GameConfig& config) {
  const SetupPaths paths = MakeSetupPaths(carFolder, config);
  CfgList& settings = *car->settings;
  DiffLayout layout;
  if (!LoadSetupFiles(paths, config, &settings) ||
      !ReadBodySetup(settings, paths, config, car) ||
      !ReadDiffLayout(settings, paths, car->wheelCount, &layout) ||
      !LoadSetupCurves(carFolder, config, car)) {
    return false;
  }
  for (int32_t i = 0; i < car->wheelCount; ++i) ReadWheelSetup(settings, i, *car, &car->wheels[i]);
  LinkAxlePartners(car->wheels, car->wheelCount);
  BuildDiffTree(layout, car);
  if (!ReadGearSetup(settings, paths, &car->gearbox)) return false;
  gEngineBrakeFactor = settings.GetFloat("mfekszorzo", 1.1f);
  gDriveTorqueFactor = settings.GetFloat("nyomszorzo", 1.1f);
  ScaleBody(car, car->carSize);
  return true;
}

const char* SlipCurveFolder(const GameConfig& config) {
  return config.multiCar ? "car\\Settings\\Multi\\" : "car\\Settings\\Single\\";
}

int CarPhysics::LoadCarSetup(const char* carFolder) {
  ::LoadCarSetup(this, carFolder, gGameConfig);
  return 0;
}
