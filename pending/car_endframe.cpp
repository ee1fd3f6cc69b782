// Placeholder for the local car's end of frame (RaceCar::EndFrame): it only
// opens the HUD's overlay pass; nothing is drawn or acted on.

#include "car/CarManagger.h"
#include "render/Rasteriser.h"

void RaceCar::EndFrame() { gRasteriser.SetRenderMode(10); }
