// The local car's 2D overlay in the race.
#pragma once

class Hud {
 public:
  ~Hud();
};
