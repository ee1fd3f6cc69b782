// The race rules' link to the program's command channel: commands go out
// and are resent on the local car's frame clock.

#include "car/CarManagger.h"
#include "race/GameCommands.h"

namespace {

int32_t LocalFrameClock() {
  return gCarList.count > 0 && gCarList.cars[0] != nullptr ? gCarList.cars[0]->physics.now : 0;
}

class ChannelCommandLink final : public GameCommandLink {
 public:
  void Send(const uint8_t* command, int n) override {
    gCommandChannel.Send(command, n, LocalFrameClock());
  }
  void Pump() override { gCommandChannel.Pump(LocalFrameClock()); }
  int Read(uint8_t* command, int capacity, int* senderSlot) override {
    ReceivedCommand received;
    if (!gCommandChannel.Read(&received)) return 0;
    for (int i = 0; i < received.n && i < capacity && i < COMMAND_MAX_BYTES; ++i) {
      command[i] = received.bytes[i];
    }
    *senderSlot = received.sender;
    return received.n;
  }
  void LimitPoints(int32_t pointPostEnd, int32_t catchupPoints) override {
    gCommandChannel.limits.pointPostEnd = pointPostEnd;
    gCommandChannel.limits.catchupPoints = catchupPoints;
  }
};

}  // namespace

GameCommandLink& ProgramCommandLink() {
  static ChannelCommandLink link;
  return link;
}
