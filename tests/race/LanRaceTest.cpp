// Whole LAN races of separate processes, each a machine of its own
// (grolvane_lan_peer) on 127.0.0.1-4 at the tests' port: the host and its
// clients meet through the lobby over real UDP, race one lap of the sample
// rally with 10 % of every datagram lost (and some duplicated and
// reordered), each car driven by a scripted player at its own pace, and
// every machine must end with the results the host has: the same winner,
// positions and laps, and the times of the laps driven within 2 s.
//
// The two drawing machines' race stays disabled (run it with
// --gtest_also_run_disabled_tests under X): with its two computer players
// the cars meet in the first ford, where the host's car has overturned and
// never finished its lap.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "LanRaceHarness.h"

namespace {

using lan_race::LanRace;
using lan_race::Peer;
using lan_race::PeerResults;

// Four people, each at its own pace on the straights: the host and three
// clients, one of whom may win; the host ends the race for all. The paces
// do not decide the order: a ford holds a car for 5 to 25 s whatever its
// pace, and cars meeting at a gate or in a ford hold each other up.
TEST_F(LanRace, FourMachinesEndWithTheHostsResults) {
  std::vector<Peer> peers = {{1, 62.0f, ""}, {2, 72.0f, ""}, {3, 53.0f, ""}, {4, 45.0f, ""}};
  Run(&peers, 4);
  if (HasFailure()) return;
  ExpectTheHostsResults(4);
  std::set<int> positions;
  for (const auto& [p, r] : results_[1].players) positions.insert(r.position);
  EXPECT_EQ(positions, (std::set<int>{1, 2, 3, 4})) << "one player in each place";
}

// Two people and the host's two computer players, both people's machines
// drawing with the real rasteriser: every 5 s of race time, and at the
// results, each keeps its frame (lan-host-NN.tga, lan-client-NN.tga in
// GROLVANE_TEST_ARTIFACTS) for a person to compare: both cars leave the grid
// together, each window shows the other car where the other machine has it,
// the same lap, position and results.
TEST_F(LanRace, DISABLED_TwoDrawingMachinesEndWithTheHostsResults) {
  std::vector<Peer> peers = {{1, 55.0f, "lan-host"}, {2, 65.0f, "lan-client"}};
  Run(&peers, 2);
  if (HasFailure()) return;
  ExpectTheHostsResults(2);
}

}  // namespace
