// The small catalogue of the profile tests (frontend/ProfileFixtures.h),
// written once per process into a folder of its own, for the targets that
// need a front end; and the front end's run inside it.
#pragma once

#include <unistd.h>

#include <cstdlib>

#include "frontend/ProfileFixtures.h"

namespace fuzz {

inline const TempFolder& Catalogue() {
  static TempFolder folder("fuzz_catalogue");
  static const bool written = [] {
    profile_fixture::WriteTree(folder);
    folder.Write("Saved/.keep", "");
    return true;
  }();
  (void)written;
  return folder;
}

// Runs work with the catalogue as the current directory, then goes back.
template <typename Work>
void InCatalogue(Work work) {
  char previous[4096];
  if (getcwd(previous, sizeof previous) == nullptr || chdir(Catalogue().Path().c_str()) != 0) return;
  work();
  if (chdir(previous) != 0) std::abort();
}

}  // namespace fuzz
