#!/usr/bin/env bash
# Installs what the game needs, builds it in release mode, generates the
# sample data set and starts the OpenGL game from the data folder.
set -euo pipefail
cd "$(dirname "$0")"
source tools/scripts/packages.sh
install_packages "${GAME_PACKAGES[@]}"

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DGROLVANE_TESTS=OFF
cmake --build build/release -j"$(nproc)"
build/release/tools/grolvane_gendata data
cd data
exec ../build/release/Grolvane_gl
