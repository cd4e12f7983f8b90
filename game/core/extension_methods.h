#pragma once
// Small helpers the interface shares: translated texts and the one-shot bounce of a widget.
#include <fmt/format.h>

#include <array>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>

namespace engine {
class Transform;
}

namespace game {

class ExtensionMethods {
 public:
  // The publisher SDK's text for key with up to five values filled in, every two-character "\n"
  // turned into a line break; str (the caller's built-in text) unchanged when there is none.
  template <class... V>
  static std::string Translate(std::string_view str, std::string_view key, const V&... values) {
    static_assert(sizeof...(V) <= 5, "a translation takes at most five values");
    const std::array<std::string, sizeof...(V)> texts{fmt::format("{}", values)...};
    return TranslateTexts(str, key, texts.data(), texts.size());
  }

  // Restarts from scale 1, swells toward bounce and settles back; ends on exactly 1.
  static void BounceOnce(engine::Transform* widget);
  static void BounceOnce(engine::Transform* widget, const glm::vec3& bounce, float duration, float delay = 0.f);

  static constexpr float kBounce = 1.15f;
  static constexpr float kBounceDuration = 0.3f;

 private:
  static std::string TranslateTexts(std::string_view str, std::string_view key, const std::string* values,
                                    std::size_t count);
};

}  // namespace game
