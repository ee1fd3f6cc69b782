// Whole images between files, memory and the screen, outside the 3D
// pipeline: the full-screen raw picture, the loading progress bar and the
// screenshot files.
#pragma once

#include <cstdint>

#include "render/ScreenFiles.h"

// Reads the raw picture and draws it at the window's lower left corner,
// enlarged by zoomX across and zoomY upwards, into the buffer being drawn.
// Nothing is drawn when the file is missing or memory is short.
void ShowPictureFile(const char* path, float zoomX, float zoomY);
// Draws an RGB image (first row lowest) at the window's lower left corner,
// enlarged by zoomX across and zoomY upwards.
void DrawRgbImage(const uint8_t* rgb, int width, int height, float zoomX, float zoomY);

// The number of the next screenshot file "ts_N.tga"; it starts at 0 with every
// run and skips the numbers whose files exist.
extern int gScreenshotCounter;
// Marks a capture for the next buffer swap (TakeMarkedScreenshot).
void MarkScreenshot();
// Writes the back buffer of that size to the next unused "ts_N.tga" as an
// uncompressed 24-bit TGA, bottom row first; false (nothing written, counter
// unchanged, a log line) without memory, or when the file cannot be saved.
bool WriteScreenshot(int width, int height);
