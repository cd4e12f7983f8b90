#include "game/finales/obstacle_brick_wall_finish.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/haptics/haptics.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "game/progression/upgrade_manager.h"

namespace game {
namespace {

constexpr float kBoardFadeSeconds = 0.3f;
constexpr float kBoardFlyHeight = 11.f;
constexpr float kBrickPush = 10.f;
constexpr float kLastWallPush = 5.f;
constexpr float kColliderOffSeconds = 0.2f;
constexpr float kFallenHeight = -20.f;

LevelData* CurrentLevel() { return ObstacleBrickWallFinish::Links.currentLevelData ? ObstacleBrickWallFinish::Links.currentLevelData() : nullptr; }

float XUpValue(int index) {
  UpgradeManager* upgrades = UpgradeManager::Instance();
  if (!upgrades) {
    engine::Log::Warning("ObstacleBrickWallFinish: no UpgradeManager in the scene; the board shows X1.0");
    return 1.f;
  }
  return upgrades->GetValueForXUpUpgrade(index);
}

glm::vec3 SafeNormalize(const glm::vec3& v) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : glm::vec3(0.f);
}

}  // namespace

std::string ObstacleBrickWallFinish::BoardText(float multiplier) {
  // In double so 1.25 rounds up to 1.3 as the board always showed; a float 1.15 stays 1.1.
  const double tenths = std::round(static_cast<double>(multiplier) * 10.0);
  return fmt::format("X{:.1f}", tenths / 10.0 + 0.0);
}

void ObstacleBrickWallFinish::OnEnable() {
  stateSub_ = LevelData::OnLevelStateChanged.Subscribe(this, &ObstacleBrickWallFinish::OnLevelStateChanged);
  indexSub_ = LevelData::OnFinishWallsUpdateIndex.Subscribe(this, &ObstacleBrickWallFinish::OnFinishWallsUpdateIndex);
}

void ObstacleBrickWallFinish::OnDisable() {
  stateSub_.Reset();
  indexSub_.Reset();
}

void ObstacleBrickWallFinish::SetIsWallActivated(bool value) {
  if (value == isWallActivated) return;
  isWallActivated = value;
  if (auto* b = bricksRoot.Get()) b->SetActive(value);
  if (auto* w = fullWall.Get()) w->SetActive(!value);
}

void ObstacleBrickWallFinish::OnCreateObstacle() {
  LevelData* level = CurrentLevel();
  if (!level) {
    engine::Log::Error("ObstacleBrickWallFinish: no current level; the wall keeps its template look. "
                       "Fill ObstacleBrickWallFinish::Links.currentLevelData");
    return;
  }
  if (auto* text = planeText.Get()) {
    engine::Color c = Links.tabloColor ? Links.tabloColor(level->finishWallSpawned) : text->GetColor();
    // Boards appear together when the hero crosses the finish line; later ones show at once.
    if (level->LevelState() != LevelDataState::FinishLine) c.a = 0.f;
    text->SetColor(c);
    if (auto* board = wallPlane.Get())
      if (auto* r = board->GetComponent<engine::MeshRenderer>()) r->PropertyBlock().SetFloat("_Alpha", c.a);
  }
  thisWallIndex = ++level->finishWallSpawned;
  if (UpgradeManager::XUpLevel() < thisWallIndex) {
    Block();
    return;
  }
  ShowMultiplier(thisWallIndex);
}

void ObstacleBrickWallFinish::Block() {
  isBlockedDOor = true;
  if (auto* text = planeText.Get()) text->gameObject()->SetActive(false);
  if (auto* w = fullWall.Get()) w->SetActive(false);
  if (auto* b = bricksRoot.Get()) b->SetActive(false);
  if (auto* d = blockDoor.Get()) d->SetActive(true);
}

void ObstacleBrickWallFinish::ShowMultiplier(int index) {
  xUp = XUpValue(index);
  if (auto* text = planeText.Get()) text->SetText(BoardText(xUp));
  SetIsWallActivated(false);
}

void ObstacleBrickWallFinish::OnFinishWallsUpdateIndex(int addToIndex) {
  const int k = thisWallIndex + addToIndex;
  if (UpgradeManager::XUpLevel() < k) {
    Block();
    return;
  }
  ShowMultiplier(k);
}

void ObstacleBrickWallFinish::OnLevelStateChanged(LevelDataState state) {
  if (state != LevelDataState::FinishLine) return;
  if (thisWallIndex == 1) {
    // The reach was counted just before this state; the first wall reports it once per level.
    if (LevelData* level = CurrentLevel())
      engine::Trace::Emit("finish_walls",
                          {{"reach", level->addToStartIndex + level->maxWallHit}, {"shift", level->addToStartIndex}});
  }
  engine::TextMesh* text = planeText.Get();
  if (!text) return;
  engine::GameObject* textObject = text->gameObject();
  engine::Tween::KillTweens(textObject);
  engine::ObjectRef<engine::TextMesh> textRef(text);
  engine::ObjectRef<engine::GameObject> boardRef = wallPlane;
  engine::Tween::Alpha([textRef] { return textRef ? textRef->GetColor() : engine::Color(0.f); },
                       [textRef, boardRef](engine::Color c) {
                         if (textRef) textRef->SetColor(c);
                         if (auto* board = boardRef.Get())
                           if (auto* r = board->GetComponent<engine::MeshRenderer>()) r->PropertyBlock().SetFloat("_Alpha", c.a);
                       },
                       1.f, kBoardFadeSeconds)
      .SetTarget(textObject);
}

void ObstacleBrickWallFinish::Update() {
  if (isBlockedDOor || isWallActivated) {
    // Loose bricks that fell off the road stop costing anything.
    for (std::size_t i = 0; i < _allBricks.size(); ++i) {
      if (!IsDroped(i)) continue;
      engine::Rigidbody* body = _allBricks[i].Get();
      if (body && body->gameObject()->ActiveSelf() && body->transform()->Position().y < kFallenHeight)
        body->gameObject()->SetActive(false);
    }
    return;
  }
  if (!Links.playerPos) return;
  if (glm::distance(Links.playerPos(), CachedTransform()->Position()) < kActivateDistance) SetIsWallActivated(true);
}

void ObstacleBrickWallFinish::InteractWithObstacle() {
  if (interacted) return;
  LevelData* level = CurrentLevel();
  if (!level) {
    engine::Log::Error("ObstacleBrickWallFinish: the hero reached wall " + std::to_string(thisWallIndex) +
                       " with no current level. Fill ObstacleBrickWallFinish::Links.currentLevelData");
    return;
  }
  // The hero stops at the last wall; anything it still brushes after that changes nothing.
  if (level->LevelState() == LevelDataState::Finished) return;
  interacted = true;
  SetIsWallActivated(true);
  if (Links.playSoftImpact) {
    Links.playSoftImpact();
  } else {
    engine::Haptics::Play(engine::HapticPattern::SoftImpact);
  }
  if (Links.playSound) Links.playSound("PM_WallFinal");

  level->maxWallLeft -= 1;
  engine::Trace::Emit("finish_wall_hit", {{"index", thisWallIndex}, {"xUp", xUp}, {"left", level->maxWallLeft}});
  if (level->maxWallLeft >= 1 && thisWallIndex < level->maxWallHit) {
    if (Links.playFinishPush) Links.playFinishPush(this);
  } else {
    if (Links.playAnimationState) Links.playAnimationState("AttackRH3");
    level->FinishWallLevel();
  }
  if (Links.updateFinishWallSpeed) Links.updateFinishWallSpeed();

  const glm::vec3 from = Links.interactPosition ? Links.interactPosition() : CachedTransform()->Position();
  const glm::vec3 p = from + kBurstAhead * CachedTransform()->Forward();
  Burst(p);
  DropOtherBricks();
  if (_fxLink && _fxLink->Valid()) {
    engine::GameObject* parent = gameObject()->Parent();
    engine::Instantiate(*_fxLink, p, glm::quat(1.f, 0.f, 0.f, 0.f), parent);
  }

  if (engine::TextMesh* text = planeText.Get()) {
    engine::GameObject* textObject = text->gameObject();
    engine::Tween::KillTweens(textObject);
    engine::Tween::LocalMoveY(textObject->transform(), kBoardFlyHeight, kBoardFadeSeconds).SetEase(engine::Ease::InCubic);
    engine::ObjectRef<engine::TextMesh> textRef(text);
    engine::ObjectRef<engine::GameObject> boardRef = wallPlane;
    engine::Tween::Alpha([textRef] { return textRef ? textRef->GetColor() : engine::Color(0.f); },
                         [textRef, boardRef](engine::Color c) {
                           if (textRef) textRef->SetColor(c);
                           if (auto* board = boardRef.Get())
                             if (auto* r = board->GetComponent<engine::MeshRenderer>()) r->PropertyBlock().SetFloat("_Alpha", c.a);
                         },
                         0.f, kBoardFadeSeconds)
        .SetTarget(textObject);
  }
}

void ObstacleBrickWallFinish::Burst(const glm::vec3& p) {
  const glm::vec3 heroForward = Links.playerForward ? Links.playerForward() : CachedTransform()->Forward();
  static const unsigned kLevelStuff = engine::Layers::Mask({"LevelStuff"});
  std::vector<engine::Collider*> hits;
  engine::Physics::OverlapSphere(p, kBurstRadius, hits, kLevelStuff, false);
  for (engine::Collider* c : hits) {
    engine::Rigidbody* body = c->AttachedRigidbody();
    if (!body) continue;
    // Bricks of any wall in reach fly, as long as they are bricks of a finish wall.
    auto* owner = body->gameObject()->GetComponentInParent<ObstacleBrickWallFinish>();
    if (!owner) continue;
    std::size_t index = owner->_allBricks.size();
    for (std::size_t i = 0; i < owner->_allBricks.size(); ++i)
      if (owner->_allBricks[i].Get() == body) index = i;
    if (index == owner->_allBricks.size() || owner->IsDroped(index)) continue;
    owner->dropped_.resize(owner->_allBricks.size(), false);
    owner->StartRoutine(owner->ColliderOffFor(engine::ObjectRef<engine::Collider>(c), kColliderOffSeconds));
    body->SetUseGravity(true);
    body->SetIsKinematic(false);
    glm::vec3 d = (SafeNormalize(body->transform()->Position() - p) + heroForward) * kBrickPush;
    d.y = std::abs(d.y);
    body->AddForce(d, engine::ForceMode::Impulse);
    body->AddTorque(d, engine::ForceMode::Impulse);
    owner->dropped_[index] = true;
  }
}

engine::Routine ObstacleBrickWallFinish::ColliderOffFor(engine::ObjectRef<engine::Collider> collider, float seconds) {
  // Flying bricks must not shove the hero back while it is still inside the hole.
  if (auto* c = collider.Get()) c->SetEnabled(false);
  co_await engine::Seconds(seconds);
  if (auto* c = collider.Get()) c->SetEnabled(true);
}

void ObstacleBrickWallFinish::Release(std::size_t brick) {
  engine::Rigidbody* body = _allBricks[brick].Get();
  dropped_[brick] = true;
  if (!body) return;
  body->SetUseGravity(true);
  body->SetIsKinematic(false);
}

void ObstacleBrickWallFinish::DropOtherBricks() {
  dropped_.resize(_allBricks.size(), false);
  for (std::size_t i = 0; i < _allBricks.size(); ++i) {
    if (dropped_[i]) continue;
    Release(i);
    if (auto* body = _allBricks[i].Get()) {
      body->SetVelocity(glm::vec3(0.f));
      body->SetAngularVelocity(glm::vec3(0.f));
    }
  }
}

void ObstacleBrickWallFinish::OnLastWallHit() {
  dropped_.resize(_allBricks.size(), false);
  for (std::size_t i = 0; i < _allBricks.size(); ++i) {
    if (dropped_[i]) continue;
    Release(i);
    engine::Rigidbody* body = _allBricks[i].Get();
    if (!body) continue;
    if (auto* c = body->gameObject()->GetComponent<engine::Collider>()) c->SetEnabled(true);
    const glm::vec3 push = kLastWallPush * SafeNormalize(body->transform()->Forward());
    body->AddForce(push, engine::ForceMode::Impulse);
    body->AddTorque(push, engine::ForceMode::Impulse);
  }
}

}  // namespace game
