// The hand-over file "Cfg\Restart.Cfg" and the player profiles
// "Saved\<team>.sav": little-endian dumps of the menu's fields in fixed-width
// fields, sized by the catalogue that wrote them.
//
// One field list per file serves the writer and the reader alike
// (TransferProfile, TransferBestTimes), so the two never disagree. The files
// are untrusted: a file whose length is not exactly what the current
// catalogue implies is foreign and read not at all. A text must be printable
// and end within its field, and every value must lie within its range; a
// profile that fails any of these is refused whole (set aside, the defaults
// taken), so none of its values reaches a path or a list, and best-time rows
// that fail them are all reset to their defaults. Both files are saved
// through the file layer's save helper, which keeps the old file when a save
// fails.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "core/Bytes.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "platform/Mp3Library.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"

namespace {

constexpr int32_t kAnyInt = std::numeric_limits<int32_t>::max();
constexpr int32_t kNoInt = std::numeric_limits<int32_t>::min();

// The four fixed holders of the default best-time rows 0..3; row 4 is "Man".
const char* const kDefaultHolders[BEST_TIME_ROWS] = {"Rowan Tesk", "Ilka Marsh", "Pim Dorrel",
                                                     "Vera Quist", "Man"};

// OptionId values in the order of the profile's 25 option words; -1 is the
// shadow setting, which has no option field.
constexpr int kProfileOptions[] = {0,  1,  2,  5,  3,  4,  6,  64, 16, 17, 18, 19, 20,
                                   77, 78, 7,  8,  9,  10, 11, 12, 13, 14, -1, 15};
static_assert(sizeof kProfileOptions / sizeof kProfileOptions[0] == 25, "25 option words");

// Bytes of one championship table in the profile.
constexpr size_t kTableBytes = 2 + 4 + STANDING_ROWS * (NAME_SIZE + 8);
static_assert(kTableBytes == 336, "a championship table is 336 bytes");

const char kSavedFolder[] = "Saved";

// Appends the fields to a byte buffer; ranges are the reader's concern.
class FieldWriter {
 public:
  void Int(const int32_t& value, int32_t = kNoInt, int32_t = kAnyInt) { Put32(uint32_t(value)); }
  void Byte(const uint8_t& value, int32_t = 0, int32_t = 255) { bytes.push_back(value); }
  void Mark(const uint8_t& value) { bytes.push_back(value); }
  void Key(const uint16_t& value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
  }
  // The text up to its terminator, zeros to the field's end.
  void Text(const char* text, size_t width) {
    const size_t length = strnlen(text, width - 1);
    bytes.insert(bytes.end(), text, text + length);
    bytes.insert(bytes.end(), width - length, 0);
  }
  void Zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }
  void Skip(size_t count) { Zeros(count); }
  std::vector<uint8_t> bytes;

 private:
  void Put32(uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
  }
};

// Reads the fields from bytes whose length the caller has checked; a value
// outside [low, high] leaves the field as it was and is counted, and so does
// a damaged text. A trusted reader (of bytes the writer has just made) takes
// every value as it is.
class FieldReader {
 public:
  FieldReader(const uint8_t* bytes, size_t size, bool trusted = false)
      : at_(bytes), end_(bytes + size), trusted_(trusted) {}
  void Int(int32_t& value, int32_t low = kNoInt, int32_t high = kAnyInt) {
    const int32_t read = int32_t(Take(4) ? ReadLe32(at_ - 4) : 0);
    Keep(value, read, low, high);
  }
  void Byte(uint8_t& value, int32_t low = 0, int32_t high = 255) {
    const int32_t read = Take(1) ? at_[-1] : 0;
    Keep(value, read, low, high);
  }
  // A standing row 0..9, or 255 for none.
  void Mark(uint8_t& value) {
    if (!Take(1)) return;
    const uint8_t read = at_[-1];
    if (trusted_ || read < STANDING_ROWS || read == 255) {
      value = read;
    } else {
      ++rejected;
    }
  }
  void Key(uint16_t& value) {
    const int32_t read = Take(2) ? at_[-2] | at_[-1] << 8 : 0;
    Keep(value, read, 0, KEY_NAME_COUNT - 1);
  }
  // Printable characters up to a terminator inside the field, as the writer
  // leaves them; anything else is damage and leaves the text as it was.
  void Text(char* text, size_t width) {
    if (!Take(width)) return;
    const char* field = reinterpret_cast<const char*>(at_ - width);
    const size_t length = strnlen(field, width);
    bool printable = length < width;
    for (size_t i = 0; printable && i < length; ++i) printable = field[i] >= 0x20 && field[i] < 0x7f;
    if (!printable && !trusted_) {
      ++rejected;
      return;
    }
    const size_t kept = std::min(length, width - 1);
    std::memcpy(text, field, kept);
    text[kept] = '\0';
  }
  void Zeros(size_t count) { Take(count); }
  void Skip(size_t count) { Take(count); }
  int rejected = 0;  // values outside their ranges

 private:
  bool Take(size_t count) {
    if (static_cast<size_t>(end_ - at_) < count) {
      at_ = end_;
      ++rejected;
      return false;
    }
    at_ += count;
    return true;
  }
  template <typename T>
  void Keep(T& value, int32_t read, int32_t low, int32_t high) {
    if (trusted_ || (read >= low && read <= high)) {
      value = T(read);
    } else {
      ++rejected;
    }
  }
  const uint8_t* at_;
  const uint8_t* end_;
  bool trusted_;
};

// The best-time rows of every single-player track; the version text
// precedes them and the team name follows.
template <typename Io, typename Menu>
void TransferBestTimes(Io& io, Menu& menu) {
  for (int t = 0; t <= menu.lastSingleTerrain; ++t) {
    auto& terrain = menu.terrains[t];
    for (int k = 0; k <= terrain.lastTrack; ++k) {
      for (auto& row : terrain.tracks[k].bestTimes) {
        io.Text(row.holder, NAME_SIZE);
        io.Int(row.points, 0, kAnyInt);
        io.Int(row.vehicle, 0, VEHICLE_CAPACITY - 1);
      }
    }
  }
}

// The highest stored value of an option of the profile.
int32_t OptionHigh(const FrontEnd& menu, int id) {
  switch (id) {
    case 0: return menu.lastReality;
    case 6: return menu.lastMeasure;
    case 7: return menu.lastResolution;
    case 8: return menu.lastViewDistance;
    case 10: case 11: case 12: return menu.lastDetail;
    case 13: return menu.lastTextureSize;
    case 14: return menu.lastFiltering;
    case 15: return menu.lastColourDepth;
    case 18: return menu.lastStereo;
    case 19: case 78: return 10;  // volumes 1..10
    case 20: return menu.lastSound3D;
    case -1: return menu.lastShadow;
    default: return 1;  // the on/off switches
  }
}

int32_t OptionLow(int id) { return id == 19 || id == 78 ? 1 : 0; }

// A vehicle: its choices with the available bytes of every list entry but
// the last.
template <typename Io, typename Vehicle>
void TransferVehicle(Io& io, Vehicle& v, int32_t lastSuspension) {
  io.Text(v.slotName, NAME_SIZE);
  io.Int(v.currentEngine, 0, v.lastEngine);
  for (int i = 0; i < v.lastEngine; ++i) io.Byte(v.engines[i].available, 0, 1);
  io.Byte(v.enabled, 0, 1);
  io.Int(v.currentTransmission, 0, v.lastTransmission);
  io.Int(v.currentPaint, 0, v.lastPaint);
  io.Int(v.currentFrontDifferential, 0, v.lastFrontDifferential);
  for (int i = 0; i < v.lastFrontDifferential; ++i) io.Byte(v.frontDifferentials[i].available, 0, 1);
  io.Int(v.currentRearDifferential, 0, v.lastRearDifferential);
  for (int i = 0; i < v.lastRearDifferential; ++i) io.Byte(v.rearDifferentials[i].available, 0, 1);
  io.Int(v.currentTyre, 0, v.lastTyre);
  for (int i = 0; i < v.lastTyre; ++i) io.Byte(v.tyres[i].available, 0, 1);
  io.Int(v.rearSuspension, 0, lastSuspension);
  io.Int(v.frontSuspension, 0, lastSuspension);
  io.Int(v.reservedB);
  io.Int(v.reservedA);
}

// Every field of the profile in file order. With tables false the
// championship tables are passed over.
template <typename Io, typename Menu>
void TransferProfile(Io& io, Menu& menu, bool tables) {
  io.Int(menu.currentSingleTerrain, 0, menu.lastSingleTerrain);
  io.Int(menu.reservedProfileValue);
  // Every terrain but the last one of the array (kept as the file has it).
  for (int t = 0; t <= menu.lastSingleTerrain + menu.lastNetTerrain; ++t) {
    auto& terrain = menu.terrains[t];
    io.Int(terrain.currentTime, 0, TIME_CAPACITY - 1);
    io.Int(terrain.currentTrack, 0, terrain.lastTrack);
    io.Int(terrain.currentWeather, 0, terrain.lastWeather);
  }
  io.Int(menu.currentSingleVehicle, 0, menu.lastVehicle);
  io.Int(menu.currentNetVehicle, 0, menu.lastVehicle);
  io.Int(menu.outfit, 0, menu.lastOutfit);
  io.Text(menu.teamName, NAME_SIZE);
  io.Text(menu.playerName, NAME_SIZE);
  io.Int(menu.driverFemale, 0, 1);
  // The figure looks index the Driver list (0 when the catalogue has none).
  const int32_t lastLook = std::max(menu.lastFigure, 0);
  io.Int(menu.personValue1, 0, lastLook);
  // The colours of the chosen outfit (a scratch word when there is none).
  const bool hasOutfit = menu.outfit >= 0 && menu.outfit <= menu.lastOutfit;
  auto& chosen = menu.outfits[hasOutfit ? menu.outfit : 0];
  int32_t scratch = 0;
  io.Int(hasOutfit ? chosen.driverColour : scratch, 0, chosen.lastColour);
  io.Text(menu.coPlayerName, NAME_SIZE);
  io.Int(menu.coDriverFemale, 0, 1);
  io.Int(menu.personValue2, 0, lastLook);
  io.Int(hasOutfit ? chosen.coDriverColour : scratch, 0, chosen.lastColour);
  for (int v = 0; v <= menu.lastVehicle; ++v) TransferVehicle(io, menu.vehicles[v], menu.lastSuspension);
  for (int id : kProfileOptions) {
    auto& value = id < 0 ? menu.shadowSetting : menu.optionValues[id];
    io.Int(value, OptionLow(id), OptionHigh(menu, id));
  }
  io.Byte(menu.gameMode, 0, MODE_COUNT - 1);
  io.Zeros(3);  // the game mode's word: only its first byte means anything
  for (auto& code : menu.keyBindings.code) io.Key(code);
  io.Int(menu.championshipInPlay, 0, menu.lastChampionship);
  io.Int(menu.championshipValue);
  for (int c = 0; c <= menu.lastChampionship; ++c) {
    auto& record = menu.championships[c];
    io.Int(record.stage, 0, record.trophyCount);
    io.Byte(record.unlocked, 0, 1);
    io.Int(record.reserved);
  }
  for (int c = 0; c <= menu.lastChampionship; ++c) {
    if (!tables) {
      io.Skip(kTableBytes);
      continue;
    }
    auto& table = menu.championshipTables[c];
    io.Mark(table.result);
    io.Mark(table.place);
    io.Int(table.prizeMark);
    for (auto& row : table.rows) {
      io.Text(row.name, NAME_SIZE);
      io.Int(row.points);
      io.Int(row.reserved);
    }
  }
}

// The file's bytes; empty when it cannot be opened.
std::vector<uint8_t> ReadFileBytes(const char* path, bool* found) {
  *found = false;
  std::vector<uint8_t> bytes;
  if (path == nullptr || path[0] == '\0') return bytes;
  DataFile* file = TryOpenFile(path, FILE_READ);
  if (file == nullptr) return bytes;
  *found = true;
  int32_t size = 0;
  char* data = ReadWholeFile(file, &size);
  CloseFile(file);
  if (data != nullptr) bytes.assign(data, data + size);
  delete[] data;
  return bytes;
}

bool Save(const char* path, const std::vector<uint8_t>& bytes) {
  if (PlatformSaveFile(path, bytes.data(), bytes.size())) return true;
  LogPrint("FrontEnd: %s not saved, the old file is kept\n", path);
  return false;
}

// Moves a rejected profile aside so that no later save overwrites it and
// the profile lists no longer show it.
void SetAside(const char* path, const std::vector<uint8_t>& bytes) {
  const std::string aside = std::string(path) + ".bad";
  if (PlatformSaveFile(aside.c_str(), bytes.data(), bytes.size())) {
    DELETE_FILE(path);
    LogPrint("FrontEnd: %s is damaged or of another catalogue, renamed %s\n", path, aside.c_str());
  } else {
    LogPrint("FrontEnd: %s is damaged or of another catalogue (not renamed)\n", path);
  }
}

}  // namespace

std::string SafeFileName(const char* teamName) {
  std::string name(teamName, strnlen(teamName, NAME_SIZE - 1));
  if (name.empty()) return "PlayerTeam";
  for (char& c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) != 0 && u < 128) && c != ' ' && c != '-' && c != '_') c = '_';
  }
  return name;
}

std::string FrontEnd::ProfilePath() const {
  return std::string(kSavedFolder) + "\\" + SafeFileName(teamName) + ".sav";
}

std::vector<uint8_t> FrontEnd::RestartBytes() const {
  FieldWriter writer;
  writer.Text(version, VERSION_SIZE);
  TransferBestTimes(writer, *this);
  writer.Text(teamName, NAME_SIZE);
  return writer.bytes;
}

std::vector<uint8_t> FrontEnd::ProfileBytes() const {
  FieldWriter writer;
  TransferProfile(writer, *this, true);
  return writer.bytes;
}

void FrontEnd::WriteRestartCfg(const char* path) {
  Save(path, RestartBytes());
  SaveProfile(ProfilePath().c_str());
}

bool FrontEnd::SaveProfile(const char* path) {
  PlatformMakeFolders(kSavedFolder);  // the first save of a fresh installation
  return Save(path, ProfileBytes());
}

void FrontEnd::ReadRestartCfg(const char* path, int readTables) {
  gameMode = 0;
  CopyName(netGameName, "Trailscout");
  CopyName(netGameLabel, "Trailscout server");
  gNetGameInfo.maxPlayers = 4;
  gNetGameInfo.rallyLaps = 16;
  gNetGameInfo.fragLimit = 50;

  bool found = false;
  const std::vector<uint8_t> bytes = ReadFileBytes(path, &found);
  const size_t expected = RestartBytes().size();
  bool ours = bytes.size() == expected &&
              strncmp(reinterpret_cast<const char*>(bytes.data()), version, VERSION_SIZE) == 0;
  std::string profile;
  if (ours) {
    FieldReader reader(bytes.data() + VERSION_SIZE, bytes.size() - VERSION_SIZE);
    TransferBestTimes(reader, *this);
    if (reader.rejected > 0) {
      // Rows half from the file and half defaults would hold nobody's times.
      ResetBestTimes();
      std::fprintf(stderr, "FrontEnd: %s: the best times are damaged (%d values), reset to the defaults\n",
                   path, reader.rejected);
    }
    FieldReader name(bytes.data() + bytes.size() - NAME_SIZE, NAME_SIZE);
    name.Text(teamName, NAME_SIZE);
    if (name.rejected == 0) profile = ProfilePath();
  }
  if (profile.empty()) {
    if (!ours) {
      if (found) LogPrint("FrontEnd: %s is of another version or catalogue, not read\n", path);
      ResetBestTimes();
    } else {
      LogPrint("FrontEnd: %s names no profile, the first one is taken\n", path);
    }
    ImageLoader lister;
    if (lister.ListFiles(listing, LISTING_CAPACITY, "Saved\\", "*.sav", 1, NAME_SIZE + 1) > 0) {
      profile = std::string(kSavedFolder) + "\\" + listing[0] + ".sav";
    }
  }
  LoadProfile(profile.c_str(), readTables);
}

void FrontEnd::LoadProfile(const char* path, int readTables) {
  LeaveNetworkGame();
  gGameConfig.multiCar = 0;
  if (path == nullptr) {
    SetProfileDefaults(false, readTables);
    newProfile = 1;
  } else {
    bool found = false;
    const std::vector<uint8_t> bytes = ReadFileBytes(path, &found);
    SetProfileDefaults(true, readTables);
    // Every field the profile holds, at its default: a refused file's values
    // read before the damage was found are put back from these.
    const std::vector<uint8_t> defaults = ProfileBytes();
    // The colours are read into the outfit the file names, not only outfit 0.
    int32_t coloursBefore[OUTFIT_CAPACITY][2];
    for (int i = 0; i < OUTFIT_CAPACITY; ++i) {
      coloursBefore[i][0] = outfits[i].driverColour;
      coloursBefore[i][1] = outfits[i].coDriverColour;
    }
    bool read = found && bytes.size() == defaults.size();
    if (read) {
      FieldReader reader(bytes.data(), bytes.size());
      TransferProfile(reader, *this, readTables != 0);
      read = reader.rejected == 0;
      if (!read) {
        LogPrint("FrontEnd: %s: %d values out of range or damaged\n", path, reader.rejected);
        FieldReader restore(defaults.data(), defaults.size(), true);
        TransferProfile(restore, *this, readTables != 0);
        for (int i = 0; i < OUTFIT_CAPACITY; ++i) {
          outfits[i].driverColour = coloursBefore[i][0];
          outfits[i].coDriverColour = coloursBefore[i][1];
        }
      }
    }
    if (found && !read) SetAside(path, bytes);
    newProfile = read ? 0 : 1;
  }
  EnableTrophyTracks();
}

void FrontEnd::LeaveNetworkGame() {
  if (isHost != 0) {
    gNetLink.CloseServer(gNetGameInfo);
    isHost = 0;
    localPlayerId = -1;
  }
  if (clientOpen != 0) {
    gNetLink.SetServerAddress(gNetGameInfo.hostAddress);
    localRequest.requestCode = REQUEST_LOGOUT;
    localRequest.playerId = uint8_t(localPlayerId);
    gNetLink.SendRequest(localRequest);
    localPlayerId = -1;
    gNetLink.CloseClient();
    clientOpen = 0;
  }
}

void FrontEnd::EnableTrophyTracks() {
  for (int c = 0; c <= championshipInPlay && c <= lastChampionship; ++c) {
    const ChampionshipRecord& record = championships[c];
    for (int i = 0; i < record.trophyCount && i < TROPHY_CAPACITY; ++i) {
      const TrophySlot& slot = record.trophies[i];
      if (slot.terrain < 0 || slot.terrain > lastSingleTerrain) continue;
      if (slot.track < 0 || slot.track > terrains[slot.terrain].lastTrack) continue;
      terrains[slot.terrain].tracks[slot.track].enabled = 1;
    }
  }
  for (int t = 0; t <= lastSingleTerrain; ++t) {
    TerrainRecord& terrain = terrains[t];
    const int current = terrain.currentTrack;
    if (current >= 0 && current <= terrain.lastTrack && terrain.tracks[current].enabled != 0) continue;
    for (int k = 0; k <= terrain.lastTrack; ++k) {
      if (terrain.tracks[k].enabled != 0) {
        terrain.currentTrack = k;
        break;
      }
    }
  }
}

void FrontEnd::SetProfileDefaults(bool withOptions, int readTables) {
  currentSingleTerrain = 0;
  reservedProfileValue = 0;
  for (int t = 0; t <= lastSingleTerrain + lastNetTerrain + 1 && t < TERRAIN_CAPACITY; ++t) {
    TerrainRecord& terrain = terrains[t];
    terrain.currentTime = 1;
    terrain.currentWeather = 0;
    terrain.currentTrack = 0;
    if (t > lastSingleTerrain) continue;
    // The first enabled track but the last one.
    for (int k = 0; k < terrain.lastTrack; ++k) {
      if (terrain.tracks[k].enabled != 0) {
        terrain.currentTrack = k;
        break;
      }
    }
  }
  currentSingleVehicle = 0;
  currentNetVehicle = 0;
  CopyName(teamName, "PlayerTeam");
  outfit = 0;
  CopyName(playerName, "Player");
  outfits[0].driverColour = 0;
  outfits[0].coDriverColour = 0;
  personValue1 = 0;
  personValue2 = 0;
  driverFemale = 0;
  coDriverFemale = 0;
  CopyName(coPlayerName, "Co-Player");
  for (VehicleRecord& v : vehicles) {
    CopyName(v.slotName, "Default");
    v.currentEngine = v.currentTransmission = v.currentPaint = 0;
    v.currentFrontDifferential = v.currentRearDifferential = v.currentTyre = 0;
    v.frontSuspension = 0;
    v.rearSuspension = 1;
    v.reservedA = 0;
    v.reservedB = -1;
  }
  if (withOptions) {
    ResetOptions();
    // The display defaults.
    optionValues[7] = 0;
    optionValues[8] = 2;
    optionValues[9] = 0;
    optionValues[10] = optionValues[11] = optionValues[12] = 1;
    optionValues[13] = 0;
    optionValues[14] = 1;
    shadowSetting = 0;
    optionValues[15] = 0;
    ResetKeyBindings();
  }
  championshipInPlay = 0;
  championshipValue = 1;
  for (ChampionshipRecord& record : championships) {
    record.stage = 0;
    record.reserved = 0;
  }
  if (readTables != 0) {
    for (ChampionshipTable& table : championshipTables) {
      table = ChampionshipTable{};
      table.result = 255;
      table.place = 255;
    }
  }
}

void FrontEnd::ResetBestTimes() {
  for (int t = 0; t <= lastSingleTerrain; ++t) {
    for (TrackRecord& track : terrains[t].tracks) {
      for (int r = 0; r < BEST_TIME_ROWS; ++r) {
        CopyName(track.bestTimes[r].holder, kDefaultHolders[r]);
        track.bestTimes[r].points = 600 + 100 * r;
        track.bestTimes[r].vehicle = r;
      }
    }
  }
}

void FrontEnd::ResetOptions() {
  optionValues[0] = 0;
  optionValues[6] = 0;
  for (int id = 1; id <= 5; ++id) optionValues[id] = 1;
  optionValues[17] = 0;  // CD music
  optionValues[20] = 0;  // 3D sound
  optionValues[18] = 0;  // stereo
  optionValues[78] = 10; // music volume
  optionValues[19] = 10; // effects volume
  optionValues[77] = 1;  // menu music
  optionValues[16] = 1;  // sound effects
  optionValues[64] = 1;  // force feedback
  gSoundManager.masterVolume = 1.0f;
  if (musicPlayer != nullptr && musicPlayer->player != nullptr) {
    control_message_send(musicPlayer->player, 3);
    control_message_send(musicPlayer->player, 48, 255, optionValues[78] * 10, 255);
    NoteMusicApplied();
  }
}

void FrontEnd::ResetKeyBindings() { keyBindings = kDefaultKeyBindings; }
