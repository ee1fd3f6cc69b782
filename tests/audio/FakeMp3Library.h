// A recording stand-in for the MP3 player library: every command sent is
// kept, and the notifications a test queues are what control_message_get
// hands out.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Mp3Library.h"

namespace fakemp3 {

extern std::vector<std::string> sent;  // "3", "7 Music\menu.mp3", "48 255,50,255", "priority 2"
extern std::deque<XA_Message> queued;  // handed out oldest first
extern int players;                    // players alive
extern bool failNew;                   // player_new fails (no sound device)

void Reset();
void Queue(int code, std::initializer_list<uint8_t> payload = {});

}  // namespace fakemp3
