/*
 * Reads the JSON config into a Config, turns that into the game's settings, and prints it with
 * where each value came from. One table of fields drives both reading and printing: each entry
 * holds a dotted key, the kind of check and a way to reach its member. load_config reads a bounded
 * amount of text and hands it to parse_config, which looks up each key, has Reader check and store
 * the value, and notes accepted keys in `origin`. Clashing keys are settled last, from those
 * notes. A refused value costs only its own key, while an unreadable document gives the defaults
 * throughout.
 */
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
#include "platform/core/utf8.h"
#include "platform/store/paths.h"

using namespace game;

namespace kick::app {
namespace {

using json = nlohmann::json;
using window::KeyBindings;
constexpr size_t kMaxString = 2048;  // bytes of any one string value

// Sets both the check a value gets and the type its slot is cast to: `whole` is an int, `flag` a
// bool, and the rest are std::string.
enum class Kind { whole, flag, text, address, package, key };

// One key of the file, by its dotted name ("window.width"), and where its value lives.
struct Field {
  std::string key;
  Kind kind;
  int lo = 0, hi = 0;  // for whole numbers
  // The pointer is untyped, so the entry's kind must match the member's real type. It points into
  // the Config passed in and lives no longer than that.
  std::function<void*(Config&)> slot;
};

template <class T>
std::function<void*(Config&)> at(T Config::*member) {
  return [member](Config& c) { return static_cast<void*>(&(c.*member)); };
}

// Built once, on first use. print_config lists the fields in this order.
const std::vector<Field>& fields() {
  static const std::vector<Field> all = [] {
    std::vector<Field> f = {
        {"window.width", Kind::whole, Config::kMinWindow, Config::kMaxWindow,
         at(&Config::window_width)},
        {"window.height", Kind::whole, Config::kMinWindow, Config::kMaxWindow,
         at(&Config::window_height)},
        {"fullscreen", Kind::flag, 0, 0, at(&Config::fullscreen)},
        {"match_minutes", Kind::whole, Config::kMinMinutes, Config::kMaxMinutes,
         at(&Config::match_minutes)},
        {"music_volume", Kind::whole, 0, Config::kMaxVolume, at(&Config::music_volume)},
        {"effects_volume", Kind::whole, 0, Config::kMaxVolume, at(&Config::effects_volume)},
    };
    // `a` is captured by value because the slot is called long after the loop has ended.
    for (int a = 0; a < KeyBindings::kActions; ++a)
      f.push_back({std::string("keys.") + KeyBindings::kNames[a], Kind::key, 0, 0,
                   [a](Config& c) { return static_cast<void*>(&c.keys.keys[a]); }});
    for (auto [key, kind, member] :
         {std::tuple{"privacy_policy_url", Kind::address, &Config::privacy_policy_url},
          std::tuple{"social_page_url", Kind::address, &Config::social_page_url},
          std::tuple{"promoted_games_feed_url", Kind::address, &Config::promoted_games_feed_url},
          std::tuple{"store_page_url", Kind::address, &Config::store_page_url},
          std::tuple{"own_package_id", Kind::package, &Config::own_package_id},
          std::tuple{"ads_keyword", Kind::text, &Config::ads_keyword}})
      f.push_back({key, kind, 0, 0, at(member)});
    for (auto [key, member] : {std::pair{"banner", &AdUnitIds::banner},
                               std::pair{"rect_banner", &AdUnitIds::rect_banner},
                               std::pair{"interstitial", &AdUnitIds::interstitial},
                               std::pair{"rewarded", &AdUnitIds::rewarded}})
      f.push_back({std::string("ad_unit_ids.") + key, Kind::text, 0, 0,
                   // An init-capture: the web build's compiler takes no structured binding.
                   [m = member](Config& c) { return static_cast<void*>(&(c.ad_unit_ids.*m)); }});
    return f;
  }();
  return all;
}

// The objects whose members are keys of their own.
constexpr const char* kGroups[] = {"window", "keys", "ad_unit_ids"};
// A hint for the end of the "is not an object" message; a group without an example adds nothing.
const char* group_shape(std::string_view group) {
  if (group == "window") return " like {\"width\": 1280, \"height\": 720}";
  if (group == "keys") return " like {\"pass\": \"Space\", \"shoot\": \"Left Ctrl\"}";
  return "";
}

// The match is exact, case included; null means the file named a key that does not exist.
const Field* find_field(std::string_view key) {
  for (const Field& f : fields())
    if (f.key == key) return &f;
  return nullptr;
}

// Text from the file as a message may show it: a hostile file's escape sequences would
// reach the terminal, and a key may be as long as the file.
std::string shown(std::string_view text) {
  return utf8::shown(text);
}

// Holds references only, so the name and the callback must outlive it; each Reader here is a local
// of the call that received them.
struct Reader {
  const std::string& name;
  const ConfigReport& report;

  void say(const std::string& line) const {
    if (report)
      report(line);
    else
      log_user(line);
  }
  // Only reports. The default stands because `read` returns before writing the slot;
  // settle_key_clashes, which acts after the write, puts the default back itself.
  void bad(const std::string& key, const std::string& why) const {
    say("config " + name + ": \"" + key + "\" " + why + "; using its default");
  }
  void unknown(const std::string& key) const {
    say("config " + name + ": unknown key \"" + shown(key) + "\" ignored");
  }

  std::optional<std::string> text(const json& v, const std::string& key) const {
    if (!v.is_string()) return bad(key, "is not a string"), std::nullopt;
    const auto& s = v.get_ref<const std::string&>();
    if (s.size() > kMaxString)
      return bad(key, fmt::format("is longer than {} bytes", kMaxString)), std::nullopt;
    // Bytes of 0x80 and up pass, so UTF-8 text is accepted. Without the cast a signed char would
    // make them negative, and so less than 0x20.
    if (std::any_of(s.begin(), s.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
      return bad(key, "holds control characters"), std::nullopt;
    return s;
  }

  // True when the value was taken.
  bool read(const Field& f, const json& v, Config& c) const {
    void* slot = f.slot(c);
    switch (f.kind) {
      case Kind::whole: {
        // 20.0 is refused as well: the parser stores it as a floating-point number, whatever its
        // value.
        if (!v.is_number_integer()) return bad(f.key, "is not a whole number"), false;
        // The parser gives non-negative numbers as unsigned, which may be past int64.
        const bool outside =
            v.is_number_unsigned()
                ? v.get<uint64_t>() > uint64_t(f.hi) || int64_t(v.get<uint64_t>()) < f.lo
                : v.get<int64_t>() < f.lo || v.get<int64_t>() > f.hi;
        // 18446744073709551615 already fails against `hi` as unsigned, before the cast that would
        // turn it into -1. Whatever gets past this line fits an int.
        if (outside)
          return bad(f.key, fmt::format("is {}, not within {}..{}", v.dump(), f.lo, f.hi)), false;
        *static_cast<int*>(slot) = static_cast<int>(v.get<int64_t>());
        return true;
      }
      case Kind::flag:
        if (!v.is_boolean()) return bad(f.key, "is not true or false"), false;
        *static_cast<bool*>(slot) = v.get<bool>();
        return true;
      case Kind::text:
        if (auto s = text(v, f.key)) return *static_cast<std::string*>(slot) = *s, true;
        return false;
      case Kind::address: {
        // An address the game may open or fetch: empty, or http(s) with no spaces.
        auto s = text(v, f.key);
        if (!s) return false;
        std::string lower = s->substr(0, 8);
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        const bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
        if (!s->empty() && (!web || s->find(' ') != std::string::npos))
          return bad(f.key, "is not an http or https address"), false;
        *static_cast<std::string*>(slot) = *s;
        return true;
      }
      case Kind::package: {
        auto s = text(v, f.key);
        if (!s) return false;
        // An empty id passes too, since all_of holds when there are no characters.
        if (!std::all_of(s->begin(), s->end(), [](char ch) {
              return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '_';
            }))
          return bad(f.key, "is not a package id (letters, digits, '.' and '_')"), false;
        *static_cast<std::string*>(slot) = *s;
        return true;
      }
      case Kind::key: {
        auto s = text(v, f.key);
        if (!s) return false;
        // The canonical name is what gets stored, so two spellings of one key become equal strings
        // and settle_key_clashes can compare them directly.
        const std::string key_name = window::canonical_key_name(*s);
        if (key_name.empty())
          return bad(f.key, "is not the name of a key, such as \"Space\", \"P\" or \"F5\""), false;
        if (window::is_menu_key(key_name))
          return bad(f.key, "\"" + key_name + "\" is kept for the menus"), false;
        *static_cast<std::string*>(slot) = key_name;
        return true;
      }
    }
    return false;
  }
};

// Two actions on one key: the one the file moved there gives way, until none share.
void settle_key_clashes(Config& c, const Reader& r) {
  // `origin` is the record of who moved. An action loses its entry when its default is restored,
  // so it gives way at most once, and that ends the loop below.
  auto from_file = [&](int a) {
    return c.origin.count(std::string("keys.") + KeyBindings::kNames[a]) > 0;
  };
  // Restoring a default can cause a new clash, so the scan starts again after each one. Say the
  // defaults of three actions are 1, 2, 3 and the file sets the first to 2 and the second to 3.
  // The second clashes with the third and returns to 2; now the first clashes with it and returns
  // to 1.
  for (bool clash = true; clash;) {
    clash = false;
    for (int a = 0; a < KeyBindings::kActions && !clash; ++a)
      for (int b = 0; b < a && !clash; ++b) {
        if (c.keys.keys[a] != c.keys.keys[b]) continue;
        // The defaults never share a key, so at least one of the two came from the file.
        const int moved = from_file(a) ? a : b;
        // When the file moved both, `a`, the later action in the table, is the one that gives way.
        const int other = moved == a ? b : a;
        const std::string key = std::string("keys.") + KeyBindings::kNames[moved];
        // Must come before the reset below, as the message quotes the key being given up.
        r.bad(key, fmt::format("\"{}\" is already the key of \"keys.{}\"", c.keys.keys[moved],
                               KeyBindings::kNames[other]));
        c.keys.keys[moved] = KeyBindings::kDefaults[moved];
        c.origin.erase(key);
        clash = true;
      }
  }
}

// "line L, column C" of a byte offset, for the parse error.
std::string where(std::string_view text, size_t byte) {
  // An error at the end of the input can name a byte past the text; the clamp keeps the loop
  // inside it.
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

// An empty path counts as none given.
std::string config_path(const std::optional<std::string>& given) {
  return given && !given->empty() ? *given : paths::config_file();
}

// Bad input is reported, not thrown. The parser keeps object keys sorted, so messages follow that
// order rather than the file's, and of a key written twice the last value counts.
Config parse_config(std::string_view text, const std::string& name, const ConfigReport& report) {
  Config c;
  const Reader r{name, report};
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    // nlohmann's message names the byte; people count lines. It quotes what it last read,
    // which is the file's own bytes.
    std::string why = e.what();
    // Cuts the library's error tag and its own position, since `where` supplies one.
    if (auto colon = why.find(": "); colon != std::string::npos) why = why.substr(colon + 2);
    r.say("config " + name + ": not valid JSON at " + where(text, e.byte) + " (" +
          utf8::printable(why) + "); using the defaults");
    return c;
  } catch (const json::exception& e) {
    // A number past what a double holds, and the like: well-formed, yet not readable.
    std::string why = e.what();
    if (auto space = why.find("] "); space != std::string::npos) why = why.substr(space + 2);
    r.say("config " + name + ": cannot be read (" + utf8::printable(why) + "); using the defaults");
    return c;
  }
  // Needed before the loop below: items() on an array would offer its indexes "0", "1" as keys.
  if (!doc.is_object()) {
    r.say("config " + name + ": not a JSON object; using the defaults");
    return c;
  }
  // Only an accepted value is noted in `origin`; both the clash settling and the printed source
  // rely on that.
  auto take = [&](const std::string& key, const json& v) {
    if (const Field* f = find_field(key)) {
      if (r.read(*f, v, c)) c.origin[key] = "config file";
    } else {
      r.unknown(key);
    }
  };
  // {"window": {"width": 800}} reaches `take` as "window.width". The dotted name written at the
  // top level is no group, so it goes straight there and works the same; if both are present it
  // sorts later and wins.
  for (const auto& [key, v] : doc.items()) {
    const bool group = std::find(std::begin(kGroups), std::end(kGroups), key) != std::end(kGroups);
    if (!group) {
      take(key, v);
    } else if (!v.is_object()) {
      r.bad(key, std::string("is not an object") + group_shape(key));
    } else {
      for (const auto& [sub, w] : v.items()) take(key + "." + sub, w);
    }
  }
  // Waits until all keys are in: a file that swaps two actions' keys would seem to clash after the
  // first of them.
  settle_key_clashes(c, r);
  return c;
}

// With `must_exist` false, a missing file quietly means the defaults; any other failure to open or
// read is reported either way.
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
  // Closes the descriptor on each of the returns below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks about the open descriptor, not the path, so the checks apply to the very file that is
  // read.
  if (::fstat(fd, &st) != 0) return defaults(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return defaults("not a regular file");
  if (static_cast<size_t>(st.st_size) > Config::kMaxBytes)
    return defaults(fmt::format("larger than {} bytes", Config::kMaxBytes));
  // Read at most one byte past the cap, in case it grew since.
  std::string text(Config::kMaxBytes + 1, '\0');
  size_t got = 0;
  // One read may return less than was asked for, so it repeats until the end of the file or a full
  // buffer; a read interrupted by a signal is tried again.
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return defaults(std::strerror(errno));
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > Config::kMaxBytes)
    return defaults(fmt::format("larger than {} bytes", Config::kMaxBytes));
  // Drops the unused zero bytes, which the parser would otherwise meet after the document.
  text.resize(got);
  return parse_config(text, path, report);
}

GameSettings settings_of(const Config& config) {
  GameSettings s;
  s.match_minutes = config.match_minutes;
  // Maps 0..kMaxVolume to 0..1. The cast comes before the division, as whole-number division would
  // give 0 for everything below the maximum.
  s.music_volume = static_cast<float>(config.music_volume) / Config::kMaxVolume;
  s.effects_volume = static_cast<float>(config.effects_volume) / Config::kMaxVolume;
  s.privacy_policy_url = config.privacy_policy_url;
  s.social_page_url = config.social_page_url;
  s.ads.ad_unit_ids = config.ad_unit_ids;
  s.ads.ads_keyword = config.ads_keyword;
  s.ads.promoted_games_feed_url = config.promoted_games_feed_url;
  s.ads.store_page_url = config.store_page_url;
  s.ads.own_package_id = config.own_package_id;
  return s;
}

void print_config(std::FILE* out, const Config& config, const std::string& path) {
  Config copy = config;  // the slots hand out pointers into a Config
  // As JSON, so every value reads back the way the file would spell it, and a text with
  // odd characters prints escaped.
  auto value = [&](const Field& f) {
    void* slot = f.slot(copy);
    json v;
    switch (f.kind) {
      case Kind::whole:
        v = *static_cast<int*>(slot);
        break;
      case Kind::flag:
        v = *static_cast<bool*>(slot);
        break;
      // Covers every kind stored as a std::string; a new kind of another type needs its own case,
      // or this cast would misread it.
      default:
        v = *static_cast<std::string*>(slot);
        break;
    }
    // On one line, with non-ASCII characters escaped. Invalid UTF-8 is replaced, where dump would
    // by default throw.
    return v.dump(-1, ' ', true, json::error_handler_t::replace);
  };
  fmt::print(out, "config file: {}\n",
             json(path).dump(-1, ' ', true, json::error_handler_t::replace));
  // A key the file sets to its default value still shows "config file"; one that was refused or
  // gave way in a clash shows "default".
  for (const Field& f : fields()) {
    auto from = config.origin.find(f.key);
    fmt::print(out, "{:<28} {:<40} {}\n", f.key, value(f),
               from == config.origin.end() ? "default" : from->second);
  }
}

}  // namespace kick::app
