#pragma once
// Waits on the wall clock for something another thread or process brings about (a sound
// device mixing, a server answering): polls `done` until it holds, for at most `limit`,
// which is far above what any run needs however loaded the machine. False if it never
// held; the caller says what it waited for.

#include <chrono>
#include <functional>
#include <thread>

inline bool wait_for(const std::function<bool()>& done,
                     std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
