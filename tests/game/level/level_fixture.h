#pragma once
// A small track template whose layouts name their finales, for the level-flow tests.
#include <string>
#include <vector>

#include "engine/scene/prefab.h"
#include "engine/track/track_generator.h"
#include "engine/track/track_template.h"
#include "tests/game/game_fixture.h"

namespace level_testing {

using LevelTest = game_testing::GameTest;

// Layouts "<name>_0".."<name>_<n-1>": Start, Run (two pieces), Finish, then the finales given,
// disabled until a level asks for one.
inline engine::TrackTemplate SmallTemplate(const std::string& name, int layouts,
                                           std::vector<std::string> finales = {"Walls", "Armwrestling"}) {
  auto piece = [](const std::string& n) {
    return engine::TrackSegmentTemplate{engine::Prefab(n, [](engine::GameObject&) {}), {20.f, 0.f, 0.f}, true};
  };
  engine::TrackTemplate tpl{name, {}};
  for (int i = 0; i < layouts; ++i) {
    engine::TrackLayout l{name + "_" + std::to_string(i), {}};
    l.sequences.push_back({"Start", true, {piece("Start")}, 0});
    l.sequences.push_back({"Run", true, {piece("Run"), piece("Run")}, 0});
    l.sequences.push_back({"Finish", true, {piece("Finish")}, 0});
    for (const auto& f : finales) l.sequences.push_back({f, false, {piece(f)}, 0});
    tpl.layouts.push_back(std::move(l));
  }
  return tpl;
}

inline engine::Prefab GeneratorPrefab(const std::string& name, int layouts = 4) {
  return engine::Prefab(name, [name, layouts](engine::GameObject& root) {
    root.AddComponent<engine::TrackGenerator>(SmallTemplate(name, layouts));
  });
}

}  // namespace level_testing
