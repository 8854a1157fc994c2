#include "app/render_bench.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/quick_match.h"
#include "content/content.h"
#include "content/match_scene.h"
#include "match/hud.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/store/prefs_store.h"
#include "players/goalkeeper.h"
#include "players/player.h"
#include "progress/constants.h"
#include "progress/player_prefs_manager.h"
#include "progress/run_state.h"
#include "window/gl_renderer.h"
#include "window/gl_shaders.h"
#include "window/offscreen_gl.h"
#include "window/png_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMatchScene = 1;
constexpr int kWarmUpFrames = 30;

struct Timings {
  double rate = 0;          // frames per second over the whole run
  double p50 = 0, p99 = 0;  // milliseconds
};

Timings summarise(std::vector<double> ms) {
  Timings t;
  if (ms.empty()) return t;
  double total = 0;
  for (double m : ms) total += m;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
  };
  t.rate = total > 0 ? 1000.0 * ms.size() / total : 0;
  t.p50 = at(0.50);
  t.p99 = at(0.99);
  return t;
}

// Runs `frame` warm-up plus `count` times and returns the measured times in milliseconds.
// glFinish makes each time include the rasterising, which a software GL defers.
template <class F>
std::vector<double> measure(int count, kick::gl::OffscreenGl& gl, F&& frame) {
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(count));
  for (int i = 0; i < kWarmUpFrames + count; ++i) {
    const auto t0 = Clock::now();
    frame();
    gl.swap();
    glFinish();
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (i >= kWarmUpFrames) ms.push_back(elapsed);
  }
  return ms;
}

// The least any picture that covers the screen costs: one opaque full-screen rectangle in
// a plain colour, no texture, no depth. A frame that draws a pitch can come no closer to
// the empty frame than this.
class CoveringQuad {
 public:
  CoveringQuad() {
    const auto dialect = kick::gl::current_dialect();
    program_ = kick::gl::build_program(dialect, R"(
layout(location = 0) in vec2 a_position;
void main() { gl_Position = vec4(a_position, 0.0, 1.0); }
)",
                                       R"(
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(0.30, 0.60, 0.22, 1.0); }
)",
                                       nullptr);
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
  }
  ~CoveringQuad() {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
  }
  void draw() const {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glUseProgram(0);
  }

 private:
  GLuint program_ = 0, vao_ = 0, buffer_ = 0;
};

// How many players and keepers stand wholly (feet and head) in the main camera's view, and
// how many there are.
std::pair<int, int> figures_on_screen(kick::Engine& engine) {
  kick::Camera* camera = kick::Camera::main(engine);
  int seen = 0, all = 0;
  auto look_at = [&](const kick::Transform& t) {
    ++all;
    if (!camera) return;
    for (float up : {0.0f, 1.9f}) {
      const kick::Vec3 s = camera->world_to_screen_point(t.position() + kick::Vec3(0, up, 0));
      if (!(s.z > 0 && s.x >= 0 && s.x <= kWidth && s.y >= 0 && s.y <= kHeight)) return;
    }
    ++seen;
  };
  for (auto* p : engine.find_objects_of_type<Player_Script>()) look_at(p->transform());
  for (auto* k : engine.find_objects_of_type<GoalKeeper_Script>()) look_at(k->transform());
  return {seen, all};
}

// The whole match in one view: the follower stood down and the camera high behind the
// near goal, looking at the centre spot, pulled back until every figure is in the frame.
void frame_every_figure(kick::Engine& engine) {
  kick::Camera* camera = kick::Camera::main(engine);
  if (!camera) return;
  if (auto* follow = camera->game_object().get_component<Camera_Script>())
    follow->set_enabled(false);
  const kick::Vec3 centre{0, match_scene::kPitchY, 0};
  const kick::Vec3 back = glm::normalize(kick::Vec3(0, 0.6f, -1));
  for (float distance = 20; distance < 250; distance += 1) {
    camera->transform().set_position(centre + back * distance);
    camera->transform().look_at(centre);
    if (auto [seen, all] = figures_on_screen(engine); seen == all) break;
  }
}

void clear_frame() {
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(GlRenderer::kSkyColor.r, GlRenderer::kSkyColor.g, GlRenderer::kSkyColor.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void print(const char* what, const Timings& t) {
  fmt::print("{:<14} {:8.1f} frames/s   p50 {:6.2f} ms   p99 {:6.2f} ms\n", what, t.rate, t.p50,
             t.p99);
}

}  // namespace

int run_render_bench(int frames, const std::string& screenshot_path) {
  frames = std::max(frames, 1);
  std::string error;
  auto gl = kick::gl::OffscreenGl::create(kWidth, kHeight, &error);
  if (!gl) {
    fmt::print(stderr, "render-bench: {}\n", error);
    return 1;
  }

  kick::log::set_quiet(true);
  auto store = kick::PrefsStore::open_in_memory();
  RunState run(store.get());
  int code = 0;
  const CoveringQuad quad;
  const auto empty = summarise(measure(frames, *gl, clear_frame));
  const auto covered = summarise(measure(frames, *gl, [&] {
    clear_frame();
    quad.draw();
  }));
  fmt::print("render-bench: {} x {}, {}, {} frames each (after {} to warm up)\n", kWidth,
             kHeight, gl->description(), frames, kWarmUpFrames);
  print("empty frame", empty);
  print("one flat quad", covered);
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };

  // The menus: the main menu, then a cup's level screen, as a returning player sees them.
  {
    PlayerPrefsManager::SetTeamName("Bench");
    PlayerPrefsManager::SetStartupTeamNameStatus(false);
    kick::Engine engine(1);
    engine.screen() = {kWidth, kHeight};
    install_content(engine);
    auto renderer = GlRenderer::create(engine, &error);
    if (!renderer) {
      fmt::print(stderr, "render-bench: {}\n", error);
      return 1;
    }
    renderer->set_viewport(kWidth, kHeight);
    engine.load_scene_now(0);
    engine.run_frames(30);
    auto screen = [&](const char* name) {
      const auto t = summarise(measure(frames, *gl, [&] {
        engine.step_frame();
        renderer->render(engine);
      }));
      print(name, t);
      fmt::print("{}: {:.2f} of the flat quad's rate\n", name, ratio(t.rate, covered.rate));
    };
    screen("main menu");
    Constants::CurrentMode = 1;
    PlayerPrefsManager::SetSelectedCountry("BRAZIL");
    PlayerPrefsManager::SetStartupChooseTeamStatus(false);
    if (kick::GameObject* menu = engine.find_with_tag("MainMenu")) engine.destroy(*menu);
    engine.templates().instantiate("Menu/ChampionShip");
    engine.run_frames(30);
    screen("cup screen");
    run.reset();
  }
  {
    kick::Engine engine(1);
    engine.screen() = {kWidth, kHeight};
    install_content(engine);
    kick::app::register_quick_match_start(engine);
    auto renderer = GlRenderer::create(engine, &error);
    if (!renderer) {
      fmt::print(stderr, "render-bench: {}\n", error);
      code = 1;
    } else {
      renderer->set_viewport(kWidth, kHeight);
      // Through the quick start and the loading screen, then past the whistle and the HUD.
      engine.load_scene_now(0);
      for (int f = 0; f < 60 * 30 && engine.scene_index() != kMatchScene; ++f) engine.step_frame();
      engine.run_seconds(2.0);
      frame_every_figure(engine);

      if (engine.scene_index() != kMatchScene)
        fmt::print("render-bench: the match scene did not load; measuring scene {}\n",
                   engine.scene_index());

      std::vector<double> step_ms;
      step_ms.reserve(static_cast<size_t>(frames) + kWarmUpFrames);
      std::vector<double> frame_ms = measure(frames, *gl, [&] {
        const auto t0 = Clock::now();
        engine.step_frame();
        step_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        renderer->render(engine);
      });
      // The simulation step is the game's, not the renderer's: it is reported apart.
      step_ms.erase(step_ms.begin(), step_ms.begin() + kWarmUpFrames);
      std::vector<double> render_ms(frame_ms.size());
      for (size_t i = 0; i < frame_ms.size(); ++i) render_ms[i] = frame_ms[i] - step_ms[i];
      const auto match = summarise(render_ms);

      print("match scene", match);
      print("  + sim step", summarise(frame_ms));
      const auto [seen, all] = figures_on_screen(engine);
      fmt::print("match scene: {} of {} players and keepers on screen\n", seen, all);
      const auto& stats = renderer->last_frame();
      fmt::print("match scene: {} meshes in {} draw calls, {} UI and GUI draw calls\n",
                 stats.meshes, stats.mesh_draw_calls, stats.sprite_draw_calls);
      fmt::print(
          "match rate / empty rate: {:.2f}; match p99 / p50: {:.2f} (empty frame's: {:.2f})\n",
          ratio(match.rate, empty.rate), ratio(match.p99, match.p50), ratio(empty.p99, empty.p50));
      fmt::print("flat quad rate / empty rate: {:.2f} (the most a covered screen can reach)\n",
                 ratio(covered.rate, empty.rate));

      if (!screenshot_path.empty()) {
        renderer->render(engine);
        int w = 0, h = 0;
        auto pixels = renderer->read_pixels(&w, &h);
        if (kick::gl::write_png(screenshot_path, pixels, w, h))
          fmt::print("screenshot: {}\n", screenshot_path);
        else
          code = 1;
      }
    }
  }
  return code;
}
