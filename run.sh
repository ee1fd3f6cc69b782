#!/usr/bin/env bash
# Installs what the game needs, builds it in release mode, generates the
# sample data set and starts the OpenGL game from the data folder.
set -euo pipefail
cd "$(dirname "$0")"
source tools/scripts/install.sh
install_game
cd data
exec ../build/release/Grolvane_gl
