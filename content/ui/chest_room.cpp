/*
 * Paints the chest room's sprites and assembles its popup as a tree of objects whose parts are
 * handed to a ChestPopup component. BuildChestRoom registers the sprites, builds the wall, title,
 * prize banner, key row and buttons, and stores in the popup the pointers it needs to switch them.
 * No chest is created there: the popup receives ChestTemplate, a prefab whose builder wires one
 * ChestItem to its closed, opened, glow, hat and coin parts. Parts that belong to a later state
 * are built along with the rest and switched off at once.
 */
#include "content/ui/chest_room.h"

#include <string>

#include "content/progression/hero_catalog.h"
#include "content/ui/heroes_ui_kit.h"
#include "engine/scene/prefab.h"
#include "game/ui/hud/localize_on_enable.h"

namespace content {
namespace {

using namespace heroes_ui;

constexpr glm::vec4 kWood{0.7f, 0.42f, 0.2f, 1.f};
constexpr glm::vec4 kWoodDark{0.5f, 0.28f, 0.13f, 1.f};
constexpr glm::vec4 kLidWood{0.8f, 0.5f, 0.25f, 1.f};
constexpr glm::vec4 kBand{1.f, 0.78f, 0.22f, 1.f};
constexpr glm::vec4 kBandDark{0.78f, 0.52f, 0.1f, 1.f};
constexpr glm::vec4 kChestInk{0.22f, 0.12f, 0.08f, 1.f};
constexpr glm::vec4 kRoomTop{0.22f, 0.13f, 0.36f, 1.f};
constexpr glm::vec4 kRoomFloor{0.36f, 0.2f, 0.3f, 1.f};
// Smaller than the popup's 270 by 260 grid cell, which leaves 50 between chests across and 40
// between rows.
constexpr glm::vec2 kChestSize{220.f, 220.f};

// The body: planked wood with gold corner bands; `top` is where the lid sits.
void PaintChestBody(engine::ui::SpritePainter& p, float top) {
  const float w = static_cast<float>(p.Width());
  // The dark shape goes first and is larger than the wood over it, so what sticks out reads as an
  // outline.
  p.RoundedRect({6.f, 4.f}, {w - 6.f, top + 4.f}, 14.f, kChestInk);
  p.RoundedRect({12.f, 10.f}, {w - 12.f, top - 2.f}, 10.f, kWood);
  // Plank lines stop 10 short of the top. The closed chest, with its top at 112, gets lines at 40,
  // 70 and 100; the open one, at 110, gets only 40 and 70.
  for (float y = 40.f; y < top - 10.f; y += 30.f) p.Line({22.f, y}, {w - 22.f, y}, 4.f, kWoodDark);
  for (float x : {34.f, w - 34.f}) {
    p.RoundedRect({x - 13.f, 10.f}, {x + 13.f, top - 2.f}, 4.f, kBandDark);
    p.RoundedRect({x - 9.f, 12.f}, {x + 9.f, top - 4.f}, 3.f, kBand);
  }
}

// Closed: a domed lid over the body, a gold rim and the lock plate on the seam.
void PaintChestClosed(engine::ui::SpritePainter& p) {
  const float w = static_cast<float>(p.Width()), h = static_cast<float>(p.Height());
  // With a canvas 200 high the seam lies at 112. The body is painted first, then the lid over its
  // upper edge, the rim over the joint and the lock over the rim.
  const float seam = h * 0.56f;
  PaintChestBody(p, seam);
  p.RoundedRect({6.f, seam - 6.f}, {w - 6.f, h - 6.f}, 40.f, kChestInk);
  p.RoundedRect({12.f, seam}, {w - 12.f, h - 12.f}, 34.f, kLidWood);
  p.Line({30.f, h - 44.f}, {w - 30.f, h - 44.f}, 4.f, kWood);
  // The straps use the same x positions as the bands on the body, so they seem to run on across
  // the lid.
  for (float x : {34.f, w - 34.f}) p.RoundedRect({x - 9.f, seam}, {x + 9.f, h - 16.f}, 3.f, kBand);
  // Reaches 10 to either side of the seam and so hides the line where lid and body meet.
  p.RoundedRect({8.f, seam - 10.f}, {w - 8.f, seam + 10.f}, 6.f, kBandDark);
  p.RoundedRect({10.f, seam - 7.f}, {w - 10.f, seam + 7.f}, 5.f, kBand);
  // The lock.
  const float cx = w * 0.5f;
  p.RoundedRect({cx - 26.f, seam - 44.f}, {cx + 26.f, seam + 18.f}, 10.f, kBandDark);
  p.RoundedRect({cx - 21.f, seam - 39.f}, {cx + 21.f, seam + 13.f}, 8.f, kBand);
  p.Circle({cx, seam - 6.f}, 7.f, kChestInk);
  // The slot begins inside the circle and narrows downwards, so the two merge into one keyhole.
  p.Polygon({{cx - 5.f, seam - 8.f}, {cx + 5.f, seam - 8.f}, {cx + 3.f, seam - 28.f}, {cx - 3.f, seam - 28.f}}, kChestInk);
}

// Open: the lid thrown back behind the body, a glow rising from the gold inside.
void PaintChestOpen(engine::ui::SpritePainter& p) {
  const float w = static_cast<float>(p.Width()), h = static_cast<float>(p.Height());
  const float seam = h * 0.5f;
  // Four faint discs with radii 90, 72, 54 and 36 share a centre, so the glow is layered four deep
  // in the middle and one deep at its edge.
  for (int i = 0; i < 4; ++i)
    p.Circle({w * 0.5f, seam + 10.f}, 90.f - 18.f * static_cast<float>(i), {1.f, 0.92f, 0.45f, 0.12f});
  // The lid's inside, tilted back.
  p.Polygon({{18.f, seam + 6.f}, {w - 18.f, seam + 6.f}, {w - 34.f, h - 8.f}, {34.f, h - 8.f}}, kChestInk);
  p.Polygon({{24.f, seam + 10.f}, {w - 24.f, seam + 10.f}, {w - 38.f, h - 14.f}, {38.f, h - 14.f}}, kWoodDark);
  PaintChestBody(p, seam);
  // The inside: dark wood holding a heap of gold.
  p.RoundedRect({16.f, seam - 18.f}, {w - 16.f, seam + 4.f}, 8.f, kChestInk);
  // On the 220 wide canvas the coins sit at x 40, 75, 110, 145 and 180, every other one 4 higher
  // to make the heap uneven.
  for (int i = 0; i < 5; ++i)
    p.Circle({40.f + (w - 80.f) * static_cast<float>(i) / 4.f, seam - 2.f + (i % 2 == 0 ? 4.f : 0.f)}, 15.f, kBand);
  // The rim comes after the coins and covers their lower parts, which makes them look as if they
  // lie inside the chest.
  p.RoundedRect({8.f, seam - 26.f}, {w - 8.f, seam - 10.f}, 6.f, kBandDark);
  p.RoundedRect({10.f, seam - 23.f}, {w - 10.f, seam - 13.f}, 5.f, kBand);
}

// A soft burst behind an opening chest.
void PaintGlow(engine::ui::SpritePainter& p) {
  const glm::vec2 c{p.Width() * 0.5f, p.Height() * 0.5f};
  for (int i = 0; i < 12; ++i) {
    // Twelve rays, 30 degrees apart. They start at radius 30, within the disc of radius 46 painted
    // afterwards, so their inner ends are covered.
    const float a = static_cast<float>(i) * 3.14159265f / 6.f;
    const glm::vec2 d{std::cos(a), std::sin(a)};
    p.Line(c + d * 30.f, c + d * 92.f, 14.f, {1.f, 0.95f, 0.6f, 0.55f});
  }
  p.Circle(c, 46.f, {1.f, 0.95f, 0.7f, 0.6f});
}

}  // namespace

void AddChestSprites() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& atlas = engine::ui::SpriteAtlas::Instance();
  // The canvas sizes of both chest sprites match the element sizes in BuildChest, so the art is
  // not stretched there. Both are 220 wide because the shared body takes its width from the
  // canvas.
  atlas.Add("UiChestClosed", 220, 200, glm::vec4(0.f), PaintChestClosed);
  atlas.Add("UiChestOpen", 220, 220, glm::vec4(0.f), PaintChestOpen);
  atlas.Add("UiChestGlow", 200, 200, glm::vec4(0.f), PaintGlow);
  // The room's wall fades into its floor.
  atlas.Add("UiChestRoomBack", 8, 128, glm::vec4(0.f), [](engine::ui::SpritePainter& p) {
    for (int y = 0; y < p.Height(); ++y) {
      // Dividing by the height less one makes the last row reach the top colour exactly: of 128
      // rows, row 0 gives 0 and row 127 gives 1. The height must therefore be more than 1.
      const float t = static_cast<float>(y) / static_cast<float>(p.Height() - 1);
      p.RoundedRect({0.f, static_cast<float>(y)}, {8.f, static_cast<float>(y + 1)}, 0.f, glm::mix(kRoomFloor, kRoomTop, t));
    }
  });
}

namespace {

void BuildChest(GameObject& root) {
  auto* rect = root.AddComponent<RectTransform>();
  rect->Place(Anchor::MiddleCenter, {0.f, 0.f}, kChestSize);
  auto* item = root.AddComponent<game::ChestItem>();
  auto* glow = Element("Glow", &root, Anchor::MiddleCenter, {0.f, 20.f}, {300.f, 300.f});
  AddImage(glow, "UiChestGlow", kWhite);
  glow->gameObject()->SetActive(false);
  item->glowRoot = glow->gameObject();
  // Shifted down by 10 because this sprite is 20 shorter than the opened one: both then have their
  // bottom edge at -110, and the chest does not jump when one replaces the other.
  auto* closed = Element("Closed", &root, Anchor::MiddleCenter, {0.f, -10.f}, {220.f, 200.f});
  // The chest's face takes the touch: without a target under it a tap falls through to the backdrop.
  AddImage(closed, "UiChestClosed", kWhite, true);
  auto* opened = Element("Opened", &root, Anchor::MiddleCenter, {0.f, 0.f}, {220.f, 220.f});
  AddImage(opened, "UiChestOpen", kWhite);
  opened->gameObject()->SetActive(false);
  auto* hat = Element("Hat", &root, Anchor::MiddleCenter, {0.f, 50.f}, {150.f, 150.f});
  // The item reaches the hat through its image, while the glow, closed, opened and coin parts are
  // handed over as objects to switch.
  item->hatImage = AddImage(hat, "Star", kWhite);
  hat->gameObject()->SetActive(false);
  auto* coins = Element("Coins", &root, Anchor::MiddleCenter, {0.f, 60.f}, {210.f, 100.f});
  AddImage(coins, "Pill", {0.f, 0.f, 0.f, 0.55f});
  AddImage(Element("Coin", coins->gameObject(), Anchor::MiddleLeft, {8.f, 0.f}, {76.f, 76.f}), "Coin", kWhite);
  item->coinsCount = Label("Count", coins->gameObject(), Anchor::MiddleRight, {-14.f, 0.f}, {120.f, 80.f}, "0", 56.f);
  coins->gameObject()->SetActive(false);
  item->closedRoot = closed->gameObject();
  item->openedRoot = opened->gameObject();
  item->coinsRoot = coins->gameObject();
  // The button and the item sit on the same object, so the plain pointer captured here belongs to
  // a component of the button's own object.
  root.AddComponent<engine::ui::Button>()->OnClick().AddListener([item] { item->OnItemClicked(); });
}

// A caption that shows the current language's text for `key`, `text` until it is there.
Text* LocalLabel(const std::string& name, GameObject* parent, Anchor at, glm::vec2 pos, glm::vec2 size, std::string text,
                 const char* key, float fontSize, glm::vec4 color = kWhite) {
  Text* t = Label(name, parent, at, pos, size, std::move(text), fontSize, color);
  t->gameObject()->AddComponent<game::LocalizeOnEnable>()->key = key;
  return t;
}

}  // namespace

const engine::Prefab& ChestTemplate() {
  // A function static keeps one prefab at a fixed address for the rest of the program; the popup
  // stores that address.
  static const engine::Prefab prefab("Chest", [](GameObject& root) { BuildChest(root); });
  return prefab;
}

game::ChestPopup* BuildChestRoom(const UiFramework& ui) {
  // The sprites are registered before the images that refer to them by name. AddChestSprites
  // returns at once on later calls, so building the room again is no problem for it.
  AddHeroAndHatSprites();
  AddChestSprites();
  auto* popupRect = Stretched("ChestPopup", ui.popupsRoot);
  GameObject* popupObj = popupRect->gameObject();
  auto* popup = popupObj->AddComponent<game::ChestPopup>();
  // Turns a ChestPopup method into a callback without arguments. The inner lambda copies the popup
  // pointer and the method pointer, so it stays valid after this function returns.
  auto call = [popup](void (game::ChestPopup::*fn)()) { return [popup, fn] { (popup->*fn)(); }; };

  // The room is a place of its own: an opaque wall over whatever screen opened it, so the
  // level-complete panel never shows between the chests.
  auto* room = Stretched("Room", popupObj);
  // The last argument makes the wall take touches, so a tap beside the chests does not reach the
  // screen underneath.
  AddImage(room, "UiChestRoomBack", kWhite, true);
  GameObject* window = Stretched("Window", popupObj)->gameObject();
  LocalLabel("Title", window, Anchor::UpperCenter, {0.f, -170.f}, {900.f, 110.f}, "宝箱房", "popup_chestroom_title", 76.f,
             kGold);

  // The hat prize banner.
  auto* best = Element("BestPrice", window, Anchor::UpperCenter, {0.f, -330.f}, {700.f, 200.f});
  AddImage(best, "Panel", kPanel);
  popup->bestPriceImage = AddImage(Element("Icon", best->gameObject(), Anchor::MiddleLeft, {110.f, 0.f}, {160.f, 160.f}),
                                   "Star", kWhite);
  // Shares its place and size with the collected label below, so only one of the two may be
  // visible; the room starts with this one.
  auto* notCollected = LocalLabel("NotCollected", best->gameObject(), Anchor::MiddleRight, {-60.f, 0.f}, {400.f, 90.f},
                                  "最佳奖品", "popup_chestroom_best", 48.f);
  auto* collected = LocalLabel("Collected", best->gameObject(), Anchor::MiddleRight, {-60.f, 0.f}, {400.f, 90.f},
                               "已获得！", "popup_chestroom_collected", 48.f, kGreen);
  collected->gameObject()->SetActive(false);
  popup->bestPriceRoot = best->gameObject();
  popup->notCollectedRoot = notCollected->gameObject();
  popup->collectedRoot = collected->gameObject();

  // The chests: three rows of three.
  auto* grid = Element("Chests", window, Anchor::MiddleCenter, {0.f, 0.f}, {840.f, 760.f});
  popup->chestsRoot = grid->gameObject();
  // The popup gets the template, the cell size and the column count, while the grid object itself
  // is left empty here.
  popup->_chestItemLink = &ChestTemplate();
  popup->gridCell = {270.f, 260.f};
  popup->gridColumns = 3;

  auto* hint = LocalLabel("Hint", window, Anchor::LowerCenter, {0.f, 420.f}, {900.f, 90.f}, "点击宝箱打开",
                          "popup_chestroom_hint", 50.f);
  popup->hintRoot = hint->gameObject();

  auto* keysRect = Element("Keys", window, Anchor::LowerCenter, {0.f, 300.f}, {420.f, 120.f});
  auto* keys = keysRect->gameObject()->AddComponent<game::KeysDisplay>();
  // Slots are centred at x -130, 0 and 130 and added from left to right, so an entry's index in
  // the display list is its slot's position.
  for (int i = 0; i < 3; ++i) {
    auto* slot = Element("Slot" + std::to_string(i), keysRect->gameObject(), Anchor::MiddleCenter,
                         {-130.f + 130.f * static_cast<float>(i), 0.f}, {100.f, 100.f});
    auto* empty = Stretched("Empty", slot->gameObject());
    AddImage(empty, "Key", {1.f, 1.f, 1.f, 0.3f});
    // Added after the faint key and filling the same slot, so a full key covers the empty one.
    auto* full = Stretched("Full", slot->gameObject());
    AddImage(full, "Key", kGold);
    keys->_displayConfig.push_back({empty->gameObject(), full->gameObject()});
  }
  popup->havekeysRoot = keys;

  // Out of keys: a video for more, a late decline link; all open: OK.
  auto* more = Element("MoreKeys", window, Anchor::LowerCenter, {0.f, 300.f}, {640.f, 170.f});
  // VideoOffer passes its caption back through this pointer. It starts as null so that keysCount
  // never receives an uninitialised value.
  engine::ui::Text* caption = nullptr;
  popup->moreKeysBtn = VideoOffer("Offer", more->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {640.f, 170.f},
                                  "KEYS +3", call(&game::ChestPopup::OnAddKeysClicked), &caption);
  popup->keysCount = caption;
  more->gameObject()->SetActive(false);
  popup->moreKeysRoot = more->gameObject();

  auto* noThx = Element("NoThx", window, Anchor::LowerCenter, {0.f, 160.f}, {500.f, 90.f});
  // The nearly transparent image gives the link a touch area much larger than its text without
  // showing a plate. It runs the same method as the OK button, so declining and confirming end
  // alike.
  MakeButton(noThx, "White", {1.f, 1.f, 1.f, 0.01f}, call(&game::ChestPopup::OnOkBtnClicked));
  LocalLabel("Caption", noThx->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {480.f, 80.f}, "不用了",
             "popup_chestroom_nothanks", 44.f, {0.85f, 0.85f, 0.9f, 1.f});
  noThx->gameObject()->SetActive(false);
  popup->noThxRoot = noThx->gameObject();

  auto* ok = PillButton("Ok", window, Anchor::LowerCenter, {0.f, 300.f}, {560.f, 160.f}, kGreen, "好的",
                        call(&game::ChestPopup::OnOkBtnClicked));
  ok->gameObject()->SetActive(false);
  popup->okBtnRoot = ok->gameObject();

  // Comes last, when the popup's parts have been filled in, so it is not registered half built.
  RegisterPopup(*popup, game::PopupId::Chests);
  return popup;
}

}  // namespace content
