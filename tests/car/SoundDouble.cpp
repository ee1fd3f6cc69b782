#include "SoundDouble.h"

#include "audio/SoundManager.h"

namespace sounddouble {

std::vector<std::string> calls;
std::function<void(const std::string&)> sink;

namespace {

void Record(const std::string& call) {
  if (sink) {
    sink(call);
  } else {
    calls.push_back(call);
  }
}

}  // namespace
}  // namespace sounddouble

int gCdMusicEnabled = 0;
SoundManager::SoundManager() = default;
SoundManager::~SoundManager() = default;
void SoundManager::Init(const char*, SoundSet) {}
void SoundManager::UnloadSounds() {}
void SoundManager::ReapVoices() {}
void SoundManager::CommitVoices() {}
void SoundManager::StopAll() { sounddouble::Record("stopall"); }
void SoundManager::Play(int sound, int, int, float, float, float, int, float) {
  sounddouble::Record("play" + std::to_string(sound));
}
void SoundManager::Stop(int sound, int) { sounddouble::Record("stop" + std::to_string(sound)); }
void SoundManager::Update(int, int, int, float) {}
void SoundManager::Update3D(int, int, float, float, float, int, float) {}
CdPlayer::CdPlayer() = default;
CdPlayer::~CdPlayer() = default;
int CdPlayer::Update() { return 0; }
// The front end's constructor and destructor open and close the drive.
int CdPlayer::Open() { return 0; }
int CdPlayer::Close() { return 1; }
