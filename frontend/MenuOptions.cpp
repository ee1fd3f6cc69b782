// The option fields of the menu screens: FrontEnd::ChangeOption steps the
// setting of the cursor item's field (its arrows, or the key captured by the
// menu loop), FrontEnd::WriteOptionValues writes every field's value text,
// bars and arrows for the screen drawing.
//
// An OptionId names one setting: an option value, a choice of the catalogue
// (vehicle and its parts, terrain, track, outfit, figure), a byte of the
// network game or a key binding; 129..254 stand for the id - 128. Steps
// never wrap: at either end a step does nothing and the arrow on that side
// is hidden. Every index read from the profile or the network game is
// checked before it names an entry.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/CdPlayer.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "platform/Mp3Library.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"

namespace {

enum : int {
  DIRECTION_DOWN = 0,
  DIRECTION_UP = 1,
  STORE_CAPTURED_KEY = 247,
  LABELLED_ID_FIRST = 129,  // 129..254 stand for id - 128
  LABELLED_ID_LAST = 254,
  CAR_DATA_FIRST = 256,
  CAR_DATA_LAST = 262,
  KEY_ID_FIRST = 36,
  KEY_ID_LAST = 55,
  NAME_INPUT_LIMIT = 10,   // characters of a typed team, player or co-driver name
  CAR_DATA_BAR_LIMIT = 28, // rows 256..259; 260..262 have none
  CD_FAILED_MESSAGE = 6,
  SPRITE_BOX_FILL = 33,
  SPRITE_BOX_BORDER = 49,
};

// The key-capture box, queued over the field.
constexpr float CAPTURE_BOX_OFFSET = 80.0f;
constexpr float CAPTURE_BOX_WIDTH = 144.0f;
constexpr float CAPTURE_BOX_HEIGHT = 40.0f;
constexpr int CAPTURE_TEXT_BOX = 150;
constexpr float CAPTURE_DEPTH = 14.0f;

// How a field's value moves.
enum class Rule {
  NONE,      // shown, never changed
  RANGE,     // low..high in steps of `step`
  DOUBLING,  // low..high, doubling up and halving down
  SKIP,      // to the next or previous eligible entry
};

// Where a field's value lives, how it moves and the names it shows.
struct Slot {
  Rule rule = Rule::NONE;
  int32_t* word = nullptr;
  uint8_t* byte = nullptr;
  int32_t low = 0;
  int32_t high = -1;
  int32_t step = 1;
  const char* names = nullptr;  // entry i at names + i * stride, for i in 0..namesLast
  size_t stride = 0;
  int32_t namesLast = -1;
  const char* format = nullptr;  // the value as a number, when there are no names
  int skipId = -1;               // the OptionId whose entries SKIP tests

  int32_t Get() const { return word != nullptr ? *word : byte != nullptr ? *byte : 0; }
  void Set(int32_t value) const {
    if (word != nullptr) *word = value;
    if (byte != nullptr) *byte = static_cast<uint8_t>(value);
  }
  const char* Name(int32_t i) const {
    return names != nullptr && i >= 0 && i <= namesLast ? names + stride * static_cast<size_t>(i) : nullptr;
  }
};

int32_t LastWithin(int32_t last, size_t capacity) {
  return std::min(last, static_cast<int32_t>(capacity) - 1);
}

Slot Range(int32_t* value, int32_t low, int32_t high) {
  Slot s;
  s.rule = Rule::RANGE;
  s.word = value;
  s.low = low;
  s.high = high;
  return s;
}

// A value that indexes a table of names.
template <size_t Rows, size_t Width>
Slot List(int32_t* value, const char (&names)[Rows][Width], int32_t last) {
  Slot s = Range(value, 0, LastWithin(last, Rows));
  s.names = names[0];
  s.stride = Width;
  s.namesLast = s.high;
  return s;
}

// A value that indexes records whose name field is `name` of the first one.
template <typename Record, size_t Rows>
Slot Records(int32_t* value, const Record (&records)[Rows], const char* name, int32_t last) {
  Slot s = Range(value, 0, LastWithin(last, Rows));
  s.names = name;
  s.stride = sizeof(Record);
  s.namesLast = s.high;
  return s;
}

// An on/off value shown with the "Check" texts.
Slot Switch(FrontEnd& fe, int32_t* value) {
  Slot s = List(value, fe.checks, fe.lastCheck);
  s.low = 0;
  s.high = 1;
  return s;
}

Slot Number(int32_t* value, int32_t low, int32_t high, const char* format) {
  Slot s = Range(value, low, high);
  s.format = format;
  return s;
}

Slot Skipping(Slot s, int id) {
  s.rule = Rule::SKIP;
  s.skipId = id;
  return s;
}

Slot Fixed(Slot s) {
  s.rule = Rule::NONE;
  return s;
}

bool Valid(int32_t i, int32_t last, int32_t capacity) { return i >= 0 && i <= last && i < capacity; }

// The vehicle the car fields (22..29, 256..262) show: the network one in a
// network game; nullptr outside the catalogue.
VehicleRecord* ChosenVehicle(FrontEnd& fe) {
  const int32_t v = gGameConfig.multiCar != 0 ? fe.currentNetVehicle : fe.currentSingleVehicle;
  return Valid(v, fe.lastVehicle, VEHICLE_CAPACITY) ? &fe.vehicles[v] : nullptr;
}

TerrainRecord* SingleTerrain(FrontEnd& fe, int32_t t) {
  return Valid(t, fe.lastSingleTerrain, TERRAIN_CAPACITY) ? &fe.terrains[t] : nullptr;
}

// The terrain of the network game's record; nullptr outside the network terrains.
TerrainRecord* NetTerrain(FrontEnd& fe) {
  const int32_t t = gNetGameInfo.terrain;
  const bool net = t >= fe.singleTerrainCount && t <= fe.singleTerrainCount + fe.lastNetTerrain;
  return net && t < TERRAIN_CAPACITY ? &fe.terrains[t] : nullptr;
}

const TrackRecord* TrackOf(const TerrainRecord& terrain, int32_t c) {
  return Valid(c, terrain.lastTrack, TRACK_CAPACITY) ? &terrain.tracks[c] : nullptr;
}

// A track the current game mode can race.
bool Raceable(const TerrainRecord& terrain, int32_t c, uint8_t mode) {
  const TrackRecord* track = TrackOf(terrain, c);
  return track != nullptr && track->enabled != 0 && track->type == mode;
}

OutfitRecord* ChosenOutfit(FrontEnd& fe) {
  return Valid(fe.outfit, fe.lastOutfit, OUTFIT_CAPACITY) ? &fe.outfits[fe.outfit] : nullptr;
}

// Entry i of the field `id` may be chosen (SKIP fields).
bool Eligible(FrontEnd& fe, int id, int32_t i) {
  const VehicleRecord* v = ChosenVehicle(fe);
  switch (id) {
    case 21: return fe.vehicles[i].enabled != 0;
    case 22: return v->engines[i].available != 0;
    case 26: return v->frontDifferentials[i].available != 0;
    case 27: return v->rearDifferentials[i].available != 0;
    case 28: return v->tyres[i].available != 0;
    case 32: return Raceable(fe.terrains[i], fe.terrains[i].currentTrack, fe.gameMode);
    case 33: return Raceable(fe.terrains[fe.currentSingleTerrain], i, fe.gameMode);
    case 74: {
      const TrackRecord* track = TrackOf(fe.terrains[i], fe.bestTimesTrack[i]);
      return track != nullptr && track->enabled != 0;
    }
    case 75: return fe.terrains[fe.bestTimesTerrain].tracks[i].enabled != 0;
    default: return false;
  }
}

// The nearest eligible entry below (direction down) or above the value; -1
// when there is none.
int32_t NextEligible(FrontEnd& fe, const Slot& s, int direction) {
  const int32_t delta = direction == DIRECTION_UP ? 1 : -1;
  for (int32_t i = s.Get() + delta; i >= s.low && i <= s.high; i += delta) {
    if (Eligible(fe, s.skipId, i)) return i;
  }
  return -1;
}

// A vehicle part list: in single player only the available entries count.
template <typename Record, size_t Rows>
Slot Part(int32_t* value, const Record (&records)[Rows], int32_t last, int id) {
  Slot s = Records(value, records, records[0].name, last);
  return gGameConfig.multiCar != 0 ? s : Skipping(s, id);
}

Slot VehicleSlot(FrontEnd& fe, int id) {
  VehicleRecord* v = ChosenVehicle(fe);
  if (v == nullptr) return Slot();
  switch (id) {
    case 22: return Part(&v->currentEngine, v->engines, v->lastEngine, id);
    case 23: return Records(&v->currentPaint, v->paints, v->paints[0].name, v->lastPaint);
    case 24:
      return Records(&v->currentTransmission, v->transmissions, v->transmissions[0].name,
                     v->lastTransmission);
    case 25: return List(&v->rearSuspension, fe.suspensions, fe.lastSuspension);
    case 26: return Part(&v->currentFrontDifferential, v->frontDifferentials, v->lastFrontDifferential, id);
    case 27: return Part(&v->currentRearDifferential, v->rearDifferentials, v->lastRearDifferential, id);
    case 28: return Part(&v->currentTyre, v->tyres, v->lastTyre, id);
    default: return List(&v->frontSuspension, fe.suspensions, fe.lastSuspension);  // 29
  }
}

Slot TerrainSlot(FrontEnd& fe, int id) {
  const bool championship = fe.gameMode == MODE_CHAMPIONSHIP;
  if (id == 32) {
    return Skipping(Records(&fe.currentSingleTerrain, fe.terrains, fe.terrains[0].longName,
                            fe.lastSingleTerrain),
                    id);
  }
  TerrainRecord* t = SingleTerrain(fe, fe.currentSingleTerrain);
  if (t == nullptr) return Slot();
  if (id == 33) return Skipping(Records(&t->currentTrack, t->tracks, t->tracks[0].name, t->lastTrack), id);
  // Weather and time of a championship event are the championship's.
  Slot s = id == 34 ? List(&t->currentWeather, t->weathers, t->lastWeather)
                    : Records(&t->currentTime, fe.times, fe.times[0].name, fe.lastTime);
  if (id == 35) s.high = TIME_CAPACITY - 1;
  return championship ? Fixed(s) : s;
}

Slot PersonSlot(FrontEnd& fe, int id) {
  switch (id) {
    case 31: return Records(&fe.outfit, fe.outfits, fe.outfits[0].name, fe.lastOutfit);
    case 67: case 71: {
      // The figure flag: 0 man, 1 woman.
      Slot s = List(id == 67 ? &fe.driverFemale : &fe.coDriverFemale, fe.sexes, fe.lastSex);
      s.high = std::min(s.high, 1);
      return s;
    }
    case 69: case 73:
      return Records(id == 69 ? &fe.personValue1 : &fe.personValue2, fe.figures, fe.figures[0].name,
                     fe.lastFigure);
    default: {  // 68, 72: the outfit's colours
      OutfitRecord* o = ChosenOutfit(fe);
      if (o == nullptr) return Slot();
      return Records(id == 68 ? &o->driverColour : &o->coDriverColour, o->colours, o->colours[0].name,
                     o->lastColour);
    }
  }
}

Slot NetSlot(FrontEnd& fe, int id) {
  Slot s;
  switch (id) {
    case 59: {
      TerrainRecord* t = NetTerrain(fe);
      if (t == nullptr) return s;
      s = List(nullptr, t->weathers, t->lastWeather);
      s.byte = &gNetGameInfo.weather;
      return s;
    }
    case 60: return Number(&gNetGameInfo.maxPlayers, 1, 4, "%i");
    case 61:
      s = Number(&gNetGameInfo.rallyLaps, 1, 32, "%i");
      s.rule = Rule::DOUBLING;
      return s;
    case 63:
      s = Number(&gNetGameInfo.fragLimit, 10, 100, "%i");
      s.step = 10;
      return s;
    case 65: return Records(&fe.currentNetVehicle, fe.vehicles, fe.vehicles[0].longName, fe.lastVehicle);
    default:  // 76
      return Number(&fe.optionValues[76], 0, gNetGameInfo.maxPlayers - 1, "%i");
  }
}

// The slot of every id that steps by a rule; ids handled on their own (text
// inputs, key bindings, the network track, fixed texts, car data) get none.
Slot SlotOf(FrontEnd& fe, int id) {
  int32_t* value = id >= 0 && id < OPTION_VALUE_COUNT ? &fe.optionValues[id] : nullptr;
  switch (id) {
    case 0: return List(value, fe.reality, fe.lastReality);
    case 1: case 3: case 4: case 5: case 9: case 16: case 17: case 64: case 77:
      return Switch(fe, value);
    case 2: return Fixed(Switch(fe, value));
    case 6: return List(value, fe.measures, fe.lastMeasure);
    case 7: return List(value, fe.resolutions, fe.lastResolution);
    case 8: return Records(value, fe.viewDistances, fe.viewDistances[0].name, fe.lastViewDistance);
    case 10: case 11: case 12: return List(value, fe.details, fe.lastDetail);
    case 13: return List(value, fe.textureSizes, fe.lastTextureSize);
    case 14: return List(value, fe.filterings, fe.lastFiltering);
    case 15: return List(value, fe.colourDepths, fe.lastColourDepth);
    case 18: return List(value, fe.stereo, fe.lastStereo);
    case 19: case 78: return Number(value, 1, 10, "%i / 10");
    case 20: return List(value, fe.sound3D, fe.lastSound3D);
    case 21:
      return Skipping(Records(&fe.currentSingleVehicle, fe.vehicles, fe.vehicles[0].longName, fe.lastVehicle),
                      id);
    case 22: case 23: case 24: case 25: case 26: case 27: case 28: case 29: return VehicleSlot(fe, id);
    case 31: case 67: case 68: case 69: case 71: case 72: case 73: return PersonSlot(fe, id);
    case 32: case 33: case 34: case 35: return TerrainSlot(fe, id);
    case 59: case 60: case 61: case 63: case 65: case 76: return NetSlot(fe, id);
    case 74:
      return Skipping(Records(&fe.bestTimesTerrain, fe.terrains, fe.terrains[0].longName, fe.lastSingleTerrain),
                      id);
    case 75: {
      TerrainRecord* t = SingleTerrain(fe, fe.bestTimesTerrain);
      if (t == nullptr) return Slot();
      return Skipping(Records(&fe.bestTimesTrack[fe.bestTimesTerrain], t->tracks, t->tracks[0].name, t->lastTrack),
                      id);
    }
    default: return Slot();
  }
}

// The value one step on; false when the value is at that end.
bool Stepped(FrontEnd& fe, const Slot& s, int direction, int32_t* next) {
  const int32_t v = s.Get();
  const bool up = direction == DIRECTION_UP;
  if (s.high < s.low) return false;
  switch (s.rule) {
    case Rule::RANGE:
      if (up ? v >= s.high : v <= s.low) return false;
      *next = up ? std::max(v + s.step, s.low) : std::min(v - s.step, s.high);
      *next = std::clamp(*next, s.low, s.high);
      return true;
    case Rule::DOUBLING:
      if (up ? v >= s.high : v <= s.low) return false;
      *next = std::clamp(up ? v * 2 : v / 2, s.low, s.high);
      return true;
    case Rule::SKIP:
      *next = NextEligible(fe, s, direction);
      return *next >= 0;
    default: return false;
  }
}

// --- The network game's track: every track of the mode on every network
// terrain, in terrain order, as one list.

int32_t NetTrackKey(int32_t terrain, int32_t track) { return terrain * TRACK_CAPACITY + track; }

// The next (or previous) track of the mode from the record's; false when
// there is none.
bool NextNetTrack(FrontEnd& fe, int direction, int32_t* terrain, int32_t* track) {
  const int32_t current = NetTrackKey(gNetGameInfo.terrain, gNetGameInfo.track);
  const int32_t first = fe.singleTerrainCount;
  const int32_t last = std::min(fe.singleTerrainCount + fe.lastNetTerrain, TERRAIN_CAPACITY - 1);
  bool found = false;
  for (int32_t t = first; t <= last; ++t) {
    for (int32_t c = 0; c <= fe.terrains[t].lastTrack && c < TRACK_CAPACITY; ++c) {
      if (fe.terrains[t].tracks[c].type != fe.gameMode) continue;
      const int32_t key = NetTrackKey(t, c);
      if (direction == DIRECTION_UP ? key <= current : key >= current) continue;
      *terrain = t;
      *track = c;
      found = true;
      if (direction == DIRECTION_UP) return true;
    }
  }
  return found;
}

// --- Key bindings 36..55.

int BindingOf(int id) {
  if (id <= 43) return id - 36;       // 0..7
  if (id == 44) return 16;
  if (id <= 52) return id - 45 + 8;   // 8..15
  return id - 53 + 17;                // 17..19
}

bool IsKeyField(int id) { return id >= KEY_ID_FIRST && id <= KEY_ID_LAST; }
bool IsNameField(int id) { return id == 30 || id == 66 || id == 70; }

// --- Car data rows 256..262.

// 3 for "Automatic", 4 for "Manual", else 0.
int DifferentialWeight(const char* name) {
  if (std::strcmp(name, "Automatic") == 0) return 3;
  if (std::strcmp(name, "Manual") == 0) return 4;
  return 0;
}

template <size_t Rows>
const char* ChosenName(const AvailableName (&entries)[Rows], int32_t chosen, int32_t last) {
  return Valid(chosen, last, static_cast<int32_t>(Rows)) ? entries[chosen].name : "";
}

int WeatherRating(const FrontEnd& fe, const TerrainRecord& terrain) {
  if (!Valid(terrain.currentWeather, terrain.lastWeather, WEATHER_CAPACITY)) return 0;
  const char* name = terrain.weathers[terrain.currentWeather];
  for (int i = 0; i < WEATHER_CAPACITY; ++i) {
    if (name[0] != '\0' && std::strcmp(fe.weathers[i].name, name) == 0) return fe.weathers[i].rating;
  }
  return 0;
}

void WriteTerrainData(FrontEnd& fe, OptionField& field) {
  const TerrainRecord* t = SingleTerrain(fe, fe.currentSingleTerrain);
  const TrackRecord* track = t != nullptr ? TrackOf(*t, t->currentTrack) : nullptr;
  if (track == nullptr) return;
  if (Valid(track->rating, fe.lastDetailRating, OPTION_LIST_CAPACITY)) {
    CopyName(field.valueText, fe.detailRatings[track->rating]);
  }
  const int timeRating = Valid(t->currentTime, fe.lastTime, TIME_CAPACITY) ? fe.times[t->currentTime].rating : 0;
  field.barCount = std::min(10 * track->rating + WeatherRating(fe, *t) + timeRating + 5,
                            static_cast<int>(CAR_DATA_BAR_LIMIT));
}

void WriteCarData(FrontEnd& fe, OptionField& field, int id) {
  if (id == 256) {
    WriteTerrainData(fe, field);
    return;
  }
  const VehicleRecord* v = ChosenVehicle(fe);
  if (v == nullptr) return;
  if (id <= 259) {
    if (!Valid(v->currentEngine, v->lastEngine, ENGINE_CAPACITY)) return;
    const EngineRecord& e = v->engines[v->currentEngine];
    const int32_t value = id == 257 ? e.weight : id == 258 ? e.torque : e.power;
    std::snprintf(field.valueText, sizeof field.valueText, id == 257 ? "%i kg" : id == 258 ? "%i Nm" : "%i bhp",
                  value);
    // Truncated: weight / 100, torque and power / 10.
    const int32_t bars = id == 257 ? value / 100 : value / 10;
    field.barCount = std::clamp(bars, 0, static_cast<int32_t>(CAR_DATA_BAR_LIMIT));
    return;
  }
  const char* front = ChosenName(v->frontDifferentials, v->currentFrontDifferential, v->lastFrontDifferential);
  const char* rear = ChosenName(v->rearDifferentials, v->currentRearDifferential, v->lastRearDifferential);
  const int32_t a = std::strcmp(rear, "Automatic") == 0 ? 1 : 0;
  const int32_t s1 = v->rearSuspension;
  const int32_t s2 = v->frontSuspension;
  const int32_t t = v->currentTyre;
  const int32_t g = v->currentTransmission;
  switch (id) {
    case 260: field.barCount = 20 + a + (s1 - 1) + t + (s2 - 1); break;
    case 261: field.barCount = 20 + g + a + (s1 - 1) - t + (s2 - 1); break;
    default:
      field.barCount = 20 + DifferentialWeight(front) + DifferentialWeight(rear) + 2 - 2 * s1 + t + 1 - s2;
      break;
  }
}

// The id a field shows: 129..254 stand for the id - 128.
int FieldId(const OptionField& field) {
  return field.id >= LABELLED_ID_FIRST && field.id <= LABELLED_ID_LAST ? field.id - 128 : field.id;
}

// The value text of the fields that do not step by a rule.
const char* SpecialText(FrontEnd& fe, int id) {
  if (IsKeyField(id)) {
    const int code = fe.keyBindings.code[BindingOf(id)];
    return code < KEY_NAME_COUNT ? fe.keyNames[code] : "";
  }
  switch (id) {
    case 30: return fe.teamName;
    case 66: return fe.playerName;
    case 70: return fe.coPlayerName;
    case 56: return fe.netGameName;
    case 57: return fe.netGameLabel;
    case 58: {
      TerrainRecord* t = NetTerrain(fe);
      const TrackRecord* track = t != nullptr ? TrackOf(*t, gNetGameInfo.track) : nullptr;
      return track != nullptr ? track->name : "";
    }
    default: return "";
  }
}

void SetArrow(FrontEnd& fe, MenuScreen& screen, int32_t item, bool shown) {
  if (item < 0 || item >= MENU_ITEM_CAPACITY) return;
  MenuItem& arrow = screen.items[item];
  if (shown) {
    arrow.selectable = 1;
    fe.SetQuadSprite(arrow.sprite + (arrow.highlighted != 0 ? 1 : 0), arrow.firstQuad);
  } else {
    arrow.selectable = 0;
    arrow.highlighted = 0;
    fe.SetQuadSprite(arrow.sprite + 3, arrow.firstQuad);
  }
}

// Whether the value can still go down and up.
void ArrowsOf(FrontEnd& fe, int id, const Slot& s, bool* left, bool* right) {
  int32_t ignored = 0;
  *left = Stepped(fe, s, DIRECTION_DOWN, &ignored);
  *right = Stepped(fe, s, DIRECTION_UP, &ignored);
  if (id == 58) {
    int32_t t = 0, c = 0;
    *left = NextNetTrack(fe, DIRECTION_DOWN, &t, &c);
    *right = NextNetTrack(fe, DIRECTION_UP, &t, &c);
  }
  const bool always = IsKeyField(id) || id == 56 || id == 57 || id == 66 || id == 70 || id == 76;
  if (always) *left = *right = true;
  // The team name is typed once, before the profile is first saved.
  if (id == 30) *left = *right = fe.newProfile != 0;
}

// --- Changes.

void SwitchCdMusic(FrontEnd& fe) {
  if (fe.optionValues[17] == 0) {
    gCdPlayer.Close();
    gCdMusicEnabled = 0;
    return;
  }
  gCdMusicEnabled = 1;
  if (gCdPlayer.Open() == 0) {
    fe.optionValues[17] = 0;
    gCdMusicEnabled = 0;
    fe.ShowMessage(CD_FAILED_MESSAGE);
    return;
  }
  gCdPlayer.Update();
}

// What follows a step of field `id` from the item `item`.
void AfterChange(FrontEnd& fe, int id, const MenuItem& item) {
  switch (id) {
    case 0: fe.SetQuadSprite(item.sprite + 3, item.firstQuad); break;
    case 17: SwitchCdMusic(fe); break;
    case 21: case 32: case 65: case 67: case 69: case 71: case 73: fe.previewModelLoaded = 0; break;
    case 23: case 31: case 33: case 68: case 72: fe.previewSkinLoaded = 0; break;
    default: break;
  }
}

void StepNetTrack(FrontEnd& fe, int direction) {
  int32_t t = 0, c = 0;
  if (!NextNetTrack(fe, direction, &t, &c)) return;
  gNetGameInfo.terrain = static_cast<uint8_t>(t);
  gNetGameInfo.track = static_cast<uint8_t>(c);
  TerrainRecord& terrain = fe.terrains[t];
  fe.currentNetTerrain = t;
  terrain.currentTrack = c;
  // The weather stays one of the terrain's: the race knows no other.
  if (gNetGameInfo.weather > terrain.lastWeather) gNetGameInfo.weather = static_cast<uint8_t>(std::max(terrain.lastWeather, 0));
  fe.previewModelLoaded = 0;
}

// The team (30, new profiles only), player (66) or co-driver (70) name typed
// into the text box; a cancelled box keeps the old name.
void EditName(FrontEnd& fe, int id) {
  if (id == 30 && fe.newProfile == 0) return;
  char* name = id == 30 ? fe.teamName : id == 66 ? fe.playerName : fe.coPlayerName;
  const int prompt = id == 30 ? 5 : id == 66 ? 6 : 7;
  char buffer[GET_TEXT_SIZE] = {};
  CopyName(buffer, name);
  if (!fe.InputText(fe.getTexts[prompt], buffer, NAME_INPUT_LIMIT + 1)) return;
  buffer[NAME_INPUT_LIMIT] = '\0';
  CopyName(name, NAME_SIZE, buffer);
}

// The box that waits for a key: the field's label in green over a blinking
// underscore (the quad before blinkQuad), queued after everything else.
void OpenKeyCapture(FrontEnd& fe, const OptionField& field) {
  const float x = field.x + CAPTURE_BOX_OFFSET;
  const float y = field.y;
  const float w = CAPTURE_BOX_WIDTH;
  const float h = CAPTURE_BOX_HEIGHT;
  fe.PushRect(x, y, w, h, SPRITE_BOX_FILL, CAPTURE_DEPTH);
  fe.PushRect(x, y, w, 1.0f, SPRITE_BOX_BORDER, CAPTURE_DEPTH);
  fe.PushRect(x, y + h - 1.0f, w, 1.0f, SPRITE_BOX_BORDER, CAPTURE_DEPTH);
  fe.PushRect(x, y, 1.0f, h, SPRITE_BOX_BORDER, CAPTURE_DEPTH);
  fe.PushRect(x + w - 1.0f, y, 1.0f, h, SPRITE_BOX_BORDER, CAPTURE_DEPTH);
  fe.DrawText(field.label, x + 2.0f, y + 5.0f, 1, CAPTURE_TEXT_BOX, 1, CAPTURE_DEPTH, 0, 255, 0, 255);
  fe.DrawText("_", x + 2.0f, y + 25.0f, 1, CAPTURE_TEXT_BOX, 1, CAPTURE_DEPTH, 255, 255, 255, 255);
  fe.blinkQuad = fe.quadCount;
  fe.capturingKey = 1;
}

// Direction 0 or 1 on a key-binding field opens the capture; 247 stores the
// captured code.
void StepField(FrontEnd& fe, OptionField& field, const MenuItem& item, int direction) {
  const int id = FieldId(field);
  if (IsKeyField(id)) {
    if (direction == STORE_CAPTURED_KEY) {
      if (fe.keyCode >= 0 && fe.keyCode < KEY_NAME_COUNT) {
        fe.keyBindings.code[BindingOf(id)] = static_cast<uint16_t>(fe.keyCode);
      }
    } else if (direction == DIRECTION_DOWN || direction == DIRECTION_UP) {
      OpenKeyCapture(fe, field);
    }
    return;
  }
  if (direction != DIRECTION_DOWN && direction != DIRECTION_UP) return;
  if (IsNameField(id)) {
    EditName(fe, id);
  } else if (id == 58) {
    StepNetTrack(fe, direction);
  } else {
    const Slot s = SlotOf(fe, id);
    int32_t next = 0;
    if (!Stepped(fe, s, direction, &next)) return;
    s.Set(next);
    LogPrint("FrontEnd: option %d set to %d\n", id, next);
    AfterChange(fe, id, item);
  }
}

// --- Showing.

// Settings that follow the shown value, applied when it differs from the
// last applied: once per change, not once per redraw (a play command
// restarts the music).
void ApplyShownValue(FrontEnd& fe, int id) {
  if (id != 16 && id != 19 && id != 77 && id != 78) return;
  const int32_t value = fe.optionValues[id];
  if (id == 16 && fe.appliedSound != value) {
    gSoundEnabled = value;
    fe.appliedSound = value;
  } else if (id == 19 && fe.appliedEffectsVolume != value) {
    gSoundManager.masterVolume = static_cast<float>(value) * 0.1f;
    fe.appliedEffectsVolume = value;
  }
  // Without a player (outside the menus) the music waits for the next one.
  if (fe.musicPlayer == nullptr) return;
  XA_Player* player = fe.musicPlayer->player;
  if (id == 77 && fe.appliedMenuMusic != value) {
    control_message_send(player, value != 0 ? XA_MSG_COMMAND_PLAY : XA_MSG_COMMAND_STOP);
    fe.appliedMenuMusic = value;
  } else if (id == 78 && fe.appliedMusicVolume != value) {
    control_message_send(player, XA_MSG_COMMAND_OUTPUT_VOLUME, 255, value * 10, 255);
    fe.appliedMusicVolume = value;
  }
}

// A field showing a vehicle, the figures or a terrain keeps its preview
// loaded and turning.
void RequestPreview(FrontEnd& fe, int id) {
  const bool loaded = fe.previewModelLoaded != 0 && fe.previewSkinLoaded != 0;
  switch (id) {
    case 21: case 65:
      if (!loaded) fe.ShowCarPreview(id == 21 ? fe.currentSingleVehicle : fe.currentNetVehicle);
      break;
    case 30:
      if (!loaded) fe.ShowFigurePreviews();
      break;
    case 32: case 58:
      if (!loaded) fe.ShowTerrainPreview();
      break;
    default: return;
  }
  fe.keepRedrawing = 1;
}

void WriteField(FrontEnd& fe, MenuScreen& screen, OptionField& field) {
  const int id = FieldId(field);
  field.valueText[0] = '\0';
  field.barCount = 0;
  if (id >= CAR_DATA_FIRST && id <= CAR_DATA_LAST) {
    WriteCarData(fe, field, id);
    return;
  }
  ApplyShownValue(fe, id);
  const Slot s = SlotOf(fe, id);
  if (const char* name = s.Name(s.Get())) {
    CopyName(field.valueText, name);
  } else if (s.format != nullptr) {
    std::snprintf(field.valueText, sizeof field.valueText, s.format, s.Get());
  } else {
    CopyName(field.valueText, SpecialText(fe, id));
  }
  bool left = false, right = false;
  ArrowsOf(fe, id, s, &left, &right);
  SetArrow(fe, screen, field.leftArrow, left);
  SetArrow(fe, screen, field.rightArrow, right);
  RequestPreview(fe, id);
}

}  // namespace

void FrontEnd::ChangeOption(int direction) {
  MenuScreen* screen = Screen();
  if (screen != nullptr && screen->cursor < screen->ItemCount() && screen->cursor < MENU_ITEM_CAPACITY) {
    const MenuItem& item = screen->items[screen->cursor];
    if (item.optionField < screen->optionFields && item.optionField < OPTION_FIELD_CAPACITY) {
      StepField(*this, screen->fields[item.optionField], item, direction);
    }
  }
  if (gGameConfig.multiCar != 0) UpdatePlayerRecord(false);
}

void FrontEnd::WriteOptionValues() {
  // The fixed switch holds 0 whether or not its field is shown: every
  // screen writes its values before a race can start, so the race always
  // gets raceSwitchF 1.
  optionValues[2] = 0;
  MenuScreen* screen = Screen();
  if (screen == nullptr) return;
  for (int f = 0; f < screen->optionFields && f < OPTION_FIELD_CAPACITY; ++f) {
    WriteField(*this, *screen, screen->fields[f]);
  }
}
