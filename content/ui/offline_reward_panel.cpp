/*
 * Builds the panel that offers coins earned while the player was away, plus the loading panel used
 * on the way to the gym room. BuildOfflineRewardPanel registers the sprites and icons first, then
 * creates the OfflineReward component and fills its fields while adding the children. Both claim
 * buttons end in ReceiveReward, and its flag alone tells the triple claim from the plain one. The
 * finished panel is switched off and returned.
 */
#include "content/ui/offline_reward_panel.h"

#include "content/sprites/interface_icons.h"
#include "content/ui/ui_kit.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "game/room/scene_loading.h"

namespace content {
namespace {

using engine::GameObject;
using engine::ui::Anchor;

using kit::AddImage;
using kit::AddText;
using kit::Node;
using kit::kWhite;
constexpr glm::vec4 kDark{0.25f, 0.25f, 0.3f, 1.f};

}  // namespace

void AddOfflineRewardSprites() {
  static bool done = false;
  // The flag decides, not the atlas, so a later call returns at once whatever the atlas holds by
  // then.
  if (done) return;
  done = true;
  auto& atlas = engine::ui::SpriteAtlas::Instance();
  using engine::ui::SpriteShape;
  atlas.AddShape("OfflinePanel", SpriteShape::Panel, {1.f, 0.97f, 0.9f, 1.f});
  atlas.AddShape("OfflineGreen", SpriteShape::Pill, {0.3f, 0.78f, 0.35f, 1.f});
  atlas.AddShape("OfflineOrange", SpriteShape::Pill, {1.f, 0.6f, 0.15f, 1.f});
  atlas.AddShape("OfflineCoin", SpriteShape::Coin, {1.f, 0.82f, 0.2f, 1.f}, {0.85f, 0.6f, 0.1f, 1.f});
}

namespace {

// Returns the button's object so that the caller can add to it or keep it, as Triple does with its
// video badge. The label box is 40 narrower and 20 lower than the pill, which leaves a margin of
// 20 at the sides and 10 above and below.
GameObject* PillButton(const std::string& name, GameObject* parent, glm::vec2 pos, const char* sprite,
                       const char* label, std::function<void()> onClick) {
  GameObject* b = Node(name, parent, Anchor::LowerCenter, pos, {560.f, 130.f});
  auto* img = AddImage(b, sprite);
  auto* button = b->AddComponent<engine::ui::Button>();
  button->SetTargetGraphic(img);
  button->OnClick().AddListener(std::move(onClick));
  AddText(Node("Text", b, Anchor::MiddleCenter, {0.f, 0.f}, {520.f, 110.f}), label, 50.f);
  return b;
}

GameObject* BuildLoadingPanel(GameObject& canvasRoot) {
  const kit::Loading panel = kit::LoadingPanel("RoomLoadingPanel", &canvasRoot);
  GameObject* loading = panel.root;
  // The fill goes from the kit's panel to LoadingFromMain, which sits on the panel's root.
  loading->AddComponent<game::LoadingFromMain>()->loading = panel.fill;
  return loading;
}

}  // namespace

game::OfflineReward* BuildOfflineRewardPanel(engine::GameObject& canvasRoot) {
  AddOfflineRewardSprites();
  AddInterfaceIcons();
  GameObject* panel = GameObject::Create("OfflineReward", &canvasRoot);
  panel->AddComponent<engine::ui::RectTransform>()->Stretch();
  AddImage(panel, "White", {0.f, 0.f, 0.f, 0.6f});
  auto* reward = panel->AddComponent<game::OfflineReward>();
  // The click handlers hold this reference and check it on each click, so a click after the
  // component is gone does nothing.
  engine::ObjectRef<game::OfflineReward> ref(reward);

  GameObject* box = Node("Panel", panel, Anchor::MiddleCenter, {0.f, 40.f}, {900.f, 980.f});
  AddImage(box, "OfflinePanel");
  AddText(Node("Title", box, Anchor::UpperCenter, {0.f, -80.f}, {800.f, 100.f}), "离线奖励", 64.f);
  AddText(Node("Hint", box, Anchor::UpperCenter, {0.f, -200.f}, {800.f, 80.f}), "你不在的时候，健身房为你赚了", 38.f,
          kDark, false);
  AddImage(Node("Coin", box, Anchor::MiddleCenter, {-150.f, 90.f}, {140.f, 140.f}), "OfflineCoin");
  reward->coins = AddText(Node("Coins", box, Anchor::MiddleCenter, {60.f, 90.f}, {320.f, 130.f}), "0", 84.f);

  // Centred 160 above Normal; with pills 130 high that leaves a gap of 30.
  GameObject* triple = PillButton("Triple", box, {0.f, 230.f}, "OfflineGreen", "3倍领取", [ref] {
    if (auto* r = ref.Get()) r->ReceiveReward(true);
  });
  AddImage(Node("Badge", triple, Anchor::MiddleLeft, {30.f, 0.f}, {70.f, 70.f}), content::kIconVideo);
  reward->Button = triple;
  PillButton("Normal", box, {0.f, 70.f}, "OfflineOrange", "直接领取", [ref] {
    if (auto* r = ref.Get()) r->ReceiveReward(false);
  });

  // A child of the canvas, not of the reward panel, so it can show while the reward panel is
  // hidden.
  reward->LoadingPanel = BuildLoadingPanel(canvasRoot);
  panel->SetActive(false);
  return reward;
}

}  // namespace content
