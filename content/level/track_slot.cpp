/*
 * Keeps a process-wide table with one furnishing function per slot kind and runs the matching one
 * when a slot is built. Registration must come before the segments are built, since Furnish looks
 * at the table just once per call and does not revisit slots already made.
 */
#include "content/level/track_slot.h"

#include <array>

#include "engine/scene/game_object.h"

namespace content {
namespace {
// The table is sized from the last enumerator, so a kind added after BossArena would index past
// its end unless this changes too.
constexpr std::size_t kKinds = static_cast<std::size_t>(TrackSlotKind::BossArena) + 1;
std::array<TrackSlotFurnisher, kKinds>& Furnishers() {
  // Created on first use, so registering during static initialisation elsewhere is fine.
  static std::array<TrackSlotFurnisher, kKinds> furnishers;
  return furnishers;
}
}  // namespace

std::string_view TrackSlotKindText(TrackSlotKind kind) {
  switch (kind) {
    case TrackSlotKind::Obstacle: return "Obstacle";
    case TrackSlotKind::PowerFood: return "PowerFood";
    case TrackSlotKind::Gem: return "Gem";
    case TrackSlotKind::Enemy: return "Enemy";
    case TrackSlotKind::FinishLine: return "FinishLine";
    case TrackSlotKind::FinishWall: return "FinishWall";
    case TrackSlotKind::WrestlingTable: return "WrestlingTable";
    case TrackSlotKind::BonusSafe: return "BonusSafe";
    case TrackSlotKind::BossArena: return "BossArena";
  }
  return "Obstacle";
}

void TrackSlots::SetFurnisher(TrackSlotKind kind, TrackSlotFurnisher furnisher) {
  Furnishers()[static_cast<std::size_t>(kind)] = std::move(furnisher);
}

void TrackSlots::Furnish(engine::GameObject& slot, const TrackSlot& plan) {
  const TrackSlotFurnisher& f = Furnishers()[static_cast<std::size_t>(plan.kind)];
  if (f) f(slot, plan);
}

void TrackSlots::ClearFurnishers() {
  for (auto& f : Furnishers()) f = nullptr;
}

}  // namespace content
