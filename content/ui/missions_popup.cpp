/*
 * Lays out the missions window in code and hands its texts, bars and group roots to the components
 * that own them. BuildMissions creates the manager first, registers the sprites, hangs a hidden
 * marker on the main screen's missions button, then builds the popup from the cards down to the
 * prize. Groups that appear later start inactive and are stored in fields of MissionsPopup,
 * MissionController or MainScreen. Clicks travel the other way, through lambdas that call the
 * popup's methods. Registration with the popup manager comes last, once those fields are filled.
 */
#include "content/ui/missions_popup.h"

#include <string>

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

// The kit:: prefix is required: inside this namespace the plain name finds this three-argument
// function first and hides the kit's longer one, so the call would not compile. Positions count
// from the middle of the parent's left side.
Image* FilledBar(GameObject* parent, glm::vec2 pos, glm::vec2 size) {
  return kit::FilledBar(parent, Anchor::MiddleLeft, pos, size, {1.f, 0.7f, 0.2f, 1.f}, 5.f);
}

constexpr glm::vec4 kCard{0.27f, 0.3f, 0.46f, 1.f};
constexpr glm::vec4 kGold{1.f, 0.82f, 0.2f, 1.f};

// Builds one card and returns its controller with the fields filled. The index picks both the row
// and the difficulty badge, so it must be 0, 1 or 2, the range of kBadges. Rows are 230 apart and
// cards 200 high, which leaves 30 between them: y is -220, -450 and -680.
game::MissionController* MissionCard(int index, GameObject* window) {
  const float y = -220.f - 230.f * static_cast<float>(index);
  auto* card = Element("Mission" + std::to_string(index), window, Anchor::UpperCenter, {0.f, y}, {840.f, 200.f});
  GameObject* obj = card->gameObject();
  auto* slot = obj->AddComponent<game::MissionController>();
  slot->missionButton = AddButton(card, "Panel", kCard, [] {});
  static const char* kBadges[] = {"MissionEasy", "MissionMedium", "MissionHard"};
  AddImage(Element("Difficulty", obj, Anchor::MiddleLeft, {20.f, 0.f}, {90.f, 90.f}), kBadges[index], kWhite);
  slot->missionHint = AddText(Element("Hint", obj, Anchor::UpperLeft, {130.f, -30.f}, {460.f, 70.f}), "", 38.f, kWhite,
                              Anchor::MiddleLeft);
  slot->progress = FilledBar(obj, {130.f, -40.f}, {440.f, 44.f});

  // Not finished: the reward it will pay. Finished: a claim pill with the same reward.
  auto* pending = Element("Reward", obj, Anchor::MiddleRight, {-20.f, 0.f}, {210.f, 90.f});
  AddImage(Element("Coin", pending->gameObject(), Anchor::MiddleLeft, {0.f, 0.f}, {64.f, 64.f}), "Coin", kWhite);
  slot->notCompletedRoot = pending->gameObject();
  // Claim has the same anchor, position and size as Reward, so just one of the two may be active;
  // a new card starts with Claim off. The reward text below is a child of the card, not of either
  // root, so switching the roots does not hide it.
  auto* done = Element("Claim", obj, Anchor::MiddleRight, {-20.f, 0.f}, {210.f, 90.f});
  AddImage(done, "Pill", kGreen);
  AddImage(Element("Check", done->gameObject(), Anchor::MiddleLeft, {10.f, 0.f}, {56.f, 56.f}), "Check", kWhite);
  done->gameObject()->SetActive(false);
  slot->completedRoot = done->gameObject();
  // One reward text, shown over whichever of the two is up.
  slot->rewardValue =
      AddText(Element("RewardValue", obj, Anchor::MiddleRight, {-30.f, 0.f}, {140.f, 80.f}), "0", 44.f, kGold);
  return slot;
}

}  // namespace

void AddMissionsSprites() {
  auto& atlas = engine::ui::SpriteAtlas::Instance();
  // One name stands for the whole set: if "UiLevelOpen" is already there, none of the nine sprites
  // is added. A sprite added to this list needs no check of its own.
  if (atlas.Find("UiLevelOpen")) return;
  using engine::ui::SpriteShape;
  atlas.AddShape("UiLevelOpen", SpriteShape::Check, kGreen);
  atlas.AddShape("UiLevelClose", SpriteShape::Circle, {0.5f, 0.52f, 0.6f, 1.f});
  atlas.AddShape("MissionEasy", SpriteShape::Star, {0.45f, 0.85f, 0.45f, 1.f});
  atlas.AddShape("MissionMedium", SpriteShape::Star, kOrange);
  atlas.AddShape("MissionHard", SpriteShape::Star, {0.95f, 0.3f, 0.35f, 1.f});
  atlas.AddShape("MissionBox", SpriteShape::Panel, {0.85f, 0.3f, 0.55f, 1.f});
  atlas.AddShape("MissionBoxLid", SpriteShape::Pill, {1.f, 0.75f, 0.25f, 1.f});
  atlas.AddShape("MissionsIcon", SpriteShape::Star, kGold);
  atlas.AddShape("MissionsMarker", SpriteShape::Circle, {0.95f, 0.2f, 0.25f, 1.f});
}

// Works with a null screen or a null ui.popupsRoot: the part that depends on it is skipped, while
// the manager and the sprites are made in every case.
MissionsParts BuildMissions(engine::GameObject& managers, const UiFramework& ui, game::MainScreen* screen) {
  MissionsParts parts;
  parts.manager = GameObject::Create("MissionManager", &managers)->AddComponent<game::MissionManager>();
  AddMissionsSprites();
  if (screen)
    if (GameObject* button = screen->missionRoot.Get()) {
      // The marker sits on the button's upper right corner and starts hidden. The screen keeps it
      // in missionMarker, which is how other code reaches it.
      auto* marker = Element("Marker", button, Anchor::UpperRight, {6.f, 6.f}, {44.f, 44.f});
      AddImage(marker, "MissionsMarker", kWhite);
      AddText(Element("Mark", marker->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {40.f, 40.f}), "!", 34.f);
      marker->gameObject()->SetActive(false);
      screen->missionMarker = marker->gameObject();
    }
  // Without a popups root the caller gets a valid manager and a null popup, so parts.popup must be
  // checked before use.
  if (!ui.popupsRoot) return parts;

  // The zero size is only a starting value, since Stretch() follows at once. The same pair of
  // steps is used for Root and Fade.
  auto* popupRect = Element("MissionsPopup", ui.popupsRoot, Anchor::MiddleCenter, {0.f, 0.f}, {0.f, 0.f});
  popupRect->Stretch();
  auto* popup = popupRect->gameObject()->AddComponent<game::MissionsPopup>();
  parts.popup = popup;
  // The button lambdas capture this raw pointer. Their buttons are descendants of the popup's own
  // object, so the component must stay for as long as that object does.
  game::MissionsPopup* p = popup;

  auto* window = Element("Window", popupRect->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {960.f, 1560.f});
  GameObject* win = window->gameObject();
  // The popup's popupRoot is this inner panel, not Window. The visible parts below are added under
  // it, so whatever is done to popupRoot takes them along.
  auto* inner = Element("Root", win, Anchor::MiddleCenter, {0.f, 0.f}, {0.f, 0.f});
  inner->Stretch();
  AddImage(inner, "Panel", {0.18f, 0.2f, 0.32f, 0.97f}, true);
  p->popupRoot = inner;
  GameObject* root = inner->gameObject();
  LocalText(Element("Title", root, Anchor::UpperCenter, {0.f, -70.f}, {700.f, 100.f}), "任务", "missions_title", 72.f);
  AddButton(Element("Close", root, Anchor::UpperRight, {-30.f, -30.f}, {110.f, 110.f}), "Cross", kWhite,
            [p] { p->CloseClicked(); });

  // The order matters: place i in _missionPlaces is the card with badge i, from easy to hard.
  for (int i = 0; i < game::MissionManager::kSlots; ++i) p->_missionPlaces.emplace_back(MissionCard(i, root));

  // Checkpoints towards the prize; the prize button replaces them after eight.
  auto* notDone = Element("Checkpoints", root, Anchor::UpperCenter, {0.f, -960.f}, {880.f, 110.f});
  for (int k = 0; k < game::MissionManager::MissionsCount; ++k) {
    // Subtracting 3.5 centres a row of eight: k = 0 gives x = -364 and k = 7 gives 364. A step of
    // 104 with icons 80 wide leaves gaps of 24. Another MissionsCount needs another offset, (count
    // - 1) / 2.
    const float x = (static_cast<float>(k) - 3.5f) * 104.f;
    p->completedCheckpoints.emplace_back(AddImage(
        Element("Checkpoint" + std::to_string(k), notDone->gameObject(), Anchor::MiddleCenter, {x, 0.f}, {80.f, 80.f}),
        "UiLevelClose", kWhite));
  }
  p->missionNotDoneRoot = notDone;
  // Shares the checkpoints' spot at y = -960 and starts hidden, so the two roots are meant to be
  // swapped, not shown together.
  auto* done = Element("FinalReward", root, Anchor::UpperCenter, {0.f, -960.f}, {560.f, 130.f});
  AddButton(done, "Pill", kOrange, [p] { p->CollectFinalReward(); });
  LocalText(Element("Text", done->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {520.f, 110.f}), "打开奖励",
            "missions_open_reward", 52.f);
  done->gameObject()->SetActive(false);
  p->missionsDoneRoot = done;

  // The prize: a dim fade over the cards, the box zoomed towards the player, the offer under it.
  auto* fade = Element("Fade", root, Anchor::MiddleCenter, {0.f, 0.f}, {0.f, 0.f});
  fade->Stretch();
  p->fadeImage = AddImage(fade, "Panel", {0.08f, 0.08f, 0.12f, 0.92f}, true);
  fade->gameObject()->SetActive(false);

  auto* zoom = Element("Zoom", root, Anchor::MiddleCenter, {0.f, -380.f}, {520.f, 520.f});
  p->zoomRoot = zoom;
  // Repeats the position given to Zoom above. Change both numbers together, or the popup's idea of
  // the zoomed place no longer matches the layout. lidRestPos below repeats the Lid position in
  // the same way.
  p->giftZoomPos = {0.f, -380.f, 0.f};
  p->giftZoomScale = {1.f, 1.f, 1.f};
  auto* box = Element("Box", zoom->gameObject(), Anchor::MiddleCenter, {0.f, -20.f}, {240.f, 180.f});
  AddImage(box, "MissionBox", kWhite);
  p->priceBox = box;
  auto* lid = Element("Lid", box->gameObject(), Anchor::UpperCenter, {0.f, 20.f}, {280.f, 70.f});
  AddImage(lid, "MissionBoxLid", kWhite);
  p->priceBoxLid = lid;
  p->lidRestPos = {0.f, 20.f};
  p->hatMeshPlacer =
      Element("Hat", zoom->gameObject(), Anchor::MiddleCenter, {0.f, 120.f}, {220.f, 220.f})->gameObject();

  // Takes nearly the same place as Hat, 20 units higher, and starts hidden, because a prize is
  // either a hat or money.
  auto* money = Element("Money", zoom->gameObject(), Anchor::MiddleCenter, {0.f, 140.f}, {360.f, 110.f});
  AddImage(Element("Coin", money->gameObject(), Anchor::MiddleLeft, {0.f, 0.f}, {90.f, 90.f}), "Coin", kWhite);
  p->moneyRewardCount = AddText(
      Element("Count", money->gameObject(), Anchor::MiddleCenter, {40.f, 0.f}, {260.f, 100.f}), "+0", 64.f, kGold);
  money->gameObject()->SetActive(false);
  p->moneyRewardRoot = money;

  auto* claim = Element("ClaimButton", root, Anchor::LowerCenter, {0.f, 90.f}, {460.f, 130.f});
  AddButton(claim, "Pill", kGreen, [p] { p->CollectRewardClicked(); });
  LocalText(Element("Text", claim->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {420.f, 110.f}), "领取", "claim",
            56.f);
  claim->gameObject()->SetActive(false);
  p->claimBtn = claim;

  // The change-hat offer: its group shows only while the video can play.
  auto* changeGroup = Element("ChangeHat", root, Anchor::LowerCenter, {0.f, 250.f}, {460.f, 120.f});
  auto* changeBtn = Element("Button", changeGroup->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {460.f, 120.f});
  auto* changeButton = AddButton(changeBtn, "Pill", kOrange, [p] { p->ChangeHatClicked(); });
  AddImage(Element("Play", changeBtn->gameObject(), Anchor::MiddleLeft, {16.f, 0.f}, {70.f, 70.f}), "PlayBadge",
           kWhite);
  LocalText(Element("Text", changeBtn->gameObject(), Anchor::MiddleCenter, {30.f, 0.f}, {360.f, 100.f}), "换一个",
            "missions_change_hat", 48.f);
  changeGroup->gameObject()->SetActive(false);
  // The component sits on the popup's object rather than inside ChangeHat, so switching that group
  // off does not deactivate the component too. It gets the button and the button's object, while
  // the group itself starts hidden.
  auto* video = popupRect->gameObject()->AddComponent<game::VideoWait>();
  video->mainButton = changeButton;
  video->normalImage = changeBtn->gameObject();
  p->changeHat = video;

  RegisterPopup(*popup, game::PopupId::Missions);
  return parts;
}

}  // namespace content
