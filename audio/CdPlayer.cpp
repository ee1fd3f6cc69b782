// CD audio over the platform's CD drive. Update advances before it plays,
// so the first track heard after Open is the list's second (the first when
// the disc has only one); after the last the list starts over.

#include "audio/CdPlayer.h"

#include <cstdio>
#include <cstring>

#include "platform/CdAudio.h"

int gCdMusicEnabled = 0;

CdPlayer::CdPlayer() = default;
CdPlayer::~CdPlayer() = default;

void CdPlayer::SetDevice(CdDevice* device) { device_ = device; }

CdDevice* CdPlayer::Device() {
  if (device_ == nullptr) device_ = PlatformCdDevice();
  return device_;
}

int CdPlayer::Open() {
  if (gCdMusicEnabled == 0) return 0;
  if (deviceId == 0 && OpenDevice() == 0) {
    deviceId = 0;
    return 0;
  }
  playPosition = 0;
  return 1;
}

int CdPlayer::Close() {
  if (gCdMusicEnabled == 0) return 0;
  if (deviceId == 0) return 1;
  if (!Device()->Close()) return 0;
  deviceId = 0;
  return 1;
}

void CdPlayer::Stop() {
  if (gCdMusicEnabled != 0 && deviceId != 0) Device()->Stop();
}

void CdPlayer::CountAudioTracks() {
  scanCount = 0;
  const int tracks = Device()->TrackCount();
  for (int track = 1; track <= tracks && track <= kCdMaxTracks; ++track) {
    if (Device()->TrackIsAudio(track) == 1) scanList[scanCount++] = track - 1;
  }
}

int CdPlayer::OpenDevice() {
  CdDevice* device = Device();
  if (!device->Open()) return 0;
  deviceId = 1;
  uint32_t identity = 0;
  if (device->TrackCount() <= 0 || !device->MediaIdentity(&identity)) {
    // Opened but unusable: closed again, not only forgotten.
    device->Close();
    deviceId = 0;
    return 0;
  }
  std::snprintf(mediaIdentity, sizeof mediaIdentity, "%lX", static_cast<unsigned long>(identity));
  if (std::strcmp(mediaIdentity, lastMediaIdentity) != 0) {
    CountAudioTracks();
    trackCount = static_cast<uint8_t>(scanCount);
    for (int i = 0; i < scanCount; ++i) trackList[i] = static_cast<uint8_t>(scanList[i]);
    playPosition = 0;
    std::memcpy(lastMediaIdentity, mediaIdentity, sizeof lastMediaIdentity);
  }
  if (trackCount == 0) {
    device->Close();
    deviceId = 0;
    return 0;
  }
  return 1;
}

int CdPlayer::Update() {
  if (deviceId == 0 || trackCount == 0) return 0;
  // Playing, or the status could not be read: nothing to do this pass.
  if (Device()->Mode() != CD_MODE_STOPPED) return 0;
  if (++playPosition >= trackCount || playPosition < 0) playPosition = 0;
  return Device()->PlayTrack(trackList[playPosition] + 1) ? 1 : 0;
}
