/*
 * Checks the sound, music and vibration toggles: which switches a click flips, what is stored and
 * raised, whether the click is heard and how the icon follows. SetUp builds a real SoundManager
 * whose one sound is PM_Click, so Clicks can count audible clicks in the trace, and Toggle makes a
 * bare toggle object with an icon child. The switches are static, so tests put them in a known
 * state first, and clear the trace where earlier lines could disturb a count.
 */
#include <gtest/gtest.h>

#include "engine/haptics/haptics.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_atlas.h"
#include "game/player_data/persisted_keys.h"
#include "game/services/music_controller.h"
#include "game/services/sounds_controller.h"
#include "game/services/vibro_controller.h"
#include "tests/game/services/sound_test_support.h"

namespace game {
namespace {

class SoundTogglesTest : public testing::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    manager = Make(Config(0), {{"PM_Click", 1.f, 1.f, {clipA}, {}}});
  }
  int Clicks() const {
    int n = 0;
    for (const auto& p : PlayedSounds()) n += p.key == "PM_Click";
    return n;
  }
  template <class T>
  T* Toggle(engine::ui::Image** iconOut = nullptr) {
    engine::GameObject* obj = engine::GameObject::Create("Toggle");
    obj->AddComponent<engine::ui::RectTransform>();
    auto* t = obj->AddComponent<T>();
    engine::GameObject* iconObj = engine::GameObject::Create("Icon", obj);
    iconObj->AddComponent<engine::ui::RectTransform>();
    auto* image = iconObj->AddComponent<engine::ui::Image>();
    // The icon is assigned after AddComponent, so whatever the component does on being added runs
    // without it. A test that looks at the sprite has to cause another refresh first.
    t->icon = image;
    if (iconOut) *iconOut = image;
    return t;
  }
  SoundManager* manager = nullptr;
};

TEST_F(SoundTogglesTest, SoundToggleFlipsMusicOnItsOwn) {
  struct Case {
    bool sound, music;
  };
  // The sound toggle inverts each switch separately and does not copy one to the other: sound on
  // with music off becomes sound off with music on.
  const Case kCases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.sound ? "sound on" : "sound off") + (c.music ? ", music on" : ", music off"));
    SoundManager::SetIsSoundOn(c.sound);
    SoundManager::SetIsMusicOn(c.music);
    engine::Trace::ClearCaptured();
    std::vector<bool> soundEvents, musicEvents;
    // Subscribed after the starting values are set, so each list must hold exactly the one event
    // raised by the click.
    auto s1 = SoundManager::OnSoundOn.Subscribe([&](bool on) { soundEvents.push_back(on); });
    auto s2 = SoundManager::OnMusicOn.Subscribe([&](bool on) { musicEvents.push_back(on); });

    Toggle<SoundsController>()->SoundChangeClicked();
    EXPECT_EQ(SoundManager::IsSoundOn(), !c.sound);
    EXPECT_EQ(SoundManager::IsMusicOn(), !c.music) << "differing switches stay different";
    EXPECT_EQ(soundEvents, std::vector<bool>{!c.sound});
    EXPECT_EQ(musicEvents, std::vector<bool>{!c.music});
    // c.music is the state before the click, so music that was on ends at volume 0 and music that
    // was off ends at 1.
    EXPECT_FLOAT_EQ(manager->bgmLoop->Volume(), c.music ? 0.f : 1.f);
    EXPECT_EQ(Clicks(), c.sound ? 0 : 1) << "the click sounds only once sound is back on";
  }
}

TEST_F(SoundTogglesTest, MusicToggleFlipsOnlyMusic) {
  SoundManager::SetIsSoundOn(true);
  SoundManager::SetIsMusicOn(true);
  engine::Trace::ClearCaptured();
  auto* t = Toggle<MusicController>();
  t->MusicChangeClicked();
  EXPECT_TRUE(SoundManager::IsSoundOn());
  EXPECT_FALSE(SoundManager::IsMusicOn());
  EXPECT_FLOAT_EQ(manager->bgmLoop->Volume(), 0.f);
  // Sound stays on throughout, so the click is heard even though the music has just gone silent.
  EXPECT_EQ(Clicks(), 1);
  t->MusicChangeClicked();
  EXPECT_TRUE(SoundManager::IsMusicOn());
}

TEST_F(SoundTogglesTest, ButtonOnTheToggleObjectClicksIt) {
  SoundManager::SetIsMusicOn(true);
  engine::GameObject* obj = engine::GameObject::Create("MusicButton");
  obj->AddComponent<engine::ui::RectTransform>();
  auto* button = obj->AddComponent<engine::ui::Button>();
  obj->AddComponent<MusicController>();
  // The test connects nothing itself: MusicController has to find the Button on its own object,
  // and no frame passes before the click.
  button->OnClick().Invoke();
  EXPECT_FALSE(SoundManager::IsMusicOn());
}

TEST_F(SoundTogglesTest, IconsFollowTheSwitchesOnlyWhenTheAtlasHasThem) {
  engine::ui::Image* icon = nullptr;
  SoundManager::SetIsMusicOn(true);
  auto* t = Toggle<MusicController>(&icon);
  auto& atlas = engine::ui::SpriteAtlas::Instance();
  // The atlas lives as long as the test process: a test run before this one in the same process
  // may have registered the icons already.
  const bool registered = atlas.Find(ToggleIcon::kOnSprite) != nullptr;
  t->Refresh();
  if (!registered) {
    EXPECT_EQ(icon->GetSprite(), nullptr) << "no atlas sprite, no icon and no warning";
  }
  // This holds whether or not the sprites were already registered, so it stands outside the
  // condition.
  EXPECT_FALSE(Logged(engine::LogType::Warning, "UiToggle"));

  atlas.AddShape(ToggleIcon::kOnSprite, engine::ui::SpriteShape::Circle, {0.2f, 0.9f, 0.3f, 1.f});
  atlas.AddShape(ToggleIcon::kOffSprite, engine::ui::SpriteShape::Circle, {0.6f, 0.6f, 0.6f, 1.f});
  // Refresh looks the sprites up again, so icons registered after the toggle was made can still
  // appear.
  t->Refresh();
  EXPECT_EQ(icon->GetSprite(), atlas.Find(ToggleIcon::kOnSprite));
  t->MusicChangeClicked();
  EXPECT_EQ(icon->GetSprite(), atlas.Find(ToggleIcon::kOffSprite));

  engine::ui::Image* vibroIcon = nullptr;
  VibroController::SetIsVibroOn(false);
  auto* v = Toggle<VibroController>(&vibroIcon);
  v->gameObject()->SetActive(false);
  v->gameObject()->SetActive(true);  // enabling refreshes
  EXPECT_EQ(vibroIcon->GetSprite(), atlas.Find(ToggleIcon::kOffSprite));
  // Vibration was off, so this click turns it on and the icon must change to the on sprite without
  // an explicit Refresh.
  v->OnVibroChangeClick();
  EXPECT_EQ(vibroIcon->GetSprite(), atlas.Find(ToggleIcon::kOnSprite));
}

TEST_F(SoundTogglesTest, VibrationPlaysOnlyWhileOn) {
  struct Case {
    const char* name;
    int stored;  // -1: never stored
    bool on;
  };
  // Only a stored 0 turns vibration off, and 2 reads as on. The sound and music switches differ:
  // there only 1 reads as on.
  const Case kCases[] = {{"default", -1, true}, {"on", 1, true}, {"off", 0, false}, {"any other", 2, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the key, so the "default" case sees a missing value and not one
    // left in the store.
    engine::Prefs::DeleteKey(Keys::IsVibroOn.name);
    if (c.stored >= 0) Set(Keys::IsVibroOn, c.stored);
    engine::Trace::ClearCaptured();
    // The count is not reset between cases, so the test compares differences. Two are expected
    // while on: one from the call by pattern and one from the call by name.
    const int before = engine::Haptics::PlayedCount();
    VibroController::PlayVibro(engine::HapticPattern::MediumImpact);
    VibroController::PlayVibro("soft");
    EXPECT_EQ(VibroController::IsVibroOn(), c.on);
    EXPECT_EQ(engine::Haptics::PlayedCount() - before, c.on ? 2 : 0);
  }
}

TEST_F(SoundTogglesTest, VibroClickFlipsStoresAndClicks) {
  VibroController::SetIsVibroOn(true);
  // Saving first clears the pending state, so the unsaved change seen below can only come from the
  // click. The music switch, by contrast, is flushed at once.
  engine::Prefs::Save();
  engine::Trace::ClearCaptured();
  std::vector<bool> raised;
  auto sub = VibroController::OnVibroOn.Subscribe([&](bool on) { raised.push_back(on); });
  auto* v = Toggle<VibroController>();
  v->OnVibroChangeClick();
  EXPECT_FALSE(VibroController::IsVibroOn());
  EXPECT_EQ(Get(Keys::IsVibroOn), 0);
  EXPECT_TRUE(engine::Prefs::HasUnsavedChanges()) << "stored without a flush";
  EXPECT_EQ(raised, std::vector<bool>{false});
  // The click is heard because the sound switch, which this test never sets, is on by default.
  EXPECT_EQ(Clicks(), 1);
  const int before = engine::Haptics::PlayedCount();
  VibroController::PlayVibro(engine::HapticPattern::HeavyImpact);
  EXPECT_EQ(engine::Haptics::PlayedCount(), before);
}

TEST_F(SoundTogglesTest, UnknownHapticNameIsLoggedAndSkipped) {
  // Vibration has to be on here; with it off nothing would play for a known name either, and the
  // unchanged count would prove nothing.
  VibroController::SetIsVibroOn(true);
  const int before = engine::Haptics::PlayedCount();
  VibroController::PlayVibro("rumble");
  EXPECT_EQ(engine::Haptics::PlayedCount(), before);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "VibroController: no haptic pattern named 'rumble'"));
}

}  // namespace
}  // namespace game
