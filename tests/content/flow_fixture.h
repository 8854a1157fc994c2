#pragma once
// A bare engine with the game's content and the match screens, a preference store in
// memory per test, program-start globals, and the event log and ads requests captured.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ads_hooks.h"
#include "content/content.h"
#include "content/screens/match_screens.h"
#include "platform/core/engine.h"
#include "platform/store/prefs_store.h"
#include "progress/constants.h"
#include "progress/fresh_run.h"
#include "progress/player_prefs_manager.h"

namespace game {

class FlowTest : public ::testing::Test {
 public:
  void SetUp() override {
    AdsHooks::request = [this](const char* name) { ads.emplace_back(name); };
    install_content(engine);
    register_match_screens(engine);
    engine.events().set_writer(
        [this](const std::string& line) { events.push_back(nlohmann::json::parse(line)); });
  }
  void TearDown() override {
    engine.events().set_writer(nullptr);
    AdsHooks::request = nullptr;
  }

  void seconds(double s) { engine.run_frames(static_cast<int>(s * 60 + 0.5)); }

  // Events of one type, optionally with one field equal to a value.
  std::vector<nlohmann::json> of_type(std::string_view type) const {
    std::vector<nlohmann::json> found;
    for (auto& e : events)
      if (e["type"] == type) found.push_back(e);
    return found;
  }
  int count(std::string_view type, const char* field, const std::string& value) const {
    int n = 0;
    for (auto& e : of_type(type))
      if (e.contains(field) && e[field] == value) ++n;
    return n;
  }
  int screens(const std::string& path) const { return count("screen", "path", path); }
  int sounds(const std::string& name) const { return count("sound", "name", name); }
  int ads_requests(const std::string& name) const {
    int n = 0;
    for (auto& a : ads) n += a == name;
    return n;
  }

  // First object of that name under `root`, depth first, inactive ones included.
  static kick::GameObject* find_in(kick::GameObject& root, std::string_view name) {
    for (auto* child : root.transform().children()) {
      kick::GameObject& c = child->game_object();
      if (c.name() == name) return &c;
      if (auto* deeper = find_in(c, name)) return deeper;
    }
    return nullptr;
  }

  FreshRun run;
  kick::PrefsStore* store = &run.store();
  std::vector<nlohmann::json> events;
  std::vector<std::string> ads;
  kick::Engine engine;  // last, so it goes first and its destroy steps still see the rest
};

}  // namespace game
