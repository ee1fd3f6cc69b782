// The archive lookup that every open missing the disk pays, and the load of a
// typical name = value file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/CfgList.h"
#include "core/Files.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {

constexpr int kArchiveEntries = 2000;
constexpr int kCfgLines = 200;

std::string Le32(int32_t value) {
  const uint32_t bits = uint32_t(value);
  return {char(bits), char(bits >> 8), char(bits >> 16), char(bits >> 24)};
}

std::string EntryName(int i) {
  char name[64];
  std::snprintf(name, sizeof name, "terrain/hills/objects/object%04d.msh", i);
  return name;
}

// A folder of its own as the current directory for the whole run, holding an
// archive of kArchiveEntries 16-byte files and a kCfgLines-line list.
class BenchFolder {
 public:
  BenchFolder() {
    previous_ = fs::current_path();
    folder_ =
        fs::temp_directory_path() / ("grolvane_bench_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
    fs::current_path(folder_);
    WriteArchive();
    WriteCfg();
    PlatformForgetDirectories();
    OpenPackArchive("Grolvane.cod");
  }
  ~BenchFolder() {
    gPackArchive.Reset();
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

 private:
  static void WriteArchive() {
    const int32_t directoryBytes = kArchiveEntries * 136;
    std::string directory, body;
    for (int i = 0; i < kArchiveEntries; ++i) {
      std::string name = EntryName(i);
      name.resize(128, '\0');
      directory += name + Le32(28 + directoryBytes + i * 16) + Le32(16);
      body += std::string(16, char('a' + i % 26));
    }
    std::ofstream("Grolvane.cod", std::ios::binary)
        << std::string(24, 'h') << Le32(directoryBytes) << directory << body;
  }
  static void WriteCfg() {
    std::ofstream out("bench.cfg", std::ios::binary);
    for (int i = 0; i < kCfgLines; ++i) out << "Key" << i << " = " << i * 7 << " ; note\r\n";
  }
  fs::path previous_;
  fs::path folder_;
};

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

// state.range(0): the entry's place in the directory (the scan is linear).
void BM_ArchiveLookup(benchmark::State& state) {
  Folder();
  const std::string path = EntryName(int(state.range(0)));
  for (auto _ : state) {
    // OpenFile opens a stream, so it cannot be optimised away; the pointer is
    // deliberately not passed to DoNotOptimize, whose read-write form GCC
    // miscompiles under AddressSanitizer.
    DataFile* file = OpenFile(path.c_str(), FILE_READ);
    if (file == nullptr) state.SkipWithError("entry not found");
    CloseFile(file);
  }
}
BENCHMARK(BM_ArchiveLookup)->Arg(0)->Arg(kArchiveEntries / 2)->Arg(kArchiveEntries - 1);

void BM_CfgListLoadAndGetInt(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    CfgList list;
    list.Load("bench.cfg");
    benchmark::DoNotOptimize(list.GetInt("KEY199", 0));
    list.Free();
  }
}
BENCHMARK(BM_CfgListLoadAndGetInt);

}  // namespace

BENCHMARK_MAIN();
