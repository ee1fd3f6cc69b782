// The CD drive as the CD player uses it: the disc's table of contents, and
// one audio track at a time read off the disc and streamed to the sound
// device (few machines wire up a drive's analog output, so the drive is not
// asked to play by itself).
#pragma once

#include <cstdint>

enum CdMode : int {
  CD_MODE_FAILED = -1,  // the status could not be read
  CD_MODE_STOPPED = 0,  // not playing: stopped, the track ended, no disc
  CD_MODE_PLAYING = 1,
};

class CdDevice {
 public:
  virtual ~CdDevice() = default;
  // False when there is no drive.
  virtual bool Open() = 0;
  // Stops and closes; false when the drive could not be closed (it stays open).
  virtual bool Close() = 0;
  virtual void Stop() = 0;
  // Tracks on the disc, -1 when the table of contents cannot be read.
  virtual int TrackCount() = 0;
  // A number that tells discs apart (track count, track starts, lead-out);
  // false when there is no readable disc.
  virtual bool MediaIdentity(uint32_t* identity) = 0;
  // Track from 1: 1 audio, 0 data, -1 when it cannot be told.
  virtual int TrackIsAudio(int track) = 0;
  virtual CdMode Mode() = 0;
  // Plays exactly that track (from 1), from its start to its end.
  virtual bool PlayTrack(int track) = 0;
};

// The system's drive, "/dev/cdrom". The object lives for the program's run.
CdDevice* PlatformCdDevice();
// A drive at another device path (tests).
CdDevice* PlatformNewCdDevice(const char* devicePath);
