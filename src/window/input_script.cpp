#include "window/input_script.h"

#include <SDL.h>
#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace kick::window {
namespace {

struct KeyName {
  const char* name;
  SDL_Scancode scancode;
};

constexpr KeyName kKeyNames[] = {
    {"space", SDL_SCANCODE_SPACE},   {"lctrl", SDL_SCANCODE_LCTRL},
    {"escape", SDL_SCANCODE_ESCAPE}, {"left", SDL_SCANCODE_LEFT},
    {"right", SDL_SCANCODE_RIGHT},   {"up", SDL_SCANCODE_UP},
    {"down", SDL_SCANCODE_DOWN},     {"w", SDL_SCANCODE_W},
    {"a", SDL_SCANCODE_A},           {"s", SDL_SCANCODE_S},
    {"d", SDL_SCANCODE_D},           {"f11", SDL_SCANCODE_F11},
    {"enter", SDL_SCANCODE_RETURN},  {"backspace", SDL_SCANCODE_BACKSPACE},
};

// One line's event; false when the words do not make one.
bool read_action(std::istringstream& words, SDL_Event& e) {
  std::string what, how;
  if (!(words >> what)) return false;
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
  if (what == "focus" && (how == "lost" || how == "gained")) {
    e.type = SDL_WINDOWEVENT;
    e.window.event = how == "lost" ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
    return true;
  }
  return false;
}

}  // namespace

std::optional<InputScript> InputScript::parse(std::string_view text, std::string* error) {
  InputScript script;
  std::istringstream lines{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    int64_t frame = 0;
    if (!(words >> frame)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // blank
    }
    SDL_Event e;
    std::string rest;
    if (frame < 1 || !read_action(words, e) || (words >> rest)) {
      *error = fmt::format("line {}: cannot read \"{}\"", number, line);
      return std::nullopt;
    }
    script.events_.emplace(frame, e);
  }
  return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto script = parse(text.str(), error);
  if (!script) *error = path + ": " + *error;
  return script;
}

void InputScript::push_due(int64_t frame, uint32_t window_id) const {
  auto [first, last] = events_.equal_range(frame);
  for (auto it = first; it != last; ++it) {
    SDL_Event e = it->second;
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
      case SDL_WINDOWEVENT:
        e.window.windowID = window_id;
        break;
      default:
        break;
    }
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
  }
}

}  // namespace kick::window
