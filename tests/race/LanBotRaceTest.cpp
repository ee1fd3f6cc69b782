// A LAN rally with computer drivers, each machine a process of its own
// (grolvane_lan_peer): a host on 127.0.0.1 and a client on 127.0.0.2, both
// driven by the scripted human-like driver, race one lap with the host's two
// computer players in the free slots, through 10 % loss with duplicates and
// reordering on both. The scripted drivers are held well below the bots'
// pace, so the bots finish first and the people after them; both machines
// end with the same positions for all four cars. The host's camera follows
// a bot and keeps a frame every 5 s of race time as ai-SSSs.tga in
// GROLVANE_TEST_ARTIFACTS: the bot on the track, through the gates.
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

TEST_F(LanBotRace, BothMachinesEndWithTheSamePositionsForTwoPeopleAndTwoBots) {
  // Paces in km/h on the HUD: the bots lap in about 75 s, the people at
  // these caps in well over 80 s.
  // On the host the cars are listed by player: 0 and 1 the people, 2 and 3
  // the bots.
  std::vector<Peer> peers = {{1, 40.0f, "ai", 2}, {2, 36.0f, ""}};
  Run(&peers, 2);
  if (HasFailure()) return;
  const PeerResults& host = results_[1];
  const PeerResults& client = results_[2];
  ASSERT_EQ(host.players.size(), 4u) << "two people and two bots";
  ASSERT_EQ(client.players.size(), 4u);
  // A bot held up among the other cars (77-86 s a lap in the other runs)
  // may still be on its lap when the first person ends the race: once in
  // six runs one was at 97 s.
  int slowestBotMs = 0, fastestPersonMs = 0, bots = 0, botsFinished = 0;
  for (const auto& [p, seen] : host.players) {
    SCOPED_TRACE("player " + std::to_string(p));
    ASSERT_EQ(client.players.count(p), 1u);
    EXPECT_EQ(client.players.at(p).position, seen.position) << "the same position on both machines";
    EXPECT_EQ(client.players.at(p).laps, seen.laps) << "the host's laps";
    EXPECT_EQ(client.players.at(p).lapMs, seen.lapMs) << "the host's lap time";
    EXPECT_EQ(client.players.at(p).bot, seen.bot);
    if (seen.bot != 0) {
      ++bots;
      if (seen.laps >= 2) {
        ++botsFinished;
        slowestBotMs = std::max(slowestBotMs, seen.lapMs);
      }
    } else if (seen.laps == 2 && (fastestPersonMs == 0 || seen.lapMs < fastestPersonMs)) {
      fastestPersonMs = seen.lapMs;
    }
  }
  EXPECT_EQ(bots, 2);
  ASSERT_GE(botsFinished, 1) << "a bot finished its lap";
  ASSERT_GT(fastestPersonMs, 0) << "a person finished";
  std::printf("slowest bot's lap %d ms, fastest person's %d ms\n", slowestBotMs, fastestPersonMs);
  EXPECT_GE(fastestPersonMs - slowestBotMs, 3000) << "the people's pace 3 s a lap off the bots'";
}

}  // namespace
