/*
 * Picks the language in force at start-up and turns written texts into its messages. Start
 * resolves the sources into g_current and installs Translate as the text translator; Choose
 * changes g_current later and tells the text layer to redraw. Translate goes backwards from a
 * written text to its message key, through an index built from the tables of both languages on
 * first use, then forwards to the current language's message. A text written in either language
 * therefore finds its key, whichever language is shown.
 */
#include "game/sdk/language.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/trace.h"
#include "engine/json/json_reader.h"
#include "engine/ui/text.h"
#include "game/player_data/persisted_keys.h"
#include "game/sdk/trevik.h"

namespace game {
namespace {

// Unset and empty variables both come back empty, which Resolve treats as not set.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool Offered(std::string_view language) {
  const auto& all = Language::Available();
  return std::find(all.begin(), all.end(), language) != all.end();
}

// Changes ASCII letters only, so the bytes of UTF-8 characters pass through untouched.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A message pattern cut at its placeholders: literal, {index}, literal, ...
struct Pattern {
  std::vector<std::string> literals;  // one more than indices
  std::vector<int> indices;
  std::string key;
};


// Only {0} to {4} count as placeholders; any other brace stays literal text. "关卡 {0}" gives the
// literals "关卡 " and "" with index 0. A literal is kept even when empty, so literals[i] and
// literals[i + 1] always surround indices[i].
Pattern Cut(const std::string& text, const std::string& key) {
  Pattern p;
  p.key = key;
  p.literals.emplace_back();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' && text[i + 1] <= '4') {
      p.indices.push_back(text[i + 1] - '0');
      p.literals.emplace_back();
      i += 2;
    } else {
      p.literals.back() += text[i];
    }
  }
  return p;
}

// Values for the placeholders when written reads as the pattern; each value non-empty and as
// short as the following literal allows.
std::optional<std::vector<std::string>> Match(const Pattern& p, std::string_view written) {
  if (written.substr(0, p.literals.front().size()) != p.literals.front()) return std::nullopt;
  std::size_t at = p.literals.front().size();
  // Five slots, because Cut accepts only the digits 0 to 4.
  std::vector<std::string> values(5);
  for (std::size_t i = 0; i < p.indices.size(); ++i) {
    const std::string& next = p.literals[i + 1];
    std::size_t end;
    // The last value runs up to the closing literal, which must end the text; the + 1 demands at
    // least one byte of value. With "{0}/{1}" and "3/10", the first value ends at the slash
    // (offset 1), and the last takes offsets 2 to 4, "10".
    if (i + 1 == p.indices.size()) {
      if (written.size() < at + next.size() + 1 || written.substr(written.size() - next.size()) != next)
        return std::nullopt;
      end = written.size() - next.size();
    } else {
      end = next.empty() ? at + 1 : written.find(next, at + 1);
      if (end == std::string_view::npos) return std::nullopt;
    }
    values[static_cast<std::size_t>(p.indices[i])] = std::string(written.substr(at, end - at));
    at = end + next.size();
  }
  if (p.indices.empty() && at != written.size()) return std::nullopt;
  return values;
}

// A pattern made only of placeholders and these separators, such as "+{0}%", would claim texts
// that belong to no message, so it is left out of the index.
bool WorthMatching(const Pattern& p) {
  for (const auto& l : p.literals)
    if (l.find_first_not_of(" \n+-:x%") != std::string::npos) return true;
  return false;
}

struct Index {
  bool built = false;
  std::unordered_map<std::string, std::string> byText;  // a literal message of any table -> key
  std::vector<Pattern> patterns;
  std::map<std::string, std::map<std::string, std::string>> tables;  // language -> key -> message
};

Index& TheIndex() {
  static Index index;
  if (index.built) return index;
  // Set before loading, so a table that fails to read is not tried again on every text shown.
  index.built = true;
  for (const std::string& language : Language::Available()) {
    const std::string rel = "i18n/" + language + ".json";
    auto text = engine::ReadAssetText(rel);
    if (!text) continue;  // ReadAssetText said so
    std::map<std::string, std::string> read;
    if (!engine::ReadJsonText(*text, rel, read)) continue;
    auto& table = index.tables[language];
    for (const auto& [key, message] : read) {
      // Unescaped before indexing, so that the lookup compares real line breaks with those in the
      // written text.
      const std::string shown = Language::UnescapeLineBreaks(message);
      table[key] = shown;
      Pattern p = Cut(shown, key);
      if (p.indices.empty()) {
        // emplace keeps the first key when several messages share a text: zh is read before en,
        // and keys in sorted order within a table.
        index.byText.emplace(shown, key);
      } else if (WorthMatching(p)) {
        index.patterns.push_back(std::move(p));
      }
    }
  }
  // Longer patterns first: "等级\n{0}" must not swallow what a longer one says better.
  std::stable_sort(index.patterns.begin(), index.patterns.end(), [](const Pattern& a, const Pattern& b) {
    std::size_t la = 0, lb = 0;
    for (const auto& l : a.literals) la += l.size();
    for (const auto& l : b.literals) lb += l.size();
    return la > lb;
  });
  return index;
}

std::string g_current;

}  // namespace

const std::vector<std::string>& Language::Available() {
  static const std::vector<std::string> all{"zh", "en"};
  return all;
}

std::string Language::Endonym(std::string_view language) {
  if (language == "zh") return "中文";
  if (language == "en") return "English";
  return std::string(language);
}

// Without a separator, find_first_of gives npos and the whole string is the language. "C.UTF-8" is
// cut to "c" and refused.
std::optional<std::string> Language::FromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::size_t end = locale.find_first_of("_.@-");
  const std::string language = Lower(std::string(locale.substr(0, end)));
  if (language.empty() || language == "c" || language == "posix") return std::nullopt;
  if (!Offered(language)) return std::nullopt;
  return language;
}

LanguageChoice Language::Resolve(const LanguageSources& s) {
  LanguageChoice out;
  // Takes a bare language code in any case: "EN" is accepted, "en_GB" is not, since only the
  // locale variables go through FromLocale. A refused value leaves a warning and lets the next
  // source try.
  const auto named = [&](const std::string& value, const char* from) {
    if (value.empty()) return false;
    const std::string v = Lower(value);
    if (!Offered(v)) {
      out.warnings.push_back(std::string(from) + "='" + value + "' is not a language of the game (zh, en); ignored");
      return false;
    }
    out.language = v;
    out.from = from;
    return true;
  };
  if (named(s.saved, "save") || named(s.deployment, "BULKRUN_LANGUAGE")) return out;
  // The first locale variable that is set decides, as for every program; one the game has no
  // texts for falls back to the default rather than to a weaker variable.
  const std::pair<const std::string*, const char*> locales[] = {
      {&s.lcAll, "LC_ALL"}, {&s.lcMessages, "LC_MESSAGES"}, {&s.lang, "LANG"}};
  for (const auto& [value, from] : locales) {
    if (value->empty()) continue;
    if (auto language = FromLocale(*value)) {
      out.language = *language;
      out.from = from;
      return out;
    }
    // With LC_ALL="C" and LANG="en_US.UTF-8" the result is zh, from "default".
    break;
  }
  out.language = std::string(kDefault);
  out.from = "default";
  return out;
}

LanguageSources Language::FromEnvironment(const std::string& deploymentLanguage) {
  LanguageSources s;
  s.saved = Get(Keys::Language);
  s.deployment = deploymentLanguage;
  s.lcAll = Env("LC_ALL");
  s.lcMessages = Env("LC_MESSAGES");
  s.lang = Env("LANG");
  return s;
}

std::string Language::Start(const std::string& deploymentLanguage) {
  const LanguageChoice choice = Resolve(FromEnvironment(deploymentLanguage));
  for (const auto& w : choice.warnings) engine::Log::Warning("Language: " + w);
  g_current = choice.language;
  // The lambda reads g_current through Translate at each call, so Choose need not install it
  // again.
  engine::ui::Text::SetTranslator([](const std::string& written) { return Translate(written); });
  return g_current;
}

const std::string& Language::Current() { return g_current; }

void Language::Choose(const std::string& language) {
  if (!Offered(language)) {
    engine::Log::Warning("Language: '" + language + "' is not a language of the game (zh, en); keeping " + g_current);
    return;
  }
  // Saved even when the language is already current: one that came from the environment then
  // becomes the player's own choice and outranks it at the next start.
  Set(Keys::Language, language);
  if (language == g_current) return;
  // Must change before TranslationsChanged, because Translate reads it for the redrawn labels.
  g_current = language;
  Trevik::SetLanguage(language);
  engine::ui::Text::TranslationsChanged();
  engine::Trace::Emit("language", {{"language", language}});
}

// Empty until a language is in force; unlike Translate, it does not fall back to the default.
std::vector<std::string> Language::Messages() {
  std::vector<std::string> out;
  const Index& index = TheIndex();
  if (auto it = index.tables.find(Current()); it != index.tables.end())
    for (const auto& [key, message] : it->second) out.push_back(message);
  return out;
}

std::string Language::Translate(const std::string& written) {
  if (written.empty()) return written;
  Index& index = TheIndex();
  // Before Start has run, the default language's table is used.
  const auto table = index.tables.find(g_current.empty() ? std::string(kDefault) : g_current);
  if (table == index.tables.end()) return written;
  if (auto hit = index.byText.find(written); hit != index.byText.end()) {
    auto message = table->second.find(hit->second);
    return message != table->second.end() ? message->second : written;
  }
  // Patterns are tried only after an exact hit fails, and the first that matches decides, even if
  // the current table lacks its key.
  for (const Pattern& p : index.patterns) {
    auto values = Match(p, written);
    if (!values) continue;
    auto message = table->second.find(p.key);
    if (message == table->second.end()) return written;
    // The target message is cut again because its placeholders may stand in another order; values
    // are fetched by index, not by position.
    const Pattern target = Cut(message->second, p.key);
    std::string out = target.literals.front();
    for (std::size_t i = 0; i < target.indices.size(); ++i) {
      // A value can be a message itself ("等级\n最高"): it is shown in the language too.
      out += Translate((*values)[static_cast<std::size_t>(target.indices[i])]);
      out += target.literals[i + 1];
    }
    return out;
  }
  return written;
}

void Language::ResetForTests() {
  engine::ui::Text::SetTranslator({});
  g_current.clear();
  // Clears built as well, so the next use reads the tables again.
  TheIndex() = Index{};
}

// Only a backslash followed by n is replaced; other backslashes, including one at the end, are
// kept.
std::string Language::UnescapeLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace game
