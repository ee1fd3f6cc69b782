// The game catalogue, read once by the FrontEnd constructor: option lists,
// key names, terrains and their events, driver outfits, vehicles,
// championships and the menu texts.
//
// List values are comma-separated: one entry per piece, no trimming, empty
// pieces kept as empty entries; an empty or missing value is an empty list.
// A list longer than its table and a numbered section beyond the table's
// capacity are cut there and logged. A missing file is the file layer's
// fatal error (the reader then returns nothing and the lists stay empty).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/CfgReader.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "race/GameLogic.h"

namespace {

const char kOptionsFile[] = "Cfg/Options.cfg";
const char kKeysFile[] = "Cfg/Keys.cfg";
const char kDriverFile[] = "Cfg/Driver.cfg";
const char kVehicleFile[] = "Cfg/Vehicle.cfg";
const char kChampionshipFile[] = "Cfg/Championships.cfg";
const char kMenuFile[] = "Cfg/Menu.cfg";
const char kSingleRoot[] = "Terrain/Single/";
const char kNetRoot[] = "Terrain/Multi/";

// A vehicle's LongName plus "/Multi/" must fit the lobby's 25-byte car field.
constexpr size_t kLongNameMaximum = 17;

// Fixed difficulty ratings of the weather list (by weather number) and of
// the times of day.
const uint8_t kWeatherRatings[WEATHER_CAPACITY] = {0, 0, 0, 1, 2, 3, 2};
const uint8_t kTimeRatings[TIME_CAPACITY] = {1, 0, 1, 2};

// Copies text into a field of `size` bytes, cut and zero-terminated.
void CopyText(char* out, size_t size, const char* text) {
  const size_t length = std::min(std::strlen(text), size - 1);
  std::memcpy(out, text, length);
  out[length] = '\0';
}

// Calls store(index, piece) for the pieces of a comma list, up to capacity
// of them; the surplus is logged under `what`. Returns the last index stored,
// -1 for an empty value.
template <typename Store>
int32_t ForEachPiece(const char* value, int capacity, const char* what, Store store) {
  if (value[0] == '\0') return -1;
  int stored = 0;
  int pieces = 0;
  const char* start = value;
  for (;;) {
    const char* comma = std::strchr(start, ',');
    const size_t length = comma != nullptr ? static_cast<size_t>(comma - start) : std::strlen(start);
    if (stored < capacity) {
      char piece[CFG_VALUE_SIZE];
      std::memcpy(piece, start, length);  // a piece is never longer than the value
      piece[length] = '\0';
      store(stored++, static_cast<const char*>(piece));
    }
    ++pieces;
    if (comma == nullptr) break;
    start = comma + 1;
  }
  if (pieces > stored) LogPrint("FrontEnd: %s lists %d entries, %d kept\n", what, pieces, stored);
  return stored - 1;
}

// A list of texts into rows of a char table.
template <size_t Rows, size_t Width>
int32_t ReadTextList(const char* value, char (&table)[Rows][Width], const char* what) {
  return ForEachPiece(value, static_cast<int>(Rows), what,
                      [&](int i, const char* piece) { CopyText(table[i], Width, piece); });
}

uint8_t SingleTrackType(const char* text) {
  if (std::strcmp(text, "Trophy") == 0) return MODE_TROPHY;
  if (std::strcmp(text, "Practice") == 0) return MODE_PRACTICE;
  if (std::strcmp(text, "Trailscout") == 0) return MODE_TRAILSCOUT;
  return MODE_TUTORIAL;
}

uint8_t NetTrackType(const char* text) {
  if (std::strcmp(text, "CatchUp") == 0) return MODE_CATCHUP;
  if (std::strcmp(text, "Destruction") == 0) return MODE_DESTRUCTION;
  if (std::strcmp(text, "FirstToPoint") == 0) return MODE_FIRST_TO_POINT;
  if (std::strcmp(text, "KingOfTheHill") == 0) return MODE_KING_OF_THE_HILL;
  return MODE_OFF_ROAD_RALLY;
}

bool IsEnable(const char* text) { return std::strcmp(text, "ENABLE") == 0; }

// "Key" + number.
std::string Numbered(const char* key, int number) { return key + std::to_string(number); }

}  // namespace

bool FrontEnd::Lookup(const char* file, const char* section, const char* key) {
  CopyText(reader->fileName, sizeof reader->fileName, file);
  CopyText(reader->section, sizeof reader->section, section);
  CopyText(reader->key, sizeof reader->key, key);
  reader->defaultValue[0] = '\0';
  reader->value[0] = '\0';
  return reader->GetValue() != 0;
}

const char* FrontEnd::Value(const char* file, const char* section, const char* key) {
  Lookup(file, section, key);
  return reader->value;
}

void FrontEnd::ReadCatalogue() {
  ReadOptions();
  ReadKeyNames();
  ReadTerrains();
  ReadDrivers();
  ReadVehicles();
  ReadChampionships();
  ReadMenuTexts();
}

void FrontEnd::ReadOptions() {
  const char* s = "Options";
  const char* f = kOptionsFile;
  lastReality = ReadTextList(Value(f, s, "Reality"), reality, "Reality");
  lastStereo = ReadTextList(Value(f, s, "Stereo"), stereo, "Stereo");
  lastSound3D = ReadTextList(Value(f, s, "3DSound"), sound3D, "3DSound");
  lastResolution = ReadTextList(Value(f, s, "Resolution"), resolutions, "Resolution");
  lastDetail = ReadTextList(Value(f, s, "Detail"), details, "Detail");
  lastViewDistance = ForEachPiece(Value(f, s, "DetailIns"), OPTION_LIST_CAPACITY, "DetailIns",
                                  [&](int i, const char* piece) {
                                    CopyText(viewDistances[i].name, DETAIL_INS_NAME_SIZE, piece);
                                  });
  ForEachPiece(Value(f, s, "DetailInsN"), OPTION_LIST_CAPACITY, "DetailInsN",
               [&](int i, const char* piece) {
                 viewDistances[i].farPlane = static_cast<float>(std::atof(piece));
               });
  lastDetailRating = ReadTextList(Value(f, s, "DetailRat"), detailRatings, "DetailRat");
  lastSuspension = ReadTextList(Value(f, s, "DetailSus"), suspensions, "DetailSus");
  lastTextureSize = ReadTextList(Value(f, s, "TxtSize"), textureSizes, "TxtSize");
  lastFiltering = ReadTextList(Value(f, s, "Filtering"), filterings, "Filtering");
  lastShadow = ReadTextList(Value(f, s, "Shadow"), shadows, "Shadow");
  lastColourDepth = ReadTextList(Value(f, s, "Color"), colourDepths, "Color");
  lastMeasure = ReadTextList(Value(f, s, "Measure"), measures, "Measure");
  lastCheck = ReadTextList(Value(f, s, "Check"), checks, "Check");
  lastWeather = ForEachPiece(Value(f, s, "Weather"), WEATHER_CAPACITY, "Weather",
                             [&](int i, const char* piece) {
                               CopyText(weathers[i].name, NAME_SIZE, piece);
                             });
  lastTime = ForEachPiece(Value(f, s, "Time"), TIME_CAPACITY, "Time", [&](int i, const char* piece) {
    CopyText(times[i].name, NAME_SIZE, piece);
  });
  for (int i = 0; i < WEATHER_CAPACITY; ++i) weathers[i].rating = kWeatherRatings[i];
  for (int i = 0; i < TIME_CAPACITY; ++i) times[i].rating = kTimeRatings[i];
}

void FrontEnd::ReadKeyNames() {
  for (int code = 0; code < KEY_NAME_COUNT; ++code) {
    CopyText(keyNames[code], NAME_SIZE, Value(kKeysFile, "Keys", Numbered("Key", code).c_str()));
  }
}

void FrontEnd::ReadTerrains() {
  ImageLoader lister;
  // Folder names of at most 25 characters.
  int found = lister.ListFiles(listing, LISTING_CAPACITY, kSingleRoot, "", 0, NAME_SIZE + 1);
  singleTerrainCount = std::min(found, static_cast<int>(TERRAIN_CAPACITY));
  if (found > singleTerrainCount) {
    LogPrint("FrontEnd: %d single-player terrains, %d kept\n", found, singleTerrainCount);
  }
  for (int i = 0; i < singleTerrainCount; ++i) ReadTerrainFolder(i, kSingleRoot, listing[i], true);
  lastSingleTerrain = singleTerrainCount - 1;

  found = lister.ListFiles(listing, LISTING_CAPACITY, kNetRoot, "", 0, NAME_SIZE + 1);
  const int netCount = std::min(found, TERRAIN_CAPACITY - singleTerrainCount);
  if (found > netCount) LogPrint("FrontEnd: %d network terrains, %d kept\n", found, netCount);
  for (int i = 0; i < netCount; ++i) {
    ReadTerrainFolder(singleTerrainCount + i, kNetRoot, listing[i], false);
  }
  lastNetTerrain = netCount - 1;
}

void FrontEnd::ReadTerrainFolder(int index, const char* root, const char* folderName, bool single) {
  TerrainRecord& t = terrains[index];
  std::snprintf(t.folder, sizeof t.folder, "%s%s/", root, folderName);
  const std::string file = std::string(t.folder) + "terrain.cfg";
  const char* f = file.c_str();
  const char* s = "Terrain";
  CopyText(t.name, NAME_SIZE, Value(f, s, "TerrainName"));
  CopyText(t.longName, NAME_SIZE, Value(f, s, "TerrainLongName"));
  std::string picture = std::string(t.folder) + "Textures/";
  if (single) picture += std::string(t.longName) + ".32a";
  CopyText(t.picture, sizeof t.picture, picture.c_str());
  std::replace(t.picture, t.picture + std::strlen(t.picture), ' ', '_');

  t.lastTrack = ForEachPiece(Value(f, s, "Trophies"), TRACK_CAPACITY, file.c_str(),
                             [&](int i, const char* piece) {
                               CopyText(t.tracks[i].name, NAME_SIZE, piece);
                               t.tracks[i].enabled = single ? 1 : 0;
                             });
  ForEachPiece(Value(f, s, single ? "TrophiesType" : "GameMode"), TRACK_CAPACITY, file.c_str(),
               [&](int i, const char* piece) {
                 t.tracks[i].type = single ? SingleTrackType(piece) : NetTrackType(piece);
               });
  if (single) {
    ForEachPiece(Value(f, s, "Lengths"), TRACK_CAPACITY, file.c_str(),
                 [&](int i, const char* piece) { t.tracks[i].length = std::atoi(piece); });
    ForEachPiece(Value(f, s, "Ratings"), TRACK_CAPACITY, file.c_str(),
                 [&](int i, const char* piece) {
                   t.tracks[i].rating = static_cast<uint8_t>(std::atoi(piece));
                 });
  }
  ForEachPiece(Value(f, s, "TrophiesLongName"), TRACK_CAPACITY, file.c_str(),
               [&](int i, const char* piece) { CopyText(t.tracks[i].longName, NAME_SIZE, piece); });
  t.lastWeather = ReadTextList(Value(f, s, "Weathers"), t.weathers, file.c_str());
  for (int i = 0; i < TIME_CAPACITY; ++i) CopyText(t.times[i], TERRAIN_WEATHER_SIZE, times[i].name);
}

void FrontEnd::ReadDrivers() {
  lastSex = ReadTextList(Value(kDriverFile, "Driver", "Sex"), sexes, "Sex");
  lastFigure = ForEachPiece(Value(kDriverFile, "Driver", "Figure"), DRIVER_LIST_CAPACITY, "Figure",
                            [&](int i, const char* piece) {
                              CopyText(figures[i].name, NAME_SIZE, piece);
                            });
  ForEachPiece(Value(kDriverFile, "Driver", "DirName"), DRIVER_LIST_CAPACITY, "DirName",
               [&](int i, const char* piece) { CopyText(figures[i].folder, NAME_SIZE, piece); });

  int count = 0;
  for (;; ++count) {
    const std::string section = Numbered("Cloth", count);
    if (Value(kDriverFile, section.c_str(), "Colors")[0] == '\0') break;
    if (count == OUTFIT_CAPACITY) {
      LogPrint("FrontEnd: outfits beyond %d ignored\n", count);
      break;
    }
    ReadOutfit(count, section.c_str());
  }
  lastOutfit = count - 1;
}

void FrontEnd::ReadOutfit(int index, const char* section) {
  OutfitRecord& o = outfits[index];
  o.lastColour = ForEachPiece(Value(kDriverFile, section, "Colors"), OUTFIT_COLOUR_CAPACITY, section,
                              [&](int i, const char* piece) {
                                CopyText(o.colours[i].name, NAME_SIZE, piece);
                              });
  ForEachPiece(Value(kDriverFile, section, "DirName"), OUTFIT_COLOUR_CAPACITY, section,
               [&](int i, const char* piece) {
                 const std::string folder = std::to_string(index) + "\\" + piece;
                 CopyText(o.colours[i].folder, NAME_SIZE, folder.c_str());
               });
  CopyText(o.name, NAME_SIZE, Value(kDriverFile, section, "Cloth"));
}

void FrontEnd::ReadVehicles() {
  int count = 0;
  for (;; ++count) {
    const std::string section = Numbered("Car", count);
    if (Value(kVehicleFile, section.c_str(), "Name")[0] == '\0') break;
    if (count == VEHICLE_CAPACITY) {
      LogPrint("FrontEnd: vehicles beyond %d ignored\n", count);
      break;
    }
    if (!ReadVehicle(count, section.c_str())) break;
  }
  lastVehicle = count - 1;
}

bool FrontEnd::ReadVehicle(int index, const char* section) {
  VehicleRecord& v = vehicles[index];
  const char* f = kVehicleFile;
  const char* s = section;
  CopyText(v.name, NAME_SIZE, Value(f, s, "Name"));
  v.enabled = IsEnable(Value(f, s, "Check")) ? 1 : 0;
  v.crash = IsEnable(Value(f, s, "Crash")) ? 1 : 0;
  const char* longName = Value(f, s, "LongName");
  if (std::strlen(longName) > kLongNameMaximum) {
    FatalError("Cfg\\Vehicle.cfg: a LongName is longer than 17 characters");
    return false;
  }
  CopyText(v.longName, NAME_SIZE, longName);
  v.lastEngine = ForEachPiece(Value(f, s, "Engine"), ENGINE_CAPACITY, s, [&](int i, const char* piece) {
    CopyText(v.engines[i].name, NAME_SIZE, piece);
    v.engines[i].available = 1;
  });
  ForEachPiece(Value(f, s, "Weight"), ENGINE_CAPACITY, s,
               [&](int i, const char* piece) { v.engines[i].weight = std::atoi(piece); });
  ForEachPiece(Value(f, s, "Torque"), ENGINE_CAPACITY, s,
               [&](int i, const char* piece) { v.engines[i].torque = std::atoi(piece); });
  ForEachPiece(Value(f, s, "Power"), ENGINE_CAPACITY, s,
               [&](int i, const char* piece) { v.engines[i].power = std::atoi(piece); });
  v.lastTransmission = ForEachPiece(Value(f, s, "Transmission"), TRANSMISSION_CAPACITY, s,
                                    [&](int i, const char* piece) {
                                      CopyText(v.transmissions[i].name, TRANSMISSION_NAME_SIZE, piece);
                                    });
  ForEachPiece(Value(f, s, "TransmissionValue"), TRANSMISSION_CAPACITY, s,
               [&](int i, const char* piece) { v.transmissions[i].value = std::atoi(piece); });
  ForEachPiece(Value(f, s, "DirName"), PAINT_CAPACITY, s,
               [&](int i, const char* piece) { CopyText(v.paints[i].folder, NAME_SIZE, piece); });
  v.lastPaint = ForEachPiece(Value(f, s, "Color"), PAINT_CAPACITY, s, [&](int i, const char* piece) {
    CopyText(v.paints[i].name, NAME_SIZE, piece);
  });
  const auto available = [](AvailableName* table) {
    return [table](int i, const char* piece) {
      CopyText(table[i].name, NAME_SIZE, piece);
      table[i].available = 1;
    };
  };
  v.lastFrontDifferential = ForEachPiece(Value(f, s, "FrontDifferentials"), DIFFERENTIAL_CAPACITY, s,
                                         available(v.frontDifferentials));
  v.lastRearDifferential = ForEachPiece(Value(f, s, "RearDifferentials"), DIFFERENTIAL_CAPACITY, s,
                                        available(v.rearDifferentials));
  v.lastTyre = ForEachPiece(Value(f, s, "Tires"), TYRE_CAPACITY, s, available(v.tyres));
  return true;
}

void FrontEnd::ReadChampionships() {
  int count = 0;
  for (;; ++count) {
    const std::string section = Numbered("ChampionShip", count);
    if (Value(kChampionshipFile, section.c_str(), "Name")[0] == '\0') break;
    if (count == CHAMPIONSHIP_CAPACITY) {
      LogPrint("FrontEnd: championships beyond %d ignored\n", count);
      break;
    }
    ReadChampionship(count, section.c_str());
  }
  lastChampionship = count - 1;
}

bool FrontEnd::FindSingleTrack(const char* name, int* terrain, int* track) const {
  for (int t = 0; t <= lastSingleTerrain; ++t) {
    for (int k = 0; k <= terrains[t].lastTrack; ++k) {
      if (std::strcmp(terrains[t].tracks[k].name, name) == 0) {
        *terrain = t;
        *track = k;
        return true;
      }
    }
  }
  return false;
}

void FrontEnd::ReadChampionship(int index, const char* section) {
  ChampionshipRecord& c = championships[index];
  const char* f = kChampionshipFile;
  CopyText(c.name, NAME_SIZE, Value(f, section, "Name"));
  // Times follow the Trophies list entry by entry, dropped entries included.
  int32_t times[TROPHY_CAPACITY] = {};
  ForEachPiece(Value(f, section, "Times"), TROPHY_CAPACITY, section,
               [&](int i, const char* piece) { times[i] = std::atoi(piece); });
  c.trophyCount = 0;
  ForEachPiece(Value(f, section, "Trophies"), TROPHY_CAPACITY, section,
               [&](int i, const char* piece) {
                 TrophySlot& slot = c.trophies[c.trophyCount];
                 if (!FindSingleTrack(piece, &slot.terrain, &slot.track)) {
                   LogPrint("FrontEnd: %s: no single-player track \"%s\", dropped\n", section, piece);
                   return;
                 }
                 slot.timeOfDay = times[i];
                 if (index == 0) terrains[slot.terrain].tracks[slot.track].enabled = 1;
                 ++c.trophyCount;
               });
  c.unlocked = index == 0 && c.trophyCount > 0 ? 1 : 0;
}

bool FrontEnd::ChampionshipAvailable(int index) const {
  return index >= 0 && index <= lastChampionship && championships[index].unlocked != 0 &&
         championships[index].trophyCount > 0;
}

int FrontEnd::ReadNumberedTexts(const char* section, const char* key, char* table, int width,
                                int capacity) {
  int n = 0;
  for (; Lookup(kMenuFile, section, Numbered(key, n).c_str()); ++n) {
    if (n == capacity) {
      LogPrint("FrontEnd: %s texts beyond %d ignored\n", key, n);
      break;
    }
    CopyText(table + static_cast<size_t>(n) * width, width, reader->value);
  }
  return n;
}

void FrontEnd::ReadMenuTexts() {
  const char* f = kMenuFile;
  lastGetText = ReadNumberedTexts("GetText", "Text", getTexts[0], GET_TEXT_SIZE, GET_TEXT_CAPACITY) - 1;
  lastHeading = ReadNumberedTexts("Heads", "Head", headings[0], MENU_TEXT_SIZE, HEADING_CAPACITY) - 1;
  messageCount = ReadNumberedTexts("Words", "Error", messages[0], MENU_TEXT_SIZE, MESSAGE_CAPACITY);
  lastButtonCaption = ReadTextList(Value(f, "Words", "Buttons"), buttonCaptions, "Buttons");
  CopyText(version, VERSION_SIZE, Value(f, "Version", "Version"));
  CopyText(loadingTitle, LOADING_TITLE_SIZE, Value(f, "Version", "Loading"));
  creditPictureCount = std::max(0, std::atoi(Value(f, "Credit", "TGANum")));
}
