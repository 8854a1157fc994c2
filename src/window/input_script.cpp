/*
 * Turns the text of an input script into SDL events and virtual pad steps filed by frame number,
 * then plays back those of one frame on request. Loading reads a regular file whole and hands it
 * to the parser, which tries each line as typed text, then as a click, a pad step and lastly a
 * plain event. Playing leaves the stored actions as they are, so a frame asked for twice is played
 * twice. Clicks are kept by name and given a position only when played; window ids too are filled
 * in only then.
 */
#include "window/input_script.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/utf8.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "window/virtual_pad.h"

namespace kick::window {
namespace {

struct KeyName {
  const char* name;
  SDL_Scancode scancode;
};

// Names match exactly, case included, so "Space" is refused.
constexpr KeyName kKeyNames[] = {
    {"space", SDL_SCANCODE_SPACE},   {"lctrl", SDL_SCANCODE_LCTRL},
    {"escape", SDL_SCANCODE_ESCAPE}, {"left", SDL_SCANCODE_LEFT},
    {"right", SDL_SCANCODE_RIGHT},   {"up", SDL_SCANCODE_UP},
    {"down", SDL_SCANCODE_DOWN},     {"w", SDL_SCANCODE_W},
    {"a", SDL_SCANCODE_A},           {"s", SDL_SCANCODE_S},
    {"d", SDL_SCANCODE_D},           {"f11", SDL_SCANCODE_F11},
    {"enter", SDL_SCANCODE_RETURN},  {"backspace", SDL_SCANCODE_BACKSPACE},
    {"tab", SDL_SCANCODE_TAB},       {"lshift", SDL_SCANCODE_LSHIFT},
    {"rshift", SDL_SCANCODE_RSHIFT}, {"home", SDL_SCANCODE_HOME},
    {"end", SDL_SCANCODE_END},       {"delete", SDL_SCANCODE_DELETE},
};

struct PadName {
  const char* name;
  SDL_GameControllerButton button;
};

// Kept apart from the keys because the same word can stand in both tables: "a" is a key after
// "key" and a button after "pad".
constexpr PadName kPadNames[] = {
    {"a", SDL_CONTROLLER_BUTTON_A},
    {"b", SDL_CONTROLLER_BUTTON_B},
    {"x", SDL_CONTROLLER_BUTTON_X},
    {"start", SDL_CONTROLLER_BUTTON_START},
    {"back", SDL_CONTROLLER_BUTTON_BACK},
    {"dpad_left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"dpad_right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {"dpad_up", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"dpad_down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
};

// "FRAME text ..." keeps the rest of its line as it is: the frame and the text, or none.
std::optional<std::pair<int64_t, std::string>> text_line(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[i]))) return {};
  size_t digits_end = line.find_first_not_of("0123456789", i);
  // A bare number is no text line, and the limit of 12 digits keeps std::stoll below from
  // overflowing and throwing.
  if (digits_end == std::string::npos || digits_end - i > 12) return {};
  size_t word = line.find_first_not_of(" \t", digits_end);
  // At least one blank must part the number from the word, so "12text" is refused here.
  if (word == digits_end || word == std::string::npos || line.compare(word, 4, "text") != 0)
    return {};
  const size_t after = word + 4;
  // Refuses longer words that merely begin with "text", such as "textual".
  if (after < line.size() && line[after] != ' ' && line[after] != '\t') return {};
  // Just one separator is dropped: "5 text  hi" with two spaces types " hi", leading space
  // included.
  std::string text = after < line.size() ? line.substr(after + 1) : std::string();
  // A file with CRLF line ends would otherwise type a carriage return.
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return std::pair{std::stoll(line.substr(i, digits_end - i)), text};
}

bool well_formed(std::string_view s) {
  for (size_t i = 0; i < s.size(); i = utf8::next(s, i))
    if (!utf8::well_formed_at(s, i)) return false;
  return true;
}

// One line's event; false when the words do not make one.
bool read_action(std::istringstream& words, SDL_Event& e) {
  // The caller has already read the frame number, so the next word is the action. Words left over
  // after a complete action are not looked at here; the caller refuses them.
  std::string what, how;
  if (!(words >> what)) return false;
  // SDL_Event is a union; zeroing it gives every field not set below, such as a motion's relative
  // movement, a defined value.
  e = SDL_Event{};
  if (what == "quit") {
    e.type = SDL_QUIT;
    return true;
  }
  if (!(words >> how)) return false;
  if (what == "key") {
    std::string name;
    if (!(words >> name) || (how != "down" && how != "up")) return false;
    for (const KeyName& k : kKeyNames)
      if (name == k.name) {
        e.type = how == "down" ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = how == "down" ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = k.scancode;
        // The key code follows the keyboard layout in force while the script is parsed, not while
        // it is played.
        e.key.keysym.sym = SDL_GetKeyFromScancode(k.scancode);
        return true;
      }
    return false;
  }
  if (what == "mouse") {
    int x = 0, y = 0;
    if (!(words >> x >> y)) return false;
    if (how == "move") {
      e.type = SDL_MOUSEMOTION;
      e.motion.x = x;
      e.motion.y = y;
      return true;
    }
    if (how != "down" && how != "up") return false;
    e.type = how == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = how == "down" ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return true;
  }
  if (what == "wheel") {
    // "FRAME wheel X Y": the wheel turned by whole notches (y away from the user).
    int x = 0, y = 0;
    // The second word was already taken as `how`, but for a wheel it is X. In "40 wheel 0 -1",
    // `how` is "0" and the stream still holds -1.
    std::istringstream values(how);
    if (!(values >> x) || !(words >> y)) return false;
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = x;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return true;
  }
  if (what == "pad") return false;  // read_pad's
  if (what == "focus" && (how == "lost" || how == "gained")) {
    e.type = SDL_WINDOWEVENT;
    e.window.event = how == "lost" ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
    return true;
  }
  return false;
}

struct AxisName {
  const char* name;
  SDL_GameControllerAxis axis;
};

constexpr AxisName kAxisNames[] = {
    {"leftx", SDL_CONTROLLER_AXIS_LEFTX},
    {"lefty", SDL_CONTROLLER_AXIS_LEFTY},
    {"rightx", SDL_CONTROLLER_AXIS_RIGHTX},
    {"righty", SDL_CONTROLLER_AXIS_RIGHTY},
    {"lefttrigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT},
    {"righttrigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
};

// "pad attach|detach", "pad down|up BUTTON", "pad axis NAME VALUE"; false when the words
// are not one of them.
bool read_pad(std::istringstream& words, PadStep& step) {
  // Expects the stream just after the frame number, with the word "pad" still to be read. On
  // false, `step` may be partly filled and must be dropped.
  std::string what, how;
  if (!(words >> what) || what != "pad" || !(words >> how)) return false;
  if (how == "attach" || how == "detach") {
    step.kind = how == "attach" ? PadStep::Attach : PadStep::Detach;
    return true;
  }
  std::string name;
  if (!(words >> name)) return false;
  if (how == "down" || how == "up") {
    for (const PadName& p : kPadNames)
      if (name == p.name) {
        step.kind = PadStep::Button;
        step.which = p.button;
        step.value = how == "down" ? 1 : 0;
        return true;
      }
    return false;
  }
  if (how != "axis") return false;
  for (const AxisName& a : kAxisNames)
    if (name == a.name) {
      const bool trigger =
          a.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
      // Sticks go from -1 to 1 but triggers only from 0: "leftx -0.5" passes and "lefttrigger
      // -0.5" is refused.
      if (!(words >> step.value) || step.value > 1 || step.value < (trigger ? 0 : -1)) return false;
      step.kind = PadStep::Axis;
      step.which = a.axis;
      return true;
    }
  return false;
}

}  // namespace

// `error` must not be null, since a failure writes through it unchecked. The first bad line ends
// the parse and nothing of the script is returned.
std::optional<InputScript> InputScript::parse(std::string_view text, std::string* error) {
  InputScript script;
  std::istringstream lines{std::string(text)};
  std::string line;
  // Blank and comment lines are counted too, so the number in a message is the line's place in the
  // text.
  for (int number = 1; std::getline(lines, line); ++number) {
    auto fail = [&](const std::string& why) {
      *error = fmt::format("line {}: {} \"{}\"", number, why, utf8::shown(line));
      return std::nullopt;
    };
    // Tried before comments are cut off, because a '#' in typed text belongs to the text.
    if (auto typed = text_line(line)) {
      const auto& [frame, chars] = *typed;
      if (frame < 1) return fail("cannot read");
      if (chars.empty()) return fail("no text to type in");
      if (!well_formed(chars)) return fail("the text is not UTF-8 in");
      // SDL's text event holds a short, NUL-terminated piece: longer text goes in several,
      // each ending on a whole character.
      constexpr size_t kPiece = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
      for (size_t at = 0; at < chars.size();) {
        size_t end = at;
        // Takes whole characters while the piece still fits. With a 32-byte SDL buffer, 40 ASCII
        // letters become pieces of 31 and 9, while two-byte characters stop at 15 (30 bytes), as a
        // sixteenth would need 32.
        while (end < chars.size() && utf8::next(chars, end) - at <= kPiece)
          end = utf8::next(chars, end);
        Action a;
        a.event.type = SDL_TEXTINPUT;
        std::memcpy(a.event.text.text, chars.data() + at, end - at);
        a.event.text.text[end - at] = '\0';
        // A multimap puts equal keys in order of insertion, so the pieces of one text, and all
        // actions of one frame, play in the order written.
        script.actions_.emplace(frame, a);
        at = end;
      }
      continue;
    }
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    int64_t frame = 0;
    // A line that does not start with a number leaves `frame` at 0 and is refused further down. A
    // number too large leaves the stream failed, so the reads after it fail as well.
    if (!(words >> frame)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // blank
    }
    Action a;
    std::string rest;
    // A second stream looks ahead at the action word, leaving `words` just after the frame number
    // for whichever branch takes the line.
    if (std::istringstream peek(line); frame >= 1 && (peek >> rest >> rest) && rest == "click") {
      words >> rest;
      // The name is a single word; anything after it makes the line an error.
      if (!(words >> a.click) || (words >> rest)) return fail("cannot read");
      script.actions_.emplace(frame, a);
      continue;
    }
    if (std::istringstream pad_words(line);
        frame >= 1 && (pad_words >> rest >> rest) && rest == "pad") {
      // The look-ahead has consumed "pad", so the stream is wound back. Setting the string does
      // not reset the state flags, hence clear(): "5 pad" has already hit the end.
      pad_words.str(line);
      pad_words.clear();
      pad_words >> frame;
      PadStep step;
      if (!read_pad(pad_words, step) || (pad_words >> rest)) return fail("cannot read");
      a.pad = step;
      // One pad serves the whole script, and copies of the script share it.
      if (!script.pad_) script.pad_ = std::make_shared<VirtualPad>();
      script.actions_.emplace(frame, a);
      continue;
    }
    if (frame < 1 || !read_action(words, a.event) || (words >> rest)) return fail("cannot read");
    script.actions_.emplace(frame, a);
  }
  return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    *error = path + ": " + why;
    return std::nullopt;
  };
  // Non-blocking, so a FIFO is refused rather than waited on for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  // Closes the descriptor on each return below, early failures included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks about the open descriptor rather than the path, so the checks apply to the very file that
  // is read even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  // Checked before the buffer is allocated, as its length comes from this size.
  if (st.st_size > kMaxBytes) return fail(fmt::format("larger than {} bytes", kMaxBytes));
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    // The file became shorter since its size was taken; the resize below cuts off the unread tail.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  text.resize(got);
  auto script = parse(text, error);
  if (!script) *error = path + ": " + *error;
  return script;
}

// Needs `pad_` to be set, which holds for parsed scripts: the parser makes the pad before it
// stores a pad step.
void InputScript::play(const PadStep& step) const {
  switch (step.kind) {
    case PadStep::Attach:
      pad_->attach();
      break;
    case PadStep::Detach:
      pad_->detach();
      break;
    case PadStep::Button:
      pad_->set_button(step.which, step.value > 0);
      break;
    case PadStep::Axis:
      pad_->set_axis(step.which, step.value);
      break;
  }
}

void InputScript::push_due(int64_t frame, SDL_Window* window, Engine& engine) const {
  const uint32_t window_id = window ? SDL_GetWindowID(window) : 0;
  auto push = [&](SDL_Event e) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        e.key.windowID = window_id;
        break;
      case SDL_MOUSEMOTION:
        e.motion.windowID = window_id;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        e.button.windowID = window_id;
        break;
      case SDL_TEXTINPUT:
        e.text.windowID = window_id;
        break;
      case SDL_WINDOWEVENT:
        e.window.windowID = window_id;
        break;
      default:
        break;
    }
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
  };
  // Only an exact match is due. Actions of a frame number that is passed over are not caught up
  // later.
  auto [first, last] = actions_.equal_range(frame);
  for (auto it = first; it != last; ++it) {
    const Action& a = it->second;
    if (a.pad) {
      play(*a.pad);
      continue;
    }
    // A parsed click has a name of at least one character, so an empty one marks a stored event.
    if (a.click.empty()) {
      push(a.event);
      continue;
    }
    Canvas::force_update_canvases(engine);
    GameObject* target = EventSystem::find_ui_object(engine, a.click);
    if (!target) {
      logf("script: frame {}: no active UI object named \"{}\"; the click is skipped", frame,
           a.click);
      continue;
    }
    // Its centre in window coordinates, from the top left.
    const Vec2 centre = target->get_component<RectTransform>()->screen_rect().center();
    const Screen& screen = engine.screen();
    // Without a window, or when a size reads as zero, the scale stays 1 and the division is
    // avoided.
    float sx = 1, sy = 1;
    if (window) {
      int ww = 0, wh = 0, dw = 0, dh = 0;
      SDL_GetWindowSize(window, &ww, &wh);
      SDL_GL_GetDrawableSize(window, &dw, &dh);
      if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
        // Screen pixels and window coordinates differ on high-density displays: a window 800 wide
        // with a drawable of 1600 gives 0.5, so a centre at 600 is clicked at 300.
        sx = static_cast<float>(ww) / dw;
        sy = static_cast<float>(wh) / dh;
      }
    }
    const int x = static_cast<int>(std::floor(centre.x * sx));
    // Screen y grows upward and window y downward: with a height of 720, a centre at 700 lands 20
    // from the top at scale 1.
    const int y = static_cast<int>(std::floor((screen.height - centre.y) * sy));
    SDL_Event e{};
    // The pointer is moved first, so that it is already over the object when the press arrives.
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      // Starts from a cleared event, since the union still holds the previous event's fields.
      e = SDL_Event{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      push(e);
    }
  }
}

}  // namespace kick::window
