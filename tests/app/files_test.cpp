// What the program does with the files around it, through the real simulator: the event
// log goes where the user names it and never replaces it, the log file is rotated and
// only ever a regular file, and a full or read-only disk is told about once.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/run_binary.h"
#include "platform/small_disk.h"

namespace {

using run_binary::Outcome;
using run_binary::quote;
using run_binary::slurp;
namespace fs = std::filesystem;

struct Files : run_binary::Scratch {
  std::string sim(const std::string& more = "") const {
    return "sim --matches 1 --minutes 1 --seed 4 " + more;
  }
};

int lines_of_type(const std::string& text, const std::string& type) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (nlohmann::json::parse(line)["type"] == type) ++n;
  return n;
}

bool names_a_fifo(const fs::path& p) {
  struct stat st {};
  return lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST_F(Files, TheEventLogGoesWhereItIsNamedAndReplacesNothing) {
  const Outcome plain = kickabout(sim("--events " + quote((dir / "plain.jsonl").string())));
  ASSERT_EQ(plain.code, 0) << plain.err;
  const std::string expected = slurp(dir / "plain.jsonl");
  ASSERT_GT(lines_of_type(expected, "result"), 0);

  // A FIFO: the reader gets every line, and the FIFO stays a FIFO.
  const fs::path fifo = dir / "events.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string read_back;
  std::thread reader([&] { read_back = slurp(fifo); });
  const Outcome through_fifo = kickabout(sim("--events " + quote(fifo.string())));
  reader.join();
  EXPECT_EQ(through_fifo.code, 0) << through_fifo.err;
  EXPECT_EQ(read_back, expected);
  EXPECT_TRUE(names_a_fifo(fifo));

  // A symbolic link is written through; a device takes the lines; the link stays a link.
  std::ofstream(dir / "target") << "old";
  fs::create_symlink("target", dir / "link");
  EXPECT_EQ(kickabout(sim("--events " + quote((dir / "link").string()))).code, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(slurp(dir / "target"), expected);
  EXPECT_EQ(kickabout(sim("--events /dev/null")).code, 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  const Outcome directory = kickabout(sim("--events " + quote(dir.string())));
  EXPECT_EQ(directory.code, 2);
  EXPECT_NE(directory.err.find("cannot write the events file"), std::string::npos) << directory.err;
}

TEST_F(Files, TheLogKeepsAFewRunsIsOnlyARegularFileAndHoldsDiagnosticsOnlyWhenAsked) {
  const fs::path data = dir / "data", log = data / "kickabout.log";
  const std::string in_data = "--data-dir " + quote(data.string());
  for (int run = 0; run < 5; ++run) {
    const Outcome r = kickabout(sim(in_data));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "") << "stderr is for what the user must see";
  }
  for (const char* kept :
       {"kickabout.log", "kickabout.log.1", "kickabout.log.2", "kickabout.log.3"})
    EXPECT_TRUE(fs::is_regular_file(data / kept)) << kept;
  EXPECT_FALSE(fs::exists(data / "kickabout.log.4"));
  EXPECT_EQ(slurp(log).find("det "), std::string::npos) << "a diagnostic without --verbose";

  const Outcome verbose = kickabout(sim(in_data + " --verbose"));
  ASSERT_EQ(verbose.code, 0);
  EXPECT_NE(slurp(log).find("my team = "), std::string::npos);
  EXPECT_NE(verbose.err.find("my team = "), std::string::npos);

  // A FIFO in the log's place is neither waited on nor replaced.
  fs::remove(log);
  ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
  const Outcome fifo = kickabout(sim(in_data), "", 30);
  EXPECT_EQ(fifo.code, 0);
  EXPECT_NE(fifo.err.find("not writing the log " + log.string() + ": not a regular file"),
            std::string::npos)
      << fifo.err;
  EXPECT_TRUE(names_a_fifo(log));
}

TEST_F(Files, AFullDiskIsToldOnceAndItsProgressStillRead) {
  kick::test::SmallDisk disk("1m");
  SKIP_WITHOUT(disk);
  const std::string data = "--data-dir " + quote(disk.path("data"));
  ASSERT_EQ(kickabout("sim --matches 1 --minutes 1 --mode championship " + data).code, 0);
  const Outcome before = kickabout("progress " + data);
  disk.fill();
  const fs::path events = dir / "events.jsonl";
  const Outcome full = kickabout("sim --matches 3 --minutes 1 --mode championship " + data +
                                 " --events " + quote(events.string()));
  // One line when saving stops, one at the end for what never reached the disk, and the
  // exit code of a run whose results were not all stored.
  EXPECT_EQ(full.code, 1) << full.err;
  EXPECT_EQ(std::count(full.err.begin(), full.err.end(), '\n'), 2) << full.err;
  EXPECT_NE(full.err.find("could not be saved"), std::string::npos) << full.err;
  EXPECT_NE(full.err.find("are lost"), std::string::npos) << full.err;
  const std::string log = slurp(events);
  size_t told = 0;
  for (size_t at = 0; (at = log.find("PROGRESS IS NOT BEING SAVED", at)) != std::string::npos; ++at)
    ++told;
  EXPECT_EQ(told, 1u) << "told once for the three matches";
  // Reading it on the full disk shows what was saved before.
  const Outcome read = kickabout("progress " + data);
  EXPECT_EQ(read.code, 0) << read.err;
  EXPECT_EQ(read.out, before.out);

  disk.unfill();
  ASSERT_TRUE(disk.set_read_only(true));
  const Outcome read_only = kickabout("sim --matches 1 --minutes 1 --mode championship " + data +
                                      " --events " + quote(events.string()));
  const bool lost = read_only.err.find("are lost") != std::string::npos;
  EXPECT_EQ(read_only.code, lost ? 1 : 0) << read_only.err;
  EXPECT_NE(read_only.err.find("can be read but not written"), std::string::npos) << read_only.err;
  EXPECT_NE(slurp(events).find("PROGRESS IS NOT BEING SAVED"), std::string::npos);
  EXPECT_EQ(kickabout("progress " + data).out, before.out);
  ASSERT_TRUE(disk.set_read_only(false));
}

}  // namespace
