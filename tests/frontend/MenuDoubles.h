// Recording doubles of the menu screens' operations and of the network
// link's lobby operations, for the tests of the menu loop and re-entry.
// They replace the placeholders at link time.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "race/net/NetLink.h"

namespace menu_doubles {

// Every call, in order: "BuildScreen 5", "ConfirmScreen", "ActivateButton 0 4",
// "ChangeOption 247 30" (loop tests), "AskYesNo <text>", "ShowMessage 3",
// "InputText <heading> 10", "ShowCredits", "ShowCarPreview 1",
// "ShowFigurePreviews", "ShowTerrainPreview", "UpdatePlayerRecord 0",
// "EnableBroadcast 1", "SendServerInfo 255", "ServerReceive",
// "ClientReceive", "SetServerAddress", "SendRequest 3 1", "CloseClient",
// "CloseServer". Frames are counted, not recorded.
extern std::vector<std::string> calls;
extern int frames;

// Scripts.
extern int yesNoAnswer;         // AskYesNo's answer
extern bool confirmAnswer;      // ConfirmScreen's answer
extern int capturedBinding;     // ChangeOption(247) stores keyCode in this binding (loop tests)
extern bool inputAccepted;      // InputText accepts ..
extern std::string inputTyped;  // .. with this text
extern int serverRequests;      // ServerReceive answers true this many times
extern serverinfo serverPacket;            // GetServerPacket
extern std::deque<serverinfo> clientPackets;  // ClientReceive delivers these in order

void Reset();
int Count(const std::string& call);

}  // namespace menu_doubles
