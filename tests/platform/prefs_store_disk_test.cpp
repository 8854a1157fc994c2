// The preference store on a real small filesystem: full, read-only, and a FIFO where the
// file should be. Each test mounts a tmpfs of its own (root only; skipped otherwise).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/prefs_test_support.h"
#include "platform/small_disk.h"
#include "platform/store/prefs_store.h"

namespace kick {
namespace {

using test::SmallDisk;
using test::sqlite_cli;
using test::stored;

// How the last run left the file: closed, or killed with its journal not yet folded in.
enum class LeftBy { closing, a_kill };

// Writes the progress in a child process, so that the run can end without closing its store while
// the test itself carries on.
void make_progress(const std::string& path, LeftBy left_by) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    log::set_quiet(true);
    auto store = PrefsStore::open(path);
    {
      // The inner scope commits all four values together before the store is closed or abandoned.
      PrefsStore::Transaction progress(*store);
      store->set_int("UnlockLevels1", 3);
      store->set_string("TeamName", "Probe FC");
      store->set_int("SetLevelScoreOfMyTeam12", 2);
      store->set_int("SetLevelScoreOfOpponent12", 1);
    }
    // Closing folds the journal into the file; a kill leaves it beside it.
    if (left_by == LeftBy::closing) store.reset();
    // _exit runs no destructors, so in the a_kill case the store is never closed.
    _exit(0);
  }
  int status = 0;
  // Waiting here means the child is gone before the test opens the same file or changes the disk.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class PrefsStoreOnASmallDisk : public ::testing::TestWithParam<LeftBy> {};

// A separate suite name is needed because googletest does not let a plain TEST share a suite with
// the TEST_P fixture.
TEST(PrefsStoreOnASmallDiskAlone, WhatADiskFullHoldsBackIsSavedOnceThereIsRoom) {
  SmallDisk disk("1m");
  SKIP_WITHOUT(disk);
  const std::string path = disk.path("data/prefs.db");
  LogCapture log;
  auto store = PrefsStore::open(path);
  store->set_int("kept", 1);
  disk.fill();
  // Each round overwrites the same two scores and adds a new note of 2000 bytes, about 60,000
  // bytes in all, so the last values are 30 and note30.
  for (int match = 1; match <= 30; ++match) {
    PrefsStore::Transaction result(*store);
    store->set_int("SetLevelScoreOfMyTeam00", match);
    store->set_string("note" + std::to_string(match), std::string(2000, 'n'));
    store->set_int("SetLevelScoreOfOpponent00", match);
  }
  EXPECT_FALSE(store->saving());
  EXPECT_EQ(store->saving_stops(), 1);
  EXPECT_EQ(log.count("saving to"), 1) << "one line for the whole run of failures";
  // Reads must give the newest value even while nothing reaches the disk.
  EXPECT_EQ(store->get_int("SetLevelScoreOfMyTeam00", 0), 30);

  disk.unfill();
  store->set_int("after", 1);  // the next commit takes everything held back with it
  EXPECT_TRUE(store->saving());
  EXPECT_EQ(store->unsaved_changes(), 0u);
  EXPECT_EQ(stored(path, "SetLevelScoreOfMyTeam00"), "int:30");
  EXPECT_EQ(stored(path, "SetLevelScoreOfOpponent00"), "int:30");
  EXPECT_EQ(stored(path, "note30"), "string:" + std::string(2000, 'n'));
  EXPECT_EQ(sqlite_cli(path, "PRAGMA integrity_check"), "ok");

  // And again: a second fill is a second run of failures, told once more.
  disk.fill();
  {
    // These values come to 200,000 bytes, well beyond the first run's 60,000, so space already
    // freed inside the journal cannot take them all.
    PrefsStore::Transaction more_than_the_journal_frees(*store);
    for (int i = 0; i < 100; ++i)
      store->set_string("more" + std::to_string(i), std::string(2000, 'm'));
    // This shares the transaction with the large values, so finding 2 on disk later shows that the
    // held-back batch arrived, small change included.
    store->set_int("kept", 2);
  }
  // The count is cumulative: one stop from the first fill and one from this one.
  EXPECT_EQ(store->saving_stops(), 2);
  disk.unfill();
  // No new change is made this time; the retry alone has to write what was held back.
  EXPECT_TRUE(store->retry_saving());
  EXPECT_EQ(stored(path, "kept"), "int:2");
}

TEST_P(PrefsStoreOnASmallDisk, AFullDiskAtStartStillReadsTheProgress) {
  SmallDisk disk("1m");
  SKIP_WITHOUT(disk);
  const std::string path = disk.path("prefs.db");
  make_progress(path, GetParam());
  // Filling comes after make_progress, which needs room to write. In the killed case the store
  // must then open a file with a leftover journal and no free space.
  disk.fill();
  {
    auto store = PrefsStore::open(path);
    EXPECT_EQ(store->get_int("UnlockLevels1", 0), 3);
    EXPECT_EQ(store->get_string("TeamName", ""), "Probe FC");
    EXPECT_EQ(store->get_int("SetLevelScoreOfOpponent12", 0), 1);
    store->set_int("UnlockLevels1", 4);
    EXPECT_EQ(store->get_int("UnlockLevels1", 0), 4);
    // Space returns while the store is still open, so the same object has to recover without being
    // reopened.
    disk.unfill();
    EXPECT_TRUE(store->retry_saving());
  }
  EXPECT_EQ(stored(path, "UnlockLevels1"), "int:4");
  EXPECT_EQ(stored(path, "TeamName"), "string:Probe FC");
  EXPECT_EQ(sqlite_cli(path, "PRAGMA integrity_check"), "ok");
}

TEST_P(PrefsStoreOnASmallDisk, AReadOnlyDiskIsReadAndSavedToOnceWritable) {
  SmallDisk disk("1m");
  SKIP_WITHOUT(disk);
  const std::string path = disk.path("prefs.db");
  make_progress(path, GetParam());
  ASSERT_TRUE(disk.set_read_only(true));
  // Capturing starts before the open, since the one expected line is logged there.
  LogCapture log;
  auto store = PrefsStore::open(path);
  EXPECT_EQ(store->get_int("UnlockLevels1", 0), 3);
  EXPECT_EQ(store->get_string("TeamName", ""), "Probe FC");
  EXPECT_FALSE(store->saving());
  EXPECT_FALSE(store->persistent());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("can be read but not written"), std::string::npos)
      << log.lines()[0];
  store->set_int("UnlockLevels1", 4);
  EXPECT_EQ(store->get_int("UnlockLevels1", 0), 4);
  EXPECT_EQ(store->unsaved_changes(), 1u);
  // The failed write adds no second line; the message at opening already covers it.
  EXPECT_EQ(log.lines().size(), 1u);

  ASSERT_TRUE(disk.set_read_only(false));
  EXPECT_TRUE(store->retry_saving());
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(stored(path, "UnlockLevels1"), "int:4");
  // A value from the earlier run, untouched here, must survive the switch to writing.
  EXPECT_EQ(stored(path, "SetLevelScoreOfMyTeam12"), "int:2");
}

// Runs each TEST_P above twice, once per way of ending the last run, with the suffix Closed or
// Killed in the test name.
INSTANTIATE_TEST_SUITE_P(LastRun, PrefsStoreOnASmallDisk,
                         ::testing::Values(LeftBy::closing, LeftBy::a_kill), [](const auto& info) {
                           return std::string(info.param == LeftBy::closing ? "Closed" : "Killed");
                         });

TEST(PrefsStoreOnASmallDiskAlone, AFifoWhereTheFileShouldBeIsNotWaitedOn) {
  SmallDisk disk("1m");
  SKIP_WITHOUT(disk);
  const std::string path = disk.path("prefs.db");
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  // Opening a FIFO can block until the other end is opened, so the attempt is made in a child that
  // can be ended without hanging the whole test run.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The signal's default action kills the process, which makes WIFEXITED false in the parent.
    alarm(10);  // a hang ends the child with SIGALRM
    log::set_quiet(true);
    LogCapture log;
    auto store = PrefsStore::open(path);
    store->set_int("a", 1);
    // Exit code 0 needs all three: the value is readable from memory, the store reports it is not
    // saving, and exactly one line was logged.
    _exit(store->get_int("a", 0) == 1 && !store->saving() && log.lines().size() == 1 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "hung, or died: " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  struct stat st {};
  // lstat inspects the path without opening it, so this check cannot block on the FIFO either.
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
}

}  // namespace
}  // namespace kick
