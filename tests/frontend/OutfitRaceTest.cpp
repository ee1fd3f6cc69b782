// The driver's and co-driver's figure, look and outfit chosen on the menu's
// option fields reach the race: the front end fills the race set-up, whose
// stored bytes carry each figure flag and outfit colour folder, and a
// two-seater car given the figure fields as the race reads them back loads
// the body of the figures' folder, the interior of the co-driver's figure and
// the figure textures of the chosen outfit colours. The looks stay in the
// menu's previews: the race set-up has no room for them. On an OpenGL
// context, in the car fixture's scratch folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "frontend/ProfileFixtures.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"
#include "render/opengl/TextureManagger.h"
#include "tests/car/CarFolderFixture.h"
#include "tests/render/GlContextSuite.h"
#include "tests/render/TextureFixtures.h"

namespace {

using car_test::BoxMesh;
using car_test::CarFolder;
using car_test::LoaderCar;
using car_test::MeshFiles;

constexpr int UP = 1;
constexpr int OPTIONS_SCREEN = 11;
// The figure fields of the race set-up record.
constexpr int kDriverClothAt = 0x53c;
constexpr int kCoDriverClothAt = 0x63c;
constexpr int kDriverFemaleAt = 0x73c;
constexpr int kCoDriverFemaleAt = 0x73d;
constexpr int kFirstFigureTexture = 4;  // after t1, t9, t10 and t4

// Texture files by the id in their blue channel: the car's own, then one per
// figure and outfit colour.
enum : int { T1 = 1, T9, T10, T4, T4_2, T11, T12, SHADOW, FIGURE_FIRST };
struct FigureTextureFile {
  const char* path;
  int id;
};
const FigureTextureFile kFigureTextures[] = {
    {"car/man/txt/0/blue/boy.tex", FIGURE_FIRST},      {"car/man/txt/0/red/boy.tex", FIGURE_FIRST + 1},
    {"car/man/txt/1/green/boy.tex", FIGURE_FIRST + 2}, {"car/girl/txt/0/blue/girl.tex", FIGURE_FIRST + 3},
    {"car/girl/txt/0/red/girl.tex", FIGURE_FIRST + 4}, {"car/girl/txt/1/green/girl.tex", FIGURE_FIRST + 5},
};
int FigureTextureId(const char* path) {
  for (const FigureTextureFile& file : kFigureTextures) {
    if (std::strcmp(file.path, path) == 0) return file.id;
  }
  ADD_FAILURE() << "no figure texture " << path;
  return -1;
}

// Body vertex counts telling the figure folders "<driver><co-driver>/" apart.
int BodyVertices(int driverFemale, int coDriverFemale) { return 9 + 2 * driverFemale + coDriverFemale; }
constexpr int kInteriorVertices = 8;      // belso: a man beside the driver
constexpr int kGirlInteriorVertices = 6;  // belso_girl: a woman

class OutfitRace : public gl_test::ContextSuite {
 protected:
  void SetUp() override {
    gl_test::ContextSuite::SetUp();
    if (HasFatalFailure()) return;
    gFatalPending = false;
    gMultiCar = 0;
    gTextureManagger = new TextureManagger;
    WriteTwoSeater();
    profile_fixture::WriteTree(car_.Folder());
    car_.Write("Cfg/Driver.cfg",
               "[Driver]\r\nSex=Man,Woman\r\nFigure=Bare,Cap,Helmet\r\nDirName=bare,cap,helmet\r\n"
               "[Cloth0]\r\nCloth=Overall\r\nColors=Blue,Red\r\nDirName=blue,red\r\n"
               "[Cloth1]\r\nCloth=Jacket\r\nColors=Green\r\nDirName=green\r\n");
  }
  void TearDown() override {
    gRasteriser.FreeAllTextures();
    delete gTextureManagger;
    gTextureManagger = nullptr;
    gGameConfig = GameConfig{};
    gFatalPending = false;
  }

  // carvisual says two seats; each figure folder holds its body and jeep.tor.
  void WriteTwoSeater() {
    const MeshFiles body = BoxMesh({10, 20, 30}, {4, 2, 6}, 1);
    const MeshFiles interior = BoxMesh({10, 21, 30}, {3, 1, 5}, 0);
    body.Write(car_.Folder(), "car/Test/");
    interior.Write(car_.Folder(), "car/Test/belso/");
    MeshFiles girl = interior;
    girl.vertices.resize(kGirlInteriorVertices);
    girl.faces.resize(2);
    girl.Write(car_.Folder(), "car/Test/belso_girl/");
    BoxMesh({5, 1, 2}, {1, 2, 2}, 0).Write(car_.Folder(), "car/Test/kerek/");
    car_.WriteModel(int(body.vertices.size()), Vec3{1, 2, 3}, car_test::NoBindings());
    for (int driver = 0; driver < 2; ++driver) {
      for (int coDriver = 0; coDriver < 2; ++coDriver) {
        MeshFiles figures = body;
        figures.vertices.resize(size_t(BodyVertices(driver, coDriver)), Vec3{0, 0, 0});
        const std::string folder = std::to_string(driver) + std::to_string(coDriver) + "/";
        figures.Write(car_.Folder(), "car/Test/" + folder);
        car_.WriteModel(BodyVertices(driver, coDriver), Vec3{1, 2, 3}, car_test::NoBindings(), folder);
      }
    }
    car_.WriteVisual(1);
    const std::pair<const char*, int> files[] = {
        {"t1.tex", T1},   {"red/t9.tex", T9}, {"red/t10.tex", T10}, {"t4.tex", T4},
        {"t4_2.tex", T4_2}, {"red/t11.tex", T11}, {"t12.tex", T12},  {"shadow.tex", SHADOW}};
    for (const auto& file : files) {
      car_.Write(std::string("car/Test/txt/") + file.first, texture_fixtures::IdTexFile(file.second));
    }
    for (const FigureTextureFile& file : kFigureTextures) {
      car_.Write(file.path, texture_fixtures::IdTexFile(file.id));
    }
  }

  // A front end of the fixture catalogue on a screen with one field per
  // figure option, each with its two arrows.
  std::unique_ptr<FrontEnd> NewFrontEnd() {
    auto fe = std::make_unique<FrontEnd>();
    fe->screens = new MenuScreen[MENU_SCREEN_COUNT];
    fe->currentScreen = OPTIONS_SCREEN;
    fe->gameMode = MODE_TROPHY;
    return fe;
  }
  // One step of the option through the arrow of that side.
  static void Step(FrontEnd& fe, int id, int direction) {
    MenuScreen& screen = fe.screens[fe.currentScreen];
    screen = MenuScreen();
    OptionField& field = screen.fields[screen.optionFields++];
    field.id = id;
    for (int side = 0; side < 2; ++side) {
      MenuItem& arrow = screen.items[screen.defaultButtons + screen.arrowItems++];
      arrow.target = 250 + side;
      arrow.optionField = 0;
      arrow.selectable = 1;
      arrow.firstQuad = fe.PushRect(0.0f, 0.0f, 16.0f, 16.0f, 19 + 4 * side, 13.0f);
      arrow.endQuad = fe.quadCount;
    }
    screen.fields[0].leftArrow = screen.defaultButtons;
    screen.fields[0].rightArrow = screen.defaultButtons + 1;
    screen.cursor = static_cast<uint8_t>(direction == UP ? screen.defaultButtons + 1 : screen.defaultButtons);
    fe.ChangeOption(direction);
  }

  CarFolder car_;
};

std::string TextAt(const uint8_t* bytes, int offset) { return reinterpret_cast<const char*>(bytes + offset); }

TEST_F(OutfitRace, FigureLookAndOutfitChoicesReachTheTwoSeatersFiguresAndTextures) {
  struct Case {
    const char* what;
    std::vector<int> upSteps;  // option ids, each stepped up once in turn
    int driverFemale, coDriverFemale;
    const char* driverCloth;    // the hand-over's outfit colour folders
    const char* coDriverCloth;
    const char* driverTexture;  // the figure textures the car loads
    const char* coDriverTexture;
  };
  const Case cases[] = {
      {"as the menu starts", {}, 0, 0, "0\\blue", "0\\blue", "car/man/txt/0/blue/boy.tex",
       "car/man/txt/0/blue/boy.tex"},
      {"a woman driving in red", {67, 68}, 1, 0, "0\\red", "0\\blue", "car/girl/txt/0/red/girl.tex",
       "car/man/txt/0/blue/boy.tex"},
      {"a man driving beside a woman in red", {71, 72}, 0, 1, "0\\blue", "0\\red", "car/man/txt/0/blue/boy.tex",
       "car/girl/txt/0/red/girl.tex"},
      {"two women in the jacket", {31, 67, 71}, 1, 1, "1\\green", "1\\green",
       "car/girl/txt/1/green/girl.tex", "car/girl/txt/1/green/girl.tex"},
      {"looks stay in the menu", {69, 73, 73}, 0, 0, "0\\blue", "0\\blue", "car/man/txt/0/blue/boy.tex",
       "car/man/txt/0/blue/boy.tex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<FrontEnd> fe = NewFrontEnd();
    for (int id : c.upSteps) Step(*fe, id, UP);
    fe->FillGameConfig();
    uint8_t handOver[GAMECONFIG_BYTES] = {};
    WriteGameConfig(gGameConfig, handOver);
    EXPECT_EQ(handOver[kDriverFemaleAt], c.driverFemale);
    EXPECT_EQ(handOver[kCoDriverFemaleAt], c.coDriverFemale);
    EXPECT_EQ(TextAt(handOver, kDriverClothAt), c.driverCloth);
    EXPECT_EQ(TextAt(handOver, kCoDriverClothAt), c.coDriverCloth);
    fe->Leave(0);
    fe.reset();

    // The race reads the record back; the car takes its figure fields (the
    // fixture car keeps its own engine and paint).
    GameConfig read{};
    ReadGameConfig(handOver, &read);
    std::strcpy(gGameConfig.engineName, "eng");
    std::strcpy(gGameConfig.colourName, "red");
    std::memcpy(gGameConfig.driverCloth, read.driverCloth, sizeof read.driverCloth);
    std::memcpy(gGameConfig.coDriverCloth, read.coDriverCloth, sizeof read.coDriverCloth);
    gGameConfig.driverFemale = read.driverFemale;
    gGameConfig.coDriverFemale = read.coDriverFemale;
    gGameConfig.measure = 0;

    LoaderCar car;
    car.LoadCarMesh(&car.body, &car.interior, "Test");
    ASSERT_FALSE(gFatalPending);
    EXPECT_EQ(car.twoSeater, 1);
    EXPECT_EQ(car.body.vertexCount, BodyVertices(c.driverFemale, c.coDriverFemale));
    EXPECT_EQ(car.interior.vertexCount, c.coDriverFemale != 0 ? kGirlInteriorVertices : kInteriorVertices);

    car.firstTexture = gRasteriser.GetTextureCount();
    car.firstImage = gRasteriser.GetImageCount();
    car.LoadCarTextures("Test");
    ASSERT_FALSE(gFatalPending);
    const auto idOf = [](int index) {
      const std::vector<uint8_t> texels = gl_test::TexelsOf(index);
      return texels.empty() ? -1 : texels[2] >> 3;
    };
    EXPECT_EQ(idOf(car.firstTexture + kFirstFigureTexture), FigureTextureId(c.driverTexture));
    EXPECT_EQ(idOf(car.firstTexture + kFirstFigureTexture + 1), FigureTextureId(c.coDriverTexture));
    EXPECT_EQ(idOf(car.firstTexture + kFirstFigureTexture + 2), SHADOW);
    gRasteriser.FreeAllTextures();
  }
}

}  // namespace
