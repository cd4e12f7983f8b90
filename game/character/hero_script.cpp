#include "game/character/hero_script.h"


#include "engine/app/script.h"
#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/player_controller.h"

namespace game {

nlohmann::json DumpHero() {
  PlayerController* pc = PlayerController::Instance();
  PlayersCharacter* hero = pc ? pc->CurrentCharacter() : nullptr;
  if (!hero) return {{"present", false}};
  const glm::vec3 p = hero->transform()->Position();
  const glm::vec2 offset = hero->GetPlayerOffset();
  const glm::vec3 s = hero->transform()->LocalScale();
  float muscle = 0.f;
  if (hero->scaleRoot) muscle = hero->scaleRoot->GetTransform().LocalScale().x;
  return {{"present", true},
          {"position", {p.x, p.y, p.z}},
          {"offset", {offset.x, offset.y}},
          {"speed", hero->FollowSpeed()},
          {"state", Name(hero->CurrentPlayerState())},
          {"rage", hero->IsRageActive()},
          {"progressShown", hero->PrevProgress()},
          {"scale", s.x},
          {"muscleScale", muscle},
          {"yaw", hero->NextYRotate()}};
}

void RegisterHeroScriptCommands() {
  using engine::ScriptCommands;
  // "dump" is shared: keep whatever was registered before and hand it every other subject.
  // Registering again is harmless and restores "dump hero" if another system replaced the verb.
  ScriptCommands::Command previous;
  if (const ScriptCommands::Command* old = ScriptCommands::Find("dump")) {
    if (old->validate && !old->validate({"hero"})) return;
    previous = *old;
  }
  const std::string usage = previous.usage.empty() ? "dump hero" : previous.usage + " | dump hero";
  ScriptCommands::Register(
      "dump", usage,
      [previous](const std::vector<std::string>& args) -> std::optional<std::string> {
        if (args.size() == 1 && args[0] == "hero") return std::nullopt;
        if (previous.validate) return previous.validate(args);
        return std::string("expected 'dump hero'");
      },
      [previous](const std::vector<std::string>& args) {
        if (args.size() == 1 && args[0] == "hero") {
          engine::Trace::Emit("hero", DumpHero());
        } else if (previous.run) {
          previous.run(args);
        }
      });
}

}  // namespace game
