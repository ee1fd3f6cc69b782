// The car state exchange of a network race. Every machine simulates every
// car; each sends the states of the cars it answers for (the host: all of
// them, a client: its own) and blends the states it receives halfway into
// its own simulation instead of snapping to them.
//
// Per frame: ReceiveState of the own car, then of the others (frame start);
// ApplyRemoteState in the first step's car-versus-car stage; SendState of the
// own car, then of the others (frame end). Time stamps are physics clocks
// (GetTickCount milliseconds) compared wrap-safe; 0 stands for none yet.

#include <algorithm>
#include <cstdint>

#include "core/Engine.h"
#include "core/GameConfig.h"
#include "physics/CarPhysics.h"
#include "physics/CarStatePacket.h"
#include "platform/Platform.h"
#include "race/net/NetMessageLayer.h"
#include "terrain/GroundMap.h"

namespace {

// packetState bits.
enum : uint8_t {
  STATE_KEEP_POSE = 0x01,        // take nothing of the pose, motion and wheel travel
  STATE_KEEP_DRIVETRAIN = 0x02,  // take no wheel spins, torques or steering
  STATE_WAITING = 0x80,          // packetSlot holds a state to apply
};

// NetMessageLayer::SendCarState's bit for "to every client, the car's own
// driver too".
constexpr int kToEveryClient = 0x100;
// collisionPartners bits: the host's car, and any of the four cars.
constexpr uint8_t kTouchedHostCar = 0x01;
constexpr uint8_t kTouchedAnyCar = 0x0F;

// Whether time is after reference; a reference of 0 is none yet.
bool After(int32_t time, int32_t reference) {
  return reference == 0 ||
         TickDiff(static_cast<uint32_t>(time), static_cast<uint32_t>(reference)) > 0;
}

Vec3 Halfway(const Vec3& a, const Vec3& b) {
  Vec3 mean = Sum(a, b);
  mean.DivideBy(2.0f);
  return mean;
}

bool ValidPlayer(int32_t id) { return id >= 0 && id < CAR_NET_PLAYER_LIMIT; }

// Height above the ground map at the point; 0 without a map.
float Clearance(const Vec3& at) {
  return gGroundHeights != nullptr ? at.y - GroundHeightAt(at.x, at.z) : 0.0f;
}

}  // namespace

void CarPhysics::PackState(CarStatePacket* packet) const {
  const uint8_t flags = packet->Flags();
  *packet = CarStatePacket{};
  packet->SetFlags(flags);
  packet->SetPosition(position);
  packet->SetVelocity(velocity);
  packet->SetAngularVelocity(angularVelocity);
  packet->SetOrientation(axisX, axisY, axisZ);
  packet->SetPlayerId(0);
  packet->SetTime(physicsClock);
  const int32_t sent = std::min<int32_t>(wheelCount, CAR_STATE_WHEELS);
  for (int32_t j = 0; j < sent; ++j) {
    packet->SetWheelA(j, wheels[j].travel, wheels[j].mountHeight, CAR_STATE_TRAVEL_STEP);
    packet->SetWheelB(j, wheels[j].spin);
  }
  packet->SetEngine(netDriveTorque, netDragTorque, netBrakeTorque, steer);
}

void CarPhysics::SendState(int isLocalCar) {
  if (gMultiCar == 0 || frozen != 0 || !ValidPlayer(netId)) return;
  if (lastSendTime != 0 &&
      TickDiff(static_cast<uint32_t>(now), static_cast<uint32_t>(lastSendTime)) <
          CAR_STATE_SEND_INTERVAL_MS) {
    return;
  }
  if (gGameConfig.isHost != 0) {
    int32_t target = netId;
    if (isLocalCar == 0) {
      if ((collisionPartners & kTouchedHostCar) != 0) collisionHold = CAR_STATE_COLLISION_HOLD_MS;
      // While it touches cars, the host's version goes to its driver too.
      if ((collisionPartners & kTouchedAnyCar) != 0) target |= kToEveryClient;
    }
    PackState(&gPacketBuffer);
    gPacketBuffer.SetFlags(gPacketBuffer.Flags() | CAR_STATE_FROM_HOST);
    gCarStateLayer->SendCarState(true, target, gPacketBuffer.bytes);
  } else if (isLocalCar != 0) {
    PackState(&gPacketBuffer);
    gCarStateLayer->SendCarState(false, netId, gPacketBuffer.bytes);
  }
  // The first send has no interval before it. The hold is over once
  // negative; it stops at -1 instead of counting down without end.
  const int32_t interval =
      lastSendTime != 0 ? TickDiff(static_cast<uint32_t>(now), static_cast<uint32_t>(lastSendTime))
                        : 0;
  collisionHold = static_cast<int32_t>(
      std::max<int64_t>(static_cast<int64_t>(collisionHold) - interval, -1));
  lastSendTime = now;
}

void CarPhysics::ReceiveState(int isLocalCar) {
  if (gMultiCar == 0) return;
  packetState = 0;
  collisionPass = 0;
  if (frozen != 0) return;
  lastPartners = collisionPartners;
  collisionPartners = 0;
  if (!ValidPlayer(netId)) return;
  const bool host = gGameConfig.isHost != 0;
  if (host) gPacketBuffer.SetFlags(0);
  if (host && isLocalCar != 0) {
    gReceiveClock = physicsClock;
    return;
  }
  // The host reads its clients' states, a client the host's.
  const bool received = gCarStateLayer->ReceiveCarState(!host, netId, gPacketBuffer.bytes) != 0;
  const int32_t time = gPacketBuffer.Time();
  const bool newest = received && After(time, gNewestPacketStamp[netId]);
  uint8_t state = 0;
  if (host) {
    if (!newest) return;
    if (collisionHold >= 0) {
      // The host's collision result stands: only the drivetrain is taken,
      // and the player's newest stamp stays, so later states still count.
      state = STATE_KEEP_POSE;
    } else {
      gNewestPacketStamp[netId] = time;
    }
  } else if (newest) {
    gNewestPacketStamp[netId] = time;
    // The host's version of the own car: its pose, not its drivetrain.
    if (isLocalCar != 0) state = STATE_KEEP_DRIVETRAIN;
  }
  if (newest) {
    packetState = state;
    if (packetSlot != nullptr && After(time, lastPacketTime)) {
      packetState |= STATE_WAITING;
      *packetSlot = gPacketBuffer;
    }
  }
  if (!host && isLocalCar != 0) {
    // The flags of whatever the shared buffer holds, as every client reads them.
    if ((gPacketBuffer.Flags() & CAR_STATE_FROM_HOST) != 0) modelFlags |= CAR_MODEL_HOST_PACKET;
    gReceiveClock = physicsClock;
  }
}

void CarPhysics::ApplyRemoteState() {
  if ((packetState & STATE_WAITING) == 0 || packetSlot == nullptr || !ValidPlayer(netId)) return;
  const CarStatePacket& packet = *packetSlot;
  gCarStateLayer->UpdateClockOffset(netId, static_cast<uint32_t>(gReceiveClock));
  const int32_t offset = std::min(gCarStateLayer->ClockOffset(netId), CAR_STATE_OFFSET_LIMIT_MS);
  // The steps the received state lags behind, to extrapolate over.
  const float lagSteps =
      offset > 0 && stepMs > 0 ? static_cast<float>(offset) / static_cast<float>(stepMs) : 0.0f;
  // Another machine's car has now been stepped over the lag. The own car's
  // clock is the race's: moved on, the car stood without steps (its
  // player's input lost) for up to a second after each state of it the host
  // sent, and the machine's race clock ran ahead of the others'.
  if (offset > 0 && isLocal == 0) physicsClock += offset;
  const int32_t sentWheels = std::min<int32_t>(wheelCount, CAR_STATE_WHEELS);

  if ((packetState & STATE_KEEP_POSE) == 0) {
    // The body's pose before the blend: each wheel is carried along with it
    // before it goes halfway to where the received travel puts it.
    const Vec3 oldPosition = position, oldX = axisX, oldY = axisY, oldZ = axisZ;
    preBlendPosition = position;
    blendMoved = 1;
    position = Halfway(position, packet.GetPosition());
    placedPosition = position;
    velocity = Halfway(velocity, packet.GetVelocity());
    packet.GetOrientation(&axisX, &axisY, &axisZ);
    angularVelocity = Halfway(angularVelocity, packet.GetAngularVelocity());
    rotationVector = angularVelocity;
    rotationVector.ScaleNormalComponent(axisX, inertiaFactors[0]);
    rotationVector.ScaleNormalComponent(axisY, inertiaFactors[1]);
    rotationVector.ScaleNormalComponent(axisZ, inertiaFactors[2]);
    // Halving from where a wheel stood in the world would leave it a quarter
    // of the body's jump off its mount (a wheel past the sent four the whole
    // jump); after a second of lost states the jump is tens of units, the
    // suspension tears the car apart and its pose turns NaN.
    for (int32_t i = 0; i < wheelCount; ++i) {
      const Vec3 d = Difference(wheels[i].position, oldPosition);
      BodyToWorld(&wheels[i].position, Vec3{d.Dot(oldX), d.Dot(oldY), d.Dot(oldZ)});
      wheels[i].position.Add(position);
    }
    for (int32_t j = 0; j < sentWheels; ++j) {
      Wheel& wheel = wheels[j];
      Vec3 target;
      BodyToWorld(&target, wheel.mount);
      target.Add(position);
      target.Add(Scaled(axisY, packet.GetWheelA(j, wheel.mountHeight, CAR_STATE_TRAVEL_STEP)));
      wheel.position = Halfway(wheel.position, target);
      const Vec3 r = Difference(wheel.position, position);
      Vec3 turning;
      r.CrossTo(&turning, rotationVector);
      Vec3 wheelVelocity = Sum(wheel.velocity, velocity);
      wheelVelocity.Add(turning);
      wheelVelocity.DivideBy(2.0f);
      wheel.velocity = wheelVelocity;
      wheel.travel = r.Dot(axisY) - wheel.mountHeight;
      wheel.prevTravel = (wheel.travel + wheel.prevTravel) / 2.0f;
    }
    Vec3 lead = Scaled(velocity, lagSteps);
    // The halfway point of two places on a crest, or a lead along a slope,
    // can lie under the ground: a car buried there has its wheels thrown
    // out by their whole depth and its pose turns NaN. It keeps at least the
    // lower of its own and the received height above the ground.
    const float lowest = std::min(Clearance(oldPosition), Clearance(packet.GetPosition()));
    const float sunk = lowest - Clearance(Sum(position, lead));
    if (sunk > 0.0f) lead.y += sunk;
    position.Add(lead);
    prevPosition = Difference(position, velocity);
    for (int32_t i = 0; i < wheelCount; ++i) {
      Wheel& wheel = wheels[i];
      wheel.position.Add(lead);
      wheel.prevPosition = Difference(wheel.position, wheel.velocity);
      wheel.prevDrawPosition = wheel.prevPosition;
    }
  }

  // The spins go with the drivetrain values: a client's own car keeps the
  // spins its drivetrain gives while it takes the host's pose.
  if ((packetState & STATE_KEEP_DRIVETRAIN) == 0) {
    for (int32_t j = 0; j < sentWheels; ++j) wheels[j].spin = packet.GetWheelB(j);
    packet.GetEngine(&netDriveTorque, &netDragTorque, &netBrakeTorque, &steer);
  }
  lastPacketTime = packet.Time();
}
