// The car state exchange between a host and a client in one process: each
// machine has its link, lobby record and message layer over the in-memory
// transport and its own copies of the exchange's globals, put in place while
// it acts. Clocks are the test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CarStateDatagrams.h"
#include "NetLinkDouble.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "physics/CarPhysics.h"
#include "platform/Platform.h"
#include "race/net/NetLink.h"
#include "support/MemoryTransport.h"
#include "terrain/GroundMap.h"

namespace {

constexpr NetAddress kHost{0x7F000001u, 27512};
constexpr NetAddress kClient{0x7F000002u, 27512};
constexpr int16_t kHostCar = 0;
constexpr int16_t kClientCar = 1;

uint32_t gTick = 50000;
uint32_t TestTick() { return gTick; }

struct Machine : NetPeer {
  uint8_t isHost = 0;
  // The exchange's globals as this machine has them.
  CarStatePacket buffer;
  int32_t newest[CAR_NET_PLAYER_LIMIT] = {};
  int32_t receiveClock = 0;
};

// A car of `wheels` wheels upright at `at`, wheels at rest under their mounts.
std::unique_ptr<CarPhysics> NewCar(int16_t netId, int wheels, const Vec3& at) {
  auto car = std::make_unique<CarPhysics>();
  car->netId = netId;
  for (float& f : car->inertiaFactors) f = 1.0f;
  car->inertiaFactors[1] = 0.5f;
  car->position = at;
  car->wheelCount = wheels;
  car->wheels = new Wheel[wheels];
  for (int j = 0; j < wheels; ++j) {
    Wheel& wheel = car->wheels[j];
    wheel.mount = Vec3{1.2f - 0.8f * static_cast<float>(j / 2), -0.3f, j % 2 == 0 ? -0.8f : 0.8f};
    wheel.mountHeight = -0.3f;
    wheel.position = Sum(at, wheel.mount);
  }
  return car;
}

// Gives the car a motion of its own, distinct per `seed`.
void Drive(CarPhysics& car, float seed) {
  car.velocity = Vec3{0.1f * seed, 0.0f, -0.05f * seed};
  car.angularVelocity = Vec3{0.0f, 0.01f * seed, 0.002f};
  for (int j = 0; j < car.wheelCount; ++j) {
    car.wheels[j].spin = 0.1f * seed + 0.01f * static_cast<float>(j);
    car.wheels[j].travel = 0.01f * static_cast<float>(j);
    car.wheels[j].velocity = car.velocity;
  }
  car.netDriveTorque = 500.0f * seed;
  car.netDragTorque = -20.0f * seed;
  car.netBrakeTorque = 100.0f * seed;
  car.steer = 0.125f * seed;
}

void ExpectVec(const Vec3& got, const Vec3& want, const char* what) {
  EXPECT_FLOAT_EQ(got.x, want.x) << what;
  EXPECT_FLOAT_EQ(got.y, want.y) << what;
  EXPECT_FLOAT_EQ(got.z, want.z) << what;
}

Vec3 Mean(const Vec3& a, const Vec3& b) {
  Vec3 mean = Sum(a, b);
  mean.DivideBy(2.0f);
  return mean;
}

class CarStateExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gMultiCar = 1;
    PlatformSetNetTransport(&memory_);
    PlatformSetTickSource(TestTick);
    Open(host_, kHost, 1);
    Open(client_, kClient, 0);
    for (ClientRequest& player : host_.game.players) player.playerId = 255;
    host_.game.players[0].playerId = 0;
    NetWriteAddressRecord(kHost, host_.game.players[0].address);
    host_.game.players[1].playerId = 1;
    NetWriteAddressRecord(kClient, host_.game.players[1].address);
    // Each machine's own car and its view of the other's.
    hostOwn_ = NewCar(kHostCar, 4, Vec3{300.0f, 20.0f, 400.0f});
    hostView_ = NewCar(kClientCar, 4, Vec3{310.0f, 21.0f, 395.0f});
    clientOwn_ = NewCar(kClientCar, 4, Vec3{312.0f, 21.5f, 393.0f});
    clientView_ = NewCar(kHostCar, 4, Vec3{301.0f, 20.0f, 401.0f});
  }
  void TearDown() override {
    gMultiCar = 0;
    gGameConfig.isHost = 0;
    gGameConfig.localSlot = 0;
    gCarStateLayer = &gNetMessageLayer;
    NetLinkDoubleForgetAll();
    PlatformSetNetTransport(nullptr);
    PlatformSetTickSource(nullptr);
  }
  void Open(Machine& machine, const NetAddress& address, uint8_t isHost) {
    machine.isHost = isHost;
    machine.socket = memory_.Open(address);
    NetLinkDoubleBind(&machine.link, machine.socket, kHost);
    NetWriteAddressRecord(kHost, machine.game.hostAddress);
  }

  // Runs `act` as `machine`: its globals in place, kept after.
  template <typename Act>
  void On(Machine& machine, Act act) {
    gGameConfig.isHost = machine.isHost;
    gGameConfig.localSlot = machine.isHost != 0 ? 0 : 1;
    gCarStateLayer = &machine.layer;
    gPacketBuffer = machine.buffer;
    std::memcpy(gNewestPacketStamp, machine.newest, sizeof machine.newest);
    gReceiveClock = machine.receiveClock;
    act();
    machine.buffer = gPacketBuffer;
    std::memcpy(machine.newest, gNewestPacketStamp, sizeof machine.newest);
    machine.receiveClock = gReceiveClock;
  }

  // The client's frame end at `now` with its car's clock at `clock`.
  void ClientSends(int32_t now, int32_t clock) {
    clientOwn_->now = now;
    clientOwn_->physicsClock = clock;
    On(client_, [&] { clientOwn_->SendState(1); });
  }
  // The host's frame start: its own car's clock is the reference of the
  // offsets; then its view of the client's car takes what came.
  void HostReceives(int32_t ownClock) {
    hostOwn_->physicsClock = ownClock;
    On(host_, [&] {
      hostOwn_->ReceiveState(1);
      hostView_->ReceiveState(0);
    });
  }
  void HostApplies() {
    On(host_, [&] { hostView_->ApplyRemoteState(); });
  }
  // The host's version of the client's own car, ahead of the client's and
  // touching the host's car, sent to the client, where it waits.
  void HostSendsTheClientsOwnCar() {
  Drive(*hostView_, 3.0f);
  Drive(*clientOwn_, 1.0f);
  hostView_->now = 5000;
  hostView_->physicsClock = 4000;
  hostView_->collisionPartners = 0x01;
  On(host_, [&] { hostView_->SendState(0); });
  ASSERT_EQ(memory_.Waiting(client_.socket), 1u);
  }
  // A reference clock that gives the client's next state an offset of
  // `offset` ms: the one sample's lag (tick - stamp) and the layer's 10 ms.
  static int32_t ClockForOffset(int32_t offset) {
    return static_cast<int32_t>(gTick - 10u + static_cast<uint32_t>(offset));
  }

  MemoryTransport memory_;
  Machine host_, client_;
  std::unique_ptr<CarPhysics> hostOwn_, hostView_, clientOwn_, clientView_;
};

TEST_F(CarStateExchangeTest, ACarSendsAtMostOncePer52Ms) {
  // Frames 30 ms apart, then one exactly 52 ms after the last send.
  const struct {
    int32_t now;
    size_t sentSoFar;
  } frames[] = {{1000, 1}, {1030, 1}, {1060, 2}, {1090, 2}, {1112, 3}, {1163, 3}};
  for (const auto& frame : frames) {
    ClientSends(frame.now, frame.now);
    EXPECT_EQ(memory_.Waiting(host_.socket), frame.sentSoFar) << frame.now;
  }
  // A client sends nothing for the other cars, yet their send clock runs.
  clientView_->now = 2000;
  On(client_, [&] { clientView_->SendState(0); });
  EXPECT_EQ(memory_.Waiting(host_.socket), 3u);
  EXPECT_EQ(clientView_->lastSendTime, 2000);
  // The host sends its car and the client's to the client, but not the
  // client's own car back to it.
  hostOwn_->now = hostView_->now = 3000;
  On(host_, [&] {
    hostOwn_->SendState(1);
    hostView_->SendState(0);
  });
  ASSERT_EQ(memory_.Waiting(client_.socket), 1u);
  EXPECT_EQ(memory_.Queue(client_.socket).front().bytes[CAR_STATE_PLAYER], kHostCar);
  EXPECT_EQ(memory_.Queue(client_.socket).front().bytes[CAR_STATE_FLAGS], CAR_STATE_FROM_HOST);
}

TEST_F(CarStateExchangeTest, OnlyTheNewestStateIsAppliedHalfway) {
  // Three states of the client's car, the last one's clock past the int32 wrap.
  const int32_t clocks[] = {0x7FFFFF00, 0x7FFFFF80, static_cast<int32_t>(0x80000010u)};
  Vec3 sentPosition;
  for (int i = 0; i < 3; ++i) {
    clientOwn_->position.x = 312.0f + static_cast<float>(i);
    Drive(*clientOwn_, 1.0f + static_cast<float>(i));
    sentPosition = clientOwn_->position;
    ClientSends(1000 + 60 * i, clocks[i]);
  }
  const Vec3 ownPosition = hostView_->position;
  const Vec3 ownVelocity = hostView_->velocity;
  const float ownWheelY = hostView_->wheels[2].position.y;
  const int32_t ownClock = hostView_->physicsClock;
  // Offset negative: no extrapolation, the clock stays.
  HostReceives(ClockForOffset(-500));
  EXPECT_EQ(hostView_->packetState, 0x80);
  HostApplies();
  ExpectVec(hostView_->position, Mean(ownPosition, sentPosition), "position");
  ExpectVec(hostView_->placedPosition, hostView_->position, "placed");
  ExpectVec(hostView_->velocity, Mean(ownVelocity, clientOwn_->velocity), "velocity");
  ExpectVec(hostView_->prevPosition, Difference(hostView_->position, hostView_->velocity),
            "previous position");
  EXPECT_EQ(hostView_->physicsClock, ownClock);
  EXPECT_EQ(hostView_->lastPacketTime, clocks[2]);
  // The drivetrain values and spins are taken whole (quantised).
  EXPECT_EQ(hostView_->netDriveTorque, 1500.0f);
  EXPECT_EQ(hostView_->netDragTorque, -60.0f);
  EXPECT_FLOAT_EQ(hostView_->steer, 0.375f);
  EXPECT_FLOAT_EQ(hostView_->wheels[0].spin, 0.3f);
  // A wheel, carried along with its body, goes halfway to where the
  // received travel puts it under the moved body: 0.02 travels as 12 / 640.
  const float carriedY = ownWheelY + (hostView_->position.y - ownPosition.y);
  const float wheelY = (carriedY + hostView_->position.y - 0.3f + 12.0f / 640.0f) / 2.0f;
  EXPECT_NEAR(hostView_->wheels[2].position.y, wheelY, 1e-5f);
  EXPECT_NEAR(hostView_->wheels[2].travel, wheelY - hostView_->position.y + 0.3f, 1e-5f);
  // The older two were dropped with it: nothing more waits.
  HostReceives(ClockForOffset(-500));
  EXPECT_EQ(hostView_->packetState, 0);
  // The same state again (resent with its clock unchanged) is ignored.
  ClientSends(1500, clocks[2]);
  HostReceives(ClockForOffset(-500));
  EXPECT_EQ(hostView_->packetState, 0);
}

TEST_F(CarStateExchangeTest, APositiveOffsetExtrapolatesUpToOneSecond) {
  const struct {
    int32_t offset;
    int32_t used;
  } rows[] = {{-300, 0}, {0, 0}, {140, 140}, {700, 700}, {5000, 1000}, {100000, 1000}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.offset);
    host_.layer.Reset();
    hostView_ = NewCar(kClientCar, 4, Vec3{310.0f, 21.0f, 395.0f});
    Drive(*hostView_, 2.0f);
    host_.newest[kClientCar] = 0;
    Drive(*clientOwn_, 1.0f);
    ClientSends(clientOwn_->lastSendTime + 100, 7000 + clientOwn_->lastSendTime);
    const Vec3 mean = Mean(hostView_->position, clientOwn_->position);
    const Vec3 velocity = Mean(hostView_->velocity, clientOwn_->velocity);
    const int32_t clock = hostView_->physicsClock;
    HostReceives(ClockForOffset(row.offset));
    HostApplies();
    const float steps = static_cast<float>(row.used) / 14.0f;
    ExpectVec(hostView_->position, Sum(mean, Scaled(velocity, steps)), "position");
    EXPECT_EQ(hostView_->physicsClock, clock + row.used);
  }
}

TEST_F(CarStateExchangeTest, TheHostHoldsACarThatTouchedItsCar) {
  Drive(*clientOwn_, 1.0f);
  const struct {
    uint8_t touches;       // collisionPartners at the host's send
    uint8_t packetState;   // at the host's next frame start
    bool toOwnDriver;
  } frames[] = {
      {0x00, 0x80, false},
      {0x01, 0x80, true},   // touches the host's car: 400 ms, less this send's 100
      {0x00, 0x81, false},  // 200 left
      {0x04, 0x81, true},   // touches car 2: no new hold, but to its driver; 100 left
      {0x00, 0x81, false},  // 0 left
      {0x00, 0x81, false},  // still held at 0; -100 after this send: over
      {0x00, 0x80, false},
      {0x00, 0x80, false},
  };
  int32_t now = 10000;
  for (const auto& frame : frames) {
    SCOPED_TRACE(now);
    ClientSends(now, now + 3);
    clientOwn_->wheels[0].spin += 0.1f;
    const Vec3 before = hostView_->position;
    HostReceives(ClockForOffset(-100));
    EXPECT_EQ(hostView_->packetState, frame.packetState);
    HostApplies();
    if (frame.packetState == 0x81) {
      ExpectVec(hostView_->position, before, "the host's pose stays");
    } else {
      EXPECT_NE(hostView_->position.x, before.x);
    }
    EXPECT_EQ(hostView_->netDriveTorque, 500.0f);
    hostView_->now = now;
    hostView_->collisionPartners = frame.touches;
    const size_t waiting = memory_.Waiting(client_.socket);
    On(host_, [&] { hostView_->SendState(0); });
    EXPECT_EQ(memory_.Waiting(client_.socket), waiting + (frame.toOwnDriver ? 1 : 0));
    now += 100;
  }
}

TEST_F(CarStateExchangeTest, AClientsOwnCarTakesTheHostsPoseButKeepsItsDrivetrain) {
  ASSERT_NO_FATAL_FAILURE(HostSendsTheClientsOwnCar());
  const Vec3 before = clientOwn_->position;
  const float spins[2] = {clientOwn_->wheels[0].spin, clientOwn_->wheels[1].spin};
  EXPECT_EQ(clientOwn_->modelFlags & CAR_MODEL_HOST_PACKET, 0);
  clientOwn_->physicsClock = ClockForOffset(-50);
  On(client_, [&] {
    clientOwn_->ReceiveState(1);
    EXPECT_EQ(clientOwn_->packetState, 0x82);
    clientOwn_->ApplyRemoteState();
  });
  EXPECT_NE(clientOwn_->modelFlags & CAR_MODEL_HOST_PACKET, 0);
  ExpectVec(clientOwn_->position, Mean(before, hostView_->position), "position");
  EXPECT_EQ(clientOwn_->wheels[0].spin, spins[0]);
  EXPECT_EQ(clientOwn_->wheels[1].spin, spins[1]);
  EXPECT_EQ(clientOwn_->netDriveTorque, 500.0f);
  EXPECT_EQ(clientOwn_->steer, 0.125f);
  // The client's later states carry the host's flag its buffer kept.
  ClientSends(6000, 6000);
  ASSERT_EQ(memory_.Waiting(host_.socket), 1u);
  EXPECT_EQ(memory_.Queue(host_.socket).front().bytes[CAR_STATE_FLAGS], CAR_STATE_FROM_HOST);
}

// The host's version of a client's own car lags as any state does, but the
// own car's clock is the race's: it steps on from there.
TEST_F(CarStateExchangeTest, AClientsOwnCarKeepsItsClockUnderALaggingHostState) {
  ASSERT_NO_FATAL_FAILURE(HostSendsTheClientsOwnCar());
  clientOwn_->isLocal = 1;  // car 0 of the client's list
  clientOwn_->physicsClock = ClockForOffset(300);
  const int32_t clock = clientOwn_->physicsClock;
  On(client_, [&] {
    clientOwn_->ReceiveState(1);
    clientOwn_->ApplyRemoteState();
  });
  EXPECT_EQ(clientOwn_->physicsClock, clock);
}

TEST_F(CarStateExchangeTest, ACarWithMoreWheelsExchangesTheFirstFour) {
  clientOwn_ = NewCar(kClientCar, 6, Vec3{312.0f, 21.5f, 393.0f});
  hostView_ = NewCar(kClientCar, 6, Vec3{310.0f, 21.0f, 395.0f});
  Drive(*clientOwn_, 1.0f);
  ClientSends(1000, 1000);
  const Vec3 rearWheel = hostView_->wheels[5].position;
  const Vec3 before = hostView_->position;
  const float rearSpin = hostView_->wheels[5].spin;
  HostReceives(ClockForOffset(-100));
  HostApplies();
  EXPECT_FLOAT_EQ(hostView_->wheels[3].spin, clientOwn_->wheels[3].spin);
  EXPECT_EQ(hostView_->wheels[5].spin, rearSpin);
  // The sixth wheel takes nothing of the state, but goes along with its body.
  const Vec3 carried = Sum(rearWheel, Difference(hostView_->position, before));
  ExpectVec(hostView_->wheels[5].position, carried, "the sixth wheel keeps its place under the body");
  ExpectVec(hostView_->wheels[5].prevPosition, Difference(carried, hostView_->wheels[5].velocity),
            "and moves on from it");
}

// A state far from where this machine has the car (a second of lost states,
// or a client whose race starts after the host's car has driven off), turned
// a quarter round and a second ahead: the body goes halfway and on, and
// every wheel stays under it, halfway between where it sat on its mount and
// where the received travel puts it. A wheel left where it stood in the
// world would hang a quarter of the jump (the sixth: all of it) off its
// mount, and the next steps' suspension would throw the car to NaN.
TEST_F(CarStateExchangeTest, AFarStateKeepsEveryWheelUnderItsBody) {
  clientOwn_ = NewCar(kClientCar, 6, Vec3{370.0f, 12.0f, 430.0f});
  hostView_ = NewCar(kClientCar, 6, Vec3{310.0f, 21.0f, 395.0f});
  Drive(*clientOwn_, 2.0f);
  // The sender's car turned a quarter round about the vertical.
  clientOwn_->axisX.Set(0.0f, 0.0f, -1.0f);
  clientOwn_->axisZ.Set(1.0f, 0.0f, 0.0f);
  for (int j = 0; j < 6; ++j) {
    Wheel& wheel = hostView_->wheels[j];
    wheel.travel = 0.05f;
    wheel.position.y += wheel.travel;
  }
  ClientSends(1000, 1000);
  HostReceives(ClockForOffset(CAR_STATE_OFFSET_LIMIT_MS));
  HostApplies();
  const CarPhysics& car = *hostView_;
  ASSERT_GT(Difference(car.position, Vec3{310.0f, 21.0f, 395.0f}).Length(), 30.0f) << "a long jump";
  for (int j = 0; j < 6; ++j) {
    SCOPED_TRACE(j);
    const Wheel& wheel = car.wheels[j];
    Vec3 mount;
    car.BodyToWorld(&mount, wheel.mount);
    mount.Add(car.position);
    // Travel of 0.05 before, 0.00 to 0.03 received: a few hundredths off the mount.
    const Vec3 offMount = Difference(wheel.position, mount);
    EXPECT_LT(offMount.Length(), 0.1f);
    EXPECT_NEAR(offMount.Dot(car.axisY), wheel.travel, 1e-4f);
  }
}

// The car stands on one side of a ridge, the received state on the other:
// halfway between them lies inside the ridge. The car is lifted to the
// lower of the two heights above the ground (here both 0.4), wheels with it;
// a buried car had its wheels thrown out by their whole depth in its next
// step, and its pose turned NaN.
TEST_F(CarStateExchangeTest, AStateAcrossARidgeLeavesTheCarAboveTheGround) {
  // A ridge along z, its crest at x = 340 (cell 113), 0.875 units higher per cell.
  std::vector<uint8_t> heights(GROUND_GRID_SIZE * GROUND_GRID_SIZE);
  for (int j = 0; j < GROUND_GRID_SIZE; ++j) {
    for (int i = 0; i < GROUND_GRID_SIZE; ++i) {
      heights[j * GROUND_GRID_SIZE + i] = static_cast<uint8_t>(std::max(0, 200 - 4 * std::abs(i - 113)));
    }
  }
  uint8_t* const savedHeights = gGroundHeights;
  gGroundHeights = heights.data();
  const auto onGround = [](float x, float z) { return Vec3{x, GroundHeightAt(x, z) + 0.4f, z}; };
  hostView_ = NewCar(kClientCar, 4, onGround(322.0f, 395.0f));
  clientOwn_ = NewCar(kClientCar, 4, onGround(358.0f, 395.0f));
  ClientSends(1000, 1000);
  HostReceives(ClockForOffset(-100));
  HostApplies();
  const Vec3& at = hostView_->position;
  EXPECT_NEAR(at.x, 340.0f, 1e-3f) << "halfway across";
  EXPECT_NEAR(at.y - GroundHeightAt(at.x, at.z), 0.4f, 1e-3f) << "0.4 above the crest, not in it";
  for (int j = 0; j < 4; ++j) {
    Vec3 mount;
    hostView_->BodyToWorld(&mount, hostView_->wheels[j].mount);
    mount.Add(at);
    EXPECT_LT(Difference(hostView_->wheels[j].position, mount).Length(), 0.1f) << "wheel " << j;
  }
  gGroundHeights = savedHeights;
}

TEST_F(CarStateExchangeTest, ImplausibleStatesAreDroppedAndLeaveTheCarAlone) {
  for (const Malformed& row : CarStateMalformedRows(kClient)) {
    SCOPED_TRACE(row.name);
    host_.layer.Reset();
    memory_.Inject(host_.socket, row.from, row.datagram);
    const Vec3 position = hostView_->position;
    const Vec3 axisY = hostView_->axisY;
    const float spin = hostView_->wheels[0].spin;
    HostReceives(ClockForOffset(-100));
    EXPECT_EQ(hostView_->packetState, 0);
    HostApplies();
    EXPECT_EQ(host_.layer.dropCount[row.reason], 1u);
    ExpectVec(hostView_->position, position, "position");
    ExpectVec(hostView_->axisY, axisY, "axis");
    EXPECT_EQ(hostView_->wheels[0].spin, spin);
  }
}

TEST_F(CarStateExchangeTest, ABlendMarksWhereTheCarStoodForTheGateLine) {
  Drive(*clientOwn_, 1.0f);
  ClientSends(1000, 1000);
  const Vec3 before = hostView_->position;
  HostReceives(ClockForOffset(-100));
  HostApplies();
  EXPECT_EQ(hostView_->blendMoved, 1);
  ExpectVec(hostView_->preBlendPosition, before, "where it stood");
}

TEST_F(CarStateExchangeTest, NothingIsExchangedInASingleCarRace) {
  gMultiCar = 0;
  Drive(*clientOwn_, 1.0f);
  clientOwn_->collisionPartners = 3;
  clientOwn_->packetState = 0x80;
  ClientSends(1000, 1000);
  On(client_, [&] { clientOwn_->ReceiveState(1); });
  EXPECT_EQ(memory_.sends, 0);
  EXPECT_EQ(clientOwn_->lastSendTime, 0);
  EXPECT_EQ(clientOwn_->collisionPartners, 3);
  EXPECT_EQ(clientOwn_->packetState, 0x80);
}

}  // namespace
