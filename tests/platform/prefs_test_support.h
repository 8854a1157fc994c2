#pragma once
// Helpers shared by the preference-store tests: a private scratch directory per test
// (ctest runs tests in parallel processes) and the sqlite3 command-line tool, so the file
// is also read by something other than our own code.

#include <gtest/gtest.h>
#ifdef __EMSCRIPTEN__
#include <sqlite3.h>
#endif
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace kick::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kickabout-prefs-XXXXXX");
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string shell_quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A string as an SQL literal.
inline std::string sql_quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// Runs `sql` with the sqlite3 tool on `db`; returns what it printed, without the final
// newline. A failing run is a test failure.
#ifdef __EMSCRIPTEN__
// Under node no other program can run: the same statements go through the SQLite linked in,
// printed as the tool's list mode would (columns joined by '|', one row a line). That
// reader is no longer independent of the store's own, but the file and its journal on
// disk are still the ones the store wrote.
inline std::string sqlite_cli(const std::string& db, const std::string& sql) {
  sqlite3* connection = nullptr;
  if (sqlite3_open_v2(db.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << db << ": " << sqlite3_errmsg(connection);
    sqlite3_close(connection);
    return {};
  }
  sqlite3_busy_timeout(connection, 2000);
  std::string out;
  char* error = nullptr;
  auto row = [](void* text, int columns, char** values, char**) {
    auto& o = *static_cast<std::string*>(text);
    for (int i = 0; i < columns; ++i) {
      if (i) o += '|';
      if (values[i]) o += values[i];
    }
    o += '\n';
    return 0;
  };
  const int rc = sqlite3_exec(connection, sql.c_str(), row, &out, &error);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(connection);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}
#else
inline std::string sqlite_cli(const std::string& db, const std::string& sql) {
  std::string command =
      "/usr/bin/sqlite3 -batch -bail -noheader -list " + shell_quote(db) + " " + shell_quote(sql);
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return {};
  }
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << out;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}
#endif

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(rng());
  return out;
}

// Names in `dir` starting with `prefix`, minus the journal files beside them.
inline std::vector<std::string> moved_aside(const std::filesystem::path& dir,
                                            const std::string& prefix) {
  std::vector<std::string> found;
  for (auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal")) continue;
    found.push_back(entry.path().string());
  }
  return found;
}
// "type:value" of `key` as the file holds it, "" when the key is absent.
inline std::string stored(const std::string& db, const std::string& key) {
  return sqlite_cli(db,
                    "SELECT type || ':' || coalesce(int_value, text_value) FROM prefs "
                    "WHERE key = " +
                        sql_quote(key));
}

}  // namespace kick::test
