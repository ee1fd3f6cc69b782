// The gate tracker over a hand-built event list: gates formed by post order
// among other objects, the crossing test through the middle, outside the
// posts and within the step's 2 % lengthening, passed and skipped gates,
// Off Road Rally anywhere on the target line, First To Point's single post,
// and the inputs that never count as a crossing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "physics/CarPhysics.h"
#include "race/CheckpointTracker.h"
#include "race/GameLogic.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Placed {
  int32_t type;
  Vec3 pivot;  // map units
};

// Gates by post order (the object index in brackets):
//   gate 0: [1] (10, 10) - [2] (10, 20), a line x = 10, tested along z
//   gate 1: [4] (20, 30) - [6] (30, 30), type 51, a line z = 30, tested along x
//   gate 2: [7] (40, 10) - [8] (40, 20)
//   gate 3: [9] (50, 20) - [10] (50, 10), type 51, posts in reverse order
//   [12] (60, 15): a ninth post without a partner
// and a bush, a barrel, a marker and a pole in between.
const std::vector<Placed> kCourse = {
    {OBJECT_PHYS_SPRING, Vec3{5, 0, 5}},         {OBJECT_PHYS_GATE_POST, Vec3{10, 0, 10}},
    {OBJECT_PHYS_GATE_POST, Vec3{10, 0, 20}},    {OBJECT_PHYS_MOVABLE, Vec3{15, 0, 15}},
    {OBJECT_PHYS_GATE_POST_B, Vec3{20, 0, 30}},  {OBJECT_PHYS_MARKER, Vec3{22, 0, 30}},
    {OBJECT_PHYS_GATE_POST_B, Vec3{30, 0, 30}},  {OBJECT_PHYS_GATE_POST, Vec3{40, 0, 10}},
    {OBJECT_PHYS_GATE_POST, Vec3{40, 0, 20}},    {OBJECT_PHYS_GATE_POST_B, Vec3{50, 0, 20}},
    {OBJECT_PHYS_GATE_POST_B, Vec3{50, 0, 10}},  {OBJECT_PHYS_POLE, Vec3{60, 0, 60}},
    {OBJECT_PHYS_GATE_POST, Vec3{60, 0, 15}},
};
constexpr int32_t kGateCount = 4;  // nine posts

class TrackerTest : public testing::Test {
 protected:
  void SetUp() override {
    gGameLogic.gameMode = MODE_TROPHY;
    gGameLogic.checkpointTable = {};
    gCheckpointTable.count = kGateCount;
    Build(kCourse);
  }
  void TearDown() override {
    gGameLogic.gameMode = MODE_TROPHY;
    gGameLogic.checkpointTable = {};
  }

  void Build(const std::vector<Placed>& placed) {
    records_.assign(placed.size(), TerrainPhysObject());
    list_.clear();
    for (size_t i = 0; i < placed.size(); ++i) {
      records_[i].type = placed[i].type;
      records_[i].pivot = placed[i].pivot;
      list_.push_back(&records_[i]);
    }
    tracker_.Init(list_.data(), static_cast<int32_t>(list_.size()), &car_);
  }

  // One physics step from `from` to `to` (map units) near object `near`.
  void Step(int32_t near, const Vec3& from, const Vec3& to) {
    car_.prevPosition = Vec3{from.x * 3, from.y * 3, from.z * 3};
    car_.position = Vec3{to.x * 3, to.y * 3, to.z * 3};
    tracker_.Update(near);
  }

  std::vector<TerrainPhysObject> records_;
  std::vector<TerrainPhysObject*> list_;
  CarPhysics car_;
  CheckpointTracker tracker_;
};

void ExpectVec(const Vec3& got, const Vec3& want, const char* what) {
  EXPECT_FLOAT_EQ(got.x, want.x) << what;
  EXPECT_FLOAT_EQ(got.y, want.y) << what;
  EXPECT_FLOAT_EQ(got.z, want.z) << what;
}

TEST_F(TrackerTest, InitFindsGateZeroAmongOtherObjects) {
  EXPECT_EQ(tracker_.state, TRACKER_ACTIVE);
  EXPECT_EQ(tracker_.target, 0);
  EXPECT_EQ(tracker_.targetMinusOne, -1);
  EXPECT_EQ(tracker_.nearObject, -1);
  EXPECT_EQ(tracker_.targetPostA, list_[1]);
  EXPECT_EQ(tracker_.targetPostB, list_[2]);
  EXPECT_EQ(tracker_.GetObjectCount(), 13);
}

struct TargetCase {
  int32_t target;
  int32_t postA, postB;  // object indices; -1 = none
  int32_t state;
};

TEST_F(TrackerTest, TargetGateIsFoundByPostOrder) {
  const TargetCase cases[] = {
      {0, 1, 2, TRACKER_ACTIVE},     {1, 4, 6, TRACKER_ACTIVE},
      {2, 7, 8, TRACKER_ACTIVE},     {3, 9, 10, TRACKER_ACTIVE},
      // The ninth post has no partner: B = A and the tracker is finished.
      {4, 12, 12, TRACKER_FINISHED}, {5, -1, -1, TRACKER_FINISHED},
      {-1, -1, -1, TRACKER_FINISHED},
  };
  for (const TargetCase& c : cases) {
    tracker_.SetTarget(c.target);
    EXPECT_EQ(tracker_.target, c.target);
    EXPECT_EQ(tracker_.targetPostA, c.postA < 0 ? nullptr : list_[c.postA]) << c.target;
    EXPECT_EQ(tracker_.targetPostB, c.postB < 0 ? nullptr : list_[c.postB]) << c.target;
    EXPECT_EQ(tracker_.state, c.state) << c.target;
  }
  tracker_.Reset();
  EXPECT_EQ(tracker_.target, 0);
  EXPECT_EQ(tracker_.state, TRACKER_ACTIVE);
}

struct CrossCase {
  const char* what;
  int32_t mode;
  int32_t target;  // before the step
  int32_t near;
  Vec3 from, to;   // map units
  int32_t targetAfter;
  int32_t previousAfter;  // previousTargetMinusOne
};

TEST_F(TrackerTest, CrossingTable) {
  const CrossCase cases[] = {
      {"through the middle of gate 0", MODE_TROPHY, 0, 1, Vec3{9, 0, 15}, Vec3{11, 0, 15}, 1, -1},
      {"near the gate's second post", MODE_TROPHY, 0, 2, Vec3{9, 0, 15}, Vec3{11, 0, 15}, 1, -1},
      {"the other way through", MODE_TROPHY, 0, 1, Vec3{11, 0, 15}, Vec3{9, 0, 15}, 1, -1},
      {"on a post exactly", MODE_TROPHY, 0, 1, Vec3{9, 0, 20}, Vec3{11, 0, 20}, 1, -1},
      {"outside the posts", MODE_TROPHY, 0, 1, Vec3{9, 0, 21}, Vec3{11, 0, 21}, 0, -1},
      {"outside, before the first post", MODE_TROPHY, 0, 1, Vec3{9, 0, 9}, Vec3{11, 0, 9}, 0, -1},
      // The step ends 0.01 short of the line: within its 2 % lengthening.
      {"just short, within 2 %", MODE_TROPHY, 0, 1, Vec3{9, 0, 15}, Vec3{9.99f, 0, 15}, 1, -1},
      {"short by 10 %", MODE_TROPHY, 0, 1, Vec3{9, 0, 15}, Vec3{9.9f, 0, 15}, 0, -1},
      {"starts just past the line", MODE_TROPHY, 0, 1, Vec3{10.01f, 0, 15}, Vec3{11, 0, 15}, 1,
       -1},
      {"gate along x, between", MODE_TROPHY, 1, 4, Vec3{25, 0, 29}, Vec3{25, 0, 31}, 2, 0},
      {"gate along x, outside", MODE_TROPHY, 1, 6, Vec3{31, 0, 29}, Vec3{31, 0, 31}, 1, 0},
      {"gate along x, oblique", MODE_TROPHY, 1, 4, Vec3{22, 0, 29}, Vec3{24, 0, 31}, 2, 0},
      {"back through a passed gate", MODE_TROPHY, 2, 1, Vec3{11, 0, 15}, Vec3{9, 0, 15}, 2, 1},
      {"skipping gate 1", MODE_TROPHY, 1, 7, Vec3{39, 0, 15}, Vec3{41, 0, 15}, 3, 0},
      {"skipping gates 0 to 2", MODE_TROPHY, 0, 8, Vec3{39, 0, 15}, Vec3{41, 0, 15}, 3, -1},
      // After gate 3 only the partnerless post is left: finished at the count.
      {"the last gate finishes", MODE_TROPHY, 3, 9, Vec3{49, 0, 15}, Vec3{51, 0, 15}, 4, 2},
      {"passing the last gate from 0", MODE_TROPHY, 0, 10, Vec3{51, 0, 15}, Vec3{49, 0, 15}, 4,
       -1},
      {"a car stopped on the line", MODE_TROPHY, 0, 1, Vec3{10, 0, 15}, Vec3{10, 0, 15}, 0, -1},
      {"moving along the line", MODE_TROPHY, 0, 1, Vec3{10, 0, 12}, Vec3{10, 0, 18}, 0, -1},
      {"no post near", MODE_TROPHY, 0, -1, Vec3{9, 0, 15}, Vec3{11, 0, 15}, 0, -1},
      {"near a barrel", MODE_TROPHY, 0, 3, Vec3{9, 0, 15}, Vec3{11, 0, 15}, 0, -1},
      {"near index past the list", MODE_TROPHY, 0, 13, Vec3{9, 0, 15}, Vec3{11, 0, 15}, 0, -1},
      {"near index far past the list", MODE_TROPHY, 0, 1000000, Vec3{9, 0, 15}, Vec3{11, 0, 15},
       0, -1},
      {"negative near index", MODE_TROPHY, 0, -7, Vec3{9, 0, 15}, Vec3{11, 0, 15}, 0, -1},
      {"the partnerless post", MODE_TROPHY, 0, 12, Vec3{59, 0, 15}, Vec3{61, 0, 15}, 0, -1},
      {"NaN position", MODE_TROPHY, 0, 1, Vec3{9, 0, 15}, Vec3{kNaN, 0, 15}, 0, -1},
      {"NaN previous position", MODE_TROPHY, 0, 1, Vec3{9, 0, kNaN}, Vec3{11, 0, 15}, 0, -1},
      {"infinite position", MODE_TROPHY, 0, 1, Vec3{9, 0, 15},
       Vec3{std::numeric_limits<float>::infinity(), 0, 15}, 0, -1},
      {"tutorial as the race modes", MODE_TUTORIAL, 0, 1, Vec3{9, 0, 15}, Vec3{11, 0, 15}, 1, -1},
      {"rally: the target line anywhere", MODE_OFF_ROAD_RALLY, 0, -1, Vec3{9, 0, 15},
       Vec3{11, 0, 15}, 1, -1},
      {"rally: either direction", MODE_OFF_ROAD_RALLY, 0, 12, Vec3{11, 0, 12}, Vec3{9, 0, 18}, 1,
       -1},
      {"rally: not outside the posts", MODE_OFF_ROAD_RALLY, 0, 1, Vec3{9, 0, 25},
       Vec3{11, 0, 25}, 0, -1},
      {"rally: only the target gate", MODE_OFF_ROAD_RALLY, 0, 7, Vec3{39, 0, 15},
       Vec3{41, 0, 15}, 0, -1},
      {"rally: the last gate finishes", MODE_OFF_ROAD_RALLY, 3, -1, Vec3{49, 0, 15},
       Vec3{51, 0, 15}, 4, 2},
      {"first to point: no passing", MODE_FIRST_TO_POINT, 0, 1, Vec3{9, 0, 15}, Vec3{11, 0, 15}, 0,
       -1},
  };
  for (const CrossCase& c : cases) {
    gGameLogic.gameMode = c.mode;
    tracker_.Restart();
    tracker_.SetTarget(c.target);
    Step(c.near, c.from, c.to);
    EXPECT_EQ(tracker_.target, c.targetAfter) << c.what;
    EXPECT_EQ(tracker_.previousTargetMinusOne, c.previousAfter) << c.what;
  }
}

// A received state moved the car halfway, past gate 0's line; the step's
// line starts where the car stood before that jump, as on the machine that
// drives it.
TEST_F(TrackerTest, AStepAfterABlendTestsTheLineFromBeforeTheBlend) {
  for (const int32_t mode : {MODE_TROPHY, MODE_OFF_ROAD_RALLY}) {
    gGameLogic.gameMode = mode;
    for (const uint8_t moved : {1, 0}) {
      tracker_.Restart();
      tracker_.SetTarget(0);
      car_.blendMoved = moved;
      car_.preBlendPosition = Vec3{9 * 3, 0, 15 * 3};
      Step(1, Vec3{10.4f, 0, 15}, Vec3{10.6f, 0, 15});
      EXPECT_EQ(tracker_.target, moved) << mode;
    }
  }
}

TEST_F(TrackerTest, NearGateOfEachPost) {
  struct NearCase {
    int32_t near;
    int32_t gate;
    int32_t postA, postB;  // -1 = none
  };
  const NearCase cases[] = {
      {1, 0, 1, 2}, {2, 0, 1, 2}, {4, 1, 4, 6},  {6, 1, 4, 6},  {10, 3, 9, 10},
      // Not a post: B none, the gate kept from the case before.
      {5, 3, 9, -1}, {-1, 3, 9, -1},
      // The partnerless post: B none, the tracker stays active.
      {12, 4, 12, -1}, {13, 4, 12, -1},
  };
  for (const NearCase& c : cases) {
    Step(c.near, Vec3{0, 0, 0}, Vec3{0, 0, 0});
    EXPECT_EQ(tracker_.nearObject, c.near < 13 ? c.near : -1) << c.near;
    EXPECT_EQ(tracker_.nearGate, c.gate) << c.near;
    EXPECT_EQ(tracker_.nearPostA, c.postA < 0 ? nullptr : list_[c.postA]) << c.near;
    EXPECT_EQ(tracker_.nearPostB, c.postB < 0 ? nullptr : list_[c.postB]) << c.near;
    EXPECT_EQ(tracker_.state, TRACKER_ACTIVE) << c.near;
  }
}

TEST_F(TrackerTest, SkippedGatesAreReportedForOneStepOnly) {
  tracker_.SetTarget(1);
  Step(8, Vec3{39, 0, 15}, Vec3{41, 0, 15});
  EXPECT_EQ(tracker_.target, 3);
  EXPECT_EQ(tracker_.previousTargetMinusOne, 0);  // gates 1 and 2 skipped
  EXPECT_EQ(tracker_.targetMinusOne, 2);
  Step(8, Vec3{41, 0, 15}, Vec3{42, 0, 15});
  EXPECT_EQ(tracker_.previousTargetMinusOne, 2);
  EXPECT_EQ(tracker_.targetMinusOne, 2);
}

TEST_F(TrackerTest, CoincidentPostsNeverPass) {
  Build({{OBJECT_PHYS_GATE_POST, Vec3{10, 0, 15}}, {OBJECT_PHYS_GATE_POST, Vec3{10, 0, 15}}});
  gCheckpointTable.count = 1;
  const Vec3 paths[][2] = {
      {Vec3{9, 0, 15}, Vec3{11, 0, 15}},
      {Vec3{10, 0, 14}, Vec3{10, 0, 16}},
      {Vec3{10, 0, 15}, Vec3{10, 0, 15}},
  };
  for (const auto& path : paths) {
    Step(0, path[0], path[1]);
    EXPECT_EQ(tracker_.target, 0);
    gGameLogic.gameMode = MODE_OFF_ROAD_RALLY;
    Step(-1, path[0], path[1]);
    EXPECT_EQ(tracker_.target, 0);
    gGameLogic.gameMode = MODE_TROPHY;
  }
}

TEST_F(TrackerTest, ListsWithoutAGateAreFinishedAtOnce) {
  Build({{OBJECT_PHYS_SPRING, Vec3{1, 0, 1}}});
  EXPECT_EQ(tracker_.state, TRACKER_FINISHED);
  ExpectVec(tracker_.GetGateCentre(), Vec3{}, "no posts");
  Build({{OBJECT_PHYS_SPRING, Vec3{1, 0, 1}}, {OBJECT_PHYS_GATE_POST, Vec3{4, 0, 4}}});
  EXPECT_EQ(tracker_.state, TRACKER_FINISHED);
  EXPECT_EQ(tracker_.targetPostB, tracker_.targetPostA);
  tracker_.Init(nullptr, 5, &car_);
  EXPECT_EQ(tracker_.state, TRACKER_FINISHED);
  EXPECT_EQ(tracker_.GetObjectCount(), 0);
  Step(0, Vec3{0, 0, 0}, Vec3{1, 0, 1});
  EXPECT_EQ(tracker_.nearObject, -1);
}

TEST_F(TrackerTest, CurrentAndNextGate) {
  Vec3 a, b;
  int32_t index = -5;
  EXPECT_EQ(tracker_.GetCurrentGate(&a, &b, &index), 0);
  EXPECT_EQ(index, 0);
  ExpectVec(a, Vec3{10, 0, 10}, "current A");
  ExpectVec(b, Vec3{10, 0, 20}, "current B");
  EXPECT_EQ(tracker_.GetNextGate(&a, &b, &index), 1);
  EXPECT_EQ(index, 1);
  ExpectVec(a, Vec3{20, 0, 30}, "next A");
  ExpectVec(b, Vec3{30, 0, 30}, "next B");
  EXPECT_EQ(tracker_.target, 0);
  EXPECT_EQ(tracker_.targetPostA, list_[1]);

  tracker_.SetTarget(3);  // the last gate: next is the current one
  EXPECT_EQ(tracker_.GetNextGate(&a, &b, &index), 3);
  EXPECT_EQ(index, 3);
  ExpectVec(a, Vec3{50, 0, 20}, "last A");
  ExpectVec(b, Vec3{50, 0, 10}, "last B");

  // A table that counts more gates than the posts form: the next gate is
  // the current one.
  gCheckpointTable.count = 6;
  EXPECT_EQ(tracker_.GetNextGate(&a, &b, &index), 3);
  gCheckpointTable.count = kGateCount;

  // Finished: only the index, the gate count; the posts are left alone.
  Step(9, Vec3{49, 0, 15}, Vec3{51, 0, 15});
  ASSERT_EQ(tracker_.state, TRACKER_FINISHED);
  a = Vec3{-1, -2, -3};
  b = Vec3{-4, -5, -6};
  EXPECT_EQ(tracker_.GetCurrentGate(&a, &b, &index), kGateCount);
  EXPECT_EQ(index, kGateCount);
  ExpectVec(a, Vec3{-1, -2, -3}, "finished A");
  ExpectVec(b, Vec3{-4, -5, -6}, "finished B");
  index = -5;
  EXPECT_EQ(tracker_.GetNextGate(&a, &b, &index), kGateCount);
  EXPECT_EQ(index, kGateCount);
  ExpectVec(a, Vec3{-1, -2, -3}, "finished next A");
  EXPECT_EQ(tracker_.GetCurrentGate(nullptr, nullptr, nullptr), kGateCount);
}

TEST_F(TrackerTest, CentrePostsAndHeading) {
  struct GateCase {
    int32_t target;
    Vec3 centre;
    float heading;
  };
  const GateCase cases[] = {
      {0, Vec3{10, 0, 15}, 0.0f},
      {1, Vec3{25, 0, 30}, -kPi / 2},
      {2, Vec3{40, 0, 15}, 0.0f},
      // B straight below A in z: HeadingAngle gives -pi / 2 there, not
      // 3 pi / 2, so the heading is pi rather than -pi.
      {3, Vec3{50, 0, 15}, kPi},
  };
  for (const GateCase& c : cases) {
    tracker_.SetTarget(c.target);
    ExpectVec(tracker_.GetGateCentre(), c.centre, "centre");
    EXPECT_NEAR(tracker_.GetGateHeading(), c.heading, 1e-6f) << c.target;
  }
  tracker_.SetTarget(1);
  ExpectVec(tracker_.GetPostA(), Vec3{20, 0, 30}, "post A");
  ExpectVec(tracker_.GetPostB(), Vec3{30, 0, 30}, "post B");
  tracker_.SetTarget(9);
  ExpectVec(tracker_.GetGateCentre(), Vec3{}, "finished centre");
  ExpectVec(tracker_.GetPostA(), Vec3{}, "finished A");
  ExpectVec(tracker_.GetPostB(), Vec3{}, "finished B");
  EXPECT_EQ(tracker_.GetGateHeading(), 0.0f);
}

TEST_F(TrackerTest, FirstToPointAimsAtSinglePosts) {
  gGameLogic.gameMode = MODE_FIRST_TO_POINT;
  tracker_.SetTarget(8);  // the ninth post, object 12
  EXPECT_EQ(tracker_.target, 8);
  EXPECT_EQ(tracker_.state, TRACKER_ACTIVE);
  EXPECT_EQ(tracker_.targetPostA, list_[12]);
  EXPECT_EQ(tracker_.targetPostB, list_[12]);
  ExpectVec(tracker_.GetGateCentre(), Vec3{60, 0, 15}, "point");
  tracker_.SetTarget(9);  // no tenth post: nothing changes
  EXPECT_EQ(tracker_.target, 8);
  EXPECT_EQ(tracker_.targetPostA, list_[12]);
  Step(12, Vec3{59, 0, 14}, Vec3{61, 0, 16});
  EXPECT_EQ(tracker_.target, 8);
  EXPECT_EQ(tracker_.nearObject, -1);  // Update does nothing at all
  tracker_.SetTarget(2);  // below 8: a gate as in every mode
  EXPECT_EQ(tracker_.targetPostA, list_[7]);
  EXPECT_EQ(tracker_.targetPostB, list_[8]);
}

TEST_F(TrackerTest, ObjectQueries) {
  ExpectVec(tracker_.GetObjectPosition(3), Vec3{15, 0, 15}, "barrel");
  ExpectVec(tracker_.GetObjectPosition(-1), Vec3{}, "before the list");
  ExpectVec(tracker_.GetObjectPosition(13), Vec3{}, "past the list");
  const bool type50[] = {false, true, true, false, false, false, false,
                         true,  true, false, false, false, true};
  for (int32_t i = 0; i < 13; ++i) EXPECT_EQ(tracker_.IsPostOfType50(i), type50[i]) << i;
  EXPECT_FALSE(tracker_.IsPostOfType50(-1));
  EXPECT_FALSE(tracker_.IsPostOfType50(13));
  tracker_.Init(list_.data(), -4, &car_);
  EXPECT_EQ(tracker_.GetObjectCount(), 0);
  EXPECT_EQ(tracker_.state, TRACKER_FINISHED);
}

TEST_F(TrackerTest, RestartGoesBackToGateZero) {
  Step(1, Vec3{9, 0, 15}, Vec3{11, 0, 15});
  ASSERT_EQ(tracker_.target, 1);
  tracker_.Restart();
  EXPECT_EQ(tracker_.target, 0);
  EXPECT_EQ(tracker_.targetMinusOne, -1);
  EXPECT_EQ(tracker_.nearObject, -1);
  EXPECT_EQ(tracker_.state, TRACKER_ACTIVE);
  EXPECT_EQ(tracker_.targetPostA, list_[1]);
}

}  // namespace
