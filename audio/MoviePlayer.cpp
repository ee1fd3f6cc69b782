// The movie player: reads an uncompressed AVI's headers and the offsets of
// its frames, then shows each frame when its time has come (by the tick
// clock), scaled to the window and drawn through the rasteriser.

#include "audio/MoviePlayer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/Files.h"
#include "core/Input.h"
#include "platform/Platform.h"
#include "render/Rasteriser.h"

namespace {

constexpr int kMaxSide = 4096;      // pixels; larger frames are refused
constexpr int kMaxNesting = 4;      // LIST depth the reader follows
constexpr uint32_t kBiRgb = 0;      // BITMAPINFOHEADER compression: none

uint32_t FourCc(const char* text) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// What the player needs of the file.
struct AviMovie {
  uint32_t microsecondsPerFrame = 0;  // avih
  uint32_t rate = 0, scale = 0;       // strh of the video stream: rate / scale frames a second
  int streams = 0;                    // strl lists seen
  int videoStreams = 0;
  int videoStream = -1;               // index of the video stream
  int width = 0, height = 0;          // height < 0: top row first
  int bits = 0;
  uint32_t compression = 0xFFFFFFFF;
  std::vector<int32_t> frames;        // file offsets of the frames' bytes

  int RowBytes() const { return ((width * bits / 8) + 3) & ~3; }
  int Rows() const { return height < 0 ? -height : height; }
  int64_t FrameBytes() const { return static_cast<int64_t>(RowBytes()) * Rows(); }
};

class AviReader {
 public:
  AviReader(DataFile* file, AviMovie* movie) : file_(file), movie_(movie) {}

  bool Read() {
    uint8_t header[12];
    if (!ReadAt(0, header, sizeof header) || U32(header) != FourCc("RIFF") ||
        U32(header + 8) != FourCc("AVI ")) {
      return false;
    }
    const int64_t end = std::min<int64_t>(8 + static_cast<int64_t>(U32(header + 4)), file_->Size());
    return Chunks(12, end, 0) && Usable();
  }

 private:
  bool ReadAt(int64_t offset, uint8_t* out, size_t bytes) {
    if (offset < 0 || offset + static_cast<int64_t>(bytes) > file_->Size()) return false;
    file_->Seek(static_cast<int32_t>(offset));
    return file_->Read(out, bytes) == bytes;
  }

  // The chunks between offset and end; LISTs are followed.
  bool Chunks(int64_t offset, int64_t end, int depth) {
    while (offset + 8 <= end) {
      uint8_t head[12];
      if (!ReadAt(offset, head, 8)) return false;
      const uint32_t id = U32(head);
      const int64_t size = U32(head + 4);
      const int64_t body = offset + 8;
      if (body + size > end) return false;
      if (id == FourCc("LIST")) {
        if (size < 4 || depth >= kMaxNesting || !ReadAt(body, head + 8, 4)) return false;
        if (U32(head + 8) == FourCc("strl")) ++movie_->streams;
        if (!Chunks(body + 4, body + size, depth + 1)) return false;
      } else if (!Chunk(id, body, size)) {
        return false;
      }
      offset = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return true;
  }

  bool Chunk(uint32_t id, int64_t body, int64_t size) {
    uint8_t data[56];
    if (id == FourCc("avih")) {
      if (size < 56 || !ReadAt(body, data, 56)) return false;
      movie_->microsecondsPerFrame = U32(data);
    } else if (id == FourCc("strh")) {
      if (size < 36 || !ReadAt(body, data, 36)) return false;
      if (U32(data) == FourCc("vids")) {
        ++movie_->videoStreams;
        movie_->videoStream = movie_->streams - 1;
        movie_->scale = U32(data + 20);
        movie_->rate = U32(data + 24);
      }
    } else if (id == FourCc("strf") && movie_->videoStream == movie_->streams - 1 &&
               movie_->bits == 0) {
      if (size < 40 || !ReadAt(body, data, 40)) return false;
      movie_->width = static_cast<int32_t>(U32(data + 4));
      movie_->height = static_cast<int32_t>(U32(data + 8));
      movie_->bits = data[14] | data[15] << 8;
      movie_->compression = U32(data + 16);
    } else if (IsVideoFrame(id)) {
      if (size != movie_->FrameBytes() || body > INT32_MAX) return false;
      movie_->frames.push_back(static_cast<int32_t>(body));
    }
    return true;
  }

  // "NNdb" (or "NNdc") of the video stream.
  bool IsVideoFrame(uint32_t id) const {
    const int stream = movie_->videoStream;
    if (stream < 0 || stream > 99 || movie_->bits == 0) return false;
    const char digits[2] = {static_cast<char>('0' + stream / 10),
                            static_cast<char>('0' + stream % 10)};
    const char db[4] = {digits[0], digits[1], 'd', 'b'};
    const char dc[4] = {digits[0], digits[1], 'd', 'c'};
    return id == FourCc(db) || id == FourCc(dc);
  }

  bool Usable() const {
    const AviMovie& m = *movie_;
    return m.videoStreams == 1 && m.compression == kBiRgb && (m.bits == 24 || m.bits == 32) &&
           m.width > 0 && m.width <= kMaxSide && m.Rows() > 0 && m.Rows() <= kMaxSide &&
           !m.frames.empty() && ((m.rate > 0 && m.scale > 0) || m.microsecondsPerFrame > 0);
  }

  DataFile* file_;
  AviMovie* movie_;
};

class RasteriserScreen final : public MovieScreen {
 public:
  bool Ready() override { return gRasteriser.notReady == 0; }
  void ShowFrame(const uint8_t* rgb, int width, int height) override {
    gRasteriser.DrawImage(rgb, width, height);
    gRasteriser.FlushAndSwap();
  }
};

MovieScreen* gMovieScreen = nullptr;  // nullptr: the rasteriser

// The file's frame (BGR or BGRX rows) as RGB rows, lowest first, scaled to
// the screen's size by nearest pixel.
void ScaleFrame(const AviMovie& movie, const std::vector<uint8_t>& frame, int width, int height,
                std::vector<uint8_t>* rgb) {
  rgb->resize(static_cast<size_t>(width) * height * 3);
  const int pixelBytes = movie.bits / 8;
  const int rows = movie.Rows();
  for (int y = 0; y < height; ++y) {
    int row = static_cast<int>(static_cast<int64_t>(y) * rows / height);
    if (movie.height < 0) row = rows - 1 - row;  // the file's rows run top first
    const uint8_t* in = frame.data() + static_cast<size_t>(row) * movie.RowBytes();
    uint8_t* out = rgb->data() + static_cast<size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      const uint8_t* pixel = in + static_cast<size_t>(x * static_cast<int64_t>(movie.width) / width) *
                                      pixelBytes;
      out[3 * x] = pixel[2];
      out[3 * x + 1] = pixel[1];
      out[3 * x + 2] = pixel[0];
    }
  }
}

// The frame due `elapsedMs` after the start.
int64_t FrameDue(const AviMovie& movie, int64_t elapsedMs) {
  if (movie.rate > 0 && movie.scale > 0) {
    return elapsedMs * movie.rate / (1000 * static_cast<int64_t>(movie.scale));
  }
  return elapsedMs * 1000 / movie.microsecondsPerFrame;
}

bool OpenMovie(const char* path, AviMovie* movie) {
  DataFile* file = TryOpenFile(path, FILE_READ);
  if (file == nullptr) return false;
  const bool read = AviReader(file, movie).Read();
  CloseFile(file);
  return read;
}

}  // namespace

void SetMovieScreen(MovieScreen* screen) { gMovieScreen = screen; }

bool PlayMovie(const char* path, bool skippable) {
  AviMovie movie;
  if (path == nullptr || !OpenMovie(path, &movie)) {
    MessageBox(nullptr, "Open AVI", "Error", MB_OK);
    return false;
  }
  RasteriserScreen rasteriser;
  MovieScreen* screen = gMovieScreen != nullptr ? gMovieScreen : &rasteriser;
  if (!screen->Ready()) {
    MessageBox(nullptr, "Movie Window", "Error", MB_OK);
    return false;
  }
  DataFile* file = TryOpenFile(path, FILE_READ);
  if (file == nullptr) return false;
  const int width = gScreenWidth >= 1.0f ? static_cast<int>(gScreenWidth) : movie.width;
  const int height = gScreenHeight >= 1.0f ? static_cast<int>(gScreenHeight) : movie.Rows();
  std::vector<uint8_t> frame(static_cast<size_t>(movie.FrameBytes()));
  std::vector<uint8_t> rgb;
  const uint32_t start = GetTickCount();
  int64_t shown = -1;
  for (;;) {
    const int64_t due = FrameDue(movie, TickDiff(GetTickCount(), start));
    if (due >= static_cast<int64_t>(movie.frames.size())) break;
    if (due > shown) {
      file->Seek(movie.frames[static_cast<size_t>(due)]);
      if (file->Read(frame.data(), frame.size()) != frame.size()) break;
      ScaleFrame(movie, frame, width, height, &rgb);
      screen->ShowFrame(rgb.data(), width, height);
      shown = due;
    }
    PlatformPumpEvents();
    if (skippable && gInputManagger.PollKey() != KEY_NONE) break;
  }
  CloseFile(file);
  return true;
}
