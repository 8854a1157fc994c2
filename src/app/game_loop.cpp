#include "app/game_loop.h"

#include <SDL.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "app/autoplayer.h"
#include "app/data_files.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/browser_loop.h"
#endif

#include "app/event_file.h"
#include "app/focus_guard.h"
#include "app/frame_slots.h"
#include "app/on_screen_controls.h"
#include "app/options.h"
#include "app/window_memory.h"
#include "content/content.h"
#include "platform/audio/openal_backend.h"
#include "platform/audio/sound.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/url_opener.h"
#include "window/gl_renderer.h"
#include "window/input_script.h"
#include "window/png_writer.h"
#include "window/sdl_input.h"
#include "window/sdl_url_opener.h"
#include "window/sdl_window.h"

using namespace game;

namespace kick::app {
using namespace kick::window;
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::nanoseconds(1'000'000'000 / 60);
// Frames simulated before drawing when the loop falls behind; further behind than that,
// the game slows down rather than stutter through a long catch-up.
constexpr int kMaxCatchUp = 4;
#ifdef __EMSCRIPTEN__
// The browser calls at its display's refresh, a little early or late: a frame within half
// a frame of its time is due, or a 60 Hz display would skip a frame whenever it is early.
constexpr auto kEarly = kFrame / 2;
#else
constexpr auto kEarly = std::chrono::nanoseconds(0);
#endif
constexpr auto kMemoryReportAfter = std::chrono::seconds(20);

// A closed terminal (SIGHUP) ends the game the way closing its window does, through the
// exit path that saves the window's place and finishes the events file. SDL itself turns
// SIGINT and SIGTERM into a quit event.
volatile std::sig_atomic_t hung_up = 0;

void on_hang_up(int) {
  hung_up = 1;
}

// The window's devices, then the on-screen controls, which keys and a controller put away.
// With --autoplay the simulator's autoplayer plays beside them (a demo, and matches that
// end in a result for tests that walk the menus).
class WindowInput : public InputSource {
 public:
  WindowInput(SdlInput& devices, bool autoplay) : devices_(devices) {
    if (autoplay) autoplayer_ = std::make_unique<Autoplayer>();
  }
  void poll(Input& input, Engine& engine) override {
    devices_.poll(input, engine);
    if (autoplayer_) autoplayer_->poll(input, engine);
    controls_.update(engine, devices_.on_screen_controls_wanted());
  }

 private:
  SdlInput& devices_;
  std::unique_ptr<Autoplayer> autoplayer_;
  OnScreenControls controls_;
};

// A line in the log at each scene load, for tests that wait for the match.
// A field of /proc/self/status in kB ("VmHWM:", "VmRSS:"); -1 if unknown.
long status_kb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  return -1;
}

// The peak resident memory of this process in MB; -1 if unknown.
long peak_memory_mb() {
  const long kb = status_kb("VmHWM:");
  return kb < 0 ? -1 : kb / 1024;
}

// A line in the log at each scene load, with what the run holds by then: tests wait for
// the match on it, and compare it over many loads. It keeps the frame each scene first
// loaded at, which screenshots may count from.
class SceneLog : public EngineSystem {
 public:
  void scene_loaded(Engine& engine) override {
    logf("scene {} loaded at frame {} (objects {}, resident {} kB)", engine.scene_index(),
         engine.time().frame(), engine.object_count(), status_kb("VmRSS:"));
    first_loads_.emplace(engine.scene_index(), engine.time().frame());
  }
  // The run's frame count that `shot` waits for; nothing while its scene has not loaded.
  std::optional<int64_t> frame_of(const Screenshot& shot) const {
    if (shot.scene < 0) return shot.frame;
    const auto it = first_loads_.find(shot.scene);
    if (it == first_loads_.end()) return std::nullopt;
    return it->second + shot.frame;
  }

 private:
  std::map<int, int64_t> first_loads_;  // scene index: the frame it first loaded at
};

// How long the drawn passes take (the due frames stepped, drawn and swapped; with
// --unthrottled the GL finishes each frame first), as a log line per kReportEvery drawn
// passes of one scene: the figure that compares the builds and the devices.
class FrameWork {
 public:
  static constexpr size_t kReportEvery = 300;
  void add(Clock::duration took, int scene) {
    if (scene != scene_) times_.clear();
    scene_ = scene;
    times_.push_back(std::chrono::duration<double, std::milli>(took).count());
    if (times_.size() < kReportEvery) return;
    std::sort(times_.begin(), times_.end());
    logf("frame work: p50 {:.2f} ms, p99 {:.2f} ms over {} drawn frames of scene {}",
         times_[times_.size() / 2], times_[times_.size() * 99 / 100], times_.size(), scene);
    times_.clear();
  }

 private:
  std::vector<double> times_;
  int scene_ = -1;
};

}  // namespace

int64_t process_age_ms() {
#ifdef __EMSCRIPTEN__
  return static_cast<int64_t>(emscripten_get_now());  // since the page began to load
#endif
  // The kernel's start time, in clock ticks since boot.
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');  // the command name may hold spaces
  if (close != std::string::npos) {
    std::istringstream fields(text.substr(close + 2));
    // Fields 3 to 21 come first; the start time is field 22.
    std::string skipped;
    for (int field = 3; field < 22; ++field) fields >> skipped;
    unsigned long long start_ticks = 0;
    timespec now{};
    if (fields >> start_ticks && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
      const double started = static_cast<double>(start_ticks) / sysconf(_SC_CLK_TCK);
      const double age = now.tv_sec + now.tv_nsec * 1e-9 - started;
      return static_cast<int64_t>(age * 1000.0);
    }
  }
  return -1;
}

int run_game(const GameOptions& options) {
  std::optional<InputScript> script;
  if (options.script) {
    std::string why;
    script = InputScript::load(*options.script, &why);
    if (!script) {
      std::fprintf(stderr, "kickabout: --script: %s\n", why.c_str());
      return kExitUsage;
    }
  }
  std::unique_ptr<EventFile> events;
  if (options.events) {
    std::string why;
    events = EventFile::open(*options.events, &why);
    if (!events) {
      std::fprintf(stderr, "kickabout: %s\n", why.c_str());
      return kExitUsage;
    }
  }
  std::vector<Screenshot> shots = options.screenshots;  // those still to take

  std::string error;
  WindowOptions window_options;
  window_options.width = options.window_width;
  window_options.height = options.window_height;
  window_options.place = options.window_place;
  window_options.fullscreen = options.fullscreen;
  window_options.vsync = !options.unthrottled;
#ifndef __EMSCRIPTEN__  // a page's icon is the page's own
  const std::filesystem::path self = running_executable();
  if (auto icon = find_data_file(kWindowIconFile, self)) {
    window_options.icon_file = icon->string();
  } else {
    std::string looked;
    for (const auto& dir : data_dirs(self)) looked.append(" ").append(dir.string());
    logf("window: no {} in the game's data (looked in{})", kWindowIconFile, looked);
  }
#endif
  auto window = SdlWindow::open(window_options, &error);
  if (!window) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  Engine engine(options.seed);
  if (events) events->attach(engine);
  int width = 0, height = 0;
  window->drawable_size(&width, &height);
  engine.screen() = {width, height};
  auto renderer = ::GlRenderer::create(engine, &error);
  if (!renderer) {
    std::fprintf(stderr, "kickabout: cannot draw the game: %s\n", error.c_str());
    return 1;
  }
  renderer->set_viewport(width, height);

  install_content(engine);
  const SceneLog& scenes = engine.add_system<SceneLog>();
  // OpenAL's own complaints (no sound device) are diagnostics: ours says it in one line.
  if (!log::verbose()) setenv("ALSOFT_LOGLEVEL", "0", 0);
  // Before the first scene, while no sound source exists yet.
  SoundSystem::install(engine, OpenALBackend::open_or_null());
  UrlOpener::install(engine, std::make_unique<SdlUrlOpener>());

  SdlInput devices(window->handle());
  devices.set_bindings(options.config.keys);
  devices.install_text_entry(engine.input());
  WindowInput input(devices, options.autoplay);
  FocusGuard focus;
  bool quit = false;
  devices.on_event = [&](const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.scancode == devices.fullscreen_key() && !e.key.repeat)
          window->toggle_fullscreen();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            window->drawable_size(&width, &height);
            engine.screen() = {width, height};
            renderer->set_viewport(width, height);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focus.focus_lost(engine);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focus.focus_gained(engine);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            quit = true;
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  };
  engine.set_input_source(&input);
  engine.load_scene_now(0);

  const auto started = Clock::now();
  auto next = started;
  int64_t frames = 0;
  auto shot_due = [&] {
    for (const Screenshot& s : shots)
      if (auto at = scenes.frame_of(s); at && *at <= frames) return true;
    return false;
  };
  bool drawn = false, memory_reported = false;
  int code = 0;
#ifndef __EMSCRIPTEN__
  struct sigaction hang_up {};
  hang_up.sa_handler = on_hang_up;
  hang_up.sa_flags = SA_RESTART;
  sigemptyset(&hang_up.sa_mask);
  sigaction(SIGHUP, &hang_up, nullptr);
#endif
  auto done = [&] {
    return quit || hung_up || engine.quit_requested() ||
           (options.frames && frames >= options.frames);
  };
  auto step = [&] {
    if (script) script->push_due(frames + 1, window->handle(), engine);
    engine.step_frame();
    ++frames;
    focus.after_frame(engine);
  };
  // One pass: the frames that are due, then the latest state drawn.
  FrameWork work;
  FrameSlots slots;
  auto pass = [&] {
    const auto pass_started = Clock::now();
    int steps = 0;
    if (options.unthrottled) {
      step();  // and draw it
      steps = 1;
    } else {
      const auto now = Clock::now() + kEarly;
      if (now < next) {
#ifndef __EMSCRIPTEN__
        std::this_thread::sleep_until(next);
#endif
        return;
      }
      for (int stepped = 0; stepped < kMaxCatchUp && next <= now && !done(); ++stepped) {
        step();
        ++steps;
        next += kFrame;
        if (shot_due()) break;  // draw this one
      }
      if (now - next > kFrame * kMaxCatchUp) {
        slots.skipped((now - next) / kFrame);
        next = now;
      }
    }
    slots.drawn(steps);

    renderer->render(engine);
    for (auto it = shots.begin(); it != shots.end();) {
      const auto at = scenes.frame_of(*it);
      if (!at || *at > frames) {
        ++it;
        continue;
      }
      int w = 0, h = 0;
      std::vector<uint8_t> pixels = renderer->read_pixels(&w, &h);
      if (std::string why; !gl::write_png(it->path, pixels, w, h, &why)) {
        std::fprintf(stderr, "kickabout: cannot write the screenshot %s: %s\n", it->path.c_str(),
                     why.c_str());
        code = 1;
      } else {
        logf("screenshot of frame {} in {}", frames, it->path);
      }
      it = shots.erase(it);
    }
    window->swap(options.unthrottled);
    if (events) events->flush();  // a frame's lines at a time, for whoever reads along
    work.add(Clock::now() - pass_started, engine.scene_index());
    if (!drawn) {
      drawn = true;
      const auto age_ms = process_age_ms();
      logf("first frame after {} ms", age_ms);
#ifdef __EMSCRIPTEN__
      // The page takes its loading bar down now (the log line is for the log only).
      EM_ASM(
          {
            if (Module.kickaboutFirstFrame) Module.kickaboutFirstFrame($0);
          },
          static_cast<double>(age_ms));
#endif
    }
    if (!memory_reported && Clock::now() - started >= kMemoryReportAfter) {
      memory_reported = true;
      logf("memory: peak {} MB after {} s", peak_memory_mb(), kMemoryReportAfter.count());
    }
  };
  auto finish = [&] {
    for (const Screenshot& s : shots) {
      const std::string which = s.scene < 0 ? fmt::format("frame {}", s.frame)
                                            : fmt::format("frame {} of scene {}", s.frame, s.scene);
      std::fprintf(stderr, "kickabout: the game ended at frame %lld, before the screenshot of %s\n",
                   static_cast<long long>(frames), which.c_str());
      code = 1;
    }
    if (options.unthrottled)
      logf("exit at frame {}: unthrottled, no 60 Hz slots; peak memory {} MB", frames,
           peak_memory_mb());
    else
      logf("exit at frame {}: {}; peak memory {} MB", frames, slots.report(), peak_memory_mb());
    if (!options.data_dir.empty()) save_window_place(options.data_dir, window->windowed_place());
    engine.set_input_source(nullptr);
    if (events) {
      engine.events().set_writer(nullptr);
      if (std::string why; !events->finish(&why)) {
        std::fprintf(stderr, "kickabout: %s\n", why.c_str());
        code = 1;
      }
    }
    return code;
  };
#ifdef __EMSCRIPTEN__
  // The browser calls the passes; `run_game` does not return while the page is up.
  run_in_browser({&engine, pass, done, finish, [&](bool visible) {
                    if (visible) {
                      focus.focus_gained(engine);
                    } else {
                      focus.focus_lost(engine);
                    }
                  }});
#endif
  while (!done()) pass();
  return finish();
}

}  // namespace kick::app
