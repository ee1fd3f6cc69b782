#!/usr/bin/env bash
# Two games on this display side by side, as two machines of a LAN race: a
# host on 127.0.0.1 (left) and a client on 127.0.0.2 (right), at the port of
# GROLVANE_NET_PORT (default the game's own). Host a game in the left window
# and join it from the right one to watch one race from both machines.
# The client plays in a folder of its own beside the data (data-lan-client:
# its own Cfg and Res, the rest linked), so the two never write the same
# files. Builds the game and its data first when they are missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/scripts/install.sh
install_packages xdotool
if [ ! -x build/release/Grolvane_gl ] || [ ! -d data ]; then
  install_game
fi

root=$PWD
client=$root/data-lan-client
rm -rf "$client"
mkdir -p "$client"
for entry in "$root"/data/*; do
  name=$(basename "$entry")
  case "${name,,}" in
    cfg | res) cp -r "$entry" "$client/$name" ;;
    *) ln -s "$entry" "$client/$name" ;;
  esac
done

# Moves the first window of the process to x (pixels from the left).
place() {
  local window
  window=$(xdotool search --sync --onlyvisible --pid "$1" | head -n 1)
  xdotool windowmove "$window" "$2" 0
}

(cd data && GROLVANE_NET_ADDRESS=127.0.0.1 GROLVANE_NET_ANNOUNCE=127.0.0.2 \
  exec "$root/build/release/Grolvane_gl") &
host=$!
(cd "$client" && GROLVANE_NET_ADDRESS=127.0.0.2 exec "$root/build/release/Grolvane_gl") &
guest=$!
trap 'kill "$host" "$guest" 2>/dev/null || true' EXIT
place "$host" 0
place "$guest" 660
wait
