/*
 * Supplies the sample records and the warning collector shared by the JSON reader and writer
 * tests. Config pulls in the others, so one Read or Write call passes through scalars, lists,
 * maps, enums and nested records. Equality is memberwise throughout, which lets tests compare
 * whole records.
 */
#pragma once
// Records shaped like the game's: a config with every supported member type, missions, heroes.
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/json/json_reader.h"
#include "engine/json/json_writer.h"

namespace engine::test {

// The values have a gap between 1 and 5, so a number such as 3 lies inside the range and still
// names no hero.
enum class Hero { Player_1_1 = 0, Player_1_2 = 1, Player_2_1 = 5 };
inline constexpr EnumName<Hero> kHeroNames[] = {
    {Hero::Player_1_1, "Player_1_1"}, {Hero::Player_1_2, "Player_1_2"}, {Hero::Player_2_1, "Player_2_1"}};
// The argument is unnamed because only its type matters: it selects this table for Hero.
constexpr std::span<const EnumName<Hero>> JsonEnumNames(Hero) { return kHeroNames; }

struct Mission {
  int Type = 0;
  int difficulty = 0;
  int CurrentValue = 0;
  // A non-zero default makes a member that kept its default distinguishable from one that was
  // zeroed.
  int NeedValue = 10;
  void Read(JsonReader& r) {
    r.Read("Type", Type);
    r.Read("difficulty", difficulty);
    r.Read("CurrentValue", CurrentValue);
    r.Read("NeedValue", NeedValue);
  }
  void Write(JsonWriter& w) const {
    w.Write("Type", Type);
    w.Write("difficulty", difficulty);
    w.Write("CurrentValue", CurrentValue);
    w.Write("NeedValue", NeedValue);
  }
  bool operator==(const Mission&) const = default;
};

// A record read and written through free functions instead of members.
struct Vec2 {
  float x = 0.f;
  float y = 0.f;
  bool operator==(const Vec2&) const = default;
};
// Reads into the existing object, so a member missing from the JSON keeps the value it had before.
inline void ReadJson(JsonReader& r, Vec2& v) {
  r.Read("x", v.x);
  r.Read("y", v.y);
}
inline void WriteJson(JsonWriter& w, const Vec2& v) {
  w.Write("x", v.x);
  w.Write("y", v.y);
}

// The defaults are mostly non-empty, so tests can see whether a read replaced them or left them. A
// new member has to be added to both Read and Write to survive a round trip.
struct Config {
  int speed = 10;
  unsigned count = 3;
  float scale = 1.5f;
  double ratio = 0.25;
  bool enabled = true;
  std::string name = "def";
  std::vector<int> items{1, 2};
  std::map<std::string, float> weights{{"a", 1.f}};
  std::map<Hero, int> progress{{Hero::Player_1_1, 100}};
  std::map<Hero, bool> isOpen;
  std::vector<Hero> unlocked{Hero::Player_1_1};
  Hero current = Hero::Player_1_1;
  Mission mission;
  std::vector<Mission> missions;
  Vec2 offset{1.f, 2.f};

  // The order of these calls decides the order of the warnings that tests compare.
  void Read(JsonReader& r) {
    r.Read("speed", speed);
    r.Read("count", count);
    r.Read("scale", scale);
    r.Read("ratio", ratio);
    r.Read("enabled", enabled);
    r.Read("name", name);
    r.Read("items", items);
    r.Read("weights", weights);
    r.Read("progress", progress);
    r.Read("isOpen", isOpen);
    r.Read("unlocked", unlocked);
    r.Read("current", current);
    r.Read("mission", mission);
    r.Read("missions", missions);
    r.Read("offset", offset);
  }
  void Write(JsonWriter& w) const {
    w.Write("speed", speed);
    w.Write("count", count);
    w.Write("scale", scale);
    w.Write("ratio", ratio);
    w.Write("enabled", enabled);
    w.Write("name", name);
    w.Write("items", items);
    w.Write("weights", weights);
    w.Write("progress", progress);
    w.Write("isOpen", isOpen);
    w.Write("unlocked", unlocked);
    w.Write("current", current);
    w.Write("mission", mission);
    w.Write("missions", missions);
    w.Write("offset", offset);
  }
  bool operator==(const Config&) const = default;
};

// Every warning logged while alive.
class WarningSpy {
 public:
  // The handler writes to lines through this, so the spy must stay at its address while
  // subscribed.
  WarningSpy()
      : sub_(Log::OnMessage.Subscribe([this](const std::string& m, const std::string&, LogType t) {
          if (t == LogType::Warning) lines.push_back(m);
        })) {}
  std::vector<std::string> lines;

 private:
  // Declared after lines, so it is constructed later and destroyed earlier than the vector its
  // handler fills.
  Subscription sub_;
};

}  // namespace engine::test
