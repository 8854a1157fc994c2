/*
 * Locates the game's read-only files from the running binary's path alone: run_game passes what
 * running_executable() gives to find_data_file(), which tries the directories of data_dirs() in
 * turn.
 */
#include "app/data_files.h"

#include <system_error>

// Set by the build from its install layout; these are the defaults it uses.
#ifndef KICKABOUT_BUILD_DATA_DIR
#define KICKABOUT_BUILD_DATA_DIR "data"
#endif
#ifndef KICKABOUT_INSTALLED_DATA_DIR
#define KICKABOUT_INSTALLED_DATA_DIR "../share/kickabout"
#endif

namespace kick::app {

namespace fs = std::filesystem;

std::vector<fs::path> data_dirs(const fs::path& executable) {
  const fs::path beside = executable.parent_path();
  // Normalised as text, without touching the disk: with the default macros /usr/games/kickabout
  // gives /usr/games/data, then /usr/share/kickabout.
  return {(beside / KICKABOUT_BUILD_DATA_DIR).lexically_normal(),
          (beside / KICKABOUT_INSTALLED_DATA_DIR).lexically_normal()};
}

std::optional<fs::path> find_data_file(std::string_view name, const fs::path& executable) {
  // An empty path would otherwise make both directories relative to the current one.
  if (executable.empty()) return std::nullopt;
  for (const fs::path& dir : data_dirs(executable)) {
    std::error_code ec;
    const fs::path file = dir / name;
    if (fs::is_regular_file(file, ec)) return file;
  }
  return std::nullopt;
}

fs::path running_executable() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self;
}

}  // namespace kick::app
