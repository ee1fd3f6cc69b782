// The whole-screen files of both builds: the full-screen raw picture that
// Rasteriser::ShowPicture reads and the TGA files of Rasteriser::Screenshot.
#pragma once

#include <cstdint>

enum : int {
  RAW_PICTURE_WIDTH = 640,
  RAW_PICTURE_HEIGHT = 480,
  RAW_PICTURE_BYTES = RAW_PICTURE_WIDTH * RAW_PICTURE_HEIGHT * 3,  // RGB, top row first
  SCREENSHOT_HEADER_BYTES = 18,
};

// Reads a raw picture into rgb (RAW_PICTURE_BYTES); a missing file takes the
// file layer's fatal path and returns false. A short file leaves the rest black.
bool ReadRawPicture(const char* path, uint8_t* rgb);

// The ScreenshotTga header of a width x height frame: uncompressed true
// colour, 24 bits, bottom row first.
void FillScreenshotHeader(uint8_t header[SCREENSHOT_HEADER_BYTES], int width, int height);
// True when a file of that name exists in the current folder (any case).
bool ScreenshotFileExists(const char* name);
