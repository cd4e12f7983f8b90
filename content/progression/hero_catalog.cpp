/*
 * Turns the hero list and the hat enum into the two catalogs that the upgrade manager holds.
 * FillHeroAndHatCatalogs drives it: the icons go into the atlas first, then each hero is paired by
 * index with its game prefab and its menu preview, and then the hats are dealt out over their
 * pages. Previews are themselves prefabs: BuildPreview runs only when one is instantiated,
 * building the real hero and switching off what would make it play. Function-local statics hold
 * the previews and the sprite flag, so later calls reuse them.
 */
#include "content/progression/hero_catalog.h"

#include <deque>

#include "content/characters/hero_looks.h"
#include "content/characters/hero_template.h"
#include "content/meshes/hats.h"
#include "engine/animation/animation_player.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/track/track_follower.h"
#include "engine/ui/sprite_atlas.h"
#include "game/character/animation_event_trigger.h"
#include "game/character/muscle_ik_puppet.h"
#include "game/character/players_character.h"
#include "game/character/trigger_listeners.h"
#include "game/progression/upgrade_manager.h"
#include "game/ui/popups/heroes_popup_preview.h"

namespace content {
namespace {

using engine::GameObject;

template <class T>
void DisableAll(GameObject& root) {
  // The matches are gathered before the first is switched off, so SetEnabled never runs in the
  // middle of the walk over the tree.
  std::vector<T*> found;
  root.GetComponentsInChildren<T>(found, true);
  for (T* c : found) c->SetEnabled(false);
}

// The running hero's body, standing still: everything that moves it along the track, collides or
// reacts to the level stays off.
void BuildPreview(GameObject& root, const engine::Prefab& hero) {
  GameObject* model = GameObject::Create("Model", &root);
  hero.Build(*model);
  auto* ui = root.AddComponent<game::NewCharUI>();
  // The pointers can be read only after hero.Build has made the model. They refer to parts inside
  // that same model, so each preview animates its own body. The component is switched off further
  // down, but what it points to stays usable.
  if (auto* pc = model->GetComponent<game::PlayersCharacter>()) {
    ui->animator = pc->animator;
    ui->_actionMask = pc->_actionMask;
    ui->_blendRenderers = pc->_blendRenderers;
    ui->scaleRoot = pc->scaleRoot;
    ui->scaleMin = 1.f;  // the popup sizes its stage; the preview only swells its muscles
    ui->scaleMax = 1.f;
  }
  DisableAll<game::PlayersCharacter>(root);
  DisableAll<engine::TrackFollower>(root);
  DisableAll<engine::Rigidbody>(root);
  DisableAll<engine::Collider>(root);
  DisableAll<game::TriggerListenerPlayer>(root);
  DisableAll<game::MuscleIKPuppet>(root);
  DisableAll<game::AnimationEventTrigger>(root);
  // These effects are found by path below the model; a hero that lacks one is simply passed over.
  for (const char* fx : {hero_paths::kTrailRoot, hero_paths::kRageFxRoot})
    if (GameObject* g = model->Find(fx)) g->SetActive(false);
}

// HeroPreviewTemplates hands out addresses of these elements, so the container is built in full
// once and stays const afterwards. Each builder captures the hero's prefab pointer by value
// because it runs long after this loop and its tpl reference are gone.
const std::deque<engine::Prefab>& PreviewPrefabs() {
  static const std::deque<engine::Prefab> prefabs = [] {
    std::deque<engine::Prefab> d;
    for (const auto& tpl : HeroCatalog()) {
      const engine::Prefab* hero = tpl.prefab;
      d.emplace_back(tpl.playerChar + "_UI", [hero](GameObject& root) { BuildPreview(root, *hero); });
    }
    return d;
  }();
  return prefabs;
}

// A name that matches no enum entry gives None instead of failing, so a misspelt catalog name
// shows up as a None hero.
game::PlayerCharType TypeOf(const std::string& name) {
  return engine::EnumFromName<game::PlayerCharType>(name).value_or(game::PlayerCharType::None);
}

}  // namespace

const std::vector<const engine::Prefab*>& HeroPreviewTemplates() {
  static const std::vector<const engine::Prefab*> list = [] {
    std::vector<const engine::Prefab*> out;
    for (const auto& p : PreviewPrefabs()) out.push_back(&p);
    return out;
  }();
  return list;
}

std::string HeroIconSprite(game::PlayerCharType type) { return "UiHero_" + game::Name(type); }
std::string HatIconSprite(game::PlayerHatType type) { return "UiHat_" + game::Name(type); }

void AddHeroAndHatSprites() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& atlas = engine::ui::SpriteAtlas::Instance();
  using engine::ui::SpriteShape;
  for (const auto& look : HeroLooks()) atlas.AddShape(HeroIconSprite(TypeOf(look.playerChar)), SpriteShape::Circle, look.shirt, look.skin);
  // Starts at 1 because 0 is the None hat, which has no icon. The end, 23, matches the three pages
  // of eight filled below (0 to 23); change them together.
  for (int i = 1; i <= 23; ++i) {
    const auto type = static_cast<game::PlayerHatType>(i);
    const HatLook look = HatLookOf(type);
    atlas.AddShape(HatIconSprite(type), SpriteShape::Star, look.primary, look.secondary);
  }
  atlas.AddShape("UiShopCharacterLock", SpriteShape::Lock, {0.55f, 0.58f, 0.65f, 1.f});
  atlas.AddShape("UiShopNotice", SpriteShape::Circle, {0.95f, 0.2f, 0.2f, 1.f});
}

void FillHeroAndHatCatalogs(game::UpgradeManager& upgrades) {
  AddHeroAndHatSprites();
  const auto heroes = HeroCatalog();
  const auto& previews = HeroPreviewTemplates();
  game::CharacterUnlockSO chars;
  chars.defaultChar = game::PlayerCharType::Player_1_1;
  for (std::size_t i = 0; i < heroes.size(); ++i) {
    // Integer division picks the page: with a page size of 8, heroes 0 to 7 land on page 0 and
    // hero 8 opens page 1. As i grows by one, adding at most one page per step is enough.
    const std::size_t page = i / static_cast<std::size_t>(kHeroPageSize);
    if (chars.playerCharPages.size() <= page) chars.playerCharPages.emplace_back();
    const game::PlayerCharType type = TypeOf(heroes[i].playerChar);
    chars.playerCharPages[page].playerChars.push_back(
        {type, heroes[i].prefab, i < previews.size() ? previews[i] : nullptr, HeroIconSprite(type)});
  }
  upgrades._unlockCharData = std::move(chars);

  game::CharacterHatsSO hats;
  hats.defaultHat = game::PlayerHatType::None;
  const game::HatPageType kPages[] = {game::HatPageType::ChestRoom, game::HatPageType::ChestRoom,
                                      game::HatPageType::Missions};
  int next = 0;  // the None hat opens the first page
  for (game::HatPageType pageType : kPages) {
    game::PlayerHatPage page;
    page.pageType = pageType;
    // next is not reset between pages, so the enum's numeric order decides where a hat appears: 0
    // to 7, 8 to 15, then 16 to 23. Renumbering the enum moves hats to other pages.
    for (int i = 0; i < 8; ++i, ++next) {
      const auto type = static_cast<game::PlayerHatType>(next);
      page.playerHats.push_back({type, HatMesh(type), type == game::PlayerHatType::None ? "" : HatIconSprite(type)});
    }
    hats.playerHatPages.push_back(std::move(page));
  }
  upgrades._unlockHatData = std::move(hats);
}

}  // namespace content
