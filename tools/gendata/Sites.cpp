// The single-player terrains the generator writes, and the shapes and paints
// of their land:
//   terrain/single/highmoor/   "High Moor": moorland hills cut by a winding
//                              river valley, a level plain with a farm, a
//                              road across the loop's northern end; its
//                              trophies run the loop clockwise from the long
//                              straight, against the clock from the same
//                              straight with gates far apart, and from the
//                              far side of the loop with gates close together
//   terrain/single/slatevale/  "Slate Vale": a lowland vale under thick pine
//                              woods, a slate quarry sunk inside the loop with
//                              its sheds on the floor, the river fording the
//                              loop's eastern side; grey slate track and rock
#include <string>

#include "gendata/TerrainGen.h"

namespace terrain_gen {

namespace {

const Layout kMoor = {
    0,                                // seed
    15, 200, 80, 8,                   // hills
    122, 24, 8, 1.3f,                 // river
    150, 128, 62, 88, 3, 0.12f, 0.5f, 5, 0.06f,  // loop
    true, 5.41052f, 3.83972f,         // a road across the loop's northern end, 310 to 220 degrees
    200, 210, 0.6f, 18, 34, 58, 36, false,  // the plain
    176, 226, 190, 234, 204, 214, 9, 16,  // the farm
    0.67f, 0.55f,                     // woods
    {{122, 170, 64}, {156, 176, 82}, {92, 148, 60}, {158, 126, 110}, {160, 154, 140},
     {182, 146, 104}, {158, 126, 90}, {146, 140, 128}, {122, 118, 110}, {170, 164, 154},
     {142, 138, 130}},
};

const Layout kVale = {
    5000,                             // seed
    24, 140, 36, 6,                   // lower, gentler hills
    200, 18, 10, 2.4f,                // the river east of the loop's middle
    128, 128, 76, 70, 3, 0.2f, 2.0f, 5, 0.08f,  // a twisting loop
    false, 0, 0,                      // no road across it
    100, 118, 0.7f, 15, 21, 12, 23, true,  // the quarry: a rock floor at 12 under rock walls
    86, 114, 106, 130, 100, 118, 18, 45,  // its sheds on the floor
    0.56f, 0.42f,                     // thick woods, mostly pine
    {{72, 118, 56}, {98, 136, 62}, {58, 104, 60}, {150, 120, 70}, {118, 120, 126},
     {150, 146, 138}, {128, 124, 118}, {124, 128, 126}, {102, 108, 108}, {118, 112, 112},
     {92, 88, 92}},
};

std::vector<Site> MakeSites() {
  Site moor{"terrain/single/highmoor/", "Single\\highmoor", "Highmoor", "High Moor",
            "highmoor: moorland hills, a river valley and a level plain", "quarry.spl", &kMoor,
            {{"draw2.tre", "phycoll2.tre", false, 0, 20, 15, 25},
             {"tarnrun_draw.tre", "tarnrun_phy.tre", true, 0, 26, 20, 32},
             {"cairnclimb_draw.tre", "cairnclimb_phy.tre", false, 240, 13, 10, 17}},
            {{"quarry", "Trophy", "Quarry Run", 2400, 1, 0},
             {"moorpractice", "Practice", "Moor Practice", 2400, 0, 0},
             {"moorscout", "Trailscout", "Moor Scout", 2400, 2, 0},
             {"moorschool", "Tutorial", "Driving School", 2400, 0, 0},
             {"tarnrun", "Trophy", "Tarn Run", 2400, 2, 1},
             {"cairnclimb", "Trophy", "Cairn Climb", 2400, 3, 2}}};
  Site vale{"terrain/single/slatevale/", "Single\\slatevale", "Slatevale", "Slate Vale",
            "slatevale: a wooded vale, a slate quarry and a river ford", "slatepit.spl", &kVale,
            {{"draw2.tre", "phycoll2.tre", false, 0, 18, 14, 24},
             {"pinecut_draw.tre", "pinecut_phy.tre", true, 60, 24, 18, 30},
             {"ridgeway_draw.tre", "ridgeway_phy.tre", false, 200, 14, 10, 18}},
            {{"slatepit", "Trophy", "Slate Pit Run", 2600, 1, 0},
             {"valepractice", "Practice", "Vale Practice", 2600, 0, 0},
             {"valescout", "Trailscout", "Vale Scout", 2600, 2, 0},
             {"valeschool", "Tutorial", "Forest School", 2600, 0, 0},
             {"pinecut", "Trophy", "Pine Cut", 2600, 2, 1},
             {"ridgeway", "Trophy", "Ridgeway", 2600, 3, 2}}};
  return {moor, vale};
}

}  // namespace

const Layout& SampleLayout() { return kMoor; }

const std::vector<Site>& Sites() {
  static const std::vector<Site> sites = MakeSites();
  return sites;
}

std::string PictureName(const Site& site) {
  std::string name = site.longName;
  for (char& c : name) c = c == ' ' ? '_' : c;
  return name;
}

std::string CatalogueKeys(const Site& site) {
  std::string names, types, longNames, lengths, ratings;
  for (const EventSpec& event : site.events) {
    const char* comma = names.empty() ? "" : ",";
    names += comma + std::string(event.name);
    types += comma + std::string(event.type);
    longNames += comma + std::string(event.longName);
    lengths += comma + std::to_string(event.length);
    ratings += comma + std::to_string(event.rating);
  }
  return "TerrainName=" + std::string(site.name) + "\r\nTrophies=" + names + "\r\nTrophiesType=" + types +
         "\r\nTrophiesLongName=" + longNames + "\r\nLengths=" + lengths + "\r\nRatings=" + ratings +
         "\r\nWeathers=Sunny,Fair,Cloudy,Showers,Rain,Downpour,Fog\r\n";
}

}  // namespace terrain_gen
