// The coverage fuzzer's entry: one executable per reader, named by BULKRUN_FUZZ_TARGET at build
// time (see tests/reliability/fuzz.sh).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/fuzz/fuzz_targets.h"

#ifndef BULKRUN_FUZZ_TARGET
#error "build with -DBULKRUN_FUZZ_TARGET=\"name\""
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzing::Target* target = [] {
    fuzzing::Prepare();
    const fuzzing::Target* t = fuzzing::Find(BULKRUN_FUZZ_TARGET);
    if (!t) {
      std::fprintf(stderr, "no fuzz target named %s\n", BULKRUN_FUZZ_TARGET);
      std::abort();
    }
    return t;
  }();
  target->run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
