#pragma once
// The generator templates of every flow: each layout is one level's track, an opening stretch, the
// run, the finish line and the four finale sequences named after their finale.
#include <string>
#include <vector>

#include "content/level/track_slot.h"
#include "engine/scene/prefab.h"
#include "engine/track/track_path.h"
#include "engine/track/track_template.h"
#include "game/level/level_flow.h"

namespace content {

struct SlotPlan {
  TrackSlotKind kind = TrackSlotKind::Obstacle;
  float x = 0.f;  // to the right of the centre line
  float z = 0.f;  // along the segment from its start
  int obstacleType = 0;
  bool big = false;
  int index = 0;  // finish walls: the place in the row, from 0
};

struct SegmentPlan {
  std::string name;
  engine::TrackPiece piece;
  std::vector<SlotPlan> slots;
};

struct SequencePlan {
  std::string name;
  bool enabled = true;
  std::vector<SegmentPlan> segments;
};

struct LayoutPlan {
  std::string name;
  std::vector<SequencePlan> sequences;
};

// The obstacle kinds the segments use, in the catalog's numbering.
namespace obstacle_kind {
inline constexpr int GuessWall = 0;  // a random wall of the guess-wall pool
inline constexpr int BrickWall = 1;  // tool choice
inline constexpr int OneDoorWall = 2;
inline constexpr int LandSaw = 3;
inline constexpr int OneDoorWallSingle = 4;
inline constexpr int SimpleCubeSmall = 5;
inline constexpr int SimpleCubeMedium = 6;
inline constexpr int EnemyThug = 7;
inline constexpr int FracturedWallBrick = 8;
inline constexpr int FracturedWallBrickHalf = 9;
inline constexpr int FracturedWallGlass = 10;
inline constexpr int FracturedWallGlassHalf = 11;
inline constexpr int FracturedWallStone = 12;
inline constexpr int FracturedWallStoneHalf = 13;
inline constexpr int FracturedWallFence = 14;
inline constexpr int CardboardBoxes = 16;
inline constexpr int Barrels = 17;
inline constexpr int WoodenBoxes = 18;
inline constexpr int DeathWall = 19;
inline constexpr int EnemyThugCrab = 20;
inline constexpr int EnemyArmwrestler = 21;
inline constexpr int EnemyCivilian = 22;
inline constexpr int Jumper = 23;
inline constexpr int Treadmill = 24;
inline constexpr int BonusJumper = 25;
inline constexpr int FracturedWallMoney = 26;
inline constexpr int FracturedWallMoneyHalf = 27;
inline constexpr int FracturedWallGold = 28;
inline constexpr int FracturedWallGoldHalf = 29;
inline constexpr int EnemyBoss = 30;
inline constexpr int RandomFracturedFull = 1000;
inline constexpr int RandomFracturedHalf = 1001;
inline constexpr int RandomBoxes = 1002;
inline constexpr int RandomFracuredFullBonus = 1003;
inline constexpr int RandomFracuredHalfBonus = 1004;
}  // namespace obstacle_kind

// Every layout of a flow, in levelIndex order. finishWalls is the length of the walls finale's
// row (the level's MaxWallsSpawn).
std::vector<LayoutPlan> FlowLayouts(game::FlowType flow, int finishWalls);

// A segment as the generator builds it: road, kerbs and one object per slot.
engine::TrackSegmentTemplate MakeSegmentTemplate(const SegmentPlan& plan);
engine::TrackTemplate MakeTrackTemplate(game::FlowType flow, int finishWalls);
// A root with a TrackGenerator of the flow's template. The finish-wall row takes its length from
// the config's maxFinishWallsCount when the copy is made.
engine::Prefab MakeGeneratorPrefab(game::FlowType flow);

}  // namespace content
