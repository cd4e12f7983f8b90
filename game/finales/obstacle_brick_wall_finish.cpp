#include "game/finales/obstacle_brick_wall_finish.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace_fields.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/game_camera_controller.h"
#include "game/obstacles/brick.h"
#include "game/obstacles/particles_pool_object.h"
#include "game/progression/upgrade_manager.h"
#include "game/services/sound_manager.h"
#include "game/services/vibro_controller.h"

namespace game {
namespace {

constexpr float kBoardFadeSeconds = 0.3f;
constexpr float kBoardFlyHeight = 11.f;
constexpr float kLastWallPush = 5.f;

float XUpValue(int index) {
  RunContext* run = RunContext::Current();
  UpgradeManager* upgrades = run ? run->upgrades : nullptr;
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

// What is left of this frame's bricks, shared by every wall being laid.
int TakeBrickBudget(int wanted) {
  static std::int64_t frame = -1;
  static int left = 0;
  if (frame != engine::Time::FrameCount()) {
    frame = engine::Time::FrameCount();
    left = ObstacleBrickWallFinish::kBricksPerFrame;
  }
  const int n = std::min(wanted, left);
  left -= n;
  return n;
}

PlayerController* Hero() {
  RunContext* run = RunContext::Current();
  PlayerController* pc = run ? run->player : nullptr;
  return pc && pc->CurrentCharacter() ? pc : nullptr;
}

}  // namespace

LevelData* ObstacleBrickWallFinish::CurrentLevel() {
  RunContext* run = RunContext::Current();
  return run ? run->Level() : nullptr;
}

std::string ObstacleBrickWallFinish::BoardText(float multiplier) {
  // In double, so an exact half (1.25) rounds up as the boards always did.
  const double tenths = std::round(static_cast<double>(multiplier) * 10.0);
  return fmt::format("X{:.1f}", tenths / 10.0 + 0.0);
}

void ObstacleBrickWallFinish::OnEnable() {
  // Handlers that hold only `this` fit inside the handler itself: a row of walls joining costs
  // one slot each, not a slot and a heap copy of a member pointer.
  stateSub_ = LevelData::OnLevelStateChanged.Subscribe([this](LevelDataState s) { OnLevelStateChanged(s); });
  indexSub_ = LevelData::OnFinishWallsUpdateIndex.Subscribe([this](int add) { OnFinishWallsUpdateIndex(add); });
  passedSub_ = OnFinishWallPassed.Subscribe([this](int index) { OnWallPassed(index); });
}

void ObstacleBrickWallFinish::Start() {
  if (!BricksLaid()) StartRoutine(LayBricksOverFrames());
}

engine::Routine ObstacleBrickWallFinish::LayBricksOverFrames() {
  while (!BricksLaid()) {
    co_await engine::NextFrame();
    // A closed door never shows its bricks; if it is ever opened it lays them all at once.
    if (isBlockedDOor) co_return;
    LayBricks(TakeBrickBudget(kBricksPerFrame));
  }
}

bool ObstacleBrickWallFinish::LayBricks(int count) {
  engine::GameObject* root = bricksRoot.Get();
  if (!brickSlots || !root) return true;
  const std::vector<FinishWallBrickSlot>& slots = *brickSlots;
  // Every slot gets its brick: one allocation for the list instead of one per doubling.
  _allBricks.reserve(slots.size());
  engine::World& world = engine::World::Instance();
  // Under the inactive root nothing wakes: each body is made when the wall turns loose, in slot
  // order, exactly as if the bricks had been there from the start.
  world.BeginBuild();
  for (; count > 0 && _allBricks.size() < slots.size(); --count) {
    const std::size_t n = _allBricks.size();
    const FinishWallBrickSlot& slot = slots[n];
    engine::GameObject* brick = engine::GameObject::Create("Brick" + std::to_string(n), root);
    brick->SetLayer(brickLayer);
    brick->transform()->SetLocalPosition(slot.centre);
    brick->AddComponent<engine::MeshRenderer>(slot.mesh);
    brick->AddComponent<engine::BoxCollider>(slot.size);
    auto* body = brick->AddComponent<engine::Rigidbody>();
    // Kinematic until the hero bursts them: a loose wall keeps its shape while it is shown.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    body->SetMass(0.6f);
    body->SetCollisionDetection(engine::CollisionDetectionMode::Continuous);
    _allBricks.emplace_back(brick->AddComponent<Brick>());
  }
  world.EndBuild();
  return BricksLaid();
}

void ObstacleBrickWallFinish::OnDisable() {
  stateSub_.Reset();
  indexSub_.Reset();
  passedSub_.Reset();
  // Its routine is already stopped: the clock must not stay slow with it.
  EndLastPunchBeat();
}

engine::Routine ObstacleBrickWallFinish::LastPunchBeat() {
  inLastPunchBeat_ = true;
  engine::Time::SetTimeScale(kLastPunchTimeScale);
  engine::EmitTraced("time_scale", [] { return nlohmann::json{{"scale", kLastPunchTimeScale}, {"cause", "LastFinishWall"}}; });
  co_await engine::RealSeconds(kLastPunchSeconds);
  EndLastPunchBeat();
}

void ObstacleBrickWallFinish::EndLastPunchBeat() {
  if (!inLastPunchBeat_) return;
  inLastPunchBeat_ = false;
  if (engine::Time::TimeScale() != kLastPunchTimeScale) return;
  engine::Time::SetTimeScale(1.f);
  engine::EmitTraced("time_scale", [] { return nlohmann::json{{"scale", 1.f}, {"cause", "LastFinishWall"}}; });
}

void ObstacleBrickWallFinish::NameAsCameraTarget() {
  if (RunContext* run = RunContext::Current(); run && run->camera) run->camera->SetFinaleTarget(gameObject(), viewCentre);
}

void ObstacleBrickWallFinish::OnWallPassed(int index) {
  if (index + 1 == thisWallIndex && !isBlockedDOor) NameAsCameraTarget();
}

void ObstacleBrickWallFinish::SetIsWallActivated(bool value) {
  if (value == isWallActivated) return;
  isWallActivated = value;
  if (value) LayAllBricks();
  if (auto* b = bricksRoot.Get()) b->SetActive(value);
  if (auto* w = fullWall.Get()) w->SetActive(!value);
}

void ObstacleBrickWallFinish::OnCreateObstacle() {
  LevelData* level = CurrentLevel();
  if (!level) {
    engine::Log::Error("ObstacleBrickWallFinish: no current level to count the wall in; it keeps its template look");
    return;
  }
  if (engine::TextMesh* text = planeText.Get()) {
    // White numbers on a board of the row's next colour.
    RunContext* run = RunContext::Current();
    GameCameraController* camera = run ? run->camera : nullptr;
    engine::Color board = camera ? camera->GetTabloColor(level->finishWallSpawned) : engine::Color(1.f);
    // Boards appear together when the hero crosses the finish line; later ones show at once.
    const float alpha = level->LevelState() == LevelDataState::FinishLine ? 1.f : 0.f;
    engine::Color c = text->GetColor();
    c.a = alpha;
    text->SetColor(c);
    board.a = 1.f;
    if (auto* plane = wallPlane.Get())
      if (auto* r = plane->GetComponent<engine::MeshRenderer>()) {
        r->PropertyBlock().SetColor("_Color", board);
        r->PropertyBlock().SetFloat("_Alpha", alpha);
      }
  }
  thisWallIndex = ++level->finishWallSpawned;
  if (UpgradeManager::XUpLevel() < thisWallIndex) {
    Block();
    return;
  }
  ShowMultiplier(thisWallIndex);
  if (thisWallIndex == 1 && level->LevelState() == LevelDataState::FinishLine) NameAsCameraTarget();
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

void ObstacleBrickWallFinish::TweenBoardAlpha(float to) {
  engine::TextMesh* text = planeText.Get();
  if (!text) return;
  // The tween dies with the text, which sits under this wall, so `this` outlives it; the handlers
  // then hold one pointer each and need no heap copy.
  engine::Tween::Alpha([this] {
                         engine::TextMesh* t = planeText.Get();
                         return t ? t->GetColor() : engine::Color(0.f);
                       },
                       [this](engine::Color c) {
                         if (engine::TextMesh* t = planeText.Get()) t->SetColor(c);
                         if (auto* board = wallPlane.Get())
                           if (auto* r = board->GetComponent<engine::MeshRenderer>()) r->PropertyBlock().SetFloat("_Alpha", c.a);
                       },
                       to, kBoardFadeSeconds)
      .SetTarget(text->gameObject());
}

void ObstacleBrickWallFinish::OnLevelStateChanged(LevelDataState state) {
  if (state != LevelDataState::FinishLine) return;
  if (thisWallIndex == 1) {
    NameAsCameraTarget();
    // The reach was counted just before this state; the first wall reports it once per level.
    if (LevelData* level = CurrentLevel())
      engine::EmitTraced("finish_walls", [level] {
        return nlohmann::json{{"reach", level->addToStartIndex + level->maxWallHit}, {"shift", level->addToStartIndex}};
      });
  }
  if (engine::TextMesh* text = planeText.Get()) {
    engine::Tween::KillTweens(text->gameObject());
    TweenBoardAlpha(1.f);
  }
}

void ObstacleBrickWallFinish::Update() {
  if (isBlockedDOor || isWallActivated) return;
  PlayerController* hero = Hero();
  if (hero && glm::distance(hero->PlayerPos(), transform()->Position()) < kActivateDistance) SetIsWallActivated(true);
}

void ObstacleBrickWallFinish::InteractWithObstacle() {
  if (interacted) return;
  LevelData* level = CurrentLevel();
  if (!level) {
    engine::Log::Error("ObstacleBrickWallFinish: the hero reached wall " + std::to_string(thisWallIndex) +
                       " with no current level; the wall ignores it");
    return;
  }
  // The hero stops at the last wall; anything it still brushes after that changes nothing.
  if (level->LevelState() == LevelDataState::Finished) return;
  interacted = true;
  SetIsWallActivated(true);
  VibroController::PlayVibro(engine::HapticPattern::SoftImpact);
  if (RunContext* run = RunContext::Current(); run && run->sound) run->sound->PlaySound("PM_WallFinal", true, true);

  level->maxWallLeft -= 1;
  engine::EmitTraced("finish_wall_hit", [this, level] {
    return nlohmann::json{{"index", thisWallIndex}, {"xUp", xUp}, {"left", level->maxWallLeft}};
  });
  PlayerController* hero = Hero();
  if (level->maxWallLeft >= 1 && thisWallIndex < level->maxWallHit) {
    if (hero) hero->PlayFinishPush(this);
    OnFinishWallPassed.Raise(thisWallIndex);
  } else {
    if (hero) hero->PlayAnimationState(AnimatorState::AttackRH3);
    level->FinishWallLevel();
    StartRoutine(LastPunchBeat());
  }
  if (hero) hero->UpdateFinishWallSpeed();
  // Every finish wall lands harder than the road's walls; the last one hardest.
  if (RunContext* run = RunContext::Current(); run && run->camera)
    run->camera->Shake(level->LevelState() == LevelDataState::Finished ? 0.6f : 0.4f, "FinishWall");

  const glm::vec3 from = hero ? hero->InteractPosition() : transform()->Position() + glm::vec3(0.f, 2.5f, -kBurstAhead);
  const glm::vec3 p = from + kBurstAhead * transform()->Forward();
  BurstBricks({.centre = p,
               .radius = kBurstRadius,
               .from = p,
               .forward = hero ? hero->PlayerForward() : transform()->Forward(),
               .keepVelocity = true});
  DropOtherBricks();
  // A finished burst of an earlier wall plays again here: a row of walls builds one or two.
  if (_fxLink.Valid())
    if (engine::GameObject* fx = ParticlesPoolObject::Spawn(_fxLink, gameObject()->Parent())) fx->GetTransform().SetPosition(p);

  if (engine::TextMesh* text = planeText.Get()) {
    engine::GameObject* textObject = text->gameObject();
    engine::Tween::KillTweens(textObject);
    engine::Tween::LocalMoveY(textObject->transform(), kBoardFlyHeight, kBoardFadeSeconds).SetEase(engine::Ease::InCubic);
    TweenBoardAlpha(0.f);
  }
}

void ObstacleBrickWallFinish::DropOtherBricks() {
  for (const auto& ref : _allBricks)
    if (Brick* brick = ref.Get(); brick && !brick->IsDroped()) brick->Release();
}

void ObstacleBrickWallFinish::OnLastWallHit() {
  LayAllBricks();
  for (const auto& ref : _allBricks) {
    Brick* brick = ref.Get();
    if (!brick || brick->IsDroped()) continue;
    engine::Rigidbody* body = brick->BrickBody();
    if (engine::Collider* c = brick->BrickCollider()) c->SetEnabled(true);
    brick->SetIsDroped(true);
    if (!body) continue;
    body->SetUseGravity(true);
    body->SetIsKinematic(false);
    const glm::vec3 push = kLastWallPush * SafeNormalize(body->transform()->Forward());
    body->AddForce(push, engine::ForceMode::Impulse);
    body->AddTorque(push, engine::ForceMode::Impulse);
  }
}

}  // namespace game
