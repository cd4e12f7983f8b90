#include "engine/json/json_writer.h"

#include <charconv>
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
  char buf[64];
  const auto written = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0.0;
  if (written.ec == std::errc() && std::from_chars(buf, written.ptr, d).ec == std::errc() &&
      static_cast<float>(d) == f) {
    return d;
  }
  return static_cast<double>(f);
}

}  // namespace json_detail
}  // namespace engine
