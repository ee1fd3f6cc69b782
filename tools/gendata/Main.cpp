// grolvane_gendata <outdir> [--pack]: writes the sample data tree the game
// reads, and with --pack also the pack archive holding every generated file.
#include <cstdio>
#include <cstring>
#include <string>

#include "gendata/Modules.h"

namespace {

// The folders of the tree, in the case the game names them.
const char* const kFolders[] = {"Cfg", "Res", "Saved", "Saved/data"};

bool WriteFolders(DataTree& tree) {
  for (const char* folder : kFolders) {
    if (!tree.MakeFolder(folder)) return false;
  }
  return true;
}

// Each kind of data in the order written; a module may rely on the folders.
bool (*const kModules[])(DataTree&) = {
    WriteFolders, WriteFonts, WritePictures, WriteTextures, WriteMeshes, WriteTerrain,
    WriteObjects, WriteGroundMap, WriteSpline, WriteFfbEffects, WriteCurves, WriteCarSetup,
    WriteCarModel, WriteGhost, WriteSounds, WriteTutorial, WriteMusic, WriteHud,
    WriteMenuCatalogue, WriteMenuPictures, WriteMenuModels, WriteLauncherTexts,
    WriteCatalogueBreadth, WriteAiData};

int Usage() {
  std::fprintf(stderr, "usage: grolvane_gendata <outdir> [--pack]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || argv[1][0] == '\0') return Usage();
  const bool pack = argc == 3;
  if (pack && std::strcmp(argv[2], "--pack") != 0) return Usage();
  DataTree tree(argv[1]);
  if (!tree.MakeFolder(".")) return 1;
  for (bool (*module)(DataTree&) : kModules) {
    if (!module(tree)) return 1;
  }
  if (pack && !WritePack(tree)) return 1;
  std::printf("grolvane_gendata: %zu files written to %s%s\n", tree.Files().size(), argv[1],
              pack ? " and packed" : "");
  return 0;
}
