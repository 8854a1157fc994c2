#include "platform/store/prefs_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/utf8.h"
#include "platform/store/browser_sync.h"
#include "platform/store/prefs_file.h"

namespace kick {
namespace {

namespace fs = std::filesystem;

constexpr int kApplicationId = 0x4B49434B;  // 'KICK': tells our files from other SQLite files
constexpr int kFormatVersion = 1;
// Two copies of the game starting together wait this long for each other's commits, at
// start-up only. In a frame nothing waits: a file another program holds is tried again
// later. The last save as the program ends may wait a little longer.
constexpr int kStartBusyWaitMs = 250;
constexpr int kExitBusyWaitMs = 1000;
// A file that could not be used is opened again at most this often by a commit (reopening
// reads it, and may move it aside); retry_saving() tries at once.
constexpr auto kReopenEvery = std::chrono::seconds(5);
// Another program holding the file this long, without a save getting through, means that
// saving has stopped.
constexpr auto kHeldGrace = std::chrono::seconds(5);
// The journal goes back into the file every few pages and is cut back after, so a nearly
// full disk still has room for the next commit.
constexpr int kCheckpointPages = 16;
constexpr int kJournalLimitBytes = 64 * 1024;

// STRICT and the checks keep hand-edited or foreign rows from reading back as a
// value of the wrong type.
constexpr const char* kCreateTable = R"(
CREATE TABLE IF NOT EXISTS prefs (
  key TEXT PRIMARY KEY NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('int', 'string')),
  int_value INTEGER CHECK (int_value BETWEEN -2147483648 AND 2147483647),
  text_value TEXT,
  CHECK ((type = 'int') = (int_value IS NOT NULL) AND (type = 'string') = (text_value IS NOT NULL))
) STRICT)";
// Which store a write-ahead journal belongs to: every commit rewrites this one row, so a
// journal of any store of ours holds its id. A journal whose id is not the file's own was
// copied in from another store and is never applied. Stores made before it get it at their
// first writable start.
constexpr const char* kCreateStoreId =
    "CREATE TABLE IF NOT EXISTS store_id (id TEXT NOT NULL) STRICT;\n"
    "INSERT INTO store_id (id) SELECT '{}' WHERE NOT EXISTS (SELECT 1 FROM store_id)";
constexpr const char* kTouchStoreId = "UPDATE store_id SET id = id";
constexpr const char* kStoreIdOf = "SELECT id FROM store_id";
constexpr const char* kCreateSchema = R"(
BEGIN IMMEDIATE;
{};
{};
PRAGMA application_id = {};
PRAGMA user_version = {};
COMMIT;
)";
// Every object of the file, as one text: ours is the table, as made above, and the index
// of its key, and the store's id; nothing else. A lookalike (a table without its key, an
// added view, trigger or index) would take writes it drops or refuses, so it is not ours.
constexpr const char* kLayout =
    "SELECT group_concat(type || ' ' || name || ' ' || tbl_name || ' ' || coalesce(sql, '-'), "
    "char(10)) FROM (SELECT * FROM sqlite_schema ORDER BY type, name)";

// A text is not read here, only its kind and where it lies: a stored text may be huge, and
// only its start is ever read (read_start).
constexpr const char* kGet =
    "SELECT int_value, typeof(text_value), rowid FROM prefs WHERE key = ?1";
constexpr const char* kPutInt =
    "INSERT OR REPLACE INTO prefs (key, type, int_value, text_value) VALUES (?1, 'int', ?2, NULL)";
constexpr const char* kPutText =
    "INSERT OR REPLACE INTO prefs (key, type, int_value, text_value) "
    "VALUES (?1, 'string', NULL, ?2)";

bool is_damage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Another connection holds what this one needs, for now.
bool is_held(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// What a checkpoint may cure: the journal holding the space, or a write it could not make.
bool is_out_of_space(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_FULL || primary == SQLITE_IOERR;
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

// At most `limit` bytes of `text`, never ending inside a character.
void cut_bytes(std::string& text, size_t limit) {
  if (text.size() <= limit) return;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

// A fresh store's id: random, so that no two stores share one.
std::string new_store_id() {
  std::random_device random;
  return fmt::format("{:08x}{:08x}{:08x}{:08x}", random(), random(), random(), random());
}

// The layouts of a store of ours, read from ones made in memory, so that they are SQLite's
// own text of the statements: as made now, and as made before the store's id.
struct Layouts {
  std::string current, without_id;
};
const Layouts& our_layouts() {
  static const Layouts layouts = [] {
    Layouts l;
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) == SQLITE_OK &&
        sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK) {
      query_one(db, kLayout, l.without_id);
      const std::string id = fmt::format(kCreateStoreId, new_store_id());
      if (sqlite3_exec(db, id.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
        query_one(db, kLayout, l.current);
    }
    sqlite3_close(db);
    return l;
  }();
  return layouts;
}

// The id in the file alone, without its journal; "" when it cannot be told.
std::string id_in_file_alone(const std::string& file) {
  sqlite3* db = nullptr;
  std::string id;
  if (sqlite3_open_v2(prefs_file::uri(file, "immutable=1").c_str(), &db,
                      SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
      query_one(db, kStoreIdOf, id) != SQLITE_OK)
    id.clear();
  sqlite3_close(db);
  return id;
}

// The first `limit` bytes of the text in row `rowid`, read without loading the rest.
bool read_start(sqlite3* db, sqlite3_int64 rowid, size_t limit, std::string& out) {
  sqlite3_blob* blob = nullptr;
  bool ok = sqlite3_blob_open(db, "main", "prefs", "text_value", rowid, 0, &blob) == SQLITE_OK;
  if (ok) {
    out.assign(std::min(limit, static_cast<size_t>(sqlite3_blob_bytes(blob))), '\0');
    ok = sqlite3_blob_read(blob, out.data(), static_cast<int>(out.size()), 0) == SQLITE_OK;
  }
  sqlite3_blob_close(blob);
  return ok;
}

std::function<void()>& damage_hook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

struct PrefsStore::Statements {
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put_int = nullptr;
  sqlite3_stmt* put_text = nullptr;
  sqlite3_stmt* touch_id = nullptr;  // puts the store's id into each commit
  ~Statements() {
    sqlite3_finalize(get);
    sqlite3_finalize(put_int);
    sqlite3_finalize(put_text);
    sqlite3_finalize(touch_id);
  }
};

PrefsStore::Transaction::Transaction(PrefsStore& store) : store_(store) {
  ++store_.depth_;
}

PrefsStore::Transaction::~Transaction() {
  if (--store_.depth_ == 0) store_.commit();
}

PrefsStore::PrefsStore(std::string path) : path_(std::move(path)) {}

PrefsStore::~PrefsStore() {
  // A last try for what a full disk held back; the user was told it would be saved once it
  // could be, so a last failure is said too.
  if (!unsaved_.empty() && wants_file_ && !finish_saving())
    log_user(fmt::format("prefs: {} change(s) could not be saved to {} ({}) and are lost",
                         unsaved_.size(), path_,
                         last_failure_.empty() ? "it cannot be written" : last_failure_));
  disconnect();
}

void PrefsStore::set_damage_hook(std::function<void()> hook) {
  damage_hook() = std::move(hook);
}

std::unique_ptr<PrefsStore> PrefsStore::open(const std::string& path) {
  std::unique_ptr<PrefsStore> store(new PrefsStore(path));
  store->wants_file_ = true;
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  std::string why;
  store->busy_wait_ms_ = kStartBusyWaitMs;
  if (std::string moved_to = prefs_file::complete_cut_move(path); !moved_to.empty())
    log_user(fmt::format("prefs: moving the damaged {} aside had been cut short; it is now {}",
                         path, moved_to));
  switch (store->connect(path, Link::normal, why)) {
    case Connect::ok:
      if (!store->persistent())
        store->saving_failed(fmt::format(
            "prefs: {} can be read but not written; progress is not being saved", path));
      break;
    case Connect::damaged:
      store->replace_damaged_file(why, true);
      break;
    case Connect::held: {
      // Another copy starting at the same moment, or another program writing: what is
      // saved is read as it is, and saving starts once the file is free.
      std::string read_why;
      if (store->connect(path, Link::read_only, read_why) != Connect::ok) store->connect_memory();
      store->held(why);
      break;
    }
    case Connect::unusable:
    case Connect::empty: {
      if (ec) why = "cannot create " + parent.string() + ": " + ec.message();
      std::string degraded_why;
      if (store->connect_degraded(degraded_why) != Connect::ok) {
        store->connect_memory();
        store->saving_failed(fmt::format(
            "prefs: cannot use {} ({}); progress is kept in memory for this run", path, why));
      } else if (!store->persistent()) {
        store->saving_failed(fmt::format(
            "prefs: {} can be read but not written ({}); progress is not being saved", path, why));
      } else {
        logf("prefs: {} is held by this copy of the game alone ({})", path, why);
      }
      break;
    }
  }
  store->set_busy_wait(0);
  return store;
}

std::unique_ptr<PrefsStore> PrefsStore::open_to_read(const std::string& path, std::string* why) {
  std::unique_ptr<PrefsStore> store(new PrefsStore(path));
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    *why = "no such file";
    return nullptr;
  }
  if (std::string odd = prefs_file::first_irregular(path); !odd.empty()) {
    *why = odd + " is not a regular file";
    return nullptr;
  }
  // With nothing beside the file, no connection is open and the file is the whole store:
  // read it without touching anything. Otherwise read as any reader would.
  std::string reason;
  Connect c = prefs_file::has_no_companions(path) ? store->connect(path, Link::immutable, reason)
                                                  : store->connect(path, Link::read_only, reason);
  if (c == Connect::unusable && !prefs_file::has_journal_content(path))
    c = store->connect(path, Link::immutable, reason);
  if (c == Connect::empty) {
    store->connect_memory();
    return store;
  }
  if (c != Connect::ok) {
    *why = (c == Connect::damaged ? "damaged: " : "") + reason;
    return nullptr;
  }
  return store;
}

std::unique_ptr<PrefsStore> PrefsStore::open_in_memory() {
  std::unique_ptr<PrefsStore> store(new PrefsStore(""));
  store->connect_memory();
  return store;
}

PrefsStore::Connect PrefsStore::connect(const std::string& file, Link link, std::string& why) {
  disconnect();
  const bool memory = file.empty();
  const bool writes = link == Link::normal || link == Link::exclusive;
  std::string name = memory ? ":memory:" : file;
  int flags = SQLITE_OPEN_NOMUTEX;
  switch (link) {
    case Link::normal:
      flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
      break;
    case Link::exclusive:
      flags |= SQLITE_OPEN_READWRITE;
      break;
    case Link::read_only:
      flags |= SQLITE_OPEN_READONLY;
      break;
    case Link::immutable:
      // No locks and no journal: right only while no other connection is open, and the
      // file alone is the store.
      flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
      name = prefs_file::uri(file, "immutable=1");
      break;
  }
  // Opening a FIFO to read waits for a writer; nothing but a regular file is opened.
  if (std::string odd = memory ? "" : prefs_file::first_irregular(file); !odd.empty()) {
    why = odd + " is not a regular file";
    return Connect::unusable;
  }
  int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
  auto fail = [&](int code, std::string what) {
    why = std::move(what);
    if (db_ && sqlite3_errcode(db_) != SQLITE_OK) why += std::string(": ") + sqlite3_errmsg(db_);
    disconnect();
    return is_damage(code) ? Connect::damaged : is_held(code) ? Connect::held : Connect::unusable;
  };
  if (rc != SQLITE_OK) return fail(rc, "cannot open");
  sqlite3_extended_result_codes(db_, 1);
  // Closing a connection deletes its -wal file; until the file is known to be ours, a
  // journal found beside it is kept so that it can be moved aside with it.
  int keep_wal = 1;
  if (!memory && writes) {
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep_wal);
    // Nor is such a journal folded into the file as the connection closes.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  sqlite3_busy_timeout(db_, busy_wait_ms_);
  // Before the first read, so no shared memory is ever asked for.
  if (link == Link::exclusive && (rc = sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE", nullptr,
                                                    nullptr, nullptr)) != SQLITE_OK)
    return fail(rc, "cannot hold the file alone");

  std::string value;
  // Nothing is changed before the file is known to be ours: a foreign file is moved
  // aside exactly as it was. The first read is also where a file that is not SQLite shows.
  if ((rc = query_one(db_, "PRAGMA quick_check", value)) != SQLITE_OK)
    return fail(rc, "cannot read");
  if (value != "ok") return fail(SQLITE_CORRUPT, "damaged: " + one_line(value));

  std::string app_id, version, objects, layout;
  if ((rc = query_one(db_, "PRAGMA application_id", app_id)) != SQLITE_OK ||
      (rc = query_one(db_, "PRAGMA user_version", version)) != SQLITE_OK ||
      (rc = query_one(db_, "SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK)
    return fail(rc, "cannot read the layout");

  // SQLite falls back to reading a file it cannot open to write, and may not say so
  // until the first write; access() tells a read-only disk at once.
  const bool read_only =
      !writes ||
      (!memory && (sqlite3_db_readonly(db_, "main") == 1 || ::access(file.c_str(), W_OK) != 0));
  const bool fresh = objects == "0" && app_id == "0" && version == "0";
  if (fresh && read_only) {
    fail(SQLITE_CANTOPEN, "empty, and cannot be written");
    return Connect::empty;
  }
  if (!fresh) {
    if (app_id != std::to_string(kApplicationId))
      return fail(SQLITE_NOTADB, "not a preference file of this game");
    if (version != std::to_string(kFormatVersion))
      return fail(SQLITE_NOTADB, "unknown format version " + version);
    if ((rc = query_one(db_, kLayout, layout)) != SQLITE_OK)
      return fail(rc, "cannot read the layout");
    if (layout.empty() || (layout != our_layouts().current && layout != our_layouts().without_id))
      return fail(SQLITE_NOTADB, "unexpected table layout");
    // A journal beside the file is applied as it is read: it must be this store's.
    std::string id, alone;
    if (!memory && writes && layout == our_layouts().current &&
        prefs_file::has_journal_content(file) && query_one(db_, kStoreIdOf, id) == SQLITE_OK &&
        !(alone = id_in_file_alone(file)).empty() && alone != id) {
      disconnect();
      std::string moved_to, error;
      if (!prefs_file::move_journal_aside(file, moved_to, error)) {
        why = "its journal is another store's, and cannot be moved aside (" + error + ")";
        return Connect::unusable;
      }
      say_user(
          fmt::format("prefs: {}-wal is another store's journal; moved it to {} and read {} "
                      "without it",
                      file, moved_to, file));
      return connect(file, link, why);
    }
  }
  if (!memory && !read_only) {
    if ((rc = query_one(db_, "PRAGMA journal_mode = WAL", value)) != SQLITE_OK)
      return fail(rc, "cannot switch to a write-ahead journal");
    if (value != "wal") return fail(SQLITE_CANTOPEN, "no write-ahead journal possible here");
  }
  if (fresh) {
    std::string create =
        fmt::format(kCreateSchema, kCreateTable, fmt::format(kCreateStoreId, new_store_id()),
                    kApplicationId, kFormatVersion);
    if ((rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return fail(rc, "cannot create the table");
    }
  } else if (!read_only && layout == our_layouts().without_id) {
    const std::string add =
        "BEGIN IMMEDIATE; " + fmt::format(kCreateStoreId, new_store_id()) + "; COMMIT;";
    if ((rc = sqlite3_exec(db_, add.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return fail(rc, "cannot add the store's id");
    }
  }

  // With WAL, NORMAL still writes each commit to the file before returning; only the
  // fsync waits for checkpoints, which keeps writes off the disk's latency.
  if (!memory && !read_only) {
    const std::string setup = fmt::format(
        "PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = {}; "
        "PRAGMA journal_size_limit = {};",
        kCheckpointPages, kJournalLimitBytes);
    if ((rc = sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
      return fail(rc, "cannot set up");
  }

  auto statements = std::make_unique<Statements>();
  for (auto [sql, slot] :
       {std::pair{kGet, &statements->get}, std::pair{kPutInt, &statements->put_int},
        std::pair{kPutText, &statements->put_text}}) {
    if ((rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr)) !=
        SQLITE_OK)
      return fail(rc, "cannot prepare");
  }
  if (!read_only && (rc = sqlite3_prepare_v3(db_, kTouchStoreId, -1, SQLITE_PREPARE_PERSISTENT,
                                             &statements->touch_id, nullptr)) != SQLITE_OK)
    return fail(rc, "cannot prepare");
  st_ = std::move(statements);
  keep_wal = 0;
  if (!memory && writes) {
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep_wal);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  }
  persistent_ = !memory && !read_only;
  link_ = link;
  // Which file this is, to notice when the name comes to stand for another (or none).
  struct stat st {};
  if (persistent_ && ::stat(file.c_str(), &st) == 0) {
    file_device_ = st.st_dev;
    file_inode_ = st.st_ino;
  }
  return Connect::ok;
}

PrefsStore::Connect PrefsStore::connect_degraded(std::string& why) {
  // A full disk has no room for the shared-memory index; a connection that holds the file
  // alone needs none, and saves again once there is space.
  if (connect(path_, Link::exclusive, why) == Connect::ok) return Connect::ok;
  // A read-only file, directory or disk: read it as any reader would.
  if (connect(path_, Link::read_only, why) == Connect::ok) return Connect::ok;
  // Without a journal to apply, the file alone is the whole store.
  if (prefs_file::has_journal_content(path_)) return Connect::unusable;
  return connect(path_, Link::immutable, why);
}

void PrefsStore::connect_memory() {
  std::string why;
  if (connect("", Link::normal, why) != Connect::ok)
    logf("prefs: even a store in memory failed ({})", why);
}

void PrefsStore::disconnect() {
  st_.reset();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  persistent_ = false;
}

PrefsStore::Moved PrefsStore::replace_damaged_file(const std::string& why, bool at_open) {
  disconnect();
  const char* what = at_open ? "was unreadable" : "became unreadable";
  if (damage_hook()) damage_hook()();
  auto in_memory = [&](const std::string& problem, Moved result) {
    connect_memory();
    last_failure_ = "it " + std::string(what) + " and " + problem;
    if (result == Moved::held) {
      held(fmt::format("it {} ({}) and {}", what, why, problem));
    } else {
      say_user(
          fmt::format("prefs: {} {} ({}) and {}; progress is kept in memory until it can be saved",
                      path_, what, why, problem));
      saving_failed("");
    }
    return result;
  };
  // Taken without waiting: a copy that holds it is moving the file right now, and this one
  // finds the fresh store when it next tries.
  prefs_file::Lock lock(path_);
  if (!lock.locked())
    return in_memory("cannot be moved aside (" + lock.error() + ")",
                     lock.held_by_other() ? Moved::held : Moved::failed);

  // Another copy of the game may have moved it and started afresh meanwhile: that store is
  // the one to use, results and all.
  std::string again;
  switch (connect(path_, Link::normal, again)) {
    case Connect::ok:
      say_user(fmt::format("prefs: {} {} ({}); another copy of the game had replaced it already",
                           path_, what, why));
      return Moved::replaced;
    case Connect::damaged:
      break;
    case Connect::held:
      return in_memory("is held by another program (" + again + ")", Moved::held);
    case Connect::unusable:
    case Connect::empty:
      return in_memory("cannot be opened again (" + again + ")", Moved::failed);
  }
  std::string moved_to, error;
  if (!prefs_file::move_aside(path_, moved_to, error))
    return in_memory("could not be moved aside (" + error + ")", Moved::failed);
  std::string why_fresh;
  if (connect(path_, Link::normal, why_fresh) == Connect::ok) {
    say_user(fmt::format("prefs: {} {} ({}); moved it to {} and started a fresh store", path_, what,
                         why, moved_to));
    return Moved::replaced;
  }
  return in_memory(
      "was moved to " + moved_to + ", but no fresh store can start there (" + why_fresh + ")",
      Moved::failed);
}

template <class Bind, class Row>
void PrefsStore::read(Bind bind, Row row) {
  for (bool retried = false;; retried = true) {
    if (!st_) {
      if (!read_failing_) log_line("prefs: no store is open; using defaults");
      read_failing_ = true;
      return;
    }
    sqlite3_stmt* s = st_->get;
    bind(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
    std::string why = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE) {
      read_failing_ = false;
      return;
    }
    if (is_damage(rc) && persistent_ && !retried) {
      // The fresh store answers the retry: a read finds the default.
      replace_damaged_file(why, false);
      continue;
    }
    if (!read_failing_) logf("prefs: reading {} failed ({}); using defaults", path_, why);
    read_failing_ = true;
    return;
  }
}

const PrefsStore::Value* PrefsStore::waiting(std::string_view key) const {
  if (auto it = pending_.find(key); it != pending_.end()) return &it->second;
  if (auto it = unsaved_.find(key); it != unsaved_.end()) return &it->second;
  return nullptr;
}

void PrefsStore::stage(std::string_view key, Value value) {
  pending_.insert_or_assign(std::string(key), std::move(value));
  if (depth_ == 0) commit();
}

void PrefsStore::commit() {
  if (pending_.empty()) return;
  for (auto& [key, value] : pending_) unsaved_.insert_or_assign(key, std::move(value));
  pending_.clear();
  save(false);
}

bool PrefsStore::retry_saving() {
  return save(true);
}

bool PrefsStore::finish_saving() {
  set_busy_wait(kExitBusyWaitMs);
  const bool saved = save(true);
  set_busy_wait(0);
  return saved;
}

void PrefsStore::set_busy_wait(int ms) {
  busy_wait_ms_ = ms;
  if (db_) sqlite3_busy_timeout(db_, ms);
}

int PrefsStore::write_waiting(std::string& why) {
  if (!st_) {
    why = "no store is open";
    return SQLITE_MISUSE;
  }
  auto failed = [&](int rc) {
    why = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
  };
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  if (st_->touch_id) {
    rc = sqlite3_step(st_->touch_id);
    sqlite3_reset(st_->touch_id);
    if (rc != SQLITE_DONE) return failed(rc);
  }
  for (const auto& [key, value] : unsaved_) {
    sqlite3_stmt* s = value.is_int ? st_->put_int : st_->put_text;
    bind_text(s, 1, key);
    if (value.is_int)
      sqlite3_bind_int64(s, 2, value.number);
    else
      bind_text(s, 2, value.text);
    rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) return failed(rc);
  }
  rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? rc : failed(rc);
}

bool PrefsStore::file_gone() const {
  struct stat st {};
  return ::stat(path_.c_str(), &st) != 0 || st.st_dev != file_device_ || st.st_ino != file_inode_;
}

bool PrefsStore::save(bool now) {
  if (unsaved_.empty()) return true;
  const auto at = std::chrono::steady_clock::now();
  if (persistent_ && file_gone()) {
    // Whatever was committed to the old file went with it; what waits goes to a fresh one.
    say_user(
        fmt::format("prefs: {} was removed or replaced while the game ran; saving to the "
                    "file now there",
                    path_));
    disconnect();
    now = true;
  }
  if (!persistent_ && wants_file_) {
    if (!now && at < next_reopen_) return false;
    next_reopen_ = at + kReopenEvery;
    // The file may take writes again: space freed, a disk made writable, a hold let go.
    std::string why;
    Connect c = connect(path_, Link::normal, why);
    if (c == Connect::damaged) {
      replace_damaged_file(why, false);  // which says what came of it
    } else if (c == Connect::held) {
      std::string read_why;
      if (connect(path_, Link::read_only, read_why) != Connect::ok) connect_memory();
    } else if (c != Connect::ok && connect_degraded(why) != Connect::ok) {
      connect_memory();
    }
    if (!persistent_) {
      if (c == Connect::held) {
        held(why);
      } else if (c != Connect::damaged) {
        last_failure_ = why.empty() ? "it cannot be written" : why;
        saving_failed(fmt::format("prefs: saving to {} failed ({}); progress is not being saved",
                                  path_, why.empty() ? "it cannot be written" : why));
      }
      return false;
    }
  }
  std::string why;
  int rc = write_waiting(why);
  if (is_out_of_space(rc) && persistent_) {
    // The journal may be what fills the disk: fold it into the file, cut it back, again.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    rc = write_waiting(why);
  }
  if (is_damage(rc) && persistent_) {
    replace_damaged_file(why, false);
    if (!persistent_) return false;
    rc = write_waiting(why);
  }
  if (rc == SQLITE_OK) {
    ++commits_;
    unsaved_.clear();
    held_since_.reset();
    if (persistent_) sync_saved_files();
    if (saving_failed_) logf("prefs: saving to {} works again", path_);
    saving_failed_ = false;
    return true;
  }
  if (is_held(rc)) {
    held(why);
    return false;
  }
  last_failure_ = why;
  saving_failed(fmt::format(
      "prefs: saving to {} failed ({}); progress is kept in memory and saved once it can be", path_,
      why));
  return false;
}

void PrefsStore::held(const std::string& why) {
  const auto at = std::chrono::steady_clock::now();
  last_failure_ = "held by another program: " + why;
  if (!held_since_) {
    held_since_ = at;
    say(fmt::format("prefs: {} is held by another program ({}); saving again in a moment", path_,
                    why));
    return;
  }
  if (at - *held_since_ >= kHeldGrace)
    saving_failed(fmt::format(
        "prefs: saving to {} failed: another program has held it for {} s ({}); progress is kept "
        "in memory and saved once it can be",
        path_, std::chrono::duration_cast<std::chrono::seconds>(at - *held_since_).count(), why));
}

void PrefsStore::say(const std::string& line) {
  if (said_.insert(line).second) log_line(line);
}

void PrefsStore::say_user(const std::string& line) {
  if (said_.insert(line).second) log_user(line);
}

void PrefsStore::saving_failed(const std::string& line) {
  if (!wants_file_ || saving_failed_) return;
  saving_failed_ = true;
  ++saving_stops_;
  if (!line.empty()) log_user(line);
}

bool PrefsStore::first_report(std::string_view key) {
  return reported_.emplace(key).second;
}

int PrefsStore::get_int(std::string_view key, int fallback) {
  if (const Value* v = waiting(key)) return v->is_int ? v->number : fallback;
  int result = fallback;
  read([&](sqlite3_stmt* s) { bind_text(s, 1, key); },
       [&](sqlite3_stmt* s) {
         if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) return;
         int64_t v = sqlite3_column_int64(s, 0);
         if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
           result = static_cast<int>(v);
       });
  return result;
}

int PrefsStore::get_int(std::string_view key, int fallback, int lo, int hi) {
  const int value = get_int(key, fallback);
  if (value >= lo && value <= hi) return value;
  if (first_report(key))
    logf("prefs: \"{}\" holds {}, not within {} to {}; it reads as {}", key, value, lo, hi,
         fallback);
  return fallback;
}

void PrefsStore::set_int(std::string_view key, int value) {
  stage(key, Value{true, value, {}});
}

std::string PrefsStore::get_string(std::string_view key, std::string_view fallback) {
  if (const Value* v = waiting(key)) return v->is_int ? std::string(fallback) : v->text;
  std::string result(fallback);
  read([&](sqlite3_stmt* s) { bind_text(s, 1, key); },
       [&](sqlite3_stmt* s) {
         auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
         if (!kind || std::string_view(kind) != "text") return;
         // A few bytes more than are kept, to end on a whole character.
         std::string start;
         if (read_start(db_, sqlite3_column_int64(s, 2), kMaxTextBytes + 4, start))
           result = std::move(start);
       });
  cut_bytes(result, kMaxTextBytes);
  return result;
}

std::string PrefsStore::get_text(std::string_view key, std::string_view fallback, int max_chars,
                                 size_t max_bytes) {
  const std::string raw = get_string(key, fallback);
  const std::string clean = utf8::printable(raw);
  std::string text(utf8::first_graphemes(clean, max_chars, max_bytes));
  if (text != raw && first_report(key))
    logf("prefs: \"{}\" is not a text of at most {} printable characters; it reads as \"{}\"", key,
         max_chars, text);
  return text;
}

void PrefsStore::set_string(std::string_view key, std::string_view value) {
  stage(key, Value{false, 0, std::string(value)});
}

bool PrefsStore::has_key(std::string_view key) {
  if (waiting(key)) return true;
  bool found = false;
  read([&](sqlite3_stmt* s) { bind_text(s, 1, key); }, [&](sqlite3_stmt*) { found = true; });
  return found;
}

}  // namespace kick
