#include "flow/sub_menu_handler.h"

#include <nlohmann/json.hpp>

#include "ads/ads_hooks.h"
#include "ads/ads_manager.h"
#include "audio/audio_manager.h"
#include "match/in_game_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/constants.h"
#include "progress/game_settings.h"
#include "progress/progression.h"

namespace game {

namespace {

void PlaySfx(const char* name) {
  if (auto* audio = AudioManager::Instance.get()) audio->playSFX(name);
}

void Show(kick::GameObject* object) {
  if (object) object->set_active(true);
}

}  // namespace

void SubMenuHandler::awake() {
  if (MyTeam) MyTeam->text = Constants::TeamName;
  if (OpponentTeam) OpponentTeam->text = Constants::Opponent;
  if (MyTeamIcon) MyTeamIcon->sprite = Constants::SelectedSprite;
  if (OpponentTeamIcon) OpponentTeamIcon->sprite = Constants::OppositeSprite;

  progression::SetCupLevelCount();

  // Hidden until a promoted game can go on it.
  if (iconAdsButton) iconAdsButton->set_active(false);
  if (AdsManager* ads = AdsManager::Instance.get())
    ads->ShowSingleIcon(iconAdsButton.get(), currentGamePackageName);
}

void SubMenuHandler::start() {
  kick::GameObject& root = transform().root().game_object();
  if (root.compare_tag("LevelClearMenu")) {
    auto* referee = InGameState_Script::instance.get();
    if (!referee) {
      kick::log_line("result screen without a referee: nothing recorded");
      return;
    }
    const int L = referee->score_local;
    const int V = referee->score_visiting;
    const char* winner = L > V ? "local" : L < V ? "visiting" : "draw";
    if (L == V) {
      Show(Draw.get());
    } else if (Winner) {
      Winner->sprite = L > V ? Constants::SelectedSprite : Constants::OppositeSprite;
      Show(&Winner->game_object());
    }
    // Unlocks in a cup only on a win, and stores the score under the level played.
    progression::RecordResult(L, V);
    engine().events().emit("result",
                           {{"score_local", L}, {"score_visiting", V}, {"winner", winner}});
  } else if (root.compare_tag("GameOverMenu")) {
    PlaySfx("Fail");
  }
}

void SubMenuHandler::on_destroy() {
  engine().resources().unload_unused();
}

void SubMenuHandler::RestartButton() {
  engine().time().set_time_scale(1);
  Close();
  Constants::scenetoload = 1;
  engine().templates().instantiate("Menu/Loading");
  AdsHooks::Request("ShowGameinstertitialsAds");
  AdsHooks::Request("DestroyBannerAd");
}

void SubMenuHandler::MainMenuButton() {
  engine().time().set_time_scale(1);
  Constants::scenetoload = 0;
  PlaySfx("DefaultButtonSfx");
  progression::PrepareReturnToMenu();
  engine().templates().instantiate("Menu/Loading");
  Close();
  AdsHooks::Request("DestroyBannerAd");
  AdsHooks::Request("ShowGameinstertitialsAds");
}

void SubMenuHandler::NextButton() {
  engine().time().set_time_scale(1);
  Constants::scenetoload = 1;
  engine().templates().instantiate("Menu/Loading");
  Close();
  PlaySfx("DefaultButtonSfx");
  AdsHooks::Request("ShowGameinstertitialsAds");
  AdsHooks::Request("DestroyBannerAd");
}

void SubMenuHandler::ResumeButton() {
  engine().time().set_time_scale(1);
  if (on_resume) on_resume();
  Close();
  AdsHooks::Request("ShowBanner");
}

void SubMenuHandler::Like() {
  engine().time().set_time_scale(1);
  // The game's own page, where it can be rated: its package id is the deployment's.
  const std::string& own = GameSettings::current().ads.own_package_id;
  AdsManager* ads = AdsManager::Instance.get();
  if (own.empty() || !ads)
    kick::log_line("rating page not configured");
  else
    ads->OpenStorePage(own);
  Show(rateUSStarParent.get());
  invoke(0.1, [this] { Close(); });
}

void SubMenuHandler::DisLike() {
  PlaySfx("DefaultButtonSfx");
  engine().time().set_time_scale(1);
  Close();
}

void SubMenuHandler::OnIconClick() {
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads || currentGamePackageName.empty()) return;
  ads->OpenStorePage(currentGamePackageName);
  ads->ShowSingleIcon(iconAdsButton.get(), currentGamePackageName);
}

void SubMenuHandler::Close() {
  engine().destroy(transform().root().game_object());
}

}  // namespace game
