/*
 * Turns each emitted event into one JSON line stamped with scene time, match clock and frame, and
 * hands it to the writer.
 */
#include "platform/core/events.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/time.h"

namespace kick {

EventLog::EventLog(const Time& time)
    : time_(time), common_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

EventLog::~EventLog() = default;

void EventLog::set_common_fields(nlohmann::json fields) {
  *common_ = std::move(fields);
}

void EventLog::emit(std::string_view type) {
  if (writer_) emit(type, nlohmann::json::object());
}

void EventLog::emit(std::string_view type, nlohmann::json fields) {
  if (!writer_) return;
  nlohmann::json line = nlohmann::json::object();
  // Rounds to four decimals: 12.345678 becomes 123457 and then 12.3457.
  line["t"] = std::round(time_.scene_time() * 1e4) / 1e4;
  line["clock"] = clock_ ? std::round(clock_() * 1e4) / 1e4 : 0.0;
  line["frame"] = time_.scene_frame();
  line["type"] = type;
  for (auto& [k, v] : common_->items()) line[k] = v;
  // Written last, so on a shared key an event's own field replaces the common one, and either
  // replaces a built-in one.
  for (auto& [k, v] : fields.items()) line[k] = v;
  writer_(line.dump());
}

}  // namespace kick
