/*
 * Follows a sound key to the clip that plays for it: through the list of keys and clips, the
 * pitched copies made by the bank, and the manager that BuildAudio adds to a scene. kGameKeys ties
 * the tests together, since the list must hold exactly those keys and the manager must play each
 * of them. The manager is built once per theme and playback path, and the number of complaints
 * must stay at zero.
 */
#include "content/sounds/sound_keys.h"

#include "content/sounds/sound_bank.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio.h"
#include "engine/scene/game_object.h"
#include "tests/game/services/sound_test_support.h"

namespace content {
namespace {

class SoundKeysTest : public game::testing::SoundTest {};

// Every key a call site plays.
const char* const kGameKeys[] = {
    "PM_Click", "PM_Step", "PM_Money", "PM_Key", "PM_FoodBig", "PM_FoodSmall", "PM_WallFinal", "PM_Music",
    "PM_Punch", "PM_WallBrick", "PM_WallGlass", "PM_WallStone", "PM_WallFence", "PM_WallMoney", "PM_WallGold",
    "PM_WallDeath", "PM_WallDeathElectro", "PM_Boxes", "PM_Trash", "PM_Button", "PM_Gate", "PM_Jumper",
    "PM_Landing", "PM_ArmStart", "PM_Applause", "PM_ArmCount", "PM_SafePunch", "PM_Confetti", "PM_MoneyClaim",
    "PM_Chest", "PM_BestPrize", "PM_MissionReward", "PM_LevelUp"};

TEST_F(SoundKeysTest, EveryKeyHasClipsAndAPlayableVolume) {
  const auto list = BuildSoundList();
  std::set<std::string> seen;
  for (const game::SoundWithKey& s : list) {
    SCOPED_TRACE(s.key);
    EXPECT_TRUE(seen.insert(s.key).second) << "listed once";
    EXPECT_FALSE(s.clips.empty());
    for (const auto& clip : s.clips) ASSERT_NE(clip, nullptr);
    EXPECT_GE(s.volumeMin, 0.f);
    EXPECT_LE(s.volumeMin, s.volumeMax);
    EXPECT_LE(s.volumeMax, 1.f);
  }
  for (const char* key : kGameKeys) EXPECT_TRUE(seen.count(key)) << key;
  // The loop above found each game key in the set, so equal sizes mean the list has no key beyond
  // kGameKeys. A new sound has to be added to both.
  EXPECT_EQ(seen.size(), std::size(kGameKeys));
  EXPECT_EQ(Complaints(), 0);
}

TEST_F(SoundKeysTest, PitchVariantsDifferInLengthLikeATape) {
  SoundBank& bank = SoundBank::Instance();
  auto base = bank.Get("punch"), up = bank.GetPitched("punch", 1), down = bank.GetPitched("punch", -1);
  ASSERT_TRUE(base && up && down);
  EXPECT_EQ(up->Name(), "punch+1");
  EXPECT_EQ(down->Name(), "punch-1");
  // One semitone is a rate factor of about 1.0595, the twelfth root of 2. A one-second clip lasts
  // about 0.944 s a step up and 1.0595 s a step down.
  EXPECT_NEAR(up->Length() / base->Length(), 1.0 / 1.0595, 0.01);
  EXPECT_NEAR(down->Length() / base->Length(), 1.0595, 0.01);
  EXPECT_EQ(bank.GetPitched("punch", 1), up) << "made once";
  EXPECT_EQ(bank.GetPitched("punch", 0), base);
}

TEST_F(SoundKeysTest, SceneManagerPlaysEveryKeyOnBothPaths) {
  struct Case {
    const char* name;
    MusicTheme theme;
    const char* music;
    int native;
  };
  const Case kCases[] = {{"main, native", MusicTheme::Game, "music_game", 1},
                         {"room, pooled", MusicTheme::Room, "music_room", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Loaded first, so the manager is built and started under this case's setting: 1 for native, 0
    // for pooled.
    game::Trevik::LoadRemoteConfigText(Config(c.native));
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    game::SoundManager* m = BuildAudio(*managers, c.theme);
    Frames(1);
    EXPECT_EQ(game::SoundManager::Instance(), m);
    ASSERT_TRUE(m->bgmLoop);
    EXPECT_EQ(m->bgmLoop->clip->Name(), c.music);
    EXPECT_TRUE(m->bgmLoop->IsPlaying());
    EXPECT_FALSE(m->rushLoop->gameObject()->ActiveSelf());
    EXPECT_FALSE(m->wrestlingLoop->gameObject()->ActiveSelf());

    engine::Trace::ClearCaptured();
    for (const char* key : kGameKeys) m->PlaySound(key, true, false);
    std::set<std::string> played;
    for (const auto& p : PlayedSounds()) played.insert(p.key);
    EXPECT_EQ(played.size(), std::size(kGameKeys));

    m->StartRush(true);
    EXPECT_EQ(m->rushLoop->clip->Name(), "music_rush");
    EXPECT_TRUE(m->rushLoop->IsPlaying());
    EXPECT_EQ(Complaints(), 0);
    // The manager is reached through a single Instance, so this one must be gone and its sounds
    // stopped before the next case builds another and expects to find that one there.
    engine::DestroyImmediate(managers);
    engine::Audio::StopAll();
  }
}

}  // namespace
}  // namespace content
