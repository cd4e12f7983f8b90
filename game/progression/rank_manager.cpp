/*
 * Keeps a rank and a bar of points in the persisted keys and moves the rank up one step at a time.
 * AddRankPoints and AddVideoPoints only fill the bar, TakePromotionOffer turns a full bar into an
 * offer, and RankUp, called separately, empties the bar and advances the rank. Rank and points are
 * read from the store at each use, while the points table and the pending flag live in the object.
 */
#include "game/progression/rank_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/json/json_reader.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/trevik.h"

namespace game {
namespace {

// In the built table a level on an ordinary rank fills a twentieth of the bar, so 20 wins promote;
// the step to the last rank takes 100.
constexpr float kLevelPoints = 5.f;
constexpr float kLastStepPoints = 1.f;

// std::clamp would let NaN through, so non-finite values are caught first; infinity becomes 0 as
// well, not 100.
float Clamp100(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, RankManager::kMaxProgress) : 0.f; }

}  // namespace

void RankPoints::Read(engine::JsonReader& r) {
  r.Read("level", level);
  r.Read("points", points);
}

int RankManager::Rank() {
  const int v = Get(Keys::CurrentRank);
  if (v >= 0) return v;
  engine::Log::Warning("RankManager: stored rank " + std::to_string(v) + " is below 0; reading it as 0");
  return 0;
}

void RankManager::SetRank(int value) { Set(Keys::CurrentRank, std::max(0, value)); }

float RankManager::RankProgress() { return Clamp100(Get(Keys::CurrentRankProgress)); }

void RankManager::SetRankProgress(float value) { Set(Keys::CurrentRankProgress, Clamp100(value)); }

bool RankManager::IsRanksEnabled() { return Trevik::gameConfig().rankOn == 1; }

// The cast comes before the subtraction: an empty ladder gives -1 and counts as fully unlocked,
// where an unsigned size would wrap.
bool RankManager::IsAllRanksUnlocked() const { return Rank() >= static_cast<int>(_data.size()) - 1; }

const RankData* RankManager::GetCurrentRankData() const {
  if (_data.empty()) return nullptr;
  // A stored rank past the ladder reads as the last entry: rank 9 on five entries gives index 4.
  return &_data[static_cast<std::size_t>(std::clamp(Rank(), 0, static_cast<int>(_data.size()) - 1))];
}

const RankData* RankManager::NextRankData() const {
  const int next = Rank() + 1;
  if (next < static_cast<int>(_data.size())) return &_data[static_cast<std::size_t>(next)];
  engine::Log::Error("No rank after - " + std::to_string(Rank()));
  return nullptr;
}

const std::vector<RankPoints>& RankManager::LevelPoints() {
  if (levelPoints) return *levelPoints;
  std::vector<RankPoints> remote;
  const std::string& text = Trevik::gameConfig().rankLevelPoints;
  if (!text.empty() && !engine::ReadJsonText(text, "rankLevelPoints", remote)) {
    engine::Log::Warning("RankManager: rankLevelPoints could not be read; using points built from the ladder");
    // Whatever a failed read left behind is dropped, so the fallback is built whole and not mixed
    // with remote entries.
    remote.clear();
  }
  if (remote.empty()) {
    const int ranks = static_cast<int>(_data.size());
    // Four ranks give 5, 5 and 1 for ranks 0, 1 and 2; the last rank gets no entry, and a ladder
    // of one rank gives an empty table.
    for (int i = 0; i + 1 < ranks; ++i) remote.push_back({i, i == ranks - 2 ? kLastStepPoints : kLevelPoints});
  }
  levelPoints = std::move(remote);
  return *levelPoints;
}

float RankManager::PointsForRank(int rank) {
  const auto& points = LevelPoints();
  if (points.empty()) return 0.f;
  // Ranks beyond the table use its last entry, so a short remote list still pays on higher ranks.
  return points[static_cast<std::size_t>(std::clamp(rank, 0, static_cast<int>(points.size()) - 1))].points;
}

void RankManager::AddRankPoints() {
  if (!IsRanksEnabled() || IsAllRanksUnlocked()) return;
  const float before = RankProgress();
  // The setter caps the sum, so points over 100 are lost: 98 plus 5 is stored as 100, and the
  // trace below reads that stored value back.
  SetRankProgress(before + PointsForRank(Rank()));
  engine::Trace::Emit("rank_points", {{"rank", Rank()}, {"from", before}, {"to", RankProgress()}, {"source", "level"}});
}

void RankManager::AddVideoPoints() {
  if (!IsRanksEnabled() || IsAllRanksUnlocked()) return;
  const float before = RankProgress();
  SetRankProgress(before + Trevik::gameConfig().rankVideoExp);
  engine::Trace::Emit("rank_points", {{"rank", Rank()}, {"from", before}, {"to", RankProgress()}, {"source", "video"}});
}

std::optional<RankOffer> RankManager::TakePromotionOffer() {
  if (!IsRanksEnabled() || RankProgress() < kMaxProgress) return std::nullopt;
  // Full points on the last rank have nowhere to go: a popup would promote to nothing, every time.
  if (IsAllRanksUnlocked() || promotionPending_) return std::nullopt;
  const RankData* current = GetCurrentRankData();
  const RankData* next = NextRankData();
  if (!current || !next) return std::nullopt;
  // Set only once both ranks are known, so a call that returns nothing never blocks a later offer.
  promotionPending_ = true;
  engine::Trace::Emit("rank_up_offer", {{"rank", Rank()}, {"next", next->rankName}});
  // The offer holds copies, so it does not depend on the ladder staying in place.
  return RankOffer{*current, *next};
}

void RankManager::RankUp() {
  if (Rank() + 1 < static_cast<int>(_data.size())) {
    SetRankProgress(0.f);
    SetRank(Rank() + 1);
    engine::Trace::Emit("rank_up", {{"rank", Rank()}});
  } else {
    engine::Log::Error("no no no rank");
  }
  // Cleared before the event, so a listener asking for an offer is not refused because of the
  // promotion just finished.
  promotionPending_ = false;
  OnRankUp.Raise();
}

}  // namespace game
