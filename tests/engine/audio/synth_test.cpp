#include "engine/audio/synth/synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::synth {
namespace {

TEST(Synth, TonesEndSilentAndSweepTheirPitch) {
  const Buffer b = Render({.wave = Wave::Sine,
                           .freq = 200.f,
                           .freqEnd = 800.f,
                           .seconds = 0.5f,
                           .env = {.attack = 0.01f, .decay = 0.1f, .sustain = 0.8f, .release = 0.05f},
                           .gain = 0.5f});
  ASSERT_EQ(b.samples.size(), static_cast<std::size_t>(0.5f * kRate));
  EXPECT_EQ(b.samples.back(), 0.f);
  EXPECT_NEAR(b.Peak(), 0.5f, 0.01f);
  // Zero crossings per 0.1 s rise with the sweep.
  auto crossings = [&](float from) {
    int n = 0;
    const auto s = static_cast<std::size_t>(from * kRate), e = s + kRate / 10;
    for (std::size_t i = s + 1; i < e; ++i) n += (b.samples[i - 1] < 0.f) != (b.samples[i] < 0.f);
    return n;
  };
  EXPECT_LT(crossings(0.05f), crossings(0.35f));
}

TEST(Synth, NoiseIsDeterministicPerSeed) {
  const Tone t{.wave = Wave::Noise, .freq = 20000.f, .seconds = 0.05f, .env = {.decay = 0.05f}};
  EXPECT_EQ(Render(t, 3).samples, Render(t, 3).samples);
  EXPECT_NE(Render(t, 3).samples, Render(t, 4).samples);
}

TEST(Synth, LoopsHaveExactLengthAndWrapTheirTails) {
  // A long note that starts on the last beat must ring on at the start of the loop.
  Track pad{instruments::Pad(), {{3.f, 2.f, 60.f}}, 1.f};
  const Buffer loop = Loop(120.f, 4, {pad});
  ASSERT_EQ(loop.samples.size(), static_cast<std::size_t>(2.f * kRate));
  float early = 0.f;
  for (std::size_t i = 0; i < kRate / 4; ++i) early = std::max(early, std::abs(loop.samples[i]));
  EXPECT_GT(early, 0.01f);
  // The seam: last and first samples are as close as neighbours inside the loop.
  EXPECT_LT(std::abs(loop.samples.back() - loop.samples.front()), 0.05f);
}

TEST(Synth, MixGrowsAndNormalizeScales) {
  Buffer a(0.1f);
  const Buffer tone = Render({.freq = 440.f, .seconds = 0.1f, .env = {.decay = 0.1f}, .gain = 0.2f});
  a.Mix(tone, 0.05f);
  EXPECT_NEAR(a.Seconds(), 0.15f, 1e-3f);
  a.Normalize(0.9f);
  EXPECT_NEAR(a.Peak(), 0.9f, 1e-5f);
  EXPECT_NEAR(MidiHz(69.f), 440.f, 1e-3f);
  EXPECT_NEAR(MidiHz(81.f), 880.f, 1e-2f);
}

// A loop made ahead a few notes at a time must be the loop made in one go, sample for sample,
// however it is sliced; repeats of a note are mixed in order, not rendered again.
TEST(Synth, ALoopRenderedInSlicesIsTheSameLoop) {
  int renders = 0;
  const Instrument counted = [&renders](float hz, float s, float v) {
    ++renders;
    return instruments::Pluck()(hz, s, v);
  };
  Track lead{counted, {}, 0.7f}, kick{instruments::Kick(), {}, 0.9f};
  for (int b = 0; b < 8; ++b) {
    lead.notes.push_back({b + 0.5f, 0.5f, b % 2 ? 64.f : 67.f, 0.8f});
    kick.notes.push_back({static_cast<float>(b), 0.5f, 36.f});
  }
  // The last note runs past the end and wraps onto the start.
  lead.notes.push_back({7.75f, 1.f, 72.f, 1.f});
  const std::vector<Track> tracks{lead, kick, Track{}};
  const Buffer whole = Loop(120.f, 8, tracks);
  EXPECT_EQ(renders, 3) << "three distinct notes in the lead";
  ASSERT_EQ(whole.samples.size(), static_cast<std::size_t>(4.f * kRate));
  for (std::size_t notes : {std::size_t{1}, std::size_t{2}, std::size_t{100}}) {
    SCOPED_TRACE(notes);
    LoopRender r(120.f, 8, tracks);
    int steps = 1;
    while (!r.Step(notes)) ++steps;
    EXPECT_TRUE(r.Done());
    EXPECT_EQ(steps, static_cast<int>((4 + notes - 1) / notes)) << "four distinct notes in all";
    const Buffer sliced = r.Take();
    EXPECT_TRUE(sliced.samples == whole.samples);
  }
}

}  // namespace
}  // namespace engine::synth
