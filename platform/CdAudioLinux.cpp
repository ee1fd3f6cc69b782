// The CD drive over the Linux CD-ROM ioctls: the table of contents on the
// game thread (the drive is opened non-blocking, so an empty or spinning-up
// drive answers at once), the audio sectors of the track being played on a
// streaming thread that feeds an AudioStream.

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Audio.h"
#include "platform/AudioStream.h"
#include "platform/CdAudio.h"
#include "platform/Platform.h"

namespace {

constexpr int kCdRate = 44100;
constexpr int kSectorBytes = CD_FRAMESIZE_RAW;  // 2352: 588 stereo 16-bit frames
constexpr int kSectorsPerRead = 4;              // about 53 ms of sound
// The drive's status is read at most this often, so a drive that spins up
// or retries never stalls a frame.
constexpr uint32_t kStatusIntervalMs = 500;
constexpr int kMaxTracks = 99;

struct TocEntry {
  bool audio = false;
  int firstSector = 0;  // logical block address
};

class LinuxCdDevice final : public CdDevice {
 public:
  explicit LinuxCdDevice(std::string path) : path_(std::move(path)) {}
  ~LinuxCdDevice() override { Close(); }

  bool Open() override {
    if (fd_ >= 0) return true;
    fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd_ < 0) return false;
    // Not a CD drive at all (a plain file, another device).
    if (ioctl(fd_, CDROM_DRIVE_STATUS, CDSL_CURRENT) < 0) {
      close(fd_);
      fd_ = -1;
      return false;
    }
    deviceShare_ = PlatformAcquireAudioDevice();
    return true;
  }

  bool Close() override {
    Stop();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (deviceShare_) PlatformReleaseAudioDevice();
    deviceShare_ = false;
    return true;
  }

  void Stop() override {
    if (!reader_.joinable()) return;
    {
      std::lock_guard<std::mutex> guard(lock_);
      stopReading_ = true;
    }
    wake_.notify_one();
    reader_.join();
    playing_ = false;
  }

  int TrackCount() override { return ReadToc() ? static_cast<int>(toc_.size()) : -1; }

  bool MediaIdentity(uint32_t* identity) override {
    if (!ReadToc()) return false;
    // FNV-1a over the track count, every track start and the lead-out.
    uint32_t hash = 2166136261u;
    const auto mix = [&hash](uint32_t value) {
      for (int shift = 0; shift < 32; shift += 8) {
        hash = (hash ^ ((value >> shift) & 0xFF)) * 16777619u;
      }
    };
    mix(static_cast<uint32_t>(toc_.size()));
    for (const TocEntry& entry : toc_) mix(static_cast<uint32_t>(entry.firstSector));
    mix(static_cast<uint32_t>(leadOut_));
    *identity = hash;
    return true;
  }

  int TrackIsAudio(int track) override {
    if (track < 1 || track > static_cast<int>(toc_.size())) return -1;
    return toc_[track - 1].audio ? 1 : 0;
  }

  // Playing while the streaming thread runs. Otherwise the drive's status
  // is read at most every kStatusIntervalMs; in between the status counts
  // as not read, so a missing disc is retried twice a second, not each frame.
  CdMode Mode() override {
    if (fd_ < 0) return CD_MODE_FAILED;
    if (playing_) return CD_MODE_PLAYING;
    const uint32_t now = GetTickCount();
    if (statusRead_ && TickDiff(now, statusTick_) < static_cast<int32_t>(kStatusIntervalMs)) {
      return CD_MODE_FAILED;
    }
    statusRead_ = true;
    statusTick_ = now;
    return ioctl(fd_, CDROM_DRIVE_STATUS, CDSL_CURRENT) < 0 ? CD_MODE_FAILED : CD_MODE_STOPPED;
  }

  bool PlayTrack(int track) override {
    Stop();
    if (fd_ < 0 || !deviceShare_ || TrackIsAudio(track) != 1) return false;
    const int first = toc_[track - 1].firstSector;
    const int end = track < static_cast<int>(toc_.size()) ? toc_[track].firstSector : leadOut_;
    if (end <= first) return false;
    stopReading_ = false;
    playing_ = true;
    reader_ = std::thread(&LinuxCdDevice::Stream, this, first, end);
    return true;
  }

 private:
  bool ReadToc() {
    if (fd_ < 0) return false;
    cdrom_tochdr header{};
    if (ioctl(fd_, CDROMREADTOCHDR, &header) < 0 || header.cdth_trk1 < header.cdth_trk0) {
      return false;
    }
    std::vector<TocEntry> tracks;
    const int count = std::min(header.cdth_trk1 - header.cdth_trk0 + 1, kMaxTracks);
    for (int i = 0; i <= count; ++i) {
      cdrom_tocentry entry{};
      entry.cdte_track = i < count ? static_cast<uint8_t>(header.cdth_trk0 + i) : CDROM_LEADOUT;
      entry.cdte_format = CDROM_LBA;
      if (ioctl(fd_, CDROMREADTOCENTRY, &entry) < 0) return false;
      if (i == count) {
        leadOut_ = entry.cdte_addr.lba;
      } else {
        tracks.push_back(TocEntry{(entry.cdte_ctrl & CDROM_DATA_TRACK) == 0, entry.cdte_addr.lba});
      }
    }
    toc_ = std::move(tracks);
    return true;
  }

  // The streaming thread: reads the track's sectors ahead of the source
  // until the track has been heard to its end, a read fails or Stop asks.
  void Stream(int sector, int end) {
    AudioStream output;
    if (output.Open()) {
      std::vector<uint8_t> bytes(static_cast<size_t>(kSectorBytes) * kSectorsPerRead);
      std::unique_lock<std::mutex> guard(lock_);
      while (!stopReading_) {
        guard.unlock();
        output.Reclaim();
        while (sector < end && output.HasFreeBuffer()) {
          const int count = std::min(kSectorsPerRead, end - sector);
          cdrom_read_audio request{};
          request.addr.lba = sector;
          request.addr_format = CDROM_LBA;
          request.nframes = count;
          request.buf = bytes.data();
          if (ioctl(fd_, CDROMREADAUDIO, &request) < 0) {
            end = sector;  // what was read still plays out
            break;
          }
          // CD audio is little-endian 16-bit stereo at 44100 Hz.
          output.Queue(reinterpret_cast<const int16_t*>(bytes.data()), count * kSectorBytes / 4,
                       kCdRate);
          sector += count;
        }
        const bool heard = output.KeepPlaying() == 0 && sector >= end;
        guard.lock();
        if (heard) break;
        wake_.wait_for(guard, std::chrono::milliseconds(AudioStream::kPollMs),
                       [this] { return stopReading_; });
      }
      guard.unlock();
      output.Close();
    }
    playing_ = false;
  }

  std::string path_;
  int fd_ = -1;
  bool deviceShare_ = false;  // a share of the sound device is held
  std::vector<TocEntry> toc_;
  int leadOut_ = 0;
  // When Mode last read the drive's status.
  bool statusRead_ = false;
  uint32_t statusTick_ = 0;
  // The streaming thread.
  std::thread reader_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stopReading_ = false;
  std::atomic<bool> playing_{false};
};

}  // namespace

CdDevice* PlatformCdDevice() {
  static LinuxCdDevice drive("/dev/cdrom");
  return &drive;
}

CdDevice* PlatformNewCdDevice(const char* devicePath) { return new LinuxCdDevice(devicePath); }
