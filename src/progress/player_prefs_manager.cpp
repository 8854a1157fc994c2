/*
 * Turns each saved preference into a key and a typed read or write on one PrefsStore. Calls go
 * through Store(), which picks the bound store or an in-memory one at that moment, so rebinding
 * takes effect on the next call. Per-mode keys end in the current mode's number, and score keys
 * add the level after it, so the same accessor reaches a different entry once
 * Constants::CurrentMode changes. The setters pass values on unchecked; limits are applied when
 * reading.
 */
#include "progress/player_prefs_manager.h"

#include <memory>

#include "platform/store/prefs_store.h"
#include "progress/constants.h"
#include "progress/progression.h"

namespace game {

namespace {

kick::PrefsStore* bound = nullptr;

// Opened on the first use without a bound store and kept until exit, so values written while
// unbound are still there after a later bind and unbind.
kick::PrefsStore& memory_store() {
  static std::unique_ptr<kick::PrefsStore> store = kick::PrefsStore::open_in_memory();
  return *store;
}

// Decimal with a leading minus for negatives and no separators, whatever the locale.
std::string Key(std::string_view prefix, int part) {
  return std::string(prefix) + std::to_string(part);
}
// Joins both numbers without a separator: mode 1 and level 3 append "13". These strings are the
// saved format, so composing them differently would no longer find existing entries.
std::string Key(std::string_view prefix, int first, int second) {
  return Key(prefix, first) + std::to_string(second);
}
int Mode() {
  return Constants::CurrentMode;
}

bool GetFlag(const std::string& key) {
  return PlayerPrefsManager::Store().get_int(key, 0) == 0;
}
void SetFlag(const std::string& key, bool value) {
  PlayerPrefsManager::Store().set_int(key, value ? 0 : 1);
}

}  // namespace

void PlayerPrefsManager::Bind(kick::PrefsStore* store) {
  bound = store;
}
kick::PrefsStore& PlayerPrefsManager::Store() {
  return bound ? *bound : memory_store();
}

std::string PlayerPrefsManager::TeamName() {
  return Store().get_text("TeamName", "My Team", kTeamNameLimit, kTeamNameBytes);
}
void PlayerPrefsManager::SetTeamName(const std::string& name) {
  Store().set_string("TeamName", name);
}
std::string PlayerPrefsManager::SelectedCountry() {
  return Store().get_text(Key("SelectedCountry", Mode()), "", kMaxStoredText);
}
void PlayerPrefsManager::SetSelectedCountry(const std::string& country) {
  Store().set_string(Key("SelectedCountry", Mode()), country);
}
// Shares the inverted switch format, so a fresh store reads true: the name is still to be asked
// for.
bool PlayerPrefsManager::StartupTeamNameStatus() {
  return GetFlag("StartupTeamNameStatus");
}
void PlayerPrefsManager::SetStartupTeamNameStatus(bool pending) {
  SetFlag("StartupTeamNameStatus", pending);
}
bool PlayerPrefsManager::StartupChooseTeamStatus() {
  return GetFlag(Key("StartupChooseTeamStatus", Mode()));
}
void PlayerPrefsManager::SetStartupChooseTeamStatus(bool pending) {
  SetFlag(Key("StartupChooseTeamStatus", Mode()), pending);
}

bool PlayerPrefsManager::GetMusicStatus() {
  return GetFlag("MusicStatus");
}
void PlayerPrefsManager::SetMusicStatus(bool on) {
  SetFlag("MusicStatus", on);
}
bool PlayerPrefsManager::GetSfxStatus() {
  return GetFlag("SfxStatus");
}
void PlayerPrefsManager::SetSfxStatus(bool on) {
  SetFlag("SfxStatus", on);
}
bool PlayerPrefsManager::GetCanShowTutorialStatus() {
  return GetFlag("Tutorial");
}
void PlayerPrefsManager::SetCanShowTutorial(bool can_show) {
  SetFlag("Tutorial", can_show);
}
bool PlayerPrefsManager::GetCanShowRateUsStatus() {
  return GetFlag("RateUs");
}
void PlayerPrefsManager::SetCanShowRateUs(bool can_show) {
  SetFlag("RateUs", can_show);
}

Difficulty PlayerPrefsManager::GetDifficulty() {
  const int stored = Store().get_int(kDifficultyKey, static_cast<int>(Difficulty::Normal));
  // The read above passes no range, so this check keeps values such as 3 or -1 from being cast to
  // a Difficulty without an enumerator.
  if (stored < static_cast<int>(Difficulty::Easy) || stored > static_cast<int>(Difficulty::Hard))
    return Difficulty::Normal;
  return static_cast<Difficulty>(stored);
}
void PlayerPrefsManager::SetDifficulty(Difficulty difficulty) {
  Store().set_int(kDifficultyKey, static_cast<int>(difficulty));
}

int PlayerPrefsManager::CurrentLevel() {
  // The accepted range starts at -1, the completion marker; without it a completed cup would read
  // back as level 0.
  return Store().get_int(Key("CurrentLevel", Mode()), 0, progression::kCupCompleteLevel,
                         progression::kLastLevel);
}
void PlayerPrefsManager::SetCurrentLevel(int level) {
  Store().set_int(Key("CurrentLevel", Mode()), level);
}
int PlayerPrefsManager::GetUnlockLevels() {
  // Accepts 0 to 8: at 7 the whole cup is open, and 8 is the count a completed cup stores.
  return Store().get_int(Key("UnlockLevels", Mode()), 0, 0, progression::kLevelsPerCup);
}
void PlayerPrefsManager::SetUnlockLevels(int count) {
  Store().set_int(Key("UnlockLevels", Mode()), count);
}
void PlayerPrefsManager::incrementUnlockLevel() {
  // Has no upper bound of its own. Callers must not step past 8, because 9 is outside the range
  // GetUnlockLevels accepts and would read back as 0.
  SetUnlockLevels(GetUnlockLevels() + 1);
}

void PlayerPrefsManager::SetLevelScoreOfMyTeam(int goals) {
  // Takes the level from the globals at the call. RecordResult uses the explicit overload instead,
  // since by then the globals may already hold the completion marker.
  SetLevelScoreOfMyTeam(Constants::CurrentLevel, goals);
}
void PlayerPrefsManager::SetLevelScoreOfOpponent(int goals) {
  SetLevelScoreOfOpponent(Constants::CurrentLevel, goals);
}
void PlayerPrefsManager::SetLevelScoreOfMyTeam(int LevelNo, int goals) {
  Store().set_int(Key("SetLevelScoreOfMyTeam", Mode(), LevelNo), goals);
}
void PlayerPrefsManager::SetLevelScoreOfOpponent(int LevelNo, int goals) {
  Store().set_int(Key("SetLevelScoreOfOpponent", Mode(), LevelNo), goals);
}
int PlayerPrefsManager::GetLevelScoreOfMyTeam(int LevelNo) {
  return Store().get_int(Key("SetLevelScoreOfMyTeam", Mode(), LevelNo), 0, 0, kMaxGoals);
}
int PlayerPrefsManager::GetLevelScoreOfOpponent(int LevelNo) {
  return Store().get_int(Key("SetLevelScoreOfOpponent", Mode(), LevelNo), 0, 0, kMaxGoals);
}

std::string PlayerPrefsManager::GetString(std::string_view key, std::string_view fallback) {
  return Store().get_text(key, fallback, kMaxStoredText);
}
void PlayerPrefsManager::SetString(std::string_view key, std::string_view value) {
  Store().set_string(key, value);
}
int PlayerPrefsManager::GetInt(std::string_view key, int fallback) {
  return Store().get_int(key, fallback);
}
void PlayerPrefsManager::SetInt(std::string_view key, int value) {
  Store().set_int(key, value);
}
bool PlayerPrefsManager::HasKey(std::string_view key) {
  return Store().has_key(key);
}

}  // namespace game
