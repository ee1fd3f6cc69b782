#include "StepDoubles.h"

#include "audio/SoundManager.h"
#include "terrain/TerrainObjectManagger.h"

namespace stepdouble {

std::vector<SoundCall> sounds;
int recomputeNormalsCalls = 0;
int replayBlockFull = 0;
std::function<int(int32_t)> stepObject;
std::function<int(int32_t, int)> restObject;
std::vector<std::pair<int32_t, int>> rested;

void Reset() {
  sounds.clear();
  recomputeNormalsCalls = 0;
  replayBlockFull = 0;
  stepObject = nullptr;
  restObject = nullptr;
  rested.clear();
}

std::vector<SoundCall> SoundsOf(int sound) {
  std::vector<SoundCall> out;
  for (const SoundCall& call : sounds) {
    if (call.sound == sound) out.push_back(call);
  }
  return out;
}

Car::Car() {
  cameraBasis[0].Set(1.0f, 0.0f, 0.0f);
  cameraBasis[1].Set(0.0f, 1.0f, 0.0f);
  cameraBasis[2].Set(0.0f, 0.0f, 1.0f);
}

}  // namespace stepdouble

using stepdouble::SoundCall;

void CarManagger::RecomputeCarNormals() { ++stepdouble::recomputeNormalsCalls; }
int CarManagger::IsReplayBlockFull() const { return stepdouble::replayBlockFull; }
void ReplayEngine::Pause() {}
void ReplayEngine::Resume() {}
CarManagger* CarList::Add(const char*) { return nullptr; }
void CarList::UnloadAll() { count = 0; }
Vec3 gEngineSoundPos = {0.0f, 0.0f, 150.0f};
int gStartCountdown = 0;

int gCdMusicEnabled = 0;
// A test of the real sound manager (the mix of a drive) defines
// STEP_DOUBLES_REAL_SOUND and keeps these out.
#ifndef STEP_DOUBLES_REAL_SOUND
SoundManager::SoundManager() = default;
SoundManager::~SoundManager() = default;
void SoundManager::Init(const char*, SoundSet) {}
void SoundManager::UnloadSounds() {}
void SoundManager::ReapVoices() {}
void SoundManager::CommitVoices() {}
void SoundManager::StopAll() {}
void SoundManager::Play(int sound, int, int priority, float x, float y, float z, int frequency,
                        float attenuation) {
  stepdouble::sounds.push_back(SoundCall{true, sound, priority, {x, y, z}, frequency, attenuation});
}
void SoundManager::Stop(int, int) {}
void SoundManager::Update(int, int, int, float) {}
void SoundManager::Update3D(int sound, int, float x, float y, float z, int frequency,
                            float attenuation) {
  stepdouble::sounds.push_back(SoundCall{false, sound, 0, {x, y, z}, frequency, attenuation});
}
#endif
CdPlayer::CdPlayer() = default;
CdPlayer::~CdPlayer() = default;
int CdPlayer::Update() { return 0; }
// The front end's constructor and destructor open and close the drive.
int CdPlayer::Open() { return 0; }
int CdPlayer::Close() { return 1; }

// Defined with the object loader, which these doubles replace.
float* gObjectShadowMap = nullptr;
TerrainObjectManagger::TerrainObjectManagger() = default;
void TerrainObjectManagger::Load(const char*, uint8_t, uint8_t) {}
void TerrainObjectManagger::GenerateShadowVolumes() {}
void TerrainObjectManagger::Unload() {}
void TerrainObjectManagger::Draw() {}
void TerrainObjectManagger::Animate(float) {}
int TerrainObjectManagger::StepObject(int32_t index) {
  return stepdouble::stepObject ? stepdouble::stepObject(index) : 0;
}
int TerrainObjectManagger::RestObject(int32_t index, int mode) {
  stepdouble::rested.emplace_back(index, mode);
  return stepdouble::restObject ? stepdouble::restObject(index, mode) : 1;
}
// The rest of the object motion, which the object stage calls: with no
// object set loaded nothing wakes or moves.
int TerrainObjectManagger::IsObjectType(int32_t, int) { return 0; }
int TerrainObjectManagger::WakeObject(int32_t) { return 0; }
void TerrainObjectManagger::ResetObjects() {}
void TerrainObjectManagger::RestoreSnapshot(int32_t, const Vec3*, const Vec3*, const int32_t*) {}
void TerrainPhysObject::ClearPendingForce() {}
int TerrainPhysObject::Step(TerrainDrawObject*) { return 255; }
void TerrainPhysObject::ApplyImpulse(float, float, float) {}
void TerrainPhysObject::ApplyHit(const Vec3&, const Vec3&) {}
