// What the both-builds harness needs of the back end it links: the frame
// just shown, read back, and (Glide only) textures turned upside down. One
// body of each in BothBuildsOpengl.cpp and BothBuildsGlide.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace both_builds {

enum : int { WIDTH = 640, HEIGHT = 480 };

// The frame the last swap showed: WIDTH x HEIGHT pixels, red, green, blue,
// bottom row first.
std::vector<uint8_t> ReadShownFrame();

// Every texture drawn from now on upside down; false where the back end has
// no such fault to offer.
bool MirrorTextures();

// Writes the pixels (as ReadShownFrame gives them) as an uncompressed TGA.
bool WriteTga(const std::string& path, const std::vector<uint8_t>& rgb);

}  // namespace both_builds
