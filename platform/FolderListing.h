// Folder listings for the game's file choosers and profile search: the
// folder is found as every game path is (platform/Platform.h,
// PlatformResolvePath: any case, either separator), and only the disk is
// searched, never the pack archive.
#pragma once

#include <string>
#include <vector>

struct PlatformFolderEntry {
  std::string name;  // as on disk, without the folder
  bool isDirectory;  // a folder (links followed)
};

// The entries of the folder gamePath ("" or "." is the current folder; a
// trailing separator is allowed) whose names match pattern, "." and ".."
// left out. The pattern is matched without regard to case: '*' stands for
// any run of characters, '?' for one character, and "*.*" (or "*", or an
// empty pattern) takes every name, as the game's patterns were written for a
// file system that matches them so. The entries come sorted by name without
// regard to case (names equal but for case byte-wise), since the order a
// folder lists its entries in is arbitrary. False (entries emptied) when the
// folder does not exist or cannot be read.
bool PlatformListFolder(const char* gamePath, const char* pattern,
                        std::vector<PlatformFolderEntry>* entries);

// The pattern test of PlatformListFolder, for one name.
bool PlatformNameMatches(const char* pattern, const char* name);
