/*
 * Tests the bonus tap bout and the safe that reacts to it, each on its own. The bout tests feed
 * remote settings in as text, open the bout through SetGameState and step time at sixty frames a
 * second. The safe tests have no bout at all: they raise the bonus events directly and inspect the
 * door's blend shapes, the effects and the final pose. The events are thus the only link between
 * the two halves.
 */
#include "game/finales/bonus_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/finales/bonus_level_safe.h"
#include "game/sdk/trevik.h"
#include "tests/game/finales/boss_bout_fixture.h"

namespace game {
namespace {

class BonusGameTest : public game_testing::TapBoutTest {
 protected:
  BonusGame* MakeGame(const std::string& remote) {
    // The remote text is loaded before the component exists, so the settings are in place whenever
    // the game comes to read them.
    Trevik::LoadRemoteConfigText(remote);
    auto* g = engine::GameObject::Create("BonusScreen")->AddComponent<BonusGame>();
    g->difConfig = {BonusGame::BonusConfig{}};
    return g;
  }
};

TEST_F(BonusGameTest, TheBarStartsAfterTheBonusDelay) {
  auto* g = MakeGame(R"({"bonusDelay":0.3})");
  g->SetGameState(BonusGameState::PrepareToStart);
  Advance(0.25, kDt);
  EXPECT_EQ(g->GameState(), BonusGameState::PrepareToStart);
  EXPECT_EQ(g->BarFill(), 1.f);
  // 0.25 + 0.1 = 0.35 s passes the 0.3 s delay, while the check before it still fell short.
  Advance(0.1, kDt);
  EXPECT_EQ(g->GameState(), BonusGameState::Started);
  Advance(3.1, kDt);
  EXPECT_EQ(g->BarFill(), 0.f);
}

TEST_F(BonusGameTest, RemoteDifficultyAcceptsATapEveryHalfSecond) {
  // The difficulty list is a JSON string inside the JSON object, hence the escaped quotes; it is
  // parsed a second time on its own.
  auto* g = MakeGame(R"({"bonusDelay":0,"bonusConfig":"[{\"maxTaps\":10,\"fullBarTime\":5}]"})");
  g->SetGameState(BonusGameState::PrepareToStart);
  Frames(1, kDt);
  ASSERT_EQ(g->GameState(), BonusGameState::Started);
  // A five-second bar with ten taps allows one tap per 0.5 s. Of these 120 attempts those near 0,
  // 0.5, 1.0 and 1.5 s count, so four are accepted and the multiplier grows by 4 * 0.1.
  for (int i = 0; i < 120; ++i) {  // two seconds of tapping every frame
    Tap();
    Frames(1, kDt);
  }
  EXPECT_EQ(Accepted("bonus"), 4);
  EXPECT_NEAR(g->CurrentXIncrease(), 1.5f + 0.4f, 1e-4f);
  EXPECT_EQ(g->CurrentConfig()->maxTaps, 10);
  EXPECT_EQ(g->difConfig[0].currentTaps, 0);  // the scene list was not used
}

TEST_F(BonusGameTest, InvalidRemoteDifficultyKeepsTheSceneListWithAWarning) {
  // One bad entry per rule: unparsable text, an object instead of a list, an empty list, zero
  // taps, a number given as text, and an element that is not an object.
  const char* kCases[] = {"not json", "{}", "[]", "[{\"maxTaps\":0}]", "[{\"fullBarTime\":\"3\"}]", "[1]"};
  for (const char* text : kCases) {
    SCOPED_TRACE(text);
    logs.clear();
    nlohmann::json remote{{"bonusConfig", text}};
    auto* g = MakeGame(remote.dump());
    // Addresses are compared, so an equal copy of the scene list would not pass.
    EXPECT_EQ(&g->DifficultyConfig(), &g->difConfig);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "bonusConfig"));
  }
  // Fields left out of an entry keep their defaults, as maxTaps does with 20.
  auto parsed = BonusGame::ParseConfig(R"([{"mpInc":0.5},{"currentTaps":2}])");
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 2u);
  EXPECT_FLOAT_EQ((*parsed)[0].mpInc, 0.5f);
  EXPECT_EQ((*parsed)[0].maxTaps, 20);
  EXPECT_EQ((*parsed)[1].currentTaps, 2);
}

TEST_F(BonusGameTest, CompleteRecordsTheMultiplier) {
  auto* g = MakeGame(R"({"bonusDelay":0})");
  g->SetGameState(BonusGameState::PrepareToStart);
  Frames(1, kDt);
  Tap();
  Advance(3.5, kDt);
  EXPECT_EQ(g->GameState(), BonusGameState::Complete);
  EXPECT_NEAR(level->bonusXUP, 1.6f, 1e-4f);
  EXPECT_EQ(Traced("bonus").back().value("state", ""), "Complete");
}

class BonusSafeTest : public game_testing::GameTest {
 protected:
  engine::MeshRenderer* MakeDoor(int shapes) {
    auto mesh = std::make_shared<engine::Mesh>();
    // A single vertex is enough, since each blend shape is given one delta and only the weights
    // are read.
    mesh->vertices.resize(1);
    auto* door = engine::GameObject::Create("Door", safeObj)->AddComponent<engine::MeshRenderer>(mesh);
    for (int i = 0; i < shapes; ++i) door->AddBlendShape("s" + std::to_string(i), {glm::vec3(0.f)});
    return door;
  }
  void SetUp() override {
    GameTest::SetUp();
    safeObj = engine::GameObject::Create("Safe");
    safe = safeObj->AddComponent<BonusLevelSafe>();
    fx = engine::GameObject::Create("HitFx", safeObj);
    fx->SetActive(false);
    safe->_hitFx = fx;
  }
  engine::GameObject* safeObj = nullptr;
  engine::GameObject* fx = nullptr;
  BonusLevelSafe* safe = nullptr;
};

TEST_F(BonusSafeTest, ADoorWithThreeShapesIsDentedOnlyOnShapesOneAndTwo) {
  auto* door = MakeDoor(3);
  safe->_safeDoor = door;
  int previous = 0;
  for (int i = 0; i < 40; ++i) {
    BonusGame::OnBonusProgressChanged.Raise(0.1f);
    // With previous starting at 0, the first hit may not land on 0 either; after that no value may
    // come twice in a row.
    ASSERT_NE(safe->PrevValue(), previous) << "hit " << i;
    previous = safe->PrevValue();
  }
  EXPECT_EQ(door->GetBlendShapeWeight(0), 0.f);
  // Forty hits are enough to fill both shapes, and the weight stops at 100.
  EXPECT_EQ(door->GetBlendShapeWeight(1), 100.f);
  EXPECT_EQ(door->GetBlendShapeWeight(2), 100.f);
  EXPECT_TRUE(fx->ActiveInHierarchy());
  Advance(0.6);
  EXPECT_FALSE(fx->ActiveInHierarchy());
}

TEST_F(BonusSafeTest, CompleteShowsTheFinishAndOpensTheDoor) {
  // Set here because this fixture does not derive from the tap bout one, which switches vibration
  // on itself.
  VibroController::SetIsVibroOn(true);
  auto* door = MakeDoor(7);
  safe->_safeDoor = door;
  auto* finish = engine::GameObject::Create("Finish", safeObj);
  finish->SetActive(false);
  // The null entry checks that a gap in the list does not stop the completion.
  safe->_finishFxs = {finish, nullptr};
  BonusGame::OnBonusStateChanged.Raise(BonusGameState::Started);
  EXPECT_FALSE(finish->ActiveInHierarchy());
  BonusGame::OnBonusProgressChanged.Raise(0.1f);
  BonusGame::OnBonusStateChanged.Raise(BonusGameState::Complete);
  EXPECT_TRUE(finish->ActiveInHierarchy());
  EXPECT_FALSE(fx->ActiveInHierarchy());
  // A range is checked, not a fixed weight.
  EXPECT_GE(door->GetBlendShapeWeight(0), 30.f);
  EXPECT_LE(door->GetBlendShapeWeight(0), 50.f);
  ASSERT_FALSE(Traced("haptic").empty());
  EXPECT_EQ(Traced("haptic").back().value("pattern", ""), "heavy");
  Advance(1.0);
  EXPECT_NEAR(safeObj->transform()->LocalPosition().z, 5.39f, 1e-3f);
  const glm::quat open = engine::QuatFromEuler({0.f, -130.f, 0.f});
  // A quaternion and its negative are the same rotation, so the absolute dot product is 1 when the
  // door is fully open.
  EXPECT_NEAR(std::abs(glm::dot(door->transform()->LocalRotation(), open)), 1.f, 1e-4f);
}

}  // namespace
}  // namespace game
