#include "race/RaceSound.h"

#include "audio/SoundManager.h"

void RacePlaySound(int sound, int owner, int priority, float x, float y, float z, int frequency,
                   float attenuation) {
  gSoundManager.Play(sound, owner, priority, x, y, z, frequency, attenuation);
}

void RaceStopSounds() { gSoundManager.StopAll(); }
