// A sound output that plays nothing and records what the manager asks of it:
// each sound made, and every call as a line ("Play 3 loop", "Volume 3 -36"),
// with the play state a real source would have. Tests end a one-shot with
// Finish, as the source reaching its end would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

// What the recorder keeps of one sound; handed out as the opaque handle.
struct RecordedSound {
  int id = 0;  // creation order from 0
  std::vector<uint8_t> pcm;
  PlatformSoundFormat format;
  bool playing = false;
  bool loop = false;
  int position = 0;  // 0 after a rewind; 1 once it has played
  int volume = 0;
  int frequency = 0;
  float x = 0, y = 0, z = 0;
};

class RecordingOutput : public SoundOutput {
 public:
  bool Open() override {
    calls.push_back("Open");
    if (available) ++shares;
    return available;
  }
  void Close() override {
    calls.push_back("Close");
    --shares;
  }
  bool HasReverb() override { return reverbAvailable; }

  PlatformSound* CreateSound(const void* pcm, size_t bytes,
                             const PlatformSoundFormat& format) override {
    if (failCreate) return nullptr;
    auto sound = std::make_unique<RecordedSound>();
    sound->id = static_cast<int>(sounds.size());
    const auto* first = static_cast<const uint8_t*>(pcm);
    sound->pcm.assign(first, first + bytes);
    sound->format = format;
    sound->frequency = format.frequency;
    sounds.push_back(std::move(sound));
    return reinterpret_cast<PlatformSound*>(sounds.back().get());
  }
  void DestroySound(PlatformSound* handle) override {
    RecordedSound* sound = Of(handle);
    Record("Destroy", sound);
    ++destroyed;
  }
  void Play(PlatformSound* handle, bool loop) override {
    RecordedSound* sound = Of(handle);
    Record(loop ? "Play %d loop" : "Play %d", sound);
    sound->loop = loop;
    sound->playing = true;
    sound->position = 1;
  }
  void Stop(PlatformSound* handle) override {
    RecordedSound* sound = Of(handle);
    Record("Stop %d", sound);
    sound->playing = false;
  }
  void Rewind(PlatformSound* handle) override {
    RecordedSound* sound = Of(handle);
    Record("Rewind %d", sound);
    sound->position = 0;
  }
  bool IsPlaying(PlatformSound* handle) override { return Of(handle)->playing; }
  void SetVolume(PlatformSound* handle, int volume) override {
    RecordedSound* sound = Of(handle);
    Record("Volume %d " + std::to_string(volume), sound);
    sound->volume = volume;
  }
  void SetFrequency(PlatformSound* handle, int frequency) override {
    RecordedSound* sound = Of(handle);
    Record("Frequency %d " + std::to_string(frequency), sound);
    sound->frequency = frequency;
  }
  void SetPosition(PlatformSound* handle, float x, float y, float z) override {
    RecordedSound* sound = Of(handle);
    Record("Position %d", sound);
    sound->x = x;
    sound->y = y;
    sound->z = z;
  }
  void SetReverb(const PlatformReverb* reverb) override {
    calls.push_back(reverb != nullptr ? "Reverb room " + std::to_string(reverb->room)
                                      : std::string("Reverb none"));
  }

  // The source of record index i, in creation order.
  RecordedSound& Sound(int i) { return *sounds[size_t(i)]; }
  // A one-shot reached its end.
  void Finish(int i) { sounds[size_t(i)]->playing = false; }
  // The calls since the last Take, emptied.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }

  bool available = true;
  bool reverbAvailable = true;
  bool failCreate = false;
  int shares = 0;
  int destroyed = 0;
  std::vector<std::unique_ptr<RecordedSound>> sounds;
  std::vector<std::string> calls;

 private:
  static RecordedSound* Of(PlatformSound* handle) { return reinterpret_cast<RecordedSound*>(handle); }
  void Record(const std::string& format, RecordedSound* sound) {
    std::string line = format;
    const size_t at = line.find("%d");
    if (at != std::string::npos) line.replace(at, 2, std::to_string(sound->id));
    calls.push_back(line);
  }
};
