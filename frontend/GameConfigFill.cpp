// The hand-over to the race: FillGameConfig turns the menu's choices into the
// race set-up record just before a race loads. The record heads every replay
// file, so what is written here is what a replay reproduces.
//
// Every catalogue index is checked before it is used: an index outside its
// list gives an empty name (and the weather number 7, unknown).

#include <algorithm>
#include <cstring>
#include <string>

#include "core/CfgList.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Joystick.h"
#include "frontend/FrontEnd.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"

namespace {

// The weather number of a name outside the global list.
constexpr uint8_t kUnknownWeather = WEATHER_CAPACITY;

// Row i of a table whose last index is last, or "" outside it.
template <size_t Rows, size_t Width>
const char* Entry(const char (&table)[Rows][Width], int32_t last, int32_t i) {
  return i >= 0 && i <= last && i < static_cast<int32_t>(Rows) ? table[i] : "";
}

bool Within(int32_t i, int32_t last, int32_t capacity) { return i >= 0 && i <= last && i < capacity; }

// Text into a field with every blank, of the whole field, as '_'.
template <size_t N>
void CopyUnderscored(char (&field)[N], const std::string& text) {
  CopyName(field, text.c_str());
  std::replace(field, field + N, ' ', '_');
}

// A folder name as the record stores it: blanks as underscores.
std::string Underscored(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '_');
  return text;
}

// "<terrain folder>trophies/<track>.cfg", blanks as underscores.
std::string EventPath(const TerrainRecord& terrain, int32_t track) {
  return Underscored(std::string(terrain.folder) + "trophies/" + terrain.tracks[track].name) + ".cfg";
}

// The HUD mini-map of a single-player terrain.
std::string MapPath(const TerrainRecord& terrain) {
  return Underscored(std::string(terrain.folder) + "textures/" + terrain.longName) + ".map";
}

// "<long name>/single" or "/multi", blanks as underscores.
std::string CarFolder(const char* longName, bool network) {
  return Underscored(longName) + (network ? "/multi" : "/single");
}

// Names equal as the file layer finds them: any case, either separator.
bool SameName(const char* stored, const std::string& known) {
  std::string a(stored), b(known);
  std::replace(a.begin(), a.end(), '\\', '/');
  std::replace(b.begin(), b.end(), '\\', '/');
  return StrEqualNoCase(a.c_str(), b.c_str());
}

// A vehicle with empty lists, for an index outside the catalogue.
const VehicleRecord kNoVehicle = [] {
  VehicleRecord v{};
  v.lastEngine = v.lastTransmission = v.lastPaint = -1;
  v.lastFrontDifferential = v.lastRearDifferential = v.lastTyre = -1;
  return v;
}();

const char* EngineName(const VehicleRecord& v, int32_t i) {
  return Within(i, v.lastEngine, ENGINE_CAPACITY) ? v.engines[i].name : "";
}

const char* PaintFolder(const VehicleRecord& v, int32_t i) {
  return Within(i, v.lastPaint, PAINT_CAPACITY) ? v.paints[i].folder : "";
}

// A text of a fixed field that may lack its terminator.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace

void FrontEnd::FillGameConfig() {
  GameConfig& config = gGameConfig;
  const bool network = config.multiCar != 0;
  const bool tutorial = !network && gameMode == MODE_TUTORIAL;
  const int32_t lastTerrain = singleTerrainCount + lastNetTerrain;
  const auto option = [this](int id) { return static_cast<uint8_t>(optionValues[id]); };

  // The index of a weather name in the global list; 7 when it is not there.
  const auto weatherNumber = [this](const char* name) {
    for (int i = 0; i < WEATHER_CAPACITY; ++i) {
      if (name[0] != '\0' && std::strcmp(weathers[i].name, name) == 0) return static_cast<uint8_t>(i);
    }
    return kUnknownWeather;
  };
  const auto eventPath = [&](int32_t t, int32_t c) {
    const bool known = Within(t, lastTerrain, TERRAIN_CAPACITY) && Within(c, terrains[t].lastTrack, TRACK_CAPACITY);
    CopyName(config.trackConfigPath, known ? EventPath(terrains[t], c).c_str() : "");
  };

  config.gameModeType = gameMode;
  if (!network) {
    const int32_t t = currentSingleTerrain;
    const bool known = Within(t, lastSingleTerrain, TERRAIN_CAPACITY);
    const TerrainRecord& terrain = terrains[known ? t : 0];
    eventPath(known ? t : -1, terrain.currentTrack);
    CopyName(config.textureMapPath, known ? MapPath(terrain).c_str() : "");
    config.weather = tutorial ? 0
                              : known ? weatherNumber(Entry(terrain.weathers, terrain.lastWeather,
                                                            terrain.currentWeather))
                                      : kUnknownWeather;
    config.timeOfDay = tutorial ? 1 : static_cast<uint8_t>(known ? terrain.currentTime : 1);
  } else {
    const int32_t t = static_cast<int8_t>(gNetGameInfo.terrain);
    const int32_t c = static_cast<int8_t>(gNetGameInfo.track);
    eventPath(t, c);
    // All machines need the same weather: the record's terrain names it.
    config.weather = Within(t, lastTerrain, TERRAIN_CAPACITY)
                         ? weatherNumber(Entry(terrains[t].weathers, terrains[t].lastWeather,
                                               static_cast<int8_t>(gNetGameInfo.weather)))
                         : kUnknownWeather;
    config.timeOfDay = 1;
    config.isHost = isHost;
    config.localSlot = static_cast<uint8_t>(localPlayerId);
    for (int p = 0; p < GAMECONFIG_PLAYERS; ++p) {
      const ClientRequest& record = gNetGameInfo.players[p];
      GameConfigPlayer& player = config.players[p];
      const VehicleRecord& v =
          Within(record.vehicle, lastVehicle, VEHICLE_CAPACITY) ? vehicles[record.vehicle] : kNoVehicle;
      CopyName(player.name, FieldText(record.name).c_str());
      CopyUnderscored(player.carName, v.longName);
      const std::string carName = std::string(player.carName) + "/Multi/";
      CopyName(player.carName, carName.c_str());
      CopyName(player.colourName, PaintFolder(v, record.paint));
      CopyUnderscored(player.engineName, EngineName(v, record.engine));
      // The lobby's players are people; the load adds the computer players.
      player.isComputer = 0;
    }
  }

  const int32_t vehicleIndex = network ? currentNetVehicle : currentSingleVehicle;
  const VehicleRecord& v =
      Within(vehicleIndex, lastVehicle, VEHICLE_CAPACITY) ? vehicles[vehicleIndex] : kNoVehicle;
  CopyName(config.carName, CarFolder(tutorial ? kTutorialVehicle : v.longName, network).c_str());
  config.frontDifferential = tutorial ? 2 : static_cast<uint8_t>(v.currentFrontDifferential);
  config.rearDifferential = tutorial ? 2 : static_cast<uint8_t>(v.currentRearDifferential);
  config.tyreType = static_cast<uint8_t>(v.currentTyre);
  config.suspension = static_cast<uint8_t>(v.frontSuspension);
  config.stiffSuspension = static_cast<uint8_t>(v.rearSuspension);
  config.crash = network ? 1 : v.crash;
  if (tutorial) {
    config.manualGearbox = 0;
    config.automaticClutch = 1;
  } else {
    const int32_t value = Within(v.currentTransmission, v.lastTransmission, TRANSMISSION_CAPACITY)
                              ? v.transmissions[v.currentTransmission].value
                              : 0;
    config.manualGearbox = static_cast<uint8_t>(value);
    config.automaticClutch = config.manualGearbox == 0 ? 1 : option(5);
  }
  CopyName(config.colourName, tutorial ? kTutorialPaint : PaintFolder(v, v.currentPaint));
  CopyUnderscored(config.engineName, tutorial ? kTutorialEngine : EngineName(v, v.currentEngine));

  CopyName(config.playerName, playerName);
  const bool hasOutfit = Within(outfit, lastOutfit, OUTFIT_CAPACITY);
  const OutfitRecord& o = outfits[hasOutfit ? outfit : 0];
  const auto colourFolder = [&](int32_t i) {
    return hasOutfit && Within(i, o.lastColour, OUTFIT_COLOUR_CAPACITY) ? o.colours[i].folder : "";
  };
  CopyName(config.driverCloth, colourFolder(o.driverColour));
  CopyName(config.coDriverCloth, colourFolder(o.coDriverColour));
  config.driverFemale = static_cast<uint8_t>(driverFemale);
  config.coDriverFemale = static_cast<uint8_t>(coDriverFemale);

  config.screenHeight = ResolutionHeight(Entry(resolutions, lastResolution, optionValues[7]));
  config.farPlane = Within(optionValues[8], lastViewDistance, OPTION_LIST_CAPACITY)
                        ? viewDistances[optionValues[8]].farPlane
                        : 0.0f;
  config.wheelForceLimit = option(1);
  config.reality = option(0);
  config.ghostCar = option(3);
  config.spareSwitch = option(4);
  config.measure = option(6);
  config.noDenting = optionValues[2] == 0 ? 1 : 0;
  config.DynamicTextures = 0;
  config.carDetail = option(10);
  config.detailB = option(11);
  config.detailC = option(12);
  config.TxtSize = network ? 0 : option(13);
  config.textureQuality = option(14);
  config.shadow = static_cast<uint8_t>(shadowSetting);
  config.colourDepth = option(15);
  config.soundMode = option(20);
  std::copy(keyBindings.code, keyBindings.code + KEY_BINDING_COUNT, config.keyBindings);

  gForceFeedbackEnabled = optionValues[64];
  if (gJoystickManager != nullptr) {
    if (gForceFeedbackEnabled != 0) {
      gJoystickManager->CreateEffects();
    } else {
      gJoystickManager->ReleaseEffects();
    }
  }
}

const char* FrontEnd::ReplayChoicesProblem(const GameConfig& config) const {
  const char* const names[] = {config.carName, config.engineName, config.colourName,
                               config.trackConfigPath, config.textureMapPath};
  for (const char* name : names) {
    if (DataNameProblem(name) != nullptr) return "a name that is not a plain name inside the data folder";
  }
  for (const char* cloth : {config.driverCloth, config.coDriverCloth}) {
    if (cloth[0] != '\0' && DataNameProblem(cloth) != nullptr) {
      return "an outfit that is not a plain name inside the data folder";
    }
  }
  const VehicleRecord* vehicle = nullptr;
  for (int32_t i = 0; i <= lastVehicle && i < VEHICLE_CAPACITY && vehicle == nullptr; ++i) {
    if (SameName(config.carName, CarFolder(vehicles[i].longName, false))) vehicle = &vehicles[i];
  }
  if (vehicle == nullptr) return "its car is not in the catalogue";
  bool engine = false, paint = false;
  for (int32_t i = 0; i <= vehicle->lastEngine && i < ENGINE_CAPACITY; ++i) {
    engine = engine || SameName(config.engineName, Underscored(vehicle->engines[i].name));
  }
  for (int32_t i = 0; i <= vehicle->lastPaint && i < PAINT_CAPACITY; ++i) {
    paint = paint || SameName(config.colourName, vehicle->paints[i].folder);
  }
  if (!engine) return "its engine is not one of its car's";
  if (!paint) return "its paint is not one of its car's";
  const TerrainRecord* terrain = nullptr;
  for (int32_t t = 0; t <= lastSingleTerrain && t < TERRAIN_CAPACITY && terrain == nullptr; ++t) {
    for (int32_t c = 0; c <= terrains[t].lastTrack && c < TRACK_CAPACITY; ++c) {
      if (SameName(config.trackConfigPath, EventPath(terrains[t], c))) terrain = &terrains[t];
    }
  }
  if (terrain == nullptr) return "its event is not in the catalogue";
  if (!SameName(config.textureMapPath, MapPath(*terrain))) return "its map is not its event's";
  for (const char* cloth : {config.driverCloth, config.coDriverCloth}) {
    bool known = cloth[0] == '\0';
    for (int32_t o = 0; o <= lastOutfit && o < OUTFIT_CAPACITY && !known; ++o) {
      for (int32_t i = 0; i <= outfits[o].lastColour && i < OUTFIT_COLOUR_CAPACITY; ++i) {
        known = known || SameName(cloth, outfits[o].colours[i].folder);
      }
    }
    if (!known) return "its outfit colour is not in the catalogue";
  }
  return nullptr;
}
