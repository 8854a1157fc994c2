// The whole game without a window: from the menus to a match and back, many times over, as
// a player would go round; nothing may pile up on the way.

#include <gtest/gtest.h>
#ifdef __EMSCRIPTEN__
#include <malloc.h>
#endif

#include <fstream>
#include <string>

#include "content/content.h"
#include "flow/game_manager.h"
#include "flow/sub_menu_handler.h"
#include "menus/mode_selection.h"
#include "menus/vs_mode.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "progress/constants.h"
#include "progress/fresh_run.h"
#include "progress/player_prefs_manager.h"

using namespace game;

namespace {

long ResidentKb() {
#ifdef __EMSCRIPTEN__
  // Under node /proc tells about node itself, its collector included; the game's own
  // memory is what its heap has handed out.
  return static_cast<long>(mallinfo().uordblks / 1024);
#endif
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

class RoundTrip : public ::testing::Test {
 protected:
  RoundTrip() {
    kick::log::set_quiet(true);
    PlayerPrefsManager::SetTeamName("Rounds");
    PlayerPrefsManager::SetStartupTeamNameStatus(false);
    install_content(engine);
    engine.load_scene_now(0);
    engine.run_frames(10);
  }
  ~RoundTrip() override { kick::log::set_quiet(false); }

  void Until(int scene, double limit_seconds) {
    for (int f = 0; f < limit_seconds * 60 && engine.scene_index() != scene; ++f)
      engine.step_frame();
    ASSERT_EQ(engine.scene_index(), scene);
    engine.run_frames(30);
  }

  FreshRun run;
  kick::Engine engine{3};
};

// Friendly, a second of play, pause, main menu: ten times. The objects and the resident
// memory after the tenth return stay within 5 % of the second.
TEST_F(RoundTrip, TenMatchesAndBackLeakNothing) {
  ASSERT_TRUE(ModeSelection::Instance == nullptr);
  engine.templates().instantiate("Menu/VsMode");
  engine.run_frames(30);
  size_t first_objects = 0;
  long first_memory = 0;
  for (int round = 1; round <= 10; ++round) {
    SCOPED_TRACE(round);
    ModeSelection* picker = ModeSelection::Instance.get();
    ASSERT_NE(picker, nullptr);
    picker->SelectButton();
    Until(1, 10);
    engine.run_seconds(1.5);
    ASSERT_NE(GameManager::instance.get(), nullptr);
    GameManager::instance->PauseGame();
    engine.step_frame();
    SubMenuHandler* pause = engine.find_object_of_type<SubMenuHandler>();
    ASSERT_NE(pause, nullptr);
    pause->MainMenuButton();
    Until(0, 10);
    ASSERT_TRUE(VsMode::instance) << "the friendly screen opens after a friendly";
    // Measured from the second return: the first match makes the sound loops that wait
    // for their first play, and the heap grows once with that synthesis.
    if (round == 2) {
      first_objects = engine.object_count();
      first_memory = ResidentKb();
    }
  }
  const size_t last_objects = engine.object_count();
  const long last_memory = ResidentKb();
  std::printf("objects %zu -> %zu, resident %ld -> %ld kB\n", first_objects, last_objects,
              first_memory, last_memory);
  EXPECT_LE(last_objects, first_objects * 105 / 100);
#ifndef __SANITIZE_ADDRESS__
  // AddressSanitizer holds freed memory back on purpose; its own leak check stands in.
  EXPECT_LE(last_memory, first_memory * 105 / 100);
#endif
}

}  // namespace
