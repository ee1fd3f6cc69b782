#!/usr/bin/env bash
# Installs the game for the launcher: runs the install steps of run.sh
# (packages, release build, sample data), copies the game programs and the
# launcher into the data folder, which is the installation folder, and
# records the installation in $XDG_CONFIG_HOME/grolvane/install.ini
# ($HOME/.config when unset). Start the launcher with data/Grolvane_launcher.
#
#   ./setup.sh              install (again)
#   ./setup.sh --uninstall  remove the record and the copied programs; the
#                           player's saved files stay
set -euo pipefail

PROGRAMS=(Grolvane_gl Grolvane_glide Grolvane_launcher)

record_path() {
  echo "${XDG_CONFIG_HOME:-$HOME/.config}/grolvane/install.ini"
}

# The value of a record line "Key=value", or nothing.
record_value() {
  local record
  record=$(record_path)
  [ -f "$record" ] || return 0
  sed -n "s/^$1=//p" "$record" | head -n 1
}

# Whether the installation folder holds the player's saved files: the
# hand-over file with the best times (cfg/restart.cfg) or a profile
# (saved/*.sav), in any case. ./run.sh plays in the same folder.
holds_saved_files() {
  local install_dir=$1
  [ -n "$(cd "$install_dir" 2>/dev/null &&
          find . -mindepth 2 -maxdepth 2 -type f \
            \( -ipath './cfg/restart.cfg' -o -ipath './saved/*.sav' \) -print -quit)" ]
}

# Writes the record (through a temporary file renamed over it). Firstrun=YES
# only when the record is new and the installation holds no saved files: the
# launcher's first-run clean-up must never meet the player's profiles and
# best times, and a re-run must not make it delete them again.
write_record() {
  local source_dir=$1 install_dir=$2
  local record first_run
  record=$(record_path)
  first_run=YES
  if [ -f "$record" ]; then
    first_run=$(record_value Firstrun)
  fi
  if holds_saved_files "$install_dir"; then
    first_run=NO
  fi
  mkdir -p "$(dirname "$record")"
  {
    echo "[Grolvane]"
    echo "UninstallString=\"$source_dir/setup.sh\" --uninstall"
    echo "Language=eng"
    echo "Installpath=$install_dir"
    echo "Sourcepath=$source_dir"
    if [ -n "$first_run" ]; then
      echo "Firstrun=$first_run"
    fi
  } > "$record.tmp"
  mv -f "$record.tmp" "$record"
}

uninstall() {
  local install_dir=$1 program
  for program in "${PROGRAMS[@]}"; do
    rm -f "$install_dir/$program"
  done
  rm -f "$(record_path)"
}

install() {
  local source_dir=$1
  source tools/scripts/install.sh
  install_game
  local program
  for program in build/release/Grolvane_gl build/release/Grolvane_glide \
                 build/release/launcher/Grolvane_launcher; do
    if [ -f "$program" ]; then
      cp -f "$program" data/
    fi
  done
  write_record "$source_dir" "$source_dir/data"
  echo "Installed into $source_dir/data; start data/Grolvane_launcher"
}

main() {
  cd "$(dirname "$0")"
  local source_dir
  source_dir=$(pwd -P)
  case "${1:-}" in
    "") install "$source_dir" ;;
    --uninstall)
      local install_dir
      install_dir=$(record_value Installpath)
      uninstall "${install_dir:-$source_dir/data}"
      ;;
    *) echo "usage: ./setup.sh [--uninstall]" >&2; exit 2 ;;
  esac
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  main "$@"
fi
