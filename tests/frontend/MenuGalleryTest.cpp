// The sample menus as a player sees them, under X: the front end started
// in a scratch copy of the sample data, then every screen 0..39 of the
// generated Cfg\Menu.cfg built and drawn through the menu frame at 640 x 480
// (background, turning preview, quads), each modal dialog (message, yes/no,
// text input, file chooser) over the main menu and the first credits
// picture. Each frame is the screenshot the frame's own swap takes, kept as
// menu-screen-NN.tga, menu-dialog-<kind>.tga and menu-credits.tga. Each must
// show a picture, not a flat colour, and ink in its title strip: the
// screen's title over its background, the dialog's caption on its title
// bar, the credits picture's heading. The lobby screens are drawn again
// with a network game under way through the real link over the in-memory
// transport (lobby-NN.tga): the host's lobby with the host and two clients
// in its table, the server list with the games found, and the join and host
// mode screens beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../core/ScriptedInput.h"
#include "../render/GlContextSuite.h"
#include "../render/GlTestSupport.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Main.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"
#include "render/Rasteriser.h"
#include "support/MemoryTransport.h"
#include "support/SampleDataCopy.h"
#include "support/ScreenPictures.h"

namespace {

namespace fs = std::filesystem;
using screen_pictures::KeepPicture;
using screen_pictures::Picture;
using screen_pictures::ReadArt;
using screen_pictures::ReadScreenshot;

constexpr int KEY_ESC = 1;
constexpr int kShowroom = 26;  // the model pages of the sample menus
constexpr int kTeamPage = 29;
constexpr int kFirstRowNumber = 38;       // the row-number sprites of the tables, 1 to 10
constexpr int kEventScreen = 4;           // vehicle, paint, terrain, event, weather, time, Drive
constexpr int kTerrainField = 160;        // the single-player terrain (option 32) with a label
constexpr int kPreviewAngle = 30;         // degrees: every preview shown from the same side
constexpr int kDialogPassLimit = 50;      // passes a dialog may take to close on Escape
constexpr double kFlatDeviation = 12.0;   // a picture's channels vary by more than this
constexpr int kInkDifference = 90;        // a pixel of ink differs from what lies under it
constexpr int kInkPixels = 60;            // ink enough for a caption of a few letters

// Each read of the wall clock: the start pictures and the credits pass in a
// few hundred reads.
uint32_t gWallClock = 0;
uint32_t WallClock() { return gWallClock += 50; }

// Pixels from the top left, right and bottom excluded.
struct Box {
  int left, top, right, bottom;
};

// The screens' title, drawn centred in 320 units at y -237.
constexpr Box kScreenTitle{160, 2, 480, 26};

// The standard deviation of all colour bytes.
double Deviation(const Picture& p) {
  double sum = 0, squares = 0;
  for (uint8_t c : p.rgb) {
    sum += c;
    squares += double(c) * c;
  }
  const double n = double(p.rgb.size());
  return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
}

int Difference(const uint8_t* a, const uint8_t* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Pixels of the box that differ clearly from the same pixels of `under`.
int InkOver(const Picture& p, const Picture& under, const Box& box) {
  int ink = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) ink += Difference(p.At(x, y), under.At(x, y)) > kInkDifference;
  }
  return ink;
}

// Pixels of the box that stand out from the box's mean colour.
int InkWithin(const Picture& p, const Box& box) {
  double mean[3] = {0, 0, 0};
  const double n = double(box.right - box.left) * (box.bottom - box.top);
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      for (int i = 0; i < 3; ++i) mean[i] += p.At(x, y)[i] / n;
    }
  }
  const uint8_t meanColour[3] = {uint8_t(mean[0]), uint8_t(mean[1]), uint8_t(mean[2])};
  int ink = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) ink += Difference(p.At(x, y), meanColour) > kInkDifference;
  }
  return ink;
}

class MenuGalleryTest : public gl_test::DisplayTest {
 protected:
  void SetUp() override {
    gl_test::DisplayTest::SetUp();
    if (HasFatalFailure()) return;
    copy_ = std::make_unique<SampleDataCopy>("menu_gallery");
    PlatformResetMessages();
    gWallClock = 0;
    PlatformSetWallClockSource(&WallClock);
    gInputManagger.Release();
    gInputManagger = InputManagger();
    gInputManagger.Init();
    frontEnd_ = std::make_unique<FrontEnd>();
    gFrontEnd = frontEnd_.get();
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(frontEnd_->Start(), 1);
    ASSERT_FALSE(gFatalPending);
    current_ = this;
  }
  void TearDown() override {
    PlatformSetPumpHook(nullptr);
    current_ = nullptr;
    if (frontEnd_ != nullptr) frontEnd_->Leave(0);
    gFrontEnd = nullptr;
    frontEnd_.reset();
    gInputManagger.Release();
    gInputManagger = InputManagger();
    PlatformSetWallClockSource(nullptr);
    copy_.reset();
    gl_test::DisplayTest::TearDown();
  }

  // Opens screen n as a button of the menu would, without its confirm. The
  // model pages turn what the preview last held: the vehicle on the
  // showroom, the driver on the team's page, as after the player chose them.
  void Open(int n) {
    FrontEnd& f = *frontEnd_;
    f.quadCount = f.screens[f.currentScreen].items[0].firstQuad;
    f.currentScreen = n;
    f.previewModelLoaded = 0;
    f.previewSkinLoaded = 0;
    if (n == kShowroom) f.ShowCarPreview(f.currentSingleVehicle);
    if (n == kTeamPage) f.ShowFigurePreviews();
    f.BuildScreen();
    f.previewAngle = kPreviewAngle;
  }

  // The screenshot the next swap writes, in the scratch folder; a screenshot
  // that did not come is an invalid picture.
  Picture Shot() {
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("ts_", 0) != 0) continue;
      const Picture picture = ReadScreenshot(entry.path());
      fs::remove(entry.path());
      return picture;
    }
    return {};
  }

  Picture Presented() {
    gRasteriser.Screenshot();
    frontEnd_->DrawMenuFrame();
    return Shot();
  }

  // Runs a dialog over the current screen: its first frame is kept, then
  // Escape answers it.
  Picture Dialog(const std::function<void()>& run) {
    passes_ = 0;
    source_.keyboard.Hold({});
    gInputManagger.PollKey();
    PlatformSetPumpHook(&Pump);
    run();
    PlatformSetPumpHook(nullptr);
    source_.keyboard.Hold({});
    gInputManagger.PollKey();
    EXPECT_LT(passes_, kDialogPassLimit) << "the dialog did not close";
    return Shot();
  }

  // The dialog's passes: the first marks the screenshot its frame takes,
  // the second holds Escape; a dialog that stays open past the limit is
  // closed as a closed window would close it.
  static void Pump() {
    MenuGalleryTest* t = current_;
    if (t == nullptr) return;
    ++t->passes_;
    if (t->passes_ == 1) gRasteriser.Screenshot();
    if (t->passes_ == 2) t->source_.keyboard.Hold({KEY_ESC});
    if (t->passes_ == 3) t->source_.keyboard.Hold({});
    if (t->passes_ >= kDialogPassLimit) gFatalPending = true;
  }

  // Opens screen n, draws it and keeps its frame as "<prefix>-NN": not
  // flat, its title over its background.
  void ShowScreen(int n, const char* prefix) {
    Open(n);
    ASSERT_FALSE(gFatalPending);
    const Picture frame = Presented();
    char name[32];
    std::snprintf(name, sizeof name, "%s-%02d", prefix, n);
    KeepPicture(name, frame);
    ExpectShown(frame, ReadArt(frontEnd_->screens[n].background), kScreenTitle);
  }

  // Not flat, and ink in the title strip against what lies under it.
  static void ExpectShown(const Picture& p, const Picture& under, const Box& title) {
    ASSERT_TRUE(p.Valid()) << "no screenshot was taken";
    EXPECT_GT(Deviation(p), kFlatDeviation);
    ASSERT_TRUE(under.Valid());
    EXPECT_GT(InkOver(p, under, title), kInkPixels);
  }

  static MenuGalleryTest* current_;
  scripted::ScriptedSource source_;  // before the input manager opens its devices
  std::unique_ptr<SampleDataCopy> copy_;
  std::unique_ptr<FrontEnd> frontEnd_;
  int passes_ = 0;
};

MenuGalleryTest* MenuGalleryTest::current_ = nullptr;

TEST_F(MenuGalleryTest, EveryScreenShowsItsTitleOverItsBackground) {
  for (int n = 0; n < MENU_SCREEN_COUNT; ++n) {
    SCOPED_TRACE("screen " + std::to_string(n));
    ShowScreen(n, "menu-screen");
  }
}

TEST_F(MenuGalleryTest, EveryDialogShowsItsCaptionOverTheMainMenu) {
  FrontEnd& f = *frontEnd_;
  f.SaveProfile("Saved\\Moor Rovers.sav");
  f.SaveProfile("Saved\\Tarn Team.sav");
  f.SaveProfile("Saved\\Cairn Crew.sav");
  const Picture menu = Presented();
  ASSERT_TRUE(menu.Valid());
  char line[NAME_SIZE] = "Rover";
  char chosen[PATH_SIZE] = {};
  // Each box's title bar, from the box's top left corner: a message or
  // question box is 80 high round the centre, the text input 100, the
  // chooser 210; all are at least 200 wide.
  struct Case {
    const char* name;
    Box title;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"message", {230, 200, 410, 218}, [&f] { f.ShowMessage(1); }},
      {"question", {230, 200, 410, 218}, [&f] {
         f.questionKind = 1;
         f.AskYesNo(f.getTexts[3]);
       }},
      {"text-input", {230, 190, 410, 208}, [&f, &line] { f.InputText(f.getTexts[5], line, 11); }},
      {"file-chooser", {176, 135, 464, 153},
       [&f, &chosen] { f.ChooseFile("Saved\\", "*.sav", chosen, sizeof chosen); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture frame = Dialog(c.run);
    ASSERT_FALSE(gFatalPending);
    KeepPicture(std::string("menu-dialog-") + c.name, frame);
    ExpectShown(frame, menu, c.title);
  }
  // Escape answered every one: nothing was taken over.
  EXPECT_STREQ(line, "Rover");
  EXPECT_STREQ(chosen, "");
}

// The event screen's terrain arrows in a trophy: the right one steps from
// the sample terrain to the second, where only the left one can step, and
// that one steps back; each step redraws the screen with the previews its
// fields load. The terrain preview of each terrain loads its own plinth and
// map, the same map again after the step back. Kept as
// menu-event-terrain-<n>.tga and menu-terrain-preview-<n>.tga.
TEST_F(MenuGalleryTest, TheEventScreensTerrainArrowsStepToTheSecondTerrainAndBack) {
  FrontEnd& f = *frontEnd_;
  ASSERT_EQ(f.lastSingleTerrain, 1);
  f.gameMode = MODE_TROPHY;
  Open(kEventScreen);
  MenuScreen& screen = f.screens[kEventScreen];
  int field = -1;
  for (int k = 0; k < screen.optionFields && k < OPTION_FIELD_CAPACITY; ++k) {
    if (screen.fields[k].id == kTerrainField) field = k;
  }
  ASSERT_GE(field, 0);
  const OptionField& terrain = screen.fields[field];
  const auto step = [&](int arrow, int direction) {
    screen.cursor = uint8_t(arrow);
    f.ChangeOption(direction);
    f.optionsDirty = 1;
    f.previewAngle = kPreviewAngle;
  };
  const auto arrows = [&] {
    return std::make_pair(screen.items[terrain.leftArrow].selectable != 0,
                          screen.items[terrain.rightArrow].selectable != 0);
  };
  std::vector<uint8_t> maps[2];
  const auto shown = [&](int index) {
    SCOPED_TRACE("terrain " + std::to_string(index));
    const Picture frame = Presented();
    ASSERT_FALSE(gFatalPending);
    KeepPicture("menu-event-terrain-" + std::to_string(index), frame);
    ExpectShown(frame, ReadArt(screen.background), kScreenTitle);
    EXPECT_EQ(f.currentSingleTerrain, index);
    EXPECT_STREQ(terrain.valueText, f.terrains[index].longName);
    EXPECT_EQ(arrows(), std::make_pair(index > 0, index < f.lastSingleTerrain));
    // The plinth in place of the vehicle the screen's first field turns.
    f.previewModelLoaded = 0;
    f.ShowTerrainPreview();
    ASSERT_FALSE(gFatalPending);
    EXPECT_EQ(f.previewKind, PREVIEW_TERRAIN);
    EXPECT_GT(f.previewA.mesh.faceCount, 0) << "the plinth";
    f.previewAngle = kPreviewAngle;
    KeepPicture("menu-terrain-preview-" + std::to_string(index), Presented());
    const std::vector<uint8_t> map = gl_test::TexelsOf(f.previewTextureA);
    EXPECT_EQ(map.size(), 256u * 256u * 4u);
    if (maps[index].empty()) maps[index] = map;
    EXPECT_EQ(map, maps[index]) << "the terrain's own map";
  };
  shown(0);
  EXPECT_STREQ(f.terrains[0].longName, "High Moor");
  step(terrain.rightArrow, 1);
  shown(1);
  EXPECT_STREQ(f.terrains[1].longName, "Slate Vale");
  EXPECT_NE(maps[1], maps[0]);
  step(terrain.leftArrow, 0);
  shown(0);
}

TEST_F(MenuGalleryTest, TheCreditsShowTheirFirstPicture) {
  FrontEnd& f = *frontEnd_;
  ASSERT_GE(f.creditPictureCount, 1);
  gRasteriser.Screenshot();
  f.ShowCredits();
  const Picture frame = Shot();
  ASSERT_TRUE(frame.Valid());
  KeepPicture("menu-credits", frame);
  EXPECT_GT(Deviation(frame), kFlatDeviation);
  EXPECT_GT(InkWithin(frame, {120, 20, 520, 80}), kInkPixels);
  EXPECT_EQ(f.quitRequested, 0);
}

TEST_F(MenuGalleryTest, TheLobbyScreensShowTheGameUnderWay) {
  FrontEnd& f = *frontEnd_;
  PeerTransport memory;
  PlatformSetNetTransport(&memory);
  gGameConfig.multiCar = 1;
  const NetAddress host{0x7F000001u, 27512};
  const NetAddress clients[2] = {{0x7F000002u, 27512}, {0x7F000003u, 27512}};
  const char* names[2] = {"Ann Rover", "Bob Tarn"};
  const auto keep = [this](int n) { ShowScreen(n, "lobby"); };

  // The host's side: the mode chosen on screen 5, two clients logged in
  // with vehicles and paints of their own, the second one ready.
  keep(SCREEN_HOST_MODE);
  gNetLink.SetBindAddress(host);
  f.screens[SCREEN_HOST_MODE].cursor = uint8_t(f.screens[SCREEN_HOST_MODE].defaultButtons + 1);
  ASSERT_TRUE(f.ConfirmScreen());
  ASSERT_EQ(f.isHost, 1);
  std::unique_ptr<NetLink> links[2];
  for (int c = 0; c < 2; ++c) {
    links[c] = std::make_unique<NetLink>();
    links[c]->SetBindAddress(clients[c]);
    ASSERT_TRUE(links[c]->OpenClient());
    uint8_t hostRecord[16];
    NetWriteAddressRecord(host, hostRecord);
    links[c]->SetServerAddress(hostRecord);
    ClientRequest login = {};
    login.requestCode = REQUEST_LOGIN;
    login.playerId = LOBBY_FREE_SLOT;
    std::strcpy(login.name, names[c]);
    login.vehicle = uint8_t(c % (f.lastVehicle + 1));
    login.paint = uint8_t(f.vehicles[login.vehicle].lastPaint > c ? c + 1 : 0);
    ASSERT_TRUE(links[c]->SendRequest(login));
    ASSERT_TRUE(gNetLink.ServerReceive());
  }
  ClientRequest ready = gNetLink.GetServerPacket().players[2];
  ready.requestCode = REQUEST_CHANGED_DATA;
  ready.ready = 1;
  ASSERT_TRUE(links[1]->SendRequest(ready));
  ASSERT_TRUE(gNetLink.ServerReceive());
  gNetGameInfo = gNetLink.GetServerPacket();
  ASSERT_EQ(gNetGameInfo.actualNumberOfPlayers, 3);
  keep(SCREEN_LOBBY);
  // Each player's row of text (the lobby writes them at y -9, 17, 43, 69,
  // 12 high and more) lies on its numbered row frame.
  for (int k = 0; k < 3; ++k) {
    const float textTop = -9.0f + 26.0f * float(k);
    int frames = 0;
    for (int q = 0; q < f.quadCount; ++q) {
      const SpriteQuad& quad = f.quads[q];
      if (quad.sprite != kFirstRowNumber + k) continue;
      ++frames;
      EXPECT_LE(quad.y, textTop) << "row " << k;
      EXPECT_GE(quad.y + quad.h, textTop + 12.0f) << "row " << k;
    }
    EXPECT_EQ(frames, 1) << "row " << k;
  }
  serverinfo table = gNetLink.GetServerPacket();
  gNetLink.CloseServer(table);
  f.isHost = 0;

  // A client's side: two hosts announce whenever the client finds nothing
  // waiting; screen 6's search lists both on screen 20.
  keep(SCREEN_JOIN);
  setenv("GROLVANE_NET_ANNOUNCE", "127.0.0.2", 1);
  NetLink hosts[2];
  const NetAddress hostAddresses[2] = {host, {0x7F000004u, 27512}};
  const char* games[2] = {"Moor Meet", "Tarn Sprint"};
  for (int h = 0; h < 2; ++h) {
    hosts[h].SetBindAddress(hostAddresses[h]);
    ASSERT_TRUE(hosts[h].OpenServer());
    serverinfo game = gNetGameInfo;
    std::strcpy(game.gameName, games[h]);
    std::strcpy(game.gameName2, games[h]);
    hosts[h].SetServerPacket(game);
  }
  memory.peer = [&] {
    for (NetLink& h : hosts) {
      h.EnableBroadcast(true);
      h.SendServerInfo(h.GetServerPacket());
      h.EnableBroadcast(false);
    }
  };
  for (auto& link : links) link->CloseClient();
  gNetLink.SetBindAddress({clients[0].ipv4, 0});
  f.currentScreen = SCREEN_JOIN;
  ASSERT_TRUE(f.ConfirmScreen());
  EXPECT_EQ(f.serverCount, 2);
  keep(SCREEN_SERVERS);
  memory.peer = nullptr;
  unsetenv("GROLVANE_NET_ANNOUNCE");
  for (NetLink& h : hosts) h.CloseServer(table);
  gNetLink.CloseClient();
  f.clientOpen = 0;
  gGameConfig.multiCar = 0;
  PlatformSetNetTransport(nullptr);
}

}  // namespace
