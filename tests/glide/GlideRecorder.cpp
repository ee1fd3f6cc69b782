// The recording stand-in for our Glide library (see GlideRecorder.h).
#include "GlideRecorder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/glide/GlideTables.h"

namespace glide_recorder {

Board board;
std::vector<Call> calls;
bool keepCalls = true;

namespace {

State gState;
bool gInitialised = false;
std::vector<Resident> gMemory;  // by start address, not overlapping
int gWidth = 0, gHeight = 0;
std::vector<uint16_t> gBuffers[2];  // [front], [back]

// The next call's record: a new one in the list, or while calls are not
// kept one scratch record whose buffers are reused.
Call& Record(const char* name, std::initializer_list<long long> args) {
  static Call scratch;
  Call* call = &scratch;
  if (keepCalls) {
    calls.emplace_back();
    call = &calls.back();
  }
  call->name = name;
  call->args.assign(args);
  call->vertices.clear();
  call->bytes.clear();
  return *call;
}

// Records a state call after the state has changed.
void RecordState(const char* name, std::initializer_list<long long> args) { Record(name, args).state = gState; }

void RecordDraw(const char* name, std::initializer_list<long long> args, const GrVertex* vertices,
                int count) {
  Call& call = Record(name, args);
  call.vertices.assign(vertices, vertices + std::max(count, 0));
  call.state = gState;
}

GrTexInfo WithoutData(const GrTexInfo* info) {
  GrTexInfo copy = info != nullptr ? *info : GrTexInfo{};
  copy.data = nullptr;
  return copy;
}

std::vector<uint16_t>& Buffer(GrBuffer_t buffer) {
  return gBuffers[buffer == GR_BUFFER_FRONTBUFFER ? 0 : 1];
}

// The rows and columns of a region inside the window; false when none.
bool ClipRegion(FxU32 x, FxU32 y, FxU32 width, FxU32 height, int* columns, int* rows) {
  if (x >= FxU32(gWidth) || y >= FxU32(gHeight)) return false;
  *columns = int(std::min<uint64_t>(uint64_t(x) + width, uint64_t(gWidth)) - x);
  *rows = int(std::min<uint64_t>(uint64_t(y) + height, uint64_t(gHeight)) - y);
  return *columns > 0 && *rows > 0;
}

uint16_t Pack565(GrColor_t colour) {
  const unsigned red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
  return uint16_t((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
}

}  // namespace

std::string Call::Text() const {
  std::string text = name + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) text += ",";
    text += std::to_string(args[i]);
  }
  return text + ")";
}

bool Call::IsDraw() const {
  return name == "grDrawTriangle" || name == "grDrawPolygonVertexList" || name == "grDrawLine" ||
         name == "grDrawPoint";
}

void Reset() {
  board = Board{};
  calls.clear();
  keepCalls = true;
  gState = State{};
  gInitialised = false;
  gMemory.clear();
  gWidth = gHeight = 0;
  gBuffers[0].clear();
  gBuffers[1].clear();
}

void ClearCalls() { calls.clear(); }

std::vector<const Call*> Named(const std::string& name) {
  std::vector<const Call*> found;
  for (const Call& call : calls) {
    if (call.name == name) found.push_back(&call);
  }
  return found;
}

std::vector<std::string> Texts(const std::string& prefix) {
  std::vector<std::string> texts;
  for (const Call& call : calls) {
    if (call.name.compare(0, prefix.size(), prefix) == 0) texts.push_back(call.Text());
  }
  return texts;
}

std::vector<const Call*> Draws() {
  std::vector<const Call*> found;
  for (const Call& call : calls) {
    if (call.IsDraw()) found.push_back(&call);
  }
  return found;
}

const std::vector<Resident>& TextureMemory() { return gMemory; }
int WindowWidth() { return gWidth; }
int WindowHeight() { return gHeight; }
const std::vector<uint16_t>& ColourBuffer(GrBuffer_t buffer) { return Buffer(buffer); }

}  // namespace glide_recorder

using namespace glide_recorder;

void GlideTestSetBoardMemory(int frameBufferMb, int textureMb) {
  board.frameBufferMb = frameBufferMb;
  board.textureMb = textureMb;
}

const char* GlideContextVersion() { return gInitialised ? "recorder" : ""; }

void grGlideInit() {
  gInitialised = true;
  Record("grGlideInit", {});
}

FxBool grSstQueryHardware(GrHwConfiguration* hw) {
  Record("grSstQueryHardware", {});
  *hw = GrHwConfiguration{};
  if (!gInitialised || !board.present) return 0;
  hw->num_sst = 1;
  GrVoodooConfig_t& voodoo = hw->SSTs[0].sstBoard.VoodooConfig;
  voodoo.fbRam = board.frameBufferMb;
  voodoo.nTexelfx = 1;
  voodoo.tmuConfig[0].tmuRam = board.textureMb;
  return 1;
}

void grSstSelect(int index) { Record("grSstSelect", {index}); }

FxBool grSstWinOpen(PlatformWindow* window, int resolution, int refresh, int colourFormat, int origin,
                    int colourBuffers, int auxBuffers) {
  // The window handle is recorded as 0 (the game window) or 1 (another).
  Record("grSstWinOpen", {window != nullptr ? 1 : 0, resolution, refresh, colourFormat, origin,
                          colourBuffers, auxBuffers});
  int width = 0, height = 0;
  if (!gInitialised || !board.windowOpens || !GlideResolutionSize(resolution, &width, &height) ||
      colourFormat != 1 || origin != 0 || colourBuffers != 2 || auxBuffers != 1) {
    return 0;
  }
  gWidth = width;
  gHeight = height;
  for (std::vector<uint16_t>& buffer : gBuffers) buffer.assign(size_t(width) * height, 0);
  return 1;
}

void grSstWinClose() {
  Record("grSstWinClose", {});
  gWidth = gHeight = 0;
  gBuffers[0].clear();
  gBuffers[1].clear();
}

FxBool grSstControl(FxU32 code) {
  Record("grSstControl", {code});
  return 1;
}

void grGlideShutdown() {
  Record("grGlideShutdown", {});
  gInitialised = false;
  gMemory.clear();
  gWidth = gHeight = 0;
}

void grDepthBufferMode(int mode) {
  gState.depthMode = mode;
  RecordState("grDepthBufferMode", {mode});
}

void grDepthBufferFunction(int compare) {
  gState.depthCompare = compare;
  RecordState("grDepthBufferFunction", {compare});
}

void grDepthMask(FxBool on) {
  gState.depthMask = on != 0 ? 1 : 0;
  RecordState("grDepthMask", {on});
}

void grAlphaTestFunction(int compare) {
  gState.alphaCompare = compare;
  RecordState("grAlphaTestFunction", {compare});
}

void grAlphaTestReferenceValue(FxU8 value) {
  gState.alphaReference = value;
  RecordState("grAlphaTestReferenceValue", {value});
}

void grAlphaBlendFunction(int rgbSource, int rgbDest, int alphaSource, int alphaDest) {
  const int blend[4] = {rgbSource, rgbDest, alphaSource, alphaDest};
  std::copy(blend, blend + 4, gState.blend);
  RecordState("grAlphaBlendFunction", {rgbSource, rgbDest, alphaSource, alphaDest});
}

void grColorCombine(int function, int factor, int local, int other, FxBool invert) {
  const int combine[5] = {function, factor, local, other, invert};
  std::copy(combine, combine + 5, gState.colourCombine);
  RecordState("grColorCombine", {function, factor, local, other, invert});
}

void grAlphaCombine(int function, int factor, int local, int other, FxBool invert) {
  RecordState("grAlphaCombine", {function, factor, local, other, invert});
}

void grTexCombine(GrChipID_t tmu, int rgbFunction, int rgbFactor, int alphaFunction, int alphaFactor,
                  FxBool rgbInvert, FxBool alphaInvert) {
  RecordState("grTexCombine", {tmu, rgbFunction, rgbFactor, alphaFunction, alphaFactor, rgbInvert,
                               alphaInvert});
}

void grTexFilterMode(GrChipID_t tmu, int minFilter, int magFilter) {
  RecordState("grTexFilterMode", {tmu, minFilter, magFilter});
}

void grTexClampMode(GrChipID_t tmu, int sMode, int tMode) {
  RecordState("grTexClampMode", {tmu, sMode, tMode});
}

void grTexMipMapMode(GrChipID_t tmu, int mode, FxBool lodBlend) {
  gState.mipmapMode = mode;
  RecordState("grTexMipMapMode", {tmu, mode, lodBlend});
}

void grCullMode(int mode) { RecordState("grCullMode", {mode}); }

void grDitherMode(int mode) { RecordState("grDitherMode", {mode}); }

void grHints(int type, FxU32 flags) { RecordState("grHints", {type, flags}); }

void grRenderBuffer(GrBuffer_t buffer) {
  gState.renderBuffer = buffer;
  RecordState("grRenderBuffer", {buffer});
}

void grFogMode(int mode) {
  gState.fogMode = mode;
  RecordState("grFogMode", {mode});
}

void grFogColorValue(GrColor_t colour) {
  gState.fogColour = colour;
  RecordState("grFogColorValue", {colour});
}

void grFogTable(const GrFog_t table[GR_FOG_TABLE_SIZE]) {
  std::memcpy(gState.fogTable, table, sizeof gState.fogTable);
  RecordState("grFogTable", {});
}

void grDrawTriangle(const GrVertex* a, const GrVertex* b, const GrVertex* c) {
  const GrVertex corners[3] = {*a, *b, *c};
  RecordDraw("grDrawTriangle", {}, corners, 3);
}

void grDrawPolygonVertexList(int count, const GrVertex vertices[]) {
  RecordDraw("grDrawPolygonVertexList", {count}, vertices, count);
}

void grDrawLine(const GrVertex* a, const GrVertex* b) {
  const GrVertex ends[2] = {*a, *b};
  RecordDraw("grDrawLine", {}, ends, 2);
}

void grDrawPoint(const GrVertex* a) { RecordDraw("grDrawPoint", {}, a, 1); }

void grBufferClear(GrColor_t colour, FxU8 alpha, FxU32 depth) {
  RecordState("grBufferClear", {colour, alpha, depth});
  std::vector<uint16_t>& buffer = Buffer(gState.renderBuffer);
  std::fill(buffer.begin(), buffer.end(), Pack565(colour));
}

void grBufferSwap(int interval) {
  RecordState("grBufferSwap", {interval});
  std::swap(gBuffers[0], gBuffers[1]);
}

FxU32 grTexMinAddress(GrChipID_t) { return 0; }

FxU32 grTexMaxAddress(GrChipID_t) { return FxU32(board.textureMb) << 20; }

void grTexDownloadMipMap(GrChipID_t tmu, FxU32 startAddress, FxU32 evenOdd, const GrTexInfo* info) {
  Call& call = Record("grTexDownloadMipMap", {tmu, startAddress, evenOdd});
  call.address = startAddress;
  call.info = WithoutData(info);
  call.state = gState;
  const FxU32 required = grTexTextureMemRequired(evenOdd, info);
  const FxU32 size = grTexMaxAddress(tmu);
  if (required == 0 || startAddress > size || required > size - startAddress) return;
  if (info->data != nullptr) {
    const auto* texels = static_cast<const uint8_t*>(info->data);
    call.bytes.assign(texels, texels + GlideHostBytes(info));
  }
  const FxU32 end = startAddress + required;
  gMemory.erase(std::remove_if(gMemory.begin(), gMemory.end(),
                               [&](const Resident& r) { return r.start < end && r.end > startAddress; }),
                gMemory.end());
  Resident resident{startAddress, end, call.info, call.bytes};
  const auto at = std::lower_bound(gMemory.begin(), gMemory.end(), startAddress,
                                   [](const Resident& r, FxU32 start) { return r.start < start; });
  gMemory.insert(at, std::move(resident));
}

void grTexSource(GrChipID_t tmu, FxU32 startAddress, FxU32 evenOdd, const GrTexInfo* info) {
  gState.sourced = true;
  gState.sourceAddress = startAddress;
  gState.sourceInfo = WithoutData(info);
  Call& call = Record("grTexSource", {tmu, startAddress, evenOdd});
  call.address = startAddress;
  call.info = gState.sourceInfo;
  call.state = gState;
}

FxBool grLfbWriteRegion(GrBuffer_t buffer, FxU32 x, FxU32 y, int sourceFormat, FxU32 width,
                        FxU32 height, FxI32 strideBytes, const void* pixels) {
  Call& call = Record("grLfbWriteRegion", {buffer, x, y, sourceFormat, width, height, strideBytes});
  call.state = gState;
  int columns = 0, rows = 0;
  if (gWidth == 0 || sourceFormat != GR_LFB_SRC_FMT_565 || pixels == nullptr) return 0;
  if (!ClipRegion(x, y, width, height, &columns, &rows)) return 1;
  std::vector<uint16_t>& target = Buffer(buffer);
  for (int row = 0; row < rows; ++row) {
    const auto* source = static_cast<const uint8_t*>(pixels) + std::ptrdiff_t(row) * strideBytes;
    call.bytes.insert(call.bytes.end(), source, source + columns * 2);
    for (int column = 0; column < columns; ++column) {
      target[size_t(y + row) * gWidth + x + column] =
          uint16_t(source[column * 2] | source[column * 2 + 1] << 8);
    }
  }
  return 1;
}

FxBool grLfbReadRegion(GrBuffer_t buffer, FxU32 x, FxU32 y, FxU32 width, FxU32 height,
                       FxU32 strideBytes, void* pixels) {
  Record("grLfbReadRegion", {buffer, x, y, width, height, strideBytes});
  int columns = 0, rows = 0;
  if (gWidth == 0 || pixels == nullptr) return 0;
  if (!ClipRegion(x, y, width, height, &columns, &rows)) return 1;
  const std::vector<uint16_t>& source = Buffer(buffer);
  for (int row = 0; row < rows; ++row) {
    auto* out = static_cast<uint8_t*>(pixels) + size_t(row) * strideBytes;
    for (int column = 0; column < columns; ++column) {
      const uint16_t pixel = source[size_t(y + row) * gWidth + x + column];
      out[column * 2] = uint8_t(pixel);
      out[column * 2 + 1] = uint8_t(pixel >> 8);
    }
  }
  return 1;
}
