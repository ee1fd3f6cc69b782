// The long-lived managers, defined in one file because C++ orders static
// construction only within a translation unit: they come into being in this
// order before WinMain runs, and are destroyed in reverse order at exit.

#include "audio/SoundManager.h"
#include "car/CarManagger.h"
#include "core/CfgList.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "race/GameLogic.h"
#include "race/net/CommandChannel.h"
#include "race/net/NetLink.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

// All zero until the front end fills it.
GameConfig gGameConfig;
GameConfig gSavedGameConfig;

PackArchive gPackArchive;                      // 1: empty, must precede gEngine
NetMessageLayer gNetMessageLayer;              // 2
Rasteriser gRasteriser;                        // 3: not ready
TerrainManagger gTerrainManagger;              // 4
Camera gCamera;                                // 5: identity matrices
CfgList gOptions;                              // 6
TerrainObjectManagger gTerrainObjectManagger;  // 7
CarList gCarList;                              // 8: count 0
GameLogic gGameLogic;                          // 9
CheckpointTable& gCheckpointTable = gGameLogic.checkpointTable;
Vec3 gLightDirection = {0.0f, -0.6f, -0.4f};   // 10: until the terrain loader sets them
Vec3 gShadowDirection = {0.0f, -0.6f, -0.4f};
Engine gEngine;                                // 11: opens the pack archive
CdPlayer gCdPlayer;                            // 12
SoundManager gSoundManager;                    // 13
InputManagger gInputManagger;                  // 14
DisplaySettings gDisplaySettings;              // 15
NetLink gNetLink;                              // 16
CommandChannel gCommandChannel;                // 17: reset by every race
