// The menu frame and its previews through a recording rasteriser: the two
// quad layers with the preview between them in its own viewport, the turn
// of each preview kind (twice per frame for the two figures), the model
// folders each preview loads; and the credits on a stepped wall clock:
// their pictures, their music, their six seconds each, a missing picture
// or a closed window ending them. Every test runs in its own scratch
// folder with a small catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "ProfileFixtures.h"
#include "audio/FakeMp3Library.h"
#include "audio/MusicPlayer.h"
#include "car/CarFolderFixture.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Main.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "render/NullPolygonSink.h"
#include "render/opengl/Opengl.h"
#include "render/opengl/PolygonManager.h"

namespace {

constexpr int BACKGROUND_TEXTURE = 40;  // slot 0
constexpr int FOREGROUND_TEXTURE = 41;  // slot 1
constexpr int BASE_A = 50;              // the batcher draws textures 0..69
constexpr int BASE_B = 60;

// What the batcher did, in order: "viewport x,y", "texture t" (once per
// run of triangles of one texture), "swap".
class FrameRecorder final : public NullPolygonSink {
 public:
  FrameRecorder(std::vector<std::string>* events, std::map<int, std::vector<float>>* positions)
      : events_(events), positions_(positions) {}
  void BindTexture(int index) override { texture_ = index; }
  void DrawTriangles(const float* positions, const uint8_t*, const float*, int vertexCount) override {
    const std::string event = "texture " + std::to_string(texture_);
    if (events_->empty() || events_->back() != event) events_->push_back(event);
    std::vector<float>& kept = (*positions_)[texture_];
    kept.insert(kept.end(), positions, positions + 3 * vertexCount);
  }
  void SetViewport(int x, int y, int, int) override {
    events_->push_back("viewport " + std::to_string(x) + "," + std::to_string(y));
  }
  void SwapBuffers() override { events_->push_back("swap"); }

 private:
  std::vector<std::string>* events_;
  std::map<int, std::vector<float>>* positions_;
  int texture_ = -1;
};

uint32_t gWallClock = 0;
uint32_t SteppingWallClock() { return gWallClock += 100; }

class MenuFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image_fixtures::ForgetFatal();
    fakemp3::Reset();
    profile_fixture::WriteTree(folder_);
    folder_.Write("Cfg/Driver.cfg",
                  "[Driver]\r\nSex=Man,Woman\r\nFigure=Plain,Bearded\r\nDirName=00,01\r\n"
                  "[Cloth0]\r\nCloth=Overall\r\nColors=Blue,Red\r\nDirName=blue,red\r\n");
    folder_.Write("Cfg/Menu.cfg", "[Version]\r\nVersion=Test 1.0\r\n[Credit]\r\nTGANum=3\r\n");
    gGameConfig.multiCar = 0;
    frontEnd_ = std::make_unique<FrontEnd>();
    gPolygonManager = new PolygonManager(std::make_unique<FrameRecorder>(&events_, &positions_));
    gPolygonManager->Init();
    gPolygonManager->menuMode = 1;
    gOpengl = new Opengl;
    gHglrc = reinterpret_cast<GLContextHandle>(&contextToken_);
    LayOutLayers();
  }
  void TearDown() override {
    PlatformSetWallClockSource(nullptr);
    PlatformSetPumpHook(nullptr);
    frontEnd_->Leave(0);
    frontEnd_.reset();
    delete gPolygonManager;
    gPolygonManager = nullptr;
    delete gOpengl;
    gOpengl = nullptr;
    gHglrc = nullptr;
    gGameConfig.multiCar = 0;
    image_fixtures::ForgetFatal();
  }

  // Two quads of the background sprite, the foreground mark, one of the
  // foreground sprite; previews A and B with their texture bases.
  void LayOutLayers() {
    FrontEnd& f = *frontEnd_;
    f.spriteCount = 2;
    for (int s = 0; s < 2; ++s) f.sprites[s] = {0, 1, 1, -1, 0, 0, 10, 10, s};
    f.textureSlots[0] = BACKGROUND_TEXTURE;
    f.textureSlots[1] = FOREGROUND_TEXTURE;
    f.quadCount = 0;
    f.PushRect(-300, -200, 20, 20, 0, 1.0f);
    f.PushRect(-200, -200, 20, 20, 0, 1.0f);
    f.foregroundMark = f.quadCount;
    f.PushRect(0, 0, 20, 20, 1, 14.0f);
    f.previewTextureA = BASE_A;
    f.previewTextureB = BASE_B;
  }

  // A box mesh folder; `boxes` side by side tell the folders apart.
  void WriteModel(const std::string& folder, int boxes) {
    car_test::MeshFiles model;
    for (int b = 0; b < boxes; ++b) {
      car_test::MeshFiles box = car_test::BoxMesh({float(12 * b), 0, 0}, {5, 5, 5}, 0);
      const uint16_t first = uint16_t(model.vertices.size());
      model.vertices.insert(model.vertices.end(), box.vertices.begin(), box.vertices.end());
      for (car_test::FileFace face : box.faces) {
        for (uint16_t& corner : face.corner) corner = uint16_t(corner + first);
        model.faces.push_back(face);
      }
    }
    model.Write(folder_, folder + "/");
  }

  // The events of one frame and the preview's camera-space corners.
  std::vector<std::string> Frame() {
    events_.clear();
    positions_.clear();
    frontEnd_->redraw = 1;
    frontEnd_->DrawMenuFrame();
    return events_;
  }

  TempFolder folder_{"menu_frame", TempFolder::ENTER};
  std::unique_ptr<FrontEnd> frontEnd_;
  std::vector<std::string> events_;
  std::map<int, std::vector<float>> positions_;  // camera-space corners by texture
  int contextToken_ = 0;
};

TEST_F(MenuFrameTest, BackgroundPreviewForegroundInTheKindsViewport) {
  WriteModel("car/Desert_Fox/single/menuobj", 1);
  WriteModel("car/Man/Driver/00/menuobj", 1);
  WriteModel("car/Man/CoDriver/00/menuobj", 1);
  struct Case {
    int kind;
    std::string viewport;  // x - 320, 480 - (y + 240) of the kind's centre (x, y)
    std::vector<std::string> preview;
    int turn;
  };
  const Case cases[] = {
      {0, "viewport 0,170", {"texture 50"}, 1},
      {1, "viewport 0,170", {"texture 50"}, 1},
      {2, "viewport -160,115", {"texture 50", "texture 60"}, 2},
      {3, "viewport 0,100", {"texture 50"}, 1},
  };
  FrontEnd& f = *frontEnd_;
  f.ShowCarPreview(0);
  f.previewModelLoaded = 0;
  f.ShowFigurePreviews();
  ASSERT_FALSE(gFatalPending);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    f.previewKind = c.kind;
    f.keepRedrawing = 1;
    f.previewAngle = 100;
    std::vector<std::string> expected = {"texture 40", c.viewport};
    expected.insert(expected.end(), c.preview.begin(), c.preview.end());
    // Leaving the preview puts the whole screen back in view.
    expected.insert(expected.end(), {"viewport 0,0", "texture 41", "swap"});
    EXPECT_EQ(Frame(), expected);
    EXPECT_EQ(f.previewAngle, 100 + c.turn);
    EXPECT_EQ(f.redraw, 0);
  }
  f.keepRedrawing = 0;
  EXPECT_EQ(Frame(), (std::vector<std::string>{"texture 40", "texture 41", "swap"}));
  EXPECT_EQ(f.previewAngle, 101) << "no preview, no turn";
}

TEST_F(MenuFrameTest, TheCoDriverTurnsOneDegreeAheadAndTheAngleWraps) {
  WriteModel("car/Man/Driver/00/menuobj", 1);
  WriteModel("car/Man/CoDriver/00/menuobj", 1);
  FrontEnd& f = *frontEnd_;
  f.ShowFigurePreviews();
  f.keepRedrawing = 1;
  f.previewAngle = 10;
  Frame();
  const std::vector<float> coDriverAt11 = positions_[BASE_B];
  ASSERT_FALSE(coDriverAt11.empty());
  f.previewAngle = 11;
  Frame();
  EXPECT_EQ(positions_[BASE_A], coDriverAt11);

  struct Wrap {
    int kind, from, to;
  };
  for (const Wrap& w : {Wrap{0, 360, 1}, Wrap{0, 359, 360}, Wrap{2, 359, 1}, Wrap{2, 358, 360}}) {
    f.previewKind = w.kind;
    f.previewAngle = w.from;
    Frame();
    EXPECT_EQ(f.previewAngle, w.to) << "kind " << w.kind << " from " << w.from;
  }
}

// A profile whose driver figure lies outside the Driver list is refused
// whole: the Driver and outfit screen then shows the default figures instead
// of looking for "car/Man\\Driver\\/menuobj/" and ending the program.
TEST_F(MenuFrameTest, ADamagedProfileNamesNoFigureFolder) {
  WriteModel("car/Man/Driver/00/menuobj", 1);
  WriteModel("car/Man/CoDriver/00/menuobj", 2);
  profile_fixture::ProfileImage image;
  image.outfit = 0;
  image.look1 = 0x5c6e614d;
  folder_.Write("Saved/Dust Devils.sav", image.Build());
  FrontEnd& f = *frontEnd_;
  f.LoadProfile("Saved\\Dust Devils.sav", 1);
  f.previewModelLoaded = 0;
  f.ShowFigurePreviews();
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(f.personValue1, 0);
  EXPECT_EQ(f.newProfile, 1);
  f.keepRedrawing = 1;
  Frame();
  EXPECT_FALSE(positions_[BASE_A].empty());
  EXPECT_FALSE(positions_[BASE_B].empty());
}

TEST_F(MenuFrameTest, ALayerMarkBeyondTheListDrawsNoStaleQuads) {
  FrontEnd& f = *frontEnd_;
  f.foregroundMark = 50;
  EXPECT_EQ(Frame(), (std::vector<std::string>{"texture 40", "texture 41", "swap"}));
  f.quadCount = 1;
  EXPECT_EQ(Frame(), (std::vector<std::string>{"texture 40", "swap"}));
}

TEST_F(MenuFrameTest, VehiclePreviewLoadsItsFolderOnceAndItsPaintEachTime) {
  WriteModel("car/Desert_Fox/single/menuobj", 1);
  WriteModel("car/Desert_Fox/multi/menuobj", 2);
  FrontEnd& f = *frontEnd_;
  struct Case {
    int multiCar;
    std::string name;
    int faces;
  };
  for (const Case& c : {Case{0, "Desert_Fox/single", 12}, Case{1, "Desert_Fox/multi", 24}}) {
    gGameConfig.multiCar = uint8_t(c.multiCar);
    f.previewModelLoaded = 0;
    f.previewSkinLoaded = 0;
    f.ShowCarPreview(0);
    EXPECT_FALSE(gFatalPending) << c.name;
    EXPECT_EQ(f.previewKind, 0);
    EXPECT_EQ(f.previewA.mesh.faceCount, c.faces) << c.name;
    EXPECT_EQ(std::string(f.previewA.name), c.name);
    EXPECT_EQ(f.previewModelLoaded, 1);
    EXPECT_EQ(f.previewSkinLoaded, 1);
  }
  // A new paint of the same vehicle keeps the model.
  std::filesystem::remove_all("car/Desert_Fox/multi");
  f.previewSkinLoaded = 0;
  f.ShowCarPreview(0);
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(f.previewA.mesh.faceCount, 24);
  // A vehicle outside the catalogue shows nothing.
  f.previewModelLoaded = 0;
  f.ShowCarPreview(5);
  EXPECT_EQ(f.previewA.mesh.faceCount, 0);
  EXPECT_FALSE(gFatalPending);
}

TEST_F(MenuFrameTest, FigurePreviewsLoadEachSeatsSexRoleAndLook) {
  WriteModel("car/Man/Driver/01/menuobj", 1);
  WriteModel("car/Girl/CoDriver/00/menuobj", 2);
  FrontEnd& f = *frontEnd_;
  f.driverFemale = 0;
  f.personValue1 = 1;  // Bearded
  f.coDriverFemale = 1;
  f.personValue2 = 0;  // Plain
  f.ShowFigurePreviews();
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(f.previewKind, 2);
  EXPECT_EQ(f.previewA.mesh.faceCount, 12);
  EXPECT_EQ(f.previewB.mesh.faceCount, 24);
  EXPECT_EQ(std::string(f.previewA.name), "Man");
  EXPECT_EQ(std::string(f.previewB.name), "Girl");
  EXPECT_EQ(f.previewModelLoaded, 1);
}

TEST_F(MenuFrameTest, TerrainPreviewLoadsThePlinthAndTheEventsMap) {
  // The single-player map is drawn from the event's route: its picture, the
  // event file (blanks as '_') and the collision file it names must be read.
  folder_.Write("Terrain/Single/alpha/Textures/Alpha_Hills.32a", image_fixtures::Bytes(RAW32_LARGE_BYTES, 0));
  folder_.Write("Terrain/Single/alpha/Trophies/walk.cfg", "Dirname=flat\n");
  folder_.Write("terrain/flat/phycoll2.tre", image_fixtures::Bytes(37 + 4, 0));
  WriteModel("Terrain/Single/alpha/MenuObj", 1);
  folder_.Write("Terrain/Multi/gamma/Textures/rim.32a", image_fixtures::Bytes(RAW32_LARGE_BYTES, 0));
  WriteModel("Terrain/Multi/gamma/MenuObj/rim", 2);
  FrontEnd& f = *frontEnd_;
  f.terrains[0].currentTrack = 1;
  f.currentSingleTerrain = 0;
  f.ShowTerrainPreview();
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(f.previewKind, 1);
  EXPECT_EQ(f.previewA.mesh.faceCount, 12);

  gGameConfig.multiCar = 1;
  f.currentNetTerrain = f.singleTerrainCount;  // gamma
  f.terrains[f.singleTerrainCount].currentTrack = 1;
  f.previewModelLoaded = 0;
  f.ShowTerrainPreview();
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(f.previewA.mesh.faceCount, 24);
  EXPECT_EQ(f.previewSkinLoaded, 1);
}

TEST_F(MenuFrameTest, ObjectPreviewIsTheLooseKind) {
  WriteModel("objects/crate", 2);
  FrontEnd& f = *frontEnd_;
  EXPECT_TRUE(f.ShowObjectPreview("objects/crate/", 1));
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(f.previewKind, 3);
  EXPECT_EQ(f.previewA.mesh.faceCount, 24);
  EXPECT_EQ(f.previewModelLoaded, 1);
}

// The credits: a screen after the frame's own quads, three pictures.
class CreditsTest : public MenuFrameTest {
 protected:
  void SetUp() override {
    MenuFrameTest::SetUp();
    for (int i = 1; i <= 3; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Menu/About_%03d.tga", i);
      folder_.Write(name, image_fixtures::GradientTga(i));
    }
    FrontEnd& f = *frontEnd_;
    folder_.Write("Menu/Main.tga", image_fixtures::GradientTga(0));
    f.screens = new MenuScreen[MENU_SCREEN_COUNT];
    f.currentScreen = 0;
    std::snprintf(f.screens[0].background, sizeof f.screens[0].background, "Menu/Main.tga");
    f.screens[0].items[0].firstQuad = 2;  // the two background quads are the frame's
    f.musicPlayer = new MusicPlayer();
    f.optionValues[77] = 1;
    f.keepRedrawing = 1;
    fakemp3::sent.clear();
    gWallClock = 0;
    PlatformSetWallClockSource(&SteppingWallClock);
  }
};

TEST_F(CreditsTest, ThreePicturesOfSixSecondsWithTheirOwnMusic) {
  FrontEnd& f = *frontEnd_;
  f.ShowCredits();
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(f.quitRequested, 0);
  // One frame per picture, each of the frame's own quads only.
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "swap"), 3);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "texture 41"), 0);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "texture 50"), 0) << "no preview over them";
  EXPECT_GE(gWallClock, 18000u);
  EXPECT_LE(gWallClock, 18000u + 3 * 300u);
  EXPECT_EQ(fakemp3::sent, (std::vector<std::string>{"5", "7 Music\\credit.mp3", "3", "5",
                                                     "7 Music\\Menu.mp3", "3"}));
  // The empty screen built again after the frame's quads: only the pointer.
  EXPECT_EQ(f.layoutQuadCount, 2) << "cut back to the frame's quads, then the screen built again";
  EXPECT_EQ(gInputManagger.pointerQuad, 2);
  EXPECT_EQ(f.quadCount, 3);
}

TEST_F(CreditsTest, WithoutMenuMusicTheyRunSilently) {
  FrontEnd& f = *frontEnd_;
  f.optionValues[77] = 0;
  f.creditPictureCount = 1;
  f.ShowCredits();
  EXPECT_TRUE(fakemp3::sent.empty());
  EXPECT_GE(gWallClock, 6000u);
  EXPECT_LE(gWallClock, 6300u);
}

TEST_F(CreditsTest, AMissingPictureOrAClosedWindowEndsThemAndTheMenu) {
  FrontEnd& f = *frontEnd_;
  f.creditPictureCount = 4;
  f.ShowCredits();
  EXPECT_TRUE(gFatalPending);
  EXPECT_EQ(f.quitRequested, 1);
  EXPECT_LT(gWallClock, 18000u + 600u) << "no wait after the missing picture";
  image_fixtures::ForgetFatal();

  f.quitRequested = 0;
  gWallClock = 0;
  static int token = 0;
  gHwnd = reinterpret_cast<WindowHandle>(&token);
  PlatformSetPumpHook([] {
    if (gWallClock > 3000) gHwnd = nullptr;
  });
  f.ShowCredits();
  PlatformSetPumpHook(nullptr);
  EXPECT_EQ(gHwnd, nullptr);
  EXPECT_EQ(f.quitRequested, 1);
  EXPECT_LT(gWallClock, 6000u);
}

}  // namespace
