// The sample car "Desert_Fox": its measures, shared by the meshes, the
// physical model files and the textures.
//
// The car is designed in "design coordinates", world units (one is a metre
// and 24 model-file or drawing units): x to the car's left, y up from the
// ground the car rests on, z toward its front. The body frame of the physics
// has its origin kOriginHeight above that ground, its front toward -x and z
// to the left, so a design point (x, y, z) is the body point
// (-z, y - kOriginHeight, x) and the mesh vertex 24 (x, y - kOriginHeight, z).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gendata/MeshWriter.h"
#include "gendata/Paint.h"
#include "gendata/TexWriter.h"
#include "gendata/Writer.h"

namespace car_gen {

constexpr float kUnits = 24.0f;          // model-file and drawing units per world unit
constexpr float kOriginHeight = 0.80f;   // the body origin above the ground at rest
// The setup's "automeret": the physics and the drawing take the car at this
// share of its design size. The near chase camera stands a fixed 1.2 terrain
// cells behind the body origin and 3.5 height steps (0.77 world units) above
// it; at this size its eye clears the roof line, so the default view shows
// the ground round and ahead of the car and the car takes a fifth of it.
constexpr float kCarSize = 0.70f;

// Wheels as drawn at rest: tyre radius and half width, the wheel centres'
// distance from the centre line and from the middle of the wheelbase.
constexpr float kTyreRadius = 0.40f;
constexpr float kTyreHalfWidth = 0.13f;
constexpr float kTrackHalf = 0.78f;
constexpr float kAxleZ = 1.35f;

// The physics pushes a wheel this far up its suspension at rest, and moves it
// this far toward the centre line from its "jeep.ker" point (the setup's
// "kerekbetolas" share of the tyre's half width): jeep.ker holds the wheel
// centres shifted back by both, so the resting wheels sit where drawn.
constexpr float kRestLift = 0.043f;
constexpr float kWheelInset = 0.5f * kTyreHalfWidth;

struct Point {
  float x, y, z;  // design coordinates
};

inline MeshPoint ToMesh(Point p) { return {kUnits * p.x, kUnits * (p.y - kOriginHeight), kUnits * p.z}; }

// Wheel w's "jeep.ker" point in design coordinates: front pair 0, 1, rear
// pair 2, 3, the even wheel of a pair on the left.
inline Point KerPoint(int wheel) {
  return {(wheel % 2 == 0 ? 1.0f : -1.0f) * (kTrackHalf + kWheelInset), kTyreRadius - kRestLift,
          wheel < 2 ? kAxleZ : -kAxleZ};
}

// A face number of the body mesh: the texture it draws with, from the car's
// first texture on.
enum : uint16_t {
  CAR_BLACK = 0,  // "t1": tyres, rims, black plastic, lenses, grille
  CAR_PAINT = 1,  // "t9": paint (in the in-car view "t11": seats, trim)
  CAR_PANEL = 2,  // "t10": paint with panel lines (in the in-car view "t12": dashboard)
  CAR_GLASS = 3,  // "t4": glass, translucent
};

// Regions of the texture atlases, texture coordinates with v = 1 at the
// image's top row.
struct Region {
  float u0, v0, u1, v1;
  float U(float s) const { return u0 + (u1 - u0) * s; }
  float V(float t) const { return v0 + (v1 - v0) * t; }
};

// Painting a region: whether (u, v) lies in it, and where across it.
inline bool Inside(const Region& r, float u, float v) { return u >= r.u0 && u < r.u1 && v >= r.v0 && v < r.v1; }
inline float LocalU(const Region& r, float u) { return (u - r.u0) / (r.u1 - r.u0); }
inline float LocalV(const Region& r, float v) { return (v - r.v0) / (r.v1 - r.v0); }

// "t1".
constexpr Region kTread = {0.0f, 0.75f, 0.5f, 1.0f};      // tread blocks, across u
constexpr Region kSidewall = {0.5f, 0.75f, 0.75f, 1.0f};  // a disc: tyre wall round a hole
constexpr Region kRimFace = {0.75f, 0.75f, 1.0f, 1.0f};   // a disc: rim face and hub
constexpr Region kPlastic = {0.0f, 0.5f, 0.25f, 0.75f};   // grained black plastic
constexpr Region kGrille = {0.25f, 0.5f, 0.5f, 0.75f};    // slats
constexpr Region kHeadLens = {0.5f, 0.625f, 0.625f, 0.75f};  // a disc
constexpr Region kTailLens = {0.625f, 0.625f, 0.75f, 0.75f}; // red over amber over white
constexpr Region kIndicator = {0.5f, 0.5f, 0.625f, 0.625f};
constexpr Region kMirrorGlass = {0.625f, 0.5f, 0.75f, 0.625f};
constexpr Region kRackMetal = {0.75f, 0.5f, 1.0f, 0.75f};
constexpr Region kSteel = {0.0f, 0.25f, 0.25f, 0.5f};     // axles, chassis, wheel wells
constexpr Region kCloth = {0.25f, 0.25f, 0.5f, 0.5f};     // seats seen through the glass
constexpr Region kCabinDark = {0.5f, 0.25f, 0.75f, 0.5f}; // trim and floor seen through the glass
// "t4": the strip of rows 80-127 over each side and rear pane; the windscreen
// has its own layout round the wiper (WindscreenUv), above the strip.
constexpr Region kGlassSheet = {0.0f, 0.0f, 1.0f, 0.375f};
// "t9".
constexpr Region kSideSheet = {0.0f, 0.5f, 1.0f, 1.0f};     // a side below the belt, rear at u 0
constexpr Region kPillarSheet = {0.0f, 0.25f, 1.0f, 0.5f};  // pillars and window frames
constexpr Region kPlainPaint = {0.0f, 0.0f, 0.5f, 0.25f};
constexpr Region kMenuTrim = {0.75f, 0.0f, 1.0f, 0.25f};    // dark trim of the menu's model
// "t10".
constexpr Region kBonnetSheet = {0.0f, 0.5f, 0.5f, 1.0f};   // rear edge at v 0.5
constexpr Region kRoofSheet = {0.5f, 0.0f, 1.0f, 1.0f};     // rear at v 0
constexpr Region kFrontSheet = {0.0f, 0.25f, 0.5f, 0.5f};
constexpr Region kTailgateSheet = {0.0f, 0.0f, 0.5f, 0.25f};
// "t11" (interior number 1).
constexpr Region kSeatCloth = {0.0f, 0.5f, 0.5f, 1.0f};
constexpr Region kDoorTrim = {0.5f, 0.5f, 1.0f, 1.0f};
constexpr Region kInnerPaint = {0.0f, 0.0f, 0.5f, 0.5f};    // the bonnet and pillars, body colour
constexpr Region kHeadliner = {0.5f, 0.0f, 1.0f, 0.5f};
// "t12" and "t12_2" (interior number 2).
constexpr Region kFascia = {0.0f, 0.0f, 0.5f, 0.5f};        // plain dashboard plastic
constexpr Region kDial[2] = {{0.0f, 0.5f, 0.5f, 1.0f},      // speed
                             {0.5f, 0.5f, 1.0f, 1.0f}};     // engine speed
constexpr Region kSmallDial[2] = {{0.5f, 0.25f, 0.75f, 0.5f},   // fuel
                                  {0.75f, 0.25f, 1.0f, 0.5f}};  // temperature
constexpr Region kNeedlePaint = {0.5f, 0.0f, 0.75f, 0.25f};     // the needles' orange
// "boy.tex" and "girl.tex", the figures.
constexpr Region kFigureFace = {0.0f, 0.5f, 0.5f, 1.0f};     // the face, eyes up
constexpr Region kFigureSkin = {0.5f, 0.75f, 0.75f, 1.0f};
constexpr Region kFigureHair = {0.75f, 0.75f, 1.0f, 1.0f};
constexpr Region kFigureGlove = {0.5f, 0.5f, 1.0f, 0.75f};
constexpr Region kFigureOutfit = {0.0f, 0.0f, 1.0f, 0.5f};  // in the outfit's colour

// A run of consecutive mesh vertices.
struct Range {
  int first = 0;
  int count = 0;
};

// Which figures sit in the car: 0 the man, 1 the woman.
struct FigurePair {
  int driver = 0;
  int coDriver = 0;
};

// Vertex ranges of a driver figure: the arms, the hands right after them,
// and the head with its hair.
struct FigureRanges {
  Range arms;
  Range hands;
  Range head;
};

// The body mesh with the vertex ranges of the two axle beams, which
// "jeep.tng" moves with the wheels (beam k rides on wheels 2k and 2k + 1),
// and of the parts carvisual.cfg names. Every figure pair has the same
// vertices in the same order.
struct BodyMesh {
  MeshModel model;
  int beamFirst[2] = {};
  int beamCount[2] = {};
  Range lamps[4];  // head lamp lenses left, right; tail lamps left, right
  Range outerWheel;
  Range wipers[2];  // driver's side, passenger's side
  FigureRanges driver;
};

// The interior mesh with the ranges carvisual.cfg names.
struct InteriorMesh {
  MeshModel model;
  Range steer;      // rim, hub and spokes
  int hubCentre = 0;  // the hub's centre vertex, counted from steer.first
  Range needles[4];   // revs, speed, fuel, temperature: four vertices each
  Point gaugeCentre[4];  // where each needle turns, design coordinates
  Range dials;        // the two large dials' faces, lit at night
  Range coDriverHead;
  Range wipers[2];
};

BodyMesh BuildBody(FigurePair figures);
// "kerek": axle along mesh x, the outer face toward +x, centred on the hub.
MeshModel BuildWheel();
// "belso" (a man beside the driver) or "belso_girl": the cabin as the driver
// sees it.
InteriorMesh BuildInterior(int coDriverFemale);

// Texture numbers of the figures in the body; the interior's co-driver uses
// number 4, which the interior loader gives the co-driver's texture.
constexpr uint16_t CAR_DRIVER_FIGURE = 4;
constexpr uint16_t CAR_CODRIVER_FIGURE = 5;

// The driver's eye, design coordinates (carvisual.cfg's BCAM).
constexpr Point kDriverEye = {0.40f, 1.36f, -0.20f};
// The steering wheel: its centre, and the column's axis toward the front
// (0, sin t, cos t) with t the column's tilt from level.
constexpr Point kWheelCentre = {0.40f, 1.10f, 0.25f};
constexpr float kColumnSin = 0.34f, kColumnCos = 0.94f;
constexpr float kWheelRadius = 0.19f;
// The seats' centre lines: the driver on the left, the co-driver on the right.
constexpr float kDriverSeatX = 0.40f;
constexpr float kCoDriverSeatX = -0.40f;
// The windscreen: its foot and top edges, and the wipers' pivots at its foot
// (driver's side, passenger's side) with their arms' length; parked, the
// blades lie along the foot toward the car's right.
constexpr float kScreenFootY = 1.12f, kScreenFootZ = 0.70f;
constexpr float kScreenTopY = 1.86f, kScreenTopZ = 0.52f;
constexpr float kWiperPivotX[2] = {0.66f, 0.02f};
constexpr float kWiperLength = 0.50f;
// Seated figures: where the neck turns, for a seat at x.
inline Point NeckOf(float seatX) { return {seatX, 1.32f, -0.31f}; }

// A figure in a seat, texture `number`: torso, head with hair and two arms.
// Driving, the hands hold the wheel; otherwise they rest on the knees. The
// ranges are those of the figure's arms, hands and head.
class Shaper;
struct Frame;
FigureRanges AddFigure(Shaper& shaper, float seatX, int female, bool driving, uint16_t number);

// Wiper w (0 the driver's side) parked at the windscreen's foot, outside the
// glass; sixteen vertices.
Range AddWiper(Shaper& shaper, int w);
// The windscreen's frame at a wiper's pivot: A along the parked blade
// (toward the car's right), B up the glass, C out of it.
Frame WiperFrame(int w);
// A wiper's pivot, design coordinates.
Point WiperPivot(int w);

// "t4" over the windscreen, texels (column, row as stored) of the 128 x 128
// image: the game wipes a line from 36 to 7 texels out from texel (76, 52)
// turned by the wiper's angle, so that texel is the driver's wiper pivot and
// the glass is laid out at the blade's scale (36 texels to the blade's
// length), along the parked blade toward lower columns and up the glass
// toward lower rows. Beyond kScreenSeam along the parked blade (clear of the
// sweep) the passenger's side is squeezed into the columns left, down to 0.
constexpr float kScreenPivotTexel[2] = {76.0f, 52.0f};
constexpr float kScreenTexelsPerUnit = 36.0f / kWiperLength;
constexpr float kScreenSeam = 0.55f;   // world units along the parked blade from the pivot
constexpr float kScreenFarEdge = 1.42f;  // beyond the glass's far edge
// Texture coordinates of a point of the windscreen's plane.
void WindscreenUv(Point p, float* u, float* v);
// The windscreen glass between its four corners (left/right at the base,
// left/right at the top, as the framed panes take them), showing toward
// `out`: two quads split at the seam, texture number CAR_GLASS.
void AddWindscreenGlass(Shaper& shaper, Point baseRight, Point baseLeft, Point topRight, Point topLeft,
                        Point out);

// The text of carvisual.cfg for the meshes.
std::string CarVisualText(const BodyMesh& body, const InteriorMesh& interior);

// The textures of both race-mode folders, both paint folders, and
// carvisual.cfg; written with the model.
bool WriteCarTextures(DataTree& tree);
// The image as a .tex file in the format; false after a message when it
// cannot be encoded or written.
bool WriteCarTexture(DataTree& tree, const std::string& path, const TexPixels& image,
                     int32_t format);
// The dirt masks and colours into the race-mode folder's "txt/" (`txt` ends
// in a slash).
bool WriteCarDirtTextures(DataTree& tree, const std::string& txt);
// The paint folder "<txt><name>/" (t9, t10, t11) of the sample car's body in
// the colours into each of the "txt/" folders: the second vehicle's paints.
bool WriteCarPaint(DataTree& tree, const std::vector<std::string>& txts, const char* name,
                   paint::Colour body, paint::Colour stripe);

}  // namespace car_gen
