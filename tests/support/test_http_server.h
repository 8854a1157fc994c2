#pragma once
// Starts tests/support/http_server.py on 127.0.0.1 at a free port for the life of the
// object, and reads back which requests it received. The server stops when this object
// closes its standard input, and with the test process if that dies first.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/engine.h"

extern char** environ;

class TestHttpServer {
 public:
  TestHttpServer() {
#ifdef __EMSCRIPTEN__
    return;  // no other process under node: the tests that need one skip (web_skip.h)
#endif
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string script = std::string(TEST_SOURCE_DIR) + "/support/http_server.py";
    char* argv[] = {const_cast<char*>("python3"), script.data(), nullptr};
    if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    // The first line gives the port.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (port_ == 0 && std::chrono::steady_clock::now() < deadline) {
      read_lines(100);
      for (const auto& line : lines_)
        if (line.rfind("PORT ", 0) == 0) port_ = std::stoi(line.substr(5));
    }
    lines_.clear();
    fcntl(stdout_, F_SETFL, O_NONBLOCK);
  }

  ~TestHttpServer() {
    if (stdin_ >= 0) close(stdin_);
    if (pid_ > 0) {
      int status = 0;
      for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
    if (stdout_ >= 0) close(stdout_);
  }
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  int port() const { return port_; }
  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

  // The paths requested so far, in order.
  std::vector<std::string> requests() {
    read_lines(0);
    std::vector<std::string> paths;
    for (const auto& line : lines_)
      if (line.rfind("GET ", 0) == 0) paths.push_back(line.substr(4));
    return paths;
  }
  int count(std::string_view prefix) {
    int n = 0;
    for (const auto& p : requests()) n += p.rfind(prefix, 0) == 0;
    return n;
  }

 private:
  void read_lines(int timeout_ms) {
    pollfd p{stdout_, POLLIN, 0};
    while (poll(&p, 1, timeout_ms) > 0 && (p.revents & POLLIN)) {
      char buffer[4096];
      const ssize_t n = read(stdout_, buffer, sizeof buffer);
      if (n <= 0) break;
      partial_.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
        lines_.push_back(partial_.substr(0, end));
        partial_.erase(0, end + 1);
      }
      timeout_ms = 0;
    }
  }

  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  int port_ = 0;
  std::string partial_;
  std::vector<std::string> lines_;
};

// The longest frame step seen: on the wall clock, which a busy machine stretches, and in
// this thread's own processor time, which it does not.
struct FrameTimes {
  double wall_ms = 0;
  double cpu_ms = 0;
  int frames = 0;
};

inline double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// Steps frames until `done` holds or `limit` of wall time has passed; a millisecond's sleep
// between frames stands in for the rest of a real frame. Returns whether `done` held.
inline bool step_until(kick::Engine& engine, const std::function<bool()>& done,
                       std::chrono::milliseconds limit, FrameTimes* times = nullptr) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    const auto before = Clock::now();
    const double cpu_before = thread_cpu_ms();
    engine.step_frame();
    if (times) {
      const double wall = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
      times->wall_ms = std::max(times->wall_ms, wall);
      times->cpu_ms = std::max(times->cpu_ms, thread_cpu_ms() - cpu_before);
      ++times->frames;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
