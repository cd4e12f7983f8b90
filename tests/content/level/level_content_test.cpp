/*
 * Checks the level layouts, the world and camera tables and the level flow built from them. The
 * first tests read plans as plain data: they look at the sequence order, play a simple power
 * budget over the run and collect the obstacle kinds in use. The later ones build the flow,
 * advance time and read what happened from the captured trace events. Those depend on global state
 * (engine, trace, preferences, random seed), which is reset before the flow is built when a test
 * builds it more than once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "content/level/level_flow_builder.h"
#include "content/level/level_templates.h"
#include "engine/app/script.h"
#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_script.h"
#include "engine/scene/world.h"
#include "engine/track/track_follower.h"
#include "game/level/level_manager.h"
#include "game/player_data/player_manager.h"
#include "tests/game/level/level_fixture.h"

namespace content {
namespace {

using game::FlowType;
constexpr FlowType kFlows[] = {FlowType::Flow1, FlowType::Flow2, FlowType::Flow3, FlowType::Flow4,
                               FlowType::Flow5, FlowType::Flow6, FlowType::Flow7};

class LevelContentTest : public level_testing::LevelTest {};

TEST_F(LevelContentTest, EveryLayoutRunsToFinishLineThenOffersEachFinale) {
  for (FlowType f : kFlows) {
    const auto layouts = FlowLayouts(f, 15);
    ASSERT_GE(layouts.size(), 8u) << game::FlowTypeText(f);
    for (const LayoutPlan& l : layouts) {
      SCOPED_TRACE(l.name);
      std::vector<std::string> names;
      for (const auto& s : l.sequences) names.push_back(s.name);
      EXPECT_EQ(names, (std::vector<std::string>{"Start", "Run", "Finish", "Walls", "Armwrestling", "Bonus", "BossFight"}));
      // Indices 3 to 6 are the four finales. A layout lists them all but switched off; the level's
      // finish type decides which one is laid.
      for (std::size_t i = 3; i < l.sequences.size(); ++i) EXPECT_FALSE(l.sequences[i].enabled);
      ASSERT_EQ(l.sequences[2].segments.size(), 1u);
      EXPECT_EQ(l.sequences[2].segments[0].slots[0].kind, TrackSlotKind::FinishLine);
      const auto& wallSlots = l.sequences[3].segments[0].slots;
      // One wall per unit of the 15 passed to FlowLayouts above, so the two numbers have to change
      // together.
      EXPECT_EQ(std::count_if(wallSlots.begin(), wallSlots.end(),
                              [](const SlotPlan& s) { return s.kind == TrackSlotKind::FinishWall; }),
                15);
    }
  }
}

// The run as the default power amounts play it: food +5/+10, a fractured wall costs and needs 17,
// a death wall 50, a thug or crab 10, a treadmill about 20. A hero who eats must get through every
// layout; one who leaves the food must be stopped somewhere.
bool RunPasses(const LayoutPlan& layout, bool eats) {
  namespace ob = obstacle_kind;
  // Starts at the level's initial power, the 30 that the dump test reads as CurrentPower, and
  // carries the balance over from segment to segment.
  float power = 30.f;
  // Paying the exact balance is allowed and leaves 0. Without food the first full wall takes 30
  // down to 13, and a second one is refused; a single +5 in between makes 18, which passes and
  // leaves 1.
  auto pay = [&](float cost) {
    if (power < cost) return false;
    power -= cost;
    return true;
  };
  for (const SegmentPlan& seg : layout.sequences[1].segments) {
    std::vector<SlotPlan> slots = seg.slots;
    // Slots need not be listed in road order, and the order matters here: food behind a wall can't
    // pay for it.
    std::sort(slots.begin(), slots.end(), [](const SlotPlan& a, const SlotPlan& b) { return a.z < b.z; });
    for (const SlotPlan& s : slots) {
      if (s.kind == TrackSlotKind::PowerFood && eats) power = std::min(100.f, power + (s.big ? 10.f : 5.f));
      if (s.kind == TrackSlotKind::Obstacle) {
        // Full walls span the road; half walls, tool walls and doors are passed by steering or choice.
        const int t = s.obstacleType;
        const bool fullWall = t == ob::GuessWall || t == ob::FracturedWallBrick || t == ob::FracturedWallGlass ||
                              t == ob::FracturedWallStone || t == ob::FracturedWallFence ||
                              t == ob::FracturedWallMoney || t == ob::FracturedWallGold ||
                              t == ob::RandomFracturedFull || t == ob::RandomFracuredFullBonus;
        if (fullWall && !pay(17.f)) return false;
        if (t == ob::DeathWall && !pay(50.f)) return false;
        // A treadmill drains but can't stop the hero: from 12 it goes to 0, not to a failure.
        if (t == ob::Treadmill) power = std::max(0.f, power - 20.f);
      }
      const bool fights = s.obstacleType == ob::EnemyThug || s.obstacleType == ob::EnemyThugCrab;
      if (s.kind == TrackSlotKind::Enemy && fights && !pay(10.f)) return false;
    }
  }
  return true;
}

TEST_F(LevelContentTest, FoodPaysForTheRunAndSkippingItFails) {
  for (FlowType f : kFlows) {
    for (const LayoutPlan& l : FlowLayouts(f, 15)) {
      SCOPED_TRACE(l.name);
      EXPECT_TRUE(RunPasses(l, true));
      EXPECT_FALSE(RunPasses(l, false));
    }
  }
}

TEST_F(LevelContentTest, EveryObstacleKindAppearsInEveryFlow) {
  namespace ob = obstacle_kind;
  const std::set<int> kinds = {ob::GuessWall, ob::BrickWall, ob::OneDoorWall, ob::LandSaw, ob::OneDoorWallSingle,
                               ob::SimpleCubeSmall, ob::SimpleCubeMedium, ob::EnemyThug, ob::FracturedWallBrick,
                               ob::FracturedWallBrickHalf, ob::FracturedWallGlass, ob::FracturedWallGlassHalf,
                               ob::FracturedWallStone, ob::FracturedWallStoneHalf, ob::FracturedWallFence,
                               ob::CardboardBoxes, ob::Barrels, ob::WoodenBoxes, ob::DeathWall, ob::EnemyThugCrab,
                               ob::EnemyArmwrestler, ob::EnemyCivilian, ob::Jumper, ob::Treadmill, ob::BonusJumper,
                               ob::FracturedWallMoney, ob::FracturedWallMoneyHalf, ob::FracturedWallGold,
                               ob::FracturedWallGoldHalf, ob::EnemyBoss, ob::RandomFracturedFull,
                               ob::RandomFracturedHalf, ob::RandomBoxes, ob::RandomFracuredFullBonus,
                               ob::RandomFracuredHalfBonus};
  for (FlowType f : kFlows) {
    SCOPED_TRACE(game::FlowTypeText(f));
    // Gathered over all layouts and sequences of the flow, finales included, so a kind needs to
    // turn up in just one of them.
    std::set<int> seen;
    for (const LayoutPlan& l : FlowLayouts(f, 15))
      for (const auto& seq : l.sequences)
        for (const auto& seg : seq.segments)
          for (const auto& s : seg.slots)
            if (s.kind == TrackSlotKind::Obstacle || s.kind == TrackSlotKind::Enemy) seen.insert(s.obstacleType);
    for (int k : kinds) EXPECT_TRUE(seen.count(k)) << "kind " << k;
  }
}

TEST_F(LevelContentTest, WorldTableHasThreeWorldsOfEightWithEveryFinale) {
  const auto worlds = LoadWorldTable();
  EXPECT_TRUE(logs.empty());
  ASSERT_GE(worlds.size(), 3u);
  for (std::size_t w = 0; w < worlds.size(); ++w) {
    SCOPED_TRACE(w);
    const auto& levels = worlds[w].worldData;
    ASSERT_EQ(levels.size(), 8u);
    // The four expected counts, 1 + 1 + 1 + 5, add up to the eight levels, so no level can have
    // another finish type.
    auto count = [&](game::SequenceName n) {
      return std::count_if(levels.begin(), levels.end(), [n](const auto& v) { return v.finishType == n; });
    };
    EXPECT_EQ(count(game::SequenceName::Armwrestling), 1);
    EXPECT_EQ(count(game::SequenceName::BossFight), 1);
    EXPECT_EQ(count(game::SequenceName::Bonus), 1);
    EXPECT_EQ(count(game::SequenceName::Walls), 5);
    for (const auto& v : levels) {
      EXPECT_LT(v.levelIndex, static_cast<int>(FlowLayouts(FlowType::Flow1, 15).size()));
      if (v.finishType == game::SequenceName::Bonus) {
        EXPECT_EQ(v.type, game::LevelType::Bonus);
      }
    }
  }
}

TEST_F(LevelContentTest, CameraTableHasEveryViewAndBoardColours) {
  const CameraTable t = LoadCameraTable();
  EXPECT_TRUE(logs.empty());
  std::set<game::CameraPosTypes> seen;
  for (const auto& v : t.views) seen.insert(v.type);
  // Starts at 1, so the value 0 needs no view. FinishBoss is the upper end, and a new view type
  // placed after it in the enum would go unchecked.
  for (int i = 1; i <= static_cast<int>(game::CameraPosTypes::FinishBoss); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(seen.count(static_cast<game::CameraPosTypes>(i)));
  }
  EXPECT_GE(t.finishTabloColors.size(), 4u);
}

TEST_F(LevelContentTest, MainSceneLoadsLevelAndLaysFinaleAfterFinishLine) {
  struct Case {
    int level;
    const char* finale;
  };
  const Case kCases[] = {{1, "Walls"}, {4, "Armwrestling"}, {6, "Bonus"}, {8, "BossFight"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.finale);
    // Without the reset and the cleared trace, index 0 of the events read below would still be the
    // previous case's level. Preferences go to memory before the player level is set, and that
    // level has to be in place before the flow loads.
    engine::Engine::Instance().ResetForTests();
    engine::Trace::ClearCaptured();
    engine::Prefs::UseMemory();
    game::PlayerManager::SetPlayerLevel(c.level);
    auto* root = engine::GameObject::Create("Main");
    BuildLevelFlow(*root);
    Advance(1.0);
    ASSERT_EQ(Traced("level_loaded").size(), 1u);
    EXPECT_EQ(Traced("level_loaded")[0]["finishType"], c.finale);
    EXPECT_EQ(Traced("camera")[0]["view"], "BeforeStart");

    // A fast rider pulls the track out to its end.
    auto* rider = engine::GameObject::Create("Rider")->AddComponent<engine::TrackFollower>();
    // 400 units a second for 4 seconds gives up to 1600 units of travel, enough to bring up the
    // segments past the finish line.
    rider->followSpeed = 400.f;
    rider->follow = true;
    Advance(4.0);
    bool finaleLaid = false;
    for (const auto& line : Traced("track_segment")) finaleLaid = finaleLaid || line["sequence"] == c.finale;
    EXPECT_TRUE(finaleLaid);
    EXPECT_TRUE(logs.empty()) << logs.front().second;
  }
}

TEST_F(LevelContentTest, SameSeedGivesSameLoadTrace) {
  // Reseeding comes after the engine reset and before the flow is built, so both runs draw the
  // same random sequence. Clearing the trace keeps the first run's lines out of the second.
  auto run = [&] {
    engine::Engine::Instance().ResetForTests();
    engine::Random::Seed(77);
    engine::Trace::ClearCaptured();
    engine::Prefs::UseMemory();
    game::PlayerManager::SetPlayerLevel(13);
    BuildLevelFlow(*engine::GameObject::Create("Main"));
    Advance(2.0);
    std::vector<nlohmann::json> lines;
    for (const auto& l : engine::Trace::Captured())
      if (l["event"] != "log") lines.push_back(l);
    return lines;
  };
  const auto first = run();
  const auto second = run();
  // Two empty traces would compare equal, so this makes sure that a level did load.
  EXPECT_FALSE(Traced("level_loaded").empty());
  EXPECT_EQ(first, second);
}

TEST_F(LevelContentTest, DumpLevelSharesTheDumpVerb) {
  engine::ui::RegisterUiScriptCommands();
  RegisterLevelScriptCommands();
  // Both registrations share one verb, so the second must add its argument to dump and leave the
  // first one's working. An argument neither of them knows, such as levels, is a parse error.
  const auto parsed = engine::ParseScript("at 1 dump level\nat 2 dump ui\n", "t.script");
  EXPECT_TRUE(parsed.Ok()) << parsed.error;
  EXPECT_FALSE(engine::ParseScript("at 1 dump levels\n", "t.script").Ok());

  const auto* dump = engine::ScriptCommands::Find("dump");
  ASSERT_NE(dump, nullptr);
  // Run before a level exists, dump still writes a line, with loaded set to false.
  dump->run({"level"});
  ASSERT_EQ(Traced("level_dump").size(), 1u);
  EXPECT_EQ(Traced("level_dump")[0]["loaded"], false);

  auto* root = engine::GameObject::Create("Main");
  BuildLevelFlow(*root);
  Advance(1.0);
  dump->run({"level"});
  const auto line = Traced("level_dump").back();
  EXPECT_EQ(line["loaded"], true);
  EXPECT_EQ(line["levelState"], "NotStarted");
  EXPECT_EQ(line["CurrentPower"], 30.f);
}

}  // namespace
}  // namespace content
