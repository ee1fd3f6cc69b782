// Placeholder for the HUD (Hud): an empty object that draws nothing.

#include "hud/Hud.h"

Hud::Hud() {}
Hud::~Hud() {}
void Hud::DrawWrappedText(const char*, int, int, int) {}
