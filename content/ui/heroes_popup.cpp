/*
 * Builds the hero and hat shop as a tree of interface objects and wires it to the game components
 * that run it. The sprites come first, then the popup component and its preview stage, then the
 * window's parts, which are linked into the popup, the wish manager or a tab as they are made.
 * Settings of the two tabs are gathered in local configs and copied into the popup near the end,
 * so they must be complete by then. Registration is the last step of the popup's build. Clicks go
 * through lambdas that hold plain pointers to components in the same tree.
 */
#include "content/ui/heroes_popup.h"

#include <cmath>
#include <string>

#include "content/progression/hero_catalog.h"
#include "content/ui/hero_portraits.h"
#include "content/ui/heroes_ui_kit.h"
#include "engine/render/camera.h"
#include "engine/ui/paged_scroll_view.h"
#include "game/ui/hud/localize_on_enable.h"

namespace content {
namespace {

using namespace heroes_ui;

// Both tabs fill their pages by this count. ItemPos has four columns, so 8 makes two rows; a ninth
// item (j = 8) would land at y = 115 - 460 = -345, outside a page that reaches down to -235.
constexpr int kItemsPerPage = 8;
constexpr glm::vec2 kItemSize{200.f, 200.f};
// Four items at a pitch of 230 span 3 * 230 + 200 = 890 of the 900 width, and two rows span 430 of
// the 470 height.
constexpr glm::vec2 kPageSize{900.f, 470.f};

// Item j of a page: four across, two down.
glm::vec2 ItemPos(int j) {
  // For j = 5 the column is 1 and the row is 1, which gives x = -345 + 230 = -115 and y = 115 -
  // 230 = -115. The grid is centred on the page, so a change of pitch needs new start values too.
  const int col = j % 4, row = j / 4;
  return {-345.f + 230.f * static_cast<float>(col), 115.f - 230.f * static_cast<float>(row)};
}

// The frame, icon and button every item shares; returns the item's rectangle.
RectTransform* ItemFrame(const std::string& name, GameObject* page, int j, RectTransform*& icon,
                         GameObject*& selector) {
  auto* rect = Element(name, page, Anchor::MiddleCenter, ItemPos(j), kItemSize);
  AddImage(rect, "Panel", kSlot, true);
  auto* back = Element("Back", rect->gameObject(), Anchor::MiddleCenter, {0.f, 8.f}, {150.f, 150.f});
  AddImage(back, "Circle", {1.f, 1.f, 1.f, 0.18f});
  icon = Element("Icon", rect->gameObject(), Anchor::MiddleCenter, {0.f, 8.f}, {130.f, 130.f});
  // The ring is 216 square, 8 units beyond the item on each side, so it frames the panel instead
  // of covering its edge. It starts hidden and goes back through selector for the item to switch.
  auto* sel = Element("Selector", rect->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, kItemSize + glm::vec2(16.f));
  AddImage(sel, "Ring", kGold);
  sel->gameObject()->SetActive(false);
  selector = sel->gameObject();
  return rect;
}

// The callers fetch Page(p) from the returned view to parent their items, so count must cover each
// page they fill: 2 for heroes, 3 for hats.
engine::ui::PagedScrollView* Pages(GameObject* tab, int count) {
  auto* scroll = Element("Scroll", tab, Anchor::MiddleCenter, {0.f, -30.f}, kPageSize);
  auto* snap = scroll->gameObject()->AddComponent<engine::ui::PagedScrollView>();
  snap->Setup(count, 0);
  return snap;
}

// Fills only the button and the two looks of cfg; the caller sets the type and the tab itself. The
// click handler is empty because the button is handed on through tabSelectBtn. The caption is made
// after both looks, so it stays on top whichever one shows.
void TabButton(const std::string& name, GameObject* parent, glm::vec2 pos, const std::string& caption,
               game::ShopPageConfig& cfg) {
  auto* rect = Element(name, parent, Anchor::UpperCenter, pos, {300.f, 110.f});
  cfg.tabSelectBtn = MakeButton(rect, "Pill", {1.f, 1.f, 1.f, 0.01f}, [] {});
  auto* on = Stretched("Selected", rect->gameObject());
  AddImage(on, "Pill", kOrange);
  auto* off = Stretched("NonSelected", rect->gameObject());
  AddImage(off, "Pill", kSlot);
  Label("Caption", rect->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {280.f, 90.f}, caption, 44.f);
  cfg.selectedRoot = on->gameObject();
  cfg.nonSelectedRoot = off->gameObject();
  // Both tabs leave here looking unselected; picking the open one is left to the owner of the
  // config.
  on->gameObject()->SetActive(false);
}

// Returns the whole dot, hidden, so that one SetActive shows or hides the disc and its mark
// together.
GameObject* NoticeDot(GameObject* parent, glm::vec2 pos) {
  auto* dot = Element("Notice", parent, Anchor::UpperRight, pos, {46.f, 46.f});
  AddImage(dot, "UiShopNotice", kWhite);
  Label("Mark", dot->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {40.f, 40.f}, "!", 32.f);
  dot->gameObject()->SetActive(false);
  return dot->gameObject();
}

// Where the previews stand: far below the track, with their own camera and light.
GameObject* BuildStage(GameObject& sceneRoot, game::HeroesPopup& popup) {
  GameObject* stage = GameObject::Create("HeroesStage", &sceneRoot);
  // The offset is local to sceneRoot, and the camera, light and character roots are children, so
  // the whole set can be moved by this one line.
  stage->GetTransform().SetLocalPosition({0.f, -300.f, 0.f});
  GameObject* camObj = GameObject::Create("PreviewCamera", stage);
  camObj->GetTransform().SetLocalPosition({0.f, 0.25f, -10.f});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->fieldOfView = 40.f;
  cam->skyTopColor = {0.55f, 0.45f, 0.85f, 1.f};
  cam->skyBottomColor = {0.98f, 0.78f, 0.85f, 1.f};
  cam->depth = 1.f;
  GameObject* light = GameObject::Create("Light", stage);
  light->GetTransform().SetLocalEulerAngles({40.f, 30.f, 0.f});
  light->AddComponent<engine::Light>();
  GameObject* charRoot = GameObject::Create("CharRoot", stage);
  // The camera stands at z = -10, so both character roots are turned half round to face that side.
  charRoot->GetTransform().SetLocalEulerAngles({0.f, 180.f, 0.f});
  GameObject* newCharRoot = GameObject::Create("NewCharRoot", stage);
  // The new hero's root is 2 units higher than charRoot and 1 unit farther from the camera.
  newCharRoot->GetTransform().SetLocalPosition({0.f, 2.f, 1.f});
  newCharRoot->GetTransform().SetLocalEulerAngles({0.f, 180.f, 0.f});
  popup.charRoot = charRoot;
  popup.newCharRoot = newCharRoot;
  // Switched off after its children are built: the camera and light are part of the stage, so they
  // rest with it until the preview is shown.
  stage->SetActive(false);
  return stage;
}

// The shop is a room of its own: an opaque frame hides the screen below and leaves a window
// onto the stage, where the preview stands undimmed in front of its own sky.
constexpr float kFrameTop = 400.f;     // the title band, over the screen's top bar
// The shop panel starts 60 up and is 720 high, so it ends at 780 and leaves 40 units of frame
// above it. A taller panel needs a taller band, or it would cover the stage window.
constexpr float kFrameBottom = 820.f;  // the shop panel's band
// On a width of 1080 the two side strips leave a window of 1080 - 2 * 262 = 556.
constexpr float kFrameSide = 262.f;    // over the screen's side buttons
constexpr glm::vec4 kFrame{0.17f, 0.16f, 0.3f, 1.f};

// Four opaque strips, not one image with a hole, leave the middle open. The top and bottom span
// the width, and the sides fill the height between them, so the kFrame values shape both strips
// and opening.
void BuildStageFrame(GameObject* window) {
  auto* frame = Stretched("StageFrame", window);
  GameObject* f = frame->gameObject();
  AddImage(Element("Top", f, Anchor::UpperCenter, {0.f, 0.f}, {1080.f, kFrameTop}), "White", kFrame, true);
  AddImage(Element("Bottom", f, Anchor::LowerCenter, {0.f, 0.f}, {1080.f, kFrameBottom}), "White", kFrame, true);
  auto* left = Stretched("Left", f);
  // Stretch takes insets in the order left, bottom, right, top. The right inset of 1080 - 262 =
  // 818 leaves a strip of 262 on a parent 1080 wide; on another width the strip would change by
  // the difference.
  left->Stretch({0.f, kFrameBottom, 1080.f - kFrameSide, kFrameTop});
  AddImage(left, "White", kFrame, true);
  auto* right = Stretched("Right", f);
  right->Stretch({1080.f - kFrameSide, kFrameBottom, 0.f, kFrameTop});
  AddImage(right, "White", kFrame, true);
  // A gold rim around the stage window.
  auto* rim = Stretched("Rim", f);
  // Insets 6 smaller than the frame's push the rim 6 units over the strips, which hides the seam
  // between them and the window.
  rim->Stretch({kFrameSide - 6.f, kFrameBottom - 6.f, kFrameSide - 6.f, kFrameTop - 6.f});
  AddImage(rim, "StageRim", kGold);
}

}  // namespace

// Must run before images name these sprites; BuildHeroesPopup calls it first.
void AddHeroesPopupSprites() {
  AddHeroAndHatSprites();
  // A rounded outline that slices: the stage window's rim at any size.
  engine::ui::SpriteAtlas::Instance().AddOnce("StageRim", 96, 96, {32.f, 32.f, 32.f, 32.f}, [](engine::ui::SpritePainter& p) {
    // The straight sides run at kIn from the edge and the corner arcs must meet them: centre 30
    // minus radius 26 is 4, and 66 + 26 is 92 = 96 - 4. Change one of these numbers and the others
    // must follow. The arcs end at 30 and 66, within the 32-pixel borders, so slicing stretches
    // just the straight parts.
    constexpr float kR = 26.f, kT = 8.f, kIn = 4.f;
    p.Line({30.f, 96.f - kIn}, {66.f, 96.f - kIn}, kT, kWhite);
    p.Line({30.f, kIn}, {66.f, kIn}, kT, kWhite);
    p.Line({kIn, 30.f}, {kIn, 66.f}, kT, kWhite);
    p.Line({96.f - kIn, 30.f}, {96.f - kIn, 66.f}, kT, kWhite);
    const glm::vec2 centres[] = {{30.f, 30.f}, {66.f, 30.f}, {66.f, 66.f}, {30.f, 66.f}};
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i < 8; ++i) {
        // Corner c starts at 180 + 90c degrees and takes eight steps of 11.25, a quarter turn. For
        // c = 0 it runs from (4, 30) to (30, 4), the ends of the left and the lower side; the
        // order of centres must match these angles.
        const float a0 = glm::radians(180.f + 90.f * static_cast<float>(c) + 11.25f * static_cast<float>(i));
        const float a1 = a0 + glm::radians(11.25f);
        p.Line(centres[c] + kR * glm::vec2(std::cos(a0), std::sin(a0)), centres[c] + kR * glm::vec2(std::cos(a1), std::sin(a1)),
               kT, kWhite);
      }
  });
}

HeroesPopupParts BuildHeroesPopup(const UiFramework& ui, GameObject& managers, GameObject& sceneRoot) {
  AddHeroesPopupSprites();
  HeroesPopupParts parts;
  auto* popupRect = Stretched("HeroesPopup", ui.popupsRoot);
  GameObject* popupObj = popupRect->gameObject();
  auto* popup = popupObj->AddComponent<game::HeroesPopup>();
  parts.popup = popup;
  popup->previewStage = BuildStage(sceneRoot, *popup);
  // Turns a method of the popup into a click handler. It copies the popup pointer and the method
  // pointer, so the handler does not depend on this function's locals.
  auto call = [popup](void (game::HeroesPopup::*fn)()) { return [popup, fn] { (popup->*fn)(); }; };

  GameObject* window = Stretched("Window", popupObj)->gameObject();
  BuildStageFrame(window);
  // The frame already hides the screen below; a dimmed backdrop would have no use here but to
  // darken the stage.
  popup->dimBackdrop = false;
  popup->title = Label("Title", window, Anchor::UpperCenter, {0.f, -150.f}, {900.f, 100.f}, "许愿获得新英雄", 60.f)
                     ->gameObject();
  popup->title.Get()->AddComponent<game::LocalizeOnEnable>()->key = "popup_heroes_wishtitle";
  popup->title.Get()->SetActive(false);
  PillButton("Close", window, Anchor::UpperRight, {-90.f, -150.f}, {120.f, 120.f}, {0.85f, 0.25f, 0.25f, 1.f}, "X",
             call(&game::HeroesPopup::OnPopupCloseClick));

  // The won hero's banner, over the preview.
  auto* reward = Element("RewardRoot", window, Anchor::UpperCenter, {0.f, -260.f}, {900.f, 120.f});
  Label("Caption", reward->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {900.f, 110.f}, "新英雄解锁！", 70.f, kGold);
  reward->gameObject()->SetActive(false);
  popup->rewardRoot = reward->gameObject();

  // Wish buttons, shown while a locked hero is the target.
  auto* wishRow = Element("WishButtons", window, Anchor::LowerCenter, {0.f, 800.f}, {1000.f, 150.f});
  game::WishManager* wish = engine::GameObject::Create("WishManager", &managers)->AddComponent<game::WishManager>();
  parts.wish = wish;
  // The studio sits on the managers object, outside the popup, so hiding the popup does not switch
  // it off with it.
  managers.AddComponent<HeroPortraitStudio>()->shop = popupObj;
  wish->heroesCards = popup;
  wish->CharList = HeroPreviewTemplates();
  PillButton("WishBtn", wishRow->gameObject(), Anchor::MiddleCenter, {-240.f, 0.f}, {440.f, 140.f}, kGreen, "许愿 600",
             call(&game::HeroesPopup::AddWishProgress));
  // Kept in a local because the heroes tab, built further down, needs the same offer.
  game::VideoWait* byVideo = VideoOffer("VideoBtn", wishRow->gameObject(), Anchor::MiddleCenter, {240.f, 0.f},
                                        {440.f, 140.f}, "直接获得", call(&game::HeroesPopup::GetNewCharByAd));
  // The manager gets the row, not the single buttons, so the wish and the video offer appear and
  // vanish together.
  wish->WishBtns.push_back(wishRow->gameObject());
  wishRow->gameObject()->SetActive(false);

  auto* tipRect = Element("CoinsTip", window, Anchor::LowerCenter, {0.f, 210.f}, {700.f, 90.f});
  // Replaces the position given to Element one line above: the popup's own origin_deficit decides
  // where the tip rests.
  tipRect->SetAnchoredPosition({popup->origin_deficit.x, popup->origin_deficit.y});
  popup->coinsTip = Label("Text", tipRect->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {700.f, 90.f}, "钞票不足", 50.f);
  popup->coinsTip.Get()->gameObject()->AddComponent<game::LocalizeOnEnable>()->key = "not_enough_coins";
  popup->coinsTextTip = tipRect;
  tipRect->gameObject()->SetActive(false);

  // The shop panel with its two tabs.
  auto* panel = Element("Panel", window, Anchor::LowerCenter, {0.f, 60.f}, {1000.f, 720.f});  // inside the frame's band
  AddImage(panel, "Panel", kPanel, true);
  // These are plain values, copied into _pageConfigs below. A field set after that copy would not
  // reach the popup.
  game::ShopPageConfig heroesCfg, hatsCfg;
  heroesCfg.type = game::ShopTabType::Characters;
  hatsCfg.type = game::ShopTabType::Hats;
  TabButton("TabHeroes", panel->gameObject(), {-170.f, -20.f}, "英雄", heroesCfg);
  TabButton("TabHats", panel->gameObject(), {170.f, -20.f}, "帽子", hatsCfg);

  GameObject* heroesObj = Stretched("HeroesTab", panel->gameObject())->gameObject();
  auto* heroesTab = heroesObj->AddComponent<game::ShopTabHeroes>();
  heroesTab->mainPopupLink = popup;
  heroesTab->_openAdGetNewChar = byVideo;
  engine::ui::PagedScrollView* heroPages = Pages(heroesObj, 2);
  heroesTab->_scrollSnap = heroPages;
  for (int p = 0; p < 2; ++p) {
    game::CharSelectPage page;
    for (int j = 0; j < kItemsPerPage; ++j) {
      RectTransform* icon = nullptr;
      GameObject* selector = nullptr;
      // Runs on across pages: page 1, item 3 is index 11. Items are pushed to CharSelectItems in
      // the same order, so an item's place in that list equals its Index.
      const int index = p * kItemsPerPage + j;
      auto* rect = ItemFrame("Hero" + std::to_string(index), heroPages->Page(p), j, icon, selector);
      auto* item = rect->gameObject()->AddComponent<game::CharSelectItem>();
      item->Index = index;
      // Hero types are taken as consecutive from 1, so index 11 is type 12 and the 16 items cover
      // 1 to 16. A gap in the enum would break this cast.
      item->playerCharType = static_cast<game::PlayerCharType>(index + 1);
      item->charImage = AddImage(icon, HeroIconSprite(item->playerCharType), kWhite);
      item->selector = selector;
      auto* progressRoot = Element("Progress", rect->gameObject(), Anchor::LowerCenter, {0.f, 10.f}, {180.f, 56.f});
      AddImage(progressRoot, "Pill", {0.f, 0.f, 0.f, 0.55f});
      // The item keeps the label alone; the pill around it starts hidden, and the empty text is
      // filled later.
      item->wishProgress = Label("Text", progressRoot->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {170.f, 50.f}, "", 36.f);
      progressRoot->gameObject()->SetActive(false);
      auto* lock = Element("Lock", rect->gameObject(), Anchor::UpperRight, {-20.f, -20.f}, {50.f, 50.f});
      AddImage(lock, "UiShopCharacterLock", kWhite);
      lock->gameObject()->SetActive(false);
      item->lockRoot = lock->gameObject();
      // The item and its button share one object, so the captured pointer lives as long as the
      // button that uses it.
      rect->gameObject()->AddComponent<engine::ui::Button>()->OnClick().AddListener(
          [item] { item->OnItemClicked(); });
      page.push_back(item);
      popup->CharSelectItems.push_back(item);
    }
    heroesTab->_pageItems.push_back(std::move(page));
  }
  heroesTab->notice = NoticeDot(heroesObj, {-20.f, -20.f});
  heroesCfg.shopTab = heroesTab;

  GameObject* hatsObj = Stretched("HatsTab", panel->gameObject())->gameObject();
  auto* hatsTab = hatsObj->AddComponent<game::ShopTabHats>();
  hatsTab->mainPopupLink = popup;
  engine::ui::PagedScrollView* hatPages = Pages(hatsObj, 3);
  hatsTab->_scrollSnap = hatPages;
  for (int p = 0; p < 3; ++p) {
    game::HatSelectPage page;
    for (int j = 0; j < kItemsPerPage; ++j) {
      RectTransform* icon = nullptr;
      GameObject* selector = nullptr;
      auto* rect = ItemFrame("Hat" + std::to_string(p * kItemsPerPage + j), hatPages->Page(p), j, icon, selector);
      auto* item = rect->gameObject()->AddComponent<game::HatSelectItem>();
      // Hat slots get neither index nor type here, unlike the heroes; the lock is a first picture
      // until hatImage is given another.
      item->hatImage = AddImage(icon, "UiShopCharacterLock", kWhite);
      item->selector = selector;
      rect->gameObject()->AddComponent<engine::ui::Button>()->OnClick().AddListener([item] { item->OnItemClicked(); });
      page.push_back(item);
    }
    hatsTab->_pageItems.push_back(std::move(page));
  }
  auto* hints = Element("Hints", hatsObj, Anchor::LowerCenter, {0.f, 30.f}, {900.f, 70.f});
  hatsTab->pageHintText = Label("Text", hints->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {900.f, 70.f}, "", 40.f);
  hints->gameObject()->SetActive(false);
  hatsTab->hintsRoot = hints->gameObject();
  // Hangs on the panel, not on the hats tab, because that tab is hidden while the heroes are open
  // and would hide the dot with it.
  hatsTab->notice = NoticeDot(panel->gameObject(), {-330.f, -10.f});
  hatsCfg.shopTab = hatsTab;
  hatsObj->SetActive(false);

  // Heroes come first, matching the tab left active above while the hats tab is switched off.
  popup->_pageConfigs = {heroesCfg, hatsCfg};

  // First visit: point at a hero to wish for.
  auto* guide = Element("Guide", window, Anchor::UpperCenter, {0.f, -300.f}, {900.f, 110.f});
  PillButton("Button", guide->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {900.f, 104.f}, kOrange,
             "点一位英雄，许愿得到他！", call(&game::HeroesPopup::GuideWish));
  guide->gameObject()->SetActive(false);
  popup->guide = guide->gameObject();

  RegisterPopup(*popup, game::PopupId::HeroesPopup);
  return parts;
}

HeroesPopupParts BuildHeroesFeature(const UiFramework& ui, GameObject& managers, GameObject& sceneRoot,
                                    game::MainScreen* mainScreen) {
  HeroesPopupParts parts = BuildHeroesPopup(ui, managers, sceneRoot);
  // A null main screen, or one without its heroes button, leaves the popup working and skips the
  // badge. BuildMainScreen sets that button, so it has to run first for the badge to appear.
  if (RectTransform* button = mainScreen ? mainScreen->heroesPopupRoot.Get() : nullptr) {
    auto* badge = button->gameObject()->AddComponent<game::ShopNoticeBadge>();
    // The component sits on the button and the dot is its child, so hiding the dot does not switch
    // off the component that controls it.
    badge->badge = NoticeDot(button->gameObject(), {-10.f, -10.f});
  }
  return parts;
}

}  // namespace content
