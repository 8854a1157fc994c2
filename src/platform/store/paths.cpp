/*
 * Works out the data and configuration paths from an override, the XDG variables or HOME, and
 * creates directories on request.
 */
#include "platform/store/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kick::paths {
namespace fs = std::filesystem;
namespace {

std::string xdg(const char* variable, const char* fallback_under_home) {
  // A relative value counts as unset; without a usable HOME either, the path starts at the current
  // directory.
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
