// The command line through the real binary: a bad value is one short line and exit code
// 2; `progress` reads without changing anything and prints what is stored safely;
// --print-config shows every value in force and where it came from.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "app/run_binary.h"

namespace {

using run_binary::Outcome;
using run_binary::quote;
namespace fs = std::filesystem;

// Runs the real program as a separate process in a scratch directory and judges it by exit code,
// stdout and stderr, which arrive apart. The refusal test walks a table of bad arguments through
// one set of checks. The progress test builds on its own steps: a sim run creates the database,
// sqlite3 plants awkward values in it, and a later overwrite ruins it. Directory listings taken
// before and after show whether a reading command left files behind. The configuration test reads
// the printed table back by key.
struct CommandLine : run_binary::Scratch {};

// Collects the names directly inside `dir`, without descending. A set makes two listings
// comparable whatever order the directory gives them in. It shows files added, removed or renamed,
// but not changed contents.
std::set<std::string> listing(const fs::path& dir) {
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// One loop holds all the cases to the same rules, so a new refusal needs only a table row. The
// file, directory and FIFO made first are each the wrong kind of thing for the option that is
// given them.
TEST_F(CommandLine, AWrongCommandLineIsOneShortLineAndExitCodeTwo) {
  const fs::path file = dir / "file", script_dir = dir / "scripts", fifo = dir / "fifo";
  std::ofstream(file) << "x";
  fs::create_directory(script_dir);
  // Opening a FIFO to read normally blocks until a writer comes, and none does here. A program
  // that tried would be stopped by the time limit and give 124 instead of 2.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Gives the script cases a data directory that can be made, so that the script is the only thing
  // left to refuse.
  const std::string data = " --data-dir " + quote((dir / "data").string());
  struct Case {
    // `args` is shell text, so paths and control characters in it need quote(). `says` is only a
    // part of the expected message.
    std::string args, says;
  };
  // The upper limit is 2^64 - 1. The table also tries 18446744073709551616, one more, which must
  // be refused and not wrap round to 0.
  const std::string seed = "--seed: takes a whole number from 0 to 18446744073709551615, not ";
  const std::string window = "--window: takes WIDTHxHEIGHT, each from 160 to 8192";
  const std::string shot = "--screenshot: takes FRAME:PATH such as 60:shot.png";
  const Case cases[] = {
      {"--frames 0", "--frames: takes a whole number of frames, 1 or more, not \"0\""},
      {"--frames -1", "--frames: takes a whole number of frames, 1 or more, not \"-1\""},
      {"--frames abc", "--frames: takes a whole number of frames, 1 or more, not \"abc\""},
      {"sim --seed -1", seed + "\"-1\""},
      {"sim --seed abc", seed + "\"abc\""},
      {"sim --seed 18446744073709551616", seed + "\"18446744073709551616\""},
      {"--seed -1 --frames 1", seed + "\"-1\""},
      {"sim --minutes 0", "--minutes: takes a whole number of minutes from 1 to 90"},
      {"sim --mode cup", "--mode: takes friendly, championship or world-cup, not \"cup\""},
      {"--window 99999x99999", window},
      {"--window 00x00", window},
      {"--window 0x0", window},
      {"--window 16384x16384", window},
      {"--window 1280x", window},
      {"--window x720", window},
      {"--window 1280x720x2", window},
      {"--window 1280*720", window},
      {"--screenshot 60:", shot},
      {"--screenshot :shot.png", shot},
      {"--screenshot 6a:shot.png", shot},
      {"--screenshot 1234567890:shot.png", shot},
      {"--screenshot " + quote("60:a\nb.png"), shot},
      {"--screenshot 1234+30:shot.png", shot},
      {"--screenshot +30:shot.png", shot},
      {"--screenshot 1+:shot.png", shot},
      {"--screenshot 1+2+3:shot.png", shot},
      {"--data-dir ''", "--data-dir: takes a directory, not an empty name"},
      {"sim --events ''", "--events: takes a file, or - for stdout, not an empty name"},
      {"--data-dir " + quote(file.string()) + " --frames 1", "cannot use the data directory"},
      {"sim --data-dir " + quote(file.string()), "cannot use the data directory"},
      {"progress --data-dir " + quote((dir / "typo").string()), "no data directory"},
      {"--script " + quote(script_dir.string()) + data + " --frames 1", "not a regular file"},
      {"--script " + quote(fifo.string()) + data + " --frames 1", "not a regular file"},
      {"--bogus", "--bogus"},
      // Cut and cleaned, whatever was typed.
      {"sim --seed " + std::string(5000, '9'), seed + "\"99999"},
      {"--bogus" + std::string(5000, 'x'), "--bogusxxx"},
      {"--frames " + quote("1\x1b[2J"), "--frames: takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The limit is 20 s, not the usual 120: a refusal should come at once, and a run that starts
    // playing or hangs fails as 124.
    const Outcome r = kickabout(c.args, "", 20);
    EXPECT_EQ(r.code, 2) << r.err;
    // Exactly one newline: a usage text after the message would fail here, and so would a typed
    // newline passed through, as in the "60:a\nb.png" case.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // Two cases type 5000 characters, so staying under 200 bytes means the echoed value was
    // shortened.
    EXPECT_LT(r.err.size(), 200u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // The last case types an escape character, which must not come back to the terminal in the
    // error message.
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // The progress case in the table named this directory. The check has to follow the loop, once
  // that command has run.
  EXPECT_FALSE(fs::exists(dir / "typo")) << "a print-only command made a directory";
}

TEST_F(CommandLine, ProgressReadsWithoutChangingAnythingAndPrintsStoredTextSafely) {
  const fs::path data = dir / "data";
  // This run creates prefs.db and its prefs table, which the INSERT below relies on.
  ASSERT_EQ(kickabout("sim --matches 1 --minutes 1 --data-dir " + quote(data.string())).code, 0);
  const std::string db = (data / "prefs.db").string();
  // Plants the lowest 32-bit integer as a level count, and a team name holding an escape (27) and
  // a bell (7). SQLite's char() builds those two, so no raw control character passes through the
  // shell.
  const std::string sql =
      "INSERT OR REPLACE INTO prefs (key, type, int_value, text_value) VALUES "
      "('UnlockLevels1', 'int', -2147483648, NULL), ('SetLevelScoreOfMyTeam13', 'int', 0, NULL), "
      "('SetLevelScoreOfOpponent13', 'int', 0, NULL), "
      "('TeamName', 'string', NULL, 'Evil' || char(27) || '[31mRED' || char(7))";
  // Needs the sqlite3 command on the path; without it the shell's status is not 0 and the test
  // stops here.
  ASSERT_EQ(std::system(("sqlite3 " + quote(db) + " " + quote(sql)).c_str()), 0);
  // Taken after sqlite3 has finished, so that whatever it left in the directory belongs to the
  // baseline.
  const auto before = listing(data);

  const Outcome r = kickabout("progress --data-dir " + quote(data.string()));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\x07'), std::string::npos) << r.out;
  // Only the control characters go. The "[31m" that followed the escape stays as plain text,
  // harmless without it.
  EXPECT_NE(r.out.find("team: \"Evil[31mRED\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("friendly:\n  level 0: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("championship: 0% (levels 0-0 open)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  level 3: 0 - 0\n"), std::string::npos) << r.out;
  // The impossible number is kept out of the report on stdout and named on stderr instead, while
  // the exit code stays 0.
  EXPECT_EQ(r.out.find("-2147483648"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("\"UnlockLevels1\" holds -2147483648"), std::string::npos) << r.err;
  EXPECT_EQ(listing(data), before) << "progress changed the data directory";

  // A damaged file is reported, and left for the game to move aside.
  std::ofstream(db, std::ios::trunc) << std::string(8192, 'x');
  // The stream above was a temporary, closed at the end of its statement, so all 8192 bytes are in
  // the file before this run reads it.
  const Outcome damaged = kickabout("progress --data-dir " + quote(data.string()));
  EXPECT_EQ(damaged.code, 1);
  EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
  // The overwrite kept the file's name, so the first listing still holds; a renamed or extra file
  // would show here.
  EXPECT_EQ(listing(data), before);

  // Nothing played on this machine yet: the defaults, and a note saying so.
  const Outcome fresh = kickabout("progress", "XDG_DATA_HOME=" + quote((dir / "none").string()));
  // A missing default directory is no error, unlike the missing one named with --data-dir in the
  // test above, which gives 2.
  EXPECT_EQ(fresh.code, 0) << fresh.err;
  EXPECT_NE(fresh.out.find("nothing is saved yet"), std::string::npos) << fresh.out;
  EXPECT_FALSE(fs::exists(dir / "none"));
}

// The file mixes good values, one of the wrong type and one unknown key, and the command line adds
// a window size, so default, file and option all appear as origins in one output.
TEST_F(CommandLine, PrintConfigShowsEveryValueInForceAndWhereItCameFrom) {
  const fs::path config = dir / "config.json";
  std::ofstream(config) << R"({"match_minutes": 6, "music_volume": 40, "keys": {"pass": "p"},
                              "fullscreen": "yes", "colour": 1})";
  const Outcome r =
      kickabout("--config " + quote(config.string()) + " --window 640x360 --print-config");
  // Problems in the config file are reported but do not fail the command.
  ASSERT_EQ(r.code, 0) << r.err;
  // Finds the line that starts with `key` and returns it with its column padding squeezed. The
  // newline before and the space after keep a key from matching inside a longer one. A missing key
  // gives an empty string, which fails the comparison.
  auto line_of = [&](const std::string& key) {
    const size_t at = r.out.find("\n" + key + " ");
    if (at == std::string::npos) return std::string();
    std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    // unique keeps one space of each run and erase drops the leftover tail, so "fullscreen   false
    // default" becomes "fullscreen false default" and column widths don't matter.
    line.erase(
        std::unique(line.begin(), line.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
        line.end());
    return line;
  };
  EXPECT_EQ(line_of("match_minutes"), "match_minutes 6 config file");
  EXPECT_EQ(line_of("music_volume"), "music_volume 40 config file");
  EXPECT_EQ(line_of("effects_volume"), "effects_volume 100 default");
  // The file says "p" and the table shows "P": the key is printed by its display name, not as it
  // was typed.
  EXPECT_EQ(line_of("keys.pass"), "keys.pass \"P\" config file");
  EXPECT_EQ(line_of("keys.shoot"), "keys.shoot \"Left Ctrl\" default");
  EXPECT_EQ(line_of("window.width"), "window.width 640 --window");
  // A value of the wrong type is dropped, so both the value and its origin fall back to the
  // default.
  EXPECT_EQ(line_of("fullscreen"), "fullscreen false default");
  EXPECT_EQ(line_of("privacy_policy_url"), "privacy_policy_url \"\" default");
  EXPECT_NE(r.out.find("config file: \"" + config.string() + "\""), std::string::npos) << r.out;
  // The file's problems, each once, on stderr.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  EXPECT_NE(r.err.find("\"fullscreen\" is not true or false"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("unknown key \"colour\" ignored"), std::string::npos) << r.err;
}

}  // namespace
