#include "content/ui/tap_bout_widgets.h"

#include <string>

#include "content/ui/ui_kit.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"

namespace content {
namespace {

using namespace kit;

const glm::vec4 kGold{1.f, 0.84f, 0.25f, 1.f};
const glm::vec4 kBarBack{0.12f, 0.1f, 0.2f, 0.85f};
const glm::vec4 kBossFill{1.f, 0.38f, 0.18f, 1.f};
const glm::vec4 kBonusFill{1.f, 0.78f, 0.15f, 1.f};

// The bar, the multiplier and the prompt, laid out under the screen's caption so the lower third
// stays free for the tapping thumb.
void BuildWidgets(game::TapBout& bout, GameObject* root, glm::vec4 fill) {
  bout.xIncrease = Label("XIncrease", root, Anchor::UpperCenter, {0.f, -330.f}, {700.f, 170.f}, "X1.0", 140.f, kGold);

  auto* bar = Element("Progress", root, Anchor::UpperCenter, {0.f, -480.f}, {820.f, 76.f})->gameObject();
  AddImage(Element("Back", bar, Anchor::MiddleCenter, {0.f, 0.f}, {820.f, 76.f}), "Bar", kBarBack);
  Image* fillImage = AddImage(Element("Fill", bar, Anchor::MiddleCenter, {0.f, 0.f}, {800.f, 56.f}), "Bar", fill);
  fillImage->SetType(engine::ui::ImageType::Filled);
  fillImage->SetFillMethod(engine::ui::FillMethod::Horizontal);
  fillImage->SetFillAmount(1.f);
  bout.progress = fillImage;

  // Low in the middle, where the finale's framing keeps the road in front of the two bodies: the
  // prompt never covers the hero or the face he punches.
  auto* prompt = Element("TapTap", root, Anchor::MiddleCenter, {0.f, -440.f}, {260.f, 260.f})->gameObject();
  AddImage(Element("Burst", prompt, Anchor::MiddleCenter, {0.f, 0.f}, {260.f, 260.f}), "Star", kWhite);
  Label("Caption", prompt, Anchor::MiddleCenter, {0.f, -10.f}, {260.f, 110.f}, "点击！", 64.f, kWhite);
  prompt->SetActive(false);
  bout.tapTapRoot = prompt;
}

template <class Game, class Screen>
Game* BuildBout(Screen* screen, const char* what, glm::vec4 fill, std::vector<game::TapBoutConfig> difficulties) {
  GameObject* root = screen ? screen->bonusRoot.Get() : nullptr;
  if (!root) {
    engine::Log::Warning(std::string("Tap bout widgets: no ") + what +
                         " screen with a game object; build the end screens first");
    return nullptr;
  }
  auto* game = root->AddComponent<Game>();
  game->difConfig = std::move(difficulties);
  BuildWidgets(*game, root, fill);
  return game;
}

}  // namespace

TapBoutWidgets BuildTapBoutWidgets(const EndScreens& screens) {
  TapBoutWidgets out;
  // currentTaps, maxTaps, fullBarTime, mpInc. Each entry keeps its tap count for the scene.
  out.boss = BuildBout<game::BossGame>(screens.boss, "boss", kBossFill, {{0, 20, 3.f, 0.1f}, {0, 24, 3.6f, 0.1f}});
  out.bonus = BuildBout<game::BonusGame>(screens.bonus, "bonus", kBonusFill, {{0, 20, 3.f, 0.1f}, {0, 16, 3.f, 0.12f}});
  return out;
}

}  // namespace content
