// The menu's start-up files and its exit: constructing the FrontEnd (the
// whole catalogue, the hand-over file and the profile it names) and writing
// the hand-over file with the profile, on a copy of the sample catalogue
// (Cfg/, the terrains' terrain.cfg and a saved profile) in a folder of its
// own, so that the data folder is never written. Goal: under 50 ms each.
//   ./grolvane_bench_frontend [--benchmark options] [data folder]
#include <benchmark/benchmark.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {

// The copy of the catalogue as the current directory while it lives.
class CatalogueCopy {
 public:
  explicit CatalogueCopy(const fs::path& data) {
    previous_ = fs::current_path();
    folder_ = fs::temp_directory_path() / ("grolvane_bench_frontend_" +
                                           std::to_string(std::random_device{}()));
    fs::create_directories(folder_ / "Saved");
    // The data's own spelling of the folders ("cfg", "terrain").
    for (const auto& top : fs::directory_iterator(data)) {
      const std::string name = Lower(top.path().filename().string());
      if (name == "cfg") {
        fs::copy(top.path(), folder_ / top.path().filename(), fs::copy_options::recursive);
      } else if (name == "terrain") {
        CopyTerrainFiles(data, top.path());
      }
    }
    for (const auto& entry : fs::directory_iterator(folder_)) {
      for (const auto& file : fs::directory_iterator(entry.path())) {
        if (Lower(file.path().filename().string()) == "restart.cfg") fs::remove(file.path());
      }
    }
    fs::current_path(folder_);
    PlatformForgetDirectories();
  }
  ~CatalogueCopy() {
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

 private:
  static std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  void CopyTerrainFiles(const fs::path& data, const fs::path& terrain) const {
    for (const auto& entry : fs::recursive_directory_iterator(terrain)) {
      if (Lower(entry.path().filename().string()) != "terrain.cfg") continue;
      const fs::path target = folder_ / fs::relative(entry.path(), data);
      fs::create_directories(target.parent_path());
      fs::copy_file(entry.path(), target);
    }
  }

  fs::path folder_;
  fs::path previous_;
};

// Construction reads the hand-over file and profile the first exit wrote.
void BM_FrontEndConstruction(benchmark::State& state) {
  {
    FrontEnd first;  // the first start, without files
    first.WriteRestartCfg("Cfg\\Restart.Cfg");
  }
  for (auto _ : state) {
    auto frontEnd = std::make_unique<FrontEnd>();
    benchmark::DoNotOptimize(frontEnd->lastVehicle);
  }
  if (gFatalPending) state.SkipWithError("the catalogue could not be read");
}
BENCHMARK(BM_FrontEndConstruction)->Unit(benchmark::kMillisecond);

// One menu exit: the hand-over file and the profile through the save helper.
void BM_HandOverAndProfileWrite(benchmark::State& state) {
  FrontEnd frontEnd;
  for (auto _ : state) frontEnd.WriteRestartCfg("Cfg\\Restart.Cfg");
  state.counters["bytes"] =
      double(frontEnd.RestartBytes().size() + frontEnd.ProfileBytes().size());
}
BENCHMARK(BM_HandOverAndProfileWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const CatalogueCopy copy(argc > 1 ? argv[1] : GROLVANE_BENCH_DATA);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
