// The match's record of its play: how each shot ended and how each goal came.

#include "match/play_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "match/tags.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace game {

namespace {

using kick::Vec3;
using Strike = PlayRecord::Strike;
using Situation = PlayRecord::Situation;

constexpr float kBall = 0.22f;
// The inside of the computer's goal (the user's side shoots at +z) and of the user's.
const kick::Bounds kRivalGoal = kick::Bounds::from_min_max({-3.6f, 0.3f, 50.5f}, {3.6f, 2.7f, 52});
// The rival goal mirrored in z, so the same shot numbers serve at both ends with the sign of z
// turned.
const kick::Bounds kUserGoal = kick::Bounds::from_min_max({-3.6f, 0.3f, -52}, {3.6f, 2.7f, -50.5f});
const Vec3 kShotFrom{0, 0.5f, 34};  // 16 out from the computer's goal
const Vec3 kOnTarget{0, 0, 30};     // 30 m/s along the ground at the middle of the goal
// Over the 16 to the goal line this drifts 8 * 16 / 29 = 4.4 sideways, past the goal's half-width
// of 3.6.
const Vec3 kWide{8, 0, 29};

// Binds a record to an engine with both goals and four people, and keeps the events written as
// parsed JSON. The members are public because the lambdas in the case tables work on the fixture
// from outside the class.
class PlayRecordTest : public ::testing::Test {
 public:
  PlayRecordTest() {
    engine.events().set_writer(
        [this](const std::string& line) { events.push_back(nlohmann::json::parse(line)); });
    record.Bind(engine, kBall);
    // The point is the middle of the goal line, half a unit in front of the box. Shot distances
    // are measured to the line: from z 34 the tests expect 16, not the 16.5 to the box. The flag
    // is true for the goal the user's side defends.
    record.AddGoal(kRivalGoal, {0, 0.3f, 50}, false);
    record.AddGoal(kUserGoal, {0, 0.3f, -50}, true);
    striker = &Person("Local_9", match_tags::kUserTeam);
    mate = &Person("Local_11", match_tags::kUserTeam);
    rival = &Person("Visit_3", match_tags::kRivalTeam);
    rival_keeper = &Person("Keeper_Oponent", match_tags::kRivalKeeper);
  }
  kick::GameObject& Person(const char* name, std::string_view tag) {
    kick::GameObject& o = engine.create_object(name);
    o.set_tag(std::string(tag));
    return o;
  }
  // Frames go by as in a match, where the referee looks at the record once a frame.
  void Seconds(double s) {
    // Adding a half before the cast rounds to the nearest frame, so 0.3 seconds gives 18 frames
    // even if the product falls a hair short.
    for (int n = static_cast<int>(s * 60 + 0.5); n > 0; --n) {
      engine.step_frame();
      record.Tick();
    }
  }
  void Shoot(Vec3 velocity = kOnTarget) {
    record.Struck(*striker, Strike::Shot, kShotFrom, velocity, 0.3f);
  }
  std::vector<nlohmann::json> Events(const char* type) const {
    std::vector<nlohmann::json> found;
    for (const auto& e : events)
      if (e["type"] == type) found.push_back(e);
    return found;
  }

  kick::Engine engine;
  PlayRecord record;
  std::vector<nlohmann::json> events;
  kick::GameObject* striker = nullptr;
  kick::GameObject* mate = nullptr;
  kick::GameObject* rival = nullptr;
  kick::GameObject* rival_keeper = nullptr;
};

// One row: the shot's velocity, what happens to the ball straight after it, and how the record has
// to close it.
struct ShotCase {
  const char* name;
  Vec3 velocity;
  std::function<void(PlayRecordTest&)> then;
  const char* outcome;
  bool on_target;
  bool saved;
};

class ShotOutcome : public PlayRecordTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ShotOutcome, EndsTheShotOnceWithItsOutcome) {
  const ShotCase& c = GetParam();
  Shoot(c.velocity);
  c.then(*this);
  // Leaves an undecided shot time to end and a second event time to appear, so the count of one
  // below means something.
  Seconds(1.5);  // long past any parry
  const auto shots = Events("shot");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0]["outcome"], c.outcome);
  EXPECT_EQ(shots[0]["side"], "local");
  EXPECT_EQ(shots[0]["shooter"], "Local_9");
  EXPECT_NEAR(shots[0]["distance"].get<double>(), 16.0, 0.05);
  EXPECT_EQ(Events("save").size(), c.saved ? 1u : 0u);
  const PlayRecord::SideTally& t = record.side(PlayRecord::kUsers);
  EXPECT_EQ(t.shots, 1);
  // Aim alone does not decide this. A shot at the middle of the goal that a defender blocks is not
  // on target, and a keeper's touch on a wide one makes neither a save nor a shot on target.
  EXPECT_EQ(t.on_target, c.on_target ? 1 : 0);
  EXPECT_EQ(t.saved, c.saved ? 1 : 0);
}

// The last argument turns a row's name into the end of the test's name, so names have to be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, ShotOutcome,
    ::testing::Values(
        ShotCase{"Scores", kOnTarget, [](PlayRecordTest& t) { t.record.Scored(true); }, "goal",
                 true, false},
        ShotCase{"CaughtByTheKeeper", kOnTarget,
                 [](PlayRecordTest& t) { t.record.KeeperReached(*t.rival_keeper, true); }, "saved",
                 true, true},
        ShotCase{"ParriedOutForACorner", kOnTarget,
                 [](PlayRecordTest& t) {
                   // The ball leaves at x 5, outside the post, yet the earlier parry makes this a
                   // save and not a wide shot.
                   t.record.KeeperReached(*t.rival_keeper, false);
                   t.Seconds(0.3);
                   t.record.WentOut({5, 0.5f, 50.6f});
                 },
                 "saved", true, true},
        ShotCase{"ParriedButSpilledIn", kOnTarget,
                 [](PlayRecordTest& t) {
                   // A parry must not be counted as a save at the touch: half a second later the
                   // ball is in, and the shot has to end as a goal with no save event.
                   t.record.KeeperReached(*t.rival_keeper, false);
                   t.Seconds(0.5);
                   t.record.Scored(true);
                 },
                 "goal", true, false},
        ShotCase{"KeeperTouchesAWideOne", kWide,
                 [](PlayRecordTest& t) { t.record.KeeperReached(*t.rival_keeper, false); }, "wide",
                 false, false},
        ShotCase{"BlockedByADefender", kOnTarget,
                 [](PlayRecordTest& t) { t.record.Touched(*t.rival); }, "blocked", false, false},
        ShotCase{"OverTheBar",
                 {0, 9, 29},
                 [](PlayRecordTest& t) {
                   // Height 4.0 is above the box's top of 2.7 while x 0.5 is between the posts, so
                   // it went over. The next case is the reverse: low, but at x 8.
                   t.record.WentOut({0.5f, 4.0f, 50.6f});
                 },
                 "over",
                 false,
                 false},
        ShotCase{"WideOfThePost", kWide,
                 [](PlayRecordTest& t) {
                   t.record.WentOut({8, 0.5f, 50.6f});
                 },
                 "wide", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// One row: the play up to the goal, without the goal itself, which the test awards through
// Scored().
struct GoalCase {
  const char* name;
  std::function<void(PlayRecordTest&)> play;
  bool users_score;
  Situation how;
};

class GoalSituation : public PlayRecordTest, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(GoalSituation, TellsTheGoalByHowItCame) {
  const GoalCase& c = GetParam();
  c.play(*this);
  EXPECT_EQ(record.Scored(c.users_score), c.how);
  const int side = c.users_score ? PlayRecord::kUsers : PlayRecord::kRivals;
  // The tally belongs to the side that gains the goal, own goals included: those rows have a rival
  // touching last and still count for the users.
  EXPECT_EQ(record.side(side).by_situation[static_cast<int>(c.how)], 1);
  EXPECT_EQ(record.side(side).goals, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoalSituation,
    ::testing::Values(
        GoalCase{"OwnShot",
                 [](PlayRecordTest& t) {
                   t.record.Touched(*t.striker);
                   t.Seconds(2);
                   t.Shoot();
                 },
                 true, Situation::Shot},
        GoalCase{"ShotAfterATeamMatesPass",
                 [](PlayRecordTest& t) {
                   // Ends with the same touch and shot as the case above. The mate's pass before
                   // them is what turns Shot into Pass.
                   t.record.Struck(*t.mate, Strike::Pass, {}, {}, 0);
                   t.Seconds(1);
                   t.record.Touched(*t.striker);
                   t.Seconds(1);
                   t.Shoot();
                 },
                 true, Situation::Pass},
        GoalCase{"FromACornerTheStrikerMet",
                 [](PlayRecordTest& t) {
                   t.record.Struck(*t.mate, Strike::Corner, {}, {}, 0);
                   t.Seconds(1.5);
                   // No strike follows the corner; the striker's touch alone carries the ball in,
                   // and the goal still counts as a set piece.
                   t.record.Touched(*t.striker);
                 },
                 true, Situation::SetPiece},
        GoalCase{"ReboundOffTheKeeper",
                 [](PlayRecordTest& t) {
                   t.Shoot();
                   t.record.KeeperReached(*t.rival_keeper, false);
                   t.Seconds(1.2);
                   t.record.Touched(*t.mate);
                   // The mate's strike is a shot of his own, but coming 1.2 seconds after the
                   // keeper's parry it makes the goal a rebound.
                   t.record.Struck(*t.mate, Strike::Shot, kShotFrom, kOnTarget, 0.3f);
                 },
                 true, Situation::Rebound},
        GoalCase{"PassWithNobodyAhead",
                 [](PlayRecordTest& t) {
                   t.record.Struck(*t.striker, Strike::BlindPass, kShotFrom, {0, 0, 24}, 0.3f);
                 },
                 true, Situation::BlindPass},
        GoalCase{"ShotDeflectedInOffADefender",
                 [](PlayRecordTest& t) {
                   t.Shoot();
                   // Compare the next case, which differs only in the wait. A defender's touch 0.2
                   // seconds after the shot is a deflection and leaves the striker his goal; after
                   // a full second it is the defender's own goal. The limit has to lie between the
                   // two.
                   t.Seconds(0.2);
                   t.record.Touched(*t.rival);
                 },
                 true, Situation::Shot},
        GoalCase{"DefenderCarriesItOverHisOwnLine",
                 [](PlayRecordTest& t) {
                   t.Shoot();
                   t.Seconds(1);
                   t.record.Touched(*t.rival);
                 },
                 true, Situation::OwnGoal},
        GoalCase{"BackPassPastHisOwnKeeper",
                 [](PlayRecordTest& t) { t.record.Struck(*t.rival, Strike::Pass, {}, {}, 0); },
                 true, Situation::OwnGoal},
        GoalCase{"TheComputersShot",
                 [](PlayRecordTest& t) {
                   t.record.Struck(*t.rival, Strike::Shot, {0, 0.5f, -30}, {0, 5, -30}, 0.3f);
                 },
                 false, Situation::Shot}),
    [](const auto& info) { return std::string(info.param.name); });

// Two goals by the same rival, from 19.5 and 12 out. Both are Situation::Shot, and the longer one
// also raises the separate count, so that count is a part of the total and not taken from it.
TEST_F(PlayRecordTest, TheComputersShotsFromTheMarkAreCountedApart) {
  record.Struck(*rival, Strike::Shot, {1, 0.5f, -30.5f}, {0, 5, -30}, 0.3f);  // 19.5 out
  record.Scored(false);
  // No frames pass between the two, so the first goal has to close its shot at once for two shot
  // events to come out.
  record.Struck(*rival, Strike::Shot, {0, 0.5f, -38}, {0, 5, -30}, 0.3f);  // 12 out
  record.Scored(false);
  EXPECT_EQ(record.side(PlayRecord::kRivals).shot_goals_from_the_mark, 1);
  EXPECT_EQ(record.side(PlayRecord::kRivals).by_situation[static_cast<int>(Situation::Shot)], 2);
  const auto goals_shots = Events("shot");
  ASSERT_EQ(goals_shots.size(), 2u);
  EXPECT_EQ(goals_shots[0]["side"], "visiting");
}

}  // namespace

}  // namespace game
