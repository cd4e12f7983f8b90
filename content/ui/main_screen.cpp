/*
 * Builds the main screen under the interface's screens root and hands its parts to the MainScreen
 * component, which drives them from then on. Small helpers make captions, bars, upgrade buttons
 * and the world strip; BuildMainScreen places them, stores each part the screen must move, fill or
 * hide in its fields, and registers the screen once these are set. Order among siblings is also
 * drawing order, so the fade is made last. The flying coins live outside the screen, in a layer
 * beside the screens root, and are run by a service object there.
 */
#include "content/ui/main_screen.h"

#include <string>
#include <vector>

#include "content/sprites/interface_icons.h"
#include "content/ui/ui_kit.h"
#include "engine/scene/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "game/ui/hud/atlas_manager.h"
#include "game/ui/hud/counters.h"
#include "game/ui/hud/localize_on_enable.h"
#include "game/ui/hud/tip_tween.h"
#include "game/ui/hud/world_progress_display.h"
#include "game/ui/screens/main_screen_script.h"

namespace content {
namespace {

using namespace kit;

const glm::vec4 kPanel{0.2f, 0.22f, 0.35f, 0.88f};

// Captions on this screen stay on one line.
Text* Caption(const char* name, GameObject* parent, Anchor at, glm::vec2 pos, glm::vec2 size, std::string text,
              float fontSize, glm::vec4 color = kWhite) {
  return AddText(Element(name, parent, at, pos, size), std::move(text), fontSize, color);
}

// A localised caption: its built text is the fallback.
Text* LocalLabel(const char* name, GameObject* parent, Anchor at, glm::vec2 pos, glm::vec2 size, std::string text,
                 const char* key, float fontSize) {
  Text* t = Caption(name, parent, at, pos, size, std::move(text), fontSize);
  // The key is looked up by the component; the text passed in stays for a key that yields nothing.
  t->gameObject()->AddComponent<game::LocalizeOnEnable>()->key = key;
  return t;
}

// A bar: dark back, filled front.
Image* Bar(GameObject* parent, glm::vec4 fill) {
  // The zero position and size are placeholders: Stretch on the next line ties the rectangle to
  // its parent, so the bar takes whatever size the caller gave that.
  auto* back = Element("Back", parent, Anchor::MiddleCenter, {0.f, 0.f}, {0.f, 0.f});
  back->Stretch();
  AddImage(back, "Bar", {kInk.r, kInk.g, kInk.b, 0.85f});
  auto* front = Element("Fill", parent, Anchor::MiddleCenter, {0.f, 0.f}, {0.f, 0.f});
  // Inset by 6 on each side, so the dark back shows as a rim: a 210 by 44 bar has a 198 by 32
  // fill.
  front->Stretch({6.f, 6.f, 6.f, 6.f});
  Image* image = AddImage(front, "Bar", fill);
  // The fill amount crops the image from the right, with the left end fixed. The bar starts empty,
  // and the returned front image is what the owner drives.
  image->SetType(engine::ui::ImageType::Filled);
  image->SetFillMethod(engine::ui::FillMethod::Horizontal);
  image->SetFillOrigin(engine::ui::FillOrigin::Left);
  image->SetFillAmount(0.f);
  return image;
}

// Which fields are set depends on withVideo: videoRoot with it, normal and high without it. The
// rest are set either way, so a caller must read just the fields of the variant it asked for.
struct UpgradeButtonParts {
  Text* title = nullptr;
  Text* cost = nullptr;
  GameObject* hint = nullptr;
  GameObject* moneyRoot = nullptr;
  GameObject* videoRoot = nullptr;
  GameObject* normal = nullptr;
  GameObject* high = nullptr;
};

// The foot of the button holds two pills in the same place, 14 up and 200 by 60: the price and its
// alternative, a free video or the maxed look. They overlap exactly, so the screen must show one
// at a time; the alternative starts hidden. Title and cost are built empty for the screen to fill.
template <class Fn>
UpgradeButtonParts UpgradeButton(const char* name, GameObject* column, float y, const char* icon, glm::vec4 tint,
                                 bool withVideo, Fn onClick) {
  UpgradeButtonParts parts;
  auto* rect = Element(name, column, Anchor::MiddleCenter, {0.f, y}, {230.f, 230.f});
  AddButton(rect, "Panel", kPanel, onClick);
  GameObject* obj = rect->gameObject();
  auto* iconRect = Element("Icon", obj, Anchor::UpperCenter, {0.f, -20.f}, {90.f, 90.f});
  AddImage(iconRect, icon, tint);
  parts.title = Caption("Title", obj, Anchor::MiddleCenter, {0.f, -10.f}, {220.f, 50.f}, "", 40.f);
  auto* money = Element("Money", obj, Anchor::LowerCenter, {0.f, 14.f}, {200.f, 60.f});
  AddImage(money, "Pill", kGreen);
  AddImage(Element("Coin", money->gameObject(), Anchor::MiddleLeft, {8.f, 0.f}, {44.f, 44.f}), "Coin", kWhite);
  parts.cost = Caption("Cost", money->gameObject(), Anchor::MiddleCenter, {20.f, 0.f}, {140.f, 56.f}, "", 36.f);
  parts.moneyRoot = money->gameObject();
  if (withVideo) {
    auto* video = Element("Video", obj, Anchor::LowerCenter, {0.f, 14.f}, {200.f, 60.f});
    AddImage(video, "Pill", kOrange);
    AddImage(Element("Play", video->gameObject(), Anchor::MiddleLeft, {8.f, 0.f}, {48.f, 48.f}), kIconVideo, kWhite);
    LocalLabel("Free", video->gameObject(), Anchor::MiddleCenter, {20.f, 0.f}, {140.f, 56.f}, "免费", "free", 36.f);
    parts.videoRoot = video->gameObject();
    parts.videoRoot->SetActive(false);
  } else {
    // The body button's maxed look replaces its price pill.
    parts.normal = money->gameObject();
    auto* high = Element("Max", obj, Anchor::LowerCenter, {0.f, 14.f}, {200.f, 60.f});
    AddImage(high, "Pill", {0.55f, 0.55f, 0.6f, 1.f});
    LocalLabel("MaxText", high->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {190.f, 56.f}, "满级", "max_level", 36.f);
    parts.high = high->gameObject();
    parts.high->SetActive(false);
  }
  auto* hint = Element("Hint", obj, Anchor::UpperRight, {10.f, 10.f}, {70.f, 70.f});
  AddImage(hint, "Arrow", {1.f, 0.85f, 0.2f, 1.f});
  // Turns the arrow sprite a quarter turn about z; the rotation is on the hint's own object, so
  // showing and hiding does not disturb it.
  hint->gameObject()->transform()->SetLocalRotation(engine::QuatFromEuler({0.f, 0.f, -90.f}));
  parts.hint = hint->gameObject();
  parts.hint->SetActive(false);
  return parts;
}

// The coin that flies in bursts.
const engine::Prefab& CoinPrefab() {
  // A function static, built on the first call and kept to the end of the process. BuildMainScreen
  // stores its address, which a local prefab could not offer.
  static const engine::Prefab prefab("BurstCoin", [](GameObject& root) {
    auto* rect = root.AddComponent<RectTransform>();
    rect->Place(Anchor::MiddleCenter, {0.f, 0.f}, {72.f, 72.f});
    AddImage(rect, "Coin", kWhite);
  });
  return prefab;
}

// Lists differ in length, three captions for most kinds and two for RushOn, so a picker has to go
// by the list's own size.
std::vector<game::UIPerfectTextData> PerfectCaptions() {
  using game::PerfectTextType;
  return {{PerfectTextType::EnemyHit, {"完美!", "漂亮!", "太棒了!"}},
          {PerfectTextType::WallHit, {"粉碎!", "砰!", "碾压!"}},
          {PerfectTextType::MetalWallHit, {"厉害!", "钢铁之拳!", "好样的!"}},
          {PerfectTextType::RushOn, {"狂暴!", "冲啊!"}}};
}

void BuildWorldStrip(GameObject* parent, game::MainScreen& screen) {
  auto* rect = Element("WorldProgress", parent, Anchor::UpperCenter, {0.f, -200.f}, {760.f, 90.f});
  auto* strip = rect->gameObject()->AddComponent<game::WorldProgressDisplay>();
  using game::SequenceName;
  // One row for each kind of level ending: its icon size and its sprites when done and when still
  // open. The names must match those registered in AddMainScreenSprites.
  struct Look {
    SequenceName finish;
    float size;
    const char* done;
    const char* open;
  };
  for (const Look& l : {Look{SequenceName::Walls, 54.f, "UiLevelWallsDone", "UiLevelWalls"},
                        Look{SequenceName::Armwrestling, 74.f, "UiLevelArmDone", "UiLevelArm"},
                        Look{SequenceName::Bonus, 74.f, "UiLevelBonusDone", "UiLevelBonus"},
                        Look{SequenceName::BossFight, 84.f, "UiLevelBossDone", "UiLevelBoss"}})
    strip->_displayConfigs.push_back({l.finish, {l.size, l.size}, l.done, l.open});
  // The slots' offsets are centred on the strip for this count, and the strip's width of 760 is
  // chosen apart from it, so more slots need a wider strip or a smaller pitch.
  constexpr int kSlots = 10;
  for (int j = 0; j < kSlots; ++j) {
    // Slot 0 sits at (0 - 4.5) * 74 = -333 and slot 9 at 333. Even an 84-wide boss icon at the end
    // reaches just 333 + 42 = 375, inside the strip's half width of 380.
    const float x = (static_cast<float>(j) - (kSlots - 1) * 0.5f) * 74.f;
    auto* slot = Element(("Level" + std::to_string(j)).c_str(), rect->gameObject(), Anchor::MiddleCenter, {x, 0.f},
                         {54.f, 54.f});
    Image* image = AddImage(slot, "Circle", kWhite);
    // Pushed from left to right, so the place in _levelDisplay is the place on screen. The
    // rectangle goes along with the image because icon sizes differ by level kind.
    strip->_levelDisplay.push_back({slot, image});
  }
  screen.worldProgress = strip;
}

}  // namespace

// Each done sprite shares its shape with a grey open one, so the colour alone tells the state.
// BuildMainScreen calls this before it makes images that use the names.
void AddMainScreenSprites() {
  auto& atlas = engine::ui::SpriteAtlas::Instance();
  using engine::ui::SpriteShape;
  const glm::vec4 grey{0.55f, 0.57f, 0.64f, 1.f};
  atlas.AddShape("UiRushIconOn", SpriteShape::Bolt, {0.35f, 0.9f, 1.f, 1.f});
  atlas.AddShape("UiRushIconOff", SpriteShape::Bolt, grey);
  atlas.AddShape("UiLevelWallsDone", SpriteShape::Circle, {0.3f, 0.85f, 0.4f, 1.f});
  atlas.AddShape("UiLevelWalls", SpriteShape::Circle, grey);
  atlas.AddShape("UiLevelArmDone", SpriteShape::Bolt, {1.f, 0.55f, 0.2f, 1.f});
  atlas.AddShape("UiLevelArm", SpriteShape::Bolt, grey);
  atlas.AddShape("UiLevelBonusDone", SpriteShape::Coin, {1.f, 0.82f, 0.2f, 1.f});
  atlas.AddShape("UiLevelBonus", SpriteShape::Coin, grey);
  atlas.AddShape("UiLevelBossDone", SpriteShape::Star, {0.9f, 0.25f, 0.3f, 1.f});
  atlas.AddShape("UiLevelBoss", SpriteShape::Star, grey);
  AddInterfaceIcons();
}

MainScreenParts BuildMainScreen(const UiFramework& ui) {
  MainScreenParts parts;
  // Without a screens root nothing is built or registered, and both the screen and the coin
  // collector come back null; callers must check.
  if (!ui.screensRoot) return parts;
  AddMainScreenSprites();
  game::RegisterMainScreenScriptCommands();
  // The parent of the screens root takes the services and the coin layer, so the screens root must
  // have one.
  GameObject* frame = ui.screensRoot->Parent();

  // Services of the whole interface.
  GameObject* services = GameObject::Create("HudServices", frame);
  services->AddComponent<game::AtlasManager>();

  auto* screenRect = Element("MainScreen", ui.screensRoot, Anchor::MiddleCenter, {0.f, 0.f}, {0.f, 0.f});
  screenRect->Stretch();
  GameObject* root = screenRect->gameObject();
  auto* screen = root->AddComponent<game::MainScreen>();
  parts.screen = screen;
  // The click handlers capture this plain pointer. Their buttons are descendants of the screen's
  // own object, so they do not outlast it.
  game::MainScreen* s = screen;

  // The top bar: settings left, level caption and world strip in the middle, coins right.
  auto* top = Element("Top", root, Anchor::UpperCenter, {0.f, 0.f}, {1080.f, 340.f});
  GameObject* topObj = top->gameObject();
  auto* settings = Element("Settings", topObj, Anchor::UpperLeft, {40.f, -50.f}, {120.f, 120.f});
  AddButton(settings, "Circle", kPanel, [s] { s->OnSettingsClick(); });
  AddImage(Element("Gear", settings->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {84.f, 84.f}), kIconSettings, kWhite);
  s->settingsRoot = settings->gameObject();

  auto* missions = Element("Missions", topObj, Anchor::UpperLeft, {40.f, -190.f}, {120.f, 120.f});
  AddButton(missions, "Circle", kPanel, [s] { s->OnMissionsBtnClick(); });
  AddImage(Element("Icon", missions->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {86.f, 86.f}), kIconMissions,
           kWhite);
  s->missionRoot = missions->gameObject();

  auto* rank = Element("Rank", topObj, Anchor::UpperRight, {-40.f, -190.f}, {120.f, 120.f});
  AddImage(rank, "Circle", kPanel);
  Caption("RankText", rank->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {110.f, 60.f}, "1", 48.f);
  s->rankBadge = rank->gameObject();

  auto* coins = Element("Coins", topObj, Anchor::UpperRight, {-40.f, -60.f}, {300.f, 100.f});
  AddImage(coins, "Pill", kPanel);
  AddImage(Element("Icon", coins->gameObject(), Anchor::MiddleLeft, {10.f, 0.f}, {80.f, 80.f}), "Coin", kWhite);
  Text* coinsText = Caption("Amount", coins->gameObject(), Anchor::MiddleCenter, {30.f, 0.f}, {200.f, 90.f}, "0", 56.f);
  // The setter sits on the label's own object, and the screen holds the same label as
  // coinsColorTip, so the amount and the warning colour act on one text.
  coinsText->gameObject()->AddComponent<game::CoinsSetter>();
  s->coinsRoot = coins->gameObject();
  s->coinsColorTip = coinsText;

  Text* level = Caption("LevelText", topObj, Anchor::UpperCenter, {0.f, -70.f}, {600.f, 110.f}, "关卡 1", 80.f);
  s->levelText = level;
  BuildWorldStrip(topObj, *screen);

  // The rage bar: slides in from the left edge when the run starts.
  auto* rage = Element("Rage", root, Anchor::MiddleLeft, {-300.f, 0.f}, {300.f, 70.f});
  // Replaces the anchor given to Element: the bar hangs at 80% of the height on the left edge.
  // With the pivot at its left end, an offset of -300 puts the 300-wide bar from -300 to 0, just
  // out of sight, and an offset of 0 would bring it flush with the edge.
  rage->SetAnchors({0.f, 0.8f}, {0.f, 0.8f});
  rage->SetPivot({0.f, 0.5f});
  GameObject* rageObj = rage->gameObject();
  auto* rageBarRect = Element("Bar", rageObj, Anchor::MiddleLeft, {80.f, 0.f}, {210.f, 44.f});
  s->rageProgressBar = Bar(rageBarRect->gameObject(), {0.45f, 0.85f, 1.f, 1.f});
  auto* rageIcon = Element("Icon", rageObj, Anchor::MiddleLeft, {10.f, 0.f}, {70.f, 70.f});
  s->rageIcon = AddImage(rageIcon, "UiRushIconOff", kWhite);
  s->rageRoot = rage;

  // Upgrade buttons hang on the right edge, the heroes button on the left. The move targets put
  // the root's pivot at those offsets from the edge; the pivots are chosen so that the hidden
  // offsets leave each column just past the screen edge.
  auto* upgrades = Element("Upgrades", root, Anchor::MiddleRight, {170.f, 28.f}, {240.f, 760.f});
  upgrades->SetAnchors({1.f, 0.45f}, {1.f, 0.45f});
  // The pivot is the column's centre, so at 170 its left side is 170 - 120 = 50 units beyond the
  // right edge.
  upgrades->SetPivot({0.5f, 0.5f});
  GameObject* column = upgrades->gameObject();
  // The body button is the one without a video offer, so it fills normal and high. Buttons 230
  // high at y 250, 0 and -250 leave gaps of 20 and take 730 of the column's 760.
  const auto body = UpgradeButton("Body", column, 250.f, "HandPointer", {1.f, 0.8f, 0.6f, 1.f}, false,
                                  [s] { s->OnUpgradeBody(); });
  const auto power = UpgradeButton("Power", column, 0.f, "Bolt", {1.f, 0.55f, 0.2f, 1.f}, true,
                                   [s] { s->OnUpgradePowerClick(); });
  const auto xup = UpgradeButton("XUp", column, -250.f, "Coin", kWhite, true, [s] { s->OnUpgradeXUpClick(); });
  s->bodyText = body.title;
  s->bodyCost = body.cost;
  s->normal = body.normal;
  s->high = body.high;
  s->powerText = power.title;
  s->powerCost = power.cost;
  s->powerHint = power.hint;
  s->powerMoneyRoot = power.moneyRoot;
  s->powerVideoRoot = power.videoRoot;
  s->xupText = xup.title;
  s->xupCost = xup.cost;
  s->xHint = xup.hint;
  s->xMoneyRoot = xup.moneyRoot;
  s->xVideoRoot = xup.videoRoot;
  s->upgradeButtonsRoot = upgrades;
  // The screen gets no link to this arrow, unlike those of the other two buttons, so it has to
  // stay off.
  if (body.hint) body.hint->SetActive(false);

  auto* heroes = Element("Heroes", root, Anchor::MiddleLeft, {-450.f, 28.f}, {240.f, 240.f});
  heroes->SetAnchors({0.f, 0.45f}, {0.f, 0.45f});
  // A negative pivot lies left of the button, 0.8 * 240 = 192 units before its left side. At the
  // hidden offset of -450 the button spans -258 to -18, so it is 18 units off the screen. Changing
  // the width shifts this and calls for a new offset.
  heroes->SetPivot({-0.8f, 0.5f});
  AddButton(heroes, "Panel", kPanel, [s] { s->OnHeroesPopupClick(); });
  AddImage(Element("Icon", heroes->gameObject(), Anchor::MiddleCenter, {0.f, 20.f}, {120.f, 120.f}), kIconHeroes, kWhite);
  LocalLabel("Caption", heroes->gameObject(), Anchor::LowerCenter, {0.f, 14.f}, {220.f, 56.f}, "英雄", "heroes", 40.f);
  s->heroesPopupRoot = heroes;

  // The power bar over the hero, with the size caption above it.
  auto* progress = Element("Progress", root, Anchor::MiddleCenter, {0.f, 0.f}, {280.f, 44.f});
  s->progressBar = Bar(progress->gameObject(), {1.f, 0.45f, 0.15f, 1.f});
  // A child of the bar, so it follows when the screen moves progressRoot.
  s->sizeTextInput = Caption("SizeText", progress->gameObject(), Anchor::MiddleCenter, {0.f, 64.f}, {400.f, 70.f}, "", 48.f);
  s->progressRoot = progress;
  // Fractions with their size words, in rising order. The first entry is 0, so a value from 0 up
  // has an entry at or below it: 0.6 lies past 0.5 and short of 0.75.
  s->sizeText = {{0.f, "小"}, {0.25f, "中"}, {0.5f, "大"}, {0.75f, "巨大"}, {0.95f, "无敌"}};

  // Perfect captions: a shadow under the caption, both given the same text.
  auto* perfect = Element("Perfect", root, Anchor::MiddleCenter, {0.f, 380.f}, {900.f, 160.f});
  // Made before the caption, so it is drawn beneath it; the shift of 6 right and 6 down is what
  // makes it show.
  Text* shadow = Caption("Shadow", perfect->gameObject(), Anchor::MiddleCenter, {6.f, -6.f}, {900.f, 160.f}, "", 110.f,
                       {0.f, 0.f, 0.f, 0.45f});
  Text* caption = Caption("Caption", perfect->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {900.f, 160.f}, "", 110.f,
                        {1.f, 0.86f, 0.2f, 1.f});
  // Both fields must get the same string on each change, or the shadow would no longer match the
  // caption.
  s->perfectFields = {shadow, caption};
  s->perfectRoot = perfect->gameObject();
  s->perfectTexts = PerfectCaptions();

  // The not-enough-coins warning rises over the middle.
  auto* tip = Element("CoinsTip", root, Anchor::MiddleCenter, {0.f, 210.f}, {800.f, 90.f});
  AddText(tip, "钞票不足", 60.f, {1.f, 0.35f, 0.3f, 1.f});
  tip->gameObject()->AddComponent<game::LocalizeOnEnable>()->key = "not_enough_coins";
  tip->gameObject()->SetActive(false);
  s->coinsTextTip = tip;
  // Shares the place of the coins tip at 210, so the two would cover each other if shown at once.
  auto* gymTip = Element("GymTip", root, Anchor::MiddleCenter, {0.f, 210.f}, {1000.f, 90.f});
  AddText(gymTip, "力量和金币倍数在健身房升级", 52.f, {1.f, 0.9f, 0.4f, 1.f});
  gymTip->gameObject()->AddComponent<game::LocalizeOnEnable>()->key = "upgrade_in_gym";
  gymTip->gameObject()->SetActive(false);
  s->gymTip = gymTip;

  // The bottom: the start hint, the first-time guide and the cross-promotion box, all below the
  // hero's feet (the camera keeps them above the lowest quarter of the screen).
  auto* bottom = Element("Bottom", root, Anchor::LowerCenter, {0.f, 0.f}, {1080.f, 640.f});
  GameObject* bottomObj = bottom->gameObject();
  auto* hint = Element("StartHint", bottomObj, Anchor::LowerCenter, {0.f, 20.f}, {800.f, 250.f});
  // The tween is put on the hand's object, not on the hint's root, so the caption beside it is not
  // what it acts on.
  AddImage(Element("Hand", hint->gameObject(), Anchor::UpperCenter, {0.f, 0.f}, {140.f, 140.f}), "HandPointer", kWhite)
      ->gameObject()
      ->AddComponent<game::TipTween>();
  LocalLabel("Caption", hint->gameObject(), Anchor::LowerCenter, {0.f, 10.f}, {800.f, 90.f}, "滑动开始", "swipe_to_start",
             64.f);
  s->hintRoot = hint->gameObject();
  auto* guide = Element("Guide", bottomObj, Anchor::LowerCenter, {0.f, 300.f}, {900.f, 80.f});
  AddText(guide, "左右滑动控制方向", 46.f);
  guide->gameObject()->AddComponent<game::LocalizeOnEnable>()->key = "guide_swipe";
  guide->gameObject()->SetActive(false);
  s->guideRoot = guide->gameObject();
  // An empty rectangle of 300 by 170: the screen gets just the place, with no image of its own.
  auto* mini = Element("MiniVideo", bottomObj, Anchor::LowerRight, {-30.f, 40.f}, {300.f, 170.f});
  s->mini_video = mini;

  // The save's notice: a plain dark toast under the top bar, shown once when there is one.
  auto* notice = Element("SaveNotice", root, Anchor::UpperCenter, {0.f, -470.f}, {960.f, 130.f});
  AddImage(notice, "Pill", {0.08f, 0.08f, 0.14f, 0.85f});
  Text* noticeText = Caption("Text", notice->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {900.f, 110.f}, "", 36.f);
  // The one caption on this screen that wraps: a notice can be longer than its 900-wide line, and
  // the box of 110 leaves room for more than one line at size 36.
  noticeText->SetWrap(true);
  notice->gameObject()->SetActive(false);
  s->saveNotice = notice;
  s->saveNoticeText = noticeText;

  // Last child: the fade covers the whole screen until the level is revealed.
  auto* fadeRect = Element("FakeFade", root, Anchor::MiddleCenter, {0.f, 0.f}, {0.f, 0.f});
  fadeRect->Stretch();
  // No sprite is named, so the colour does the work: an opaque dark grey, 33 / 255 or about 0.13
  // in each channel. It starts at full alpha, so the screen is covered from its first frame.
  s->fakeFade = AddImage(fadeRect, nullptr, {33.f / 255.f, 33.f / 255.f, 33.f / 255.f, 1.f});
  s->fadeTime = 0.5f;
  // Eases from 0 to 1 over a unit time, so fadeTime alone sets the length of the fade.
  s->fadeCurve = engine::Curve::EaseInOut(0.f, 0.f, 1.f, 1.f);

  // Done after the fields above are set, so the screen is complete when it is registered.
  RegisterScreen(*screen, game::ScreenId::Main);

  // Coins fly over screens and popups alike.
  auto* coinLayer = Element("CoinLayer", frame, Anchor::MiddleCenter, {0.f, 0.f}, {0.f, 0.f});
  coinLayer->Stretch();
  // The target covers the same height as the coin icon in the top bar, 70 to 150 below the edge,
  // but is not tied to it. If the coins pill moves, move this as well.
  auto* finish = Element("CoinTarget", coinLayer->gameObject(), Anchor::UpperRight, {-290.f, -70.f}, {80.f, 80.f});
  // The collector sits on the services object, while the coins it makes go under the coin layer,
  // so hiding the main screen affects neither.
  auto* gems = services->AddComponent<game::GemsCollect>();
  gems->coinTemplateLink = &CoinPrefab();
  gems->coinParent = coinLayer->gameObject();
  gems->coinTemplateFinish = finish->gameObject();
  parts.gemsCollect = gems;
  return parts;
}

}  // namespace content
