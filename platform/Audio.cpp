// The shared OpenAL Soft device and the sound sources over it. The device
// opens with the first share (the music player or the sound manager, which
// ever comes first) and closes with the last; its context stays current for
// every thread, so the music's decoder thread makes its own AL calls.

#include "platform/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct AudioDevice {
  std::mutex lock;
  int shares = 0;
  PlatformAudioDeviceMode mode = AUDIO_DEVICE_DEFAULT;
  bool modeChosen = false;  // false: still the environment's choice
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  int rate = 0;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  // EFX, when the context has it with the EAX reverb effect.
  bool reverb = false;
  ALuint reverbSlot = 0;
  ALuint reverbEffect = 0;
  LPALGENEFFECTS genEffects = nullptr;
  LPALDELETEEFFECTS deleteEffects = nullptr;
  LPALEFFECTI effecti = nullptr;
  LPALEFFECTF effectf = nullptr;
  LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
  LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
  LPALAUXILIARYEFFECTSLOTI sloti = nullptr;
};

// Never destroyed: the sound manager, a static object itself, drops its
// share from its destructor at exit.
AudioDevice& Device() {
  static AudioDevice* device = new AudioDevice;
  return *device;
}

PlatformAudioDeviceMode EnvironmentMode() {
  const char* value = std::getenv("GROLVANE_AUDIO");
  return value != nullptr && std::strcmp(value, "none") == 0 ? AUDIO_DEVICE_NONE
                                                             : AUDIO_DEVICE_DEFAULT;
}

template <typename Fn>
Fn AlFunction(const char* name) {
  return reinterpret_cast<Fn>(alGetProcAddress(name));
}

void LoadReverb(AudioDevice& d) {
  d.reverb = false;
  if (!alcIsExtensionPresent(d.device, "ALC_EXT_EFX")) return;
  d.genEffects = AlFunction<LPALGENEFFECTS>("alGenEffects");
  d.deleteEffects = AlFunction<LPALDELETEEFFECTS>("alDeleteEffects");
  d.effecti = AlFunction<LPALEFFECTI>("alEffecti");
  d.effectf = AlFunction<LPALEFFECTF>("alEffectf");
  d.genSlots = AlFunction<LPALGENAUXILIARYEFFECTSLOTS>("alGenAuxiliaryEffectSlots");
  d.deleteSlots = AlFunction<LPALDELETEAUXILIARYEFFECTSLOTS>("alDeleteAuxiliaryEffectSlots");
  d.sloti = AlFunction<LPALAUXILIARYEFFECTSLOTI>("alAuxiliaryEffectSloti");
  if (!d.genEffects || !d.deleteEffects || !d.effecti || !d.effectf || !d.genSlots ||
      !d.deleteSlots || !d.sloti) {
    return;
  }
  alGetError();
  d.genEffects(1, &d.reverbEffect);
  d.effecti(d.reverbEffect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
  d.genSlots(1, &d.reverbSlot);
  if (alGetError() != AL_NO_ERROR) {
    if (d.reverbSlot != 0) d.deleteSlots(1, &d.reverbSlot);
    if (d.reverbEffect != 0) d.deleteEffects(1, &d.reverbEffect);
    d.reverbSlot = d.reverbEffect = 0;
    return;
  }
  d.reverb = true;
}

// ALSA's error handler, which takes the place of its own printing.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound device, ALSA (through OpenAL Soft's ALSA back end) and
// OpenAL Soft itself print their failed attempts on stderr, every start; the
// game says once instead that it runs without sound (NoSoundDevice). ALSA's
// handler is its library's own global, so it is set in the copy that OpenAL
// Soft loads: the library is loaded here first and stays. OpenAL Soft reads
// its log level once, at its first call; a level the player set stays.
void QuietBackEnds() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(ErrorHandler);
  auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) setHandler(IgnoreAlsaError);
}

void NoSoundDevice() {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "Sound: no sound device could be opened; the game runs without sound\n");
}

bool OpenDevice(AudioDevice& d) {
  PlatformAudioDeviceMode mode = d.modeChosen ? d.mode : EnvironmentMode();
  if (mode == AUDIO_DEVICE_NONE) return false;
  QuietBackEnds();
  ALCint attributes[16];
  int n = 0;
  if (mode == AUDIO_DEVICE_LOOPBACK) {
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    d.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (openLoopback == nullptr || d.renderSamples == nullptr) return false;
    d.device = openLoopback(nullptr);
    attributes[n++] = ALC_FORMAT_CHANNELS_SOFT;
    attributes[n++] = ALC_STEREO_SOFT;
    attributes[n++] = ALC_FORMAT_TYPE_SOFT;
    attributes[n++] = ALC_SHORT_SOFT;
    attributes[n++] = ALC_FREQUENCY;
    attributes[n++] = kLoopbackRate;
    // Measured mixes: no headphone filter, no limiter squeezing loud passages.
    attributes[n++] = ALC_HRTF_SOFT;
    attributes[n++] = ALC_FALSE;
    attributes[n++] = ALC_OUTPUT_LIMITER_SOFT;
    attributes[n++] = ALC_FALSE;
  } else {
    d.device = alcOpenDevice(nullptr);
    if (d.device == nullptr) NoSoundDevice();
  }
  if (d.device == nullptr) return false;
  attributes[n++] = ALC_MAX_AUXILIARY_SENDS;
  attributes[n++] = 1;
  attributes[n] = 0;
  d.context = alcCreateContext(d.device, attributes);
  if (d.context == nullptr || !alcMakeContextCurrent(d.context)) {
    if (d.context != nullptr) alcDestroyContext(d.context);
    alcCloseDevice(d.device);
    d.context = nullptr;
    d.device = nullptr;
    return false;
  }
  d.loopback = mode == AUDIO_DEVICE_LOOPBACK;
  ALCint rate = 0;
  alcGetIntegerv(d.device, ALC_FREQUENCY, 1, &rate);
  d.rate = rate;
  // The listener never moves: positions are given in camera space.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alListener3f(AL_POSITION, 0, 0, 0);
  LoadReverb(d);
  return true;
}

void CloseDevice(AudioDevice& d) {
  if (d.reverb) {
    d.sloti(d.reverbSlot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
    d.deleteSlots(1, &d.reverbSlot);
    d.deleteEffects(1, &d.reverbEffect);
  }
  d.reverb = false;
  d.reverbSlot = d.reverbEffect = 0;
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(d.context);
  alcCloseDevice(d.device);
  d.context = nullptr;
  d.device = nullptr;
  d.loopback = false;
  d.rate = 0;
}

}  // namespace

bool PlatformAcquireAudioDevice() {
  AudioDevice& d = Device();
  std::lock_guard<std::mutex> hold(d.lock);
  if (d.shares == 0 && !OpenDevice(d)) return false;
  ++d.shares;
  return true;
}

void PlatformReleaseAudioDevice() {
  AudioDevice& d = Device();
  std::lock_guard<std::mutex> hold(d.lock);
  if (d.shares == 0) return;
  if (--d.shares == 0) CloseDevice(d);
}

int PlatformAudioDeviceShares() {
  AudioDevice& d = Device();
  std::lock_guard<std::mutex> hold(d.lock);
  return d.shares;
}

int PlatformAudioOutputRate() {
  AudioDevice& d = Device();
  std::lock_guard<std::mutex> hold(d.lock);
  return d.rate;
}

bool PlatformAudioHasReverb() {
  AudioDevice& d = Device();
  std::lock_guard<std::mutex> hold(d.lock);
  return d.reverb;
}

bool PlatformSetAudioDeviceMode(PlatformAudioDeviceMode mode) {
  AudioDevice& d = Device();
  std::lock_guard<std::mutex> hold(d.lock);
  if (d.shares != 0) return false;
  d.mode = mode;
  d.modeChosen = true;
  return true;
}

PlatformAudioDeviceMode PlatformGetAudioDeviceMode() {
  AudioDevice& d = Device();
  std::lock_guard<std::mutex> hold(d.lock);
  return d.modeChosen ? d.mode : EnvironmentMode();
}

bool PlatformRenderAudio(int16_t* samples, int frames) {
  AudioDevice& d = Device();
  std::lock_guard<std::mutex> hold(d.lock);
  if (!d.loopback || frames < 0) return false;
  d.renderSamples(d.device, samples, frames);
  return true;
}

// ---------------------------------------------------------------------------
// Sound sources

struct PlatformSound {
  ALuint buffer = 0;
  ALuint source = 0;
  bool empty = true;        // no samples: never plays
  bool positioned = false;  // 3D: position and distances apply
  int frequency = 22050;    // the sample's own rate, Hz
  float maxDistance = 1e9f;
  float gain = 1;           // from the volume
  bool muted = false;       // 3D and beyond the maximum distance
};

namespace {

float Clamp(float value, float low, float high) { return std::min(std::max(value, low), high); }

float GainFromMillibels(float millibels) { return std::pow(10.0f, millibels / 2000.0f); }

void ApplyGain(PlatformSound* sound) {
  alSourcef(sound->source, AL_GAIN, sound->muted ? 0.0f : sound->gain);
}

void ConfigureReverb(AudioDevice& d, const PlatformReverb& r) {
  // EAX 2.0 fields in EFX terms: millibels become gains, the environment
  // size a density; everything clamped to what EFX accepts.
  struct Field {
    ALenum parameter;
    float value;
    float low, high;
  };
  const float size3 = r.environmentSize * r.environmentSize * r.environmentSize;
  const Field fields[] = {
      {AL_EAXREVERB_DENSITY, size3 / 16.0f, AL_EAXREVERB_MIN_DENSITY, AL_EAXREVERB_MAX_DENSITY},
      {AL_EAXREVERB_DIFFUSION, r.environmentDiffusion, AL_EAXREVERB_MIN_DIFFUSION,
       AL_EAXREVERB_MAX_DIFFUSION},
      {AL_EAXREVERB_GAIN, GainFromMillibels(float(r.room)), AL_EAXREVERB_MIN_GAIN,
       AL_EAXREVERB_MAX_GAIN},
      {AL_EAXREVERB_GAINHF, GainFromMillibels(float(r.roomHF)), AL_EAXREVERB_MIN_GAINHF,
       AL_EAXREVERB_MAX_GAINHF},
      {AL_EAXREVERB_DECAY_TIME, r.decayTime, AL_EAXREVERB_MIN_DECAY_TIME,
       AL_EAXREVERB_MAX_DECAY_TIME},
      {AL_EAXREVERB_DECAY_HFRATIO, r.decayHFRatio, AL_EAXREVERB_MIN_DECAY_HFRATIO,
       AL_EAXREVERB_MAX_DECAY_HFRATIO},
      {AL_EAXREVERB_REFLECTIONS_GAIN, GainFromMillibels(float(r.reflections)),
       AL_EAXREVERB_MIN_REFLECTIONS_GAIN, AL_EAXREVERB_MAX_REFLECTIONS_GAIN},
      {AL_EAXREVERB_REFLECTIONS_DELAY, r.reflectionsDelay, AL_EAXREVERB_MIN_REFLECTIONS_DELAY,
       AL_EAXREVERB_MAX_REFLECTIONS_DELAY},
      {AL_EAXREVERB_LATE_REVERB_GAIN, GainFromMillibels(float(r.reverb)),
       AL_EAXREVERB_MIN_LATE_REVERB_GAIN, AL_EAXREVERB_MAX_LATE_REVERB_GAIN},
      {AL_EAXREVERB_LATE_REVERB_DELAY, r.reverbDelay, AL_EAXREVERB_MIN_LATE_REVERB_DELAY,
       AL_EAXREVERB_MAX_LATE_REVERB_DELAY},
      {AL_EAXREVERB_AIR_ABSORPTION_GAINHF, GainFromMillibels(r.airAbsorptionHF),
       AL_EAXREVERB_MIN_AIR_ABSORPTION_GAINHF, AL_EAXREVERB_MAX_AIR_ABSORPTION_GAINHF},
      {AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, r.roomRolloffFactor,
       AL_EAXREVERB_MIN_ROOM_ROLLOFF_FACTOR, AL_EAXREVERB_MAX_ROOM_ROLLOFF_FACTOR},
  };
  for (const Field& f : fields) {
    // A field that is not a number takes the low end of its range.
    const float value = std::isnan(f.value) ? f.low : Clamp(f.value, f.low, f.high);
    d.effectf(d.reverbEffect, f.parameter, value);
  }
  d.effecti(d.reverbEffect, AL_EAXREVERB_DECAY_HFLIMIT, (r.flags & 0x20) != 0 ? AL_TRUE : AL_FALSE);
}

class OpenAlOutput : public SoundOutput {
 public:
  bool Open() override { return PlatformAcquireAudioDevice(); }
  void Close() override { PlatformReleaseAudioDevice(); }
  bool HasReverb() override { return PlatformAudioHasReverb(); }

  PlatformSound* CreateSound(const void* pcm, size_t bytes,
                             const PlatformSoundFormat& format) override {
    if (Device().context == nullptr) return nullptr;
    alGetError();
    auto* sound = new PlatformSound;
    alGenSources(1, &sound->source);
    if (alGetError() != AL_NO_ERROR) {
      delete sound;
      return nullptr;
    }
    sound->frequency = format.frequency;
    sound->positioned = format.positioned;
    if (bytes > 0) {
      alGenBuffers(1, &sound->buffer);
      alBufferData(sound->buffer, format.bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16, pcm,
                   static_cast<ALsizei>(bytes), format.frequency);
      alSourcei(sound->source, AL_BUFFER, static_cast<ALint>(sound->buffer));
      sound->empty = false;
    }
    alSourcei(sound->source, AL_SOURCE_RELATIVE, format.positioned ? AL_FALSE : AL_TRUE);
    alSource3f(sound->source, AL_POSITION, 0, 0, 0);
    if (format.positioned) {
      // DirectSound's defaults when the list gives none.
      float minDistance = format.minDistance > 0 ? format.minDistance : 1.0f;
      float maxDistance = format.maxDistance > 0 ? format.maxDistance : 1e9f;
      maxDistance = std::max(maxDistance, minDistance);
      sound->maxDistance = maxDistance;
      alSourcef(sound->source, AL_REFERENCE_DISTANCE, minDistance);
      alSourcef(sound->source, AL_MAX_DISTANCE, maxDistance);
      AudioDevice& d = Device();
      if (format.reverb && d.reverb) {
        alSource3i(sound->source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(d.reverbSlot), 0,
                   AL_FILTER_NULL);
      }
    }
    if (alGetError() != AL_NO_ERROR) {
      DestroySound(sound);
      return nullptr;
    }
    return sound;
  }

  void DestroySound(PlatformSound* sound) override {
    if (sound == nullptr) return;
    alSourceStop(sound->source);
    alSourcei(sound->source, AL_BUFFER, 0);
    alDeleteSources(1, &sound->source);
    if (sound->buffer != 0) alDeleteBuffers(1, &sound->buffer);
    delete sound;
  }

  void Play(PlatformSound* sound, bool loop) override {
    if (sound == nullptr || sound->empty) return;
    alSourcei(sound->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // OpenAL would restart a playing source.
    if (!IsPlaying(sound)) alSourcePlay(sound->source);
  }

  void Stop(PlatformSound* sound) override {
    if (sound == nullptr || sound->empty) return;
    alSourcePause(sound->source);
  }

  void Rewind(PlatformSound* sound) override {
    if (sound == nullptr || sound->empty) return;
    if (IsPlaying(sound)) {
      alSourcei(sound->source, AL_SAMPLE_OFFSET, 0);
    } else {
      alSourceRewind(sound->source);
    }
  }

  bool IsPlaying(PlatformSound* sound) override {
    if (sound == nullptr || sound->empty) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(sound->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }

  void SetVolume(PlatformSound* sound, int volume) override {
    if (sound == nullptr) return;
    sound->gain = GainFromMillibels(static_cast<float>(std::min(std::max(volume, -10000), 0)));
    ApplyGain(sound);
  }

  void SetFrequency(PlatformSound* sound, int frequency) override {
    if (sound == nullptr) return;
    frequency = std::min(std::max(frequency, 100), 200000);
    alSourcef(sound->source, AL_PITCH,
              static_cast<float>(frequency) / static_cast<float>(sound->frequency));
  }

  void SetPosition(PlatformSound* sound, float x, float y, float z) override {
    if (sound == nullptr || !sound->positioned) return;
    // DirectSound's frame is left-handed with z ahead; OpenAL's listener
    // looks down -z.
    alSource3f(sound->source, AL_POSITION, x, y, -z);
    float distance = std::sqrt(x * x + y * y + z * z);
    sound->muted = distance > sound->maxDistance;
    ApplyGain(sound);
  }

  void SetReverb(const PlatformReverb* reverb) override {
    AudioDevice& d = Device();
    if (!d.reverb) return;
    if (reverb == nullptr) {
      d.sloti(d.reverbSlot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
      return;
    }
    ConfigureReverb(d, *reverb);
    // The slot copies the effect when it is attached.
    d.sloti(d.reverbSlot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(d.reverbEffect));
  }
};

}  // namespace

SoundOutput* PlatformSoundOutput() {
  static OpenAlOutput* output = new OpenAlOutput;
  return output;
}
