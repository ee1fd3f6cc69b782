// What both builds' mesh renderers share: moving a vertex into camera space,
// the box test, the facing test and the lighting of a face's corners. The
// renderers themselves (Mesh::Draw, Mesh::DrawFaces) have a body in each back
// end.
#pragma once

#include "core/Vec3.h"

struct Camera;
class Mesh;

// world = gViewMatrix x model, camera = camera.matrix x (world - camera.drawPosition).
Vec3 MeshToCamera(const Vec3& model, const Camera& camera);

// Clip codes of the box corners: false (and mesh.inView 0) when the whole box
// lies beyond one plane; else true, with mesh.inView 1 and *wholly true when
// every corner is inside (mesh.inView keeps its value when the box straddles).
bool MeshBoxInView(Mesh& mesh, const Camera& camera, bool* wholly);

// What lights every corner of one Mesh::Draw.
struct MeshLighting {
  Vec3 light;           // unit, model space, the way the light travels
  Vec3 eye;             // the viewer in model space, for the facing test
  float placeLevel;     // Mesh.light / 255 x gLightIntensity
  float headlightAdd;   // added to the level before its limit of 255
  float tintFactor[3];  // 0.3 x tint + 0.7 per channel
};
// light: world-space direction the light travels; headlights 1 for the mesh
// the lamps brighten.
MeshLighting MeshLightingOf(const Mesh& mesh, const Vec3& light, int headlights,
                            const Camera& camera);

// Face f of Mesh::Draw before it is submitted: false for a hidden face or an
// opaque one turned away from the eye. Otherwise the vertex of each corner is
// lit (tint, level, gVertexColourAdd; the OpenGL build's level is 0.8 of the
// Glide build's) and takes the corner's texture coordinates, or (1, 1), one
// texel of the map, on an environment-mapped face.
bool LightMeshFace(Mesh& mesh, const MeshLighting& lighting, int f);
