#pragma once
// Small procedural synthesiser: oscillators with pitch sweeps, filtered noise bursts, envelopes
// and a step sequencer whose loops wrap their tails so they repeat without a click. Everything
// is mono float at kRate and deterministic for a given seed.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine::synth {

constexpr int kRate = 22050;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Attack and decay times in seconds, sustain level 0..1; the release starts `release` seconds
// before the end of the note.
struct Envelope {
  float attack = 0.002f;
  float decay = 0.1f;
  float sustain = 0.f;
  float release = 0.02f;
  float Level(float t, float length) const;
};

struct Tone {
  Wave wave = Wave::Sine;
  float freq = 440.f;
  float freqEnd = 0.f;  // > 0: exponential sweep from freq to freqEnd over the tone
  float seconds = 0.2f;
  Envelope env;
  float gain = 0.5f;
  float duty = 0.5f;       // square only
  float lowpass = 0.f;     // Hz, 0: open
  float lowpassEnd = 0.f;  // > 0: the cut-off sweeps to this
  float vibratoHz = 0.f;
  float vibratoSemitones = 0.f;
};

class Buffer {
 public:
  explicit Buffer(float seconds = 0.f);
  std::vector<float> samples;
  float Seconds() const { return static_cast<float>(samples.size()) / kRate; }
  // Adds src starting at `at` seconds, growing this buffer as needed.
  void Mix(const Buffer& src, float at, float gain = 1.f);
  // Adds src at `at`, wrapping whatever runs past the end back to the start (loops).
  void MixWrapped(const Buffer& src, float at, float gain = 1.f);
  // Scales so the loudest sample is `peak`.
  void Normalize(float peak = 0.9f);
  // Short fades at both ends so a one-shot never starts or stops with a click.
  void FadeEdges(float seconds = 0.003f);
  float Peak() const;
};

Buffer Render(const Tone& tone, std::uint32_t seed = 1);
float MidiHz(float midiNote);

struct Note {
  float beat = 0.f;
  float beats = 1.f;  // length
  float midi = 60.f;
  float velocity = 1.f;
};
// A pure function of its arguments: a loop renders each distinct note once and reuses it.
using Instrument = std::function<Buffer(float hz, float seconds, float velocity)>;
struct Track {
  Instrument instrument;
  std::vector<Note> notes;
  float gain = 1.f;
};

// Exactly `beats` beats long at bpm.
Buffer Loop(float bpm, int beats, const std::vector<Track>& tracks);

// The same loop rendered a few notes at a time, so a long one can be spread over frames; the
// result is Loop's, sample for sample, however it was sliced.
class LoopRender {
 public:
  LoopRender(float bpm, int beats, std::vector<Track> tracks);
  // Renders up to `notes` more notes (a repeat of a note already made counts as free); true once
  // every note is in.
  bool Step(std::size_t notes);
  bool Done() const { return track_ >= tracks_.size(); }
  // The loop, once done (it finishes the rendering first otherwise).
  Buffer Take();

 private:
  struct Rendered {
    float midi, beats, velocity;
    Buffer buffer;
  };
  float beat_;
  std::vector<Track> tracks_;
  Buffer out_;
  std::size_t track_ = 0, note_ = 0;
  std::vector<Rendered> made_;  // the current track's distinct notes
};

namespace instruments {
Instrument Kick();
Instrument Snare();
Instrument HiHat();
Instrument Clap();
Instrument Bass();
Instrument Lead();
Instrument Pluck();
Instrument Pad();
Instrument Bell();
}  // namespace instruments

}  // namespace engine::synth
