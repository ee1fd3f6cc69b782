// The Glide build's Rasteriser as a recorder, for tests of the shared drawing
// code's Glide paths without the Glide back end: linked in its place (with
// the shared libraries, GROLVANE_SHARED_LIBS), it defines gGlideBuild as
// true and keeps what the shared code hands the rasteriser: polygons with
// their vertices as given, and the texels of textures made or replaced.
// Cached images are 16-bit, as the Glide build keeps them, and set up by the
// test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/RasterVertex.h"

namespace glide_rasteriser {

struct Polygon {
  std::string call;  // "DrawQuad", "DrawClippedPolygon", "DrawScreenPolygon", ...
  int texture;
  std::vector<RasterVertex> vertices;
};

struct Texture {
  std::string call;  // "CreateTexture" or "UpdateTexture"
  int index;
  int format;
  int width, height;
  std::vector<uint16_t> texels;  // width x height, copied at the call
};

struct Image {
  int width = 0, height = 0;
  std::vector<uint16_t> texels;  // width x height
};

extern std::vector<Polygon> polygons;
extern std::vector<Texture> textures;
extern std::vector<Image> images;  // by image id

// Forgets the polygons, textures and images.
void Reset();

}  // namespace glide_rasteriser
