/*
 * Builds the exit confirmation: a dimming panel over the whole canvas with a window, a stay
 * button, a quit button and an empty slot for the mini video. The buttons reach the popup through
 * a weak handle, and the finished panel is handed to GemsCollect and then hidden.
 */
#include "content/ui/exit_game_panel.h"

#include "content/ui/settings_widgets.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/hud/gems_collect.h"

namespace content {
using namespace dialog;

// Call it after the canvas's other children exist, or later ones will lie over the dialog, and
// after GemsCollect is in place, since the search for it runs once.
game::ExitGamePopup* BuildExitGamePanel(engine::GameObject& canvasRoot) {
  RegisterSprites();
  auto* panel = GameObject::Create("ExitGamePanel", &canvasRoot);
  panel->AddComponent<RectTransform>()->Stretch();
  // Dims and swallows every tap below the dialog.
  AddImage(panel->GetComponent<RectTransform>(), "White", {33.f / 255.f, 33.f / 255.f, 33.f / 255.f, 0.85f}, true);
  auto* exit = panel->AddComponent<game::ExitGamePopup>();
  engine::ObjectRef<game::ExitGamePopup> ref(exit);

  auto* window = Element("Window", panel, Anchor::MiddleCenter, {0.f, 60.f}, {860.f, 760.f});
  AddImage(window, "Panel", kPanel, true);
  Label(window->gameObject(), "Title", Anchor::UpperCenter, {0.f, -100.f}, {760.f, 110.f}, "确定要退出游戏吗？", 60.f,
        kWhite, true, "exit_title");
  Pill(window->gameObject(), "Stay", Anchor::LowerCenter, {-200.f, 90.f}, {360.f, 120.f}, kGreen, "继续游戏",
       "exit_stay", [ref] {
         if (auto* e = ref.Get()) e->ClosePanel();
       });
  Pill(window->gameObject(), "Quit", Anchor::LowerCenter, {200.f, 90.f}, {360.f, 120.f}, kRed, "退出", "exit_quit",
       [ref] {
         if (auto* e = ref.Get()) e->ExitGame();
       });
  exit->mini_video = Element("MiniVideo", window->gameObject(), Anchor::MiddleCenter, {0.f, 20.f}, {600.f, 300.f});

  // Without a GemsCollect the panel is still built and returned, but nothing here links it to the
  // HUD.
  if (auto* gems = canvasRoot.GetComponentInChildren<game::GemsCollect>(true)) gems->ExitGamePanel = panel;
  panel->SetActive(false);
  return exit;
}

}  // namespace content
