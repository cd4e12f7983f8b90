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

inline constexpr float kRoadWidth = 10.f;

struct SlotSpec {
  TrackSlotKind kind = TrackSlotKind::Obstacle;
  float x = 0.f;  // to the right of the centre line
  float z = 0.f;  // along the segment from its start
  int obstacleType = 0;
  bool big = false;
  int index = 0;  // finish walls: the place in the row, from 0
};

struct SegmentSpec {
  std::string name;
  engine::TrackPiece piece;
  std::vector<SlotSpec> slots;
};

struct SequenceSpec {
  std::string name;
  bool enabled = true;
  std::vector<SegmentSpec> segments;
};

struct LayoutSpec {
  std::string name;
  std::vector<SequenceSpec> sequences;
};

// The obstacle kinds the run segments use, in the catalog's numbering.
namespace obstacle_kind {
inline constexpr int LandSaw = 3;
inline constexpr int EnemyThug = 7;
inline constexpr int FracturedWallGlass = 10;
inline constexpr int FracturedWallStone = 12;
inline constexpr int FracturedWallFence = 14;
inline constexpr int CardboardBoxes = 16;
inline constexpr int Barrels = 17;
inline constexpr int DeathWall = 19;
inline constexpr int EnemyThugCrab = 20;
inline constexpr int EnemyArmwrestler = 21;
inline constexpr int Jumper = 23;
inline constexpr int Treadmill = 24;
inline constexpr int EnemyBoss = 30;
inline constexpr int RandomFracturedFull = 1000;
}  // namespace obstacle_kind

// Every layout of a flow, in levelIndex order. finishWalls is the length of the walls finale's
// row (the level's MaxWallsSpawn).
std::vector<LayoutSpec> FlowLayouts(game::FlowType flow, int finishWalls);

// A segment as the generator builds it: road, kerbs and one object per slot.
engine::TrackSegmentTemplate MakeSegmentTemplate(const SegmentSpec& spec);
engine::TrackTemplate MakeTrackTemplate(game::FlowType flow, int finishWalls);
// A root with a TrackGenerator of the flow's template. The finish-wall row takes its length from
// the config's maxFinishWallsCount when the copy is made.
engine::Prefab MakeGeneratorPrefab(game::FlowType flow);

}  // namespace content
