#include "content/ui/chest_room.h"

#include <string>

#include "content/progression/hero_catalog.h"
#include "content/ui/heroes_ui_kit.h"
#include "engine/scene/prefab.h"
#include "game/ui/hud/localize_on_enable.h"

namespace content {
namespace {

using namespace heroes_ui;

constexpr glm::vec4 kChestWood{0.62f, 0.38f, 0.2f, 1.f};
constexpr glm::vec4 kChestOpen{0.45f, 0.27f, 0.14f, 1.f};

void AddChestSprites() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& atlas = engine::ui::SpriteAtlas::Instance();
  using engine::ui::SpriteShape;
  atlas.AddShape("UiChestClosed", SpriteShape::Panel, kChestWood, kGold);
  atlas.AddShape("UiChestOpen", SpriteShape::Panel, kChestOpen, kGold);
}

void BuildChest(GameObject& root) {
  auto* rect = root.AddComponent<RectTransform>();
  rect->Place(Anchor::MiddleCenter, {0.f, 0.f}, {240.f, 220.f});
  auto* item = root.AddComponent<game::ChestItem>();
  auto* closed = Stretched("Closed", &root);
  // The chest's face takes the touch: without a target under it a tap falls through to the backdrop.
  AddImage(closed, "UiChestClosed", kWhite, true);
  AddImage(Element("Lid", closed->gameObject(), Anchor::UpperCenter, {0.f, -10.f}, {220.f, 70.f}), "Panel", kChestOpen);
  AddImage(Element("Lock", closed->gameObject(), Anchor::MiddleCenter, {0.f, 10.f}, {60.f, 60.f}), "Key", kGold);
  auto* opened = Stretched("Opened", &root);
  AddImage(opened, "UiChestOpen", kWhite);
  opened->gameObject()->SetActive(false);
  auto* hat = Element("Hat", &root, Anchor::MiddleCenter, {0.f, 30.f}, {150.f, 150.f});
  item->hatImage = AddImage(hat, "Star", kWhite);
  hat->gameObject()->SetActive(false);
  auto* coins = Element("Coins", &root, Anchor::MiddleCenter, {0.f, 30.f}, {200.f, 100.f});
  AddImage(Element("Coin", coins->gameObject(), Anchor::MiddleLeft, {40.f, 0.f}, {70.f, 70.f}), "Coin", kWhite);
  item->coinsCount = Label("Count", coins->gameObject(), Anchor::MiddleRight, {-60.f, 0.f}, {120.f, 80.f}, "0", 50.f);
  coins->gameObject()->SetActive(false);
  item->closedRoot = closed->gameObject();
  item->openedRoot = opened->gameObject();
  item->coinsRoot = coins->gameObject();
  root.AddComponent<engine::ui::Button>()->OnClick().AddListener([item] { item->OnItemClicked(); });
}

}  // namespace

const engine::Prefab& ChestTemplate() {
  static const engine::Prefab prefab("Chest", [](GameObject& root) { BuildChest(root); });
  return prefab;
}

game::ChestPopup* BuildChestRoom(const UiFramework& ui) {
  AddHeroAndHatSprites();
  AddChestSprites();
  auto* popupRect = Stretched("ChestPopup", ui.popupsRoot);
  GameObject* popupObj = popupRect->gameObject();
  auto* popup = popupObj->AddComponent<game::ChestPopup>();
  auto call = [popup](void (game::ChestPopup::*fn)()) { return [popup, fn] { (popup->*fn)(); }; };

  GameObject* window = Stretched("Window", popupObj)->gameObject();
  auto* title = Label("Title", window, Anchor::UpperCenter, {0.f, -170.f}, {900.f, 110.f}, "宝箱房", 76.f, kGold);
  title->gameObject()->AddComponent<game::LocalizeOnEnable>()->key = "popup_chestroom_title";

  // The hat prize banner.
  auto* best = Element("BestPrice", window, Anchor::UpperCenter, {0.f, -330.f}, {700.f, 200.f});
  AddImage(best, "Panel", kPanel);
  popup->bestPriceImage = AddImage(Element("Icon", best->gameObject(), Anchor::MiddleLeft, {110.f, 0.f}, {160.f, 160.f}),
                                   "Star", kWhite);
  auto* notCollected = Label("NotCollected", best->gameObject(), Anchor::MiddleRight, {-60.f, 0.f}, {400.f, 90.f},
                             "最佳奖品", 48.f);
  auto* collected = Label("Collected", best->gameObject(), Anchor::MiddleRight, {-60.f, 0.f}, {400.f, 90.f}, "已获得！",
                          48.f, kGreen);
  collected->gameObject()->SetActive(false);
  popup->bestPriceRoot = best->gameObject();
  popup->notCollectedRoot = notCollected->gameObject();
  popup->collectedRoot = collected->gameObject();

  // The chests: three rows of three.
  auto* grid = Element("Chests", window, Anchor::MiddleCenter, {0.f, 0.f}, {840.f, 760.f});
  popup->chestsRoot = grid->gameObject();
  popup->_chestItemLink = &ChestTemplate();
  popup->gridCell = {270.f, 260.f};
  popup->gridColumns = 3;

  auto* hint = Label("Hint", window, Anchor::LowerCenter, {0.f, 420.f}, {900.f, 90.f}, "点击宝箱打开", 50.f);
  hint->gameObject()->AddComponent<game::LocalizeOnEnable>()->key = "popup_chestroom_hint";
  popup->hintRoot = hint->gameObject();

  auto* keysRect = Element("Keys", window, Anchor::LowerCenter, {0.f, 300.f}, {420.f, 120.f});
  auto* keys = keysRect->gameObject()->AddComponent<game::KeysDisplay>();
  for (int i = 0; i < 3; ++i) {
    auto* slot = Element("Slot" + std::to_string(i), keysRect->gameObject(), Anchor::MiddleCenter,
                         {-130.f + 130.f * static_cast<float>(i), 0.f}, {100.f, 100.f});
    auto* empty = Stretched("Empty", slot->gameObject());
    AddImage(empty, "Key", {1.f, 1.f, 1.f, 0.3f});
    auto* full = Stretched("Full", slot->gameObject());
    AddImage(full, "Key", kGold);
    keys->_displayConfig.push_back({empty->gameObject(), full->gameObject()});
  }
  popup->havekeysRoot = keys;

  // Out of keys: a video for more, a late decline link; all open: OK.
  auto* more = Element("MoreKeys", window, Anchor::LowerCenter, {0.f, 300.f}, {640.f, 170.f});
  engine::ui::Text* caption = nullptr;
  popup->moreKeysBtn = VideoOffer("Offer", more->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {640.f, 170.f},
                                  "KEYS +3", call(&game::ChestPopup::OnAddKeysClicked), &caption);
  popup->keysCount = caption;
  more->gameObject()->SetActive(false);
  popup->moreKeysRoot = more->gameObject();

  auto* noThx = Element("NoThx", window, Anchor::LowerCenter, {0.f, 160.f}, {500.f, 90.f});
  MakeButton(noThx, "White", {1.f, 1.f, 1.f, 0.01f}, call(&game::ChestPopup::OnOkBtnClicked));
  Label("Caption", noThx->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {480.f, 80.f}, "不用了", 44.f,
        {0.85f, 0.85f, 0.9f, 1.f});
  noThx->gameObject()->SetActive(false);
  popup->noThxRoot = noThx->gameObject();

  auto* ok = PillButton("Ok", window, Anchor::LowerCenter, {0.f, 300.f}, {560.f, 160.f}, kGreen, "好的",
                        call(&game::ChestPopup::OnOkBtnClicked));
  ok->gameObject()->SetActive(false);
  popup->okBtnRoot = ok->gameObject();

  RegisterPopup(*popup, game::PopupId::Chests);
  return popup;
}

}  // namespace content
