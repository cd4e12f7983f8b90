#pragma once
// The shop of heroes and hats: a 3D preview of the hero, the heroes and hats tabs, and the wish
// buttons (a wish step for 600 coins, or the whole target by video).
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/player_data/persisted_keys.h"
#include "game/progression/hero_catalog.h"
#include "game/ui/framework/gui_popup.h"
#include "game/ui/popups/heroes_popup_items.h"
#include "game/ui/popups/heroes_popup_preview.h"
#include "game/ui/popups/heroes_popup_tabs.h"

namespace engine {
class Prefab;
}

namespace game {

enum class ShopTabType { None = 0, Characters = 1, Hats = 2 };

struct ShopPageConfig {
  ShopTabType type = ShopTabType::None;
  engine::ObjectRef<engine::GameObject> selectedRoot;
  engine::ObjectRef<engine::GameObject> nonSelectedRoot;
  engine::ObjectRef<engine::ui::Button> tabSelectBtn;
  engine::ObjectRef<ShopTabBase> shopTab;
};

class HeroesPopup : public GUIPopup, public WishCards {
 public:
  static constexpr std::string_view HERO_GUIDE_ON_OFF = Keys::HeroGuideOnOff.name;
  static constexpr std::string_view HERO_GUIDE2_ON_OFF = Keys::HeroGuide2OnOff.name;
  static constexpr int kWishCost = 600;
  static inline engine::Event<ShopTabType> OnTabSelected;

  // Scene data.
  std::vector<ShopPageConfig> _pageConfigs;
  engine::ObjectRef<engine::GameObject> previewStage;  // the previews' own corner of the world, lit while we show
  engine::ObjectRef<engine::GameObject> charRoot;      // parent of the main preview
  engine::ObjectRef<engine::GameObject> newCharRoot;
  engine::ObjectRef<engine::GameObject> rewardRoot;
  engine::ObjectRef<engine::GameObject> title;  // shown while a locked hero is previewed
  engine::ObjectRef<engine::GameObject> guide;
  engine::ObjectRef<engine::ui::Text> coinsTip;
  engine::ObjectRef<engine::ui::RectTransform> coinsTextTip;
  glm::vec3 origin_deficit{0.f, 210.f, -300.f};
  glm::vec3 target_deficit{0.f, 300.f, -300.f};
  engine::ObjectRef<engine::GameObject> shopBlock;
  std::vector<engine::ObjectRef<CharSelectItem>> CharSelectItems;  // the sixteen hero items, by Index

  bool isClick = false;  // the not-enough-coins tip is running
  engine::ObjectRef<NewCharUI> charInst;
  engine::ObjectRef<NewCharUI> newCharInst;
  PlayerCharType enteredCharType = PlayerCharType::None;

  WishCard* CardAt(int index) const override;
  const ShopPageConfig* CurrentSelectedTab() const;
  ShopTabHeroes* HeroesTab() const;

  void Show(std::shared_ptr<PopupArgs> args, bool immediately, Action action) override;
  void Hide(bool immediately, Action action) override;
  void OnEnable() override;   // wires the tab buttons and the hat change
  void OnDisable() override;

  void SelectTab(ShopTabType type);
  CharSelectItem* GetRandomItem();
  void UpdateMainCar(const CharConfig& config);
  void PreviewMainCar(const engine::Prefab* preview, PlayerCharType type);
  void OpenRewardNewCharUi();
  void CloseRewardNewCharUi();

  // --- buttons
  void AddWishProgress();
  void GetNewCharByAd();
  void GuideWish();
  // The first-visit guide invites a wish: it shows only while no wish is under way, some hero is
  // still locked and the guide was never followed; a chosen or granted wish puts it away for good.
  void RefreshGuide();
  void OnWishTargetChosen();
  void OnPopupCloseClick();

 private:
  NewCharUI* SpawnPreview(const engine::Prefab* preview, engine::GameObject* parent, PlayerCharType type);
  void DestroyMainPreview();
  void OnHatChanged();

  int currentTab_ = -1;
  int visit_ = 0;  // counts hides, so a video answer can tell it outlived the opening that asked
  Action uiHideCallBack_;
  std::vector<std::pair<engine::ObjectRef<engine::ui::Button>, engine::ui::ClickEvent::Id>> tabWires_;
  engine::Subscription hatSub_;
};

}  // namespace game
