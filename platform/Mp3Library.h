// The MP3 player library the menu music plays through: one player per
// handle, each with its own decoder thread (libmpg123 in feed mode, gapless)
// that streams 16-bit stereo through its own OpenAL source on the shared
// device. The game sends numbered commands; the player answers with numbered
// notifications. Both travel in locked queues, so the decoder thread never
// calls into the game: the game takes the notifications on its own thread
// with control_message_get.
#pragma once

#include <cstdint>
#include <vector>

struct XA_Player;  // opaque; one player and its decoder thread

// The library's API version: bits 16-23 major (3), bits 8-15 minor (2).
constexpr uint32_t kXaudioApiVersion = 0x00030200;

// Commands (control_message_send).
enum : int {
  XA_MSG_COMMAND_PLAY = 3,              // playback of the current input starts
  XA_MSG_COMMAND_STOP = 5,              // playback stops; the next play starts at the beginning
  XA_MSG_COMMAND_INPUT_OPEN = 7,        // text: the file path; it becomes the current input
  XA_MSG_COMMAND_OUTPUT_MODULE = 26,    // text: accepted, nothing to register here
  XA_MSG_COMMAND_OUTPUT_WINDOW = 31,    // text, handle: accepted, the output is the shared device
  XA_MSG_COMMAND_OUTPUT_VOLUME = 48,    // balance, gain in per cent, master: the gain
  XA_MSG_COMMAND_NOTIFY_MASK = 60,      // accepted, every notification is sent
};

// Notifications (control_message_get).
enum : int {
  XA_MSG_NOTIFY_READY = 64,          // once, when the player is ready for output set-up
  XA_MSG_NOTIFY_NACK = 66,           // a command failed: payload byte 0 the command,
                                     // bytes 2-3 the signed error code
  XA_MSG_NOTIFY_PLAYER_STATE = 69,   // payload byte 0: one of the states below
};

// Player states as notification 69 reports them.
enum : uint8_t {
  XA_PLAYER_STATE_STOPPED = 0,  // stopped, or the input has played out
  XA_PLAYER_STATE_EOF = 1,      // the whole input is decoded; its end still plays
  XA_PLAYER_STATE_PLAYING = 3,
};

// Error codes of notification 66; xaudio_error_string gives their texts.
enum : int {
  XA_SUCCESS = 0,
  XA_ERROR_UNKNOWN_COMMAND = -1,
  XA_ERROR_INVALID_PARAMETERS = -2,
  XA_ERROR_OPEN_FAILED = -3,     // the input file could not be read
  XA_ERROR_NOT_MP3 = -4,         // no MPEG audio frame in the input
  XA_ERROR_NO_PLAYER = -5,       // a null player handle
};

// One notification: its code and up to 8 payload bytes.
struct XA_Message {
  int32_t code = 0;
  uint8_t payload[8] = {};
};

uint32_t xaudio_get_api_version(int level);
const char* xaudio_error_string(int code);

// Creates a player and its thread on the shared sound device. 0 when the
// player was created and stored in *player; otherwise *player is nullptr (no
// sound device, or the decoder could not start).
int player_new(XA_Player** player);
// Stops the thread and waits for it, drops the notifications still queued,
// frees the source and gives the device share back. nullptr is allowed.
void player_delete(XA_Player* player);
// Accepted; the decoder thread keeps the system's priority.
int player_set_priority(XA_Player* player, int priority);

// Queues a command for the decoder thread; XA_SUCCESS, or XA_ERROR_NO_PLAYER
// for a null player. A command that fails later is answered with
// notification 66. The input file of command 7 is read here, on the calling
// thread, through the reader set with xaudio_set_input_reader.
int control_message_send(XA_Player* player, int code);
int control_message_send(XA_Player* player, int code, const char* text);
int control_message_send(XA_Player* player, int code, const char* text, const void* handle);
int control_message_send(XA_Player* player, int code, int first, int second = 0, int third = 0);

// Takes the oldest queued notification without waiting; false when none.
bool control_message_get(XA_Player* player, XA_Message* message);

// How command 7 reads its file: the whole file into bytes, false when it
// cannot. nullptr restores the default, which reads the path from disk.
using XaInputReaderFn = bool (*)(const char* path, std::vector<uint8_t>* bytes);
void xaudio_set_input_reader(XaInputReaderFn reader);

// Tests and measurements: wakes the decoder thread and waits until it has
// handled every command sent so far and filled every free output buffer.
// False when that took longer than timeoutMs (or for a null player).
bool player_wait_idle(XA_Player* player, int timeoutMs);
// CPU time the decoder thread has used so far, in nanoseconds.
int64_t player_cpu_time_ns(XA_Player* player);
