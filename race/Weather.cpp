// The weather and time of day of a race: fog density, rain, wipers, the dirt
// thresholds and the car's light levels.

#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "terrain/GroundMap.h"

namespace {

enum : int { TIME_OF_DAY_NIGHT = 3 };

struct WeatherRow {
  float fogDensity;
  float dirtLevelA;
  float dirtLevelB;
  int raining;
  int rainAmount;
  int wiperState;
  float farPlaneCap;  // 0 = the far plane is left alone
};

// Rows 0..6 of GameConfig.weather; other values keep the defaults.
const WeatherRow kWeatherRows[] = {
    {0.00035f, 0.35f, 1.0f, 0, 0, 0, 0.0f},     // clear
    {0.0004f, 0.45f, 1.0f, 0, 0, 0, 0.0f},
    {0.0006f, 0.45f, 1.0f, 0, 0, 0, 0.0f},
    {0.001f, 0.55f, 0.8f, 1, 50, 2, 0.0f},      // light rain
    {0.0014f, 0.65f, 0.7f, 1, 150, 2, 1400.0f},
    {0.0018f, 0.75f, 0.6f, 1, 400, 2, 800.0f},  // storm
    {0.004f, 0.55f, 1.0f, 0, 0, 0, 800.0f},     // thick fog
};

const float kNightLightLevel = 0.9f;

}  // namespace

void GameLogic::SetupWeather() {
  LogPrint("Engine: setup the weather and time\n");
  gDirtLevelA = 0.35f;
  gDirtLevelB = 1.0f;
  gFogDensity = 0.0004f;
  gRaining = 0;
  gWiperState = 0;
  gRainAmount = 0;
  const float light = gGameConfig.timeOfDay == TIME_OF_DAY_NIGHT ? kNightLightLevel : 0.0f;
  for (float& level : gCarLightLevels) level = light;
  gDashLightLevel = light;
  // The ground map clamps its own row, so an unknown weather still reaches it.
  gSurfaceWeather = gGameConfig.weather;

  const unsigned weather = gGameConfig.weather;
  if (weather >= sizeof kWeatherRows / sizeof kWeatherRows[0]) return;
  const WeatherRow& row = kWeatherRows[weather];
  gFogDensity = row.fogDensity;
  gDirtLevelA = row.dirtLevelA;
  gDirtLevelB = row.dirtLevelB;
  gRaining = row.raining;
  gRainAmount = row.rainAmount;
  gWiperState = row.wiperState;
  if (row.farPlaneCap > 0.0f && gFarPlane > row.farPlaneCap) gFarPlane = row.farPlaneCap;
}
