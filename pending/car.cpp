// Placeholders for the car object and car list (CarManagger's 23 operations,
// CarManagger::IsReplayBlockFull,
// CarList::Add, CarList::UnloadAll). The placeholder car never asks for a
// physics step.

#include <new>

#include "car/CarManagger.h"
#include "pending/Pending.h"

namespace {

class PendingCar final : public CarManagger {
 public:
  void Init(const char*, ParticleSystem*, int isLocal) override {
    PENDING_NOTICE("car");
    physics.isPlayerCar = isLocal;
  }
  void Unload() override {}
  void BeginFrame() override {}
  void StepPhysics() override {}
  void StepCollisions() override {}
  void StepRules() override {}
  void EndSteps() override {}
  void BeginFrameRemote() override {}
  void StepPhysicsRemote() override {}
  void StepCollisionsRemote() override {}
  void StepRulesRemote() override {}
  void EndStepsRemote() override {}
  void AnimateCarParts() override {}
  void AnimateCoDriver() override {}
  int StepDue() override { return 0; }
  void Render() override {}
  void EndFrame() override {}
  void UpdateCamera() override {}
  int AddPenalty(int points) override { return points; }
  void SetPenalty(int) override {}
  void SetRaceTime(int) override {}
  int GetRaceTime() override { return 0; }
  void StartRace() override {}
};

}  // namespace

Vec3 gEngineSoundPos = {0.0f, 0.0f, 150.0f};
int gStartCountdown = 0;

int CarManagger::IsReplayBlockFull() const { return 0; }

void ReplayEngine::Pause() {}
void ReplayEngine::Resume() {}

CarManagger* CarList::Add(const char* label) {
  if (count < 0 || count >= CARLIST_CAPACITY) return nullptr;
  CarManagger* car = new (std::nothrow) PendingCar();
  if (car != nullptr) cars[count++] = car;
  return car;
}

void CarList::UnloadAll() {
  for (int i = 0; i < count; ++i) {
    cars[i]->Unload();
    delete static_cast<PendingCar*>(cars[i]);
    cars[i] = nullptr;
  }
  count = 0;
}
