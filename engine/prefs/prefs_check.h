#pragma once
// The checks a stored store carries, so that damage shows at the next start instead of as a
// wrong coin count: a sum on every row, a digest over all rows with their count and a commit
// number in the store, and the same three in a small stamp file beside it. The stamp lives
// outside the write-ahead log, so a log that was lost or cut short leaves the store older than
// its stamp.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/prefs_backend.h"

namespace engine {

// A 64-bit sum over one row: its key, type and value as stored.
std::uint64_t PrefRowSum(std::string_view key, const PrefValue& value);

struct PrefsSeal {
  std::int64_t generation = 0;  // commits made since the store was created
  std::int64_t rows = 0;
  std::uint64_t digest = 0;  // the wrapping sum of every row's PrefRowSum: order does not matter
  bool operator==(const PrefsSeal&) const = default;
};

// path is the store's file; the stamp is path + ".stamp".
std::filesystem::path StampPath(const std::filesystem::path& store);
// nullopt when there is no stamp or it does not parse (a stamp cut short by a crash is ignored).
std::optional<PrefsSeal> ReadStamp(const std::filesystem::path& store);
// Written to a temporary file and renamed over the stamp, so a crash leaves the old or the new
// one. durable syncs the file and its folder first. False when it could not be written.
bool WriteStamp(const std::filesystem::path& store, const PrefsSeal& seal, bool durable);

// The names WriteStamp uses for a store, made once by whoever writes its stamp at every commit.
struct StampFiles {
  std::string target;  // the stamp
  std::string temp;    // written first, then renamed over the stamp
  std::string folder;  // synced after the rename of a durable stamp
};
StampFiles StampFilesOf(const std::filesystem::path& store);
bool WriteStamp(const StampFiles& files, const PrefsSeal& seal, bool durable);

}  // namespace engine
