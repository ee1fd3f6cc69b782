# Sourced by run.sh and setup.sh from the source folder: the install steps,
# the packages the game needs, a release build in build/release and the
# sample data set in data/.
source tools/scripts/packages.sh

# What the sample data is made from: the generator itself and the packages
# whose files it reads (fonts, the speech voices, the MP3 encoder).
data_inputs() {
  sha256sum build/release/tools/grolvane_gendata | cut -d' ' -f1
  dpkg-query -W fonts-dejavu-core espeak-ng-data libespeak-ng1 libmp3lame0 libfreetype6 2>/dev/null
}

# Generates the sample data set into data/ unless it was last generated from
# the same inputs (a run takes most of a minute).
generate_data() {
  local stamp=data/.generated inputs
  inputs=$(data_inputs)
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$inputs" ]; then
    return 0
  fi
  rm -f "$stamp"
  build/release/tools/grolvane_gendata data
  printf '%s\n' "$inputs" > "$stamp"
}

install_game() {
  install_packages "${GAME_PACKAGES[@]}"
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DGROLVANE_TESTS=OFF
  cmake --build build/release -j"$(nproc)"
  generate_data
}
