/*
 * Builds a full-screen advert card from code and keeps it in step with ADManager, which owns the
 * advert's time and result. Awake creates the canvas, hides the panel and adds an input hook;
 * after that LateUpdate reads the current advert each frame and shows, fills or hides the panel.
 * The close button only asks ADManager to finish, and the next LateUpdate sees that nothing plays
 * and hides the card. Touch capture is set from the same state in both the input phase and
 * LateUpdate.
 */
#include "game/sdk/ad_overlay.h"

#include <cmath>
#include <string>

#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"

namespace game {
namespace {

using engine::ui::Anchor;

// Returns the rectangle rather than the object, so Fill or Label can put its graphic on the same
// object and further elements can be parented to it.
engine::ui::RectTransform* Element(const char* name, engine::GameObject* parent, Anchor at, glm::vec2 pos,
                                   glm::vec2 size) {
  auto* rt = engine::GameObject::Create(name, parent)->AddComponent<engine::ui::RectTransform>();
  rt->Place(at, pos, size);
  return rt;
}

engine::ui::Image* Fill(engine::ui::RectTransform* rt, const char* sprite, glm::vec4 color) {
  auto* image = rt->gameObject()->AddComponent<engine::ui::Image>();
  image->SetSprite(sprite);
  image->SetColor(color);
  return image;
}

engine::ui::Text* Label(const char* name, engine::GameObject* parent, glm::vec2 pos, glm::vec2 size, float fontSize,
                        glm::vec4 color) {
  auto* t = Element(name, parent, Anchor::MiddleCenter, pos, size)->gameObject()->AddComponent<engine::ui::Text>();
  t->SetFontSize(fontSize);
  t->SetAlignment(Anchor::MiddleCenter);
  t->SetColor(color);
  return t;
}

// The key's presence is tested first, so a missing translation shows the built-in word instead of
// whatever the lookup gives for an unknown key.
std::string Translated(std::string_view key, std::string_view builtIn) {
  if (!Trevik::hasLocalizedMessage(key)) return std::string(builtIn);
  return Trevik::getLocalizedString(key);
}

constexpr glm::vec4 kInk{0.13f, 0.14f, 0.2f, 1.f};
constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};

}  // namespace

std::string AdOverlay::TitleText() { return Translated("ad_card_title", "广告"); }
std::string AdOverlay::CloseText() { return Translated("ad_card_close", "关闭"); }

void AdOverlay::Awake() {
  auto* canvas = gameObject()->AddComponent<engine::ui::Canvas>();
  canvas->SetSortOrder(kSortOrder);

  auto* panelRect = engine::GameObject::Create("AdPanel", gameObject())->AddComponent<engine::ui::RectTransform>();
  panelRect->Stretch();
  panel_ = panelRect->gameObject();
  // Opaque and a raycast target: no button under the advert can be pressed.
  Fill(panelRect, "White", {0.05f, 0.06f, 0.1f, 0.94f});

  auto* card = Element("Card", panel_, Anchor::MiddleCenter, {0.f, 40.f}, {820.f, 1040.f});
  Fill(card, "Panel", {0.95f, 0.96f, 0.98f, 1.f});
  auto* badge = Element("Badge", card->gameObject(), Anchor::UpperLeft, {40.f, -40.f}, {170.f, 80.f});
  Fill(badge, "Pill", {0.98f, 0.74f, 0.18f, 1.f});
  title_ = Label("Title", badge->gameObject(), {0.f, 0.f}, {170.f, 80.f}, 46.f, kInk);

  auto* screen = Element("Screen", card->gameObject(), Anchor::MiddleCenter, {0.f, 30.f}, {700.f, 640.f});
  Fill(screen, "Panel", {0.78f, 0.82f, 0.9f, 1.f});
  auto* play = Element("Play", screen->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {220.f, 220.f});
  Fill(play, "PlayBadge", {1.f, 1.f, 1.f, 0.95f});

  auto* dial = Element("Dial", card->gameObject(), Anchor::LowerCenter, {0.f, 60.f}, {150.f, 150.f});
  Fill(dial, "Circle", kInk);
  countdown_ = Label("Countdown", dial->gameObject(), {0.f, 0.f}, {150.f, 150.f}, 80.f, kWhite);

  // The button shares the dial's anchor and offset: LateUpdate shows one of the two at a time, so
  // they never overlap on screen.
  auto* closeRect = Element("Close", card->gameObject(), Anchor::LowerCenter, {0.f, 60.f}, {360.f, 130.f});
  auto* closeImage = Fill(closeRect, "Pill", {0.2f, 0.72f, 0.35f, 1.f});
  close_ = closeRect->gameObject()->AddComponent<engine::ui::Button>();
  close_->SetTargetGraphic(closeImage);
  close_->OnClick().AddListener([] { ADManager::Instance().CloseCurrent(); });
  closeLabel_ = Label("Text", closeRect->gameObject(), {0.f, 0.f}, {340.f, 120.f}, 60.f, kWhite);
  closeLabel_->SetOutline({0.f, 0.f, 0.f, 0.45f}, 3.f);

  // Only the child panel is hidden. This object stays active, since its own LateUpdate is what
  // shows the panel again.
  panel_->SetActive(false);
  ADManager::Instance().SetOverlayShown(true);
  // The hook captures this object, so its number is kept for OnDestroy to remove it.
  inputHook_ = engine::Engine::Instance().AddHook(engine::FramePhase::Input, [this] { CaptureInput(); });
}

void AdOverlay::CaptureInput() { engine::TouchInput::SetCaptured(ADManager::Instance().Current().has_value()); }

void AdOverlay::LateUpdate() {
  const auto& playing = ADManager::Instance().Current();
  // An advert opened this frame already holds the next frame's fingers.
  engine::TouchInput::SetCaptured(playing.has_value());
  if (!playing) {
    if (panel_->ActiveSelf()) panel_->SetActive(false);
    return;
  }
  if (!panel_->ActiveSelf()) panel_->SetActive(true);
  // Read every frame: the language can change between two adverts.
  title_->SetText(TitleText());
  closeLabel_->SetText(CloseText());
  // Rounded up, so 4.2 seconds left reads 5 and the last second reads 1 until it has fully passed.
  countdown_->SetText(std::to_string(static_cast<int>(std::ceil(playing->remaining))));
  // The label's parent is the dial, so the circle disappears together with its number.
  countdown_->gameObject()->Parent()->SetActive(!playing->closable);
  close_->gameObject()->SetActive(playing->closable);
}

void AdOverlay::OnDestroy() {
  // The hook goes before the touches are released, or a later input phase would call into a
  // destroyed object. The number is still -1 if Awake never ran. Once the overlay is reported
  // gone, an advert that had already run out finishes on ADManager's next tick.
  if (inputHook_ >= 0) engine::Engine::Instance().RemoveHook(inputHook_);
  engine::TouchInput::SetCaptured(false);
  ADManager::Instance().SetOverlayShown(false);
}

}  // namespace game
