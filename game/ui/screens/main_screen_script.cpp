#include "game/ui/screens/main_screen_script.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/app/script.h"
#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/framework/gui_screen_manager.h"
#include "game/ui/screens/main_screen.h"

namespace game {
namespace {

// Only what tells a widget apart: texts, partial fills and buttons, by path under the root.
void CollectWidgets(engine::GameObject& obj, const std::string& path, nlohmann::json& out) {
  if (!obj.ActiveInHierarchy()) return;
  nlohmann::json w;
  if (auto* text = obj.GetComponent<engine::ui::Text>(); text && !text->String().empty()) w["text"] = text->String();
  if (auto* image = obj.GetComponent<engine::ui::Image>(); image && image->Type() == engine::ui::ImageType::Filled)
    w["fill"] = image->FillAmount();
  if (auto* button = obj.GetComponent<engine::ui::Button>()) w["interactable"] = button->Interactable();
  if (!w.empty()) {
    w["path"] = path;
    const float scale = obj.transform()->LocalScale().x;
    if (scale != 1.f) w["scale"] = scale;
    out.push_back(std::move(w));
  }
  for (const auto& child : obj.Children()) CollectWidgets(*child, path + "/" + child->Name(), out);
}

}  // namespace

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
}

}  // namespace game
