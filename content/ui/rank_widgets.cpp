/*
 * Sets up the rank feature: the ladder of names and colours, the manager that receives it, the
 * badge on the main screen and the rank-up popup. One table, kRungs, feeds both the sprites and
 * the ladder, and the position in it ties them together. BuildRank registers the sprites before
 * any widget names them, then fills the manager, then builds the badge and the popup where their
 * parents exist. Both widgets start on the lowest shield, and their fields give the controllers
 * access to icon, name and progress bar.
 */
#include "content/ui/rank_widgets.h"

#include <string>

#include "content/sprites/interface_icons.h"
#include "content/ui/ui_kit.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "game/ui/hud/localize_on_enable.h"

namespace content {
namespace {

using namespace kit;


// The position in kRungs is the rank's identity: the first entry becomes "UiRank0" and "rank_0",
// the last "UiRank7" and "rank_7". Inserting an entry shifts the keys of those after it, so the
// translations must move too.
struct Rung {
  const char* name;
  glm::vec4 color;
};
// Bronze to legend: the badge brightens as the player climbs.
constexpr Rung kRungs[] = {
    {"新手", {0.65f, 0.65f, 0.7f, 1.f}}, {"青铜", {0.8f, 0.5f, 0.3f, 1.f}},  {"白银", {0.8f, 0.84f, 0.9f, 1.f}},
    {"黄金", {1.f, 0.8f, 0.2f, 1.f}},    {"铂金", {0.5f, 0.9f, 0.85f, 1.f}}, {"钻石", {0.4f, 0.7f, 1.f, 1.f}},
    {"大师", {0.75f, 0.45f, 1.f, 1.f}},  {"王者", {1.f, 0.35f, 0.35f, 1.f}},
};

}  // namespace

void AddRankSprites() {
  auto& atlas = engine::ui::SpriteAtlas::Instance();
  // The first shield stands for the whole set. The interface icons are requested below only when
  // the shields are missing, and the badge's video icon depends on them.
  if (atlas.Find("UiRank0")) return;
  int i = 0;
  AddInterfaceIcons();
  // A shield per rung, so the badge never reads as the missions' or the stars' icon.
  for (const Rung& r : kRungs)
    atlas.Add("UiRank" + std::to_string(i++), 128, 128, glm::vec4(0.f),
              [color = r.color](engine::ui::SpritePainter& p) { PaintRankShield(p, color); });
}

namespace {

// Turns an existing object of the screen into the rank badge. The lambda keeps a raw pointer to
// the controller, which lives on the badge above the button, so the two belong together.
game::RankController* DressBadge(GameObject& badge) {
  auto* controller = badge.AddComponent<game::RankController>();
  game::RankController* c = controller;
  controller->rankImage =
      AddImage(Element("Icon", &badge, Anchor::MiddleCenter, {0.f, 6.f}, {96.f, 96.f}), "UiRank0", kWhite);
  // The placeholder caption of the screen's layout becomes the rank name under the icon.
  Text* name = nullptr;
  if (GameObject* old = badge.Find("RankText")) {
    name = old->GetComponent<Text>();
    if (auto* rect = old->GetComponent<RectTransform>()) rect->Place(Anchor::LowerCenter, {0.f, -46.f}, {220.f, 50.f});
  }
  // Reached with null in two cases: there is no "RankText" child, or it carries no Text component.
  // Either way a new label takes the same place.
  if (!name) name = AddText(Element("RankText", &badge, Anchor::LowerCenter, {0.f, -46.f}, {220.f, 50.f}), "", 34.f);
  // Needed for a reused caption, which still has the size from the screen's layout.
  name->SetFontSize(34.f);
  controller->rankName = name;
  controller->rankProgress = FilledBar(&badge, Anchor::LowerCenter, {0.f, -86.f}, {160.f, 26.f}, kGreen);

  // The video button sits left of the badge; its group shows only while the video can play.
  auto* group = Element("RankVideo", &badge, Anchor::MiddleLeft, {-150.f, 0.f}, {130.f, 90.f});
  auto* buttonRect = Element("Button", group->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {130.f, 90.f});
  auto* button = AddButton(buttonRect, "Pill", kOrange, [c] { c->OnAddPointsClick(); });
  AddImage(Element("Play", buttonRect->gameObject(), Anchor::MiddleLeft, {8.f, 0.f}, {54.f, 54.f}), kIconVideo,
           kWhite);
  AddText(Element("Plus", buttonRect->gameObject(), Anchor::MiddleRight, {-10.f, 0.f}, {60.f, 70.f}), "+", 52.f);
  group->gameObject()->SetActive(false);
  // Put on the badge, not in the RankVideo group, so hiding the group leaves the component's own
  // object active.
  auto* video = badge.AddComponent<game::VideoWait>();
  video->mainButton = button;
  video->normalImage = buttonRect->gameObject();
  controller->addPointsVideo = video;
  return controller;
}

// Requires a non-null ui.popupsRoot; BuildRank checks it before calling.
game::RankPopup* BuildPopup(const UiFramework& ui) {
  auto* popupRect = Element("RankPopup", ui.popupsRoot, Anchor::MiddleCenter, {0.f, 0.f}, {0.f, 0.f});
  popupRect->Stretch();
  auto* popup = popupRect->gameObject()->AddComponent<game::RankPopup>();
  game::RankPopup* p = popup;
  auto* window = Element("Window", popupRect->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {860.f, 900.f});
  AddImage(window, "Panel", {0.18f, 0.2f, 0.32f, 0.97f}, true);
  GameObject* win = window->gameObject();
  AddText(Element("Title", win, Anchor::UpperCenter, {0.f, -80.f}, {760.f, 110.f}), "段位提升!", 76.f,
          {1.f, 0.86f, 0.2f, 1.f})
      ->gameObject()
      ->AddComponent<game::LocalizeOnEnable>()
      ->key = "rank_up_title";
  popup->rankImage =
      AddImage(Element("Icon", win, Anchor::MiddleCenter, {0.f, 90.f}, {300.f, 300.f}), "UiRank0", kWhite);
  popup->rankName = AddText(Element("Name", win, Anchor::MiddleCenter, {0.f, -110.f}, {700.f, 90.f}), "", 60.f);
  popup->rankProgress = FilledBar(win, Anchor::MiddleCenter, {0.f, -200.f}, {560.f, 50.f}, kGreen);
  auto* cont = Element("Continue", win, Anchor::LowerCenter, {0.f, 70.f}, {460.f, 130.f});
  AddButton(cont, "Pill", kGreen, [p] { p->OnClosePopup(); });
  AddText(Element("Text", cont->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {420.f, 110.f}), "继续", 56.f)
      ->gameObject()
      ->AddComponent<game::LocalizeOnEnable>()
      ->key = "continue";
  // Continue starts hidden, and the popup receives its root to bring it up later. Until then the
  // layout offers no way to close the window.
  cont->gameObject()->SetActive(false);
  popup->btnContinueRoot = cont->gameObject();
  RegisterPopup(*popup, game::PopupId::Rank);
  return popup;
}

}  // namespace

// Builds a fresh list on each call, in the order of kRungs. The numbering must match
// AddRankSprites, since the third value is the name of the sprite registered there.
std::vector<game::RankData> RankLadder() {
  std::vector<game::RankData> ladder;
  int i = 0;
  for (const Rung& r : kRungs) {
    ladder.push_back({r.name, "rank_" + std::to_string(i), "UiRank" + std::to_string(i)});
    ++i;
  }
  return ladder;
}

RankParts BuildRank(engine::GameObject& managers, const UiFramework& ui, game::MainScreen* screen) {
  RankParts parts;
  AddRankSprites();
  parts.manager = GameObject::Create("RankManager", &managers)->AddComponent<game::RankManager>();
  // The ladder is in place before the badge and the popup are created.
  parts.manager->_data = RankLadder();
  if (screen)
    if (GameObject* badge = screen->rankBadge.Get()) parts.badge = DressBadge(*badge);
  if (ui.popupsRoot) parts.popup = BuildPopup(ui);
  return parts;
}

}  // namespace content
