// The voices: requests by sound index are resolved against 16 voices at
// once, and what changed reaches the output once per frame in CommitVoices.
// A sound owns one source, so it is heard on at most one voice at a time.

#include <cmath>
#include <initializer_list>

#include "audio/SoundManager.h"

namespace {

constexpr float kMaxAttenuation = 10000.0f;  // hundredths of a decibel
constexpr float kMaxCoordinate = 1e7f;       // camera-space units; beyond is a broken position
constexpr int kMinRate = 100;                // Hz, the output's playback range
constexpr int kMaxRate = 200000;
constexpr int kFrequencySlack = 50;          // Hz a running voice may differ before it is resent
constexpr int32_t kFloorAttenuation = 3600;  // master volume 0 leaves every sound here

int ClampRate(int frequency) {
  return frequency < kMinRate ? kMinRate : (frequency > kMaxRate ? kMaxRate : frequency);
}

}  // namespace

bool SoundManager::Usable() const { return initialised_ && gSoundEnabled != 0; }

bool SoundManager::LoadedSound(int sound) const {
  return sound >= 0 && sound < soundCount_ && records_[sound].buffer != nullptr;
}

void SoundManager::SetAttenuation(Voice& voice, float attenuation) {
  // A broken level is the quietest one, never an undefined conversion.
  if (std::isnan(attenuation)) attenuation = kMaxAttenuation;
  attenuation = std::fmax(std::fmin(attenuation, kMaxAttenuation), -kMaxAttenuation);
  voice.attenuation = static_cast<int32_t>(attenuation);
}

void SoundManager::SetPosition(Voice& voice, float x, float y, float z) {
  for (float c : {x, y, z}) {
    if (!(std::fabs(c) <= kMaxCoordinate)) return;  // keeps the last good position
  }
  voice.x = x;
  voice.y = y;
  voice.z = z;
}

void SoundManager::StopVoice(Voice& voice) {
  SoundRecord& record = records_[voice.sound];
  output_->Stop(record.buffer);
  output_->Rewind(record.buffer);
  voice.priority = 0;
  voice.pending = 0;
  record.priority = 0;
}

void SoundManager::Play(int sound, int owner, int priority, float x, float y, float z,
                        int frequency, float attenuation) {
  if (!Usable() || !LoadedSound(sound) || priority == 0) return;
  const uint32_t level = static_cast<uint32_t>(priority);
  SoundRecord& record = records_[sound];
  if (frequency != 0) frequency = ClampRate(frequency);
  const bool followsRate = frequency != 0 && (record.Flag & SOUND_FREQUENCY) != 0;

  // The same owner updates its voice in place, whatever the priority.
  for (Voice& voice : voices_) {
    if (voice.priority == 0 || voice.sound != sound || voice.owner != owner) continue;
    SetAttenuation(voice, attenuation);
    voice.pending |= VOICE_VOLUME;
    if (voice.flags & SOUND_3D) {
      SetPosition(voice, x, y, z);
      voice.pending |= VOICE_POSITION;
    }
    if (followsRate && (voice.frequency < frequency - kFrequencySlack ||
                        voice.frequency > frequency + kFrequencySlack)) {
      voice.frequency = frequency;
      voice.pending |= VOICE_FREQUENCY;
    }
    // A one-shot requested again starts again; a loop just keeps playing.
    if (!(voice.flags & SOUND_LOOP)) voice.pending |= VOICE_RESTART;
    record.priority = voice.priority = level;
    return;
  }
  if (record.priority > level) return;  // another owner plays it higher

  // The voice that last played this sound, else the lowest one that does not loop.
  Voice* chosen = nullptr;
  for (Voice& voice : voices_) {
    if (voice.sound == sound) {
      chosen = &voice;
      break;
    }
  }
  if (chosen == nullptr) {
    for (Voice& voice : voices_) {
      if (voice.flags & SOUND_LOOP) continue;
      if (chosen == nullptr || voice.priority < chosen->priority) chosen = &voice;
    }
    if (chosen == nullptr || chosen->priority > level) return;
  }
  Voice& voice = *chosen;
  if (voice.priority != 0) {
    SoundRecord& previous = records_[voice.sound];
    output_->Stop(previous.buffer);
    // A loop goes on where it was when it gets its voice back.
    if (!(voice.flags & SOUND_LOOP)) output_->Rewind(previous.buffer);
    previous.priority = 0;
  }
  voice.sound = sound;
  voice.owner = owner;
  record.priority = voice.priority = level;
  voice.flags = record.Flag;
  SetAttenuation(voice, attenuation);
  voice.pending = VOICE_PLAY;
  if (followsRate) {
    voice.frequency = frequency;
    voice.pending |= VOICE_FREQUENCY;
  } else {
    voice.frequency = record.Frequency;
  }
  if (voice.flags & SOUND_3D) {
    SetPosition(voice, x, y, z);
    voice.pending |= VOICE_POSITION;
  }
}

void SoundManager::Stop(int sound, int owner) {
  if (!Usable() || !LoadedSound(sound)) return;
  for (Voice& voice : voices_) {
    if (voice.priority != 0 && voice.sound == sound && voice.owner == owner) StopVoice(voice);
  }
}

void SoundManager::StopAll() {
  if (!Usable()) return;
  for (Voice& voice : voices_) {
    if (LoadedSound(voice.sound)) StopVoice(voice);
  }
}

void SoundManager::ApplyUpdate(int sound, int owner, bool move, float x, float y, float z,
                               int frequency, float attenuation) {
  if (!Usable() || !LoadedSound(sound)) return;
  const SoundRecord& record = records_[sound];
  for (Voice& voice : voices_) {
    if (voice.sound != sound || voice.owner != owner) continue;
    voice.pending |= VOICE_VOLUME;
    if (record.Flag & SOUND_FREQUENCY) {
      // MinFrequency wins an inverted range.
      int f = frequency;
      if (f > record.MaxFrequency) f = record.MaxFrequency;
      if (f < record.MinFrequency) f = record.MinFrequency;
      voice.frequency = ClampRate(f);
      voice.pending |= VOICE_FREQUENCY;
    }
    if (move && (record.Flag & SOUND_3D)) {
      SetPosition(voice, x, y, z);
      voice.pending |= VOICE_POSITION;
    }
    SetAttenuation(voice, attenuation);
  }
}

void SoundManager::Update3D(int sound, int owner, float x, float y, float z, int frequency,
                            float attenuation) {
  ApplyUpdate(sound, owner, true, x, y, z, frequency, attenuation);
}

void SoundManager::Update(int sound, int owner, int frequency, float attenuation) {
  ApplyUpdate(sound, owner, false, 0.0f, 0.0f, 0.0f, frequency, attenuation);
}

void SoundManager::ReapVoices() {
  if (!Usable()) return;
  for (Voice& voice : voices_) {
    // A voice whose start is still to be sent has not had its chance to play.
    if (voice.priority == 0 || (voice.pending & (VOICE_PLAY | VOICE_RESTART)) != 0) continue;
    SoundRecord& record = records_[voice.sound];
    if (output_->IsPlaying(record.buffer)) continue;
    voice.priority = 0;
    record.priority = 0;
  }
}

void SoundManager::CommitVoices() {
  if (!Usable()) return;
  float master = masterVolume;
  if (!(master >= 0.0f)) master = 0.0f;
  if (master > 1.0f) master = 1.0f;
  for (Voice& voice : voices_) {
    if (voice.pending == 0 || !LoadedSound(voice.sound)) continue;
    PlatformSound* buffer = records_[voice.sound].buffer;
    const int32_t level = voice.attenuation < 0 ? -voice.attenuation : voice.attenuation;
    const int volume = static_cast<int>(static_cast<float>(kFloorAttenuation - level) * master -
                                        static_cast<float>(kFloorAttenuation));
    if (voice.pending & VOICE_FREQUENCY) output_->SetFrequency(buffer, voice.frequency);
    if (voice.pending & VOICE_VOLUME) output_->SetVolume(buffer, volume);
    if ((voice.pending & VOICE_POSITION) && threeD_) {
      output_->SetPosition(buffer, voice.x, voice.y, voice.z);
    }
    if (voice.pending & (VOICE_PLAY | VOICE_RESTART)) {
      output_->SetVolume(buffer, volume);
      if (voice.pending & VOICE_PLAY) {
        // A fresh start is already at the beginning: a restart asked in the
        // same frame has nothing left to do.
        output_->Play(buffer, (voice.flags & SOUND_LOOP) != 0);
      } else if (output_->IsPlaying(buffer)) {
        output_->Rewind(buffer);
      } else {
        output_->Play(buffer, false);
      }
    }
    voice.pending = 0;
  }
}
