/*
 * Builds a scene with one object that turns a quarter circle a second and reports its yaw and
 * touches through Trace. Start subscribes and launches the endless report routine, while Update
 * does the turning.
 */
#include "content/scenes/demo_scene.h"

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"

namespace content {
namespace {

// Spins its object and reports once a second, so a headless trace shows the loop is alive.
class DemoSpinner : public engine::Component {
 public:
  void Start() override {
    fingerSub_ = engine::TouchInput::OnFingerDown.Subscribe(
        [](int id, glm::vec2 p) { engine::Trace::Emit("demo_touch", {{"finger", id}, {"x", p.x}, {"y", p.y}}); });
    StartRoutine(Report());
  }
  // Scaled by frame time: a 0.02 s frame turns 1.8 degrees, a full turn takes four seconds.
  void Update() override { transform()->Rotate({0.f, 90.f * engine::Time::DeltaTime(), 0.f}); }
  void OnDisable() override { fingerSub_.Reset(); }

 private:
  engine::Routine Report() {
    while (true) {
      co_await engine::Seconds(1.f);
      engine::Trace::Emit("demo_tick", {{"yaw", transform()->LocalEulerAngles().y}});
    }
  }
  engine::Subscription fingerSub_;
};

}  // namespace

void BuildDemoScene() {
  engine::GameObject* root = engine::GameObject::Create("Demo");
  engine::GameObject::Create("Spinner", root)->AddComponent<DemoSpinner>();
}

}  // namespace content
