// The whole-race harness of the LAN race tests: each machine a process of
// its own (grolvane_lan_peer) on 127.0.0.N at the tests' port, started with
// its pace, seed and frames, waited for within a limit (a failed peer ends
// the race for all), its output and results read back; and the check that
// every machine ends with the host's results.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

extern char** environ;

namespace lan_race {

// What one machine shows of one player at the end.
struct PlayerResult {
  int position = 0;
  int laps = 0;
  int lapMs = 0;  // the lap's time once driven, else 0
  int bot = 0;
};

struct PeerResults {
  int local = -1;
  std::map<int, PlayerResult> players;  // by player index
  std::string text;                     // the whole file, for the log

  int Winner() const {
    for (const auto& [p, r] : players) {
      if (r.position == 1) return p;
    }
    return -1;
  }
};

inline PeerResults ReadResults(const std::string& path) {
  PeerResults results;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    results.text += line + "\n";
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "local") {
      words >> results.local;
    } else if (key == "player") {
      int p = -1;
      PlayerResult r;
      std::string name;
      words >> p >> name >> r.position >> name >> r.laps >> name >> r.lapMs >> name >> r.bot;
      if (words) results.players[p] = r;
    }
  }
  return results;
}

// One peer process: its arguments, output and results in the scratch folder.
struct Peer {
  int address;
  float speedKmh;
  std::string frames;  // artifact prefix; empty = drawn nowhere
  int camera = -1;     // the car the camera follows; -1 = its own
  bool trace = false;  // a line a second of race time in its output
  int hold = 0;        // race seconds its person waits on the grid
  pid_t pid = -1;
  int status = -1;
  std::string Output(const TempFolder& folder) const { return folder.Path() + "/peer-" + std::to_string(address) + ".out"; }
  std::string Results(const TempFolder& folder) const { return folder.Path() + "/peer-" + std::to_string(address) + ".txt"; }
  // Where a drawing peer has the cars at its frames (grolvane_lan_peer --moments).
  std::string Moments(const TempFolder& folder) const { return folder.Path() + "/peer-" + std::to_string(address) + ".moments"; }
};

class LanRace : public ::testing::Test {
 protected:
  // Starts every peer, waits for all within the limit (killing the rest on
  // failure) and reads their results; every peer's output goes to the log.
  void Run(std::vector<Peer>* peers, int players) {
    for (Peer& peer : *peers) Spawn(&peer, players);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kLimitSeconds);
    int running = static_cast<int>(peers->size());
    while (running > 0 && std::chrono::steady_clock::now() < deadline) {
      running = 0;
      for (Peer& peer : *peers) {
        if (peer.pid < 0) continue;
        if (waitpid(peer.pid, &peer.status, WNOHANG) == peer.pid) {
          peer.pid = -1;
        } else {
          ++running;
        }
      }
      // A failed peer ends the race for all: the others would wait for it.
      bool failed = false;
      for (const Peer& peer : *peers) failed = failed || (peer.pid < 0 && peer.status != 0);
      if (failed) break;
      if (running > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    for (Peer& peer : *peers) {
      if (peer.pid < 0) continue;
      kill(peer.pid, SIGKILL);
      waitpid(peer.pid, &peer.status, 0);
      peer.pid = -1;
      ADD_FAILURE() << "peer " << peer.address << " did not end in time";
    }
    for (const Peer& peer : *peers) {
      const bool ok = WIFEXITED(peer.status) && WEXITSTATUS(peer.status) == 0;
      std::printf("---- peer 127.0.0.%d (%s), status %d\n%s", peer.address, ok ? "ran" : "FAILED", peer.status,
                  ok ? "" : OutputOf(peer).c_str());
      EXPECT_TRUE(ok) << "peer " << peer.address;
      results_[peer.address] = ReadResults(peer.Results(folder_));
      std::printf("%s", results_[peer.address].text.c_str());
    }
  }

  // Every machine shows the host's winner, positions, laps and lap times:
  // the host books them all and tells every client.
  void ExpectTheHostsResults(int players) {
    const PeerResults& host = results_[1];
    ASSERT_EQ(static_cast<int>(host.players.size()), 4) << "four cars on the host";
    ASSERT_NE(host.Winner(), -1);
    EXPECT_EQ(host.players.at(host.Winner()).laps, 2) << "the winner has finished its lap";
    int humans = 0;
    for (const auto& [p, r] : host.players) humans += r.bot == 0 ? 1 : 0;
    EXPECT_EQ(humans, players);
    for (const auto& [address, peer] : results_) {
      SCOPED_TRACE("peer 127.0.0." + std::to_string(address));
      EXPECT_EQ(peer.Winner(), host.Winner());
      ASSERT_EQ(peer.players.size(), host.players.size());
      for (const auto& [p, r] : host.players) {
        ASSERT_EQ(peer.players.count(p), 1u) << "player " << p;
        const PlayerResult& seen = peer.players.at(p);
        EXPECT_EQ(seen.position, r.position) << "player " << p;
        EXPECT_EQ(seen.laps, r.laps) << "player " << p;
        EXPECT_EQ(seen.lapMs, r.lapMs) << "player " << p;
        EXPECT_EQ(seen.bot, r.bot) << "player " << p;
      }
    }
  }

  // Everything the peer printed.
  std::string OutputOf(const Peer& peer) const {
    std::ifstream in(peer.Output(folder_));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TempFolder folder_{"lan_race"};
  std::map<int, PeerResults> results_;  // by address

  static constexpr int kLimitSeconds = 840;

  // Starts one peer of a race of that many people, its output in folder_.
  void Spawn(Peer* peer, int players) {
    const std::string address = std::to_string(peer->address);
    std::vector<std::string> args = {GROLVANE_LAN_PEER, "--address", address, "--players", std::to_string(players),
                                     "--speed", std::to_string(peer->speedKmh), "--seed",
                                     std::to_string(7 * peer->address + 1), "--loss", "10",
                                     "--results", peer->Results(folder_), "--limit", std::to_string(kLimitSeconds - 20)};
    if (!peer->frames.empty()) {
      args.push_back("--frames");
      args.push_back(peer->frames);
      args.push_back("--moments");
      args.push_back(peer->Moments(folder_));
    }
    if (peer->hold > 0) {
      args.push_back("--hold");
      args.push_back(std::to_string(peer->hold));
    }
    if (peer->trace) {
      args.push_back("--trace");
      args.push_back("1");
    }
    if (peer->camera >= 0) {
      args.push_back("--camera");
      args.push_back(std::to_string(peer->camera));
    }
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = peer->Output(folder_);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int error = posix_spawn(&peer->pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
      peer->pid = -1;
      ADD_FAILURE() << "cannot start " << argv[0] << ": " << error;
    }
  }
};

}  // namespace lan_race
