#include "game/sdk/script_commands.h"

#include <cmath>

#include "engine/app/script.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "game/player_data/game_constants.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/sdk/channel_sdk.h"

namespace game {

void RegisterScriptCommands() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // Every subject the game can dump, known before a script is checked; the systems that serve
  // them bind their handlers when they are built.
  for (const char* subject : {"screen", "hero", "level", "routines", "counts"})
    engine::ScriptCommands::DeclareDump(subject);
  // What the rewarded flows pay into, read from the store so it answers in any scene.
  engine::ScriptCommands::BindDump("wallet", [](const std::vector<std::string>&) {
    nlohmann::json fitUp = {Get(Keys::FitUpLevel0), Get(Keys::FitUpLevel1), Get(Keys::FitUpLevel2)};
    engine::Trace::Emit("wallet", {{"coins", Get(Keys::CoinsAmount)},
                                   {"keys", Get(Keys::KeysAmount)},
                                   {"level", Get(Keys::CurrentPlayerLevel)},
                                   {"fitUp", std::move(fitUp)}});
  });
  // The chest room opens only with a full key count, which play gathers over several levels.
  static const char* kKeysUsage = "keys <0..3>";
  engine::ScriptCommands::Register(
      "keys", kKeysUsage,
      [](const std::vector<std::string>& args) -> std::optional<std::string> {
        const auto n = args.size() == 1 ? engine::ScriptCommands::Number(args[0]) : std::nullopt;
        if (!n || *n < 0 || *n > GameConstants::kMaxKeys || *n != std::floor(*n))
          return std::string("expected: ") + kKeysUsage;
        return std::nullopt;
      },
      [](const std::vector<std::string>& args) {
        const int keys = static_cast<int>(*engine::ScriptCommands::Number(args[0]));
        // Through the wallet when the scene has one, so the key slots on screen follow.
        if (PlayerManager* wallet = PlayerManager::Instance()) {
          wallet->SetTotalKeys(keys);
        } else {
          Set(Keys::KeysAmount, keys);
          engine::Prefs::Save();
        }
        engine::Trace::Emit("script_keys", {{"keys", keys}});
      });
  static const char* kUsage = "ad <placement|*> ready|never|fail|success";
  engine::ScriptCommands::Register(
      "ad", kUsage,
      [](const std::vector<std::string>& args) -> std::optional<std::string> {
        if (args.size() != 2) return std::string("expected: ") + kUsage;
        const std::string& mode = args[1];
        if (mode != "ready" && mode != "never" && mode != "fail" && mode != "success") {
          return "unknown advert mode '" + mode + "'; expected: " + kUsage;
        }
        return std::nullopt;
      },
      [](const std::vector<std::string>& args) {
        ADManager& ads = ADManager::Instance();
        const std::string& placement = args[0];
        const std::string& mode = args[1];
        if (mode == "ready") ads.SetReadiness(placement, AdPolicy::Readiness::Always);
        if (mode == "never") ads.SetReadiness(placement, AdPolicy::Readiness::Never);
        if (mode == "fail") ads.SetResult(placement, ADResult::Failed);
        if (mode == "success") ads.SetResult(placement, ADResult::Success);
        engine::Trace::Emit("script_ad", {{"placement", placement}, {"mode", mode}});
      });
}

}  // namespace game
