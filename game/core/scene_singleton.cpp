#include "game/core/scene_singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace game {

std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Template arguments may hold "::" too; only the outer name's qualification is dropped.
  const auto angle = name.find('<');
  const auto colons = name.rfind("::", angle);
  if (colons != std::string::npos) name.erase(0, colons + 2);
  return name;
}

}  // namespace game
