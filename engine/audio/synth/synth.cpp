/*
 * Synthesises sounds as float samples: Render turns a Tone into a buffer from an oscillator, an
 * optional low-pass filter and an envelope. The instruments wrap Render as functions of pitch in
 * hertz, length in seconds and velocity. LoopRender calls them for the notes of its tracks and
 * mixes the results into a buffer of fixed length whose end wraps to its start. Step can spread
 * that work over several calls, and Take finishes whatever is left and hands the buffer over.
 */
#include "engine/audio/synth/synth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {
namespace {
constexpr float kTau = 6.28318530718f;

// Xorshift generator giving -1..1. The state must not be zero, since zero shifts and xors to zero
// forever.
struct Noise {
  std::uint32_t state;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.f - 1.f;
  }
};
}  // namespace

// Rises to 1, falls to sustain, then fades at the end. With attack 0.004, decay 0.12 and sustain
// 0.55, t = 0.064 is halfway through the decay: 1 - 0.45 * 0.5 = 0.775.
float Envelope::Level(float t, float length) const {
  float a;
  if (t < attack)
    a = attack > 0.f ? t / attack : 1.f;
  else if (t < attack + decay)
    a = 1.f - (1.f - sustain) * (t - attack) / std::max(decay, 1e-6f);
  else
    a = sustain;
  const float releaseStart = length - release;
  // Release scales the level reached so far instead of replacing it, so a note too short to finish
  // its decay still fades to zero. The floor on the divisor covers a zero release.
  if (t > releaseStart) a *= std::max(0.f, 1.f - (t - releaseStart) / std::max(release, 1e-6f));
  return std::max(0.f, a);
}

Buffer::Buffer(float seconds) : samples(static_cast<std::size_t>(std::max(0.f, seconds) * kRate), 0.f) {}

// Grows the buffer to fit src, so layers may end later than the sound they join; a negative time
// counts as 0.
void Buffer::Mix(const Buffer& src, float at, float gain) {
  const auto start = static_cast<std::size_t>(std::max(0.f, at) * kRate);
  if (samples.size() < start + src.samples.size()) samples.resize(start + src.samples.size(), 0.f);
  for (std::size_t i = 0; i < src.samples.size(); ++i) samples[start + i] += src.samples[i] * gain;
}

// Never changes the length: in a 1000-sample loop, 30 samples mixed at 990 fill the last 10 and
// carry on over the first 20. A note's tail therefore rings across the loop point.
void Buffer::MixWrapped(const Buffer& src, float at, float gain) {
  if (samples.empty()) return;
  const std::size_t n = samples.size();
  std::size_t j = static_cast<std::size_t>(std::max(0.f, at) * kRate) % n;
  for (float s : src.samples) {
    samples[j] += s * gain;
    if (++j == n) j = 0;
  }
}

float Buffer::Peak() const {
  float p = 0.f;
  for (float s : samples) p = std::max(p, std::abs(s));
  return p;
}

void Buffer::Normalize(float peak) {
  const float p = Peak();
  // Scaling near-silence up to peak would need a huge factor, so it is left as it is.
  if (p < 1e-6f) return;
  const float k = peak / p;
  for (float& s : samples) s *= k;
}

void Buffer::FadeEdges(float seconds) {
  // At most half the buffer for each ramp, so the two never overlap and no sample is faded twice.
  const std::size_t n = std::min(samples.size() / 2, static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < n; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(n);
    samples[i] *= k;
    samples[samples.size() - 1 - i] *= k;
  }
}

// Note 69 is 440 Hz and 12 semitones double it: 81 gives 880, 57 gives 220.
float MidiHz(float midiNote) { return 440.f * std::pow(2.f, (midiNote - 69.f) / 12.f); }

Buffer Render(const Tone& tone, std::uint32_t seed) {
  Buffer b(tone.seconds);
  // Seed 0 would leave the generator stuck, so it becomes 1. The same seed gives the same sound on
  // each render.
  Noise noise{seed ? seed : 1u};
  const std::size_t n = b.samples.size();
  if (n == 0) return b;
  const float len = tone.seconds;
  // Exponential sweeps as a constant factor per sample: no exp() in the loop.
  const bool sweep = tone.freqEnd > 0.f && tone.freq > 0.f;
  // The n-th root of the end-to-start ratio, so n multiplications cover the sweep: 140 to 42 Hz is
  // a total factor of 0.3. It is a double because a factor so close to 1 is applied thousands of
  // times.
  const double fStep = sweep ? std::exp(std::log(double(tone.freqEnd) / tone.freq) / double(n)) : 1.0;
  const bool filterSweep = tone.lowpassEnd > 0.f && tone.lowpass > 0.f;
  const double cStep = filterSweep ? std::exp(std::log(double(tone.lowpassEnd) / tone.lowpass) / double(n)) : 1.0;
  double f0 = tone.freq, fc = tone.lowpass;
  float phase = 0.f, lp = 0.f, held = 0.f, a = 0.f;
  for (std::size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    float f = static_cast<float>(f0);
    f0 *= fStep;
    // Bends only this sample's f and leaves f0 alone, so vibrato does not push the sweep off
    // course. A depth of 0.12 semitones is about 0.7 % either way.
    if (tone.vibratoHz > 0.f) f *= std::exp2(tone.vibratoSemitones / 12.f * std::sin(kTau * tone.vibratoHz * t));
    const float inc = f / kRate;
    // Phase is summed in cycles rather than computed from t, so a changing frequency causes no
    // jump in the wave.
    phase += inc;
    if (phase >= 1.f) phase -= std::floor(phase);
    float x = 0.f;
    switch (tone.wave) {
      case Wave::Sine:
        x = std::sin(kTau * phase);
        break;
      case Wave::Square:
        x = phase < tone.duty ? 1.f : -1.f;
        break;
      case Wave::Triangle:
        x = 4.f * std::abs(phase - 0.5f) - 1.f;
        break;
      case Wave::Saw:
        x = 2.f * phase - 1.f;
        break;
      // phase < inc is true just after phase has wrapped, which marks the start of a new cycle.
      case Wave::Noise:
        // A pitched noise: a new random value every cycle of f (f high = plain white noise).
        if (f >= kRate * 0.5f || i == 0 || phase < inc) held = noise.Next();
        x = held;
        break;
    }
    if (tone.lowpass > 0.f) {
      // The cut-off moves slowly; its coefficient is refreshed every 16 samples.
      if ((i & 15u) == 0) a = 1.f - std::exp(-kTau * std::min(static_cast<float>(fc), kRate * 0.45f) / kRate);
      // Stepped on each sample although the coefficient reads it on every 16th, so the filter
      // sweep ends together with the note.
      fc *= cStep;
      // One-pole low-pass: lp moves a fraction a of the way towards the input, so a small a, from
      // a low cut-off, smooths more.
      lp += a * (x - lp);
      x = lp;
    }
    b.samples[i] = x * tone.gain * tone.env.Level(t, len);
  }
  // Ends exactly on zero so that the cut does not click.
  b.samples[n - 1] = 0.f;
  return b;
}

Buffer Loop(float bpm, int beats, const std::vector<Track>& tracks) { return LoopRender(bpm, beats, tracks).Take(); }

// At 120 bpm a beat is 0.5 s, so 8 beats make a 4 s buffer. out_ is sized from beat_, so beat_
// must stay declared before it in the class.
LoopRender::LoopRender(float bpm, int beats, std::vector<Track> tracks)
    : beat_(60.f / std::max(bpm, 1.f)), tracks_(std::move(tracks)), out_(beat_ * static_cast<float>(std::max(1, beats))) {}

// notes limits how many new notes are rendered in this call; repeats found in made_ cost nothing.
// Returns false when the limit stopped it and true once all tracks are mixed; the position is kept
// in members, so the next call carries on from there.
bool LoopRender::Step(std::size_t notes) {
  while (track_ < tracks_.size()) {
    const Track& tr = tracks_[track_];
    if (!tr.instrument || note_ >= tr.notes.size()) {
      ++track_;
      note_ = 0;
      // The rendered notes belong to this track's instrument and must not be reused for the next
      // one.
      made_.clear();
      continue;
    }
    const Note& nt = tr.notes[note_];
    // A loop plays the same few notes over and over: each distinct note of a track is rendered once.
    auto it = std::find_if(made_.begin(), made_.end(), [&nt](const Rendered& r) {
      return r.midi == nt.midi && r.beats == nt.beats && r.velocity == nt.velocity;
    });
    if (it == made_.end()) {
      // Leaves before anything has changed, so the next call takes up this same note.
      if (notes == 0) return false;
      --notes;
      made_.push_back({nt.midi, nt.beats, nt.velocity, tr.instrument(MidiHz(nt.midi), nt.beats * beat_, nt.velocity)});
      // push_back may have moved the storage, so the iterator is fetched again.
      it = made_.end() - 1;
    }
    out_.MixWrapped(it->buffer, nt.beat * beat_, tr.gain);
    ++note_;
  }
  return true;
}

Buffer LoopRender::Take() {
  // The largest size_t serves as no limit, so Step runs to the end.
  Step(static_cast<std::size_t>(-1));
  // Moves the buffer out, so call Take once per LoopRender.
  return std::move(out_);
}

namespace instruments {

// Ignores pitch and length: a drum sounds the same whatever note triggers it. The fall from 140 to
// 42 Hz makes the thump.
Instrument Kick() {
  return [](float, float, float v) {
    Tone t{.wave = Wave::Sine,
           .freq = 140.f,
           .freqEnd = 42.f,
           .seconds = 0.28f,
           .env = {.attack = 0.001f, .decay = 0.26f, .sustain = 0.f, .release = 0.02f},
           .gain = 0.9f * v};
    return Render(t);
  };
}

// Filtered noise for the rattle with a short falling tone for the body, both starting at 0.
Instrument Snare() {
  return [](float, float, float v) {
    Buffer b = Render({.wave = Wave::Noise,
                       .freq = 20000.f,
                       .seconds = 0.18f,
                       .env = {.attack = 0.001f, .decay = 0.16f, .release = 0.02f},
                       .gain = 0.5f * v,
                       .lowpass = 7000.f,
                       .lowpassEnd = 2500.f},
                      7);
    b.Mix(Render({.wave = Wave::Triangle,
                  .freq = 220.f,
                  .freqEnd = 160.f,
                  .seconds = 0.1f,
                  .env = {.attack = 0.001f, .decay = 0.09f, .release = 0.01f},
                  .gain = 0.4f * v}),
          0.f);
    return b;
  };
}

Instrument HiHat() {
  return [](float, float, float v) {
    return Render({.wave = Wave::Noise,
                   .freq = 20000.f,
                   .seconds = 0.05f,
                   .env = {.attack = 0.0005f, .decay = 0.045f, .release = 0.005f},
                   .gain = 0.22f * v},
                  11);
  };
}

// Three noise bursts at 0, 11 and 22 ms, with seeds 21 to 23 so that they are not copies of one
// another. The buffer starts empty and Mix grows it to about 0.112 s.
Instrument Clap() {
  return [](float, float, float v) {
    Buffer b;
    for (int i = 0; i < 3; ++i)
      b.Mix(Render({.wave = Wave::Noise,
                    .freq = 20000.f,
                    .seconds = 0.09f,
                    .env = {.attack = 0.001f, .decay = 0.08f, .release = 0.01f},
                    .gain = 0.35f * v,
                    .lowpass = 5000.f},
                   static_cast<std::uint32_t>(21 + i)),
            0.011f * static_cast<float>(i));
    return b;
  };
}

Instrument Bass() {
  return [](float hz, float s, float v) {
    return Render({.wave = Wave::Saw,
                   .freq = hz,
                   .seconds = s,
                   .env = {.attack = 0.004f, .decay = 0.12f, .sustain = 0.55f, .release = 0.04f},
                   .gain = 0.4f * v,
                   .lowpass = 900.f,
                   .lowpassEnd = 450.f});
  };
}

Instrument Lead() {
  return [](float hz, float s, float v) {
    return Render({.wave = Wave::Square,
                   .freq = hz,
                   .seconds = s,
                   .env = {.attack = 0.006f, .decay = 0.1f, .sustain = 0.5f, .release = 0.05f},
                   .gain = 0.18f * v,
                   .duty = 0.35f,
                   .lowpass = 3200.f,
                   .vibratoHz = 5.5f,
                   .vibratoSemitones = 0.12f});
  };
}

// Capped at 0.4 s however long the note is; with sustain at 0 it has died away after about 0.3 s
// anyway.
Instrument Pluck() {
  return [](float hz, float s, float v) {
    return Render({.wave = Wave::Triangle,
                   .freq = hz,
                   .seconds = std::min(s, 0.4f),
                   .env = {.attack = 0.002f, .decay = 0.3f, .sustain = 0.f, .release = 0.05f},
                   .gain = 0.3f * v});
  };
}

Instrument Pad() {
  return [](float hz, float s, float v) {
    Buffer b = Render({.wave = Wave::Triangle,
                       .freq = hz,
                       .seconds = s,
                       .env = {.attack = 0.25f, .decay = 0.3f, .sustain = 0.7f, .release = 0.3f},
                       .gain = 0.12f * v});
    // A second voice 0.5 % sharp beats slowly against the first: 440 against 442.2 Hz swells 2.2
    // times a second.
    b.Mix(Render({.wave = Wave::Triangle,
                  .freq = hz * 1.005f,
                  .seconds = s,
                  .env = {.attack = 0.25f, .decay = 0.3f, .sustain = 0.7f, .release = 0.3f},
                  .gain = 0.1f * v}),
          0.f);
    return b;
  };
}

// Rings for at least 0.3 s even on a short note. The upper partial at 2.76 times the pitch, 440 to
// about 1214 Hz, is no whole multiple, which gives the metallic colour; at 0.25 s it never
// lengthens the buffer.
Instrument Bell() {
  return [](float hz, float s, float v) {
    Buffer b = Render({.wave = Wave::Sine,
                       .freq = hz,
                       .seconds = std::max(s, 0.3f),
                       .env = {.attack = 0.001f, .decay = std::max(s, 0.3f), .release = 0.02f},
                       .gain = 0.3f * v});
    b.Mix(Render({.wave = Wave::Sine,
                  .freq = hz * 2.76f,
                  .seconds = 0.25f,
                  .env = {.attack = 0.001f, .decay = 0.22f, .release = 0.02f},
                  .gain = 0.12f * v}),
          0.f);
    return b;
  };
}

}  // namespace instruments
}  // namespace engine::synth
