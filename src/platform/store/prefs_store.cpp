#include "platform/store/prefs_store.h"

#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/log.h"
#include "platform/store/browser_sync.h"

namespace kick {
namespace {

namespace fs = std::filesystem;

constexpr int kApplicationId = 0x4B49434B;  // 'KICK': tells our files from other SQLite files
constexpr int kFormatVersion = 1;

// STRICT and the checks keep hand-edited or foreign rows from reading back as a
// value of the wrong type.
constexpr const char* kCreateSchema = R"(
BEGIN IMMEDIATE;
CREATE TABLE IF NOT EXISTS prefs (
  key TEXT PRIMARY KEY NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('int', 'string')),
  int_value INTEGER CHECK (int_value BETWEEN -2147483648 AND 2147483647),
  text_value TEXT,
  CHECK ((type = 'int') = (int_value IS NOT NULL) AND (type = 'string') = (text_value IS NOT NULL))
) STRICT;
PRAGMA application_id = {};
PRAGMA user_version = {};
COMMIT;
)";
constexpr const char* kColumns = "key,type,int_value,text_value";

constexpr const char* kGet = "SELECT int_value, text_value FROM prefs WHERE key = ?1";
constexpr const char* kPutInt =
    "INSERT OR REPLACE INTO prefs (key, type, int_value, text_value) VALUES (?1, 'int', ?2, NULL)";
constexpr const char* kPutText =
    "INSERT OR REPLACE INTO prefs (key, type, int_value, text_value) "
    "VALUES (?1, 'string', NULL, ?2)";

bool is_damage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void bind_text(sqlite3_stmt* s, int index, std::string_view text) {
  // An empty view may have no data pointer, which SQLite would bind as NULL.
  sqlite3_bind_text64(s, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                      SQLITE_UTF8);
}

// Runs a statement that yields one value (a pragma, a count) and gives it as text.
int query_one(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(s);
  out.clear();
  if (rc == SQLITE_ROW) {
    if (auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) out = text;
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc;
}

// The integrity check lists every damaged page; the log gets the start of it on one line.
std::string one_line(std::string text) {
  for (char& c : text)
    if (c == '\n') c = ' ';
  constexpr size_t kMax = 120;
  if (text.size() > kMax) text = text.substr(0, kMax) + "...";
  return text;
}

std::string time_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames `path` and its journal files to a free "<path>.corrupt-<time>" name, so the
// damaged data stays available for a look while the game starts over.
bool move_aside(const std::string& path, std::string& moved_to, std::string& error) {
  std::error_code ec;
  std::string base = path + ".corrupt-" + time_stamp();
  moved_to = base;
  for (int n = 2; fs::exists(moved_to, ec) || fs::exists(moved_to + "-wal", ec); ++n)
    moved_to = base + "-" + std::to_string(n);

  if (fs::exists(path, ec)) {
    fs::rename(path, moved_to, ec);
    if (ec) {
      error = ec.message();
      return false;
    }
  }
  // A journal left beside the fresh file would be replayed into it, so one that cannot
  // be moved must at least go.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string from = path + suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, moved_to + suffix, ec);
    if (ec && !fs::remove(from, ec)) {
      error = "cannot remove " + from;
      return false;
    }
  }
  return true;
}

}  // namespace

struct PrefsStore::Statements {
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put_int = nullptr;
  sqlite3_stmt* put_text = nullptr;
  ~Statements() {
    sqlite3_finalize(get);
    sqlite3_finalize(put_int);
    sqlite3_finalize(put_text);
  }
};

PrefsStore::PrefsStore(std::string path) : path_(std::move(path)) {}

PrefsStore::~PrefsStore() {
  disconnect();
}

std::unique_ptr<PrefsStore> PrefsStore::open(const std::string& path) {
  std::unique_ptr<PrefsStore> store(new PrefsStore(path));
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  std::string why;
  switch (store->connect(path, why)) {
    case Connect::ok:
      break;
    case Connect::damaged:
      log_line(store->replace_damaged_file(why, true));
      break;
    case Connect::unusable:
      if (ec) why = "cannot create " + parent.string() + ": " + ec.message();
      store->connect_memory();
      logf("prefs: cannot use {} ({}); progress is kept in memory for this run", path, why);
      break;
  }
  return store;
}

std::unique_ptr<PrefsStore> PrefsStore::open_in_memory() {
  std::unique_ptr<PrefsStore> store(new PrefsStore(""));
  store->connect_memory();
  return store;
}

PrefsStore::Connect PrefsStore::connect(const std::string& file, std::string& why) {
  disconnect();
  bool memory = file.empty();
  int rc =
      sqlite3_open_v2(memory ? ":memory:" : file.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  auto fail = [&](int code, std::string what) {
    why = std::move(what);
    if (db_ && sqlite3_errcode(db_) != SQLITE_OK) why += std::string(": ") + sqlite3_errmsg(db_);
    disconnect();
    return is_damage(code) ? Connect::damaged : Connect::unusable;
  };
  if (rc != SQLITE_OK) return fail(rc, "cannot open");
  sqlite3_extended_result_codes(db_, 1);
  // Closing a connection deletes its -wal file; until the file is known to be ours, a
  // journal found beside it is kept so that it can be moved aside with it.
  int keep_wal = 1;
  if (!memory) sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep_wal);
  // Another copy of the game may hold the file for a moment; waiting longer would
  // freeze this one.
  sqlite3_busy_timeout(db_, 250);

  std::string value;
  // Nothing is changed before the file is known to be ours: a foreign file is moved
  // aside exactly as it was. The first read is also where a file that is not SQLite shows.
  if ((rc = query_one(db_, "PRAGMA quick_check", value)) != SQLITE_OK)
    return fail(rc, "cannot read");
  if (value != "ok") return fail(SQLITE_CORRUPT, "damaged: " + one_line(value));

  std::string app_id, version, objects;
  if ((rc = query_one(db_, "PRAGMA application_id", app_id)) != SQLITE_OK ||
      (rc = query_one(db_, "PRAGMA user_version", version)) != SQLITE_OK ||
      (rc = query_one(db_, "SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK)
    return fail(rc, "cannot read the layout");

  const bool fresh = objects == "0" && app_id == "0" && version == "0";
  if (!fresh) {
    if (app_id != std::to_string(kApplicationId))
      return fail(SQLITE_NOTADB, "not a preference file of this game");
    if (version != std::to_string(kFormatVersion))
      return fail(SQLITE_NOTADB, "unknown format version " + version);
    std::string columns;
    rc = query_one(db_,
                   "SELECT group_concat(name, ',') FROM "
                   "(SELECT name FROM pragma_table_info('prefs') ORDER BY cid)",
                   columns);
    if (rc != SQLITE_OK) return fail(rc, "cannot read the layout");
    if (columns != kColumns) return fail(SQLITE_NOTADB, "unexpected table layout");
  }
  if (!memory) {
    if ((rc = query_one(db_, "PRAGMA journal_mode = WAL", value)) != SQLITE_OK)
      return fail(rc, "cannot switch to a write-ahead journal");
    if (value != "wal") return fail(SQLITE_CANTOPEN, "no write-ahead journal possible here");
  }
  if (fresh) {
    std::string create = fmt::format(kCreateSchema, kApplicationId, kFormatVersion);
    if ((rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return fail(rc, "cannot create the table");
    }
  }

  // With WAL, NORMAL still writes each commit to the file before returning; only the
  // fsync waits for checkpoints, which keeps writes off the disk's latency.
  if (!memory && (rc = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr,
                                    nullptr)) != SQLITE_OK)
    return fail(rc, "cannot set up");

  auto statements = std::make_unique<Statements>();
  for (auto [sql, slot] :
       {std::pair{kGet, &statements->get}, std::pair{kPutInt, &statements->put_int},
        std::pair{kPutText, &statements->put_text}}) {
    if ((rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr)) !=
        SQLITE_OK)
      return fail(rc, "cannot prepare");
  }
  st_ = std::move(statements);
  keep_wal = 0;
  if (!memory) sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep_wal);
  persistent_ = !memory;
  return Connect::ok;
}

void PrefsStore::connect_memory() {
  std::string why;
  if (connect("", why) != Connect::ok) logf("prefs: even a store in memory failed ({})", why);
}

void PrefsStore::disconnect() {
  st_.reset();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  persistent_ = false;
}

std::string PrefsStore::replace_damaged_file(const std::string& why, bool at_open) {
  disconnect();
  const char* what = at_open ? "was unreadable" : "became unreadable";
  std::string moved_to, error;
  if (!move_aside(path_, moved_to, error)) {
    connect_memory();
    return fmt::format(
        "prefs: {} {} ({}) and could not be moved aside ({}); progress is kept in memory for "
        "this run",
        path_, what, why, error);
  }
  std::string why_fresh;
  if (connect(path_, why_fresh) == Connect::ok)
    return fmt::format("prefs: {} {} ({}); moved it to {} and started a fresh store", path_, what,
                       why, moved_to);
  connect_memory();
  return fmt::format(
      "prefs: {} {} ({}); moved it to {} but cannot start a fresh store there ({}); progress is "
      "kept in memory for this run",
      path_, what, why, moved_to, why_fresh);
}

template <class Bind, class Row>
int PrefsStore::run(sqlite3_stmt* Statements::*which, bool is_write, Bind bind, Row row) {
  for (bool retried = false;; retried = true) {
    if (!st_) {
      note_failure(is_write);
      return SQLITE_MISUSE;
    }
    sqlite3_stmt* s = st_.get()->*which;
    bind(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
    std::string why = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE) {
      (is_write ? write_failing_ : read_failing_) = false;
      if (is_write && persistent_) sync_saved_files();
      return rc;
    }
    if (is_damage(rc) && persistent_ && !retried) {
      // The fresh store answers the retry: a write lands there, a read finds the default.
      log_line(replace_damaged_file(why, false));
      continue;
    }
    bool& failing = is_write ? write_failing_ : read_failing_;
    if (!failing)
      logf("prefs: {} {} failed ({}); {}", is_write ? "saving to" : "reading", path_, why,
           is_write ? "changes are not being saved" : "using defaults");
    failing = true;
    return rc;
  }
}

void PrefsStore::note_failure(bool is_write) {
  bool& failing = is_write ? write_failing_ : read_failing_;
  if (!failing) log_line("prefs: no store is open; using defaults and dropping changes");
  failing = true;
}

int PrefsStore::get_int(std::string_view key, int fallback) {
  int result = fallback;
  run(
      &Statements::get, false, [&](sqlite3_stmt* s) { bind_text(s, 1, key); },
      [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) return;
        int64_t v = sqlite3_column_int64(s, 0);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
          result = static_cast<int>(v);
      });
  return result;
}

void PrefsStore::set_int(std::string_view key, int value) {
  run(
      &Statements::put_int, true,
      [&](sqlite3_stmt* s) {
        bind_text(s, 1, key);
        sqlite3_bind_int64(s, 2, value);
      },
      [](sqlite3_stmt*) {});
}

std::string PrefsStore::get_string(std::string_view key, std::string_view fallback) {
  std::string result(fallback);
  run(
      &Statements::get, false, [&](sqlite3_stmt* s) { bind_text(s, 1, key); },
      [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 1) != SQLITE_TEXT) return;
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        result.assign(text, static_cast<size_t>(sqlite3_column_bytes(s, 1)));
      });
  return result;
}

void PrefsStore::set_string(std::string_view key, std::string_view value) {
  run(
      &Statements::put_text, true,
      [&](sqlite3_stmt* s) {
        bind_text(s, 1, key);
        bind_text(s, 2, value);
      },
      [](sqlite3_stmt*) {});
}

bool PrefsStore::has_key(std::string_view key) {
  bool found = false;
  run(
      &Statements::get, false, [&](sqlite3_stmt* s) { bind_text(s, 1, key); },
      [&](sqlite3_stmt*) { found = true; });
  return found;
}

}  // namespace kick
