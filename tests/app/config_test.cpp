// The config file: what it sets, and that every kind of bad file or value costs one line
// naming the file and the key, and only that key's default.

#include "app/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace kick::app {
namespace {

// Collects the lines that the config code reports, in order. The callback holds a pointer to this
// object, so the object must stay in place for as long as the callback may be called. Lines pile
// up over several calls until a test clears them.
struct Lines {
  std::vector<std::string> said;
  ConfigReport report() {
    return [this](const std::string& l) { said.push_back(l); };
  }
};

TEST(Config, EveryKeyIsRead) {
  Lines lines;
  // Window size, fullscreen, match length and music volume all differ from the defaults checked
  // further down, so a key that was skipped would be noticed.
  const Config c = parse_config(R"({
    "privacy_policy_url": "https://example.org/privacy",
    "social_page_url": "http://example.org/team",
    "window": {"width": 1920, "height": 1080},
    "fullscreen": true,
    "match_minutes": 7,
    "ad_unit_ids": {"banner": "b-1", "rect_banner": "r-2", "interstitial": "i-3", "rewarded": "w-4"},
    "ads_keyword": "football",
    "promoted_games_feed_url": "https://example.org/feed.json",
    "store_page_url": "https://store.example.org/details?id=",
    "own_package_id": "org.example.kickabout",
    "music_volume": 30, "effects_volume": 0,
    "keys": {"pass": "p", "shoot": "left alt", "pause": "F10", "fullscreen": "F",
             "up": "I", "down": "K", "left": "J", "right": "L"}
  })",
                                "cfg.json", lines.report());
  // The message part is evaluated only when the check fails, so front() is not reached on an empty
  // list.
  EXPECT_TRUE(lines.said.empty()) << lines.said.front();
  EXPECT_EQ(c.privacy_policy_url, "https://example.org/privacy");
  EXPECT_EQ(c.social_page_url, "http://example.org/team");
  EXPECT_EQ(c.window_width, 1920);
  EXPECT_EQ(c.window_height, 1080);
  EXPECT_TRUE(c.fullscreen);
  EXPECT_EQ(c.match_minutes, 7);
  EXPECT_EQ(c.ad_unit_ids.banner, "b-1");
  EXPECT_EQ(c.ad_unit_ids.rect_banner, "r-2");
  EXPECT_EQ(c.ad_unit_ids.interstitial, "i-3");
  EXPECT_EQ(c.ad_unit_ids.rewarded, "w-4");
  EXPECT_EQ(c.ads_keyword, "football");
  EXPECT_EQ(c.promoted_games_feed_url, "https://example.org/feed.json");
  EXPECT_EQ(c.store_page_url, "https://store.example.org/details?id=");
  EXPECT_EQ(c.own_package_id, "org.example.kickabout");
  EXPECT_EQ(c.music_volume, 30);
  EXPECT_EQ(c.effects_volume, 0);
  // The array follows the order of the KeyBindings actions, not that of the file. Names are
  // matched without regard to case and stored in their proper spelling: "p" becomes "P" and "left
  // alt" becomes "Left Alt".
  EXPECT_EQ(c.keys.keys, (std::array<std::string, window::KeyBindings::kActions>{
                             "P", "Left Alt", "F10", "F", "I", "K", "J", "L"}));
  // The file holds whole percents and the settings hold a fraction: 30 becomes 0.3.
  EXPECT_FLOAT_EQ(settings_of(c).music_volume, 0.3f);

  // The same collector can be used again because the first parse left it empty.
  const Config defaults = parse_config("{}", "cfg.json", lines.report());
  EXPECT_TRUE(lines.said.empty());
  EXPECT_EQ(defaults.window_width, 1280);
  EXPECT_EQ(defaults.window_height, 720);
  EXPECT_FALSE(defaults.fullscreen);
  EXPECT_EQ(defaults.match_minutes, 4);
  EXPECT_EQ(defaults.privacy_policy_url, "");
  EXPECT_EQ(defaults.music_volume, 100);
  EXPECT_EQ(defaults.keys.keys[window::KeyBindings::pass], "Space");
  // Origins are recorded for values that were set from somewhere; with an empty object nothing
  // was, so there are none.
  EXPECT_TRUE(defaults.origin.empty());
}

TEST(Config, ABadValueCostsOneLineAndOnlyThatKeysDefault) {
  struct Case {
    const char* json;
    const char* says;  // in the one line, after the file's name
  };
  // The numbers sit just outside their ranges, such as 0 and 91 for 1..90. The largest unsigned
  // 64-bit value must be reported as it was written, not turned into a negative number. The two
  // `colour` entries in one object must still cost a single line.
  const Case cases[] = {
      {R"({"match_minutes": "seven"})", "\"match_minutes\" is not a whole number"},
      {R"({"match_minutes": 4.5})", "\"match_minutes\" is not a whole number"},
      {R"({"match_minutes": 0})", "\"match_minutes\" is 0, not within 1..90"},
      {R"({"match_minutes": 91})", "\"match_minutes\" is 91, not within 1..90"},
      {R"({"fullscreen": "yes"})", "\"fullscreen\" is not true or false"},
      {R"({"window": [1920, 1080]})", "\"window\" is not an object"},
      {R"({"window": {"width": 50}})", "\"window.width\" is 50, not within 160..8192"},
      {R"({"window": {"height": true}})", "\"window.height\" is not a whole number"},
      {R"({"privacy_policy_url": 12})", "\"privacy_policy_url\" is not a string"},
      {R"({"privacy_policy_url": "javascript:void"})",
       "\"privacy_policy_url\" is not an http or https address"},
      {R"({"social_page_url": "file:///etc/passwd"})",
       "\"social_page_url\" is not an http or https address"},
      {R"({"store_page_url": "https://a b"})",
       "\"store_page_url\" is not an http or https address"},
      {R"({"ads_keyword": "a\nb"})", "\"ads_keyword\" holds control characters"},
      {R"({"own_package_id": "com.x; rm -rf"})", "\"own_package_id\" is not a package id"},
      {R"({"ad_unit_ids": "x"})", "\"ad_unit_ids\" is not an object"},
      {R"({"ad_unit_ids": {"banner": 3}})", "\"ad_unit_ids.banner\" is not a string"},
      {R"({"colour": "red"})", "unknown key \"colour\" ignored"},
      {R"({"colour": "red", "colour": "blue"})", "unknown key \"colour\" ignored"},
      {R"({"window": {"depth": 3}})", "unknown key \"window.depth\" ignored"},
      // A key as the file spells it could drive the terminal; it is shown without that.
      {R"({"\u001b]0;owned\u0007\u001b[2J": 1})", "unknown key \"]0;owned[2J\" ignored"},
      {R"({"ad_unit_ids": {"video": "v"}})", "unknown key \"ad_unit_ids.video\" ignored"},
      {R"({"music_volume": 101})", "\"music_volume\" is 101, not within 0..100"},
      {R"({"effects_volume": -1})", "\"effects_volume\" is -1, not within 0..100"},
      {R"({"match_minutes": 18446744073709551615})", "is 18446744073709551615, not within 1..90"},
      {R"({"keys": ["Space"]})", "\"keys\" is not an object like {\"pass\": \"Space\""},
      {R"({"keys": {"pass": "Hyper Space"}})", "\"keys.pass\" is not the name of a key"},
      {R"({"keys": {"pass": ""}})", "\"keys.pass\" is not the name of a key"},
      {R"({"keys": {"shoot": "Return"}})", "\"keys.shoot\" \"Return\" is kept for the menus"},
      {R"({"keys": {"up": "Up"}})", "\"keys.up\" \"Up\" is kept for the menus"},
      {R"({"keys": {"shoot": "Space"}})",
       "\"keys.shoot\" \"Space\" is already the key of \"keys.pass\""},
      {R"({"keys": {"jump": "J"}})", "unknown key \"keys.jump\" ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A new collector for each case, so that the count of one below belongs to this case alone.
    Lines lines;
    // A good key beside the bad one keeps its value.
    const bool has_keyword = std::string(c.json).find("ads_keyword") != std::string::npos;
    std::string text = c.json;
    // Position 1 is just after the opening brace: {"match_minutes": 0} becomes {"ads_keyword":
    // "kept", "match_minutes": 0}. This needs every case to be an object with at least one key, or
    // the comma would break the JSON. The case about ads_keyword itself is left alone, since a
    // second copy of the key would blur what is tested.
    if (!has_keyword) text.insert(1, R"("ads_keyword": "kept", )");
    const Config got = parse_config(text, "/etc/k/config.json", lines.report());
    // Must stop the case here, because the checks below read said[0].
    ASSERT_EQ(lines.said.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(lines.said[0].rfind("config /etc/k/config.json: ", 0), 0u) << lines.said[0];
    EXPECT_NE(lines.said[0].find(c.says), std::string::npos) << lines.said[0];
    EXPECT_EQ(lines.said[0].find('\x1b'), std::string::npos) << lines.said[0];
    if (!has_keyword) {
      EXPECT_EQ(got.ads_keyword, "kept");
    }
    // No case gives these three fields an acceptable value, so they must equal those of an
    // untouched Config.
    const Config defaults;
    EXPECT_EQ(got.privacy_policy_url, defaults.privacy_policy_url);
    EXPECT_EQ(got.window_width, defaults.window_width);
    EXPECT_EQ(got.fullscreen, defaults.fullscreen);
  }
}

TEST(Config, AMalformedFileSaysWhereItBrokeAndGivesEveryDefault) {
  struct Case {
    const char* text;
    const char* says;
  };
  // These fail as a whole, in three ways: text that is not JSON, JSON whose top level is not an
  // object, and a number too large for a double. In the last case the raw escape byte follows 16
  // characters, hence column 17, and it must not be echoed in the message.
  const Case cases[] = {
      {"{\n  \"match_minutes\": 6,\n  \"fullscreen\": tru\n}", "not valid JSON at line 3, column"},
      {"{\"match_minutes\": 6", "not valid JSON at line 1"},
      {"", "not valid JSON at line 1, column 1"},
      {"[1, 2]", "not a JSON object"},
      {"\"just a string\"", "not a JSON object"},
      {"{\"music_volume\": 1e400}", "cannot be read (number overflow"},
      {"{\"ads_keyword\": \x1b[2J}", "not valid JSON at line 1, column 17"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Lines lines;
    const Config got = parse_config(c.text, "cfg.json", lines.report());
    ASSERT_EQ(lines.said.size(), 1u);
    EXPECT_NE(lines.said[0].find("config cfg.json: "), std::string::npos) << lines.said[0];
    EXPECT_NE(lines.said[0].find(c.says), std::string::npos) << lines.said[0];
    EXPECT_NE(lines.said[0].find("using the defaults"), std::string::npos) << lines.said[0];
    EXPECT_EQ(lines.said[0].find('\x1b'), std::string::npos) << lines.said[0];
    // In the first two cases match_minutes is 6 and stands before the break. Getting 4 shows that
    // nothing read ahead of an error is kept.
    EXPECT_EQ(got.match_minutes, 4);
  }
}

// Gives each test an empty directory of its own and removes it afterwards, so files, links and
// permissions set up by one test do not reach another.
class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal. The result points into the array, and assigning it to `dir` copies it before the
    // array goes away.
    char tmpl[] = "/tmp/kickabout-config-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  // Links are removed and not followed, so the link that points to itself is no obstacle; nor is
  // the file without permissions, since removing it depends on the directory's rights.
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// Two actions on one key: the one the file moved gives way, whichever order they come in,
// and a swap of two keys is fine.
TEST(Config, KeysNeverShareAndASwapIsFine) {
  Lines lines;
  // Each action asks for the key the other has by default. Checking one at a time against the
  // defaults would refuse the first, so clashes have to be judged with both changes in view.
  Config c =
      parse_config(R"({"keys": {"pass": "Left Ctrl", "shoot": "Space"}})", "c", lines.report());
  EXPECT_TRUE(lines.said.empty()) << lines.said.front();
  EXPECT_EQ(c.keys.keys[window::KeyBindings::pass], "Left Ctrl");
  EXPECT_EQ(c.keys.keys[window::KeyBindings::shoot], "Space");

  // W belongs to `up` by default and the file does not move `up`, so `right` is the one that gives
  // way and goes back to D.
  c = parse_config(R"({"keys": {"right": "W"}})", "c", lines.report());
  ASSERT_EQ(lines.said.size(), 1u);
  EXPECT_NE(lines.said[0].find("\"keys.right\" \"W\" is already the key of \"keys.up\""),
            std::string::npos)
      << lines.said[0];
  EXPECT_EQ(c.keys.keys[window::KeyBindings::right], "D");
  // A refused key leaves no origin behind, as if the file had not mentioned it.
  EXPECT_EQ(c.origin.count("keys.right"), 0u);
}

TEST_F(ConfigFile, OnlyARegularFileOfAtMostAMegabyteIsRead) {
  const fs::path good = dir / "config.json";
  std::ofstream(good) << R"({"match_minutes": 9})";
  Lines lines;
  // The second argument says whether the user named the file; it decides if a missing file is
  // worth a line.
  EXPECT_EQ(load_config(good.string(), true, lines.report()).match_minutes, 9);
  EXPECT_TRUE(lines.said.empty());

  // Missing: nothing to say at the default place, one line when the user named it.
  EXPECT_EQ(load_config((dir / "none.json").string(), false, lines.report()).match_minutes, 4);
  EXPECT_TRUE(lines.said.empty());
  // The returned config is not needed here, only the line that the call reports.
  load_config((dir / "none.json").string(), true, lines.report());
  ASSERT_EQ(lines.said.size(), 1u);
  EXPECT_NE(lines.said[0].find("none.json: no such file; using the defaults"), std::string::npos);

  struct Case {
    fs::path path;
    const char* says;
  };
  const fs::path fifo = dir / "fifo.json", big = dir / "big.json", locked = dir / "locked.json";
  // Without a real FIFO the case below would test a missing file instead, so a failure ends the
  // test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  {
    // The inner block closes the stream, so the whole file is on disk before it is loaded.
    std::ofstream out(big);
    // The keyword alone fills the limit and the JSON around it adds 19 bytes. The text is
    // otherwise well formed, so size is the reason for refusing it.
    out << R"({"ads_keyword": ")" << std::string(Config::kMaxBytes, 'x') << R"("})";
  }
  std::ofstream(locked) << "{}";
  fs::permissions(locked, fs::perms::none);
  // The target is relative and is the link's own name, so following it leads back to itself until
  // the system gives up.
  const fs::path loop = dir / "loop.json";
  fs::create_symlink("loop.json", loop);
  std::vector<Case> cases = {{dir, "not a regular file"}, {big, "larger than 1048576 bytes"}};
#ifndef __EMSCRIPTEN__
  // Under node the web build's file layer shows a FIFO as a plain empty file (and a page
  // has no FIFOs at all), nor does it follow links the way the system does.
  cases.push_back({fifo, "not a regular file"});
  cases.push_back({loop, "Too many levels of symbolic links"});
#endif
  if (::geteuid() != 0) cases.push_back({locked, "Permission denied"});  // root reads anything
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    // The collector is shared by all the cases and still holds the line about none.json, so
    // without this the count of one would fail.
    lines.said.clear();
    // A FIFO with no writer must not hang the start-up.
    const Config got = load_config(c.path.string(), true, lines.report());
    ASSERT_EQ(lines.said.size(), 1u);
    EXPECT_NE(lines.said[0].find(c.path.string() + ": " + c.says), std::string::npos)
        << lines.said[0];
    // The oversized file does set this key, so an empty value shows that none of it was used.
    EXPECT_EQ(got.ads_keyword, "");
  }
}

TEST_F(ConfigFile, TheDefaultPlaceFollowsXdgConfigHome) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the pointer from getenv. After that `old` serves
  // only to tell whether the variable was set at all.
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  EXPECT_EQ(config_path(std::nullopt), (dir / "kickabout" / "config.json").string());
  // A path the user gave is returned as it is, even with XDG_CONFIG_HOME set.
  EXPECT_EQ(config_path(std::string("/elsewhere.json")), "/elsewhere.json");
  // The environment belongs to the whole process, so later tests would see the change. A variable
  // that was unset is removed again, because set but empty is a different state.
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace kick::app
