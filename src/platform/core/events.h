#pragma once
// The event log of a run: one JSON object per line with the game time since the
// match scene started (`t`), the match clock (`clock`), the frame since the scene
// started (`frame`) and the `type`. With no writer attached nothing is built.
//
// Only the JSON library's declarations come with this header: a file that builds the
// fields of what it emits includes <nlohmann/json.hpp> itself.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace kick {

class Time;

class EventLog {
 public:
  using Writer = std::function<void(const std::string& line)>;

  explicit EventLog(const Time& time);
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  void set_writer(Writer writer) { writer_ = std::move(writer); }
  void set_clock(std::function<double()> clock) { clock_ = std::move(clock); }
  // Fields added to every line (e.g. which match of a batch it belongs to).
  void set_common_fields(nlohmann::json fields);
  bool enabled() const { return static_cast<bool>(writer_); }

  void emit(std::string_view type);
  void emit(std::string_view type, nlohmann::json fields);

 private:
  const Time& time_;
  Writer writer_;
  std::function<double()> clock_;           // the match clock, when a match runs
  std::unique_ptr<nlohmann::json> common_;  // an object
};

}  // namespace kick
