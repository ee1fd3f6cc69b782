// The single-player terrains (Sites.cpp) and their events, and what they share:
//   terrain/single/<name>/config.cfg             grid size, scales, sky and sun per time of
//                                                day, the object textures (Objects module)
//   terrain/single/<name>/demo1.height, .rgb, .txt     the grids
//   terrain/single/<name>/textures/1.tex .. 4.tex      grass, track, rock, gravel
//   terrain/single/<name>/trophies/<event>.cfg   every event: Dirname=Single\<name>, the
//                                                terrain's spline, its course's two object
//                                                files (DrawTrophy, PhyTrophy)
//   terrain/single/weather.cfg                   light, fog, clouds and sun per weather and time
//   textures/cloud/<name>.tex, <name>_shadow.dat cloud layers "fair", "overcast", "mist"
//   skydome/ (mesh folder, x y z), skydome/gl_sun.tex, gl_moon.tex (OpenGL build)
//                                                and sun.tex, moon.tex (Glide build)
// Times of day 0 morning, 1 noon, 2 evening, 3 night; weathers 0..2 dry,
// 3..5 rain of rising strength, 6 fog.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "gendata/Modules.h"
#include "gendata/TerrainGen.h"

namespace {

using terrain_gen::CloudKind;

constexpr int kTimes = 4;
constexpr int kWeathers = 7;

struct Colour {
  int r, g, b;
};

// Sky and sun of one time of day.
struct TimeOfDay {
  float sunDegree;  // elevation
  float sunSize;    // degrees
  Colour sun;
  Colour towardSun;  // "gradelol"
  Colour awayFromSun;  // "gradhatul"
  float texMul;     // the terrain's texture multiplier: 1 (the cloud repeats are in the dome)
  float light;      // light intensity in dry weather
  float selfShadow; // darkening of ground behind hills, 1 = none
  Colour haze;      // fog and clear colour in dry weather
};

const TimeOfDay kTimesOfDay[kTimes] = {
    {24, 5, {255, 228, 178}, {255, 230, 204}, {178, 198, 232}, 1, 1.0f, 0.9f, {176, 190, 214}},
    {55, 4, {255, 250, 228}, {246, 248, 255}, {196, 214, 244}, 1, 1.0f, 1.0f, {164, 184, 214}},
    {12, 6, {255, 168, 92}, {255, 184, 128}, {142, 150, 192}, 1, 0.95f, 0.9f, {200, 160, 140}},
    {35, 3, {206, 214, 255}, {72, 82, 124}, {30, 36, 62}, 1, 0.4f, 1.0f, {22, 26, 40}},
};

struct Weather {
  float light;    // factor on the time of day's light
  float grey;     // how far the haze turns grey
  const char* cloud;
  int speed;      // cloud drift
};

const Weather kWeatherTable[kWeathers] = {
    {1.0f, 0.0f, "fair", 1},     {1.0f, 0.1f, "fair", 1},     {0.95f, 0.2f, "fair", 2},
    {0.8f, 0.5f, "overcast", 2}, {0.7f, 0.6f, "overcast", 3}, {0.6f, 0.7f, "overcast", 4},
    {0.75f, 0.8f, "mist", 1},
};

struct CloudLayer {
  const char* name;
  CloudKind kind;
};
const CloudLayer kCloudLayers[] = {{"fair", terrain_gen::CLOUD_FAIR},
                                   {"overcast", terrain_gen::CLOUD_OVERCAST},
                                   {"mist", terrain_gen::CLOUD_MIST}};

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...) {
  char line[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return std::string(line) + "\r\n";
}

std::string ColourLines(const std::string& key, Colour c) {
  return Line("%s.r=%d", key.c_str(), c.r) + Line("%s.g=%d", key.c_str(), c.g) +
         Line("%s.b=%d", key.c_str(), c.b);
}

std::string TerrainConfig(const terrain_gen::Site& site) {
  std::string text = "; " + std::string(site.about) + "\r\n";
  text += Line("Xsize=256") + Line("Ysize=256") + Line("Multiply1=72") + Line("Multiply2=5.25");
  for (int t = 0; t < kTimes; ++t) {
    const TimeOfDay& day = kTimesOfDay[t];
    const std::string prefix = std::to_string(t) + "_";
    text += Line("%ssundegree=%g", prefix.c_str(), day.sunDegree);
    text += Line("%ssunsize=%g", prefix.c_str(), day.sunSize);
    text += ColourLines(prefix + "suncolor", day.sun);
    text += ColourLines(prefix + "gradelol", day.towardSun);
    text += ColourLines(prefix + "gradhatul", day.awayFromSun);
    text += Line("%stexmul=%g", prefix.c_str(), day.texMul);
  }
  return text + ObjectConfigKeys();
}

Colour Greyed(Colour c, float grey) {
  const int mean = (c.r + c.g + c.b) / 3;
  auto mix = [&](int v) { return int(v + (mean * 0.85f - v) * grey); };
  return {mix(c.r), mix(c.g), mix(c.b)};
}

std::string WeatherConfig() {
  std::string text = "; light, fog, clouds and sun of every weather and time of day\r\n";
  for (int w = 0; w < kWeathers; ++w) {
    const Weather& weather = kWeatherTable[w];
    for (int t = 0; t < kTimes; ++t) {
      const TimeOfDay& day = kTimesOfDay[t];
      const std::string prefix = std::to_string(w) + "_" + std::to_string(t) + "_";
      const bool dry = w <= 2;
      text += Line("%slightintensity=%.3g", prefix.c_str(), day.light * weather.light);
      text += Line("%sglobalillum=%g", prefix.c_str(), dry ? day.selfShadow : 1.0f);
      const Colour haze = Greyed(day.haze, weather.grey);
      text += ColourLines(prefix + "fog", haze) + ColourLines(prefix + "bg", haze);
      text += Line("%scloud_texture=%s", prefix.c_str(), weather.cloud);
      text += Line("%sSpeed=%d", prefix.c_str(), weather.speed);
      text += Line("%ssuntex=%s", prefix.c_str(), t == 3 ? "moon" : "sun");
    }
  }
  return text;
}

bool WriteTex(DataTree& tree, const std::string& path, const TexPixels& image, int32_t format) {
  const std::vector<uint8_t> bytes = EncodeTex(image, format);
  return !bytes.empty() && tree.WriteFile(path, bytes);
}

bool WriteGrids(DataTree& tree, const terrain_gen::Site& site) {
  const std::string folder = site.folder;
  const terrain_gen::Land& land = terrain_gen::LandOf(*site.layout);
  if (!tree.WriteFile(folder + "demo1.height", land.heights) ||
      !tree.WriteFile(folder + "demo1.rgb", land.colours) ||
      !tree.WriteFile(folder + "demo1.txt", land.textures)) {
    return false;
  }
  for (int n = 0; n < 4; ++n) {
    const std::string path = folder + "textures/" + std::to_string(n + 1) + ".tex";
    if (!WriteTex(tree, path, terrain_gen::GroundTexture(n), TEXW_RGB_565)) return false;
  }
  return true;
}

bool WriteSky(DataTree& tree) {
  for (const CloudLayer& layer : kCloudLayers) {
    const std::string base = std::string("textures/cloud/") + layer.name;
    if (!WriteTex(tree, base + ".tex", terrain_gen::CloudTexture(layer.kind), TEXW_RGB_565) ||
        !tree.WriteFile(base + "_shadow.dat", terrain_gen::CloudShadow(layer.kind))) {
      return false;
    }
  }
  return WriteMeshDirectory(tree, "skydome", terrain_gen::SkyDome(), MeshFileOrder::XYZ) &&
         WriteTexForBothBuilds(tree, "skydome/", "sun.tex", terrain_gen::SunTexture(), TEXW_ALPHA_8,
                               GlideAlpha::INVERTED) &&
         WriteTexForBothBuilds(tree, "skydome/", "moon.tex", terrain_gen::MoonTexture(),
                               TEXW_ALPHA_8, GlideAlpha::INVERTED);
}

// The events: the terrain folder they race on, the spline and their
// course's object files (in the terrain folder).
bool WriteEvents(DataTree& tree, const terrain_gen::Site& site) {
  for (const terrain_gen::EventSpec& event : site.events) {
    const terrain_gen::CourseSpec& course = site.courses.at(size_t(event.course));
    const std::string text = "Dirname=" + std::string(site.dirName) + "\r\nSpline=" + site.spline +
                             "\r\nDrawTrophy=" + course.draw + "\r\nPhyTrophy=" + course.physics +
                             "\r\n";
    if (!tree.WriteFile(std::string(site.folder) + "trophies/" + event.name + ".cfg", Text(text))) {
      return false;
    }
  }
  return true;
}

bool WriteSite(DataTree& tree, const terrain_gen::Site& site) {
  const std::string folder = site.folder;
  return tree.MakeFolder(folder + "textures") && tree.MakeFolder(folder + "trophies") &&
         tree.WriteFile(folder + "config.cfg", Text(TerrainConfig(site))) && WriteEvents(tree, site) &&
         WriteGrids(tree, site);
}

}  // namespace

bool WriteTerrain(DataTree& tree) {
  for (const terrain_gen::Site& site : terrain_gen::Sites()) {
    if (!WriteSite(tree, site)) return false;
  }
  return tree.MakeFolder("textures/cloud") && tree.MakeFolder("skydome") &&
         tree.WriteFile("terrain/single/weather.cfg", Text(WeatherConfig())) && WriteSky(tree);
}
