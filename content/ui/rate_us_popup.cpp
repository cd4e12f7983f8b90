/*
 * Builds the rating dialog: a row of five stars with a choice of buttons below. The popup
 * component receives the star buttons, the NotNow pill and the group with Later and Rate; the last
 * starts hidden. Handlers go through an ObjectRef, so a click on a destroyed popup does nothing.
 * Without a popups root the result is null.
 */
#include "content/ui/rate_us_popup.h"

#include <string>

#include "content/ui/settings_widgets.h"
#include "engine/ui/button.h"

namespace content {
using namespace dialog;

game::RateUsPopup* BuildRateUsPopup(const UiFramework& ui) {
  if (!ui.popupsRoot) return nullptr;
  RegisterSprites();
  GameObject* window = nullptr;
  GameObject* root = PopupRoot(ui.popupsRoot, "RateUsPopup", {880.f, 820.f}, &window);
  auto* popup = root->AddComponent<game::RateUsPopup>();
  engine::ObjectRef<game::RateUsPopup> ref(popup);

  Label(window, "Title", Anchor::UpperCenter, {0.f, -90.f}, {760.f, 110.f}, "喜欢这个游戏吗？", 64.f, kWhite, true,
        "rate_title");
  Label(window, "Hint", Anchor::UpperCenter, {0.f, -200.f}, {760.f, 70.f}, "给我们打个分吧", 42.f, kDark, false,
        "rate_hint");
  constexpr int kStars = 5;
  constexpr float kStep = 150.f;
  auto* row = Element("Stars", window, Anchor::MiddleCenter, {0.f, 30.f}, {kStep * kStars, 150.f});
  for (int i = 0; i < kStars; ++i) {
    const std::string name = "Star" + std::to_string(i + 1);
    // The centre of star i is 150 * (i + 0.5), and taking off 65, half its width, gives the left
    // edge. Star1 starts at 10 and Star5 at 610, ending at 740 in a row of 750.
    auto* star = Element(name.c_str(), row->gameObject(), Anchor::MiddleLeft,
                         {kStep * (static_cast<float>(i) + 0.5f) - 65.f, 0.f}, {130.f, 130.f});
    auto* image = AddImage(star, popup->starOff.c_str(), kWhite, true);
    auto* button = star->gameObject()->AddComponent<engine::ui::Button>();
    button->SetTargetGraphic(image);
    // Kept in rating order, so index 0 is Star1.
    popup->_buttons.push_back({button, image});
  }
  popup->notNowRoot = Pill(window, "NotNow", Anchor::LowerCenter, {0.f, 90.f}, {560.f, 120.f}, kGrey, "以后再说",
                           "rate_not_now", [ref] {
                             if (auto* p = ref.Get()) p->CloseClicked();
                           });
  // Occupies the same bottom spot as NotNow, so only one of them should be active.
  auto* rateGroup = Element("RateGroup", window, Anchor::LowerCenter, {0.f, 90.f}, {820.f, 120.f});
  Pill(rateGroup->gameObject(), "Later", Anchor::MiddleLeft, {20.f, 0.f}, {370.f, 120.f}, kGrey, "稍后", "rate_later",
       [ref] {
         if (auto* p = ref.Get()) p->CloseClicked();
       });
  Pill(rateGroup->gameObject(), "Rate", Anchor::MiddleRight, {-20.f, 0.f}, {370.f, 120.f}, kGreen, "去评分", "rate_rate",
       [ref] {
         if (auto* p = ref.Get()) p->RateClicked();
       });
  popup->lateAndRateRoot = rateGroup->gameObject();
  rateGroup->gameObject()->SetActive(false);

  RegisterPopup(*popup, game::PopupId::RateUs);
  return popup;
}

}  // namespace content
