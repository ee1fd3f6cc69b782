// Sound sets and voices. The manager loads one set of samples at a time from
// the sound lists in "Cfg\" (the menu's, the loading screen's or a race's)
// and plays them on 16 voices; every caller addresses a sound by its index in
// the current set. Requests are resolved against the voices at once and sent
// to the output once per frame by CommitVoices.
#pragma once

#include <cstdint>

#include "audio/CdPlayer.h"
#include "platform/Audio.h"

enum SoundSet : int {
  SOUND_SET_MENU = 0,
  SOUND_SET_LOADING = 1,
  SOUND_SET_RACE = 2,
};

// SoundRecord::Flag bits, as the lists write them.
enum : int32_t {
  SOUND_3D = 1,         // positioned in 3D
  SOUND_FREQUENCY = 2,  // its playback rate follows the caller
  SOUND_LOOP = 4,       // loops until stopped
};

// Voice::pending bits: changes not yet sent to the output.
enum : int32_t {
  VOICE_PLAY = 1,
  VOICE_RESTART = 2,
  VOICE_FREQUENCY = 4,
  VOICE_POSITION = 8,
  VOICE_VOLUME = 0x10,
};

constexpr int kMaxSounds = 130;      // records of one set
constexpr int kVoiceCount = 16;
constexpr int kMaxEaxPresets = 5;
constexpr int kNoEnvironment = 255;  // SoundRecord::Environment: no preset

struct SoundRecord {
  PlatformSound* buffer = nullptr;  // the sample's source; nullptr = no sound
  uint32_t priority = 0;            // of the voice playing it, 0 = none
  char fileName[256] = {};
  int32_t Flag = 0;          // SOUND_3D | SOUND_FREQUENCY | SOUND_LOOP
  int32_t Frequency = 0;     // the file's sample rate, Hz; the default playback rate
  int32_t MinFrequency = 0;  // clamp range of frequency updates, Hz
  int32_t MaxFrequency = 0;
  int32_t MinDistance = 0;   // 3D distances (read only with 3D sound on)
  int32_t MaxDistance = 0;
  uint8_t Environment = kNoEnvironment;  // reverb preset index; 255 = none
  uint16_t Bits = 16;        // 8 or 16 bits per sample
};

struct Voice {
  int32_t sound = -1;       // record it plays (kept when freed); -1 = none yet
  int32_t owner = 0;        // tells two sources of one sound apart
  uint32_t priority = 0;    // 0 = free
  float x = 0, y = 0, z = 0;  // camera-space position
  int32_t attenuation = 0;  // hundredths of a decibel; the sign is ignored
  int32_t frequency = 0;    // Hz
  int32_t flags = 0;        // the sound's Flag when it was assigned
  int32_t pending = 0;      // VOICE_* changes not yet sent
};

class SoundManager {
 public:
  SoundManager();
  ~SoundManager();

  // Opens the device when it is not open yet, then loads the set; folder is
  // the car's sound folder for the race set, else nullptr or "". Without a
  // device, or when loading fails, the manager stays uninitialised and every
  // voice operation does nothing. Callers unload the previous set first.
  void Init(const char* folder, SoundSet set);
  // True when the output has reverb; fills the support mask.
  bool ProbeEax();
  // Reads the set's lists and creates one sound per record.
  bool LoadSounds(const char* folder, SoundSet set);
  // Releases every loaded sound and frees the voices; keeps the device.
  void UnloadSounds();
  // Drops the manager's share of the device.
  void ReleaseDevice();
  // Tutorial speech "Sounds\Tutorial\<nn>.snd" on the reserved slot
  // (MODE_TUTORIAL only).
  bool PlayTutorialSpeech(int number);

  // Frees the voices whose sound has stopped (before the frame's work).
  void ReapVoices();
  // Sends the frame's pending changes to the output (after the frame's work).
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

  // Tests: the output the sounds go to; nullptr = the platform's. Only
  // while nothing is loaded and no device share is held.
  void SetOutput(SoundOutput* output);

  bool IsInitialised() const { return initialised_; }
  bool Is3DEnabled() const { return threeD_; }
  uint32_t EaxSupportMask() const { return eaxSupport_; }
  int SoundCount() const { return soundCount_; }
  int EaxPresetCount() const { return presetCount_; }
  int TutorialSlot() const { return tutorialSlot_; }
  const SoundRecord& RecordAt(int index) const { return records_[index]; }
  const Voice& VoiceAt(int index) const { return voices_[index]; }
  const PlatformReverb& Preset(int index) const { return presets_[index]; }
  // The preset that loading left in the reverb slot; -1 = none.
  int ActivePreset() const { return activePreset_; }

  // 0.1 times the volume option (0..10), written by the option code.
  float masterVolume = 1.0f;

 private:
  bool Usable() const;
  bool LoadedSound(int sound) const;
  bool ReadLists(const char* folder, SoundSet set);
  bool CreateSound(int index);
  void SetAttenuation(Voice& voice, float attenuation);
  void SetPosition(Voice& voice, float x, float y, float z);
  void ApplyUpdate(int sound, int owner, bool move, float x, float y, float z, int frequency,
                   float attenuation);
  void StopVoice(Voice& voice);

  SoundOutput* output_ = nullptr;
  bool deviceHeld_ = false;
  bool initialised_ = false;
  bool threeD_ = false;
  uint32_t eaxSupport_ = 0;  // bit n: listener property n can be read and written
  PlatformReverb presets_[kMaxEaxPresets];
  int presetCount_ = 0;
  int activePreset_ = -1;
  SoundRecord records_[kMaxSounds];
  Voice voices_[kVoiceCount];
  int soundCount_ = 0;
  int tutorialSlot_ = -1;
};

extern SoundManager gSoundManager;
extern int gSoundEnabled;         // the sound option; 0 = every operation is silent
extern int gRaceSoundCount;       // car and general sounds of the race set
extern int gJudgeSoundCount;      // judge phrases, from gRaceSoundCount
extern int gNavigatorSoundCount;  // navigator phrases, after the judge's
