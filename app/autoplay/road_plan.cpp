#include "app/autoplay/road_plan.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace app::autoplay {
namespace {

struct LaneState {
  bool valid = false;  // reachable at all
  int survived = 0;    // items passed before the run would fail; INT_MAX while alive
  float power = 0.f;
  int gems = 0;
  float penalty = 0.f;  // sideways travel and nuisances, the last tie-breaker
  int parent = -1;
  int charged = -1;  // the group last acted on
};

bool Better(const LaneState& a, const LaneState& b) {
  if (a.valid != b.valid) return a.valid;
  if (a.survived != b.survived) return a.survived > b.survived;
  if (a.power != b.power) return a.power > b.power;
  if (a.gems != b.gems) return a.gems > b.gems;
  return a.penalty < b.penalty;
}

bool Overlaps(const Span& s, float x, float r) { return x + r > s.x0 && x - r < s.x1; }

// The hero never sits exactly where the plan says: take what helps only well inside it and keep
// well clear of what hurts.
constexpr float kTakeMargin = 0.4f;
constexpr float kAvoidMargin = 0.3f;

constexpr float kAlongside = 0.5f;

bool Helps(RoadItemKind k) { return k == RoadItemKind::Food || k == RoadItemKind::Gem; }

void Apply(const RoadItem& item, const RoadView& view, float x, int step, LaneState& st) {
  if (st.survived != INT_MAX) return;
  const float r = view.heroRadius;
  switch (item.kind) {
    case RoadItemKind::Choice: {
      const bool wrong =
          std::any_of(item.wrong.begin(), item.wrong.end(), [&](const Span& s) { return Overlaps(s, x, r + kAvoidMargin); });
      const bool right =
          std::any_of(item.right.begin(), item.right.end(), [&](const Span& s) { return Overlaps(s, x, r - kTakeMargin); });
      if (wrong || !right) st.survived = step;
      return;
    }
    default: break;
  }
  if (!Overlaps(item.span, x, r + (Helps(item.kind) ? -kTakeMargin : kAvoidMargin))) return;
  if (item.group >= 0) {
    if (st.charged == item.group) return;
    st.charged = item.group;
  }
  switch (item.kind) {
    case RoadItemKind::Food: st.power = std::min(view.maxPower, st.power + item.amount); break;
    case RoadItemKind::Gem: ++st.gems; break;
    case RoadItemKind::Gate:
      if (item.s < view.rageUntilS) break;
      // The game's check is power >= cost; a hair of slack keeps float noise from deciding.
      if (st.power + 1e-3f < item.amount) {
        st.survived = step;
      } else {
        st.power = std::max(0.f, st.power - item.amount);
      }
      break;
    case RoadItemKind::Fatal: st.survived = step; break;
    case RoadItemKind::Drain: st.power = std::max(0.f, st.power - item.amount); break;
    case RoadItemKind::Nuisance: st.penalty += 2.f; break;
    case RoadItemKind::Choice: break;
  }
}

}  // namespace

RoadPlan PlanRoad(const RoadView& view) {
  RoadPlan plan;
  plan.targetX = std::clamp(view.heroX, view.minX, view.maxX);
  plan.powerAtEnd = view.power;
  std::vector<const RoadItem*> items;
  items.reserve(view.items.size());
  for (const RoadItem& it : view.items)
    if (it.s >= view.heroS) items.push_back(&it);
  std::stable_sort(items.begin(), items.end(), [](const RoadItem* a, const RoadItem* b) { return a->s < b->s; });
  if (items.empty()) return plan;

  std::array<float, kLanes> laneX{};
  const float width = view.maxX - view.minX;
  const float spacing = width / static_cast<float>(kLanes - 1);
  for (int l = 0; l < kLanes; ++l) laneX[static_cast<std::size_t>(l)] = view.minX + spacing * static_cast<float>(l);
  const float speed = std::max(view.forwardSpeed, 1.f);
  const float slack = spacing * 0.5f;

  // One row of lane states per item; the parents lead back to the first item.
  std::vector<std::array<LaneState, kLanes>> rows(items.size());
  float prevS = view.heroS;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const RoadItem& item = *items[k];
    // The hero eases into a new offset, so a short gap buys less than its share of sideways travel.
    const float reach = view.lateralSpeed * std::max(0.f, (item.s - prevS) / speed - view.steerLag) + slack;
    for (int j = 0; j < kLanes; ++j) {
      const float x = laneX[static_cast<std::size_t>(j)];
      LaneState best;
      if (k == 0) {
        const float dx = std::abs(x - view.heroX);
        if (dx <= reach) best = {true, INT_MAX, view.power, 0, dx * 0.1f, -1, -1};
      } else {
        for (int i = 0; i < kLanes; ++i) {
          const LaneState& from = rows[k - 1][static_cast<std::size_t>(i)];
          if (!from.valid) continue;
          const float dx = std::abs(x - laneX[static_cast<std::size_t>(i)]);
          if (dx > reach) continue;
          LaneState cand = from;
          cand.penalty += dx * 0.1f;
          cand.parent = i;
          if (Better(cand, best)) best = cand;
        }
      }
      if (best.valid) Apply(item, view, x, static_cast<int>(k), best);
      rows[k][static_cast<std::size_t>(j)] = best;
    }
    prevS = item.s;
  }

  int lane = -1;
  for (int j = 0; j < kLanes; ++j) {
    const LaneState& st = rows.back()[static_cast<std::size_t>(j)];
    if (lane < 0 || Better(st, rows.back()[static_cast<std::size_t>(lane)])) lane = j;
  }
  const LaneState& end = rows.back()[static_cast<std::size_t>(lane)];
  if (!end.valid) return plan;
  plan.survives = end.survived == INT_MAX;
  plan.powerAtEnd = end.power;
  plan.gems = end.gems;
  plan.steps = static_cast<int>(items.size());
  // Items the hero is already alongside only keep it out of their way; it steers for the first
  // one still ahead.
  std::vector<int> lanes(items.size());
  for (std::size_t k = items.size(); k-- > 0;) {
    lanes[k] = lane;
    if (k > 0) lane = rows[k][static_cast<std::size_t>(lane)].parent;
  }
  plan.path.reserve(items.size());
  for (std::size_t k = 0; k < items.size(); ++k)
    plan.path.push_back({items[k]->s, laneX[static_cast<std::size_t>(lanes[k])]});
  std::size_t next = 0;
  while (next + 1 < items.size() && items[next]->s <= view.heroS + kAlongside) ++next;
  plan.targetX = laneX[static_cast<std::size_t>(lanes[next])];
  return plan;
}

}  // namespace app::autoplay
