/*
 * Expands the header's field list twice, into JSON reads and into a key table, so both follow the
 * struct's names and order.
 */
#include "game/config/trevik_game_config.h"

#include "engine/json/json_reader.h"

namespace game {

void TrevikGameConfig::Read(engine::JsonReader& reader) {
#define BULKRUN_READ_FIELD(type, name, def) reader.Read(#name, name);
  BULKRUN_TREVIK_GAME_CONFIG_FIELDS(BULKRUN_READ_FIELD)
#undef BULKRUN_READ_FIELD
}

const std::array<std::string_view, 58>& TrevikGameConfig::KeyNames() {
#define BULKRUN_NAME_FIELD(type, name, def) #name,
  // One row too many fails to compile until 58 is raised.
  static const std::array<std::string_view, 58> names = {BULKRUN_TREVIK_GAME_CONFIG_FIELDS(BULKRUN_NAME_FIELD)};
#undef BULKRUN_NAME_FIELD
  return names;
}

}  // namespace game
