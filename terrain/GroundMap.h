// The physics ground map: heights and materials the cars drive on.
#pragma once

// Reads both maps of the event; returns 0.
int LoadGroundMap(const char* cfgPath);
// Frees both maps.
void FreeTaj();
