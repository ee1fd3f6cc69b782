// The MP3 player wrapper and the menu music. The library's decoder threads
// only queue their notifications; PumpMusicNotifications delivers them on
// the game thread, from PlatformPumpEvents, so every loop that pumps events
// (the main loop's PeekMessage and WaitMessage, every modal menu loop) keeps
// the music going.

#include "audio/MusicPlayer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/Files.h"
#include "core/Main.h"
#include "platform/Mp3Library.h"
#include "platform/Platform.h"

namespace {

std::vector<XaudioPlayer*> gLivePlayers;  // players whose notifications are delivered
bool gPumping = false;                    // PumpMusicNotifications is running

// Command 7's input, read through the file layer: the disk, then the pack.
bool ReadGameFile(const char* path, std::vector<uint8_t>* bytes) {
  DataFile* file = TryOpenFile(path, FILE_READ);
  if (file == nullptr) return false;
  const int32_t size = file->Size();
  bool ok = size >= 0;
  if (ok) {
    bytes->resize(static_cast<size_t>(size));
    file->Seek(0);
    ok = file->Read(bytes->data(), bytes->size()) == bytes->size();
  }
  CloseFile(file);
  return ok;
}

uint32_t Word(const uint8_t* payload, int index) {
  const uint8_t* p = payload + 4 * index;
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Codes 64 to 106 by argument kind (code 95 has none: it is ignored).
XaudioArgument ArgumentOf(int code) {
  switch (code) {
    case 64: case 68:
      return XA_ARG_NONE;
    case 65: case 69: case 73: case 86: case 93: case 94: case 100: case 103:
    case 90: case 91: case 92:
      return XA_ARG_BYTE;
    case 82: case 96:
      return XA_ARG_SHORT;
    case 67: case 70: case 74: case 75: case 77: case 79: case 80: case 87: case 88:
    case 101: case 102:
      return XA_ARG_WORD;
    case 71: case 72: case 76:
      return XA_ARG_WORDS;
    default:
      return XA_ARG_PAYLOAD;
  }
}

}  // namespace

XaudioSlot XaudioSlotOf(int code) {
  XaudioSlot to{0, XA_ARG_NONE, 0};
  if (code >= 64 && code <= 94) {
    to.slot = code - 63;
  } else if (code >= 96 && code <= 106) {
    to.slot = code - 64;
  } else {
    return to;
  }
  to.argument = ArgumentOf(code);
  // Codes 90, 91 and 92 take payload byte 2, 1 and 0.
  if (code >= 90 && code <= 92) to.byteIndex = 92 - code;
  return to;
}

XaudioPlayer::XaudioPlayer() {
  const uint32_t version = xaudio_get_api_version(2);
  if (((version >> 16) & 0xFF) != 3 || ((version >> 8) & 0xFF) != 2) {
    MessageBox(nullptr, "Xaudio DLL API version mismatch", "Xaudio Error", MB_ICONERROR);
    return;
  }
  xaudio_set_input_reader(ReadGameFile);
  PlatformSetPumpHook(PumpMusicNotifications);
  gLivePlayers.push_back(this);
  player_new(&player);
}

XaudioPlayer::~XaudioPlayer() {
  gLivePlayers.erase(std::remove(gLivePlayers.begin(), gLivePlayers.end(), this),
                     gLivePlayers.end());
  player_delete(player);
}

void XaudioPlayer::OnMessage(const XA_Message& message) {
  const XaudioSlot to = XaudioSlotOf(message.code);
  const uint8_t* payload = message.payload;
  switch (to.slot) {
    case 0: return;
    case 1: OnReady(); return;
    case 3: OnCommandFailed(payload); return;
    case 6: OnPlayerState(payload[0]); return;
    default: break;
  }
  switch (to.argument) {
    case XA_ARG_NONE: OnNotify(to.slot); break;
    case XA_ARG_BYTE: OnNotifyByte(to.slot, payload[to.byteIndex]); break;
    case XA_ARG_SHORT:
      OnNotifyShort(to.slot, static_cast<int16_t>(payload[0] | payload[1] << 8));
      break;
    case XA_ARG_WORD: OnNotifyWord(to.slot, Word(payload, 0)); break;
    case XA_ARG_WORDS: OnNotifyWords(to.slot, Word(payload, 0), Word(payload, 1)); break;
    case XA_ARG_PAYLOAD: OnNotifyPayload(to.slot, payload); break;
  }
}

MusicPlayer::~MusicPlayer() { control_message_send(player, XA_MSG_COMMAND_STOP); }

void MusicPlayer::OnReady() {
  // The output is always the shared sound device; the library accepts these
  // as they stand.
  control_message_send(player, XA_MSG_COMMAND_OUTPUT_MODULE,
                       "dsound_output_module_register@xa_dsound_output.dll");
  control_message_send(player, XA_MSG_COMMAND_OUTPUT_WINDOW, "OUTPUT.DIRECTSOUND.WINDOW", gHwnd);
  player_set_priority(player, 2);
}

void MusicPlayer::OnCommandFailed(const uint8_t* payload) {
  const int error = static_cast<int16_t>(payload[2] | payload[3] << 8);
  char text[256];
  std::snprintf(text, sizeof text, "Command %d failed\n[%s]", payload[0],
                xaudio_error_string(error));
  MessageBox(nullptr, text, "Xaudio Command Failed", MB_ICONERROR);
}

void MusicPlayer::OnPlayerState(uint8_t state) {
  if (state == XA_PLAYER_STATE_EOF) control_message_send(player, XA_MSG_COMMAND_PLAY);
}

void PumpMusicNotifications() {
  if (gPumping) return;
  gPumping = true;
  // By index: an operation may delete a player (later ones then wait for
  // the next pump).
  for (size_t i = 0; i < gLivePlayers.size(); ++i) {
    XaudioPlayer* const receiver = gLivePlayers[i];
    XA_Message message;
    while (i < gLivePlayers.size() && gLivePlayers[i] == receiver &&
           control_message_get(receiver->player, &message)) {
      receiver->OnMessage(message);
    }
  }
  gPumping = false;
}
