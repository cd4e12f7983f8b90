#pragma once
// The rank ladder: won levels and a rewarded video add points towards the next rank; at 100 the
// rank-up popup plays the promotion.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "game/core/scene_singleton.h"
#include "game/ui/framework/popup_id.h"

namespace engine {
class JsonReader;
}

namespace game {

struct RankData {
  std::string rankName;     // fallback name
  std::string rankNameKey;  // translation key
  std::string rankSprite;   // UI atlas sprite name
};

struct RankPoints {
  int level = 0;  // kept for the remote format; entries are taken by position
  float points = 0.f;
  void Read(engine::JsonReader& r);
};

struct RankPopupArgs : PopupArgs {
  RankPopupArgs(RankData current, std::optional<RankData> next, std::function<void()> cb)
      : currentData(std::move(current)), nextData(std::move(next)), callback(std::move(cb)) {}
  RankData currentData;
  std::optional<RankData> nextData;
  std::function<void()> callback;
};

class RankManager : public SceneSingleton<RankManager> {
 public:
  static constexpr float kMaxProgress = 100.f;

  std::vector<RankData> _data;  // the ladder from the lowest rank; index = rank number

  ~RankManager() override;
  void Awake() override;      // registers; the level-complete screen adds our points
  void OnDestroy() override;  // it stops

  // The stored rank, never below 0. Writes do not flush.
  static int Rank();
  static void SetRank(int value);
  // The stored points, always read and written inside 0..100.
  static float RankProgress();
  static void SetRankProgress(float value);

  static bool IsRanksEnabled();  // rankOn == 1
  bool IsAllRanksUnlocked() const;
  // None only for an empty ladder.
  const RankData* GetCurrentRankData() const;
  // None, with an error, on the last rank.
  const RankData* NextRankData() const;

  // Points of one won level at the current rank.
  void AddRankPoints();
  // Points of the rank video, then the rank-up check at once.
  void AddVideoPoints();
  // Opens the rank popup when the points are full and a next rank exists; once per promotion
  // however often it is asked before the popup ran.
  void CheckLevelUp(std::function<void()> callback);
  void RankUp();

  // Points per rank position: the remote list, else one entry per rank but the last (5 each, 1
  // for the second-highest). Resolved at first use.
  const std::vector<RankPoints>& LevelPoints();
  float PointsForRank(int rank);

  static inline engine::Event<> OnRankUp;

 private:
  void UnwireLinks();
  std::optional<std::vector<RankPoints>> levelPoints;
  bool promotionPending_ = false;  // a rank popup is asked for and has not promoted yet
  engine::Subscription popupSub_;
};

}  // namespace game
