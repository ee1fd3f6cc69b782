// The race rules' link to a command channel: commands go out and are resent
// on the program's tick (GetTickCount), which runs on while the cars' clocks
// wait for the start.
// The program's link (ProgramCommandLink) speaks to gCommandChannel; a test
// holding several machines in one process gives each its own channel.
#pragma once

#include "race/GameCommands.h"

class ChannelCommandLink final : public GameCommandLink {
 public:
  explicit ChannelCommandLink(CommandChannel* channel) : channel_(channel) {}

  void Send(const uint8_t* command, int n) override;
  void Pump() override;
  int Read(uint8_t* command, int capacity, int* senderSlot) override;
  void LimitPoints(int32_t pointPostEnd, int32_t catchupPoints) override;
  uint32_t HostHeardAt() override { return channel_->HostHeardAt(); }
  int Unacknowledged() override { return channel_->Unacknowledged(); }

 private:
  CommandChannel* channel_;
};
