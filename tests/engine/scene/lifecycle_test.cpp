#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

std::vector<std::string> g_calls;

class Spy : public Component {
 public:
  explicit Spy(std::string tag) : tag_(std::move(tag)) {}
  void Awake() override { g_calls.push_back(tag_ + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag_ + ".Start"); }
  void Update() override { ++updates; if (logUpdates) g_calls.push_back(tag_ + ".Update"); }
  void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag_ + ".OnDestroy"); }
  int updates = 0;
  bool logUpdates = false;

 private:
  std::string tag_;
};

class Lifecycle : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls.clear();
  }
};

TEST_F(Lifecycle, AddComponentWakesAtOnceAndStartsBeforeTheFirstUpdate) {
  GameObject* g = GameObject::Create("A");
  auto* s = g->AddComponent<Spy>("a");
  s->logUpdates = true;
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  Frames(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
}

TEST_F(Lifecycle, TemplateWakesAsAWholeAfterItIsBuilt) {
  Prefab p("Hero", [](GameObject& root) {
    root.AddComponent<Spy>("root");
    GameObject* child = GameObject::Create("Child", &root);
    child->AddComponent<Spy>("child");
    GameObject* hidden = GameObject::Create("Hidden", &root);
    hidden->SetActive(false);
    hidden->AddComponent<Spy>("hidden");
    // Nothing may wake while the template is still half built.
    EXPECT_TRUE(g_calls.empty());
  });
  GameObject* a = Instantiate(p);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
  g_calls.clear();
  a->Find("Hidden")->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"hidden.Awake", "hidden.OnEnable"}));
}

// Records where its object stands when it wakes.
class PoseSpy : public Component {
 public:
  void Awake() override {
    awakePosition = transform()->Position();
    awakeRotation = transform()->Rotation();
  }
  glm::vec3 awakePosition{-1.f};
  glm::quat awakeRotation{0.f, 0.f, 0.f, 0.f};
};

TEST_F(Lifecycle, BothInstantiateFormsBuildTheSameTreeAndThePosedOneWakesInPlace) {
  Prefab p("Crate", [](GameObject& root) {
    root.AddComponent<PoseSpy>();
    GameObject::Create("Lid", &root)->AddComponent<Spy>("lid");
  });
  GameObject* parent = GameObject::Create("Road");
  const glm::quat turn = glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f));
  GameObject* plain = Instantiate(p, parent);
  GameObject* posed = Instantiate(p, {2.f, 0.f, 5.f}, turn, parent);
  for (GameObject* g : {plain, posed}) {
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Path(), "Road/Crate");
    EXPECT_NE(g->Find("Lid"), nullptr);
  }
  EXPECT_EQ(g_calls, (std::vector<std::string>{"lid.Awake", "lid.OnEnable", "lid.Awake", "lid.OnEnable"}));
  EXPECT_EQ(plain->GetComponent<PoseSpy>()->awakePosition, glm::vec3(0.f));
  EXPECT_EQ(posed->GetComponent<PoseSpy>()->awakePosition, glm::vec3(2.f, 0.f, 5.f));
  EXPECT_NEAR(glm::dot(posed->GetComponent<PoseSpy>()->awakeRotation, turn), 1.f, 1e-6f);

  const Prefab empty;
  EXPECT_EQ(Instantiate(empty, {1.f, 0.f, 0.f}, turn), nullptr);
  EXPECT_EQ(Instantiate(empty), nullptr);
  EXPECT_TRUE(Logged(LogType::Error, "Instantiate: template \"\" is empty; give the Prefab a build function"));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheFrameEndAndRefsSeeIt) {
  GameObject* g = GameObject::Create("A");
  auto* s = g->AddComponent<Spy>("a");
  ObjectRef<Spy> ref(s);
  Frames(1);
  g_calls.clear();
  Destroy(g);
  EXPECT_TRUE(ref);
  EXPECT_EQ(GameObject::FindPath("A"), nullptr);  // pending objects are not found
  EXPECT_TRUE(g_calls.empty());
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesChildrenAndReactivatingEnablesThem) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent);
  auto* s = child->AddComponent<Spy>("c");
  Frames(1);
  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  Frames(3);
  EXPECT_EQ(s->updates, 1);
  parent->SetActive(true);
  Frames(1);
  EXPECT_EQ(s->updates, 2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.OnDisable", "c.OnEnable"}));
}

TEST_F(Lifecycle, ComponentDisabledBeforeStartStartsOnlyWhenEnabled) {
  GameObject* g = GameObject::Create("A");
  auto* s = g->AddComponent<Spy>("a");
  s->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(s->updates, 0);
  s->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable", "a.Start"}));
  EXPECT_EQ(s->updates, 1);
}

class SelfDestroyer : public Component {
 public:
  void Update() override {
    Destroy(gameObject());
    GameObject::Create("Spawned")->AddComponent<Spy>("spawned");
  }
};

TEST_F(Lifecycle, DestroyAndCreateDuringUpdateAreSafe) {
  for (int i = 0; i < 5; ++i) GameObject::Create("D" + std::to_string(i))->AddComponent<SelfDestroyer>();
  Frames(3);
  EXPECT_EQ(World::Instance().Roots().size(), 5u);
  for (auto& r : World::Instance().Roots()) EXPECT_EQ(r->Name(), "Spawned");
}

TEST_F(Lifecycle, LoadSceneKeepsSurvivorsAndFindsByPath) {
  SceneManager::Instance().Register("One", [] {
    GameObject* ui = GameObject::Create("Canvas");
    GameObject::Create("Button", GameObject::Create("Main", ui))->AddComponent<Spy>("button");
  });
  SceneManager::Instance().Register("Two", [] { GameObject::Create("Room"); });
  GameObject* keeper = GameObject::Create("Keeper");
  keeper->DontDestroyOnLoad();
  SceneManager::Instance().LoadNow("One");
  ASSERT_NE(GameObject::FindPath("Canvas/Main/Button"), nullptr);
  SceneManager::Instance().LoadScene("Two");
  EXPECT_NE(GameObject::FindPath("Canvas"), nullptr);  // loads wait for the frame's end
  Frames(1);
  EXPECT_EQ(GameObject::FindPath("Canvas"), nullptr);
  EXPECT_NE(GameObject::FindPath("Room"), nullptr);
  EXPECT_NE(GameObject::FindPath("Keeper"), nullptr);
  EXPECT_EQ(SceneManager::Instance().ActiveScene(), "Two");
  SceneManager::Instance().LoadScene("Nope");
  EXPECT_TRUE(Logged(LogType::Error, "no scene named Nope"));
}

TEST_F(Lifecycle, AsyncLoadReportsProgressThenLoads) {
  SceneManager::Instance().Register("Big", [] { GameObject::Create("BigRoot"); });
  auto op = SceneManager::Instance().LoadSceneAsync("Big", 4);
  float last = -1.f;
  int frames = 0;
  while (!op->IsDone() && frames < 10) {
    EXPECT_GE(op->Progress(), last);
    last = op->Progress();
    Frames(1);
    ++frames;
  }
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(frames, 4);
  EXPECT_FLOAT_EQ(op->Progress(), 1.f);
  EXPECT_NE(GameObject::FindPath("BigRoot"), nullptr);
}

TEST(TransformMath, WorldPoseFollowsParentAndSetParentKeepsIt) {
  Engine::Instance().ResetForTests();
  GameObject* p = GameObject::Create("P");
  GameObject* c = GameObject::Create("C", p);
  p->GetTransform().SetPosition({10, 0, 0});
  p->GetTransform().SetEulerAngles({0, 90, 0});
  c->GetTransform().SetLocalPosition({0, 0, 1});
  const glm::vec3 w = c->GetTransform().Position();
  EXPECT_NEAR(w.x, 11.f, 1e-5f);
  EXPECT_NEAR(w.z, 0.f, 1e-5f);
  const glm::vec3 fwd = p->GetTransform().Forward();
  EXPECT_NEAR(fwd.x, 1.f, 1e-5f);  // a quarter turn right faces +X
  c->GetTransform().SetParent(nullptr, true);
  EXPECT_NEAR(glm::distance(c->GetTransform().Position(), w), 0.f, 1e-5f);
  const glm::vec3 e = c->GetTransform().EulerAngles();
  EXPECT_NEAR(e.y, 90.f, 1e-3f);
  Engine::Instance().ResetForTests();
}

// World rotation, scale and matrix are cached apart: reading one must not leave another stale
// when an ancestor moves afterwards.
TEST(TransformMath, CachedWorldValuesFollowEveryAncestorChange) {
  Engine::Instance().ResetForTests();
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B", a);
  GameObject* c = GameObject::Create("C", b);
  Transform& ta = a->GetTransform();
  Transform& tb = b->GetTransform();
  Transform& tc = c->GetTransform();
  tb.SetLocalEulerAngles({0, 30, 0});
  tc.SetLocalEulerAngles({20, 0, 0});
  tc.SetLocalPosition({0, 0, 2});
  const auto expectPose = [&](const char* step) {
    SCOPED_TRACE(step);
    const glm::quat rot = glm::normalize(glm::normalize(ta.LocalRotation() * tb.LocalRotation()) * tc.LocalRotation());
    EXPECT_NEAR(std::abs(glm::dot(tc.Rotation(), rot)), 1.f, 1e-5f);
    const glm::vec3 scale = ta.LocalScale() * tb.LocalScale() * tc.LocalScale();
    EXPECT_NEAR(glm::distance(tc.LossyScale(), scale), 0.f, 1e-5f);
    const glm::vec3 pos = ta.TransformPoint(tb.LocalPosition() + tb.LocalRotation() * (tb.LocalScale() * tc.LocalPosition()));
    EXPECT_NEAR(glm::distance(tc.Position(), pos), 0.f, 1e-4f);
  };
  // Only the rotation is read (cached), the matrix stays unread.
  EXPECT_NEAR(tc.Forward().y, -std::sin(glm::radians(20.f)), 1e-5f);
  ta.SetLocalEulerAngles({0, 0, 45});
  ta.SetLocalScale({2, 2, 2});
  expectPose("root turned and scaled after a rotation read");
  // Only the matrix is read, then the middle one turns.
  (void)tc.Position();
  tb.SetLocalRotation(glm::angleAxis(glm::radians(-60.f), glm::vec3(1, 0, 0)));
  expectPose("middle turned after a matrix read");
  tb.SetLocalScale({1, 3, 1});
  tb.SetLocalPosition({1, 2, 3});
  expectPose("middle scaled and moved");
  // Moved under another parent without keeping the pose: the new chain's values apply.
  GameObject* d = GameObject::Create("D");
  d->GetTransform().SetLocalEulerAngles({0, 90, 0});
  (void)tc.Rotation();
  tc.SetParent(&d->GetTransform(), false);
  const glm::quat expected = glm::normalize(d->GetTransform().LocalRotation() * tc.LocalRotation());
  EXPECT_NEAR(std::abs(glm::dot(tc.Rotation(), expected)), 1.f, 1e-5f);
  d->GetTransform().SetLocalEulerAngles({0, 180, 0});
  EXPECT_NEAR(std::abs(glm::dot(tc.Rotation(), glm::normalize(d->GetTransform().LocalRotation() * tc.LocalRotation()))), 1.f, 1e-5f);
  Engine::Instance().ResetForTests();
}


// Play depends on caching being exact: every cached world value must equal, bit for bit, what
// the uncached recursion from the local values gives, whatever was read before a change.
TEST(TransformMath, CachedWorldValuesAreBitIdenticalToFreshOnes) {
  Engine::Instance().ResetForTests();
  struct Fresh {
    static glm::quat Rotation(const Transform& t) {
      return t.Parent() ? glm::normalize(Rotation(*t.Parent()) * t.LocalRotation()) : t.LocalRotation();
    }
    static glm::vec3 Scale(const Transform& t) { return t.Parent() ? Scale(*t.Parent()) * t.LocalScale() : t.LocalScale(); }
    static glm::mat4 Matrix(const Transform& t) {
      const glm::mat4 local = glm::translate(glm::mat4(1.f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
                              glm::scale(glm::mat4(1.f), t.LocalScale());
      return t.Parent() ? Matrix(*t.Parent()) * local : local;
    }
  };
  const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  // A root with a chain of four below it and a side branch.
  std::vector<Transform*> ts;
  GameObject* parent = nullptr;
  for (int i = 0; i < 5; ++i) {
    parent = GameObject::Create("N" + std::to_string(i), parent);
    ts.push_back(&parent->GetTransform());
  }
  ts.push_back(&GameObject::Create("Side", ts[1]->gameObject())->GetTransform());
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-2.f, 2.f);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(ts.size()) - 1), op(0, 6);
  for (int step = 0; step < 2000; ++step) {
    Transform& t = *ts[static_cast<std::size_t>(pick(rng))];
    switch (op(rng)) {
      case 0: t.SetLocalPosition({u(rng), u(rng), u(rng)}); break;
      case 1: t.SetLocalEulerAngles({u(rng) * 90.f, u(rng) * 90.f, u(rng) * 90.f}); break;
      case 2: t.SetLocalScale({1.f + 0.2f * u(rng), 1.f, 1.f + 0.1f * u(rng)}); break;
      case 3: t.SetPosition({u(rng), u(rng), u(rng)}); break;
      case 4: (void)t.Rotation(); break;  // reads that fill one cache and leave the others stale
      case 5: (void)t.LossyScale(); break;
      case 6: (void)t.WorldToLocal(); break;
    }
    if (step % 7 != 0) continue;
    for (Transform* x : ts) {
      SCOPED_TRACE(x->gameObject()->Name() + " after step " + std::to_string(step));
      ASSERT_TRUE(same(x->Rotation(), Fresh::Rotation(*x)));
      ASSERT_TRUE(same(x->LossyScale(), Fresh::Scale(*x)));
      ASSERT_TRUE(same(x->LocalToWorld(), Fresh::Matrix(*x)));
      ASSERT_TRUE(same(x->WorldToLocal(), glm::inverse(Fresh::Matrix(*x))));
    }
  }
  Engine::Instance().ResetForTests();
}

}  // namespace
}  // namespace engine
