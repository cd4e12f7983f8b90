#include "engine/json/json_writer.h"

#include <fmt/format.h>

#include <cstdlib>
#include <exception>

#include "engine/core/log.h"

namespace engine {

std::string DumpJson(const Json& j, int indent) {
  try {
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception& e) {
    Log::Error(std::string("DumpJson: ") + e.what());
    return "null";
  }
}

namespace json_detail {

// 0.1f is stored as the double 0.1, not 0.100000001490116: the text stays short and reads back
// to the same float.
double ShortestDouble(float f) {
  // fmt's shortest form rather than <charconv>, which has no floating point on the web toolchain.
  const std::string text = fmt::format("{}", f);
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  if (end == text.c_str() + text.size() && static_cast<float>(d) == f) return d;
  return static_cast<double>(f);
}

}  // namespace json_detail
}  // namespace engine
