// A LAN game of the shipped program as two players on one machine play it:
// two Grolvane_gl, each in its own scratch copy of the sample data, on its
// own Xvfb and its own address (the host on 127.0.0.21, announcing to the
// client on 127.0.0.22, both at GROLVANE_NET_PORT), worked by keys typed
// through XTEST with xdotool as ShippedProgramTest does, every step waiting
// for the game's log line (GROLVANE_LOG=1), never on a sleep.
//
// The host opens King Of The Hill from the network menu, steps the frag limit
// down to its lowest (10) and goes on to the lobby; the client searches,
// joins the game it finds and says it is ready; the host starts the race and
// the load puts computer drivers in the two free slots. The mode ends by keys
// alone: every press of the respawn key (Backspace) is a frag, and a person
// whose frags reach the limit is out of the game and sees the results. One
// case puts the host out first, the other the client: each player's ten
// presses in turn, each waited for on its own machine only (its "Race:
// scores" line, which for the client's frags comes back through the host).
// The results are ranked by frags, fewest first, equal ones in slot order,
// and follow the scores while they show: once both players are out, both
// machines' last tables list the same slots in the same order (the computer
// drivers, then the host, then the client), whoever went out first.
// Both players then leave the results for the menu and the programs end on
// SIGTERM there with exit code 0. Nothing is sent outside 127.0.0.0/8: the
// two addresses are on the loopback and the host announces to the client's
// alone, never to the broadcast address.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ProgramUnderTest.h"
#include "support/SampleDataCopy.h"

namespace {

constexpr int kCursorStepLimit = 70;  // Downs to reach an item: one round of any screen
constexpr int kFragLimit = 10;        // the lowest the lobby allows
constexpr int kResultItemLimit = 4;   // Downs to light an item of the results
constexpr int kTableLimit = 4 * kFragLimit;  // tables built again as the scores change

enum : int {
  SCREEN_MAIN = 0,
  SCREEN_NETWORK = 3,
  SCREEN_HOST = 5,
  SCREEN_JOIN = 6,
  SCREEN_WAITING = 12,
  SCREEN_SETTINGS = 13,
  SCREEN_NET_VEHICLE = 14,
  SCREEN_GAMES_FOUND = 20,
  SCREEN_LOBBY = 21,
};
constexpr int kStartRaceTarget = 126;
constexpr int kStepDownTarget = 250;  // a field's left arrow
constexpr int kFragLimitOption = 63;
constexpr int kPhaseRunning = 0;
constexpr int kResultsLeave = 0;      // the results' Leave item
constexpr int kPlayers = 4;           // two people and two computer drivers

constexpr char kHostAddress[] = "127.0.0.21";
constexpr char kClientAddress[] = "127.0.0.22";
constexpr char kGameName[] = "Trailscout";  // the network game's default name

// The four scores of a "Race: scores" line.
std::optional<std::vector<int>> ScoresOf(const std::string& line) {
  std::vector<int> s(kPlayers);
  if (std::sscanf(line.c_str(), "Race: scores %d %d %d %d", &s[0], &s[1], &s[2], &s[3]) != kPlayers) {
    return std::nullopt;
  }
  return s;
}

// One machine: the game in its data folder on its own X server, and the
// player at its keyboard.
class Machine {
 public:
  explicit Machine(const char* name) : name_(name) {}
  ~Machine() {
    game_.Kill();
    if (logFd_ >= 0) close(logFd_);
  }

  bool Start(const std::string& folder, const std::vector<std::string>& env) {
    display_ = server_.Start();
    if (display_.empty()) return false;
    std::vector<std::string> all = env;
    all.push_back("DISPLAY=" + display_);
    all.push_back("GROLVANE_LOG=1");
    Pipe out;
    // env -C: the game reads its data relative to the folder it starts in.
    if (!game_.Start({"env", "-C", folder, GROLVANE_GAME_PROGRAM}, all, out.write)) return false;
    out.CloseWrite();
    logFd_ = out.read;
    out.read = -1;
    log_ = std::make_unique<GameLog>(logFd_);
    return true;
  }

  GameLog& Log() { return *log_; }
  Child& Game() { return game_; }

  // The main menu first (the window found before it may still be replaced
  // by the display's set-up), then the window gets the keyboard's focus.
  bool ShowsTheMenu() {
    if (!log_->WaitForLine(ScreenLine(SCREEN_MAIN))) return false;
    const std::optional<std::string> found = Tool({"search", "--sync", "--name", "^Grolvane$"});
    if (!found || found->empty()) return false;
    return Tool({"windowfocus", "--sync", found->substr(0, found->find('\n'))}).has_value();
  }

  // A key held about 100 ms; later waits look only at what it caused.
  bool Type(const std::string& key) {
    typed_ = log_->Mark();
    SCOPED_TRACE(name_);
    return Tool({"keydown", key, "sleep", "0.1", "keyup", key}).has_value();
  }
  // The game must see a key up before it reports the next press.
  bool SeenReleased() {
    log_->Rewind(typed_);
    return log_->WaitForLine("Input: keys released");
  }
  std::optional<std::string> WaitForStart(const std::string& start) {
    return log_->WaitForStart(start);
  }

  // Downs until the screen's cursor is on the item that `wanted` takes (the
  // text after "cursor on item "), then Enter; true once the log shows
  // `then` (none: no wait) and the key was seen up.
  bool Take(int screen, const std::function<bool(const std::string&)>& wanted, const std::string& then) {
    const std::string prefix = "FrontEnd: screen " + std::to_string(screen) + " cursor on item ";
    for (int downs = 0; downs < kCursorStepLimit; ++downs) {
      if (!Type("Down")) return false;
      const std::optional<std::string> line = WaitForStart(prefix);
      if (!line || !SeenReleased()) return false;
      if (!wanted(line->substr(prefix.size()))) continue;
      return Type("Return") && (then.empty() || log_->WaitForLine(then)) && SeenReleased();
    }
    ADD_FAILURE() << name_ << ": no such item on screen " << screen;
    return false;
  }
  bool TakeCaption(int screen, const std::string& caption, const std::string& then) {
    return Take(screen, [&caption](const std::string& item) {
      return item.find("\"" + caption + "\"") != std::string::npos;
    }, then);
  }
  bool TakeTarget(int screen, int target, const std::string& then) {
    const std::string mark = "(target " + std::to_string(target) + ")";
    return Take(screen, [&mark](const std::string& item) { return item.find(mark) != std::string::npos; },
                then);
  }

  // One press of the respawn key; true once this machine counts `frags`
  // for `player`.
  bool Respawn(int player, int frags) {
    return Type("BackSpace") && SeesFrags(player, frags) && SeenReleased();
  }
  bool SeesFrags(int player, int frags) {
    return log_
        ->WaitFor("Race: scores with " + std::to_string(frags) + " for player " + std::to_string(player),
                  [player, frags](const std::string& l) {
                    const std::optional<std::vector<int>> s = ScoresOf(l);
                    return s && (*s)[player] == frags;
                  })
        .has_value();
  }

  // The first results table logged after `mark` that ranks the people's
  // final frags: the slot of each row, first place first; empty when none
  // comes. A table is built again for every score that changes while it
  // shows, so earlier ones may rank the scores of before.
  std::vector<int> ResultSlotsWith(size_t mark, const std::vector<int>& people, int frags) {
    log_->Rewind(mark);
    for (int tables = 0; tables < kTableLimit; ++tables) {
      std::vector<int> slots;
      bool final = true;
      for (int row = 0; row < kPlayers; ++row) {
        const std::string start = "Hud: result row " + std::to_string(row) + " slot ";
        const std::optional<std::string> line = WaitForStart(start);
        int slot = -1, score = -1;
        if (!line || std::sscanf(line->c_str() + start.size(), "%d score %d", &slot, &score) != 2) return {};
        slots.push_back(slot);
        for (int person : people) final = final && (slot != person || score == frags);
      }
      if (final) return slots;
    }
    ADD_FAILURE() << name_ << ": no table of the final frags";
    return {};
  }

  // Down until the results light Leave, Enter: the race unloads and the
  // menu shows again.
  bool LeaveTheResults() {
    const std::string lit = "Hud: item " + std::to_string(kResultsLeave) + " lit";
    bool onLeave = false;
    for (int downs = 0; downs < kResultItemLimit && !onLeave; ++downs) {
      if (!Type("Down")) return false;
      const std::optional<std::string> line = WaitForStart("Hud: item ");
      if (!line || !SeenReleased()) return false;
      onLeave = *line == lit;
    }
    if (!onLeave) {
      ADD_FAILURE() << name_ << ": the results never lit Leave";
      return false;
    }
    return Type("Return") && log_->WaitForLine("Engine: Unload") &&
           WaitForStart("FrontEnd: screen ").has_value();
  }

  // SIGTERM on the menu ends the game as its quit does.
  void Quits() {
    ASSERT_TRUE(game_.Signal(SIGTERM));
    const std::optional<int> code = game_.Wait(kStepLimit);
    ASSERT_TRUE(code.has_value()) << name_ << " did not end";
    EXPECT_EQ(*code, 0) << name_;
  }

 private:
  std::optional<std::string> Tool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return RunTool(args, {"DISPLAY=" + display_});
  }

  const char* name_;
  XServer server_;
  std::string display_;
  Child game_;
  int logFd_ = -1;
  std::unique_ptr<GameLog> log_;
  size_t typed_ = 0;  // the log's mark when the last key was typed
};

// The parameter: whether the host goes out first.
class ShippedLanGame : public ::testing::TestWithParam<bool> {
 protected:
  SampleDataCopy hostData_{"lan_host"};
  SampleDataCopy clientData_{"lan_client"};
  Machine host_{"host"};
  Machine client_{"client"};
};

TEST_P(ShippedLanGame, KingOfTheHillThroughTheMenusEndsWithTheSameResultsOnBoth) {
  ASSERT_TRUE(host_.Start(hostData_.Path(),
                          {std::string("GROLVANE_NET_ADDRESS=") + kHostAddress,
                           std::string("GROLVANE_NET_ANNOUNCE=") + kClientAddress}));
  ASSERT_TRUE(client_.Start(clientData_.Path(), {std::string("GROLVANE_NET_ADDRESS=") + kClientAddress}));
  ASSERT_TRUE(host_.ShowsTheMenu());
  ASSERT_TRUE(client_.ShowsTheMenu());

  // The host: King Of The Hill with the lowest frag limit, then the lobby.
  ASSERT_TRUE(host_.TakeCaption(SCREEN_MAIN, "Network game", ScreenLine(SCREEN_NETWORK)));
  ASSERT_TRUE(host_.TakeCaption(SCREEN_NETWORK, "Host a game", ScreenLine(SCREEN_HOST)));
  ASSERT_TRUE(host_.TakeCaption(SCREEN_HOST, "King of the hill", ScreenLine(SCREEN_SETTINGS)));
  const std::string fragsSetTo = "FrontEnd: option " + std::to_string(kFragLimitOption) + " set to ";
  ASSERT_TRUE(host_.Take(SCREEN_SETTINGS, [](const std::string& item) {
    return item.find("(target " + std::to_string(kStepDownTarget) + ")") != std::string::npos &&
           item.find("field \"Frags\"") != std::string::npos;
  }, fragsSetTo + "40"));
  for (int frags = 30; frags >= kFragLimit; frags -= 10) {
    ASSERT_TRUE(host_.Type("Return"));
    ASSERT_TRUE(host_.Log().WaitForLine(fragsSetTo + std::to_string(frags)));
    ASSERT_TRUE(host_.SeenReleased());
  }
  ASSERT_TRUE(host_.TakeTarget(SCREEN_SETTINGS, SCREEN_NET_VEHICLE, ScreenLine(SCREEN_NET_VEHICLE)));
  ASSERT_TRUE(host_.TakeTarget(SCREEN_NET_VEHICLE, SCREEN_LOBBY, ScreenLine(SCREEN_LOBBY)));

  // The client finds the game, joins it and is ready; the host sees it so.
  ASSERT_TRUE(client_.TakeCaption(SCREEN_MAIN, "Network game", ScreenLine(SCREEN_NETWORK)));
  ASSERT_TRUE(client_.TakeCaption(SCREEN_NETWORK, "Join a game", ScreenLine(SCREEN_JOIN)));
  ASSERT_TRUE(client_.TakeTarget(SCREEN_JOIN, SCREEN_GAMES_FOUND, ScreenLine(SCREEN_GAMES_FOUND)));
  ASSERT_TRUE(client_.TakeCaption(SCREEN_GAMES_FOUND, kGameName, ScreenLine(SCREEN_WAITING)));
  ASSERT_TRUE(client_.TakeCaption(SCREEN_WAITING, "Ready or not", ""));
  ASSERT_TRUE(host_.Log().WaitForLine("FrontEnd: lobby of 2, ready 0 1 0 0"));

  // The host starts the race; both run it.
  ASSERT_TRUE(host_.TakeTarget(SCREEN_LOBBY, kStartRaceTarget, "Engine: start the game"));
  ASSERT_TRUE(client_.Log().WaitForLine("Engine: start the game"));
  for (Machine* m : {&host_, &client_}) {
    ASSERT_TRUE(m->Log().WaitForLine("Race: phase " + std::to_string(kPhaseRunning)));
  }

  // Each player's ten presses, one player after the other: the first goes
  // out and shows its results while the other races on, then the second.
  const size_t hostRace = host_.Log().Mark(), clientRace = client_.Log().Mark();
  const bool hostFirst = GetParam();
  for (const int player : {hostFirst ? 0 : 1, hostFirst ? 1 : 0}) {
    Machine& machine = player == 0 ? host_ : client_;
    for (int frags = 1; frags <= kFragLimit; ++frags) ASSERT_TRUE(machine.Respawn(player, frags));
  }
  // Both machines see both players out (each log read again from the
  // race's start: the presses' waits went past these lines).
  host_.Log().Rewind(hostRace);
  ASSERT_TRUE(host_.SeesFrags(1, kFragLimit));
  client_.Log().Rewind(clientRace);
  ASSERT_TRUE(client_.SeesFrags(0, kFragLimit));
  const std::vector<int> hostResults = host_.ResultSlotsWith(hostRace, {0, 1}, kFragLimit);
  const std::vector<int> clientResults = client_.ResultSlotsWith(clientRace, {0, 1}, kFragLimit);

  ASSERT_EQ(hostResults.size(), size_t(kPlayers));
  EXPECT_EQ(clientResults, hostResults);
  // The two people, out with the most frags, last: the host, then the client.
  EXPECT_EQ(std::vector<int>(hostResults.end() - 2, hostResults.end()), (std::vector<int>{0, 1}));

  ASSERT_TRUE(client_.LeaveTheResults());
  ASSERT_TRUE(host_.LeaveTheResults());
  client_.Quits();
  host_.Quits();
}

INSTANTIATE_TEST_SUITE_P(OutFirst, ShippedLanGame, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Host" : "Client");
                         });

}  // namespace
