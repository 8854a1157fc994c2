#include "platform/store/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kick::paths {
namespace fs = std::filesystem;
namespace {

// The XDG directory, or the default under HOME; "" when neither is an absolute path, which
// would otherwise put the files wherever the program happens to be started.
std::string xdg(const char* variable, const char* fallback_under_home) {
  if (const char* v = std::getenv(variable); v && *v && fs::path(v).is_absolute()) return v;
  const char* home = std::getenv("HOME");
  if (!home || !fs::path(home).is_absolute()) return "";
  return (fs::path(home) / fallback_under_home).string();
}

}  // namespace

std::string data_dir(const std::optional<std::string>& override_dir) {
  if (override_dir && !override_dir->empty()) return *override_dir;
  const std::string base = xdg("XDG_DATA_HOME", ".local/share");
  return base.empty() ? "" : (fs::path(base) / "kickabout").string();
}

std::string config_file() {
  const std::string base = xdg("XDG_CONFIG_HOME", ".config");
  return base.empty() ? "" : (fs::path(base) / "kickabout" / "config.json").string();
}

bool ensure_dir(const std::string& dir, std::string* why) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // What is on disk decides the result; the error from create_directories only supplies the
  // reason.
  if (std::error_code probe; fs::is_directory(dir, probe)) return true;
  if (why) *why = ec ? ec.message() : "not a directory";
  return false;
}

}  // namespace kick::paths
