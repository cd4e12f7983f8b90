/*
 * Builds a JSON snapshot of the current hero and binds it to the "hero" subject of the dump
 * command, so a script can write it as a trace line.
 */
#include "game/character/hero_script.h"


#include "engine/app/script.h"
#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/player_controller.h"

namespace game {

nlohmann::json DumpHero() {
  PlayerController* pc = PlayerController::Instance();
  // The hero is looked up anew for each dump, since it can be replaced between two of them; no
  // controller and no hero give the same short answer.
  PlayersCharacter* hero = pc ? pc->CurrentCharacter() : nullptr;
  if (!hero) return {{"present", false}};
  const glm::vec3 p = hero->transform()->Position();
  const glm::vec2 offset = hero->GetPlayerOffset();
  const glm::vec3 s = hero->transform()->LocalScale();
  float muscle = 0.f;
  // Without a scaleRoot the dump still carries the muscleScale field, as 0.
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
  engine::ScriptCommands::BindDump("hero", [](const std::vector<std::string>&) { engine::Trace::Emit("hero", DumpHero()); });
}

}  // namespace game
