#pragma once
// A person's limits laid over the bot: how far up the road they look, how long they take to act
// on what they see, how fast and how exactly the thumb gets there, how often a tool bubble is
// misread and how fast they tap. Profiles are a table in assets/autoplay/humans.json. The model
// draws from a generator of its own, so the game's shared draws (and so the roads) stay as they
// are, and one seed gives one run.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/road_plan.h"

namespace engine {
class JsonReader;
}

namespace app::autoplay {

struct HumanProfile {
  float sight = 90.f;         // road units ahead the player takes in
  double reactionMin = 0.0;   // seconds from seeing a change to starting to act on it
  double reactionMax = 0.0;
  float fingerSpeed = 2400.f;  // reference pixels per second the thumb travels at most
  float fingerLag = 0.f;       // seconds: the thumb closes this share of its way in a time constant
  float deadZone = 0.f;        // reference pixels of error the thumb leaves alone
  float scatter = 0.f;        // road units: spread of where the thumb actually aims (one sigma)
  float correction = 0.f;     // seconds: the eye takes the aim error out of a held aim at this rate; 0 never
  float misread = 0.f;        // chance a set of tool bubbles is read the wrong way round
  double tapRate = 7.7;       // taps per second in a finale
  double tapJitter = 0.f;     // spread of a tap gap, as a share of the gap
  double screenDelay = 0.8;   // seconds to read a screen before pressing its button
  void Read(engine::JsonReader& r);
};

// The profile called `name` from the table, or nothing with `error` saying why (an unknown name
// lists the known ones). Bad values in a profile are warned about and keep the default.
std::optional<HumanProfile> LoadHumanProfile(const std::string& name, std::string& error);
// From a table text, for tests and for LoadHumanProfile.
std::optional<HumanProfile> HumanProfileFromText(const std::string& text, const std::string& name, std::string& error);

// A small generator of the model's own: splitmix64, same draws everywhere.
class HumanDice {
 public:
  explicit HumanDice(std::uint64_t seed) : state_(seed ^ 0x6A09E667F3BCC909ull) {}
  std::uint64_t Next();
  double Uniform();  // [0, 1)
  double Normal();   // mean 0, sigma 1
 private:
  std::uint64_t state_;
};

class HumanModel {
 public:
  HumanModel(const HumanProfile& profile, std::uint64_t seed) : profile_(profile), dice_(seed) {}
  const HumanProfile& Profile() const { return profile_; }

  // What the player makes of the road: only as far as they look, tool bubbles perhaps swapped.
  void See(RoadView& view);
  // Where the thumb aims at `now` when the perfect plan says `planned` along `path`. A plan that
  // takes another way past what the player already saw is a new decision: taken up one
  // reaction later, with a fresh aim error, the old aim holding meanwhile. Going on along the
  // way already decided (from the key to its door) needs no new reaction.
  float Aim(double now, float planned, const std::vector<PathStep>& path);
  // A plan of one step: every jump of more than a lane is a new decision.
  float Aim(double now, float planned) { return Aim(now, planned, {{0.f, planned}}); }
  // The most the thumb moves in one frame of `dt` seconds, reference pixels.
  int MaxDrag(float dt) const;
  // The thumb's move this frame toward a point `want` reference pixels away.
  int Drag(float want, float dt) const;
  // Seconds until the next tap in a finale.
  double NextTapGap();
  // Forgets aims and readings: a new attempt starts.
  void Reset();

  // For tests: the reaction delays and aim errors drawn so far.
  struct Decision {
    double seenAt;
    double actAt;
    float planned;
    float aim;
  };
  const std::deque<Decision>& Decisions() const { return decisions_; }

 private:
  HumanProfile profile_;
  HumanDice dice_;
  struct Pending {
    Decision decision;
    std::vector<PathStep> path;
    float error = 0.f;
  };
  std::optional<Pending> pending_;
  std::deque<Decision> decisions_;  // the last few, for tests
  std::vector<PathStep> committed_;  // the way the player has decided on
  bool decided_ = false;
  float error_ = 0.f;  // the aim error of that decision, corrected by eye as it holds
  double lastAim_ = -1.0;
  float aim_ = 0.f;
  std::map<int, bool> misread_;  // by obstacle group: decided once, at first sight
};

}  // namespace app::autoplay
