// Movies: an uncompressed AVI file (one video stream of 24- or 32-bit
// frames) played full-window at the file's frame rate, blocking the game
// thread until it ends or, when allowed, a key is pressed. Nothing in the
// game calls it and no movie ships.
#pragma once

#include <cstdint>

// Where the frames go: the rasteriser, or a test's recorder.
class MovieScreen {
 public:
  virtual ~MovieScreen() = default;
  // False when the movie cannot be placed in the window.
  virtual bool Ready() = 0;
  // Shows one RGB frame (3 bytes a pixel, lowest row first) over the window.
  virtual void ShowFrame(const uint8_t* rgb, int width, int height) = 0;
};

// True when the movie was played (to its end, or until a newly pressed key
// when skippable); false, after the box "Open AVI", when the file is missing
// or not an uncompressed AVI, and after "Movie Window" when there is no
// display to show it on.
bool PlayMovie(const char* path, bool skippable);

// Tests: the screen PlayMovie shows frames on; nullptr = the rasteriser.
void SetMovieScreen(MovieScreen* screen);
