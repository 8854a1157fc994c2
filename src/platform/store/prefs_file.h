#pragma once
// File-level helpers of the preference store: the lock that lets only one process at a
// time move a damaged file aside, the move itself, and what is beside the file.

#include <string>

namespace kick::prefs_file {

// An exclusive lock on "<file>.lock", held for the object's life. The lock file stays
// (removing it would let a third process lock a different file of the same name).
class Lock {
 public:
  // Tries once, without waiting: locked() says whether it was had, held_by_other() whether
  // another process has it.
  explicit Lock(const std::string& file);
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  bool locked() const { return locked_; }
  bool held_by_other() const { return held_by_other_; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
  bool held_by_other_ = false;
  std::string error_;  // why it is not locked
};

// Renames `path` and its journal files to a free "<path>.corrupt-<time>" name, so the
// damaged data stays available for a look while the game starts over.
bool move_aside(const std::string& path, std::string& moved_to, std::string& error);
// Renames the write-ahead journal beside `path` to a free "<path>-wal.foreign-<time>" and
// removes its shared-memory index: the file stays, without it.
bool move_journal_aside(const std::string& path, std::string& moved_to, std::string& error);
// Finishes a move aside that was cut short (its target is noted in "<path>.moving" while it
// runs), under the lock when it can be had at once; gives the name the file now has, or "".
std::string complete_cut_move(const std::string& path);

// True when a write-ahead journal with content lies beside `path`: the file alone is not
// the whole store.
bool has_journal_content(const std::string& path);
// True when no connection's shared-memory index lies beside `path` either.
bool has_no_companions(const std::string& path);

// The first of `path` and its journal files that is there but not a regular file (a FIFO
// would block whoever opens it to read), or "" when there is none.
std::string first_irregular(const std::string& path);

// "file:" URI of `path` with the characters URIs reserve escaped, and `query` after it.
std::string uri(const std::string& path, const std::string& query);

}  // namespace kick::prefs_file
