// The race rules' link to a command channel, on the local car's frame clock.

#include "race/ChannelCommandLink.h"

#include "car/CarManagger.h"

namespace {

int32_t LocalFrameClock() {
  return gCarList.count > 0 && gCarList.cars[0] != nullptr ? gCarList.cars[0]->physics.now : 0;
}

}  // namespace

void ChannelCommandLink::Send(const uint8_t* command, int n) {
  channel_->Send(command, n, LocalFrameClock());
}

void ChannelCommandLink::Pump() { channel_->Pump(LocalFrameClock()); }

int ChannelCommandLink::Read(uint8_t* command, int capacity, int* senderSlot) {
  ReceivedCommand received;
  if (!channel_->Read(&received)) return 0;
  for (int i = 0; i < received.n && i < capacity && i < COMMAND_MAX_BYTES; ++i) {
    command[i] = received.bytes[i];
  }
  *senderSlot = received.sender;
  return received.n;
}

void ChannelCommandLink::LimitPoints(int32_t pointPostEnd, int32_t catchupPoints) {
  channel_->limits.pointPostEnd = pointPostEnd;
  channel_->limits.catchupPoints = catchupPoints;
}

GameCommandLink& ProgramCommandLink() {
  static ChannelCommandLink link(&gCommandChannel);
  return link;
}
