// The game's sound output: one OpenAL Soft device and context, shared by the
// sound effects and the music and opened by whichever asks first, and the
// sources the sound manager plays its samples on. Nothing outside platform/
// includes an OpenAL header.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// The shared device

// How the next opening of the device is made.
enum PlatformAudioDeviceMode : int {
  AUDIO_DEVICE_DEFAULT = 0,  // the system's default output (ALSOFT_DRIVERS picks the back end)
  AUDIO_DEVICE_LOOPBACK,     // no output; the caller renders the mix (tests)
  AUDIO_DEVICE_NONE,         // as if the machine had no sound device
};

// The loopback device's format: interleaved stereo, signed 16-bit.
constexpr int kLoopbackRate = 44100;
constexpr int kLoopbackChannels = 2;

// Takes one share of the device: the first share opens the device and its
// context and makes the context current for every thread. True when the
// device is open; each true result is paired with one release. False (and no
// share taken) when no device could be opened: the caller stays silent.
bool PlatformAcquireAudioDevice();
// Drops one share; the last one closes the context and the device.
void PlatformReleaseAudioDevice();
// Shares now held (0 = closed).
int PlatformAudioDeviceShares();
// The mixing rate of the open device in Hz, 0 when closed.
int PlatformAudioOutputRate();
// True when the open context has EFX with the EAX reverb effect.
bool PlatformAudioHasReverb();

// Tests: the mode of the next opening; takes effect only while closed
// (false when a share is held). The default comes from the environment:
// GROLVANE_AUDIO=none is AUDIO_DEVICE_NONE, anything else AUDIO_DEVICE_DEFAULT.
bool PlatformSetAudioDeviceMode(PlatformAudioDeviceMode mode);
PlatformAudioDeviceMode PlatformGetAudioDeviceMode();
// Loopback only: mixes the next frames (frames x kLoopbackChannels samples)
// into samples on the calling thread. False when no loopback device is open.
bool PlatformRenderAudio(int16_t* samples, int frames);

// ---------------------------------------------------------------------------
// Sound sources: one OpenAL buffer and source per loaded sample

// Reverb as the sound lists give it (EAX 2.0 listener fields, in their units).
struct PlatformReverb {
  int32_t room = 0;              // millibels
  int32_t roomHF = 0;            // millibels
  float roomRolloffFactor = 0;
  float decayTime = 0;           // seconds
  float decayHFRatio = 0;
  int32_t reflections = 0;       // millibels
  float reflectionsDelay = 0;    // seconds
  int32_t reverb = 0;            // millibels
  float reverbDelay = 0;         // seconds
  uint32_t environment = 0;
  float environmentSize = 0;     // metres
  float environmentDiffusion = 0;
  float airAbsorptionHF = 0;     // millibels per metre
  uint32_t flags = 0;            // 0x20: the decay HF limit
};

// What a loaded sample needs from its source.
struct PlatformSoundFormat {
  int bits = 16;           // 8 (unsigned) or 16 (signed), mono
  int frequency = 22050;   // Hz
  bool positioned = false; // 3D: follows its position; else at the listener
  float minDistance = 1;   // reference distance (3D only)
  float maxDistance = 1e9f;  // beyond it the sound is muted (3D only)
  bool reverb = false;     // sends to the reverb slot (3D only)
};

// The operations the sound manager uses, one object per back end. Every
// call on a null sound does nothing (a sound whose buffer could not be made).
struct PlatformSound;  // opaque
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Takes a share of the device the sounds play on; false when there is none.
  virtual bool Open() = 0;
  // Drops the share Open took.
  virtual void Close() = 0;
  // True when SetReverb is heard (EFX with the EAX reverb effect).
  virtual bool HasReverb() = 0;
  // A buffer and source holding bytes of PCM in format; nullptr on failure.
  // bytes may be 0 (an empty sound that never plays).
  virtual PlatformSound* CreateSound(const void* pcm, size_t bytes,
                                     const PlatformSoundFormat& format) = 0;
  virtual void DestroySound(PlatformSound* sound) = 0;
  // Starts the sound when it is not playing (from where it was paused).
  virtual void Play(PlatformSound* sound, bool loop) = 0;
  // Pauses: a later Play goes on from here.
  virtual void Stop(PlatformSound* sound) = 0;
  // Back to the first sample; a playing sound goes on from there.
  virtual void Rewind(PlatformSound* sound) = 0;
  virtual bool IsPlaying(PlatformSound* sound) = 0;
  // Volume in hundredths of a decibel, -10000..0.
  virtual void SetVolume(PlatformSound* sound, int volume) = 0;
  // Playback rate in Hz.
  virtual void SetFrequency(PlatformSound* sound, int frequency) = 0;
  // Position in the game's camera space (x right, y up, z ahead).
  virtual void SetPosition(PlatformSound* sound, float x, float y, float z) = 0;
  // Puts this reverb in the one slot every reverb-sending source feeds;
  // nullptr empties the slot.
  virtual void SetReverb(const PlatformReverb* reverb) = 0;
};

// The OpenAL back end over the shared device; its sounds need a share held.
SoundOutput* PlatformSoundOutput();
