/*
 * Checks the strip of level icons that WorldProgressDisplay fills for the player's current world.
 * The level comes from a stored preference and the world's levels from LevelManager's table; each
 * level's finale then picks a size and a done or open sprite. A test sets the level, calls
 * DisplayProgress and reads the slots back as short strings.
 */
#include "game/ui/hud/world_progress_display.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "engine/ui/sprite_atlas.h"
#include "game/level/level_manager.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/trevik.h"
#include "tests/support/engine_fixture.h"

namespace game {
namespace {

class WorldProgressDisplayTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Prefs::UseMemory();
    Trevik::ResetForTests();
    auto& atlas = engine::ui::SpriteAtlas::Instance();
    // The shapes all look the same; the tests tell them apart by name.
    for (const char* name : {"WallsDone", "WallsOpen", "ArmDone", "ArmOpen", "BossDone", "BossOpen"})
      atlas.AddShape(name, engine::ui::SpriteShape::Circle, glm::vec4(1.f));
    // Two worlds: three levels, then two. Worlds hold 8 levels by default, so a player level picks
    // a world and a position inside it.
    auto* levelsObj = engine::GameObject::Create("LevelManager");
    // Kept inactive so that Awake does not run before the table is filled; it is called by hand
    // further down.
    levelsObj->SetActive(false);
    auto* levels = levelsObj->AddComponent<LevelManager>();
    using S = SequenceName;
    levels->_worldDataFlow = {
        {{{LevelType::Regular, S::Walls, 0}, {LevelType::Regular, S::Armwrestling, 1}, {LevelType::Regular, S::BossFight, 2}}},
        {{{LevelType::Regular, S::Walls, 0}, {LevelType::Regular, S::Walls, 1}}}};
    // Registered without building a track: this test only reads the world table.
    levels->Awake();

    strip = engine::GameObject::Create("Strip")->AddComponent<WorldProgressDisplay>();
    // Each finale has its own width, so a slot's size also shows which look was applied.
    strip->_displayConfigs = {{S::Walls, {50.f, 50.f}, "WallsDone", "WallsOpen"},
                              {S::Armwrestling, {70.f, 70.f}, "ArmDone", "ArmOpen"},
                              {S::BossFight, {90.f, 90.f}, "BossDone", "BossOpen"}};
    // Five slots are more than either world needs, which puts the hiding of spare ones to the
    // test.
    for (int j = 0; j < 5; ++j) {
      auto* slot = engine::GameObject::Create("Slot" + std::to_string(j), strip->gameObject());
      auto* rect = slot->AddComponent<engine::ui::RectTransform>();
      strip->_levelDisplay.push_back({rect, slot->AddComponent<engine::ui::Image>()});
    }
    Frames(1);
  }
  void TearDown() override {
    EngineTest::TearDown();
    Trevik::ResetForTests();
    engine::Prefs::UseMemory();
  }

  // Gives "-" for a hidden slot, otherwise sprite name and whole width, such as WallsOpen@50. An
  // image without a sprite reads as "none".
  std::string Slot(int j) const {
    const auto& d = strip->_levelDisplay[static_cast<std::size_t>(j)];
    if (!d.levelRect->gameObject()->ActiveSelf()) return "-";
    const auto* sprite = d.levelImage->GetSprite();
    return (sprite ? sprite->name : std::string("none")) + "@" + std::to_string(static_cast<int>(d.levelRect->SizeDelta().x));
  }

  WorldProgressDisplay* strip = nullptr;
};

TEST_F(WorldProgressDisplayTest, SlotsShowTheWorldsFinalesDoneAndOpen) {
  struct Case {
    int playerLevel;
    std::array<const char*, 5> slots;
  };
  // Levels before the player's are done; the player's own and later ones are open. With 8 levels
  // to a world, level 9 is the first of the second world, so both its slots are open. Slots beyond
  // the world's last level are hidden.
  const Case kCases[] = {
      {1, {"WallsOpen@50", "ArmOpen@70", "BossOpen@90", "-", "-"}},
      {2, {"WallsDone@50", "ArmOpen@70", "BossOpen@90", "-", "-"}},
      {3, {"WallsDone@50", "ArmDone@70", "BossOpen@90", "-", "-"}},
      {9, {"WallsOpen@50", "WallsOpen@50", "-", "-", "-"}},
      // Past the last world: the last world is shown, all its levels behind the player.
      {40, {"WallsDone@50", "WallsDone@50", "-", "-", "-"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("player level " + std::to_string(c.playerLevel));
    Set(Keys::CurrentPlayerLevel, c.playerLevel);
    strip->DisplayProgress();
    for (int j = 0; j < 5; ++j) EXPECT_EQ(Slot(j), c.slots[static_cast<std::size_t>(j)]) << "slot " << j;
  }
}

TEST_F(WorldProgressDisplayTest, AFinaleWithoutALookIsReported) {
  // BossFight is the last look in the list, so pop_back removes that one. The gap is logged and
  // must not stop the strip: slot 0 still gets its icon.
  strip->_displayConfigs.pop_back();  // no BossFight look
  Set(Keys::CurrentPlayerLevel, 1);
  strip->DisplayProgress();
  EXPECT_TRUE(Logged(engine::LogType::Warning, "no icon config for finish type BossFight"));
  EXPECT_EQ(Slot(0), "WallsOpen@50");
}

}  // namespace
}  // namespace game
