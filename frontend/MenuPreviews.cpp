// The models of the menu's turning 3D previews: the vehicle being chosen,
// the terrain's plinth with the event's map, the driver and co-driver
// figures, a loose object. Each operation loads into preview object A (and
// B for the co-driver) with the object's texture base; the mesh is loaded
// again only when previewModelLoaded is clear (the choice changed), the
// textures every time. The option display calls them; the frame draws the
// result (MenuFrame.cpp).

#include <algorithm>
#include <string>

#include "core/GameConfig.h"
#include "frontend/FrontEnd.h"

namespace {

constexpr int MAP_TEXEL_FORMAT = 11;  // colour with a one-bit alpha
constexpr int MAP_LARGE = 1;          // 256 x 256

bool Within(int index, int last, int capacity) { return index >= 0 && index <= last && index < capacity; }

std::string Underscored(std::string text) {
  std::replace(text.begin(), text.end(), ' ', '_');
  return text;
}

// The folder of a figure's sex: its meshes "<sex>\<Driver|CoDriver>\<look>"
// and its textures.
const char* SexFolder(int32_t female) { return female != 0 ? "Girl" : "Man"; }

}  // namespace

void FrontEnd::ShowNoPreview() {
  previewA.Free();
  previewSkinLoaded = 1;
  previewModelLoaded = 1;
}

void FrontEnd::ShowFigurePreviews() {
  previewKind = PREVIEW_FIGURES;
  const OutfitRecord* cloth = Within(outfit, lastOutfit, OUTFIT_CAPACITY) ? &outfits[outfit] : nullptr;
  struct Seat {
    MeshObject* object;
    int32_t base;
    const char* role;
    int32_t female;
    int32_t look;
    int32_t colour;
  };
  const Seat seats[2] = {
      {&previewA, previewTextureA, "Driver", driverFemale, personValue1,
       cloth != nullptr ? cloth->driverColour : -1},
      {&previewB, previewTextureB, "CoDriver", coDriverFemale, personValue2,
       cloth != nullptr ? cloth->coDriverColour : -1},
  };
  for (const Seat& seat : seats) {
    const char* sex = SexFolder(seat.female);
    if (previewModelLoaded == 0) {
      const char* look = Within(seat.look, lastFigure, DRIVER_LIST_CAPACITY) ? figures[seat.look].folder : "";
      const std::string folder = std::string(sex) + "\\" + seat.role + "\\" + look;
      seat.object->Free();
      seat.object->LoadMenuCar(folder.c_str(), seat.base);
    }
    const bool known = cloth != nullptr && Within(seat.colour, cloth->lastColour, OUTFIT_COLOUR_CAPACITY);
    seat.object->ReloadCarTextures(sex, known ? cloth->colours[seat.colour].folder : "", seat.base);
  }
  previewSkinLoaded = 1;
  previewModelLoaded = 1;
}

void FrontEnd::ShowCarPreview(int vehicle) {
  previewKind = PREVIEW_VEHICLE;
  if (!Within(vehicle, lastVehicle, VEHICLE_CAPACITY)) {
    ShowNoPreview();
    return;
  }
  const VehicleRecord& record = vehicles[vehicle];
  const std::string name =
      Underscored(record.longName) + (gGameConfig.multiCar != 0 ? "/multi" : "/single");
  if (previewModelLoaded == 0) {
    previewA.Free();
    previewA.LoadMenuCar(name.c_str(), previewTextureA);
  }
  const bool painted = Within(record.currentPaint, record.lastPaint, PAINT_CAPACITY);
  previewA.ReloadCarTextures(name.c_str(), painted ? record.paints[record.currentPaint].folder : "",
                             previewTextureA);
  previewSkinLoaded = 1;
  previewModelLoaded = 1;
}

void FrontEnd::ShowTerrainPreview() {
  previewKind = PREVIEW_TERRAIN;
  const bool network = gGameConfig.multiCar != 0;
  // Both are catalogue indices: the network terrains follow the single ones.
  const int32_t index = network ? currentNetTerrain : currentSingleTerrain;
  const bool known = network ? index >= singleTerrainCount &&
                                   Within(index, singleTerrainCount + lastNetTerrain, TERRAIN_CAPACITY)
                             : Within(index, lastSingleTerrain, TERRAIN_CAPACITY);
  if (!known) {
    ShowNoPreview();
    return;
  }
  const TerrainRecord& terrain = terrains[index];
  const std::string track =
      Within(terrain.currentTrack, terrain.lastTrack, TRACK_CAPACITY) ? terrain.tracks[terrain.currentTrack].name : "";
  if (previewModelLoaded == 0) {
    const std::string folder = std::string(terrain.folder) + "MenuObj\\" + (network ? track : "");
    previewA.Free();
    previewA.Load(folder.c_str(), previewTextureA);
  }
  if (network) {
    const std::string map = std::string(terrain.picture) + track + ".32a";
    LoadTextureInto(map.c_str(), MAP_LARGE, MAP_TEXEL_FORMAT, previewTextureA);
  } else {
    const std::string trophy = Underscored(std::string(terrain.folder) + "Trophies\\" + track + ".cfg");
    LoadRouteMap(terrain.picture, MAP_TEXEL_FORMAT, previewTextureA, trophy.c_str());
  }
  previewSkinLoaded = 1;
  previewModelLoaded = 1;
}

bool FrontEnd::ShowObjectPreview(const char* folder, int textureCount) {
  previewKind = PREVIEW_OBJECT;
  previewA.Free();
  previewA.Load(folder, previewTextureA);
  previewA.LoadTextures(folder, static_cast<int8_t>(std::clamp(textureCount, 0, 3)), previewTextureA);
  previewSkinLoaded = 1;
  previewModelLoaded = 1;
  return true;
}
