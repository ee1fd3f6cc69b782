// The route of an event, for the event menu's map picture. It lies at the
// end of the event's collision file:
//   at offset R: int32 count, then count points of int32 x, int32 z (cells)
//   the last four bytes: int32 R
// The race never reads it, so a broken tail only loses the picture's line.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/Bytes.h"
#include "core/CfgList.h"
#include "core/Files.h"
#include "core/Log.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

constexpr int32_t kPointBytes = 8;

int32_t ReadInt(DataFile* file, int32_t position, bool* ok) {
  uint8_t bytes[4] = {};
  file->Seek(position);
  if (file->Read(bytes, sizeof bytes) != sizeof bytes) *ok = false;
  return ReadLeI32(bytes);
}

// The menu's picture is 256 x 256.
int32_t ToCell(int32_t value) { return std::min(std::max(value, 0), 255); }

int32_t ReadRoute(DataFile* file, const char* path, int32_t (*points)[2], int32_t capacity) {
  const int64_t size = file->Size();
  bool ok = size >= 8;
  const int64_t offset = ok ? ReadInt(file, int32_t(size - 4), &ok) : 0;
  ok = ok && offset >= 0 && offset + 4 <= size - 4;
  const int64_t count = ok ? ReadInt(file, int32_t(offset), &ok) : 0;
  ok = ok && count >= 0 && offset + 4 + count * kPointBytes <= size - 4;
  if (!ok) {
    LogPrint("route: no route at the end of %s\n", path);
    return 0;
  }
  const int32_t kept = int32_t(std::min<int64_t>(count, std::max(capacity, 0)));
  if (kept < count) {
    LogPrint("route: %d of the %d points of %s kept\n", kept, int32_t(count), path);
  }
  if (kept == 0) return 0;
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(kept) * kPointBytes]);
  if (file->Read(bytes.get(), size_t(kept) * kPointBytes) != size_t(kept) * kPointBytes) return 0;
  for (int32_t k = 0; k < kept; ++k) {
    points[k][0] = ToCell(ReadLeI32(&bytes[size_t(k) * kPointBytes]));
    points[k][1] = ToCell(ReadLeI32(&bytes[size_t(k) * kPointBytes + 4]));
  }
  return kept;
}

}  // namespace

bool RouteFilePath(const char* trackConfigPath, char* out, size_t size) {
  CfgList cfg;
  if (!cfg.Load(trackConfigPath)) return false;
  // The same folder default as the object loader's.
  const int length = std::snprintf(out, size, "terrain\\%s\\%s", cfg.GetString("Dirname", "demo1"),
                                   cfg.GetString("PhyTrophy", "PhyColl2.tre"));
  return length >= 0 && size_t(length) < size;
}

int32_t ReadRouteTable(const char* trackConfigPath, int32_t (*points)[2], int32_t capacity) {
  char path[600];
  if (!RouteFilePath(trackConfigPath, path, sizeof path)) return 0;
  DataFile* file = OpenFile(path, FILE_READ);
  if (file == nullptr) return 0;
  const int32_t kept = ReadRoute(file, path, points, capacity);
  CloseFile(file);
  return kept;
}
