#!/usr/bin/env bash
# Installs what the game needs, builds it in release mode, generates the
# sample data set and starts the game from the data folder: the OpenGL
# program, or with the argument "glide" the Glide one.
set -euo pipefail
program=Grolvane_gl
if [ "${1:-}" = glide ]; then
  program=Grolvane_glide
fi
# A relative ALSOFT_CONF (the README's recording recipe) names a file from
# the folder the player started in; the game runs from data/.
if [ -n "${ALSOFT_CONF:-}" ] && [ "${ALSOFT_CONF#/}" = "$ALSOFT_CONF" ]; then
  export ALSOFT_CONF="$PWD/$ALSOFT_CONF"
fi
cd "$(dirname "$0")"
source tools/scripts/install.sh
install_game
cd data
exec "../build/release/$program"
