#include "app/autoplay/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "app/autoplay/road_reader.h"
#include "engine/app/engine.h"
#include "engine/app/script.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_script.h"
#include "game/character/player_controller.h"
#include "game/character/players_character.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "game/player_data/player_manager.h"
#include "game/progression/upgrade_manager.h"
#include "game/progression/wish_manager.h"
#include "game/room/fit_up_station.h"
#include "game/room/game_manager.h"
#include "game/ui/screens/main_screen.h"
#include "game/sdk/ad_overlay.h"
#include "game/sdk/channel_sdk.h"
#include "game/sdk/trevik.h"
#include "game/ui/framework/gui_popup.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/framework/gui_screen.h"
#include "game/ui/framework/gui_screen_manager.h"
#include "game/ui/popups/heroes_popup.h"

namespace app::autoplay {
namespace {

using State = game::LevelDataState;
using Hero = game::PlayersCharacter::PlayerState;
using game::ScreenId;

// Where the finger rests: low on the glass, clear of the buttons at the edges.
constexpr glm::ivec2 kRest{540, 1300};
constexpr int kEdge = 80;
// Taps in a finale land in the middle of the screen, away from its captions.
constexpr glm::ivec2 kTapAt{540, 1000};

engine::GameObject* FindActive(engine::GameObject* root, const std::string& name) {
  if (!root || !root->ActiveInHierarchy()) return nullptr;
  if (root->Name() == name) return root;
  for (const auto& c : root->Children())
    if (auto* hit = FindActive(c.get(), name)) return hit;
  return nullptr;
}

std::string Num(int v) { return std::to_string(v); }

// A purchase plays its animation before the next one can be made.
constexpr double kBuyGap = 1.2;

std::array<int, 3> FitUpLevels() { return {game::FitUpLevel(0), game::FitUpLevel(1), game::FitUpLevel(2)}; }

}  // namespace

int NextFitUp(int coins, const std::array<int, 3>& levels) {
  int best = -1, bestPrice = 0;
  for (int i : {0, 2}) {
    const int level = levels[static_cast<std::size_t>(i)];
    if (game::FitUpMaxed(level)) continue;
    if (i == 0 && level >= levels[2]) continue;
    const int price = game::FitUpPrice(i, level);
    if (price > coins) continue;
    if (best < 0 || price < bestPrice) {
      best = i;
      bestPrice = price;
    }
  }
  return best;
}

bool AffordsBesideGym(int coins, int price, const std::array<int, 3>& levels) {
  const int station = NextFitUp(std::numeric_limits<int>::max(), levels);
  const int reserve = station < 0 ? 0 : game::FitUpPrice(station, levels[static_cast<std::size_t>(station)]);
  return price >= 0 && coins >= price + reserve;
}

namespace {

// The body upgrade's price on this screen, or -1 once it is at the top.
int BodyPrice(const game::MainScreen& screen) {
  const int b = std::max(1, game::UpgradeManager::XUpBody());
  if (b > game::MainScreen::kBodyLevels) return -1;
  return screen.bodyCostArray[static_cast<std::size_t>(b - 1)];
}

}  // namespace

AutoplayBot::AutoplayBot(const LevelResults& results, BotOptions options) : results_(results), options_(std::move(options)) {
  if (options_.human) {
    human_ = std::make_unique<HumanModel>(*options_.human, options_.seed);
    options_.screenDelay = options_.human->screenDelay;
    tapGap_ = human_->NextTapGap();
  } else {
    tapGap_ = options_.tapInterval;
  }
}

void AutoplayBot::Command(const std::string& verb, const std::vector<std::string>& args) {
  std::string line = verb;
  for (const auto& a : args) line += " " + a;
  record_.Add(now_, line);
  // Through the verb itself, exactly as the script player will run the recorded line.
  if (const auto* cmd = engine::ScriptCommands::Find(verb); cmd && cmd->run) cmd->run(args);
}

void AutoplayBot::Pointer(const std::string& verb, glm::ivec2 at) {
  // The bot thinks in the reference screen, which is the headless screen its record plays on;
  // a window of another size gets the same gesture scaled to its pixels.
  const glm::vec2 screen = engine::Input::ScreenSize();
  const glm::vec2 ref = engine::TouchInput::kReferenceScreen;
  if (screen == ref) {
    Command(verb, {Num(at.x), Num(at.y)});
    return;
  }
  record_.Add(now_, verb + " " + Num(at.x) + " " + Num(at.y));
  const glm::vec2 p = glm::vec2(at) * screen / ref;
  if (const auto* cmd = engine::ScriptCommands::Find(verb); cmd && cmd->run)
    cmd->run({InputRecord::FormatNumber(p.x), InputRecord::FormatNumber(p.y)});
}

bool AutoplayBot::Click(engine::GameObject* target, const std::string& recordAs) {
  if (!target) return false;
  const std::string path = target->Path();
  const engine::ui::UiClickResult r = engine::ui::ClickPath(path);
  // Only a click that landed is recorded: the replayed verb stops the run on one that does not.
  if (r.ok) record_.Add(now_, recordAs.empty() ? "click " + path : recordAs);
  return r.ok;
}

bool AutoplayBot::CloseAdvert() {
  const auto& playing = game::ADManager::Instance().Current();
  if (!playing) {
    advertClosableSince_ = -1.0;
    return false;
  }
  Lift();
  if (!playing->closable) return true;
  if (advertClosableSince_ < 0.0) advertClosableSince_ = now_;
  if (now_ - advertClosableSince_ < options_.screenDelay) return true;
  for (const auto& root : engine::World::Instance().Roots()) {
    if (!root->GetComponent<game::AdOverlay>()) continue;
    // The headless replay has no overlay to click: it closes the advert in the same frame.
    Click(FindActive(root.get(), "Close"), "advert close");
    break;
  }
  return true;
}

void AutoplayBot::Press(glm::ivec2 at) {
  finger_ = at;
  fingerDown_ = true;
  Pointer("down", at);
}

void AutoplayBot::Lift() {
  if (!fingerDown_) return;
  fingerDown_ = false;
  Command("up", {});
}

void AutoplayBot::MoveFinger(int dx) {
  if (dx == 0) return;
  finger_.x += dx;
  Pointer("move", finger_);
}

void AutoplayBot::StartSwipe() {
  // The first drag starts the run; a short one, as a player flicks to begin.
  if (!fingerDown_) {
    Press(kRest);
    return;
  }
  MoveFinger(finger_.x < kRest.x + 20 ? 12 : -12);
}

void AutoplayBot::Steer(float dt) {
  auto* pc = game::PlayerController::Instance();
  game::PlayersCharacter* hero = pc ? pc->CurrentCharacter() : nullptr;
  if (!hero) return;
  // Reading the whole road is the bot's dearest step; a glance every few frames is plenty, the
  // finger follows the hero every frame.
  if (planAge_ == 0) {
    auto view = ReadRoad();
    if (!view) return;
    if (human_) human_->See(*view);
    RoadPlan plan = PlanRoad(*view);
    targetX_ = plan.targetX;
    path_ = std::move(plan.path);
  }
  const float aimX = human_ ? human_->Aim(now_, targetX_, path_) : targetX_;
  const int maxDrag = options_.maxDragPerFrame;
  planAge_ = (planAge_ + 1) % kPlanEvery;
  const float heroX = std::clamp(hero->GetPlayerOffset().x + hero->RemainingDelta().x, hero->minMaxX.x, hero->minMaxX.y);
  const game::TrevikGameConfig& cfg = game::Trevik::gameConfig();
  const float perPixel = pc->dragScale * cfg.MoveLeftRightValue * cfg.MoveMultiplier *
                         (cfg.MoveScaleByTime == 1 ? dt : 1.f);
  if (perPixel <= 0.f) return;
  const float want = (aimX - heroX) / perPixel;
  const int dx = human_ ? human_->Drag(want, dt) : static_cast<int>(std::lround(std::clamp(want, -1.f * maxDrag, 1.f * maxDrag)));
  if (dx == 0) return;
  if (!fingerDown_) {
    // A fresh touch first; the drag follows on the next frame.
    Press(kRest);
    return;
  }
  if (finger_.x + dx < kEdge || finger_.x + dx > 1080 - kEdge) {
    // Out of glass: lift and put the finger back in the middle, as a thumb does.
    Lift();
    return;
  }
  MoveFinger(dx);
}

void AutoplayBot::Tap() {
  if (fingerDown_) {
    Lift();
    return;
  }
  if (lastTap_ >= 0.0 && now_ - lastTap_ < tapGap_) return;
  lastTap_ = now_;
  if (human_) tapGap_ = human_->NextTapGap();
  Pointer("tap", kTapAt);
}

bool AutoplayBot::PressFirst(engine::GameObject* root, const std::vector<const char*>& order) {
  if (lastClickTry_ >= 0.0 && now_ - lastClickTry_ < 0.25) return true;
  lastClickTry_ = now_;
  for (const char* name : order) {
    // A button pressed a moment ago that left its screen up (a video that did not play) gives
    // way to the next one.
    if (name == lastClicked_ && now_ - lastClickedAt_ < 3.0) continue;
    if (Click(FindActive(root, name))) {
      lastClicked_ = name;
      lastClickedAt_ = now_;
      return true;
    }
  }
  return false;
}

bool AutoplayBot::PressChests(engine::GameObject* popup) {
  // Every key opens a chest, the first closed one in the grid; then the room is left.
  auto* wallet = game::PlayerManager::Instance();
  if (wallet && wallet->TotalKeys() > 0) {
    if (lastClickTry_ >= 0.0 && now_ - lastClickTry_ < 0.4) return true;
    if (engine::GameObject* grid = FindActive(popup, "Chests")) {
      for (const auto& chest : grid->Children()) {
        if (!FindActive(chest.get(), "Closed")) continue;
        lastClickTry_ = now_;
        if (Click(chest.get())) return true;
        break;
      }
    }
  }
  return PressFirst(popup, {"Ok", "NoThx"});
}

bool AutoplayBot::PressOverlays() {
  // The gym room, where the offline reward leads: back to the run.
  if (engine::GameObject* room = engine::GameObject::FindPath("Room/Canvas/MainCanvas"); room && room->ActiveInHierarchy()) {
    if (overlaySince_ < 0.0) overlaySince_ = now_;
    if (now_ - overlaySince_ >= options_.screenDelay && !BuyInGym(room)) PressFirst(room, {"ReturnMainScene"});
    return true;
  }
  // Panels that come up over any screen and wait for the player.
  engine::GameObject* offline = engine::GameObject::FindPath("Main/Canvas/OfflineReward");
  if (!offline || (!FindActive(offline, "Triple") && !FindActive(offline, "Normal"))) {
    overlaySince_ = -1.0;
    return false;
  }
  if (overlaySince_ < 0.0) overlaySince_ = now_;
  if (now_ - overlaySince_ >= options_.screenDelay) PressFirst(offline, {"Triple", "Normal"});
  return true;
}

bool AutoplayBot::Spend() {
  if (!options_.spend) return false;
  if (now_ - lastBuy_ < kBuyGap) return true;
  auto* wallet = game::PlayerManager::Instance();
  auto* screens = game::GUIScreenManager::Instance();
  game::GUIScreen* screen = screens ? screens->CurrentScreen() : nullptr;
  auto* main = dynamic_cast<game::MainScreen*>(screen);
  if (!wallet || !main) return false;
  const int coins = wallet->Coins();
  game::UpgradeManager* upgrades = game::UpgradeManager::Instance();
  const bool heroLocked = upgrades && upgrades->IsNextCharUnlockAvailable();
  const bool wish = heroLocked && game::PlayerManager::PlayerLevel() != wishLevel_ &&
                    AffordsBesideGym(coins, game::HeroesPopup::kWishCost, FitUpLevels());
  if (wish) {
    engine::GameObject* heroes = FindActive(screen->gameObject(), "Heroes");
    if (heroes) Lift();
    if (heroes && Click(heroes)) {
      wishing_ = true;
      lastBuy_ = now_;
      return true;
    }
    // The shop would not open: no wish this level; the coins go on to the body or the gym.
    if (heroes) wishLevel_ = game::PlayerManager::PlayerLevel();
  }
  const char* button = nullptr;
  const int level = game::PlayerManager::PlayerLevel();
  if (level != bodyLevel_ && AffordsBesideGym(coins, BodyPrice(*main), FitUpLevels())) {
    button = "Body";
  } else if (coins != fruitlessGymCoins_ && NextFitUp(coins, FitUpLevels()) >= 0) {
    button = "Gym";
  }
  if (!button) return false;
  engine::GameObject* root = FindActive(screen->gameObject(), button);
  if (!root) return false;  // the pre-game face is not up (yet)
  Lift();
  // A button that does not take the tap leaves the coins for later rather than holding the run up.
  if (!Click(root)) return false;
  if (button == std::string_view("Body")) bodyLevel_ = level;
  lastBuy_ = now_;
  return true;
}

void AutoplayBot::BuyWish(engine::GameObject* popupObject) {
  if (lastClickTry_ >= 0.0 && now_ - lastClickTry_ < 0.4) return;
  const int level = game::PlayerManager::PlayerLevel();
  auto* popup = popupObject->GetComponent<game::HeroesPopup>();
  game::WishManager* wish = game::WishManager::Instance();
  if (popup && wish && wishLevel_ != level) {
    lastClickTry_ = now_;
    if (!wish->HasTarget()) {
      // The first locked hero the player can see becomes the target.
      for (const auto& ref : popup->CharSelectItems) {
        game::CharSelectItem* item = ref.Get();
        if (!item || item->IsUnlocked() || !item->gameObject()->ActiveInHierarchy()) continue;
        if (Click(item->gameObject())) return;
      }
    } else if (Click(FindActive(popupObject, "WishBtn"))) {
      wishLevel_ = level;
      return;
    }
    // Nothing to wish for here: not back before the next level.
    wishLevel_ = level;
  }
  PressFirst(popupObject, {"Close"});
}

bool AutoplayBot::BuyInGym(engine::GameObject* room) {
  if (!options_.spend) return false;
  game::GameManager* gm = game::GameManager::_GameManager;
  if (!gm) return false;
  if (!gm->CanFitUp || now_ - lastBuy_ < kBuyGap) return true;
  const int station = NextFitUp(gm->Money, FitUpLevels());
  engine::GameObject* price = station < 0 ? nullptr : room->Find("FitUpPanel/" + Num(station) + "/Price");
  if (!price || !Click(price)) {
    // Nothing more to buy here: not back to the gym before the coins change.
    fruitlessGymCoins_ = gm->Money;
    return false;
  }
  lastBuy_ = now_;
  return true;
}

void AutoplayBot::PressScreenButtons() {
  auto* screens = game::GUIScreenManager::Instance();
  game::GUIScreen* screen = screens ? screens->CurrentScreen() : nullptr;
  if (!screen) return;
  if (now_ - screenSince_ < options_.screenDelay) return;
  switch (screen->Id()) {
    // The tripled payout first, then whatever moves the screen on.
    case ScreenId::Congrat: PressFirst(screen->gameObject(), {"XCollectOffer", "ClaimButton", "ChestButton", "NoThx"}); break;
    case ScreenId::Failed: PressFirst(screen->gameObject(), {"RestartButton"}); break;
    // One revive per bout, then the restart, as a player who keeps losing would: the run ends.
    case ScreenId::ArmwrestlingRevive:
      if (revivedThisBout_) {
        PressFirst(screen->gameObject(), {"NoThx"});
      } else {
        PressFirst(screen->gameObject(), {"ReviveOffer", "NoThx"});
        revivedThisBout_ = lastClicked_ == std::string_view("ReviveOffer") && lastClickedAt_ == now_;
      }
      break;
    default: break;
  }
}

void AutoplayBot::Tick(double frameTime, float dt) {
  now_ = frameTime;
  if (quit_) return;
  if (results_.Results().size() != resultsSeen_) {
    resultsSeen_ = results_.Results().size();
    progressAt_ = now_;
    if (human_) human_->Reset();
  }
  if (static_cast<int>(resultsSeen_) >= options_.levels) {
    Lift();
    quit_ = true;
    Command("quit", {});
    return;
  }
  if (now_ - progressAt_ > options_.stallSeconds) {
    engine::Log::Error("AutoplayBot: no level ended in " + std::to_string(static_cast<int>(options_.stallSeconds)) +
                       " s of play; the level cannot be finished as laid out, see the trace for where the hero stood");
    stalled_ = true;
    quit_ = true;
    engine::Engine::Instance().Quit(1);
    return;
  }

  if (CloseAdvert()) return;
  auto* screens = game::GUIScreenManager::Instance();
  const ScreenId screen = screens && screens->CurrentScreen() ? screens->CurrentScreen()->Id() : ScreenId::None;
  if (static_cast<int>(screen) != screenSeen_) {
    screenSeen_ = static_cast<int>(screen);
    screenSince_ = now_;
  }
  auto* lm = game::LevelManager::Instance();
  auto* pc = game::PlayerController::Instance();
  game::LevelData* level = lm ? lm->CurrentLevelData() : nullptr;
  game::PlayersCharacter* hero = pc ? pc->CurrentCharacter() : nullptr;
  auto* popups = game::GUIPopupManager::Instance();
  if (popups && popups->IsAnyPopupActive()) {
    // A popup that came up by itself (a new rank, a finished mission): take what it gives and
    // go on, by its own buttons.
    Lift();
    if (popupSince_ < 0.0) popupSince_ = now_;
    if (now_ - popupSince_ >= options_.screenDelay) {
      game::GUIPopup* popup = popups->CurrentPopup();
      if (popup->id == game::PopupId::Chests) {
        PressChests(popup->gameObject());
      } else if (popup->id == game::PopupId::HeroesPopup && wishing_) {
        BuyWish(popup->gameObject());
      } else {
        PressFirst(popup->gameObject(), {"ClaimButton", "Claim", "Continue", "Ok", "Close", "NoThx"});
      }
    }
    return;
  }
  popupSince_ = -1.0;
  wishing_ = false;
  if (PressOverlays()) {
    Lift();
    return;
  }

  switch (screen) {
    case ScreenId::Armwrestling:
    case ScreenId::Bonus:
    case ScreenId::Boss: Tap(); return;
    case ScreenId::Congrat:
    case ScreenId::Failed:
    case ScreenId::ArmwrestlingRevive:
      Lift();
      PressScreenButtons();
      return;
    case ScreenId::Main: break;
    case ScreenId::None: return;
  }
  if (!level || !hero) {
    Lift();
    readySince_ = -1.0;
    return;
  }
  const Hero hs = hero->CurrentPlayerState();

  if (hs == Hero::None && level->LevelState() == State::NotStarted) {
    revivedThisBout_ = false;
    if (!lm->IsGeneratorReady()) {
      readySince_ = -1.0;
      return;
    }
    if (readySince_ < 0.0) readySince_ = now_;
    if (now_ - readySince_ >= options_.screenDelay && !Spend()) StartSwipe();
    return;
  }
  readySince_ = -1.0;
  if (hs == Hero::Following && level->LevelState() == State::Started) {
    Steer(dt);
    return;
  }
  planAge_ = 0;
  // Past the finish line the finale plays itself until its screen asks for taps.
  Lift();
}

}  // namespace app::autoplay
