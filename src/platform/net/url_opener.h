#pragma once
// Opening an address outside the game (a store page, a web page). Only http and https
// addresses go through, and none holding characters a shell would act on; anything else is
// refused with one log line. The window installs
// the desktop's opener; without one, a recording opener keeps what it was asked to open,
// which is what tests and the headless runs want.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kick {

class Engine;

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;

  // The engine's opener: the installed one, or a RecordingUrlOpener made on first use.
  static UrlOpener& of(Engine& engine);
  // Replaces the engine's opener.
  static void install(Engine& engine, std::unique_ptr<UrlOpener> opener);

  // True when the address was handed on.
  bool open(std::string_view address);

 protected:
  // Called with web addresses only.
  virtual bool open_checked(const std::string& address) = 0;
};

class RecordingUrlOpener final : public UrlOpener {
 public:
  const std::vector<std::string>& opened() const { return opened_; }

 protected:
  bool open_checked(const std::string& address) override;

 private:
  std::vector<std::string> opened_;  // every address handed on, in order
};

}  // namespace kick
