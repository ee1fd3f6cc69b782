// The race rules' link to a command channel, on the program's tick.

#include "race/ChannelCommandLink.h"

#include "platform/Platform.h"

namespace {

// The resend clock. Not a car's clock: those stand still while the machines
// wait for the start, and a client's lost CMD_IM_READY must still be sent
// again then, or the host never starts the race.
int32_t ChannelClock() { return static_cast<int32_t>(GetTickCount()); }

}  // namespace

void ChannelCommandLink::Send(const uint8_t* command, int n) {
  channel_->Send(command, n, ChannelClock());
}

void ChannelCommandLink::Pump() { channel_->Pump(ChannelClock()); }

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
