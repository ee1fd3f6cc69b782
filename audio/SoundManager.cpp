// The sound manager's device and sound sets: the lists in "Cfg\", the
// headerless PCM samples they name, and the reverb presets.

#include "audio/SoundManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/CfgReader.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "race/GameLogic.h"

namespace {

constexpr int kMinSampleRate = 100;     // Hz; what a list may give as "Frequency"
constexpr int kMaxSampleRate = 200000;
constexpr int kSpeechRate = 22050;      // Hz, every speech file
constexpr int32_t kSpeechMaxDistance = 50;

// One list file read once and searched key by key.
class ListFile {
 public:
  // A missing file takes the file layer's fatal path (false).
  bool Open(const char* name) {
    name_ = name;
    DataFile* file = OpenFile(name, FILE_READ);
    if (file == nullptr) return false;
    text_.reset(ReadWholeFile(file, &size_));
    CloseFile(file);
    return text_ != nullptr;
  }

  const char* Name() const { return name_.c_str(); }

  // The value of key in section; false when either is missing.
  bool Get(const std::string& section, const char* key, std::string* value) {
    std::snprintf(reader_.section, sizeof reader_.section, "%s", section.c_str());
    std::snprintf(reader_.key, sizeof reader_.key, "%s", key);
    if (!reader_.FindInSection(text_.get(), size_)) return false;
    *value = reader_.value;
    return true;
  }

  // A missing or empty key reads as 0.
  int32_t Int(const std::string& section, const char* key) {
    std::string value;
    if (!Get(section, key, &value)) return 0;
    return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
  }

  float Float(const std::string& section, const char* key) {
    std::string value;
    if (!Get(section, key, &value)) return 0.0f;
    const float f = std::strtof(value.c_str(), nullptr);
    return std::isfinite(f) ? f : 0.0f;
  }

 private:
  std::string name_;
  std::unique_ptr<char[]> text_;
  int32_t size_ = 0;
  CfgReader reader_;
};

std::string Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// The value of a "File" key, or "" when the list has ended.
std::string FileKey(ListFile& list, const std::string& section, const char* key) {
  std::string value;
  if (!list.Get(section, key, &value)) return "";
  return value;
}

bool Fatal(const ListFile& list, const std::string& section, const char* what, int32_t value) {
  char text[512];
  std::snprintf(text, sizeof text, "Sound list %s, section %s: %s %d is not supported",
                list.Name(), section.c_str(), what, value);
  FatalError(text);
  return false;
}

void StoreFileName(SoundRecord& record, const char* folder, const std::string& file) {
  std::snprintf(record.fileName, sizeof record.fileName, "%s%s", folder, file.c_str());
}

}  // namespace

SoundManager::SoundManager() = default;

SoundManager::~SoundManager() {
  // Unlike the sound option, being initialised says what is held.
  if (initialised_) {
    eaxSupport_ = 0;
    UnloadSounds();
  }
  ReleaseDevice();
}

void SoundManager::SetOutput(SoundOutput* output) {
  if (deviceHeld_ || soundCount_ != 0) return;
  output_ = output;
}

void SoundManager::Init(const char* folder, SoundSet set) {
  if (output_ == nullptr) output_ = PlatformSoundOutput();
  if (!deviceHeld_) {
    deviceHeld_ = output_->Open();
    if (!deviceHeld_) {
      ReleaseDevice();
      return;
    }
  }
  threeD_ = gGameConfig.soundMode != 0;
  eaxSupport_ = 0;
  if (threeD_ && gGameConfig.soundMode > 1 && ProbeEax()) {
    LogPrint("EAX support initialized !!\n");
  }
  initialised_ = true;
  if (!LoadSounds(folder, set)) {
    UnloadSounds();
    ReleaseDevice();
  }
}

bool SoundManager::ProbeEax() {
  // The reverb effect carries every EAX 2.0 listener property or none.
  eaxSupport_ = output_ != nullptr && output_->HasReverb() ? 0xFFFFu : 0u;
  return eaxSupport_ == 0xFFFFu;
}

void SoundManager::ReleaseDevice() {
  if (deviceHeld_) output_->Close();
  deviceHeld_ = false;
  initialised_ = false;
  threeD_ = false;
  eaxSupport_ = 0;
}

bool SoundManager::LoadSounds(const char* folder, SoundSet set) {
  if (!initialised_ || gSoundEnabled == 0) return true;
  soundCount_ = 0;
  tutorialSlot_ = -1;
  activePreset_ = -1;
  if (!ReadLists(folder, set)) return false;
  for (int i = 0; i < soundCount_; ++i) {
    if (!CreateSound(i)) return false;
  }
  if ((eaxSupport_ & 2) != 0) {
    output_->SetReverb(activePreset_ >= 0 ? &presets_[activePreset_] : nullptr);
  }
  if (gGameConfig.gameModeType == MODE_TUTORIAL) {
    if (soundCount_ < kMaxSounds) {
      tutorialSlot_ = soundCount_++;
    } else {
      LogPrint("Sounds: no free record for the tutorial speech\n");
    }
  }
  return true;
}

namespace {

// Reads the sections "Sound0", "Sound1", ... of a general list into records
// from *count on, each "File" prefixed with prefix.
class ListLoader {
 public:
  ListLoader(SoundRecord* records, int* count, bool threeD)
      : records_(records), count_(count), threeD_(threeD) {}

  bool General(const char* name, const char* prefix) {
    ListFile list;
    if (!list.Open(name)) return false;
    for (int n = 0;; ++n) {
      const std::string section = Numbered("Sound", n);
      const std::string file = FileKey(list, section, "File");
      if (file.empty()) return true;
      if (!Room(list, section)) return true;
      SoundRecord& r = records_[*count_];
      r = SoundRecord();
      StoreFileName(r, prefix, file);
      r.Frequency = list.Int(section, "Frequency");
      r.MinFrequency = list.Int(section, "MinFrequency");
      r.MaxFrequency = list.Int(section, "MaxFrequency");
      const int32_t environment = list.Int(section, "Environment");
      r.Environment = static_cast<uint8_t>(
          environment >= 0 && environment < kMaxEaxPresets ? environment : kNoEnvironment);
      r.Flag = list.Int(section, "Flag");
      const int32_t bits = list.Int(section, "Bits");
      if (bits != 8 && bits != 16) return Fatal(list, section, "Bits", bits);
      if (r.Frequency < kMinSampleRate || r.Frequency > kMaxSampleRate) {
        return Fatal(list, section, "Frequency", r.Frequency);
      }
      r.Bits = static_cast<uint16_t>(bits);
      if (threeD_) {
        r.MinDistance = list.Int(section, "MinDistance");
        r.MaxDistance = list.Int(section, "MaxDistance");
      }
      ++*count_;
    }
  }

  // The keys "Sound0", "Sound1", ... of one voice's section.
  bool Speech(const char* name, const char* voice, int* spoken) {
    ListFile list;
    if (!list.Open(name)) return false;
    *spoken = 0;
    for (int n = 0;; ++n) {
      const std::string key = Numbered("Sound", n);
      const std::string file = FileKey(list, voice, key.c_str());
      if (file.empty()) return true;
      if (!Room(list, voice)) return true;
      SoundRecord& r = records_[*count_];
      r = SoundRecord();
      StoreFileName(r, "", file);
      r.Frequency = r.MinFrequency = r.MaxFrequency = kSpeechRate;
      r.Environment = kNoEnvironment;
      r.Flag = SOUND_3D;
      r.Bits = 16;
      if (threeD_) r.MaxDistance = kSpeechMaxDistance;
      ++*count_;
      ++*spoken;
    }
  }

 private:
  bool Room(const ListFile& list, const std::string& section) {
    if (*count_ < kMaxSounds) return true;
    LogPrint("Sounds: %s [%s] and the rest of the list refused, %d records at most\n",
             list.Name(), section.c_str(), kMaxSounds);
    return false;
  }

  SoundRecord* records_;
  int* count_;
  bool threeD_;
};

}  // namespace

bool SoundManager::ReadLists(const char* folder, SoundSet set) {
  ListLoader loader(records_, &soundCount_, threeD_);
  bool ok = true;
  if (set == SOUND_SET_MENU) {
    ok = loader.General("Cfg\\MenuSounds.cfg", "");
  } else if (set == SOUND_SET_LOADING) {
    ok = loader.General("Cfg\\LoadingSounds.cfg", "");
  } else {
    if (folder != nullptr && folder[0] != '\0') {
      ok = loader.General("Cfg\\DefaultCarSounds.cfg", folder);
    }
    ok = ok && loader.General("Cfg\\DefaultSounds.cfg", "");
    int judge = 0;
    int navigator = 0;
    const int raceCount = soundCount_;
    ok = ok && loader.Speech("Cfg\\JudgeSounds.cfg", "Male", &judge);
    ok = ok && loader.Speech("Cfg\\NavigatorSounds.cfg",
                             gGameConfig.coDriverFemale != 0 ? "Female" : "Male", &navigator);
    if (!ok) return false;
    gRaceSoundCount = raceCount;
    gJudgeSoundCount = judge;
    gNavigatorSoundCount = navigator;
  }
  if (!ok) return false;

  ListFile effects;
  if (!effects.Open("Cfg\\EAXEffects.cfg")) return false;
  presetCount_ = 0;
  for (PlatformReverb& preset : presets_) preset = PlatformReverb();
  for (int n = 0; n < kMaxEaxPresets; ++n) {
    const std::string section = Numbered("Effect", n);
    if (FileKey(effects, section, "Room").empty()) break;
    PlatformReverb& p = presets_[n];
    p.room = effects.Int(section, "Room");
    p.roomHF = effects.Int(section, "RoomHF");
    p.roomRolloffFactor = effects.Float(section, "RoomRolloffFactor");
    p.decayTime = effects.Float(section, "DecayTime");
    p.decayHFRatio = effects.Float(section, "DecayHFRatio");
    p.reflections = effects.Int(section, "Reflections");
    p.reflectionsDelay = effects.Float(section, "ReflectionsDelay");
    p.reverb = effects.Int(section, "Reverb");
    p.reverbDelay = effects.Float(section, "ReverbDelay");
    p.environment = static_cast<uint32_t>(effects.Int(section, "Environment"));
    p.environmentSize = effects.Float(section, "EnvironmentSize");
    p.environmentDiffusion = effects.Float(section, "EnvironmentDiffusion");
    p.airAbsorptionHF = effects.Float(section, "AirAbsorptionHF");
    p.flags = static_cast<uint32_t>(effects.Int(section, "Flags"));
    presetCount_ = n + 1;
  }
  return true;
}

bool SoundManager::CreateSound(int index) {
  SoundRecord& r = records_[index];
  DataFile* file = OpenFile(r.fileName, FILE_READ);
  if (file == nullptr) return false;
  const int32_t size = file->Size();
  std::vector<uint8_t> pcm(size > 0 ? size_t(size) : 0);
  const size_t got = pcm.empty() ? 0 : file->Read(pcm.data(), pcm.size());
  CloseFile(file);
  pcm.resize(got);
  // A 16-bit sample is whole or not played.
  if (r.Bits == 16) pcm.resize(pcm.size() & ~size_t(1));

  PlatformSoundFormat format;
  format.bits = r.Bits;
  format.frequency = r.Frequency;
  format.positioned = threeD_ && (r.Flag & SOUND_3D) != 0;
  if (format.positioned) {
    format.minDistance = static_cast<float>(r.MinDistance);
    format.maxDistance = static_cast<float>(r.MaxDistance);
    format.reverb = (eaxSupport_ & 2) != 0;
    if (format.reverb && r.Environment < kMaxEaxPresets) activePreset_ = r.Environment;
  }
  r.buffer = output_->CreateSound(pcm.data(), pcm.size(), format);
  if (r.buffer == nullptr) {
    LogPrint("Sounds: no buffer for %s\n", r.fileName);
    return false;
  }
  return true;
}

void SoundManager::UnloadSounds() {
  for (int i = 0; i < soundCount_; ++i) {
    if (records_[i].buffer != nullptr) output_->DestroySound(records_[i].buffer);
    records_[i] = SoundRecord();
  }
  for (Voice& voice : voices_) voice = Voice();
  if (activePreset_ >= 0 && deviceHeld_) output_->SetReverb(nullptr);
  activePreset_ = -1;
  soundCount_ = 0;
  tutorialSlot_ = -1;
}

bool SoundManager::PlayTutorialSpeech(int number) {
  if (!Usable() || gGameConfig.gameModeType != MODE_TUTORIAL || tutorialSlot_ < 0) return false;
  SoundRecord& r = records_[tutorialSlot_];
  for (Voice& voice : voices_) {
    if (voice.sound == tutorialSlot_ && voice.priority != 0) StopVoice(voice);
  }
  if (r.buffer != nullptr) output_->DestroySound(r.buffer);
  r = SoundRecord();
  std::snprintf(r.fileName, sizeof r.fileName, "Sounds\\Tutorial\\%.2i.snd", number);
  r.Frequency = r.MinFrequency = r.MaxFrequency = kSpeechRate;
  r.Bits = 16;
  if (threeD_) r.MaxDistance = kSpeechMaxDistance;
  if (!CreateSound(tutorialSlot_)) return false;
  Play(tutorialSlot_, 0, 999999, 0.0f, 0.0f, 0.0f, 0, 10.0f);
  return true;
}
