#pragma once
// The places on a track segment where the road gets its content: obstacles, food, gems, enemies,
// the finish line and the finale pieces. A slot is an empty object at its place; whoever builds
// that kind of content registers a furnisher, which runs inside the segment's build so the
// content wakes with the segment.
#include <functional>
#include <string_view>

#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

namespace content {

enum class TrackSlotKind {
  Obstacle,          // an obstacle of `obstacleType` (the catalog's numbering)
  PowerFood,         // `big` picks the big piece
  Gem,
  Enemy,             // an enemy of `obstacleType`
  FinishLine,
  FinishWall,        // `index` counts from 0 along the row
  WrestlingTable,
  BonusSafe,
  BossArena,
};
std::string_view TrackSlotKindText(TrackSlotKind kind);

class TrackSlot : public engine::Component {
 public:
  TrackSlot() = default;
  TrackSlot(TrackSlotKind k, int type, bool isBig, int i) : kind(k), obstacleType(type), big(isBig), index(i) {}

  TrackSlotKind kind = TrackSlotKind::Obstacle;
  int obstacleType = 0;
  bool big = false;
  int index = 0;
};

using TrackSlotFurnisher = std::function<void(engine::GameObject& slot, const TrackSlot& plan)>;

class TrackSlots {
 public:
  // One furnisher per kind; a later call replaces it, an empty function removes it.
  static void SetFurnisher(TrackSlotKind kind, TrackSlotFurnisher furnisher);
  // Runs the kind's furnisher on a freshly built slot; slots without one stay empty.
  static void Furnish(engine::GameObject& slot, const TrackSlot& plan);
  static void ClearFurnishers();
};

}  // namespace content
