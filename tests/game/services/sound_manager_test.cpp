/*
 * Exercises SoundManager on both playback paths, pooled audio sources and native voices, picked by
 * the number each test passes to Config. A test builds a started manager with Make, plays sounds,
 * moves time on with Advance, and reads the outcome from the trace through PlayedSounds or from
 * the engine's audio state. Tests that build one manager per case destroy it before the next,
 * because a second live manager is refused. The sound and music switches are static and stored, so
 * a case that depends on them sets them again.
 */
#include "game/services/sound_manager.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/time.h"
#include "game/player_data/persisted_keys.h"
#include "tests/game/services/sound_test_support.h"

namespace game {
namespace {

using testing::Played;

class SoundManagerTest : public testing::SoundTest {
 protected:
  // PM_A has a volume range and no optional clips; PM_B has a fixed volume and clipA as its
  // optional clip. The order matters, because tests address them as sounds[0] and sounds[1].
  std::vector<SoundWithKey> TwoSounds() {
    return {{"PM_A", 0.4f, 0.6f, {clipA}, {}}, {"PM_B", 1.f, 1.f, {clipB}, {clipA}}};
  }
};

TEST_F(SoundManagerTest, PooledSourcesReturnAfterTheirClipAndAreReused) {
  SoundManager* m = Make(Config(0), TwoSounds());
  ASSERT_EQ(m->IdleSourceCount(), SoundManager::kPoolSize);
  ASSERT_EQ(m->CreatedSourceCount(), SoundManager::kPoolSize);

  m->PlaySound("PM_A");
  EXPECT_EQ(m->IdleSourceCount(), SoundManager::kPoolSize - 1);
  auto played = PlayedSounds();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].key, "PM_A");
  // The volume may land anywhere in the entry's 0.4 to 0.6 range, so only the bounds can be
  // checked.
  EXPECT_GE(played[0].volume, 0.4f);
  EXPECT_LE(played[0].volume, 0.6f);

  Advance(0.55);  // clipA lasts 0.5 s
  EXPECT_EQ(m->IdleSourceCount(), SoundManager::kPoolSize);
  // clipB lasts 0.3 s and each pass advances 0.35 s, so a source is back before the next play and
  // at most one is out at a time.
  for (int i = 0; i < 30; ++i) {
    m->PlaySound("PM_B");
    Advance(0.35);
  }
  EXPECT_EQ(m->CreatedSourceCount(), SoundManager::kPoolSize) << "a steady trickle never grows the pool";
}

TEST_F(SoundManagerTest, PausedGameKeepsSourcesOutAndThePoolGrows) {
  SoundManager* m = Make(Config(0), TwoSounds());
  // Sources return to the pool in game time, so at scale 0 even 3 s of frames bring none back. The
  // 15 plays use up the idle sources first and then create more, which is why the created count
  // ends at 15 and not at kPoolSize + 15.
  engine::Time::SetTimeScale(0.f);
  for (int i = 0; i < 15; ++i) m->PlaySound("PM_B");
  Advance(3.0);
  EXPECT_EQ(m->IdleSourceCount(), 0);
  EXPECT_EQ(m->CreatedSourceCount(), 15);

  engine::Time::SetTimeScale(1.f);
  Advance(0.5);
  EXPECT_EQ(m->IdleSourceCount(), 15) << "made on demand and kept";
}

TEST_F(SoundManagerTest, NothingPlaysForUnknownKeysOrEmptyLists) {
  for (int native : {0, 1}) {
    SCOPED_TRACE(native ? "native" : "pooled");
    SoundManager* m = Make(Config(native), {{"PM_A", 1.f, 1.f, {clipA}, {}}});
    m->PlaySound("PM_Nope");
    // False selects the optional list. It is empty for PM_A, and there is no fallback to the main
    // clips.
    m->PlaySound("PM_A", false);  // no optional clips
    EXPECT_TRUE(PlayedSounds().empty());
    // A play that does sound shows that the silence above came from the key and the list, not from
    // a manager that cannot play.
    m->PlaySound("PM_A", true);
    EXPECT_EQ(PlayedSounds().size(), 1u);
    engine::DestroyImmediate(m->gameObject());
  }
}

TEST_F(SoundManagerTest, OptionalListPlaysItsOwnClips) {
  SoundManager* m = Make(Config(1), TwoSounds());
  const ClipsPack* pack = m->FindClips("PM_B");
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->optionalClips, std::vector<engine::AudioClipPtr>{clipA});
  // A handle of 0 means the clip was not loaded.
  EXPECT_NE(m->NativeHandle(clipA), 0) << "both lists are loaded into the native voices";
  EXPECT_NE(m->NativeHandle(clipB), 0);
}

TEST_F(SoundManagerTest, SoundOffStopsNewEffectsButNotPlayingOnesOrTheLoops) {
  for (int native : {0, 1}) {
    SCOPED_TRACE(native ? "native" : "pooled");
    // The previous pass ends with the switch off, and the stored value outlives the destroyed
    // manager.
    SoundManager::SetIsSoundOn(true);
    SoundManager* m = Make(Config(native), TwoSounds());
    m->PlaySound("PM_A");
    m->StartRush(true);
    const int playing = engine::Audio::PlayingCount();
    ASSERT_EQ(playing, 3) << "music, the effect and the rush loop";

    SoundManager::SetIsSoundOn(false);
    EXPECT_EQ(engine::Audio::PlayingCount(), playing);
    EXPECT_TRUE(m->rushLoop->IsPlaying());
    m->PlaySound("PM_A");
    m->PlayButtonClick();
    // The one entry is the play made before the switch went off; neither the effect nor the button
    // click adds another.
    EXPECT_EQ(PlayedSounds().size(), 1u);
    EXPECT_EQ(engine::Audio::PlayingCount(), playing);
    engine::DestroyImmediate(m->gameObject());
    // A sound left running would be counted in the next pass, which expects exactly three.
    engine::Audio::StopAll();
  }
}

TEST_F(SoundManagerTest, LoopsFadeInAndStopAndHideWithSoundOff) {
  using Start = void (SoundManager::*)(bool);
  // The member pointers let one body cover both loops: start is the method to call and loop is the
  // source it drives.
  struct Case {
    const char* name;
    Start start;
    engine::ObjectRef<engine::AudioSource> SoundManager::*loop;
  };
  const Case kCases[] = {{"rush", &SoundManager::StartRush, &SoundManager::rushLoop},
                         {"wrestling", &SoundManager::StartWrestling, &SoundManager::wrestlingLoop}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SoundManager::SetIsSoundOn(true);
    SoundManager* m = Make(Config(0), TwoSounds());
    engine::AudioSource* loop = (m->*c.loop).Get();

    (m->*c.start)(true);
    EXPECT_TRUE(loop->gameObject()->ActiveSelf());
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_FLOAT_EQ(loop->Volume(), 0.f);
    // The fade goes from 0 to 1 in about half a second, so 0.25 s gives roughly 0.5, with 0.05
    // allowed for frame steps, and 0.55 s is past its end.
    Advance(0.25);
    EXPECT_NEAR(loop->Volume(), 0.5f, 0.05f);
    Advance(0.3);
    EXPECT_FLOAT_EQ(loop->Volume(), 1.f);

    // Stopped mid-fade: the fade must not bring the volume back.
    (m->*c.start)(true);
    Advance(0.2);
    (m->*c.start)(false);
    // This waits beyond the point where the interrupted fade would have ended, so a fade still
    // running would show up as a volume above 0.
    Advance(0.5);
    EXPECT_FALSE(loop->IsPlaying());
    EXPECT_FLOAT_EQ(loop->Volume(), 0.f);
    EXPECT_FALSE(loop->gameObject()->ActiveSelf());

    (m->*c.start)(true);
    Advance(0.6);
    SoundManager::SetIsSoundOn(false);
    EXPECT_TRUE(loop->IsPlaying()) << "untouched until its next start or stop";
    (m->*c.start)(true);
    // With sound off, a start call acts as a stop: it silences the loop, zeroes its volume and
    // hides its object.
    EXPECT_FALSE(loop->IsPlaying());
    EXPECT_FLOAT_EQ(loop->Volume(), 0.f);
    EXPECT_FALSE(loop->gameObject()->ActiveSelf());
    engine::DestroyImmediate(m->gameObject());
  }
}

TEST_F(SoundManagerTest, KeyListedTwiceKeepsTheFirstEntry) {
  for (int native : {0, 1}) {
    SCOPED_TRACE(native ? "native" : "pooled");
    logs.clear();
    // Equal min and max make the played volume predictable. A result of 0.5, rather than 0.2 or
    // 0.9, proves that the first entry plays and that it carries the override.
    SoundManager* m = Make(Config(native, R"([{"key":"PM_A","min":0.5,"max":0.5}])"),
                           {{"PM_A", 0.2f, 0.2f, {clipA}, {}}, {"PM_A", 0.9f, 0.9f, {clipB}, {}}});
    EXPECT_TRUE(Logged(engine::LogType::Warning, "key allready exist - PM_A"));
    ASSERT_NE(m->FindClips("PM_A"), nullptr);
    EXPECT_EQ(m->FindClips("PM_A")->mainClips, std::vector<engine::AudioClipPtr>{clipA});
    EXPECT_FLOAT_EQ(m->sounds[0].volumeMin, 0.5f);
    EXPECT_FLOAT_EQ(m->sounds[1].volumeMin, 0.9f) << "the override goes to the first entry only";
    EXPECT_EQ(m->NativeHandle(clipB), 0) << "a skipped entry loads nothing";
    m->PlaySound("PM_A");
    auto played = PlayedSounds();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_FLOAT_EQ(played[0].volume, 0.5f);
    engine::DestroyImmediate(m->gameObject());
  }
}

TEST_F(SoundManagerTest, NativeVoicesRotate) {
  struct Case {
    const char* name;
    std::vector<bool> chops;
    std::vector<int> voices;
  };
  // Ordinary sounds cycle through voices 4 to 8, beginning at 5; chops cycle through 0 to 4 and
  // then -1. The two counters are independent and share voice 4: in the interleaved row the ninth
  // play is ordinary and the tenth is a chop, and both get 4.
  const Case kCases[] = {
      {"ordinary", {false, false, false, false, false, false, false}, {5, 6, 7, 8, 4, 5, 6}},
      {"chop", {true, true, true, true, true, true, true, true}, {0, 1, 2, 3, 4, -1, 0, 1}},
      {"interleaved", {false, true, false, true, false, true, false, true, false, true, false, true},
       {5, 0, 6, 1, 7, 2, 8, 3, 4, 4, 5, -1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    logs.clear();
    SoundManager* m = Make(Config(1), TwoSounds());
    for (bool chop : c.chops) m->PlaySound("PM_A", true, chop);
    std::vector<int> voices;
    // A play that requested voice -1 is still traced, and stays distinct from the -100 that Played
    // uses when no voice was reported.
    for (const Played& p : PlayedSounds()) voices.push_back(p.voice);
    EXPECT_EQ(voices, c.voices);
    EXPECT_EQ(Complaints(), 0) << "voice -1 is requested quietly";
    EXPECT_EQ(m->IdleSourceCount(), 0) << "no pool on the native path";
    engine::DestroyImmediate(m->gameObject());
  }
}

TEST_F(SoundManagerTest, NativeVoicePlaysTheLoadedClip) {
  SoundManager* m = Make(Config(1), TwoSounds());
  m->PlaySound("PM_B");
  // The first ordinary sound takes voice 5 and the first chop takes voice 0, so the second play
  // does not cut off the first.
  EXPECT_TRUE(engine::NativeAudio::IsVoicePlaying(5));
  m->PlaySound("PM_A", true, true);
  EXPECT_TRUE(engine::NativeAudio::IsVoicePlaying(0));
}

TEST_F(SoundManagerTest, VolumeChangeOverridesAndBadInput) {
  struct Case {
    const char* name;
    std::string volumeChange;
    float aMin, aMax, bMin;
    const char* warning;  // nullptr: none
  };
  // A document that cannot be read as a list changes nothing, while a bad entry is skipped alone:
  // in the "missing max" row PM_A keeps 0.4 to 0.6 and PM_B still moves to 0.7. Numbers out of
  // range are clamped without a warning, so -1 and 3 become 0 and 1.
  const Case kCases[] = {
      {"empty", "", 0.4f, 0.6f, 1.f, nullptr},
      {"override", R"([{"key":"PM_A","min":0.1,"max":0.2},{"key":"PM_B","min":0.7,"max":0.8}])", 0.1f, 0.2f, 0.7f, nullptr},
      {"unknown key", R"([{"key":"PM_Z","min":0.1,"max":0.2}])", 0.4f, 0.6f, 1.f, nullptr},
      {"not JSON", R"([{key: 0.1)", 0.4f, 0.6f, 1.f, "keeping the scene volumes"},
      {"not a list", R"({"key":"PM_A","min":0.1,"max":0.2})", 0.4f, 0.6f, 1.f, "keeping the scene volumes"},
      {"missing max", R"([{"key":"PM_A","min":0.1},{"key":"PM_B","min":0.7,"max":0.8}])", 0.4f, 0.6f, 0.7f,
       "volumeChange[0] needs"},
      {"wrong type", R"([{"key":"PM_A","min":"loud","max":0.2}])", 0.4f, 0.6f, 1.f, "min"},
      {"out of range", R"([{"key":"PM_A","min":-1,"max":3}])", 0.f, 1.f, 1.f, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    logs.clear();
    SoundManager* m = Make(Config(0, c.volumeChange), TwoSounds());
    EXPECT_FLOAT_EQ(m->sounds[0].volumeMin, c.aMin);
    EXPECT_FLOAT_EQ(m->sounds[0].volumeMax, c.aMax);
    EXPECT_FLOAT_EQ(m->sounds[1].volumeMin, c.bMin);
    if (c.warning) {
      EXPECT_EQ(Complaints(), 1);
      EXPECT_TRUE(Logged(engine::LogType::Warning, c.warning));
    } else {
      EXPECT_EQ(Complaints(), 0);
    }
    // Start-up is never left half done.
    EXPECT_TRUE(m->bgmLoop->IsPlaying());
    EXPECT_EQ(m->IdleSourceCount(), SoundManager::kPoolSize);
    ASSERT_NE(m->FindClips("PM_B"), nullptr);
    engine::DestroyImmediate(m->gameObject());
    engine::Audio::StopAll();
  }
}

TEST_F(SoundManagerTest, MusicPlaysAlwaysAndTheSwitchOnlySetsItsVolume) {
  // Set before the manager exists, so start-up itself has to apply the stored switch: the loop
  // starts, but at volume 0.
  SoundManager::SetIsMusicOn(false);
  SoundManager* m = Make(Config(0), TwoSounds());
  EXPECT_TRUE(m->bgmLoop->IsPlaying());
  EXPECT_FLOAT_EQ(m->bgmLoop->Volume(), 0.f);

  std::vector<bool> raised;
  // Subscribed after the first change, so raised holds just the two changes that follow.
  auto sub = SoundManager::OnMusicOn.Subscribe([&](bool on) { raised.push_back(on); });
  SoundManager::SetIsMusicOn(true);
  EXPECT_FLOAT_EQ(m->bgmLoop->Volume(), 1.f);
  SoundManager::SetIsMusicOn(false);
  EXPECT_FLOAT_EQ(m->bgmLoop->Volume(), 0.f);
  EXPECT_TRUE(m->bgmLoop->IsPlaying());
  EXPECT_EQ(raised, (std::vector<bool>{true, false}));
  EXPECT_EQ(Get(Keys::MusicOn), 0);
  EXPECT_FALSE(engine::Prefs::HasUnsavedChanges()) << "the switches are flushed at once";
}

TEST_F(SoundManagerTest, StoredSwitchesReadAsOnOnlyWhenOne) {
  struct Case {
    int stored;
    bool on;
  };
  const Case kCases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stored);
    Set(Keys::SoundOn, c.stored);
    Set(Keys::MusicOn, c.stored);
    EXPECT_EQ(SoundManager::IsSoundOn(), c.on);
    EXPECT_EQ(SoundManager::IsMusicOn(), c.on);
  }
  // With the keys gone, the getters have to fall back on their default, which differs from a
  // stored 0.
  engine::Prefs::DeleteAll();
  EXPECT_TRUE(SoundManager::IsSoundOn()) << "on by default";
  EXPECT_TRUE(SoundManager::IsMusicOn());
}

TEST_F(SoundManagerTest, SecondManagerIsRefusedAndTheFirstPlaysOn) {
  SoundManager* first = Make(Config(0), TwoSounds());
  engine::GameObject::Create("Other")->AddComponent<SoundManager>();
  // The refusal is expected as soon as the component is added, without a frame in between.
  EXPECT_TRUE(Logged(engine::LogType::Error, "One or more instance of SoundManager"));
  EXPECT_EQ(SoundManager::Instance(), first);
}

}  // namespace
}  // namespace game
