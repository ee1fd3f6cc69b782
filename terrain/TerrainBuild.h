// Steps of the terrain load shared between its source files and reachable by
// the tests. Internal to the terrain.
#pragma once

#include "terrain/TerrainFiles.h"
#include "terrain/TerrainManagger.h"

// Makes a colour paler: saturation x 0.7 in HSV (grey stays as it is).
void PaleColour(float colour[3]);

// Builds skyDome from the "skydome\" mesh files: the dome scaled to span
// 10080 draw units across x, its faces on the cloud texture (loaded here
// from "textures\cloud\<cloudTextureName>.tex") with texture coordinates x
// texMul and windings that agree with the face normals, its vertices
// coloured between the two sky colours by their direction to gLightDirection,
// then the sun quad as the last two faces. 0 after a fatal report: a missing
// file, a dome without x extent, or a face index out of range.
int BuildSkyDome(TerrainManagger* terrain, const TerrainSettings& settings);
