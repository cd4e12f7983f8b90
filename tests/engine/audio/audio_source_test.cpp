/*
 * Tests sound playback through its three entries: the AudioSource component, the shared Audio
 * voice pool and the numbered voices of NativeAudio. Most of it runs on the silent backend, where
 * voices still start, end and count as playing. Audio keeps global state, so the fixture stops all
 * voices before and after each test. It also captures trace output, from which the tests count the
 * sounds that were reported.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

AudioClipPtr Clip(const char* name, float seconds) {
  // At 1000 samples a second, 0.5 seconds becomes 500 samples.
  return std::make_shared<AudioClip>(name, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000.f), 0.1f));
}

class AudioTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Audio::Init(false);
    Audio::StopAll();
    NativeAudio::Reset();
    // Four voices, numbered 0 to 3; the test of missing numbers relies on 4 being the first one
    // out of range.
    NativeAudio::Initialize(4);
    Trace::CaptureToMemory(true);
    Trace::ClearCaptured();
  }
  void TearDown() override {
    Audio::StopAll();
    Trace::CaptureToMemory(false);
    Trace::ClearCaptured();
    EngineTest::TearDown();
  }
  // Counts the captured "sound" events for one clip, which shows how many plays were reported
  // rather than how many are still sounding.
  int Reported(const std::string& clip) const {
    int n = 0;
    for (auto& line : Trace::Captured())
      if (line["event"] == "sound" && line["clip"] == clip) ++n;
    return n;
  }
};

TEST_F(AudioTest, SourcePlaysForTheClipLengthInRealTime) {
  auto* src = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  src->clip = Clip("coin", 0.5f);
  src->SetPitch(2.f);  // twice as fast: a quarter of a second
  src->Play();
  EXPECT_TRUE(src->IsPlaying());
  EXPECT_EQ(Reported("coin"), 1);
  Time::SetTimeScale(0.f);  // a paused game does not stretch sounds
  // The clip lasts 0.5 / 2 = 0.25 seconds: still playing at 0.2, over at 0.3.
  Advance(0.2);
  EXPECT_TRUE(src->IsPlaying());
  Advance(0.1);
  EXPECT_FALSE(src->IsPlaying());
  Time::SetTimeScale(1.f);

  src->loop = true;
  src->Play();
  Advance(3.0);
  EXPECT_TRUE(src->IsPlaying());
  src->gameObject()->SetActive(false);
  EXPECT_FALSE(src->IsPlaying()) << "disabling stops the voice";
  EXPECT_EQ(Audio::PlayingCount(), 0);
}

// A clip prepared ahead holds its device buffer and a Play starts that one instead of making
// another; silent, preparing makes nothing.
TEST_F(AudioTest, PreparedClipsKeepTheirDeviceBufferForPlay) {
  auto clip = Clip("thump", 0.1f);
  Audio::Prepare(clip);
  EXPECT_EQ(clip->deviceBuffer, 0u) << "the silent backend has no buffers";
  Audio::Init(true);
  // Without a device the silent backend is put back before the skip, because GTEST_SKIP leaves the
  // test at once.
  if (Audio::Backend() != AudioBackend::OpenAL) {
    Audio::Shutdown();
    Audio::Init(false);
    GTEST_SKIP() << "no audio device here";
  }
  Audio::Prepare(clip);
  const unsigned buffer = clip->deviceBuffer;
  EXPECT_NE(buffer, 0u);
  EXPECT_NE(Audio::Play(clip), 0);
  // The same buffer as before Play, so the prepared one was used and not replaced.
  EXPECT_EQ(clip->deviceBuffer, buffer);
  Audio::StopAll();
  clip.reset();  // its buffer goes back while the device is open
  Audio::Shutdown();
  Audio::Init(false);
}

TEST_F(AudioTest, PoolTakesOverTheOldestOneShotButNeverALoop) {
  const auto music = Clip("music", 1.f);
  const int loopVoice = Audio::Play(music, 1.f, 1.f, true);
  std::vector<int> shots;
  // The loop and kMaxVoices - 1 shots fill the pool exactly, so the next Play has to take a voice
  // from one of them.
  for (int i = 0; i < Audio::kMaxVoices - 1; ++i) shots.push_back(Audio::Play(Clip("hit", 1.f)));
  EXPECT_EQ(Audio::PlayingCount(), Audio::kMaxVoices);
  const int extra = Audio::Play(Clip("hit", 1.f));
  EXPECT_GT(extra, 0);
  EXPECT_EQ(Audio::PlayingCount(), Audio::kMaxVoices);
  // The loop is older than every shot but survives; the first shot gives way. Its old handle must
  // read as stopped although the pool is full again.
  EXPECT_FALSE(Audio::IsPlaying(shots.front()));
  EXPECT_TRUE(Audio::IsPlaying(shots[1]));
  EXPECT_TRUE(Audio::IsPlaying(loopVoice));
  EXPECT_EQ(Audio::Play(nullptr), 0);
}

TEST_F(AudioTest, NativeVoicesReplaceAndIgnoreMissingNumbers) {
  const auto punch = Clip("punch", 1.f), coin = Clip("coin", 1.f);
  const int hp = NativeAudio::Load(punch), hc = NativeAudio::Load(coin);
  EXPECT_EQ(NativeAudio::Load(punch), hp) << "loading twice gives the same handle";
  NativeAudio::Play(hp, 0, 1.f);
  NativeAudio::Play(hc, 0, 1.f);  // same voice: the punch is cut
  EXPECT_EQ(Audio::PlayingCount(), 1);
  EXPECT_TRUE(NativeAudio::IsVoicePlaying(0));
  // Voices outside 0 to 3 and an unknown clip handle are ignored: the playing count stays at 1,
  // and the reports below show that the dropped plays of "punch" were not traced.
  for (int voice : {-1, 4, 1000}) NativeAudio::Play(hp, voice, 1.f);
  NativeAudio::Play(999, 1, 1.f);
  EXPECT_EQ(Audio::PlayingCount(), 1);
  for (auto& [type, text] : logs) EXPECT_EQ(type, LogType::Log) << "a missing voice is not an error: " << text;
  EXPECT_EQ(Reported("punch"), 1);
  EXPECT_EQ(Reported("coin"), 1);
}

TEST_F(AudioTest, MuteAndVolumesAreClampedNotRejected) {
  auto* src = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  src->SetVolume(3.f);
  EXPECT_FLOAT_EQ(src->Volume(), 1.f);
  // NaN compares false with everything, so a plain range check could let it through. The volume is
  // 1 before this call and must be 1 after it.
  src->SetVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(src->Volume(), 1.f);
  src->SetPitch(-1.f);
  EXPECT_FLOAT_EQ(src->Pitch(), 0.05f);
  Audio::SetMuted(true);
  EXPECT_TRUE(Audio::Muted());
  // Mute belongs to the whole audio system and not to this source, so it is switched off again.
  Audio::SetMuted(false);
  Audio::SetMasterVolume(7.f);
  EXPECT_FLOAT_EQ(Audio::MasterVolume(), 1.f);
}

}  // namespace
}  // namespace engine
