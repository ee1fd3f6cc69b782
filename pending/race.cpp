// Placeholders for the multiplayer rules (modes 6-10: set-up, start, step
// rules, NetFrame, Respawn, the network link, the lobby
// record gNetGameInfo), the announcer's speech tables and the computer
// drivers. Nothing is said, driven or sent.

#include "pending/Pending.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"

serverinfo gNetGameInfo;

void GameLogic::InitMultiplayer() { PENDING_NOTICE("multiplayer rules"); }
void GameLogic::StartMultiplayer(CarManagger*) {}
void GameLogic::FrameMultiplayer(CarManagger*) {}
void GameLogic::NetFrame(CarManagger*) {}
void GameLogic::Respawn() {}
void GameLogic::SendEndOfGame() {}

void SpeechPicker::InitNavigator() {}
void SpeechPicker::InitJudge() {}
void SpeechPicker::PlayNavigator(int, int) {}
void SpeechPicker::QueueJudge(int) {}
void SpeechPicker::PlayJudge() {}

void AiDriver::LoadConfig(const char*) {}
void AiDriver::ResetTarget(CarManagger*) {}

NetLink::NetLink() = default;
NetLink::~NetLink() = default;
