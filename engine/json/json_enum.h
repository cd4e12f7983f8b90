#pragma once
// Enum name tables for the JSON reader and writer. Declare one next to the enum, found by ADL:
//
//   enum class Fruit { Apple, Pear };
//   inline constexpr engine::EnumName<Fruit> kFruitNames[] = {{Fruit::Apple, "Apple"}, {Fruit::Pear, "Pear"}};
//   constexpr std::span<const engine::EnumName<Fruit>> JsonEnumNames(Fruit) { return kFruitNames; }
//
// Values are written as their numbers and read from a number or a name; map keys are names.
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace engine {

template <class E>
struct EnumName {
  E value;
  std::string_view name;
};

template <class E>
concept JsonNamedEnum = std::is_enum_v<E> && requires(E e) {
  { JsonEnumNames(e) } -> std::convertible_to<std::span<const EnumName<E>>>;
};

template <JsonNamedEnum E>
std::span<const EnumName<E>> EnumNamesOf() {
  return JsonEnumNames(E{});
}

template <JsonNamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
  for (const auto& entry : EnumNamesOf<E>()) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

template <JsonNamedEnum E>
std::optional<E> EnumFromNumber(long long number) {
  for (const auto& entry : EnumNamesOf<E>()) {
    if (static_cast<long long>(entry.value) == number) return entry.value;
  }
  return std::nullopt;
}

// Empty when the value has no name in the table.
template <JsonNamedEnum E>
std::string_view EnumToName(E value) {
  for (const auto& entry : EnumNamesOf<E>()) {
    if (entry.value == value) return entry.name;
  }
  return {};
}

}  // namespace engine
