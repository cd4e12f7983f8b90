// The main screen's missions button, its marker, the popup it opens by itself, and the rank badge
// with the rank-up it asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/characters/hero_template.h"
#include "content/ui/main_screen.h"
#include "content/ui/missions_popup.h"
#include "content/ui/rank_widgets.h"
#include "content/ui/ui_framework.h"
#include "engine/json/json_writer.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "game/level/level_manager.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/screens/main_screen.h"
#include "tests/game/character/hero_test_support.h"
#include "tests/game/ui/framework/framework_fixture.h"
#include "tests/game/ui/screens/main_screen_fixture.h"

namespace game {
namespace {

using engine::GameObject;

using main_screen_testing::Active;

// Adds the missions and rank parts to the shared main screen scene, and keeps their handles so
// tests can press buttons on the popups and read the badge.
class MainScreenMissionsTest : public main_screen_testing::MainScreenFixture {
 protected:
  void AddToScene(GameObject& managers) override {
    missions = content::BuildMissions(managers, ui, screen);
    rank = content::BuildRank(managers, ui, screen);
  }
  // Missions are written to the preferences as JSON before the scene is built, because the screen
  // decides on the marker and the popup as it first shows. The 1.5 seconds give a popup that opens
  // by itself time to become current.
  void Build(int playerLevel, const std::vector<MissionConfig>& stored) {
    Set(Keys::CurrentMissions, engine::ToJsonText(stored));
    BuildScene(playerLevel, 1.5);
  }
  // With no popup open the manager returns null, which is reported as PopupId::None so that tests
  // can compare ids directly.
  PopupId Current() const {
    GUIPopup* p = ui.popupManager->CurrentPopup();
    return p ? p->Id() : PopupId::None;
  }

  content::MissionsParts missions;
  content::RankParts rank;
};

// The last two numbers of a row are the count so far and the target. The middle mission starts at
// 1 of 4, so adding 3 finishes it exactly.
const std::vector<MissionConfig> kNoneDone = {{MissionType::BreakWallBrick, MissionDifficulty::Easy, 0, 2},
                                              {MissionType::HitBandits, MissionDifficulty::Medium, 1, 4},
                                              {MissionType::KickTrash, MissionDifficulty::Hard, 0, 6}};

// The marker and the automatic popup are expected separately, since the configuration can stop the
// popup while a finished mission still marks the button.
struct MarkerCase {
  const char* name;
  const char* config;
  int done;  // HitBandits counted to its target before the screen shows
  bool marker;
  bool opens;
};

class MainScreenMarkerTest : public MainScreenMissionsTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MainScreenMarkerTest, AFinishedMissionMarksTheButtonAndOpensThePopupByItself) {
  const MarkerCase c = GetParam();
  // The configuration has to be loaded before Build, which already shows the screen and lets it
  // choose whether to open the popup.
  Trevik::LoadRemoteConfigText(c.config);
  std::vector<MissionConfig> stored = kNoneDone;
  stored[1].CurrentValue += c.done;
  Build(2, stored);
  EXPECT_TRUE(Active(screen->missionRoot.Get()));
  EXPECT_EQ(Active(screen->missionMarker.Get()), c.marker);
  EXPECT_EQ(Current(), c.opens ? PopupId::Missions : PopupId::None);
  if (!c.opens) return;
  // Paid and closed: the marker goes.
  missions.popup->CollectMissionClick(1);
  ui.popupManager->CloseCurrentPopup();
  Advance(1.0);
  EXPECT_FALSE(Active(screen->missionMarker.Get()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainScreenMarkerTest,
    ::testing::Values(MarkerCase{"nothing_done", "", 0, false, false}, MarkerCase{"one_done", "", 3, true, true},
                      MarkerCase{"one_done_not_forced", R"({"forceMissionsPopup": 0})", 3, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The unfinished missions are still stored here, so it is the configuration and not an empty list
// that takes the button away.
TEST_F(MainScreenMissionsTest, MissionsSwitchedOffHideTheButton) {
  Trevik::LoadRemoteConfigText(R"({"missionTypes": ""})");
  Build(2, kNoneDone);
  EXPECT_FALSE(Active(screen->missionRoot.Get()));
  EXPECT_EQ(Current(), PopupId::None);
}

// 100 points fill a rank. The promotion moves the rank from 0 to 1 and sets the points back to 0,
// and the continue button stays hidden until the animation has played, so the player can't close
// the popup halfway.
TEST_F(MainScreenMissionsTest, FullRankPointsPlayThePromotionWhenTheScreenShows) {
  Set(Keys::CurrentRankProgress, 100.f);
  Build(3, kNoneDone);
  ASSERT_EQ(Current(), PopupId::Rank);
  EXPECT_FALSE(Active(rank.popup->btnContinueRoot.Get()));
  Advance(2.0);  // fill, swell, turn into the next rank, settle
  EXPECT_TRUE(Active(rank.popup->btnContinueRoot.Get()));
  EXPECT_EQ(RankManager::Rank(), 1);
  EXPECT_FLOAT_EQ(RankManager::RankProgress(), 0.f);
  EXPECT_EQ(rank.popup->rankName->String(), content::RankLadder()[1].rankName);
  // The badge redrew itself on the rank-up.
  EXPECT_EQ(rank.badge->rankName->String(), content::RankLadder()[1].rankName);
  EXPECT_FLOAT_EQ(rank.badge->rankProgress->FillAmount(), 0.f);
  rank.popup->OnClosePopup();
  Advance(1.0);
  EXPECT_EQ(Current(), PopupId::None);
}

// The first argument is the interval in levels: 3 offers the video on levels 3 and 6 but not on 2
// and 4. An interval of 0 turns it off, while 1 and -1 offer it on every level tried. Passing true
// last withholds it even on level 3.
TEST_F(MainScreenMissionsTest, TheRankVideoIsOfferedOnEveryThirdLevel) {
  for (int level : {2, 3, 4, 6}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(RankController::IsVideoOffered(3, level, false), level % 3 == 0);
    EXPECT_FALSE(RankController::IsVideoOffered(3, level, true));
    EXPECT_FALSE(RankController::IsVideoOffered(0, level, false));
    EXPECT_TRUE(RankController::IsVideoOffered(1, level, false));
    EXPECT_TRUE(RankController::IsVideoOffered(-1, level, false));
  }
  Build(3, kNoneDone);
  ASSERT_TRUE(Active(screen->rankBadge.Get()));
  GameObject* video = screen->rankBadge->Find("RankVideo");
  EXPECT_TRUE(Active(video));
  rank.badge->OnAddPointsClick();
  // The reward arrives some time after the click, so the points are read only after a wait. The
  // badge shows them as a share of 100, hence 30 points and a fill of 0.3.
  Advance(4.0);
  EXPECT_FLOAT_EQ(RankManager::RankProgress(), 30.f);
  EXPECT_FALSE(Active(video));
  EXPECT_FLOAT_EQ(rank.badge->rankProgress->FillAmount(), 0.3f);
}

}  // namespace
}  // namespace game
