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
//   PRAGMA application_id = 0x4B49434B ('KICK'); PRAGMA user_version = 1;
//
// e.g.  sqlite3 prefs.db "select int_value from prefs where key = 'MusicStatus'"
//
// A key holds one value of one type; writing the other type replaces it, and reading
// with the wrong type gives the fallback, so an int never reads back as text or vice versa.
//
// Every write is its own committed transaction before the call returns (WAL journal,
// synchronous=NORMAL): it survives the process being killed at any moment; a power cut
// may lose the last writes but never damages the file.
//
// The game must run whatever state the file is in: a file that is not ours or is damaged
// is renamed to "<file>.corrupt-<time>" (with its -wal/-shm) and a fresh store is started;
// if no file can be used at all the store lives in memory for this run. Each of these is
// one log line. A failing write (disk full, I/O error) is dropped and a failing read gives
// the fallback; one log line marks the start of a run of failures, not every call.
// Main thread only.

#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kick {

class PrefsStore {
 public:
  // Opens or creates the store at `path`, creating missing parent directories.
  // Never fails: see above for what happens to an unusable file.
  static std::unique_ptr<PrefsStore> open(const std::string& path);
  // A store that forgets everything when destroyed.
  static std::unique_ptr<PrefsStore> open_in_memory();

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  int get_int(std::string_view key, int fallback);
  void set_int(std::string_view key, int value);
  std::string get_string(std::string_view key, std::string_view fallback);
  void set_string(std::string_view key, std::string_view value);
  // True when the key holds a value of either type.
  bool has_key(std::string_view key);

  // False when the store lives in memory (asked for, or the file could not be used).
  bool persistent() const { return persistent_; }
  // The file asked for at open; empty for a store opened in memory.
  const std::string& path() const { return path_; }

 private:
  enum class Connect { ok, damaged, unusable };
  struct Statements;

  explicit PrefsStore(std::string path);
  Connect connect(const std::string& file, std::string& why);
  void connect_memory();
  void disconnect();
  // Moves a damaged file aside and starts over; returns the log line to write.
  std::string replace_damaged_file(const std::string& why, bool at_open);
  // Runs a prepared statement to completion; handles damage found mid-run.
  // Returns the SQLite result code of the last attempt.
  template <class Bind, class Row>
  int run(sqlite3_stmt* Statements::*which, bool is_write, Bind bind, Row row);
  void note_failure(bool is_write);

  std::string path_;                // the file asked for; empty in memory
  bool persistent_ = false;         // the connection is to path_, not to memory
  sqlite3* db_ = nullptr;           // the open connection
  std::unique_ptr<Statements> st_;  // prepared once per connection, reused
  bool write_failing_ = false;      // the last write failed and was logged
  bool read_failing_ = false;       // the last read failed and was logged
};

}  // namespace kick
