#pragma once
// Every saved preference of the game, reached from anywhere through static accessors.
// Keys that depend on the mode or level are composed from Constants::CurrentMode and
// Constants::CurrentLevel at each call, so callers set those first. Nothing is cached:
// what one screen writes, the next read anywhere sees.
//
// Switches are saved inverted (0 = on, anything else = off) so that a key never written
// reads as on.

#include <string>
#include <string_view>

#include "platform/store/prefs_store.h"
#include "progress/difficulty.h"

namespace game {

class PlayerPrefsManager {
 public:
  PlayerPrefsManager() = delete;

  // The two kit-colour keys the screens and the match read and write directly.
  static constexpr std::string_view kLocalKitKey = "Local";
  static constexpr std::string_view kVisitKitKey = "Visit";
  // The longest team name, in whole characters (an accent typed as a combining mark, a flag,
  // a family emoji are one each), and in bytes, which bounds what one character may carry;
  // every label that shows the name shrinks it, then cuts it with an ellipsis, to fit.
  static constexpr int kTeamNameLimit = 24;
  static constexpr size_t kTeamNameBytes = 1024;

  // What a stored value may be when it is read back; anything else reads as the default
  // (with one log line), so a hand-edited file cannot put a level or a score out of reach.
  static constexpr int kMaxGoals = 999;
  static constexpr int kMaxStoredText = 64;  // characters of a country or a kit colour

  // Routes every accessor to `store` (not owned; must outlive the binding). With none
  // bound, or after Bind(nullptr), a store in memory for the whole process is used.
  static void Bind(kick::PrefsStore* store);
  static kick::PrefsStore& Store();

  // Everything stored while one of these lives is committed together, when the outermost
  // ends: one user action, one transaction.
  class Transaction {
   public:
    Transaction() : transaction_(Store()) {}

   private:
    kick::PrefsStore::Transaction transaction_;  // on the store bound when it began
  };

  // At most kTeamNameLimit printable characters in kTeamNameBytes, whatever the file holds.
  static std::string TeamName();
  static void SetTeamName(const std::string& name);
  static std::string SelectedCountry();  // of the current mode
  static void SetSelectedCountry(const std::string& country);
  static bool StartupTeamNameStatus();  // the team still needs a name
  static void SetStartupTeamNameStatus(bool pending);
  static bool StartupChooseTeamStatus();  // the current mode still needs a country
  static void SetStartupChooseTeamStatus(bool pending);

  static bool GetMusicStatus();
  static void SetMusicStatus(bool on);
  static bool GetSfxStatus();
  static void SetSfxStatus(bool on);
  static bool GetCanShowTutorialStatus();
  static void SetCanShowTutorial(bool can_show);
  // The rating prompt ("RateUs") may still be offered: true until it is answered.
  static bool GetCanShowRateUsStatus();
  static void SetCanShowRateUs(bool can_show);
  // The settings' difficulty under "Difficulty" (0 Easy, 1 Normal, 2 Hard); absent or
  // anything else reads Normal.
  static constexpr std::string_view kDifficultyKey = "Difficulty";
  static Difficulty GetDifficulty();
  static void SetDifficulty(Difficulty difficulty);

  static int CurrentLevel();  // saved selection of the current mode; -1 when its cup is complete
  static void SetCurrentLevel(int level);
  static int GetUnlockLevels();  // levels 0 to this value of the current mode are open
  static void SetUnlockLevels(int count);
  static void incrementUnlockLevel();

  // Score of the last finished match of Constants::CurrentLevel in the current mode.
  static void SetLevelScoreOfMyTeam(int goals);
  static void SetLevelScoreOfOpponent(int goals);
  // The same for an explicit level, for rules that must not disturb the globals.
  static void SetLevelScoreOfMyTeam(int LevelNo, int goals);
  static void SetLevelScoreOfOpponent(int LevelNo, int goals);
  static int GetLevelScoreOfMyTeam(int LevelNo);
  static int GetLevelScoreOfOpponent(int LevelNo);

  // Raw access for keys without an accessor ("Local", "Visit"); strings read back as at
  // most kMaxStoredText printable characters.
  static std::string GetString(std::string_view key, std::string_view fallback);
  static void SetString(std::string_view key, std::string_view value);
  static int GetInt(std::string_view key, int fallback);
  static void SetInt(std::string_view key, int value);
  static bool HasKey(std::string_view key);
};

}  // namespace game
