// Recording doubles of what the race rules call outside their own code: the
// announcer, the ghost car, the HUD, the sounds and the computer driver
// (RulesDoubles.cpp), and the command channel (RulesNetDoubles.cpp, for the
// tests that link no network code). Tests of the rules link them in place of
// those groups' real code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/QuietCar.h"

namespace rulestest {

// Every recorded call in order, e.g. "judge 17", "navigator 3 0", "play 22",
// "ghost.Save", "hud.new", "hud.text -240 -230 400 Drive".
extern std::vector<std::string> calls;
// The recorded calls that start with the prefix.
std::vector<std::string> CallsStartingWith(const std::string& prefix);
// Number of Hud objects alive.
extern int liveHuds;
// What the next Hud::Frame calls return (the chosen item; 255 none).
extern int32_t hudChoice;

// A car whose operations record what the rules ask of them; its physics is a
// box hull standing on the test's ground.
class RulesCar final : public QuietCar {
 public:
  RulesCar();
  ~RulesCar();

  void AnimateCarParts() override { calls.push_back("car.AnimateCarParts"); }
  void AnimateCoDriver() override { calls.push_back("car.AnimateCoDriver"); }
  int AddPenalty(int points) override;
  void StartRace() override;
};

}  // namespace rulestest
