// Lobby links of a test over whichever transport is set (the in-memory one
// or real sockets on the loopback): a game table with every slot free, a
// host link holding it with its own player in slot 0, and client links that
// know their host.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "race/GameLogic.h"
#include "race/net/NetLink.h"

namespace lobby_links {

// A game of the name (both copies) for at most four players, 16 laps and 50
// frags; every slot free, the rest zero.
inline serverinfo NewGame(const char* name) {
  serverinfo game = {};
  std::strcpy(game.gameName, name);
  std::strcpy(game.gameName2, name);
  game.maxPlayers = 4;
  game.rallyLaps = 16;
  game.fragLimit = 50;
  for (ClientRequest& player : game.players) player.playerId = LOBBY_FREE_SLOT;
  return game;
}

// Opens the host bound at the address with the game and enters its own
// player (slot 0) under the name.
inline ::testing::AssertionResult OpenHost(NetLink& host, const NetAddress& at, const serverinfo& game,
                                           const char* name) {
  host.SetBindAddress(at);
  if (!host.OpenServer()) return ::testing::AssertionFailure() << "the host's link does not open";
  host.SetServerPacket(game);
  ClientRequest entry = {};
  entry.requestCode = REQUEST_HOST_ENTRY;
  std::strcpy(entry.name, name);
  if (!host.HandleRequest(entry)) return ::testing::AssertionFailure() << "the host's own entry is refused";
  return ::testing::AssertionSuccess();
}

// Opens the client bound at the address, its host set to `host`.
inline ::testing::AssertionResult OpenClient(NetLink& client, const NetAddress& at, const NetAddress& host) {
  client.SetBindAddress(at);
  if (!client.OpenClient()) return ::testing::AssertionFailure() << "the client's link does not open";
  uint8_t hostRecord[16];
  NetWriteAddressRecord(host, hostRecord);
  client.SetServerAddress(hostRecord);
  return ::testing::AssertionSuccess();
}

}  // namespace lobby_links
