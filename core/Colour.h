// HSV <-> RGB conversion of the terrain's colour set-up.
#pragma once

// hue in degrees (any finite value, wrapped into [0, 360); a non-finite hue
// counts as 0), saturation 0..1, value 0..255. Each output is clamped to at
// most 255 (there is no lower clamp).
void HsvToRgb(float hue, float saturation, float value, float* r, float* g, float* b);
// *hue in degrees [0, 360), or -1 when the saturation is 0; *saturation 0..1;
// *value = max(r, g, b).
void RgbToHsv(float r, float g, float b, float* hue, float* saturation, float* value);
