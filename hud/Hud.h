// The local car's 2D overlay in the race.
#pragma once

class Hud {
 public:
  Hud();
  ~Hud();
  // Word-wrapped text in the HUD font; x, y in HUD units, width in pixels.
  void DrawWrappedText(const char* text, int x, int y, int width);
};
