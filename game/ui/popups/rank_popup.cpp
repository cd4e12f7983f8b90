/*
 * Shows a promotion offer as a popup and plays the change from the current rank to the next.
 * OfferRankUp moves the offer into the popup's arguments; Show paints the current rank and starts
 * the AddLevel routine, which swaps in the next rank, calls RankUp and reveals the continue button
 * last. Hide drops the arguments and reports the offer closed.
 */
#include "game/ui/popups/rank_popup.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "game/core/extension_methods.h"
#include "game/sdk/trevik.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/hud/atlas_manager.h"
#include "game/ui/hud/ui_feedback.h"

namespace game {
namespace {

// The shared sprite atlas is searched just when there is no AtlasManager; a name the manager lacks
// is not looked up again there.
const engine::ui::Sprite* UiSprite(const std::string& name) {
  if (auto* atlas = AtlasManager::Instance()) return atlas->GetUISprite(name);
  return engine::ui::SpriteAtlas::Instance().Find(name);
}

bool NamesEnabled() { return Trevik::gameConfig().rankNamesEnabled == 1; }

}  // namespace

void OfferRankUp() {
  auto* ranks = RankManager::Instance();
  auto* popups = GUIPopupManager::Instance();
  // Checked before TakePromotionOffer, so no offer is taken while there is no popup manager to
  // show it.
  if (!ranks || !popups) return;
  if (auto offer = ranks->TakePromotionOffer())
    popups->ShowPopupWithId(PopupId::Rank, std::make_shared<RankPopupArgs>(std::move(*offer)));
}

void RankPopup::Show(std::shared_ptr<PopupArgs> args, bool immediately, Action action) {
  GUIPopup::Show(args, immediately, std::move(action));
  auto rankArgs = std::dynamic_pointer_cast<RankPopupArgs>(args);
  if (!rankArgs) return;
  _args = std::move(rankArgs);
  ShowRankData(_args->offer.current);
  if (auto* button = btnContinueRoot.Get()) button->SetActive(false);
  // An earlier run must end first, or two routines would drive the same bar and badge.
  StopRoutine(addLevel_);
  addLevel_ = StartRoutine(AddLevel());
  UiFeedback::PlaySound("PM_LevelUp");
}

void RankPopup::Hide(bool immediately, Action action) {
  GUIPopup::Hide(immediately, std::move(action));
  _args.reset();
  if (auto* ranks = RankManager::Instance()) ranks->OfferClosed();
}

void RankPopup::OnClosePopup() {
  UiFeedback::PlayButtonClick();
  if (auto* popups = GUIPopupManager::Instance()) popups->CloseCurrentPopup();
}

void RankPopup::ShowRankData(const RankData& data) {
  if (auto* image = rankImage.Get()) image->SetSprite(UiSprite(data.rankSprite));
  // With names switched off the label is set to an empty text, which also clears a name left from
  // before.
  const std::string name = NamesEnabled() ? ExtensionMethods::Translate(data.rankName, data.rankNameKey) : "";
  if (auto* text = rankName.Get()) text->SetText(name);
  engine::Trace::Emit("rank_popup", {{"name", name}, {"sprite", data.rankSprite}});
}

engine::Routine RankPopup::AddLevel() {
  auto* bar = rankProgress.Get();
  if (bar) bar->SetFillAmount(0.f);
  float t = 0.f;
  // Fills in half a second: t = 0.25 gives 0.5. The last step can overshoot, as t = 0.51 gives
  // 1.02, so the exact 1 is set after the loop.
  while (t < 0.5f) {
    co_await engine::NextFrame();
    t += engine::Time::DeltaTime();
    if (auto* b = rankProgress.Get()) b->SetFillAmount(2.f * t);
  }
  if (auto* b = rankProgress.Get()) b->SetFillAmount(1.f);
  if (auto* image = rankImage.Get())
    engine::Tween::Scale(image->transform(), 1.3f, 0.3f).SetEase(engine::Ease::OutBack);
  // As long as the swell above, so the sprite changes when the badge has reached its full 1.3.
  co_await engine::Seconds(0.3f);

  if (auto* b = rankProgress.Get()) b->SetFillAmount(0.f);
  if (_args) ShowRankData(_args->offer.next);
  if (auto* image = rankImage.Get())
    engine::Tween::Scale(image->transform(), 1.f, 0.15f).SetEase(engine::Ease::InCubic);
  if (auto* ranks = RankManager::Instance()) ranks->RankUp();
  co_await engine::Seconds(0.5f);
  if (auto* button = btnContinueRoot.Get()) button->SetActive(true);
  engine::Trace::Emit("rank_popup_done", {{"rank", RankManager::Rank()}});
}

}  // namespace game
