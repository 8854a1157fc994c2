#pragma once
// The progression rules the screens carry out: the national teams, recording a match
// result, unlocking levels, cup completion, the world-cup gate and the way back to a
// mode's screen after a match. Stored progress goes through PlayerPrefsManager, so every
// rule acts on Constants::CurrentMode as it is at the call.

#include <array>
#include <string>
#include <string_view>

namespace game {

namespace progression {

inline constexpr int kVsMode = 0;
inline constexpr int kChampionship = 1;
inline constexpr int kWorldCup = 2;
inline constexpr int kLevelsPerCup = 8;
inline constexpr int kLastLevel = kLevelsPerCup - 1;
// Stored current level of a cup whose last level has been won.
inline constexpr int kCupCompleteLevel = -1;

inline constexpr std::string_view kWorldCupRefusal = "First win a Champion Trophy";
inline constexpr std::string_view kLockedLevelMessage = "It is Locked!";

struct NationalTeam {
  std::string_view upper;  // the user's country and the friendly picker's label
  std::string_view title;  // the name of a cup opponent's flag image
  std::string_view kit;    // colour written under "Local" or "Visit"
  int flagIndex;           // into a cup screen's list of flag images
};

inline constexpr std::array<NationalTeam, 8> kNationalTeams{{
    {"BELGIUM", "Belgium", "Red", 0},
    {"FRANCE", "France", "Blue", 1},
    {"BRAZIL", "Brazil", "Yellow", 2},
    {"ENGLAND", "England", "White", 3},
    {"PORTUGAL", "Portugal", "Red", 4},
    {"SPAIN", "Spain", "Red", 5},
    {"ARGENTINA", "Argentina", "White", 6},
    {"URUGUAY", "Uruguay", "Blue", 7},
}};

// The opponents of a cup's levels, first round to final (the cup screens' ladders).
inline constexpr std::array<std::string_view, kLevelsPerCup> kChampionshipLadder{
    "URUGUAY", "BELGIUM", "ENGLAND", "PORTUGAL", "SPAIN", "ARGENTINA", "FRANCE", "BRAZIL"};
inline constexpr std::array<std::string_view, kLevelsPerCup> kWorldCupLadder{
    "BELGIUM", "URUGUAY", "ENGLAND", "PORTUGAL", "SPAIN", "FRANCE", "ARGENTINA", "BRAZIL"};

// Exact, case-sensitive lookups; nullptr when no row matches.
const NationalTeam* FindByUpperName(std::string_view name);
const NationalTeam* FindByTitleName(std::string_view name);
// Write the matching row's kit colour under `key` ("Local" or "Visit"). Without a match
// nothing is written, so the key keeps what it had; the return says which happened.
bool StoreKitOfUpperName(std::string_view key, std::string_view name);
bool StoreKitOfTitleName(std::string_view key, std::string_view name);
// The matching row's flag index, or `current` when no row matches.
int FlagIndexOfUpperName(std::string_view name, int current);

bool IsCupMode(int mode);
// "friendly", "championship" or "worldcup" (the event log's names); "" for no mode.
std::string_view ModeName(int mode);
// The team played at `level` of cup `mode`; nullptr outside the cups' levels.
const NationalTeam* CupOpponent(int mode, int level);

// Constants::totalLevelsInGame as the result screen sets it before recording: 8 in a
// cup, untouched in a friendly match.
void SetCupLevelCount();

// The result screen's rule, once per finished match of the current mode and level:
// a win on the newest open level opens the next one; a win on the last level while it is
// the newest open one completes the cup (unlock count 8, current level -1 in the globals
// and the store). Any other result opens nothing. The score is always stored under the
// level that was played, so a completed cup still shows its final's score. After any other
// cup win the stored selection moves on to the next level, so the cup screen and NEXT go
// there; the globals keep the level played, for a replay.
struct RecordedResult {
  int level = 0;        // the level played, under which the score went
  int next_level = -1;  // after a cup win short of completing it: the next level, now selected
};
RecordedResult RecordResult(int me, int op);

// The ads reward "unlock next level": opens one more level of the current cup and moves
// the selection on by one. It only skips ahead: it never opens or selects past the last
// level (at most levels 0..7 open; completing a cup is left to winning its last level),
// leaves a completed cup alone, and does nothing in a friendly match, which has no levels.
void UnlockNextLevel();

// Completion of a cup with unlock count `unlocked`: one eighth per level won in order.
float CompletionFraction(int unlocked);
// The main menu's label for a completion fraction, e.g. "37%".
std::string PercentLabel(float fraction);

struct CupProgress {
  float championship = 0;  // completion fractions
  float worldCup = 0;
};
// The main menu's reading of both cups: championship, then world cup, each loading its
// stored current level into the globals, so the globals are left on the world cup.
CupProgress ReadCupProgress();
// The world cup opens once the championship is complete; otherwise the menu shows
// kWorldCupRefusal.
bool IsWorldCupOpen(float championshipFraction);

// Level `level` of the current mode is open to play.
bool IsLevelOpen(int level);
// Opening a cup screen: the globals take the mode's stored current level, which is returned.
int LoadCurrentLevel();
// A level button: an open level becomes the current one, in the globals and the store, and
// true is returned; a closed one changes nothing and the screen shows kLockedLevelMessage.
bool SelectLevel(int level);

// The main-menu action of the result and pause screens: mark the current mode's screen
// to reopen when the menu scene starts, and load the menu scene next.
void PrepareReturnToMenu();

}  // namespace progression

}  // namespace game
