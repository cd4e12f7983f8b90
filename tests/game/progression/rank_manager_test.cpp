/*
 * Drives the rank ladder through its stored values and watches which popups come up. Points are
 * added for levels or a video and stop at 100; a full bar lets OfferRankUp open the rank popup,
 * and RankUp then moves to the next rank and empties the bar. Rank and progress live in persisted
 * keys, while the ladder belongs to the manager that Make builds. Popups need time to appear, so
 * the tests run some frames before counting them.
 */
#include "game/progression/rank_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/trevik.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/popups/rank_popup.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

// Records the arguments it was shown with.
class SpyPopup : public GUIPopup {
 public:
  // One entry per Show call, so its size tells how often the popup was opened.
  std::vector<std::shared_ptr<PopupArgs>> shown;
  void Show(std::shared_ptr<PopupArgs> args, bool immediately, Action action) override {
    // Recorded first, because the base call below moves args away.
    shown.push_back(args);
    GUIPopup::Show(std::move(args), immediately, std::move(action));
  }
};

class RankManagerTest : public game_testing::GameTest {
 protected:
  // A ladder of `ranks` ranks and a popup manager holding only the rank popup.
  RankManager* Make(int ranks = 5) {
    auto& world = engine::World::Instance();
    world.BeginBuild();
    auto* popupObj = engine::GameObject::Create("RankPopup");
    popup = popupObj->AddComponent<SpyPopup>();
    popup->id = PopupId::Rank;
    popupObj->SetActive(false);
    popups = engine::GameObject::Create("GUIPopupManager")->AddComponent<GUIPopupManager>();
    popups->popups.emplace_back(popup);
    auto* m = engine::GameObject::Create("RankManager")->AddComponent<RankManager>();
    // The names carry the index, so a test can tell which rank is current and which is next.
    for (int i = 0; i < ranks; ++i)
      m->_data.push_back({"Rank " + std::to_string(i), "rank_" + std::to_string(i), "RankIcon"});
    world.EndBuild();
    Frames(1);
    return m;
  }
  // The 120 frames let the closing finish, so the next offer does not meet a popup that is still
  // up.
  void CloseRankPopup() {
    popups->CloseCurrentPopup();
    Frames(120);
  }

  SpyPopup* popup = nullptr;
  GUIPopupManager* popups = nullptr;
};

TEST_F(RankManagerTest, LevelsEarnFivePointsUpToTheSecondHighestRankWhichEarnsOne) {
  RankManager* m = Make(5);
  // In a ladder of five, ranks 0 to 2 earn 5, rank 3 has just the top above it and earns 1, and
  // rank 4 has nothing left to reach.
  const float kPerRank[] = {5.f, 5.f, 5.f, 1.f, 0.f};
  for (int rank = 0; rank < 5; ++rank) {
    SCOPED_TRACE(rank);
    RankManager::SetRank(rank);
    RankManager::SetRankProgress(10.f);
    m->AddRankPoints();
    EXPECT_FLOAT_EQ(RankManager::RankProgress(), 10.f + kPerRank[rank]);
  }
  EXPECT_TRUE(m->IsAllRanksUnlocked());
}

TEST_F(RankManagerTest, RemotePointsGoByPositionAndAreClampedToTheLadder) {
  // The level members, 7 and 0, do not matter: rank 0 takes the first entry, rank 1 the second,
  // and ranks 2 and 3 run past the list and take its last entry, 30.
  Trevik::LoadRemoteConfigText(
      R"({"rankLevelPoints": "[{\"level\": 7, \"points\": 2}, {\"level\": 0, \"points\": 30}]"})");
  RankManager* m = Make(5);
  const float kExpected[] = {2.f, 30.f, 30.f, 30.f};
  for (int rank = 0; rank < 4; ++rank) {
    SCOPED_TRACE(rank);
    EXPECT_FLOAT_EQ(m->PointsForRank(rank), kExpected[rank]);
  }
}

TEST_F(RankManagerTest, PointsStopAtOneHundredAndBadStoredValuesReadInside) {
  RankManager* m = Make(5);
  // 98 + 5 would be 103; both the getter and the stored key must hold 100.
  RankManager::SetRankProgress(98.f);
  m->AddRankPoints();
  EXPECT_FLOAT_EQ(RankManager::RankProgress(), 100.f);
  EXPECT_FLOAT_EQ(Get(Keys::CurrentRankProgress), 100.f);
  m->AddRankPoints();
  EXPECT_FLOAT_EQ(RankManager::RankProgress(), 100.f);

  // These values go straight into the store, past the setter, so the getter has to bring them into
  // range. NaN fails ordered comparisons, so the two bounds below catch it as well.
  for (float stored : {-5.f, 250.f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(stored);
    Set(Keys::CurrentRankProgress, stored);
    const float read = RankManager::RankProgress();
    EXPECT_GE(read, 0.f);
    EXPECT_LE(read, 100.f);
  }
  Set(Keys::CurrentRank, -3);
  EXPECT_EQ(RankManager::Rank(), 0);
  EXPECT_EQ(m->GetCurrentRankData()->rankName, "Rank 0");
}

TEST_F(RankManagerTest, FullPointsOpenThePopupOnceAndRankUpStartsTheNextRank) {
  RankManager* m = Make(3);
  // Nothing has been earned yet, so the offer must do nothing.
  OfferRankUp();
  Frames(2);
  EXPECT_TRUE(popup->shown.empty());

  RankManager::SetRankProgress(100.f);
  OfferRankUp();
  OfferRankUp();  // the main screen again before the popup promoted
  Frames(30);
  ASSERT_EQ(popup->shown.size(), 1u);
  auto* args = dynamic_cast<RankPopupArgs*>(popup->shown[0].get());
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(args->offer.current.rankName, "Rank 0");
  EXPECT_EQ(args->offer.next.rankName, "Rank 1");

  int raised = 0;
  auto sub = RankManager::OnRankUp.Subscribe([&] { ++raised; });
  m->RankUp();
  EXPECT_EQ(RankManager::Rank(), 1);
  EXPECT_FLOAT_EQ(RankManager::RankProgress(), 0.f);
  EXPECT_EQ(raised, 1);
  CloseRankPopup();

  // Promoted to the last rank: full points there have nowhere to go.
  RankManager::SetRankProgress(100.f);
  // Rank 1 still has rank 2 above it, so a second popup opens.
  OfferRankUp();
  Frames(30);
  ASSERT_EQ(popup->shown.size(), 2u);
  m->RankUp();
  CloseRankPopup();
  EXPECT_EQ(RankManager::Rank(), 2);
  Set(Keys::CurrentRankProgress, 100.f);
  OfferRankUp();
  Frames(30);
  EXPECT_EQ(popup->shown.size(), 2u);
  // On the top rank RankUp logs an error and leaves the rank at 2; OnRankUp is raised all the
  // same, which brings the count to 3.
  m->RankUp();
  EXPECT_TRUE(Logged(engine::LogType::Error, "no no no rank"));
  EXPECT_EQ(RankManager::Rank(), 2);
  EXPECT_EQ(raised, 3);
  EXPECT_EQ(m->NextRankData(), nullptr);
  EXPECT_TRUE(Logged(engine::LogType::Error, "No rank after - 2"));
}

TEST_F(RankManagerTest, TheVideoAddsItsPointsAndAFullBarIsOfferedAtOnce) {
  Trevik::LoadRemoteConfigText(R"({"rankVideoExp": 60})");
  RankManager* m = Make(5);
  // 50 + 60 = 110 is cut to 100, which is enough for the offer.
  RankManager::SetRankProgress(50.f);
  m->AddVideoPoints();
  EXPECT_FLOAT_EQ(RankManager::RankProgress(), 100.f);
  OfferRankUp();
  Frames(30);
  EXPECT_EQ(popup->shown.size(), 1u);
}

TEST_F(RankManagerTest, RanksSwitchedOffAddNothingAndOpenNothing) {
  Trevik::LoadRemoteConfigText(R"({"rankOn": 0})");
  RankManager* m = Make(5);
  m->AddRankPoints();
  m->AddVideoPoints();
  EXPECT_FLOAT_EQ(RankManager::RankProgress(), 0.f);
  // A bar filled by hand shows that the switch blocks the offer itself and not just the earning of
  // points.
  RankManager::SetRankProgress(100.f);
  OfferRankUp();
  Frames(30);
  EXPECT_TRUE(popup->shown.empty());
}

}  // namespace
}  // namespace game
