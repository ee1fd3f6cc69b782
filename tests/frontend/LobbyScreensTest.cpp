// The lobby screens through the real link over the in-memory transport: the
// front end hosts (screen 5), its lobby exchange takes clients' logins and
// changes and shows them in the table (screen 21), and the start reaches
// every client; and the front end as a client finds a host (screen 6), lists
// it (screen 20), joins it, marks itself ready (screen 12) and hears the
// table, and on the host's start leaves its menu for the race load with the
// host's record. The peers are links of the test; a host of the test answers
// while the front end's bounded loops wait. Scratch folder, small catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MenuDoubles.h"
#include "MenuRowScreens.h"
#include "ProfileFixtures.h"
#include "audio/SoundManager.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/ScriptedInput.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"
#include "support/LobbyLinks.h"
#include "support/MemoryTransport.h"

namespace {

constexpr NetAddress kHost{0x7F000001u, 27512};
constexpr NetAddress kClient1{0x7F000002u, 27512};
constexpr NetAddress kClient2{0x7F000003u, 27512};
constexpr int CATCHUP_ROW = 4;  // screen 5's rows: hill, rally, destruction, first to point, catchup

using lobby_links::NewGame;

class LobbyScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    menu_doubles::Reset();
    profile_fixture::WriteTree(folder_);
    gGameConfig = GameConfig{};
    gNetGameInfo = NewGame("");
    gSoundEnabled = 0;
    PlatformSetNetTransport(&memory_);
    gInputManagger.Init();
    fe_ = menu_rows::NewFrontEnd();
    for (int s = 0; s < MENU_SCREEN_COUNT; ++s) LayOutLobby(&fe_->screens[s]);
    std::strcpy(fe_->playerName, "Zed");
    CopyName(fe_->netGameName, "Pit Party");
    gGameConfig.multiCar = 1;
    menu_doubles::Reset();
    current_ = this;
    PlatformSetPumpHook(&Pump);
    PlatformSetTickSource(&Tick);
  }
  void TearDown() override {
    PlatformSetPumpHook(nullptr);
    PlatformSetTickSource(nullptr);
    current_ = nullptr;
    gInputManagger.Release();
    fe_->Leave(0);
    fe_.reset();
    serverinfo table = gNetLink.GetServerPacket();
    gNetLink.CloseServer(table);
    gNetLink.CloseClient();
    PlatformSetNetTransport(nullptr);
    gGameConfig = GameConfig{};
    unsetenv("GROLVANE_NET_ANNOUNCE");
  }

  // The lobby's texts beside the plain rows.
  static void LayOutLobby(MenuScreen* screen) {
    std::strcpy(screen->readyTexts[0], "Ready");
    std::strcpy(screen->readyTexts[1], "Wait");
    std::strcpy(screen->fields[0].label, "Game");
    std::strcpy(screen->fields[1].label, "Terrain");
  }

  bool Confirm(int s, int row) { return menu_rows::Confirm(*fe_, s, row); }

  // Runs the menu loop for the passes, 40 ms apart, each running `each`
  // first; the loop is ended by the quit word afterwards.
  void RunLoop(int passes, std::function<void(int)> each) {
    passes_ = passes;
    pass_ = 0;
    each_ = std::move(each);
    fe_->Run();
  }
  static void Pump() {
    LobbyScreensTest* t = current_;
    if (t == nullptr || !t->each_) return;
    tick_ += 40;
    if (t->pass_ >= t->passes_) {
      t->fe_->quitRequested = 1;
      return;
    }
    t->each_(t->pass_++);
  }
  static uint32_t Tick() { return tick_; }

  // A client link of the test at the address, its host set.
  std::unique_ptr<NetLink> OpenClient(const NetAddress& address) {
    auto link = std::make_unique<NetLink>();
    EXPECT_TRUE(lobby_links::OpenClient(*link, address, kHost));
    return link;
  }
  static void Send(NetLink& link, uint8_t code, uint8_t slot, const char* name, uint8_t ready = 0) {
    ClientRequest request = {};
    request.requestCode = code;
    request.playerId = slot;
    request.ready = ready;
    std::strcpy(request.name, name);
    EXPECT_TRUE(link.SendRequest(request));
  }
  static std::vector<serverinfo> Heard(NetLink& link) {
    std::vector<serverinfo> records;
    serverinfo record;
    while (link.ClientReceive(&record)) records.push_back(record);
    return records;
  }

  // A host of the test on 127.0.0.1 with a Catchup game on the first
  // network track, announcing to the front end's address (127.0.0.2) and
  // answering whenever the front end finds nothing waiting.
  void HostForClient(NetLink& host) {
    setenv("GROLVANE_NET_ANNOUNCE", "127.0.0.2", 1);
    serverinfo game = NewGame("Pit Party");
    game.terrain = static_cast<uint8_t>(fe_->singleTerrainCount);
    game.track = 0;
    game.gameMode = MODE_CATCHUP;
    ASSERT_TRUE(lobby_links::OpenHost(host, kHost, game, "Hal"));
    memory_.peer = [&host] {
      host.EnableBroadcast(true);
      host.SendServerInfo(host.GetServerPacket());
      host.EnableBroadcast(false);
      host.ServerReceive();
    };
  }
  // The front end's search (screen 6) lists the host once, however often
  // heard, and its join (screen 20) logs in.
  void FindAndJoin() {
    gNetLink.SetBindAddress({kClient1.ipv4, 0});  // the game's port
    ASSERT_TRUE(Confirm(SCREEN_JOIN, 0));
    EXPECT_EQ(fe_->clientOpen, 1);
    EXPECT_EQ(fe_->serverCount, 1);
    const MenuScreen& list = fe_->screens[SCREEN_SERVERS];
    EXPECT_STREQ(list.items[1].caption, "Pit Party");
    EXPECT_EQ(list.items[1].selectable, 1);
    EXPECT_STREQ(list.items[2].caption, "Empty");
    EXPECT_EQ(list.items[2].selectable, 0);
    ASSERT_TRUE(Confirm(SCREEN_SERVERS, 0));
  }

  TempFolder folder_{"lobby_screens", TempFolder::ENTER};
  scripted::ScriptedSource source_;
  PeerTransport memory_;
  std::unique_ptr<FrontEnd> fe_;
  int passes_ = 0;
  int pass_ = 0;
  std::function<void(int)> each_;
  static LobbyScreensTest* current_;
  static uint32_t tick_;
};

LobbyScreensTest* LobbyScreensTest::current_ = nullptr;
uint32_t LobbyScreensTest::tick_ = 1000;

TEST_F(LobbyScreensTest, TheHostsLobbyTakesClientsShowsThemAndStartsThem) {
  gNetLink.SetBindAddress(kHost);
  ASSERT_TRUE(Confirm(SCREEN_HOST_MODE, CATCHUP_ROW));
  ASSERT_EQ(fe_->isHost, 1);
  EXPECT_EQ(fe_->localPlayerId, 0);
  // The first network track of the mode: Gamma's pit.
  EXPECT_EQ(gNetGameInfo.terrain, fe_->singleTerrainCount);
  EXPECT_EQ(gNetGameInfo.track, 0);
  EXPECT_EQ(gNetGameInfo.gameMode, MODE_CATCHUP);
  EXPECT_STREQ(gNetGameInfo.gameName, "Pit Party");
  EXPECT_STREQ(gNetGameInfo.players[0].name, "Zed");
  EXPECT_EQ(gNetGameInfo.actualNumberOfPlayers, 1);

  auto ann = OpenClient(kClient1);
  auto bob = OpenClient(kClient2);
  // Each request redraws the table (the host is never marked ready itself).
  int tableRedraws = 0;
  RunLoop(8, [&](int pass) {
    tableRedraws += fe_->optionsDirty;  // the frame double leaves it set
    fe_->optionsDirty = 0;
    if (pass == 0) Send(*ann, REQUEST_LOGIN, LOBBY_FREE_SLOT, "Ann");
    if (pass == 2) Send(*bob, REQUEST_LOGIN, LOBBY_FREE_SLOT, "Bob");
    if (pass == 4) Send(*ann, REQUEST_LOGOUT, 1, "Ann");
    if (pass == 6) Send(*bob, REQUEST_CHANGED_DATA, 2, "Bob", 1);
  });
  EXPECT_EQ(gNetGameInfo.players[0].ready, 0);
  EXPECT_EQ(tableRedraws, 4) << "two logins, the logout and the change";
  // Ann left from slot 1; Bob keeps slot 2, ready.
  EXPECT_EQ(gNetGameInfo.actualNumberOfPlayers, 2);
  EXPECT_EQ(gNetGameInfo.players[1].playerId, LOBBY_FREE_SLOT);
  EXPECT_EQ(gNetGameInfo.players[2].playerId, 2);
  EXPECT_EQ(gNetGameInfo.players[2].ready, 1);
  EXPECT_EQ(fe_->isHost, 0) << "leaving the loop without a start closes the game";
  const std::vector<serverinfo> bobHeard = Heard(*bob);
  ASSERT_FALSE(bobHeard.empty());
  EXPECT_EQ(bobHeard.front().command, SERVER_LOGIN_ACCEPTED);
  EXPECT_EQ(bobHeard.front().addressedSlot, 2);
  EXPECT_EQ(bobHeard.back().command, SERVER_CLOSING);
}

TEST_F(LobbyScreensTest, TheTableShowsTheOccupiedSlotsAndTheStartReachesEachClient) {
  gNetLink.SetBindAddress(kHost);
  ASSERT_TRUE(Confirm(SCREEN_HOST_MODE, CATCHUP_ROW));
  auto ann = OpenClient(kClient1);
  auto bob = OpenClient(kClient2);
  Send(*ann, REQUEST_LOGIN, LOBBY_FREE_SLOT, "Ann");
  Send(*bob, REQUEST_LOGIN, LOBBY_FREE_SLOT, "Bob");
  Send(*ann, REQUEST_LOGOUT, 1, "Ann");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(gNetLink.ServerReceive());
  gNetGameInfo = gNetLink.GetServerPacket();
  Heard(*ann);
  Heard(*bob);

  // Two rows: the host and Bob, whose slot (2) follows the freed one.
  fe_->currentScreen = SCREEN_LOBBY;
  const int before = fe_->quadCount;
  fe_->DrawLobbyTable();
  const int twoRows = fe_->quadCount - before;
  gNetGameInfo.players[2].playerId = LOBBY_FREE_SLOT;
  const int mark = fe_->quadCount;
  fe_->DrawLobbyTable();
  const int oneRow = fe_->quadCount - mark;
  // "Bob" + "Desert Fox" + "Wait": 3 + 9 + 4 glyphs (the blank draws none or one).
  EXPECT_GE(twoRows - oneRow, 16);
  EXPECT_LE(twoRows - oneRow, 17);
  gNetGameInfo = gNetLink.GetServerPacket();

  EXPECT_TRUE(Confirm(SCREEN_LOBBY, 0));
  const std::vector<serverinfo> start = Heard(*bob);
  ASSERT_EQ(start.size(), 2u);
  for (const serverinfo& record : start) {
    EXPECT_EQ(record.command, SERVER_START_GAME);
    EXPECT_EQ(record.addressedSlot, 2);
  }
  EXPECT_TRUE(Heard(*ann).empty());
}

TEST_F(LobbyScreensTest, TheClientFindsJoinsGetsReadyAndHearsTheTable) {
  NetLink host;
  ASSERT_NO_FATAL_FAILURE(HostForClient(host));
  ASSERT_NO_FATAL_FAILURE(FindAndJoin());
  EXPECT_EQ(fe_->localPlayerId, 1);
  EXPECT_EQ(fe_->gameMode, MODE_CATCHUP);
  EXPECT_STREQ(host.GetServerPacket().players[1].name, "Zed");

  ASSERT_TRUE(Confirm(SCREEN_READY, 0));
  EXPECT_EQ(host.GetServerPacket().players[1].ready, 1);
  EXPECT_EQ(gNetGameInfo.players[1].ready, 1) << "the host's table came back";
  EXPECT_STREQ(gNetGameInfo.players[0].name, "Hal");
  EXPECT_EQ(menu_doubles::Count("ShowMessage 0"), 0);
  memory_.peer = nullptr;
  serverinfo table = host.GetServerPacket();
  host.CloseServer(table);
}

TEST_F(LobbyScreensTest, AReadyClientTakesTheHostsStartToTheRaceLoad) {
  NetLink host;
  ASSERT_NO_FATAL_FAILURE(HostForClient(host));
  ASSERT_NO_FATAL_FAILURE(FindAndJoin());
  ASSERT_TRUE(Confirm(SCREEN_READY, 0));
  ASSERT_EQ(host.GetServerPacket().players[1].ready, 1);
  // The host stops announcing and starts the game while the client's menu
  // waits on screen 12.
  memory_.peer = nullptr;
  fe_->currentScreen = SCREEN_READY;
  RunLoop(8, [&](int pass) {
    if (pass == 2) host.SendStartGame(host.GetServerPacket());
  });
  EXPECT_EQ(fe_->startRace, 1);
  EXPECT_LT(pass_, 8) << "started by the host, not quit";
  EXPECT_EQ(fe_->clientOpen, 1) << "the game stays open for the race";
  // The hand-over the race loads from: the host's event, mode and table,
  // this machine as client 1.
  EXPECT_EQ(gGameConfig.multiCar, 1);
  EXPECT_EQ(gGameConfig.isHost, 0);
  EXPECT_EQ(gGameConfig.localSlot, 1);
  EXPECT_EQ(gGameConfig.gameModeType, MODE_CATCHUP);
  EXPECT_STREQ(gGameConfig.players[0].name, "Hal");
  EXPECT_STREQ(gGameConfig.players[1].name, "Zed");
  EXPECT_EQ(gNetGameInfo.command, SERVER_START_GAME);
  EXPECT_EQ(gNetGameInfo.addressedSlot, 1);
  const TerrainRecord& terrain = fe_->terrains[fe_->singleTerrainCount];
  std::string event = std::string(terrain.folder) + "trophies/" + terrain.tracks[0].name + ".cfg";
  std::replace(event.begin(), event.end(), ' ', '_');
  EXPECT_EQ(gGameConfig.trackConfigPath, event);
  EXPECT_STREQ(gRaceTrackPath, gGameConfig.trackConfigPath) << "the engine was asked to load it";
  serverinfo table = host.GetServerPacket();
  host.CloseServer(table);
}

TEST_F(LobbyScreensTest, AStartThatComesBeforeTheAnswerToAChangeIsNotLost) {
  NetLink host;
  ASSERT_NO_FATAL_FAILURE(HostForClient(host));
  ASSERT_NO_FATAL_FAILURE(FindAndJoin());
  ASSERT_TRUE(Confirm(SCREEN_READY, 0));
  memory_.peer = nullptr;
  // The host starts while the client changes a choice: of the start's two
  // copies one is lost, the other waits ahead of any answer.
  host.SendStartGame(host.GetServerPacket());
  serverinfo lost;
  ASSERT_TRUE(gNetLink.ClientReceive(&lost));
  ASSERT_EQ(lost.command, SERVER_START_GAME);
  fe_->UpdatePlayerRecord(false);
  EXPECT_EQ(fe_->startRace, 1) << "the start read while waiting for the answer counts";
  EXPECT_EQ(gNetGameInfo.command, SERVER_START_GAME);
  serverinfo table = host.GetServerPacket();
  host.CloseServer(table);
}

// The host announces every 30 ms to each target, and nothing reads a
// client's socket while its menu shows the list or waits for the start: the
// announcements of those seconds wait there ahead of anything else.
void Announce(NetLink& host, int times) {
  host.EnableBroadcast(true);
  for (int i = 0; i < times; ++i) host.SendServerInfo(host.GetServerPacket());
  host.EnableBroadcast(false);
}

TEST_F(LobbyScreensTest, AClientThatWaitedOnTheListJoinsAndTakesTheStart) {
  NetLink host;
  ASSERT_NO_FATAL_FAILURE(HostForClient(host));
  gNetLink.SetBindAddress({kClient1.ipv4, 0});
  ASSERT_TRUE(Confirm(SCREEN_JOIN, 0));
  Announce(host, 400);  // 12 s on the list
  ASSERT_TRUE(Confirm(SCREEN_SERVERS, 0)) << "the login's answer came behind the announcements";
  EXPECT_EQ(fe_->localPlayerId, 1);
  EXPECT_EQ(menu_doubles::Count("ShowMessage 5"), 0);
  ASSERT_TRUE(Confirm(SCREEN_READY, 0));
  ASSERT_EQ(host.GetServerPacket().players[1].ready, 1);

  memory_.peer = nullptr;
  fe_->currentScreen = SCREEN_READY;
  Announce(host, 200);  // 6 s waiting for the start
  RunLoop(8, [&](int pass) {
    if (pass == 0) host.SendStartGame(host.GetServerPacket());
    Announce(host, 1);
  });
  EXPECT_EQ(fe_->startRace, 1) << "the start waited behind the announcements";
  EXPECT_LT(pass_, 8);
  serverinfo table = host.GetServerPacket();
  host.CloseServer(table);
}

TEST_F(LobbyScreensTest, NoServerSocketShowsMessage2AndASearchFindsNothing) {
  // Another socket holds the host's address.
  ASSERT_NE(memory_.Open(kHost), NET_NO_SOCKET);
  gNetLink.SetBindAddress(kHost);
  EXPECT_FALSE(Confirm(SCREEN_HOST_MODE, CATCHUP_ROW));
  EXPECT_EQ(fe_->isHost, 0);
  EXPECT_EQ(menu_doubles::Count("ShowMessage 2"), 1);

  gNetLink.SetBindAddress(kClient1);
  EXPECT_FALSE(Confirm(SCREEN_JOIN, 0));
  EXPECT_EQ(fe_->serverCount, 0);
  EXPECT_EQ(menu_doubles::Count("ShowMessage 1"), 1);
}

}  // namespace
