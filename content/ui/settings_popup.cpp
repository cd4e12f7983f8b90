/*
 * Builds the settings window from top to bottom: three switches, the language row, the privacy
 * buttons and a channel row at the bottom. Each switch belongs to its own controller component,
 * whereas the remaining buttons call SettingsPopup or LanguageSwitch through an ObjectRef that is
 * checked on each click. Sprites and icons are registered before the rows that name them. Parts
 * that depend on consent or channel are stored in the popup and switched off before it is
 * registered. Without a popups root nothing is built and the result is null.
 */
#include "content/ui/settings_popup.h"

#include "content/sprites/interface_icons.h"
#include "content/ui/settings_widgets.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/services/music_controller.h"
#include "game/services/sounds_controller.h"
#include "game/services/toggle_icon.h"
#include "game/services/vibro_controller.h"
#include "game/sdk/language.h"
#include "game/ui/hud/language_switch.h"

namespace content {
namespace {

using namespace dialog;

// A row with its caption on the left and the switch on the right; T is the switch's owner.
template <class T>
void ToggleRow(GameObject* window, const char* name, float y, const char* icon, const char* caption, const char* key) {
  auto* row = Element(name, window, Anchor::UpperCenter, {0.f, y}, {700.f, 120.f});
  auto* badge = Element("Icon", row->gameObject(), Anchor::MiddleLeft, {20.f, 0.f}, {96.f, 96.f});
  AddImage(badge, "Circle", kBlue);
  AddImage(Element("Glyph", badge->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {66.f, 66.f}), icon, kWhite);
  Label(row->gameObject(), "Caption", Anchor::MiddleLeft, {136.f, 0.f}, {330.f, 100.f}, caption, 52.f, kDark, false,
        key)->SetAlignment(Anchor::MiddleLeft);
  auto* sw = Element("Switch", row->gameObject(), Anchor::MiddleRight, {-30.f, 0.f}, {200.f, 100.f});
  // The picture always starts as "on", whatever the saved setting is. The component T gets the
  // image as its icon below, so the right state has to come from there.
  auto* image = AddImage(sw, game::ToggleIcon::kOnSprite, kWhite, true);
  auto* button = sw->gameObject()->AddComponent<engine::ui::Button>();
  button->SetTargetGraphic(image);
  sw->gameObject()->AddComponent<T>()->icon = image;
}

// The languages on the right of the row, each under its own name; the lit one is in force.
void LanguageRow(GameObject* window, float y) {
  // Pills are laid from the right edge inwards, each 190 wide with a step of 205, so 15 stays
  // between them.
  auto* row = Element("Language", window, Anchor::UpperCenter, {0.f, y}, {700.f, 120.f});
  Label(row->gameObject(), "Caption", Anchor::MiddleLeft, {30.f, 0.f}, {260.f, 100.f}, "语言", 52.f, kDark, false,
        "settings_language");
  auto* sw = row->gameObject()->AddComponent<game::LanguageSwitch>();
  engine::ObjectRef<game::LanguageSwitch> ref(sw);
  const auto& all = game::Language::Available();
  float x = -30.f;
  // Walking the list backwards while moving left makes the row read in the list's order. With two
  // languages the second lands at x = -30 and the first at -235. The options are therefore stored
  // in reverse order.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const std::string language = *it;
    // The null key leaves the label untranslated, as a language's own name stays the same in every
    // language. The handler keeps its own copy of the string, which outlives the loop.
    GameObject* pill = Pill(row->gameObject(), language.c_str(), Anchor::MiddleRight, {x, 0.f}, {190.f, 96.f}, kGrey,
                            game::Language::Endonym(language), nullptr, [ref, language] {
                              if (auto* s = ref.Get()) s->Choose(language);
                            });
    sw->options.push_back({language, pill->GetComponent<engine::ui::Image>()});
    x -= 205.f;
  }
}

}  // namespace

game::SettingsPopup* BuildSettingsPopup(const UiFramework& ui) {
  if (!ui.popupsRoot) return nullptr;
  RegisterSprites();
  GameObject* window = nullptr;
  GameObject* root = PopupRoot(ui.popupsRoot, "SettingsPopup", {880.f, 1400.f}, &window);
  auto* popup = root->AddComponent<game::SettingsPopup>();
  engine::ObjectRef<game::SettingsPopup> ref(popup);
  // The popup's popupRoot is the window, not the outer root that carries the component.
  popup->popupRoot = window;

  Label(window, "Title", Anchor::UpperCenter, {0.f, -90.f}, {700.f, 110.f}, "设置", 76.f, kWhite, true, "settings_title");
  Pill(window, "Close", Anchor::UpperRight, {-30.f, -30.f}, {110.f, 110.f}, kRed, "X", nullptr, [ref] {
    if (auto* p = ref.Get()) p->CloseSettings();
  });
  // Must come before the rows, which use the sound, music and vibration icons.
  AddInterfaceIcons();
  // Rows are 120 high and 130 apart, the language row included: -230, -360, -490, -620. A new row
  // means moving everything below it.
  ToggleRow<game::SoundsController>(window, "Sound", -230.f, kIconSound, "音效", "settings_sound");
  ToggleRow<game::MusicController>(window, "Music", -360.f, kIconMusic, "音乐", "settings_music");
  ToggleRow<game::VibroController>(window, "Vibration", -490.f, kIconVibration, "震动", "settings_vibration");

  LanguageRow(window, -620.f);

  Pill(window, "Privacy", Anchor::UpperCenter, {0.f, -780.f}, {620.f, 110.f}, kBlue, "隐私政策", "settings_privacy",
       [ref] {
         if (auto* p = ref.Get()) p->OpenPrivacy();
       });
  Pill(window, "UserAgreement", Anchor::UpperCenter, {0.f, -910.f}, {620.f, 110.f}, kBlue, "用户协议",
       "settings_user_agreement", [ref] {
         if (auto* p = ref.Get()) p->OpenUserAgree();
       });
  Pill(window, "RevokeConsent", Anchor::UpperCenter, {0.f, -1040.f}, {620.f, 110.f}, kOrange, "撤销隐私授权",
       "settings_revoke_consent", [ref] {
         if (auto* p = ref.Get()) p->ShowGDRP();
       });
  Text* note = Label(window, "ConsentNote", Anchor::UpperCenter, {0.f, -1150.f}, {700.f, 60.f}, "已撤销隐私授权", 36.f,
                     kDark, false, "settings_consent_revoked");
  // The note about withdrawn consent sits right under the RevokeConsent button and is hidden below
  // until the popup shows it through this field.
  popup->_gdprRoot = note->gameObject();

  // The channel rows share one place: no channel has both.
  auto* feedback = Element("Feedback", window, Anchor::LowerCenter, {0.f, 70.f}, {620.f, 100.f});
  AddImage(feedback, "Pill", kGrey);
  Label(feedback->gameObject(), "Text", Anchor::MiddleCenter, {0.f, 0.f}, {600.f, 90.f}, "意见反馈：设置-帮助与反馈",
        36.f, kWhite, true, "settings_feedback");
  popup->vivoFeedBack = feedback->gameObject();
  // Has the same anchor, position and size as Feedback, so showing both would stack them.
  popup->moreGameBtn = Pill(window, "MoreGames", Anchor::LowerCenter, {0.f, 70.f}, {620.f, 100.f}, kGreen, "更多游戏",
                            "settings_more_games", [ref] {
                              if (auto* p = ref.Get()) p->OpenMoreGame();
                            });
  // These are switched off only after their fields are set, and before registration, so the popup
  // manager receives a window with none of the optional parts showing.
  note->gameObject()->SetActive(false);
  feedback->gameObject()->SetActive(false);
  popup->moreGameBtn->SetActive(false);

  RegisterPopup(*popup, game::PopupId::Settings);
  return popup;
}

}  // namespace content
