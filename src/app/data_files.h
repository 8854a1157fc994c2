#pragma once
// The game's own read-only files (the window's icon). A binary in its build tree finds them
// in <build>/data beside it; an installed one in <prefix>/share/kickabout, found from
// <prefix>/games, where it lives. Both are looked for relative to the running binary, so
// an installed tree can be moved (a staging directory, another prefix) and still works.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace kick::app {

inline constexpr const char* kWindowIconFile = "window-icon.png";

// Where the files are looked for, in order, for the binary at `executable`.
std::vector<std::filesystem::path> data_dirs(const std::filesystem::path& executable);
// The first of those directories holding a regular file `name`; nothing when none does.
std::optional<std::filesystem::path> find_data_file(std::string_view name,
                                                    const std::filesystem::path& executable);
// The running binary's own path; empty when the system does not say.
std::filesystem::path running_executable();

}  // namespace kick::app
