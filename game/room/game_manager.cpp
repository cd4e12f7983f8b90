/*
 * Runs the gym room: it sells three stations' levels for coins or a video, swaps the items on show
 * and turns the camera by drag or tilt. Awake binds the buttons and loads the coins, and Start
 * then places the camera and shows each station's current items, so that order matters. A purchase
 * starts the swap with the old level, stores the new one and redraws the panels, and FitUp later
 * reads the panels' text and tint to refuse a tap. Tween and video callbacks hold object
 * references and test them, since the room may be gone by then.
 */
#include "game/room/game_manager.h"

#include <cmath>
#include <utility>
#include <glm/gtc/constants.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/frame_rate.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/channel_sdk.h"
#include "game/services/sdk_manager.h"
#include "game/services/video_wait.h"

namespace game {
namespace {

// More than a look: FitUp refuses a panel whose alpha is not 1, so kPlain must keep alpha 1 and
// kGreyed must not have it.
constexpr glm::vec4 kGreyed{1.f, 1.f, 1.f, 0.6f};
constexpr glm::vec4 kPlain{1.f, 1.f, 1.f, 1.f};
// An item swap runs two of these in a row, shrink then grow, so it takes 1 second; the camera turn
// takes one.
constexpr float kSwapSeconds = 0.5f;

// Null in gives null out, so the result of a failed Find can be passed straight in.
engine::ui::Image* ImageOf(engine::GameObject* o) { return o ? o->GetComponent<engine::ui::Image>() : nullptr; }
engine::ui::Text* TextOf(engine::GameObject* o) { return o ? o->GetComponent<engine::ui::Text>() : nullptr; }

// PanelPath(1, "Price") gives FitUpPanel/1/Price, and an empty child gives the panel itself.
std::string PanelPath(int i, const char* child) {
  std::string p = "FitUpPanel/" + std::to_string(i);
  if (*child) p += std::string("/") + child;
  return p;
}

}  // namespace

void GameManager::Awake() {
  _GameManager = this;
  engine::Time::SetTargetFrameRate(FrameRate::kTargetFrameRate);
  for (int i = 0; i < kFitUpStationCount; ++i) {
    // A button already set in the scene is kept; the lookup by name only fills the gaps.
    if (!fitUpFreeButton[i]) fitUpFreeButton[i] = Panel(i) ? Panel(i)->Find("Free") : nullptr;
    if (!fitUpCashButton[i]) fitUpCashButton[i] = Panel(i) ? Panel(i)->Find("Price") : nullptr;
    if (!fitUpFreeButton[i] || !fitUpCashButton[i])
      engine::Log::Warning("GameManager: no " + PanelPath(i, "Free") + " or " + PanelPath(i, "Price") +
                           " under the room's MainCanvas; that station's buttons stay unbound");
  }
  isOpenExitGame = false;
  // From here on Money is the room's working copy: prices are checked against it and FitUp writes
  // it back.
  Money = Get(Keys::CoinsAmount);
  if (auto* t = MoneyText.Get()) t->SetText(std::to_string(Money));
  musicMuted_ = Get(Keys::MusicOn) == 0;
  engine::Trace::Emit("music", {{"key", "music_room"}, {"muted", musicMuted_}});
  // Muting only takes at the start of a play, so the room starts its music after deciding.
  if (auto* bgm = GameBGM.Get()) {
    bgm->mute = musicMuted_;
    bgm->Play();
  }
}

void GameManager::OnEnable() { dragSub_ = engine::TouchInput::OnDrag.Subscribe(this, &GameManager::OnDrag); }

void GameManager::OnDisable() {
  dragSub_.Reset();
  // A drag not yet used is dropped, so enabling the room again does not start with an old turn.
  dragX_.reset();
}

void GameManager::OnDrag(glm::vec2 referencePixels) {
  // One finger looks around; a pinch or a two-finger swipe is not a look.
  if (engine::Input::TouchCount() != 1) return;
  // On a screen twice as wide as the reference, 10 reference pixels become 20 screen pixels.
  const float toScreen = engine::Input::ScreenSize().x / engine::TouchInput::kReferenceScreen.x;
  dragX_ = referencePixels.x * toScreen;
}

void GameManager::OnDestroy() {
  // A newer room may have registered itself before this one is destroyed, and its pointer must
  // survive.
  if (_GameManager == this) _GameManager = nullptr;
}

void GameManager::Start() {
  if (auto* cam = CameraTransform()) {
    if (!CameraPos.empty()) cam->SetPosition(CameraPos[0]);
    if (!CameraRot.empty()) cam->SetEulerAngles(CameraRot[0]);
  } else {
    engine::Log::Error("GameManager: no camera in the room; give _Cam or add a camera tagged MainCamera");
  }
  for (int i = 0; i < kFitUpStationCount; ++i) {
    const int level = FitUpLevel(i);
    engine::Log::Info(std::to_string(i) + "升级的等级：" + std::to_string(level));
    ShowWindow(i, level);
  }
  UpdateFitUpUI();
}

// Looked up at each call and may be null, so callers have to test it.
engine::Transform* GameManager::CameraTransform() const {
  if (auto* o = _Cam.Get()) return o->transform();
  auto* main = engine::Camera::Main();
  return main ? main->transform() : nullptr;
}

engine::GameObject* GameManager::Station(int i) const {
  engine::GameObject* room = livingRoom.Get();
  if (!room) room = engine::GameObject::FindPath("Room/LivingRoom");
  if (!room || i < 0 || i >= static_cast<int>(room->Children().size())) return nullptr;
  return room->Children()[static_cast<std::size_t>(i)].get();
}

engine::GameObject* GameManager::Panel(int i) const {
  if (auto* ui = MainCanvas.Get()) return ui->Find(PanelPath(i, ""));
  return engine::GameObject::FindPath(PanelPath(i, ""));
}

// Guards the tables of three: the index comes from the caller, and kFitUpStations and the button
// arrays are read without another check.
bool GameManager::CheckStation(int i, const char* owner) const {
  if (i >= 0 && i < kFitUpStationCount) return true;
  engine::Log::Error(std::string("GameManager.") + owner + ": no station " + std::to_string(i) + "; stations are 0..2");
  return false;
}

void GameManager::ShowWindow(int i, int level) {
  engine::GameObject* station = Station(i);
  if (!station) {
    engine::Log::Error("GameManager: no station " + std::to_string(i) + " under Room/LivingRoom");
    return;
  }
  // Levels start at 1 and items at 0. Station 2 at level 2 with a window of 3 shows items 1, 2 and
  // 3; items outside the window are switched off.
  const int first = level - 1;
  const int last = first + kFitUpStations[i].window;  // exclusive
  const auto& items = station->Children();
  for (int k = 0; k < static_cast<int>(items.size()); ++k)
    items[static_cast<std::size_t>(k)]->SetActive(k >= first && k < last);
}

// The panel's own image is among the tinted ones, and that is the one FitUp tests. Children that
// are missing or have no image are passed over.
void GameManager::SetPanelTint(int i, glm::vec4 color) {
  engine::GameObject* panel = Panel(i);
  if (!panel) return;
  for (engine::GameObject* o :
       {panel, panel->Find("Price"), panel->Find("Price/Money"), panel->Find("LevelBG"), panel->Find("Icon")})
    if (auto* img = ImageOf(o)) img->SetColor(color);
}

// Redraws the panels from the stored levels and Money, so it must run after both have been
// changed.
void GameManager::UpdateFitUpUI() {
  int n = 3;
  for (int i = 0; i < kFitUpStationCount; ++i) {
    engine::GameObject* panel = Panel(i);
    if (!panel) continue;
    const int level = FitUpLevel(i);
    const int price = FitUpPrice(i, level);
    engine::ui::Text* priceText = TextOf(panel->Find("Price/Text"));
    engine::GameObject* free = fitUpFreeButton[i].Get();
    if (priceText) priceText->SetText(std::to_string(price));
    // Too few coins: with a video ready the free offer is used, through VideoWait if the panel has
    // one; with none ready the panel is greyed. Station 0 at level 3 costs 3 * 400 = 1200, so 1199
    // coins land here and 1200 do not.
    if (Money < price) {
      const char* placement = kFitUpStations[i].videoPlacement;
      if (ADManager::Instance().IsAdReady(placement)) {
        if (auto* wait = panel->GetComponent<VideoWait>())
          wait->CheckPlacement(placement, false);
        else if (free)
          free->SetActive(true);
      } else {
        if (auto* cash = fitUpCashButton[i].Get()) cash->SetActive(true);
        if (free) free->SetActive(false);
        SetPanelTint(i, kGreyed);
        --n;
      }
    } else {
      if (free) free->SetActive(false);
      SetPanelTint(i, kPlain);
    }
    engine::ui::Text* levelText = TextOf(panel->Find("LevelText"));
    // Comes after the coin branch so that it overrides the free button and the price. The text set
    // here is what FitUp compares with, so both places must keep the same string.
    if (FitUpMaxed(level)) {
      if (free) free->SetActive(false);
      if (levelText) levelText->SetText("等级\n最高");
      if (priceText) priceText->SetText("已满级");
      --n;
    } else if (levelText) {
      levelText->SetText("等级\n" + std::to_string(level));
    }
  }
  if (n > 0) Set(Keys::DayFinishShowFitUp, 1);
  if (auto* t = MoneyText.Get()) t->SetText(std::to_string(Money));
}

void GameManager::PlayClick() {
  if (Get(Keys::SoundOn) == 0) return;
  if (auto* click = ClickAudio.Get()) click->Play();
}

// The tap passes through its refusals in order: top level, greyed panel, swap still running, too
// few coins. Only then is anything changed.
void GameManager::FitUp(int i) {
  if (!CheckStation(i, "FitUp")) return;
  PlayClick();
  engine::GameObject* panel = Panel(i);
  // Maxed first: a top-level station greyed for want of coins would otherwise ask for coins it
  // can never use.
  if (auto* t = TextOf(panel ? panel->Find("Price/Text") : nullptr); t && t->String() == "已满级") {
    ShowGameTip("已达到最高等级");
    return;
  }
  // The tint set by the last UpdateFitUpUI stands in for the coin and video check.
  if (auto* img = ImageOf(panel); img && img->Color().a != 1.f) {
    ShowGameTip("绿票不足");
    return;
  }
  if (!CanFitUp) return;
  // Locks out further coin purchases until the swap ends. Each way out from here on has to release
  // it: the coin check below, a failed AnimateFitUp, or the last tween's callback.
  CanFitUp = false;
  const int level = FitUpLevel(i);
  const int price = FitUpPrice(i, level);
  if (Money - price < 0) {
    ShowGameTip(i == 0 ? "绿票不足！" : "绿票不足");
    CanFitUp = true;
    return;
  }
  // With no item to swap the room would stay locked; the purchase still stands.
  if (!AnimateFitUp(i, level, true)) CanFitUp = true;
  // The swap above needed the old level, so the new one is stored only now. Coins are set before
  // SetFitUpLevel because that call ends with the save.
  Money -= price;
  Set(Keys::CoinsAmount, Money);
  SetFitUpLevel(i, level + 1);
  engine::Trace::Emit("fitup", {{"station", i}, {"level", level + 1}, {"paid", price}});
  UpdateFitUpUI();
}

void GameManager::FitUp_Ad(int i) {
  if (!CheckStation(i, "FitUp_Ad")) return;
  engine::Log::Info("============>adType " + std::to_string(i));
  PlayClick();
  // The video result can arrive after the room is gone, so the callback holds a reference it can
  // test instead of `this`.
  engine::ObjectRef<GameManager> self(this);
  ADManager::Instance().OpenAd(kFitUpStations[i].videoPlacement, [self, i](ADResult result, const ADParam&) {
    GameManager* me = self.Get();
    if (!me) return;
    if (result != ADResult::Success) {
      me->ShowGameTip("网络不给力，请稍后再试");
      return;
    }
    // For one second after a grant further results are dropped, so a repeated result in that time
    // cannot give a second level.
    if (!me->canGetResult) return;
    me->canGetResult = false;
    if (auto* free = me->fitUpFreeButton[i].Get()) free->SetActive(false);
    // Read again when the result arrives, since coins may have raised the level while the video
    // ran.
    const int level = FitUpLevel(i);
    if (FitUpMaxed(level)) {
      // A result arriving after the station maxed out elsewhere grants nothing.
      me->canGetResult = true;
      me->UpdateFitUpUI();
      return;
    }
    // Passes false because this path never took the CanFitUp lock; releasing it here could free a
    // coin purchase whose swap is still running. The level is granted even if nothing could be
    // animated.
    me->AnimateFitUp(i, level, false);
    SetFitUpLevel(i, level + 1);
    engine::Trace::Emit("fitup", {{"station", i}, {"level", level + 1}, {"paid", "video"}});
    me->UpdateFitUpUI();
    me->resultGate_ = me->Invoke(1.f, [self] {
      if (auto* m = self.Get()) m->canGetResult = true;
    });
  });
}

bool GameManager::AnimateFitUp(int i, int level, bool reenableFitUp) {
  engine::GameObject* station = Station(i);
  if (!station) return false;
  const auto& items = station->Children();
  const int first = level - 1;
  const int next = first + kFitUpStations[i].window;
  if (first < 0 || first >= static_cast<int>(items.size()) ||
      !items[static_cast<std::size_t>(first)]->ActiveInHierarchy())
    return false;
  engine::GameObject* item = items[static_cast<std::size_t>(first)].get();
  // Near the end of the items there is nothing left to bring in; the old item still goes and the
  // window gets smaller.
  engine::GameObject* incoming =
      next < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(next)].get() : nullptr;

  TurnCameraTo(*item);
  engine::ObjectRef<GameManager> self(this);
  engine::ObjectRef<engine::GameObject> itemRef(item), incomingRef(incoming);
  engine::Tween::Scale(item->transform(), 0.f, kSwapSeconds)
      .SetEase(engine::Ease::OutBack)
      .OnComplete([self, itemRef, incomingRef, reenableFitUp] {
        auto* me = self.Get();
        if (auto* out = itemRef.Get()) out->SetActive(false);
        auto* in = incomingRef.Get();
        if (!in) {
          // With no second tween to wait for, the lock is released here.
          if (me && reenableFitUp) me->CanFitUp = true;
          return;
        }
        // The item's own scale is read before it is zeroed, so it grows back to the size the scene
        // gave it and not to 1.
        const glm::vec3 own = in->transform()->LocalScale();
        in->transform()->SetLocalScale(glm::vec3(0.f));
        in->SetActive(true);
        engine::Tween::Scale(in->transform(), own, kSwapSeconds)
            .SetEase(engine::Ease::OutBack)
            .OnComplete([self, reenableFitUp] {
              if (auto* m = self.Get(); m && reenableFitUp) m->CanFitUp = true;
            });
      });
  return true;
}

void GameManager::TurnCameraTo(engine::GameObject& item) {
  engine::Transform* cam = CameraTransform();
  if (!cam) return;
  const glm::vec3 to = item.transform()->Position() - cam->Position();
  glm::vec3 euler = cam->EulerAngles();
  // Yaw only: the view keeps its tilt, and a positive yaw turns +Z toward +X.
  euler.y = glm::degrees(std::atan2(to.x, to.z));
  engine::ObjectRef<GameManager> self(this);
  engine::ObjectRef<engine::GameObject> itemRef(&item);
  // The effect waits for the turn to end. By then the item may already be switched off, but its
  // position can still be read.
  engine::Tween::Rotate(cam, euler, kSwapSeconds, engine::RotateMode::Fast).OnComplete([self, itemRef] {
    auto* me = self.Get();
    auto* it = itemRef.Get();
    if (!me || !it) return;
    if (auto* fx = me->fitUpEffect.Get()) {
      fx->transform()->SetPosition(it->transform()->Position());
      fx->Play();
      engine::Trace::Emit("particles", {{"name", "FitUpEffect"}});
    }
  });
}

void GameManager::ShowGameTip(const std::string& text) {
  engine::Trace::Emit("tip", {{"text", text}});
  PressBackNumber = 0;
  // Tips go under tipParent when it is set, otherwise under the main canvas.
  engine::GameObject* parent = tipParent.Get() ? tipParent.Get() : MainCanvas.Get();
  engine::GameObject* tip = tipText.Valid() ? engine::Instantiate(tipText, parent) : nullptr;
  if (!tip) {
    engine::Log::Warning("GameManager: no tip text template; the tip \"" + text + "\" shows in the trace only");
    return;
  }
  auto* rect = tip->GetComponent<engine::ui::RectTransform>();
  auto* label = tip->GetComponentInChildren<engine::ui::Text>();
  if (label) label->SetText(text);
  if (rect) {
    // Rises from -250 to 150 in 1 second. The fades start at 0.7 and last 0.3, so movement and
    // fading end together.
    rect->SetAnchoredPosition({0.f, -250.f});
    engine::ui::TweenAnchoredPositionY(rect, 150.f, 1.f);
  }
  engine::ObjectRef<engine::GameObject> tipRef(tip);
  // The tip's backing fades with its words.
  if (auto* back = tip->GetComponent<engine::ui::Image>()) engine::ui::TweenAlpha(back, 0.f, 0.3f).SetDelay(0.7f);
  // The label's fade is what ends the tip's life. Without a label nothing would remove the tip
  // later, so it is destroyed at once.
  if (label)
    engine::ui::TweenAlpha(label, 0.f, 0.3f).SetDelay(0.7f).OnComplete([tipRef] {
      if (auto* t = tipRef.Get()) engine::Destroy(t);
    });
  else
    engine::Destroy(tip);
}

// The exact comparison works because Start copies CameraPos[0] and turns only rotate; anything
// that nudges the camera's position would switch looking around off.
bool GameManager::AtHomeView() const {
  engine::Transform* cam = CameraTransform();
  if (!cam || CameraPos.empty()) return false;
  // A turn toward an item keeps the position, so a running turn counts as away too.
  return cam->Position() == CameraPos[0] && !engine::Tween::IsTweening(cam->gameObject());
}

// Engine yaw can read 0..360 while the limits are symmetric around 0: 350 becomes -10, and a
// change of 15 then gives 5 before the clamp.
float GameManager::NextYaw(float currentYaw, float change) {
  // Unwrap before adding: unwrapping the sum would read a fast flick past the left limit
  // (say -60 - 15 = 285) as a turn to the far right.
  const float yaw = currentYaw > 180.f ? currentYaw - 360.f : currentYaw;
  return std::clamp(yaw + change, -kYawLimit, kYawLimit);
}

void GameManager::LookAround() {
  // Taken out before the home-view test, so a drag made during a turn is thrown away and not
  // applied afterwards, and one drag turns the camera only once.
  const std::optional<float> drag = std::exchange(dragX_, std::nullopt);
  if (!AtHomeView()) return;
  float change = engine::Input::Acceleration().x;
  // A drag replaces the tilt for this frame; the two are not added.
  if (drag) change = *drag * kDragYawPerPixel;
  engine::Transform* cam = CameraTransform();
  glm::vec3 euler = cam->EulerAngles();
  euler.y = NextYaw(euler.y, change);
  cam->SetEulerAngles(euler);
}

void GameManager::CheckBackKey() {
  if (!engine::Input::BackPressed() || isOpenExitGame) return;
  engine::ObjectRef<GameManager> self(this);
  SDKManager::ShowExitGame([self] {
    auto* me = self.Get();
    if (!me) return;
    // Set inside the callback, so the key is blocked only once the room's own dialog is wanted.
    // ExitGameRoom::ClosePanel clears it.
    me->isOpenExitGame = true;
    if (auto* panel = me->_exitGamePanel.Get())
      panel->SetActive(true);
    else
      engine::Log::Warning("GameManager: no _exitGamePanel; the back key has no dialog to open");
  });
}

void GameManager::Update() {
  LookAround();
  CheckBackKey();
}

// Does no scene loading of its own: it hides the room's canvas and switches on the loading canvas.
void GameManager::ReturnMainScene() {
  PlayClick();
  if (auto* ui = MainCanvas.Get()) ui->SetActive(false);
  if (auto* loading = LoadingCanvas.Get())
    loading->SetActive(true);
  else
    engine::Log::Error("GameManager: no LoadingCanvas; give the room its loading canvas to go back to Main");
}

void GameManager::GameInit(bool isFirstGame) {
  // Entry 0 of each list is the view set by Start and entry 1 the first-game view, so both lists
  // need two entries or the camera stays put. While the camera stands at a different entry 1,
  // AtHomeView is false and LookAround does not turn it.
  if (!isFirstGame || CameraPos.size() < 2 || CameraRot.size() < 2) return;
  if (auto* cam = CameraTransform()) {
    cam->SetPosition(CameraPos[1]);
    cam->SetEulerAngles(CameraRot[1]);
  }
}

}  // namespace game
