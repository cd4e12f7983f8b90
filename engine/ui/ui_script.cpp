/*
 * Lets a script tap interface elements by object path and write the visible tree to the trace.
 * RunUiCommand parses one line of text, while RegisterUiScriptCommands binds the same verbs to the
 * script runner; both lead to ClickPath or EmitTree. ClickPath first checks that a tap at the
 * element's centre would reach it, then taps. Failures travel back as a result with a reason, and
 * only the registered click verb ends the run because of one.
 */
#include "engine/ui/ui_script.h"

#include <cmath>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/script.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine::ui {
namespace {

UiClickResult Fail(std::string_view path, std::string why) { return {false, "click '" + std::string(path) + "': " + why}; }

// Accepts both directions: the ray may land on a child, such as a button's label, or on a parent
// that takes the touch for the named element.
bool Related(const GameObject* a, const GameObject* b) { return a == b || a->IsChildOf(b) || b->IsChildOf(a); }

nlohmann::json Num(float v) { return std::round(v * 10.f) / 10.f; }

nlohmann::json RectJson(const Rect& r) { return {Num(r.min.x), Num(r.min.y), Num(r.size.x), Num(r.size.y)}; }

}  // namespace

// The checks run from the object itself to what lies over it, and the first to fail supplies the
// reported reason.
UiClickResult ClickPath(std::string_view path) {
  GameObject* obj = GameObject::FindPath(path);
  if (!obj) return Fail(path, "no such object");
  if (!obj->ActiveInHierarchy()) return Fail(path, "the object is hidden (inactive)");
  auto* rt = obj->GetComponent<RectTransform>();
  if (!rt) return Fail(path, "not an interface element (no RectTransform)");
  // Comes before the geometry is read, so the tests below and the tap use the refreshed layout.
  Ui::RefreshLayout();
  const RectGeometry g = rt->Geometry();
  if (!g.placed) return Fail(path, "not under a canvas");
  const glm::vec2 centre = rt->ScreenCenter();
  const Rect screen{{0.f, 0.f}, Input::ScreenSize()};
  // The centre alone decides: an element partly off screen passes as long as its centre is on
  // screen and inside its clip.
  if (g.rect.Empty() || !screen.Contains(centre) || (g.clipped && !g.clip.Contains(centre)))
    return Fail(path, "the element is off screen or clipped away");
  if (!EventSystem::Enabled()) return Fail(path, "interface input is switched off (a transition is running)");
  GameObject* hit = EventSystem::Raycast(centre);
  if (!hit) return Fail(path, "nothing at its centre takes touches");
  if (!Related(hit, obj)) return Fail(path, "covered by '" + hit->Path() + "'");
  // Searches upward from what was hit, not from the named object, because the hit is what the tap
  // will press. Without a button the decision is left to Tap.
  auto* button = hit->GetComponentInParent<Button>();
  if (button && !button->Interactable()) return Fail(path, "the button is not interactable");
  if (!EventSystem::Tap(centre)) return Fail(path, "nothing at its centre can be pressed");
  return {true, {}};
}

namespace {

// A key for text, sprite, fill or button appears only when that component exists and is enabled,
// and one object can carry several.
nlohmann::json DumpNode(GameObject* obj, const RectGeometry& g) {
  nlohmann::json n;
  n["name"] = obj->Name();
  n["rect"] = RectJson(g.ScreenBounds());
  if (auto* t = obj->GetComponent<Text>(); t && t->Enabled()) {
    n["text"] = t->Shown();
    n["fontSize"] = Num(t->Layout().fontSize);
  }
  if (auto* im = obj->GetComponent<Image>(); im && im->Enabled()) {
    if (im->GetSprite()) n["sprite"] = im->GetSprite()->name;
    // Three decimals, because Num would turn a fill of 0.25 into 0.3.
    if (im->Type() == ImageType::Filled) n["fill"] = std::round(im->FillAmount() * 1000.f) / 1000.f;
  }
  if (auto* b = obj->GetComponent<Button>(); b && b->Enabled()) n["button"] = b->Interactable() ? "interactable" : "disabled";
  return n;
}

}  // namespace

// Depends on the walk visiting a parent before its children and finishing one branch before the
// next. An object whose parent was not visited goes under its nearest open ancestor.
nlohmann::json DumpTree() {
  // Rebuild the tree from the flat walk with a stack of open nodes.
  nlohmann::json roots = nlohmann::json::array();
  struct Open {
    GameObject* obj;
    nlohmann::json node;
  };
  std::vector<Open> stack;
  // Closes nodes until the top of the stack is an ancestor of next. If Canvas, Main and Play are
  // open and Main's sibling Shop arrives, Play goes into Main, Main into Canvas, and Canvas stays
  // open.
  const auto close = [&](GameObject* next) {
    while (!stack.empty() && (!next || !next->IsChildOf(stack.back().obj))) {
      // Taken out before the pop, so that back() below is the parent.
      Open top = std::move(stack.back());
      stack.pop_back();
      if (stack.empty())
        roots.push_back(std::move(top.node));
      else
        stack.back().node["children"].push_back(std::move(top.node));
    }
  };
  Ui::Walk([&](const UiVisit& v) {
    close(v.object);
    stack.push_back({v.object, DumpNode(v.object, v.geometry)});
    return true;
  });
  // Null closes everything left; without it the last branch would never reach roots.
  close(nullptr);
  return roots;
}

void EmitTree() { Trace::Emit("ui_tree", {{"canvases", DumpTree()}}); }

namespace {
// The result still points into the caller's text, so it must not outlive it. Line endings are
// stripped only at the back.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}
}  // namespace

UiCommandResult RunUiCommand(std::string_view command) {
  command = Trim(command);
  if (command == "dump ui") {
    EmitTree();
    return {true, true, {}};
  }
  constexpr std::string_view kClick = "click";
  // The word must end after "click": "clicker" is left to the runner, while a bare "click" is
  // handled and gets the usage error below.
  if (command.substr(0, kClick.size()) != kClick || (command.size() > kClick.size() && command[kClick.size()] != ' '))
    return {false, false, {}};
  const std::string_view path = Trim(command.substr(kClick.size()));
  if (path.empty()) return {true, false, "click: give the object path of the element, e.g. click Canvas/Main/Play"};
  const UiClickResult r = ClickPath(path);
  return {true, r.ok, r.error};
}

void RegisterUiScriptCommands() {
  static bool done = false;
  if (done) return;
  done = true;
  // Puts back the spaces of a path split into arguments: "Canvas/Big" and "Button/Play" become
  // "Canvas/Big Button/Play".
  const auto join = [](const std::vector<std::string>& args) {
    std::string path;
    for (const auto& a : args) path += (path.empty() ? "" : " ") + a;
    return path;
  };
  // The first callback only checks the arguments, where nullopt means accepted; the second
  // performs the click. It holds join by copy because it runs after this function has returned.
  ScriptCommands::Register(
      "click", "click <object path>",
      [](const std::vector<std::string>& a) -> std::optional<std::string> {
        if (a.empty()) return std::string("expected the object path of an element, e.g. click Canvas/Main/Play");
        return std::nullopt;
      },
      [join](const std::vector<std::string>& a) {
        const UiClickResult r = ClickPath(join(a));
        if (r.ok) return;
        Log::Error("script: " + r.error);
        Engine::Instance().Quit(kScriptClickFailedExitCode);
      });
  RegisterBuiltInScriptCommands();
  ScriptCommands::BindDump("ui", [](const std::vector<std::string>&) { EmitTree(); });
}

}  // namespace engine::ui
