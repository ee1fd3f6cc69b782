// CD audio: while the CD music option is on, the audio tracks of the disc in
// the drive play one after another, then from the first again.
#pragma once

#include <cstdint>

class CdDevice;

constexpr int kCdMaxTracks = 14;  // tracks 1 to 14 of a disc are examined

class CdPlayer {
 public:
  CdPlayer();
  ~CdPlayer();

  // 0 when CD music is off. Opens the drive when it is not open (0 when that
  // fails: no drive, no disc, no audio track); then play position 0, 1.
  int Open();
  // 0 when CD music is off; 1 when nothing is open; else stops and closes
  // the drive: 1, or 0 (and still open) when it would not close.
  int Close();
  // Starts the next audio track of the list when the drive is not playing;
  // 1 when a track was started. Does nothing without an open drive or
  // without tracks. The callers test gCdMusicEnabled.
  int Update();
  // Stops the drive (CD music on only).
  void Stop();
  // The audio tracks of the disc into the scan list only.
  void CountAudioTracks();

  // Tests: the drive to use; nullptr = the system's drive.
  void SetDevice(CdDevice* device);

  uint32_t deviceId = 0;            // 1 while the drive is open, 0 when none
  int32_t playPosition = 0;         // index into trackList of the track last started
  int32_t scanCount = 0;            // working storage of the audio-track scan
  int32_t scanList[kCdMaxTracks] = {};  // 0-based track numbers
  uint8_t trackCount = 0;           // the disc's audio tracks, 0-based, in disc order
  uint8_t trackList[kCdMaxTracks] = {};
  int32_t listIndex = 0;            // always 0 (one list)
  char mediaIdentity[20] = {};      // of the disc now in the drive
  char lastMediaIdentity[20] = {};  // of the disc whose track list was built

 private:
  int OpenDevice();
  CdDevice* Device();

  CdDevice* device_ = nullptr;  // nullptr until first used: the system's drive
};

extern CdPlayer gCdPlayer;
extern int gCdMusicEnabled;  // the CD-music option (from the profile)
