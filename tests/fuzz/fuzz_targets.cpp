/*
 * Adapts each reader to the single signature that Target holds and lists them in one table, which
 * Find searches by name. The entries throw away results and parse errors, because rejecting bad
 * input is a fine outcome and only a crash counts. A caller runs Prepare first, then picks a
 * target and calls it with as many inputs as it likes.
 */
#include "tests/fuzz/fuzz_targets.h"

#include <map>
#include <string>

#include "engine/animation/animation_clip.h"
#include "engine/app/script.h"
#include "engine/core/log.h"
#include "engine/json/json_reader.h"
#include "game/finales/wrestling_game.h"
#include "game/level/level_flow.h"
#include "game/progression/hero_catalog.h"
#include "game/progression/mission_manager.h"
#include "game/progression/rank_manager.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/language.h"
#include "game/sdk/trevik.h"

namespace fuzzing {
namespace {

void RemoteConfig(std::string_view input) {
  // This load goes first because the nested parses below take their text from the config it fills.
  game::Trevik::LoadRemoteConfigText(input);
  // The fields that carry JSON of their own are read where they are used; read them all here.
  const auto& config = game::Trevik::gameConfig();
  (void)game::ParseWorldData(config.worldData, "worldData");
  std::vector<game::WrestlingGame::DifficultyConfigs> wrestling;
  (void)engine::ReadJsonText(config.wrestlingConfig, "wrestlingConfig", wrestling);
  std::vector<game::RankPoints> rank;
  (void)engine::ReadJsonText(config.rankLevelPoints, "rankLevelPoints", rank);
}

void ChannelSettings(std::string_view input) { (void)game::ChannelSettings::FromText(input, "fuzz"); }

void Script(std::string_view input) { (void)engine::ParseScript(input, "fuzz.txt"); }

void WorldTable(std::string_view input) { (void)game::ParseWorldData(input, "fuzz"); }

void AnimationClip(std::string_view input) { (void)engine::ParseAnimationClip(input, "fuzz"); }

void Translations(std::string_view input) {
  std::map<std::string, std::string> table;
  // The line break step needs a table of messages, so input that does not parse as one ends here.
  if (!engine::ReadJsonText(input, "fuzz", table)) return;
  for (const auto& [key, message] : table) (void)game::Language::UnescapeLineBreaks(message);
}

// The same bytes go to three readers that expect different shapes, a list and two maps. Each call
// runs whatever the one before it returned.
void StoredValues(std::string_view input) {
  std::vector<game::MissionConfig> missions;
  (void)engine::ReadJsonText(input, "CurrentMissions", missions);
  std::map<game::PlayerCharType, float> progress;
  (void)engine::ReadJsonText(input, "WishProgress", progress);
  std::map<game::PlayerCharType, bool> open;
  (void)engine::ReadJsonText(input, "WishIsOpen", open);
}

}  // namespace

const std::vector<Target>& Targets() {
  // Built on the first call and kept until the process ends, so the reference and the pointers
  // from Find stay valid. The smoke test seeds its mutations from the name, so renaming a row
  // changes the inputs that row gets; it also picks the built-in text for "script" by name.
  static const std::vector<Target> targets = {
      {"remote_config", RemoteConfig, "config/remote-config.sample.json"},
      {"channel_settings", ChannelSettings, "config/channel.sample.json"},
      {"script", Script, ""},
      {"world_table", WorldTable, "level/world_table.json"},
      {"animation_clip", AnimationClip, "animations/Run.json"},
      {"translations", Translations, "i18n/en.json"},
      {"stored_values", StoredValues, ""},
  };
  return targets;
}

const Target* Find(std::string_view name) {
  for (const Target& t : Targets())
    if (name == t.name) return &t;
  // An unknown name gives null, which the caller has to check before running the target.
  return nullptr;
}

void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Log::SetEchoToStderr(false);
}

}  // namespace fuzzing
