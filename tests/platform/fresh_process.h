#pragma once
// Runs one test of this program in a process of its own. OpenAL reads its configuration
// (the drivers, the wave writer's file) once per process, so a test that needs another
// driver than its neighbours runs its body there. Such bodies are DISABLED_ tests: the
// ordinary run passes over them and the fresh process asks for them by name.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace fresh_process {

inline constexpr const char* kVariable = "KICK_FRESH_PROCESS";

// True inside a process started by run().
inline bool inside() {
  return std::getenv(kVariable) != nullptr;
}

// Runs `test` ("Suite.Name") with the environment plus `env` ("NAME=value", replacing any
// variable of that name); its output goes to `log_path`. Returns its exit status, or -1 if
// it did not run to an exit.
inline int run(const std::string& test, std::vector<std::string> env, const std::string& log_path) {
#ifdef __EMSCRIPTEN__
  return -1;  // no other process under node: the tests that need one skip (web_skip.h)
#endif
  env.push_back(std::string(kVariable) + "=1");
  auto key = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> entries = env;
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    // The test runner's own settings (sharding, reports) belong to this process only.
    if (entry.starts_with("GTEST_")) continue;
    bool replaced = false;
    for (const std::string& mine : env) replaced = replaced || key(mine) == key(entry);
    if (!replaced) entries.emplace_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::string program = "/proc/self/exe";
  std::string filter = "--gtest_filter=" + test;
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {program.data(), filter.data(), disabled.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace fresh_process
