// The preference store while something else has its file: another copy holding the lock of
// a damaged file, another program in the middle of a write, a file removed under it, a
// move aside cut short by a kill.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/prefs_test_support.h"
#include "platform/store/prefs_store.h"
#include "support/web_skip.h"

namespace kick {
namespace {

namespace fs = std::filesystem;
using test::moved_aside;
using test::random_bytes;
using test::read_file;
using test::stored;
using test::TempDir;
using test::write_file;

// "<file>.lock" held as another copy of the game holds it while it moves the file aside.
class LockHeld {
 public:
  explicit LockHeld(const std::string& file)
      : fd_(::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~LockHeld() { release(); }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Another program's connection in the middle of a write transaction.
class WriteHeld {
 public:
  explicit WriteHeld(const std::string& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_);
  }
  ~WriteHeld() { release(); }
  void release() {
    if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The test's count of moves aside begun: the store calls it each time it finds damage.
int damage_seen = 0;

TEST(PrefsStoreOthers, ADamagedFileWhoseLockIsHeldIsTriedAgainRarelyAndSaidOnce) {
  SKIP_ON_WEB("the browser's file layer has no locks");
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  write_file(path, random_bytes(8192, 11));
  damage_seen = 0;
  PrefsStore::set_damage_hook([] { ++damage_seen; });
  LockHeld other(path);
  LogCapture log;
  auto store = PrefsStore::open(path);
  for (int i = 0; i < 50; ++i) store->set_int("SetLevelScoreOfMyTeam0" + std::to_string(i % 8), i);
  // At the start and at the first save, then not again for a while: not at every save.
  EXPECT_LE(damage_seen, 2);
  EXPECT_EQ(log.count("cannot be moved aside"), 1) << log.lines().size();
  // The other copy is moving it: a moment's hold is not a stop to tell the user about.
  EXPECT_TRUE(store->saving());
  EXPECT_FALSE(store->stop_to_tell());
  EXPECT_EQ(store->get_int("SetLevelScoreOfMyTeam01", -1), 49);

  other.release();
  EXPECT_TRUE(store->retry_saving());
  PrefsStore::set_damage_hook(nullptr);
  EXPECT_EQ(moved_aside(dir.path(), "prefs.db.corrupt-").size(), 1u);
  EXPECT_EQ(stored(path, "SetLevelScoreOfMyTeam01"), "int:49");
  EXPECT_EQ(log.count("cannot be moved aside"), 1);
}

TEST(PrefsStoreOthers, AnotherProgramsWriteIsWaitedOutInMemory) {
  SKIP_ON_WEB("the browser build's SQLite has no second connection's locks");
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  PrefsStore::open(path)->set_int("UnlockLevels1", 2);
  LogCapture log;
  WriteHeld other(path);
  // Starting while it writes: what is saved is read, and saving waits for it to finish.
  auto store = PrefsStore::open(path);
  EXPECT_EQ(store->get_int("UnlockLevels1", 0), 2);
  store->set_int("UnlockLevels1", 3);
  store->set_string("TeamName", "Held");
  EXPECT_EQ(store->unsaved_changes(), 2u);
  EXPECT_EQ(store->get_int("UnlockLevels1", 0), 3);
  EXPECT_TRUE(store->saving());
  EXPECT_FALSE(store->stop_to_tell());
  EXPECT_FALSE(store->retry_saving());

  other.release();
  EXPECT_TRUE(store->retry_saving());
  EXPECT_EQ(stored(path, "UnlockLevels1"), "int:3");
  EXPECT_EQ(stored(path, "TeamName"), "string:Held");
  // Once it lets go, writes go straight through again; nothing reached stderr's kind.
  store->set_int("UnlockLevels1", 4);
  EXPECT_EQ(stored(path, "UnlockLevels1"), "int:4");
  EXPECT_EQ(log.count("not being saved"), 0);
}

TEST(PrefsStoreOthers, AFileRemovedWhileRunningGetsWhatComesAfter) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  auto store = PrefsStore::open(path);
  store->set_int("UnlockLevels1", 2);
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
  LogCapture log;
  store->set_int("SetLevelScoreOfMyTeam10", 3);
  EXPECT_EQ(stored(path, "SetLevelScoreOfMyTeam10"), "int:3");
  EXPECT_EQ(log.count("was removed or replaced"), 1);
}

// A kill between the renames of a move aside: the file's journal had gone to its new
// name, the file itself not yet.
TEST(PrefsStoreOthers, AMoveAsideCutShortIsFinishedWithTheJournalAndTheFileTogether) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  const std::string file = random_bytes(8192, 12), journal = random_bytes(4000, 13);
  write_file(path, file);
  write_file(dir.file("prefs.db.corrupt-20270101-000000-wal"), journal);
  write_file(path + ".moving", "prefs.db.corrupt-20270101-000000");
  LogCapture log;
  auto store = PrefsStore::open(path);
  EXPECT_TRUE(read_file(dir.file("prefs.db.corrupt-20270101-000000")) == file);
  EXPECT_TRUE(read_file(dir.file("prefs.db.corrupt-20270101-000000-wal")) == journal);
  EXPECT_FALSE(fs::exists(path + ".moving"));
  EXPECT_EQ(moved_aside(dir.path(), "prefs.db.corrupt-").size(), 1u);
  EXPECT_EQ(log.count("cut short"), 1);
  store->set_int("UnlockLevels1", 1);
  EXPECT_EQ(stored(path, "UnlockLevels1"), "int:1");

  // A note naming anything but a name beside the file is no move of ours.
  store.reset();
  write_file(path + ".moving", "../elsewhere");
  store = PrefsStore::open(path);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_FALSE(fs::exists(path + ".moving"));
  EXPECT_EQ(store->get_int("UnlockLevels1", 0), 1);
}

// Another store's journal copied in beside this one: it is not applied, and is kept aside.
TEST(PrefsStoreOthers, AJournalFromAnotherStoreIsNotApplied) {
  TempDir dir;
  const std::string mine = dir.file("prefs.db"), other = dir.file("other.db");
  PrefsStore::open(mine)->set_string("TeamName", "Mine");
  std::string journal;
  {
    // The other store's journal as a kill would leave it: a connection that keeps it open
    // and never folds it in outlives the store.
    auto store = PrefsStore::open(other);
    store->set_string("TeamName", "Theirs");
    sqlite3* keeper = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &keeper), SQLITE_OK);
    sqlite3_db_config(keeper, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(keeper, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr);
    store.reset();
    journal = read_file(other + "-wal");
    sqlite3_close(keeper);
  }
  ASSERT_FALSE(journal.empty());
  write_file(mine + "-wal", journal);

  LogCapture log;
  auto store = PrefsStore::open(mine);
  EXPECT_EQ(store->get_string("TeamName", ""), "Mine");
  EXPECT_EQ(log.count("another store's journal"), 1);
  bool kept = false;
  for (const auto& e : fs::directory_iterator(dir.path()))
    kept |= e.path().filename().string().rfind("prefs.db-wal.foreign-", 0) == 0 &&
            read_file(e.path().string()) == journal;
  EXPECT_TRUE(kept) << "the other store's journal is not kept aside as it was";
  store->set_int("UnlockLevels1", 2);
  EXPECT_EQ(stored(mine, "UnlockLevels1"), "int:2");
  EXPECT_EQ(stored(mine, "TeamName"), "string:Mine");
}

}  // namespace
}  // namespace kick
