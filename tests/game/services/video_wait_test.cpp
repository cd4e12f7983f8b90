/*
 * Checks when VideoWait shows its offer, depending on whether the ad placement is ready. SetUp
 * builds the component on an outer object, with a group below it that holds the button and its
 * normal, loading and badge images, plus a GameHelperManager that passes on placement refreshes.
 * Tests set the readiness, call CheckPlacement or send a refresh, and then look at which objects
 * are active.
 */
#include "game/services/video_wait.h"

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/player_data/player_manager.h"
#include "game/services/game_helper_manager.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

class VideoWaitTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    SetChannel("vivo");
    helper = engine::GameObject::Create("GameHelperManager")->AddComponent<GameHelperManager>();
    // The component sits outside the group it hides, so a hidden group still hears refreshes.
    offer = engine::GameObject::Create("VideoOffer");
    wait = offer->AddComponent<VideoWait>();
    group = engine::GameObject::Create("VideoGroup", offer);
    auto* buttonObj = engine::GameObject::Create("VideoButton", group);
    buttonObj->AddComponent<engine::ui::RectTransform>();
    wait->mainButton = buttonObj->AddComponent<engine::ui::Button>();
    wait->normalImage = engine::GameObject::Create("Normal", buttonObj);
    wait->loadingImage = engine::GameObject::Create("Loading", buttonObj);
    wait->adImage = engine::GameObject::Create("Badge", buttonObj);
    // The badge starts hidden, so a visible badge must have been turned on by SetButtonState.
    wait->adImage->SetActive(false);
  }

  GameHelperManager* helper = nullptr;
  engine::GameObject* offer = nullptr;
  engine::GameObject* group = nullptr;
  VideoWait* wait = nullptr;
};

TEST_F(VideoWaitTest, ReadinessDecidesTheGroupUnlessTheCallerForcesIt) {
  struct Case {
    bool ready;
    bool isShow;
    bool shown;
  };
  // The group shows when the placement is ready or isShow is true, so only the row with both false
  // hides it.
  const Case kCases[] = {{true, false, true}, {false, false, false}, {false, true, true}, {true, true, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "ready " << c.ready << " isShow " << c.isShow);
    SetReady("skin_mfzs", c.ready);
    wait->CheckPlacement("skin_mfzs", c.isShow);
    EXPECT_EQ(wait->currentPlacement, "skin_mfzs");
    EXPECT_EQ(group->ActiveSelf(), c.shown);
    EXPECT_EQ(wait->normalImage->ActiveSelf(), c.shown);
    EXPECT_FALSE(wait->loadingImage->ActiveSelf());
  }
}

TEST_F(VideoWaitTest, AHiddenGroupComesBackOnlyOnItsNextCheckOrARefreshForItsPlacement) {
  SetReady("gift_mfzs", false);
  wait->CheckPlacement("gift_mfzs", false);
  ASSERT_FALSE(group->ActiveSelf());

  SetReady("gift_mfzs", true);
  // Readiness is not polled: three frames after the change the group is still hidden.
  Frames(3);
  EXPECT_FALSE(group->ActiveSelf());
  // Neither another placement's name nor an empty one matches the current placement, so both
  // refreshes are ignored.
  helper->RefreshVideoPlacement("pass_mfzs");
  helper->RefreshVideoPlacement("");
  EXPECT_FALSE(group->ActiveSelf());
  helper->RefreshVideoPlacement("gift_mfzs");
  EXPECT_TRUE(group->ActiveSelf());

  // While disabled it does not listen.
  SetReady("gift_mfzs", false);
  wait->CheckPlacement("gift_mfzs", false);
  // The group is hidden while its ad is ready, so from here on only a refresh that is heard can
  // bring it back.
  SetReady("gift_mfzs", true);
  wait->SetEnabled(false);
  helper->RefreshVideoPlacement("gift_mfzs");
  EXPECT_FALSE(group->ActiveSelf());
  wait->SetEnabled(true);
  helper->RefreshVideoPlacement("gift_mfzs");
  EXPECT_TRUE(group->ActiveSelf());
}

TEST_F(VideoWaitTest, TheBadgeShowsAboveTheTargetLevelAndIsNeverTakenAway) {
  // The player's level must exceed the target: with a target of 3, level 3 shows no badge and
  // level 4 does.
  wait->targetLevel = 3;
  PlayerManager::SetPlayerLevel(3);
  wait->SetButtonState(true);
  EXPECT_FALSE(wait->adImage->ActiveSelf());
  PlayerManager::SetPlayerLevel(4);
  wait->SetButtonState(true);
  EXPECT_TRUE(wait->adImage->ActiveSelf());
  // Level 2 is below the target again, yet the badge stays, because SetButtonState turns it on but
  // does not turn it off.
  PlayerManager::SetPlayerLevel(2);
  wait->SetButtonState(false);
  EXPECT_TRUE(wait->adImage->ActiveSelf());
}

}  // namespace
}  // namespace game::testing
