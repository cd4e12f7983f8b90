/*
 * Turns the live UI into JSON for the trace and lets a script open popups and screens by name.
 * DumpScreen starts at the screen manager's current screen, and CollectWidgets walks down from its
 * root object, appending to one flat array. The two verbs share a pattern: a first function checks
 * the argument and returns an error text or nothing, and a second one acts. Both resolve the name
 * through the same lookup, so whatever passes the check also resolves when the verb runs.
 */
#include "game/ui/screens/main_screen_script.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/script.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/framework/gui_screen_manager.h"
#include "game/ui/popups/chest_popup.h"
#include "game/ui/screens/main_screen.h"

namespace game {
namespace {

// Only what tells a widget apart: texts, partial fills and buttons, by path under the root.
void CollectWidgets(engine::GameObject& obj, const std::string& path, nlohmann::json& out) {
  // An inactive object ends the walk here, so its whole subtree is left out of the dump.
  if (!obj.ActiveInHierarchy()) return;
  nlohmann::json w;
  if (auto* text = obj.GetComponent<engine::ui::Text>(); text && !text->String().empty()) w["text"] = text->String();
  if (auto* image = obj.GetComponent<engine::ui::Image>(); image && image->Type() == engine::ui::ImageType::Filled)
    w["fill"] = image->FillAmount();
  if (auto* button = obj.GetComponent<engine::ui::Button>()) w["interactable"] = button->Interactable();
  // Scale is added only to an entry that already has a text, fill or button state, so a scaled but
  // otherwise plain container stays out. Its children are still visited, and a parent's entry
  // comes before theirs.
  if (!w.empty()) {
    w["path"] = path;
    const float scale = obj.transform()->LocalScale().x;
    if (scale != 1.f) w["scale"] = scale;
    out.push_back(std::move(w));
  }
  for (const auto& child : obj.Children()) CollectWidgets(*child, path + "/" + child->Name(), out);
}

// Names to ids, for the verbs that open a screen or a popup by name.
std::optional<PopupId> PopupByName(const std::string& name) {
  // The scan starts at 1, so the name of id 0 is refused like an unknown one. ExitGame is the last
  // id tried, which makes the loop depend on the enum's order.
  for (int i = 1; i <= static_cast<int>(PopupId::ExitGame); ++i)
    if (PopupIdName(static_cast<PopupId>(i)) == name) return static_cast<PopupId>(i);
  return std::nullopt;
}

// Tries the values 0 to 31 and returns the first whose name matches exactly.
std::optional<ScreenId> ScreenByName(const std::string& name) {
  for (int i = 0; i < 32; ++i)
    if (ScreenIdName(static_cast<ScreenId>(i)) == name) return static_cast<ScreenId>(i);
  return std::nullopt;
}

}  // namespace

// Works without managers too: with no current screen "widgets" is an empty array, and with no
// popup up "popup" is "None". "face" appears only while the current screen is a MainScreen.
nlohmann::json DumpScreen() {
  nlohmann::json out = {{"screen", ScreenIdName(GUIScreenManager::CurrentScreenId)}};
  auto* screens = GUIScreenManager::Instance();
  GUIScreen* current = screens ? screens->CurrentScreen() : nullptr;
  if (auto* main = dynamic_cast<MainScreen*>(current)) out["face"] = main->Face();
  nlohmann::json widgets = nlohmann::json::array();
  if (current) CollectWidgets(*current->gameObject(), current->gameObject()->Name(), widgets);
  out["widgets"] = std::move(widgets);
  auto* popups = GUIPopupManager::Instance();
  GUIPopup* popup = popups ? popups->CurrentPopup() : nullptr;
  out["popup"] = popup ? PopupIdName(popup->Id()) : "None";
  return out;
}

void RegisterMainScreenScriptCommands() {
  engine::ScriptCommands::BindDump("screen",
                                   [](const std::vector<std::string>&) { engine::Trace::Emit("screen", DumpScreen()); });
  // Tours and screenshots reach a screen or popup that play reaches only by luck (a rate-us
  // prompt, three keys, a lost bout) by naming it.
  engine::ScriptCommands::Register(
      "popup", "popup <name>  (Settings, HeroesPopup, RateUs, Chests, Rank, Missions)",
      [](const std::vector<std::string>& a) -> std::optional<std::string> {
        // The action below dereferences the lookup without testing it, so it relies on this check
        // having passed.
        if (a.size() == 1 && PopupByName(a[0])) return std::nullopt;
        return "expected 'popup <name>' with a popup id such as RateUs or Chests";
      },
      [](const std::vector<std::string>& a) {
        GUIPopupManager* popups = GUIPopupManager::Instance();
        if (!popups) {
          engine::Log::Warning("script: popup " + a[0] + ": this scene has no popups; skipped");
          return;
        }
        std::shared_ptr<PopupArgs> args;
        // Chests is given a default-constructed argument object; every other popup gets a null
        // one.
        if (*PopupByName(a[0]) == PopupId::Chests) args = std::make_shared<ChestPopupArgs>();
        popups->ShowPopupWithId(*PopupByName(a[0]), std::move(args));
      });
  engine::ScriptCommands::Register(
      "screen", "screen <name>  (Main, Congrat, Failed, Armwrestling, ArmwrestlingRevive, Bonus, Boss)",
      [](const std::vector<std::string>& a) -> std::optional<std::string> {
        if (a.size() == 1 && ScreenByName(a[0])) return std::nullopt;
        return "expected 'screen <name>' with a screen id such as Failed or Boss";
      },
      [](const std::vector<std::string>& a) {
        GUIScreenManager* screens = GUIScreenManager::Instance();
        if (!screens) {
          engine::Log::Warning("script: screen " + a[0] + ": this scene has no screens; skipped");
          return;
        }
        screens->ShowScreenWithId(*ScreenByName(a[0]));
      });
}

}  // namespace game
