/*
 * Checks that a channel button shows itself only on the channel its type belongs to, and that a
 * click does what the type asks for. The tests set the channel first, build a button with Make,
 * and let one frame pass, because the controller decides about its visibility on that first frame.
 */
#include "game/services/channel_controller.h"

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

class ChannelControllerTest : public AdsTest {
 protected:
  // The type and the window are filled in before EndBuild, so the controller is complete when the
  // build closes. Each call points button and window at the newest objects.
  ChannelController* Make(ChannelType type) {
    auto& world = engine::World::Instance();
    world.BeginBuild();
    auto* obj = engine::GameObject::Create("ChannelButton");
    obj->AddComponent<engine::ui::RectTransform>();
    button = obj->AddComponent<engine::ui::Button>();
    auto* c = obj->AddComponent<ChannelController>();
    c->channelType = type;
    window = engine::GameObject::Create("FeedbackWindow");
    c->feedBackWindow = window;
    world.EndBuild();
    return c;
  }
  engine::ui::Button* button = nullptr;
  engine::GameObject* window = nullptr;
};

TEST_F(ChannelControllerTest, ShownOnlyOnItsChannel) {
  struct Case {
    ChannelType type;
    const char* channel;
    bool shown;
  };
  // OppoCenter belongs to oppo and VivoFeedBack to vivo, while VivoWindow shows on both channels
  // tried here.
  const Case kCases[] = {
      {ChannelType::OppoCenter, "oppo", true},     {ChannelType::OppoCenter, "vivo", false},
      {ChannelType::OppoCenter, "common", false},  {ChannelType::VivoFeedBack, "vivo", true},
      {ChannelType::VivoFeedBack, "oppo", false},  {ChannelType::VivoWindow, "common", true},
      {ChannelType::VivoWindow, "oppo", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << " on " << c.channel);
    SetChannel(c.channel);
    auto* controller = Make(c.type);
    EXPECT_TRUE(controller->gameObject()->ActiveSelf());  // decided on the first frame
    Frames(1);
    EXPECT_EQ(controller->gameObject()->ActiveSelf(), c.shown);
    engine::DestroyImmediate(controller->gameObject());
    // The window is a separate object and not a child of the button, so it has to be destroyed on
    // its own.
    engine::DestroyImmediate(window);
  }
}

TEST_F(ChannelControllerTest, ClicksOpenMoreGamesOrTheFeedbackWindow) {
  SetChannel("vivo");
  Make(ChannelType::VivoFeedBack);
  Frames(1);
  // A new window starts out active, so it is hidden first; otherwise the check after the press
  // would pass without any click.
  window->SetActive(false);
  ASSERT_TRUE(button->Press());
  EXPECT_TRUE(window->ActiveSelf());

  auto* closer = Make(ChannelType::VivoWindow);
  Frames(1);
  window->SetActive(true);
  // This type closes its window. From here on, window means the one made by the second Make call,
  // not the one opened above.
  closer->OnClick();
  EXPECT_FALSE(window->ActiveSelf());

  SetChannel("oppo");
  Make(ChannelType::OppoCenter);
  Frames(1);
  ASSERT_TRUE(button->Press());
  EXPECT_TRUE(Logged(engine::LogType::Log, "OpenMoreGame"));
}

}  // namespace
}  // namespace game::testing
