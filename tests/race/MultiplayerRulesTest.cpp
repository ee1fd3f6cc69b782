// The rules of the network modes with a host and its clients in one process:
// each machine has its own rules object and its own copies of every car (its
// own car first). Every test runs twice: once with the commands on an
// in-memory bus that delivers every command once, in order, with the
// sender's slot, and once over the real command channel, each machine with
// its own link, lobby record, message layer and channel on the in-memory
// transport behind the seeded fault injector (20 % loss, duplicates and
// reordering), resent on the program's tick. The tests check what every
// machine ends up with: equal scores after respawns and ground frags, the
// start handshake, frag limits, First To Point's points, Catchup's points
// and scoring clocks, the rally's order, laps, lap times and finish as the
// host books them, the unload that follows on every machine, and a client's
// end when its host goes silent.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "NetLinkDouble.h"
#include "RulesFixture.h"
#include "core/Main.h"
#include "race/ChannelCommandLink.h"
#include "race/GameCommands.h"
#include "race/net/NetLink.h"
#include "race/net/NetMessageLayer.h"
#include "support/MemoryTransport.h"

namespace rulestest {
namespace {

class CommandBus;

// How the machines' commands travel.
enum Carrier { BUS, CHANNEL };

// One machine's end of the bus, recording what the rules send and the
// limits they give; with a channel link it passes everything on to it.
class BusLink final : public GameCommandLink {
 public:
  BusLink(CommandBus* bus, int slot) : bus_(bus), slot_(slot) {}
  void Send(const uint8_t* command, int n) override;
  void Pump() override {
    if (channel != nullptr) channel->Pump();
  }
  // The next command, except those of the held-back id, which wait (as a
  // command lost and resent later would) until Release.
  int Read(uint8_t* out, int capacity, int* senderSlot) override {
    for (;;) {
      const int n = ReadNext(out, capacity, senderSlot);
      if (n <= 0 || out[0] != holdId) return n;
      heldBack.emplace_back(*senderSlot, std::vector<uint8_t>(out, out + n));
    }
  }
  void Release() {
    holdId = -1;
    released.swap(heldBack);
  }

  void LimitPoints(int32_t pointPostEnd, int32_t catchupPoints) override {
    limits = {pointPostEnd, catchupPoints};
    if (channel != nullptr) channel->LimitPoints(pointPostEnd, catchupPoints);
  }
  // Over the channel, what its message layer heard; on the bus, the tick of
  // the host's last frame.
  uint32_t HostHeardAt() override { return channel != nullptr ? channel->HostHeardAt() : heardAt; }
  int Unacknowledged() override { return channel != nullptr ? channel->Unacknowledged() : 0; }

  GameCommandLink* channel = nullptr;  // the machine's channel link, or null for the bus
  std::deque<std::pair<int, std::vector<uint8_t>>> inbox;
  int holdId = -1;  // a command id held back on reading; -1 = none
  std::deque<std::pair<int, std::vector<uint8_t>>> heldBack, released;
  std::vector<std::vector<uint8_t>> sent;
  std::pair<int32_t, int32_t> limits = {0, 0};  // as the rules last gave them
  uint32_t heardAt = 0;  // on the bus: the program tick of the host's last frame

 private:
  int ReadNext(uint8_t* out, int capacity, int* senderSlot) {
    if (released.empty() && channel != nullptr) return channel->Read(out, capacity, senderSlot);
    auto& queue = released.empty() ? inbox : released;
    if (queue.empty()) return 0;
    const auto [sender, bytes] = queue.front();
    queue.pop_front();
    const int n = static_cast<int>(bytes.size());
    for (int i = 0; i < n && i < capacity; ++i) out[i] = bytes[i];
    *senderSlot = sender;
    return n;
  }

  CommandBus* bus_;
  int slot_;
};

// The host's commands reach every client, a client's reach the host.
class CommandBus {
 public:
  void Deliver(int from, const std::vector<uint8_t>& command) {
    for (size_t slot = 0; slot < links.size(); ++slot) {
      const bool reaches = from == 0 ? slot != 0 : slot == 0;
      if (reaches) links[slot]->inbox.emplace_back(from, command);
    }
  }
  std::vector<BusLink*> links;
};

void BusLink::Send(const uint8_t* command, int n) {
  std::vector<uint8_t> bytes(command, command + n);
  sent.push_back(bytes);
  if (channel != nullptr) {
    channel->Send(command, n);
  } else {
    bus_->Deliver(slot_, bytes);
  }
}

// One machine: its rules, its cars (its own first, then the others in slot
// order) and its race-start countdown.
struct Peer {
  Peer(CommandBus* bus, int slot) : slot(slot), link(bus, slot) {}
  int slot;
  std::unique_ptr<GameLogic> logic = std::make_unique<GameLogic>();
  std::vector<std::unique_ptr<RulesCar>> cars;
  BusLink link;
  std::unique_ptr<ChannelCommandLink> channelLink;  // over the real channel
  int startCountdown = -1;
  bool gone = false;  // the machine runs no more frames (quit, crashed, unplugged)
  bool deaf = false;  // over the channel: everything sent to the machine is lost

  RulesCar* Own() { return cars[0].get(); }
  RulesCar* CarOf(int player) {
    for (auto& car : cars) {
      if (car->physics.netId == player) return car.get();
    }
    return nullptr;
  }
};

constexpr NetAddress kAddresses[NET_PLAYER_SLOTS] = {
    {0x7F000001u, 27512}, {0x7F000002u, 27512}, {0x7F000003u, 27512}, {0x7F000004u, 27512}};

class MultiplayerRules : public RulesTest, public ::testing::WithParamInterface<Carrier> {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    injector_ = std::make_unique<NetFaultInjector>(&memory_, 6103, NetFaultInjector::Rates{20, 20, 20});
    PlatformSetNetTransport(injector_.get());
    gCarList.cars[0] = nullptr;  // the peers bring their own cars
    gCarList.count = 0;
    savedInfo_ = gNetGameInfo;
    std::memset(&gNetGameInfo, 0, sizeof gNetGameInfo);
    gMultiCar = 1;
    gBotCount = 0;
  }

  void TearDown() override {
    for (int i = 0; i < CARLIST_CAPACITY; ++i) gCarList.cars[i] = nullptr;
    gCarList.count = 0;
    peers_.clear();
    CloseNet();
    PlatformSetNetTransport(nullptr);
    gMultiCar = 0;
    gNetGameInfo = savedInfo_;
    gGameConfig.isHost = 0;
    gCarList.cars[0] = car;  // the fixture's own, freed by it
    gCarList.count = 1;
    RulesTest::TearDown();
  }

  // Six gates along x (the start gates 0-3 at x = 100 .. 160, posts 8-11 at
  // x = 180 and 200) and a race of `players` human players in `mode`.
  void StartRace(int mode, int players, int fragLimit = 20, int rallyLaps = 2) {
    BuildCourse({CHECKPOINT_FIRST, CHECKPOINT_GATE_50, CHECKPOINT_GATE_50, CHECKPOINT_GATE_50,
                 CHECKPOINT_GATE_50, CHECKPOINT_LAST});
    gNetGameInfo.actualNumberOfPlayers = players;
    gNetGameInfo.fragLimit = fragLimit;
    gNetGameInfo.rallyLaps = rallyLaps;
    gGameConfig.gameModeType = static_cast<uint8_t>(mode);
    gSavedGameConfig = gGameConfig;
    gGameLogic.gameMode = mode;  // what the trackers and the physics read
    for (int slot = 0; slot < players; ++slot) {
      peers_.push_back(std::make_unique<Peer>(&bus_, slot));
      bus_.links.push_back(&peers_.back()->link);
    }
    if (GetParam() == CHANNEL) {
      CloseNet();
      net_.reset(new NetPeer[players]);
      netCount_ = players;
      ASSERT_TRUE(NetPeersOpen(net_.get(), players, kAddresses));
      for (int slot = 0; slot < players; ++slot) {
        Peer& p = *peers_[slot];
        p.channelLink = std::make_unique<ChannelCommandLink>(&net_[slot].channel);
        p.link.channel = p.channelLink.get();
      }
    }
    for (auto& peer : peers_) {
      Peer& p = *peer;
      p.logic->commandLink = &p.link;
      p.logic->gameMode = mode;
      p.logic->checkpointTable = gGameLogic.checkpointTable;  // as the object loader fills it
      for (int k = 0; k < players; ++k) {
        auto car = std::make_unique<RulesCar>();
        car->physics.netId = static_cast<int16_t>(k == 0 ? p.slot : (k <= p.slot ? k - 1 : k));
        car->isLocal = k == 0 ? 1 : 0;
        car->physics.isLocal = car->isLocal;
        car->physics.now = 5000;
        p.cars.push_back(std::move(car));
      }
      Activate(p);
      p.logic->Init();
      for (auto& car : p.cars) p.logic->StartGameLogic(car.get());
      ASSERT_FALSE(gFatalPending);
      Deactivate(p);
      p.startCountdown = -1;  // as the cars' first frame leaves it
    }
    calls.clear();
  }

  void Activate(Peer& p) {
    for (size_t i = 0; i < p.cars.size(); ++i) gCarList.cars[i] = p.cars[i].get();
    gCarList.count = static_cast<int32_t>(p.cars.size());
    gGameConfig.isHost = p.slot == 0 ? 1 : 0;
    gStartCountdown = p.startCountdown;
  }
  void Deactivate(Peer& p) { p.startCountdown = gStartCountdown; }

  // Runs f(peer) with the peer's machine in place.
  template <typename F>
  void On(Peer& p, F f) {
    Activate(p);
    f(p);
    Deactivate(p);
  }

  // One frame on every machine: a physics step for each car (the program's
  // tick and the cars' clocks on by 14 ms), then the network frame of every
  // car. After the local end (the machine's own car frozen) no step runs
  // there; with steps false none runs anywhere; with carClocks false the
  // cars' clocks stand still, as they do while the machines wait for the
  // start.
  void Frame(bool steps = true, bool carClocks = true) {
    gFakeTick += 14;
    for (auto& peer : peers_) {
      if (peer->gone) continue;
      if (peer->deaf && peer->slot < netCount_) {
        uint8_t lost[NET_MESSAGE_PAYLOAD + 64];
        while (memory_.Receive(net_[peer->slot].socket, 0, lost, sizeof lost, nullptr) >= 0) {
        }
      }
      if (peer->slot == 0) {
        for (auto& client : peers_) client->link.heardAt = gFakeTick;
      }
      On(*peer, [steps, carClocks](Peer& p) {
        const bool stepping = steps && p.Own()->physics.frozen == 0;
        for (auto& car : p.cars) {
          if (carClocks) car->physics.now += 14;
          if (stepping && car->physics.frozen == 0) p.logic->Frame(car.get());
        }
        for (auto& car : p.cars) p.logic->NetFrame(car.get());
      });
    }
    injector_->Flush();  // a datagram held back is reordered within the frame
  }

  // Frees the machines' network ends and their addresses.
  void CloseNet() {
    for (int slot = 0; net_ != nullptr && slot < netCount_; ++slot) {
      if (net_[slot].socket != NET_NO_SOCKET) PlatformNet().Close(net_[slot].socket);
    }
    net_.reset();
    netCount_ = 0;
  }

  // Whether a command is on its way anywhere: waiting in a bus inbox or, over
  // the channel, in a socket's queue or unacknowledged by some receiver.
  bool CommandsWaiting() {
    bool waiting = false;
    for (auto& peer : peers_) waiting = waiting || !peer->link.inbox.empty();
    for (int slot = 0; slot < netCount_; ++slot) {
      waiting = waiting || memory_.Waiting(net_[slot].socket) > 0 || net_[slot].channel.Unacknowledged() > 0;
    }
    return waiting;
  }

  // Frames until two in a row end with no command on its way anywhere (at
  // most 20 on the bus, where every command arrives in the next frame; over
  // the channel a lost one comes again 300 ms later): the rules act on what
  // the last commands changed in the frame after. Without steps, commands
  // that go out every few steps (the rally's positions) are not sent.
  void Settle(bool steps = true) {
    const int frameLimit = GetParam() == BUS ? 20 : 2000;
    int quiet = 0;
    for (int frames = 0; frames < frameLimit; ++frames) {
      Frame(steps);
      quiet = CommandsWaiting() ? 0 : quiet + 1;
      if (quiet == 2) return;
    }
    FAIL() << "commands still travelling after " << frameLimit << " frames";
  }

  // Frames enough for the commands of the moment to arrive everywhere while
  // the race runs (over the channel the host's race positions, sent every
  // few steps, keep some command on its way at any time): 3 on the bus,
  // over the channel 300 (4.2 s, the 300 ms resend fourteen times over).
  void Travel() {
    const int frames = GetParam() == BUS ? 3 : 300;
    for (int i = 0; i < frames; ++i) Frame();
  }

  std::vector<int32_t> Scores(Peer& p) const {
    return std::vector<int32_t>(p.logic->scores, p.logic->scores + 4);
  }
  void ExpectScoresEverywhere(const std::vector<int32_t>& want) {
    for (auto& peer : peers_) EXPECT_EQ(Scores(*peer), want) << "machine " << peer->slot;
  }

  // Puts every copy of the player's car at map (x, z), y world units high.
  void MoveCar(int player, float x, float z, float y = 30.0f) {
    for (auto& peer : peers_) {
      RulesCar* c = peer->CarOf(player);
      c->physics.prevPosition = c->physics.position;
      c->physics.position = Vec3{3.0f * x, y, 3.0f * z};
    }
  }

  Peer& Host() { return *peers_[0]; }
  Peer& Client(int slot) { return *peers_[slot]; }

  CommandBus bus_;
  std::vector<std::unique_ptr<Peer>> peers_;
  serverinfo savedInfo_;
  MemoryTransport memory_;
  std::unique_ptr<NetFaultInjector> injector_;
  std::unique_ptr<NetPeer[]> net_;  // the machines' network ends over the channel
  int netCount_ = 0;
};

TEST_P(MultiplayerRules, CommandsHaveTheirLengthsAndLittleEndianWords) {
  const struct {
    int id, length;
  } table[] = {{16, 9}, {17, 1}, {18, 9}, {19, 1}, {20, 5}, {21, 5}, {22, 9}, {23, 9},
               {24, 1}, {25, 9}, {26, 1}, {27, 9}, {28, 9}, {29, 9}, {30, 0}, {31, 9},
               {32, 9}, {0, 0},  {15, 0}, {33, 0}, {255, 0}};
  for (const auto& row : table) EXPECT_EQ(GameCommandLength(row.id), row.length) << row.id;
  const GameCommandBytes reset = EncodeGameCommand(CMD_RESET_CAR, 2, -3);
  const uint8_t want[] = {16, 2, 0, 0, 0, 0xfd, 0xff, 0xff, 0xff};
  ASSERT_EQ(reset.length, 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(reset.bytes[i], want[i]) << i;
  EXPECT_EQ(GameCommandWord(reset.bytes, COMMAND_VALUE_AT), -3);
}

TEST_P(MultiplayerRules, TheHostStartsOnceEveryClientIsReady) {
  StartRace(MODE_KING_OF_THE_HILL, 3);
  for (auto& peer : peers_) EXPECT_EQ(peer->logic->readyState, 1);
  Settle();
  for (auto& peer : peers_) {
    EXPECT_EQ(peer->logic->readyState, 100) << "machine " << peer->slot;
    EXPECT_EQ(peer->startCountdown, 0) << "machine " << peer->slot;
  }
  EXPECT_EQ(CallsStartingWith("car.StartRace").size(), 3u) << "each machine starts its own car";
}

// Before the start no car's clock runs, so a lost CMD_IM_READY must be sent
// again on the program's tick: the host starts once it arrives.
TEST_P(MultiplayerRules, ALostReadyIsSentAgainWhileTheCarsWaitForTheStart) {
  if (GetParam() != CHANNEL) GTEST_SKIP() << "nothing is lost on the bus";
  PlatformSetNetTransport(&memory_);  // no faults but the one below
  StartRace(MODE_KING_OF_THE_HILL, 2);
  Frame(false, false);  // the client sends its ready ...
  uint8_t datagram[NET_MESSAGE_SIZE];
  int lost = 0;
  while (memory_.Receive(net_[0].socket, 0, datagram, sizeof datagram, nullptr) >= 0) ++lost;
  ASSERT_GT(lost, 0) << "... and the host's socket loses it";
  for (int frames = 0; frames < 100 && peers_[0]->logic->readyState < 100; ++frames) {
    Frame(false, false);
  }
  for (auto& peer : peers_) EXPECT_EQ(peer->logic->readyState, 100) << "machine " << peer->slot;
}

TEST_P(MultiplayerRules, RespawnsAndGroundFragsScoreOncePerFragEverywhere) {
  StartRace(MODE_KING_OF_THE_HILL, 3);
  Settle();
  for (int player = 0; player < 3; ++player) MoveCar(player, 120.0f + 5.0f * player, 150.0f);
  On(Host(), [](Peer& p) { p.logic->Respawn(); });
  On(Client(1), [](Peer& p) { p.logic->Respawn(); });
  Settle();
  ExpectScoresEverywhere({1, 1, 0, 0});
  EXPECT_EQ(CallsStartingWith("play 23").size(), 4u)
      << "the respawning machines, and the other client for the host's car";

  // Ground of material 0 round z = 150, away from the start gates: the car
  // of client 2 comes down on it, then the host's.
  for (int player = 0; player < 3; ++player) MoveCar(player, 120.0f + 5.0f * player, 150.0f);
  for (int row = 140; row <= 160; ++row) {
    for (int column = 0; column < GROUND_GRID_SIZE; ++column) materials_[row * GROUND_GRID_SIZE + column] = 0;
  }
  MoveCar(2, 130.0f, 150.0f, 0.0f);
  Frame();
  MoveCar(2, 130.0f, 150.0f);
  Settle();
  ExpectScoresEverywhere({1, 1, 1, 0});
  MoveCar(0, 140.0f, 150.0f, 0.0f);
  Frame();
  MoveCar(0, 140.0f, 150.0f);
  Settle();
  ExpectScoresEverywhere({2, 1, 1, 0});
  for (auto& peer : peers_) {
    for (int player = 0; player < 3; ++player) EXPECT_EQ(peer->logic->resetWaiting[player], 0);
  }
}

// Two presses of the host's respawn key before a client reads either: the
// second reset finds the first still pending there, yet both are frags.
TEST_P(MultiplayerRules, TwoQuickRespawnsOfTheHostCountTwiceEverywhere) {
  StartRace(MODE_KING_OF_THE_HILL, 2);
  Settle();
  MoveCar(0, 120.0f, 150.0f);
  MoveCar(1, 125.0f, 150.0f);
  On(Host(), [](Peer& p) { p.logic->Respawn(); });
  On(Host(), [](Peer& p) { p.logic->Respawn(); });
  Settle();
  ExpectScoresEverywhere({2, 0, 0, 0});
  EXPECT_EQ(CallsStartingWith("play 23").size(), 3u) << "the host's two presses, the client's one reset";
  for (auto& peer : peers_) EXPECT_EQ(peer->logic->resetWaiting[0], 0) << "machine " << peer->slot;
}

// Once the host's car is out no reset runs on the host: a client's frag
// reported while its last one is pending there still counts on every machine.
TEST_P(MultiplayerRules, AClientsFragsCountOnTheHostAfterTheHostIsOut) {
  StartRace(MODE_KING_OF_THE_HILL, 3, 2);
  Settle();
  for (int player = 0; player < 3; ++player) MoveCar(player, 120.0f + 5.0f * player, 150.0f);
  for (int press = 0; press < 2; ++press) {
    On(Host(), [](Peer& p) { p.logic->Respawn(); });
    Settle();
  }
  ASSERT_EQ(Host().Own()->physics.frozen, 1) << "the host is out";
  for (int row = 140; row <= 160; ++row) {
    for (int column = 0; column < GROUND_GRID_SIZE; ++column) materials_[row * GROUND_GRID_SIZE + column] = 0;
  }
  for (int frag = 1; frag <= 2; ++frag) {
    MoveCar(1, 130.0f, 150.0f, 0.0f);
    Frame();
    MoveCar(1, 130.0f, 150.0f);
    Settle();
    ExpectScoresEverywhere({2, frag, 0, 0});
  }
  EXPECT_EQ(Client(1).Own()->physics.frozen, 1) << "the client is out too";
}

TEST_P(MultiplayerRules, RespawnsScoreNothingWhereScoresArePoints) {
  for (int mode : {MODE_FIRST_TO_POINT, MODE_CATCHUP}) {
    SCOPED_TRACE(mode);
    peers_.clear();
    bus_.links.clear();
    StartRace(mode, 2);
    Settle();
    MoveCar(0, 120.0f, 150.0f);
    MoveCar(1, 125.0f, 150.0f);
    On(Host(), [](Peer& p) { p.logic->Respawn(); });
    On(Client(1), [](Peer& p) { p.logic->Respawn(); });
    Settle();
    ExpectScoresEverywhere({0, 0, 0, 0});
  }
}

TEST_P(MultiplayerRules, TheFragLimitEndsACarAndTheLastActiveCarEndsTheGame) {
  StartRace(MODE_KING_OF_THE_HILL, 2, 3);
  Settle();
  MoveCar(0, 120.0f, 150.0f);
  MoveCar(1, 125.0f, 150.0f);
  // Two frags land together: the score passes the limit in one step.
  On(Client(1), [](Peer& p) { p.logic->Respawn(); });
  On(Client(1), [](Peer& p) { p.logic->Respawn(); });
  Settle();
  EXPECT_EQ(Client(1).Own()->physics.frozen, 0);
  On(Client(1), [](Peer& p) { p.logic->Respawn(); });
  On(Client(1), [](Peer& p) { p.logic->Respawn(); });
  Settle();
  ExpectScoresEverywhere({0, 4, 0, 0});
  EXPECT_EQ(Client(1).Own()->physics.frozen, 1) << "the host took the client's car out";
  EXPECT_EQ(Host().CarOf(1)->physics.frozen, 1);
  EXPECT_EQ(Client(1).Own()->screenMode, HUD_SCREEN_RESULTS);
  // The host's car was the last one active: its game is over, and so the
  // client's, which the host tells.
  EXPECT_EQ(Host().Own()->physics.frozen, 1);
  EXPECT_EQ(Host().Own()->screenMode, HUD_SCREEN_RESULTS);
  int imDead = 0;
  for (const auto& sent : Client(1).link.sent) imDead += sent[0] == CMD_IM_DEAD ? 1 : 0;
  EXPECT_EQ(imDead, 1) << "a client reports its end once";
  bool endOfGame = false;
  for (const auto& sent : Host().link.sent) endOfGame = endOfGame || sent[0] == CMD_END_OF_GAME;
  EXPECT_TRUE(endOfGame);
}

TEST_P(MultiplayerRules, FirstToPointScoresThePointAndDrawsTheNextNearby) {
  StartRace(MODE_FIRST_TO_POINT, 2, 2);
  // 8 + 1978 mod (2 x 6 - 8); the channel takes points 8 .. 11.
  for (auto& peer : peers_) {
    EXPECT_EQ(peer->logic->pointIndex, 10);
    EXPECT_EQ(peer->link.limits, std::make_pair(12, -1));
  }
  Settle();
  for (int round = 0; round < 2; ++round) {
    // The client's car reaches the point, 10.2 units from posts 8 and 9 and
    // 30 from posts 10 and 11.
    MoveCar(0, 120.0f, 150.0f);
    MoveCar(1, 170.0f, 100.0f);
    Host().CarOf(1)->physics.objectPickups = 1;
    Settle();
    const int32_t point = Host().logic->pointIndex;
    EXPECT_TRUE(point == 8 || point == 9) << point;
    EXPECT_EQ(Client(1).logic->pointIndex, point);
    EXPECT_EQ(Host().logic->targetPoint, point) << "only posts in this event";
  }
  ExpectScoresEverywhere({0, 2, 0, 0});
  EXPECT_EQ(Client(1).Own()->physics.frozen, 1) << "the limit reached ends the game";
  EXPECT_EQ(Host().Own()->physics.frozen, 1);
}

TEST_P(MultiplayerRules, TooFewGatesAreFatal) {
  gNetGameInfo.actualNumberOfPlayers = 1;
  // First To Point draws from the posts past the four start gates.
  for (int mode : {MODE_FIRST_TO_POINT, MODE_KING_OF_THE_HILL}) {
    const uint8_t gate = CHECKPOINT_GATE_50;
    BuildCourse(mode == MODE_FIRST_TO_POINT
                    ? std::vector<uint8_t>{CHECKPOINT_FIRST, gate, gate, CHECKPOINT_LAST}
                    : std::vector<uint8_t>{CHECKPOINT_FIRST, gate, CHECKPOINT_LAST});
    gFatalPending = false;
    PlatformResetMessages();
    Start(mode);
    EXPECT_TRUE(gFatalPending) << mode;
  }
  gFatalPending = false;
}

TEST_P(MultiplayerRules, CatchupPointsOwnedScoreOnTheirClock) {
  StartRace(MODE_CATCHUP, 2, 3);
  for (auto& peer : peers_) {
    EXPECT_EQ(peer->logic->fragLimit, 30);
    EXPECT_EQ(peer->link.limits, std::make_pair(-1, 12)) << "a point for each event object";
  }
  Settle();
  MoveCar(0, 120.0f, 150.0f);
  MoveCar(1, 125.0f, 150.0f);
  // The client's car takes posts 0 to 3 (all type 50); a post number past the
  // owner table changes nothing.
  for (int32_t post : {0, 1, 5000, 2, 3}) {
    RulesCar* taker = Host().CarOf(1);
    taker->physics.objectPickups = 1;
    taker->physics.lastPickup = static_cast<int16_t>(post);
    Frame();
  }
  Settle();
  for (auto& peer : peers_) {
    for (int post = 0; post < 4; ++post) EXPECT_EQ(peer->logic->catchupOwners.owner[post], 1);
    EXPECT_EQ(peer->logic->catchupOwners.owner[4], CATCHUP_NO_OWNER);
  }
  EXPECT_EQ(CallsStartingWith("play 25").size(), 8u) << "four points, heard on both machines";
  // Four points: one point every 1250 ms of the host's clock, from the
  // player's scoring clock on.
  const int32_t before = Host().logic->scores[1];
  const int32_t scoringClock = Host().logic->catchupTicks[1];
  for (auto& peer : peers_) {
    for (auto& c : peer->cars) c->physics.now += 5000;
  }
  Frame();
  const int32_t elapsed = Host().Own()->physics.now - scoringClock;
  ASSERT_GE(elapsed, 5000);
  EXPECT_EQ(Host().logic->scores[1] - before, elapsed / 1250);
  EXPECT_EQ(Host().logic->catchupTicks[1], scoringClock + elapsed / 1250 * 1250);
  Settle();
  ExpectScoresEverywhere({0, Host().logic->scores[1], 0, 0});
  // Far past the limit in one step: the game ends.
  for (auto& peer : peers_) {
    for (auto& c : peer->cars) c->physics.now += 40000;
  }
  Settle();
  EXPECT_GE(Client(1).logic->scores[1], 30);
  EXPECT_EQ(Client(1).Own()->physics.frozen, 1);
  EXPECT_EQ(Host().Own()->physics.frozen, 1);
}

// A score from the host is taken only within what the rules can give: a
// negative one, or one past any race's scoring, leaves the score as it was
// (the HUD shows the limit less the score).
TEST_P(MultiplayerRules, ScoresFromTheHostOutsideWhatTheRulesGiveAreIgnored) {
  if (GetParam() != BUS) GTEST_SKIP() << "the channel drops them before the rules see them";
  StartRace(MODE_CATCHUP, 2, 3);
  Settle();
  const int32_t before = Client(1).logic->scores[1];
  for (int32_t value : {INT32_MIN, -1, INT32_MAX, 7}) {
    SCOPED_TRACE(value);
    const GameCommandBytes command = EncodeGameCommand(CMD_SET_SCORE, 1, value);
    Client(1).link.inbox.emplace_back(0, std::vector<uint8_t>(command.bytes, command.bytes + command.length));
    Frame();
    EXPECT_EQ(Client(1).logic->scores[1], value == 7 ? 7 : before);
  }
}

class RallyRules : public MultiplayerRules {
 protected:
  // A physics step of one copy of a car to map (x, z), the near post found
  // as the fixture's own step finds it.
  void StepCar(Peer& p, int player, float x, float z) {
    On(p, [&](Peer& peer) {
      RulesCar* c = peer.CarOf(player);
      CarPhysics& physics = c->physics;
      physics.prevPosition = physics.position;
      physics.position = Vec3{3.0f * x, 0.0f, 3.0f * z};
      physics.nearestGatePost = NearestPost(x, z);
      physics.now += 14;
      peer.logic->Frame(c);
    });
  }
  // The machine's copy of the car drives along z = 100 from x = from to to.
  void DriveOn(Peer& peer, int player, float from, float to) {
    const float step = to > from ? 1.0f : -1.0f;
    peer.CarOf(player)->physics.position = Vec3{3.0f * from, 0.0f, 300.0f};
    for (float x = from + step; step > 0 ? x <= to : x >= to; x += step) StepCar(peer, player, x, 100.0f);
  }
  // Every machine's copy of the car drives so.
  void Drive(int player, float from, float to) {
    for (auto& peer : peers_) DriveOn(*peer, player, from, to);
  }
};

TEST_P(RallyRules, CarsOnTheSameLapAndGateAreOrderedByTheirDistanceToIt) {
  StartRace(MODE_OFF_ROAD_RALLY, 2);
  Drive(0, 95.0f, 105.0f);   // both through the start gate: target gate 1 at x = 120
  Drive(1, 95.0f, 112.0f);
  Travel();  // the client's passes reach the host, the host's laps every client
  for (auto& peer : peers_) {
    EXPECT_EQ(peer->logic->lapIndex[0], 1);
    EXPECT_EQ(peer->logic->lapIndex[1], 1);
  }
  StepCar(Host(), 0, 105.0f, 100.0f);  // car 0's step orders the players
  EXPECT_EQ(Host().logic->racePositions[0], 2);
  EXPECT_EQ(Host().logic->racePositions[1], 1);
  Drive(0, 105.0f, 121.0f);  // through gate 1: a later gate beats a nearer car
  EXPECT_EQ(Host().logic->racePositions[0], 1);
  EXPECT_EQ(Host().logic->racePositions[1], 2);
}

// Cars as far from their gate (abreast about its middle, or standing
// still), or one whose pose is not finite, still get places of their own.
TEST_P(RallyRules, EveryPlayerHasAPlaceOfItsOwn) {
  StartRace(MODE_OFF_ROAD_RALLY, 3);
  Peer& host = Host();
  const struct {
    float z0, z1, z2;  // map z of the three cars, all at x = 95 before the start gate
  } cases[] = {{100.0f, 100.0f, 100.0f}, {100.0f, 96.0f, 104.0f}, {100.0f, NAN, NAN}};
  for (const auto& c : cases) {
    host.CarOf(1)->physics.position = Vec3{3.0f * 95.0f, 0.0f, 3.0f * c.z1};
    host.CarOf(2)->physics.position = Vec3{3.0f * 95.0f, 0.0f, 3.0f * c.z2};
    StepCar(host, 0, 95.0f, c.z0);  // car 0's step orders the players
    std::vector<int32_t> places(host.logic->racePositions, host.logic->racePositions + 3);
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places, (std::vector<int32_t>{1, 2, 3})) << c.z0 << " " << c.z1 << " " << c.z2;
  }
}

TEST_P(RallyRules, AFinishedRallyEndsAndUnloadsOnEveryMachine) {
  StartRace(MODE_OFF_ROAD_RALLY, 3, 20, 1);
  Settle(false);  // the start handshake, before any car moves
  for (auto& peer : peers_) EXPECT_EQ(peer->logic->rallyLaps, 1);
  Drive(2, 95.0f, 130.0f);  // the second client's car, one gate on
  Travel();                 // its passes reach the host
  Drive(0, 95.0f, 215.0f);  // the host's car round the lap ...
  // ... and through the start gate again, on the host: the clients' copies
  // of it are not there yet, so they take the host's end as their finish.
  DriveOn(Host(), 0, 90.0f, 105.0f);
  PlatformDiscardMessages(WM_UNLOAD);
  EXPECT_EQ(Host().logic->lapIndex[0], 2);
  for (int slot = 1; slot < 3; ++slot) EXPECT_EQ(Client(slot).logic->raceResult, 0) << "machine " << slot;
  Settle();
  for (auto& peer : peers_) {
    EXPECT_EQ(peer->logic->raceResult, 2) << "machine " << peer->slot;
    EXPECT_EQ(peer->Own()->physics.frozen, 1) << "machine " << peer->slot;
    for (int player = 0; player < 3; ++player) {
      EXPECT_EQ(peer->logic->racePositions[player], Host().logic->racePositions[player])
          << "machine " << peer->slot << " player " << player;
    }
  }
  EXPECT_EQ(Host().logic->racePositions[0], 1);
  EXPECT_EQ(Host().logic->racePositions[2], 2);
  // No step runs for a frozen car: the network frame times the phases out
  // to the unload, 2 + 1 + 5 s.
  std::vector<int> unloaded(peers_.size(), 0);
  for (int frames = 0; frames < 1000 && std::count(unloaded.begin(), unloaded.end(), 1) < 3; ++frames) {
    for (size_t i = 0; i < peers_.size(); ++i) {
      On(*peers_[i], [](Peer& p) {
        for (auto& c : p.cars) c->physics.now += 100;
        for (auto& c : p.cars) p.logic->NetFrame(c.get());
      });
      if (PlatformDiscardMessages(WM_UNLOAD) > 0) unloaded[i] = 1;
    }
  }
  EXPECT_EQ(unloaded, std::vector<int>(peers_.size(), 1)) << "every machine posts WM_UNLOAD";
  for (auto& peer : peers_) EXPECT_EQ(peer->logic->racePhase, RACE_PHASE_NET_LEAVE);
}

// Car 0 steps on every machine, but only the host sends the positions it
// orders: a client's were ignored, and their flood wrapped the client's send
// ring over its unacknowledged ready, so the host never started the race.
TEST_P(RallyRules, OnlyTheHostSendsTheRacePositions) {
  StartRace(MODE_OFF_ROAD_RALLY, 2);
  Drive(0, 95.0f, 130.0f);  // 35 steps of car 0 on each machine
  const auto positionsSent = [](const Peer& peer) {
    int count = 0;
    for (const auto& sent : peer.link.sent) count += sent[0] == CMD_RACE_POSITION ? 1 : 0;
    return count;
  };
  EXPECT_GT(positionsSent(Host()), 0);
  EXPECT_EQ(positionsSent(Client(1)), 0);
}

// A client's car finishes first while the host's car is a gate further on
// its own lap: once past the loop's last gate it leads, and it wins on
// every machine.
TEST_P(RallyRules, ACarThatFinishedItsLoopLeadsAndWinsOnEveryMachine) {
  StartRace(MODE_OFF_ROAD_RALLY, 2, 20, 1);
  Settle();
  Drive(0, 95.0f, 130.0f);  // the host's car, a gate on
  Drive(1, 95.0f, 215.0f);  // the client's car round the loop, short of the start line
  Travel();                 // its passes reach the host
  StepCar(Host(), 0, 130.0f, 100.0f);  // car 0's step orders the players
  EXPECT_EQ(Host().logic->racePositions[1], 1) << "past the loop's last gate";
  EXPECT_EQ(Host().logic->racePositions[0], 2);
  Drive(1, 90.0f, 105.0f);  // through the start line: the finish
  PlatformDiscardMessages(WM_UNLOAD);
  Settle();
  for (auto& peer : peers_) {
    EXPECT_EQ(peer->logic->raceResult, 2) << "machine " << peer->slot;
    EXPECT_EQ(peer->logic->racePositions[1], 1) << "machine " << peer->slot;
    EXPECT_EQ(peer->logic->racePositions[0], 2) << "machine " << peer->slot;
  }
}

// The host's car finishes while the clients' copies of it are still a gate
// on, behind the second client's car, and each client reads the host's end a
// frame after its last positions (the end lost once and resent): the steps
// in between end nothing there, and every machine ends with the host's
// positions, the winner's finished lap and the same laps.
TEST_P(RallyRules, AClientThatHasNotSeenTheFinishEndsWithTheHostsResults) {
  StartRace(MODE_OFF_ROAD_RALLY, 3, 20, 1);
  Settle(false);
  Drive(2, 95.0f, 150.0f);
  Travel();  // the second client's passes reach the host
  for (int slot = 1; slot < 3; ++slot) DriveOn(Client(slot), 0, 95.0f, 130.0f);
  DriveOn(Host(), 0, 95.0f, 215.0f);
  for (int slot = 1; slot < 3; ++slot) Client(slot).link.holdId = CMD_END_OF_GAME;
  DriveOn(Host(), 0, 90.0f, 105.0f);
  ASSERT_EQ(Host().logic->raceResult, 2);
  EXPECT_EQ(Host().logic->racePositions[0], 1);
  EXPECT_EQ(Host().logic->racePositions[2], 2);
  // Frames until both clients have read everything up to the held end, then
  // one more step of every car.
  const int frameLimit = GetParam() == BUS ? 2 : 2000;
  for (int frames = 0; frames < frameLimit; ++frames) {
    if (!Client(1).link.heldBack.empty() && !Client(2).link.heldBack.empty()) break;
    Frame();
  }
  ASSERT_FALSE(Client(1).link.heldBack.empty() || Client(2).link.heldBack.empty()) << "the host's end never came";
  Frame();
  for (int slot = 1; slot < 3; ++slot) {
    EXPECT_NE(Client(slot).logic->raceResult, 2) << "machine " << slot << " ends only by the host's end";
  }
  for (int slot = 1; slot < 3; ++slot) Client(slot).link.Release();
  PlatformDiscardMessages(WM_UNLOAD);
  Settle();
  for (auto& peer : peers_) {
    SCOPED_TRACE("machine " + std::to_string(peer->slot));
    EXPECT_EQ(peer->logic->raceResult, 2);
    for (int player = 0; player < 3; ++player) {
      EXPECT_EQ(peer->logic->racePositions[player], Host().logic->racePositions[player]) << "player " << player;
      EXPECT_EQ(peer->logic->lapIndex[player], Host().logic->lapIndex[player]) << "player " << player;
    }
  }
  EXPECT_EQ(Host().logic->lapIndex[0], 2);
}

// A bot finishes first, then the host's person ends the race in second
// place, while each client's copies of both cars are still short of the
// line: every client shows both finishes as the host booked them, and the
// client's own car stays on its lap.
TEST_P(RallyRules, AClientMarksEveryCarUpToTheFirstPersonFinished) {
  StartRace(MODE_OFF_ROAD_RALLY, 3, 20, 1);
  for (auto& peer : peers_) peer->CarOf(2)->physics.isBot = 1;
  Settle(false);
  Drive(1, 95.0f, 150.0f);
  Travel();  // the first client's passes reach the host
  for (int slot = 1; slot < 3; ++slot) {
    DriveOn(Client(slot), 0, 95.0f, 215.0f);
    DriveOn(Client(slot), 2, 95.0f, 215.0f);
  }
  DriveOn(Host(), 2, 95.0f, 215.0f);
  DriveOn(Host(), 2, 90.0f, 112.0f);  // the bot finishes: the race goes on
  ASSERT_NE(Host().logic->raceResult, 2);
  DriveOn(Host(), 0, 95.0f, 215.0f);
  DriveOn(Host(), 0, 90.0f, 105.0f);
  ASSERT_EQ(Host().logic->raceResult, 2);
  ASSERT_EQ(Host().logic->racePositions[2], 1);
  ASSERT_EQ(Host().logic->racePositions[0], 2);
  EXPECT_NE(Client(1).logic->lapIndex[0], 2) << "the host's finish has not reached the client";
  PlatformDiscardMessages(WM_UNLOAD);
  Settle();
  const int32_t want[3] = {2, 1, 2};
  for (auto& peer : peers_) {
    SCOPED_TRACE("machine " + std::to_string(peer->slot));
    EXPECT_EQ(peer->logic->raceResult, 2);
    for (int player = 0; player < 3; ++player) {
      EXPECT_EQ(peer->logic->racePositions[player], Host().logic->racePositions[player]) << "player " << player;
      EXPECT_EQ(peer->logic->lapIndex[player], want[player]) << "player " << player;
    }
  }
}

// A client's copy of the host's car goes round and over the line while the
// host's own car is still a gate on: the client books no lap and no finish
// the host has not, and races on.
TEST_P(RallyRules, AClientBooksNoLapOrFinishTheHostHasNot) {
  StartRace(MODE_OFF_ROAD_RALLY, 3, 20, 1);
  Settle(false);
  DriveOn(Client(1), 0, 95.0f, 215.0f);
  DriveOn(Client(1), 0, 90.0f, 105.0f);
  DriveOn(Host(), 0, 95.0f, 130.0f);
  Travel();
  for (auto& peer : peers_) {
    SCOPED_TRACE("machine " + std::to_string(peer->slot));
    EXPECT_NE(peer->logic->raceResult, 2);
    EXPECT_EQ(peer->Own()->physics.frozen, 0);
    EXPECT_EQ(peer->logic->lapIndex[0], 1);
  }
}

// The host's and the first client's copies of the second client's car miss
// a gate (they jump past it), the second client's own machine sees the car
// pass every gate and the line: the host books the finish from that
// machine's word, and every machine shows it with the same places.
TEST_P(RallyRules, APersonsFinishSeenOnlyByItsOwnMachineIsEveryMachines) {
  StartRace(MODE_OFF_ROAD_RALLY, 3, 20, 1);
  Settle(false);
  Drive(1, 95.0f, 130.0f);
  for (int slot = 0; slot < 2; ++slot) {
    DriveOn(*peers_[slot], 2, 95.0f, 135.0f);
    DriveOn(*peers_[slot], 2, 145.0f, 215.0f);  // past gate 2 at x = 140 without passing it
    DriveOn(*peers_[slot], 2, 90.0f, 105.0f);
  }
  DriveOn(Client(2), 2, 95.0f, 215.0f);
  DriveOn(Client(2), 2, 90.0f, 105.0f);
  PlatformDiscardMessages(WM_UNLOAD);
  Settle();
  for (auto& peer : peers_) {
    SCOPED_TRACE("machine " + std::to_string(peer->slot));
    EXPECT_EQ(peer->logic->raceResult, 2);
    EXPECT_EQ(peer->Own()->physics.frozen, 1);
    EXPECT_EQ(peer->logic->lapIndex[2], 2);
    EXPECT_EQ(peer->logic->lapIndex[1], 1);
    EXPECT_EQ(peer->logic->racePositions[2], 1);
    for (int player = 0; player < 3; ++player) {
      EXPECT_EQ(peer->logic->racePositions[player], Host().logic->racePositions[player]) << "player " << player;
    }
  }
}

// The client's copy of the host's car crosses the start line 50 frames
// before the host's car does; the winner's lap, timed on the host, is the
// time every machine shows, and so is the time of the lap still running.
TEST_P(RallyRules, EveryMachineShowsTheHostsLapTimes) {
  StartRace(MODE_OFF_ROAD_RALLY, 2, 20, 1);
  Settle(false);
  DriveOn(Client(1), 0, 95.0f, 215.0f);
  for (int frames = 0; frames < 50; ++frames) Frame();
  Drive(1, 95.0f, 110.0f);
  Travel();  // the client's start-line pass reaches the host
  DriveOn(Host(), 0, 95.0f, 215.0f);
  DriveOn(Host(), 0, 90.0f, 105.0f);
  ASSERT_EQ(Host().logic->raceResult, 2);
  PlatformDiscardMessages(WM_UNLOAD);
  Settle();
  const int32_t winnerMs = Host().logic->lapTimes[0][1];
  EXPECT_GT(winnerMs, 0);
  EXPECT_GT(Host().logic->lapTimes[1][1], 0);
  for (auto& peer : peers_) {
    SCOPED_TRACE("machine " + std::to_string(peer->slot));
    EXPECT_EQ(peer->logic->raceResult, 2);
    EXPECT_EQ(peer->logic->lapIndex[0], 2);
    EXPECT_EQ(peer->logic->lapTimes[0][1], winnerMs);
    EXPECT_EQ(peer->logic->lapTimes[1][1], Host().logic->lapTimes[1][1]);
  }
}

// The host stops answering in the race: each client races on for 10 s of
// silence, then ends the race as lost (not finished) and runs its phases
// out to the unload.
TEST_P(RallyRules, AClientEndsTheRaceWhenItsHostIsLost) {
  StartRace(MODE_OFF_ROAD_RALLY, 3, 20, 1);
  Settle(false);
  Drive(1, 95.0f, 110.0f);
  Drive(0, 95.0f, 110.0f);
  for (int frames = 0; frames < 500; ++frames) Frame();  // 7 s with the host there
  for (int slot = 1; slot < 3; ++slot) EXPECT_EQ(Client(slot).Own()->physics.frozen, 0) << slot;
  Host().gone = true;
  for (int frames = 0; frames < 700; ++frames) Frame();  // 9.8 s of silence
  for (int slot = 1; slot < 3; ++slot) {
    EXPECT_EQ(Client(slot).Own()->physics.frozen, 0) << "machine " << slot << " waits 10 s";
  }
  for (int frames = 0; frames < 40; ++frames) Frame();
  for (int slot = 1; slot < 3; ++slot) {
    SCOPED_TRACE("machine " + std::to_string(slot));
    GameLogic& logic = *Client(slot).logic;
    EXPECT_EQ(logic.hostLost, 1);
    EXPECT_NE(logic.raceResult, 2) << "a broken race is no finish";
    EXPECT_EQ(Client(slot).Own()->physics.frozen, 1);
  }
  PlatformDiscardMessages(WM_UNLOAD);
  int unloads = 0;
  for (int frames = 0; frames < 1000 && unloads < 2; ++frames) {
    for (int slot = 1; slot < 3; ++slot) {
      On(Client(slot), [](Peer& p) {
        for (auto& c : p.cars) c->physics.now += 100;
        for (auto& c : p.cars) p.logic->NetFrame(c.get());
      });
      unloads += PlatformDiscardMessages(WM_UNLOAD);
    }
  }
  EXPECT_EQ(unloads, 2) << "both clients leave the race";
}

// A host whose frame stalls for 6 s (one long frame of a loaded machine) is
// not lost: its clients race on, and when the host's person finishes every
// machine shows the host's finish. A client that took a 5.3 s stall for the
// host's loss ended its race there and never heard of that finish.
TEST_P(RallyRules, AHostThatStallsForSixSecondsIsNotLost) {
  StartRace(MODE_OFF_ROAD_RALLY, 2, 20, 1);
  Settle(false);
  for (int frames = 0; frames < 100; ++frames) Frame();
  Host().gone = true;
  for (int frames = 0; frames < 430; ++frames) Frame();  // 6 s of silence
  Host().gone = false;
  Settle(false);
  EXPECT_EQ(Client(1).logic->hostLost, 0);
  EXPECT_EQ(Client(1).Own()->physics.frozen, 0) << "the client races on";
  DriveOn(Host(), 0, 95.0f, 215.0f);
  DriveOn(Host(), 0, 90.0f, 105.0f);
  ASSERT_EQ(Host().logic->raceResult, 2);
  PlatformDiscardMessages(WM_UNLOAD);
  Settle();
  EXPECT_EQ(Client(1).logic->raceResult, 2) << "the host's finish ends the client's race";
  EXPECT_EQ(Client(1).logic->lapIndex[0], 2);
  EXPECT_EQ(Client(1).logic->lapTimes[0][1], Host().logic->lapTimes[0][1]);
  EXPECT_EQ(Client(1).logic->racePositions[0], Host().logic->racePositions[0]);
}

// The host's last lap time, places and end are lost on their way to the
// client for 8.5 s after the host's finish, longer than the host's end
// phases: the host leaves the race only once the client has them (or a few
// seconds later), so the client shows the host's results. Before, the host
// unloaded with them unacknowledged and the client never learned of the
// finish.
TEST_P(RallyRules, TheHostsLastResultsReachAClientThatMissedThemAtTheEnd) {
  if (GetParam() != CHANNEL) GTEST_SKIP() << "nothing is lost on the bus";
  StartRace(MODE_OFF_ROAD_RALLY, 2, 20, 1);
  Settle(false);
  DriveOn(Host(), 0, 95.0f, 215.0f);
  Client(1).deaf = true;
  DriveOn(Host(), 0, 90.0f, 105.0f);
  ASSERT_EQ(Host().logic->raceResult, 2);
  PlatformDiscardMessages(WM_UNLOAD);
  for (int frames = 0; frames < 607; ++frames) {  // 8.5 s
    Frame();
    if (PlatformDiscardMessages(WM_UNLOAD) > 0) Host().gone = true;
  }
  Client(1).deaf = false;
  for (int frames = 0; frames < 400 && Client(1).logic->raceResult != 2; ++frames) {
    Frame();
    if (PlatformDiscardMessages(WM_UNLOAD) > 0) Host().gone = true;
  }
  EXPECT_EQ(Client(1).logic->hostLost, 0);
  EXPECT_EQ(Client(1).logic->raceResult, 2) << "the host's end reached the client";
  EXPECT_EQ(Client(1).logic->lapIndex[0], 2);
  EXPECT_GT(Host().logic->lapTimes[0][1], 0);
  EXPECT_EQ(Client(1).logic->lapTimes[0][1], Host().logic->lapTimes[0][1]);
  for (int p = 0; p < 2; ++p) EXPECT_EQ(Client(1).logic->racePositions[p], Host().logic->racePositions[p]) << p;
  // Then the host leaves.
  for (int frames = 0; frames < 1000 && !Host().gone; ++frames) {
    Frame();
    if (PlatformDiscardMessages(WM_UNLOAD) > 0) Host().gone = true;
  }
  EXPECT_TRUE(Host().gone) << "the host leaves once its commands are acknowledged";
}

// A computer driver that has finished its rally on the host drives no more:
// it stands on its brakes while the people race on.
TEST_P(RallyRules, AComputerDriverStopsAfterItsFinish) {
  StartRace(MODE_OFF_ROAD_RALLY, 2, 20, 1);
  for (auto& peer : peers_) peer->CarOf(1)->physics.isBot = 1;
  Settle(false);
  for (int frames = 0; frames < 150; ++frames) Frame();  // past the computer drivers' hold
  DriveOn(Host(), 1, 95.0f, 215.0f);
  DriveOn(Host(), 1, 90.0f, 112.0f);
  ASSERT_EQ(Host().logic->lapIndex[1], 2) << "the computer driver has finished";
  ASSERT_NE(Host().logic->raceResult, 2) << "the race goes on";
  Travel();  // the client's copy hears of the finish too
  calls.clear();
  for (int frames = 0; frames < 5; ++frames) Frame();
  EXPECT_TRUE(CallsStartingWith("ai.Step").empty());
  const RulesCar* bot = Host().CarOf(1);
  EXPECT_EQ(bot->aiThrottle, 0);
  EXPECT_EQ(bot->aiSteer, 0);
  EXPECT_GT(bot->aiBrake, 0);
}

// A client's copy of a computer driver's car follows the gates (its driver
// aims at the next one between the car's states) without booking anything
// or reporting the passes: the host books the computer drivers' laps.
TEST_P(RallyRules, AClientsCopyOfAComputerDriverFollowsTheGatesAndBooksNothing) {
  StartRace(MODE_OFF_ROAD_RALLY, 3, 20, 1);
  for (auto& peer : peers_) peer->CarOf(2)->physics.isBot = 1;
  Settle(false);
  Client(1).link.sent.clear();
  DriveOn(Client(1), 2, 95.0f, 130.0f);
  EXPECT_EQ(Client(1).logic->playerTrackers[2].target, 2) << "past gates 0 and 1";
  EXPECT_EQ(Client(1).logic->lapIndex[2], 0);
  EXPECT_TRUE(Client(1).link.sent.empty());
}

// A computer-driven car waits 2 s after its first step, then its driver runs
// every step, after the target of its mode is chosen.
TEST_P(MultiplayerRules, ComputerCarsAreDrivenAfterTheirHoldWithTheTargetOfTheirMode) {
  struct Case {
    int mode;
    const char* targetCall;  // nullptr: the target comes from the gates
  };
  const Case cases[] = {{MODE_KING_OF_THE_HILL, "ai.ChooseTargetCar"},
                        {MODE_DESTRUCTION, "ai.ChooseTargetCar"},
                        {MODE_CATCHUP, "ai.ChooseTargetPoint"},
                        {MODE_OFF_ROAD_RALLY, nullptr},
                        {MODE_FIRST_TO_POINT, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TearDown();
    bus_.links.clear();
    SetUp();
    StartRace(c.mode, 2);
    Peer& host = Host();
    RulesCar* bot = host.CarOf(1);
    bot->physics.isBot = 1;
    // 142 steps of 14 ms: the first sets the clock, the hold ends 2 s later.
    for (int step = 0; step < 142; ++step) Frame();
    EXPECT_TRUE(CallsStartingWith("ai.Step").empty()) << "still held";
    for (int step = 0; step < 5; ++step) Frame();
    const std::vector<std::string> steps = CallsStartingWith("ai.Step");
    EXPECT_GE(steps.size(), 3u);
    EXPECT_LE(steps.size(), 5u) << "one driver step per step of the computer's car";
    if (c.targetCall != nullptr) {
      EXPECT_EQ(CallsStartingWith(c.targetCall).size(), steps.size());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OnTheBus, MultiplayerRules, ::testing::Values(BUS));
INSTANTIATE_TEST_SUITE_P(OverTheChannel, MultiplayerRules, ::testing::Values(CHANNEL));
INSTANTIATE_TEST_SUITE_P(OnTheBus, RallyRules, ::testing::Values(BUS));
INSTANTIATE_TEST_SUITE_P(OverTheChannel, RallyRules, ::testing::Values(CHANNEL));

}  // namespace
}  // namespace rulestest
