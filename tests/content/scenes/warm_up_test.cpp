#include "content/scenes/warm_up.h"

#include <gtest/gtest.h>

#include "content/sounds/sound_bank.h"
#include "content/sounds/sound_keys.h"
#include "tests/support/engine_fixture.h"

namespace content {
namespace {

class WarmUpTest : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    WarmUp::SetJobs({});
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

}  // namespace
}  // namespace content
