# Sourced by run.sh and test.sh: installs the named Debian packages when any
# is missing (apt-get as root, else through sudo, else lists them and stops).
install_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local run=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      run=(sudo)
    else
      echo "Please install these Debian packages as root, then run this again:" >&2
      echo "  apt-get install ${missing[*]}" >&2
      exit 1
    fi
  fi
  "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# What the game needs to build and run.
GAME_PACKAGES=(cmake g++ make pkg-config libsdl2-dev libgl1-mesa-dev libgl1-mesa-dri
               libglu1-mesa-dev libbenchmark-dev libopenal-dev libmpg123-dev
               libmp3lame-dev libespeak-ng-dev libfreetype-dev fonts-dejavu-core
               libsdl2-ttf-dev libfontconfig-dev xdg-utils)
# What the tests need besides.
TEST_PACKAGES=(libgtest-dev libgmock-dev xvfb xauth xdotool lld ninja-build)
