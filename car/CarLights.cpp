// The car's four lights, groups of body vertices: 0 and 1 the headlights,
// 2 and 3 the brake lights. Each frame the drawing places them in the world
// (the terrain, objects and particles read the headlight beam), draws their
// glows as camera-facing sprites and colours the brake lights while the car
// brakes; after the fixed steps a light whose vertices were pushed far from
// their rest places goes out. A group without vertices has no glow.
#include <algorithm>
#include <cmath>

#include "car/CarManagger.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"

namespace {

constexpr int kGlowMode = 9;              // additive
constexpr float kBreakDistance = 3.3f;    // mesh units a light vertex may be pushed
constexpr float kBrakeOn = 0.3f;          // brake value above which the brake lights shine
constexpr float kGlowLimit = 1.1f;        // light intensity at which no glow shows
constexpr float kOcclusionStep = 7.2f;    // draw units between terrain samples
constexpr float kOcclusionCell = 72.0f;   // draw units per map cell of the samples
constexpr float kNearestGlow = 1.0f;      // camera depth a glow must exceed
constexpr float kBrakeVertexGlow[3] = {255.0f + 170.0f / 3.0f, 4.8f, 16.8f};
constexpr float kBrakeGlowColour[3] = {255.0f, 12.0f, 42.0f};

// The vertex range of group l inside the body mesh and the group's capacity;
// count 0 when the group is empty or does not fit.
int GroupCount(const CarManagger& car, int l) {
  const int first = car.lightFirst[l];
  const int count = car.lightCount[l];
  if (count <= 0 || count > CAR_LIGHT_VERTEX_LIMIT || first < 0 || first > car.body.vertexCount - count)
    return 0;
  return count;
}

Vec3 GroupCentre(const CarManagger& car, int l) {
  Vec3 centre;
  const int count = GroupCount(car, l);
  for (int j = 0; j < count; ++j) {
    const RasterVertex& v = car.body.vertices[car.lightFirst[l] + j];
    centre.Add(Vec3{v.x / count, v.y / count, v.z / count});
  }
  return centre;
}

// A pair of lights (0, 1 or 2, 3) seen from the camera: each position pulled
// toward the camera to the nearer light's distance, and the unit directions
// from the camera. Empty groups take no part.
struct LightPair {
  Vec3 position[2];
  Vec3 toLight[2];
  bool present[2];
};

LightPair SeeLights(const CarManagger& car, int firstGroup) {
  LightPair pair;
  const Vec3& eye = gCamera.drawPosition;
  float distance[2];
  float nearest = 0.0f;
  bool any = false;
  for (int k = 0; k < 2; ++k) {
    pair.present[k] = GroupCount(car, firstGroup + k) > 0;
    pair.position[k] = car.BodyPointToDraw(GroupCentre(car, firstGroup + k));
    pair.toLight[k] = Difference(pair.position[k], eye);
    distance[k] = pair.toLight[k].Length();
    pair.toLight[k].Normalize();
    if (pair.present[k] && (!any || distance[k] < nearest)) nearest = distance[k];
    any = any || pair.present[k];
  }
  for (int k = 0; k < 2; ++k) {
    if (pair.present[k])
      pair.position[k].Sub(Scaled(pair.toLight[k], distance[k] - nearest));
  }
  return pair;
}

// The strength left of a headlight glow at `light` after the terrain between
// it and the camera: every sample point under the ground weakens it, one
// height step or more under removes it.
float TerrainCover(const Vec3& light, float strength) {
  const Vec3& eye = gCamera.drawPosition;
  const Vec3 path = Difference(light, eye);
  const int samples = static_cast<int>(path.Length() / kOcclusionStep);
  const float step = gTerrainManagger.heightScale;
  for (int i = 0; i < samples && strength > 0.0f; ++i) {
    const Vec3 q = Sum(eye, Scaled(path, static_cast<float>(i) / samples));
    const float ground =
        gTerrainManagger.HeightAt(q.x / kOcclusionCell + 128.0f, q.z / kOcclusionCell + 128.0f) *
        step;
    if (q.y < ground) {
      const float t = std::min(ground - q.y, step) / step;
      strength *= 1.0f - std::pow(t, 8.0f);
    }
  }
  return strength;
}

}  // namespace

Vec3 CarManagger::BodyPointToDraw(const Vec3& meshPoint) const {
  Vec3 v = meshPoint;
  v.TransformToFrame(drawMatrix, Vec3{});
  return Sum(v, PhysicsToDraw(drawPosition));
}

void CarManagger::UpdateLightPositions() {
  Vec3 beam{0.0f, -0.1f, 1.0f};
  beam.TransformToFrame(drawMatrix, Vec3{});
  beam.Normalize();
  gHeadlightDirection = beam;
  for (int k = 0; k < 2; ++k) {
    headlightCentre[k] = GroupCentre(*this, k);
    gHeadlightPosition[k] = BodyPointToDraw(headlightCentre[k]);
  }
}

void CarManagger::DrawLightGlows() {
  gRasteriser.SetRenderMode(kGlowMode);
  const float glowScale = std::max(0.0f, kGlowLimit - gLightIntensity);
  const LightPair heads = SeeLights(*this, 0);
  for (int k = 0; k < 2; ++k) {
    if (!heads.present[k]) continue;
    const float f = std::max(0.0f, -gHeadlightDirection.Dot(heads.toLight[k]));
    const float level = gCarLightLevels[k];
    const float size = (level * 10.0f * std::min(std::pow(f, 4.0f), 0.1f) * 160.0f / 3.0f +
                        std::pow(f, 64.0f) * level * 3288.0f) *
                       glowScale;
    const float strength = TerrainCover(heads.position[k], 255.0f * f * f);
    if (strength > 0.0f) DrawGlowSprite(heads.position[k], level * strength, size, 255, 255, 255, 255);
  }
  const LightPair brakes = SeeLights(*this, 2);
  const float braking = physics.brake > kBrakeOn ? 1.0f : 0.0f;
  for (int k = 0; k < 2; ++k) {
    const int group = 2 + k;
    const float on = braking * brakeGlowOn[k];
    const int count = std::min(GroupCount(*this, group),
                               static_cast<int>(VERTEX_COLOUR_ADD_COUNT) - lightFirst[group]);
    for (int j = 0; j < count; ++j) {
      for (int c = 0; c < 3; ++c) gVertexColourAdd[lightFirst[group] + j][c] = kBrakeVertexGlow[c] * on;
    }
    if (!brakes.present[k]) continue;
    const float f = std::max(0.0f, gHeadlightDirection.Dot(brakes.toLight[k]));
    const float g = f * f;
    const float size = g * glowScale * 40000.0f / 9.0f;
    const float strength = on * g * 150.0f;
    if (strength > 0.0f) {
      DrawGlowSprite(brakes.position[k], strength, -size, braking * 128.0f, kBrakeGlowColour[0],
                     kBrakeGlowColour[1], kBrakeGlowColour[2]);
    }
  }
  gRasteriser.Flush(1);
}

void CarManagger::DrawGlowSprite(const Vec3& position, float strength, float size,
                                 float alphaWeight, float red, float green, float blue) {
  Vec3 v = position;
  v.TransformToFrame(gCamera.matrix, gCamera.drawPosition);
  if (v.z <= kNearestGlow) return;
  RasterVertex centre;
  centre.x = v.x;
  centre.y = v.y;
  centre.z = v.z;
  centre.Project();
  const float h = size >= 0.0f ? size : -size / v.z;
  const float k = size >= 0.0f ? size : 0.2f * size / v.z;
  // The Glide build's additive glow group takes the weighted strength as it is.
  const float weighted = strength * alphaWeight / 255.0f + 255.0f - alphaWeight;
  const float alpha = gGlideBuild ? weighted : std::min(255.0f, weighted * 2.5f);
  const float corner[4][2] = {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}};  // screen x, y signs
  const float uv[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
  RasterVertex quad[4];
  for (int i = 0; i < 4; ++i) {
    quad[i].Set(v.x - corner[i][0] * k, v.y + corner[i][1] * k, v.z, uv[i][0], uv[i][1], red,
                green, blue, alpha);
    quad[i].sx = centre.sx + corner[i][0] * h / 2.0f;
    quad[i].sy = centre.sy + corner[i][1] * h / 2.0f;
    quad[i].invZ = 1.0f;
  }
  if (gGlideBuild) {
    gRasteriser.DrawClippedPolygon(4, quad, glowTexture);
    return;
  }
  gRasteriser.BeginTranslucent(2);
  gRasteriser.DrawTranslucentTriangle(&quad[0], &quad[1], &quad[2], glowTexture);
  gRasteriser.DrawTranslucentTriangle(&quad[0], &quad[2], &quad[3], glowTexture);
}

void CarManagger::BreakLights() {
  for (int l = 0; l < CAR_LIGHT_GROUPS; ++l) {
    const int count = GroupCount(*this, l);
    for (int j = 0; j < count; ++j) {
      const RasterVertex& v = body.vertices[lightFirst[l] + j];
      if (Difference(Vec3{v.x, v.y, v.z}, lightRest[l][j]).Length() <= kBreakDistance) continue;
      gCarLightLevels[l] = 0.0f;
      if (l >= 2) brakeGlowOn[l - 2] = 0.0f;
      break;
    }
  }
}
