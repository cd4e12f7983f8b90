/*
 * Assembles six end-of-level screens as object trees under ui.screensRoot. BuildEndScreens calls
 * one builder per screen. Each builder stretches a root over its parent, adds the screen
 * component, hangs widgets from it and stores the ones the screen must reach later in the
 * component's public fields. Small helpers make the recurring pieces: pill buttons, text links,
 * video offers, confetti and failure panels. Taps travel back through weak handles to the
 * component's own methods, and registration under a ScreenId comes last, once the fields are
 * filled. BuildCongrat has to run first, because it is the builder that adds the interface icons.
 */
#include "content/ui/end_screens.h"

#include <string>
#include <utility>
#include <vector>

#include "content/sprites/interface_icons.h"
#include "content/ui/ui_kit.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "game/ui/widgets/confetti_fall.h"

namespace content {
namespace {

using namespace kit;
using States = game::CongratScreen::CongratStates;

// Besides titles, this colours the lit key slots, the chest button and one of the five confetti
// papers, so a change here shows in all of them.
const glm::vec4 kGold{1.f, 0.84f, 0.25f, 1.f};
const glm::vec4 kPanel{0.2f, 0.22f, 0.35f, 0.9f};
const glm::vec4 kDim{0.f, 0.f, 0.f, 0.55f};
const glm::vec4 kBarBack{0.12f, 0.1f, 0.2f, 0.85f};
// Used twice in BuildCongrat, as the tint the slots are built with and as keyOffColor, so a slot
// the screen switches off looks the same as one never lit.
const glm::vec4 kKeyOff{1.f, 1.f, 1.f, 0.35f};

// Makes a tappable pill with a centred caption and returns its Button. The listener is moved in,
// so whatever it captures must outlive this call; the callers here capture handles by value. The
// caption's box has the pill's own size. Its object name "Caption" is part of the contract, since
// VideoOffer looks it up by that name.
template <class Fn>
engine::ui::Button* PillButton(const char* name, GameObject* parent, Anchor at, glm::vec2 pos, glm::vec2 size,
                               glm::vec4 color, const std::string& caption, Fn onClick) {
  auto* rect = Element(name, parent, at, pos, size);
  AddImage(rect, "Pill", color, true);
  auto* button = rect->gameObject()->AddComponent<engine::ui::Button>();
  button->OnClick().AddListener(std::move(onClick));
  Label("Caption", rect->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, size, caption, 56.f);
  return button;
}

// A text link under the main button: no pill, just an underlined-looking caption.
template <class Fn>
RectTransform* TextLink(const char* name, GameObject* parent, glm::vec2 pos, const std::string& caption,
                        Text** textOut, Fn onClick) {
  auto* rect = Element(name, parent, Anchor::LowerCenter, pos, {420.f, 100.f});
  // The image has zero alpha and exists for its last argument: it gives the link a tap area of the
  // whole 420 by 100 box, not just the glyphs.
  AddImage(rect, nullptr, {1.f, 1.f, 1.f, 0.f}, true);
  rect->gameObject()->AddComponent<engine::ui::Button>()->OnClick().AddListener(std::move(onClick));
  Text* t = Label("Caption", rect->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {420.f, 100.f}, caption, 44.f,
                  {0.9f, 0.9f, 0.95f, 1.f});
  // A separate strip 32 units below the centre, inside the box's lower edge at 50. Its width is
  // fixed at 200 and does not follow the caption's length.
  AddImage(Element("Underline", rect->gameObject(), Anchor::MiddleCenter, {0.f, -32.f}, {200.f, 4.f}), nullptr,
           {0.9f, 0.9f, 0.95f, 0.8f});
  // Optional output: the revive screen passes null because its caption stays as written.
  if (textOut) *textOut = t;
  return rect;
}

// A video offer: the holder carries the VideoWait, the group inside it is what readiness shows.
template <class Fn>
game::VideoWait* VideoOffer(const char* name, GameObject* parent, glm::vec2 pos, const std::string& caption,
                            Text** captionOut, Fn onClick) {
  auto* holder = Element(name, parent, Anchor::LowerCenter, pos, {640.f, 170.f});
  auto* wait = holder->gameObject()->AddComponent<game::VideoWait>();
  // The group fills the holder and the button inside repeats the holder's 640 by 170, so all three
  // cover the same area. Resizing the offer means changing both pairs of numbers.
  auto* group = Stretched("Group", holder->gameObject());
  engine::ui::Button* button = PillButton("Button", group->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {640.f, 170.f}, kOrange,
                            caption, std::move(onClick));
  wait->mainButton = button;
  // normalImage receives the caption's object, not a picture. It pairs with adImage below, which
  // receives the video badge.
  wait->normalImage = button->gameObject()->Find("Caption");
  auto* badge = Element("VideoBadge", button->gameObject(), Anchor::MiddleLeft, {70.f, 0.f}, {80.f, 80.f});
  AddImage(badge, kIconVideo, kWhite);
  // Hidden at first, so until the VideoWait's adImage is switched on the offer shows its caption
  // without the badge.
  badge->gameObject()->SetActive(false);
  wait->adImage = badge->gameObject();
  // Both lookups are used unchecked, which holds because PillButton has just made a "Caption"
  // child carrying a Text.
  if (captionOut) *captionOut = button->gameObject()->Find("Caption")->GetComponent<Text>();
  return wait;
}

// Bits of paper (or bank notes) scattered over the panel's top half.
GameObject* Confetti(const char* name, GameObject* parent, bool money) {
  // The stretched root shares its parent's centre, so the bits' offsets count from there: up to
  // 480 to either side and from 40 to 480 above it.
  auto* root = Stretched(name, parent)->gameObject();
  const glm::vec4 paper[] = {{1.f, 0.35f, 0.4f, 1.f}, {0.3f, 0.75f, 1.f, 1.f}, kGold, {0.55f, 0.9f, 0.4f, 1.f},
                             {0.8f, 0.5f, 1.f, 1.f}};
  const glm::vec4 note{0.35f, 0.72f, 0.38f, 1.f};
  for (int i = 0; i < 28; ++i) {
    // Braces evaluate left to right, so x is drawn before y. Each call takes 56 numbers from
    // engine::Random for its 28 bits, and the two calls in BuildCongrat take 112, which shifts
    // whatever is drawn after them.
    const glm::vec2 pos{engine::Random::Range(-480.f, 480.f), engine::Random::Range(40.f, 480.f)};
    const glm::vec2 size = money ? glm::vec2{64.f, 32.f} : glm::vec2{18.f, 30.f};
    // Notes use one sprite and one green. Paper bits are plain rectangles that cycle through five
    // colours, so bit 7 takes paper[2], which is kGold.
    AddImage(Element("Bit", root, Anchor::MiddleCenter, pos, size), money ? "Panel" : nullptr,
             money ? note : paper[i % 5]);
  }
  auto* fall = root->AddComponent<game::ConfettiFall>();
  fall->floorY = -640.f;  // the bits gather along the panel's foot, under the buttons
  return root;
}

// Builds the level-complete screen: a header, a centre panel with the payout, keys and hero
// progress, and a bottom strip whose buttons change with the screen's state.
game::CongratScreen* BuildCongrat(GameObject* screensRoot) {
  auto* obj = Stretched("CongratScreen", screensRoot)->gameObject();
  auto* screen = obj->AddComponent<game::CongratScreen>();
  engine::ObjectRef<game::CongratScreen> ref(screen);
  // Turns a member function into a listener without arguments. The handle is copied into each
  // closure, so a tap that arrives after the screen is gone finds Get() null and does nothing; a
  // captured raw pointer would dangle.
  auto call = [ref](void (game::CongratScreen::*fn)()) {
    return [ref, fn] {
      if (auto* s = ref.Get()) (s->*fn)();
    };
  };
  screen->_backColor = AddImage(Stretched("Back", obj), nullptr, {0.0156f, 0.f, 0.32156f, 0.70588f}, true);

  auto* top = Element("Top", obj, Anchor::UpperCenter, {0.f, -130.f}, {1080.f, 200.f})->gameObject();
  screen->levelText = Label("LevelText", top, Anchor::MiddleCenter, {0.f, 0.f}, {600.f, 110.f}, "关卡 1", 64.f);
  auto* settings = Element("Settings", top, Anchor::MiddleRight, {-90.f, 0.f}, {120.f, 120.f});
  AddImage(settings, "Circle", kPanel, true);
  settings->gameObject()->AddComponent<engine::ui::Button>()->OnClick().AddListener(
      call(&game::CongratScreen::OnSettingsClick));
  // Runs before the first icon sprite is used. VideoOffer also needs an icon, kIconVideo, and does
  // not call this itself.
  AddInterfaceIcons();
  AddImage(Element("Gear", settings->gameObject(), Anchor::MiddleCenter, {0.f, 0.f}, {84.f, 84.f}), kIconSettings, kWhite);

  auto* center = Element("Center", obj, Anchor::MiddleCenter, {0.f, 60.f}, {1000.f, 1100.f})->gameObject();
  screen->_confetti = Confetti("Confetti", center, false);
  screen->_moneyConfetti = Confetti("MoneyConfetti", center, true);
  AddImage(Element("Panel", center, Anchor::MiddleCenter, {0.f, 0.f}, {900.f, 760.f}), "Panel", kPanel);
  Label("Title", center, Anchor::MiddleCenter, {0.f, 290.f}, {800.f, 120.f}, "过关！", 96.f, kGold);
  AddImage(Element("CoinIcon", center, Anchor::MiddleCenter, {-230.f, 140.f}, {140.f, 140.f}), "Coin", kWhite);
  screen->gemsLooted = Label("GemsLooted", center, Anchor::MiddleCenter, {60.f, 140.f}, {460.f, 170.f}, "+10", 120.f);

  // The payout's parts in the panel's lower half: gems times the multiplier, and the keys held.
  auto* parts = Element("PayoutParts", center, Anchor::MiddleCenter, {0.f, -60.f}, {820.f, 130.f})->gameObject();
  AddImage(Element("Back", parts, Anchor::MiddleCenter, {0.f, 0.f}, {820.f, 130.f}), "Pill", kBarBack);
  AddImage(Element("GemIcon", parts, Anchor::MiddleCenter, {-330.f, 0.f}, {90.f, 90.f}), "Gem", kWhite);
  screen->gemsCountText = Label("Gems", parts, Anchor::MiddleCenter, {-220.f, 0.f}, {140.f, 100.f}, "0", 64.f);
  Label("Times", parts, Anchor::MiddleCenter, {-110.f, 0.f}, {80.f, 100.f}, "×", 60.f, {0.8f, 0.8f, 0.9f, 1.f});
  screen->multiplierText = Label("Multiplier", parts, Anchor::MiddleCenter, {20.f, 0.f}, {180.f, 100.f}, "X1.0", 64.f, kGold);
  AddImage(Element("KeyIcon", parts, Anchor::MiddleCenter, {190.f, 0.f}, {80.f, 80.f}), "Key", kGold);
  screen->keysText = Label("KeysCount", parts, Anchor::MiddleCenter, {300.f, 0.f}, {140.f, 100.f}, "0/3", 56.f);

  auto* keys = Element("Keys", center, Anchor::MiddleCenter, {0.f, -190.f}, {420.f, 110.f})->gameObject();
  // Slots run left to right at x = -130, 0 and 130. At 100 wide they leave gaps of 30, and their
  // index in keySlots is their place on screen.
  for (int i = 0; i < 3; ++i)
    screen->keySlots.emplace_back(AddImage(
        Element("KeySlot", keys, Anchor::MiddleCenter, {-130.f + 130.f * i, 0.f}, {100.f, 100.f}), "Key", kKeyOff));
  screen->keyOnColor = kGold;
  screen->keyOffColor = kKeyOff;

  auto* wish = Element("NewCharRoot", center, Anchor::MiddleCenter, {0.f, -312.f}, {760.f, 140.f});
  screen->newCharRoot = wish;
  Label("WishCaption", wish->gameObject(), Anchor::UpperCenter, {0.f, 10.f}, {760.f, 60.f}, "新英雄", 40.f);
  AddImage(Element("BarBack", wish->gameObject(), Anchor::LowerCenter, {0.f, 20.f}, {720.f, 56.f}), "Bar", kBarBack);
  // Eight units narrower than the back, which leaves a 4-unit rim at each end. It is created after
  // the back so that it lies on top.
  auto* fill = AddImage(Element("BarFill", wish->gameObject(), Anchor::LowerCenter, {0.f, 20.f}, {712.f, 48.f}), "Bar",
                        kOrange);
  // The bar grows through its fill amount instead of its width, so the rectangle keeps its size.
  // It starts empty, and the screen moves it through newCharProgress.
  fill->SetType(engine::ui::ImageType::Filled);
  fill->SetFillMethod(engine::ui::FillMethod::Horizontal);
  fill->SetFillAmount(0.f);
  screen->newCharProgress = fill;
  // Left empty here: a 420 by 420 place on the centre panel that the GetNewChar state switches on.
  screen->newCharSlot = Element("NewCharSlot", center, Anchor::MiddleCenter, {0.f, -120.f}, {420.f, 420.f});

  auto* bottom = Element("Bottom", obj, Anchor::LowerCenter, {0.f, 0.f}, {1080.f, 620.f})->gameObject();
  Text* xText = nullptr;
  // The video offer, the claim button and the chest button sit at the same spot and all call
  // OnNextBtnClicked. What a tap means therefore has to come from the screen's state, and only one
  // of them may be active at a time.
  game::VideoWait* xOffer = VideoOffer("XCollectOffer", bottom, {0.f, 330.f}, "三倍领取", &xText,
                                       call(&game::CongratScreen::OnNextBtnClicked));
  screen->xCollectVideo = xOffer;
  screen->xCollectText = xText;
  auto* claim = PillButton("ClaimButton", bottom, Anchor::LowerCenter, {0.f, 330.f}, {560.f, 160.f}, kGreen, "领取",
                           call(&game::CongratScreen::OnNextBtnClicked));
  auto* chests = PillButton("ChestButton", bottom, Anchor::LowerCenter, {0.f, 330.f}, {560.f, 160.f}, kGold,
                            "打开宝箱", call(&game::CongratScreen::OnNextBtnClicked));
  Text* noThx = nullptr;
  screen->noThxRoot = TextLink("NoThx", bottom, {0.f, 170.f}, "继续", &noThx, call(&game::CongratScreen::OnSkipClick));
  screen->nothxText = noThx;
  // The decline link starts hidden and appears in no row of the state table below, so it must be
  // switched on through noThxRoot.
  screen->noThxRoot->gameObject()->SetActive(false);

  using Ref = engine::ObjectRef<GameObject>;
  const Ref offer(xOffer->gameObject()), claimObj(claim->gameObject()), chestObj(chests->gameObject()),
      wishObj(wish->gameObject()), slot(screen->newCharSlot->gameObject()), keysObj(keys);
  // Each row holds a state, the objects it shows and the objects it hides. Every row except None
  // shows exactly one of offer, claimObj and chestObj and hides the other two; a new state must do
  // the same or buttons will overlap. For example, ChestRoom shows chestObj and hides offer and
  // claimObj.
  screen->_stateConfigs = {
      {States::None, {}, {offer, claimObj, chestObj, wishObj, slot}},
      // The wish bar fills under the claim button: Claim follows without being applied.
      {States::Wishing, {wishObj, claimObj}, {offer, chestObj, slot}},
      {States::Claim, {wishObj, claimObj}, {offer, chestObj, slot}},
      {States::GetNewChar, {slot, claimObj}, {wishObj, offer, chestObj}},
      {States::ChestRoom, {chestObj, keysObj}, {offer, claimObj, wishObj}},
      {States::ClaimX, {offer}, {claimObj, chestObj}},
      {States::Reward, {offer, keysObj}, {claimObj, chestObj, wishObj, slot}},
      {States::NextLevel, {offer}, {claimObj, chestObj, wishObj, slot}},
  };
  // The same five objects that the None row hides, so the screen has that look before any state is
  // applied.
  for (const Ref& r : {offer, claimObj, chestObj, wishObj, slot}) r.Get()->SetActive(false);
  content::RegisterScreen(*screen, game::ScreenId::Congrat);
  return screen;
}

// Makes one failure explanation, an icon above a text, and returns it hidden. The panels share one
// position, so the screen should show a single one at a time.
GameObject* FailPanel(const char* name, GameObject* parent, const char* icon, glm::vec4 tint, const char* text) {
  auto* panel = Element(name, parent, Anchor::MiddleCenter, {0.f, -40.f}, {820.f, 420.f})->gameObject();
  AddImage(Element("Icon", panel, Anchor::UpperCenter, {0.f, -20.f}, {170.f, 170.f}), icon, tint);
  Label("Text", panel, Anchor::LowerCenter, {0.f, 30.f}, {780.f, 200.f}, text, 46.f);
  panel->SetActive(false);
  return panel;
}

// Builds the failure screen with all three explanations ready; which one appears is decided later,
// through the fields that hold them.
game::LevelFailedScreen* BuildFailed(GameObject* screensRoot) {
  auto* obj = Stretched("LevelFailedScreen", screensRoot)->gameObject();
  auto* screen = obj->AddComponent<game::LevelFailedScreen>();
  engine::ObjectRef<game::LevelFailedScreen> ref(screen);
  AddImage(Stretched("Back", obj), nullptr, kDim, true);

  auto* center = Element("Center", obj, Anchor::MiddleCenter, {0.f, 80.f}, {920.f, 1000.f})->gameObject();
  AddImage(Element("Panel", center, Anchor::MiddleCenter, {0.f, 0.f}, {920.f, 1000.f}), "Panel", kPanel);
  screen->levelText = Label("LevelText", center, Anchor::UpperCenter, {0.f, -60.f}, {700.f, 100.f}, "LEVEL 1", 60.f);
  Label("Title", center, Anchor::UpperCenter, {0.f, -180.f}, {800.f, 130.f}, "失败了", 100.f, {1.f, 0.4f, 0.35f, 1.f});
  // The field names do not describe their contents: jumper holds the fell-off panel, power the
  // too-weak panel, and button the wrong-choice panel, which is a plain object and not a Button.
  screen->jumper = FailPanel("FallPanel", center, "Arrow", {0.4f, 0.8f, 1.f, 1.f}, "你从跑道上掉下去了！\n左右滑动，别冲出边缘。");
  screen->power = FailPanel("NoPowerPanel", center, "Bolt", kOrange, "力量不足！\n多吃能量食物，再去撞墙。");
  screen->button = FailPanel("WrongChoosePanel", center, "Cross", {1.f, 0.4f, 0.35f, 1.f},
                             "选错了！\n选对工具、钥匙或门才能通过。");

  auto* bottom = Element("Bottom", obj, Anchor::LowerCenter, {0.f, 0.f}, {1080.f, 520.f})->gameObject();
  PillButton("RestartButton", bottom, Anchor::LowerCenter, {0.f, 260.f}, {560.f, 160.f}, kGreen, "重新开始", [ref] {
    if (auto* s = ref.Get()) s->OnRestartClicked();
  });
  content::RegisterScreen(*screen, game::ScreenId::Failed);
  return screen;
}

// Builds the choice after a lost arm-wrestling match: revive through a video offer, or restart
// through the link below it.
game::ArmwrestlingReviveScreen* BuildRevive(GameObject* screensRoot) {
  auto* obj = Stretched("ArmwrestlingReviveScreen", screensRoot)->gameObject();
  auto* screen = obj->AddComponent<game::ArmwrestlingReviveScreen>();
  engine::ObjectRef<game::ArmwrestlingReviveScreen> ref(screen);
  AddImage(Stretched("Back", obj), nullptr, kDim, true);

  auto* center = Element("Center", obj, Anchor::MiddleCenter, {0.f, 80.f}, {920.f, 860.f})->gameObject();
  AddImage(Element("Panel", center, Anchor::MiddleCenter, {0.f, 0.f}, {920.f, 860.f}), "Panel", kPanel);
  screen->levelText = Label("LevelText", center, Anchor::UpperCenter, {0.f, -60.f}, {700.f, 100.f}, "LEVEL 1", 60.f);
  Label("Title", center, Anchor::MiddleCenter, {0.f, 90.f}, {800.f, 130.f}, "输了！", 100.f, {1.f, 0.4f, 0.35f, 1.f});
  Label("Hint", center, Anchor::MiddleCenter, {0.f, -110.f}, {780.f, 180.f}, "看视频复活，\n再掰一次手腕！", 48.f);

  auto* bottom = Element("Bottom", obj, Anchor::LowerCenter, {0.f, 0.f}, {1080.f, 560.f})->gameObject();
  // The screen keeps the VideoWait itself, not the button. The caption is never rewritten, hence
  // the null in its place.
  screen->receive = VideoOffer("ReviveOffer", bottom, {0.f, 320.f}, "复活", nullptr, [ref] {
    if (auto* s = ref.Get()) s->OnReviveClicked();
  });
  screen->noThxRoot = TextLink("NoThx", bottom, {0.f, 160.f}, "重新开始", nullptr, [ref] {
    if (auto* s = ref.Get()) s->OnRestartClicked();
  });
  // Only the revive offer is there at first; the restart link waits until noThxRoot is switched
  // on.
  screen->noThxRoot->gameObject()->SetActive(false);
  content::RegisterScreen(*screen, game::ScreenId::ArmwrestlingRevive);
  return screen;
}

// The tap finales: a caption on top, the tapping hint below, and the game's own object.
template <class Screen>
Screen* BuildFinale(GameObject* screensRoot, const char* name, game::ScreenId id, const char* title,
                    engine::ObjectRef<GameObject> Screen::*root) {
  // Unlike the other builders, this one adds no full-screen back and no buttons, so the view
  // behind stays clear and tapping has to be handled elsewhere.
  auto* obj = Stretched(name, screensRoot)->gameObject();
  auto* screen = obj->AddComponent<Screen>();
  auto* top = Element("Top", obj, Anchor::UpperCenter, {0.f, -150.f}, {1080.f, 200.f})->gameObject();
  Label("Title", top, Anchor::MiddleCenter, {0.f, 0.f}, {900.f, 140.f}, title, 88.f, kGold);
  auto* bottom = Element("Bottom", obj, Anchor::LowerCenter, {0.f, 0.f}, {1080.f, 420.f})->gameObject();
  AddImage(Element("Hand", bottom, Anchor::LowerCenter, {0.f, 250.f}, {140.f, 140.f}), "HandPointer", kWhite);
  Label("Hint", bottom, Anchor::LowerCenter, {0.f, 120.f}, {800.f, 100.f}, "快速点击！", 60.f);
  // The member pointer lets one template fill differently named fields: wrestlingRoot for
  // arm-wrestling, bonusRoot for the safe and the boss. The object is an empty, full-size parent
  // for the finale's own content, created after the title and hint.
  screen->*root = Stretched("Game", obj)->gameObject();
  content::RegisterScreen(*screen, id);
  return screen;
}

}  // namespace

// Either all six pointers come back set or all six are null; the check on the root happens before
// anything is built.
EndScreens BuildEndScreens(const UiFramework& ui) {
  EndScreens out;
  if (!ui.screensRoot) {
    engine::Log::Warning("End screens: no screens root; call BuildUiFramework before BuildEndScreens");
    return out;
  }
  // Keep this call ahead of BuildRevive: it adds the interface icons, and the revive screen's
  // video badge uses one without adding it.
  out.congrat = BuildCongrat(ui.screensRoot);
  out.failed = BuildFailed(ui.screensRoot);
  out.revive = BuildRevive(ui.screensRoot);
  out.armwrestling = BuildFinale<game::ArmwrestlingScreen>(ui.screensRoot, "ArmwrestlingScreen",
                                                           game::ScreenId::Armwrestling, "掰手腕！",
                                                           &game::ArmwrestlingScreen::wrestlingRoot);
  out.bonus = BuildFinale<game::BonusScreen>(ui.screensRoot, "BonusScreen", game::ScreenId::Bonus, "打开保险箱！",
                                             &game::BonusScreen::bonusRoot);
  out.boss = BuildFinale<game::BossScreen>(ui.screensRoot, "BossScreen", game::ScreenId::Boss, "打败老大！",
                                           &game::BossScreen::bonusRoot);
  return out;
}

}  // namespace content
