// The screen point of the menu's 3D preview. Kept apart from the FrontEnd
// object, so that the rasteriser, which reads it, links without the menus.

#include "frontend/FrontEnd.h"

float gMenuPreviewX = 320.0f;
float gMenuPreviewY = 240.0f;
