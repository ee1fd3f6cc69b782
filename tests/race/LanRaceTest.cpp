// Whole LAN races of separate processes, each a machine of its own
// (grolvane_lan_peer) on 127.0.0.1-4 at the tests' port: the host and its
// clients meet through the lobby over real UDP, race one lap of the sample
// rally with 10 % of every datagram lost (and some duplicated and
// reordered), each car driven by a scripted player at its own pace, and
// every machine must end with the results the host has: the same winner,
// positions, laps and lap times. Each machine's frame pace varies (the
// peer's --pace), so a result that hangs on how fast the frames run shows
// in the sanitizer build as in a release build.
//
// Each whole race has the machine to itself (see lan.cmake): a machine
// whose frames stall for seconds misses the datagrams sent meanwhile (a
// client stalled over the host's end never heard of it and raced on alone).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LanRaceHarness.h"

namespace {

using lan_race::LanRace;
using lan_race::Peer;
using lan_race::PeerResults;

// How far one machine may draw another machine's car from where that
// machine has it at the same moment (world units). The state a car is drawn
// from is up to about 0.8 s old at 10 % loss in a sanitised build: a frame of
// the sender (100-450 ms) before it is sent, one of the receiver before it is
// read, one more sender frame for each state lost; at the drivers' racing
// pace (65 km/h on the HUD) a car covers about 9 units a second, measured on
// the peers' own tracks. The halfway blend and the lead over the measured
// lag take part of it back: in three races by hand the other car was drawn
// at most 6.7 units off, away from collisions.
constexpr double kOtherCarTolerance = 8.0;
// The longest frame (ms) over which a machine's own car is interpolated.
constexpr double kLongestFrameMs = 1000.0;

struct Place {
  double x = 0.0, y = 0.0, z = 0.0;
};

double Distance(const Place& a, const Place& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// One drawing machine's moments file (grolvane_lan_peer --moments).
struct Moments {
  struct Frame {
    double wallMs = 0.0;            // the shared clock at the frame's cars
    std::map<int, Place> cars;      // by player, as drawn in the frame
  };
  std::map<int, Frame> frames;      // by race second
  std::map<double, Place> track;    // the own car as drawn, by the shared clock

  // Whether a frame longer than kLongestFrameMs ended within the second
  // before the moment: this machine has then stepped the other cars over
  // that frame on their last states alone, and the states after it have not
  // yet blended them back to where their machines have them.
  bool BlindBefore(double wallMs) const {
    for (auto it = track.lower_bound(wallMs - 1000.0); it != track.end() && it->first <= wallMs; ++it) {
      if (it != track.begin() && it->first - std::prev(it)->first > kLongestFrameMs) return true;
    }
    return false;
  }

  // The longest frame (ms) of this machine's race.
  double LongestFrameMs() const {
    double longest = 0.0;
    for (auto it = track.begin(); it != track.end() && std::next(it) != track.end(); ++it) {
      longest = std::max(longest, std::next(it)->first - it->first);
    }
    return longest;
  }

  // The own car at the moment, between the two frames around it; false
  // outside the track or inside a frame longer than kLongestFrameMs, where
  // this machine sent no state and where its car was is not known until the
  // next frame's catch-up.
  bool OwnCarAt(double wallMs, Place* at) const {
    const auto after = track.lower_bound(wallMs);
    if (after == track.end() || after == track.begin()) return false;
    const auto before = std::prev(after);
    if (after->first - before->first > kLongestFrameMs) return false;
    const double t = (wallMs - before->first) / (after->first - before->first);
    const Place& a = before->second;
    const Place& b = after->second;
    *at = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    return true;
  }
};

// A distance for the pairs' table; negative = not compared.
std::string Units(double distance) {
  if (distance < 0.0) return "       -";
  char text[32];
  std::snprintf(text, sizeof text, "%8.2f", distance);
  return text;
}

Moments ReadMoments(const std::string& path) {
  Moments moments;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "moment") {
      int seconds = 0, raceMs = 0, count = 0;
      Moments::Frame frame;
      words >> seconds >> frame.wallMs >> raceMs >> count;
      for (int i = 0; i < count && words; ++i) {
        int player = -1;
        Place at;
        words >> player >> at.x >> at.y >> at.z;
        frame.cars[player] = at;
      }
      if (words) moments.frames[seconds] = frame;
    } else if (key == "track") {
      double wallMs = 0.0;
      int raceMs = 0;
      Place at;
      words >> wallMs >> raceMs >> at.x >> at.y >> at.z;
      if (words) moments.track[wallMs] = at;
    }
  }
  return moments;
}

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
// drawing with the real rasteriser. Each keeps its frame at every 5 s of its
// own race clock and at the results (lan-host-SSSs.tga, lan-client-SSSs.tga,
// lan-host-results.tga and lan-client-results.tga in
// GROLVANE_TEST_ARTIFACTS), for a person to compare each pair: both cars
// leave the grid together, each window shows the other car where the other
// has it, the same lap, position and results. What the pairs show of the
// other car is checked: at each frame of one machine the other person's car
// is drawn near where that person's own machine draws it at the same moment.
TEST_F(LanRace, TwoDrawingMachinesEndWithTheHostsResults) {
  std::vector<Peer> peers = {{1, 55.0f, "lan-host"}, {2, 65.0f, "lan-client"}};
  Run(&peers, 2);
  if (HasFailure()) return;
  const std::map<int, Moments> moments = {{1, ReadMoments(peers[0].Moments(folder_))},
                                          {2, ReadMoments(peers[1].Moments(folder_))}};
  const double longestFrameMs = std::max(moments.at(1).LongestFrameMs(), moments.at(2).LongestFrameMs());
  std::printf("longest frame %.0f ms\n", longestFrameMs);
  ExpectTheHostsResults(2);
  const std::map<int, int> players = {{1, results_[1].local}, {2, results_[2].local}};
  int compared = 0;
  std::printf("second  host-sees-client  client-sees-host  (units, - where not compared;"
              " client frame - host frame, ms)\n");
  for (const auto& [second, hostFrame] : moments.at(1).frames) {
    const auto clientFrame = moments.at(2).frames.find(second);
    if (clientFrame == moments.at(2).frames.end()) continue;
    double off[2] = {-1.0, -1.0};
    for (int viewer = 1; viewer <= 2; ++viewer) {
      const int other = 3 - viewer;
      const Moments::Frame& frame = viewer == 1 ? hostFrame : clientFrame->second;
      const auto seen = frame.cars.find(players.at(other));
      Place own;
      if (seen == frame.cars.end() || moments.at(viewer).BlindBefore(frame.wallMs) ||
          !moments.at(other).OwnCarAt(frame.wallMs, &own)) {
        continue;
      }
      off[viewer - 1] = Distance(seen->second, own);
      EXPECT_LE(off[viewer - 1], kOtherCarTolerance)
          << "at " << second << " s the machine 127.0.0." << viewer << " draws the other person's car "
          << off[viewer - 1] << " units from where that person's machine has it";
      ++compared;
    }
    std::printf("%4d s  %s  %s  %+8.0f\n", second, Units(off[0]).c_str(), Units(off[1]).c_str(),
                clientFrame->second.wallMs - hostFrame.wallMs);
  }
  EXPECT_GE(compared, 2) << "frames of one moment kept by both machines";
}

}  // namespace
