#pragma once
// Each test gets its own preference file, bound to PlayerPrefsManager, and starts like a
// fresh run; the file can be read back with the sqlite3 tool.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/prefs_test_support.h"
#include "platform/store/prefs_store.h"
#include "progress/run_state.h"

namespace game {

class StoreTest : public ::testing::Test {
 public:
  void SetUp() override {
    store_ = kick::PrefsStore::open(path_);
    ASSERT_TRUE(store_->persistent());
    run_.emplace(store_.get());
  }
  void TearDown() override { run_.reset(); }

  // "type:value" of a key in the file, "" when absent.
  std::string stored(const std::string& key) const { return kick::test::stored(path_, key); }
  std::string sql(const std::string& statement) const {
    return kick::test::sqlite_cli(path_, statement);
  }
  // Writes an int as another program would, behind the game's back.
  void put(const std::string& key, int value) const {
    sql("INSERT OR REPLACE INTO prefs (key, type, int_value) VALUES (" +
        kick::test::sql_quote(key) + ", 'int', " + std::to_string(value) + ")");
  }
  // Every key in the file with its value, "key=type:value" joined by spaces, in key order.
  std::string all_rows() const {
    return sql(
        "SELECT group_concat(row, ' ') FROM (SELECT key || '=' || type || ':' || "
        "coalesce(int_value, text_value) AS row FROM prefs ORDER BY key)");
  }

  kick::test::TempDir dir_;
  std::string path_ = dir_.file("prefs.db");
  std::unique_ptr<kick::PrefsStore> store_;
  std::optional<RunState> run_;  // binds store_ and starts from program-start globals
};

}  // namespace game
