/*
 * Exercises the saved-progress accessors from both sides of the SQLite file: it writes through
 * them and checks the rows that land there, or plants rows from outside and checks what they read
 * back. The fixture gives each store test a fresh file and resets the globals. Mode and level are
 * globals that the accessors consult at the call, so a test sets them first and then reads or
 * writes. The last test needs no store and checks only the reset of those globals.
 */
#include "progress/player_prefs_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "progress/constants.h"
#include "progress/store_fixture.h"

namespace game {

namespace {

using PM = PlayerPrefsManager;

std::string text(bool b) {
  return b ? "true" : "false";
}

TEST_F(StoreTest, FreshInstallReadsTheDefaultsAndWritesNothing) {
  EXPECT_EQ(PM::TeamName(), "My Team");
  EXPECT_TRUE(PM::StartupTeamNameStatus());
  EXPECT_TRUE(PM::GetMusicStatus());
  EXPECT_TRUE(PM::GetSfxStatus());
  EXPECT_TRUE(PM::GetCanShowTutorialStatus());
  EXPECT_EQ(PM::GetString("Local", ""), "");
  EXPECT_EQ(PM::GetString("Visit", ""), "");
  // The accessors in this loop read keys that end in the mode, so the defaults are checked under
  // each suffix. Levels run from -1, the value CurrentLevel takes once a cup is complete, to 7,
  // the last level.
  for (int mode : {0, 1, 2}) {
    Constants::CurrentMode = mode;
    EXPECT_EQ(PM::SelectedCountry(), "") << mode;
    EXPECT_TRUE(PM::StartupChooseTeamStatus()) << mode;
    EXPECT_EQ(PM::CurrentLevel(), 0) << mode;
    EXPECT_EQ(PM::GetUnlockLevels(), 0) << mode;
    for (int level = -1; level <= 7; ++level) {
      EXPECT_EQ(PM::GetLevelScoreOfMyTeam(level), 0) << mode << " " << level;
      EXPECT_EQ(PM::GetLevelScoreOfOpponent(level), 0) << mode << " " << level;
    }
  }
  // A getter that stored its default on first read would leave rows here.
  EXPECT_EQ(sql("SELECT count(*) FROM prefs"), "0");
}

struct KeyCase {
  const char* what;
  int mode, level;                    // globals at the call
  std::function<void()> write;        // the accessor call
  std::string row;                    // the only row the file then holds, "key=type:value"
  std::function<std::string()> read;  // the matching read, as text
  std::string read_back;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in a
// failure instead of the struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.what;
}

class KeyComposition : public StoreTest, public ::testing::WithParamInterface<KeyCase> {};

// The fixture's file starts empty, so comparing the whole file with one row also catches a setter
// that touches a second key. The globals must be set before both calls because the write and the
// read build their key from them.
TEST_P(KeyComposition, WritesExactlyThisKeyAndReadsItBack) {
  const KeyCase& c = GetParam();
  Constants::CurrentMode = c.mode;
  Constants::CurrentLevel = c.level;
  c.write();
  EXPECT_EQ(all_rows(), c.row);
  EXPECT_EQ(c.read(), c.read_back);
}

// The on/off settings are stored inverted: false is saved as 1 and true as 0, so that a missing
// row, read as 0, means on. Score keys join prefix, mode and level with no separator: mode 1 with
// level 3 ends in "13", and level -1 ends in "1-1". The two-argument score setter takes the level
// first, so (7, 5) stores 5 under "17" although the global level is -1.
const KeyCase kKeyCases[] = {
    {"TeamNameUntrimmed", 0, 0, [] { PM::SetTeamName("  Los Pibes  "); },
     "TeamName=string:  Los Pibes  ", [] { return PM::TeamName(); }, "  Los Pibes  "},
    {"SelectedCountryOfWorldCup", 2, 0, [] { PM::SetSelectedCountry("SPAIN"); },
     "SelectedCountry2=string:SPAIN", [] { return PM::SelectedCountry(); }, "SPAIN"},
    {"TeamNamed", 1, 3, [] { PM::SetStartupTeamNameStatus(false); }, "StartupTeamNameStatus=int:1",
     [] { return text(PM::StartupTeamNameStatus()); }, "false"},
    {"TeamNamePending", 1, 3, [] { PM::SetStartupTeamNameStatus(true); },
     "StartupTeamNameStatus=int:0", [] { return text(PM::StartupTeamNameStatus()); }, "true"},
    {"CountryChosenInChampionship", 1, 0, [] { PM::SetStartupChooseTeamStatus(false); },
     "StartupChooseTeamStatus1=int:1", [] { return text(PM::StartupChooseTeamStatus()); }, "false"},
    {"MusicOff", 0, 0, [] { PM::SetMusicStatus(false); }, "MusicStatus=int:1",
     [] { return text(PM::GetMusicStatus()); }, "false"},
    {"MusicOn", 0, 0, [] { PM::SetMusicStatus(true); }, "MusicStatus=int:0",
     [] { return text(PM::GetMusicStatus()); }, "true"},
    {"SfxOff", 2, 5, [] { PM::SetSfxStatus(false); }, "SfxStatus=int:1",
     [] { return text(PM::GetSfxStatus()); }, "false"},
    {"TutorialDone", 0, 0, [] { PM::SetCanShowTutorial(false); }, "Tutorial=int:1",
     [] { return text(PM::GetCanShowTutorialStatus()); }, "false"},
    {"CurrentLevelOfWorldCup", 2, 0, [] { PM::SetCurrentLevel(5); }, "CurrentLevel2=int:5",
     [] { return std::to_string(PM::CurrentLevel()); }, "5"},
    {"ChampionshipComplete", 1, 7, [] { PM::SetCurrentLevel(-1); }, "CurrentLevel1=int:-1",
     [] { return std::to_string(PM::CurrentLevel()); }, "-1"},
    {"UnlockCount", 1, 0, [] { PM::SetUnlockLevels(3); }, "UnlockLevels1=int:3",
     [] { return std::to_string(PM::GetUnlockLevels()); }, "3"},
    {"IncrementFromNothing", 2, 0, [] { PM::incrementUnlockLevel(); }, "UnlockLevels2=int:1",
     [] { return std::to_string(PM::GetUnlockLevels()); }, "1"},
    {"MyScoreChampionshipLevel3", 1, 3, [] { PM::SetLevelScoreOfMyTeam(2); },
     "SetLevelScoreOfMyTeam13=int:2", [] { return std::to_string(PM::GetLevelScoreOfMyTeam(3)); },
     "2"},
    {"OpponentScoreLevelMinusOne", 1, -1, [] { PM::SetLevelScoreOfOpponent(4); },
     "SetLevelScoreOfOpponent1-1=int:4",
     [] { return std::to_string(PM::GetLevelScoreOfOpponent(-1)); }, "4"},
    {"MyScoreFriendly", 0, 0, [] { PM::SetLevelScoreOfMyTeam(6); }, "SetLevelScoreOfMyTeam00=int:6",
     [] { return std::to_string(PM::GetLevelScoreOfMyTeam(0)); }, "6"},
    {"OpponentScoreWorldCupLevel7", 2, 7, [] { PM::SetLevelScoreOfOpponent(3); },
     "SetLevelScoreOfOpponent27=int:3",
     [] { return std::to_string(PM::GetLevelScoreOfOpponent(7)); }, "3"},
    {"ScoreForExplicitLevel", 1, -1, [] { PM::SetLevelScoreOfMyTeam(7, 5); },
     "SetLevelScoreOfMyTeam17=int:5", [] { return std::to_string(PM::GetLevelScoreOfMyTeam(7)); },
     "5"},
    {"LocalKit", 1, 2, [] { PM::SetString("Local", "Red"); }, "Local=string:Red",
     [] { return PM::GetString("Local", ""); }, "Red"},
    {"VisitKit", 0, 0, [] { PM::SetString("Visit", "Green"); }, "Visit=string:Green",
     [] { return PM::GetString("Visit", ""); }, "Green"},
    {"DifficultyHard", 1, 3, [] { PM::SetDifficulty(Difficulty::Hard); }, "Difficulty=int:2",
     [] { return std::string(to_string(PM::GetDifficulty())); }, "hard"},
    {"DifficultyEasy", 0, 0, [] { PM::SetDifficulty(Difficulty::Easy); }, "Difficulty=int:0",
     [] { return std::string(to_string(PM::GetDifficulty())); }, "easy"},
};

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Accessors, KeyComposition, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(StoreTest, DifficultyReadsNormalWhenAbsentOrUnusable) {
  EXPECT_EQ(PM::GetDifficulty(), Difficulty::Normal);
  // Easy is stored as 0 and Hard as 2, so -1 and 3 are the nearest integers outside the range.
  // They fall back to Normal instead of being clamped to Easy or Hard.
  for (int stored : {-1, 3, 99}) {
    put("Difficulty", stored);
    EXPECT_EQ(PM::GetDifficulty(), Difficulty::Normal) << stored;
  }
  // Parsing ignores case in these spellings, while an unknown word or an empty string gives an
  // empty result, not Normal. The caller must choose its own fallback.
  for (const char* text : {"easy", "Normal", "HARD"}) ASSERT_TRUE(ParseDifficulty(text)) << text;
  EXPECT_EQ(ParseDifficulty("Hard"), Difficulty::Hard);
  EXPECT_FALSE(ParseDifficulty("medium"));
  EXPECT_FALSE(ParseDifficulty(""));
}

TEST_F(StoreTest, TheModeAtTheCallChoosesTheKey) {
  // Written by another program while the game runs: nothing may be cached.
  put("UnlockLevels1", 3);
  put("UnlockLevels2", 5);
  put("CurrentLevel1", 2);
  put("CurrentLevel2", 6);
  put("StartupChooseTeamStatus1", 1);
  // The put helper writes integers only, so text rows need their own statement.
  sql("INSERT INTO prefs (key, type, text_value) VALUES ('SelectedCountry1', 'string', "
      "'FRANCE'), ('SelectedCountry2', 'string', 'BRAZIL')");

  struct Expect {
    int mode, unlocked, level;
    const char* country;
    bool choose_pending;
  };
  // Mode 1 comes round again at the end to show that visiting the other modes leaves nothing
  // behind. Mode 0 has no rows and gives the defaults. Mode 2 has no StartupChooseTeamStatus2 row,
  // so its choice is still pending although a country is stored.
  for (Expect e : {Expect{1, 3, 2, "FRANCE", false}, Expect{2, 5, 6, "BRAZIL", true},
                   Expect{0, 0, 0, "", true}, Expect{1, 3, 2, "FRANCE", false}}) {
    Constants::CurrentMode = e.mode;
    EXPECT_EQ(PM::GetUnlockLevels(), e.unlocked) << e.mode;
    EXPECT_EQ(PM::CurrentLevel(), e.level) << e.mode;
    EXPECT_EQ(PM::SelectedCountry(), e.country) << e.mode;
    EXPECT_EQ(PM::StartupChooseTeamStatus(), e.choose_pending) << e.mode;
  }

  // This key has already been read as 3, so a value kept in memory from that read would fail the
  // check below.
  put("UnlockLevels1", 4);
  Constants::CurrentMode = 1;
  EXPECT_EQ(PM::GetUnlockLevels(), 4);
}

TEST_F(StoreTest, InvertedFlagsAreOnOnlyForZero) {
  struct Flag {
    const char* key;
    std::function<bool()> read;
  };
  // The last key ends in 0 because the fixture has reset CurrentMode to 0; under another mode the
  // getter would look at a different row.
  const Flag flags[] = {{"MusicStatus", PM::GetMusicStatus},
                        {"SfxStatus", PM::GetSfxStatus},
                        {"Tutorial", PM::GetCanShowTutorialStatus},
                        {"StartupTeamNameStatus", PM::StartupTeamNameStatus},
                        {"StartupChooseTeamStatus0", PM::StartupChooseTeamStatus}};
  for (const Flag& f : flags) {
    // Only 0 means on. The values 2 and -1 rule out a getter that merely compares with 1.
    for (auto [stored_value, on] :
         {std::pair{0, true}, std::pair{1, false}, std::pair{2, false}, std::pair{-1, false}}) {
      put(f.key, stored_value);
      EXPECT_EQ(f.read(), on) << f.key << " = " << stored_value;
    }
  }
}

TEST_F(StoreTest, ScoresOfEveryLevelIncludingMinusOneStayApart) {
  Constants::CurrentMode = 1;
  for (int level = -1; level <= 7; ++level) {
    Constants::CurrentLevel = level;
    // The offsets keep the two series apart: my scores run from 9 to 17 and the opponent's from 19
    // to 27, so a mix-up of sides or levels shows as a wrong number.
    PM::SetLevelScoreOfMyTeam(level + 10);
    PM::SetLevelScoreOfOpponent(level + 20);
  }
  for (int level = -1; level <= 7; ++level) {
    EXPECT_EQ(PM::GetLevelScoreOfMyTeam(level), level + 10) << level;
    EXPECT_EQ(PM::GetLevelScoreOfOpponent(level), level + 20) << level;
  }
  // Nine levels times two sides make 18 rows; two levels sharing a key would give fewer. The
  // closest pair is "1-1" for level -1, holding 9, and "11" for level 1, holding 11.
  EXPECT_EQ(sql("SELECT count(*) FROM prefs"), "18");
  EXPECT_EQ(stored("SetLevelScoreOfMyTeam1-1"), "int:9");
  EXPECT_EQ(stored("SetLevelScoreOfMyTeam11"), "int:11");
  EXPECT_EQ(stored("SetLevelScoreOfOpponent17"), "int:27");

  // The same level under mode 2 has no row, so the championship's score must not show through.
  Constants::CurrentMode = 2;
  EXPECT_EQ(PM::GetLevelScoreOfMyTeam(3), 0);
}

TEST_F(StoreTest, WithoutABoundStoreAProcessWideMemoryStoreServes) {
  // With no store bound, the accessors still work, against a store that is not persistent, so
  // callers need no null check.
  PM::Bind(nullptr);
  PM::SetTeamName("Only In Memory");
  EXPECT_EQ(PM::TeamName(), "Only In Memory");
  EXPECT_FALSE(PM::Store().persistent());

  // Back on the file, the name reads as the default again: what was set while unbound is not
  // carried over.
  PM::Bind(store_.get());
  EXPECT_EQ(PM::TeamName(), "My Team");
  EXPECT_EQ(sql("SELECT count(*) FROM prefs"), "0");
}

// A hand-edited or foreign file: whatever it holds, the game reads values it can use.
TEST_F(StoreTest, HandEditedValuesReadAsTheDefaultOrWithinTheirBounds) {
  struct Case {
    const char* key;
    int stored;
    std::function<int()> read;
    int expected;
  };
  Constants::CurrentMode = 1;
  // Unlock counts are accepted from 0 to 8 and the current level from -1 to 7. A value outside
  // reads as 0 and is not moved to the nearest bound: a stored 9 gives 0, not 8. The first value
  // is written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
  // spelled as one negated literal.
  const Case cases[] = {
      {"UnlockLevels1", -2147483647 - 1, PM::GetUnlockLevels, 0},
      {"UnlockLevels1", 9, PM::GetUnlockLevels, 0},
      {"UnlockLevels1", 8, PM::GetUnlockLevels, 8},
      {"CurrentLevel1", 8, PM::CurrentLevel, 0},
      {"CurrentLevel1", -2, PM::CurrentLevel, 0},
      {"CurrentLevel1", -1, PM::CurrentLevel, -1},
      {"SetLevelScoreOfMyTeam13", -5, [] { return PM::GetLevelScoreOfMyTeam(3); }, 0},
      {"SetLevelScoreOfOpponent13", 100000, [] { return PM::GetLevelScoreOfOpponent(3); }, 0},
      {"SetLevelScoreOfOpponent13", 12, [] { return PM::GetLevelScoreOfOpponent(3); }, 12},
  };
  for (const Case& c : cases) {
    put(c.key, c.stored);
    EXPECT_EQ(c.read(), c.expected) << c.key << " = " << c.stored;
  }
  // Plants a name with two control characters around visible text, followed by 100000 letters,
  // which SQLite's printf builds by repeating one character.
  sql("INSERT OR REPLACE INTO prefs (key, type, text_value) VALUES ('TeamName', 'string', "
      "'\x1b]0;owned\x07' || printf('%.*c', 100000, 'W'))");
  // The control characters are dropped before the length is cut: the 8 visible characters
  // "]0;owned" stay, and the W's fill what is left up to kTeamNameLimit.
  EXPECT_EQ(PM::TeamName(), "]0;owned" + std::string(PM::kTeamNameLimit - 8, 'W'));
  PM::SetTeamName("Los Pibes");
  EXPECT_EQ(PM::TeamName(), "Los Pibes");
}

TEST_F(StoreTest, OneTransactionHoldsEverythingItsScopeStores) {
  const int commits = store_->commits();
  {
    // Writes made while this object lives are held back and committed together when it goes out of
    // scope, so the closing brace matters.
    PM::Transaction naming;
    PM::SetTeamName("Los Pibes");
    PM::SetStartupTeamNameStatus(false);
    // The getter sees the pending name through the game's own connection, while stored() looks at
    // the file from outside and finds nothing until the commit.
    EXPECT_EQ(PM::TeamName(), "Los Pibes");
    EXPECT_EQ(stored("TeamName"), "");
  }
  // Two setters ran but the counter rises by one, so name and flag reach the file together or not
  // at all.
  EXPECT_EQ(store_->commits(), commits + 1);
  EXPECT_EQ(all_rows(), "StartupTeamNameStatus=int:1 TeamName=string:Los Pibes");
}

TEST(Constants, StartWithTheirProgramStartValues) {
  // Values that differ from the start state go in first; otherwise a reset that did nothing would
  // pass for these fields.
  Constants::CurrentMode = 2;
  Constants::CurrentLevel = -1;
  Constants::totalLevelsInGame = 8;
  Constants::TeamName = Constants::Opponent = Constants::SelectedCountry = "X";
  Constants::showWorldCup = Constants::isGameOver = Constants::pass = Constants::shoot = true;
  Constants::TouchingPlayer = true;
  Constants::scenetoload = 1;
  Constants::reset();

  EXPECT_EQ(Constants::CurrentMode, 0);
  EXPECT_EQ(Constants::CurrentLevel, 0);
  EXPECT_EQ(Constants::totalLevelsInGame, 0);
  EXPECT_EQ(Constants::TeamName, "");
  EXPECT_EQ(Constants::Opponent, "");
  EXPECT_EQ(Constants::SelectedCountry, "");
  EXPECT_EQ(Constants::SelectedSprite, nullptr);
  EXPECT_EQ(Constants::OppositeSprite, nullptr);
  EXPECT_FALSE(Constants::showVsMode || Constants::showChampionship || Constants::showWorldCup);
  EXPECT_EQ(Constants::scenetoload, 0);
  EXPECT_FALSE(Constants::isGameOver || Constants::pass || Constants::shoot ||
               Constants::TouchingPlayer);
}

}  // namespace

}  // namespace game
