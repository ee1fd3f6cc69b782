// Whole images between files, memory and the screen, outside the 3D
// pipeline: the full-screen raw picture, the loading progress bar and the
// screenshot files.
#pragma once

#include <cstdint>

#include "render/ScreenFiles.h"

// Enlargement of the full-screen picture: in the race display 1.25 at a
// screen height of 600 and 1.6 at 768, which fill 800 x 600 and 1024 x 768;
// otherwise 1.
float PictureZoom(bool raceDisplay, int screenHeight);
// Reads the raw picture and draws it at the window's lower left corner,
// enlarged by zoom on both axes, into the buffer being drawn. Nothing is
// drawn when the file is missing or memory is short.
void ShowPictureFile(const char* path, float zoom);
// Draws an RGB image (first row lowest) at the window's lower left corner.
void DrawRgbImage(const uint8_t* rgb, int width, int height);

// The number of the next screenshot file "ts_N.tga"; it starts at 0 with every
// run and skips the numbers whose files exist.
extern int gScreenshotCounter;
// Marks a capture for the next buffer swap (TakeMarkedScreenshot).
void MarkScreenshot();
// Writes the back buffer of that size to the next unused "ts_N.tga" as an
// uncompressed 24-bit TGA, bottom row first; false (nothing written, counter
// unchanged, a log line) without memory, or when the file cannot be saved.
bool WriteScreenshot(int width, int height);
