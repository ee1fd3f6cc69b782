// The sounds the race rules play, by index of the race sound set. One seam,
// so that tests can hear the rules without a sound device.
#pragma once

// SoundManager::Play: position in camera space, frequency in Hz (0 = the
// sound's own), attenuation in 1/100 dB.
void RacePlaySound(int sound, int owner, int priority, float x, float y, float z, int frequency,
                   float attenuation);
// SoundManager::StopAll.
void RaceStopSounds();
