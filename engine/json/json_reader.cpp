/*
 * Parses JSON text within size and depth limits and holds the parts of JsonReader that need no
 * template: construction, member paths and warning texts. ParseJson returns failures as text
 * instead of throwing or logging. A reader keeps only a pointer to the parsed object, so the
 * document must outlive it. The json_detail helpers build the pieces that Warn joins into one log
 * line.
 */
#include "engine/json/json_reader.h"

#include <exception>

#include "engine/core/log.h"

namespace engine {
namespace {

// Thrown from the parser callback to stop at the first container past the limit.
struct TooDeep {};

std::string Prefixed(std::string_view owner, std::string_view text) {
  std::string s(owner);
  s += ": ";
  s += text;
  return s;
}

}  // namespace

JsonParseResult ParseJson(std::string_view text, std::string_view owner) {
  JsonParseResult result;
  if (text.size() > kMaxJsonTextBytes) {
    result.error = Prefixed(owner, "JSON text of " + std::to_string(text.size()) + " bytes is over the limit of " +
                                       std::to_string(kMaxJsonTextBytes) + " bytes");
    return result;
  }
  // depth counts the containers around this one: the top-level container is at depth 0.
  const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t event, Json&) {
    // With a limit of 32, the 32nd nested container starts at depth 31 and passes; the 33rd starts
    // at depth 32 and stops the parse.
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth) {
      // Returning false would only drop this container and parse on through the rest; throwing
      // ends the work here. TooDeep is not a std::exception, so it needs its own catch below.
      throw TooDeep{};
    }
    return true;
  };
  try {
    result.value = Json::parse(text.data(), text.data() + text.size(), limitDepth);
  } catch (const TooDeep&) {
    result.error = Prefixed(owner, "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  } catch (const Json::exception& e) {
    result.error = Prefixed(owner, std::string("not valid JSON: ") + e.what());
  } catch (const std::exception& e) {
    result.error = Prefixed(owner, std::string("JSON could not be read: ") + e.what());
  }
  if (!result.error.empty()) result.value = nullptr;
  return result;
}

JsonReader::JsonReader(const Json& object, std::string_view owner) : owner_(owner) {
  if (object.is_object()) {
    object_ = &object;
  } else {
    // object_ stays null, so later reads return false without warning again.
    json_detail::Warn({owner_, {}, warnings_}, json_detail::WrongType(object, "an object"), "keeping every default");
  }
}

JsonReader::JsonReader(const Json& object, const json_detail::Site& site)
    : object_(object.is_object() ? &object : nullptr), owner_(site.owner), path_(site.path), warnings_(site.warnings) {
  // Warnings() dereferences the pointer, so a site without a counter falls back to the reader's
  // own.
  if (!warnings_) warnings_ = &ownWarnings_;
}

// A member set to null counts as present, though Read may still refuse it.
bool JsonReader::Has(std::string_view member) const { return object_ && object_->contains(member); }

namespace json_detail {

// "items[2]" and "speed" give "items[2].speed"; a top-level member gets no leading dot.
std::string Child(const std::string& path, std::string_view member) {
  if (path.empty()) return std::string(member);
  std::string s = path;
  s += '.';
  s += member;
  return s;
}

std::string Element(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// The path picks the subject: empty means the document, "[2]" an element of a top-level list, and
// "items[2]" or "[2].speed" a member. A full line reads "hitConfig: member 'items[2]' is null,
// expected a number; skipping the element".
void Warn(const Site& site, std::string_view problem, std::string_view consequence) {
  if (site.warnings) ++*site.warnings;
  std::string subject;
  if (site.path.empty()) {
    subject = "the document";
  } else if (site.path.front() == '[' && site.path.find('.') == std::string::npos) {
    subject = "element " + site.path;
  } else {
    subject = "member '" + site.path + "'";
  }
  Log::Warning(Prefixed(site.owner, subject + " " + std::string(problem) + "; " + std::string(consequence)));
}

std::string WrongType(const Json& v, std::string_view expected) {
  const char* kind = "invalid";
  switch (v.type()) {
    case Json::value_t::null: kind = "null"; break;
    case Json::value_t::object: kind = "an object"; break;
    case Json::value_t::array: kind = "an array"; break;
    case Json::value_t::string: kind = "a string"; break;
    case Json::value_t::boolean: kind = "a boolean"; break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: kind = "a number"; break;
    case Json::value_t::binary: kind = "binary data"; break;
    case Json::value_t::discarded: break;
  }
  return std::string("is ") + kind + ", expected " + std::string(expected);
}

std::string Shown(const Json& v) {
  constexpr std::size_t kMaxShown = 40;
  std::string text;
  try {
    text = v.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception&) {
    text = "?";
  }
  // Keeps log lines short: a text over 40 bytes is cut to 40 plus three dots.
  if (text.size() > kMaxShown) text = text.substr(0, kMaxShown) + "...";
  return text;
}

}  // namespace json_detail
}  // namespace engine
