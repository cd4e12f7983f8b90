#include "app/alloc_sites.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if __has_include(<execinfo.h>) && __has_include(<dlfcn.h>)
#include <dlfcn.h>
#include <execinfo.h>
#define BULKRUN_HAS_STACKS 1
#endif

namespace app::alloc_sites {

#ifdef BULKRUN_HAS_STACKS
namespace {

// Deep enough to reach past the containers and templates to the game code that asked.
constexpr int kDepth = 16;
// The first two entries are this file's own and operator new.
constexpr int kSkip = 2;
constexpr int kPerFrame = 8192;
constexpr std::size_t kSites = std::size_t{1} << 16;

struct Stack {
  void* pc[kDepth];
  int n;
};
struct Site {
  void* pc[kDepth];
  int n;
  std::uint64_t count;
  std::uint64_t frames;
  std::uint64_t lastFrame;
};

// All storage is taken once at Open: the tally must not allocate inside the frames it watches.
struct State {
  std::FILE* file = nullptr;
  Stack* frame = nullptr;
  Site* sites = nullptr;
  int inFrame = 0;
  bool sampling = false;
  bool busy = false;
  std::uint64_t frameNo = 0;
  std::uint64_t overflow = 0;  // this frame's allocations beyond the sample room
  std::uint64_t dropped = 0;   // steady frames' allocations left out, reported at the end
};
State g;

bool SameStack(const void* const* a, const void* const* b, int n) { return std::memcmp(a, b, sizeof(void*) * n) == 0; }

void Tally(const Stack& st, std::uint64_t frameNo) {
  std::uint64_t h = 1469598103934665603ull;
  for (int k = kSkip; k < st.n; ++k) {
    h ^= reinterpret_cast<std::uintptr_t>(st.pc[k]);
    h *= 1099511628211ull;
  }
  for (std::size_t probe = 0, idx = h & (kSites - 1); probe < kSites; ++probe, idx = (idx + 1) & (kSites - 1)) {
    Site& s = g.sites[idx];
    if (s.n == 0) {
      std::memcpy(s.pc, st.pc, sizeof(st.pc));
      s.n = st.n;
    }
    if (s.n != st.n || !SameStack(s.pc + kSkip, st.pc + kSkip, st.n - kSkip)) continue;
    ++s.count;
    if (s.lastFrame != frameNo) {
      ++s.frames;
      s.lastFrame = frameNo;
    }
    return;
  }
  ++g.dropped;
}

}  // namespace

bool Available() { return true; }

bool Open(const std::string& path) {
  Close();
  g.file = std::fopen(path.c_str(), "w");
  if (!g.file) return false;
  g.frame = static_cast<Stack*>(std::calloc(kPerFrame, sizeof(Stack)));
  g.sites = static_cast<Site*>(std::calloc(kSites, sizeof(Site)));
  // The stack walker loads its unwinder on first use, which allocates: do that now.
  void* warm[4];
  g.busy = true;
  backtrace(warm, 4);
  g.busy = false;
  return g.frame && g.sites;
}

bool IsOpen() { return g.file != nullptr; }

void Note() noexcept {
  if (!g.sampling || g.busy) return;
  if (g.inFrame >= kPerFrame) {
    ++g.overflow;
    return;
  }
  g.busy = true;
  Stack& st = g.frame[g.inFrame++];
  st.n = backtrace(st.pc, kDepth);
  g.busy = false;
}

void BeginFrame() {
  if (!g.file) return;
  g.inFrame = 0;
  g.overflow = 0;
  g.sampling = true;
}

void Pause() { g.sampling = false; }

void EndFrame(bool steady) {
  g.sampling = false;
  if (!g.file) return;
  ++g.frameNo;
  if (!steady) return;
  g.dropped += g.overflow;
  for (int i = 0; i < g.inFrame; ++i) Tally(g.frame[i], g.frameNo);
}

void Close() {
  if (!g.file) return;
  g.sampling = false;
  for (std::size_t i = 0; i < kSites; ++i) {
    const Site& s = g.sites[i];
    if (s.n == 0 || s.count == 0) continue;
    std::fprintf(g.file, "%llu %llu", static_cast<unsigned long long>(s.count), static_cast<unsigned long long>(s.frames));
    for (int k = kSkip; k < s.n; ++k) {
      Dl_info info{};
      std::uintptr_t off = 0;
      const char* module = "?";
      if (dladdr(s.pc[k], &info) && info.dli_fbase) {
        // A return address points after the call; one byte back names the calling line.
        off = reinterpret_cast<std::uintptr_t>(s.pc[k]) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
        if (info.dli_fname) module = info.dli_fname;
      }
      std::fprintf(g.file, " %s+0x%llx", module, static_cast<unsigned long long>(off));
    }
    std::fprintf(g.file, "\n");
  }
  if (g.dropped) std::fprintf(g.file, "# %llu allocations of steady frames not sampled (tables full)\n", static_cast<unsigned long long>(g.dropped));
  std::fclose(g.file);
  g.file = nullptr;
  std::free(g.frame);
  std::free(g.sites);
  g.frame = nullptr;
  g.sites = nullptr;
}

#else
bool Available() { return false; }
bool Open(const std::string&) { return false; }
bool IsOpen() { return false; }
void Note() noexcept {}
void BeginFrame() {}
void Pause() {}
void EndFrame(bool) {}
void Close() {}
#endif

}  // namespace app::alloc_sites
