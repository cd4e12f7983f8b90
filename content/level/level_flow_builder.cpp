/*
 * Builds the playable core of the main scene: the level manager with its generators and worlds,
 * the camera rig with its views and effects, and the daylight. The two JSON tables are read here
 * and turned into game types; a file that can't be used is logged and replaced by a small built-in
 * table. BuildLevelFlow sets everything inside one BeginBuild and EndBuild pair, so components
 * find their data in place when they wake. It also registers the script command that dumps the
 * current level.
 */
#include "content/level/level_flow_builder.h"

#include <optional>
#include <string>

#include "content/effects/rage_fx.h"
#include "content/finales/finish_walls.h"
#include "content/level/level_templates.h"
#include "engine/app/script.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/trace.h"
#include "engine/json/json_reader.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/track/track_follower.h"
#include "game/level/level_manager.h"

namespace content {
namespace {

constexpr const char* kWorldTableAsset = "level/world_table.json";
constexpr const char* kCameraAsset = "level/camera.json";

// A vector of any length but three gives no value, which makes LoadCameraTable skip the view.
std::optional<glm::vec3> Vec3(const std::vector<float>& v) {
  if (v.size() != 3) return std::nullopt;
  return glm::vec3(v[0], v[1], v[2]);
}

// A view as written in the file, with names still as text and vectors of any length. Checking them
// later lets one bad view be dropped without losing the rest. The position and rotation start
// empty on purpose: a view that leaves them out fails the length check, while easing and time have
// usable defaults.
struct RawView {
  std::string type;
  std::vector<float> cameraPos;
  std::vector<float> cameraRotate;
  std::string easePos = "InCubic";
  std::string easeRotate = "InCubic";
  float tweenTime = 0.5f;
  bool framesTarget = false;
  void Read(engine::JsonReader& r) {
    r.Read("type", type);
    r.Read("cameraPos", cameraPos);
    r.Read("cameraRotate", cameraRotate);
    r.Read("easePos", easePos);
    r.Read("easeRotate", easeRotate);
    r.Read("tweenTime", tweenTime);
    r.Read("framesTarget", framesTarget);
  }
};

struct RawCameraTable {
  std::vector<RawView> views;
  std::vector<std::vector<float>> finishTabloColors;
  void Read(engine::JsonReader& r) {
    r.Read("views", views);
    r.Read("finishTabloColors", finishTabloColors);
  }
};

// Used whole when the file can't be read, and for its colours alone when the file holds none that
// are usable.
CameraTable FallbackCameraTable() {
  CameraTable t;
  t.views.push_back({game::CameraPosTypes::BeforeStart, {{0.f, 5.5f, -7.5f}, engine::Ease::OutCubic, {20.f, 0.f, 0.f},
                                                         engine::Ease::OutCubic, 0.6f}});
  t.views.push_back({game::CameraPosTypes::StartPos, {{0.f, 9.f, -11.f}, engine::Ease::InOutCubic, {28.f, 0.f, 0.f},
                                                      engine::Ease::InOutCubic, 0.8f}});
  t.finishTabloColors = {{1.f, 0.55f, 0.15f, 1.f}, {0.2f, 0.75f, 0.7f, 1.f}};
  return t;
}

void DumpLevel(const std::vector<std::string>&) {
  game::LevelManager* lm = game::LevelManager::Instance();
  // No manager and a manager without level data both end as a null value, so a script sees loaded
  // = false in either case.
  nlohmann::json fields = lm ? lm->DumpLevelData() : nlohmann::json();
  if (fields.is_null()) {
    engine::Trace::Emit("level_dump", {{"loaded", false}});
    return;
  }
  fields["loaded"] = true;
  engine::Trace::Emit("level_dump", fields);
}

// White streaks that rush past the lens: emitted far ahead and flying back toward the camera.
engine::ParticleSystem* AddSpeedLines(engine::GameObject& camera) {
  engine::GameObject* g = engine::GameObject::Create("SpeedLines", &camera);
  // Starts 24 ahead of the lens, and the half turn below sends the streaks back toward it. At 45
  // to 60 a second for 0.35 to 0.5 seconds they travel about 16 to 30, so slow ones fade in front
  // of the camera and fast ones pass it.
  g->GetTransform().SetLocalPosition({0.f, 0.f, 24.f});
  g->GetTransform().SetLocalEulerAngles({0.f, 180.f, 0.f});
  auto* ps = g->AddComponent<engine::ParticleSystem>();
  // Stays off until something plays it; the camera controller gets the system through _speedFxs.
  ps->playOnAwake = false;
  ps->looping = true;
  ps->rateOverTime = 40.f;
  ps->shape = engine::EmitShape::Box;
  ps->boxSize = {9.f, 14.f, 2.f};
  ps->startSpeed = {45.f, 60.f};
  ps->startLifetime = {0.35f, 0.5f};
  ps->startSize = {0.06f, 0.12f};
  ps->startColorMin = {1.f, 1.f, 1.f, 0.5f};
  ps->startColorMax = {1.f, 1.f, 1.f, 0.9f};
  // Fades in over the first fifth of the life and then out, so streaks neither pop up nor vanish
  // abruptly.
  ps->colorOverLifetime.keys = {{0.f, {1.f, 1.f, 1.f, 0.f}}, {0.2f, {1.f, 1.f, 1.f, 1.f}}, {1.f, {1.f, 1.f, 1.f, 0.f}}};
  return ps;
}

// One warm light from the upper front-left, soft ambient and a fog that melts the far road into
// the sky. The colour presets retint sky and fog per level.
void AddDaylight(engine::GameObject& root) {
  engine::GameObject* g = engine::GameObject::Create("Directional Light", &root);
  g->GetTransform().SetLocalEulerAngles({50.f, 30.f, 0.f});
  auto* light = g->AddComponent<engine::Light>();
  light->color = {1.f, 0.95f, 0.85f, 1.f};
  light->intensity = 0.72f;
  // These settings are shared by the whole renderer and do not belong to the light or to root. The
  // fog ends at 220, well inside the camera's far plane of 400, so geometry is fully fogged before
  // it is clipped.
  engine::RenderSettings& rs = engine::RenderSettings::Current();
  rs.ambientLight = {0.4f, 0.42f, 0.48f, 1.f};
  rs.fog = true;
  rs.fogColor = {0.78f, 0.92f, 0.98f, 1.f};
  rs.fogStartDistance = 60.f;
  rs.fogEndDistance = 220.f;
}

}  // namespace

std::vector<game::LevelFlowWorldData> LoadWorldTable() {
  if (auto text = engine::ReadAssetText(kWorldTableAsset)) {
    if (auto table = game::ParseWorldData(*text, kWorldTableAsset)) return *table;
  }
  engine::Log::Error(std::string("LevelFlow: ") + kWorldTableAsset +
                     " is missing or unusable; playing one built-in level - restore the file");
  // One world with one level of default values, so the table is not empty.
  return {game::LevelFlowWorldData{{game::LevelFlowValue{}}}};
}

CameraTable LoadCameraTable() {
  const auto text = engine::ReadAssetText(kCameraAsset);
  RawCameraTable raw;
  if (!text || !engine::ReadJsonText(*text, kCameraAsset, raw)) {
    engine::Log::Error(std::string("LevelFlow: ") + kCameraAsset +
                       " is missing or unusable; using two built-in views - restore the file");
    return FallbackCameraTable();
  }
  CameraTable table;
  // Each view is checked alone, and a bad one is skipped with its index, counted from 0, in the
  // warning.
  for (std::size_t i = 0; i < raw.views.size(); ++i) {
    const RawView& v = raw.views[i];
    const auto type = game::CameraPosTypesFromName(v.type);
    const auto pos = Vec3(v.cameraPos);
    const auto rot = Vec3(v.cameraRotate);
    const auto easePos = engine::EaseFromName(v.easePos);
    const auto easeRotate = engine::EaseFromName(v.easeRotate);
    // Written as a negated >= so that a NaN tweenTime is refused too; a plain < 0 test would let
    // it through.
    if (!type || !pos || !rot || !easePos || !easeRotate || !(v.tweenTime >= 0.f)) {
      engine::Log::Warning(std::string(kCameraAsset) + ": view " + std::to_string(i) +
                           " needs a known type and ease names, three numbers per vector and a tweenTime >= 0; "
                           "skipping it");
      continue;
    }
    table.views.push_back({*type, {*pos, *easePos, *rot, *easeRotate, v.tweenTime, v.framesTarget}});
  }
  for (const auto& c : raw.finishTabloColors) {
    // Four numbers are taken as they are, three get an alpha of 1, and colours of any other length
    // are left out without a message.
    if (c.size() == 4) table.finishTabloColors.emplace_back(c[0], c[1], c[2], c[3]);
    else if (c.size() == 3) table.finishTabloColors.emplace_back(c[0], c[1], c[2], 1.f);
  }
  if (table.finishTabloColors.empty()) table.finishTabloColors = FallbackCameraTable().finishTabloColors;
  return table;
}

void RegisterLevelScriptCommands() { engine::ScriptCommands::BindDump("level", DumpLevel); }

void BuildLevelFlow(engine::GameObject& mainRoot) {
  // Binding again under the same name on each build is why this can also be called earlier, before
  // a script is parsed.
  RegisterLevelScriptCommands();
  engine::World& world = engine::World::Instance();
  // Scene data is filled in before anything wakes, as a scene file would have it.
  world.BeginBuild();

  engine::GameObject* lmObject = engine::GameObject::Create("LevelManager", &mainRoot);
  auto* lm = lmObject->AddComponent<game::LevelManager>();
  for (game::FlowType f : {game::FlowType::Flow1, game::FlowType::Flow2, game::FlowType::Flow3, game::FlowType::Flow4,
                           game::FlowType::Flow5, game::FlowType::Flow6, game::FlowType::Flow7, game::FlowType::Test})
    lm->_generatorData.push_back({f, MakeGeneratorPrefab(f)});
  lm->_worldDataFlow = LoadWorldTable();
  lmObject->AddComponent<FinishWallWarmup>();

  engine::GameObject* rig = engine::GameObject::Create("GameCamera", &mainRoot);
  auto* cam = rig->AddComponent<game::GameCameraController>();
  engine::GameObject* mainCamera = engine::GameObject::Create("MainCamera", rig);
  mainCamera->SetTag("MainCamera");
  auto* camera = mainCamera->AddComponent<engine::Camera>();
  camera->fieldOfView = 60.f;
  camera->farClipPlane = 400.f;
  cam->mainCamera = camera;
  // Loaded into a local first, because both of its lists are then moved into the controller; table
  // must not be read after that.
  CameraTable table = LoadCameraTable();
  cam->_cameraConfigs = std::move(table.views);
  cam->finishTabloColors = std::move(table.finishTabloColors);
  // Only a recipe: no follower object is added to the scene here.
  cam->cameraFollower = engine::Prefab("CameraFollower", [](engine::GameObject& root) {
    root.AddComponent<engine::TrackFollower>();
  });
  cam->_speedFxs.push_back(AddSpeedLines(*mainCamera));
  mainCamera->AddComponent<RageFx>();

  AddDaylight(mainRoot);
  world.EndBuild();
}

}  // namespace content
