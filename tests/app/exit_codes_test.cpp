// Failures are never reported as success, and one failure gives one exit code whichever
// command meets it: output that cannot be written, a reader that goes away, a missing home.
// A closed terminal ends the game through its exit path.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "app/run_binary.h"

namespace {

using run_binary::Outcome;
using run_binary::quote;
using run_binary::slurp;
namespace fs = std::filesystem;

struct ExitCodes : run_binary::Scratch {
  std::string data() const { return " --data-dir " + quote((dir / "data").string()); }
};

// The game without a display server, drawing offscreen.
const char* kOffscreen = "SDL_VIDEODRIVER=offscreen";

TEST_F(ExitCodes, OutputThatCannotBeWrittenFailsWithItsCause) {
  ASSERT_EQ(kickabout("sim --matches 1 --minutes 1" + data()).code, 0);
  struct Case {
    std::string args, env, output, says;
  };
  const std::string full = "No space left on device";
  const Case cases[] = {
      {"sim --matches 1 --minutes 1", "", "/dev/full", full},
      {"sim --matches 1 --minutes 1 --events /dev/full", "", "", full},
      {"progress" + data(), "", "/dev/full", full},
      {"--print-config", "", "/dev/full", full},
      {"--help", "", "/dev/full", full},
      {"--frames 20 --unthrottled --screenshot 10:/dev/full" + data(), kOffscreen, "", full},
      {"--frames 20 --unthrottled --events /dev/full" + data(), kOffscreen, "", full},
      // No home to put the data in: said, not made under the current directory.
      {"progress", "-u HOME -u XDG_DATA_HOME", "", "neither HOME nor XDG_DATA_HOME"},
      {"--frames 1", std::string("-u HOME -u XDG_DATA_HOME ") + kOffscreen, "",
       "neither HOME nor XDG_DATA_HOME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = kickabout(c.args, c.env, 120, c.output);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// The events FIFO's reader reads a little and leaves; the game plays on to its exit path
// and says the events were cut short, instead of dying of SIGPIPE.
TEST_F(ExitCodes, AReaderThatLeavesIsAFailedWriteNotASignal) {
  const fs::path fifo = dir / "events";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(std::system(("(head -c 100 " + quote(fifo.string()) + " >/dev/null &)").c_str()), 0);
  const Outcome r =
      kickabout("--frames 300 --unthrottled --events " + quote(fifo.string()) + data(), kOffscreen);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("Broken pipe"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir / "data" / "window.json")) << "the exit path was not taken";
}

TEST_F(ExitCodes, AClosedTerminalEndsTheGameThroughItsExitPath) {
  const fs::path events = dir / "events.jsonl", code = dir / "code";
  // Hung up once the game is running (its events file has the first scene), waiting for
  // that at most 30 s.
  const std::string script =
      "cd " + quote(dir.string()) + "; " + kOffscreen + " ALSOFT_DRIVERS=null " +
      KICKABOUT_BINARY + " --unthrottled --frames 100000000 --events events.jsonl" + data() +
      " >/dev/null 2>err & pid=$!; "
      "for i in $(seq 300); do grep -q '\"scene\"' events.jsonl 2>/dev/null && break; sleep 0.1; "
      "done; grep -q '\"scene\"' events.jsonl || echo 'no scene in the events after 30 s' >>err; "
      "kill -HUP $pid; wait $pid; echo $? >code";
  ASSERT_EQ(std::system(("timeout 120 sh -c " + quote(script)).c_str()), 0);
  EXPECT_EQ(slurp(code), "0\n") << slurp(dir / "err");
  EXPECT_TRUE(fs::exists(dir / "data" / "window.json")) << "the exit path was not taken";
  const std::string log = slurp(events);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), '\n') << "the events file ends inside a line";
}

}  // namespace
