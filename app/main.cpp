#include <exception>
#include <iostream>

#include "app/app_options.h"
#include "app/headless_runner.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  app::AppOptions options;
  if (auto code = app::ParseOptions(argc, argv, options)) return *code;
  try {
    if (options.headless) return app::RunHeadless(options);
    std::cerr << "This build has no window yet; run with --headless\n";
    return 2;
  } catch (const std::exception& e) {
    engine::Log::Exception(std::string("Unhandled: ") + e.what());
    return 1;
  }
}
