// Placeholders for the sound manager (SoundManager).

#include "audio/SoundManager.h"
#include "pending/Pending.h"

SoundManager::SoundManager() = default;
SoundManager::~SoundManager() = default;
void SoundManager::Init(const char* folder, SoundSet set) { PENDING_NOTICE("sound"); }
void SoundManager::UnloadSounds() {}
void SoundManager::ReapVoices() {}
void SoundManager::CommitVoices() {}
void SoundManager::StopAll() {}
void SoundManager::Play(int, int, int, float, float, float, int, float) {}
void SoundManager::Stop(int, int) {}
void SoundManager::Update(int, int, int, float) {}
void SoundManager::Update3D(int, int, float, float, float, int, float) {}
