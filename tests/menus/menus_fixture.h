/*
 * Turns the engine's event log into something tests can query: each line is parsed as JSON and
 * appended to one list, which Screens, Sounds and Messages filter by type. The constructor only
 * registers templates, so a test that needs the managers calls AddManagers and then steps the
 * engine. Nothing here empties the list, so counts cover the whole test so far.
 */
#pragma once
// The menu scene's components on a bare engine: a fresh run, the sound and popup managers
// (their requests reach the event log), and screen templates that are plain tagged roots,
// so a test sees which screens opened and which closed without the game's layouts.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_manager.h"
#include "menus/info_popup.h"
#include "menus/screens.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/event_system.h"
#include "progress/constants.h"
#include "progress/fresh_run.h"
#include "progress/player_prefs_manager.h"

namespace game {

namespace menus_test {

class MenusTest : public ::testing::Test {
 protected:
  MenusTest() {
    // Set for the whole process, so the destructor turns it back for the tests that follow.
    kick::log::set_quiet(true);
    engine.add_system<kick::EventSystem>();
    kick::PhysicsWorld::of(engine);
    engine.events().set_writer(
        [this](const std::string& line) { events.push_back(nlohmann::json::parse(line)); });
    // The path is captured by value because the template function runs after the loop variable is
    // gone.
    for (const char* path :
         {screens::kMainMenu, screens::kVsMode, screens::kChampionship, screens::kWorldCup,
          screens::kStartupTeamName, screens::kStartupChooseTeam, screens::kLoading})
      engine.templates().add(path, [path](kick::Engine& e) -> kick::GameObject& {
        // Relies on every path starting with that five-character prefix; any other prefix would
        // leave a wrong root name.
        auto& root = e.create_object(std::string(path).substr(5));  // "Menu/" dropped
        if (std::string_view(path) == screens::kMainMenu) root.set_tag(screens::kMainMenuTag);
        return root;
      });
    engine.templates().add(screens::kAudioManager, [](kick::Engine& e) -> kick::GameObject& {
      auto& root = e.create_object("AudioManager");
      root.set_tag("AudioManager");
      root.add_component<kick::AudioSource>();
      root.add_component<AudioManager>();
      return root;
    });
    engine.templates().add(screens::kMessageSystem, [](kick::Engine& e) -> kick::GameObject& {
      auto& root = e.create_object("MessageSystem");
      root.set_tag("MessageSystem");
      root.add_component<InfoPopup>();
      return root;
    });
  }
  ~MenusTest() override { kick::log::set_quiet(false); }

  // The two managers, as the start-up would make them.
  void AddManagers() {
    engine.templates().instantiate(screens::kAudioManager);
    engine.templates().instantiate(screens::kMessageSystem);
  }

  // Sixty frames make a second, and adding 0.5 rounds to the nearest frame: 0.33 s is 19.8 frames
  // and runs 20, not 19.
  void Seconds(double s) { engine.run_frames(static_cast<int>(s * 60 + 0.5)); }

  // Returns the field's values in the order they were logged. Events without the field are
  // skipped, because indexing a const json object needs the key to exist; the values must be
  // strings.
  std::vector<std::string> Of(std::string_view type, const char* field) const {
    std::vector<std::string> found;
    for (const auto& e : events)
      if (e["type"] == type && e.contains(field)) found.push_back(e[field]);
    return found;
  }
  std::vector<std::string> Screens() const { return Of("screen", "path"); }
  std::vector<std::string> Sounds() const { return Of("sound", "name"); }
  std::vector<std::string> Messages() const { return Of("message", "text"); }
  int Count(const std::vector<std::string>& list, const std::string& what) const {
    int n = 0;
    for (const auto& s : list) n += s == what;
    return n;
  }
  kick::GameObject* Screen(std::string_view root_name) { return engine.find(root_name); }

  // Declared before the engine, so the fresh run is in place when the engine is built and outlasts
  // it.
  FreshRun run;
  kick::Engine engine;
  std::vector<nlohmann::json> events;
};

}  // namespace menus_test

}  // namespace game
