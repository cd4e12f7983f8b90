#include "content/ui/settings_popup.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "game/services/music_controller.h"
#include "game/services/sounds_controller.h"
#include "game/services/toggle_icon.h"
#include "game/services/vibro_controller.h"
#include "game/ui/hud/gems_collect.h"
#include "game/ui/hud/localize_on_enable.h"

namespace content {
namespace {

using engine::GameObject;
using engine::ui::Anchor;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;

constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 kInk{0.12f, 0.1f, 0.2f, 1.f};
constexpr glm::vec4 kPanel{1.f, 0.97f, 0.92f, 1.f};
constexpr glm::vec4 kDark{0.28f, 0.26f, 0.36f, 1.f};
constexpr glm::vec4 kGreen{0.3f, 0.78f, 0.35f, 1.f};
constexpr glm::vec4 kOrange{1.f, 0.6f, 0.15f, 1.f};
constexpr glm::vec4 kBlue{0.3f, 0.55f, 0.95f, 1.f};
constexpr glm::vec4 kRed{0.92f, 0.32f, 0.3f, 1.f};
constexpr glm::vec4 kGrey{0.62f, 0.62f, 0.68f, 1.f};

void RegisterSprites() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& atlas = engine::ui::SpriteAtlas::Instance();
  using engine::ui::SpriteShape;
  // The switches' icons, unless another screen registered its own first.
  if (!atlas.Find(game::ToggleIcon::kOnSprite)) atlas.AddShape(game::ToggleIcon::kOnSprite, SpriteShape::ToggleOn, kGreen);
  if (!atlas.Find(game::ToggleIcon::kOffSprite))
    atlas.AddShape(game::ToggleIcon::kOffSprite, SpriteShape::ToggleOff, kGrey);
  if (!atlas.Find("UiGameBarStar")) atlas.AddShape("UiGameBarStar", SpriteShape::Star, {1.f, 0.8f, 0.15f, 1.f});
  if (!atlas.Find("UiGameBarStarOff")) atlas.AddShape("UiGameBarStarOff", SpriteShape::Star, {0.75f, 0.74f, 0.8f, 1.f});
}

RectTransform* Element(const char* name, GameObject* parent, Anchor at, glm::vec2 pos, glm::vec2 size) {
  auto* rect = GameObject::Create(name, parent)->AddComponent<RectTransform>();
  rect->Place(at, pos, size);
  return rect;
}

Image* AddImage(RectTransform* rect, const char* sprite, glm::vec4 color, bool raycast = false) {
  auto* image = rect->gameObject()->AddComponent<Image>();
  image->SetSprite(sprite);
  image->SetColor(color);
  image->SetRaycastTarget(raycast);
  return image;
}

Text* Label(GameObject* parent, const char* name, Anchor at, glm::vec2 pos, glm::vec2 size, std::string text,
            float fontSize, glm::vec4 color = kWhite, bool outline = true, const char* key = nullptr) {
  auto* t = Element(name, parent, at, pos, size)->gameObject()->AddComponent<Text>();
  t->SetText(std::move(text));
  t->SetFontSize(fontSize);
  t->SetAlignment(Anchor::MiddleCenter);
  t->SetColor(color);
  if (outline) t->SetOutline(kInk, 4.f);
  if (key) t->gameObject()->AddComponent<game::LocalizeOnEnable>()->key = key;
  return t;
}

template <class Fn>
GameObject* Pill(GameObject* parent, const char* name, Anchor at, glm::vec2 pos, glm::vec2 size, glm::vec4 color,
                 std::string text, const char* key, Fn onClick) {
  auto* rect = Element(name, parent, at, pos, size);
  auto* image = AddImage(rect, "Pill", color, true);
  auto* button = rect->gameObject()->AddComponent<engine::ui::Button>();
  button->SetTargetGraphic(image);
  button->OnClick().AddListener(onClick);
  Label(rect->gameObject(), "Text", Anchor::MiddleCenter, {0.f, 0.f}, size - glm::vec2(30.f, 10.f), std::move(text),
        size.y * 0.42f, kWhite, true, key);
  return rect->gameObject();
}

// The dimmed full-screen root and its centred "Window", which the popup slides.
GameObject* PopupRoot(GameObject* parent, const char* name, glm::vec2 windowSize, GameObject** window) {
  auto* root = GameObject::Create(name, parent);
  root->AddComponent<RectTransform>()->Stretch();
  auto* w = Element("Window", root, Anchor::MiddleCenter, {0.f, 0.f}, windowSize);
  AddImage(w, "Panel", kPanel, true);
  *window = w->gameObject();
  return root;
}

// A row with its caption on the left and the switch on the right; T is the switch's owner.
template <class T>
void ToggleRow(GameObject* window, const char* name, float y, const char* caption, const char* key) {
  auto* row = Element(name, window, Anchor::UpperCenter, {0.f, y}, {700.f, 120.f});
  Label(row->gameObject(), "Caption", Anchor::MiddleLeft, {30.f, 0.f}, {360.f, 100.f}, caption, 52.f, kDark, false,
        key);
  auto* sw = Element("Switch", row->gameObject(), Anchor::MiddleRight, {-30.f, 0.f}, {200.f, 100.f});
  auto* image = AddImage(sw, game::ToggleIcon::kOnSprite, kWhite, true);
  auto* button = sw->gameObject()->AddComponent<engine::ui::Button>();
  button->SetTargetGraphic(image);
  sw->gameObject()->AddComponent<T>()->icon = image;
}

}  // namespace

game::SettingsPopup* BuildSettingsPopup(const UiFramework& ui) {
  if (!ui.popupsRoot) return nullptr;
  RegisterSprites();
  GameObject* window = nullptr;
  GameObject* root = PopupRoot(ui.popupsRoot, "SettingsPopup", {880.f, 1240.f}, &window);
  auto* popup = root->AddComponent<game::SettingsPopup>();
  engine::ObjectRef<game::SettingsPopup> ref(popup);
  popup->popupRoot = window;

  Label(window, "Title", Anchor::UpperCenter, {0.f, -90.f}, {700.f, 110.f}, "设置", 76.f, kWhite, true, "settings_title");
  Pill(window, "Close", Anchor::UpperRight, {-30.f, -30.f}, {110.f, 110.f}, kRed, "X", nullptr, [ref] {
    if (auto* p = ref.Get()) p->CloseSettings();
  });
  ToggleRow<game::SoundsController>(window, "Sound", -230.f, "音效", "settings_sound");
  ToggleRow<game::MusicController>(window, "Music", -360.f, "音乐", "settings_music");
  ToggleRow<game::VibroController>(window, "Vibration", -490.f, "震动", "settings_vibration");

  Pill(window, "Privacy", Anchor::UpperCenter, {0.f, -650.f}, {620.f, 110.f}, kBlue, "隐私政策", "settings_privacy",
       [ref] {
         if (auto* p = ref.Get()) p->OpenPrivacy();
       });
  Pill(window, "UserAgreement", Anchor::UpperCenter, {0.f, -780.f}, {620.f, 110.f}, kBlue, "用户协议",
       "settings_user_agreement", [ref] {
         if (auto* p = ref.Get()) p->OpenUserAgree();
       });
  Pill(window, "RevokeConsent", Anchor::UpperCenter, {0.f, -910.f}, {620.f, 110.f}, kOrange, "撤销隐私授权",
       "settings_revoke_consent", [ref] {
         if (auto* p = ref.Get()) p->ShowGDRP();
       });
  Text* note = Label(window, "ConsentNote", Anchor::UpperCenter, {0.f, -1000.f}, {700.f, 60.f}, "已撤销隐私授权", 36.f,
                     kDark, false, "settings_consent_revoked");
  popup->_gdprRoot = note->gameObject();

  // The channel rows share one place: no channel has both.
  auto* feedback = Element("Feedback", window, Anchor::LowerCenter, {0.f, 70.f}, {620.f, 100.f});
  AddImage(feedback, "Pill", kGrey);
  Label(feedback->gameObject(), "Text", Anchor::MiddleCenter, {0.f, 0.f}, {600.f, 90.f}, "意见反馈：设置-帮助与反馈",
        36.f, kWhite, true, "settings_feedback");
  popup->vivoFeedBack = feedback->gameObject();
  popup->moreGameBtn = Pill(window, "MoreGames", Anchor::LowerCenter, {0.f, 70.f}, {620.f, 100.f}, kGreen, "更多游戏",
                            "settings_more_games", [ref] {
                              if (auto* p = ref.Get()) p->OpenMoreGame();
                            });
  note->gameObject()->SetActive(false);
  feedback->gameObject()->SetActive(false);
  popup->moreGameBtn->SetActive(false);

  RegisterPopup(*popup, game::PopupId::Settings);
  return popup;
}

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
    auto* star = Element(name.c_str(), row->gameObject(), Anchor::MiddleLeft,
                         {kStep * (static_cast<float>(i) + 0.5f) - 65.f, 0.f}, {130.f, 130.f});
    auto* image = AddImage(star, popup->starOff.c_str(), kWhite, true);
    auto* button = star->gameObject()->AddComponent<engine::ui::Button>();
    button->SetTargetGraphic(image);
    popup->_buttons.push_back({button, image});
  }
  popup->notNowRoot = Pill(window, "NotNow", Anchor::LowerCenter, {0.f, 90.f}, {560.f, 120.f}, kGrey, "以后再说",
                           "rate_not_now", [ref] {
                             if (auto* p = ref.Get()) p->CloseClicked();
                           });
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

  if (auto* gems = canvasRoot.GetComponentInChildren<game::GemsCollect>(true)) gems->ExitGamePanel = panel;
  panel->SetActive(false);
  return exit;
}

}  // namespace content
