/*
 * Checks how colour presets are read from JSON and how a manager picks one per level and paints it
 * on the sky camera and the global fog. Each SetPreset stands for one level load: it moves to a
 * different index when there is a choice, and brings the decor up to date even when the colours
 * stay. Build makes a new manager and camera, while the fog lives in RenderSettings, which
 * outlasts a single test.
 */
#include "game/progression/preset_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/level/level_manager.h"
#include "game/player_data/persisted_keys.h"
#include "game/progression/decor_manager.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using engine::GameObject;

// Each of the three colours carries v in a different channel, so a colour that lands in the wrong
// place fails the comparison.
TwoColors Preset(float v) { return {{v, 0.f, 0.f, 1.f}, {0.f, v, 0.f, 1.f}, {0.f, 0.f, v, 1.f}}; }

TEST(ParsePresetColors, KeepsWholePresetsAndLeavesOutBrokenOnes) {
  // Only the first entry is whole: its top has three numbers and gets alpha 1, its bottom keeps
  // the given 0.5. The others are dropped for a top of two numbers, a component of 3.0, a missing
  // fogColor and a top that is text.
  const std::string text = R"([
    {"top": [0.1, 0.2, 0.3], "bottom": [0.4, 0.5, 0.6, 0.5], "fogColor": [1, 1, 1]},
    {"top": [0.1, 0.2], "bottom": [0.4, 0.5, 0.6], "fogColor": [1, 1, 1]},
    {"top": [0.1, 0.2, 3.0], "bottom": [0.4, 0.5, 0.6], "fogColor": [1, 1, 1]},
    {"top": [0.1, 0.2, 0.3], "bottom": [0.4, 0.5, 0.6]},
    {"top": "red", "bottom": [0.4, 0.5, 0.6], "fogColor": [0, 0, 0]}
  ])";
  const auto presets = ParsePresetColors(text, "presets.json");
  ASSERT_EQ(presets.size(), 1u);
  EXPECT_EQ(presets[0].top, engine::Color(0.1f, 0.2f, 0.3f, 1.f));
  EXPECT_EQ(presets[0].bottom, engine::Color(0.4f, 0.5f, 0.6f, 0.5f));
  // Text that does not parse and a root that is not an array both give an empty list.
  EXPECT_TRUE(ParsePresetColors("not json", "presets.json").empty());
  EXPECT_TRUE(ParsePresetColors("{}", "presets.json").empty());
}

class PresetManagerTest : public game_testing::GameTest {
 protected:
  void TearDown() override {
    // The fog colour is global, so it goes back to its defaults before the next test.
    engine::RenderSettings::Current() = {};
    game_testing::GameTest::TearDown();
  }
  // Presets and camera are assigned before EndBuild, so the manager is wired when the build
  // closes. The camera hangs under the manager's object and goes with it.
  PresetManager* Build(std::vector<TwoColors> presets) {
    engine::World::Instance().BeginBuild();
    GameObject* root = GameObject::Create("Presets");
    sky = GameObject::Create("Sky", root)->AddComponent<engine::Camera>();
    manager = root->AddComponent<PresetManager>();
    manager->_presetColors = std::move(presets);
    manager->skyboxCamera = sky;
    engine::World::Instance().EndBuild();
    return manager;
  }
  engine::Camera* sky = nullptr;
  PresetManager* manager = nullptr;
};

TEST_F(PresetManagerTest, EveryLevelGetsAnotherPresetAndItReachesSkyAndFog) {
  Build({Preset(0.1f), Preset(0.2f), Preset(0.3f)});
  std::set<int> seen;
  // -1 is no valid index, so the first level passes whichever preset it gets.
  int previous = -1;
  for (int level = 0; level < 60; ++level) {
    manager->SetPreset();
    const int now = manager->CurrentIndex();
    ASSERT_NE(now, previous) << "level " << level;
    previous = now;
    seen.insert(now);
    const TwoColors& c = *manager->CurrentColors();
    EXPECT_EQ(sky->skyTopColor, c.top);
    EXPECT_EQ(sky->skyBottomColor, c.bottom);
    EXPECT_EQ(engine::RenderSettings::Current().fogColor, c.fogColor);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(Traced("preset").size(), 60u);
}

TEST_F(PresetManagerTest, ASinglePresetStaysAndNoPresetChangesNothing) {
  Build({Preset(0.5f)});
  manager->SetPreset();
  EXPECT_EQ(manager->CurrentIndex(), 0);
  sky->skyTopColor = {0.9f, 0.9f, 0.9f, 1.f};  // nothing repaints it now
  manager->SetPreset();
  EXPECT_EQ(manager->CurrentIndex(), 0);
  EXPECT_EQ(sky->skyTopColor, engine::Color(0.9f, 0.9f, 0.9f, 1.f));
  EXPECT_EQ(Traced("preset").size(), 1u);

  manager->_presetColors.clear();
  // The old manager goes first, so that the one without presets is alone; sky then points to the
  // new camera.
  engine::DestroyImmediate(manager->gameObject());
  Build({});
  const engine::Color before = sky->skyTopColor;
  manager->SetPreset();
  EXPECT_FALSE(manager->CurrentColors().has_value());
  EXPECT_EQ(sky->skyTopColor, before);
}

TEST_F(PresetManagerTest, ADecorSetChangedSinceTheLastLevelShowsEvenWhenTheColoursStay) {
  // The list is itself JSON text inside a string; its two entries let ChangeDecor move from water
  // to city.
  Trevik::LoadRemoteConfigText(R"({"availableDecor": "[1, 2]"})");
  engine::World::Instance().BeginBuild();
  GameObject* decorObj = GameObject::Create("Decor");
  GameObject* water = GameObject::Create("Water", decorObj);
  GameObject* city = GameObject::Create("City", decorObj);
  auto* decor = decorObj->AddComponent<DecorManager>();
  decor->waterRoot = water;
  decor->cityFogRoot = city;
  decor->cityFog = std::make_shared<engine::Material>();
  engine::World::Instance().EndBuild();
  Build({Preset(0.5f)});

  manager->SetPreset();
  EXPECT_TRUE(water->ActiveSelf());
  decor->ChangeDecor();  // an arm-wrestling level was won
  manager->SetPreset();  // the next load: no other preset
  EXPECT_FALSE(water->ActiveSelf());
  EXPECT_TRUE(city->ActiveSelf());
  // The newly shown set must take the bottom colour of the preset in force, though the preset
  // itself did not change.
  EXPECT_EQ(decor->cityFog->GetColor("_Color"), Preset(0.5f).bottom);
}

}  // namespace
}  // namespace game
