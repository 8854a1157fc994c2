/*
 * Runs the main menu and the quit prompt that the back key opens over it. On start the menu draws
 * its switches, difficulty caption and cup progress from saved values; after that each frame looks
 * for a press outside the open drop-down and for a back press. The methods that open another
 * screen share leaving_: they return at once when it is set, and otherwise open the new screen
 * before Leave removes this one. The two sound switches store the new value first, then redraw,
 * then have the audio manager update itself.
 */
#include "menus/main_menu_handler.h"

#include "audio/audio_manager.h"
#include "menus/menu_actions.h"
#include "menus/screens.h"
#include "platform/core/engine.h"
#include "platform/render/render_data.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/constants.h"
#include "progress/difficulty.h"
#include "progress/game_settings.h"
#include "progress/player_prefs_manager.h"
#include "progress/progression.h"
#include "progress/run_state.h"

namespace game {

kick::Ref<MainMenuHandler> MainMenuHandler::instance;
bool MainMenuHandler::DropDownOpen = false;
// Both statics outlive a single menu object, so the function registered here puts them back to
// their initial values.
const RunState::Reset kForgetMainMenu([] {
  MainMenuHandler::instance.reset();
  MainMenuHandler::DropDownOpen = false;
});

namespace {

// The difficulty's caption on the settings drop-down.
const char* DifficultyCaption(Difficulty d) {
  // Normal leaves the switch and shares the final return, so a stored value outside the three
  // names also reads NORMAL.
  switch (d) {
    case Difficulty::Easy:
      return "EASY";
    case Difficulty::Hard:
      return "HARD";
    case Difficulty::Normal:
      break;
  }
  return "NORMAL";
}

// Call this after the new value is stored. Without an audio manager the stored switch still
// changes, and nothing else happens.
void ReReadSwitches() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->UpdateAudioStatus();
}

}  // namespace

void MainMenuHandler::start() {
  instance = this;
  // The menu is started again each time the user comes back to it; while an object named Music
  // exists, the track is left alone instead of being started over.
  if (!engine().find("Music"))
    if (AudioManager* audio = AudioManager::Instance.get()) audio->playMusic("MusicPlay");
  ShowSwitch(musicButton.get(), PlayerPrefsManager::GetMusicStatus(), musicOnSprite,
             musicOffSprite);
  ShowSwitch(sfxButton.get(), PlayerPrefsManager::GetSfxStatus(), sfxOnSprite, sfxOffSprite);
  ShowDifficulty();
  // The switches sit in the drop-down, which may have been left open by an earlier menu.
  ShowDropDown(DropDownOpen);

  const progression::CupProgress cups = progression::ReadCupProgress();
  // Kept as a member because WorldCup() tests it on a later press, so the gate there agrees with
  // the percentage and tint drawn here.
  percentChampion = cups.championship;
  if (championPercent) championPercent->text = progression::PercentLabel(cups.championship);
  if (WorldCupPercent) WorldCupPercent->text = progression::PercentLabel(cups.worldCup);
  if (ChampionSlider) ChampionSlider->fill_amount = cups.championship;
  if (WorldCupSlider) WorldCupSlider->fill_amount = cups.worldCup;
  // The entry's image is the bar's parent. Setting its colour to full white shows the picture
  // untinted; while the cup is closed, the colour it was built with stays.
  if (progression::IsWorldCupOpen(percentChampion) && WorldCupSlider)
    if (kick::GameObject* parent = WorldCupSlider->game_object().parent())
      if (auto* entry = parent->get_component<kick::Image>()) entry->color = {1, 1, 1, 1};
  ShowIconAds();
}

void MainMenuHandler::frame_step() {
  const kick::Input& in = engine().input();
  // Done before the back test, whose early returns would otherwise skip it in most frames.
  if (DropDownOpen) CloseDropDownOnAPressElsewhere();
  if (!(in.back_pressed() || in.key_down(kick::Key::PadB)) || leaving_) return;
  // A back that ended a field's edit, or that a screen over the menu took, is not for us.
  if (auto* events = kick::EventSystem::current(engine()); events && events->back_taken()) return;
  if (engine().find(screens::kQuitMenuCopy) || !QuitMenu) return;
  kick::GameObject& prompt = QuitMenu(engine());
  prompt.set_name(screens::kQuitMenuCopy);
}

// Closes the drop-down when a touch that began this frame lands outside it. Touches that are held,
// moved or lifted are ignored, and the first one found outside ends the search.
void MainMenuHandler::CloseDropDownOnAPressElsewhere() {
  auto* events = kick::EventSystem::current(engine());
  if (!events) return;
  for (const kick::Touch& t : engine().input().touches()) {
    if (t.phase != kick::TouchPhase::Began) continue;
    // The press is elsewhere unless it is on the gear or anywhere on the drop-down.
    bool inside = false;
    // A press usually hits a child such as a caption, so the loop climbs the parents until it
    // meets a listed part. Hitting nothing skips the loop and counts as outside. The gear has to
    // be in the list: if its press closed the drop-down here first, SettingDropDownButton would
    // find DropDownOpen false and open it again.
    for (kick::GameObject* o = events->hit_test(engine(), t.position); o && !inside;
         o = o->parent())
      for (const kick::Ref<kick::GameObject>& part :
           {settingsButton, dropDownPanel, musicButton, sfxButton, difficultyButton})
        inside = inside || (part && o == part.get());
    if (!inside) {
      ShowDropDown(false);
      return;
    }
  }
}

// Unset parts are skipped, but the flag is stored regardless. Since it is static, the next menu's
// start() brings the drop-down back in the same state.
void MainMenuHandler::ShowDropDown(bool open) {
  if (musicButton) musicButton->set_active(open);
  if (sfxButton) sfxButton->set_active(open);
  if (difficultyButton) difficultyButton->set_active(open);
  if (dropDownPanel) dropDownPanel->set_active(open);
  DropDownOpen = open;
}

void MainMenuHandler::ShowSwitch(kick::GameObject* button, bool on,
                                 const std::shared_ptr<kick::Sprite>& on_sprite,
                                 const std::shared_ptr<kick::Sprite>& off_sprite) {
  if (!button) return;
  if (auto* image = button->get_component<kick::Image>())
    image->sprite = on ? on_sprite : off_sprite;
}

// Reads the stored difficulty instead of taking it as an argument, so callers must save a new one
// before calling.
void MainMenuHandler::ShowDifficulty() {
  if (difficultyLabel)
    difficultyLabel->text = DifficultyCaption(PlayerPrefsManager::GetDifficulty());
}

// Gives true the first time and false after that, so the removal is requested once even if two
// presses arrive before the menu is gone.
bool MainMenuHandler::Leave() {
  if (leaving_) return false;
  leaving_ = true;
  menus::RemoveScreen(*this);
  return true;
}

void MainMenuHandler::VsMode() {
  if (leaving_) return;
  // Set before the screen is opened, so code that runs while it is being built already sees the
  // new mode.
  Constants::CurrentMode = progression::kVsMode;
  menus::PlaySfx("Play");
  menus::OpenScreen(engine(), screens::kVsMode);
  Leave();
}

void MainMenuHandler::ChampionShip() {
  if (leaving_) return;
  Constants::CurrentMode = progression::kChampionship;
  menus::PlaySfx("Play");
  menus::OpenScreen(engine(), screens::kChampionship);
  Leave();
}

void MainMenuHandler::WorldCup() {
  if (leaving_) return;
  menus::PlaySfx("Play");
  // A refusal returns before CurrentMode and leaving_ are touched, so the menu stays usable and
  // the other modes can still be chosen.
  if (!progression::IsWorldCupOpen(percentChampion)) {
    menus::Popup(std::string(progression::kWorldCupRefusal), 1.0f, 1.0f);
    return;
  }
  Constants::CurrentMode = progression::kWorldCup;
  menus::OpenScreen(engine(), screens::kWorldCup);
  Leave();
}

// Builds the path from the prefix and NextMenu: "VsMode" gives "Menu/VsMode". CurrentMode is left
// as it was, unlike in the three mode methods.
void MainMenuHandler::PlayButton() {
  if (leaving_) return;
  engine().resources().unload_unused();
  menus::PlaySfx("PlayButtonSfx");
  menus::OpenScreen(engine(), std::string(screens::kMenuPrefix) + NextMenu);
  Leave();
}

void MainMenuHandler::MusicButton() {
  const bool on = !PlayerPrefsManager::GetMusicStatus();
  PlayerPrefsManager::SetMusicStatus(on);
  ShowSwitch(musicButton.get(), on, musicOnSprite, musicOffSprite);
  ReReadSwitches();
  menus::PlaySfx("DefaultButtonSfx");
}

void MainMenuHandler::SfxButton() {
  const bool on = !PlayerPrefsManager::GetSfxStatus();
  PlayerPrefsManager::SetSfxStatus(on);
  ShowSwitch(sfxButton.get(), on, sfxOnSprite, sfxOffSprite);
  ReReadSwitches();
  menus::PlaySfx("DefaultButtonSfx");  // after the switch: silent once effects are off
}

void MainMenuHandler::DifficultyButton() {
  // Easy, Normal, Hard and round again; the next match plays the new one.
  const int next = (static_cast<int>(PlayerPrefsManager::GetDifficulty()) + 1) % 3;
  // The arithmetic needs the difficulties numbered 0 to 2: 0 gives 1, 1 gives 2, and 2 gives 3 % 3
  // = 0. A fourth one would need a new divisor here and its own case in DifficultyCaption.
  PlayerPrefsManager::SetDifficulty(static_cast<Difficulty>(next));
  ShowDifficulty();
  menus::PlaySfx("DefaultButtonSfx");
}

void MainMenuHandler::SettingDropDownButton() {
  menus::PlaySfx("DefaultButtonSfx");
  ShowDropDown(!DropDownOpen);
}

void MainMenuHandler::PrivacyPolicy() {
  menus::OpenAddress(engine(), GameSettings::current().privacy_policy_url);
}

void MainMenuHandler::FacebookButton() {
  menus::PlaySfx("DefaultButtonSfx");
  menus::OpenAddress(engine(), GameSettings::current().social_page_url);
}

void MainMenuHandler::MoreGames() {
  menus::PlaySfx("DefaultButtonSfx");
}
void MainMenuHandler::ShowLeaderBoard() {
  menus::PlaySfx("DefaultButtonSfx");
}
void MainMenuHandler::ShowAchivements() {
  menus::PlaySfx("DefaultButtonSfx");
}
void MainMenuHandler::FBLogOut() {
  menus::PlaySfx("DefaultButtonSfx");
}
void MainMenuHandler::GLogOut() {
  menus::PlaySfx("DefaultButtonSfx");
}

// The store page is opened first because ShowIconAds receives the package name by reference and
// may replace it with another game's.
void MainMenuHandler::OnIconClick() {
  menus::OpenStorePage(engine(), currentGamePackageName);
  ShowIconAds();
}

void MainMenuHandler::ShowIconAds() {
  menus::ShowPromotedGame(iconAdsButton.get(), currentGamePackageName);
}

// Buttons and names are paired by position, and OnIconClick relies on the same order.
void QuitMenuHandler::start() {
  menus::ShowPromotedGames(
      {iconAdsButton1.get(), iconAdsButton2.get(), iconAdsButton3.get()},
      {&currentGamePackageName1, &currentGamePackageName2, &currentGamePackageName3});
}

void QuitMenuHandler::QuitButton() {
  engine().resources().unload_unused();
  menus::PlaySfx("DefaultButtonSfx");
  engine().request_quit();
}

// Removing the prompt also removes the name that frame_step looks for, so a later back press can
// open a new one.
void QuitMenuHandler::CancelButton() {
  engine().resources().unload_unused();
  menus::RemoveScreen(*this);
  menus::PlaySfx("DefaultButtonSfx");
}

void QuitMenuHandler::OnIconClick(int i) {
  menus::PlaySfx("DefaultButtonSfx");
  const std::string* packages[] = {&currentGamePackageName1, &currentGamePackageName2,
                                   &currentGamePackageName3};
  // Buttons count from 1, so 3 picks packages[2]; other numbers just make the click sound. A slot
  // that was never filled holds an empty name, which OpenStorePage ignores.
  if (i >= 1 && i <= 3) menus::OpenStorePage(engine(), *packages[i - 1]);
}

}  // namespace game
