#include "app/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/paths.h"

namespace kick::app {
namespace {

using json = nlohmann::json;
constexpr size_t kMaxString = 2048;  // bytes of any one string value

struct Reader {
  const std::string& name;
  const ConfigReport& report;

  void say(const std::string& line) const {
    if (report)
      report(line);
    else
      log_line(line);
  }
  void bad(const std::string& key, const std::string& why) const {
    say("config " + name + ": \"" + key + "\" " + why + "; using its default");
  }

  void integer(const json& v, const std::string& key, int lo, int hi, int& out) const {
    if (!v.is_number_integer()) return bad(key, "is not a whole number");
    const auto n = v.get<int64_t>();
    if (n < lo || n > hi) return bad(key, fmt::format("is {}, not within {}..{}", n, lo, hi));
    out = static_cast<int>(n);
  }
  void boolean(const json& v, const std::string& key, bool& out) const {
    if (!v.is_boolean()) return bad(key, "is not true or false");
    out = v.get<bool>();
  }
  bool text(const json& v, const std::string& key, std::string& out) const {
    if (!v.is_string()) return bad(key, "is not a string"), false;
    const auto& s = v.get_ref<const std::string&>();
    if (s.size() > kMaxString)
      return bad(key, fmt::format("is longer than {} bytes", kMaxString)), false;
    if (std::any_of(s.begin(), s.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
      return bad(key, "holds control characters"), false;
    out = s;
    return true;
  }
  // An address the game may open or fetch: empty, or http(s) with no spaces.
  void url(const json& v, const std::string& key, std::string& out) const {
    std::string s;
    if (!text(v, key, s)) return;
    std::string lower = s.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    const bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!s.empty() && (!web || s.find(' ') != std::string::npos))
      return bad(key, "is not an http or https address");
    out = s;
  }
  void package(const json& v, const std::string& key, std::string& out) const {
    std::string s;
    if (!text(v, key, s)) return;
    if (!std::all_of(s.begin(), s.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
        }))
      return bad(key, "is not a package id (letters, digits, '.' and '_')");
    out = s;
  }
  void unknown(const std::string& key) const {
    say("config " + name + ": unknown key \"" + key + "\" ignored");
  }
};

// "line L, column C" of a byte offset, for the parse error.
std::string where(std::string_view text, size_t byte) {
  byte = std::min(byte, text.size());
  size_t line = 1, column = 1;
  for (size_t i = 0; i + 1 < byte; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return fmt::format("line {}, column {}", line, column);
}

}  // namespace

std::string config_path(const std::optional<std::string>& given) {
  return given && !given->empty() ? *given : paths::config_file();
}

Config parse_config(std::string_view text, const std::string& name, const ConfigReport& report) {
  Config c;
  const Reader r{name, report};
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    // nlohmann's message names the byte; people count lines.
    std::string why = e.what();
    if (auto colon = why.find(": "); colon != std::string::npos) why = why.substr(colon + 2);
    r.say("config " + name + ": not valid JSON at " + where(text, e.byte) + " (" + why +
          "); using the defaults");
    return c;
  }
  if (!doc.is_object()) {
    r.say("config " + name + ": not a JSON object; using the defaults");
    return c;
  }
  for (const auto& [key, v] : doc.items()) {
    if (key == "privacy_policy_url") {
      r.url(v, key, c.privacy_policy_url);
    } else if (key == "social_page_url") {
      r.url(v, key, c.social_page_url);
    } else if (key == "promoted_games_feed_url") {
      r.url(v, key, c.promoted_games_feed_url);
    } else if (key == "store_page_url") {
      r.url(v, key, c.store_page_url);
    } else if (key == "own_package_id") {
      r.package(v, key, c.own_package_id);
    } else if (key == "ads_keyword") {
      r.text(v, key, c.ads_keyword);
    } else if (key == "fullscreen") {
      r.boolean(v, key, c.fullscreen);
    } else if (key == "match_minutes") {
      r.integer(v, key, Config::kMinMinutes, Config::kMaxMinutes, c.match_minutes);
    } else if (key == "window") {
      if (!v.is_object()) {
        r.bad(key, "is not an object like {\"width\": 1280, \"height\": 720}");
        continue;
      }
      for (const auto& [sub, w] : v.items()) {
        if (sub == "width")
          r.integer(w, "window.width", Config::kMinWindow, Config::kMaxWindow, c.window_width);
        else if (sub == "height")
          r.integer(w, "window.height", Config::kMinWindow, Config::kMaxWindow, c.window_height);
        else
          r.unknown("window." + sub);
      }
    } else if (key == "ad_unit_ids") {
      if (!v.is_object()) {
        r.bad(key, "is not an object");
        continue;
      }
      for (const auto& [sub, w] : v.items()) {
        std::string* slot = sub == "banner"         ? &c.ad_unit_ids.banner
                            : sub == "rect_banner"  ? &c.ad_unit_ids.rect_banner
                            : sub == "interstitial" ? &c.ad_unit_ids.interstitial
                            : sub == "rewarded"     ? &c.ad_unit_ids.rewarded
                                                    : nullptr;
        if (slot)
          r.text(w, "ad_unit_ids." + sub, *slot);
        else
          r.unknown("ad_unit_ids." + sub);
      }
    } else {
      r.unknown(key);
    }
  }
  return c;
}

Config load_config(const std::string& path, bool must_exist, const ConfigReport& report) {
  const Reader r{path, report};
  auto defaults = [&](const std::string& why) {
    r.say("config " + path + ": " + why + "; using the defaults");
    return Config{};
  };
  // Non-blocking, so a FIFO named by mistake is refused instead of waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT && !must_exist) return Config{};
    return defaults(errno == ENOENT ? "no such file" : std::strerror(errno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return defaults(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return defaults("not a regular file");
  if (static_cast<size_t>(st.st_size) > Config::kMaxBytes)
    return defaults(fmt::format("larger than {} bytes", Config::kMaxBytes));
  // Read at most one byte past the cap, in case it grew since.
  std::string text(Config::kMaxBytes + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return defaults(std::strerror(errno));
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > Config::kMaxBytes)
    return defaults(fmt::format("larger than {} bytes", Config::kMaxBytes));
  text.resize(got);
  return parse_config(text, path, report);
}

GameSettings settings_of(const Config& config) {
  GameSettings s;
  s.match_minutes = config.match_minutes;
  s.privacy_policy_url = config.privacy_policy_url;
  s.social_page_url = config.social_page_url;
  s.ads.ad_unit_ids = config.ad_unit_ids;
  s.ads.ads_keyword = config.ads_keyword;
  s.ads.promoted_games_feed_url = config.promoted_games_feed_url;
  s.ads.store_page_url = config.store_page_url;
  s.ads.own_package_id = config.own_package_id;
  return s;
}

}  // namespace kick::app
