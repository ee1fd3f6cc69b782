// The menus' turning preview models. A menu model draws with five textures
// from its object's base: 0 "t9", 1 "t4" (translucent), 2 "t10", 3 the
// stand's trodden sand, 4 a bush cut out round its crown.
//
//   "car/Desert_Fox/<single|multi>/menuobj/"  the car on a sand stand
//       beside a bush: the body's paint, panel and glass as in the race, its
//       black parts and the wheels in the trim corner of each paint's "t9"
//       (kMenuTrim), no figures inside.
//   "car/<Man|Girl>/<Driver|CoDriver>/<look>/menuobj/"  the figure seated on
//       a crate in its seat's place, the driver's with the stand, every
//       look of Cfg/Driver.cfg; the figure's picture is its outfit colour's
//       "t9".
//   "terrain/single/<name>/MenuObj/"  a plinth carrying the map, the map
//       being the terrain's "textures/<LongName>.32a" ("High_Moor.32a"): the
//       ground colours of its grid lit from the north-west, the event's route
//       drawn into it by the menu.
#include <cmath>
#include <string>
#include <vector>

#include "gendata/CarGen.h"
#include "gendata/CarShapes.h"
#include "gendata/Modules.h"
#include "gendata/Paint.h"
#include "gendata/TerrainGen.h"

namespace {

using car_gen::Point;
using car_gen::Region;
using car_gen::Shaper;

enum : uint16_t {
  MENU_T9 = 0,
  MENU_GLASS = 1,
  MENU_T10 = 2,
  MENU_GROUND = 3,
  MENU_BUSH = 4,
};

constexpr Region kWhole = {0.0f, 0.0f, 1.0f, 1.0f};
const char* const kCarFolders[] = {"car/Desert_Fox/single/menuobj", "car/Desert_Fox/multi/menuobj"};
const char* const kLooks[] = {"Bare", "Cap", "Band", "Helmet"};  // the DirName entries of Cfg/Driver.cfg
// Of the race's size: the vehicle turns in the sky above the fields of its
// screens (rows below y 176 of the 640 x 480 screen), the plinth as well.
constexpr float kVehicleScale = 0.2f;
constexpr float kPlinthScale = 0.25f;
constexpr float kFigureScale = 2.0f / 3.0f;   // the figures' view is closer

// The menu's texture of a body face number, and where its picture lies.
uint16_t MenuNumber(uint16_t number) {
  switch (number) {
    case car_gen::CAR_PAINT:
      return MENU_T9;
    case car_gen::CAR_PANEL:
      return MENU_T10;
    case car_gen::CAR_GLASS:
      return MENU_GLASS;
    default:
      return MENU_T9;  // black parts: the trim corner of "t9"
  }
}

// Appends the faces of `part` whose numbers are below `below`, its vertices
// turned half round the vertical when `turned` and moved by `at` (mesh
// units); black faces get the trim corner.
void Append(MeshModel* out, const MeshModel& part, uint16_t below, bool turned, MeshPoint at) {
  const auto place = [&](MeshPoint p) {
    if (turned) p = {-p.x, p.y, -p.z};
    return MeshPoint{p.x + at.x, p.y + at.y, p.z + at.z};
  };
  const auto turn = [&](MeshPoint n) { return turned ? MeshPoint{-n.x, n.y, -n.z} : n; };
  const int first = int(out->vertices.size());
  for (const MeshPoint& p : part.vertices) out->vertices.push_back(place(p));
  for (MeshModel::Face face : part.faces) {
    if (face.textureValue >= below) continue;
    const bool black = face.textureValue == car_gen::CAR_BLACK;
    face.textureValue = MenuNumber(face.textureValue);
    for (int k = 0; k < 3; ++k) {
      face.vertex[k] = uint16_t(face.vertex[k] + first);
      face.normals[k] = turn(face.normals[k]);
      if (black) {
        face.u[k] = car_gen::kMenuTrim.U(std::fmin(std::fmax(face.u[k], 0.0f), 1.0f));
        face.v[k] = car_gen::kMenuTrim.V(std::fmin(std::fmax(face.v[k], 0.0f), 1.0f));
      }
    }
    face.faceNormal = turn(face.faceNormal);
    out->faces.push_back(face);
  }
}

// The sand stand (its top on the ground) with a bush at (x, z) of the
// given height, two crossed cut-out quads.
void AddStand(Shaper& s, float halfX, float halfZ, Point bush, float height) {
  s.Box({-halfX, -0.12f, -halfZ}, {halfX, 0.0f, halfZ}, MENU_GROUND, kWhole);
  const float w = height * 0.5f;
  for (int k = 0; k < 2; ++k) {
    for (int side = 0; side < 2; ++side) {
      // Both faces of each quad: one showing each way.
      const float dx = k == 0 ? w : 0, dz = k == 0 ? 0 : w;
      const Point a = {bush.x - dx, 0, bush.z - dz}, b = {bush.x + dx, 0, bush.z + dz};
      const Point c = {b.x, height, b.z}, d = {a.x, height, a.z};
      const Point out = {bush.x + (side ? 1.0f : -1.0f) * dz, height / 2, bush.z + (side ? -1.0f : 1.0f) * dx};
      s.Quad(a, b, c, d, out, MENU_BUSH, kWhole);
    }
  }
}

MeshModel VehicleModel() {
  MeshModel model;
  const car_gen::BodyMesh body = car_gen::BuildBody({0, 0});
  Append(&model, body.model, car_gen::CAR_DRIVER_FIGURE, false, {});
  const MeshModel wheel = car_gen::BuildWheel();
  for (int w = 0; w < 4; ++w) {
    // Wheel meshes face out along +x: the right-hand pair is turned round.
    const bool left = w % 2 == 0;
    const Point hub = {(left ? 1.0f : -1.0f) * car_gen::kTrackHalf, car_gen::kTyreRadius,
                       w < 2 ? car_gen::kAxleZ : -car_gen::kAxleZ};
    Append(&model, wheel, 0xFFFF, !left, car_gen::ToMesh(hub));
  }
  Shaper stand(&model, car_gen::kOriginHeight);
  AddStand(stand, 1.7f, 3.0f, {1.4f, 0, -2.5f}, 1.1f);
  model.ComputeNormals();
  return model;
}

// The figure seated in its seat of the car (the driver on the left), on a
// crate; the driver's model carries the stand they share.
MeshModel FigureModel(int female, bool driver) {
  MeshModel model;
  Shaper s(&model, car_gen::kOriginHeight);
  const float seatX = driver ? car_gen::kDriverSeatX : car_gen::kCoDriverSeatX;
  car_gen::AddFigure(s, seatX, female, false, MENU_T9);
  s.Box({seatX - 0.25f, 0.0f, -0.55f}, {seatX + 0.25f, 0.9f, -0.05f}, MENU_GROUND, kWhole);
  if (driver) AddStand(s, 1.0f, 0.8f, {0.0f, 0, -0.7f}, 0.9f);
  model.ComputeNormals();
  return model;
}

// The plinth: the map on top, its edge row down the sides.
MeshModel PlinthModel() {
  MeshModel model;
  Shaper s(&model, 0.0f);
  const float half = 1.7f, top = 0.2f, bottom = -0.25f;
  s.Box({-half, bottom, -half}, {half, top - 0.001f, half}, MENU_T9, {0.0f, 0.99f, 1.0f, 1.0f});
  // Rows from the top of the picture run toward +z.
  s.Quad({-half, top, -half}, {half, top, -half}, {half, top, half}, {-half, top, half}, {0, top + 1, 0},
         MENU_T9, {0.0f, 1.0f, 1.0f, 0.0f});
  model.ComputeNormals();
  return model;
}

// The map: each cell's ground colour, lit by the slope toward the
// north-west, the track a little paler.
std::vector<uint8_t> MapPicture(const terrain_gen::Land& land) {
  const int n = terrain_gen::kGrid;
  const auto height = [&](int c, int r) { return float(land.heights[((r + n) % n) * n + (c + n) % n]); };
  std::vector<uint8_t> rgba(size_t(n) * n * 4);
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const size_t i = size_t(r) * n + c;
      const float slope = (height(c - 1, r - 1) - height(c + 1, r + 1)) * 0.06f;
      float light = std::fmin(std::fmax(1.0f + slope, 0.55f), 1.4f);
      if (land.textures[i] == terrain_gen::GROUND_TRACK) light *= 1.15f;
      for (int k = 0; k < 3; ++k) rgba[i * 4 + k] = paint::Byte(land.colours[i * 3 + k] * light);
      rgba[i * 4 + 3] = 255;
    }
  }
  return rgba;
}

// The preview draws a model with its up along the mesh's z axis: the
// race's (x, y, z) becomes (x, z, y) times the scale.
MeshModel PreviewAxes(MeshModel model, float scale) {
  const auto swap = [](MeshPoint p, float factor) { return MeshPoint{p.x * factor, p.z * factor, p.y * factor}; };
  for (MeshPoint& p : model.vertices) p = swap(p, scale);
  for (MeshModel::Face& face : model.faces) {
    for (MeshPoint& n : face.normals) n = swap(n, 1.0f);
    face.faceNormal = swap(face.faceNormal, 1.0f);
  }
  return model;
}

}  // namespace

bool WriteMenuModels(DataTree& tree) {
  const MeshModel vehicle = PreviewAxes(VehicleModel(), kVehicleScale);
  for (const char* folder : kCarFolders) {
    if (!WriteMeshDirectory(tree, folder, vehicle, MeshFileOrder::XZY)) return false;
  }
  // Lower case: the folders of the figures' textures, found without regard
  // to case.
  const char* const sexes[] = {"car/man/", "car/girl/"};
  for (int female = 0; female < 2; ++female) {
    for (int driver = 0; driver < 2; ++driver) {
      const MeshModel figure = PreviewAxes(FigureModel(female, driver != 0), kFigureScale);
      for (const char* look : kLooks) {
        const std::string folder =
            std::string(sexes[female]) + (driver != 0 ? "Driver/" : "CoDriver/") + look + "/menuobj";
        if (!WriteMeshDirectory(tree, folder, figure, MeshFileOrder::XZY)) return false;
      }
    }
  }
  const MeshModel plinth = PreviewAxes(PlinthModel(), kPlinthScale);
  for (const terrain_gen::Site& site : terrain_gen::Sites()) {
    const std::string terrain = site.folder;
    if (!WriteMeshDirectory(tree, terrain + "MenuObj", plinth, MeshFileOrder::XZY) ||
        !tree.MakeFolder(terrain + "textures") ||
        !tree.WriteFile(terrain + "textures/" + terrain_gen::PictureName(site) + ".32a",
                        MapPicture(terrain_gen::LandOf(*site.layout)))) {
      return false;
    }
  }
  return true;
}
