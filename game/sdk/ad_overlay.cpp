#include "game/sdk/ad_overlay.h"

#include <cmath>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/sdk/channel_sdk.h"

namespace game {
namespace {

engine::ui::RectTransform* Element(const char* name, engine::GameObject* parent) {
  return engine::GameObject::Create(name, parent)->AddComponent<engine::ui::RectTransform>();
}

engine::ui::Text* Label(const char* name, engine::GameObject* parent, glm::vec2 pos, float size) {
  auto* rt = Element(name, parent);
  rt->Place(engine::ui::Anchor::MiddleCenter, pos, {960.f, size * 1.6f});
  auto* t = rt->gameObject()->AddComponent<engine::ui::Text>();
  t->SetFontSize(size);
  t->SetAlignment(engine::ui::Anchor::MiddleCenter);
  t->SetColor({1.f, 1.f, 1.f, 1.f});
  t->SetOutline({0.f, 0.f, 0.f, 0.8f}, 3.f);
  return t;
}

}  // namespace

void AdOverlay::Awake() {
  auto* canvas = gameObject()->AddComponent<engine::ui::Canvas>();
  canvas->SetSortOrder(kSortOrder);

  auto* panelRect = Element("AdPanel", gameObject());
  panelRect->Stretch();
  panel_ = panelRect->gameObject();
  // Opaque and a raycast target: nothing under the advert can be touched.
  panel_->AddComponent<engine::ui::Image>()->SetColor({0.08f, 0.09f, 0.14f, 0.96f});

  title_ = Label("Placement", panel_, {0.f, 160.f}, 64.f);
  countdown_ = Label("Countdown", panel_, {0.f, 0.f}, 120.f);

  auto* closeRect = Element("Close", panel_);
  closeRect->Place(engine::ui::Anchor::UpperRight, {-60.f, -60.f}, {140.f, 140.f});
  closeRect->gameObject()->AddComponent<engine::ui::Image>()->SetColor({1.f, 1.f, 1.f, 0.9f});
  close_ = closeRect->gameObject()->AddComponent<engine::ui::Button>();
  close_->OnClick().AddListener([] { ADManager::Instance().CloseCurrent(); });
  engine::ui::Text* x = Label("X", closeRect->gameObject(), {0.f, 0.f}, 72.f);
  x->gameObject()->GetComponent<engine::ui::RectTransform>()->SetSizeDelta({140.f, 140.f});
  x->SetText("✕");
  x->SetColor({0.1f, 0.1f, 0.1f, 1.f});
  x->SetOutline({0.f, 0.f, 0.f, 0.f}, 0.f);

  panel_->SetActive(false);
  ADManager::Instance().SetOverlayShown(true);
}

void AdOverlay::LateUpdate() {
  const auto& playing = ADManager::Instance().Current();
  if (!playing) {
    if (panel_->ActiveSelf()) panel_->SetActive(false);
    return;
  }
  if (!panel_->ActiveSelf()) panel_->SetActive(true);
  title_->SetText(playing->placement);
  countdown_->SetText(playing->closable ? std::string()
                                        : std::to_string(static_cast<int>(std::ceil(playing->remaining))));
  close_->gameObject()->SetActive(playing->closable);
}

void AdOverlay::OnDestroy() { ADManager::Instance().SetOverlayShown(false); }

}  // namespace game
