// Damage to a store that SQLite itself would not notice: a changed value, a lost row, a
// write-ahead log that was dropped. Each is found at the next start, and what still reads is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "tests/engine/prefs/prefs_test_support.h"

namespace engine {
namespace {

using test::LogSpy;
using test::RawDb;
using test::TempDir;
namespace fs = std::filesystem;

class PrefsRepairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Trace::CaptureToMemory(true);
    Trace::ClearCaptured();
  }
  void TearDown() override {
    Prefs::Shutdown();
    Trace::CaptureToMemory(false);
  }

  // A store of a dozen values across the three types, committed and closed.
  void Fill() { Fill(dir_); }
  static void Fill(const TempDir& dir) {
    ASSERT_EQ(Prefs::Open(dir.path()), PrefsStatus::Opened);
    for (int i = 0; i < 10; ++i) Prefs::SetInt("n" + std::to_string(i), 100 + i);
    Prefs::SetString("CURRENT_PLAYER_LEVEL", "level-twelve");
    Prefs::SetFloat("volume", 0.75f);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Shutdown();
  }

  // The last save_repair line of the trace, or null.
  nlohmann::json Repair() const {
    nlohmann::json found;
    for (const auto& line : Trace::Captured()) {
      if (line["event"] == "save_repair") found = line;
    }
    return found;
  }

  TempDir dir_;
};

struct Tamper {
  const char* name;
  const char* sql;  // run on the closed store by another connection
  const char* cause;
  int kept;
  int lost;
  const char* gone;  // a key that must not come back, or ""
};

// Writes made by something other than the game: SQLite's own checks pass on every one of them.
const Tamper kTampers[] = {
    {"a changed value", "UPDATE prefs SET value = 999999 WHERE key = 'n3'", "checksum", 11, 1, "n3"},
    {"a lost key", "DELETE FROM prefs WHERE key = 'n7'", "checksum", 11, 1, "n7"},
    {"two lost keys", "DELETE FROM prefs WHERE key IN ('n1', 'n2')", "checksum", 10, 2, "n1"},
    {"a row swapped for another with a made-up sum",
     "UPDATE prefs SET key = 'n99', sum = 12345 WHERE key = 'n0'", "checksum", 11, 1, "n99"},
    {"a value with one flipped bit (105 to 41), mended", "UPDATE prefs SET value = 41 WHERE key = 'n5'", "checksum", 12, 0,
     ""},
    {"a key name with one flipped bit, mended",
     "UPDATE prefs SET key = 'CURRENT_PLAYER_LEVEM' WHERE key = 'CURRENT_PLAYER_LEVEL'", "checksum", 12, 0,
     "CURRENT_PLAYER_LEVEM"},
};

TEST_F(PrefsRepairTest, TamperedRowsAreFoundAndTheRestIsKept) {
  for (const Tamper& t : kTampers) {
    SCOPED_TRACE(t.name);
    TempDir dir;
    Fill(dir);
    {
      RawDb raw(dir / "save.db");
      ASSERT_TRUE(raw.Exec(t.sql));
      EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok") << "SQLite alone would not notice";
    }
    Trace::ClearCaptured();
    LogSpy log;
    ASSERT_EQ(Prefs::Open(dir.path()), PrefsStatus::Recovered);
    const auto repair = Repair();
    ASSERT_FALSE(repair.is_null());
    EXPECT_EQ(repair["cause"], t.cause);
    EXPECT_EQ(repair["kept"], t.kept);
    EXPECT_EQ(repair["lost"], t.lost);
    ASSERT_EQ(log.Of(LogType::Error).size(), 1u);
    EXPECT_NE(log.Of(LogType::Error)[0].find("progress was restored"), std::string::npos) << log.Of(LogType::Error)[0];
    EXPECT_FALSE(dir.Files("save.db.broken-").empty()) << "the damaged file is kept aside";
    EXPECT_FALSE(Prefs::TakeNotice().empty());

    // What was kept is exactly what was written; a mended row comes back as written.
    for (int i = 0; i < 10; ++i) {
      const std::string key = "n" + std::to_string(i);
      if (Prefs::HasKey(key)) {
        EXPECT_EQ(Prefs::GetInt(key), 100 + i) << key;
      }
    }
    EXPECT_EQ(Prefs::GetString("CURRENT_PLAYER_LEVEL"), "level-twelve");
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.75f);
    if (*t.gone) {
      EXPECT_FALSE(Prefs::HasKey(t.gone));
    }

    // The fresh store is sound: the next start is clean.
    Prefs::Shutdown();
    Trace::ClearCaptured();
    ASSERT_EQ(Prefs::Open(dir.path()), PrefsStatus::Opened);
    EXPECT_TRUE(Repair().is_null());
    EXPECT_EQ(Prefs::GetString("CURRENT_PLAYER_LEVEL"), "level-twelve");
    Prefs::Shutdown();
  }
}

TEST_F(PrefsRepairTest, ADroppedWriteAheadLogIsFoundAndTheGameGoesOnFromTheSaveBefore) {
  Fill();  // closed: everything is in save.db
  ASSERT_EQ(Prefs::Open(dir_.path()), PrefsStatus::Opened);
  const std::string before = test::ReadFile(dir_ / "save.db");
  Prefs::SetInt("coinsAmount", 500);
  Prefs::SetInt("n0", 1);
  ASSERT_TRUE(Prefs::Save());
  ASSERT_TRUE(fs::exists(dir_ / "save.db-wal"));
  // As if the process died and the log of the last commit never reached the disk.
  const std::string stamp = test::ReadFile(dir_ / "save.db.stamp");
  Prefs::Shutdown();
  test::WriteFile(dir_ / "save.db", before);
  fs::remove(dir_ / "save.db-wal");
  fs::remove(dir_ / "save.db-shm");
  test::WriteFile(dir_ / "save.db.stamp", stamp);

  Trace::ClearCaptured();
  LogSpy log;
  ASSERT_EQ(Prefs::Open(dir_.path()), PrefsStatus::Opened);
  const auto repair = Repair();
  ASSERT_FALSE(repair.is_null());
  EXPECT_EQ(repair["cause"], "wal");
  EXPECT_EQ(repair["kept"], 12);
  EXPECT_EQ(repair["lost"], 1) << "one commit";
  ASSERT_EQ(log.Of(LogType::Error).size(), 1u);
  EXPECT_NE(log.Of(LogType::Error)[0].find("did not survive"), std::string::npos);
  EXPECT_FALSE(Prefs::HasKey("coinsAmount"));
  EXPECT_EQ(Prefs::GetInt("n0"), 100);
  Prefs::Shutdown();

  // Said once: the next start is clean.
  Trace::ClearCaptured();
  ASSERT_EQ(Prefs::Open(dir_.path()), PrefsStatus::Opened);
  EXPECT_TRUE(Repair().is_null());
}

TEST_F(PrefsRepairTest, CommitsThatSurviveAKillAreNotMistakenForALostLog) {
  // The stamp is written after the commit: a kill between the two leaves it behind the store.
  Fill();
  const std::string oldStamp = test::ReadFile(dir_ / "save.db.stamp");
  ASSERT_EQ(Prefs::Open(dir_.path()), PrefsStatus::Opened);
  Prefs::SetInt("coinsAmount", 7);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Shutdown();
  test::WriteFile(dir_ / "save.db.stamp", oldStamp);
  for (const char* stampState : {"behind", "missing", "torn"}) {
    SCOPED_TRACE(stampState);
    if (std::string(stampState) == "missing") fs::remove(dir_ / "save.db.stamp");
    if (std::string(stampState) == "torn") test::WriteFile(dir_ / "save.db.stamp", oldStamp.substr(0, 25));
    Trace::ClearCaptured();
    ASSERT_EQ(Prefs::Open(dir_.path()), PrefsStatus::Opened);
    EXPECT_TRUE(Repair().is_null());
    EXPECT_EQ(Prefs::GetInt("coinsAmount"), 7);
    Prefs::Shutdown();
  }
}

TEST_F(PrefsRepairTest, AStoreFromBeforeTheChecksLoadsCleanAndIsSealed) {
  {
    RawDb raw(dir_ / "save.db");
    ASSERT_FALSE(raw.ok()) << "no file yet";
  }
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "save.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL;"
                           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                           "WITHOUT ROWID;"
                           "INSERT INTO prefs VALUES ('coinsAmount', 1, 250), ('name', 3, x'414243');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  LogSpy log;
  ASSERT_EQ(Prefs::Open(dir_.path()), PrefsStatus::Opened);
  EXPECT_TRUE(log.Of(LogType::Error).empty());
  EXPECT_TRUE(Repair().is_null());
  EXPECT_EQ(Prefs::GetInt("coinsAmount"), 250);
  EXPECT_EQ(Prefs::GetString("name"), "ABC");
  Prefs::Shutdown();

  // Sealed on that first open: tampering is caught from now on.
  {
    RawDb raw(dir_ / "save.db");
    ASSERT_TRUE(raw.Exec("UPDATE prefs SET value = 99999 WHERE key = 'coinsAmount'"));
  }
  EXPECT_EQ(Prefs::Open(dir_.path()), PrefsStatus::Recovered);
  EXPECT_FALSE(Prefs::HasKey("coinsAmount"));
  EXPECT_EQ(Prefs::GetString("name"), "ABC");
}

TEST_F(PrefsRepairTest, ReadableRowsOfACorruptFileAreSalvaged) {
  // Enough rows for several leaf pages, so damage to one page leaves the others readable.
  ASSERT_EQ(Prefs::Open(dir_.path()), PrefsStatus::Opened);
  for (int i = 0; i < 400; ++i) Prefs::SetString("key" + std::to_string(1000 + i), std::string(60, 'a' + i % 26));
  ASSERT_TRUE(Prefs::Save());
  Prefs::Shutdown();
  std::string bytes = test::ReadFile(dir_ / "save.db");
  const std::size_t pages = bytes.size() / 4096;
  ASSERT_GT(pages, 6u);
  // Garbage over one leaf in the middle of the table.
  const std::size_t page = pages / 2;
  for (std::size_t i = page * 4096 + 100; i < page * 4096 + 4000; ++i) bytes[i] = static_cast<char>(i * 37);
  test::WriteFile(dir_ / "save.db", bytes);

  LogSpy log;
  ASSERT_EQ(Prefs::Open(dir_.path()), PrefsStatus::Recovered);
  const auto repair = Repair();
  ASSERT_FALSE(repair.is_null());
  EXPECT_EQ(repair["cause"], "integrity");
  const int kept = repair["kept"].get<int>();
  EXPECT_GT(kept, 200) << "most rows are on pages that still read";
  EXPECT_LT(kept, 400);
  EXPECT_EQ(kept + repair["lost"].get<int>(), 400);
  int present = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string key = "key" + std::to_string(1000 + i);
    if (!Prefs::HasKey(key)) continue;
    ++present;
    EXPECT_EQ(Prefs::GetString(key), std::string(60, 'a' + i % 26)) << key;
  }
  EXPECT_EQ(present, kept);
}

}  // namespace
}  // namespace engine
