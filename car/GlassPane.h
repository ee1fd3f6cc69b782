// The windows of the local car, which break. At load the window faces of a
// mesh (those drawn translucent) are grouped into panes, each a set of faces
// joined by shared edges. When the body deformation moves any corner of a
// pane, its faces are hidden from the mesh and for one second its triangles
// fly off as shards from where the car was; a reset of the car makes the
// glass whole again. Only single-car races have breaking glass.
//
// A pane array holds GLASS_PANE_LIMIT records: records 0..49 are panes and
// record GLASS_WINDOW_LIST collects every window face of the mesh before the
// panes are built from it.
#pragma once

#include <cstdint>

#include "core/Matrix4.h"
#include "core/Vec3.h"
#include "render/RasterVertex.h"

class Mesh;

enum : int32_t {
  GLASS_PANE_LIMIT = 51,     // records of a pane array
  GLASS_PANES = 50,          // records that can be panes
  GLASS_WINDOW_LIST = 50,    // the record that lists every window face of the mesh
  GLASS_FACE_LIMIT = 99,     // faces of one record; window faces beyond stay whole
  GLASS_CORNER_LIMIT = 297,  // three corners per face
  GLASS_BREAK_MS = 1000,     // how long the shards fly
  GLASS_SHARD_CORNERS = 8,   // room of a clipped shard polygon
};

// GlassPane::state.
enum : uint8_t {
  GLASS_INTACT = 0,
  GLASS_BREAKING = 1,  // faces hidden, shards flying
  GLASS_BROKEN = 2,    // faces hidden, no shards
};

struct GlassPane {
  // Appends a face of the mesh with its three current corner positions
  // (each added to cornerSum); false when the record is full.
  bool AddFace(const Mesh& mesh, int face);
  // Once a frame for the local car: tests the corners against their rest
  // places and breaks the pane, then flies the shards of a breaking pane
  // (drawn when drawShards is 1). now: the car's physics time, ms;
  // carPosition: the car's drawing position, draw units; carMatrix: the
  // car's orientation (CarManagger::drawMatrix), also left as the view
  // matrix. Nothing in a multi-car race. Returns the shard polygons drawn.
  int Update(Mesh* mesh, int now, const Vec3& carPosition, const Matrix4& carMatrix,
             int drawShards);
  // Makes the pane whole with new shard directions; returns the face count.
  int Restore(Mesh* mesh);
  // The shard velocities of the stored corners, from RandomFloatAlt, flying
  // out of the mesh (against its face normals) and a little upward.
  void Scatter(const Mesh& mesh);
  // Clips face i's shard (its three corners, copied from the mesh) moved by
  // `spread` along its velocities, and submits it; returns the corners
  // submitted, 0 when none. The camera position is relative to `position`
  // and the view matrix is breakMatrix.
  int DrawShard(int i, const RasterVertex corners[3], float spread) const;

  uint8_t taken[GLASS_FACE_LIMIT + 1] = {};  // window list: 1 once face i has a pane
  uint8_t state = GLASS_INTACT;
  uint32_t vertexCount = 0;  // corners stored, three per face
  uint32_t faceCount = 0;
  Vec3 direction;            // outward direction of the pane, unit
  Vec3 cornerSum;            // sum of every corner stored
  Vec3 restCorners[GLASS_CORNER_LIMIT];  // face i's corners at 3i..3i+2, mesh units
  Vec3 velocity[GLASS_CORNER_LIMIT];     // shard direction per corner, unit
  int32_t faces[GLASS_FACE_LIMIT] = {};  // mesh face indices
  int32_t breakTime = 0;     // ms (physics clock) of the break
  int32_t lastTime = 0;      // ms of the previous update
  Vec3 position;             // car position at the last update, frozen by the break
  Vec3 previousPosition;     // the one before; after the break the car's last movement
  Matrix4 breakMatrix;       // the car's orientation at the break
};

// Texture word of the shards: the flags of the last body window face found,
// without MESH_TEXTURE_TRANSLUCENT.
extern int gGlassFaceFlags;

// Empties the window list of `panes` and lists every face of the mesh drawn
// translucent, at most GLASS_FACE_LIMIT (the rest stay whole; the log names
// how many). When shardFlags is given it receives the last window face's
// texture word without the translucent flag. Returns the faces listed.
int CollectWindowFaces(GlassPane panes[GLASS_PANE_LIMIT], const Mesh& mesh, const char* meshName,
                       int* shardFlags);

// Groups the listed window faces into panes of faces sharing an edge (two
// corners within 0.1 on every axis), in list order; the fiftieth pane takes
// whatever is left. Scatters every pane and logs the count. Returns the pane
// count; 0 in a multi-car race, which builds nothing.
int BuildGlassPanes(GlassPane panes[GLASS_PANE_LIMIT], const Mesh& mesh);

// Cuts a camera-space triangle to the view: the near plane (z = gNearPlane)
// first, then y = -z, y = z, x = -z and x = z, every crossing vertex placed
// exactly on the plane with its texture coordinates and colour interpolated.
// Returns the corners written to `out` (room for GLASS_SHARD_CORNERS), 0 when
// nothing is left in view; positions only, nothing projected.
int ClipShard(const RasterVertex in[3], RasterVertex out[GLASS_SHARD_CORNERS]);
// ClipShard, then projects what is left and submits it as one screen polygon
// (Rasteriser::DrawScreenPolygon) with the texture word. Returns the corners
// drawn, 0 for none.
int DrawClippedTriangle(const RasterVertex in[3], int texture);
