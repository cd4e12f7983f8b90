/*
 * Drives a test manager through waking, duplication, destruction and scene changes, and watches
 * what Instance() returns at each point. The slot is static state of the manager type, so a
 * dedicated type is used and every step reads the slot right after the event that should change
 * it. The last test checks the readable type name, the form in which the manager also appears in
 * the duplicate error.
 */
#include "game/core/scene_singleton.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "tests/game/game_fixture.h"

namespace game {
// A manager of its own, so no other test's singleton is disturbed.
class ProbeManager : public SceneSingleton<ProbeManager> {
 public:
  void Awake() override {
    // The base call registers the object, so it has to run before Instance() is compared; the
    // other way round the flag would be false even for the first manager.
    SceneSingleton::Awake();
    wokeRegistered = Instance() == this;
  }
  bool wokeRegistered = false;
};
}  // namespace game

namespace {

using game::ProbeManager;

class SceneSingletonTest : public game_testing::GameTest {};

TEST_F(SceneSingletonTest, RegistersWhenItWakesAndRefusesASecond) {
  auto* holder = engine::GameObject::Create("Holder");
  // Deactivating the holder first keeps AddComponent from waking the manager, which leaves the
  // slot empty until SetActive(true).
  holder->SetActive(false);
  auto* first = holder->AddComponent<ProbeManager>();
  EXPECT_EQ(ProbeManager::Instance(), nullptr) << "not woken yet";
  holder->SetActive(true);
  EXPECT_EQ(ProbeManager::Instance(), first);
  EXPECT_TRUE(first->wokeRegistered);

  auto* second = engine::GameObject::Create("Second")->AddComponent<ProbeManager>();
  EXPECT_TRUE(Logged(engine::LogType::Error, "One or more instance of ProbeManager"));
  EXPECT_EQ(ProbeManager::Instance(), first);
  EXPECT_FALSE(second->wokeRegistered);

  // Destroying the refused one still empties the slot.
  engine::Destroy(second->gameObject());
  Frames(1);
  EXPECT_EQ(ProbeManager::Instance(), nullptr);
}

TEST_F(SceneSingletonTest, LeavingTheSceneClearsAndReloadingRegistersAnew) {
  auto& scenes = engine::SceneManager::Instance();
  scenes.Register("ProbeA", [] { engine::GameObject::Create("M")->AddComponent<ProbeManager>(); });
  scenes.Register("ProbeB", [] { engine::GameObject::Create("Other"); });
  scenes.LoadNow("ProbeA");
  ProbeManager* a = ProbeManager::Instance();
  ASSERT_NE(a, nullptr);
  scenes.LoadScene("ProbeB");
  Frames(1);
  EXPECT_EQ(ProbeManager::Instance(), nullptr);
  scenes.LoadScene("ProbeA");
  Frames(1);
  // Comparing with a would prove nothing, as it points to a destroyed object whose address may be
  // reused.
  EXPECT_NE(ProbeManager::Instance(), nullptr);
  EXPECT_FALSE(Logged(engine::LogType::Error, "One or more instance"));
}

TEST_F(SceneSingletonTest, CachedTransformIsTheOwnTransform) {
  auto* obj = engine::GameObject::Create("T");
  auto* m = obj->AddComponent<ProbeManager>();
  EXPECT_EQ(m->CachedTransform(), obj->transform());
  EXPECT_EQ(m->CachedTransform(), obj->transform());
}

TEST(ReadableTypeName, DropsNamespacesButKeepsTemplateArguments) {
  EXPECT_EQ(game::ReadableTypeName(typeid(game::ProbeManager)), "ProbeManager");
  EXPECT_EQ(game::ReadableTypeName(typeid(int)), "int");
  // The qualifier before the outer name goes, while the game:: inside the angle brackets stays.
  EXPECT_EQ(game::ReadableTypeName(typeid(game::SceneSingleton<game::ProbeManager>)),
            "SceneSingleton<game::ProbeManager>");
}

}  // namespace
