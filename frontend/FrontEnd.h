// The menus: the game catalogue, the player's choices and profile data, the
// screens' run-time state and the hand-over to the race.
//
// The catalogue is read once, by the constructor, from the text files of the
// folder Cfg and the terrain.cfg of every terrain folder; afterwards only the
// enabled and available bytes, the current choices and the profile data
// change. Catalogue lists keep the index of their last entry, not a count:
// a list of n entries stores n - 1 (-1 when empty) and loops run from 0 to
// that index inclusive. Every list and numbered-section loop stops at its
// table's capacity (the surplus is logged); every text is cut to its field
// and zero-terminated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/SpriteLayer.h"
#include "race/net/NetLink.h"
#include "render/MeshDirectory.h"

class CfgReader;
struct GameConfig;
class MenuScreen;
class MusicPlayer;

enum : int {
  NAME_SIZE = 25,               // player, team, vehicle, track and list-entry names
  PATH_SIZE = 256,              // folders and paths
  TERRAIN_CAPACITY = 21,        // single-player terrains first, network terrains after
  TRACK_CAPACITY = 16,          // events of one terrain
  BEST_TIME_ROWS = 5,           // rows of one best-time table, best first
  WEATHER_CAPACITY = 7,         // the global weather list and a terrain's weathers
  TERRAIN_WEATHER_SIZE = 26,
  TIME_CAPACITY = 4,            // times of day
  OUTFIT_CAPACITY = 10,
  OUTFIT_COLOUR_CAPACITY = 5,
  DRIVER_LIST_CAPACITY = 10,    // Sex, Figure and DirName of Cfg/Driver.cfg
  VEHICLE_CAPACITY = 10,
  ENGINE_CAPACITY = 5,
  TRANSMISSION_CAPACITY = 3,
  TRANSMISSION_NAME_SIZE = 28,
  PAINT_CAPACITY = 10,
  DIFFERENTIAL_CAPACITY = 3,    // front, and the same again rear
  TYRE_CAPACITY = 5,
  KEY_BINDING_COUNT = 20,       // car controls
  KEY_NAME_COUNT = 344,         // BindingCode 0..343
  OPTION_LIST_CAPACITY = 5,     // entries of most option lists
  DETAIL_INS_NAME_SIZE = 28,
  COLOUR_DEPTH_CAPACITY = 10,
  COLOUR_DEPTH_NAME_SIZE = 50,
  MEASURE_CAPACITY = 3,
  CHECK_CAPACITY = 2,           // the texts of off and on
  OPTION_VALUE_COUNT = 79,      // OptionId 0..78
  NET_GAME_NAME_SIZE = 17,      // without "/Multi/" a vehicle's LongName must fit the lobby too
  NET_GAME_LABEL_SIZE = 32,
  GET_TEXT_CAPACITY = 10,
  GET_TEXT_SIZE = 256,
  MESSAGE_CAPACITY = 20,
  MENU_TEXT_SIZE = 64,          // messages, button captions and headings
  BUTTON_CAPTION_CAPACITY = 8,
  HEADING_CAPACITY = 10,
  VERSION_SIZE = 32,
  LOADING_TITLE_SIZE = 64,
  LISTING_CAPACITY = 25,        // folder listing slots
  SERVER_LIST_CAPACITY = 5,     // hosts one search lists
  CHAMPIONSHIP_CAPACITY = 15,
  TROPHY_CAPACITY = 16,         // events of one championship
  STANDING_ROWS = 10,
  MENU_SCREEN_COUNT = 40,
};

// One row of a best-time table. A table is sorted by points, lowest first.
struct BestTimeRow {
  char holder[NAME_SIZE];  // the driver who set it
  int32_t vehicle;         // vehicle index
  int32_t points;          // the run's points (lower is better)
};

// One event of a terrain.
struct TrackRecord {
  BestTimeRow bestTimes[BEST_TIME_ROWS];
  char name[NAME_SIZE];      // from Trophies
  char longName[NAME_SIZE];  // from TrophiesLongName
  uint8_t type;              // the GameMode of the event
  uint8_t rating;            // difficulty, from Ratings
  int32_t length;            // from Lengths
  uint8_t enabled;           // 1 for every listed track of a single-player terrain
};

struct TerrainRecord {
  char name[NAME_SIZE];       // TerrainName
  char longName[NAME_SIZE];   // TerrainLongName
  char folder[PATH_SIZE];     // "Terrain/Single/<folder>/" or "Terrain/Multi/<folder>/"
  // Single player: folder + "Textures/" + longName + ".32a"; network:
  // folder + "Textures/"; blanks replaced by '_' in both.
  char picture[PATH_SIZE];
  TrackRecord tracks[TRACK_CAPACITY];
  char weathers[WEATHER_CAPACITY][TERRAIN_WEATHER_SIZE];  // the terrain's Weathers
  char times[TIME_CAPACITY][TERRAIN_WEATHER_SIZE];        // the first four Time names
  int32_t lastTrack;          // -1 without tracks
  int32_t lastWeather;        // -1 without weathers
  int32_t reservedA;          // carried, never used
  int32_t currentTrack;
  int32_t reservedB;          // carried, never used
  int32_t currentWeather;
  int32_t currentTime;        // time of day 0..3
};

// An entry of the global weather list or of the Time list.
struct RatedName {
  char name[NAME_SIZE];
  uint8_t rating;  // added to an event's difficulty bars
};

// A name and the folder it stands for: outfit colours ("2\red"), paints,
// driver figures.
struct NamedFolder {
  char name[NAME_SIZE];
  char folder[NAME_SIZE];
};

// One Cloth<n> section of Cfg/Driver.cfg.
struct OutfitRecord {
  char name[NAME_SIZE];                        // key Cloth
  NamedFolder colours[OUTFIT_COLOUR_CAPACITY];  // Colors, folder "<n>\<DirName>"
  int32_t driverColour;                        // the driver's colour index
  int32_t coDriverColour;
  int32_t lastColour;                          // -1 without colours
};

// An entry of a vehicle's choice lists that the player may or may not pick.
struct AvailableName {
  char name[NAME_SIZE];
  uint8_t available;
};

struct EngineRecord {
  char name[NAME_SIZE];  // also the engine's folder
  uint8_t available;
  int32_t weight;        // kg
  int32_t torque;        // Nm
  int32_t power;         // bhp
};

struct TransmissionRecord {
  char name[TRANSMISSION_NAME_SIZE];
  int32_t value;  // TransmissionValue; 0 = automatic
};

// One Car<n> section of Cfg/Vehicle.cfg.
struct VehicleRecord {
  char name[NAME_SIZE];
  uint8_t enabled;             // Check = "ENABLE"
  uint8_t crash;               // Crash = "ENABLE"
  char longName[NAME_SIZE];    // also the vehicle's folder; at most 17 characters
  char slotName[NAME_SIZE];    // the player's name for it ("Default" in a new profile)
  EngineRecord engines[ENGINE_CAPACITY];
  TransmissionRecord transmissions[TRANSMISSION_CAPACITY];
  NamedFolder paints[PAINT_CAPACITY];  // Color names, DirName folders
  AvailableName frontDifferentials[DIFFERENTIAL_CAPACITY];
  AvailableName rearDifferentials[DIFFERENTIAL_CAPACITY];
  AvailableName tyres[TYRE_CAPACITY];
  int32_t rearSuspension;      // DetailSus entry; 1 in a new profile
  int32_t frontSuspension;
  int32_t reservedA;           // carried by the profile (0 in a new profile)
  int32_t reservedB;           // carried by the profile (-1 in a new profile)
  int32_t lastEngine;          // the last indices; -1 for an empty list
  int32_t lastTransmission;
  int32_t lastPaint;
  int32_t lastFrontDifferential;
  int32_t lastRearDifferential;
  int32_t lastTyre;
  int32_t currentEngine;       // the current choices
  int32_t currentTransmission;
  int32_t currentPaint;
  int32_t currentFrontDifferential;
  int32_t currentRearDifferential;
  int32_t currentTyre;
};

// One event of a championship.
struct TrophySlot {
  int32_t terrain;    // single-player terrain index
  int32_t track;      // track index in that terrain
  int32_t timeOfDay;  // from Times
};

// One ChampionShip<n> section of Cfg/Championships.cfg.
struct ChampionshipRecord {
  char name[NAME_SIZE];
  uint8_t unlocked;   // championship 0 always is
  int32_t reserved;   // carried by the profile
  TrophySlot trophies[TROPHY_CAPACITY];
  int32_t trophyCount;  // 0 = never available
  int32_t stage;        // the next trophy to race (saved in the profile)
};

struct StandingRow {
  char name[NAME_SIZE];
  int32_t reserved;  // carried by the profile
  int32_t points;
};

// The standings of one championship, written by the results screens.
struct ChampionshipTable {
  StandingRow rows[STANDING_ROWS];
  uint8_t result;    // the player's row in the last race's results 0..9; 255 = none yet
  uint8_t place;     // the player's place in the standings, 0-based; 255 = none
  int32_t prizeMark; // prize points mark
};

// The 20 car-control bindings (BindingCode; 255 = unbound), in control order.
struct KeyBindings {
  uint16_t code[KEY_BINDING_COUNT];
};
static_assert(sizeof(KeyBindings) == 2 * KEY_BINDING_COUNT, "KeyBindings is 20 uint16");

// What the menu's 3D preview shows (FrontEnd::previewKind).
enum PreviewKind : int {
  PREVIEW_VEHICLE = 0,
  PREVIEW_TERRAIN = 1,
  PREVIEW_FIGURES = 2,  // driver and co-driver
  PREVIEW_OBJECT = 3,   // a loose object; the information pages turn whatever A holds
};

// The default bindings: keyboard scan codes in control order.
inline constexpr KeyBindings kDefaultKeyBindings = {
    {203, 205, 200, 208, 45, 16, 30, 57, 21, 17, 32, 18, 46, 38, 24, 35, 28, 75, 77, 15}};

// The height of a Resolution entry ("640x480": 480): the number after the
// first 'x'; 480 when there is no 'x'.
int ResolutionHeight(const char* entry);

class FrontEnd : public SpriteLayer {
 public:
  // Reads the game catalogue, the hand-over file with the player profile,
  // then sets the CD-music and sound switches.
  FrontEnd();
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // Splash pictures, menu music, menu screens; 0 ends the program.
  int Start();
  // The modal menu loop: returns when the user quits or a race was loaded.
  void Run();
  // Re-entry after a race.
  void Reenter();
  // Frees the menu; with 1 shows the exit picture.
  void Leave(int showExitPicture);

  // Prepares the picture the race shows while it loads: the menu's loading
  // picture "Menu\Loading\Loading<nn>.tga" (nn = pictureNumber, two digits)
  // with the loading title written across rows 415..456 in glyph set 3,
  // centred, saved as "Res\Start2_16.raw" (red, green, blue, rows from the
  // top, no header). Needs the glyph sets and the character map. An empty
  // title, or a source other than a 24-bit 640 x 480 TGA (logged), writes
  // nothing; a failed save is logged. Either way the old file stays.
  void WriteLoadingPicture(int pictureNumber);

  // The hand-over file and the profile are untrusted: a file whose length is
  // not exactly what the current catalogue implies is foreign, every text is
  // terminated and every value outside its range keeps its default.
  //
  // The network defaults, then the hand-over file at path: best-time tables
  // and the team name when it is of this version (else the default tables and
  // the first "Saved\*.sav" in case-insensitive order), then that profile.
  // With readTables 0 the championship tables in memory are kept.
  void ReadRestartCfg(const char* path, int readTables);
  // Saves the hand-over file at path, then the profile "Saved\<team>.sav".
  // A failed save is logged and keeps the old file.
  void WriteRestartCfg(const char* path);
  // Saves the profile at path (making the folder "Saved" when missing);
  // false (logged) when the save failed.
  bool SaveProfile(const char* path);
  // Leaves any network game, then reads the profile at path. nullptr is the
  // new-profile request (the defaults without options and key bindings); a
  // path that cannot be opened (an empty one included) gives the defaults
  // with them; an existing foreign file is renamed "<path>.bad" and gives
  // them too. With readTables 0 the championship tables in memory are kept.
  // Afterwards the trophy tracks of championships 0..championshipInPlay are
  // enabled again.
  void LoadProfile(const char* path, int readTables);
  // The default best-time tables: points 600..1000, vehicles 0..4.
  void ResetBestTimes();
  // The game and sound option defaults; a running music player is told.
  void ResetOptions();
  void ResetKeyBindings();
  // "Saved\" + the team name as a safe file name + ".sav".
  std::string ProfilePath() const;
  // The bytes of the hand-over file and of the profile for the current
  // catalogue and state.
  std::vector<uint8_t> RestartBytes() const;
  std::vector<uint8_t> ProfileBytes() const;

  // The race set-up record gGameConfig from the menu's choices, just before
  // a race loads; also sets the joystick's force-feedback switch. Indices
  // outside the catalogue give empty names.
  void FillGameConfig();

  // The menu loop's pointer step: hover highlighting, presses and releases
  // of the current screen's items (Enter presses the cursor item), then the
  // pointer quad follows the pointer.
  void HandlePointer();

  // Screen operations the menu loop calls.
  // Lays out the current screen after the quads queued so far (the frame):
  // its background picture, default buttons, title, and by its layout type
  // the text items, option fields with their frames and arrow items, or the
  // tables' frames; then its values (ShowOptionValues). No cursor, nothing
  // pressed; the three quad marks end the layout.
  void BuildScreen();
  // Appends the current screen's option values, its table rows (best times,
  // lobby, standings) and the pointer after the end of its layout; what an
  // earlier call appended is replaced, so the quad list never grows from
  // one call to the next. Sets layoutQuadCount, clears optionsDirty.
  void ShowOptionValues(float depth);
  // The lobby's player table on screen 21.
  void DrawLobbyTable();
  // Runs the action of the current screen's cursor item (targets 129..254).
  void ActivateButton();
  // Takes over the current screen's values before it is left; false keeps
  // the screen.
  bool ConfirmScreen();
  // Steps the option of the cursor item; direction 247 stores keyCode in the
  // key binding being captured.
  void ChangeOption(int direction);
  // The modal dialogs. Each runs its own loop over the current screen until
  // it is answered (pumping the window's events, so the music goes on), its
  // quads queued after layoutQuadCount and cut back on exit, when the
  // pointer is queued again. A closed window or a pending fatal error
  // answers as Escape.
  //
  // The yes/no question, captioned by questionKind's heading (Head0 when
  // there is none); 1 for yes, 0 for no or Escape.
  int AskYesNo(const char* question);
  // The numbered message box (Words Error<number>, an empty text for a
  // number outside the loaded messages), until it is acknowledged.
  void ShowMessage(int number);
  // Back from a network race that ended because its host went silent: says
  // so (Words Error11).
  void TellIfTheHostWasLost(bool afterNetworkGame);
  // A line typed into the box under the prompt, starting from text (a
  // zero-terminated buffer of `capacity` bytes: at most capacity - 1
  // characters are typed). The box edits a copy; text is written only when
  // the input is accepted (true), and left as it was when cancelled.
  bool InputText(const char* prompt, char* text, int capacity);
  // The file chooser over the files of folder matching pattern (which holds
  // a '.'; names without extension of at most `maximum` characters, the
  // first 255 of them), with one empty entry after them for a typed name
  // (letters, digits, blank, '-' and '_'). On acceptance of a non-empty name
  // chosen (of `capacity` bytes) holds prefix + name + the pattern's
  // extension and the result is true; otherwise chosen is empty. Without
  // files and with allowEmpty 0 it returns false at once, drawing nothing.
  // Whether the named file exists is the caller's check.
  bool ChooseFile(const char* folder, const char* pattern, char* chosen, int capacity,
                  const char* prefix = "Saved\\", int maximum = NAME_SIZE, int allowEmpty = 0);
  // The credit pictures "Menu\About_<nnn>.tga" 1..creditPictureCount over
  // the menu frame with their own music, 6 s of wall-clock time each; they
  // cannot be skipped. A closed window or a fatal error ends them and quits
  // the menu. The current screen is built again afterwards.
  void ShowCredits();
  // Draws one menu frame: the quads before foregroundMark, the turning
  // preview while keepRedrawing is set, the quads after it; presents it
  // and clears redraw.
  void DrawMenuFrame();

  // The menu's 3D previews (MenuPreviews.cpp). Each loads its model into
  // preview A (and B) unless previewModelLoaded says it is already there,
  // then the textures, and sets previewModelLoaded and previewSkinLoaded.
  // The driver's and co-driver's figures ("car/<Man|Girl>\Driver\<look>/
  // menuobj/", "\CoDriver\" for B) in their outfit colours.
  void ShowFigurePreviews();
  // The vehicle's menu model under its LongName, blanks as '_', then
  // "/multi" in a network game, else "/single", in its chosen paint. An
  // index outside the catalogue loads nothing.
  void ShowCarPreview(int vehicle);
  // The current terrain's "MenuObj\" (a network terrain's + the track name)
  // with its map: a network track's own picture, or the single-player map
  // with the current event's route drawn in red.
  void ShowTerrainPreview();
  // A loose object: the mesh folder with `textureCount` of its own textures.
  bool ShowObjectPreview(const char* folder, int textureCount);

  // Catalogue reading, in the constructor's order; each reads its file(s)
  // through `reader`. Public so that a test can read a hand-built tree.
  void ReadOptions();
  void ReadKeyNames();
  void ReadTerrains();
  void ReadDrivers();
  void ReadVehicles();
  void ReadChampionships();
  void ReadMenuTexts();
  // All of the above, in order.
  void ReadCatalogue();

  // Lobby operations of the network game, called by the screen actions.
  // Host set-up after screen 5 chose the mode: opens the server and enters
  // the host in the game record; a server that cannot be opened shows
  // message 2 and leaves isHost 0.
  void HostGame();
  // The network terrain and track of the chosen mode, before HostGame.
  void ChooseNetworkTrack();
  // Listens for hosts into servers; true when at least one answered (the
  // rows of screen 20 then name them).
  bool SearchServers();
  // Logs in to servers[chosenServer]: the granted player id (also in
  // localPlayerId), or 255 with localPlayerId -1.
  uint8_t JoinServer();
  // Sends the local player's record to the game; with fill the player's
  // choices are written into it first (an option change sends it unchanged).
  void UpdatePlayerRecord(bool fill);
  // The menu loop's exchange, every 30 ms while a network game is set up:
  // the host announces the game and takes one client request, a client takes
  // one record of its host (the start, a changed table or the closing).
  void LobbyExchange();
  // A host's lobby record this machine can race: its event and weather and
  // every occupied slot's choices inside the catalogue, and a network mode.
  bool RaceableRecord(const serverinfo& record) const;
  // A player record's vehicle, engine, paint and outfit colour exist here.
  bool KnownChoices(const ClientRequest& record) const;
  // Why a replay's race set-up cannot be raced here, nullptr when it can:
  // every name it carries (car, engine, paint, event, map, outfits) is a
  // plain name inside the data folder, as FillGameConfig builds it from an
  // entry of this catalogue.
  const char* ReplayChoicesProblem(const GameConfig& config) const;

  // A championship that can be raced: unlocked and with at least one trophy.
  bool ChampionshipAvailable(int index) const;
  // The first single-player track of that name (terrains in order, tracks
  // in order); false when none has it.
  bool FindSingleTrack(const char* name, int* terrain, int* track) const;

  // The stored value of an option (OptionId 0..20, 64, 77, 78); nullptr for
  // ids whose value lives elsewhere (vehicle and terrain choices, the
  // network game) or outside 0..78.
  int32_t* OptionValue(int id);

  // 1. Menu run-time state (the redraw flag is SpriteLayer::redraw).
  MenuScreen* screens = nullptr;          // MENU_SCREEN_COUNT while the menus are up
  MusicPlayer* musicPlayer = nullptr;     // null outside the menus
  MeshObject previewA;                    // driver figure, vehicle, terrain object
  MeshObject previewB;                    // co-driver figure
  int32_t previewTextureA = 0;            // first texture of each figure's textures
  int32_t previewTextureB = 0;

  // 2. Terrains: single player 0..lastSingleTerrain, network ones from
  // singleTerrainCount to singleTerrainCount + lastNetTerrain.
  TerrainRecord terrains[TERRAIN_CAPACITY] = {};

  // 3. The global weather list; ratings fixed 0, 0, 0, 1, 2, 3, 2.
  RatedName weathers[WEATHER_CAPACITY] = {};
  int32_t lastWeather = -1;

  // 4, 5. Outfits and the Driver lists of Cfg/Driver.cfg.
  OutfitRecord outfits[OUTFIT_CAPACITY] = {};
  char sexes[DRIVER_LIST_CAPACITY][NAME_SIZE] = {};
  NamedFolder figures[DRIVER_LIST_CAPACITY] = {};  // Figure names, DirName folders
  int32_t lastSex = -1;
  int32_t lastFigure = -1;
  int32_t lastOutfit = -1;

  // 6. The person block.
  char teamName[NAME_SIZE] = {};
  int32_t outfit = 0;
  char playerName[NAME_SIZE] = {};
  int32_t driverFemale = 0;        // 0 man, 1 woman
  int32_t personValue1 = 0;        // carried by the profile
  char coPlayerName[NAME_SIZE] = {};
  int32_t coDriverFemale = 0;
  int32_t personValue2 = 0;        // carried by the profile

  // 7, 8, 9. Vehicles, key bindings, key names.
  VehicleRecord vehicles[VEHICLE_CAPACITY] = {};
  KeyBindings keyBindings = kDefaultKeyBindings;
  char keyNames[KEY_NAME_COUNT][NAME_SIZE] = {};

  // 10. Option value lists of Cfg/Options.cfg and their last indices.
  char reality[OPTION_LIST_CAPACITY][NAME_SIZE] = {};
  int32_t lastReality = -1;
  char stereo[OPTION_LIST_CAPACITY][NAME_SIZE] = {};
  char sound3D[OPTION_LIST_CAPACITY][NAME_SIZE] = {};
  int32_t lastStereo = -1;
  int32_t lastSound3D = -1;
  char resolutions[OPTION_LIST_CAPACITY][NAME_SIZE] = {};
  char details[OPTION_LIST_CAPACITY][NAME_SIZE] = {};
  struct ViewDistance {
    char name[DETAIL_INS_NAME_SIZE];
    float farPlane;  // DetailInsN, draw units
  } viewDistances[OPTION_LIST_CAPACITY] = {};
  char detailRatings[OPTION_LIST_CAPACITY][NAME_SIZE] = {};  // DetailRat
  char suspensions[OPTION_LIST_CAPACITY][NAME_SIZE] = {};    // DetailSus
  char textureSizes[OPTION_LIST_CAPACITY][NAME_SIZE] = {};
  char filterings[OPTION_LIST_CAPACITY][NAME_SIZE] = {};
  char shadows[OPTION_LIST_CAPACITY][NAME_SIZE] = {};
  char colourDepths[COLOUR_DEPTH_CAPACITY][COLOUR_DEPTH_NAME_SIZE] = {};
  char measures[MEASURE_CAPACITY][NAME_SIZE] = {};
  char checks[CHECK_CAPACITY][NAME_SIZE] = {};
  int32_t lastResolution = -1;
  int32_t lastDetail = -1;
  int32_t lastViewDistance = -1;
  int32_t lastDetailRating = -1;
  int32_t lastSuspension = -1;
  int32_t lastTextureSize = -1;
  int32_t lastFiltering = -1;
  int32_t lastShadow = -1;
  int32_t lastColourDepth = -1;
  int32_t lastMeasure = -1;
  int32_t lastCheck = -1;
  // The option values by OptionId (only 0..20, 64, 77 and 78 are kept
  // here, see OptionValue), and the shadow setting, which has no field.
  int32_t optionValues[OPTION_VALUE_COUNT] = {};
  int32_t shadowSetting = 0;
  // Times of day; ratings fixed 1, 0, 1, 2.
  RatedName times[TIME_CAPACITY] = {};
  int32_t lastTime = -1;

  // 11. Menu texts of Cfg/Menu.cfg.
  char netGameName[NET_GAME_NAME_SIZE] = {};
  char netGameLabel[NET_GAME_LABEL_SIZE] = {};
  char getTexts[GET_TEXT_CAPACITY][GET_TEXT_SIZE] = {};  // GetText Text0..
  char messages[MESSAGE_CAPACITY][MENU_TEXT_SIZE] = {};  // Words Error0..
  char buttonCaptions[BUTTON_CAPTION_CAPACITY][MENU_TEXT_SIZE] = {};
  char headings[HEADING_CAPACITY][MENU_TEXT_SIZE] = {};  // Heads Head0..
  int32_t lastGetText = -1;
  int32_t lastButtonCaption = -1;
  int32_t lastHeading = -1;

  // 12. Run-time bytes and counters.
  uint8_t keepRedrawing = 0;       // the screen moves: draw it every pass
  uint8_t isHost = 0;              // this machine hosts the network game
  uint8_t clientOpen = 0;          // the client socket is open
  uint8_t capturingKey = 0;        // a key-binding field waits for a key
  uint8_t newProfile = 0;          // the loaded profile has no .sav file yet
  uint8_t previewModelLoaded = 0;  // the preview holds the current model ..
  uint8_t previewSkinLoaded = 0;   // .. and its current paint
  uint8_t emptyProfileRows = 0;    // the profile list screen found no profiles
  int32_t blinkQuad = 0;           // quad after the key-capture underscore
  int32_t previewKind = 0;         // 0 vehicle, 1 terrain object, 2 figures, 3 loose object
  int32_t previewAngle = 0;        // degrees
  int32_t foregroundMark = 0;      // quad indices set by the screen builder
  int32_t overlayMark = 0;
  int32_t lastFrameTick = 0;       // ms
  int32_t chosenServer = 0;        // lobby row
  int32_t creditPictureCount = 0;  // Credit TGANum
  uint8_t lastKeyCode = 255;       // the previous pass's key code; 255 = none
  int32_t lastSingleTerrain = -1;
  int32_t lastNetTerrain = -1;
  int32_t singleTerrainCount = 0;  // also the index of the first network terrain
  int32_t currentSingleTerrain = 0;
  int32_t currentNetTerrain = 0;
  int32_t lastChampionship = -1;
  int32_t reservedProfileValue = 0;  // carried by the profile
  int32_t lastVehicle = -1;
  int32_t currentSingleVehicle = 0;
  int32_t currentNetVehicle = 0;
  int32_t keyCode = 255;           // this pass's key code; 255 = none
  int32_t currentScreen = 0;       // 0..39
  int32_t messageCount = 0;        // Error texts read
  int32_t localPlayerId = -1;      // lobby slot; -1 when not logged in
  ClientRequest localRequest = {};

  // 13.
  uint8_t gameMode = 0;            // GameMode of the chosen event
  uint8_t questionKind = 0;        // heading of the yes/no dialog: 0 profile, 1 quit, 2 reset, 3 restart
  char version[VERSION_SIZE] = {};
  char loadingTitle[LOADING_TITLE_SIZE] = {};

  // 14. Folder listing slots (ImageLoader::ListFiles).
  ListedName listing[LISTING_CAPACITY] = {};

  // 15. Championships: 0..lastChampionship.
  ChampionshipRecord championships[CHAMPIONSHIP_CAPACITY] = {};
  ChampionshipTable championshipTables[CHAMPIONSHIP_CAPACITY] = {};

  // 16.
  int32_t championship = 0;         // the chosen championship
  int32_t championshipInPlay = 0;   // the last unlocked championship
  int32_t championshipValue = 1;    // carried by the profile; read by the screen layout
  int32_t quitRequested = 0;        // non-zero ends the main loop
  int32_t startRace = 0;            // non-zero: the menu loop loads a race
  int32_t layoutQuadCount = 0;      // quad count at the end of the screen layout
  uint8_t optionsDirty = 0;         // option values are drawn again at the next frame

  // Screen actions: the hosts heard by the last search, and the number of
  // profile names in listing that fill the rows of screens 15 and 30.
  serverinfo servers[SERVER_LIST_CAPACITY] = {};
  int32_t serverCount = 0;
  int32_t listedProfiles = 0;

  // The one configuration reader of the catalogue and the sprite files.
  CfgReader* reader = nullptr;

  // --- Option fields ---
  // Writes every option field of the current screen: its value text, bar
  // count and the state of its arrow items (a shown arrow selectable with
  // its picture, or its hover picture while highlighted; a hidden one
  // unselectable with picture + 3). Settings that follow the shown value
  // (sound 16, effects volume 19, menu music 77, music volume 78) are
  // applied when they differ from the last applied; a field showing a
  // vehicle, the figures or a terrain asks for its preview when it is not
  // loaded and sets keepRedrawing. The screen drawing calls it before it
  // draws the values.
  void WriteOptionValues();
  // The menu music's play state and volume as the player was last told.
  void NoteMusicApplied() {
    appliedMenuMusic = optionValues[77];
    appliedMusicVolume = optionValues[78];
  }

  int32_t bestTimesTerrain = 0;                   // single-player terrain of the best times
  int32_t bestTimesTrack[TERRAIN_CAPACITY] = {};  // each terrain's best-times track
  // Shown-value settings as last applied; -1 = not yet.
  int32_t appliedSound = -1;
  int32_t appliedEffectsVolume = -1;
  int32_t appliedMenuMusic = -1;
  int32_t appliedMusicVolume = -1;

 private:
  // The menu's render state and the common end of start and re-entry.
  void SetMenuRenderState();
  void BuildMenu();
  // Resets the run-time fields start and re-entry share.
  void ResetMenuState();
  // Creates the 40 screens and the music player with its commands.
  void CreateScreens();
  void StartMusic(bool reentry);
  // A full-screen picture, presented.
  void ShowPicture(const char* path);
  // Pumps events until waitMs of wall-clock time have passed since startMs;
  // a closed window or a pending fatal error ends the wait early (false).
  bool WaitPicture(uint32_t startMs, uint32_t waitMs);
  // The preview kind's models in their viewport (a DrawMenuFrame step).
  void DrawPreviews();
  // An empty preview, for a choice outside the catalogue.
  void ShowNoPreview();
  // Stops the menu music and plays `path` instead, when the menu music is on.
  void SwitchMusic(const char* path);
  // The re-entry's bookkeeping of the race just run.
  void BookBestTime(int points);
  void BookChampionship(int raceResult);
  // One pass's steps of the menu loop.
  void NavigationStep();
  void KeyCaptureStep(uint8_t blink, void* joystickSnapshot);
  // A client's lobby record from its host: a start, a closing or a table
  // change addressed to this player acts; anything else is dropped.
  void TakeHostRecord(const serverinfo& received);
  // The first network track (terrains in order, tracks in order) whose type
  // is the mode; with resetTracks every terrain passed gets track 0.
  bool FindNetworkTrack(uint8_t mode, int32_t* terrain, int32_t* track, bool resetTracks);
  // The local player's name, network vehicle, outfit colour, paint and engine.
  void FillLocalChoices(ClientRequest& record) const;
  // Highlight and un-highlight of item i of the current screen.
  void HighlightItem(int item);
  void UnhighlightItem(int item);
  void QueuePointer();
  // The current screen; nullptr while there are no screens.
  MenuScreen* Screen();
  // What pressing (Enter) or clicking item `item` with its target does.
  void ActivateTarget(int item, int target);
  // The profile's defaults; withOptions adds the option, display and key
  // defaults; with readTables the championship tables are emptied too.
  void SetProfileDefaults(bool withOptions, int readTables);
  // Closes the server or logs the client out.
  void LeaveNetworkGame();
  // Enables the trophy tracks of championships 0..championshipInPlay; a
  // terrain whose current track is disabled takes its first enabled one.
  void EnableTrophyTracks();
  // Screen actions (MenuActions.cpp). Opening a screen cuts the quads back
  // to the old screen's, records the parent when asked and builds the new
  // screen.
  void OpenScreen(int screen, bool recordParent);
  // 249 on screen 17: the display defaults.
  void ResetDisplayOptions();
  // The confirms of the screens with more than a line of work; row is the
  // cursor item's place among the screen's own items.
  bool ConfirmProfileScreen(int row);
  bool ConfirmEventType(int row);
  bool ConfirmServerList(int row);
  void ConfirmChampionshipChoice(int row);
  bool ConfirmChampionshipStart(int row);
  bool SaveNewProfile();
  bool DeleteListedProfile(int row);
  // Before another profile (or the same one again) is loaded: the current
  // profile's edits since its last save (outfit, names, car set-up) go into
  // its file, when it has one; a new or deleted profile is not written.
  void SaveCurrentProfileEdits();
  // The single-player vehicle, moved to the first enabled one when disabled.
  void KeepVehicleEnabled();
  // Every single-player terrain's current track of the new mode.
  void PickTracksOfMode();
  // The "Saved\*.sav" names into out (LISTING_CAPACITY slots); the count.
  // Into listing it also sets listedProfiles.
  int ListProfiles(ListedName* out);
  // The listed names as the rows of screens 15 and 30; free rows show the
  // screen's empty text and cannot be chosen.
  void FillProfileRows();
  // The file chooser over "Saved\" with the pattern's extension: the chosen
  // file's path into path (size bytes), or false with message 9 when none
  // was chosen or it names no file.
  bool ChooseSavedFile(const char* pattern, char* path, size_t size);

  // Looks key up in section of file: true when the key is there; its value
  // (or "") is in reader->value.
  bool Lookup(const char* file, const char* section, const char* key);
  // The value of key, "" when missing.
  const char* Value(const char* file, const char* section, const char* key);
  void ReadTerrainFolder(int index, const char* root, const char* folderName, bool single);
  // False after a fatal LongName.
  bool ReadVehicle(int index, const char* section);
  void ReadOutfit(int index, const char* section);
  void ReadChampionship(int index, const char* section);
  // Texts key0, key1, .. of a section of Cfg/Menu.cfg until one is missing,
  // into rows of `width` bytes; returns how many were stored.
  int ReadNumberedTexts(const char* section, const char* key, char* table, int width, int capacity);
};

// The team name as a file name: characters other than letters, digits,
// blank, '-' and '_' become '_'; an empty name is "PlayerTeam".
std::string SafeFileName(const char* teamName);

// The tutorial's fixed vehicle (its folder has underscores for blanks), paint
// folder and engine.
inline constexpr char kTutorialVehicle[] = "Desert Fox";
inline constexpr char kTutorialPaint[] = "YELLOW";
inline constexpr char kTutorialEngine[] = "2.5P 4L";

// Owned by WinMain for the program's whole run.
extern FrontEnd* gFrontEnd;

// The screen point (pixels from the top left) on which the menu centres its
// 3D preview; set by the menu loop before it draws a preview.
extern float gMenuPreviewX;
extern float gMenuPreviewY;
