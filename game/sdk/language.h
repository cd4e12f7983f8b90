#pragma once
// The player's language: which one is in force, and the translator that shows every written text
// in it. Texts are written in Chinese (or, for a few, English) and translated where they are
// shown, so a change of language redraws every label at once, screens and popups already built.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Where the language can come from, first that names a language the game has wins.
struct LanguageSources {
  std::string saved;       // the choice kept in the save (the settings popup)
  std::string deployment;  // BULKRUN_LANGUAGE, else "language" in settings.json
  std::string lcAll;       // the system locale, in POSIX order
  std::string lcMessages;
  std::string lang;
};

struct LanguageChoice {
  std::string language;               // "zh" or "en"
  std::string from;                   // "save", "BULKRUN_LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" or "default"
  std::vector<std::string> warnings;  // values that named no language of the game, one line each
};

class Language {
 public:
  static constexpr std::string_view kDefault = "zh";
  // The languages with a full text set, in the order the settings popup offers them.
  static const std::vector<std::string>& Available();
  // Each language's own name, shown as it is in every language.
  static std::string Endonym(std::string_view language);

  // "en_GB.UTF-8" -> "en", "zh_CN" -> "zh"; nullopt for "C", "POSIX", empty or a language the
  // game has no texts for.
  static std::optional<std::string> FromLocale(std::string_view locale);
  static LanguageChoice Resolve(const LanguageSources& sources);
  // The sources of this process: the save, the deployment settings given, and the environment.
  static LanguageSources FromEnvironment(const std::string& deploymentLanguage);

  // Start-up, once the save is open: the language in force and the translator installed.
  static std::string Start(const std::string& deploymentLanguage);
  static const std::string& Current();
  // The settings popup: switches at once and keeps the choice in the save. A language the game
  // has no texts for is refused with a warning.
  static void Choose(const std::string& language);

  // The text shown for a written one in the current language: a text of either table (literal,
  // or a pattern such as "关卡 {0}") becomes the same message of the current table; anything
  // else is shown as written.
  static std::string Translate(const std::string& written);
  // Every message of the current language's table, as shown (for making their glyphs ahead).
  static std::vector<std::string> Messages();

  // The tables write a line break as the two characters "\n"; every shown text turns them into one.
  static std::string UnescapeLineBreaks(const std::string& text);

  // Tests: no translator, no language, tables read again.
  static void ResetForTests();
};

}  // namespace game
