#pragma once
// Every reader of outside input, as one entry point each that takes raw bytes: the remote config
// (and the JSON texts inside its fields), channel settings, scripts, the world table, animation
// clips, translations and the JSON values kept in the save. The same entries serve the coverage
// fuzzer (tests/reliability/fuzz.sh) and the short mutation run of the test suite.
#include <string_view>
#include <vector>

namespace fuzzing {

struct Target {
  const char* name;
  void (*run)(std::string_view input);
  const char* seedAsset;  // a real input under assets/ to start mutating from; may be empty
};

const std::vector<Target>& Targets();
const Target* Find(std::string_view name);

// Quiet logs and fixed state, once per process: a fuzzer calls the entries millions of times.
void Prepare();

}  // namespace fuzzing
