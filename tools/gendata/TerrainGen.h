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
struct Land {
  std::vector<uint8_t> heights;   // height steps 0..250
  std::vector<uint8_t> colours;   // red, green, blue per vertex
  std::vector<uint8_t> textures;  // Ground per cell
};

// Moorland hills cut by a winding river valley, a level plain, and a
// smoothed loop of track that fords the river, with a road across it.
Land BuildLand();
// BuildLand's result, built on first use and kept: every module reads the
// same land.
const Land& SampleLand();

// Column of the river's middle in row r (any real row); a repeating meander.
// The bed is level at height step 6 within about 1.4 cells of it.
float RiverColumn(float row);

// The middle of the track loop at an angle (radians, 0 .. 2 pi round the
// loop; rising angles run clockwise on the map seen from above, rows down).
struct TrackPoint {
  float c, r;  // column and row, cells
};
TrackPoint TrackAt(float angle);
// A straight road across the loop's northern end, over the river, from the
// loop at kShortcutEast (share 0) to the loop at kShortcutWest (share 1),
// both TrackAt angles: with the loop's arc between them it makes a lap of
// about 200 cells.
constexpr float kShortcutEast = 5.41052f;  // 310 degrees
constexpr float kShortcutWest = 3.83972f;  // 220 degrees
TrackPoint ShortcutAt(float share);
constexpr float kTrackHalfWidth = 3.5f;  // cells of level track either side of the middle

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
