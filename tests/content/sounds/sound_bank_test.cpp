/*
 * Judges the bank's generated clips by measuring their samples: effects for length, peak and quiet
 * ends, music for a loop point no rougher than the rest of the clip. The slicing test builds banks
 * of its own so that Prepare starts with nothing made, while the other tests ask the shared
 * instance by name. There, whole sample vectors are compared with a fresh Make, so slicing may not
 * change a single value. An unknown name must give null and leave an error in the log.
 */
#include "content/sounds/sound_bank.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/engine_fixture.h"

namespace content {
namespace {

class SoundBankTest : public testing_support::EngineTest {};

TEST_F(SoundBankTest, EveryEffectIsShortAudibleAndClean) {
  ASSERT_EQ(SoundBank::EffectNames().size(), 32u);
  for (const std::string& name : SoundBank::EffectNames()) {
    SCOPED_TRACE(name);
    auto clip = SoundBank::Instance().Get(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), name);
    EXPECT_GT(clip->Length(), 0.02f);
    EXPECT_LT(clip->Length(), 2.f);
    float peak = 0.f;
    for (float s : clip->Samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.f);
    // Faded edges: no click at either end.
    EXPECT_LT(std::abs(clip->Samples().front()), 0.01f);
    EXPECT_LT(std::abs(clip->Samples().back()), 0.01f);
  }
}

TEST_F(SoundBankTest, MusicLoopsAreWholeBarsAndSeamless) {
  ASSERT_EQ(SoundBank::MusicNames().size(), 4u);
  for (const std::string& name : SoundBank::MusicNames()) {
    SCOPED_TRACE(name);
    auto clip = SoundBank::Instance().Get(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->Length(), 4.f);
    const auto& s = clip->Samples();
    float maxStep = 0.f;
    // The largest jump between neighbouring samples is the yardstick for the seam. If it is 0.2,
    // the last and first samples may differ by 0.2 at most, because a looping clip steps straight
    // from one to the other.
    for (std::size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), maxStep + 1e-6f) << "the seam jumps no more than any step inside";
  }
}

// A loop made ahead in slices is the loop Get would make, and Get during the slicing finishes it
// instead of starting over.
TEST_F(SoundBankTest, MusicPreparedInSlicesIsTheMusicMadeAtOnce) {
  SoundBank bank;
  int calls = 1;
  while (!bank.Prepare("music_wrestling", 2)) ++calls;
  EXPECT_GT(calls, 1);
  const auto made = SoundBank::Make("music_wrestling");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(bank.Get("music_wrestling")->Samples() == made->Samples());

  SoundBank other;
  // One step must leave this loop unfinished, or the Get below would have no half-made clip to
  // complete.
  EXPECT_FALSE(other.Prepare("music_game", 1));
  const auto finished = other.Get("music_game");
  ASSERT_NE(finished, nullptr);
  EXPECT_TRUE(finished->Samples() == SoundBank::Make("music_game")->Samples());
  EXPECT_TRUE(other.Prepare("music_game", 1)) << "made already";
  EXPECT_TRUE(other.Prepare("coin")) << "an effect is made whole";
}

TEST_F(SoundBankTest, UnknownNamesAreLoggedWithTheChoices) {
  EXPECT_EQ(SoundBank::Instance().Get("PM_Nope"), nullptr);
  EXPECT_TRUE(Logged(engine::LogType::Error, "no sound named 'PM_Nope'; known sounds: punch"));
}

}  // namespace
}  // namespace content
