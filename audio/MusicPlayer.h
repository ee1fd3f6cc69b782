// The menu music: XaudioPlayer wraps one player of the MP3 library and turns
// each of its notifications into a call of a notification operation on the
// game thread; MusicPlayer loops the menu music with it.
#pragma once

#include <cstdint>

struct XA_Message;
struct XA_Player;

// What a notification operation receives, by notification code.
enum XaudioArgument : int {
  XA_ARG_NONE = 0,
  XA_ARG_BYTE,     // one unsigned payload byte (see XaudioSlotOf for which)
  XA_ARG_SHORT,    // signed 16-bit, payload bytes 0-1
  XA_ARG_WORD,     // 32-bit, payload word 0
  XA_ARG_WORDS,    // payload words 0 and 1
  XA_ARG_PAYLOAD,  // a pointer to the payload
};

// Where a notification code goes: slot 0 = ignored, else 1..42, with the
// argument kind and, for XA_ARG_BYTE, the payload byte's index.
struct XaudioSlot {
  int slot;
  XaudioArgument argument;
  int byteIndex;
};
XaudioSlot XaudioSlotOf(int code);

class XaudioPlayer {
 public:
  // Needs API version 3.2 of the library (else one box, and no player).
  // A player that could not be created (no sound device) leaves player null;
  // the object still works and every command to it does nothing.
  XaudioPlayer();
  // Stops the notifications, then deletes the player and its thread.
  virtual ~XaudioPlayer();
  XaudioPlayer(const XaudioPlayer&) = delete;
  XaudioPlayer& operator=(const XaudioPlayer&) = delete;

  // Slot 0: calls the notification operation the code selects.
  virtual void OnMessage(const XA_Message& message);

  // Slot 1, code 64: the player is ready for output set-up.
  virtual void OnReady() {}
  // Slot 3, code 66: a command failed; payload byte 0 the command, bytes
  // 2-3 the signed error code.
  virtual void OnCommandFailed(const uint8_t* payload) {}
  // Slot 6, code 69: the player's state.
  virtual void OnPlayerState(uint8_t state) {}
  // The other 39 slots, one operation per argument kind, told their slot.
  virtual void OnNotify(int slot) {}
  virtual void OnNotifyByte(int slot, uint8_t value) {}
  virtual void OnNotifyShort(int slot, int16_t value) {}
  virtual void OnNotifyWord(int slot, uint32_t value) {}
  virtual void OnNotifyWords(int slot, uint32_t first, uint32_t second) {}
  virtual void OnNotifyPayload(int slot, const uint8_t* payload) {}

  XA_Player* player = nullptr;  // null when creation failed
};

// The menu music player: looping playback of the current file, failures in
// a message box.
class MusicPlayer : public XaudioPlayer {
 public:
  MusicPlayer() = default;
  // Stops playback (command 5) first.
  ~MusicPlayer() override;

  void OnReady() override;
  void OnCommandFailed(const uint8_t* payload) override;
  // Plays the input again when it has reached its end (state 1), which loops
  // the music. Other states are left alone: the stop of the music option
  // (command 5) reports 0 and must not start the music again.
  void OnPlayerState(uint8_t state) override;
};

// Hands every queued notification of every live player to its OnMessage, on
// the calling (game) thread; a call made from inside a notification
// operation returns at once. PlatformPumpEvents runs it once a player exists.
void PumpMusicNotifications();
