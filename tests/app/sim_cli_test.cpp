// The simulator through the real binary: determinism, the event log, and how it
// refuses bad command lines.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/web_skip.h"

namespace fs = std::filesystem;

namespace {

// Runs the simulator through a shell pipe and judges it by its exit code, its output and the event
// file it writes. Both output streams are merged, so a stray line on stderr counts wherever lines
// are counted or compared. The tests fix the seed when they play a match, which makes the events
// repeatable, and parse the log line by line as JSON. Files live in a scratch directory made anew
// for each test. Nothing here limits how long a run may take.
struct Outcome {
  int code = -1;
  std::string out;  // stdout and stderr together
};

// Hands `args` to the shell unquoted, so they must hold no characters special to it; the scratch
// paths used here don't.
Outcome Kickabout(const std::string& args) {
  Outcome r;
  std::string cmd = std::string(KICKABOUT_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  // The code is still -1 here, so a pipe that could not be opened fails the callers' checks like a
  // crash.
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // Reading to the end comes first: a child with more output than the pipe holds would block while
  // pclose waits for it. pclose gives a wait status, which has to be unpacked into the exit code.
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A file that cannot be opened reads as an empty string, so a caller must check for emptiness
// before trusting a comparison.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct SimCli : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    SKIP_ON_WEB("runs the kickabout program as another process");
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/kickabout-sim-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir); }
};

// Two separate processes get the same arguments but for the events path, so no state in memory can
// carry over from one run to the other.
TEST_F(SimCli, SameSeedSameMatchEventForEvent) {
  auto a = dir / "a.jsonl", b = dir / "b.jsonl";
  Outcome ra = Kickabout("sim --seed 11 --matches 1 --minutes 1 --events " + a.string());
  Outcome rb = Kickabout("sim --seed 11 --matches 1 --minutes 1 --events " + b.string());
  ASSERT_EQ(ra.code, 0) << ra.out;
  ASSERT_EQ(rb.code, 0) << rb.out;
  std::string ea = Slurp(a), eb = Slurp(b);
  // Without this, two missing logs would compare equal.
  EXPECT_FALSE(ea.empty());
  EXPECT_EQ(ea, eb);
  // The printed text must match too, so it cannot include the events path, a time of day or how
  // long the run took.
  EXPECT_EQ(ra.out, rb.out);
  EXPECT_FALSE(fs::exists(dir / "a.jsonl.part"));
}

TEST_F(SimCli, EventLogHasTheStableFieldsAndTheWholeMatch) {
  auto file = dir / "events.jsonl";
  Outcome r = Kickabout("sim --seed 3 --matches 1 --minutes 1 --events " + file.string());
  ASSERT_EQ(r.code, 0) << r.out;
  std::ifstream in(file);
  std::string line;
  std::map<std::string, int> types;
  int64_t last_frame = -1;
  while (std::getline(in, line)) {
    // A line that is not valid JSON throws here, which fails the test.
    auto j = nlohmann::json::parse(line);
    for (const char* field : {"t", "clock", "frame", "type"})
      ASSERT_TRUE(j.contains(field)) << line;
    ++types[j["type"].get<std::string>()];
    if (j["type"] == "state") {
      EXPECT_TRUE(j.contains("from") && j.contains("to")) << line;
    }
    if (j["type"] == "result") {
      EXPECT_TRUE(j.contains("winner")) << line;
    }
    // Overwritten on each line, so after the loop it holds the frame of the last event, not the
    // highest one.
    last_frame = j["frame"].get<int64_t>();
  }
  for (const char* type : {"state", "message", "sound", "owner", "scene", "screen", "result"})
    EXPECT_GT(types[type], 0) << type;
  // 60 * 60 * 2 is 7200 frames, 120 seconds at 60 frames a second.
  EXPECT_GT(last_frame, 60 * 60 * 2);  // at least two minutes of clock were played
  EXPECT_NE(r.out.find("summary: 1 matches"), std::string::npos) << r.out;
}

TEST_F(SimCli, PrintsTheFiguresOneLineEachAndLogsShotsAndSaves) {
  auto file = dir / "events.jsonl";
  Outcome r =
      Kickabout("sim --seed 5 --matches 2 --minutes 1 --difficulty hard --events " + file.string());
  ASSERT_EQ(r.code, 0) << r.out;
  // The leading newline ties each label to the start of a line. Entries that also end in a newline
  // fix the whole line, such as "unfinished matches: 0"; the others fix only the label and leave
  // the figure free.
  for (const char* line : {"\ndifficulty: hard\n",
                           "\ngoals per match: ", "\nkeeper saves: ", "\ngoals by situation: shot ",
                           "\nlongest hold: ", "\nyour outfield players waiting: ",
                           "\nunfinished matches: 0\n", "\nball in play: ", "\nplan: mixed\n",
                           "\nkeeper saves by distance: under 12 m ",
                           "\nrestarts per match: goal kicks ", "\nown goals per match: ",
                           "\ngoals within 10 s of the scorer's own kick-off: ",
                           "\nball guard: the ball was brought back into the pitch's space 0 times",
                           "\nhighest ball: ", "\nfarthest keeper: ",
                           "\nmatches with something impossible in them: 0\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << " in\n" << r.out;
  std::ifstream in(file);
  std::string text;
  int shots = 0, goals = 0;
  while (std::getline(in, text)) {
    auto j = nlohmann::json::parse(text);
    // Each kind of event has its own required fields; other kinds pass through unchecked.
    if (j["type"] == "shot") {
      ++shots;
      for (const char* field : {"side", "shooter", "distance", "on_target", "outcome"})
        EXPECT_TRUE(j.contains(field)) << text;
    } else if (j["type"] == "save") {
      for (const char* field : {"side", "keeper", "how", "shooter", "distance"})
        EXPECT_TRUE(j.contains(field)) << text;
    } else if (j["type"] == "goal") {
      ++goals;
      EXPECT_TRUE(j.contains("situation") && j.contains("side")) << text;
    }
  }
  // The field checks above run only when such events occur, so these counts keep the test from
  // passing on a log without shots or goals. Saves are not counted, so a log without any would
  // still pass.
  EXPECT_GT(shots, 0);
  EXPECT_GT(goals, 0);
}

// Every plan the list names is one --plan plays, and the summary says which it played.
TEST_F(SimCli, EveryListedPlanPlaysAMatch) {
  // The plan names come from the program itself, so a new plan is tested without a change here.
  // Any line that is not a plan name would be tried as one and fail.
  Outcome list = Kickabout("sim --list-plans");
  ASSERT_EQ(list.code, 0) << list.out;
  std::istringstream names(list.out);
  std::string name;
  int plans = 0;
  while (std::getline(names, name)) {
    SCOPED_TRACE(name);
    // An empty name would leave --plan without its value and blur the cause of the failure, so the
    // test stops first.
    ASSERT_FALSE(name.empty());
    Outcome r = Kickabout("sim --seed 9 --matches 1 --minutes 1 --plan " + name);
    EXPECT_EQ(r.code, 0) << r.out;
    // The newlines on both sides demand the full name, so a plan whose name merely begins with
    // this one does not match.
    EXPECT_NE(r.out.find("\nplan: " + name + "\n"), std::string::npos) << r.out;
    ++plans;
  }
  // An empty list would skip the loop and pass without playing anything.
  EXPECT_GT(plans, 1) << list.out;
}

TEST_F(SimCli, BadCommandLinesGiveOneLineAndNoFile) {
  auto file = dir / "never.jsonl";
  struct Case {
    std::string args;
    std::string says;
  };
  // Each element spells out Case because the loop's list has no declared type to take it from.
  for (const Case& c :
       {Case{"sim --minutes -3", "minutes"}, Case{"sim --minutes 100000", "minutes"},
        Case{"sim --matches 0", "matches"}, Case{"sim --bogus", "bogus"},
        Case{"sim --seed banana", "seed"}, Case{"sim --difficulty medium", "difficulty"},
        Case{"sim --plan teleport", "plan"},
        Case{"sim --events /nonexistent-dir/x.jsonl", "events file"},
        Case{"sim --data-dir /proc/kickabout", "data directory"}}) {
    Outcome run = Kickabout(c.args);
    EXPECT_NE(run.code, 0) << c.args;
    // -1 is not an exit code but the mark for a run that did not end normally; it would otherwise
    // pass as non-zero.
    EXPECT_NE(run.code, -1) << c.args << " crashed";
    // Counted over both streams together, so nothing may be printed on stdout beside the message.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << c.args << ": " << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args << ": " << run.out;
  }
  // The events path is good and only the minutes are wrong, so this shows that the arguments are
  // checked before the log, or its .part file, is left on disk.
  Outcome r = Kickabout("sim --minutes 0 --events " + file.string());
  EXPECT_NE(r.code, 0);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(file.string() + ".part"));
}

}  // namespace
