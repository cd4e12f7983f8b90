/*
 * Lays out the arm-wrestling bout on the screen's wrestlingRoot: a two-sided bar, a counter, a tap
 * prompt and a hint. BuildWrestlingWidgets adds the WrestlingGame to that root, gives it the
 * difficulty list, then stores each widget the bout drives in one of its fields. The end screens
 * have to be built first, because without a root it logs a warning and returns null.
 */
#include "content/ui/wrestling_widgets.h"

#include <string>

#include "content/finales/wrestling_difficulty.h"
#include "content/ui/ui_kit.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "game/finales/wrestling_game.h"
#include "game/ui/screens/armwrestling_screen.h"

namespace content {

namespace {

using namespace kit;

const glm::vec4 kGold{1.f, 0.84f, 0.25f, 1.f};
const glm::vec4 kHeroBlue{0.25f, 0.55f, 1.f, 1.f};
const glm::vec4 kEnemyRed{0.95f, 0.25f, 0.25f, 1.f};

// One side's share of the bar, growing from the given end. Both sides start at 0.5, so they meet
// in the middle.
Image* Fill(GameObject* bar, const char* name, glm::vec4 color, int origin) {
  auto* rect = GameObject::Create(name, bar)->AddComponent<RectTransform>();
  // Six pixels on each edge leave 888 x 64 of the 900 x 76 bar, and the dark back shows as a rim.
  rect->Stretch({6.f, 6.f, 6.f, 6.f});
  Image* image = AddImage(rect, "Bar", color);
  // Set after AddImage, which may have chosen Sliced for a sprite with borders.
  image->SetType(engine::ui::ImageType::Filled);
  image->SetFillMethod(engine::ui::FillMethod::Horizontal);
  image->SetFillOrigin(origin);
  image->SetFillAmount(0.5f);
  return image;
}

}  // namespace

game::WrestlingGame* BuildWrestlingWidgets(game::ArmwrestlingScreen* screen) {
  GameObject* root = screen ? screen->wrestlingRoot.Get() : nullptr;
  if (!root) {
    engine::Log::Warning("Wrestling widgets: no arm-wrestling screen or no wrestlingRoot; call BuildEndScreens first");
    return nullptr;
  }
  auto* game = root->AddComponent<game::WrestlingGame>();
  game->difConfig = WrestlingDifficulty();

  // Under the title, clear of the bottom third where the finger taps.
  RectTransform* bar = Element("Bar", root, Anchor::UpperCenter, {0.f, -330.f}, {900.f, 76.f});
  AddImage(bar, "Bar", {kInk.r, kInk.g, kInk.b, 0.85f});
  game->enemyProgress = Fill(bar->gameObject(), "EnemyFill", kEnemyRed, engine::ui::FillOrigin::Right);
  // Created after the enemy's fill, so it draws on top wherever the two overlap.
  game->playerProgress = Fill(bar->gameObject(), "PlayerFill", kHeroBlue, engine::ui::FillOrigin::Left);
  Label("You", bar->gameObject(), Anchor::MiddleLeft, {90.f, -70.f}, {200.f, 60.f}, "你", 44.f, kHeroBlue);
  Label("Rival", bar->gameObject(), Anchor::MiddleRight, {-90.f, -70.f}, {200.f, 60.f}, "对手", 44.f, kEnemyRed);

  Text* counter = Label("Counter", root, Anchor::MiddleCenter, {0.f, 200.f}, {500.f, 320.f}, "3", 240.f, kGold);
  // Counter, prompt and hint start inactive; the game receives references to them so that it can
  // show them later.
  counter->gameObject()->SetActive(false);
  game->counterText = counter;

  // Below the table, clear of the two wrestlers the camera frames above it.
  RectTransform* tap = Element("TapTap", root, Anchor::MiddleCenter, {0.f, -470.f}, {380.f, 150.f});
  AddImage(tap, "Pill", kOrange);
  Label("Caption", tap->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {360.f, 130.f}, "狂点！", 84.f, kWhite);
  tap->gameObject()->SetActive(false);
  // The whole object is stored, not just the image, so switching it takes the caption along.
  game->tapTapRoot = tap->gameObject();

  RectTransform* hint = Element("Hint", root, Anchor::MiddleCenter, {0.f, -60.f}, {860.f, 220.f});
  AddImage(hint, "Pill", {0.2f, 0.22f, 0.35f, 0.9f});
  Label("Text", hint->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {800.f, 200.f}, "点得越快，力气越大！", 58.f, kWhite);
  hint->gameObject()->SetActive(false);
  game->hintRoot = hint->gameObject();
  return game;
}

}  // namespace content
