// Recording doubles of the menu screens' operations, the dialogs, the front
// end's lobby operations and the network link's, for the tests of the menu
// loop, re-entry and the screen actions. They replace the placeholders at
// link time; the loop's tests add the doubles of the screen actions
// themselves (MenuActionDoubles.cpp).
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
// "CloseServer", "InputText <heading> <capacity>", "ChooseFile <folder>
// <pattern>", "HostGame <mode>", "ChooseNetworkTrack", "SearchServers",
// "JoinServer <row>", "UpdatePlayerRecord 1", "OpenClient",
// "SendStartGame". Frames are counted, not recorded.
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
extern std::string chosenFile;  // ChooseFile's answer; empty: cancelled
extern bool hostOpens;          // HostGame opens the server (else message 2)
extern bool clientOpens;        // NetLink::OpenClient succeeds
extern int serversFound;        // SearchServers hears this many hosts
extern int grantedId;           // JoinServer's player id; 255 = refused

void Reset();
int Count(const std::string& call);

}  // namespace menu_doubles
