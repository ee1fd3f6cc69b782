// The generated menu pictures, sprite sheets, menu sprites and figure
// textures through the game's readers, and the sample loading picture
// written from them in a scratch copy of the data. Every sprite the screen
// layouts, the dialogs and the default buttons draw is a solid, shaded
// rectangle of its sheet whose forms differ; the backgrounds of the screen
// families are full-screen pictures in every storage the reader takes, pale
// where the titles and the version line are drawn in black and darker where
// the items go; the credit pictures are all there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Files.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const char* path) {
  DataFile* file = OpenFile(path, FILE_READ);
  if (file == nullptr) return {};
  Bytes bytes(size_t(file->Size()));
  bytes.resize(file->Read(bytes.data(), bytes.size()));
  CloseFile(file);
  return bytes;
}

// The mean of the three colour bytes over rows [top, bottom), all columns,
// of a 640-wide picture of 3 bytes a pixel.
double MeanLevel(const uint8_t* rgb, int top, int bottom) {
  double sum = 0;
  for (size_t i = size_t(top) * 640 * 3; i < size_t(bottom) * 640 * 3; ++i) sum += rgb[i];
  return sum / (double(bottom - top) * 640 * 3);
}

struct PictureCase {
  const char* path;  // as the menu names it
};

TEST(MenuPicturesData, TheMenuPicturesAre24BitFullScreenTgas) {
  gFatalPending = false;
  const PictureCase cases[] = {{"Menu/Start.tga"}, {"Menu/Legal.tga"}, {"Menu/About_001.tga"},
                               {"Menu\\Loading\\Loading00.tga"}};
  for (const PictureCase& c : cases) {
    ImageLoader loader;
    ASSERT_TRUE(loader.ReadTga(c.path, 0)) << c.path;
    EXPECT_EQ(loader.width, 640) << c.path;
    EXPECT_EQ(loader.height, 480) << c.path;
    EXPECT_EQ(loader.bitsPerPixel, 24) << c.path;
  }
  EXPECT_FALSE(gFatalPending);
}

TEST(MenuPicturesData, TheBackgroundLeavesAPaleStripForTheVersionLine) {
  // The version line is drawn in black at y 222 of the centred menu space
  // (rows 462 .. 476 in glyph set 2) over the background's bottom.
  ImageLoader loader;
  ASSERT_TRUE(loader.ReadTga("Menu/About_001.tga", 0));
  EXPECT_GT(MeanLevel(loader.pixelData, 456, 474), 200.0);
  EXPECT_LT(MeanLevel(loader.pixelData, 0, 50), 80.0);  // the dark title strip
}

TEST(MenuPicturesData, TheLoadingArtIsDarkUnderItsCaption) {
  ImageLoader loader;
  ASSERT_TRUE(loader.ReadTga("Menu/Loading/Loading00.tga", 0));
  // The white caption goes over rows 415 .. 456: darker than the land above.
  EXPECT_LT(MeanLevel(loader.pixelData, 415, 457), MeanLevel(loader.pixelData, 360, 405) * 0.7);
}

TEST(MenuPicturesData, MenuSpritesCoverTheScreenAsTheSplashCutsIt) {
  gFatalPending = false;
  SpriteLayer layer;
  ASSERT_EQ(layer.ReadMenuSprites("Cfg\\MenuTxts.cfg"), 71);
  ASSERT_FALSE(gFatalPending);
  struct Piece {
    float x, y, w, h, u, v, du, dv;
    int slot;
  };
  const Piece pieces[6] = {
      {-320, -240, 256, 256, 0, 1, 1, -1, 0},        {-64, -240, 256, 256, 0, 1, 1, -1, 1},
      {-320, 16, 256, 224, 0, 1, 1, -0.875f, 3},     {-64, 16, 256, 224, 0, 1, 1, -0.875f, 4},
      {192, -240, 128, 256, 0, 1, 0.5f, -1, 2},      {192, 16, 128, 224, 0.5f, 1, 0.5f, -0.875f, 2},
  };
  for (int i = 0; i < 6; ++i) {
    const SpriteRecord& s = layer.sprites[i];
    const Piece& p = pieces[i];
    EXPECT_EQ(s.x, p.x) << i;
    EXPECT_EQ(s.y, p.y) << i;
    EXPECT_EQ(s.width, p.w) << i;
    EXPECT_EQ(s.height, p.h) << i;
    EXPECT_EQ(s.u, p.u) << i;
    EXPECT_EQ(s.v, p.v) << i;
    EXPECT_EQ(s.du, p.du) << i;
    EXPECT_EQ(s.dv, p.dv) << i;
    EXPECT_EQ(s.slot, p.slot) << i;
  }

  // Sprite 6, the pointer, on the sheet of slot 5: its tip at the top left,
  // a solid arrow inside its rectangle, one-bit alpha everywhere.
  const SpriteRecord& pointer = layer.sprites[6];
  EXPECT_EQ(pointer.slot, 5);
  const Bytes sheet = ReadAll("Menu/Menu0.32a");
  ASSERT_EQ(sheet.size(), size_t(RAW32_LARGE_BYTES));
  const int left = int(pointer.u * 256), top = int((1 - pointer.v) * 256);
  int solid = 0;
  for (int y = top; y < top + int(pointer.height); ++y) {
    for (int x = left; x < left + int(pointer.width); ++x) solid += sheet[(y * 256 + x) * 4 + 3] == 255;
  }
  EXPECT_GT(solid, 100);
  EXPECT_EQ(sheet[((top + 2) * 256 + left + 2) * 4 + 3], 255);
  for (const char* path : {"Menu/Menu0.32a", "Menu/Menu1.32a"}) {
    const Bytes bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), size_t(RAW32_LARGE_BYTES)) << path;
    int odd = 0;
    for (size_t i = 3; i < bytes.size(); i += 4) odd += bytes[i] != 0 && bytes[i] != 255;
    EXPECT_EQ(odd, 0) << path;
  }

  // The file has CR LF lines only.
  const Bytes text = ReadAll("Cfg/MenuTxts.cfg");
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "byte " << i;
    }
  }
}

TEST(MenuPicturesData, TheFigureTexturesOfEveryOutfitColourAreThere) {
  gFatalPending = false;
  const auto frontEnd = std::make_unique<FrontEnd>();
  ASSERT_FALSE(gFatalPending);
  std::vector<std::string> paths = {"car/Man/txt/t4.tex", "car/Girl/txt/t4.tex",
                                    "car/textures/terrain.tex", "car/textures/bokrok_256_01.tex"};
  ASSERT_GE(frontEnd->lastOutfit, 0);
  for (int outfit = 0; outfit <= frontEnd->lastOutfit; ++outfit) {
    const OutfitRecord& record = frontEnd->outfits[outfit];
    ASSERT_GE(record.lastColour, 0);
    for (int colour = 0; colour <= record.lastColour; ++colour) {
      for (const char* sex : {"car/Man/txt/", "car/Girl/txt/"}) {
        for (const char* name : {"t9.tex", "t10.tex"}) {
          paths.push_back(sex + std::string(record.colours[colour].folder) + "\\" + name);
        }
      }
    }
  }
  for (const std::string& path : paths) {
    DataFile* file = TryOpenFile(path.c_str(), FILE_READ);
    EXPECT_NE(file, nullptr) << path;
    // A .tex file: the 20-byte header and at least one 1 x 1 level.
    if (file != nullptr) {
      EXPECT_GT(file->Size(), 20) << path;
    }
    CloseFile(file);
  }
}

TEST(MenuPicturesData, EveryPreviewModelLoadsWithItsTextures) {
  gFatalPending = false;
  const auto frontEnd = std::make_unique<FrontEnd>();
  ASSERT_FALSE(gFatalPending);
  std::vector<std::string> folders;
  std::vector<std::string> textures;
  ASSERT_GE(frontEnd->lastVehicle, 0);
  for (int v = 0; v <= frontEnd->lastVehicle; ++v) {
    // A locked vehicle cannot be chosen: it has no folder yet.
    const VehicleRecord& vehicle = frontEnd->vehicles[v];
    if (vehicle.enabled == 0) continue;
    std::string name = vehicle.longName;
    for (char& c : name) c = c == ' ' ? '_' : c;
    for (const char* mode : {"/single", "/multi"}) {
      folders.push_back("car/" + name + mode + "/menuobj/");
      textures.push_back("car/" + name + mode + "/txt/t4.tex");
      for (int paint = 0; paint <= vehicle.lastPaint; ++paint) {
        for (const char* file : {"/t9.tex", "/t10.tex"}) {
          textures.push_back("car/" + name + mode + "/txt/" + vehicle.paints[paint].folder + file);
        }
      }
    }
  }
  ASSERT_GE(frontEnd->lastFigure, 0);
  for (const char* sex : {"Man", "Girl"}) {
    for (const char* role : {"\\Driver\\", "\\CoDriver\\"}) {
      for (int look = 0; look <= frontEnd->lastFigure; ++look) {
        folders.push_back(std::string("car/") + sex + role + frontEnd->figures[look].folder + "/menuobj/");
      }
    }
  }
  for (int t = 0; t <= frontEnd->lastSingleTerrain; ++t) {
    folders.push_back(std::string(frontEnd->terrains[t].folder) + "MenuObj\\");
    EXPECT_EQ(ReadAll(frontEnd->terrains[t].picture).size(), size_t(RAW32_LARGE_BYTES))
        << frontEnd->terrains[t].picture;
  }
  for (const std::string& folder : folders) {
    MeshObject model;
    EXPECT_TRUE(model.Load(folder.c_str(), 0)) << folder;
    EXPECT_GT(model.mesh.faceCount, 10) << folder;
    model.Free();
  }
  for (const std::string& path : textures) {
    DataFile* file = TryOpenFile(path.c_str(), FILE_READ);
    EXPECT_NE(file, nullptr) << path;
    CloseFile(file);
  }
  EXPECT_FALSE(gFatalPending);
}

TEST(MenuPicturesData, TheSampleLoadingPictureCarriesTheLoadingTitle) {
  // A scratch copy: the files the writer reads and writes are copied, the
  // rest linked, so the shared data stays as generated.
  const fs::path data = fs::current_path();
  TempFolder folder("loading_picture_data", TempFolder::ENTER);
  for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
    const fs::path name = entry.path().filename();
    if (name == "Cfg" || name == "Res" || name == "Saved") {
      fs::copy(entry.path(), name, fs::copy_options::recursive);
    } else {
      fs::create_symlink(entry.path(), name);
    }
  }
  PlatformForgetDirectories();
  gFatalPending = false;
  const auto frontEnd = std::make_unique<FrontEnd>();
  ASSERT_EQ(frontEnd->ReadMenuSprites("Cfg\\MenuTxts.cfg"), 71);
  ASSERT_TRUE(frontEnd->ReadGlyphSets("Cfg\\Chars.cfg"));
  ASSERT_STREQ(frontEnd->loadingTitle, "Loading the event - get ready to drive");
  frontEnd->WriteLoadingPicture(0);
  ASSERT_FALSE(gFatalPending);

  std::ifstream in("Res/Start2_16.raw", std::ios::binary);
  const Bytes picture{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(picture.size(), 921600u);
  ImageLoader art;
  ASSERT_TRUE(art.ReadTga("Menu/Loading/Loading00.tga", 0));
  // Rows outside the caption are the art's; inside, the caption's columns
  // start half its width left of the centre and white texels appear.
  int changedOutside = 0, white = 0, first = 640, last = -1;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const size_t i = (size_t(y) * 640 + x) * 3;
      const bool changed = picture[i] != art.pixelData[i] || picture[i + 1] != art.pixelData[i + 1] ||
                           picture[i + 2] != art.pixelData[i + 2];
      if (y < 415 || y > 456) {
        changedOutside += changed;
        continue;
      }
      if (!changed) continue;
      first = std::min(first, x);
      last = std::max(last, x);
      white += picture[i] == 255 && picture[i + 1] == 255 && picture[i + 2] == 255;
    }
  }
  EXPECT_EQ(changedOutside, 0);
  EXPECT_GT(white, 50);
  const int width = frontEnd->TextWidth(frontEnd->loadingTitle, 3);
  EXPECT_GE(first, 320 - width / 2);
  EXPECT_LE(last, 320 - width / 2 + width);
  EXPECT_GT(last - first, width / 2);
}

// The texels of a sprite's rectangle on its sheet.
struct SpriteTexels {
  int opaque = 0;
  int total = 0;
  std::set<uint32_t> colours;
  uint64_t sum = 0;
};

SpriteTexels TexelsOf(const SpriteRecord& s, const Bytes& sheet) {
  SpriteTexels t;
  const int left = int(s.u * 256 + 0.5f), top = int((1 - s.v) * 256 + 0.5f);
  for (int y = top; y < top + int(s.height); ++y) {
    for (int x = left; x < left + int(s.width); ++x) {
      const uint8_t* p = &sheet[(y * 256 + x) * 4];
      ++t.total;
      if (p[3] != 255) continue;
      ++t.opaque;
      t.colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
      t.sum += uint64_t(p[0]) + p[1] + p[2];
    }
  }
  return t;
}

class MenuArtData : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    ASSERT_EQ(layer_.ReadMenuSprites("Cfg\\MenuTxts.cfg"), 71);
    sheets_[5] = ReadAll("Menu/Menu0.32a");
    sheets_[8] = ReadAll("Menu/Menu1.32a");
    ASSERT_EQ(sheets_[5].size(), size_t(RAW32_LARGE_BYTES));
    ASSERT_EQ(sheets_[8].size(), size_t(RAW32_LARGE_BYTES));
  }
  SpriteTexels Texels(int sprite) {
    const SpriteRecord& s = layer_.sprites[sprite];
    EXPECT_TRUE(s.slot == 5 || s.slot == 8) << sprite;
    EXPECT_GE(s.u, 0.0f);
    EXPECT_LE(s.u * 256 + s.width, 256.0f) << sprite;
    EXPECT_LE((1 - s.v) * 256 + s.height, 256.0f) << sprite;
    return TexelsOf(s, sheets_[s.slot == 8 ? 8 : 5]);
  }

  SpriteLayer layer_;
  Bytes sheets_[9];
};

TEST_F(MenuArtData, TheLayoutAndDialogSpritesAreSolidShadedRectangles) {
  struct Case {
    int first, last;
    size_t minColours;  // a bevel, a gradient or a digit: never one flat colour
  };
  const Case cases[] = {
      {19, 26, 4},  // left and right arrows in their four forms
      {27, 28, 3},  // frame end and fill
      {29, 30, 3},  // bar mark and bar
      {31, 32, 3},  // label start, row end
      {35, 36, 3},  // title bar, table header start
      {38, 47, 3},  // row numbers 1 to 10
      {50, 63, 3},  // dialog buttons, scroll arrows and thumb
      {66, 66, 3},  // message title bar
      {7, 18, 4},   // default buttons, four forms each
      {67, 70, 4},
  };
  for (const Case& c : cases) {
    for (int sprite = c.first; sprite <= c.last; ++sprite) {
      const SpriteTexels t = Texels(sprite);
      EXPECT_GT(t.total, 0) << sprite;
      EXPECT_EQ(t.opaque, t.total) << sprite;
      EXPECT_GE(t.colours.size(), c.minColours) << sprite;
    }
  }
  // One-colour pieces the game stretches or tints.
  for (int sprite : {33, 48, 49, 65}) {
    const SpriteTexels t = Texels(sprite);
    EXPECT_GT(t.total, 0) << sprite;
    EXPECT_EQ(t.opaque, t.total) << sprite;
  }
}

TEST_F(MenuArtData, EachControlsFormsDiffer) {
  // Base, under the pointer, pressed (and hidden or disabled).
  const struct {
    int base, forms;
  } controls[] = {{7, 4}, {11, 4}, {15, 4}, {67, 4}, {19, 4}, {23, 4}, {50, 3}, {53, 3}, {56, 3}, {59, 3}, {62, 2}};
  for (const auto& control : controls) {
    std::set<uint64_t> sums;
    for (int f = 0; f < control.forms; ++f) sums.insert(Texels(control.base + f).sum);
    EXPECT_EQ(sums.size(), size_t(control.forms)) << control.base;
  }
  // The hidden arrow is darker than the shown one.
  EXPECT_LT(Texels(22).sum, Texels(19).sum);
  EXPECT_LT(Texels(26).sum, Texels(23).sum);
  // The default buttons stand in the band at the bottom, clear of the
  // version line (y 222 of the centred space), and inside the screen.
  for (int sprite : {7, 11, 15}) {
    const SpriteRecord& s = layer_.sprites[sprite];
    EXPECT_GE(s.x, -320.0f);
    EXPECT_LE(s.x + s.width, 320.0f);
    EXPECT_GE(s.y, 160.0f) << sprite;
    EXPECT_LE(s.y + s.height, 220.0f) << sprite;
  }
}

// The mean of the three colour bytes over a rectangle of a 640-wide
// picture of 4 bytes a pixel.
double AreaLevel(const uint8_t* rgba, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) sum += rgba[(y * 640 + x) * 4] + rgba[(y * 640 + x) * 4 + 1] + rgba[(y * 640 + x) * 4 + 2];
  }
  return sum / (3.0 * (x1 - x0) * (y1 - y0));
}

TEST(MenuArtBackgrounds, EveryFamilyHasItsSceneInEveryStorage) {
  gFatalPending = false;
  int runLength = 0, topDown = 0, bottomUp = 0;
  // Each family with a spot of its panel, where its screens draw (the
  // model pages have none).
  const struct {
    const char* name;
    int x0, y0, x1, y1;
  } families[] = {
      {"main", 300, 320, 340, 360},    {"options", 300, 320, 340, 360}, {"event", 300, 320, 340, 360},
      {"drive", 100, 320, 140, 360},   {"garage", 300, 320, 340, 360},  {"vehicle", 300, 320, 340, 360},
      {"showroom", 0, 0, 0, 0},        {"crew", 460, 320, 500, 360},    {"network", 300, 320, 340, 360},
      {"tables", 300, 320, 340, 360},  {"info", 100, 320, 140, 360},
  };
  for (const auto& family : families) {
    const std::string path = std::string("Menu\\") + family.name + ".tga";
    const Bytes file = ReadAll(path.c_str());
    ASSERT_GT(file.size(), 18u) << path;
    runLength += file[2] == 10;
    topDown += (file[17] & 0x20) != 0;
    bottomUp += (file[17] & 0x20) == 0;
    ImageLoader loader;
    ASSERT_TRUE(loader.ReadTga(path.c_str(), 1)) << path;
    EXPECT_EQ(loader.width, 640);
    EXPECT_EQ(loader.height, 480);
    EXPECT_EQ(loader.bitsPerPixel, 24);
    const uint8_t* p = loader.pixelData;
    EXPECT_GT(AreaLevel(p, 0, 2, 640, 20), 200.0) << path << ": the title strip";
    EXPECT_GT(AreaLevel(p, 0, 458, 640, 476), 200.0) << path << ": the version strip";
    // The panel under the items is darker than the scene's sky beside it.
    if (family.x1 > family.x0) {
      EXPECT_LT(AreaLevel(p, family.x0, family.y0, family.x1, family.y1), 60.0) << path << ": the panel";
    }
    std::set<uint32_t> colours;
    for (int i = 0; i < 640 * 480; i += 97) colours.insert(uint32_t(p[i * 4]) << 16 | p[i * 4 + 1] << 8 | p[i * 4 + 2]);
    EXPECT_GT(colours.size(), 200u) << path << ": a painted scene";
  }
  EXPECT_GE(runLength, 1);
  EXPECT_GE(topDown, 1);
  EXPECT_GE(bottomUp, 1);
  EXPECT_FALSE(gFatalPending);
}

TEST(MenuArtBackgrounds, EveryCreditPictureIsThere) {
  gFatalPending = false;
  const auto frontEnd = std::make_unique<FrontEnd>();
  ASSERT_FALSE(gFatalPending);
  EXPECT_EQ(frontEnd->creditPictureCount, 3);
  for (int i = 1; i <= frontEnd->creditPictureCount; ++i) {
    char path[32];
    std::snprintf(path, sizeof path, "Menu\\About_%.3i.tga", i);
    ImageLoader loader;
    ASSERT_TRUE(loader.ReadTga(path, 1)) << path;
    EXPECT_EQ(loader.width, 640);
    EXPECT_EQ(loader.height, 480);
  }
  EXPECT_FALSE(gFatalPending);
}

}  // namespace
