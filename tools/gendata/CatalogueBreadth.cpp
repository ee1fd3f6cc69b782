// The catalogue's breadth beyond the sample car and terrain, made from them
// once they are written:
//   car/Ridge_Runner/<mode>/      the second vehicle: the sample car's meshes and
//                                 files with a heavier setup, its own paints
//                                 "red" and "blue", the sample engine "2.5P_4L"
//                                 and a larger "3.2P_6L" (more torque, lower
//                                 revs, a heavier flywheel)
//   terrain/multi/moorcross/      the network terrain: the sample terrain's
//                                 ground, sky and objects, its catalogue in
//                                 terrain.cfg (one track per network mode), a
//                                 map picture "textures/<track>.32a" and
//                                 the sample plinth "MenuObj/<track>/" per track
//                                 and each track's event: "trophies/<track>.cfg"
//                                 (Dirname=Multi\moorcross) naming its course
//                                 "<track>_draw.tre", "<track>_phy.tre"; its
//                                 ground materials "demo1.min" add the hazard
//                                 ring (deep water, 0) round the hill
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "gendata/CarGen.h"
#include "gendata/HudGen.h"
#include "gendata/Modules.h"
#include "gendata/ObjectGen.h"
#include "gendata/TerrainGen.h"

namespace {

constexpr char kSampleCar[] = "car/Desert_Fox/";
constexpr char kVariantCar[] = "car/Ridge_Runner/";
constexpr char kSampleEngine[] = "/2.5P_4L/";
constexpr char kVariantEngine[] = "/3.2P_6L/";
// Its torque against the sample engine's, as Cfg/Vehicle.cfg lists them.
constexpr float kVariantTorque = 236.0f / 212.0f;

constexpr char kSampleTerrain[] = "terrain/single/highmoor/";
constexpr char kNetTerrain[] = "terrain/multi/moorcross/";

struct KeyValue {
  const char* key;
  const char* value;
};

// The variant's body: heavier, stiffer springs, stronger brakes.
const KeyValue kSetupChanges[] = {
    {"tomeg", "1.35"},          {"teta", "3.3"},           {"maxfekero", "820"},
    {"rugoallando0", "0.016"},  {"rugoallando1", "0.016"}, {"rugoallando2", "0.014"},
    {"rugoallando3", "0.014"},  {"lengescsill0", "0.1"},   {"lengescsill1", "0.1"},
};
// The larger engine: idles and stalls lower, revs less, turns heavier.
const KeyValue kEngineChanges[] = {
    {"LEFULLADAS", "420"},     {"ALAPJARAT", "800"}, {"MAXFORDULATSZAM", "4800"},
    {"motortehetetlenseg", "3.5"}, {"SOUND2", "2000"}, {"SOUND3", "3500"},
};

struct PaintColours {
  const char* folder;
  paint::Colour body, stripe;
};
const PaintColours kVariantPaints[] = {
    {"red", {164, 48, 36}, {232, 226, 214}},
    {"blue", {52, 78, 120}, {204, 210, 220}},
};

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::vector<uint8_t> ReadBack(const DataTree& tree, const std::string& path) {
  std::ifstream in(tree.FullPath(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "key = value" lines with the listed keys given their new values.
template <size_t N>
std::vector<uint8_t> WithValues(const std::vector<uint8_t>& bytes, const KeyValue (&changes)[N]) {
  std::string out;
  size_t start = 0;
  const std::string text(bytes.begin(), bytes.end());
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(start, end - start);
    for (const KeyValue& change : changes) {
      if (StartsWith(line, std::string(change.key) + " =")) {
        line = SetupAtCarSize(std::string(change.key) + " = " + change.value + "\n");
      }
    }
    out += line;
    start = end;
  }
  out = Replaced(out, "Desert Fox: light 4x4", "Ridge Runner: heavier 4x4");
  out = Replaced(out, "2.5 litre petrol, four cylinders", "3.2 litre petrol, six cylinders");
  return {out.begin(), out.end()};
}

// The torque curve's top output (offset 20) raised to the larger engine's.
std::vector<uint8_t> ScaledTorque(std::vector<uint8_t> bytes) {
  if (bytes.size() < 24) return bytes;
  float top;
  std::memcpy(&top, &bytes[20], sizeof top);
  top *= kVariantTorque;
  std::memcpy(&bytes[20], &top, sizeof top);
  return bytes;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

bool Copy(DataTree& tree, std::set<std::string>* written, const std::string& path,
          const std::vector<uint8_t>& bytes) {
  if (!written->insert(Lower(path)).second) return true;  // already written by its own writer
  return tree.MakeFolder(FolderOf(path)) && tree.WriteFile(path, bytes);
}

// One sample car file into the variant, and its engine files once more into
// the larger engine's folder.
bool CopyCarFile(DataTree& tree, std::set<std::string>* written, const std::string& from) {
  const std::string lower = Lower(from);
  if (lower.find("/yellow/") != std::string::npos || lower.find("/green/") != std::string::npos) {
    return true;  // the sample car's paints
  }
  const std::string to = kVariantCar + from.substr(std::strlen(kSampleCar));
  std::vector<uint8_t> bytes = ReadBack(tree, from);
  if (lower.size() >= 12 && lower.compare(lower.size() - 12, 12, "carsetup.cfg") == 0) {
    bytes = WithValues(bytes, kSetupChanges);
  }
  if (!Copy(tree, written, to, bytes)) return false;
  if (to.find(kSampleEngine) == std::string::npos) return true;
  const std::string engine = Replaced(to, kSampleEngine, kVariantEngine);
  if (lower.find("enginesetup.cfg") != std::string::npos) bytes = WithValues(bytes, kEngineChanges);
  if (lower.find("nyomatek.fv") != std::string::npos) bytes = ScaledTorque(bytes);
  return Copy(tree, written, engine, bytes);
}

bool WriteSecondVehicle(DataTree& tree, std::set<std::string>* written) {
  const std::vector<std::string> files = tree.Files();  // the copies add to the list
  for (const std::string& file : files) {
    if (StartsWith(file, kSampleCar) && !CopyCarFile(tree, written, file)) return false;
  }
  const std::vector<std::string> txts = {std::string(kVariantCar) + "single/txt/",
                                         std::string(kVariantCar) + "multi/txt/"};
  for (const PaintColours& p : kVariantPaints) {
    if (!car_gen::WriteCarPaint(tree, txts, p.folder, p.body, p.stripe)) return false;
  }
  return true;
}

// The network terrain's tracks, one per network mode, their courses, and
// the mark each map picture carries: a ring round the rally's lap, the hill
// with its hazard ring, the points to reach, the wrecking arena on the
// hill, the chase's two starts.
struct NetTrack {
  const char* name;
  const char* mode;
  const char* longName;
  paint::Colour ink;
  object_gen::NetCourseKind course;
};
const NetTrack kNetTracks[] = {
    {"moorrally", "OffRoadRally", "Moor Rally", {236, 200, 40}, object_gen::NET_RALLY},
    {"cairnhill", "KingOfTheHill", "Cairn Hill", {220, 60, 40}, object_gen::NET_HILL},
    {"beaconrun", "FirstToPoint", "Beacon Run", {60, 200, 232}, object_gen::NET_POINTS},
    {"wreckpit", "Destruction", "Wreck Pit", {240, 120, 20}, object_gen::NET_WRECK},
    {"moorchase", "CatchUp", "Moor Chase", {120, 232, 90}, object_gen::NET_CHASE},
};

std::string NetTerrainConfig() {
  std::string names, modes, longNames;
  for (const NetTrack& track : kNetTracks) {
    const char* comma = names.empty() ? "" : ",";
    names += comma + std::string(track.name);
    modes += comma + std::string(track.mode);
    longNames += comma + std::string(track.longName);
  }
  return "[Terrain]\r\nTerrainName=Moorcross\r\nTerrainLongName=Moor Cross\r\n"
         "Trophies=" + names + "\r\nGameMode=" + modes + "\r\nTrophiesLongName=" + longNames +
         "\r\nWeathers=Sunny,Fair,Cloudy,Showers,Rain,Downpour,Fog\r\n";
}

// Cells within `width` of the circle of radius r about (x, y) take the ink;
// a width of r or more fills the disc.
void Ring(std::vector<uint8_t>* rgba, float x, float y, float r, float width, paint::Colour ink) {
  const int size = terrain_gen::kGrid;
  for (int row = 0; row < size; ++row) {
    for (int c = 0; c < size; ++c) {
      const float d = std::hypot(c - x, row - y);
      if (std::fabs(d - r) > width) continue;
      uint8_t* texel = &(*rgba)[(size_t(row) * size + c) * 4];
      texel[0] = paint::Byte(ink.r), texel[1] = paint::Byte(ink.g), texel[2] = paint::Byte(ink.b);
    }
  }
}

// The loop's middle at a share of the way round.
terrain_gen::TrackPoint Loop(float share) {
  return terrain_gen::TrackAt(terrain_gen::SampleLayout(), share * 6.2831853f);
}

terrain_gen::TrackPoint Hill() { return object_gen::NetworkHill(); }

std::vector<uint8_t> NetMap(int index) {
  std::vector<uint8_t> rgba = hud_gen::LandMapPicture(terrain_gen::SampleLand(), nullptr);
  const paint::Colour ink = kNetTracks[index].ink;
  const auto dot = [&](terrain_gen::TrackPoint p, float r) { Ring(&rgba, p.c, p.r, r, r, ink); };
  switch (index) {
    case 0: {  // the rally's lap from its start
      const object_gen::TrackLoop lap = object_gen::RallyLoop();
      const auto at = [&](float s) {
        const object_gen::TrackLoop::Place p = lap.At(s);
        return terrain_gen::TrackPoint{p.x, p.z};
      };
      for (int k = 0; k < 360; ++k) dot(at(lap.Length() * k / 360.0f), 1.2f);
      dot(at(object_gen::RallyCourse(terrain_gen::SampleLand()).start), 5);
      break;
    }
    case 1:  // the hill's top and its hazard ring
      dot(Hill(), 6);
      Ring(&rgba, Hill().c, Hill().r, (object_gen::kHazardInner + object_gen::kHazardOuter) / 2,
           (object_gen::kHazardOuter - object_gen::kHazardInner) / 2, ink);
      break;
    case 2:  // the beacons round the loop
      for (int k = 0; k < 5; ++k) dot(Loop(k / 5.0f), 5);
      break;
    case 3:  // the arena on the hill
      Ring(&rgba, Hill().c, Hill().r, 12, 2.5f, ink);
      dot(Hill(), 4);
      break;
    default:  // the chase's two starts, half a loop apart
      for (int k = 0; k < 360; k += 2) dot(Loop(k / 360.0f), 0.8f);
      dot(Loop(0), 7);
      dot(Loop(0.5f), 7);
      break;
  }
  return rgba;
}

// The sample terrain's ground, sky settings and objects; its events, course
// and single-player pictures stay its own.
bool IsSharedGround(const std::string& lower) {
  static const char* const kOwn[] = {"terrain.cfg", "trophies/", ".spl", "draw2.tre", "phycoll2.tre",
                                     "_draw.tre", "_phy.tre", ".map", ".32a", "menuobj/"};
  for (const char* own : kOwn) {
    if (lower.find(own) != std::string::npos) return false;
  }
  return true;
}

// The sample ground's materials with deep water (0) in the ring round the
// hill, except where the track crosses it.
std::vector<uint8_t> WithHazardRing(std::vector<uint8_t> materials) {
  const terrain_gen::Land& land = terrain_gen::SampleLand();
  const terrain_gen::TrackPoint hill = object_gen::NetworkHill();
  const int size = terrain_gen::kGrid;
  if (materials.size() != size_t(size) * size || land.textures.size() != materials.size()) {
    return materials;
  }
  for (int row = 0; row < size; ++row) {
    for (int c = 0; c < size; ++c) {
      const float d = std::hypot(c - hill.c, row - hill.r);
      const size_t n = size_t(row) * size + c;
      if (d >= object_gen::kHazardInner && d <= object_gen::kHazardOuter &&
          land.textures[n] != terrain_gen::GROUND_TRACK) {
        materials[n] = 0;
      }
    }
  }
  return materials;
}

// Each track's event file and course.
bool WriteNetworkEvents(DataTree& tree, std::set<std::string>* written) {
  const terrain_gen::Land& land = terrain_gen::SampleLand();
  for (const NetTrack& track : kNetTracks) {
    const std::string name = track.name;
    const object_gen::Course course = object_gen::NetworkCourse(land, track.course);
    const std::string draw = name + "_draw.tre", physics = name + "_phy.tre";
    if (!WriteObjectSet(tree, kNetTerrain, course.set, draw.c_str(), physics.c_str(), true,
                        course.route)) {
      return false;
    }
    // The computer drivers follow the rally's lap in the rally and the
    // whole loop in the hill and chase events; on the beacon run, whose
    // points lie all over the moor, they take the shortest ways of the
    // next-hop table.
    const bool beacons = track.course == object_gen::NET_POINTS;
    const std::string ai = beacons ? "AI_SPEC=BEACON\r\nAI=AI\\beaconrun.nav\r\n"
                           : track.course == object_gen::NET_RALLY ? "AI=AI\\moorrally.pth\r\n"
                                                                   : "AI=AI\\moorloop.pth\r\n";
    const std::string event = "Dirname=Multi\\moorcross\r\nDrawTrophy=" + draw + "\r\nPhyTrophy=" +
                              physics + "\r\n" + ai;
    if (!Copy(tree, written, std::string(kNetTerrain) + "trophies/" + name + ".cfg",
              {event.begin(), event.end()})) {
      return false;
    }
  }
  return true;
}

bool WriteNetworkTerrain(DataTree& tree, std::set<std::string>* written) {
  const std::vector<std::string> files = tree.Files();
  constexpr char kMenuObj[] = "menuobj/";
  for (const std::string& file : files) {
    if (!StartsWith(file, kSampleTerrain)) continue;
    const std::string inside = file.substr(std::strlen(kSampleTerrain));
    if (StartsWith(Lower(inside), kMenuObj)) {
      // The lobby's preview shows the plinth of the chosen track's own
      // folder, "MenuObj/<track>/".
      for (const NetTrack& track : kNetTracks) {
        const std::string to = std::string(kNetTerrain) + "MenuObj/" + track.name + "/" +
                               inside.substr(std::strlen(kMenuObj));
        if (!Copy(tree, written, to, ReadBack(tree, file))) return false;
      }
      continue;
    }
    if (!IsSharedGround(Lower(file))) continue;
    const std::string to = kNetTerrain + inside;
    std::vector<uint8_t> bytes = ReadBack(tree, file);
    if (Lower(file).find(".min") != std::string::npos) bytes = WithHazardRing(bytes);
    if (!Copy(tree, written, to, bytes)) return false;
  }
  if (!WriteNetworkEvents(tree, written)) return false;
  const std::string config = NetTerrainConfig();
  if (!Copy(tree, written, std::string(kNetTerrain) + "terrain.cfg", {config.begin(), config.end()})) {
    return false;
  }
  for (int i = 0; i < static_cast<int>(sizeof kNetTracks / sizeof kNetTracks[0]); ++i) {
    const std::string path = std::string(kNetTerrain) + "textures/" + kNetTracks[i].name + ".32a";
    if (!Copy(tree, written, path, NetMap(i))) return false;
  }
  return true;
}

}  // namespace

bool WriteCatalogueBreadth(DataTree& tree) {
  std::set<std::string> written;
  for (const std::string& file : tree.Files()) written.insert(Lower(file));
  return WriteSecondVehicle(tree, &written) && WriteNetworkTerrain(tree, &written);
}
