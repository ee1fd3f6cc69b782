// Placeholders for the race rules and the network link (GameLogic with its
// car hooks StartGameLogic, Frame, NetFrame and Restart,
// SpeechPicker, NetLink, NetMessageLayer, the lobby record gNetGameInfo and
// the weather flag gRaining).

#include "pending/Pending.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"

int gRaining = 0;
float gCarLightLevels[4] = {};
float gDashLightLevel = 0.0f;
serverinfo gNetGameInfo;

GameLogic::GameLogic() = default;
GameLogic::~GameLogic() = default;
void GameLogic::Init() { PENDING_NOTICE("race rules"); }
void GameLogic::Done() {}
void GameLogic::DrawTutorial(CarManagger* car) {}
void GameLogic::Respawn() {}
// The car keeps the place its caller gives it, with no ghost, replay or HUD.
void GameLogic::StartGameLogic(CarManagger*) {}
void GameLogic::Frame(CarManagger*) {}
void GameLogic::NetFrame(CarManagger*) {}
void GameLogic::Restart(CarManagger*) {}
void SpeechPicker::InitNavigator() {}
void SpeechPicker::InitJudge() {}

NetLink::NetLink() = default;
NetLink::~NetLink() = default;
NetMessageLayer::NetMessageLayer() = default;
NetMessageLayer::~NetMessageLayer() = default;
