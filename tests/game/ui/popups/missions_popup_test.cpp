/*
 * Drives the missions popup from stored missions, through claiming single rewards, to opening the
 * final prize box, and checks coins, slot views, checkpoint sprites and unlocked hats. Build
 * stores the mission state first, then creates the managers, then assembles by hand the view tree
 * the popup writes to. Tests act through button presses or calls on the popup and use Advance to
 * let bars, box and adverts run before reading results. The fake hat shop steers the prize: its
 * locked list decides between a hat and coins.
 */
#include "game/ui/popups/missions_popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json/json_writer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/progression/mission_manager.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using M = MissionType;
using D = MissionDifficulty;
using State = MissionsPopup::MissionRewardState;

// A hats catalog of a few missions hats that records unlocks.
class FakeHats : public MissionHatShop {
 public:
  // Set by a test before Build. Left empty, the box pays coins; with one entry the hat has no
  // alternative and no swap is offered; with three a swap is possible.
  std::vector<MissionHat> locked;
  std::vector<std::pair<MissionHat, int>> unlocked;
  std::vector<std::string> shown;  // names shown in the box, "" for cleared
  std::vector<MissionHat> GetLockedHatsFromPage() override { return locked; }
  void UnlockNewHat(const MissionHat& hat, int source) override {
    unlocked.emplace_back(hat, source);
    // An unlocked hat leaves the locked list, so it can't be drawn again as a prize.
    std::erase(locked, hat);
  }
  // One hat counts as owned from the start, so the result is 1 before the first unlock and 2 after
  // it.
  int UnlockedHatsCount() override { return static_cast<int>(unlocked.size()) + 1; }
  // A null hat is stored as "", so a test can tell a cleared box from a shown hat by looking at
  // shown.back().
  void ShowHat(engine::GameObject&, const MissionHat* hat) override { shown.push_back(hat ? hat->name : ""); }
};

class MissionsPopupTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The progress is static and outlives the popup. Without this reset, and the one in TearDown,
    // a bar could start from the fill another test left behind.
    MissionsPopup::previousBarProgress = {};
    // CheckpointSprites tells done from open checkpoints by these two names. Both are the same
    // white circle, so the names carry the difference.
    for (const char* s : {"UiLevelOpen", "UiLevelClose"})
      engine::ui::SpriteAtlas::Instance().AddShape(s, engine::ui::SpriteShape::Circle, {1.f, 1.f, 1.f, 1.f});
  }
  void TearDown() override {
    MissionsPopup::previousBarProgress = {};
    GameTest::TearDown();
  }

  // Every object gets a RectTransform here, which is why the roots in Build can fetch one with
  // GetComponent without adding it.
  static engine::GameObject* Obj(const std::string& name, engine::GameObject* parent) {
    auto* g = engine::GameObject::Create(name, parent);
    g->AddComponent<engine::ui::RectTransform>();
    return g;
  }

  // Missions stored as given, a wallet, and a popup with every view it writes to.
  void Build(const std::vector<MissionConfig>& stored, int completed = 0) {
    // Both keys are written before the managers exist, so whatever they load on creation is
    // already the state the test asked for.
    Set(Keys::CurrentMissions, engine::ToJsonText(stored));
    Set(Keys::CompletedMissions, completed);
    engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
    missions = engine::GameObject::Create("MissionManager")->AddComponent<MissionManager>();
    // The reward follows the difficulty: in kHalfDone the Medium mission in slot 1 pays 40 and the
    // Hard one in slot 2 shows "80".
    missions->_difficultyRewards = {{D::Easy, 20}, {D::Medium, 40}, {D::Hard, 80}};

    auto* root = Obj("MissionsPopup", nullptr);
    popup = root->AddComponent<MissionsPopup>();
    // The popup points at a member of the fixture and doesn't own it, so tests can read the
    // recorded calls directly.
    popup->hats = &hats;
    // Slot order is mission order: slot 1 shows the second stored mission, and its button claims
    // that one.
    for (int i = 0; i < 3; ++i) {
      auto* slotObj = Obj("Slot" + std::to_string(i), root);
      auto* slot = slotObj->AddComponent<MissionController>();
      slot->missionButton = slotObj->AddComponent<engine::ui::Button>();
      slot->progress = Obj("Bar", slotObj)->AddComponent<engine::ui::Image>();
      slot->rewardValue = Obj("Reward", slotObj)->AddComponent<engine::ui::Text>();
      slot->missionHint = Obj("Hint", slotObj)->AddComponent<engine::ui::Text>();
      slot->completedRoot = Obj("Done", slotObj);
      slot->notCompletedRoot = Obj("NotDone", slotObj);
      popup->_missionPlaces.emplace_back(slot);
    }
    for (int k = 0; k < 8; ++k)
      popup->completedCheckpoints.emplace_back(Obj("Check", root)->AddComponent<engine::ui::Image>());
    popup->missionsDoneRoot = Obj("DoneRoot", root)->GetComponent<engine::ui::RectTransform>();
    popup->missionNotDoneRoot = Obj("NotDoneRoot", root)->GetComponent<engine::ui::RectTransform>();
    popup->claimBtn = Obj("Claim", root)->GetComponent<engine::ui::RectTransform>();
    popup->moneyRewardRoot = Obj("Money", root)->GetComponent<engine::ui::RectTransform>();
    popup->moneyRewardCount = Obj("Count", popup->moneyRewardRoot->gameObject())->AddComponent<engine::ui::Text>();
    popup->zoomRoot = Obj("Zoom", root)->GetComponent<engine::ui::RectTransform>();
    popup->giftZoomScale = glm::vec3(1.f);
    popup->hatMeshPlacer = Obj("Hat", popup->zoomRoot->gameObject());
    auto* group = Obj("ChangeGroup", root);
    // The advert component sits on the root while its button lives under ChangeGroup. The tests
    // read the group's active state to learn whether a swap is on offer.
    auto* video = root->AddComponent<VideoWait>();
    video->mainButton = Obj("ChangeButton", group)->AddComponent<engine::ui::Button>();
    popup->changeHat = video;
    changeGroup = group;
    // As the popup manager does: built hidden, enabled when shown.
    root->SetActive(false);
    Frames(1);
    root->SetActive(true);
    popup->Show(nullptr, true, nullptr);
  }

  // A missing view counts as inactive, so an EXPECT_FALSE on Active also passes for null; only an
  // EXPECT_TRUE proves the view exists.
  bool Active(engine::Component* c) const { return c && c->gameObject()->ActiveSelf(); }
  bool Active(engine::GameObject* g) const { return g && g->ActiveSelf(); }
  MissionController& Slot(int i) { return *popup->_missionPlaces[static_cast<std::size_t>(i)].Get(); }
  int Coins() const { return Get(Keys::CoinsAmount); }
  // An image without a sprite yields "", which matches neither checkpoint name and so fails the
  // comparison.
  std::vector<std::string> CheckpointSprites() const {
    std::vector<std::string> out;
    for (auto& c : popup->completedCheckpoints) out.push_back(c->GetSprite() ? c->GetSprite()->name : "");
    return out;
  }
  // From the final-prize button to the offer on screen.
  void OpenBox() {
    // The opening takes time, and the state becomes Money or Hat only once it ends; two seconds
    // cover it. A test that needs the middle of the opening calls CollectFinalReward itself.
    popup->CollectFinalReward();
    Advance(2.0);
  }

  FakeHats hats;
  MissionManager* missions = nullptr;
  MissionsPopup* popup = nullptr;
  engine::GameObject* changeGroup = nullptr;
};

// The last two numbers are the current and the target value: the first mission stands at 1 of 2
// (bar 0.5), the second is finished at 4 of 4, the third is at 0 of 6.
const std::vector<MissionConfig> kHalfDone = {
    {M::BreakWallBrick, D::Easy, 1, 2}, {M::HitBandits, D::Medium, 4, 4}, {M::KickTrash, D::Hard, 0, 6}};

TEST_F(MissionsPopupTest, OnlyAFinishedMissionPaysAndItsSlotShowsTheNextOne) {
  Build(kHalfDone);
  Advance(0.5);
  EXPECT_TRUE(Active(Slot(1).completedRoot.Get()));
  EXPECT_FALSE(Active(Slot(0).completedRoot.Get()));
  EXPECT_EQ(Slot(2).rewardValue->String(), "80");
  EXPECT_EQ(Slot(0).missionHint->String(), "打破 2 面砖墙");

  // This mission is at 1 of 2, so the press must change neither the wallet nor the completed
  // count.
  Slot(0).missionButton->Press();
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(MissionManager::CompletedMissionCount(), 0);

  Slot(1).missionButton->Press();
  EXPECT_EQ(Coins(), 40);  // x-up 1 without the upgrades manager
  const auto income = AnalyticsCalls("trackSoftIncome");
  ASSERT_EQ(income.size(), 1u);
  EXPECT_EQ(income[0][2], "MissionComplete_1");
  EXPECT_EQ(MissionManager::CompletedMissionCount(), 1);
  // The claimed mission is replaced in place, at the same index, by one of another type whose
  // counter starts at 0.
  const MissionConfig next = missions->CurrentMissions()[1];
  EXPECT_NE(next.Type, M::HitBandits);
  EXPECT_EQ(next.CurrentValue, 0);
  Advance(0.5);
  EXPECT_FALSE(Active(Slot(1).completedRoot.Get()));
  EXPECT_FLOAT_EQ(Slot(1).progress->FillAmount(), 0.f);
  // One completed mission lights the first of the eight checkpoints, and the final prize stays out
  // of reach.
  const std::vector<std::string> oneDone = {"UiLevelOpen",  "UiLevelClose", "UiLevelClose", "UiLevelClose",
                                            "UiLevelClose", "UiLevelClose", "UiLevelClose", "UiLevelClose"};
  EXPECT_EQ(CheckpointSprites(), oneDone);
  EXPECT_TRUE(Active(popup->missionNotDoneRoot.Get()));
  EXPECT_FALSE(Active(popup->missionsDoneRoot.Get()));
}

TEST_F(MissionsPopupTest, ReopeningShowsFinishedBarsAtOnceAndAnimatesOnlyChangedOnes) {
  Build(kHalfDone);
  Advance(0.5);
  popup->Hide(true, nullptr);
  // Adding 3 to 0 of 6 moves the target fill to 0.5 while the popup is hidden. The remembered fill
  // is still 0, so this bar has to animate, whereas slot 0 stays at 1 of 2 and shows 0.5 at once.
  missions->IncreaseMissionValue(M::KickTrash, 3);
  popup->Show(nullptr, true, nullptr);
  // Same frame: the finished bar is full and done, the changed one starts where it was left.
  EXPECT_TRUE(Active(Slot(1).completedRoot.Get()));
  EXPECT_FLOAT_EQ(Slot(1).progress->FillAmount(), 1.f);
  EXPECT_FLOAT_EQ(Slot(2).progress->FillAmount(), 0.f);
  EXPECT_FLOAT_EQ(Slot(0).progress->FillAmount(), 0.5f);
  Advance(0.5);
  EXPECT_FLOAT_EQ(Slot(2).progress->FillAmount(), 0.5f);
  // Once the animation is over, the remembered fill has caught up, so the next show would start
  // from 0.5.
  EXPECT_FLOAT_EQ(MissionsPopup::previousBarProgress[2], 0.5f);
}

TEST_F(MissionsPopupTest, WithEveryMissionsHatOwnedTheBoxPaysCoinsAndTheCountStartsAgain) {
  Trevik::LoadRemoteConfigText(R"({"missionFinalMoney": 70})");
  // Eight completed missions unlock the box, and the empty locked list makes it fall back to
  // coins, here the 70 from the config loaded above.
  Build(kHalfDone, 8);
  EXPECT_TRUE(Active(popup->missionsDoneRoot.Get()));
  EXPECT_FALSE(Active(popup->missionNotDoneRoot.Get()));
  OpenBox();
  EXPECT_EQ(popup->CurrentState(), State::Money);
  EXPECT_TRUE(Active(popup->claimBtn.Get()));
  EXPECT_FALSE(Active(changeGroup));
  EXPECT_EQ(popup->moneyRewardCount->String(), "+70");
  EXPECT_EQ(Traced("haptic").size(), 1u);

  popup->CollectRewardClicked();
  EXPECT_EQ(Coins(), 70);
  EXPECT_EQ(AnalyticsCalls("trackSoftIncome").back()[2], "FinalMission");
  EXPECT_EQ(popup->CurrentState(), State::None);
  // Claiming the prize uses up the eight missions: the count returns to 0, every checkpoint closes
  // and the not-done root comes back.
  EXPECT_EQ(MissionManager::CompletedMissionCount(), 0);
  EXPECT_EQ(CheckpointSprites(), std::vector<std::string>(8, "UiLevelClose"));
  EXPECT_TRUE(Active(popup->missionNotDoneRoot.Get()));
  EXPECT_EQ(missions->CurrentMissions().size(), 3u);
  EXPECT_FALSE(Active(popup->claimBtn.Get()));

  // A second press pays nothing more; the final button does nothing below eight.
  popup->CollectRewardClicked();
  popup->CollectFinalReward();
  EXPECT_EQ(Coins(), 70);
  EXPECT_EQ(popup->CurrentState(), State::None);
}

TEST_F(MissionsPopupTest, AHatIsOfferedAndAVideoSwapsItOnceForAnother) {
  hats.locked = {{16, "Hat_3_1"}, {17, "Hat_3_2"}, {18, "Hat_3_3"}};
  Build(kHalfDone, 8);
  popup->CollectFinalReward();
  popup->CollectRewardClicked();  // mid-opening: the prize is not thrown away
  // A count still at 8 shows that the early claim was refused, since a successful one resets it to
  // 0.
  EXPECT_EQ(MissionManager::CompletedMissionCount(), 8);
  Advance(2.0);
  ASSERT_EQ(popup->CurrentState(), State::Hat);
  ASSERT_TRUE(popup->mainHatCfg);
  const MissionHat first = *popup->mainHatCfg;
  EXPECT_EQ(hats.shown.back(), first.name);
  EXPECT_TRUE(Active(changeGroup));
  EXPECT_TRUE(Active(popup->claimBtn.Get()));

  // The result is set before the click because the advert plays out over the following seconds. A
  // failed one must keep both the hat and the offer, so the player can try again.
  ADManager::Instance().SetResult(TrevikApp::AD_CHANGEHAT, ADResult::Failed);
  popup->ChangeHatClicked();
  Advance(4.0);
  EXPECT_EQ(popup->CurrentState(), State::Hat);
  EXPECT_EQ(*popup->mainHatCfg, first);
  EXPECT_TRUE(Active(changeGroup));

  ADManager::Instance().SetResult(TrevikApp::AD_CHANGEHAT, ADResult::Success);
  popup->ChangeHatClicked();
  Advance(4.0);
  // The separate state marks the swap as spent: the change button goes away and only the claim
  // remains.
  ASSERT_EQ(popup->CurrentState(), State::ChangeHat);
  const MissionHat second = *popup->mainHatCfg;
  EXPECT_NE(second, first);
  EXPECT_EQ(hats.shown.back(), second.name);
  EXPECT_FALSE(Active(changeGroup));
  EXPECT_TRUE(Active(popup->claimBtn.Get()));
  const auto loss = AnalyticsCalls("trackItemLoss");
  ASSERT_EQ(loss.size(), 1u);
  EXPECT_EQ(loss[0][0], second.name);

  popup->CollectRewardClicked();
  ASSERT_EQ(hats.unlocked.size(), 1u);
  EXPECT_EQ(hats.unlocked[0].first, second);
  // The source records how the hat was earned: a hat swapped in by a video counts as ads, while
  // one taken without a video counts as free, as the next test shows.
  EXPECT_EQ(hats.unlocked[0].second, MissionHatShop::kSourceAds);
  EXPECT_EQ(MissionManager::CompletedMissionCount(), 0);
  EXPECT_EQ(popup->CurrentState(), State::None);
  EXPECT_EQ(hats.shown.back(), "");
}

TEST_F(MissionsPopupTest, TheLastMissionsHatComesWithoutAChangeButtonAndIsFree) {
  // With a single locked hat there is nothing to swap it for, so the box must not offer the video.
  hats.locked = {{20, "Hat_3_5"}};
  Build(kHalfDone, 8);
  OpenBox();
  ASSERT_EQ(popup->CurrentState(), State::Hat);
  EXPECT_FALSE(Active(changeGroup));
  popup->ChangeHatClicked();  // no offer: nothing plays
  Advance(4.0);
  EXPECT_EQ(popup->CurrentState(), State::Hat);
  popup->CollectRewardClicked();
  ASSERT_EQ(hats.unlocked.size(), 1u);
  EXPECT_EQ(hats.unlocked[0].second, MissionHatShop::kSourceFree);
}

}  // namespace
}  // namespace game
