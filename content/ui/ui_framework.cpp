/*
 * Creates the interface frame under the canvas and ties screens and popups to it. BuildUiFramework
 * has to run first: it makes the two layers, the backdrop and the managers, and records both
 * managers in lists that live as long as the program. RegisterScreen and RegisterPopup then climb
 * from their object to its layer to find the manager, copy the slide table into transitions, park
 * the widgets at their hidden positions and switch the object off.
 */
#include "content/ui/ui_framework.h"

#include <string>
#include <vector>

#include "content/ui/ui_transitions.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace content {
namespace {

engine::GameObject* MakeLayer(const char* name, engine::GameObject* parent) {
  auto* obj = engine::GameObject::Create(name, parent);
  obj->AddComponent<engine::ui::RectTransform>()->Stretch();
  return obj;
}

// Turns table rows into transitions bound to real widgets. A row whose path finds no widget, or
// one without a RectTransform, is logged and skipped, so the result can be shorter than the table
// and the other slides still work.
std::vector<game::ScreenItemTransition> BuildTransitions(const SlideTable& table, engine::GameObject& owner) {
  std::vector<game::ScreenItemTransition> out;
  for (const auto& slide : table.slides) {
    auto* widget = owner.Find(slide.path);
    auto* rect = widget ? widget->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!rect) {
      engine::Log::Warning("UI frame: " + owner.Path() + " has no widget with a RectTransform at '" + slide.path +
                           "'; that slide is left out");
      continue;
    }
    game::ScreenItemTransition t;
    t.transform = rect;
    t.easeConfig = slide.ease;
    t.startPosition = slide.hidden;
    t.endPosition = slide.shown;
    t.time = slide.time;
    t.usePunch = slide.usePunch;
    t.punch = slide.punch;
    t.punchTime = slide.punchTime;
    out.push_back(std::move(t));
  }
  return out;
}

// The managers of the frameworks built, so that each of the many screens and popups a scene
// registers finds its own at its layer instead of searching every screen built before it.
std::vector<engine::ObjectRef<game::GUIScreenManager>>& ScreenManagers() {
  // Holds weak entries: a manager may die with its scene while its entry stays here until
  // FrameworkAbove drops it.
  static std::vector<engine::ObjectRef<game::GUIScreenManager>> all;
  return all;
}
std::vector<engine::ObjectRef<game::GUIPopupManager>>& PopupManagers() {
  static std::vector<engine::ObjectRef<game::GUIPopupManager>> all;
  return all;
}
engine::GameObject* LayerOf(const game::GUIScreenManager& m) { return m.screensRoot.Get(); }
engine::GameObject* LayerOf(const game::GUIPopupManager& m) { return m.popupsRoot.Get(); }
// The pointer argument is never read; its type alone picks the list, which lets FrameworkAbove
// serve both kinds of manager.
auto& Registered(game::GUIScreenManager*) { return ScreenManagers(); }
auto& Registered(game::GUIPopupManager*) { return PopupManagers(); }

template <class Manager>
Manager* FrameworkAbove(engine::GameObject& obj, const char* what) {
  auto& known = Registered(static_cast<Manager*>(nullptr));
  // Has to come before the loops below, which dereference each entry without checking it.
  std::erase_if(known, [](const engine::ObjectRef<Manager>& m) { return !m; });
  // The usual case ends on the first step: a popup built directly under "Popups" has that layer as
  // its parent, which equals its manager's popupsRoot. Going upwards also accepts objects nested
  // deeper in the layer.
  for (auto* up = obj.Parent(); up; up = up->Parent())
    for (const auto& m : known)
      if (LayerOf(*m.Get()) == up) return m.Get();
  // Fallback for an object outside a listed layer. The nearest ancestor is tried first, so
  // something placed beside "Screens" still reaches the manager through their common "UIFramework"
  // parent.
  for (auto* up = obj.Parent(); up; up = up->Parent())
    if (auto* m = up->GetComponentInChildren<Manager>(true)) return m;
  engine::Log::Warning(std::string("UI frame: ") + what + " " + obj.Path() +
                       " is not under a root made by BuildUiFramework; build it under screensRoot/popupsRoot");
  return nullptr;
}

}  // namespace

UiFramework BuildUiFramework(engine::GameObject& canvasRoot) {
  UiFramework ui;
  auto* frame = engine::GameObject::Create("UIFramework", &canvasRoot);
  frame->AddComponent<engine::ui::RectTransform>()->Stretch();

  ui.screensRoot = MakeLayer("Screens", frame);
  // Created after "Screens" so that popups draw over the screens.
  ui.popupsRoot = MakeLayer("Popups", frame);
  // The backdrop is the popups root's first child, so every popup draws over it and taps on it
  // never reach the screen below.
  auto* fadeObj = MakeLayer("Fade", ui.popupsRoot);
  auto* fade = fadeObj->AddComponent<engine::ui::Image>();
  fade->SetRaycastTarget(true);
  fade->SetSprite("White");  // without a sprite an image would draw the whole atlas

  auto* managers = engine::GameObject::Create("UIManagers", frame);
  ui.screenManager = engine::GameObject::Create("GUIScreenManager", managers)->AddComponent<game::GUIScreenManager>();
  ui.screenManager->guiCanvas = canvasRoot.GetComponent<engine::ui::Canvas>();
  ui.screenManager->guiCanvasRect = canvasRoot.GetComponent<engine::ui::RectTransform>();
  ui.screenManager->screensRoot = ui.screensRoot;
  ui.screenManager->mainScreen = game::ScreenId::Main;

  ui.popupManager = engine::GameObject::Create("GUIPopupManager", managers)->AddComponent<game::GUIPopupManager>();
  ui.popupManager->fade = fade;
  ui.popupManager->popupsRoot = ui.popupsRoot;

  ui.gameHelper = engine::GameObject::Create("GameHelperManager", managers)->AddComponent<game::GameHelperManager>();
  // Listed once their roots are set, because later registrations match an object's parents against
  // those roots.
  ScreenManagers().emplace_back(ui.screenManager);
  PopupManagers().emplace_back(ui.popupManager);
  return ui;
}

bool RegisterScreen(game::GUIScreen& screen, game::ScreenId id) {
  auto* obj = screen.gameObject();
  auto* manager = FrameworkAbove<game::GUIScreenManager>(*obj, "screen");
  // Nothing has been changed yet at this point, so a failed registration leaves the screen as it
  // was, still active.
  if (!manager) return false;
  // An id without a table gets zero delay and no slides but is registered all the same. For Main
  // the delay is 0.1 and "Top" moves from y 420 to 0 in 0.2.
  const SlideTable& table = ScreenSlides(id);
  screen.id = id;
  screen.delay = table.delay;
  screen.transitions = BuildTransitions(table, *obj);
  // Widgets go to their hidden places now, so none shows at its final position before its slide
  // starts. Anchored positions are 2D, hence the dropped z.
  for (const auto& t : screen.transitions)
    if (auto* rect = t.transform.Get()) rect->SetAnchoredPosition(glm::vec2(t.startPosition));
  manager->screens.emplace_back(&screen);
  obj->SetActive(false);
  return true;
}

bool RegisterPopup(game::GUIPopup& popup, game::PopupId id) {
  auto* obj = popup.gameObject();
  auto* manager = FrameworkAbove<game::GUIPopupManager>(*obj, "popup");
  if (!manager) return false;
  // Settings, for example, has no delay: its "Window" rises from y -1900 to 0 in 0.25, then gets a
  // punch of 30 in y.
  const SlideTable& table = PopupSlides(id);
  popup.id = id;
  popup.delay = table.delay;
  popup.fadeMat = kPopupBackdropMaterial;
  popup.transitions = BuildTransitions(table, *obj);
  for (const auto& t : popup.transitions)
    if (auto* rect = t.transform.Get()) rect->SetAnchoredPosition(glm::vec2(t.startPosition));
  manager->popups.emplace_back(&popup);
  obj->SetActive(false);
  return true;
}

}  // namespace content
