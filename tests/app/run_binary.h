#pragma once
// Runs the real binary through the shell, bounded in time, with its stdout and stderr
// kept apart, in a scratch directory of the test's own.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/web_skip.h"

namespace run_binary {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;  // exit code; 124 when it had to be stopped, -1 when it died of a signal
  std::string out, err;
};

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A scratch directory, removed afterwards.
struct Scratch : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    SKIP_ON_WEB("runs the kickabout program as another process");
    char pattern[] = "/tmp/kickabout-cli-XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // `args` go to the shell as they are (quote what needs it); `env` goes before the command.
  // Standard output goes to `output` when it names a file (out is then empty).
  Outcome kickabout(const std::string& args, const std::string& env = "", int timeout_seconds = 120,
                    const std::string& output = "") const {
    const fs::path out = dir / ".stdout", err = dir / ".stderr";
    const std::string command = "timeout " + std::to_string(timeout_seconds) + " env " + env +
                                " ALSOFT_DRIVERS=null " + KICKABOUT_BINARY + " " + args + " >" +
                                quote(output.empty() ? out.string() : output) + " 2>" +
                                quote(err.string()) + " </dev/null";
    const int status = std::system(command.c_str());
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    fs::remove(out);
    fs::remove(err);
    return r;
  }
};

}  // namespace run_binary
