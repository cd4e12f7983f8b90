#include "content/ui/ui_transitions.h"

#include <map>

namespace content {
namespace {

using engine::Ease;
using game::TweenEaseConfig;

TweenEaseConfig Named(Ease e) { return {e, false, {}}; }
TweenEaseConfig CurveNamed(const char* id) { return {Ease::Linear, true, id}; }

// Positions are anchored positions in reference pixels (1080 x 1920). A screen's bars hide past
// the edge they are anchored to; centre panels come in from below, then punch to feel springy.
constexpr float kOffTop = 420.f;
constexpr float kOffBottom = -700.f;
constexpr float kOffCentre = -1900.f;

WidgetSlide TopBar(float time = 0.25f) {
  return {"Top", Named(Ease::OutCubic), {0.f, kOffTop, 0.f}, {0.f, 0.f, 0.f}, time, false, {}, 0.f};
}
WidgetSlide BottomBar(float time = 0.3f) {
  return {"Bottom", Named(Ease::OutBack), {0.f, kOffBottom, 0.f}, {0.f, 0.f, 0.f}, time, false, {}, 0.f};
}
WidgetSlide CentrePanel(float time = 0.35f, glm::vec3 punch = {0.f, 40.f, 0.f}) {
  return {"Center", CurveNamed("screenSlide"), {0.f, kOffCentre, 0.f}, {0.f, 0.f, 0.f}, time, true, punch, 0.3f};
}
WidgetSlide PopupWindow(float time = 0.3f) {
  return {"Window", CurveNamed("popupIn"), {0.f, kOffCentre, 0.f}, {0.f, 0.f, 0.f}, time, true, {0.f, 30.f, 0.f}, 0.25f};
}

const std::map<game::ScreenId, SlideTable>& Screens() {
  using game::ScreenId;
  static const std::map<ScreenId, SlideTable> kTable = {
      // Back from a result screen: the run view comes quickly, its start hint a beat later.
      {ScreenId::Main, {0.1f, {TopBar(0.2f), BottomBar(0.3f)}}},
      // After the finale's cheer has had a moment.
      {ScreenId::Congrat, {0.4f, {TopBar(), CentrePanel(0.4f, {0.f, 60.f, 0.f}), BottomBar(0.35f)}}},
      // The ragdoll falls first, then the offer.
      {ScreenId::Failed, {0.6f, {CentrePanel(0.35f), BottomBar(0.3f)}}},
      {ScreenId::Armwrestling, {0.2f, {TopBar(0.2f), BottomBar(0.25f)}}},
      {ScreenId::ArmwrestlingRevive, {0.4f, {CentrePanel(0.35f, {0.f, 50.f, 0.f}), BottomBar(0.3f)}}},
      {ScreenId::Bonus, {0.2f, {TopBar(0.2f), BottomBar(0.25f)}}},
      {ScreenId::Boss, {0.2f, {TopBar(0.2f), BottomBar(0.25f)}}},
  };
  return kTable;
}

const std::map<game::PopupId, SlideTable>& Popups() {
  using game::PopupId;
  static const std::map<PopupId, SlideTable> kTable = {
      {PopupId::Settings, {0.f, {PopupWindow(0.25f)}}},
      {PopupId::HeroesPopup, {0.f, {PopupWindow(0.3f)}}},
      {PopupId::RateUs, {0.3f, {PopupWindow(0.3f)}}},
      {PopupId::Chests, {0.2f, {PopupWindow(0.35f)}}},
      {PopupId::Rank, {0.3f, {PopupWindow(0.3f)}}},
      {PopupId::Missions, {0.f, {PopupWindow(0.25f)}}},
      {PopupId::ExitGame, {0.f, {PopupWindow(0.2f)}}},
  };
  return kTable;
}

}  // namespace

const SlideTable& ScreenSlides(game::ScreenId id) {
  static const SlideTable kNone;
  auto it = Screens().find(id);
  return it == Screens().end() ? kNone : it->second;
}

const SlideTable& PopupSlides(game::PopupId id) {
  static const SlideTable kNone;
  auto it = Popups().find(id);
  return it == Popups().end() ? kNone : it->second;
}

}  // namespace content
