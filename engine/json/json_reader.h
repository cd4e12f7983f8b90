#pragma once
// JSON from outside (remote config, data tables, the save) read into typed records by member name.
//
//   JsonParseResult doc = ParseJson(text, "hitConfig");
//   if (!doc) { Log::Warning(doc.error + "; keeping the defaults"); return; }
//   JsonReader r(doc.value, "hitConfig");
//   r.Read("hitWallPower", cfg.hitWallPower);   // missing: keeps the default, silently
//   r.Read("items", cfg.items);                 // a bad element is skipped with a warning
//
// A member of the wrong type, a non-finite number, or a number the target cannot hold exactly
// (an int out of range, a negative unsigned, 3.7 for an int) counts as missing and logs a warning
// that names the owner and the member path ("hitConfig: member 'items[2]' ..."). Unknown members
// are ignored. Nothing here throws.
//
// Targets: bool, integers, float, double, std::string, Json, named enums (json_enum.h),
// std::vector<T>, std::map<std::string, T>, std::map<Enum, T> (keys by name), and records: a type
// with `void Read(JsonReader&)` or a free `void ReadJson(JsonReader&, T&)` found by ADL. A record
// member reads into the existing record (its missing members keep their values); a list element
// or map value starts from T{}. A list or map member that reads replaces the old content.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/json/json_enum.h"

namespace engine {

using Json = nlohmann::json;

inline constexpr std::size_t kMaxJsonTextBytes = std::size_t{4} << 20;
inline constexpr int kMaxJsonDepth = 32;  // nested arrays and objects; the game's deepest is 4

struct JsonParseResult {
  Json value;         // null on error
  std::string error;  // "owner: ..." on error, empty on success
  bool Ok() const { return error.empty(); }
  explicit operator bool() const { return Ok(); }
};

// Rejects text over kMaxJsonTextBytes, nesting over kMaxJsonDepth, NaN/Infinity, numbers beyond
// double (1e400) and every syntax error, with a message that starts with the owner. Does not log:
// the caller knows the fallback and says it. Duplicate members: the last one wins.
JsonParseResult ParseJson(std::string_view text, std::string_view owner);

class JsonReader;

template <class T>
concept JsonRecordWithRead = requires(T& t, JsonReader& r) {
  t.Read(r);
};
template <class T>
concept JsonRecordWithReadJson = requires(T& t, JsonReader& r) {
  ReadJson(r, t);
};

namespace json_detail {

// Where a value sits, for warnings.
struct Site {
  std::string_view owner;
  std::string path;  // "items[2].speed"; empty for the whole document
  int* warnings;
};

std::string Child(const std::string& path, std::string_view member);
std::string Element(const std::string& path, std::size_t index);
void Warn(const Site& site, std::string_view problem, std::string_view consequence);
std::string WrongType(const Json& v, std::string_view expected);
std::string Shown(const Json& v);  // short JSON text of v for messages

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
std::optional<std::string> Convert(const Json& v, T& out, const Site& site);

template <class T>
std::optional<std::string> ConvertInteger(const Json& v, T& out) {
  using L = std::numeric_limits<T>;
  auto outside = [&] {
    return "is " + Shown(v) + ", outside " + std::to_string(L::min()) + ".." + std::to_string(L::max());
  };
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (!std::in_range<T>(u)) return outside();
    out = static_cast<T>(u);
  } else if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (!std::in_range<T>(i)) return outside();
    out = static_cast<T>(i);
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d)) return "is not a finite number";
    if (std::trunc(d) != d) return "is " + Shown(v) + ", expected an integer";
    // max() + 1 is a power of two, exact in a double even where max() itself is not.
    if (d < static_cast<double>(L::min()) || d >= static_cast<double>(L::max()) + 1.0) return outside();
    out = static_cast<T>(d);
  } else {
    return WrongType(v, "an integer");
  }
  return std::nullopt;
}

}  // namespace json_detail

class JsonReader {
 public:
  // A document that is not an object logs one warning and reads every member as missing.
  JsonReader(const Json& object, std::string_view owner);
  JsonReader(const Json&&, std::string_view) = delete;  // would dangle
  JsonReader(const JsonReader&) = delete;
  JsonReader& operator=(const JsonReader&) = delete;

  // True when the member was present and read into out; otherwise out is unchanged (bad list
  // elements and map entries aside, which are skipped).
  template <class T>
  bool Read(std::string_view member, T& out) {
    if (!object_) return false;
    const auto it = object_->find(member);
    if (it == object_->end()) return false;
    const json_detail::Site site{owner_, json_detail::Child(path_, member), warnings_};
    if (auto problem = json_detail::Convert(*it, out, site)) {
      json_detail::Warn(site, *problem, "keeping the default");
      return false;
    }
    return true;
  }

  bool Has(std::string_view member) const;
  const std::string& Owner() const { return owner_; }
  // Warnings logged through this reader and the readers of its nested records.
  int Warnings() const { return *warnings_; }

  // For nested records: reads the object at site (checked by the caller) into the same counter.
  JsonReader(const Json& object, const json_detail::Site& site);

 private:
  const Json* object_ = nullptr;
  std::string owner_;
  std::string path_;
  int ownWarnings_ = 0;
  int* warnings_ = &ownWarnings_;
};

namespace json_detail {

template <class T>
std::optional<std::string> Convert(const Json& v, T& out, const Site& site) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) return WrongType(v, "a boolean");
    out = v.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    return ConvertInteger(v, out);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!v.is_number()) return WrongType(v, "a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) return "is not a finite number";
    if constexpr (std::is_same_v<T, float>) {
      // Up to half a float step past FLT_MAX still rounds to FLT_MAX (the writer's shortest
      // "3.4028235e+38" is such a number); from there on it would round to infinity.
      constexpr double kMax = std::numeric_limits<float>::max();
      if (std::abs(d) >= kMax + 0x1p103) return "is " + Shown(v) + ", outside the float range";
      out = static_cast<float>(std::clamp(d, -kMax, kMax));
    } else {
      out = static_cast<T>(d);
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) return WrongType(v, "a string");
    out = v.get_ref<const std::string&>();
  } else if constexpr (std::is_same_v<T, Json>) {
    out = v;
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(JsonNamedEnum<T>, "declare JsonEnumNames(E) next to the enum (see json_enum.h)");
    if (v.is_string()) {
      auto e = EnumFromName<T>(v.get_ref<const std::string&>());
      if (!e) return "is " + Shown(v) + ", not a known name";
      out = *e;
    } else if (v.is_number()) {
      long long number = 0;
      if (auto problem = ConvertInteger(v, number)) return problem;
      auto e = EnumFromNumber<T>(number);
      if (!e) return "is " + Shown(v) + ", not a known value";
      out = *e;
    } else {
      return WrongType(v, "a name or a number");
    }
  } else if constexpr (IsVector<T>::value) {
    if (!v.is_array()) return WrongType(v, "an array");
    T items;
    items.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      const Site at{site.owner, Element(site.path, i), site.warnings};
      typename T::value_type item{};
      if (auto problem = Convert(v[i], item, at)) {
        Warn(at, *problem, "skipping the element");
      } else {
        items.push_back(std::move(item));
      }
    }
    out = std::move(items);
  } else if constexpr (IsMap<T>::value) {
    using Key = typename T::key_type;
    static_assert(std::is_same_v<Key, std::string> || JsonNamedEnum<Key>, "map keys are std::string or a named enum");
    if (!v.is_object()) return WrongType(v, "an object");
    T entries;
    for (auto it = v.begin(); it != v.end(); ++it) {
      const Site at{site.owner, Child(site.path, it.key()), site.warnings};
      Key key{};
      if constexpr (std::is_same_v<Key, std::string>) {
        key = it.key();
      } else {
        auto e = EnumFromName<Key>(it.key());
        if (!e) {
          Warn(at, "is not a known name", "skipping the entry");
          continue;
        }
        key = *e;
      }
      typename T::mapped_type value{};
      if (auto problem = Convert(it.value(), value, at)) {
        Warn(at, *problem, "skipping the entry");
      } else {
        entries.insert_or_assign(std::move(key), std::move(value));
      }
    }
    out = std::move(entries);
  } else if constexpr (JsonRecordWithRead<T> || JsonRecordWithReadJson<T>) {
    if (!v.is_object()) return WrongType(v, "an object");
    JsonReader r(v, site);
    if constexpr (JsonRecordWithRead<T>) {
      out.Read(r);
    } else {
      ReadJson(r, out);
    }
  } else {
    static_assert(kAlwaysFalse<T>, "JsonReader cannot read this type: give it a Read(JsonReader&) member");
  }
  return std::nullopt;
}

}  // namespace json_detail

// Reads a whole document (a record, list, map or value) into out. False (with a warning) when
// the document as a whole could not be read; out then keeps its value.
template <class T>
bool ReadJsonDocument(const Json& doc, std::string_view owner, T& out) {
  int warnings = 0;
  const json_detail::Site site{owner, {}, &warnings};
  if (auto problem = json_detail::Convert(doc, out, site)) {
    json_detail::Warn(site, *problem, "keeping the default");
    return false;
  }
  return true;
}

// ParseJson + ReadJsonDocument; a text that does not parse logs "<error>; keeping the defaults".
template <class T>
bool ReadJsonText(std::string_view text, std::string_view owner, T& out) {
  JsonParseResult doc = ParseJson(text, owner);
  ENGINE_CHECK_RETURN_WARN(doc, false, doc.error + "; keeping the defaults");
  return ReadJsonDocument(doc.value, owner, out);
}

}  // namespace engine
