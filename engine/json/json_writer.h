#pragma once
// Records written as JSON by member name, the mirror of JsonReader:
//
//   JsonWriter w("CURRENT_MISSIONS");
//   w.Write("Type", m.type);            // enums as their numbers
//   w.Write("CurrentValue", m.current);
//   Prefs::SetString(key, DumpJson(w.Take()));
//
// Records: a type with `void Write(JsonWriter&) const` or a free `void WriteJson(JsonWriter&, const T&)`.
// Maps keyed by a named enum use the names as member names. A non-finite number, or an enum map
// key without a name, is left out with a warning (JSON has no NaN; the reader keeps its default).
// Floats are written in their shortest form that reads back to the same float.
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/json/json_reader.h"

namespace engine {

class JsonWriter;

template <class T>
concept JsonRecordWithWrite = requires(const T& t, JsonWriter& w) {
  t.Write(w);
};
template <class T>
concept JsonRecordWithWriteJson = requires(const T& t, JsonWriter& w) {
  WriteJson(w, t);
};

// JSON text of j; invalid UTF-8 in strings becomes U+FFFD instead of throwing. Never throws.
std::string DumpJson(const Json& j, int indent = -1);

namespace json_detail {

double ShortestDouble(float f);

template <class T>
bool ToValue(const T& value, Json& out, const Site& site);

}  // namespace json_detail

class JsonWriter {
 public:
  explicit JsonWriter(std::string_view owner = "json") : owner_(owner) {}
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  template <class T>
  void Write(std::string_view member, const T& value) {
    const json_detail::Site site{owner_, json_detail::Child(path_, member), warnings_};
    Json j;
    if (json_detail::ToValue(value, j, site)) object_[std::string(member)] = std::move(j);
  }

  const Json& Object() const { return object_; }
  Json Take() { return std::exchange(object_, Json::object()); }
  int Warnings() const { return *warnings_; }

  // For nested records.
  explicit JsonWriter(const json_detail::Site& site)
      : owner_(site.owner), path_(site.path), warnings_(site.warnings ? site.warnings : &ownWarnings_) {}

 private:
  Json object_ = Json::object();
  std::string owner_;
  std::string path_;
  int ownWarnings_ = 0;
  int* warnings_ = &ownWarnings_;
};

namespace json_detail {

template <class T>
bool ToValue(const T& value, Json& out, const Site& site) {
  if constexpr (std::is_integral_v<T> || std::is_same_v<T, std::string> || std::is_same_v<T, Json>) {
    out = value;
  } else if constexpr (std::is_convertible_v<T, std::string_view>) {
    out = std::string(std::string_view(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) {
      Warn(site, "is not a finite number", "leaving it out");
      return false;
    }
    if constexpr (std::is_same_v<T, float>) {
      out = ShortestDouble(value);
    } else {
      out = static_cast<double>(value);
    }
  } else if constexpr (std::is_enum_v<T>) {
    out = static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (IsVector<T>::value) {
    out = Json::array();
    for (std::size_t i = 0; i < value.size(); ++i) {
      Json item;
      // A left-out element would shift the later ones; it is written as null, which the reader skips.
      if (!ToValue(static_cast<const typename T::value_type&>(value[i]), item,
                   {site.owner, Element(site.path, i), site.warnings})) {
        item = nullptr;
      }
      out.push_back(std::move(item));
    }
  } else if constexpr (IsMap<T>::value) {
    using Key = typename T::key_type;
    static_assert(std::is_same_v<Key, std::string> || JsonNamedEnum<Key>, "map keys are std::string or a named enum");
    out = Json::object();
    for (const auto& [key, mapped] : value) {
      std::string name;
      if constexpr (std::is_same_v<Key, std::string>) {
        name = key;
      } else {
        name = std::string(EnumToName(key));
        if (name.empty()) {
          Warn({site.owner, Child(site.path, std::to_string(static_cast<long long>(key))), site.warnings},
               "has no name", "leaving the entry out");
          continue;
        }
      }
      Json item;
      if (ToValue(mapped, item, {site.owner, Child(site.path, name), site.warnings})) out[name] = std::move(item);
    }
  } else if constexpr (JsonRecordWithWrite<T> || JsonRecordWithWriteJson<T>) {
    JsonWriter w(site);
    if constexpr (JsonRecordWithWrite<T>) {
      value.Write(w);
    } else {
      WriteJson(w, value);
    }
    out = w.Take();
  } else {
    static_assert(kAlwaysFalse<T>, "JsonWriter cannot write this type: give it a Write(JsonWriter&) const member");
  }
  return true;
}

}  // namespace json_detail

// A whole document from a record, list, map or value (null when it was left out).
template <class T>
Json ToJson(const T& value, std::string_view owner = "json") {
  int warnings = 0;
  Json out;
  if (!json_detail::ToValue(value, out, {owner, {}, &warnings})) out = nullptr;
  return out;
}

template <class T>
std::string ToJsonText(const T& value, std::string_view owner = "json") {
  return DumpJson(ToJson(value, owner));
}

}  // namespace engine
