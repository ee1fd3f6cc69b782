// Placeholder for the HUD's screens (Hud::Frame): only the switch to the
// 2D overlay mode, which draws what the frame queued translucent (the car's
// glass and particles); nothing is drawn on it and nothing is ever chosen.

#include "hud/Hud.h"
#include "render/Rasteriser.h"

int32_t Hud::Frame(const CarPhysics&, const Vec3&, uint8_t) {
  gRasteriser.SetRenderMode(10);
  return HUD_NO_ITEM;
}
