#pragma once
// Every key the game keeps in the key-value store, with its type and default: the one place that
// names them. Game code reads and writes keys only through these constants.
//
// Numbers carry their range: a stored value outside it (a hand-edited or damaged save) is read
// as the nearest value inside, with one warning per key and session, so no level, index or
// counter the game computes with can leave its table or overflow. The stored value itself is
// left as it is until the game writes the key.
#include <climits>
#include <string>
#include <string_view>

#include "engine/prefs/prefs.h"

namespace game {

// Counters that the game only ever adds one to stay far below INT_MAX, so that any sum the game
// makes with them fits an int.
inline constexpr int kMaxStoredCount = 1'000'000;

struct IntKey {
  std::string_view name;
  int def;
  int lo = INT_MIN;
  int hi = INT_MAX;
};
struct FloatKey {
  std::string_view name;
  float def;
  float lo = -3.0e38f;
  float hi = 3.0e38f;
};
struct StringKey {
  std::string_view name;
  std::string_view def;
};

// The one reader of stored numbers: the value clamped to the key's range (NaN reads as the default).
int ReadStored(IntKey k, int def);
float ReadStored(FloatKey k, float def);

inline int Get(IntKey k) { return ReadStored(k, k.def); }
inline float Get(FloatKey k) { return ReadStored(k, k.def); }
inline std::string Get(StringKey k) { return engine::Prefs::GetString(k.name, k.def); }
// A default that only the owner knows (asset defaults such as the default hero).
inline int Get(IntKey k, int def) { return ReadStored(k, def); }
inline std::string Get(StringKey k, std::string_view def) { return engine::Prefs::GetString(k.name, def); }
// Forgets which keys were already reported (tests; a new session).
void ResetStoredRangeWarnings();
inline void Set(IntKey k, int v) { engine::Prefs::SetInt(k.name, v); }
inline void Set(FloatKey k, float v) { engine::Prefs::SetFloat(k.name, v); }
inline void Set(StringKey k, std::string_view v) { engine::Prefs::SetString(k.name, v); }
inline bool Has(std::string_view name) { return engine::Prefs::HasKey(name); }

namespace Keys {
// Wallet and progress. Ranges: the tables they index (ten body levels, and 11 for bought out;
// ten offline-reward levels; eight missions); kMaxStoredCount for counters and the open-ended power
// and x-up levels (the gym shows them up to its top level of ten). Hero and hat ids are checked
// against the catalogs by their owner, which falls back to the default one; so are the decor and
// the wish target; the switches read as on only when exactly 1.
inline constexpr IntKey CoinsAmount{"coinsAmount", 0};
inline constexpr IntKey KeysAmount{"keysAmount", 0, 0, 3};
inline constexpr IntKey CurrentPlayerLevel{"CURRENT_PLAYER_LEVEL", 1, 1, kMaxStoredCount};
// Gym room and upgrades
inline constexpr IntKey FitUpLevel0{"FitUpLevel0", 1, 1, kMaxStoredCount};  // read as the power upgrade level
inline constexpr IntKey FitUpLevel1{"FitUpLevel1", 1, 1, 10};  // read as the offline-reward level
inline constexpr IntKey FitUpLevel2{"FitUpLevel2", 1, 1, kMaxStoredCount};  // read as the x-up upgrade level
inline constexpr IntKey XUpBody{"XUpBody", 1, 1, 11};
// Heroes and hats: the defaults come from the heroes and hats assets, passed by their owner.
inline constexpr IntKey CurrentChar{"CURRENT_CHAR", 0};
inline constexpr IntKey CurrentHat{"CURRENT_HAT", 0};
inline constexpr StringKey UnlockedChars{"UNLOCKED_CHARS", ""};  // JSON array of PlayerCharType numbers
inline constexpr StringKey UnlockedHats{"UNLOCKED_HATS", ""};    // JSON array of PlayerHatType numbers
// Wish
inline constexpr StringKey WishProgress{"Wish_Progress", ""};  // JSON object: hero name -> 0..100
inline constexpr StringKey WishIsOpen{"Wish_IsOpen", ""};      // JSON object: hero name -> bool
inline constexpr IntKey WishCharSelect{"Wish_CharSelect", 1};
// "OpenWish" + hero name, one key per hero.
inline constexpr std::string_view OpenWishPrefix = "OpenWish";
inline constexpr int OpenWishDefault = 0;
inline std::string OpenWish(std::string_view heroName) { return std::string(OpenWishPrefix) + std::string(heroName); }
// Missions and rank
inline constexpr StringKey CurrentMissions{"CURRENT_MISSIONS", ""};  // JSON array of mission records
inline constexpr IntKey CompletedMissions{"COMPLETED_MISSIONS", 0, 0, 8};  // 0..8
inline constexpr IntKey CurrentRank{"CURRENT_RANK", 0, 0, kMaxStoredCount};
inline constexpr FloatKey CurrentRankProgress{"CURRENT_RANK_PROGRESS", 0.f, 0.f, 100.f};
// Decor: the default is the first entry of the available-decor list, passed by its owner.
inline constexpr IntKey DecorType{"DECOR_TYPE", 0};
// Times, UTC seconds since 1970 stored as floats (128 s steps at present-day values)
inline constexpr FloatKey LoginTime{"Login_Time", 0.f, 0.f, 253402300799.f};
inline constexpr FloatKey ExitTime{"Exit_Time", 0.f, 0.f, 253402300799.f};
inline constexpr IntKey OfflineIsShow{"Offline_IsShow", 0, 0, 1};
inline constexpr IntKey FreeTrebel{"free_trebel", 0, 0, 1};
// Guides
inline constexpr IntKey GuideOnOff{"Guide_On_Off", 0, 0, kMaxStoredCount};
inline constexpr IntKey HeroGuideOnOff{"Hero_Guide_On_Off", 0, 0, 1};
inline constexpr IntKey HeroGuide2OnOff{"Hero_Guide2_On_Off", 0, 0, 1};
// Sound and haptics
inline constexpr IntKey SoundOn{"soundOn", 1};
inline constexpr IntKey MusicOn{"musicOn", 1};
inline constexpr IntKey IsVibroOn{"IS_VIBRO_ON", 1};
// The language chosen in the settings; empty: not chosen, the environment decides
inline constexpr StringKey Language{"LANGUAGE", ""};
// Hints and rotation
inline constexpr IntKey RightButtonClicked{"RightButtonClicked", 0, 0, kMaxStoredCount};
inline constexpr IntKey JumperClicked{"JumperClicked", 0, 0, kMaxStoredCount};
inline constexpr IntKey Lastarmrestler{"Lastarmrestler", 1000, 0, kMaxStoredCount};
// Written by the gym room, never read back.
inline constexpr IntKey DayFinishShowFitUp{"DayFinishShowFitUp", 0};
inline constexpr IntKey DayFinish{"DayFinish", 0};
}  // namespace Keys

}  // namespace game
