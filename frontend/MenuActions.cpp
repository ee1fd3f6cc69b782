// What pressing a menu item does: FrontEnd::ActivateButton carries out the
// item targets from 129 up (sub-screens, resets, option steps, going back
// with a confirm, quitting, the name edits), and FrontEnd::ConfirmScreen
// takes over the choices of the screen being left: game mode and network
// flag, profiles made, loaded, saved and deleted, the chosen replay,
// championships, and the lobby steps of the network screens. The menu loop
// calls both when an item is pressed (Enter) or clicked; a confirm that
// answers false keeps the player on the screen.

#include <cctype>
#include <cstring>
#include <string>

#include "car/ReplayEngine.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Random.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "race/GameLogic.h"

namespace {

// ButtonTarget codes that ActivateButton carries out.
enum : int {
  TARGET_SUB_SCREEN_FIRST = 129,  // 129..247: open screen code - 128 with this one as parent
  TARGET_SUB_SCREEN_LAST = 247,
  TARGET_RESET_BEST_TIMES = 248,
  TARGET_RESET_DEFAULTS = 249,
  TARGET_OPTION_DOWN = 250,
  TARGET_OPTION_UP = 251,
  TARGET_CONFIRM_AND_OPEN = 252,
  TARGET_BACK_AND_CONFIRM = 253,
  TARGET_QUIT = 254,
  TARGET_EDIT_GAME_NAME = 256,
  TARGET_EDIT_PLAYER_NAME = 257,
  SUB_SCREEN_OFFSET = 128,
};

// Numbered message boxes.
enum : int {
  MESSAGE_NO_SERVER = 1,
  MESSAGE_CLIENT_FAILED = 4,
  MESSAGE_NOTHING_TO_CONTINUE = 7,
  MESSAGE_TOO_MANY_PROFILES = 8,
  MESSAGE_NO_SAVED_FILE = 9,     // nothing was chosen
  MESSAGE_REPLAY_UNREADABLE = 10, // the chosen replay cannot be read
};

// questionKind of the yes/no dialog, and the GetText texts asked.
enum : uint8_t { QUESTION_PROFILE = 0, QUESTION_QUIT = 1, QUESTION_RESET = 2, QUESTION_RESTART = 3 };
enum : int {
  TEXT_NET_GAME_NAME = 0,
  TEXT_PLAYER_NAME = 1,
  TEXT_QUIT = 3,
  TEXT_RESET = 4,  // also the restart and delete question
  TEXT_OVERWRITE = 8,
};

enum : int {
  NET_GAME_NAME_LENGTH = NET_GAME_NAME_SIZE - 1,  // 16: both copies in the lobby record stay terminated
  PLAYER_NAME_LENGTH = 10,
  PROFILE_ROWS = 8,          // rows of the load and delete lists
  PROFILE_LIMIT = 8,         // profiles that can be saved
  INPUT_BUFFER_SIZE = 256,
  SAVED_NAME_LENGTH = NAME_SIZE - 1,
  PLAYER_SLOTS = 4,
};

constexpr char kSavedPrefix[] = "Saved\\";

// Option values the display reset of screen 17 sets, by OptionId.
constexpr struct {
  int id;
  int32_t value;
} kDisplayDefaults[] = {{7, 0}, {8, 2}, {9, 0}, {10, 1}, {11, 1}, {12, 1}, {13, 0}, {14, 1}, {15, 0}};

// The screen's own item that the cursor is on, counted from the first own
// button; -1 without a cursor.
int ChosenRow(const MenuScreen& screen) {
  if (screen.cursor == MENU_ITEM_NONE) return -1;
  return screen.cursor - screen.defaultButtons;
}

// A name the chooser may answer with: letters, digits, blank, '-' and '_',
// so that no path can be formed.
bool IsSafeName(const std::string& name) {
  if (name.empty() || name.size() > SAVED_NAME_LENGTH) return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!(u < 128 && std::isalnum(u) != 0) && c != ' ' && c != '-' && c != '_') return false;
  }
  return true;
}

// Either separator matches the other.
bool StartsWithNoCase(const std::string& text, const std::string& start) {
  if (text.size() < start.size()) return false;
  for (size_t i = 0; i < start.size(); ++i) {
    const int a = text[i] == '/' ? '\\' : std::tolower(static_cast<unsigned char>(text[i]));
    const int b = start[i] == '/' ? '\\' : std::tolower(static_cast<unsigned char>(start[i]));
    if (a != b) return false;
  }
  return true;
}

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && StartsWithNoCase(text.substr(text.size() - end.size()), end);
}

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A replay the race can load: long enough for its race set-up and record,
// the record within the replay rules, the set-up's texts terminated, a
// single-car race, every name it carries one of this catalogue's, and the
// car, its engine sounds and the event present. A file that fails any of
// these would end the program in the load.
bool ReplayFileUsable(const FrontEnd& menu, const char* path) {
  uint8_t head[GAMECONFIG_BYTES];
  uint8_t record[REPLAY_RECORD_BYTES];
  DataFile* file = TryOpenFile(path, FILE_READ);
  if (file == nullptr) return false;
  const bool whole = file->Size() >= GAMECONFIG_BYTES + REPLAY_RECORD_BYTES &&
                     file->Read(head, sizeof head) == sizeof head &&
                     file->Read(record, sizeof record) == sizeof record;
  CloseFile(file);
  const char* reason = nullptr;
  ReplayEngine image;
  GameConfig config;
  if (!whole) {
    reason = "too short";
  } else if ((reason = ReplayRecordProblem(record, &image)) != nullptr) {
  } else if (!GameConfigTextsTerminated(head)) {
    reason = "a text of its race set-up is not terminated";
  } else {
    ReadGameConfig(head, &config);
    const std::string car = std::string("car\\") + config.carName;
    if (config.multiCar != 0) {
      reason = "a network race";
    } else if ((reason = menu.ReplayChoicesProblem(config)) != nullptr) {
    } else if (!FolderExists(car.c_str())) {
      reason = "its car is missing";
    } else if (!FolderExists((car + "\\Engines\\" + config.engineName + "\\Sounds\\").c_str())) {
      reason = "its engine sounds are missing";
    } else if (!FileExists(config.trackConfigPath)) {
      reason = "its event is missing";
    }
  }
  if (reason != nullptr) LogPrint("FrontEnd: replay %s refused: %s\n", path, reason);
  return reason == nullptr;
}

}  // namespace

void FrontEnd::OpenScreen(int screen, bool recordParent) {
  if (screen < 0 || screen >= MENU_SCREEN_COUNT || screens == nullptr) return;
  if (MenuScreen* old = Screen()) quadCount = old->items[0].firstQuad;
  if (recordParent) screens[screen].parent = static_cast<uint8_t>(currentScreen);
  currentScreen = screen;
  BuildScreen();
}

void FrontEnd::ActivateButton() {
  MenuScreen* screen = Screen();
  if (screen == nullptr || screen->cursor != screen->pressed || screen->cursor == MENU_ITEM_NONE) return;
  const int target = screen->items[screen->cursor].target;

  if (target == TARGET_EDIT_GAME_NAME || target == TARGET_EDIT_PLAYER_NAME) {
    const bool gameName = target == TARGET_EDIT_GAME_NAME;
    char* text = gameName ? netGameName : playerName;
    const size_t size = gameName ? sizeof netGameName : sizeof playerName;
    const int limit = gameName ? NET_GAME_NAME_LENGTH : PLAYER_NAME_LENGTH;
    char buffer[INPUT_BUFFER_SIZE] = {};
    CopyName(buffer, text);
    if (InputText(getTexts[gameName ? TEXT_NET_GAME_NAME : TEXT_PLAYER_NAME], buffer, limit + 1)) {
      buffer[limit] = '\0';
      CopyName(text, size, buffer);
    }
    optionsDirty = 1;
    return;
  }
  if (target >= TARGET_NONE) {
    optionsDirty = 1;
    return;
  }

  switch (target) {
    case TARGET_RESET_BEST_TIMES:
      if (currentScreen == SCREEN_BEST_TIMES) {
        questionKind = QUESTION_RESET;
        if (AskYesNo(getTexts[TEXT_RESET]) != 0) ResetBestTimes();
      }
      optionsDirty = 1;
      return;
    case TARGET_RESET_DEFAULTS:
      if (currentScreen == SCREEN_DISPLAY || currentScreen == SCREEN_GAME_AND_SOUND ||
          currentScreen == SCREEN_KEYS) {
        questionKind = QUESTION_RESET;
        if (AskYesNo(getTexts[TEXT_RESET]) != 0) {
          if (currentScreen == SCREEN_DISPLAY) ResetDisplayOptions();
          if (currentScreen == SCREEN_GAME_AND_SOUND) ResetOptions();
          if (currentScreen == SCREEN_KEYS) ResetKeyBindings();
        }
      }
      optionsDirty = 1;
      return;
    case TARGET_OPTION_DOWN:
    case TARGET_OPTION_UP:
      ChangeOption(target == TARGET_OPTION_UP ? 1 : 0);
      if (capturingKey == 0) optionsDirty = 1;
      return;
    case TARGET_CONFIRM_AND_OPEN: {
      const int own = screen->defaultButtons;
      const int sub = own < MENU_ITEM_CAPACITY ? screen->items[own].target - SUB_SCREEN_OFFSET : -1;
      // A first own button naming no screen leaves the item without effect.
      if (sub < 0 || sub >= MENU_SCREEN_COUNT) return;
      ConfirmScreen();
      OpenScreen(sub, true);
      return;
    }
    case TARGET_BACK_AND_CONFIRM:
      previewModelLoaded = 0;
      previewSkinLoaded = 0;
      OpenScreen(screen->parent, false);
      ConfirmScreen();
      return;
    case TARGET_QUIT:
      questionKind = QUESTION_QUIT;
      quitRequested = AskYesNo(getTexts[TEXT_QUIT]) != 0 ? 1 : 0;
      redraw = 1;
      return;
    default:
      break;
  }

  if (target < TARGET_SUB_SCREEN_FIRST || target > TARGET_SUB_SCREEN_LAST) return;
  if (currentScreen == SCREEN_OPTIONS_PAGE || currentScreen == SCREEN_DISPLAY ||
      currentScreen == SCREEN_GAME_AND_SOUND || currentScreen == SCREEN_KEYS) {
    return;
  }
  const int sub = target - SUB_SCREEN_OFFSET;
  if (sub >= MENU_SCREEN_COUNT) return;  // names no screen
  ConfirmScreen();
  OpenScreen(sub, true);
}

void FrontEnd::ResetDisplayOptions() {
  for (const auto& entry : kDisplayDefaults) {
    if (int32_t* value = OptionValue(entry.id)) *value = entry.value;
  }
  shadowSetting = 0;
}

bool FrontEnd::ConfirmScreen() {
  previewModelLoaded = 0;
  previewSkinLoaded = 0;
  emptyProfileRows = 0;
  MenuScreen* screen = Screen();
  if (screen == nullptr) return true;
  const int row = ChosenRow(*screen);

  switch (currentScreen) {
    case SCREEN_MAIN:
      // Every visit decides the flag: one left set by an earlier visit would
      // make a single-player race a network race.
      LeaveNetworkGame();
      gGameConfig.multiCar = row == 0 ? 0 : 1;
      KeepVehicleEnabled();
      return true;
    case SCREEN_PROFILE:
      return ConfirmProfileScreen(row);
    case SCREEN_EVENT_TYPE:
      return ConfirmEventType(row);
    case SCREEN_NETWORK:
      LeaveNetworkGame();
      return true;
    case SCREEN_HOST_MODE: {
      static const uint8_t kModes[] = {MODE_KING_OF_THE_HILL, MODE_OFF_ROAD_RALLY, MODE_DESTRUCTION,
                                       MODE_FIRST_TO_POINT, MODE_CATCHUP};
      if (row >= 0 && row < static_cast<int>(sizeof kModes)) gameMode = kModes[row];
      ChooseNetworkTrack();
      HostGame();
      // Without a server there is no lobby to show.
      if (isHost == 0) return false;
      UpdatePlayerRecord(true);
      return true;
    }
    case SCREEN_JOIN:
      if (clientOpen == 0) {
        if (!gNetLink.OpenClient()) {
          ShowMessage(MESSAGE_CLIENT_FAILED);
          return false;
        }
        clientOpen = 1;
      }
      if (!SearchServers()) {
        ShowMessage(MESSAGE_NO_SERVER);
        return false;
      }
      return true;
    case SCREEN_READY:
      if (localPlayerId >= 0 && localPlayerId < PLAYER_SLOTS) {
        uint8_t& ready = gNetGameInfo.players[localPlayerId].ready;
        ready = ready != 0 ? 0 : 1;
      }
      UpdatePlayerRecord(true);
      return true;
    case SCREEN_LOAD_LIST: {
      if (row < 0 || row >= listedProfiles) return false;
      const std::string path = std::string(kSavedPrefix) + listing[row] + ".sav";
      if (!FileExists(path.c_str())) {
        ShowMessage(MESSAGE_NO_SAVED_FILE);
        return false;
      }
      SaveCurrentProfileEdits();
      LoadProfile(path.c_str(), 1);
      newProfile = 0;
      return true;
    }
    case SCREEN_SERVERS:
      return ConfirmServerList(row);
    case SCREEN_LOBBY:
      if (isHost != 0) gNetLink.SendStartGame(gNetGameInfo);
      return true;
    case SCREEN_CHAMPIONSHIPS:
      ConfirmChampionshipChoice(row);
      return true;
    case SCREEN_NEW_PROFILE:
      return SaveNewProfile();
    case SCREEN_CHAMPIONSHIP_RESUME:
      championship = championshipInPlay;
      return true;
    case SCREEN_CHAMPIONSHIP_START:
      return ConfirmChampionshipStart(row);
    case SCREEN_DELETE_LIST:
      return DeleteListedProfile(row);
    default:
      return true;
  }
}

void FrontEnd::KeepVehicleEnabled() {
  const int v = currentSingleVehicle;
  if (v >= 0 && v <= lastVehicle && v < VEHICLE_CAPACITY && vehicles[v].enabled != 0) return;
  int chosen = 0;
  for (chosen = 0; chosen < lastVehicle && chosen < VEHICLE_CAPACITY - 1; ++chosen) {
    if (vehicles[chosen].enabled != 0) break;
  }
  currentSingleVehicle = chosen;
}

bool FrontEnd::ConfirmProfileScreen(int row) {
  switch (row) {
    case 0:
      SaveCurrentProfileEdits();
      LoadProfile(nullptr, 1);
      newProfile = 1;
      return true;
    case 1: {
      char path[PATH_SIZE];
      if (!ChooseSavedFile("*.sav", path, sizeof path)) return false;
      SaveCurrentProfileEdits();
      LoadProfile(path, 1);
      newProfile = 0;
      return true;
    }
    case 2: {
      if (ListProfiles(listing) == 0) {
        ShowMessage(MESSAGE_NO_SAVED_FILE);
        return false;
      }
      FillProfileRows();
      return true;
    }
    default:
      return true;
  }
}

int FrontEnd::ListProfiles(ListedName* out) {
  ImageLoader lister;
  const int found = lister.ListFiles(out, LISTING_CAPACITY, kSavedPrefix, "*.sav", 1, NAME_SIZE + 1);
  if (out == listing) listedProfiles = found;
  return found;
}

void FrontEnd::FillProfileRows() {
  for (int s : {SCREEN_LOAD_LIST, SCREEN_DELETE_LIST}) {
    MenuScreen& list = screens[s];
    for (int r = 0; r <= PROFILE_ROWS; ++r) {
      const int i = list.defaultButtons + r;
      if (i < 0 || i >= MENU_ITEM_CAPACITY) break;
      MenuItem& item = list.items[i];
      if (r == PROFILE_ROWS) {
        item.selectable = 1;  // the item after the rows
      } else if (r < listedProfiles) {
        CopyName(item.caption, listing[r]);
        item.selectable = 1;
      } else {
        CopyName(item.caption, list.emptyText);
        item.selectable = 0;
        emptyProfileRows = 1;
      }
    }
  }
}

bool FrontEnd::ChooseSavedFile(const char* pattern, char* path, size_t size) {
  char answer[INPUT_BUFFER_SIZE] = {};
  const std::string extension = std::strchr(pattern, '.') != nullptr ? std::strchr(pattern, '.') : "";
  std::string name;
  if (ChooseFile(kSavedPrefix, pattern, answer, sizeof answer)) {
    answer[sizeof answer - 1] = '\0';
    name = answer;
    if (StartsWithNoCase(name, kSavedPrefix)) name.erase(0, std::strlen(kSavedPrefix));
    if (EndsWithNoCase(name, extension)) name.erase(name.size() - extension.size());
  }
  const std::string chosen = kSavedPrefix + name + extension;
  if (!IsSafeName(name) || chosen.size() >= size || !FileExists(chosen.c_str())) {
    ShowMessage(MESSAGE_NO_SAVED_FILE);
    return false;
  }
  CopyName(path, size, chosen.c_str());
  return true;
}

bool FrontEnd::ConfirmEventType(int row) {
  static const uint8_t kModes[] = {MODE_TUTORIAL, MODE_PRACTICE, MODE_CHAMPIONSHIP, MODE_TROPHY,
                                   MODE_TRAILSCOUT};
  const uint8_t before = gameMode;
  if (row >= 0 && row < static_cast<int>(sizeof kModes)) {
    gameMode = kModes[row];
  } else if (row == 5) {
    char path[PATH_SIZE];
    if (!ChooseSavedFile("*.rpl", path, sizeof path)) return false;
    if (!ReplayFileUsable(*this, path)) {
      ShowMessage(MESSAGE_REPLAY_UNREADABLE);
      return false;
    }
    CopyName(gChosenReplayFile, path);
    gameMode = MODE_REPLAY;
    gReplayFileChosen = 1;
  } else if (row == 6) {
    for (int t = 0; t <= lastSingleTerrain && t < TERRAIN_CAPACITY; ++t) {
      const TerrainRecord& terrain = terrains[t];
      for (int k = 0; k <= terrain.lastTrack && k < TRACK_CAPACITY; ++k) {
        if (terrain.tracks[k].enabled != 0) {
          bestTimesTrack[t] = k;
          break;
        }
      }
    }
  }
  if (gameMode != MODE_CHAMPIONSHIP && gameMode != before) PickTracksOfMode();
  return true;
}

void FrontEnd::PickTracksOfMode() {
  int firstWithTrack = -1;
  for (int t = 0; t <= lastSingleTerrain && t < TERRAIN_CAPACITY; ++t) {
    TerrainRecord& terrain = terrains[t];
    terrain.currentTrack = 0;
    for (int k = 0; k <= terrain.lastTrack && k < TRACK_CAPACITY; ++k) {
      if (terrain.tracks[k].enabled != 0 && terrain.tracks[k].type == gameMode) {
        terrain.currentTrack = k;
        if (firstWithTrack < 0) firstWithTrack = t;
        break;
      }
    }
  }
  if (firstWithTrack >= 0) currentSingleTerrain = firstWithTrack;
}

bool FrontEnd::ConfirmServerList(int row) {
  if (localPlayerId == -1) {
    if (row < 0 || row >= serverCount || row >= SERVER_LIST_CAPACITY) return false;
    chosenServer = row;
    JoinServer();
    return localPlayerId != -1;
  }
  gNetLink.SetServerAddress(gNetGameInfo.hostAddress);
  localRequest.requestCode = REQUEST_LOGOUT;
  localRequest.playerId = static_cast<uint8_t>(localPlayerId);
  gNetLink.SendRequest(localRequest);
  localPlayerId = -1;
  if (!SearchServers()) ShowMessage(MESSAGE_NO_SERVER);
  // Logged out now: the list is shown again to choose from.
  return false;
}

void FrontEnd::ConfirmChampionshipChoice(int row) {
  if (row < 0 || row > lastChampionship || row >= CHAMPIONSHIP_CAPACITY) {
    championship = 0;
    return;
  }
  championship = row;
  const ChampionshipRecord& record = championships[row];
  // A completed championship (stage = trophy count) starts again at its
  // first trophy.
  const int stage = record.stage >= 0 && record.stage < record.trophyCount && record.stage < TROPHY_CAPACITY
                        ? record.stage
                        : 0;
  const TrophySlot& trophy = record.trophies[stage];
  if (trophy.terrain < 0 || trophy.terrain > lastSingleTerrain || trophy.terrain >= TERRAIN_CAPACITY ||
      trophy.track < 0 || trophy.track > terrains[trophy.terrain].lastTrack) {
    return;
  }
  currentSingleTerrain = trophy.terrain;
  terrains[trophy.terrain].currentTrack = trophy.track;
}

bool FrontEnd::ConfirmChampionshipStart(int row) {
  const bool known = championship >= 0 && championship <= lastChampionship && championship < CHAMPIONSHIP_CAPACITY;
  if (row == 0) {
    if (known && championships[championship].stage != 0) return true;
    ShowMessage(MESSAGE_NOTHING_TO_CONTINUE);
    return false;
  }
  if (row != 1) return true;
  if (!known) return false;
  questionKind = QUESTION_RESTART;
  if (AskYesNo(getTexts[TEXT_RESET]) == 0) return false;
  ChampionshipRecord& record = championships[championship];
  record.stage = 0;
  const TrophySlot& trophy = record.trophies[0];
  if (trophy.terrain < 0 || trophy.terrain > lastSingleTerrain || trophy.terrain >= TERRAIN_CAPACITY ||
      trophy.track < 0 || trophy.track > terrains[trophy.terrain].lastTrack) {
    return true;
  }
  currentSingleTerrain = trophy.terrain;
  TerrainRecord& terrain = terrains[trophy.terrain];
  terrain.currentTrack = trophy.track;
  terrain.currentTime = trophy.timeOfDay;
  // The last index, not the count: the last weather is never drawn.
  terrain.currentWeather = static_cast<int32_t>(RandomFloat() * static_cast<float>(terrain.lastWeather));
  return true;
}

bool FrontEnd::SaveNewProfile() {
  if (screens[SCREEN_NEW_PROFILE].parent != SCREEN_PROFILE || newProfile == 0) return true;
  ListedName found[LISTING_CAPACITY];
  const int count = ListProfiles(found);
  if (count >= PROFILE_LIMIT) {
    ShowMessage(MESSAGE_TOO_MANY_PROFILES);
    return false;
  }
  // The name the save will use, as the file system compares it.
  const std::string name = UpperCase(SafeFileName(teamName));
  for (int i = 0; i < count; ++i) {
    if (UpperCase(found[i]) != name) continue;
    questionKind = QUESTION_PROFILE;
    if (AskYesNo(getTexts[TEXT_OVERWRITE]) == 0) return false;
    break;
  }
  // A failed save (logged) keeps the profile new and the player here.
  if (!SaveProfile(ProfilePath().c_str())) return false;
  newProfile = 0;
  return true;
}

void FrontEnd::SaveCurrentProfileEdits() {
  // The menu writes the profile only when it is left, so without this a
  // reload from the list would read the file as it was before the edits.
  if (newProfile != 0) return;
  const std::string path = ProfilePath();
  if (FileExists(path.c_str())) SaveProfile(path.c_str());
}

bool FrontEnd::DeleteListedProfile(int row) {
  if (row < 0 || row >= listedProfiles) return true;
  questionKind = QUESTION_PROFILE;
  if (AskYesNo(getTexts[TEXT_RESET]) != 0) {
    DELETE_FILE((std::string(kSavedPrefix) + listing[row] + ".sav").c_str());
    ListProfiles(listing);
    FillProfileRows();
  }
  return true;
}
