// A writer process killed with SIGKILL at arbitrary moments loses nothing it was told was saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "tests/engine/prefs/prefs_test_support.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// Values of every size from a few bytes to several pages, with bytes JSON text never has.
std::string Payload(std::int32_t i) {
  std::string s = "{\"i\":" + std::to_string(i) + "}";
  s += '\0';
  s += '\xff';
  s.append(static_cast<std::size_t>(i * 97 % 9000), static_cast<char>('a' + i % 26));
  return s;
}

// The child: write, Save, acknowledge; forever (until killed, or 5 s as a safety net).
[[noreturn]] void RunWriter(const std::filesystem::path& dir, int ackFd) {
  Log::SetEchoToStderr(false);
  if (Prefs::Open(dir) != PrefsStatus::Opened) _exit(2);
  const auto stop = Clock::now() + std::chrono::seconds(5);
  for (std::int32_t i = 0; Clock::now() < stop; ++i) {
    Prefs::SetInt("n" + std::to_string(i), i);
    Prefs::SetString("s" + std::to_string(i), Payload(i));
    Prefs::SetInt("last", i);
    Prefs::SetInt("unsaved" + std::to_string(i), i);  // a write that only a Tick would commit
    Prefs::Tick(0.5f);
    Prefs::SetFloat("f", static_cast<float>(i) + 0.5f);
    if (!Prefs::Save()) _exit(3);
    if (write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
  }
  _exit(0);
}

// The parent's end of the acknowledgement pipe.
struct Acks {
  int fd = -1;
  std::vector<std::int32_t> values;
  std::string partial;

  // Reads until the deadline, the pipe's end, or (untilFirst) the first acknowledgement.
  void ReadUntil(Clock::time_point deadline, bool untilFirst = false) {
    while (!(untilFirst && !values.empty())) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) return;
      partial.append(buf, static_cast<std::size_t>(n));
      std::size_t used = 0;
      for (; partial.size() - used >= sizeof(std::int32_t); used += sizeof(std::int32_t)) {
        std::int32_t v;
        std::memcpy(&v, partial.data() + used, sizeof v);
        values.push_back(v);
      }
      partial.erase(0, used);
    }
  }
};

TEST(PrefsCrash, SavedValuesSurviveSigkillAtArbitraryMoments) {
  // Milliseconds after the first acknowledged Save; a fixed table keeps runs reproducible.
  constexpr int kKillDelaysMs[] = {0, 3, 7, 13, 23, 41, 61, 89, 113, 179};
  Prefs::Shutdown();
  for (const int delayMs : kKillDelaysMs) {
    SCOPED_TRACE("killed " + std::to_string(delayMs) + " ms after the first save");
    test::TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      RunWriter(dir.path(), fds[1]);
    }
    close(fds[1]);
    Acks reader{fds[0]};
    reader.ReadUntil(Clock::now() + std::chrono::seconds(5), true);
    reader.ReadUntil(Clock::now() + std::chrono::milliseconds(delayMs));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    reader.ReadUntil(Clock::now() + std::chrono::seconds(1));  // what it sent before it died
    close(fds[0]);
    const std::vector<std::int32_t>& acks = reader.values;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer exited with status " << status;
    ASSERT_FALSE(acks.empty()) << "the writer never saved";

    {
      test::RawDb raw(dir / "save.db");
      EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
    }
    test::LogSpy log;
    ASSERT_EQ(Prefs::Open(dir.path()), PrefsStatus::Opened);
    EXPECT_TRUE(log.Of(LogType::Error).empty());
    for (std::size_t k = 0; k < acks.size(); ++k) {
      const std::int32_t i = acks[k];
      ASSERT_EQ(i, static_cast<std::int32_t>(k)) << "acknowledgements arrive in order";
      ASSERT_EQ(Prefs::GetInt("n" + std::to_string(i), -1), i);
      ASSERT_EQ(Prefs::GetString("s" + std::to_string(i)), Payload(i));
      ASSERT_EQ(Prefs::GetInt("unsaved" + std::to_string(i), -1), i) << "Save commits every earlier write";
    }
    // The write after the last acknowledgement may or may not have landed, but no further.
    const int last = Prefs::GetInt("last", -1);
    EXPECT_GE(last, acks.back());
    EXPECT_LE(last, acks.back() + 1);
    EXPECT_GE(Prefs::GetFloat("f"), static_cast<float>(acks.back()) + 0.5f);
    Prefs::Shutdown();
  }
}

}  // namespace
}  // namespace engine
