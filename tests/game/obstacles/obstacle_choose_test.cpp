// Tool-choice walls, key doors and button doors.
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "game/obstacles/brick.h"
#include "game/obstacles/obstacle_choose.h"
#include "game/obstacles/tool_bubble.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/trevik.h"
#include "tests/game/obstacles/run_scene.h"

namespace game {
namespace {

using obstacle_testing::RunSceneTest;

// Fixture for obstacles that offer a choice of bubbles. SetUp fills the tool catalog with bare
// prefabs, and the Make helpers build a wall or door by hand, with only the parts the tests look
// at.
class ChooseTest : public RunSceneTest {
 protected:
  void SetUp() override {
    RunSceneTest::SetUp();
    BuildRun();
    // These tools get two prefabs each: the tool itself, named like "HammerTool", and the bubble
    // that offers it. The bubble carries its type, which is how the tests find it among the
    // generated ones.
    for (ToolType t : {ToolType::Hammer, ToolType::Umbrella, ToolType::Extinguisher, ToolType::KeyBlue, ToolType::KeyRed,
                       ToolType::KeyGreen})
      tools->_allTools.push_back({t, engine::Prefab(std::string(Name(t)) + "Tool", [](engine::GameObject&) {}),
                                  engine::Prefab(std::string(Name(t)), [t](engine::GameObject& root) {
                                    root.AddComponent<ToolBubbleBase>()->type = t;
                                  })});
    // Buttons have an empty tool prefab, as nothing is carried. Their bubbles need an arrow and a
    // button child, because the door tests check the one being hidden and the other being pressed.
    for (ToolType t : {ToolType::ButtonBlue, ToolType::ButtonRed, ToolType::ButtonGreen})
      tools->_allTools.push_back({t, {}, engine::Prefab(std::string(Name(t)), [t](engine::GameObject& root) {
                                    auto* b = root.AddComponent<ToolBubbleButton>();
                                    b->type = t;
                                    b->hintArrow = engine::GameObject::Create("Arrow", &root);
                                    b->button = engine::GameObject::Create("Button", &root);
                                  })});
    // Empty markers, told apart only by name: the tests look for "PickUp" or "PickUpWrong" under
    // the socket of the looted bubble.
    tools->_pickUp = engine::Prefab("PickUp", [](engine::GameObject&) {});
    tools->_pickUpWrong = engine::Prefab("PickUpWrong", [](engine::GameObject&) {});
  }

  // Makes n empty places for bubbles in a row across the road, on the hero's side of the obstacle.
  std::vector<engine::GameObject*> Sockets(engine::GameObject* root, int n) {
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(engine::GameObject::Create("Socket" + std::to_string(i), root));
      // Three sockets land at x -3, 0 and 3; two land at -3 and 0. For the choice wall at z 20
      // they stand at z 14.
      out.back()->GetTransform().SetLocalPosition({-3.f + 3.f * i, 0.f, -6.f});
    }
    return out;
  }

  // Builds a wall that opens only for the hammer, with three loose bricks, and creates its
  // bubbles. The caller gets a wall that is ready to be looted and hit.
  ObstacleBrickWall* MakeChoiceWall() {
    engine::GameObject* root = engine::GameObject::Create("BrickWall");
    root->GetTransform().SetPosition({0.f, 0.f, 20.f});
    auto* wall = root->AddComponent<ObstacleBrickWall>();
    wall->type = ObstacleType::BrickWall;
    wall->_availableTools = {ToolType::Hammer, ToolType::Umbrella, ToolType::Extinguisher};
    wall->_rightTools = {ToolType::Hammer};
    wall->_toolsSockets = Sockets(root, 3);
    wall->rightTrigger = engine::GameObject::Create("Right", root);
    wall->deathTrigger = engine::GameObject::Create("Death", root);
    const int layer = engine::Layers::NameToLayer("DropToFloor");
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* b = engine::GameObject::Create("Brick", root);
      b->SetLayer(layer);
      // Brick centres are 1 apart and the colliders 0.9 wide, so a gap of 0.1 keeps neighbours
      // from touching.
      b->GetTransform().SetLocalPosition({-1.f + i, 2.5f, 0.f});
      b->AddComponent<engine::BoxCollider>(glm::vec3(0.9f, 0.9f, 0.5f));
      auto* body = b->AddComponent<engine::Rigidbody>();
      // Bricks start kinematic and without gravity, so they hang in place until the wall lets them
      // go. The tests rely on this to tell a dropped brick from a standing one.
      body->SetIsKinematic(true);
      body->SetUseGravity(false);
      wall->_allBricks.emplace_back(b->AddComponent<Brick>());
    }
    // Comes last because it creates the bubbles from the tools and sockets filled in above.
    wall->OnCreateObstacle();
    return wall;
  }

  // Builds a door with one set per kind, each with its own leaf to move. OnCreateObstacle is left
  // to the caller, so a test can first add optional parts such as the overlay.
  template <class Door>
  Door* MakeDoor(std::vector<ToolType> kinds, int sockets) {
    engine::GameObject* root = engine::GameObject::Create("Door");
    auto* door = root->AddComponent<Door>();
    door->type = ObstacleType::OneDoorWall;
    for (ToolType k : kinds) {
      engine::GameObject* set = engine::GameObject::Create(std::string(Name(k)), root);
      door->_doorSets.push_back({k, set, engine::GameObject::Create("Leaf", set)});
    }
    door->doorTriggerRoot = engine::GameObject::Create("Trigger", root);
    door->_toolsSockets = Sockets(root, sockets);
    return door;
  }

  static std::vector<ToolType> Kinds(const ObstacleBase& o) {
    std::vector<ToolType> out;
    for (auto& b : o.GeneratedTools()) out.push_back(b->Type());
    return out;
  }
  // Finds the bubble of one type, or null when the obstacle does not offer it. Callers use the
  // result unchecked, so they must ask for a type that was offered.
  static ToolBubbleBase* Bubble(const ObstacleBase& o, ToolType t) {
    for (auto& b : o.GeneratedTools())
      if (b->Type() == t) return b.Get();
    return nullptr;
  }
};

TEST_F(ChooseTest, ChoiceWallOffersEveryToolWithTheRightOneOnARandomSocket) {
  std::set<std::string> hammerSockets;
  // With equal chances, the hammer would miss a given socket in all 40 walls with a chance of
  // (2/3)^40, about 1 in 10 million, so the check for three sockets does not fail by luck.
  for (int i = 0; i < 40; ++i) {
    ObstacleBrickWall* wall = MakeChoiceWall();
    std::vector<ToolType> kinds = Kinds(*wall);
    ASSERT_EQ(kinds.size(), 3u);
    // Together with the count of 3 this shows that no tool is offered twice.
    EXPECT_EQ(std::set<ToolType>(kinds.begin(), kinds.end()),
              (std::set<ToolType>{ToolType::Hammer, ToolType::Umbrella, ToolType::Extinguisher}));
    ToolBubbleBase* hammer = Bubble(*wall, ToolType::Hammer);
    EXPECT_EQ(hammer->LinkedObstacleBase(), wall);
    EXPECT_EQ(hammer->LinkedObstacle(), static_cast<ObstacleHook*>(wall));
    EXPECT_EQ(hammer->transform()->LocalPosition(), glm::vec3(0.f));
    hammerSockets.insert(hammer->gameObject()->Parent()->Name());
    wall->OnCreateObstacle();  // rebuilding replaces the bubbles
    Frames(1);
    // Three and not six: the bubbles of the first build must be gone from the list.
    EXPECT_EQ(wall->GeneratedTools().size(), 3u);
    // Each wall stands at the same place, so it is removed before the next one is built.
    engine::DestroyImmediate(wall->gameObject());
  }
  EXPECT_EQ(hammerSockets.size(), 3u);
}

TEST_F(ChooseTest, TheRightToolOpensTheWallAndASecondBubbleChangesNothing) {
  ObstacleBrickWall* wall = MakeChoiceWall();
  SetPower(30.f);
  wall->ToolLooted(ToolType::Hammer);
  wall->ToolLooted(ToolType::Umbrella);
  EXPECT_EQ(wall->LootedToolType(), ToolType::Hammer);
  // The hammer adds 20 to the 30 set above. The umbrella taken after it neither adds nor costs
  // anything.
  EXPECT_EQ(Level().CurrentPower, 50.f);
  EXPECT_TRUE(wall->rightTrigger->ActiveSelf());
  EXPECT_FALSE(wall->deathTrigger->ActiveSelf());
  ToolBubbleBase* hammer = Bubble(*wall, ToolType::Hammer);
  EXPECT_FALSE(hammer->gameObject()->ActiveSelf());
  // The looted bubble is switched off, and the marker appears beside it in the same socket.
  ASSERT_NE(hammer->gameObject()->Parent()->Find("PickUp"), nullptr);
  Advance(0.6);
  // The bubble that was not chosen has moved up to height 10, out of the hero's way.
  EXPECT_FLOAT_EQ(Bubble(*wall, ToolType::Umbrella)->transform()->LocalPosition().y, 10.f);

  MoveHero({0.f, 0.f, 16.f});  // the burst point is 4 ahead of the hero at chest height
  controller->GenerateToolByType(static_cast<int>(ToolType::Hammer));
  // Makes sure there is a tool in hand, or the later check that it was put away would pass for
  // nothing.
  ASSERT_NE(Hero()->GeneratedTool(), nullptr);
  wall->InteractWithObstacle();
  EXPECT_TRUE(Failures().empty());
  EXPECT_TRUE(HeroPlays(AnimatorState::TwoHandHit));
  Advance(3.0);
  EXPECT_EQ(Hero()->GeneratedTool(), nullptr) << "the blow ends by putting the tool away";
  for (auto& b : wall->_allBricks) {
    EXPECT_TRUE(b->IsDroped());
    // A dropped brick must also be handed over to physics, or it would be marked as dropped and
    // still hang in the air.
    EXPECT_FALSE(b->BrickBody()->IsKinematic());
  }
}

TEST_F(ChooseTest, AWrongToolOrNoneFailsAtTheWall) {
  // None stands for a hero who took no bubble at all. Both passes must fail the same way, but only
  // a taken tool has triggers and a marker to check.
  for (ToolType taken : {ToolType::None, ToolType::Umbrella}) {
    SCOPED_TRACE(Name(taken));
    engine::Trace::ClearCaptured();
    // The first pass ends in WrongChoose, so the state is put back, or the second pass could
    // succeed on the old value.
    Level().failState = FailState::None;
    ObstacleBrickWall* wall = MakeChoiceWall();
    if (taken != ToolType::None) wall->ToolLooted(taken);
    EXPECT_EQ(Level().CurrentPower, 30.f);
    wall->InteractWithObstacle();
    EXPECT_EQ(Level().failState, FailState::WrongChoose);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"PM_Punch"});
    if (taken != ToolType::None) {
      EXPECT_FALSE(wall->rightTrigger->ActiveSelf());
      EXPECT_TRUE(wall->deathTrigger->ActiveSelf());
      EXPECT_NE(Bubble(*wall, taken)->gameObject()->Parent()->Find("PickUpWrong"), nullptr);
    }
    for (auto& b : wall->_allBricks) EXPECT_FALSE(b->IsDroped());
  }
}

TEST_F(ChooseTest, KeyDoorShowsOneDoorAndOffersItsKeyAmongOthers) {
  // Three doors but only two sockets: one key has to be left out, and it must not be that of the
  // door shown.
  auto* door = MakeDoor<ObstacleOneDoorWall>({ToolType::KeyBlue, ToolType::KeyRed, ToolType::KeyGreen}, 2);
  door->_materialLink = std::make_shared<engine::Material>();
  // The overlay has to be in place before OnCreateObstacle, which swaps its shared material for an
  // instance of the door's own.
  door->_changeInRender = engine::GameObject::Create("Overlay", door->gameObject())->AddComponent<engine::MeshRenderer>();
  door->OnCreateObstacle();
  const auto* selected = door->SelectedDoor();
  ASSERT_NE(selected, nullptr);
  for (auto& set : door->_doorSets) EXPECT_EQ(set.doorRoot->ActiveSelf(), set.type == selected->type);
  std::vector<ToolType> kinds = Kinds(*door);
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_NE(kinds[0], kinds[1]);
  EXPECT_TRUE(std::count(kinds.begin(), kinds.end(), selected->type));
  EXPECT_TRUE(Bubble(*door, selected->type)->IsRightTool);
  EXPECT_NE(door->_changeInRender->SharedMaterial(), door->_materialLink);
  EXPECT_EQ(door->matInstance->GetFloat("_Alpha", 1.f), 0.f);

  door->ToolLooted(selected->type);
  EXPECT_FALSE(door->doorTriggerRoot->ActiveSelf());
  EXPECT_EQ(Level().CurrentPower, 50.f);
  Advance(0.4);
  const glm::vec3 facing = selected->rotateRoot->GetTransform().LocalRotation() * glm::vec3(0.f, 0.f, 1.f);
  EXPECT_NEAR(facing.x, -1.f, 1e-3f);  // a quarter turn: +Z now points to -X
  // Once the door is open the overlay is back on the shared material and the instance is released.
  EXPECT_EQ(door->_changeInRender->SharedMaterial(), door->_materialLink);
  EXPECT_EQ(door->matInstance, nullptr);
}

TEST_F(ChooseTest, WrongKeyLeavesTheDoorShut) {
  // Two keys for two sockets, so both are on offer whichever door is picked, and the wrong one is
  // simply the other.
  auto* door = MakeDoor<ObstacleOneDoorWall>({ToolType::KeyBlue, ToolType::KeyRed}, 2);
  door->OnCreateObstacle();
  const ToolType wrong = door->SelectedDoor()->type == ToolType::KeyBlue ? ToolType::KeyRed : ToolType::KeyBlue;
  door->ToolLooted(wrong);
  // The trigger stays active after a wrong key. With the right key it is switched off, which is
  // what lets the hero through.
  EXPECT_TRUE(door->doorTriggerRoot->ActiveSelf());
  EXPECT_EQ(Level().CurrentPower, 30.f);
  door->InteractWithObstacle();
  EXPECT_EQ(Failures(), std::vector<std::string>{"WrongChoose"});
  EXPECT_EQ(Level().failState, FailState::WrongChoose);
}

TEST_F(ChooseTest, AnyButtonPressesTheRightOneButOnlyTheRightOneOpens) {
  for (bool takeRight : {false, true}) {
    SCOPED_TRACE(takeRight ? "right button" : "wrong button");
    engine::Trace::ClearCaptured();
    // A press raises the stored count, so it is reset for each pass; otherwise the second pass
    // would end at 2 and not 1.
    Set(Keys::RightButtonClicked, 0);
    auto* door = MakeDoor<ObstacleOneDoorWallSingle>({ToolType::ButtonBlue, ToolType::ButtonRed}, 2);
    door->OnCreateObstacle();
    const ToolType right = door->SelectedDoor()->type;
    const ToolType wrong = right == ToolType::ButtonBlue ? ToolType::ButtonRed : ToolType::ButtonBlue;
    // The cast holds because SetUp gives each button kind a ToolBubbleButton as its bubble.
    auto* rightButton = static_cast<ToolBubbleButton*>(Bubble(*door, right));
    auto* wrongButton = static_cast<ToolBubbleButton*>(Bubble(*door, wrong));
    EXPECT_TRUE(rightButton->hintArrow->ActiveSelf());
    EXPECT_FALSE(wrongButton->hintArrow->ActiveSelf());
    door->ToolLooted(takeRight ? right : wrong);
    Advance(0.4);
    // The right button goes down by 1.7 in both passes, even when the hero took the wrong one.
    EXPECT_FLOAT_EQ(rightButton->button->GetTransform().LocalPosition().y, -1.7f);
    EXPECT_FLOAT_EQ(wrongButton->button->GetTransform().LocalPosition().y, 0.f);
    EXPECT_FALSE(rightButton->hintArrow->ActiveSelf());
    EXPECT_EQ(Get(Keys::RightButtonClicked), 1);
    EXPECT_EQ(Level().CurrentPower, 30.f);  // buttons add no power
    EXPECT_EQ(door->doorTriggerRoot->ActiveSelf(), !takeRight);
    const float leafY = door->SelectedDoor()->rotateRoot->GetTransform().LocalPosition().y;
    // This door sinks by 3 where the key door turns, and it stays at 0 after a wrong button.
    EXPECT_FLOAT_EQ(leafY, takeRight ? -3.f : 0.f);
    // The wrong button makes no sound at all; the right one gives the button first and then the
    // gate.
    EXPECT_EQ(Sounds(), takeRight ? (std::vector<std::string>{"PM_Button", "PM_Gate"}) : std::vector<std::string>{});
  }
}

TEST_F(ChooseTest, ButtonHintShowsWhileTheCountIsWithinTheHint) {
  struct Case {
    int hint, clicked;
    bool shown;
  };
  // The hint shows while clicked <= hint. A hint of 2 covers counts 0, 1 and 2, a hint of 0 covers
  // only the first door, and -1 turns it off because 0 is already above it.
  const Case kCases[] = {{2, 0, true}, {2, 2, true}, {2, 3, false}, {-1, 0, false}, {0, 0, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "hint " << c.hint << ", clicked " << c.clicked);
    // The configuration and the stored count must be set before OnCreateObstacle, which decides
    // whether the arrow shows.
    Trevik::LoadRemoteConfigText(nlohmann::json{{"rightButtonHint", c.hint}}.dump());
    Set(Keys::RightButtonClicked, c.clicked);
    // With a single kind the right button is known in advance to be green.
    auto* door = MakeDoor<ObstacleOneDoorWallSingle>({ToolType::ButtonGreen}, 1);
    door->OnCreateObstacle();
    auto* button = static_cast<ToolBubbleButton*>(Bubble(*door, ToolType::ButtonGreen));
    EXPECT_EQ(button->hintArrow->ActiveSelf(), c.shown);
    door->ToolLooted(ToolType::ButtonGreen);
    // The count rises only while the hint applies: with hint 2 it goes from 2 to 3 and then stays
    // at 3.
    EXPECT_EQ(Get(Keys::RightButtonClicked), c.clicked <= c.hint ? c.clicked + 1 : c.clicked);
  }
}

}  // namespace
}  // namespace game
