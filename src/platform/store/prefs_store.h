#pragma once
// The saved-progress store: 32-bit integers and strings by key, in one SQLite file.
//
// File layout (readable with the sqlite3 tool):
//
//   CREATE TABLE prefs (
//     key        TEXT PRIMARY KEY NOT NULL,
//     type       TEXT NOT NULL,   -- 'int' or 'string'
//     int_value  INTEGER,         -- set when type = 'int' (32-bit range), NULL otherwise
//     text_value TEXT             -- set when type = 'string', NULL otherwise
//   ) STRICT;
//   CREATE TABLE store_id (id TEXT NOT NULL) STRICT;  -- one row: this store's own random id
//   PRAGMA application_id = 0x4B49434B ('KICK'); PRAGMA user_version = 1;
//
// e.g.  sqlite3 prefs.db "select int_value from prefs where key = 'MusicStatus'"
//
// A key holds one value of one type; writing the other type replaces it, and reading
// with the wrong type gives the fallback, so an int never reads back as text or vice versa.
//
// Writes are committed in transactions (WAL journal, synchronous=NORMAL): everything
// written while a Transaction is open (the outermost, when they nest) is one commit, so a
// process killed at any moment leaves all of it or none; a write outside any Transaction
// is a transaction of its own. Reads see the open transaction's writes. A commit survives
// the process being killed once the call that made it has returned; a power cut may lose
// the last ones but never damages the file.
//
// A commit that cannot reach the disk (full, read-only, failing) is kept in memory: reads
// go on seeing it, and every later commit, and retry_saving(), saves everything kept so
// far together, after a checkpoint that gives the journal's space back. saving() says
// whether the store keeps up; one log line marks each run of failures, not every call.
// Nothing waits: another program holding the file (a write of its own, the lock of a
// damaged file) is waited out in memory the same way, and counts as saving stopped only
// once it has lasted a few seconds; a file that could not be used is opened again by a
// commit at most every few seconds. Only finish_saving(), as the program ends, waits a
// moment.
//
// The game must run whatever state the file is in: a file that is not ours (by its
// application id, version and exact layout) or is damaged is renamed to
// "<file>.corrupt-<time>" (with its -wal/-shm) by one process at a time, under
// "<file>.lock" taken without waiting, and a fresh store is started; a journal whose store
// id is not the file's own is renamed to "<file>-wal.foreign-<time>" unapplied; a file
// that cannot be written is read as it is (saving() is then false); if no file can be used
// at all the store lives in memory. Each of these is one log line, said once a run.
// Strings read back are at most kMaxTextBytes, and no more of them is read. Main thread
// only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kick {

class PrefsStore {
 public:
  static constexpr size_t kMaxTextBytes = 4096;  // longer stored strings read back cut

  // Opens or creates the store at `path`, creating missing parent directories.
  // Never fails: see above for what happens to an unusable file.
  static std::unique_ptr<PrefsStore> open(const std::string& path);
  // For looking only: creates, moves and writes nothing, and gives null with *why when
  // there is no file, or it is damaged or unreadable. A file that holds nothing yet (a
  // first start killed early) reads as the defaults. Writes to it are kept in memory.
  static std::unique_ptr<PrefsStore> open_to_read(const std::string& path, std::string* why);
  // A store that forgets everything when destroyed.
  static std::unique_ptr<PrefsStore> open_in_memory();

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // Everything one user action stores goes in one of these.
  class Transaction {
   public:
    explicit Transaction(PrefsStore& store);
    ~Transaction();  // the outermost one commits
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    PrefsStore& store_;
  };

  int get_int(std::string_view key, int fallback);
  // A value outside lo..hi reads as the fallback, with one log line per key.
  int get_int(std::string_view key, int fallback, int lo, int hi);
  void set_int(std::string_view key, int value);
  std::string get_string(std::string_view key, std::string_view fallback);
  // Only the printable characters of the value (well-formed UTF-8, no control
  // characters), at most `max_chars` whole characters (grapheme clusters) and `max_bytes`
  // bytes (0: no byte limit) of them; one log line per key when any were dropped.
  std::string get_text(std::string_view key, std::string_view fallback, int max_chars,
                       size_t max_bytes = 0);
  void set_string(std::string_view key, std::string_view value);
  // True when the key holds a value of either type.
  bool has_key(std::string_view key);

  // False while committed changes are kept only in memory although a file was asked for:
  // the disk is full or failing, or the file could be read but not written, or not used.
  bool saving() const { return !saving_failed_; }
  // How many keys wait in memory for the disk.
  size_t unsaved_changes() const { return unsaved_.size(); }
  // Tries again to save what waits (and to reopen a file that could not be written);
  // true when nothing waits any more. Never waits for another program's hold on the file.
  bool retry_saving();
  // The same as the program ends: may wait a moment for another program's hold.
  bool finish_saving();
  // Counts the runs of failures so far: a new one starts each time saving stops.
  int saving_stops() const { return saving_stops_; }
  // True once for each run of failures, for whoever tells the user that progress is not
  // being saved.
  bool stop_to_tell() {
    if (saving() || told_stops_ == saving_stops_) return false;
    told_stops_ = saving_stops_;
    return true;
  }
  // Commits made so far, to the file or (for a store in memory) to memory.
  int commits() const { return commits_; }

  // True while the store is a file that takes writes (not read-only, not in memory).
  bool persistent() const { return persistent_; }
  // The file asked for at open; empty for a store opened in memory.
  const std::string& path() const { return path_; }

  // Tests: runs when damage is found, before the lock for moving the file is taken.
  static void set_damage_hook(std::function<void()> hook);

 private:
  // empty: nothing stored, read only; held: another connection holds what is needed, for now
  enum class Connect { ok, damaged, unusable, empty, held };
  // What came of moving a damaged file aside: a fresh store (or another copy's) is in use;
  // another copy holds the lock, moving it; or it failed and the store lives in memory.
  enum class Moved { replaced, held, failed };
  // How a connection reaches the file: as usual; holding the file alone, which needs no
  // shared memory beside it (a full disk cannot make one); or only reading it.
  enum class Link { normal, exclusive, read_only, immutable };
  struct Statements;
  struct Value {
    bool is_int = false;
    int number = 0;
    std::string text;
  };
  using Changes = std::map<std::string, Value, std::less<>>;

  explicit PrefsStore(std::string path);
  Connect connect(const std::string& file, Link link, std::string& why);
  void connect_memory();
  void disconnect();
  // After the usual connection failed without damage: the file as it can still be read.
  Connect connect_degraded(std::string& why);
  // Moves a damaged file aside (once, under the lock) and starts over, and says so.
  Moved replace_damaged_file(const std::string& why, bool at_open);
  // Runs a prepared read to completion; handles damage found mid-run.
  template <class Bind, class Row>
  void read(Bind bind, Row row);
  const Value* waiting(std::string_view key) const;
  void stage(std::string_view key, Value value);
  void commit();
  // Writes every waiting change in one transaction; the SQLite result code.
  int write_waiting(std::string& why);
  // `now`: reopen a file that could not be used even if it was tried a moment ago.
  bool save(bool now);
  // True when the file's name no longer stands for the file this connection writes.
  bool file_gone() const;
  void set_busy_wait(int ms);
  void saving_failed(const std::string& why);
  // Another program holds the file: said in the log at first, and as saving stopped once it
  // has lasted.
  void held(const std::string& why);
  // A line for the log, or for the user too, each said once in a run.
  void say(const std::string& line);
  void say_user(const std::string& line);
  bool first_report(std::string_view key);

  std::string path_;                // the file asked for; empty in memory
  bool wants_file_ = false;         // a file was asked for: changes only in memory are a loss
  bool persistent_ = false;         // the connection is to path_ and takes writes
  Link link_ = Link::normal;        // how the connection reaches path_
  sqlite3* db_ = nullptr;           // the open connection
  std::unique_ptr<Statements> st_;  // prepared once per connection, reused
  int depth_ = 0;                   // Transactions open
  Changes pending_;                 // written in the open transaction
  Changes unsaved_;                 // committed, still waiting for the disk
  bool saving_failed_ = false;      // see saving()
  int saving_stops_ = 0;            // see saving_stops()
  int told_stops_ = 0;              // see stop_to_tell()
  int commits_ = 0;                 // see commits()
  bool read_failing_ = false;       // the last read failed and was logged
  std::set<std::string, std::less<>> reported_;        // keys whose bad value was logged
  std::set<std::string> said_;                         // lines said once
  std::string last_failure_;                           // why the last save did not get through
  int busy_wait_ms_ = 0;                               // how long SQLite waits for another's hold
  std::chrono::steady_clock::time_point next_reopen_;  // see save()
  std::optional<std::chrono::steady_clock::time_point> held_since_;  // see held()
  uint64_t file_device_ = 0, file_inode_ = 0;  // the file the connection writes
};

}  // namespace kick
