// The sample event raced through the game's own frame at 640 x 480 on the
// OpenGL back end: Engine::Load of "quarry" in MODE_TROPHY with the sample
// car, then Engine::Frame on a fake clock of 16 ms frames, the HUD on and the
// chase view, the driver script of the scripted race test steering at part
// throttle, until the finish gate is the target and the car is near it (the
// finish line's approach). Case "cars" 1 is the single-player race; 2 and 4
// are hosted multi-car races: 2 with the computer cars the race set-up
// appends, 4 with a person's car standing in slot 3 besides them (its player
// never sends a move, so it stands at the start). Counters: "load_ms" the
// wall time of Engine::Load; "cars_loaded" the cars raced; "wall_med",
// "wall_p95", "cpu_med", "cpu_p95" the wall and process CPU time (all
// threads, the rasteriser's included) of a frame in ms, median and 95th
// percentile; "main_med", "main_p95" the CPU time of the main thread alone
// (CLOCK_THREAD_CPUTIME_ID around Engine::Frame and glFinish), of which
// "main_gl_med" is spent inside the batcher's OpenGL calls (Mesa's vertex
// handling, clipping and triangle set-up, state changes, submissions, the
// buffer swap) and "main_game_med" elsewhere (the game's own code and its
// other OpenGL calls), medians of the frames' own splits; "frames" the frames raced. The
// main-thread figures mean the main thread's share only while llvmpipe
// rasterises on threads of its own (LP_NUM_THREADS unset or at least 1; 0
// rasterises on the main thread).
// With GROLVANE_BENCH_OVERDRAW=1 the window has a stencil buffer that counts
// every fragment rasterised (the stencil test always passes and every
// outcome increments it; fragments the alpha test drops are not counted),
// and in the frames of kKeptFrames it is read back before the swap:
// "overdraw" is the mean fragments rasterised per screen pixel, "passed"
// those that passed the depth test (GL_SAMPLES_PASSED) and "shaded" the
// fragment shader invocations llvmpipe counts
// (GL_FRAGMENT_SHADER_INVOCATIONS_ARB, 0 where the driver has no such
// query), each per screen pixel, averaged over those frames; each frame's
// figures go to stderr. GROLVANE_BENCH_OVERDRAW=textures adds to them each
// texture index's share of the fragments (the stencil read back around
// every draw: slow). With GROLVANE_BENCH_FRAMES=<folder>
// a few frames of the race are read back and written there as raw RGB
// ("frame_<n>.rgb", 640 x 480, bottom row first) to compare drawings; the
// other frames then draw no triangles, and the times mean nothing. With
// GROLVANE_BENCH_FRAME_LIMIT=<n> the race stops after n frames. The batcher's
// counts per frame, medians: "gl_vertices", "gl_indices", "gl_draws",
// "gl_inside_tris" and "gl_clipping_tris" (triangles in draws that need no
// clipping and in those that may), "gl_unseen_tris" (triangles dropped for
// colouring no pixel of the view).
// Needs a display; runs in the generated data folder of the test run, or the
// one given:
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./grolvane_bench_race_frame [data folder]
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchDisplay.h"
#include "bench/FrameHitches.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/Log.h"
#include "platform/GLContext.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"
#include "render/Camera.h"
#include "render/opengl/PolygonManager.h"
#include "support/SampleRace.h"
#include "support/ScriptedDriver.h"

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr int kFrameBudget = 20000;
constexpr float kApproach = 120.0f;  // map units from the finish gate's marker
// Frames read back with GROLVANE_BENCH_FRAMES.
constexpr int kKeptFrames[] = {30, 900, 2500, 4500, 6500, 8500, 10500};

uint32_t gTick = 0;
uint32_t Tick() { return gTick; }

double CpuMs() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t index = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

// The sample event with the sample car; `cars` 2 as a hosted multi-car race
// with one computer car. No key is bound: the script alone moves the controls.
bool LoadRace(int cars) {
  std::memset(&gGameConfig, 0, sizeof gGameConfig);
  sample_race::Configure("green", 480, MODE_TROPHY);
  gGameConfig.farPlane = 2736.0f;
  for (uint16_t& binding : gGameConfig.keyBindings) binding = KEY_NONE;
  std::memset(&gNetGameInfo, 0, sizeof gNetGameInfo);
  if (cars > 1) {
    gGameConfig.multiCar = 1;
    gGameConfig.isHost = 1;
  }
  if (cars > 3) {
    // A person in the last slot; the set-up appends computer cars in the
    // free slots before it.
    constexpr int kPersonSlot = GAMECONFIG_PLAYERS - 1;
    gNetGameInfo.players[kPersonSlot].playerId = kPersonSlot;
    GameConfigPlayer& person = gGameConfig.players[kPersonSlot];
    CopyName(person.name, gGameConfig.playerName);
    CopyName(person.carName, gGameConfig.carName);
    CopyName(person.colourName, gGameConfig.colourName);
    CopyName(person.engineName, gGameConfig.engineName);
  }
  ResetControls();
  gCameraView = 0;
  gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
  if (gFatalPending || gEngine.loaded == 0 || gCarList.count < 1) {
    std::fprintf(stderr, "needs the generated data folder\n");
    return false;
  }
  return true;
}

// Map units from the car to the target marker.
float ToTarget(const CarPhysics& car) {
  return std::hypot(3.0f * gTargetMarker[0] - car.position.x,
                    3.0f * gTargetMarker[1] - car.position.z);
}

bool AtFinishApproach(const CarPhysics& car) {
  const int32_t phase = gGameLogic.racePhase;
  if (phase != RACE_PHASE_RUNNING && phase != RACE_PHASE_START) return true;
  return gGameLogic.tracker.target >= gCheckpointTable.count - 1 && ToTarget(car) < kApproach;
}

// The frame about to be shown, read back from the back buffer.
void KeepFrame(const char* folder, int frame) {
  std::vector<unsigned char> pixels(640 * 480 * 3);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  const std::string path = std::string(folder) + "/frame_" + std::to_string(frame) + ".rgb";
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(pixels.data(), 1, pixels.size(), file);
    std::fclose(file);
  }
}

// With GROLVANE_BENCH_FRAMES the frames that are not kept draw no triangles
// or lines (their state changes still reach OpenGL), so that the frames kept
// are quick to reach with any build.
class KeptFramesSink : public PolygonSink {
 public:
  explicit KeptFramesSink(std::unique_ptr<PolygonSink> drawing) : sink_(std::move(drawing)) {}
  bool drawing = true;
  void BindTexture(int index) override { sink_->BindTexture(index); }
  void DrawTriangles(const float* positions, const uint8_t* colours, const float* texCoords,
                     int vertexCount) override {
    if (drawing) sink_->DrawTriangles(positions, colours, texCoords, vertexCount);
  }
  void DrawIndexedTriangles(const BatchVertex* vertices, int vertexCount, const uint16_t* indices,
                            int indexCount, TriangleStream stream) override {
    if (drawing) sink_->DrawIndexedTriangles(vertices, vertexCount, indices, indexCount, stream);
  }
  void DrawLines(const float* positions, const uint8_t* colours, int vertexCount) override {
    if (drawing) sink_->DrawLines(positions, colours, vertexCount);
  }
  void SetBlending(bool on) override { sink_->SetBlending(on); }
  void SetBlendFactors(GLenum source, GLenum dest) override { sink_->SetBlendFactors(source, dest); }
  void SetAlphaTest(bool on) override { sink_->SetAlphaTest(on); }
  void SetInvertedAlphaTest(bool inverted) override { sink_->SetInvertedAlphaTest(inverted); }
  void SetFarDepth(bool on) override { sink_->SetFarDepth(on); }
  bool RacePixels(PixelMapping* out) override { return sink_->RacePixels(out); }
  void Submit() override { sink_->Submit(); }
  void SetDepthTest(bool on) override { sink_->SetDepthTest(on); }
  void SetDepthWrite(bool on) override { sink_->SetDepthWrite(on); }
  void ClearDepth() override { sink_->ClearDepth(); }
  void SetFarScale(double factor) override { sink_->SetFarScale(factor); }
  void PushModelView() override { sink_->PushModelView(); }
  void PopModelView() override { sink_->PopModelView(); }
  void PushOverlay(float x, float y, float z) override { sink_->PushOverlay(x, y, z); }
  void PopOverlay() override { sink_->PopOverlay(); }
  void SetViewport(int x, int y, int width, int height) override {
    sink_->SetViewport(x, y, width, height);
  }
  void SwapBuffers() override {
    if (drawing && keptFrame >= 0) KeepFrame(folder, keptFrame);
    sink_->SwapBuffers();
  }
  const char* folder = nullptr;
  int keptFrame = -1;  // the frame to read back before its swap, -1 none

 private:
  std::unique_ptr<PolygonSink> sink_;
};

// The batcher's counts of each frame raced.
struct BatchSeries {
  std::vector<double> vertices, indices, draws, inside, clipping, unseen;
  void Clear() { *this = BatchSeries{}; }
  void Add(const BatchCounters& frame) {
    vertices.push_back(double(frame.vertices));
    indices.push_back(double(frame.indices));
    draws.push_back(double(frame.drawCalls));
    inside.push_back(double(frame.insideTriangles));
    clipping.push_back(double(frame.clippingTriangles));
    unseen.push_back(double(frame.unseenTriangles));
  }
  void Report(benchmark::State& state) const {
    state.counters["gl_vertices"] = Percentile(vertices, 0.5);
    state.counters["gl_indices"] = Percentile(indices, 0.5);
    state.counters["gl_draws"] = Percentile(draws, 0.5);
    state.counters["gl_inside_tris"] = Percentile(inside, 0.5);
    state.counters["gl_clipping_tris"] = Percentile(clipping, 0.5);
    state.counters["gl_unseen_tris"] = Percentile(unseen, 0.5);
  }
};

// The main thread's CPU time spent inside the batcher's OpenGL calls, and the
// fragment counts of a frame read back before its swap.
class MeasuredSink : public PolygonSink {
 public:
  explicit MeasuredSink(std::unique_ptr<PolygonSink> drawing) : sink_(std::move(drawing)) {}
  double glMs = 0.0;  // summed over the calls since the caller last cleared it
  bool countFragments = false;  // this frame: read the counts back before its swap

  void BindTexture(int index) override {
    bound_ = index;
    Timed([&] { sink_->BindTexture(index); });
  }
  void DrawTriangles(const float* positions, const uint8_t* colours, const float* texCoords,
                     int vertexCount) override {
    const double before = byTexture ? StencilSum() : 0.0;
    Timed([&] { sink_->DrawTriangles(positions, colours, texCoords, vertexCount); });
    if (byTexture) texturePixels_[bound_] += StencilSum() - before;
  }
  void DrawIndexedTriangles(const BatchVertex* vertices, int vertexCount, const uint16_t* indices,
                            int indexCount, TriangleStream stream) override {
    Timed([&] {
      sink_->DrawIndexedTriangles(vertices, vertexCount, indices, indexCount, stream);
    });
  }
  void DrawLines(const float* positions, const uint8_t* colours, int vertexCount) override {
    Timed([&] { sink_->DrawLines(positions, colours, vertexCount); });
  }
  void SetBlending(bool on) override { Timed([&] { sink_->SetBlending(on); }); }
  void SetBlendFactors(GLenum source, GLenum dest) override {
    Timed([&] { sink_->SetBlendFactors(source, dest); });
  }
  void SetAlphaTest(bool on) override { Timed([&] { sink_->SetAlphaTest(on); }); }
  void SetInvertedAlphaTest(bool inverted) override {
    Timed([&] { sink_->SetInvertedAlphaTest(inverted); });
  }
  void SetFarDepth(bool on) override { Timed([&] { sink_->SetFarDepth(on); }); }
  bool RacePixels(PixelMapping* out) override { return sink_->RacePixels(out); }
  void Submit() override { Timed([&] { sink_->Submit(); }); }
  void SetDepthTest(bool on) override { Timed([&] { sink_->SetDepthTest(on); }); }
  void SetDepthWrite(bool on) override { Timed([&] { sink_->SetDepthWrite(on); }); }
  void ClearDepth() override { Timed([&] { sink_->ClearDepth(); }); }
  void SetFarScale(double factor) override { Timed([&] { sink_->SetFarScale(factor); }); }
  void PushModelView() override { Timed([&] { sink_->PushModelView(); }); }
  void PopModelView() override { Timed([&] { sink_->PopModelView(); }); }
  void PushOverlay(float x, float y, float z) override {
    Timed([&] { sink_->PushOverlay(x, y, z); });
  }
  void PopOverlay() override { Timed([&] { sink_->PopOverlay(); }); }
  void SetViewport(int x, int y, int width, int height) override {
    Timed([&] { sink_->SetViewport(x, y, width, height); });
  }
  void SwapBuffers() override {
    if (countFragments) ReadFragmentCounts();
    Timed([&] { sink_->SwapBuffers(); });
  }

  // Fragment counting for the frame about to be drawn: the stencil cleared,
  // the queries begun. False when the window has no stencil buffer.
  bool BeginFragmentCount();
  // Per screen pixel, averaged over the frames counted; each frame to stderr.
  double rasterised = 0.0, passed = 0.0, shaded = 0.0;
  int framesCounted = 0;
  // GROLVANE_BENCH_OVERDRAW=textures: the fragments of each texture's draws
  // as well, per screen pixel, read back around every draw of the frames
  // counted (slow).
  bool byTexture = false;

 private:
  template <class Call>
  void Timed(const Call& call) {
    const double start = ThreadCpuMs();
    call();
    glMs += ThreadCpuMs() - start;
  }
  void ReadFragmentCounts();
  // The stencil's fragments so far in a counted frame, else 0.
  double StencilSum();

  std::unique_ptr<PolygonSink> sink_;
  int bound_ = -1;
  std::map<int, double> texturePixels_;
  GLuint queries_[2] = {0, 0};
  bool shadedQuery_ = false;
};

constexpr GLenum kShadedQuery = 0x82F4;  // GL_FRAGMENT_SHADER_INVOCATIONS_ARB
constexpr int kWidth = 640, kHeight = 480;

bool MeasuredSink::BeginFragmentCount() {
  GLint stencilBits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
  if (stencilBits < 8) return false;
  if (queries_[0] == 0) glGenQueries(2, queries_);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xff);
  glStencilOp(GL_INCR, GL_INCR, GL_INCR);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  while (glGetError() != GL_NO_ERROR) {
  }
  glBeginQuery(GL_SAMPLES_PASSED, queries_[0]);
  glBeginQuery(kShadedQuery, queries_[1]);
  shadedQuery_ = glGetError() == GL_NO_ERROR;
  countFragments = true;
  return true;
}

double MeasuredSink::StencilSum() {
  if (!countFragments) return 0.0;
  std::vector<unsigned char> stencil(kWidth * kHeight);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
  double sum = 0.0;
  for (unsigned char count : stencil) sum += count;
  return sum;
}

void MeasuredSink::ReadFragmentCounts() {
  glEndQuery(GL_SAMPLES_PASSED);
  if (shadedQuery_) glEndQuery(kShadedQuery);
  const double sum = StencilSum();
  countFragments = false;
  GLuint passedCount = 0, shadedCount = 0;
  glGetQueryObjectuiv(queries_[0], GL_QUERY_RESULT, &passedCount);
  if (shadedQuery_) glGetQueryObjectuiv(queries_[1], GL_QUERY_RESULT, &shadedCount);
  glDisable(GL_STENCIL_TEST);
  const double pixels = kWidth * kHeight;
  std::fprintf(stderr, "fragments per pixel: rasterised %.2f, passed %.2f, shaded %.2f\n",
               sum / pixels, passedCount / pixels, shadedCount / pixels);
  for (const auto& [texture, count] : texturePixels_) {
    std::fprintf(stderr, "  texture %d: %.3f\n", texture, count / pixels);
  }
  texturePixels_.clear();
  rasterised += sum / pixels;
  passed += passedCount / pixels;
  shaded += shadedCount / pixels;
  ++framesCounted;
}

bool Kept(int frame) {
  return std::find(std::begin(kKeptFrames), std::end(kKeptFrames), frame) != std::end(kKeptFrames);
}

void BM_RaceFrame(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const char* keepFolder = std::getenv("GROLVANE_BENCH_FRAMES");
  const char* limit = std::getenv("GROLVANE_BENCH_FRAME_LIMIT");
  const bool countFragments = std::getenv("GROLVANE_BENCH_OVERDRAW") != nullptr;
  const int budget = limit != nullptr ? std::atoi(limit) : kFrameBudget;
  std::vector<double> wall, cpu, main, mainGl, mainGame;
  BatchSeries batch;
  double loadMs = 0.0;
  int carsLoaded = 0;
  bench::FrameHitches hitches;
  for (auto _ : state) {
    hitches.Clear();
    wall.clear();
    cpu.clear();
    batch.Clear();
    main.clear();
    mainGl.clear();
    mainGame.clear();
    gTick = 1000000;
    const double loadStart = WallMs();
    if (!LoadRace(cars)) {
      state.SkipWithError("the race did not load");
      return;
    }
    loadMs = WallMs() - loadStart;
    carsLoaded = gCarList.count;
    CarManagger* car = gCarList.cars[0];
    // The race draws through a batcher of its own whose sink measures, and
    // with GROLVANE_BENCH_FRAMES keeps frames, before OpenGL draws.
    KeptFramesSink* keeping = nullptr;
    std::unique_ptr<PolygonSink> drawing = MakeOpenglSink();
    if (keepFolder != nullptr) {
      keeping = new KeptFramesSink(std::move(drawing));
      keeping->folder = keepFolder;
      drawing.reset(keeping);
    }
    MeasuredSink* measured = new MeasuredSink(std::move(drawing));
    measured->byTexture = countFragments && std::strcmp(std::getenv("GROLVANE_BENCH_OVERDRAW"), "textures") == 0;
    PolygonManager* display = gPolygonManager;
    gPolygonManager = new PolygonManager(std::unique_ptr<PolygonSink>(measured));
    gPolygonManager->Init();
    gPolygonManager->width = display->width;
    gPolygonManager->height = display->height;
    gPolygonManager->menuMode = display->menuMode;
    gPolygonManager->renderMode = display->renderMode;
    gPolygonManager->current = display->current;
    for (int frame = 0; frame < budget && !AtFinishApproach(car->physics); ++frame) {
      gTick += kFrameMs;
      scripted_driver::Steer(car->physics, CONTROL_MAX / 2, 70.0f);
      if (keeping != nullptr) {
        keeping->drawing = Kept(frame);
        keeping->keptFrame = frame;
      }
      if (countFragments && Kept(frame) && !measured->BeginFragmentCount()) {
        state.SkipWithError("GROLVANE_BENCH_OVERDRAW: the window has no stencil buffer");
        break;
      }
      measured->glMs = 0.0;
      const double wallStart = WallMs();
      const double cpuStart = CpuMs();
      gPolygonManager->counters = BatchCounters{};
      hitches.Begin(car->physics.physicsClock);
      const double mainStart = ThreadCpuMs();
      gEngine.Frame();
      glFinish();
      const double mainMs = ThreadCpuMs() - mainStart;
      hitches.End(car->physics.physicsClock, PHYSICS_STEP_MS);
      cpu.push_back(CpuMs() - cpuStart);
      wall.push_back(WallMs() - wallStart);
      batch.Add(gPolygonManager->counters);
      main.push_back(mainMs);
      mainGl.push_back(measured->glMs);
      mainGame.push_back(mainMs - measured->glMs);
    }
    state.PauseTiming();
    if (measured->framesCounted > 0) {
      const double frames = measured->framesCounted;
      state.counters["overdraw"] = measured->rasterised / frames;
      state.counters["passed"] = measured->passed / frames;
      state.counters["shaded"] = measured->shaded / frames;
    }
    delete gPolygonManager;
    gPolygonManager = display;
    gEngine.Unload();
    state.ResumeTiming();
  }
  state.counters["load_ms"] = loadMs;
  state.counters["cars_loaded"] = carsLoaded;
  state.counters["frames"] = static_cast<double>(wall.size());
  state.counters["wall_med"] = Percentile(wall, 0.5);
  state.counters["wall_p95"] = Percentile(wall, 0.95);
  state.counters["cpu_med"] = Percentile(cpu, 0.5);
  state.counters["cpu_p95"] = Percentile(cpu, 0.95);
  batch.Report(state);
  state.counters["main_med"] = Percentile(main, 0.5);
  state.counters["main_p95"] = Percentile(main, 0.95);
  state.counters["main_gl_med"] = Percentile(mainGl, 0.5);
  state.counters["main_game_med"] = Percentile(mainGame, 0.5);
  hitches.Report(state);
}

}  // namespace

BENCHMARK(BM_RaceFrame)->ArgName("cars")->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  // The game's heap settings; GROLVANE_BENCH_SYSTEM_HEAP keeps the C
  // library's own, for comparison.
  if (std::getenv("GROLVANE_BENCH_SYSTEM_HEAP") == nullptr) PlatformKeepHeap();
  benchmark::Initialize(&argc, argv);
  std::filesystem::current_path(argc > 1 ? argv[1] : GROLVANE_BENCH_DATA);
  PlatformForgetDirectories();
  PlatformSetTickSource(Tick);
  PlatformSetWallClockSource(Tick);
  // The fragment counter needs a stencil buffer in every window the race makes.
  if (std::getenv("GROLVANE_BENCH_OVERDRAW") != nullptr) PlatformSetGLStencilBits(8);
  if (!bench::OpenGameDisplay()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gRasteriser.Kill(1);
  PlatformSetWallClockSource(nullptr);
  PlatformSetTickSource(nullptr);
  return 0;
}
