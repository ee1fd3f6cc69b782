// Frames rendered by pixel tests, kept as TGA files for a person to look at:
// written only when the environment variable GROLVANE_TEST_ARTIFACTS names a
// folder (created when missing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artifacts {

// The folder from GROLVANE_TEST_ARTIFACTS, or "" when frames are not kept.
std::string Folder();

// Writes width x height RGB pixels, bottom row first, as "<folder>/<name>.tga"
// (uncompressed true colour, blue-green-red, bottom row first). False when
// frames are not kept or the file could not be written.
bool WriteTga(const std::string& name, int width, int height, const std::vector<uint8_t>& rgb);

// The colour buffer being drawn of the current OpenGL context, from the lower
// left corner: width x height RGB pixels, bottom row first.
std::vector<uint8_t> ReadFrame(int width, int height);

// ReadFrame, then WriteTga when frames are kept; returns the frame read.
std::vector<uint8_t> KeepFrame(const std::string& name, int width, int height);

}  // namespace artifacts
