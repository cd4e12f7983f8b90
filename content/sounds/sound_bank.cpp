/*
 * Synthesises the game's sounds in code and caches the finished clips by name. Small helpers shape
 * noise, sine drops, blips and bells; the effect table layers them, and the song table lists notes
 * for a loop renderer. Get is the main entry: it looks in the cache, finishes a song already begun
 * by Prepare, or renders through Make. Prepare spreads a song over several calls, keeping its
 * renderer in songsInProgress_ until the clip moves to clips_. GetPitched resamples a cached clip
 * and stores the copy under its own name.
 */
#include "content/sounds/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/audio/synth/synth.h"
#include "engine/core/log.h"

namespace content {
namespace {
using namespace engine::synth;

// Percussive envelope: with sustain at zero the sound dies away during the decay, however long the
// note is held.
Envelope Hit(float decay, float attack = 0.001f) {
  return {.attack = attack, .decay = decay, .sustain = 0.f, .release = 0.01f};
}

// The decay takes 95% of the length, so the burst has faded before its buffer ends: for 0.06 s,
// 0.001 attack plus 0.057 decay leaves 0.002 s spare. The lowpass glides from cutoff to cutoffEnd;
// an end below the start makes the burst grow duller as it fades.
Buffer NoiseBurst(float seconds, float cutoff, float cutoffEnd, float gain, std::uint32_t seed) {
  return Render({.wave = Wave::Noise,
                 .freq = 20000.f,
                 .seconds = seconds,
                 .env = Hit(seconds * 0.95f),
                 .gain = gain,
                 .lowpass = cutoff,
                 .lowpassEnd = cutoffEnd},
                seed);
}

// A sine sliding from one pitch to another under the same 95% decay. A falling slide reads as a
// body blow, so the impact effects use it as their low layer.
Buffer Thump(float from, float to, float seconds, float gain) {
  return Render(
      {.wave = Wave::Sine, .freq = from, .freqEnd = to, .seconds = seconds, .env = Hit(seconds * 0.95f), .gain = gain});
}

// The decay is 90% here because the attack is longer. Even the shortest use, the 0.025 s click,
// fits: 0.002 + 0.0225 = 0.0245 s.
Buffer Blip(float hz, float seconds, float gain, Wave w = Wave::Square, float hzEnd = 0.f) {
  return Render({.wave = w,
                 .freq = hz,
                 .freqEnd = hzEnd,
                 .seconds = seconds,
                 .env = Hit(seconds * 0.9f, 0.002f),
                 .gain = gain,
                 .duty = 0.5f,
                 .lowpass = 6000.f});
}

// Notes in sequence, each `step` seconds after the last.
Buffer Arpeggio(std::initializer_list<float> midi, float step, float noteSeconds, float gain, Wave w = Wave::Square) {
  Buffer b;
  // Start times are independent of note length, so notes overlap when noteSeconds exceeds step.
  // For the coin, step 0.06 and length 0.16 put the notes at 0 to 0.16 s and 0.06 to 0.22 s.
  float at = 0.f;
  for (float m : midi) {
    b.Mix(Blip(MidiHz(m), noteSeconds, gain, w), at);
    at += step;
  }
  return b;
}

// Bells struck 0.03 s apart, close enough to hear as one shimmering chord. Each rings for the full
// `seconds`, so four bells of 0.4 s last 0.49 s together.
Buffer Chime(std::initializer_list<float> hz, float seconds, float gain) {
  Buffer b;
  float at = 0.f;
  for (float f : hz) {
    b.Mix(instruments::Bell()(f, seconds, gain), at);
    at += 0.03f;
  }
  return b;
}

// One 0.25 s burst is the body, and short brighter grains on top suggest pieces breaking off.
// Grain i starts at 0.02 + spacing * i and takes seed + 31 * i, which gives the later grains
// different noise. With 5 grains at 0.035 the last runs from 0.16 to 0.22 s, still inside the
// body.
Buffer Crunch(std::uint32_t seed, int grains, float cutoff, float spacing, float gain) {
  Buffer b = NoiseBurst(0.25f, cutoff, cutoff * 0.3f, gain, seed);
  for (int i = 0; i < grains; ++i)
    b.Mix(NoiseBurst(0.06f, cutoff * 1.5f, cutoff * 0.5f, gain * 0.6f, seed + static_cast<std::uint32_t>(i) * 31u),
          0.02f + spacing * static_cast<float>(i));
  return b;
}

Buffer Fanfare(std::initializer_list<float> midi, float step, float lastHold, float gain) {
  Buffer b;
  float at = 0.f;
  std::size_t i = 0;
  for (float m : midi) {
    // The counter is raised before the comparison, so it equals size() exactly on the final note.
    const bool last = ++i == midi.size();
    const float len = last ? lastHold : step * 1.1f;
    b.Mix(instruments::Lead()(MidiHz(m), len, gain), at);
    b.Mix(instruments::Lead()(MidiHz(m + 7.f), len, gain * 0.5f), at);
    at += step;
  }
  return b;
}

using Recipe = std::function<Buffer()>;

// The effects by name, built once; a recipe runs only when its sound is rendered. Make brings
// every result to one level afterwards, so the gains in a recipe set the balance between its
// layers, not the loudness of the finished effect. The table order is also the order of
// EffectNames.
const std::vector<std::pair<std::string, Recipe>>& Recipes() {
  static const std::vector<std::pair<std::string, Recipe>> recipes = {
      {"punch",
       [] {
         Buffer b = Thump(160.f, 45.f, 0.22f, 0.9f);
         b.Mix(NoiseBurst(0.06f, 3000.f, 800.f, 0.4f, 3), 0.f);
         return b;
       }},
      {"smash_brick",
       [] {
         Buffer b = Crunch(101, 5, 4000.f, 0.035f, 0.6f);
         b.Mix(Thump(110.f, 50.f, 0.2f, 0.6f), 0.f);
         return b;
       }},
      {"smash_glass",
       [] {
         Buffer b = Chime({1760.f, 2350.f, 2960.f, 3520.f}, 0.4f, 0.5f);
         b.Mix(NoiseBurst(0.15f, 9000.f, 5000.f, 0.3f, 5), 0.f);
         return b;
       }},
      {"smash_stone",
       [] {
         Buffer b = Crunch(202, 4, 1800.f, 0.05f, 0.6f);
         b.Mix(Thump(90.f, 35.f, 0.3f, 0.8f), 0.f);
         return b;
       }},
      {"smash_wood",
       [] {
         Buffer b = Thump(260.f, 140.f, 0.12f, 0.6f);
         b.Mix(Crunch(303, 3, 2500.f, 0.04f, 0.35f), 0.01f);
         return b;
       }},
      {"smash_money",
       [] {
         Buffer b = Crunch(404, 6, 7000.f, 0.025f, 0.35f);
         b.Mix(Arpeggio({84.f, 88.f}, 0.05f, 0.1f, 0.25f), 0.03f);
         return b;
       }},
      {"smash_gold",
       [] {
         Buffer b = Chime({1320.f, 1760.f, 2640.f}, 0.5f, 0.55f);
         b.Mix(Thump(200.f, 90.f, 0.15f, 0.5f), 0.f);
         return b;
       }},
      {"boxes",
       [] {
         Buffer b = Thump(220.f, 110.f, 0.1f, 0.6f);
         b.Mix(Thump(180.f, 90.f, 0.1f, 0.5f), 0.07f);
         b.Mix(NoiseBurst(0.12f, 1500.f, 500.f, 0.3f, 9), 0.f);
         return b;
       }},
      {"trash",
       [] {
         Buffer b = NoiseBurst(0.3f, 2500.f, 600.f, 0.5f, 13);
         b.Mix(Blip(300.f, 0.12f, 0.2f, Wave::Square, 150.f), 0.02f);
         return b;
       }},
      {"zap",
       [] {
         Buffer b = Render({.wave = Wave::Saw,
                            .freq = 90.f,
                            .freqEnd = 60.f,
                            .seconds = 0.45f,
                            .env = Hit(0.44f),
                            .gain = 0.45f,
                            .lowpass = 5000.f,
                            .vibratoHz = 30.f,
                            .vibratoSemitones = 4.f});
         b.Mix(NoiseBurst(0.4f, 8000.f, 3000.f, 0.25f, 17), 0.f);
         return b;
       }},
      {"food_small", [] { return Blip(660.f, 0.12f, 0.35f, Wave::Triangle, 990.f); }},
      {"food_big",
       [] {
         return Render({.wave = Wave::Square,
                        .freq = 330.f,
                        .freqEnd = 1320.f,
                        .seconds = 0.35f,
                        .env = Hit(0.34f, 0.01f),
                        .gain = 0.3f,
                        .duty = 0.4f,
                        .lowpass = 4000.f});
       }},
      {"coin",
       [] {
         return Arpeggio({88.f, 95.f}, 0.06f, 0.16f, 0.3f);
       }},
      {"key",
       [] {
         return Chime({1568.f, 2093.f, 2637.f}, 0.35f, 0.45f);
       }},
      {"step",
       [] {
         Buffer b = NoiseBurst(0.05f, 1200.f, 400.f, 0.3f, 19);
         b.Mix(Thump(120.f, 70.f, 0.05f, 0.3f), 0.f);
         return b;
       }},
      {"jump", [] { return Blip(300.f, 0.22f, 0.3f, Wave::Square, 700.f); }},
      {"landing",
       [] {
         Buffer b = Thump(120.f, 40.f, 0.25f, 0.8f);
         b.Mix(NoiseBurst(0.12f, 1500.f, 300.f, 0.35f, 23), 0.f);
         return b;
       }},
      {"button", [] { return Blip(880.f, 0.06f, 0.3f, Wave::Triangle, 1100.f); }},
      {"gate",
       [] {
         return Render({.wave = Wave::Saw,
                        .freq = 180.f,
                        .freqEnd = 120.f,
                        .seconds = 0.4f,
                        .env = {.attack = 0.02f, .decay = 0.3f, .sustain = 0.3f, .release = 0.08f},
                        .gain = 0.35f,
                        .lowpass = 1200.f});
       }},
      {"click", [] { return Blip(1500.f, 0.025f, 0.3f, Wave::Square); }},
      {"confetti",
       [] {
         Buffer b = NoiseBurst(0.3f, 9000.f, 4000.f, 0.25f, 29);
         b.Mix(Arpeggio({84.f, 88.f, 91.f, 96.f}, 0.05f, 0.12f, 0.2f, Wave::Triangle), 0.02f);
         return b;
       }},
      {"chest",
       [] {
         Buffer b = Thump(200.f, 100.f, 0.15f, 0.5f);
         b.Mix(Arpeggio({72.f, 76.f, 79.f, 84.f}, 0.07f, 0.2f, 0.25f, Wave::Triangle), 0.1f);
         return b;
       }},
      {"best_prize",
       [] {
         Buffer b = Fanfare({72.f, 76.f, 79.f, 84.f}, 0.11f, 0.6f, 0.8f);
         // The bells enter at 0.33 s, which is three steps of 0.11 and so the moment the fanfare's
         // held last note starts. Changing the step or the number of notes means moving this
         // offset too.
         b.Mix(Chime({2093.f, 2637.f, 3136.f}, 0.6f, 0.3f), 0.33f);
         return b;
       }},
      {"money_claim",
       [] {
         Buffer b;
         // Six coin pairs 0.07 s apart. Each pair lasts 0.17 s, so they overlap into a stream of
         // about half a second.
         for (int i = 0; i < 6; ++i) b.Mix(Arpeggio({88.f, 95.f}, 0.05f, 0.12f, 0.22f), 0.07f * static_cast<float>(i));
         return b;
       }},
      {"mission_reward",
       [] {
         return Fanfare({67.f, 72.f, 76.f, 79.f}, 0.1f, 0.45f, 0.7f);
       }},
      {"level_up",
       [] {
         return Fanfare({60.f, 64.f, 67.f, 72.f, 76.f, 79.f, 84.f}, 0.08f, 0.6f, 0.7f);
       }},
      {"applause",
       [] {
         Buffer b(1.6f);
         // Seventy claps at ten loudnesses: each loudness is rendered once.
         const Instrument clap = instruments::Clap();
         // An entry with no samples has not been rendered yet. The size stays fixed at ten, which
         // keeps the reference taken in the loop valid.
         std::vector<Buffer> byLoudness(10);
         // The multipliers scatter the claps evenly without a random generator. 53 shares no
         // factor with 70, so each of the 70 time slots, 0 to 1.38 s, is used once; 37 shares none
         // with 10, so each loudness is used seven times. For i = 1, k is 7 (strength 0.56) and
         // the slot is 53 (1.06 s).
         for (int i = 0; i < 70; ++i) {
           const int k = (i * 37) % 10;
           Buffer& one = byLoudness[static_cast<std::size_t>(k)];
           if (one.samples.empty()) one = clap(0.f, 0.f, 0.35f + 0.3f * static_cast<float>(k) / 10.f);
           b.Mix(one, 0.02f * static_cast<float>((i * 53) % 70));
         }
         b.FadeEdges(0.3f);
         return b;
       }},
      {"countdown", [] { return Blip(880.f, 0.18f, 0.35f, Wave::Square); }},
      {"start_horn",
       [] {
         // The horn is two held saws a major third apart, 440 and 554 Hz. Their envelopes keep a
         // sustain of 0.7, unlike Hit, so the tone stands until its release.
         Buffer b = Render({.wave = Wave::Saw,
                            .freq = 440.f,
                            .seconds = 0.7f,
                            .env = {.attack = 0.02f, .decay = 0.2f, .sustain = 0.7f, .release = 0.15f},
                            .gain = 0.3f,
                            .lowpass = 2500.f});
         b.Mix(Render({.wave = Wave::Saw,
                       .freq = 554.f,
                       .seconds = 0.7f,
                       .env = {.attack = 0.02f, .decay = 0.2f, .sustain = 0.7f, .release = 0.15f},
                       .gain = 0.22f,
                       .lowpass = 2500.f}),
               0.f);
         return b;
       }},
      {"safe_punch",
       [] {
         Buffer b = Thump(140.f, 50.f, 0.25f, 0.8f);
         b.Mix(Chime({620.f, 930.f}, 0.3f, 0.3f), 0.f);
         return b;
       }},
      {"dance",
       [] {
         // Two bars of a bouncy riff for the hero's victory dance.
         Track kick{instruments::Kick(), {}, 0.8f}, clap{instruments::Clap(), {}, 0.5f};
         Track lead{instruments::Pluck(), {}, 0.7f};
         const float riff[8] = {72, 76, 79, 76, 81, 79, 76, 84};
         for (int i = 0; i < 8; ++i) {
           // Note times are in beats, not seconds: eight half-beat steps fill the 4 beats given to
           // Loop, about 1.7 s at 140 bpm. Kicks fall on the whole beats and claps halfway between
           // them.
           const float at = 0.5f * static_cast<float>(i);
           lead.notes.push_back({at, 0.45f, riff[i], 0.9f});
           if (i % 2 == 0)
             kick.notes.push_back({at, 0.5f, 36.f});
           else
             clap.notes.push_back({at, 0.5f, 0.f});
         }
         Buffer b = Loop(140.f, 4, {kick, clap, lead});
         // This riff is an effect, not a Song, so Make will level it and fade its edges once more.
         b.FadeEdges(0.05f);
         return b;
       }},
      {"fence",
       [] {
         Buffer b = Thump(300.f, 160.f, 0.1f, 0.5f);
         b.Mix(Thump(240.f, 130.f, 0.1f, 0.45f), 0.05f);
         b.Mix(Crunch(37, 3, 2200.f, 0.03f, 0.3f), 0.f);
         return b;
       }},
  };
  return recipes;
}

// A music loop: its tracks, rendered a few notes at a time when made ahead, then brought to its level.
struct Song {
  float bpm;
  // Loop length in beats; 16 beats at 120 bpm last 8 seconds. The notes of the songs below start
  // inside this range.
  int beats;
  // Each note gives its start and length in beats, then its pitch as a MIDI number and, where
  // given, its strength.
  std::vector<Track> tracks;
  // Level handed to Normalize after rendering, so each song can sit at its own loudness, where
  // effects share 0.8.
  float peak;
};

// The songs by name, as functions that write out a fresh set of tracks at each call. That lets the
// caller move the tracks into a renderer without spoiling the table.
const std::vector<std::pair<std::string, std::function<Song()>>>& Songs() {
  static const std::vector<std::pair<std::string, std::function<Song()>>> songs = {
      // Music: 120 bpm in C major for the run, slower for the gym, driving for rage, a pulse for wrestling.
      {"music_game",
       [] {
         std::vector<Track> t;
         Track kick{instruments::Kick(), {}, 0.8f}, hat{instruments::HiHat(), {}, 0.7f},
             snare{instruments::Snare(), {}, 0.6f};
         Track bass{instruments::Bass(), {}, 0.8f}, lead{instruments::Pluck(), {}, 0.6f};
         const float roots[4] = {48.f, 45.f, 41.f, 43.f};  // C Am F G
         for (int b = 0; b < 16; ++b) {
           kick.notes.push_back({static_cast<float>(b), 0.5f, 36.f});
           if (b % 2 == 1) snare.notes.push_back({static_cast<float>(b), 0.5f, 38.f});
           hat.notes.push_back({b + 0.5f, 0.25f, 42.f});
           // Integer division holds each chord for four beats: b = 6 gives index 1, the A at 45.
           // The bass plays the root on the beat and its octave on the half beat.
           const float root = roots[b / 4];
           bass.notes.push_back({static_cast<float>(b), 0.45f, root});
           bass.notes.push_back({b + 0.5f, 0.45f, root + 12.f});
         }
         // One note a beat, in groups of four that spell the chord then sounding in roots.
         // Reordering the roots means reordering these groups as well.
         const float melody[16] = {72, 76, 79, 76, 69, 72, 76, 72, 65, 69, 72, 69, 67, 71, 74, 79};
         for (int i = 0; i < 16; ++i) lead.notes.push_back({static_cast<float>(i), 0.5f, melody[i], 0.8f});
         // The tracks are copied at this point, so every note has to be pushed before it.
         t = {kick, hat, snare, bass, lead};
         return Song{120.f, 16, t, 0.7f};
       }},
      {"music_room",
       [] {
         Track pad{instruments::Pad(), {}, 0.8f}, pluck{instruments::Pluck(), {}, 0.5f},
             kick{instruments::Kick(), {}, 0.4f};
         const float chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
         for (int c = 0; c < 4; ++c) {
           for (float m : chords[c]) pad.notes.push_back({c * 4.f, 4.f, m, 0.7f});
           // Walks up the triad an octave above the pad; s % 3 brings the fourth beat back to the
           // chord's first note. For c = 1 that is 69, 72, 76, 69 on beats 4 to 7.
           for (int s = 0; s < 4; ++s)
             pluck.notes.push_back({c * 4.f + static_cast<float>(s), 0.5f, chords[c][s % 3] + 12.f, 0.6f});
           kick.notes.push_back({c * 4.f, 1.f, 36.f});
           kick.notes.push_back({c * 4.f + 2.f, 1.f, 36.f});
         }
         return Song{96.f, 16, {pad, pluck, kick}, 0.6f};
       }},
      {"music_rush",
       [] {
         Track kick{instruments::Kick(), {}, 0.9f}, hat{instruments::HiHat(), {}, 0.8f},
             bass{instruments::Bass(), {}, 0.9f}, lead{instruments::Lead(), {}, 0.5f};
         // Counts half beats: 32 of them make the 16 beats of the loop. The kick takes the even
         // ones, and the hat follows a quarter beat after each.
         for (int s = 0; s < 32; ++s) {
           const float at = static_cast<float>(s) * 0.5f;
           if (s % 2 == 0) kick.notes.push_back({at, 0.5f, 36.f});
           hat.notes.push_back({at + 0.25f, 0.2f, 42.f});
           // Eight half beats are four beats, so the bass alternates 48 for four beats with 43 for
           // the next four.
           bass.notes.push_back({at, 0.4f, (s / 8) % 2 ? 43.f : 48.f});
         }
         const float riff[8] = {72, 72, 75, 72, 77, 75, 72, 70};
         // The riff has eight notes and the loop sixteen beats, so the index wraps and the riff
         // plays twice.
         for (int i = 0; i < 16; ++i) lead.notes.push_back({static_cast<float>(i), 0.45f, riff[i % 8], 0.8f});
         return Song{140.f, 16, {kick, hat, bass, lead}, 0.75f};
       }},
      {"music_wrestling",
       [] {
         Track kick{instruments::Kick(), {}, 0.9f}, bass{instruments::Bass(), {}, 0.8f},
             hat{instruments::HiHat(), {}, 0.5f};
         for (int b = 0; b < 8; ++b) {
           kick.notes.push_back({static_cast<float>(b), 0.5f, 36.f});
           // A softer second kick just before the next beat, at strength 0.6, gives the pulse its
           // heartbeat limp.
           kick.notes.push_back({b + 0.75f, 0.25f, 36.f, 0.6f});
           // Four bass notes to a beat. On beats 3 and 7 they rise a semitone, from 43 to 44,
           // which builds tension before the pattern starts again.
           for (int s = 0; s < 4; ++s)
             bass.notes.push_back({b + 0.25f * static_cast<float>(s), 0.2f, b % 4 == 3 ? 44.f : 43.f, 0.8f});
           hat.notes.push_back({b + 0.5f, 0.2f, 42.f});
         }
         return Song{110.f, 8, {kick, bass, hat}, 0.7f};
       }},
  };
  return songs;
}

// Null means the name is not a song, and callers then treat it as an effect. The pointer leads
// into a static table that is not changed after it is built, so it stays valid.
const std::function<Song()>* SongOf(std::string_view name) {
  for (auto& [n, song] : Songs())
    if (n == name) return &song;
  return nullptr;
}

// Takes the buffer by value and moves its samples into the clip; callers pass it with std::move to
// avoid copying the audio.
engine::AudioClipPtr ClipOf(std::string_view name, Buffer b) {
  return std::make_shared<engine::AudioClip>(std::string(name), kRate, std::move(b.samples));
}
}  // namespace

SoundBank& SoundBank::Instance() {
  static SoundBank bank;
  return bank;
}

// Reads only the names, so asking for the list renders nothing.
const std::vector<std::string>& SoundBank::EffectNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (auto& [name, r] : Recipes()) n.push_back(name);
    return n;
  }();
  return names;
}

const std::vector<std::string>& SoundBank::MusicNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (auto& [name, song] : Songs()) n.push_back(name);
    return n;
  }();
  return names;
}

// Renders from scratch at each call and leaves the cache alone; storing the clip is up to Get.
// Songs are looked up first, so a name present in both tables would give the song. An unknown name
// returns null without a log line.
engine::AudioClipPtr SoundBank::Make(std::string_view name) {
  if (const auto* song = SongOf(name)) {
    Song sg = (*song)();
    // Loops keep their exact seam: a level, no edge fades.
    Buffer b = LoopRender(sg.bpm, sg.beats, std::move(sg.tracks)).Take();
    b.Normalize(sg.peak);
    return ClipOf(name, std::move(b));
  }
  for (auto& [n, recipe] : Recipes()) {
    if (n != name) continue;
    Buffer b = recipe();
    // Effects get edge fades and a common level.
    b.Normalize(0.8f);
    b.FadeEdges();
    return ClipOf(name, std::move(b));
  }
  return nullptr;
}

// Goes through Get, so clips already made are kept and half-made songs are completed. Pitched
// copies are not included.
void SoundBank::BuildAll() {
  for (const auto* names : {&EffectNames(), &MusicNames()})
    for (const std::string& name : *names) Get(name);
}

// Returns true when there is nothing left to do for the name, false while a song still has notes
// to render. Only songs are sliced: an effect is made whole in one call whatever `notes` says. An
// unknown name also returns true, after Get has logged it, so a caller that repeats until true
// does not loop forever.
bool SoundBank::Prepare(std::string_view name, std::size_t notes) {
  if (clips_.find(name) != clips_.end()) return true;
  const auto* song = SongOf(name);
  if (!song) {
    Get(name);
    return true;
  }
  // The half-rendered song lives in this map between calls, so each call resumes where the last
  // one stopped.
  auto it = songsInProgress_.find(name);
  if (it == songsInProgress_.end()) {
    Song sg = (*song)();
    it = songsInProgress_.emplace(std::string(name), SongInProgress{LoopRender(sg.bpm, sg.beats, std::move(sg.tracks)), sg.peak}).first;
  }
  if (!it->second.render.Step(notes)) return false;
  Buffer b = it->second.render.Take();
  // The same finish as in Make: level only, no fades. The two must stay alike, or a song would
  // sound different depending on which path made it.
  b.Normalize(it->second.peak);
  // The clip is stored before the progress entry goes and before true is returned, because Get
  // looks it up straight after a successful Prepare.
  clips_.emplace(std::string(name), ClipOf(name, std::move(b)));
  songsInProgress_.erase(it);
  return true;
}

// Zero semitones is the plain clip itself, not a copy. Other shifts are resampled once and cached
// beside the originals.
engine::AudioClipPtr SoundBank::GetPitched(std::string_view name, int semitones) {
  if (semitones == 0) return Get(name);
  // to_string writes the minus sign but no plus, so the plus is added by hand: "coin+1" and
  // "coin-1".
  const std::string pitchedName = std::string(name) + (semitones > 0 ? "+" : "") + std::to_string(semitones);
  if (auto it = clips_.find(pitchedName); it != clips_.end()) return it->second;
  engine::AudioClipPtr base = Get(name);
  // Get has already logged the unknown name, and no entry is cached for it.
  if (!base) return nullptr;
  // Resampled, so the copy is shorter when higher, like a sped-up tape.
  const double ratio = std::pow(2.0, semitones / 12.0);
  const auto& in = base->Samples();
  // 1000 samples become 500 at +12, 943 at +1 and 2000 at -12.
  std::vector<float> out(static_cast<std::size_t>(static_cast<double>(in.size()) / ratio));
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Position in the source for output sample i, split into a whole index and a fraction to blend
    // two neighbours. At +1, i = 3 lands on 3.178, which is in[3] plus 0.178 of the way to in[4].
    const double at = static_cast<double>(i) * ratio;
    const std::size_t j = static_cast<std::size_t>(at);
    const float f = static_cast<float>(at - static_cast<double>(j));
    // Both indices are held at the last sample. At -12 with 1000 samples, i = 1999 gives 999.5,
    // whose right neighbour would be index 1000, one past the end.
    const float a = in[std::min(j, in.size() - 1)], b = in[std::min(j + 1, in.size() - 1)];
    out[i] = a + (b - a) * f;
  }
  // The sample rate stays that of the base clip; playing fewer samples at the same rate is what
  // raises the pitch.
  auto clip = std::make_shared<engine::AudioClip>(pitchedName, base->SampleRate(), std::move(out));
  clips_.emplace(pitchedName, clip);
  return clip;
}

// For a song in progress the size_t made from -1 is the largest possible note budget, so one
// Prepare call finishes it. Prepare in turn calls Get only for names that are not songs, and only
// songs enter songsInProgress_, so the two cannot call each other endlessly.
engine::AudioClipPtr SoundBank::Get(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  // A song made ahead in slices is finished, not started over.
  if (songsInProgress_.count(name) && Prepare(name, static_cast<std::size_t>(-1))) return clips_.find(name)->second;
  auto clip = Make(name);
  // A failed lookup is not cached, so each further request for the same unknown name logs again
  // and returns null.
  if (!clip) {
    std::string known;
    for (auto& [n, r] : Recipes()) known += (known.empty() ? "" : ", ") + n;
    engine::Log::Error("SoundBank: no sound named '" + std::string(name) + "'; known sounds: " + known);
    return nullptr;
  }
  clips_.emplace(std::string(name), clip);
  return clip;
}

}  // namespace content
