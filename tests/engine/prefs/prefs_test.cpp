/*
 * Checks Prefs from the caller's side and from the store's side. Writes change values in memory
 * first; Tick, CommitNow, Save or Shutdown then hands them to a backend as one batch. Tests of
 * what lasts use real SQLite files and reopen them or read them through a second connection, while
 * tests of when and how commits happen use a spy backend. Prefs is one global state, so the
 * fixture shuts it down after each test. The later tests damage, lock or block the store and check
 * what Open reports and leaves on disk.
 */
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/memory_prefs_backend.h"
#include "engine/prefs/sqlite_prefs_backend.h"
#include "tests/engine/prefs/prefs_test_support.h"

namespace engine {
namespace {

using test::LogSpy;
using test::RawDb;
using test::TempDir;

// Records what Prefs asks of its backend; can be told to fail the next commits.
struct CommitRecord {
  Durability durability;
  // Keys in the batch. 0 means a commit made only for its durability or for a wipe.
  std::size_t changes;
  bool clearAll;
};
struct SpyState {
  // Holds refused commits too, so its size counts attempts and not successes.
  std::vector<CommitRecord> commits;
  int failNext = 0;
  // What the backend holds after its last accepted commit.
  PrefMap stored;
};
// Keeps its record in a shared SpyState, because Prefs owns the backend. The test can still read
// the state after Shutdown.
class SpyBackend final : public PrefsBackend {
 public:
  // s_ is declared before memory_ and so is initialised first. With the members swapped,
  // s_->stored would be read through a pointer not yet set.
  explicit SpyBackend(std::shared_ptr<SpyState> s) : s_(std::move(s)), memory_(s_->stored) {}
  std::string_view Name() const override { return "spy"; }
  bool Load(PrefMap& out) override { return memory_.Load(out); }
  bool Commit(const PrefsBatch& batch, Durability d) override {
    s_->commits.push_back({d, batch.changes.size(), batch.clearAll});
    // A refusal returns before memory_ and stored are touched, as if nothing had reached the disk.
    if (s_->failNext > 0) {
      --s_->failNext;
      return false;
    }
    memory_.Commit(batch, d);
    s_->stored = memory_.Stored();
    return true;
  }

 private:
  std::shared_ptr<SpyState> s_;
  MemoryPrefsBackend memory_;
};

class PrefsTest : public ::testing::Test {
 protected:
  // Runs before dir_ is destroyed, so the store is closed while its directory still exists.
  void TearDown() override { Prefs::Shutdown(); }
  void OpenStore() { ASSERT_EQ(Prefs::Open(dir_.path()), PrefsStatus::Opened); }
  // Shutdown commits what is pending. OpenStore then insists on Opened, so each reopen also checks
  // that no repair was needed.
  void Reopen() {
    Prefs::Shutdown();
    OpenStore();
  }
  std::shared_ptr<SpyState> UseSpy() {
    auto spy = std::make_shared<SpyState>();
    Prefs::UseBackend(std::make_unique<SpyBackend>(spy));
    return spy;
  }
  TempDir dir_;
};

// The in-session rules hold for the real store and the test store alike.
class PrefsBackendTest : public PrefsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "sqlite") {
      OpenStore();
    } else {
      Prefs::UseMemory();
    }
    // Open can fall back to memory, so this makes sure the run tests the backend it is named
    // after.
    ASSERT_EQ(Prefs::BackendName(), GetParam());
  }
};
// Runs each TEST_P of PrefsBackendTest twice, once per backend name.
INSTANTIATE_TEST_SUITE_P(Backends, PrefsBackendTest, ::testing::Values("memory", "sqlite"));

TEST_P(PrefsBackendTest, MissingKeysAndTypeMismatchGiveTheCallersDefault) {
  EXPECT_EQ(Prefs::GetInt("nothing", 7), 7);
  EXPECT_EQ(Prefs::GetFloat("nothing", 2.5f), 2.5f);
  EXPECT_EQ(Prefs::GetString("nothing", "def"), "def");

  Prefs::SetInt("i", 5);
  Prefs::SetFloat("f", 1.25f);
  Prefs::SetString("s", "text");
  // Numbers are not converted between types: the int 5 read as a float gives the default -1, not
  // 5.
  EXPECT_EQ(Prefs::GetFloat("i", -1.f), -1.f);
  EXPECT_EQ(Prefs::GetString("i", "d"), "d");
  EXPECT_EQ(Prefs::GetInt("f", -1), -1);
  EXPECT_EQ(Prefs::GetString("f", "d"), "d");
  EXPECT_EQ(Prefs::GetInt("s", -1), -1);
  EXPECT_EQ(Prefs::GetFloat("s", -1.f), -1.f);
  EXPECT_EQ(Prefs::GetInt("i", -1), 5);

  // A write with another type replaces the type too.
  Prefs::SetString("i", "now text");
  EXPECT_EQ(Prefs::GetInt("i", -1), -1);
  EXPECT_EQ(Prefs::GetString("i"), "now text");
}

TEST_P(PrefsBackendTest, DeleteKeyHasKeyAndDeleteAll) {
  EXPECT_FALSE(Prefs::HasKey("a"));
  Prefs::SetInt("a", 1);
  Prefs::SetString("b", "");
  EXPECT_TRUE(Prefs::HasKey("a"));
  EXPECT_TRUE(Prefs::HasKey("b")) << "an empty string is still a stored key";
  Prefs::DeleteKey("a");
  Prefs::DeleteKey("never there");
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_EQ(Prefs::GetInt("a", 9), 9);
  Prefs::SetFloat("c", 3.f);
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_FALSE(Prefs::HasKey("c"));
  Prefs::SetInt("after", 2);
  EXPECT_EQ(Prefs::GetInt("after"), 2);
}

TEST_F(PrefsTest, DeletionsAndDeleteAllSurviveReopen) {
  OpenStore();
  for (int i = 0; i < 10; ++i) Prefs::SetInt("k" + std::to_string(i), i);
  ASSERT_TRUE(Prefs::Save());
  // Not saved here; the Shutdown inside Reopen has to commit the deletion.
  Prefs::DeleteKey("k3");
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("k3"));
  EXPECT_EQ(Prefs::GetInt("k4"), 4);

  Prefs::DeleteAll();
  Prefs::SetInt("kept", 1);  // after the wipe: must not be wiped with it
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  EXPECT_EQ(Prefs::GetInt("kept"), 1);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(Prefs::HasKey("k" + std::to_string(i))) << i;
}

TEST_F(PrefsTest, ACopyOfTheValuesPutsTheStoreBackAsItWasAndIsCommitted) {
  OpenStore();
  Prefs::SetInt("level", 3);
  Prefs::SetFloat("exit", 1.5f);
  Prefs::SetString("wish", "{}");
  // A copy and not a reference, so the writes below cannot change it.
  const PrefMap saved = Prefs::Values();
  // The three ways to drift from the copy: a changed value, a deleted key and an added key.
  Prefs::SetInt("level", 4);
  Prefs::DeleteKey("exit");
  Prefs::SetInt("coins", 300);
  Prefs::ReplaceAll(saved);
  EXPECT_EQ(Prefs::GetInt("level"), 3);
  EXPECT_EQ(Prefs::GetFloat("exit"), 1.5f);
  EXPECT_EQ(Prefs::GetString("wish"), "{}");
  EXPECT_FALSE(Prefs::HasKey("coins")) << "a key written after the copy goes";
  ASSERT_TRUE(Prefs::Save());
  Reopen();
  // Comparing whole maps after a reopen also catches a leftover key or a changed type on disk.
  EXPECT_EQ(Prefs::Values(), saved);
}

TEST_F(PrefsTest, ValuesSurviveCloseAndReopenBitForBit) {
  const std::vector<int> ints = {0, 1, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  const std::vector<float> floats = {0.f,
                                     -0.f,
                                     0.1f,
                                     1e-45f /* smallest denormal */,
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::lowest(),
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     std::bit_cast<float>(0x7fc01234u) /* NaN with a payload */,
                                     1.7e9f /* a timestamp: 128 s resolution */};
  std::string bytes;
  // Every byte value once, including NUL and bytes that are not valid UTF-8.
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  std::string bigJson = "[";
  // Gives 588,893 bytes: 488,890 digits, 100,000 commas and three closing or opening characters,
  // so the value spans many database pages.
  for (int i = 0; i < 100000; ++i) bigJson += std::to_string(i) + ",";
  bigJson += "0]";
  // The explicit length 3 keeps the bytes after the NUL; built from the literal alone, the string
  // would end at "a".
  const std::vector<std::string> strings = {"",      std::string("a\0b", 3), "\xff\xfe invalid utf-8 \xc3", bytes,
                                            bigJson, "汉字 and ünïcode"};

  OpenStore();
  for (std::size_t i = 0; i < ints.size(); ++i) Prefs::SetInt("int" + std::to_string(i), ints[i]);
  for (std::size_t i = 0; i < floats.size(); ++i) Prefs::SetFloat("float" + std::to_string(i), floats[i]);
  for (std::size_t i = 0; i < strings.size(); ++i) Prefs::SetString("str" + std::to_string(i), strings[i]);
  // Keys are data, never SQL.
  const std::string nasty = "x'); DROP TABLE prefs; --";
  Prefs::SetInt(nasty, 42);
  Prefs::SetInt(std::string("nul\0key", 7), 43);
  Prefs::SetInt("OpenWishPlayer_1_2", 1);
  Reopen();  // Shutdown commits; no Save needed

  // The default 12345 is not among the stored values, so a missing key cannot pass as a match.
  for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(Prefs::GetInt("int" + std::to_string(i), 12345), ints[i]);
  for (std::size_t i = 0; i < floats.size(); ++i) {
    // Compared as bits, because a NaN never equals itself and -0 equals 0 as floats.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Prefs::GetFloat("float" + std::to_string(i), 12345.f)),
              std::bit_cast<std::uint32_t>(floats[i]))
        << "float " << i;
  }
  for (std::size_t i = 0; i < strings.size(); ++i) {
    // The first string is empty, so an empty default would hide its loss.
    EXPECT_EQ(Prefs::GetString("str" + std::to_string(i), "<missing>"), strings[i]) << "string " << i;
  }
  EXPECT_EQ(Prefs::GetInt(nasty), 42);
  EXPECT_EQ(Prefs::GetInt(std::string("nul\0key", 7)), 43);
  // A key cut at its NUL byte would have been stored as "nul".
  EXPECT_FALSE(Prefs::HasKey("nul"));
  EXPECT_EQ(Prefs::GetInt("OpenWishPlayer_1_2"), 1);
  EXPECT_EQ(Prefs::GetInt("OpenWishPlayer_1_3", -1), -1);
}

// Many small commits, as play makes them: the store keeps its checks in step with every one, so
// it reopens clean (no repair) with exactly the values of the session.
TEST_F(PrefsTest, ASessionOfSmallCommitsReopensCleanWithEveryValue) {
  OpenStore();
  PrefMap model;
  // Odd numbers give short keys and even ones long keys, such as "short1" and
  // "a_rather_long_key_name_4".
  const auto key = [](int i) { return i % 2 ? "short" + std::to_string(i) : "a_rather_long_key_name_" + std::to_string(i); };
  for (int round = 0; round < 60; ++round) {
    // 7 and 11 share no factor, so k visits all of 0 to 10 in scattered order: 0, 7, 3, 10, 6, 2
    // and so on.
    const int k = (round * 7) % 11;
    Prefs::SetInt(key(k), round);
    model[key(k)] = std::int32_t{round};
    // These keys use the numbers 20 to 30, so they never replace an int key. Round 0 stores an
    // empty string.
    if (round % 3 == 0) {
      Prefs::SetString(key(k + 20), std::string(static_cast<std::size_t>(round), 'x'));
      model[key(k + 20)] = std::string(static_cast<std::size_t>(round), 'x');
    }
    if (round % 5 == 0) {  // a stored key goes
      // In round 10, k is 4 and key(7), written in round 1, goes. In round 0, key(3) does not
      // exist yet and both deletes do nothing.
      Prefs::DeleteKey(key((k + 3) % 11));
      model.erase(key((k + 3) % 11));
    }
    if (round % 4 == 0) {  // a key written and deleted within one commit never reaches the store
      Prefs::SetFloat("passing", 1.f);
      Prefs::DeleteKey("passing");
    }
    // Round 40 also deletes a key and writes "passing", so one batch mixes earlier changes, a wipe
    // and a write made after the wipe.
    if (round == 40) {
      Prefs::DeleteAll();
      model.clear();
      Prefs::SetInt("after_wipe", 1);
      model["after_wipe"] = std::int32_t{1};
    }
    // Rounds 9, 19 and so on up to 59 use Save and the others CommitNow, so both kinds of commit
    // take turns on the same store.
    ASSERT_TRUE(round % 10 == 9 ? Prefs::Save() : Prefs::CommitNow()) << round;
  }
  Prefs::Shutdown();
  ASSERT_EQ(Prefs::Open(dir_.path()), PrefsStatus::Opened) << "the checks must match the rows";
  EXPECT_EQ(Prefs::Values(), model);
}

// A batch reuses the entries of committed ones: a reused entry takes its new key and value whole.
TEST(PrefsBatchTest, EntriesReusedAfterClearHoldOnlyTheNewChanges) {
  PrefsBatch batch;
  batch.Set("a_key_longer_than_the_short_string_buffer", PrefValue(std::string("old")));
  batch.Set("b", PrefValue(std::int32_t{1}));
  // An empty optional stands for a deletion. It replaces the pending value, so "b" still counts as
  // one change.
  batch.Set("b", std::nullopt);  // the latest change of a key wins
  EXPECT_EQ(batch.changes.size(), 2u);
  EXPECT_FALSE(batch.changes.at("b").has_value());
  // Set by hand so that the check after Clear shows the flag is reset along with the changes.
  batch.clearAll = true;
  batch.Clear();
  EXPECT_TRUE(batch.Empty());

  batch.Set("c", PrefValue(2.5f));
  // One new key is longer and two are shorter than the old long key, so leftovers of an old key
  // would show either way.
  batch.Set("a much longer key than any before it, so its entry grows", PrefValue(std::int32_t{7}));
  batch.Set("d", PrefValue(std::string("new")));
  ASSERT_EQ(batch.changes.size(), 3u);
  EXPECT_FALSE(batch.clearAll);
  EXPECT_EQ(batch.changes.at("c"), std::optional<PrefValue>(2.5f));
  EXPECT_EQ(batch.changes.at("a much longer key than any before it, so its entry grows"),
            std::optional<PrefValue>(std::int32_t{7}));
  EXPECT_EQ(batch.changes.at("d"), std::optional<PrefValue>(std::string("new")));
  EXPECT_FALSE(batch.changes.contains("b"));
  EXPECT_FALSE(batch.changes.contains("a_key_longer_than_the_short_string_buffer"));
}

TEST_F(PrefsTest, TypesAreStoredWithTheValues) {
  OpenStore();
  Prefs::SetInt("k", 3);
  ASSERT_TRUE(Prefs::Save());
  // 3 and 3.f are equal as numbers, so only the stored type can tell whether the second write
  // replaced the first.
  Prefs::SetFloat("k", 3.f);
  Reopen();
  EXPECT_EQ(Prefs::GetInt("k", -1), -1);
  EXPECT_EQ(Prefs::GetFloat("k", -1.f), 3.f);
}

TEST_F(PrefsTest, SaveIsVisibleToAnotherConnectionAtOnce) {
  OpenStore();
  RawDb other(dir_ / kPrefsStoreFileName);
  ASSERT_TRUE(other.ok());
  Prefs::SetInt("coinsAmount", 250);
  // The count succeeds with 0, so the table already exists and only the row is absent.
  EXPECT_EQ(other.Text("SELECT count(*) FROM prefs"), "0") << "unsaved writes stay in memory";
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(other.Text("SELECT value FROM prefs WHERE key = 'coinsAmount'"), "250");
  EXPECT_EQ(other.Text("PRAGMA journal_mode"), "wal");
}

TEST_F(PrefsTest, TickCommitsUnsavedWritesAfterTwoRealSeconds) {
  OpenStore();
  RawDb other(dir_ / kPrefsStoreFileName);
  ASSERT_TRUE(other.ok());
  // Had this idle time counted, the first Tick after the write would already commit.
  Prefs::Tick(5.f);  // idle time before the write does not count
  Prefs::SetInt("RightButtonClicked", 1);
  Prefs::Tick(1.f);
  // 1 + 0.99 is 1.99 s, just short of the interval; the 0.01 further down completes it.
  Prefs::Tick(0.99f);
  EXPECT_EQ(other.Text("SELECT count(*) FROM prefs"), "0");
  EXPECT_TRUE(Prefs::HasUnsavedChanges());
  Prefs::Tick(0.01f);
  EXPECT_EQ(other.Text("SELECT value FROM prefs WHERE key = 'RightButtonClicked'"), "1");
  EXPECT_FALSE(Prefs::HasUnsavedChanges());
}

TEST_F(PrefsTest, PeriodicCommitsAreNormalAndExplicitSavesAreFull) {
  auto spy = UseSpy();
  Prefs::SetInt("a", 1);
  Prefs::Tick(2.f);
  ASSERT_EQ(spy->commits.size(), 1u);
  EXPECT_EQ(spy->commits[0].durability, Durability::Normal);
  EXPECT_EQ(spy->commits[0].changes, 1u);

  // Nothing new, but the Normal commit still has to be made durable.
  ASSERT_TRUE(Prefs::Save());
  ASSERT_EQ(spy->commits.size(), 2u);
  EXPECT_EQ(spy->commits[1].durability, Durability::Full);
  EXPECT_EQ(spy->commits[1].changes, 0u);

  // Nothing at all to do: no commit.
  ASSERT_TRUE(Prefs::Save());
  // Save made everything durable, so even five intervals of idle time give the backend no work.
  Prefs::Tick(10.f);
  EXPECT_EQ(spy->commits.size(), 2u);

  Prefs::SetInt("a", 1);  // the value already stored
  Prefs::Tick(10.f);
  EXPECT_EQ(spy->commits.size(), 2u);

  Prefs::SetInt("b", 2);
  Prefs::Shutdown();
  ASSERT_EQ(spy->commits.size(), 3u);
  // Only "b" is in the batch: rewriting "a" with its stored value left nothing pending.
  EXPECT_EQ(spy->commits[2].changes, 1u);
  EXPECT_EQ(std::get<std::int32_t>(spy->stored.at("b")), 2);
}

// A write in play is committed at once without the sync; the next Save still owes the sync.
TEST_F(PrefsTest, CommitNowCommitsAtOnceAndLeavesTheSyncToTheNextSave) {
  auto spy = UseSpy();
  Prefs::SetInt("KeysAmount", 2);
  ASSERT_TRUE(Prefs::CommitNow());
  ASSERT_EQ(spy->commits.size(), 1u);
  EXPECT_EQ(spy->commits[0].durability, Durability::Normal);
  EXPECT_FALSE(Prefs::HasUnsavedChanges());
  EXPECT_EQ(std::get<std::int32_t>(spy->stored.at("KeysAmount")), 2);

  // The sync is still owed at this point, but CommitNow does not pay it; only the Save below
  // brings a Full commit.
  ASSERT_TRUE(Prefs::CommitNow());  // nothing new: no commit
  EXPECT_EQ(spy->commits.size(), 1u);

  ASSERT_TRUE(Prefs::Save());
  ASSERT_EQ(spy->commits.size(), 2u);
  EXPECT_EQ(spy->commits[1].durability, Durability::Full);

  // failNext drops back to 0 with the refusal, so the second CommitNow goes through with the value
  // 3.
  spy->failNext = 1;  // a refused commit keeps the write for the next try
  Prefs::SetInt("KeysAmount", 3);
  EXPECT_FALSE(Prefs::CommitNow());
  EXPECT_TRUE(Prefs::HasUnsavedChanges());
  ASSERT_TRUE(Prefs::CommitNow());
  EXPECT_EQ(std::get<std::int32_t>(spy->stored.at("KeysAmount")), 3);
}

TEST_F(PrefsTest, NoUnsavedWriteWaitsLongerThanTheIntervalOverAnHourOfFrames) {
  auto spy = UseSpy();
  constexpr float kFrame = 1.f / 60.f;
  // A negative oldestUnsaved means no write is waiting; otherwise it is the time of the first
  // write since the last commit.
  double oldestUnsaved = -1.0, worstWait = 0.0, now = 0.0;
  // 60 * 60 * 60 = 216,000 frames of 1/60 s make 3600 s.
  for (int frame = 0; frame < 60 * 60 * 60; ++frame, now += kFrame) {
    if (frame % 7 == 0) {  // a counter bumped every few frames
      // The frame number differs each time, so no write is dropped as already stored.
      Prefs::SetInt("JumperClicked", frame);
      if (oldestUnsaved < 0.0) oldestUnsaved = now;
    }
    const std::size_t before = spy->commits.size();
    Prefs::Tick(kFrame);
    if (spy->commits.size() != before) {
      // Tick has moved the time to the end of this frame, hence the added kFrame.
      worstWait = std::max(worstWait, now + kFrame - oldestUnsaved);
      oldestUnsaved = -1.0;
    }
  }
  EXPECT_LE(worstWait, Prefs::kCommitInterval + 2 * kFrame);
  // About one commit per interval (plus the wait for the next write), not one per write.
  EXPECT_LE(spy->commits.size(), 3600 / Prefs::kCommitInterval);
  // With an interval of 2 s, 3600 / 2 allows at most 1800 commits. Up to 9 frames (0.15 s) of
  // waiting for the next write gives 3600 / 2.15, so at least 1674.
  EXPECT_GE(spy->commits.size(), 3600 / (Prefs::kCommitInterval + 9 * kFrame));
}

TEST_F(PrefsTest, AFailedCommitKeepsTheValuesAndIsRetried) {
  auto spy = UseSpy();
  // The first refusal meets the Save, the second the Tick.
  spy->failNext = 2;
  Prefs::SetString("UNLOCKED_CHARS", "[1,3]");
  EXPECT_FALSE(Prefs::Save());
  EXPECT_EQ(Prefs::GetString("UNLOCKED_CHARS"), "[1,3]");
  EXPECT_TRUE(Prefs::HasUnsavedChanges());
  Prefs::Tick(2.f);  // fails again
  EXPECT_EQ(spy->commits.size(), 2u);
  // Without this wait, a failing store would be tried again on each frame.
  Prefs::Tick(1.f);  // the retry waits a full interval
  EXPECT_EQ(spy->commits.size(), 2u);
  Prefs::Tick(1.f);
  EXPECT_EQ(spy->commits.size(), 3u);
  EXPECT_FALSE(Prefs::HasUnsavedChanges());
  EXPECT_EQ(std::get<std::string>(spy->stored.at("UNLOCKED_CHARS")), "[1,3]");
}

// A platform flushes its files on this event, so it must follow exactly the commits that landed.
TEST_F(PrefsTest, OnCommittedFollowsOnlyTheCommitsTheBackendTook) {
  auto spy = UseSpy();
  std::vector<Durability> seen;
  // seen is declared first and so outlives the subscription whose callback refers to it.
  auto sub = Prefs::OnCommitted.Subscribe([&seen](Durability d) { seen.push_back(d); });
  EXPECT_TRUE(Prefs::Save());  // nothing to commit
  EXPECT_TRUE(seen.empty());
  Prefs::SetInt("COINS", 5);
  spy->failNext = 1;
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(seen.empty());
  // The retry comes from Tick and is therefore Normal, although the refused Save had asked for
  // Full. The sync stays owed until the Save below.
  Prefs::Tick(2.f);
  ASSERT_EQ(seen, std::vector<Durability>{Durability::Normal});
  EXPECT_TRUE(Prefs::Save());  // makes the periodic commit durable
  EXPECT_EQ(seen, (std::vector<Durability>{Durability::Normal, Durability::Full}));
}

TEST_F(PrefsTest, UseBeforeOpenWorksInMemoryAndWarnsOnce) {
  Prefs::Shutdown();
  LogSpy log;
  Prefs::SetInt("early", 1);
  EXPECT_EQ(Prefs::GetInt("early"), 1);
  EXPECT_TRUE(Prefs::Save());
  // One warning for three calls: the write, the read and the Save.
  ASSERT_EQ(log.Of(LogType::Warning).size(), 1u);
  EXPECT_NE(log.Of(LogType::Warning)[0].find("without an open store"), std::string::npos);
}

// How a store can be damaged, and what the test writes to make it so.
struct Damage {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*apply)(const TempDir& dir);
};

void FillStore(const TempDir& dir) {
  ASSERT_EQ(Prefs::Open(dir.path()), PrefsStatus::Opened);
  // 3000 values of 40 bytes are 120,000 bytes before keys, well past the 8 pages (32,768 bytes)
  // that one of the damages needs.
  for (int i = 0; i < 3000; ++i) Prefs::SetString("key" + std::to_string(i), std::string(40, 'v'));
  Prefs::Shutdown();  // checkpoints: every page is in save.db
}

const Damage kDamages[] = {
    {"garbage over the whole file",
     [](const TempDir& dir) {
       std::string junk;
       // A fixed pattern (7, 138, 13, ...) makes each run damage the file in the same way.
       for (int i = 0; i < 8192; ++i) junk += static_cast<char>((i * 131 + 7) & 0xff);
       test::WriteFile(dir / "save.db", junk);
     }},
    {"garbage in the pages after a valid header",
     [](const TempDir& dir) {
       FillStore(dir);
       std::string bytes = test::ReadFile(dir / "save.db");
       ASSERT_GT(bytes.size(), 4096u * 8);
       // Starts at 4096 to leave the first page whole, so the file still looks like a database and
       // the damage has to be found further in.
       for (std::size_t i = 4096; i < 4096 * 8; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i & 0x3f));
       test::WriteFile(dir / "save.db", bytes);
     }},
    {"garbage with a -wal beside it",
     [](const TempDir& dir) {
       test::WriteFile(dir / "save.db", std::string(4096, '\x5a'));
       test::WriteFile(dir / "save.db-wal", std::string(1000, '\x33'));
     }},
};

TEST_F(PrefsTest, ADamagedStoreIsMovedAsideKeptAndReplaced) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    TempDir dir;
    damage.apply(dir);
    // Read before Open, which moves the file away.
    const std::string broken = test::ReadFile(dir / "save.db");
    const bool hadWal = std::filesystem::exists(dir / "save.db-wal");
    const std::string brokenWal = hadWal ? test::ReadFile(dir / "save.db-wal") : "";

    LogSpy log;
    ASSERT_EQ(Prefs::Open(dir.path()), PrefsStatus::Recovered);

    // The store first; its -shm/-wal (which SQLite may have created while checking) beside it.
    const auto aside = dir.Files("save.db.broken-");
    ASSERT_GE(aside.size(), 1u);
    const std::string& name = aside[0];
    // The expected name has 30 characters. A "-wal" or "-shm" file in first place would have 34
    // and fail here.
    ASSERT_EQ(name.size(), std::string("save.db.broken-YYYYMMDD-HHMMSS").size()) << name;
    for (std::size_t i = 1; i < aside.size(); ++i) {
      EXPECT_TRUE(aside[i] == name + "-wal" || aside[i] == name + "-shm") << aside[i];
    }
    EXPECT_EQ(test::ReadFile(dir / name), broken) << "the damaged file is kept as it was";
    if (hadWal) {
      EXPECT_EQ(test::ReadFile(dir / (name + "-wal")), brokenWal);
    }
    // A new -wal beside the fresh store is normal; only one with the old content is wrong. The
    // exists check comes first so that no absent file is read.
    EXPECT_FALSE(std::filesystem::exists(dir / "save.db-wal") && hadWal &&
                 test::ReadFile(dir / "save.db-wal") == brokenWal)
        << "the old -wal must not stay beside the fresh store";

    const auto errors = log.Of(LogType::Error);
    ASSERT_EQ(errors.size(), 1u) << "one clear line";
    const std::string& line = errors[0];
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(line.rfind("Prefs: save store " + (dir / "save.db").string() + " was damaged (", 0), 0u) << line;
    EXPECT_NE(line.find("; moved it aside to " + (dir / name).string() + " and started a fresh one"), std::string::npos)
        << line;

    // The fresh store is empty, works, and persists.
    EXPECT_FALSE(Prefs::HasKey("key1"));
    Prefs::SetInt("coinsAmount", 5);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Shutdown();
    ASSERT_EQ(Prefs::Open(dir.path()), PrefsStatus::Opened);
    EXPECT_EQ(Prefs::GetInt("coinsAmount"), 5);
    Prefs::Shutdown();
    // A whole later session, with a write and a reopen, must not touch the file kept aside.
    EXPECT_EQ(test::ReadFile(dir / name), broken);
  }
}

TEST_F(PrefsTest, AStoreLockedByAnotherProcessIsLeftUntouched) {
  OpenStore();
  Prefs::SetInt("coinsAmount", 77);
  Prefs::Shutdown();
  const std::string before = test::ReadFile(dir_ / "save.db");
  {
    RawDb holder(dir_ / "save.db");
    // In WAL mode BEGIN EXCLUSIVE alone still lets others read; the exclusive locking mode is what
    // keeps them out.
    ASSERT_TRUE(holder.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs;"));
    LogSpy log;
    // Locked is not damaged: Recovered here would mean that a good store in use elsewhere had been
    // moved aside.
    EXPECT_EQ(Prefs::Open(dir_.path()), PrefsStatus::Memory);
    EXPECT_TRUE(dir_.Files("save.db.broken-").empty());
    ASSERT_EQ(log.Of(LogType::Error).size(), 1u);
    EXPECT_NE(log.Of(LogType::Error)[0].find("nothing will be saved this session"), std::string::npos);
    Prefs::SetInt("coinsAmount", 1);  // goes to memory only
    // Closed while the lock is still held, so the 1 has no chance to reach the file.
    Prefs::Shutdown();
    holder.Exec("COMMIT");
  }
  EXPECT_EQ(test::ReadFile(dir_ / "save.db"), before);
  OpenStore();
  EXPECT_EQ(Prefs::GetInt("coinsAmount"), 77);
}

TEST_F(PrefsTest, NoUsableDirectoryFallsBackToMemoryWithAnError) {
  // No directory can be made below a regular file, whatever rights the user running the test has.
  test::WriteFile(dir_ / "a-file", "x");
  LogSpy log;
  EXPECT_EQ(Prefs::Open(dir_ / "a-file" / "sub"), PrefsStatus::Memory);
  EXPECT_EQ(Prefs::BackendName(), "memory");
  ASSERT_EQ(log.Of(LogType::Error).size(), 1u);
  EXPECT_NE(log.Of(LogType::Error)[0].find("cannot create the data directory"), std::string::npos);
  Prefs::SetInt("k", 1);
  EXPECT_EQ(Prefs::GetInt("k"), 1);
}

// Restores an environment variable on scope exit.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv runs, since getenv returns a pointer into the
    // environment that the change may invalidate.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // An empty old_ means the variable was not set, which is different from set to "", so it is
  // unset again.
  ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(PrefsTest, DefaultDataDirFollowsXdgAndCreatesTheFolder) {
  const std::string xdg = (dir_ / "xdg").string();
  const std::string home = (dir_ / "home").string();
  {
    EnvVar x("XDG_DATA_HOME", xdg.c_str());
    EnvVar h("HOME", home.c_str());
    EXPECT_EQ(DefaultDataDir(), dir_ / "xdg" / "bulkrun");
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "xdg" / "bulkrun"));
  }
  // An empty or relative XDG_DATA_HOME does not count, and the path is built from HOME instead.
  for (const char* ignored : {"", "relative/path"}) {
    EnvVar x("XDG_DATA_HOME", ignored);
    EnvVar h("HOME", home.c_str());
    EXPECT_EQ(DefaultDataDir(), dir_ / "home" / ".local" / "share" / "bulkrun") << ignored;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "home" / ".local" / "share" / "bulkrun"));
}

}  // namespace
}  // namespace engine
