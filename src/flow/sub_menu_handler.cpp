/*
 * Runs the screens that stand over a match from one component. awake() fills in the teams, score,
 * clock and goals; start() then goes by the root object's tag to do the result part or the failure
 * part, and does nothing under another tag. A result is recorded before NEXT is offered, because
 * recording is what yields the next level. The buttons that leave put the time scale back to 1,
 * set the globals in Constants before they open the loading screen, and destroy this one; they
 * share leaving_, so only one way out is taken.
 */
#include "flow/sub_menu_handler.h"

#include <nlohmann/json.hpp>

#include "ads/ads_hooks.h"
#include "ads/ads_manager.h"
#include "audio/audio_manager.h"
#include "flow/match_report.h"
#include "match/hud.h"
#include "match/in_game_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_data.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/constants.h"
#include "progress/game_settings.h"
#include "progress/player_prefs_manager.h"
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
  opened_at_scale_ = engine().time().time_scale();
  if (MyTeam) MyTeam->text = Constants::TeamName;
  if (OpponentTeam) OpponentTeam->text = Constants::Opponent;
  if (MyTeamIcon) MyTeamIcon->sprite = Constants::SelectedSprite;
  if (OpponentTeamIcon) OpponentTeamIcon->sprite = Constants::OppositeSprite;

  progression::SetCupLevelCount();

  // Hidden until a promoted game can go on it.
  if (iconAdsButton) iconAdsButton->set_active(false);
  if (AdsManager* ads = AdsManager::Instance.get())
    ads->ShowSingleIcon(iconAdsButton.get(), currentGamePackageName);

  // Stays hidden unless start() records a result that has a next level.
  if (nextButton) nextButton->set_active(false);
  ShowMatch();
}

// Fills only the labels this screen has. Without a referee it returns at once and they keep the
// text they came with.
void SubMenuHandler::ShowMatch() {
  const InGameState_Script* referee = InGameState_Script::instance.get();
  if (!referee) return;
  if (Score)
    Score->text =
        std::to_string(referee->score_local) + " - " + std::to_string(referee->score_visiting);
  if (Clock)
    if (const ScorerTimeHUD* clock = referee->scorerTime.get())
      Clock->text = ScorerTimeHUD::Format(referee->GameMatchTime, clock->minutes, clock->seconds);
  if (const MatchReport* report = MatchReport::instance.get()) {
    if (MyGoals) MyGoals->text = report->GoalLines(true);
    if (OpponentGoals) OpponentGoals->text = report->GoalLines(false);
  }
}

void SubMenuHandler::start() {
  kick::GameObject& root = transform().root().game_object();
  if (root.compare_tag("LevelClearMenu")) {
    auto* referee = InGameState_Script::instance.get();
    // The score lives in the referee. Without one the return also skips the result event and the
    // rating prompt, and NEXT stays hidden.
    if (!referee) {
      kick::log_line("result screen without a referee: nothing recorded");
      return;
    }
    const int L = referee->score_local;
    const int V = referee->score_visiting;
    // 2 - 1 gives "local", 1 - 2 "visiting" and 1 - 1 "draw". The banner below follows the same
    // comparison: the user's flag for a win, the opponent's for a loss, the draw banner when
    // level.
    const char* winner = L > V ? "local" : L < V ? "visiting" : "draw";
    if (L == V) {
      Show(Draw.get());
    } else if (Winner) {
      Winner->sprite = L > V ? Constants::SelectedSprite : Constants::OppositeSprite;
      Show(&Winner->game_object());
    }
    // Unlocks in a cup only on a win, and stores the score under the level played.
    const int mode = Constants::CurrentMode;
    const progression::RecordedResult recorded = progression::RecordResult(L, V);
    next_level_ = recorded.next_level;
    if (nextButton) nextButton->set_active(next_level_ >= 0);
    // Sent after RecordResult(), so the unlock count and the current level are read as they stand
    // once the result is in.
    engine().events().emit("result", {{"score_local", L},
                                      {"score_visiting", V},
                                      {"winner", winner},
                                      {"mode", progression::ModeName(mode)},
                                      {"level", recorded.level},
                                      {"next_level", recorded.next_level},
                                      {"unlock_levels", PlayerPrefsManager::GetUnlockLevels()},
                                      {"current_level", PlayerPrefsManager::CurrentLevel()}});
    // A cup won is the moment to ask for a rating, until the player has answered once.
    if (L > V && progression::IsCupMode(mode) && PlayerPrefsManager::GetCanShowRateUsStatus() &&
        engine().templates().has(kRateUsPath))
      rate_us_at_ = engine().time().unscaled_time() + kRateUsDelay;
  } else if (root.compare_tag("GameOverMenu")) {
    PlaySfx("Fail");
  }
}

void SubMenuHandler::frame_step() {
  // close_at_ is a sum of doubles; the 1e-9 lets a clock that lands a rounding error short of it
  // count as having reached it, instead of waiting one more frame. After a Like at 12.0 the screen
  // closes on the first frame at about 12.1 or later.
  if (close_at_ >= 0 && engine().time().unscaled_time() >= close_at_ - 1e-9) {
    close_at_ = -1;
    Close();
  }
  // The result screen stands at a time scale of 0: the prompt waits on unscaled time.
  if (rate_us_at_ < 0 || leaving_ || engine().time().unscaled_time() < rate_us_at_) return;
  // Cleared so that the prompt opens once; the test above would otherwise let it through again on
  // the next frame.
  rate_us_at_ = -1;
  engine().templates().instantiate(kRateUsPath);
}

void SubMenuHandler::on_destroy() {
  engine().resources().unload_unused();
}

void SubMenuHandler::RestartButton() {
  // Close() takes effect only at the end of the frame, so a second press can still arrive; the
  // flag drops it, whichever of the three leaving buttons it came from. It also cancels a rating
  // prompt still waiting in frame_step().
  if (leaving_) return;
  leaving_ = true;
  // The time scale belongs to the engine, not to this screen: the 0 of a result would otherwise
  // stay in force after the screen has gone.
  engine().time().set_time_scale(1);
  Close();
  Constants::scenetoload = 1;
  engine().templates().instantiate("Menu/Loading");
  AdsHooks::Request("ShowGameinstertitialsAds");
  AdsHooks::Request("DestroyBannerAd");
}

void SubMenuHandler::MainMenuButton() {
  if (leaving_) return;
  leaving_ = true;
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
  if (leaving_) return;
  leaving_ = true;
  engine().time().set_time_scale(1);
  // Next goes to the next open level of the cup; with none it plays the same one again.
  if (next_level_ >= 0) PrepareNextLevel();
  Constants::scenetoload = 1;
  engine().templates().instantiate("Menu/Loading");
  Close();
  PlaySfx("DefaultButtonSfx");
  AdsHooks::Request("ShowGameinstertitialsAds");
  AdsHooks::Request("DestroyBannerAd");
}

// Returns before touching any global when the cup has no opponent for the level, so NextButton()
// then goes on to load the match already set.
void SubMenuHandler::PrepareNextLevel() {
  const progression::NationalTeam* team =
      progression::CupOpponent(Constants::CurrentMode, next_level_);
  if (!team) return;
  Constants::CurrentLevel = next_level_;
  Constants::Opponent = std::string(team->title);
  // The index comes from the team's data and the flags from this screen's own list, so it is
  // checked against the list's size. Outside it, the sprite already set stays.
  if (team->flagIndex >= 0 && team->flagIndex < static_cast<int>(CountryList.size()))
    Constants::OppositeSprite = CountryList[team->flagIndex];
  // Reads the Opponent assigned above, so it has to come after it.
  progression::StoreKitOfTitleName(PlayerPrefsManager::kVisitKitKey, Constants::Opponent);
  kick::logf("next: level {} against {}", next_level_, Constants::Opponent);
}

void SubMenuHandler::ResumeButton() {
  engine().time().set_time_scale(1);
  // Tested first because calling an empty std::function throws, and a screen may have been opened
  // with nothing to give back.
  if (on_resume) on_resume();
  Close();
  AdsHooks::Request("ShowBanner");
}

void SubMenuHandler::Like() {
  engine().time().set_time_scale(opened_at_scale_);
  // The game's own page, where it can be rated: its package id is the deployment's.
  const std::string& own = GameSettings::current().ads.own_package_id;
  AdsManager* ads = AdsManager::Instance.get();
  if (own.empty() || !ads)
    kick::log_line("rating page not configured");
  else
    ads->OpenStorePage(own);
  Show(rateUSStarParent.get());
  // Counts as the player's answer even when no page could be opened, so later cup wins do not ask
  // again.
  PlayerPrefsManager::SetCanShowRateUs(false);
  // On unscaled time: over a result the time scale stays 0.
  close_at_ = engine().time().unscaled_time() + kLikeCloseDelay;
}

// Stores the same final answer as Like(), but closes at once, as there are no stars to show.
void SubMenuHandler::DisLike() {
  PlaySfx("DefaultButtonSfx");
  engine().time().set_time_scale(opened_at_scale_);
  PlayerPrefsManager::SetCanShowRateUs(false);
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
