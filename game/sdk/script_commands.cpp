#include "game/sdk/script_commands.h"

#include "engine/app/script.h"
#include "engine/core/trace.h"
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
