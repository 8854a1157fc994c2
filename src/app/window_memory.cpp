/*
 * Reads and writes the window's place as one small JSON object. Loading checks the file's kind and
 * size, then its shape, then each number, and returns nothing at the first failure. Saving applies
 * the same limits beforehand, so what it writes is what loading accepts, and goes through a second
 * file that replaces the old one.
 */
#include "app/window_memory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/config.h"
#include "platform/core/log.h"

namespace kick::app {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
// Checked before the file is read, so a huge file is not pulled into memory.
constexpr std::uintmax_t kMaxBytes = 4096;
constexpr int kFarAway = 1 << 16;  // coordinates beyond any desktop

// The type test must come first, since get throws on a string or null. A missing key arrives as
// null and fails here, as does 800.5.
bool in_range(const json& v, int lo, int hi) {
  return v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi;
}

}  // namespace

std::optional<window::WindowPlace> load_window_place(const std::string& dir) {
  if (dir.empty()) return std::nullopt;
  const fs::path path = fs::path(dir) / kWindowFile;
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxBytes || ec) {
    logf("window: {} is not a small regular file; the window opens at its usual place",
         path.string());
    return std::nullopt;
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, bad text gives a discarded value. A file that can't be opened leaves the
  // text empty and ends up there too.
  const json j = json::parse(text.str(), nullptr, false);
  // The object test must precede value(), which throws on an array or a plain number.
  if (j.is_discarded() || !j.is_object() ||
      !in_range(j.value("width", json()), Config::kMinWindow, Config::kMaxWindow) ||
      !in_range(j.value("height", json()), Config::kMinWindow, Config::kMaxWindow) ||
      !in_range(j.value("x", json()), -kFarAway, kFarAway) ||
      !in_range(j.value("y", json()), -kFarAway, kFarAway)) {
    logf("window: {} is damaged; the window opens at its usual place", path.string());
    return std::nullopt;
  }
  return window::WindowPlace{j["x"].get<int>(), j["y"].get<int>(), j["width"].get<int>(),
                             j["height"].get<int>()};
}

bool save_window_place(const std::string& dir, const window::WindowPlace& place) {
  // A place the next start would not take back (no usable display told us one) is not kept.
  if (dir.empty() || place.width < Config::kMinWindow || place.width > Config::kMaxWindow ||
      place.height < Config::kMinWindow || place.height > Config::kMaxWindow ||
      std::abs(place.x) > kFarAway || std::abs(place.y) > kFarAway)
    return false;
  const fs::path path = fs::path(dir) / kWindowFile;
  // Kept in the same directory, so the rename stays within one file system.
  const fs::path fresh = fs::path(dir) / (std::string(kWindowFile) + ".new");
  const json j = {{"x", place.x}, {"y", place.y}, {"width", place.width}, {"height", place.height}};
  {
    std::ofstream out(fresh, std::ios::trunc);
    out << j.dump() << '\n';
    // Flushing brings a full disk to light before the test, while the old file is still untouched.
    out.flush();
    if (!out) {
      logf("window: cannot write {}; the window's place is not kept", fresh.string());
      std::error_code ignored;
      fs::remove(fresh, ignored);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(fresh, path, ec);
  if (ec) {
    logf("window: cannot keep the window's place in {}: {}", path.string(), ec.message());
    // Overwrites ec, so the message has to be logged first.
    fs::remove(fresh, ec);
    return false;
  }
  return true;
}

}  // namespace kick::app
