#include "platform/store/paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kick::paths {
namespace fs = std::filesystem;
namespace {

std::string xdg(const char* variable, const char* fallback_under_home) {
  if (const char* v = std::getenv(variable); v && *v && fs::path(v).is_absolute()) return v;
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / fallback_under_home).string();
}

}  // namespace

std::string data_dir(const std::optional<std::string>& override_dir) {
  if (override_dir && !override_dir->empty()) return *override_dir;
  return (fs::path(xdg("XDG_DATA_HOME", ".local/share")) / "kickabout").string();
}

std::string config_file() {
  return (fs::path(xdg("XDG_CONFIG_HOME", ".config")) / "kickabout" / "config.json").string();
}

bool ensure_writable_dir(const std::string& dir, std::string* why) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    if (why) *why = ec.message();
    return false;
  }
  if (!fs::is_directory(dir, ec)) {
    if (why) *why = "not a directory";
    return false;
  }
  if (::access(dir.c_str(), W_OK) != 0) {
    if (why) *why = "not writable";
    return false;
  }
  return true;
}

}  // namespace kick::paths
