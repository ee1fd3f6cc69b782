// A window of the body or interior mesh that can break.
#pragma once

#include <cstdint>

enum : int32_t { GLASS_PANE_LIMIT = 51 };

struct GlassPane {
  // Puts the pane back whole.
  void Restore();

  int32_t face = -1;  // the mesh face of the pane
};
