// The MP3 player library: a decoder thread per player over libmpg123 in feed
// mode, streaming through its own AudioStream. The thread owns the decoder
// and every AL object of its player; the game's thread only touches the two
// locked queues.

#include "platform/Mp3Library.h"

#include <mpg123.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Audio.h"
#include "platform/AudioStream.h"
#include "platform/Platform.h"

namespace {

constexpr size_t kFeedChunkBytes = 16384;  // input handed to the decoder at a time

XaInputReaderFn gInputReader = nullptr;

bool ReadFromDisk(const char* path, std::vector<uint8_t>* bytes) {
  FILE* file = PlatformOpenFile(path, "rb");
  if (file == nullptr) return false;
  bytes->clear();
  uint8_t chunk[16384];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes->insert(bytes->end(), chunk, chunk + got);
  }
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

void InitMpg123Once() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

// One input file being decoded: the file's bytes, how much of it the decoder
// has been fed, and the decoder itself. Used by the decoder thread only.
class Decoder {
 public:
  ~Decoder() { Close(); }

  // Takes the file as the input; XA_ERROR_NOT_MP3 (and no input) when no
  // audio frame can be decoded from it.
  int Open(std::vector<uint8_t> bytes) {
    input_ = std::move(bytes);
    if (!Rewind()) return Fail(XA_ERROR_NOT_MP3);
    int16_t probe[2 * 1152];
    if (Read(probe, 1152) == 0) return Fail(XA_ERROR_NOT_MP3);
    if (!Rewind()) return Fail(XA_ERROR_NOT_MP3);
    return XA_SUCCESS;
  }

  bool HasInput() const { return handle_ != nullptr; }
  bool AtEnd() const { return atEnd_; }
  int Rate() const { return rate_; }

  // Back to the first sample of the input. A new feed keeps the encoder's
  // info frame in view, so the delay and padding are trimmed again.
  bool Rewind() {
    if (handle_ == nullptr) {
      InitMpg123Once();
      handle_ = mpg123_new(nullptr, nullptr);
      if (handle_ == nullptr) return false;
      mpg123_param(handle_, MPG123_FLAGS, MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_QUIET, 0);
      mpg123_format_none(handle_);
      const long* rates = nullptr;
      size_t rateCount = 0;
      mpg123_rates(&rates, &rateCount);
      for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle_, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
      }
    } else {
      mpg123_close(handle_);
    }
    fed_ = 0;
    atEnd_ = false;
    return mpg123_open_feed(handle_) == MPG123_OK;
  }

  // Decodes up to `frames` stereo frames into out; fewer only at the end of
  // the input (AtEnd() then true) or at a change of sample rate.
  int Read(int16_t* out, int frames) {
    int got = 0;
    while (got < frames && !atEnd_) {
      size_t bytes = 0;
      const int result = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out + 2 * got),
                                     static_cast<size_t>(frames - got) * 4, &bytes);
      got += static_cast<int>(bytes / 4);
      if (result == MPG123_NEED_MORE) {
        if (fed_ >= input_.size()) {
          atEnd_ = true;
        } else {
          const size_t chunk = std::min(kFeedChunkBytes, input_.size() - fed_);
          mpg123_feed(handle_, input_.data() + fed_, chunk);
          fed_ += chunk;
        }
      } else if (result == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(handle_, &rate, &channels, &encoding);
        const bool changed = got > 0 && rate != rate_;
        rate_ = static_cast<int>(rate);
        if (changed) break;  // one buffer holds one rate
      } else if (result == MPG123_DONE || (result != MPG123_OK && bytes == 0)) {
        atEnd_ = true;  // a stream the decoder cannot go on with ends here
      }
    }
    return got;
  }

 private:
  int Fail(int error) {
    Close();
    input_.clear();
    return error;
  }
  void Close() {
    if (handle_ != nullptr) mpg123_delete(handle_);
    handle_ = nullptr;
  }

  std::vector<uint8_t> input_;
  size_t fed_ = 0;               // input bytes handed to the decoder
  bool atEnd_ = false;           // every sample of the input has been read
  int rate_ = 44100;             // Hz of the samples Read returns
  mpg123_handle* handle_ = nullptr;
};

struct Command {
  int code = 0;
  int values[3] = {};
  int readError = XA_SUCCESS;  // command 7: reading the file failed
  std::vector<uint8_t> bytes;  // command 7: the file
};

int64_t ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

struct XA_Player {
  // Shared with the game's thread, under lock.
  std::mutex lock;
  std::condition_variable wake;  // the decoder thread waits here
  std::condition_variable idle;  // player_wait_idle waits here
  std::deque<Command> commands;
  std::deque<XA_Message> notifications;
  bool quit = false;
  uint64_t passesAsked = 0;  // player_wait_idle's requests
  uint64_t passesDone = 0;   // the last request a finished pass covered
  std::atomic<int64_t> cpuNs{0};
  std::thread thread;

  // The decoder thread's own.
  Decoder decoder;
  AudioStream output;
  uint8_t state = XA_PLAYER_STATE_STOPPED;
  std::vector<int16_t> pcm;

  void Post(int code, uint8_t byte0 = 0, uint8_t byte1 = 0, uint8_t byte2 = 0, uint8_t byte3 = 0) {
    XA_Message message;
    message.code = code;
    message.payload[0] = byte0;
    message.payload[1] = byte1;
    message.payload[2] = byte2;
    message.payload[3] = byte3;
    std::lock_guard<std::mutex> guard(lock);
    notifications.push_back(message);
  }
  void Nack(int command, int error) {
    const uint16_t bits = static_cast<uint16_t>(static_cast<int16_t>(error));
    Post(XA_MSG_NOTIFY_NACK, static_cast<uint8_t>(command), 0, static_cast<uint8_t>(bits & 0xFF),
         static_cast<uint8_t>(bits >> 8));
  }
  void SetState(uint8_t next) {
    if (next == state) return;
    state = next;
    Post(XA_MSG_NOTIFY_PLAYER_STATE, next);
  }
  void Push(Command command) {
    {
      std::lock_guard<std::mutex> guard(lock);
      commands.push_back(std::move(command));
    }
    wake.notify_one();
  }

  void Run(std::promise<bool>* started);
  void Handle(Command& command);
  void Service();
};

void XA_Player::Handle(Command& command) {
  switch (command.code) {
    case XA_MSG_COMMAND_PLAY:
      // At the end of the input the source still holds its last buffers:
      // decoding again from the start joins the loop without a gap.
      if (decoder.HasInput() && state != XA_PLAYER_STATE_PLAYING) {
        if (state == XA_PLAYER_STATE_EOF) decoder.Rewind();
        SetState(XA_PLAYER_STATE_PLAYING);
      }
      break;
    case XA_MSG_COMMAND_STOP:
      output.Stop();
      if (decoder.HasInput()) decoder.Rewind();
      SetState(XA_PLAYER_STATE_STOPPED);
      break;
    case XA_MSG_COMMAND_INPUT_OPEN: {
      output.Stop();
      SetState(XA_PLAYER_STATE_STOPPED);
      const int error = command.readError != XA_SUCCESS ? command.readError
                                                         : decoder.Open(std::move(command.bytes));
      if (error != XA_SUCCESS) Nack(command.code, error);
      break;
    }
    case XA_MSG_COMMAND_OUTPUT_VOLUME:
      output.SetGain(std::min(std::max(command.values[1], 0), 100) / 100.0f);
      break;
    case XA_MSG_COMMAND_OUTPUT_MODULE:
    case XA_MSG_COMMAND_OUTPUT_WINDOW:
    case XA_MSG_COMMAND_NOTIFY_MASK:
      break;
    default:
      Nack(command.code, XA_ERROR_UNKNOWN_COMMAND);
      break;
  }
}

// Refills every played buffer while decoding, and keeps the source running
// while anything is queued (it stops by itself when it runs dry).
void XA_Player::Service() {
  if (state == XA_PLAYER_STATE_STOPPED) return;
  output.Reclaim();
  while (state == XA_PLAYER_STATE_PLAYING && output.HasFreeBuffer()) {
    const int frames = std::max(decoder.Rate() / AudioStream::kBuffersPerSecond, 1);
    pcm.resize(static_cast<size_t>(frames) * 2);
    const int got = decoder.Read(pcm.data(), frames);
    if (got > 0) output.Queue(pcm.data(), got, decoder.Rate());
    if (decoder.AtEnd()) SetState(XA_PLAYER_STATE_EOF);
    if (got == 0) break;
  }
  if (output.KeepPlaying() == 0 && state == XA_PLAYER_STATE_EOF) {
    SetState(XA_PLAYER_STATE_STOPPED);
  }
}

void XA_Player::Run(std::promise<bool>* started) {
  const bool opened = output.Open();
  started->set_value(opened);
  if (!opened) return;
  Post(XA_MSG_NOTIFY_READY);
  std::unique_lock<std::mutex> guard(lock);
  for (;;) {
    const auto due = [this] { return quit || !commands.empty() || passesAsked > passesDone; };
    if (state == XA_PLAYER_STATE_STOPPED) {
      wake.wait(guard, due);
    } else {
      wake.wait_for(guard, std::chrono::milliseconds(AudioStream::kPollMs), due);
    }
    if (quit) break;
    const uint64_t asked = passesAsked;
    std::deque<Command> taken;
    taken.swap(commands);
    guard.unlock();
    for (Command& command : taken) Handle(command);
    Service();
    cpuNs.store(ThreadCpuNs());
    guard.lock();
    passesDone = asked;
    idle.notify_all();
  }
  guard.unlock();
  output.Close();
}

uint32_t xaudio_get_api_version(int level) { return kXaudioApiVersion; }

const char* xaudio_error_string(int code) {
  switch (code) {
    case XA_SUCCESS: return "success";
    case XA_ERROR_UNKNOWN_COMMAND: return "unknown command";
    case XA_ERROR_INVALID_PARAMETERS: return "invalid parameters";
    case XA_ERROR_OPEN_FAILED: return "input file could not be opened";
    case XA_ERROR_NOT_MP3: return "input is not an MP3 stream";
    case XA_ERROR_NO_PLAYER: return "no player";
    default: return "unknown error";
  }
}

int player_new(XA_Player** player) {
  *player = nullptr;
  if (!PlatformAcquireAudioDevice()) return 1;
  auto made = std::make_unique<XA_Player>();
  std::promise<bool> started;
  std::future<bool> result = started.get_future();
  made->thread = std::thread(&XA_Player::Run, made.get(), &started);
  if (!result.get()) {
    made->thread.join();
    PlatformReleaseAudioDevice();
    return 2;
  }
  *player = made.release();
  return 0;
}

void player_delete(XA_Player* player) {
  if (player == nullptr) return;
  {
    std::lock_guard<std::mutex> guard(player->lock);
    player->quit = true;
  }
  player->wake.notify_one();
  player->thread.join();
  player->notifications.clear();
  delete player;
  PlatformReleaseAudioDevice();
}

int player_set_priority(XA_Player* player, int priority) {
  return player != nullptr ? XA_SUCCESS : XA_ERROR_NO_PLAYER;
}

int control_message_send(XA_Player* player, int code) {
  return control_message_send(player, code, 0, 0, 0);
}

int control_message_send(XA_Player* player, int code, const char* text) {
  if (player == nullptr) return XA_ERROR_NO_PLAYER;
  Command command;
  command.code = code;
  if (code == XA_MSG_COMMAND_INPUT_OPEN) {
    const XaInputReaderFn reader = gInputReader != nullptr ? gInputReader : ReadFromDisk;
    if (text == nullptr || !reader(text, &command.bytes)) command.readError = XA_ERROR_OPEN_FAILED;
  }
  player->Push(std::move(command));
  return XA_SUCCESS;
}

int control_message_send(XA_Player* player, int code, const char* text, const void* handle) {
  return control_message_send(player, code, text);
}

int control_message_send(XA_Player* player, int code, int first, int second, int third) {
  if (player == nullptr) return XA_ERROR_NO_PLAYER;
  Command command;
  command.code = code;
  command.values[0] = first;
  command.values[1] = second;
  command.values[2] = third;
  player->Push(std::move(command));
  return XA_SUCCESS;
}

bool control_message_get(XA_Player* player, XA_Message* message) {
  if (player == nullptr) return false;
  std::lock_guard<std::mutex> guard(player->lock);
  if (player->notifications.empty()) return false;
  *message = player->notifications.front();
  player->notifications.pop_front();
  return true;
}

void xaudio_set_input_reader(XaInputReaderFn reader) { gInputReader = reader; }

bool player_wait_idle(XA_Player* player, int timeoutMs) {
  if (player == nullptr) return false;
  std::unique_lock<std::mutex> guard(player->lock);
  const uint64_t wanted = ++player->passesAsked;
  player->wake.notify_one();
  return player->idle.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                               [&] { return player->passesDone >= wanted; });
}

int64_t player_cpu_time_ns(XA_Player* player) {
  return player != nullptr ? player->cpuNs.load() : 0;
}
