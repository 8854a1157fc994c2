/*
 * Tests the preference store against real files in temporary directories. Most tests open a store,
 * write through it, then check the result twice: through the store's own getters and through a
 * separate SQLite read of the file, which sees committed data only. Crash and full-disk tests fork
 * a child that does the writing, while the parent judges the file once the child is gone. Damage
 * tests prepare a bad file, open it, and look at what was moved aside and what was logged. The
 * damage hook is shared by all stores in the process, so a test that sets it must clear it again.
 */
#include "platform/store/prefs_store.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs_test_support.h"
#include "support/web_skip.h"

namespace kick {
namespace {

namespace fs = std::filesystem;
using test::moved_aside;
using test::random_bytes;
using test::read_file;
using test::sql_quote;
using test::sqlite_cli;
using test::stored;
using test::TempDir;
using test::write_file;

// Upper-case digits, because the result is compared as text with what SQLite's hex() returns.
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: as a signed char, byte 0xC3 would be negative and its shift would
  // index before the table. Here it gives 12 and 3, so "C3".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Writes awkward keys and values, checks the rows from outside while the store is open, then
// closes it and reads them back through a new one.
TEST(PrefsStore, ValuesRoundTripAcrossReopenAndReadPlainlyFromTheFile) {
  struct StringCase {
    std::string key, value;
  };
  // Keys and values go in as data, not as SQL: the key with a quote and DROP TABLE has to come
  // back like the rest. The "nul" value is built with its length, since a plain literal would end
  // at the zero byte.
  const std::vector<StringCase> strings = {
      {"TeamName", "  Los Pibes  "},
      {"empty", ""},
      {"x'); DROP TABLE prefs; --", "it's \"quoted\""},
      {"unicode",
       "\xC3\xB1"
       "and\xC3\xBA \xE2\x9A\xBD"},
      {"nul", std::string("a\0b", 3)},
  };
  const std::vector<std::pair<std::string, int>> ints = {
      {"zero", 0}, {"minus", -1}, {"min", INT_MIN}, {"max", INT_MAX}, {"UnlockLevels1", 3}};

  TempDir dir;
  const std::string path = dir.file("sub/dir/prefs.db");  // parents are created
  {
    auto store = PrefsStore::open(path);
    ASSERT_TRUE(store->persistent());
    for (auto& c : strings) store->set_string(c.key, c.value);
    for (auto& [key, value] : ints) store->set_int(key, value);

    // Read by the sqlite3 tool while the game still has the file open.
    for (auto& c : strings)
      EXPECT_EQ(sqlite_cli(path,
                           "SELECT type, hex(text_value), int_value IS NULL FROM prefs "
                           "WHERE key = " +
                               sql_quote(c.key)),
                "string|" + hex(c.value) + "|1")
          << c.key;
    for (auto& [key, value] : ints)
      EXPECT_EQ(stored(path, key), "int:" + std::to_string(value)) << key;
    // Five strings and five ints make ten rows, so no key was lost, merged with another or written
    // twice.
    EXPECT_EQ(sqlite_cli(path, "SELECT count(*) FROM prefs"),
              std::to_string(strings.size() + ints.size()));
    EXPECT_EQ(sqlite_cli(path, "PRAGMA journal_mode"), "wal");
  }
  // The first store went out of scope above, so these values come from the disk and not from
  // anything it held in memory.
  auto store = PrefsStore::open(path);
  for (auto& c : strings) {
    EXPECT_TRUE(store->has_key(c.key));
    EXPECT_EQ(store->get_string(c.key, "fallback"), c.value) << c.key;
  }
  // The fallback 12345 is none of the stored numbers, so a failed read cannot pass for a good one.
  for (auto& [key, value] : ints) EXPECT_EQ(store->get_int(key, 12345), value) << key;
}

// A key has one type at a time. Reading it as the other type gives the fallback with no
// conversion: the text "5" read as an int gives 42, not 5.
TEST(PrefsStore, AbsentKeysAndWrongTypesGiveTheFallback) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  auto store = PrefsStore::open(path);
  EXPECT_FALSE(store->has_key("k"));
  EXPECT_EQ(store->get_int("k", 42), 42);
  EXPECT_EQ(store->get_string("k", "none"), "none");

  store->set_string("k", "5");
  EXPECT_EQ(store->get_int("k", 42), 42);
  EXPECT_EQ(store->get_string("k", "none"), "5");

  // Setting the other type replaces the row's value instead of adding to it, so the old text must
  // be gone from the file as well, which the query below checks.
  store->set_int("k", 3);
  EXPECT_EQ(store->get_string("k", "none"), "none");
  EXPECT_EQ(store->get_int("k", 42), 3);
  EXPECT_EQ(sqlite_cli(path, "SELECT type, text_value IS NULL FROM prefs WHERE key = 'k'"),
            "int|1");
}

// Reads have to reflect the file as it is now. A value remembered from the earlier get_int would
// still give 1 after the outside update.
TEST(PrefsStore, ChangesMadeOutsideAreSeenAtOnce) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  auto store = PrefsStore::open(path);
  store->set_int("UnlockLevels1", 1);
  EXPECT_EQ(store->get_int("UnlockLevels1", 0), 1);
  sqlite_cli(path, "UPDATE prefs SET int_value = 6 WHERE key = 'UnlockLevels1'");
  EXPECT_EQ(store->get_int("UnlockLevels1", 0), 6);
}

// A child writes as fast as it can and reports each write once the call has returned;
// whatever it reported must be in the file after it is killed without warning.
TEST(PrefsStore, EveryReturnedWriteSurvivesSigkill) {
  SKIP_ON_WEB("kills a writer in another process (fork)");
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  constexpr int kEnough = 3000;  // past a few WAL checkpoints

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    auto store = PrefsStore::open(path);
    // Odd numbers write ints and even ones write texts, both derived from the index, so the parent
    // can work out what to expect from the index alone: 7 means "int7" is 49, 650 means "text650"
    // is 50 letters.
    for (int i = 0;; ++i) {
      if (i % 2)
        store->set_int("int" + std::to_string(i), i * 7);
      else
        store->set_string("text" + std::to_string(i), std::string(i % 300, 'x'));
      // Reporting comes after the setter has returned, so an index in the pipe stands for a
      // finished write. Four bytes are well below the pipe's atomic size, so the parent never
      // reads half an index.
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
    }
  }
  // The parent must drop its copy of the writing end, or read() would never see the end of the
  // pipe after the child dies.
  close(fds[1]);
  std::vector<int> reported;
  int index;
  while (read(fds[0], &index, sizeof index) == sizeof index) {
    reported.push_back(index);
    // Equality sends the signal once, and the loop then goes on draining. Indexes the child
    // reported before it died are counted too, so the list may grow past kEnough.
    if (reported.size() == kEnough) kill(child, SIGKILL);
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Makes sure the child died from the kill and did not leave by _exit(3) after a failed report.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  ASSERT_GE(reported.size(), size_t{kEnough});

  LogCapture log;
  auto store = PrefsStore::open(path);
  // Recovering after a kill is ordinary and must log nothing. The front() in the message is
  // evaluated only when the check fails, so it is not called on an empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  int missing = 0;
  for (int i : reported) {
    bool ok = i % 2
                  ? store->get_int("int" + std::to_string(i), -1) == i * 7
                  : store->get_string("text" + std::to_string(i), "-") == std::string(i % 300, 'x');
    missing += !ok;
  }
  EXPECT_EQ(missing, 0) << "of " << reported.size() << " reported writes";
  // At least, not exactly: the child may have finished one more write and been killed before it
  // could report it.
  EXPECT_GE(std::stoul(sqlite_cli(path, "SELECT count(*) FROM prefs")), reported.size());
}

// Pairs written in one transaction each while the child is killed at random moments:
// the file never holds half of a pair, nor misses a pair the child saw committed.
TEST(PrefsStore, ATransactionLandsWholeOrNotAtAllWhenKilled) {
  SKIP_ON_WEB("kills a writer in another process (fork)");
  // The fixed seed gives the same kill counts in each run; the exact moment the signal lands still
  // varies.
  std::mt19937 rng(12);
  for (int round = 0; round < 20; ++round) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      auto store = PrefsStore::open(path);
      for (int i = 1;; ++i) {
        {
          // The inner block ends the transaction before the index is reported, so the parent hears
          // of a pair only after its commit.
          PrefsStore::Transaction pair(*store);
          store->set_int("mine", i);
          store->set_string("note", "match " + std::to_string(i));
          store->set_int("theirs", i);
        }
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
      }
    }
    close(fds[1]);
    // From 1 to 200. At least one pair is therefore committed before the kill, and the query below
    // finds its three rows.
    const int kill_after = 1 + static_cast<int>(rng() % 200);
    int last = 0, i;
    while (read(fds[0], &i, sizeof i) == sizeof i) {
      last = i;
      if (i == kill_after) kill(child, SIGKILL);
    }
    close(fds[0]);
    waitpid(child, nullptr, 0);

    // One query reads the three values from a single snapshot. In SQL, joining with NULL gives
    // NULL, so a missing row would spoil the whole text instead of going unnoticed.
    const std::string row = sqlite_cli(
        path,
        "SELECT (SELECT int_value FROM prefs WHERE key = 'mine') || ',' || (SELECT text_value "
        "FROM prefs WHERE key = 'note') || ',' || (SELECT int_value FROM prefs WHERE key = "
        "'theirs')");
    const int stored = std::stoi(row);
    // All three values must carry the same number, as in "57,match 57,57". A mix such as 58 and 57
    // would mean that half a transaction landed.
    EXPECT_EQ(row, fmt::format("{},match {},{}", stored, stored, stored)) << "round " << round;
    // The file may be ahead of the last report, when the kill fell between commit and report, but
    // never behind it.
    EXPECT_GE(stored, last) << "a commit the child saw returned was lost";
    EXPECT_EQ(sqlite_cli(path, "PRAGMA integrity_check"), "ok");
  }
}

// Nested transactions join the outermost one. The store reads its own uncommitted values, while
// the separate reads of the file see the last commit until the outer scope ends.
TEST(PrefsStore, ATransactionIsSeenInsideAtOnceAndOutsideOnlyWhenTheOutermostEnds) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  auto store = PrefsStore::open(path);
  store->set_int("mine", 1);
  {
    PrefsStore::Transaction outer(*store);
    store->set_int("mine", 2);
    {
      PrefsStore::Transaction inner(*store);
      store->set_string("mine", "two");  // the other type replaces it, inside too
      store->set_int("theirs", 5);
    }
    EXPECT_EQ(store->get_string("mine", "-"), "two");
    // "mine" is now a string, so the int read falls back to -1 even though an int was committed
    // earlier.
    EXPECT_EQ(store->get_int("mine", -1), -1);
    EXPECT_TRUE(store->has_key("theirs"));
    EXPECT_EQ(stored(path, "mine"), "int:1") << "the inner end committed";
    EXPECT_EQ(stored(path, "theirs"), "");
  }
  EXPECT_EQ(stored(path, "mine"), "string:two");
  EXPECT_EQ(stored(path, "theirs"), "int:5");
}

TEST(PrefsStore, ReadsAreBoundedAndCheckedWithOneLineAKey) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  auto store = PrefsStore::open(path);
  struct IntCase {
    int stored, expected;
  };
  // A number outside 0 to 8 gives the fallback and is not clamped: 9 reads as 3, not as 8. Both
  // ends of the range are allowed.
  for (const IntCase& c : {IntCase{0, 0}, IntCase{8, 8}, IntCase{-1, 3}, IntCase{9, 3},
                           IntCase{INT_MIN, 3}, IntCase{INT_MAX, 3}}) {
    store->set_int("UnlockLevels1", c.stored);
    EXPECT_EQ(store->get_int("UnlockLevels1", 3, 0, 8), c.expected) << c.stored;
  }
  struct TextCase {
    std::string stored, expected;
  };
  const std::string long_name(100000, 'W');
  // The limit of 16 counts characters, not bytes: the accented name is cut after "FC ", which is
  // 16 characters but 19 bytes. Control characters, zero bytes and invalid UTF-8 are dropped and
  // the text around them is kept; spaces stay as they are.
  for (const TextCase& c : {
           TextCase{"Los Pibes", "Los Pibes"},
           TextCase{"   ", "   "},
           TextCase{"\u00F1and\u00FA Ca\u00F1ada FC 2024", "\u00F1and\u00FA Ca\u00F1ada FC "},
           TextCase{long_name, std::string(16, 'W')},
           TextCase{"Evil\x1b[31mRED\x1b[0m\a", "Evil[31mRED[0m"},
           TextCase{"bad\xff\xfe bytes", "bad bytes"},
           TextCase{std::string("nul\0inside", 10), "nulinside"},
       }) {
    store->set_string("TeamName", c.stored);
    EXPECT_EQ(store->get_text("TeamName", "My Team", 16), c.expected) << c.stored.substr(0, 40);
  }
  store->set_string("raw", long_name);
  // get_string has a limit as well, in bytes: the 100000 letters come back cut to kMaxTextBytes.
  EXPECT_EQ(store->get_string("raw", "").size(), PrefsStore::kMaxTextBytes);

  LogCapture log;
  // Swapping in a new store matters because the one-line-a-key memory belongs to the store, and
  // the old one has already met bad values for both keys. The old store is destroyed at the end of
  // this statement.
  PrefsStore::open(path).swap(store);
  // The file still holds the last case of each loop, INT_MAX and the name with a zero byte. Three
  // reads of each must give one line a key.
  for (int i = 0; i < 3; ++i) {
    store->get_int("UnlockLevels1", 0, 0, 8);
    store->get_text("TeamName", "", 16);
  }
  EXPECT_EQ(log.count("\"UnlockLevels1\""), 1) << log.lines().size();
  EXPECT_EQ(log.count("\"TeamName\""), 1);
}

TEST(PrefsStore, AHugeStoredTextIsReadOnlyAsFarAsItIsKept) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  PrefsStore::open(path)->set_string("TeamName", "x");
  // Builds the text inside SQLite: 32 million letters and a two-byte character at the end, far
  // beyond what the store returns.
  sqlite_cli(path,
             "UPDATE prefs SET text_value = printf('%.*c', 32000000, 'N') || '\u00f1' "
             "WHERE key = 'TeamName'");
  auto store = PrefsStore::open(path);
  // Resets the high-water mark to the memory in use now, so that earlier peaks do not count
  // against the read.
  sqlite3_memory_highwater(1);
  const std::string name = store->get_string("TeamName", "");
  EXPECT_EQ(name, std::string(PrefsStore::kMaxTextBytes, 'N'));
  // SQLite's own memory at its height while it read: nowhere near the text's 32 MB.
  EXPECT_LT(sqlite3_memory_highwater(0), 4 << 20);
}

// Two copies start on one damaged file; the second is held between finding the damage and
// moving the file aside, while the first moves it, starts afresh and stores a result.
TEST(PrefsStore, TwoStartsOnADamagedFileMoveItAsideOnce) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  write_file(path, random_bytes(8192, 7));
  bool first_ran = false;
  // The hook runs inside the second store's open. The first store's open finds the same damage and
  // calls the hook again, so first_ran is set before opening; otherwise it would recurse without
  // end.
  PrefsStore::set_damage_hook([&] {
    if (first_ran) return;
    first_ran = true;
    auto first = PrefsStore::open(path);
    // Declared after the store, so it is destroyed first: the transaction commits while its store
    // still exists.
    PrefsStore::Transaction result(*first);
    first->set_int("SetLevelScoreOfMyTeam00", 3);
    first->set_int("SetLevelScoreOfOpponent00", 1);
  });
  LogCapture log;
  auto second = PrefsStore::open(path);
  // The hook refers to a local variable of this test and must not outlive it.
  PrefsStore::set_damage_hook(nullptr);
  ASSERT_TRUE(first_ran);
  EXPECT_TRUE(second->persistent());
  // The second start has to end up on the file the first one made, with its result intact, rather
  // than move that new file aside too.
  EXPECT_EQ(second->get_int("SetLevelScoreOfMyTeam00", -1), 3);
  EXPECT_EQ(second->get_int("SetLevelScoreOfOpponent00", -1), 1);
  EXPECT_EQ(moved_aside(dir.path(), "prefs.db.corrupt-").size(), 1u);
  EXPECT_EQ(log.count("moved it to"), 1);
  EXPECT_EQ(log.count("had replaced it already"), 1);
  EXPECT_EQ(stored(path, "SetLevelScoreOfMyTeam00"), "int:3");
}

// Covers a missing file, a damaged one, a closed store and one in use. In the first three the
// directory must be left as it was: nothing created, moved or written.
TEST(PrefsStore, OpeningToReadChangesNothing) {
  TempDir dir;
  std::string why;
  EXPECT_EQ(PrefsStore::open_to_read(dir.file("prefs.db"), &why), nullptr);
  EXPECT_EQ(why, "no such file");
  EXPECT_TRUE(fs::is_empty(dir.path()));

  const std::string damaged = dir.file("damaged.db");
  write_file(damaged, random_bytes(8192, 9));
  EXPECT_EQ(PrefsStore::open_to_read(damaged, &why), nullptr);
  EXPECT_NE(why.find("damaged"), std::string::npos) << why;
  EXPECT_TRUE(moved_aside(dir.path(), "damaged.db.corrupt-").empty());

  const std::string path = dir.file("prefs.db");
  PrefsStore::open(path)->set_int("UnlockLevels1", 4);
  // A set makes the comparison independent of the order in which the directory is listed. It would
  // also show a journal or lock file left behind.
  auto names = [&] {
    std::set<std::string> all;
    for (auto& e : fs::directory_iterator(dir.path())) all.insert(e.path().filename().string());
    return all;
  };
  const auto before = names();
  {
    auto reader = PrefsStore::open_to_read(path, &why);
    ASSERT_NE(reader, nullptr) << why;
    EXPECT_EQ(reader->get_int("UnlockLevels1", 0), 4);
    reader->set_int("UnlockLevels1", 5);  // kept in memory only
    EXPECT_EQ(reader->get_int("UnlockLevels1", 0), 5);
  }
  EXPECT_EQ(names(), before);
  EXPECT_EQ(stored(path, "UnlockLevels1"), "int:4");

  // While the game has it open, and with a journal not yet folded in.
  auto game = PrefsStore::open(path);
  // The game's store stays open, so this write can still be in the journal alone; the reader has
  // to take the journal into account to see 6 and not 4.
  game->set_int("UnlockLevels1", 6);
  auto reader = PrefsStore::open_to_read(path, &why);
  ASSERT_NE(reader, nullptr) << why;
  EXPECT_EQ(reader->get_int("UnlockLevels1", 0), 6);
}

// A store of ours with one thing more, added by hand.
std::string ours_with(const std::string& path, const std::string& sql) {
  PrefsStore::open(path)->set_string("TeamName", "Kept aside");
  sqlite_cli(path, sql);
  return read_file(path);
}

struct DamageCase {
  const char* name;
  std::string (*make)(const std::string& path);  // damages the file, returns its bytes
};

// GoogleTest finds this by its name and argument type, and prints the case's name instead of its
// raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

const DamageCase kDamage[] = {
    {"RandomBytes",
     [](const std::string& path) {
       write_file(path, random_bytes(64 * 1024, 1));
       // Gives this case a journal too, so the test also checks that a journal moves along with
       // its file.
       write_file(path + "-wal", random_bytes(5000, 2));
       return read_file(path);
     }},
    {"ForeignDatabase",
     [](const std::string& path) {
       // A sound SQLite database, but not one of ours: it too must be moved aside and kept, not
       // written into.
       sqlite_cli(path,
                  "CREATE TABLE scores(name TEXT, points INTEGER); "
                  "INSERT INTO scores VALUES ('a', 1);");
       return read_file(path);
     }},
    // Lookalikes: the application id and version of ours, but not our layout, which would
    // take writes it duplicates, drops or refuses.
    {"TableWithoutItsKey",
     [](const std::string& path) {
       sqlite_cli(path,
                  "CREATE TABLE prefs (key TEXT NOT NULL, type TEXT NOT NULL, int_value INTEGER, "
                  "text_value TEXT) STRICT; PRAGMA application_id = 1263092555; "
                  "PRAGMA user_version = 1;");
       return read_file(path);
     }},
    {"AddedIndex",
     [](const std::string& path) { return ours_with(path, "CREATE INDEX i ON prefs(int_value)"); }},
    {"AddedView",
     [](const std::string& path) {
       return ours_with(path, "CREATE VIEW v AS SELECT key FROM prefs");
     }},
    {"TriggerRefusingWrites",
     [](const std::string& path) {
       return ours_with(
           path, "CREATE TRIGGER t BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END");
     }},
    {"AddedTable",
     [](const std::string& path) { return ours_with(path, "CREATE TABLE extra(x)"); }},
    {"DamagedPagesOfOurOwnFile",
     [](const std::string& path) {
       {
         // The store is closed at the end of this block, so that its rows are in the main file
         // before the bytes are read. 400 values of 200 bytes make at least 80000 bytes, well past
         // the 8192 that are kept.
         auto store = PrefsStore::open(path);
         for (int i = 0; i < 400; ++i)
           store->set_string("key" + std::to_string(i), std::string(200, 'v'));
       }
       std::string bytes = read_file(path);
       std::string noise = random_bytes(bytes.size() - 8192, 3);
       bytes.replace(8192, noise.size(), noise);  // keep the header page, wreck the rest
       write_file(path, bytes);
       return bytes;
     }},
};

class PrefsStoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PrefsStoreDamage, FileIsMovedAsideWithOneLogLineAndAFreshStoreWorks) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  // The bytes and the journal have to be read before the open below, which moves both away.
  const std::string original = GetParam().make(path);
  const bool had_wal = fs::exists(path + "-wal");
  const std::string original_wal = had_wal ? read_file(path + "-wal") : "";

  LogCapture log;
  auto store = PrefsStore::open(path);
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string& line = log.lines().front();

  // One match is expected even when a journal was moved as well, so moved_aside does not count the
  // journal as a second file.
  auto aside = moved_aside(dir.path(), "prefs.db.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(read_file(aside[0]) == original) << "the old file is not kept as it was";
  if (had_wal) {
    EXPECT_TRUE(read_file(aside[0] + "-wal") == original_wal) << "its journal is not kept";
  }
  EXPECT_NE(line.find(path), std::string::npos) << line;
  EXPECT_NE(line.find(aside[0]), std::string::npos) << line;

  EXPECT_TRUE(store->persistent());
  // "key1" was in the file with wrecked pages; the fresh store must not have carried it over.
  EXPECT_FALSE(store->has_key("key1"));
  store->set_string("TeamName", "Fresh");
  EXPECT_EQ(stored(path, "TeamName"), "string:Fresh");
  store.reset();

  // After the reset the file is opened again, and this time silently: the replacement must itself
  // pass the checks the damaged file failed.
  log.clear();
  store = PrefsStore::open(path);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(store->get_string("TeamName", ""), "Fresh");
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Files, PrefsStoreDamage, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing store_id table is not damage, unlike the added table above: the store opens without a
// log line, keeps its values and gets an id of 32 characters.
TEST(PrefsStore, AStoreMadeBeforeItsIdKeepsItsProgressAndGetsOne) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  PrefsStore::open(path)->set_int("UnlockLevels1", 5);
  sqlite_cli(path, "DROP TABLE store_id");
  LogCapture log;
  auto store = PrefsStore::open(path);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(store->get_int("UnlockLevels1", 0), 5);
  EXPECT_TRUE(moved_aside(dir.path(), "prefs.db.corrupt-").empty());
  EXPECT_EQ(sqlite_cli(path, "SELECT length(id) FROM store_id"), "32");
}

// Zero bytes are not treated as damage: nothing is logged or moved aside, and the file is used as
// it stands.
TEST(PrefsStore, EmptyFileIsSimplyANewStore) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  write_file(path, "");
  LogCapture log;
  auto store = PrefsStore::open(path);
  store->set_int("a", 1);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(moved_aside(dir.path(), "prefs.db.corrupt-").empty());
  EXPECT_EQ(stored(path, "a"), "int:1");
}

TEST(PrefsStore, DamageFoundWhileRunningIsMovedAsideToo) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  auto store = PrefsStore::open(path);
  for (int i = 0; i < 400; ++i) store->set_string("key" + std::to_string(i), std::string(200, 'v'));
  // Checkpoint into the main file and drop the cache, then wreck the pages under it.
  sqlite_cli(path, "PRAGMA wal_checkpoint(TRUNCATE)");
  std::string bytes = read_file(path);
  std::string noise = random_bytes(bytes.size() - 4096, 4);
  {
    // Opening for both reading and writing keeps the content and overwrites it in place, so the
    // open store meets the noise in the very file it holds. The first 4096 bytes stay intact.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(4096);
    f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }

  LogCapture log;
  // What these reads return is not checked, since the values may be lost. What matters is that 400
  // reads and a write give one log line and one file moved aside, and that the store goes on
  // saving.
  for (int i = 0; i < 400; ++i) store->get_string("key" + std::to_string(i), "");
  store->set_string("after", "yes");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines().front().find("moved it to"), std::string::npos) << log.lines().front();
  EXPECT_EQ(moved_aside(dir.path(), "prefs.db.corrupt-").size(), 1u);
  EXPECT_EQ(store->get_string("after", ""), "yes");
  EXPECT_EQ(stored(path, "after"), "string:yes");
}

// A plain file stands where a directory is needed, so the path can't be created. The store still
// works from memory, and later writes add no further log lines.
TEST(PrefsStore, UnusableLocationFallsBackToMemoryWithOneLogLine) {
  TempDir dir;
  write_file(dir.file("not_a_dir"), "x");
  LogCapture log;
  auto store = PrefsStore::open(dir.file("not_a_dir/prefs.db"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines().front().find("not_a_dir/prefs.db"), std::string::npos);
  EXPECT_FALSE(store->persistent());
  store->set_int("UnlockLevels1", 4);
  store->set_string("TeamName", "Mem");
  EXPECT_EQ(store->get_int("UnlockLevels1", 0), 4);
  EXPECT_EQ(store->get_string("TeamName", ""), "Mem");
  EXPECT_EQ(log.lines().size(), 1u);
}

// A full disk, played by a file-size limit in a child process: the failing commits are
// kept in memory and still read back, one log line says saving stopped, the file is not
// mistaken for a damaged one, and everything is saved once the limit is lifted.
TEST(PrefsStore, FullDiskKeepsChangesInMemoryAndSavesThemWhenSpaceReturns) {
  SKIP_ON_WEB("fills the disk in another process (fork, a file size limit)");
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  {
    // Closed before the fork, because a SQLite connection must not be carried into a child
    // process.
    auto store = PrefsStore::open(path);
    store->set_int("kept", 7);
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    log::set_quiet(true);
    auto store = PrefsStore::open(path);
    LogCapture log;
    // By default this signal kills a process that writes past its limit. Ignored, the write fails
    // with an error instead, which the store can handle as it would a full disk.
    signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, so the child can raise it again later. 300 texts of 3000
    // bytes are 900000 bytes, far more than the 262144 allowed.
    rlimit limit{256 * 1024, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    for (int i = 0; i < 300; ++i)
      store->set_string("big" + std::to_string(i), std::string(3000, 'z'));
    // A failed check leaves with its own exit code, because a GoogleTest failure recorded in the
    // child would not reach the parent.
    if (store->saving() || store->unsaved_changes() == 0) _exit(11);       // the limit never bit
    if (store->saving_stops() != 1 || log.lines().size() != 1) _exit(12);  // once for the run
    if (store->get_string("big299", "") != std::string(3000, 'z')) _exit(13);
    if (store->get_int("kept", 0) != 7) _exit(14);
    if (store->retry_saving()) _exit(15);  // still no room
    limit.rlim_cur = RLIM_INFINITY;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(16);
    // Once there is room, a single retry has to save everything held in memory and put the store
    // back to saving.
    if (!store->retry_saving() || !store->saving() || store->unsaved_changes() != 0) _exit(17);
    // _exit runs no destructors, so the store is not closed here and the parent opens what the
    // saves alone have left on disk.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);

  LogCapture log;
  auto store = PrefsStore::open(path);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(moved_aside(dir.path(), "prefs.db.corrupt-").empty());
  EXPECT_EQ(store->get_int("kept", 0), 7);
  // One text from the start of the run and one from its end, the latter written when the limit had
  // already stopped saving.
  EXPECT_EQ(store->get_string("big0", ""), std::string(3000, 'z'));
  EXPECT_EQ(store->get_string("big299", ""), std::string(3000, 'z'));
  EXPECT_EQ(sqlite_cli(path, "PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace kick
