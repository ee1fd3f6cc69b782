// The menus: catalogue, screens, profiles and the hand-over to the race.
#pragma once

#include <cstdint>

#include "frontend/SpriteLayer.h"

// The menu is drawn through its sprite layer and loads its pictures through
// the layer's image loader.
class FrontEnd : public SpriteLayer {
 public:
  // Reads the game catalogue and the hand-over file.
  FrontEnd();
  ~FrontEnd();

  // Splash pictures, menu music, menu screens; 0 ends the program.
  int Start();
  // The modal menu loop: returns when the user quits or a race was loaded.
  void Run();
  // Re-entry after a race.
  void Reenter();
  // Frees the menu; with 1 shows the exit picture.
  void Leave(int showExitPicture);

  int32_t quitRequested = 0;  // non-zero ends the main loop
};

// Owned by WinMain for the program's whole run.
extern FrontEnd* gFrontEnd;

// The screen point (pixels from the top left) on which the menu centres its
// 3D preview; set by the menu loop before it draws a preview.
extern float gMenuPreviewX;
extern float gMenuPreviewY;
