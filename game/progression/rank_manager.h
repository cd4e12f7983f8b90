#pragma once
// The rank ladder: won levels and a rewarded video add points towards the next rank; at 100 the
// interface plays the promotion this offers.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "game/core/scene_singleton.h"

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

// A promotion the interface should play: from the current rank to the next.
struct RankOffer {
  RankData current;
  RankData next;
};

class RankManager : public SceneSingleton<RankManager> {
 public:
  static constexpr float kMaxProgress = 100.f;

  std::vector<RankData> _data;  // the ladder from the lowest rank; index = rank number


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
  // Points of the rank video; the caller offers the promotion at once.
  void AddVideoPoints();
  // The promotion to play when the points are full and a next rank exists; once per promotion
  // however often it is asked before the promotion ran or its popup closed.
  std::optional<RankOffer> TakePromotionOffer();
  // The popup that played the offer closed: a later full bar may offer again.
  void OfferClosed() { promotionPending_ = false; }
  void RankUp();

  // Points per rank position: the remote list, else one entry per rank but the last (5 each, 1
  // for the second-highest). Resolved at first use.
  const std::vector<RankPoints>& LevelPoints();
  float PointsForRank(int rank);

  static inline engine::Event<> OnRankUp;

 private:
  std::optional<std::vector<RankPoints>> levelPoints;
  bool promotionPending_ = false;  // an offer is out and has not promoted or closed yet
};

}  // namespace game
