#pragma once
// The gym room's controller: three fit-up stations bought with coins or videos, the look-around
// camera, the floating tips, the back key and the way back to the game.
#include <array>
#include <optional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/prefab.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/base_behaviour.h"
#include "game/room/fit_up_station.h"

namespace game {

class GameManager : public BaseBehaviour {
 public:
  static inline GameManager* _GameManager = nullptr;  // the live room
  static constexpr const char* COINS_KEY = "coinsAmount";
  static constexpr float kDragYawPerPixel = -0.02f;
  static constexpr float kYawLimit = 68.f;

  engine::ObjectRef<engine::AudioSource> ClickAudio;
  engine::ObjectRef<engine::AudioSource> GameBGM;  // started by the room itself, muted when music is off
  // Views: element 0 is home, where looking around works.
  std::vector<glm::vec3> CameraPos;
  std::vector<glm::vec3> CameraRot;            // Euler degrees
  engine::ObjectRef<engine::GameObject> _Cam;  // unset: the main camera
  engine::ObjectRef<engine::GameObject> _exitGamePanel;
  engine::ObjectRef<engine::GameObject> LoadingCanvas;
  engine::ObjectRef<engine::GameObject> MainCanvas;  // the room's interface; panels are found under it
  engine::ObjectRef<engine::GameObject> livingRoom;  // unset: "Room/LivingRoom"
  engine::ObjectRef<engine::ui::Text> MoneyText;
  engine::Prefab tipText;                                 // a root carrying a Text
  engine::ObjectRef<engine::GameObject> tipParent;        // unset: MainCanvas
  engine::ObjectRef<engine::ParticleSystem> fitUpEffect;  // "FitUpEffect"
  std::array<engine::ObjectRef<engine::GameObject>, kFitUpStationCount> fitUpFreeButton;
  std::array<engine::ObjectRef<engine::GameObject>, kFitUpStationCount> fitUpCashButton;

  bool isOpenExitGame = false;
  int Money = 0;             // the room's copy of the balance, written back on every paid fit-up
  bool CanFitUp = true;      // one paid animation at a time
  bool canGetResult = true;  // a second video result within 1 s is ignored
  int PressBackNumber = 0;
  bool GameBGMMuted() const { return musicMuted_; }

  void Awake() override;
  void Start() override;  // every object of the room has woken: camera home, items, panels
  void OnEnable() override;   // joins the touch facility's drag, which a full-screen advert silences
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

  void FitUp(int i);     // coin button
  void FitUp_Ad(int i);  // video button
  void ReturnMainScene();
  void GameInit(bool isFirstGame);
  void UpdateFitUpUI();
  void ShowGameTip(const std::string& text);

  // The yaw a look-around step leads to, from the current yaw in 0..360.
  static float NextYaw(float currentYaw, float change);
  engine::Transform* CameraTransform() const;
  engine::GameObject* Station(int i) const;
  engine::GameObject* Panel(int i) const;
  bool AtHomeView() const;

 private:
  void LookAround();
  void CheckBackKey();
  void ShowWindow(int i, int level);
  // Swaps the first visible item for the one a window further; false when there is none.
  bool AnimateFitUp(int i, int level, bool reenableFitUp);
  void TurnCameraTo(engine::GameObject& item);
  void PlayClick();
  void SetPanelTint(int i, glm::vec4 color);
  bool CheckStation(int i, const char* owner) const;

  void OnDrag(glm::vec2 referencePixels);

  bool musicMuted_ = false;
  engine::RoutineHandle resultGate_;
  engine::Subscription dragSub_;
  // This frame's horizontal drag in screen pixels, or none: filled by the touch facility before
  // Update reads it.
  std::optional<float> dragX_;
};

}  // namespace game
