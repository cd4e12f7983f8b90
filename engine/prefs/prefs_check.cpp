/*
 * Turns a preference row into a 64-bit sum and keeps a store's seal in a small text stamp beside
 * it. PrefRowSum feeds key, type and value through Mix byte by byte, with numbers going through
 * MixNumber first. The sums are stored with the rows, so a change to the hashing makes existing
 * rows fail their check. WriteStamp and ReadStamp share one text layout and one check formula,
 * which must change together.
 */
#include "engine/prefs/prefs_check.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/bit_cast.h"
#include <cinttypes>
#include <cstdio>
#include <string>
#include <system_error>

namespace engine {
namespace {

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

void Mix(std::uint64_t& h, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= kFnvPrime;
  }
}

// Shifts pick the bytes lowest first, so the sum is the same on any byte order: 258 is mixed as 2,
// 1 and six zeros.
void MixNumber(std::uint64_t& h, std::uint64_t n) {
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(n >> (8 * i));
  Mix(h, bytes, sizeof bytes);
}

constexpr const char* kStampHeader = "bulkrun-save-stamp 1";

}  // namespace

std::uint64_t PrefRowSum(std::string_view key, const PrefValue& value) {
  std::uint64_t h = kFnvOffset;
  // Lengths first, so no key and value pair can run into another's bytes.
  MixNumber(h, key.size());
  Mix(h, key.data(), key.size());
  MixNumber(h, static_cast<std::uint64_t>(TypeOf(value)));
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    // Widening keeps the sign: -1 is mixed as eight 0xff bytes.
    MixNumber(h, static_cast<std::uint64_t>(static_cast<std::int64_t>(*i)));
  } else if (const auto* f = std::get_if<float>(&value)) {
    // The bit pattern tells 0.0 from -0.0 and gives a NaN a repeatable sum.
    MixNumber(h, BitCast<std::uint32_t>(*f));
  } else {
    const auto& s = std::get<std::string>(value);
    MixNumber(h, s.size());
    Mix(h, s.data(), s.size());
  }
  // A final avalanche, so one flipped bit moves the sum everywhere.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

std::filesystem::path StampPath(const std::filesystem::path& store) { return store.string() + ".stamp"; }

std::optional<PrefsSeal> ReadStamp(const std::filesystem::path& store) {
  std::FILE* f = std::fopen(StampPath(store).c_str(), "rb");
  if (!f) return std::nullopt;
  char buf[256] = {};
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = '\0';
  PrefsSeal seal;
  char header[32] = {};
  std::uint64_t check = 0;
  // The width 31 leaves room for the terminator in header; fewer than five converted fields means
  // a cut or foreign stamp.
  if (std::sscanf(buf, "%31[^\n]\n%" SCNd64 " %" SCNd64 " %" SCNu64 " %" SCNu64, header, &seal.generation, &seal.rows,
                  &seal.digest, &check) != 5 ||
      std::string(header) != kStampHeader) {
    return std::nullopt;
  }
  // The stamp checks itself, so a torn or flipped stamp is ignored rather than believed.
  if (check != (static_cast<std::uint64_t>(seal.generation) * 31 + static_cast<std::uint64_t>(seal.rows)) * 131 +
                   seal.digest) {
    return std::nullopt;
  }
  return seal;
}

StampFiles StampFilesOf(const std::filesystem::path& store) {
  StampFiles files;
  files.target = StampPath(store).string();
  files.temp = files.target + ".tmp";
  files.folder = store.has_parent_path() ? store.parent_path().string() : std::string(".");
  return files;
}

bool WriteStamp(const std::filesystem::path& store, const PrefsSeal& seal, bool durable) {
  return WriteStamp(StampFilesOf(store), seal, durable);
}

bool WriteStamp(const StampFiles& files, const PrefsSeal& seal, bool durable) {
  char text[256];
  // Generation 2, rows 3 and digest 10 give (2 * 31 + 3) * 131 + 10 = 8525; overflow wraps alike
  // here and in ReadStamp.
  const std::uint64_t check =
      (static_cast<std::uint64_t>(seal.generation) * 31 + static_cast<std::uint64_t>(seal.rows)) * 131 + seal.digest;
  const int len = std::snprintf(text, sizeof text, "%s\n%" PRId64 " %" PRId64 " %" PRIu64 " %" PRIu64 "\n",
                                kStampHeader, seal.generation, seal.rows, seal.digest, check);
  const int fd = ::open(files.temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // A short write counts as failure, so a partial stamp is never renamed into place.
  bool ok = ::write(fd, text, static_cast<std::size_t>(len)) == len;
  if (ok && durable) ok = ::fsync(fd) == 0;
  // close comes first in the condition so the descriptor is released even after a failed write.
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(files.temp.c_str(), files.target.c_str()) != 0) {
    ::unlink(files.temp.c_str());
    return false;
  }
  // The rename changes the folder, not the file, so the folder needs its own sync to survive power
  // loss.
  if (durable) {
    const int dfd = ::open(files.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return true;
}

}  // namespace engine
