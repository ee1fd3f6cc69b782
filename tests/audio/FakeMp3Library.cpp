#include "FakeMp3Library.h"

#include <algorithm>

namespace fakemp3 {

std::vector<std::string> sent;
std::deque<XA_Message> queued;
int players = 0;
bool failNew = false;

void Reset() {
  sent.clear();
  queued.clear();
  failNew = false;
}

void Queue(int code, std::initializer_list<uint8_t> payload) {
  XA_Message message;
  message.code = code;
  std::copy(payload.begin(), payload.end(), message.payload);
  queued.push_back(message);
}

}  // namespace fakemp3

// One object stands for every player: its address is the handle.
struct XA_Player {
  int unused = 0;
};

namespace {
XA_Player gThePlayer;
}

uint32_t xaudio_get_api_version(int) { return kXaudioApiVersion; }
const char* xaudio_error_string(int code) {
  return code == XA_ERROR_OPEN_FAILED ? "input file could not be opened" : "some error";
}
int player_new(XA_Player** player) {
  *player = fakemp3::failNew ? nullptr : &gThePlayer;
  if (*player != nullptr) ++fakemp3::players;
  return *player != nullptr ? 0 : 1;
}
void player_delete(XA_Player* player) {
  if (player == nullptr) return;
  --fakemp3::players;
  fakemp3::sent.push_back("delete");
}
int player_set_priority(XA_Player* player, int priority) {
  fakemp3::sent.push_back("priority " + std::to_string(priority));
  return player != nullptr ? XA_SUCCESS : XA_ERROR_NO_PLAYER;
}
int control_message_send(XA_Player* player, int code) {
  fakemp3::sent.push_back(std::to_string(code));
  return player != nullptr ? XA_SUCCESS : XA_ERROR_NO_PLAYER;
}
int control_message_send(XA_Player* player, int code, const char* text) {
  fakemp3::sent.push_back(std::to_string(code) + " " + text);
  return player != nullptr ? XA_SUCCESS : XA_ERROR_NO_PLAYER;
}
int control_message_send(XA_Player* player, int code, const char* text, const void* handle) {
  return control_message_send(player, code, text);
}
int control_message_send(XA_Player* player, int code, int first, int second, int third) {
  fakemp3::sent.push_back(std::to_string(code) + " " + std::to_string(first) + "," +
                          std::to_string(second) + "," + std::to_string(third));
  return player != nullptr ? XA_SUCCESS : XA_ERROR_NO_PLAYER;
}
bool control_message_get(XA_Player* player, XA_Message* message) {
  if (player == nullptr || fakemp3::queued.empty()) return false;
  *message = fakemp3::queued.front();
  fakemp3::queued.pop_front();
  return true;
}
void xaudio_set_input_reader(XaInputReaderFn) {}
bool player_wait_idle(XA_Player*, int) { return true; }
int64_t player_cpu_time_ns(XA_Player*) { return 0; }
