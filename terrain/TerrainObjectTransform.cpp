// Moving an object's block into draw units (or camera space for pictures):
// the one transform that drawing, vertex light and both shadow passes share.

#include <cmath>
#include <cstring>

#include "core/Random.h"
#include "render/Camera.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

constexpr float kDrawUnitsPerCell = 72.0f;
constexpr float kPictureGrowth = 1.2f;      // pictures are drawn a fifth larger
constexpr float kAtlasCellWidth = 0.2f;     // 5 columns
constexpr float kAtlasCellHeight = 0.5f;    // 2 rows
const Vec3 kBillboardHalfWidth = {9.0f, 0.0f, 0.0f};  // half of an 18-unit quad

Vec3 ToDrawUnits(const Vec3& map) {
  return {(map.x - 128.0f) * kDrawUnitsPerCell, map.y * kDrawUnitsPerCell,
          (map.z - 128.0f) * kDrawUnitsPerCell};
}

// P + s x (v.x axisX + v.y axisY + v.z axisZ).
Vec3 Place(const TerrainDrawObject& object, const Vec3& origin, float s, const Vec3& v) {
  Vec3 out;
  out.x = (v.x * object.axisX.x + v.y * object.axisY.x + v.z * object.axisZ.x) * s + origin.x;
  out.y = (v.x * object.axisX.y + v.y * object.axisY.y + v.z * object.axisZ.y) * s + origin.y;
  out.z = (v.x * object.axisX.z + v.y * object.axisY.z + v.z * object.axisZ.z) * s + origin.z;
  return out;
}

// Sets the texture coordinates of corner c (0..2) of a face.
void SetCornerUv(ObjectFace* face, int corner, float u, float v) {
  face->u[2 - corner] = u;
  face->v[2 - corner] = v;
}

// A camera-facing picture: the block's first four vertices become a quad
// parallel to the screen, 18 units wide, between the mid-points of vertices
// 0-1 and 2-3; faces 0 and 1 show one cell of the 5 x 2 atlas.
void MakePicture(ObjectBlock* scratch, int32_t index, bool firstCell, uint32_t* random) {
  *random = static_cast<uint32_t>(index);
  float r = 0.0f;
  for (int k = 0; k < 8; ++k) r = RandomFloatAltFrom(random);
  const int n = -static_cast<int>(r * -10.0f);
  const int t = ((index % 10) + n) / 2;
  int q = t / 5;
  int m = t % 5;
  if (firstCell) q = m = 0;
  const float u0 = static_cast<float>(m) * kAtlasCellWidth;
  const float u1 = u0 + kAtlasCellWidth;
  const float v0 = static_cast<float>(q) * kAtlasCellHeight;
  const float v1 = v0 + kAtlasCellHeight;

  if (scratch->vertexCount < 4 || scratch->faceCount < 2) return;  // refused at load
  Vec3* p = scratch->vertices;
  Vec3 a = p[0];
  a.Add(p[1]);
  a.ScaleInPlace(0.5f);
  Vec3 b = p[2];
  b.Add(p[3]);
  b.ScaleInPlace(0.5f);
  p[0] = a;
  p[0].Sub(kBillboardHalfWidth);
  p[1] = a;
  p[1].Add(kBillboardHalfWidth);
  p[2] = b;
  p[2].Sub(kBillboardHalfWidth);
  p[3] = b;
  p[3].Add(kBillboardHalfWidth);

  ObjectFace* faces = scratch->faces;
  SetCornerUv(&faces[0], 0, u0, v1);
  SetCornerUv(&faces[0], 1, u0, v0);
  SetCornerUv(&faces[0], 2, u1, v1);
  SetCornerUv(&faces[1], 0, u1, v0);
  SetCornerUv(&faces[1], 1, u1, v1);
  SetCornerUv(&faces[1], 2, u0, v0);
}

// Conifers: one of six foliage rows, chosen per object; faces entirely in
// the left half of the atlas (the foliage) move down by whole rows.
void PickFoliage(ObjectBlock* scratch, int32_t index, uint32_t* random) {
  *random = static_cast<uint32_t>(index);
  const int k = 1 - static_cast<int>(6.0f * RandomFloatAltFrom(random));
  const float dv = 0.125f * static_cast<float>(k);
  for (int32_t f = 0; f < scratch->faceCount; ++f) {
    ObjectFace& face = scratch->faces[f];
    if (face.u[0] <= 0.5f && face.u[1] <= 0.5f && face.u[2] <= 0.5f) {
      for (float& v : face.v) v += dv;
    }
  }
}

// Rocks: one of three surfaces, chosen per pair of objects; faces entirely in
// the lower half of the atlas move across.
void PickRock(ObjectBlock* scratch, int32_t index, uint32_t* random) {
  *random = static_cast<uint32_t>(index / 2);
  const int k = static_cast<int>(3.0f * RandomFloatAltFrom(random));
  const float du = k == 3 ? 0.25f : 0.125f * static_cast<float>(k);
  const float dv = k == 3 ? -0.25f : 0.0f;
  for (int32_t f = 0; f < scratch->faceCount; ++f) {
    ObjectFace& face = scratch->faces[f];
    if (face.v[0] >= 0.5f && face.v[1] >= 0.5f && face.v[2] >= 0.5f) {
      for (float& u : face.u) u += du;
      for (float& v : face.v) v += dv;
    }
  }
}

}  // namespace

Vec3 ToCamera(const Vec3& p) {
  const float* m = gCamera.matrix.m;
  Vec3 d = p;
  d.Sub(gCamera.drawPosition);
  return {m[0] * d.x + m[1] * d.y + m[2] * d.z + m[3],
          m[4] * d.x + m[5] * d.y + m[6] * d.z + m[7],
          m[8] * d.x + m[9] * d.y + m[10] * d.z + m[11]};
}

Vec3 ToCameraDirection(const Vec3& d) {
  const float* m = gCamera.matrix.m;
  return {m[0] * d.x + m[1] * d.y + m[2] * d.z + m[3],
          m[4] * d.x + m[5] * d.y + m[6] * d.z + m[7],
          m[8] * d.x + m[9] * d.y + m[10] * d.z + m[11]};
}

void TerrainObjectManagger::TransformObject(const TerrainDrawObject* object) {
  TransformObjectInto(object, gCurrentObjectIndex, scratchBlock, &gRandomAltState);
}

bool TerrainObjectManagger::TransformObjectInto(const TerrainDrawObject* object, int32_t index,
                                                ObjectBlock* scratch, uint32_t* random) const {
  const ObjectBlock* source = BlockOf(object);
  if (source == nullptr || scratch == nullptr) return false;
  const ObjectBlock& block = *source;
  // The scratch arrays are sized for the largest block of both files.
  scratch->vertexCount = block.vertexCount;
  scratch->faceCount = block.faceCount;
  if (block.faceCount > 0) {
    std::memcpy(scratch->faces, block.faces, sizeof(ObjectFace) * block.faceCount);
  }

  const Vec3 origin = ToDrawUnits(object->position);
  const float s = object->scale * kDrawUnitsPerCell;
  const int type = object->type;
  const bool picture = type == OBJECT_DRAW_PICTURE || type == OBJECT_DRAW_SIGN;
  if (!picture) {
    for (int32_t k = 0; k < block.vertexCount; ++k) {
      scratch->vertices[k] = Place(*object, origin, s, block.vertices[k]);
    }
  } else {
    const float grown = kPictureGrowth * s;
    for (int32_t k = 0; k < block.vertexCount; ++k) {
      scratch->vertices[k] = ToCamera(Place(*object, origin, grown, block.vertices[k]));
    }
    MakePicture(scratch, index, type == OBJECT_DRAW_SIGN, random);
    return true;
  }
  if (type == OBJECT_DRAW_FOLIAGE_A || type == OBJECT_DRAW_FOLIAGE_B) {
    PickFoliage(scratch, index, random);
    return true;
  }
  if (type == OBJECT_DRAW_ROCK) {
    PickRock(scratch, index, random);
    return true;
  }
  return false;
}
