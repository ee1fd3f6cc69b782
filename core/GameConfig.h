// The race set-up record carried from the menu into the race. Its byte layout
// is a file format too: it heads every replay file.
#pragma once

#include <cstddef>
#include <cstdint>

struct GameConfigPlayer {
  char name[25];        // player name
  uint8_t isComputer;   // 1 for an entry Engine::Load appended for a computer driver
  char carName[25];     // vehicle long name, blanks as underscores, + "/Multi/"
  char colourName[25];  // paint folder
  char engineName[25];  // engine folder
};
static_assert(sizeof(GameConfigPlayer) == 101, "GameConfigPlayer is 101 packed bytes");

enum : int { GAMECONFIG_BYTES = 2312, GAMECONFIG_KEY_COUNT = 20, GAMECONFIG_PLAYERS = 4 };

struct GameConfig {
  char carName[256];          // car folder under car\, + "/single" or "/multi"
  char playerName[25];
  char engineName[256];       // engine folder under the car's engines
  uint8_t manualGearbox;      // 1 manual, 0 automatic
  char colourName[256];       // paint folder
  uint8_t stiffSuspension;    // non-zero stiffens springs and dampers
  uint8_t frontDifferential;  // 0, 1, or 2 = driver's switch
  uint8_t rearDifferential;
  uint8_t tyreType;           // 0..4
  uint8_t suspension;         // 0..2: soft, normal, hard
  char trackConfigPath[256];  // the event configuration file
  char textureMapPath[256];   // the HUD mini-map (single-car races)
  uint8_t weather;            // 0..6; 7 = unknown name, stored as is
  uint8_t timeOfDay;
  uint8_t wheelForceLimit;
  uint8_t automaticClutch;
  uint8_t reality;
  uint8_t ghostCar;
  uint8_t spareSwitch;
  uint8_t measure;
  uint8_t noDenting;          // 1 = body denting off
  uint8_t crash;              // 0 = rigid hull
  uint8_t pad529[3];
  int32_t screenHeight;       // 384, 400, 480, 600, 768 or 1024
  float farPlane;             // far clipping distance, draw units
  uint8_t DynamicTextures;
  uint8_t carDetail;
  uint8_t detailB;
  uint8_t detailC;
  uint8_t TxtSize;
  uint8_t textureQuality;     // "Filtering" 0..2
  uint8_t shadow;
  uint8_t colourDepth;        // 0 = 16-bit, 1 = 32-bit display
  char driverCloth[256];
  char coDriverCloth[256];
  uint8_t driverFemale;
  uint8_t coDriverFemale;
  uint8_t unused73e[6];
  uint8_t soundMode;          // 0 plain, 1 3D, 2+ 3D with reverberation probe
  uint8_t pad745;
  uint16_t keyBindings[GAMECONFIG_KEY_COUNT];  // BindingCodes of the car controls
  uint8_t gameModeType;       // GameMode 0..10
  uint8_t multiCar;           // 1 for a network race with several cars
  uint8_t isHost;
  uint8_t localSlot;          // the local player's index in the lobby table
  GameConfigPlayer players[GAMECONFIG_PLAYERS];
  uint8_t pad906[2];
};

#define GAMECONFIG_AT(field, offset) \
  static_assert(offsetof(GameConfig, field) == (offset), "GameConfig." #field " offset")
GAMECONFIG_AT(carName, 0x000);
GAMECONFIG_AT(playerName, 0x100);
GAMECONFIG_AT(engineName, 0x119);
GAMECONFIG_AT(manualGearbox, 0x219);
GAMECONFIG_AT(colourName, 0x21a);
GAMECONFIG_AT(stiffSuspension, 0x31a);
GAMECONFIG_AT(frontDifferential, 0x31b);
GAMECONFIG_AT(rearDifferential, 0x31c);
GAMECONFIG_AT(tyreType, 0x31d);
GAMECONFIG_AT(suspension, 0x31e);
GAMECONFIG_AT(trackConfigPath, 0x31f);
GAMECONFIG_AT(textureMapPath, 0x41f);
GAMECONFIG_AT(weather, 0x51f);
GAMECONFIG_AT(timeOfDay, 0x520);
GAMECONFIG_AT(wheelForceLimit, 0x521);
GAMECONFIG_AT(automaticClutch, 0x522);
GAMECONFIG_AT(reality, 0x523);
GAMECONFIG_AT(ghostCar, 0x524);
GAMECONFIG_AT(spareSwitch, 0x525);
GAMECONFIG_AT(measure, 0x526);
GAMECONFIG_AT(noDenting, 0x527);
GAMECONFIG_AT(crash, 0x528);
GAMECONFIG_AT(screenHeight, 0x52c);
GAMECONFIG_AT(farPlane, 0x530);
GAMECONFIG_AT(DynamicTextures, 0x534);
GAMECONFIG_AT(carDetail, 0x535);
GAMECONFIG_AT(detailB, 0x536);
GAMECONFIG_AT(detailC, 0x537);
GAMECONFIG_AT(TxtSize, 0x538);
GAMECONFIG_AT(textureQuality, 0x539);
GAMECONFIG_AT(shadow, 0x53a);
GAMECONFIG_AT(colourDepth, 0x53b);
GAMECONFIG_AT(driverCloth, 0x53c);
GAMECONFIG_AT(coDriverCloth, 0x63c);
GAMECONFIG_AT(driverFemale, 0x73c);
GAMECONFIG_AT(coDriverFemale, 0x73d);
GAMECONFIG_AT(soundMode, 0x744);
GAMECONFIG_AT(keyBindings, 0x746);
GAMECONFIG_AT(gameModeType, 0x76e);
GAMECONFIG_AT(multiCar, 0x76f);
GAMECONFIG_AT(isHost, 0x770);
GAMECONFIG_AT(localSlot, 0x771);
GAMECONFIG_AT(players, 0x772);
#undef GAMECONFIG_AT
static_assert(sizeof(GameConfig) == GAMECONFIG_BYTES, "GameConfig is 2312 bytes");

// The live record (all zero until the front end fills it) and the copy that
// Engine::Load keeps.
extern GameConfig gGameConfig;
extern GameConfig gSavedGameConfig;

// The record as stored at the head of replay files: little-endian, every field
// at its offset. Writing fills all 2312 bytes.
void WriteGameConfig(const GameConfig& config, uint8_t out[GAMECONFIG_BYTES]);
// Reading terminates every text field within its width (a stored field that
// fills its width loses its last byte to the terminator).
void ReadGameConfig(const uint8_t in[GAMECONFIG_BYTES], GameConfig* config);
// True when every text field of the stored record holds its terminator
// within its width (a file whose texts do not is not one the game wrote).
bool GameConfigTextsTerminated(const uint8_t in[GAMECONFIG_BYTES]);

// Bounded copy into a fixed-width text field: always terminated, truncating.
void CopyName(char* dst, size_t width, const char* src);
template <size_t N>
inline void CopyName(char (&dst)[N], const char* src) { CopyName(dst, N, src); }
