#include "flow/game_manager.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <string>

#include "ads/ads_hooks.h"
#include "audio/audio_manager.h"
#include "flow/sub_menu_handler.h"
#include "match/in_game_state.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/render/render_data.h"
#include "platform/ui/image.h"
#include "platform/ui/messages.h"
#include "platform/ui/text.h"
#include "progress/constants.h"
#include "progress/player_prefs_manager.h"
#include "progress/progression.h"
#include "progress/run_state.h"

namespace game {

kick::Ref<GameManager> GameManager::instance;
// The instance is static, so a reset of the run state has to clear it separately.
const RunState::Reset kForgetController([] { GameManager::instance.reset(); });

namespace {

// One of `looks` at random on the object's renderer; with no looks the renderer keeps
// the material it was built with.
void PickLook(kick::Engine& engine, const std::vector<std::shared_ptr<kick::Material>>& looks,
              kick::GameObject* target) {
  if (looks.empty() || !target) return;
  // The upper bound has to be exclusive, since the result indexes `looks` directly.
  const int r = engine.random().range(0, static_cast<int>(looks.size()));
  if (auto* renderer = target->get_component<kick::MeshRenderer>()) renderer->material = looks[r];
}

// A side's country in upper case, as the cards name it: its flag's name (the cups'
// opponents go by the title-case one), or the name shown when there is no flag.
std::string Country(const std::shared_ptr<kick::Sprite>& flag, const std::string& shown) {
  std::string name = flag ? flag->name : shown;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

void GameManager::awake() {
  if (MyTeam) MyTeam->text = Constants::TeamName;
  if (OpponentTeam) OpponentTeam->text = Constants::Opponent;
  if (MyTeamIcon) MyTeamIcon->sprite = Constants::SelectedSprite;
  if (OpponentTeamIcon) OpponentTeamIcon->sprite = Constants::OppositeSprite;

  // PauseGame leaves the scale at 0, so a match begun after a paused one could otherwise start
  // frozen.
  engine().time().set_time_scale(1);
  instance = this;

  // Looked up before HideEveryThing, which does nothing while hudMenu is empty.
  hudMenu = engine().find_with_tag("HudMenu", true);
  HideEveryThing();

  PickLook(engine(), GroundMaterials, Stadium.get());
  PickLook(engine(), HIghlighterMaterials, highlighter.get());
}

void GameManager::start() {
  if (InGameState_Script* rules = referee.get()) {
    kick::Ref<GameManager> self(this);
    rules->on_time_up.push_back([self] {
      if (self) self->HideEveryThing();
    });
  }
  kick::Messages::of(engine()).show("", 0.1f, 0.1f);
  if (PlayerPrefsManager::GetCanShowTutorialStatus())
    engine().templates().instantiate("Menu/Tutorial");
  if (auto* audio = AudioManager::Instance.get()) audio->playMusic("Music");
  invoke(1.0, [this] { startWhistle(); });

  Constants::TouchingPlayer = false;
  Constants::pass = false;
  Constants::shoot = false;
  Constants::isGameOver = false;
  Constants::showVsMode = false;
  Constants::showChampionship = false;
  Constants::showWorldCup = false;

  kick::AudioListener::set_volume(engine(), 1);
  LoadAds();

  engine().events().emit(
      "match",
      {{"mode", progression::ModeName(Constants::CurrentMode)},
       {"level", Constants::CurrentLevel},
       {"local", Country(Constants::SelectedSprite, Constants::TeamName)},
       {"visiting", Country(Constants::OppositeSprite, Constants::Opponent)},
       {"local_kit", PlayerPrefsManager::GetString(PlayerPrefsManager::kLocalKitKey, "")},
       {"visiting_kit", PlayerPrefsManager::GetString(PlayerPrefsManager::kVisitKitKey, "")}});
}

void GameManager::HideEveryThing() {
  if (hudMenu) hudMenu->set_active(false);
}

void GameManager::ShowEveryThing() {
  if (hudMenu) hudMenu->set_active(true);
}

void GameManager::startWhistle() {
  if (auto* audio = AudioManager::Instance.get()) audio->playSFX("Whistle");
  ShowEveryThing();
}

void GameManager::frame_step() {
  // The back key (Escape, a pad's Start) is the pause button off the screen: it pauses a
  // match in play, as the button on the HUD can, and on the pause screen it resumes.
  if (!engine().input().back_pressed()) return;
  // Handled before the in-play test and left with a return, so one press cannot resume and pause
  // again in the same frame.
  if (kick::GameObject* screen = pauseScreen_.get()) {
    if (auto* handler = screen->get_component<SubMenuHandler>()) handler->ResumeButton();
    pauseScreen_.reset();
    return;
  }
  // The clock alone is not enough: it already runs before the whistle and still may after time is
  // up, when the HUD is hidden.
  const bool in_play = hudMenu && hudMenu->active_self() && engine().time().time_scale() > 0;
  if (in_play && !Constants::isGameOver) PauseGame();
}

void GameManager::PauseGame() {
  engine().time().set_time_scale(0);
  HideEveryThing();
  // A message of the match ("GOAL !") would stand over the pause screen's panel.
  kick::Messages::of(engine()).dismiss();
  pauseScreen_ = engine().templates().instantiate("Menu/PauseMenu");
  if (kick::GameObject* screen = pauseScreen_.get())
    if (auto* handler = screen->get_component<SubMenuHandler>()) {
      kick::Ref<GameManager> self(this);
      handler->on_resume = [self] {
        if (self) self->ShowEveryThing();
      };
    }
}

void GameManager::GameOver() {
  // Repeated calls stop here, so only one failure menu is scheduled. The flag also blocks the back
  // key during the second before that menu appears.
  if (Constants::isGameOver) return;
  Constants::isGameOver = true;
  invoke(1.0, [this] { LoadFailMenu(); });
}

void GameManager::LoadFailMenu() {
  engine().templates().instantiate("Menu/LevelFailedMenu");
}

void GameManager::LoadAds() {
  AdsHooks::Request("LoadGameInstertitialsAds");
}

}  // namespace game
