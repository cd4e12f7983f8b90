#include "content/scenes/warm_up.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "content/sounds/sound_bank.h"
#include "content/sounds/sound_keys.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"

namespace content {
namespace {

class WarmUpTest : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    WarmUp::SetJobs({});
    while (!WarmUp::WarmSceneTexts(1000.0)) {
    }
    engine::ui::TextMetrics::Reset();
    EngineTest::TearDown();
  }
};

// A slice takes at least one step and stops at its budget; the bar counts only what Main needs.
TEST_F(WarmUpTest, SlicesStepTheJobsInOrderAndTheBarCountsWhatMainNeeds) {
  std::vector<std::string> ran;
  const auto job = [&ran](std::string name, int steps, bool needed, float weight) {
    auto left = std::make_shared<int>(steps);
    return WarmUpJob{name,
                     [&ran, name, left] {
                       ran.push_back(name);
                       return --*left <= 0;
                     },
                     needed, weight, [left, steps] { return 1.f - static_cast<float>(*left) / static_cast<float>(steps); }};
  };
  // "a" is the long one: three times the bar of "b", and it says how far along it is.
  WarmUp::SetJobs({job("a", 2, true, 3.f), job("b", 1, true, 1.f), job("room", 1, false, 5.f)});
  EXPECT_FLOAT_EQ(WarmUp::Progress(), 0.f);
  EXPECT_FALSE(WarmUp::Slice(0.0));
  EXPECT_EQ(ran, std::vector<std::string>{"a"});
  EXPECT_FLOAT_EQ(WarmUp::Progress(), 1.5f / 4.f);
  EXPECT_FALSE(WarmUp::Slice(0.0));
  EXPECT_FLOAT_EQ(WarmUp::Progress(), 0.75f);
  EXPECT_FALSE(WarmUp::Slice(0.0));
  EXPECT_FLOAT_EQ(WarmUp::Progress(), 1.f) << "the room's music is not waited for";
  EXPECT_TRUE(WarmUp::Slice(1000.0));
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "a", "b", "room"}));
  EXPECT_TRUE(WarmUp::Slice(1000.0)) << "nothing left";
  EXPECT_EQ(ran.size(), 4u);
}

// The game's own jobs, run to the end, leave every sound the scenes ask for made, and a clip
// made ahead is the one a scene would have made for itself.
TEST_F(WarmUpTest, TheGamesJobsMakeEverySoundAhead) {
  WarmUp::SetJobs(WarmUp::GameJobs());
  int slices = 1;
  while (!WarmUp::Slice(1.0)) ++slices;
  EXPECT_GT(slices, 1);
  const SoundBank& bank = SoundBank::Instance();
  for (const SoundKeyRecipe& r : SoundKeyRecipes()) {
    SCOPED_TRACE(r.key);
    EXPECT_TRUE(bank.Has(r.sound));
    if (r.pitchVariants) {
      EXPECT_TRUE(bank.Has(std::string(r.sound) + "+1"));
    }
  }
  for (const std::string& name : SoundBank::MusicNames()) EXPECT_TRUE(bank.Has(name)) << name;
  EXPECT_TRUE(SoundBank::Instance().Get("music_room")->Samples() == SoundBank::Make("music_room")->Samples());
}

void Label(const char* text, engine::GameObject* parent = nullptr) {
  engine::GameObject::Create("Label", parent)->AddComponent<engine::ui::Text>()->SetText(text);
}

// The labels of a scene just built, those of hidden popups too, have every character asked for
// once, a label or more a call; the next scene built is gathered again, the old one is not.
TEST_F(WarmUpTest, EachBuiltScenesLabelsAreWarmedOnce) {
  std::vector<char32_t> asked;
  engine::ui::TextMetrics::Install(
      [&asked](char32_t c, float size) {
        asked.push_back(c);
        return size;
      },
      [](float size) { return size; });
  auto& scenes = engine::SceneManager::Instance();
  scenes.Register("WarmTextsA", [] {
    Label("Ab");
    engine::GameObject* popup = engine::GameObject::Create("Popup");
    Label("\xE4\xB8\xAD", popup);  // one CJK character
    popup->SetActive(false);
  });
  scenes.Register("WarmTextsB", [] { Label("Z"); });
  scenes.LoadNow("WarmTextsA");
  EXPECT_FALSE(WarmUp::WarmSceneTexts(0.0)) << "one label a call on a spent budget";
  EXPECT_TRUE(WarmUp::WarmSceneTexts(0.0));
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<char32_t>{U'A', U'b', U'\u4E2D'}));
  asked.clear();
  EXPECT_TRUE(WarmUp::WarmSceneTexts(1000.0));
  EXPECT_TRUE(asked.empty()) << "a scene's labels are gathered once";
  scenes.LoadNow("WarmTextsB");
  EXPECT_TRUE(WarmUp::WarmSceneTexts(1000.0));
  EXPECT_EQ(asked, std::vector<char32_t>{U'Z'});
}

}  // namespace
}  // namespace content
