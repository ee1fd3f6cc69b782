// The peer program stops where it is on SIGINT or SIGTERM (a person's
// ctrl-C, `timeout`): it ends as after a failure, its sockets closed and its
// copy of the sample data removed, instead of driving on to its own limit.
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "LanRaceHarness.h"

namespace {

using lan_race::Peer;

constexpr auto kStartLimit = std::chrono::seconds(120);  // to its search, under the sanitizers
constexpr auto kStopLimit = std::chrono::seconds(30);
constexpr auto kPoll = std::chrono::milliseconds(100);

bool FileHas(const std::string& path, const std::string& text) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str().find(text) != std::string::npos;
}

// Waits for the process to end within the limit; false (and it is killed)
// when it did not.
bool Ended(pid_t pid, std::chrono::steady_clock::duration limit, int* status) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(kPoll);
  }
  kill(pid, SIGKILL);
  waitpid(pid, status, 0);
  return false;
}

class LanPeerStop : public lan_race::LanRace {};

TEST_F(LanPeerStop, SigintAndSigtermEndAPeerCleanly) {
  // The peers' scratch folders go here, to be seen removed.
  const TempFolder scratch("lan_peer_stop");
  const char* tmp = std::getenv("TMPDIR");
  const std::string previousTmp = tmp != nullptr ? tmp : "";
  setenv("TMPDIR", scratch.Path().c_str(), 1);
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    // A client with no host to find searches until it is stopped.
    Peer peer{2, 60.0f, ""};
    Spawn(&peer, 2);
    ASSERT_GT(peer.pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    bool searching = false;
    int status = 0;
    while (!searching && std::chrono::steady_clock::now() < deadline &&
           waitpid(peer.pid, &status, WNOHANG) == 0) {
      searching = FileHas(peer.Output(folder_), "client: searching");
      if (!searching) std::this_thread::sleep_for(kPoll);
    }
    if (!searching) kill(peer.pid, SIGKILL);
    ASSERT_TRUE(searching) << "the peer did not start its search";
    kill(peer.pid, signal);
    EXPECT_TRUE(Ended(peer.pid, kStopLimit, &status)) << "the peer did not stop";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    EXPECT_TRUE(FileHas(peer.Output(folder_), "lan peer: stopped"));
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path())) << "the peer's copy of the sample data is left";
  }
  if (tmp != nullptr) {
    setenv("TMPDIR", previousTmp.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace
