/*
 * Checks the settings dialog: channel-specific entries, the opening pop, the three switches, the
 * legal pages and the link to more games. The tests use the shared popup fixture directly, opening
 * the dialog through the popup manager and pressing its buttons by path. Results are read from
 * stored settings, icon sprites, trace events and a replaced URL opener.
 */
#include "game/ui/popups/settings_popup.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "game/services/sound_manager.h"
#include "game/services/toggle_icon.h"
#include "game/services/vibro_controller.h"
#include "tests/game/ui/popups/popups_fixture.h"

namespace game {
namespace {

using testing::PopupsTest;

TEST_F(PopupsTest, ChannelEntriesShowOnlyOnTheirChannel) {
  Build();
  struct Case {
    const char* channel;
    bool feedback, moreGames;
  };
  const Case kCases[] = {{"common", false, false}, {"vivo", true, false}, {"oppo", false, true}, {"huawei", false, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.channel);
    // The channel is changed while the dialog is closed, because the entries are chosen when it is
    // shown. Each case therefore closes it again before the next one.
    ChannelSdk::MutableSettings().channel = c.channel;
    Open(PopupId::Settings);
    ASSERT_EQ(ui.popupManager->CurrentPopup(), settings);
    EXPECT_EQ(settings->vivoFeedBack->ActiveSelf(), c.feedback);
    EXPECT_EQ(settings->moreGameBtn->ActiveSelf(), c.moreGames);
    EXPECT_TRUE(Press(settings->gameObject(), "Window/Close"));
    Advance(1.0);
    ASSERT_EQ(ui.popupManager->CurrentPopup(), nullptr);
  }
}

TEST_F(PopupsTest, TheBodyPopsFromSixTenthsInRealTimeAndTheConsentNoteStartsHidden) {
  Build();
  Open(PopupId::Settings);
  // This turns the consent note on, so that the second show below proves the note is hidden again
  // and wasn't just never shown.
  EXPECT_TRUE(Press(settings->gameObject(), "Window/RevokeConsent"));
  EXPECT_TRUE(Trevik::gdprConsentRevoked());
  EXPECT_TRUE(settings->_gdprRoot->ActiveSelf());
  ui.popupManager->CloseCurrentPopup();
  Advance(1.0);

  // The exit dialog stalls the game clock; the popup still pops.
  engine::Time::SetTimeScale(0.f);
  // Open isn't used here, since it advances a full second and the pop would be over before its
  // early scale could be read.
  ui.popupManager->ShowPopupWithId(PopupId::Settings);
  Frames(1);
  EXPECT_FALSE(settings->_gdprRoot->ActiveSelf());
  const float early = settings->popupRoot->GetTransform().LocalScale().x;
  // One frame in, the scale must lie between the starting scale and 0.9; the small margin absorbs
  // float rounding.
  EXPECT_GE(early, SettingsPopup::kPopScale - 1e-4f);
  EXPECT_LT(early, 0.9f);
  Advance(0.35);
  EXPECT_FLOAT_EQ(settings->popupRoot->GetTransform().LocalScale().x, 1.f);
}

TEST_F(PopupsTest, TheSwitchesFlipTheStoredSettingsAndTheirIcons) {
  Build();
  Open(PopupId::Settings);
  struct Case {
    const char* path;
    bool (*isOn)();
  };
  const Case kCases[] = {{"Window/Sound/Switch", &SoundManager::IsSoundOn},
                         {"Window/Music/Switch", &SoundManager::IsMusicOn},
                         {"Window/Vibration/Switch", &VibroController::IsVibroOn}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    auto* icon = settings->gameObject()->Find(c.path)->GetComponent<engine::ui::Image>();
    // Each case needs its setting to be on at the start. The second press below restores it, which
    // matters for music because the sound switch turns it off and on as well.
    ASSERT_TRUE(c.isOn());
    EXPECT_EQ(icon->GetSprite(), engine::ui::SpriteAtlas::Instance().Find(ToggleIcon::kOnSprite));
    ASSERT_TRUE(Press(settings->gameObject(), c.path));
    EXPECT_FALSE(c.isOn());
    EXPECT_EQ(icon->GetSprite(), engine::ui::SpriteAtlas::Instance().Find(ToggleIcon::kOffSprite));
    ASSERT_TRUE(Press(settings->gameObject(), c.path));
    EXPECT_TRUE(c.isOn());
  }
  // The sound switch takes the music with it; every flip is in the trace.
  const auto flips = TraceEvents("settings");
  // Two presses on sound log sound and music each time, making 4; two on music add 2 and two on
  // vibration add 2, so 8 in all.
  ASSERT_EQ(flips.size(), 8u);
  // The fallback value is the opposite of the expected one, so an event without the key fails the
  // check.
  EXPECT_EQ(flips[0].value("sound", true), false);
  EXPECT_EQ(flips[1].value("music", true), false);
  EXPECT_EQ(flips.back().value("vibration", false), true);
}

TEST_F(PopupsTest, LegalPagesOpenOnlyHttpsAddresses) {
  Build();
  ChannelSdk::MutableSettings().privacyPolicyUrl = "https://example.org/privacy";
  ChannelSdk::MutableSettings().userAgreementUrl = "file:///etc/passwd";
  std::vector<std::string> opened;
  ChannelSdk::SetUrlOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Open(PopupId::Settings);
  EXPECT_TRUE(Press(settings->gameObject(), "Window/Privacy"));
  EXPECT_TRUE(Press(settings->gameObject(), "Window/UserAgreement"));
  // Comparing the whole list proves both that the https page was opened and that the file address
  // never reached the opener.
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
  EXPECT_TRUE(Logged(engine::LogType::Warning, "userAgreementUrl 'file:///etc/passwd' is not an https:// address"));
}

TEST_F(PopupsTest, MoreGamesGoesToTheChannelOnce) {
  Build();
  ChannelSdk::MutableSettings().channel = "oppo";
  Open(PopupId::Settings);
  ui.popupManager->CloseCurrentPopup();
  Advance(1.0);
  Open(PopupId::Settings);  // a second show must not bind the button again
  EXPECT_TRUE(Press(settings->gameObject(), "Window/MoreGames"));
  // If the second show had bound the button again, this one press would leave two events.
  EXPECT_EQ(TraceEvents("channel_more_games").size(), 1u);
}

}  // namespace
}  // namespace game
