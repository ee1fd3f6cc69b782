// The culling quadtree: six depths of height-aware boxes over the grid, built
// once per load and walked every frame from its four top nodes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "core/Log.h"
#include "render/Rasteriser.h"
#include "render/RasterVertex.h"
#include "terrain/TerrainManagger.h"

namespace {

// Finds stored box points by value, so that adding a corner does not compare
// it with every point stored before. It mirrors boxPoints[0, boxPointCount)
// of one terrain and is rebuilt from them whenever that range is not the one
// it last saw.
class BoxPointIndex {
 public:
  // Index of the last stored point equal to p, or -1.
  int Find(const TerrainManagger& terrain, const Vec3& p) {
    Sync(terrain, false);
    int index = Lookup(p);
    // The table was refilled behind the index's back: read it again.
    if (index >= 0 &&
        (index >= terrain.boxPointCount || !(Key{terrain.boxPoints[index]} == Key{p}))) {
      Sync(terrain, true);
      index = Lookup(p);
    }
    return index;
  }
  // Records that boxPoints[index] now holds p and boxPointCount is index + 1.
  void Added(int index, const Vec3& p) {
    map_[Key{p}] = index;
    count_ = index + 1;
  }
  void Clear() {
    map_ = {};
    points_ = nullptr;
    count_ = 0;
  }

 private:
  // Equal as floats (0 and -0 alike; a NaN never equals anything).
  struct Key {
    Vec3 p;
    bool operator==(const Key& other) const {
      return p.x == other.p.x && p.y == other.p.y && p.z == other.p.z;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& key) const {
      size_t hash = 0;
      for (float value : {key.p.x, key.p.y, key.p.z}) {
        const float positiveZero = value + 0.0f;  // -0 hashes as 0
        uint32_t bits;
        std::memcpy(&bits, &positiveZero, sizeof bits);
        hash = hash * 1000003u ^ bits;
      }
      return hash;
    }
  };

  int Lookup(const Vec3& p) const {
    const auto found = map_.find(Key{p});
    return found == map_.end() ? -1 : found->second;
  }

  void Sync(const TerrainManagger& terrain, bool always) {
    if (!always && points_ == terrain.boxPoints.get() && count_ == terrain.boxPointCount) return;
    map_.clear();
    points_ = terrain.boxPoints.get();
    count_ = terrain.boxPointCount;
    for (int i = 0; i < count_; ++i) map_[Key{points_[i]}] = i;  // the last equal one wins
  }

  std::unordered_map<Key, int, KeyHash> map_;
  const Vec3* points_ = nullptr;
  int count_ = 0;
};

BoxPointIndex gBoxPointIndex;

// Vertex columns and rows a node covers, both bounds inclusive.
struct NodeRange {
  int colBegin, colEnd, rowBegin, rowEnd;
};

// Smallest and largest height byte of the range's vertices. Column and row
// 256 wrap to 0, every other index is itself.
void HeightBounds(const TerrainManagger& t, const NodeRange& range, int* low, int* high) {
  *low = 255;
  *high = 0;
  for (int row = range.rowBegin; row <= range.rowEnd; ++row) {
    for (int column = range.colBegin; column <= range.colEnd; ++column) {
      const int height = t.vertices[TerrainGridIndex(column, row)].height;
      *low = std::min(*low, height);
      *high = std::max(*high, height);
    }
  }
}

// The largest height step between a vertex of the range (its last column
// and row and the grid's first ones left out) and its four neighbours, in
// draw units.
float Roughness(const TerrainManagger& t, const NodeRange& range) {
  int largest = 0;
  const auto height = [&t](int column, int row) {
    return int(t.vertices[TerrainGridIndex(column, row)].height);
  };
  for (int row = std::max(range.rowBegin, 1); row < range.rowEnd; ++row) {
    for (int column = std::max(range.colBegin, 1); column < range.colEnd; ++column) {
      const int centre = height(column, row);
      for (int neighbour : {height(column - 1, row), height(column + 1, row),
                            height(column, row - 1), height(column, row + 1)}) {
        largest = std::max(largest, std::abs(centre - neighbour));
      }
    }
  }
  return static_cast<float>(largest) * t.heightScale;
}

// The node's eight box corners. Every node lists them as (c0, r0), (c1, r0),
// (c1, r1), (c0, r1) at the lowest height, then at the highest, except the
// second of each four, which lists (c0, r0), (c1, r0), (c0, r1), (c1, r1).
// The order decides the order in which new points are stored, and so the
// indices that the cache files ("demo1.bbox", "demo1.bp") hold; nothing
// reads the corners in order.
void AddBoxCorners(TerrainManagger* t, const NodeRange& range, bool second, QuadNode* node) {
  int low, high;
  HeightBounds(*t, range, &low, &high);
  const int columns[4] = {range.colBegin, range.colEnd, second ? range.colBegin : range.colEnd,
                          second ? range.colEnd : range.colBegin};
  const int rows[4] = {range.rowBegin, range.rowBegin, range.rowEnd, range.rowEnd};
  for (int k = 0; k < 8; ++k) {
    node->corner[k] = t->AddBoxPoint(columns[k & 3], k < 4 ? low : high, rows[k & 3]);
  }
}

// The clip code of box point k for this frame, computed once per frame.
int16_t BoxPointClipCode(TerrainManagger* t, int32_t k) {
  if (t->boxPointFrame[k] == gTerrainFrame) return t->boxPointClip[k];
  Vec3 q = t->boxPoints[k];
  q.TransformToFrame(gTerrainViewMatrix, gTerrainViewPosition);
  const int16_t code = ClipCodeOfPoint(q.x, q.y, q.z);
  t->boxPointClip[k] = code;
  t->boxPointFrame[k] = gTerrainFrame;
  return code;
}

constexpr int kSiblings = 4;

// Squared distance from the viewer to the centre of a node's box, the mean
// of its eight corners.
float ViewerDistance(const TerrainManagger& t, const QuadNode& box) {
  Vec3 centre = {0.0f, 0.0f, 0.0f};
  for (int32_t k : box.corner) centre.Add(t.boxPoints[k]);
  centre.ScaleInPlace(1.0f / 8.0f);
  Vec3 d;
  centre.Minus(&d, gTerrainViewPosition);
  return d.LengthSquared();
}

// The siblings of the chain that starts at first, the box nearest the viewer
// first: opaque ground drawn front to back leaves less behind it to shade,
// and the depth test keeps the picture. 0 for a chain of another length,
// walked in its own order.
int NearFirst(const TerrainManagger& t, int first, int order[kSiblings]) {
  int count = 0;
  float distance[kSiblings];
  for (int n = first; n != -1; n = t.nodes[n].next) {
    if (count == kSiblings) return 0;
    order[count] = n;
    distance[count] = ViewerDistance(t, t.nodes[n]);
    ++count;
  }
  if (count != kSiblings) return 0;
  // Four entries: an insertion sort, stable for equal distances.
  for (int i = 1; i < count; ++i) {
    for (int j = i; j > 0 && distance[j] < distance[j - 1]; --j) {
      std::swap(distance[j], distance[j - 1]);
      std::swap(order[j], order[j - 1]);
    }
  }
  return count;
}

}  // namespace

int TerrainManagger::BuildQuadtree(int depth, int colBegin, int colEnd, int rowBegin, int rowEnd) {
  if (depth < 0 || depth >= QUAD_DEPTHS || !nodes || !boxPoints || !vertices) return -1;
  const int first = levelCursor[depth];
  if (first < QUAD_LEVEL_START[depth] || first + 4 > QUAD_LEVEL_START[depth + 1]) return -1;
  const int colMid = colBegin + (colEnd - colBegin) / 2;
  const int rowMid = rowBegin + (rowEnd - rowBegin) / 2;
  const NodeRange ranges[4] = {{colBegin, colMid, rowBegin, rowMid},
                               {colMid, colEnd, rowBegin, rowMid},
                               {colMid, colEnd, rowMid, rowEnd},
                               {colBegin, colMid, rowMid, rowEnd}};
  for (int k = 0; k < 4; ++k) {
    const NodeRange& range = ranges[k];
    QuadNode& node = nodes[first + k];
    AddBoxCorners(this, range, k == 1, &node);
    node.colBegin = range.colBegin;
    node.colEnd = range.colEnd;
    node.rowBegin = range.rowBegin;
    node.rowEnd = range.rowEnd;
    node.roughness = Roughness(*this, range);
    node.next = k < 3 ? first + k + 1 : -1;
    // The children are built before the next sibling's box.
    node.firstChild =
        BuildQuadtree(depth + 1, range.colBegin, range.colEnd, range.rowBegin, range.rowEnd);
  }
  levelCursor[depth] = first + 4;
  if (depth == 0) gBoxPointIndex.Clear();  // the whole tree is built
  return first;
}

int TerrainManagger::AddBoxPoint(int column, int height, int row) {
  const Vec3 p = {static_cast<float>(columnX[column]), static_cast<float>(height) * heightScale,
                  static_cast<float>(rowZ[row])};
  const int found = gBoxPointIndex.Find(*this, p);
  if (found >= 0) return found;
  // Each node adds at most eight points, so one build cannot overflow the
  // table; a build over a table not emptied first gets its last point rather
  // than an index outside it.
  if (boxPointCount >= QUAD_BOX_POINTS) return QUAD_BOX_POINTS - 1;
  const int index = boxPointCount++;
  boxPoints[index] = p;
  gBoxPointIndex.Added(index, p);
  if (boxPointCount == QUAD_BOX_POINTS) LogPrint("DUMP ERROR: bboxpoint tulcsordulas!\n");
  return index;
}

void TerrainManagger::WalkQuadtree(int node) {
  const auto walk = [this](int n) {
    const QuadNode& box = nodes[n];
    int anyCode = 0;
    int allCodes = ~0;
    for (int32_t k : box.corner) {
      const int code = BoxPointClipCode(this, k);
      anyCode |= code;
      allCodes &= code;
    }
    if (allCodes != 0) return;  // wholly outside one plane
    if (anyCode != 0 && box.firstChild != -1) {
      WalkQuadtree(box.firstChild);
      return;
    }
    // Cells of column and row 255 would join the last vertex to the first:
    // the drawn surface has 255 x 255 cells.
    drawColEnd = box.colEnd > 255 ? box.colEnd - 1 : box.colEnd;
    drawRowEnd = box.rowEnd > 255 ? box.rowEnd - 1 : box.rowEnd;
    drawColStep = 1;
    drawRowStep = 1;
    // A straddling node's triangles must be clipped where the back end does not clip.
    if (anyCode != 0 && gGlideBuild) {
      DrawCellsClipped(box.colBegin, box.rowBegin);
    } else {
      DrawCells(box.colBegin, box.rowBegin);
    }
  };
  int order[kSiblings];
  if (NearFirst(*this, node, order) == kSiblings) {
    for (int n : order) walk(n);
    return;
  }
  for (int n = node; n != -1; n = nodes[n].next) walk(n);
}
