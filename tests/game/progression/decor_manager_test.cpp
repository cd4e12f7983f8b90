/*
 * Drives the decor rotation from remote config to placed pieces. The tests set the available list
 * and any stored type first, then build a small scene, so the manager starts with both in place.
 * From there they move the current type with finales or direct calls and read back the reported
 * type, the stored number, the planes and the spawned pieces. Spawners draw their templates from
 * the manager's current set and swap them when the change event is raised.
 */
#include "game/progression/decor_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/player_data/persisted_keys.h"
#include "game/progression/decor_spawner.h"
#include "game/progression/preset_manager.h"
#include "game/level/level_manager.h"
#include "tests/game/game_fixture.h"
#include "tests/game/level/level_fixture.h"

namespace game {
namespace {

using engine::GameObject;

// Bad entries are dropped one by one and the rest keep their order, so [1, 7, "x", 2.5, 2] still
// gives Water, City. Only when nothing usable is left does the result become the single entry
// None. A 0 is a real entry and keeps its place in the list.
TEST(ParseAvailableDecor, FallsBackToNoneOnlyAndSkipsBadEntries) {
  struct Case {
    const char* text;
    std::vector<DecorType> expected;
  };
  const Case kCases[] = {
      {"", {DecorType::None}},
      {"[]", {DecorType::None}},
      {"[1, 2]", {DecorType::Water, DecorType::City}},
      {"[2, 0, 1]", {DecorType::City, DecorType::None, DecorType::Water}},
      {"[1, 7, \"x\", 2.5, 2]", {DecorType::Water, DecorType::City}},
      {"[9]", {DecorType::None}},
      {"{\"a\": 1}", {DecorType::None}},
      {"[1,", {DecorType::None}},
      {"3", {DecorType::None}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseAvailableDecor(c.text), c.expected);
  }
}

// A template that only names itself, so a test can tell which one was drawn.
engine::Prefab Piece(const std::string& name) {
  return engine::Prefab(name, [](GameObject& root) { root.AddComponent<DecorBase>(); });
}

// The pointers refer to the scene of the latest Build. A test that builds twice has to destroy the
// earlier manager first.
class DecorManagerTest : public game_testing::GameTest {
 protected:
  // The list is itself a JSON text stored as a string value inside the config, so dump() has to
  // escape it; pasting the list in by hand would turn it into an array or break on quotes.
  void Available(const std::string& list) {
    Trevik::LoadRemoteConfigText(nlohmann::json{{"availableDecor", list}}.dump());
  }

  DecorManager* Build() {
    // The roots, the fog material and the decor table are assigned after AddComponent, so the
    // build stays open until all of them are set. Callers read the resolved type right after
    // Build, with no frame in between.
    engine::World::Instance().BeginBuild();
    GameObject* root = GameObject::Create("Decor");
    water = GameObject::Create("Water", root);
    city = GameObject::Create("CityFog", root);
    manager = root->AddComponent<DecorManager>();
    manager->waterRoot = water;
    manager->cityFogRoot = city;
    manager->cityFog = std::make_shared<engine::Material>();
    // Water has a Bonus entry with no pieces and no entry at all for DecorX4, which gives the
    // lookup two different ways to come up empty. City stays last because one test removes it with
    // pop_back.
    manager->_decorData = {
        {DecorType::Water,
         {{DecorSizeType::DecorX1, {Piece("WaterA"), Piece("WaterB")}}, {DecorSizeType::Bonus, {}}}},
        {DecorType::City, {{DecorSizeType::DecorX1, {Piece("CityA")}}}},
    };
    engine::World::Instance().EndBuild();
    return manager;
  }

  GameObject* water = nullptr;
  GameObject* city = nullptr;
  DecorManager* manager = nullptr;
};

TEST_F(DecorManagerTest, AnArmWrestlingLevelMovesTheRotationOnAndOthersKeepIt) {
  Available("[1, 2]");
  // 2 is City, the last entry of the list, so the first rotation has to wrap around to Water.
  Set(Keys::DecorType, 2);
  Build();
  for (SequenceName finale : {SequenceName::Walls, SequenceName::Bonus, SequenceName::BossFight, SequenceName::None}) {
    SCOPED_TRACE(std::string(Name(finale)));
    manager->CheckNextDecor(finale);
    EXPECT_EQ(manager->CurrentDecorType(), DecorType::City);
  }
  manager->CheckNextDecor(SequenceName::Armwrestling);
  EXPECT_EQ(manager->CurrentDecorType(), DecorType::Water) << "the last entry wraps to the first";
  manager->CheckNextDecor(SequenceName::Armwrestling);
  EXPECT_EQ(manager->CurrentDecorType(), DecorType::City);
  // The four finales before left no trace; only the two real moves did.
  ASSERT_EQ(Traced("decor_changed").size(), 2u);
  EXPECT_EQ(Traced("decor_changed")[0]["to"], "Water");
}

// Without an argument the finale is taken from the loaded level. Nothing is stored here, so the
// manager starts at Water, the first entry, and one rotation gives City.
TEST_F(DecorManagerTest, CheckNextDecorRotatesAfterTheLoadedArmWrestlingLevel) {
  Available("[1, 2]");
  Build();
  engine::World::Instance().BeginBuild();
  auto* lm = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  lm->_generatorData.push_back({FlowType::Flow1, level_testing::GeneratorPrefab("Flow1")});
  // A single level in a single flow leaves no doubt about which finale gets loaded.
  lm->_worldDataFlow = {{{{LevelType::Regular, SequenceName::Armwrestling, 0}}}};
  engine::World::Instance().EndBuild();
  // Loading takes an unknown number of frames, so this stops at the first trace and gives up after
  // 60; the assertion below then reports a level that never came.
  for (int i = 0; i < 60 && Traced("level_loaded").empty(); ++i) Frames(1);
  ASSERT_NE(lm->CurrentLevelData(), nullptr);
  manager->CheckNextDecor();
  EXPECT_EQ(manager->CurrentDecorType(), DecorType::City);
}


TEST_F(DecorManagerTest, AStoredTypeThatLeftTheListIsReplacedByTheFirstAtStart) {
  struct Case {
    const char* list;
    int stored;  // -1: nothing stored
    DecorType expected;
  };
  const Case kCases[] = {
      {"[1, 2]", 0, DecorType::Water},   // None was removed from the list
      {"[2, 1]", -1, DecorType::City},   // default: the first entry
      {"[1, 2]", 2, DecorType::City},    // still available: kept
      {"[1, 2]", 42, DecorType::Water},  // a damaged save
      {"", 2, DecorType::None},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.list) + " stored " + std::to_string(c.stored));
    // Each case needs an empty store. Otherwise the case with nothing stored would find the 1 left
    // by the first case, which is in [2, 1], and Water would be kept instead of City.
    engine::Prefs::DeleteAll();
    if (c.stored >= 0) Set(Keys::DecorType, c.stored);
    Available(c.list);
    Build();
    EXPECT_EQ(manager->CurrentDecorType(), c.expected);
    if (c.stored >= 0) {
      EXPECT_EQ(Get(Keys::DecorType, -1), static_cast<int>(c.expected)) << "stored, not only reported";
    }
    // Removed at once rather than at the end of a frame, because the next pass builds another
    // manager straight away.
    engine::DestroyImmediate(manager->gameObject());
  }
}

// None can be set directly although the list lacks it, but it has no position to advance from, so
// ChangeDecor leaves it alone and traces nothing.
TEST_F(DecorManagerTest, ATypeMissingFromTheListIsNotRotated) {
  Available("[1, 2]");
  Build();
  manager->SetCurrentDecorType(DecorType::None);
  manager->ChangeDecor();
  EXPECT_EQ(manager->CurrentDecorType(), DecorType::None);
  EXPECT_TRUE(Traced("decor_changed").empty());
}

TEST_F(DecorManagerTest, TemplatesComeOnlyFromTheCurrentSetAndSize) {
  Available("[0, 1, 2]");
  Build();
  struct Case {
    DecorType type;
    DecorSizeType size;
    std::set<std::string> names;  // empty: none
  };
  const Case kCases[] = {
      {DecorType::None, DecorSizeType::DecorX1, {}},
      {DecorType::Water, DecorSizeType::DecorX1, {"WaterA", "WaterB"}},
      {DecorType::Water, DecorSizeType::DecorX4, {}},  // no value of the size
      {DecorType::Water, DecorSizeType::Bonus, {}},    // a value with an empty list
      {DecorType::City, DecorSizeType::DecorX1, {"CityA"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(Name(c.type)) + " " + std::string(Name(c.size)));
    manager->SetCurrentDecorType(c.type);
    std::set<std::string> seen;
    // One draw shows only one name, so the names are gathered over many. If two pieces are equally
    // likely, the chance that 40 draws miss one of them is 2 in 2^40.
    for (int i = 0; i < 40; ++i)
      if (const engine::Prefab* p = manager->GetDecorLinkBySize(c.size)) seen.insert(p->Name());
    EXPECT_EQ(seen, c.names);
  }
  // A set without any data gives nothing either.
  manager->_decorData.pop_back();
  // City was the last entry of the table, so the type is still accepted while its data is gone.
  manager->SetCurrentDecorType(DecorType::City);
  EXPECT_EQ(manager->GetDecorLinkBySize(DecorSizeType::DecorX1), nullptr);
}

TEST_F(DecorManagerTest, OnlyTheCurrentSetsPlaneShowsAndTheCityFogTakesThePresetBottom) {
  Available("[0, 1, 2]");
  Build();
  const TwoColors colors{{0.1f, 0.2f, 0.3f, 1.f}, {0.7f, 0.6f, 0.5f, 1.f}, {0.4f, 0.4f, 0.4f, 1.f}};
  // White differs from the preset's bottom colour, so a match later can only come from
  // UpdatePreset.
  manager->cityFog->SetColor("_Color", {1.f, 1.f, 1.f, 1.f});
  struct Case {
    DecorType type;
    bool water, city;
  };
  for (const Case& c : {Case{DecorType::Water, true, false}, Case{DecorType::City, false, true},
                        Case{DecorType::None, false, false}}) {
    SCOPED_TRACE(std::string(Name(c.type)));
    // Both planes are moved away first, so finding the shown one at (0, -2, 0) proves that it was
    // placed there and did not just start there.
    water->GetTransform().SetPosition({5.f, 7.f, 9.f});
    city->GetTransform().SetPosition({5.f, 7.f, 9.f});
    manager->SetCurrentDecorType(c.type);
    manager->UpdatePreset(colors);
    EXPECT_EQ(water->ActiveSelf(), c.water);
    EXPECT_EQ(city->ActiveSelf(), c.city);
    GameObject* shown = c.water ? water : c.city ? city : nullptr;
    if (shown) {
      EXPECT_EQ(shown->GetTransform().Position(), glm::vec3(0.f, -2.f, 0.f));
    }
    EXPECT_EQ(manager->cityFog->GetColor("_Color") == colors.bottom, c.type == DecorType::City)
        << "only the city tints its fog";
    // Back to white, or the None case would still see the tint left by the City case and fail.
    manager->cityFog->SetColor("_Color", {1.f, 1.f, 1.f, 1.f});
  }
}

TEST_F(DecorManagerTest, ThePlaneTrailsTheCameraAtHeightMinusTwoWithoutOvershooting) {
  Available("[1]");
  Build();
  GameObject* camObj = GameObject::Create("Camera");
  camObj->SetTag("MainCamera");
  camObj->AddComponent<engine::Camera>();
  // The camera's height of 8 is far from -2, so the height checks show that the plane follows in x
  // and z only.
  camObj->GetTransform().SetPosition({10.f, 8.f, 100.f});
  Frames(1, 0.1f);
  // One frame of 0.1 s covers a fifth of the way.
  EXPECT_NEAR(water->GetTransform().Position().x, 2.f, 1e-4f);
  EXPECT_NEAR(water->GetTransform().Position().z, 20.f, 1e-3f);
  EXPECT_EQ(water->GetTransform().Position().y, -2.f);
  // The plane is at z 20 with 80 to go. At the same rate of 2 per second, an unlimited step of 2 s
  // would add 80 * 4 and land at 340, so the step has to stop at the full distance.
  Frames(1, 2.f);  // a stall must not throw the plane past the camera
  EXPECT_LE(water->GetTransform().Position().z, 100.f + 1e-3f);
  for (int i = 0; i < 600; ++i) Frames(1);
  EXPECT_NEAR(water->GetTransform().Position().x, 10.f, 1e-3f);
  EXPECT_EQ(water->GetTransform().Position().y, -2.f);
}

TEST_F(DecorManagerTest, SpawnersFillFromTheCurrentSetAndSwapOnChange) {
  Available("[0, 1, 2]");
  Build();
  auto spawn = [](DecorSizeType size) {
    engine::World::Instance().BeginBuild();
    auto* s = GameObject::Create("Spawner")->AddComponent<DecorSpawner>(size);
    engine::World::Instance().EndBuild();
    return s;
  };
  manager->SetCurrentDecorType(DecorType::None);
  // A spawner that starts under None stays empty and gets no child.
  DecorSpawner* underNone = spawn(DecorSizeType::DecorX1);
  Frames(1);
  EXPECT_FALSE(underNone->currentDecor);
  EXPECT_EQ(underNone->gameObject()->ChildCount(), 0u);

  manager->SetCurrentDecorType(DecorType::City);
  DecorSpawner* s = spawn(DecorSizeType::DecorX1);
  // City has no DecorX3 entry, so this spawner stays empty while its neighbour of size DecorX1 is
  // filled.
  DecorSpawner* noSize = spawn(DecorSizeType::DecorX3);
  Frames(1);
  ASSERT_TRUE(s->currentDecor);
  EXPECT_EQ(s->currentDecor->Name(), "CityA");
  EXPECT_EQ(s->currentDecor->Parent(), s->gameObject());
  EXPECT_EQ(s->currentDecor->GetTransform().LocalPosition(), glm::vec3(0.f));
  EXPECT_FALSE(noSize->currentDecor);

  manager->SetCurrentDecorType(DecorType::Water);
  // The reference turns false once its object is destroyed, which a raw pointer could not show.
  engine::ObjectRef<GameObject> old = s->currentDecor;
  // The type is set before the event is raised, since the spawners draw from the set that is
  // current when they react.
  DecorManager::OnDecorChanged.Raise();
  Frames(1);
  EXPECT_FALSE(old) << "the old piece is destroyed";
  ASSERT_TRUE(s->currentDecor);
  // Either WaterA or WaterB may be drawn, so only the start of the name is fixed.
  EXPECT_EQ(s->currentDecor->Name().rfind("Water", 0), 0u);
  EXPECT_EQ(s->gameObject()->ChildCount(), 1u);

  // Back to None: the change clears the piece and puts nothing in its place.
  manager->SetCurrentDecorType(DecorType::None);
  DecorManager::OnDecorChanged.Raise();
  Frames(1);
  EXPECT_FALSE(s->currentDecor);
  EXPECT_EQ(s->gameObject()->ChildCount(), 0u);
}

}  // namespace
}  // namespace game
