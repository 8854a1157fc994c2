#pragma once
// Scripted device input for runs of the real binary in tests. One action a line:
//   FRAME key down|up NAME       space, lctrl, escape, left, right, up, down, w, a, s, d,
//                                f11, enter, backspace
//   FRAME mouse down|move|up X Y window coordinates from the top left, as xdotool gives them
//   FRAME focus lost|gained
//   FRAME quit
// '#' starts a comment. Each action becomes an SDL event pushed just before frame FRAME
// (the first frame is 1), so it travels the path of a real device's event.

#include <SDL_events.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kick::window {

class InputScript {
 public:
  // Nothing (with *error naming the line) when the text has a line it cannot read.
  static std::optional<InputScript> parse(std::string_view text, std::string* error);
  static std::optional<InputScript> load(const std::string& path, std::string* error);

  // Pushes the events due before frame `frame`, addressed to window `window_id`.
  void push_due(int64_t frame, uint32_t window_id) const;
  size_t size() const { return events_.size(); }

 private:
  std::multimap<int64_t, SDL_Event> events_;  // by frame, in the order written
};

}  // namespace kick::window
