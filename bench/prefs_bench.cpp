// What a flushed write costs (the game flushes on every coin change): one value, then Save().
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace {

struct TempStore {
  std::filesystem::path dir;
  TempStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bulkrun-prefs-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) pattern = (std::filesystem::temp_directory_path() / "bulkrun-prefs-bench").string();
    dir = pattern;
    engine::Prefs::Open(dir);
  }
  ~TempStore() {
    engine::Prefs::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_PrefsSetIntAndSave(benchmark::State& state) {
  TempStore store;
  int coins = 0;
  for (auto _ : state) {
    engine::Prefs::SetInt("coinsAmount", ++coins);
    benchmark::DoNotOptimize(engine::Prefs::Save());
  }
}
BENCHMARK(BM_PrefsSetIntAndSave);

// A JSON document of a few hundred bytes, like the unlocked-heroes or missions keys.
void BM_PrefsSetStringAndSave(benchmark::State& state) {
  TempStore store;
  std::string doc = R"([{"Type":3,"difficulty":1,"CurrentValue":12,"NeedValue":40},)"
                    R"({"Type":5,"difficulty":0,"CurrentValue":0,"NeedValue":3},)"
                    R"({"Type":1,"difficulty":2,"CurrentValue":7,"NeedValue":25}])";
  int i = 0;
  for (auto _ : state) {
    doc.back() = (++i % 2) ? ']' : ' ';
    engine::Prefs::SetString("CURRENT_MISSIONS", doc);
    benchmark::DoNotOptimize(engine::Prefs::Save());
  }
}
BENCHMARK(BM_PrefsSetStringAndSave);

// An unflushed write: what a frame pays for a counter update before the periodic commit.
void BM_PrefsSetIntUnflushed(benchmark::State& state) {
  TempStore store;
  int taps = 0;
  for (auto _ : state) engine::Prefs::SetInt("RightButtonClicked", ++taps);
}
BENCHMARK(BM_PrefsSetIntUnflushed);

}  // namespace
