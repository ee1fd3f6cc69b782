// The race rules' object and globals, apart from the code that uses them, so
// that a program reading them does not link the whole race.

#include "car/CarManagger.h"
#include "race/GameLogic.h"
#include "render/Emitters.h"

int gRaining = 0;
int gRainAmount = 0;
int gWiperState = 0;
float gDirtLevelA = 0.35f;
float gDirtLevelB = 1.0f;
float gCarLightLevels[4] = {};
float gDashLightLevel = 0.0f;
float gTargetMarker[2] = {10.0f, 10.0f};
char gGhostFileName[256] = {};
CfgList gTutorialTexts;
int gTutorialSection = -1;
// The race owns the rain; the car drawing draws it.
RainEmitter* gRainEmitter = nullptr;

GameLogic::GameLogic() = default;

GameLogic::~GameLogic() { delete rainEmitter; }  // gRainEmitter is gone with the program
