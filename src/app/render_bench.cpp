#include "app/render_bench.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/bench_rounds.h"
#include "app/quick_match.h"
#include "content/content.h"
#include "content/scenes/match_scene.h"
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

using namespace game;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMatchScene = 1;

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

void print(const std::string& what, const kick::app::Timings& t) {
  fmt::print("{:<14} {:8.1f} frames/s   p50 {:6.2f} ms   p99 {:6.2f} ms\n", what, t.rate, t.p50,
             t.p99);
}

// An engine drawn by its own renderer at the bench's size. The scenes live side by side,
// so that they can take turns frame by frame.
struct Stage {
  std::unique_ptr<kick::Engine> engine;
  std::unique_ptr<GlRenderer> renderer;

  // Steps the engine and draws it; returns the step's milliseconds.
  double frame() {
    const auto t0 = Clock::now();
    engine->step_frame();
    const double step = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    renderer->render(*engine);
    return step;
  }
};

std::unique_ptr<Stage> make_stage(bool quick_match, std::string* error) {
  auto stage = std::make_unique<Stage>();
  stage->engine = std::make_unique<kick::Engine>(1);
  kick::Engine& engine = *stage->engine;
  engine.screen() = {kWidth, kHeight};
  install_content(engine);
  if (quick_match) kick::app::register_quick_match_start(engine);
  stage->renderer = GlRenderer::create(engine, error);
  if (!stage->renderer) return nullptr;
  stage->renderer->set_viewport(kWidth, kHeight);
  engine.load_scene_now(0);
  return stage;
}

// The file name of a scene's screenshot beside the match's: "bench.png" → "bench-cup.png".
std::string beside(const std::string& path, const std::string& what) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return path + "-" + what;
  return path.substr(0, dot) + "-" + what + path.substr(dot);
}

bool screenshot(Stage& stage, const std::string& path) {
  stage.renderer->render(*stage.engine);
  int w = 0, h = 0;
  auto pixels = stage.renderer->read_pixels(&w, &h);
  if (!kick::gl::write_png(path, pixels, w, h)) return false;
  fmt::print("screenshot: {}\n", path);
  return true;
}

double ratio(double a, double b) {
  return b > 0 ? a / b : 0.0;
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
  auto failed = [&] {
    fmt::print(stderr, "render-bench: {}\n", error);
    return 1;
  };

  kick::log::set_quiet(true);
  auto store = kick::PrefsStore::open_in_memory();
  RunState run(store.get());
  PlayerPrefsManager::SetTeamName("Bench");
  PlayerPrefsManager::SetStartupTeamNameStatus(false);

  // The match: through the quick start and the loading screen, past the whistle and the
  // HUD's arrival, then seen wide.
  auto match = make_stage(true, &error);
  if (!match) return failed();
  kick::Engine& game = *match->engine;
  for (int f = 0; f < 60 * 30 && game.scene_index() != kMatchScene; ++f) game.step_frame();
  game.run_seconds(2.0);
  frame_every_figure(game);
  if (game.scene_index() != kMatchScene)
    fmt::print("render-bench: the match scene did not load; measuring scene {}\n",
               game.scene_index());

  // The menus as a returning player sees them: the main menu, and a cup's level screen.
  auto menu = make_stage(false, &error);
  if (!menu) return failed();
  menu->engine->run_frames(30);
  auto cup = make_stage(false, &error);
  if (!cup) return failed();
  cup->engine->run_frames(30);
  Constants::CurrentMode = 1;
  PlayerPrefsManager::SetSelectedCountry("BRAZIL");
  PlayerPrefsManager::SetStartupChooseTeamStatus(false);
  if (kick::GameObject* main_menu = cup->engine->find_with_tag("MainMenu"))
    cup->engine->destroy(*main_menu);
  cup->engine->templates().instantiate("Menu/ChampionShip");
  cup->engine->run_frames(30);

  const CoveringQuad quad;
  const std::vector<kick::app::BenchScene> scenes = {
      {"empty frame",
       [] {
         clear_frame();
         return 0.0;
       }},
      {"one flat quad",
       [&] {
         clear_frame();
         quad.draw();
         return 0.0;
       }},
      {"main menu", [&] { return menu->frame(); }},
      {"cup screen", [&] { return cup->frame(); }},
      {"match scene", [&] { return match->frame(); }},
  };
  enum { kEmpty, kQuad, kMenu, kCup, kMatch };
  kick::app::RoundPlan plan;
  plan.frames = frames;
  // glFinish makes each frame's time include the rasterising, which a software GL defers.
  const auto times = kick::app::run_in_rounds(scenes, plan, [&] {
    gl->swap();
    glFinish();
  });

  fmt::print(
      "render-bench: {} x {}, {}, {} frames each, in turns of {} (each after {} unmeasured), "
      "{} to warm up\n",
      kWidth, kHeight, gl->description(), frames, plan.per_round, plan.settle, plan.warm_up);
  std::vector<kick::app::Timings> drawn(scenes.size());
  for (size_t s = 0; s < scenes.size(); ++s) {
    // A simulation step is the game's, not the renderer's: the scenes are timed without it.
    std::vector<double> ms = times[s].frame_ms;
    for (size_t i = 0; i < ms.size(); ++i) ms[i] -= times[s].step_ms[i];
    drawn[s] = kick::app::summarise(ms);
    print(scenes[s].name, drawn[s]);
    if (s == kMatch) print("  + sim step", kick::app::summarise(times[s].frame_ms));
  }
  for (size_t s : {kMenu, kCup, kMatch})
    fmt::print("{}: {:.2f} of the flat quad's rate\n", scenes[s].name,
               ratio(drawn[s].rate, drawn[kQuad].rate));

  // The work of a frame over every thread, less the simulation's step (one thread, so its
  // time is its work): the figure a loaded machine moves least.
  std::vector<double> cpu(scenes.size());
  for (size_t s = 0; s < scenes.size(); ++s) {
    double total = 0;
    for (size_t i = 0; i < times[s].cpu_ms.size(); ++i)
      total += std::max(times[s].cpu_ms[i] - times[s].step_ms[i], 0.0);
    cpu[s] = times[s].cpu_ms.empty() ? 0 : total / static_cast<double>(times[s].cpu_ms.size());
  }
  fmt::print(
      "processor time a frame, all threads: empty {:.2f} ms, flat quad {:.2f} ms, match {:.2f} "
      "ms; flat quad / match: {:.2f}\n",
      cpu[kEmpty], cpu[kQuad], cpu[kMatch], ratio(cpu[kQuad], cpu[kMatch]));
  const auto [seen, all] = figures_on_screen(game);
  fmt::print("match scene: {} of {} players and keepers on screen\n", seen, all);
  const auto& stats = match->renderer->last_frame();
  fmt::print("match scene: {} meshes in {} draw calls, {} UI and GUI draw calls\n", stats.meshes,
             stats.mesh_draw_calls, stats.sprite_draw_calls);
  const auto& empty = drawn[kEmpty];
  const auto& m = drawn[kMatch];
  fmt::print("match rate / empty rate: {:.2f}; match p99 / p50: {:.2f} (empty frame's: {:.2f})\n",
             ratio(m.rate, empty.rate), ratio(m.p99, m.p50), ratio(empty.p99, empty.p50));
  fmt::print("flat quad rate / empty rate: {:.2f} (the most a covered screen can reach)\n",
             ratio(drawn[kQuad].rate, empty.rate));

  int code = 0;
  if (!screenshot_path.empty()) {
    if (!screenshot(*match, screenshot_path)) code = 1;
    if (!screenshot(*menu, beside(screenshot_path, "menu"))) code = 1;
    if (!screenshot(*cup, beside(screenshot_path, "cup"))) code = 1;
  }
  // The engines go before the run state that their statics belong to.
  cup.reset();
  menu.reset();
  match.reset();
  return code;
}
