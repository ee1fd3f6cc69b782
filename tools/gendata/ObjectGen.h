// The sample terrain's objects: their textures, their meshes and where they
// stand. Meshes are draw units (72 to a cell, about 24 to a metre) around
// the object's foot at the origin, y up; texture v = 1 at an image's top row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gendata/CarGen.h"
#include "gendata/MeshWriter.h"
#include "gendata/ObjectWriter.h"
#include "gendata/TerrainGen.h"
#include "gendata/TexWriter.h"

namespace object_gen {

// Object texture numbers: "Text<n>" of the terrain's config.cfg, the file
// "textures/<name>.tex" of the terrain folder.
enum ObjectTexture : uint16_t {
  TEX_CONIFER,  // u < 0.5: six needle bands of 0.125 in v (0 .. 0.75), leaves above; u > 0.5 bark
  TEX_ROCK,     // three rock kinds in u bands of 0.125 from 0; rock faces use v >= 0.5
  TEX_STONE,    // coursed rubble walls
  TEX_TIMBER,   // weathered vertical planks
  TEX_ROOF,     // slate rows
  TEX_WATER,    // ripples, tinted by the water light
  TEX_PAINT,    // quarters: barrel stripes, cone orange, tyre rubber, barrel metal
  TEX_POST,     // u quarters: gate post red-white, gate post blue-yellow, marker post, caps
  TEX_FLAGS,    // 5 x 2 atlas of boundary flags (alpha)
  TEX_SIGN,     // a warning board in the first cell of a 5 x 2 atlas (alpha)
  OBJECT_TEXTURE_COUNT
};

// The texture's file name (without ".tex"), its image and its texel format.
const char* TextureName(int texture);
TexPixels PaintTexture(int texture, int32_t* format);

// Height of the ground at map point (x, z), map units: the grid's height
// steps x 5.25 / 72 on the cell triangles split along the main diagonal
// (as the drawn terrain).
float GroundY(const terrain_gen::Land& land, float x, float z);
// The lowest ground under a disc of the radius round (x, z), map units.
float LowestGroundY(const terrain_gen::Land& land, float x, float z, float radius);
// Ground kind of the cell holding (x, z).
terrain_gen::Ground GroundKind(const terrain_gen::Land& land, float x, float z);

// The middle line of the layout's track loop, by distance along it (cells)
// in the direction of rising TrackAt angles (clockwise on the map seen from
// above), or against it when reversed.
class TrackLoop {
 public:
  explicit TrackLoop(const terrain_gen::Layout& layout, bool reversed = false);
  // A closed line through the points (cells), in their order.
  explicit TrackLoop(const std::vector<terrain_gen::TrackPoint>& points);
  float Length() const { return length_; }
  struct Place {
    float x, z;    // map units
    float dx, dz;  // unit heading; the right-hand side is (-dz, dx)
  };
  Place At(float s) const;  // any s; wraps round the loop
  // The heading's turn from s to s + span, radians: positive to the right.
  float Turn(float s, float span) const;

 private:
  void Add(terrain_gen::TrackPoint p);  // the next point of the line
  Place Forward(float s) const;         // At in the line's own order

  std::vector<float> x_, z_, along_;
  float length_ = 0;
  bool reversed_ = false;
};

// Distance from each grid point (row-major) to the nearest track cell, cells.
std::vector<float> TrackDistance(const terrain_gen::Land& land);
float SampleGrid(const std::vector<float>& grid, float x, float z);  // nearest grid point

// A repeatable random series for placing objects.
class Series {
 public:
  explicit Series(uint32_t seed) : state_((seed * 2654435761u + 12345u) | 1u) {}
  uint32_t Next();
  float Uniform(float low, float high);  // low .. high

 private:
  uint32_t state_;
};

// ---------------------------------------------------------------------------
// Meshes (ObjectBlocks.cpp)

// A conifer: a bark trunk under needle tiers drawn from the needle band of
// the variant rule (v 0.5 .. 0.625). `tall` gives a pine with a high crown
// instead of a spruce.
MeshModel ConiferBlock(bool tall);
// The conifer's trunk as a solid: the six sides of a prism from below the
// ground up into the crown.
MeshModel TrunkShape(bool tall);
// A rough rock of the given half sizes (draw units), partly sunk into the
// ground; its faces use the first rock band at v >= 0.5.
MeshModel RockBlock(uint32_t seed, float halfX, float halfY, float halfZ);

// A building: walls round a rectangle, a gable roof along x, a door and
// windows.
struct Building {
  float halfX, halfZ;   // footprint, draw units
  float wallHeight;     // eaves
  float ridgeHeight;    // roof ridge
  uint16_t wallTexture;
  int windows;          // per long side
  float doorWidth;      // on the side facing -z
  float doorHeight;
};
MeshModel BuildingBlock(const Building& building);
// The building's solid: its walls in a low band (the wheels' faces) and
// above, the gables and the roof.
MeshModel BuildingShape(const Building& building);
constexpr float kWheelBand = 30.0f;  // draw units above the foot where walls meet the wheels

// A fence section along x: two posts `length` apart with two rails; rail
// heights kFenceRailLow and kFenceRailHigh.
MeshModel FenceBlock(float length);
constexpr float kFenceRailLow = 28.0f;
constexpr float kFenceRailHigh = 52.0f;

// A rounded leafy bush of the conifer atlas's leaf band.
MeshModel BushBlock(uint32_t seed);
constexpr float kBushHeight = 60.0f;

// Course objects: a round post with a pointed cap in one of the post
// texture's quarters (0 red-white, 1 blue-yellow, 2 marker), a barrel, a
// traffic cone, a cluster of tyre stacks, and a camera-facing picture of
// the given height from a 5 x 2 atlas texture.
MeshModel PostBlock(int quarter, float height, float radius);
MeshModel BarrelBlock();
MeshModel ConeBlock();
MeshModel TyreStackBlock();
MeshModel PictureBlock(uint16_t texture, float height);
// A 200-litre drum in the proportion to the sample car it was made for:
// lying, it stays below the car's sills, which pass over it.
constexpr float kBarrelHeight = 22.0f * car_gen::kCarSize;
constexpr float kBarrelRadius = 8.0f * car_gen::kCarSize;
constexpr float kConeHeight = 26.0f;
constexpr float kConeRadius = 10.0f;
constexpr float kTyreReach = 40.0f;  // draw units from the cluster's middle to its outer tyres

// ---------------------------------------------------------------------------
// The two object sets

// The terrain's own objects ("draw.tre", "phycoll.tre").
objects::ObjectSet TerrainObjects(const terrain_gen::Land& land);

// An event's course (its two object files) and its route.
struct Course {
  objects::ObjectSet set;
  std::vector<objects::RoutePoint> route;
  int gates = 0;
  float start = 0;  // TrackLoop distance of gate 0; the gates follow at rising distances
};
Course BuildCourse(const terrain_gen::Land& land, const terrain_gen::CourseSpec& spec);
// The sample event "quarry"'s course ("draw2.tre", "phycoll2.tre") on the land.
Course QuarryCourse(const terrain_gen::Land& land);
// The network rally's lap on the sample land: the track loop's northern end
// from the road across it (the sample layout's TrackAt angles shortcutWest to
// shortcutEast), then that road back; and the course dressed as "quarry"
// round it.
TrackLoop RallyLoop();
Course RallyCourse(const terrain_gen::Land& land);

// A gate post standing on the ground at map (x, z), turned by yaw: physics
// type 50 (red and white, block GatePostBlock(false)) or 51 (blue and
// yellow, GatePostBlock(true)), whose arm the car knocks over. Its near and
// far calls (trailing words) are left 0.
objects::Object GatePost(const terrain_gen::Land& land, int block, float x, float z, float yaw,
                         uint8_t physType);
MeshModel GatePostBlock(bool blue);

// The courses of the network terrain's events, one per network mode.
enum NetCourseKind { NET_RALLY, NET_HILL, NET_POINTS, NET_WRECK, NET_CHASE, NET_COURSES };
Course NetworkCourse(const terrain_gen::Land& land, NetCourseKind kind);
// The network terrain's hill, the highest point of the track loop (map
// units), and the ring of hazard ground round it (cells from the top, off
// the track), where a car that comes down is fragged.
terrain_gen::TrackPoint NetworkHill();
constexpr float kHazardInner = 18.0f;
constexpr float kHazardOuter = 22.0f;

}  // namespace object_gen
