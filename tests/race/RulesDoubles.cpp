#include "RulesDoubles.h"

#include <cstdio>

#include "car/GosthCar.h"
#include "hud/Hud.h"
#include "physics/BoxCar.h"
#include "race/GameCommands.h"
#include "race/GameLogic.h"
#include "race/RaceSound.h"
#include "race/net/NetLink.h"

namespace rulestest {

std::vector<std::string> calls;
int liveHuds = 0;
int32_t hudChoice = 255;

std::vector<std::string> CallsStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& call : calls) {
    if (call.compare(0, prefix.size(), prefix) == 0) out.push_back(call);
  }
  return out;
}

RulesCar::RulesCar() {
  cartest::BuildBoxCar(physics, 2.0f, 0.6f, 0.9f, 4);
  physics.SetOwnerCar(this);
  physics.isLocal = 1;
  physics.roofClearance = 1.0f;  // intact
  isLocal = 1;
}

RulesCar::~RulesCar() { delete hud; }

int RulesCar::AddPenalty(int points) {
  calls.push_back("car.AddPenalty " + std::to_string(points));
  return QuietCar::AddPenalty(points);
}

void RulesCar::StartRace() {
  calls.push_back("car.StartRace");
  QuietCar::StartRace();
}

}  // namespace rulestest

using rulestest::calls;

void RacePlaySound(int sound, int owner, int priority, float x, float y, float z, int frequency,
                   float attenuation) {
  calls.push_back("play " + std::to_string(sound) + " " + std::to_string(owner) + " " +
                  std::to_string(priority) + " " + std::to_string(static_cast<int>(x)) + " " +
                  std::to_string(static_cast<int>(y)) + " " + std::to_string(static_cast<int>(z)) +
                  " " + std::to_string(frequency) + " " +
                  std::to_string(static_cast<int>(attenuation)));
}
void RaceStopSounds() { calls.push_back("stopall"); }

void SpeechPicker::InitNavigator() { calls.push_back("speech.InitNavigator"); }
void SpeechPicker::InitJudge() { calls.push_back("speech.InitJudge"); }
void SpeechPicker::PlayNavigator(int callType, int distanceClass) {
  calls.push_back("navigator " + std::to_string(callType) + " " + std::to_string(distanceClass));
}
void SpeechPicker::QueueJudge(int event) { calls.push_back("judge " + std::to_string(event)); }
void SpeechPicker::PlayJudge() {}

void GosthCar::Load(int enabled) { calls.push_back("ghost.Load " + std::to_string(enabled)); }
void GosthCar::InitRecorder() { calls.push_back("ghost.InitRecorder"); }
void GosthCar::Rewind() { calls.push_back("ghost.Rewind"); }
void GosthCar::Play(int32_t, Vec3*, Matrix4*) {}
void GosthCar::UpdateFade() {}
void GosthCar::Record(int32_t, const Vec3&, const Matrix4&) {}
void GosthCar::Save() { calls.push_back("ghost.Save"); }
void GosthCar::Free() { calls.push_back("ghost.Free"); }

Hud::Hud() {
  ++rulestest::liveHuds;
  calls.push_back("hud.new");
}
Hud::~Hud() {
  --rulestest::liveHuds;
  calls.push_back("hud.delete");
}
void Hud::DrawWrappedText(const char* text, int x, int y, int width) {
  calls.push_back("hud.text " + std::to_string(x) + " " + std::to_string(y) + " " +
                  std::to_string(width) + " " + text);
}

int32_t Hud::Frame(const CarPhysics&, const Vec3&, uint8_t screen) {
  calls.push_back("hud.Frame " + std::to_string(screen));
  return rulestest::hudChoice;
}
void Hud::DrawBigWord(float x, float y, float scale, int word, int32_t timeMs, float alpha) {
  char text[96];
  std::snprintf(text, sizeof text, "hud.word %d %.2f %.2f %.2f %d %.0f", word, x, y, scale, timeMs,
                alpha);
  calls.push_back(text);
}
void AiDriver::LoadConfig(const char*) { calls.push_back("ai.LoadConfig"); }
void AiDriver::ResetTarget(CarManagger*) {}
void AiDriver::Step(CarManagger*) { calls.push_back("ai.Step"); }
void AiDriver::ChooseTargetCar(int, CarManagger*) { calls.push_back("ai.ChooseTargetCar"); }
int AiDriver::ChooseTargetPoint(const CheckpointTracker&, CarManagger*, const GameLogic&) {
  calls.push_back("ai.ChooseTargetPoint");
  return 9;
}
