#pragma once
// A match as the benchmarks measure it: headless, on a store in memory, the menu scene's
// quick start into the match scene with the autoplayer on the user's side, then
// `frames_after_start` frames more before any timing.

#include <memory>

#include "app/autoplayer.h"
#include "app/quick_match.h"
#include "content/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/prefs_store.h"
#include "progress/run_state.h"

class BenchMatch {
 public:
  explicit BenchMatch(int frames_after_start) {
    game::install_content(engine);
    kick::app::register_quick_match_start(engine);
    engine.set_input_source(&autoplayer);
    engine.load_scene_now(0);
    for (int i = 0; i < 60 * 10 && engine.scene_index() != 1; ++i) engine.step_frame();
    engine.run_frames(frames_after_start);
  }
  ~BenchMatch() { engine.set_input_source(nullptr); }
  BenchMatch(const BenchMatch&) = delete;
  BenchMatch& operator=(const BenchMatch&) = delete;

 private:
  bool quiet_ = (kick::log::set_quiet(true), true);
  std::unique_ptr<kick::PrefsStore> store_ = kick::PrefsStore::open_in_memory();
  game::RunState run_{store_.get()};

 public:
  kick::Engine engine{7};
  game::Autoplayer autoplayer;
};
