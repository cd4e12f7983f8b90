#pragma once
// The popup frame with the three small dialogs built as the main scene builds them, and nothing
// else of the scene.
#include <string>

#include "content/ui/exit_game_panel.h"
#include "content/ui/rate_us_popup.h"
#include "content/ui/settings_popup.h"
#include "content/ui/ui_framework.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "tests/game/ui/framework/framework_fixture.h"

namespace game::testing {

class PopupsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    engine::Prefs::UseMemory();
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1.f);
    FrameworkTest::TearDown();
  }

  // The frame and the dialogs; extra runs inside the build (e.g. to add a GemsCollect).
  template <class Fn>
  void Build(Fn extra) {
    engine::World::Instance().BeginBuild();
    ui = content::BuildUiFramework(*canvasObj);
    extra();
    settings = content::BuildSettingsPopup(ui);
    rate = content::BuildRateUsPopup(ui);
    exit = content::BuildExitGamePanel(*canvasObj);
    engine::World::Instance().EndBuild();
    Frames(1);
  }
  void Build() {
    Build([] {});
  }

  void Open(PopupId id) {
    ui.popupManager->ShowPopupWithId(id);
    Advance(1.0);
  }
  // Presses the button at path under root, as a tap would.
  bool Press(engine::GameObject* root, const std::string& path) {
    auto* obj = root->Find(path);
    auto* button = obj ? obj->GetComponent<engine::ui::Button>() : nullptr;
    return button && button->Press();
  }
  int Clicks() const {
    int n = 0;
    for (const auto& s : TraceEvents("sound")) n += s["key"] == "PM_Click";
    return n;
  }

  content::UiFramework ui;
  SettingsPopup* settings = nullptr;
  RateUsPopup* rate = nullptr;
  ExitGamePopup* exit = nullptr;
};

}  // namespace game::testing
