// A LAN rally with computer drivers, each machine a process of its own
// (grolvane_lan_peer): a host on 127.0.0.1 and a client on 127.0.0.2, both
// driven by the scripted human-like driver, race one lap with the host's two
// computer players in the free slots, through 10 % loss with duplicates and
// reordering on both. The scripted drivers are held well below the bots'
// pace, so both bots finish first, each within half again the scripted
// driver's lap of this rally, and the people after them; both machines end
// with the same positions, laps and lap times for all four cars. The host's
// camera follows a bot and keeps a frame every 5 s of race time as
// ai-SSSs.tga in GROLVANE_TEST_ARTIFACTS: the bot on the track, through the
// gates.
//
// The first human player to finish ends the race on every machine: the
// bots' finish does not, and a machine that never sees a person finish
// races on to its limit. The host draws only the frames it keeps: drawn
// every frame by the software renderer under the sanitizers it fell tens of
// seconds behind, stepped every car blind over that time, and its own car
// overturned and its copy of the client's car missed a gate, so no person
// ever finished there.
//
// The scripted drivers brake through the catch-up after a long drawn frame
// (driven on blind over a 39 s frame of a loaded machine, the host's person
// stood at gate 1 for minutes), and the race has the machine to itself (see
// lan.cmake).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "LanRaceHarness.h"

namespace {

using lan_race::Peer;
using lan_race::PeerResults;

class LanBotRace : public lan_race::LanRace {};

// The scripted driver of the course tests laps this rally in 69.1 s of race
// time (T_h, the first run of AiRallyTest; its two bots 75-78 s with no one
// else driving). Every bot here finishes within 1.5 x T_h, as there;
// lapping that rally again in each run would cost a minute of the host's
// processor under the sanitizers.
constexpr int kScriptedLapMs = 69100;
constexpr int kBotLapLimitMs = kScriptedLapMs * 3 / 2;
constexpr int kPeopleHoldSeconds = 15;

TEST_F(LanBotRace, BothMachinesEndWithTheSamePositionsForTwoPeopleAndTwoBots) {
  // Paces in km/h on the HUD. The first person's finish ends the race, so
  // the people's laps must end beyond the bots' limit. Their caps alone do
  // not hold them there: they run faster than their caps downhill and on
  // the river's ramps, and lapped in 93-113 s at 32 and 30 km/h and in
  // 101-110 s at these caps. Both set off 15 s after the start as well.
  // On the host the cars are listed by player: 0 and 1 the people, 2 and 3
  // the bots.
  // The host traces every car once a second, printed when the race fails:
  // where a bot lost its time.
  std::vector<Peer> peers = {{1, 26.0f, "ai", 2, true, kPeopleHoldSeconds},
                             {2, 24.0f, "", -1, false, kPeopleHoldSeconds}};
  Run(&peers, 2);
  if (HasFailure()) return;
  const PeerResults& host = results_[1];
  const PeerResults& client = results_[2];
  ASSERT_EQ(host.players.size(), 4u) << "two people and two bots";
  ASSERT_EQ(client.players.size(), 4u);
  int slowestBotMs = 0, fastestPersonMs = 0, bots = 0;
  for (const auto& [p, seen] : host.players) {
    SCOPED_TRACE("player " + std::to_string(p));
    ASSERT_EQ(client.players.count(p), 1u);
    EXPECT_EQ(client.players.at(p).position, seen.position) << "the same position on both machines";
    EXPECT_EQ(client.players.at(p).laps, seen.laps) << "the host's laps";
    EXPECT_EQ(client.players.at(p).lapMs, seen.lapMs) << "the host's lap time";
    EXPECT_EQ(client.players.at(p).bot, seen.bot);
    if (seen.bot != 0) {
      ++bots;
      EXPECT_EQ(seen.laps, 2) << "the bot finished its lap";
      EXPECT_GT(seen.lapMs, 0);
      EXPECT_LE(seen.lapMs, kBotLapLimitMs) << "within 1.5 x T_h";
      slowestBotMs = std::max(slowestBotMs, seen.lapMs);
    } else if (seen.laps == 2 && (fastestPersonMs == 0 || seen.lapMs < fastestPersonMs)) {
      fastestPersonMs = seen.lapMs;
    }
  }
  EXPECT_EQ(bots, 2);
  ASSERT_GT(fastestPersonMs, 0) << "a person finished";
  if (HasFailure()) std::printf("---- the host's trace\n%s", OutputOf(peers[0]).c_str());
  std::printf("slowest bot's lap %d ms (limit %d), fastest person's %d ms\n", slowestBotMs, kBotLapLimitMs,
              fastestPersonMs);
  EXPECT_GT(fastestPersonMs, slowestBotMs) << "the people finish after the bots";
  // Every place of a finished bot is ahead of every person's.
  for (const auto& [p, seen] : host.players) {
    if (seen.bot != 0) continue;
    for (const auto& [q, bot] : host.players) {
      if (bot.bot == 0) continue;
      EXPECT_LT(bot.position, seen.position) << "bot " << q << " ahead of person " << p;
    }
  }
}

}  // namespace
