// The sample terrain's parts, shared by the terrain module's files: the land
// (heights, ground colours, cell textures) and the painted images (ground,
// cloud and sun textures, cloud shadows) with the sky dome.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gendata/MeshWriter.h"
#include "gendata/TexWriter.h"

namespace terrain_gen {

constexpr int kGrid = 256;  // vertices per side; the grid repeats without end

// Ground kinds; each is also the cell's texture number ("1.tex" .. "4.tex").
enum Ground : uint8_t {
  GROUND_GRASS = 0,
  GROUND_TRACK = 1,
  GROUND_ROCK = 2,
  GROUND_GRAVEL = 3,
};

// The terrain's three grid files, row-major, element r x 256 + c.
struct Layout;
struct Land {
  std::vector<uint8_t> heights;   // height steps 0..250
  std::vector<uint8_t> colours;   // red, green, blue per vertex
  std::vector<uint8_t> textures;  // Ground per cell
  const Layout* layout = nullptr; // what it was built from
};

struct GroundColour {
  float r, g, b;  // 0..255
};

// The ground colours of a terrain: each kind in two shades mixed by a patchy
// noise, the grass turned toward its valley shade near the river and toward
// heather on the high ground, steep slopes toward scree.
struct Palette {
  GroundColour grass, grassPatch, grassValley, heather, scree;
  GroundColour track, trackPatch, gravel, gravelPatch, rock, rockPatch;
};

// What makes one terrain's land and objects its own: rolling hills with
// ridges (noise seeds offset by `seed`), a river winding along the rows, a
// level floor (a plain, or a pit with rock walls when it lies below the
// hills round it), a loop of track with lobes, and how thick its woods grow.
struct Layout {
  uint32_t seed;
  float hillBase, hillRise, ridgeRise, bumpRise;  // height steps
  float riverColumn, riverSwing, riverRipple, ripplePhase;  // RiverColumn
  // The loop's middle, its two radii (cells) and the lobes that bend it:
  // a first wave of `lobes` bulges round it and a second of `lobes2`.
  float loopC, loopR, loopRadiusC, loopRadiusR;
  int lobes;
  float lobeDepth, lobePhase;
  int lobes2;
  float lobe2Depth;
  // A straight road across the loop, when `shortcut`: from the loop at
  // TrackAt angle shortcutEast (share 0) to the loop at shortcutWest (share
  // 1), over the river on ramps, its levels meeting the loop's at both ends.
  bool shortcut;
  float shortcutEast, shortcutWest;
  // The level floor: its middle, the squeeze of its columns (an ellipse
  // longer along the columns below 1), where its edge begins and ends
  // (cells) and its height step; objects keep off it within floorReach; a
  // rock floor is bare (a quarry's), the other grass.
  float floorC, floorR, floorSqueeze, floorInner, floorOuter, floorHeight, floorReach;
  bool rockFloor;
  // Where the buildings may stand: a window of cells round the floor, the
  // spot aimed for, and the band of distance from the track (cells).
  int farmC0, farmC1, farmR0, farmR1;
  float farmAimC, farmAimR, farmTrackMin, farmTrackMax;
  float woodLine;   // broad wood noise above which the woods grow thick
  float pineLine;   // pine instead of spruce above this noise
  Palette paint;
};

// The sample terrain's moorland: hills cut by a winding river valley, a
// level plain with a farm, and a loop of track that fords the river, with a
// road across it.
const Layout& SampleLayout();

// The land of the layout.
Land BuildLand(const Layout& layout);
// BuildLand's result, built on first use and kept: every module reads the
// same land. SampleLand() is LandOf(SampleLayout()).
const Land& LandOf(const Layout& layout);
const Land& SampleLand();

// Column of the river's middle in row r (any real row); a repeating meander.
// The bed is level at height step 6 within about 1.4 cells of it.
float RiverColumn(const Layout& layout, float row);
constexpr float kRiverSurface = 8.6f;  // height step of the river's surface

// The middle of the track loop at an angle (radians, 0 .. 2 pi round the
// loop; rising angles run clockwise on the map seen from above, rows down).
struct TrackPoint {
  float c, r;  // column and row, cells
};
TrackPoint TrackAt(const Layout& layout, float angle);
// The layout's cut-through at `share` of its way from its east end (0) to its
// west end (1); only for a layout with one.
TrackPoint ShortcutAt(const Layout& layout, float share);
constexpr float kTrackHalfWidth = 3.5f;  // cells of level track either side of the middle

// How much of the level floor covers (c, r), 0..1, and whether the point
// lies within its reach.
float Floor(const Layout& layout, float c, float r);
bool OnFloor(const Layout& layout, float x, float z);

// A course of a terrain's events: its two object files and how its gates
// run round the loop.
struct CourseSpec {
  const char* draw;     // "draw2.tre"
  const char* physics;  // "phycoll2.tre"
  bool reversed;        // against rising TrackAt angles
  float startShift;     // cells on from the start of the longest straight to gate 0
  float spacing, spacingMin, spacingMax;  // cells between gates
  bool splitFords = false;  // each gap with a ford gets a gate in its middle
};

// An event of a terrain, as its catalogue lists it.
struct EventSpec {
  const char* name;      // "trophies/<name>.cfg"
  const char* type;      // "Trophy", "Practice", "Trailscout", "Tutorial"
  const char* longName;
  int length;            // metres, as the event screen shows it
  int rating;
  int course;            // index in the terrain's courses
};

// A single-player terrain the generator writes.
struct Site {
  const char* folder;    // "terrain/single/<name>/"
  const char* dirName;   // the events' Dirname, "Single\<name>"
  const char* name;      // TerrainName
  const char* longName;  // TerrainLongName; its pictures' names with blanks as '_'
  const char* about;     // the heading comment of its config.cfg
  const char* spline;    // the events' spline, in the folder
  const Layout* layout;
  std::vector<CourseSpec> courses;
  std::vector<EventSpec> events;  // the race tests name the sample's first four by number
};
// Every single-player terrain, the sample terrain first.
const std::vector<Site>& Sites();
inline const Site& SampleSite() { return Sites().front(); }
// The long name with blanks as '_', as the map pictures are named.
std::string PictureName(const Site& site);
// The catalogue keys of the terrain's "terrain.cfg" (CRLF lines): its name,
// events and weathers.
std::string CatalogueKeys(const Site& site);

// Ground texture n (0..3: grass, track, rock, gravel), tileable.
TexPixels GroundTexture(int n);

// The cloud layer of a weather: sky with clouds for the dome, tileable.
enum CloudKind { CLOUD_FAIR, CLOUD_OVERCAST, CLOUD_MIST };
TexPixels CloudTexture(CloudKind kind);
// 256 x 256 cloud shadow bytes (0 = clear sky, 255 = dense cloud), tileable.
std::vector<uint8_t> CloudShadow(CloudKind kind);

// The sun (a bright disc in a wide glow) and the moon, as alpha maps tinted
// by the sun colour.
TexPixels SunTexture();
TexPixels MoonTexture();

// A hemisphere of radius 200 (x and z -200..200, y 0..200) seen from inside,
// with planar texture coordinates 0..1 across it.
MeshModel SkyDome();

}  // namespace terrain_gen
