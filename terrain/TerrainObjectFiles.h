// The readers of the four object files and the loading steps they share with
// the loader. Internal to the terrain.
//
// Every reader checks what it reads: counts against the capacities and the
// bytes left, indices against what they index, floats finite, trees no
// deeper than OBJECT_TREE_DEPTH_LIMIT levels. A failure takes the fatal path
// naming the file and returns 0; every record made up to then is already
// stored in the manager, where TerrainObjectManagger::Unload frees it.
#pragma once

#include <cstdint>

#include "terrain/TerrainObjectManagger.h"

// Reads a draw file into the terrain set (event false: "draw.tre") or the
// event set ("draw2.tre", its blocks after the terrain's), resizes the
// scratch block for the largest block so far and lights every object
// (LightDrawObject). The textureCount and gObjectTextureBase of the load
// turn the face texture numbers into rasteriser textures. 1 when loaded.
int LoadDrawFile(TerrainObjectManagger* manager, const char* path, bool event);

// Reads a collision file into the terrain set ("phycoll.tre") or the event
// set ("phycoll2.tre", with its gate table), after the draw file of the same
// set, and sets each object up with its draw partner. The caller zeroes
// gCheckpointTable.count before the terrain file; the event file ends the
// table. 1 when loaded.
int LoadCollisionFile(TerrainObjectManagger* manager, const char* path, bool event);

// The load-time light of one draw object (its vertexLight array allocated
// and zeroed) from gLightDirection and gLightIntensity; `index` is its
// object index (gCurrentObjectIndex for the transform).
void LightDrawObject(TerrainObjectManagger* manager, TerrainDrawObject* object, int32_t index);

// Frees what the readers allocate; null is allowed.
void FreeIndexList(IndexList* list);
void FreeDrawTree(DrawTreeNode* node);
void FreeCollisionTree(CollisionTreeNode* node);
void FreeObjectBlock(ObjectBlock* block);
void FreeDrawObject(TerrainDrawObject* object);
void FreePhysObject(TerrainPhysObject* object);
