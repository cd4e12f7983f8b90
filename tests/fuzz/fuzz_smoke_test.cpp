// A short, seeded mutation run over every fuzz entry: the same inputs each time, a few hundred per
// reader, so the entries keep compiling and a reader that starts to crash on damaged input fails
// here (under the sanitizers) before anyone runs the long coverage fuzzer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/paths.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/game/game_fixture.h"

namespace {

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return s_;
  }
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }

  // One to four edits of the kinds that break parsers: flipped bits, stray structural
  // characters, huge or negative numbers, cut and doubled spans.
  std::string Mutate(std::string text) {
    static constexpr std::string_view kTokens[] = {"{", "}", "[", "]", "\"", ":", ",", "\\", "\\u", "-1",
                                                   "2147483648", "1e400", "-0", "null", "true", "\n", "at ", "\xff"};
    const std::size_t edits = 1 + Below(4);
    for (std::size_t e = 0; e < edits; ++e) {
      const std::size_t at = Below(text.size() + 1);
      switch (Below(5)) {
        case 0:
          if (!text.empty()) text[Below(text.size())] ^= static_cast<char>(1u << Below(8));
          break;
        case 1: text.insert(at, kTokens[Below(std::size(kTokens))]); break;
        case 2: text.erase(at, Below(16)); break;
        case 3: text.insert(at, text.substr(Below(text.size() + 1), Below(32))); break;
        default: text.resize(at); break;
      }
    }
    return text;
  }

 private:
  std::uint64_t s_;
};

std::string SeedFor(const fuzzing::Target& target) {
  if (*target.seedAsset != '\0') {
    if (auto text = engine::ReadAssetText(target.seedAsset)) return *text;
    ADD_FAILURE() << target.name << ": its seed asset " << target.seedAsset << " could not be read";
  }
  if (std::string_view(target.name) == "script") return "# tour\nat 0.5 down 540 1400\nat 1 drag -120 0 over 0.3\nat 2 dump ui\nat 9 quit\n";
  return R"([{"type":1,"value":3,"reward":50}] {"Player_1_2":40.5,"Player_2_1":true})";
}

class FuzzSmoke : public game_testing::GameTest {};

TEST_F(FuzzSmoke, EveryReaderSurvivesDamagedCopiesOfARealInput) {
  fuzzing::Prepare();
  for (const fuzzing::Target& target : fuzzing::Targets()) {
    SCOPED_TRACE(target.name);
    const std::string seed = SeedFor(target);
    target.run(seed);
    target.run("");
    std::uint64_t nameHash = 1469598103934665603ull;  // the same draws on every platform
    for (const char* c = target.name; *c; ++c) nameHash = (nameHash ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    Mutator m(nameHash);
    std::string input = seed;
    for (int i = 0; i < 300; ++i) {
      // Mostly fresh damage to the real input, sometimes damage on damage.
      input = m.Mutate(m.Below(4) == 0 ? input : seed);
      target.run(input);
    }
  }
}

}  // namespace
