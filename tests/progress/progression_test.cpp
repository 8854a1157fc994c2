/*
 * Checks the rules that move a player through the two cups: which levels are open, what a result
 * changes, when the world cup opens, and which opponent and kit belong to a match. Tests put
 * stored progress and the mode and level globals into a known state, call one operation, then
 * compare both the globals and the rows in the file. The two can differ on purpose, since a win
 * moves the stored selection while the global stays on the level just played. The national team
 * tests only look things up in a fixed table.
 */
#include "progress/progression.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "progress/constants.h"
#include "progress/player_prefs_manager.h"
#include "progress/store_fixture.h"

namespace game {

namespace {

using namespace progression;
using PM = PlayerPrefsManager;

// A cup as the level screen leaves it before a match: unlock count and selected level
// stored, the globals on the mode and level being played.
void Arrange(const StoreTest& t, int mode, int unlocked, int level) {
  Constants::CurrentMode = mode;
  Constants::CurrentLevel = level;
  // The rows are planted from outside the game, so the setup does not rely on the setters and does
  // not add to the store's commit count.
  const std::string m = std::to_string(mode);
  t.put("UnlockLevels" + m, unlocked);
  t.put("CurrentLevel" + m, level);
}

// The numbers in each row are mode, unlock count, selected level, my score, the opponent's score
// and the global level expected afterwards. The row text lists keys in sorted order, as all_rows()
// returns them.
struct ResultCase {
  const char* what;
  int mode, unlocked, level, me, op;
  int level_after;   // Constants::CurrentLevel afterwards
  std::string rows;  // the whole file afterwards
};

void PrintTo(const ResultCase& c, std::ostream* os) {
  *os << c.what;
}

class RecordResultTest : public StoreTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(RecordResultTest, MovesTheCupAndStoresTheScoreUnderTheLevelPlayed) {
  const ResultCase& c = GetParam();
  Arrange(*this, c.mode, c.unlocked, c.level);
  // The level count belongs to the mode, 8 for a cup and 0 for a friendly, so it is set after the
  // mode and before the result is recorded.
  SetCupLevelCount();
  EXPECT_EQ(Constants::totalLevelsInGame, c.mode == 0 ? 0 : 8);

  const int commits = store_->commits();
  const RecordedResult recorded = RecordResult(c.me, c.op);
  EXPECT_EQ(store_->commits(), commits + 1) << "a result is one transaction";
  // A complete cup has -1 as its selected level, and a match played from there counts as the
  // final: the result goes under level 7.
  EXPECT_EQ(recorded.level, c.level < 0 ? 7 : c.level);
  // NEXT goes where the stored selection went, and only after a win.
  if (recorded.next_level >= 0)
    EXPECT_NE(c.rows.find("CurrentLevel" + std::to_string(c.mode) +
                          "=int:" + std::to_string(recorded.next_level)),
              std::string::npos);
  // A draw counts as no win, and a friendly has no next level even when won. A won final can also
  // give -1, as the cup has nothing further to select.
  if (c.me <= c.op || c.mode == 0) EXPECT_EQ(recorded.next_level, -1);
  // After an ordinary win the global still names the level played: winning level 3 leaves it at 3
  // while the stored CurrentLevel becomes 4. Winning the final for the first time sets both to -1.
  EXPECT_EQ(Constants::CurrentLevel, c.level_after);
  EXPECT_EQ(all_rows(), c.rows);
}

// A win raises the unlock count only when the level played equals it: level 3 with count 3 gives
// 4, but level 1 with count 4 leaves 4 and just selects level 2. Winning level 7 with count 7
// gives 8, which marks the cup complete. Once the count is 8, replaying the final changes only the
// score.
const ResultCase kResults[] = {
    {"WinOnNewestLevelOpensAndSelectsTheNext", 1, 3, 3, 2, 1, 3,
     "CurrentLevel1=int:4 SetLevelScoreOfMyTeam13=int:2 SetLevelScoreOfOpponent13=int:1 "
     "UnlockLevels1=int:4"},
    {"WinOnAnEarlierLevelOpensNothingAndSelectsTheNext", 1, 4, 1, 3, 0, 1,
     "CurrentLevel1=int:2 SetLevelScoreOfMyTeam11=int:3 SetLevelScoreOfOpponent11=int:0 "
     "UnlockLevels1=int:4"},
    {"WinOnTheFinalCompletesTheCup", 1, 7, 7, 1, 0, -1,
     "CurrentLevel1=int:-1 SetLevelScoreOfMyTeam17=int:1 SetLevelScoreOfOpponent17=int:0 "
     "UnlockLevels1=int:8"},
    {"WinOnAnEarlierLevelWithTheFinalOpenCompletesNothing", 1, 7, 2, 4, 2, 2,
     "CurrentLevel1=int:3 SetLevelScoreOfMyTeam12=int:4 SetLevelScoreOfOpponent12=int:2 "
     "UnlockLevels1=int:7"},
    {"LossOnNewestLevel", 1, 3, 3, 0, 2, 3,
     "CurrentLevel1=int:3 SetLevelScoreOfMyTeam13=int:0 SetLevelScoreOfOpponent13=int:2 "
     "UnlockLevels1=int:3"},
    {"DrawOnNewestLevel", 1, 3, 3, 1, 1, 3,
     "CurrentLevel1=int:3 SetLevelScoreOfMyTeam13=int:1 SetLevelScoreOfOpponent13=int:1 "
     "UnlockLevels1=int:3"},
    {"LossOnTheFinal", 1, 7, 7, 2, 3, 7,
     "CurrentLevel1=int:7 SetLevelScoreOfMyTeam17=int:2 SetLevelScoreOfOpponent17=int:3 "
     "UnlockLevels1=int:7"},
    {"FriendlyWinUnlocksNothing", 0, 0, 0, 5, 0, 0,
     "CurrentLevel0=int:0 SetLevelScoreOfMyTeam00=int:5 SetLevelScoreOfOpponent00=int:0 "
     "UnlockLevels0=int:0"},
    {"WorldCupWinMovesOnlyTheWorldCup", 2, 0, 0, 1, 0, 0,
     "CurrentLevel2=int:1 SetLevelScoreOfMyTeam20=int:1 SetLevelScoreOfOpponent20=int:0 "
     "UnlockLevels2=int:1"},
    {"WorldCupFinal", 2, 7, 7, 3, 2, -1,
     "CurrentLevel2=int:-1 SetLevelScoreOfMyTeam27=int:3 SetLevelScoreOfOpponent27=int:2 "
     "UnlockLevels2=int:8"},
    {"ReplayingTheFinalOfACompleteCup", 1, 8, 7, 2, 0, 7,
     "CurrentLevel1=int:7 SetLevelScoreOfMyTeam17=int:2 SetLevelScoreOfOpponent17=int:0 "
     "UnlockLevels1=int:8"},
    {"ReplayingACompleteCupKeepsTheScoreOnItsFinal", 1, 8, -1, 2, 0, -1,
     "CurrentLevel1=int:-1 SetLevelScoreOfMyTeam17=int:2 SetLevelScoreOfOpponent17=int:0 "
     "UnlockLevels1=int:8"},
};

INSTANTIATE_TEST_SUITE_P(Results, RecordResultTest, ::testing::ValuesIn(kResults),
                         [](const auto& info) { return std::string(info.param.what); });

// The championship from a fresh install to the world cup's opening, through the screens'
// operations, with a defeat and a replay on the way.
TEST_F(StoreTest, AWholeChampionshipOpensTheWorldCup) {
  auto progress = ReadCupProgress();
  EXPECT_EQ(PercentLabel(progress.championship), "0%");
  EXPECT_FALSE(IsWorldCupOpen(progress.championship));
  EXPECT_EQ(kWorldCupRefusal, "First win a Champion Trophy");

  // ReadCupProgress leaves the mode on the world cup, so the championship has to be chosen again
  // before anything is loaded or played.
  Constants::CurrentMode = 1;
  EXPECT_EQ(LoadCurrentLevel(), 0);
  auto play = [](int me, int op) {
    SetCupLevelCount();
    RecordResult(me, op);
  };
  for (int level = 0; level < 8; ++level) {
    ASSERT_TRUE(SelectLevel(level)) << level;
    // Level 7 has no successor to try. For the others, the refused selection must also leave the
    // current level alone, which the check after this block confirms.
    if (level < 7) {
      EXPECT_FALSE(SelectLevel(level + 1)) << "level " << level + 1 << " is locked";
    }
    EXPECT_EQ(Constants::CurrentLevel, level);
    // The defeat is stored as 0-1 and later overwritten by the 3-0 win on the same level, which
    // the score checks at the end rely on.
    if (level == 2) play(0, 1);  // a defeat opens nothing
    // At the top of each round the unlock count equals the level about to be played, and the
    // defeat on level 2 must not change that.
    EXPECT_EQ(PM::GetUnlockLevels(), level);
    if (level == 7) {
      // Replaying an old level while the final is open completes nothing.
      ASSERT_TRUE(SelectLevel(4));
      // A 5-1 win keeps my score at level + 1, as the final loop expects, while the single
      // opposing goal shows that the replay's result was the one kept.
      play(5, 1);
      EXPECT_EQ(PM::GetUnlockLevels(), 7);
      // The replayed win moved the stored selection to level 5 and left the global on 4, so the
      // final must be selected again or the next result would land on the wrong level.
      ASSERT_TRUE(SelectLevel(7));
    }
    play(level + 1, 0);
  }
  EXPECT_EQ(PM::GetUnlockLevels(), 8);
  EXPECT_EQ(PM::CurrentLevel(), -1);
  EXPECT_EQ(Constants::CurrentLevel, -1);
  for (int level = 0; level < 8; ++level)
    EXPECT_EQ(PM::GetLevelScoreOfMyTeam(level), level + 1) << level;
  EXPECT_EQ(PM::GetLevelScoreOfOpponent(2), 0) << "the win replaced the defeat's score";
  EXPECT_EQ(PM::GetLevelScoreOfOpponent(4), 1) << "the replay's score is the last one";
  // The final's score is filed under level 7 although the level is -1 by the end, so no row with a
  // -1 suffix may appear.
  EXPECT_EQ(stored("SetLevelScoreOfMyTeam1-1"), "");

  // The progress struct is a snapshot taken before any match, so it has to be read again to show
  // the finished cup.
  progress = ReadCupProgress();
  EXPECT_EQ(PercentLabel(progress.championship), "100%");
  EXPECT_EQ(PercentLabel(progress.worldCup), "0%");
  EXPECT_TRUE(IsWorldCupOpen(progress.championship));
}

struct UnlockCase {
  int mode, unlocked, level;
  int unlocked_after, level_after;
};

void PrintTo(const UnlockCase& c, std::ostream* os) {
  *os << "mode " << c.mode << ", unlocked " << c.unlocked << ", level " << c.level;
}

class UnlockNextLevelTest : public StoreTest, public ::testing::WithParamInterface<UnlockCase> {};

// Unlike a recorded win, this operation moves the stored level and the global together, and it
// stops at 7, so it can open the final but never complete the cup.
TEST_P(UnlockNextLevelTest, OpensAndSelectsOneMoreButNeverPastTheLastLevel) {
  const UnlockCase& c = GetParam();
  Arrange(*this, c.mode, c.unlocked, c.level);
  UnlockNextLevel();
  EXPECT_EQ(PM::GetUnlockLevels(), c.unlocked_after);
  EXPECT_EQ(PM::CurrentLevel(), c.level_after);
  EXPECT_EQ(Constants::CurrentLevel, c.level_after);
}

// Count and selection each advance by one on their own: count 3 with level 1 becomes 4 and 2. With
// count 7 and level 6 only the selection moves, and with both at 7 nothing does.
INSTANTIATE_TEST_SUITE_P(Cases, UnlockNextLevelTest,
                         ::testing::Values(UnlockCase{1, 0, 0, 1, 1}, UnlockCase{1, 3, 1, 4, 2},
                                           UnlockCase{2, 6, 6, 7, 7}, UnlockCase{1, 7, 6, 7, 7},
                                           UnlockCase{1, 7, 7, 7, 7},
                                           UnlockCase{1, 8, -1, 8, -1},  // complete: untouched
                                           UnlockCase{0, 0, 0, 0, 0}));  // friendly: no levels

TEST(Progression, CompletionReadsInWholePercentsRoundedDown) {
  // Each level is worth 12.5 percent and the fraction is cut off: three levels make 37.5 and show
  // as 37%. Seven show 87% and still leave the world cup closed.
  const std::pair<int, const char*> cases[] = {{0, "0%"},  {1, "12%"}, {2, "25%"}, {3, "37%"},
                                               {5, "62%"}, {7, "87%"}, {8, "100%"}};
  for (auto [unlocked, label] : cases) {
    EXPECT_EQ(PercentLabel(CompletionFraction(unlocked)), label) << unlocked;
    EXPECT_EQ(IsWorldCupOpen(CompletionFraction(unlocked)), unlocked == 8) << unlocked;
  }
}

TEST_F(StoreTest, MainMenuReadingLeavesTheGlobalsOnTheWorldCup) {
  put("UnlockLevels1", 8);
  put("CurrentLevel1", -1);
  put("UnlockLevels2", 3);
  put("CurrentLevel2", 2);
  // Starting from mode 0 proves that the mode and level found afterwards were set by the read
  // itself. The level is the world cup's 2, not the championship's -1.
  Constants::CurrentMode = 0;

  auto progress = ReadCupProgress();
  EXPECT_EQ(PercentLabel(progress.championship), "100%");
  EXPECT_EQ(PercentLabel(progress.worldCup), "37%");
  EXPECT_FLOAT_EQ(progress.worldCup, 0.375f);
  EXPECT_TRUE(IsWorldCupOpen(progress.championship));
  EXPECT_EQ(Constants::CurrentMode, 2);
  EXPECT_EQ(Constants::CurrentLevel, 2);
  EXPECT_EQ(sql("SELECT count(*) FROM prefs"), "4") << "reading writes nothing";
}

TEST_F(StoreTest, OnlyOpenLevelsOfTheCurrentModeCanBeSelected) {
  Arrange(*this, 1, 1, 1);
  put("UnlockLevels2", 0);
  // The global is moved away from the stored level, so the 1 returned below can only come from the
  // file.
  Constants::CurrentLevel = 0;
  EXPECT_EQ(LoadCurrentLevel(), 1);

  // A level is open when its index does not exceed the unlock count: count 1 opens levels 0 and 1,
  // and count 0 still opens level 0.
  EXPECT_TRUE(IsLevelOpen(1));
  EXPECT_FALSE(IsLevelOpen(2));
  // A refused selection changes neither the global nor the stored row, whereas an accepted one,
  // even going back to an earlier level, updates both.
  EXPECT_FALSE(SelectLevel(3));
  EXPECT_EQ(kLockedLevelMessage, "It is Locked!");
  EXPECT_EQ(Constants::CurrentLevel, 1);
  EXPECT_EQ(stored("CurrentLevel1"), "int:1");

  EXPECT_TRUE(SelectLevel(0));
  EXPECT_EQ(Constants::CurrentLevel, 0);
  EXPECT_EQ(stored("CurrentLevel1"), "int:0");

  Constants::CurrentMode = 2;
  EXPECT_FALSE(IsLevelOpen(1));
  EXPECT_TRUE(IsLevelOpen(0));
}

TEST(Progression, ReturningFromAMatchMarksOnlyThatModesScreen) {
  struct Case {
    int mode;
    bool vs, championship, world_cup;
  };
  for (Case c :
       {Case{0, true, false, false}, Case{1, false, true, false}, Case{2, false, false, true}}) {
    // All three flags start set, so the operation has to clear the other two modes' flags as well
    // as keep its own.
    Constants::showVsMode = Constants::showChampionship = Constants::showWorldCup = true;
    Constants::scenetoload = 1;
    Constants::CurrentMode = c.mode;
    PrepareReturnToMenu();
    EXPECT_EQ(Constants::showVsMode, c.vs) << c.mode;
    EXPECT_EQ(Constants::showChampionship, c.championship) << c.mode;
    EXPECT_EQ(Constants::showWorldCup, c.world_cup) << c.mode;
    EXPECT_EQ(Constants::scenetoload, 0);
  }
  // This test has no fixture to restore the globals, so it resets them itself before later tests
  // run.
  Constants::reset();
}

TEST(NationalTeams, EachCupMeetsAllEightCountriesAndEndsOnBrazil) {
  for (int mode : {kChampionship, kWorldCup}) {
    std::set<std::string_view> met;
    for (int level = 0; level < kLevelsPerCup; ++level) {
      const NationalTeam* team = CupOpponent(mode, level);
      ASSERT_NE(team, nullptr) << mode << " " << level;
      met.insert(team->upper);
    }
    // Eight levels giving eight distinct names means that no opponent repeats within a cup.
    EXPECT_EQ(met.size(), 8u);
    EXPECT_EQ(CupOpponent(mode, kLastLevel)->upper, "BRAZIL");
  }
  // Friendlies and levels outside 0 to 7 have no cup opponent; the result is null, so callers must
  // check it before use.
  EXPECT_EQ(CupOpponent(kVsMode, 0), nullptr);
  EXPECT_EQ(CupOpponent(kChampionship, -1), nullptr);
  EXPECT_EQ(CupOpponent(kWorldCup, 8), nullptr);
  EXPECT_EQ(ModeName(kWorldCup), "worldcup");
}

TEST(NationalTeams, NamesMatchExactlyAndFlagsFollowTableOrder) {
  for (size_t i = 0; i < kNationalTeams.size(); ++i) {
    const NationalTeam& team = kNationalTeams[i];
    EXPECT_EQ(team.flagIndex, static_cast<int>(i));
    // Comparing addresses shows that a lookup returns the table's own entry and not a copy.
    EXPECT_EQ(FindByUpperName(team.upper), &team);
    EXPECT_EQ(FindByTitleName(team.title), &team);
    std::string upper(team.title);
    // The cast to unsigned char is needed because toupper has undefined behaviour for negative
    // char values.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(upper, team.upper);
  }
  for (const char* name : {"Brazil", "brazil", "", "BRAZIL "})
    EXPECT_EQ(FindByUpperName(name), nullptr) << name;
  for (const char* name : {"BRAZIL", "brazil", ""}) EXPECT_EQ(FindByTitleName(name), nullptr);
  EXPECT_EQ(FindByTitleName("Brazil")->kit, "Yellow");
  // The second argument is the index returned for an unknown name: SPAIN is found at 5, while the
  // empty name gives back the 3 passed in.
  EXPECT_EQ(FlagIndexOfUpperName("SPAIN", 3), 5);
  EXPECT_EQ(FlagIndexOfUpperName("", 3), 3);
}

TEST_F(StoreTest, KitIsWrittenOnlyForAKnownTeam) {
  EXPECT_TRUE(StoreKitOfUpperName(PM::kLocalKitKey, "SPAIN"));
  EXPECT_TRUE(StoreKitOfTitleName(PM::kVisitKitKey, "Uruguay"));
  EXPECT_EQ(all_rows(), "Local=string:Red Visit=string:Blue");

  EXPECT_FALSE(StoreKitOfUpperName(PM::kLocalKitKey, ""));         // no country chosen yet
  EXPECT_FALSE(StoreKitOfTitleName(PM::kVisitKitKey, "URUGUAY"));  // wrong column
  EXPECT_EQ(all_rows(), "Local=string:Red Visit=string:Blue");

  // The key and the name column are independent, so an upper-case name may also set the visitor's
  // kit. The new value replaces the earlier Blue.
  EXPECT_TRUE(StoreKitOfUpperName(PM::kVisitKitKey, "BRAZIL"));
  EXPECT_EQ(PM::GetString("Visit", ""), "Yellow");
}

}  // namespace

}  // namespace game
