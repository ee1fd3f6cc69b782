# Sourced by run.sh and setup.sh from the source folder: the install steps,
# the packages the game needs, a release build in build/release and the
# sample data set in data/.
source tools/scripts/packages.sh

install_game() {
  install_packages "${GAME_PACKAGES[@]}"
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DGROLVANE_TESTS=OFF
  cmake --build build/release -j"$(nproc)"
  build/release/tools/grolvane_gendata data
}
