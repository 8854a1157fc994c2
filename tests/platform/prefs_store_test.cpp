#include "platform/store/prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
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
using test::sql_quote;
using test::sqlite_cli;
using test::stored;
using test::TempDir;

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(rng());
  return out;
}

// Names in `dir` starting with `prefix`, minus the journal files beside them.
std::vector<std::string> moved_aside(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> found;
  for (auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal")) continue;
    found.push_back(entry.path().string());
  }
  return found;
}

TEST(PrefsStore, ValuesRoundTripAcrossReopenAndReadPlainlyFromTheFile) {
  struct StringCase {
    std::string key, value;
  };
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
    EXPECT_EQ(sqlite_cli(path, "SELECT count(*) FROM prefs"),
              std::to_string(strings.size() + ints.size()));
    EXPECT_EQ(sqlite_cli(path, "PRAGMA journal_mode"), "wal");
  }
  auto store = PrefsStore::open(path);
  for (auto& c : strings) {
    EXPECT_TRUE(store->has_key(c.key));
    EXPECT_EQ(store->get_string(c.key, "fallback"), c.value) << c.key;
  }
  for (auto& [key, value] : ints) EXPECT_EQ(store->get_int(key, 12345), value) << key;
}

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

  store->set_int("k", 3);
  EXPECT_EQ(store->get_string("k", "none"), "none");
  EXPECT_EQ(store->get_int("k", 42), 3);
  EXPECT_EQ(sqlite_cli(path, "SELECT type, text_value IS NULL FROM prefs WHERE key = 'k'"),
            "int|1");
}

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
    for (int i = 0;; ++i) {
      if (i % 2)
        store->set_int("int" + std::to_string(i), i * 7);
      else
        store->set_string("text" + std::to_string(i), std::string(i % 300, 'x'));
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
    }
  }
  close(fds[1]);
  std::vector<int> reported;
  int index;
  while (read(fds[0], &index, sizeof index) == sizeof index) {
    reported.push_back(index);
    if (reported.size() == kEnough) kill(child, SIGKILL);
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  ASSERT_GE(reported.size(), size_t{kEnough});

  LogCapture log;
  auto store = PrefsStore::open(path);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  int missing = 0;
  for (int i : reported) {
    bool ok = i % 2
                  ? store->get_int("int" + std::to_string(i), -1) == i * 7
                  : store->get_string("text" + std::to_string(i), "-") == std::string(i % 300, 'x');
    missing += !ok;
  }
  EXPECT_EQ(missing, 0) << "of " << reported.size() << " reported writes";
  EXPECT_GE(std::stoul(sqlite_cli(path, "SELECT count(*) FROM prefs")), reported.size());
}

struct DamageCase {
  const char* name;
  std::string (*make)(const std::string& path);  // damages the file, returns its bytes
};

void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

const DamageCase kDamage[] = {
    {"RandomBytes",
     [](const std::string& path) {
       write_file(path, random_bytes(64 * 1024, 1));
       write_file(path + "-wal", random_bytes(5000, 2));
       return read_file(path);
     }},
    {"ForeignDatabase",
     [](const std::string& path) {
       sqlite_cli(path,
                  "CREATE TABLE scores(name TEXT, points INTEGER); "
                  "INSERT INTO scores VALUES ('a', 1);");
       return read_file(path);
     }},
    {"DamagedPagesOfOurOwnFile",
     [](const std::string& path) {
       {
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
  const std::string original = GetParam().make(path);
  const bool had_wal = fs::exists(path + "-wal");
  const std::string original_wal = had_wal ? read_file(path + "-wal") : "";

  LogCapture log;
  auto store = PrefsStore::open(path);
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string& line = log.lines().front();

  auto aside = moved_aside(dir.path(), "prefs.db.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(read_file(aside[0]) == original) << "the old file is not kept as it was";
  if (had_wal) {
    EXPECT_TRUE(read_file(aside[0] + "-wal") == original_wal) << "its journal is not kept";
  }
  EXPECT_NE(line.find(path), std::string::npos) << line;
  EXPECT_NE(line.find(aside[0]), std::string::npos) << line;

  EXPECT_TRUE(store->persistent());
  EXPECT_FALSE(store->has_key("key1"));
  store->set_string("TeamName", "Fresh");
  EXPECT_EQ(stored(path, "TeamName"), "string:Fresh");
  store.reset();

  log.clear();
  store = PrefsStore::open(path);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(store->get_string("TeamName", ""), "Fresh");
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsStoreDamage, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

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
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(4096);
    f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }

  LogCapture log;
  for (int i = 0; i < 400; ++i) store->get_string("key" + std::to_string(i), "");
  store->set_string("after", "yes");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines().front().find("moved it to"), std::string::npos) << log.lines().front();
  EXPECT_EQ(moved_aside(dir.path(), "prefs.db.corrupt-").size(), 1u);
  EXPECT_EQ(store->get_string("after", ""), "yes");
  EXPECT_EQ(stored(path, "after"), "string:yes");
}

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

// A full disk, played by a file-size limit in a child process: writes fail with a single
// log line, reads keep working, and the file is not mistaken for a damaged one.
TEST(PrefsStore, FullDiskLogsOnceAndKeepsTheFile) {
  SKIP_ON_WEB("fills the disk in another process (fork, a file size limit)");
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  {
    auto store = PrefsStore::open(path);
    store->set_int("kept", 7);
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    log::set_quiet(true);
    auto store = PrefsStore::open(path);
    LogCapture log;
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{256 * 1024, 256 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    int failed = 0;
    for (int i = 0; i < 300; ++i) {
      std::string key = "big" + std::to_string(i);
      store->set_string(key, std::string(3000, 'z'));
      failed += !store->has_key(key);
    }
    if (failed == 0) _exit(11);              // the limit never bit
    if (log.lines().size() != 1) _exit(12);  // one line for the whole run of failures
    if (store->get_int("kept", 0) != 7) _exit(13);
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
}

}  // namespace
}  // namespace kick
