// The network end of the race rules' recording doubles, for tests that link
// no network code: the command link records the id of every command sent
// ("net.send 26"), the channel's reset is recorded ("commands.Reset") and the
// link and the lobby record are empty.
#include "RulesDoubles.h"
#include "race/GameCommands.h"
#include "race/net/NetLink.h"

using rulestest::calls;

namespace {
class RecordingCommandLink final : public GameCommandLink {
 public:
  void Send(const uint8_t* command, int) override {
    calls.push_back("net.send " + std::to_string(command[0]));
  }
  void Pump() override {}
  int Read(uint8_t*, int, int*) override { return 0; }
};
}  // namespace
GameCommandLink& ProgramCommandLink() {
  static RecordingCommandLink link;
  return link;
}

void ResetCommandChannel() { calls.push_back("commands.Reset"); }
NetLink::NetLink() = default;
NetLink::~NetLink() = default;
serverinfo gNetGameInfo;
