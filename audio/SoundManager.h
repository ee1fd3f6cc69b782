// Sound sets and voices.
#pragma once

#include "audio/CdPlayer.h"

enum SoundSet : int {
  SOUND_SET_MENU = 0,
  SOUND_SET_LOADING = 1,
  SOUND_SET_RACE = 2,
};

class SoundManager {
 public:
  SoundManager();
  ~SoundManager();

  // Loads the set; folder is the car's sound folder for the race set, else nullptr.
  void Init(const char* folder, SoundSet set);
  void UnloadSounds();
  void ReapVoices();
  void CommitVoices();
  void StopAll();
  // Starts (or updates) the sound for that owner; position in camera space,
  // frequency in Hz (0 = the sound's own), attenuation in 1/100 dB.
  void Play(int sound, int owner, int priority, float x, float y, float z, int frequency,
            float attenuation);
  // Stops the voice that plays this sound for this owner.
  void Stop(int sound, int owner);
  // Changes the frequency (Hz) and attenuation (1/100 dB) of a playing voice.
  void Update(int sound, int owner, int frequency, float attenuation);
  // The same for a 3-D voice, which also moves to the camera-space position.
  void Update3D(int sound, int owner, float x, float y, float z, int frequency,
                float attenuation);
};

extern SoundManager gSoundManager;
