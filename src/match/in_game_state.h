#pragma once
// The referee of a match: owns the phase, the score, the halves and the end of
// the match, and runs every restart (kick-off, throw-in, corner, goal kick) by
// placing players and ball and setting their states. Sits on the main camera.

#include <functional>
#include <vector>

#include "match/match_player.h"
#include "match/play_record.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
struct Material;
}  // namespace kick

namespace game {

class Sphere;
class ScorerTimeHUD;

enum InGameState : int {
  PLAYING = 0,
  PREPARE_TO_KICK_OFF = 1,
  KICK_OFF = 2,
  GOAL = 3,
  THROW_IN = 4,
  THROW_IN_CHASING = 5,
  THROW_IN_DOING = 6,
  THROW_IN_DONE = 7,
  CORNER = 8,
  CORNER_CHASING = 9,
  CORNER_DOING = 10,
  CORNER_DOING_2 = 11,
  CORNER_DONE = 12,
  GOAL_KICK = 13,
  GOAL_KICK_RUNNING = 14,
  GOAL_KICK_KICKING = 15,
};
const char* to_string(InGameState state);  // "PLAYING", …; "?" outside 0..15

class InGameState_Script : public kick::Behaviour {
 public:
  using ObjectRef = kick::Ref<kick::GameObject>;

  static constexpr float kThrowInForward = 4000.0f;
  static constexpr float kThrowInLift = 1300.0f;
  static constexpr float kCornerForward = 7000.0f;
  static constexpr float kCornerLift = 3300.0f;
  static constexpr float kGoalKickMin = 5000.0f;
  static constexpr float kGoalKickMax = 12000.0f;
  static constexpr float kGoalKickLift = 3000.0f;

  static kick::Ref<InGameState_Script> instance;

  void awake() override;
  void start() override;
  void frame_step() override;

  void LoadTeams();
  ObjectRef SearchPlayerNearBall(const std::vector<ObjectRef>& arrayPlayers);
  void PutPlayersInCornerArea(const std::vector<ObjectRef>& arrayPlayers, int type);
  void LoadLevelClear();

  // Every write of `state` goes through here so the event log sees each change.
  void set_state(InGameState next);
  // Which side `whoLastTouched` counts for (a keeper's touch counts for its team).
  bool last_touch_was_users() const;
  // Game seconds until the goal pause hands over to the kick-off: the hold-off still to run
  // and the pause after it. 0 outside the goal state.
  float GoalPauseLeft() const;

  // The rules the pitch's volumes and the players report to. The referee keeps its own
  // fields; the reporters only say what they saw.
  struct GoalLineCrossing {
    kick::GameObject* line = nullptr;        // the goal-line volume the ball went through
    kick::GameObject* cornerSpot = nullptr;  // the corner spot nearer the ball
    kick::GameObject* area = nullptr;        // the corner zone at that end
    kick::GameObject* goalKickSpot = nullptr;
    kick::GameObject* keeper = nullptr;  // the keeper defending that end
  };
  void BallOutOverTouchLine();                        // in open play: a throw-in after the hold-off
  void BallOverGoalLine(const GoalLineCrossing& at);  // in open play: a corner or goal kick
  void GoalScoredAgainst(kick::GameObject* keeper);   // the ball is in this keeper's goal
  void SendPlayerBack(kick::GameObject& body);        // a player strayed off the pitch in open play
  void KickOffTaken();                                // the taker played the ball
  void BallTouchedBy(kick::GameObject& toucher);      // a player or keeper touched the ball
  // The taker the referee itself put on the line for a throw-in or corner, or the ball it
  // holds there: bodies the line has no call to whistle at.
  bool PlacedForRestart(const kick::GameObject& body) const;
  // For the match's record only: how the ball was just sent on its way, and a keeper that
  // reached it (gathering it or only stopping it), whatever the keeper's state.
  void BallStruck(kick::GameObject& by, PlayRecord::Strike kind);
  void KeeperReached(kick::GameObject& keeper, bool gathered);
  const PlayRecord& play_record() const { return record_; }

  std::vector<std::function<void()>> on_time_up;  // the final whistle, before the result screen

  kick::Ref<MatchPlayer> passer;            // the user's kick-off taker
  kick::Ref<MatchPlayer> passed;            // the user's kick-off receiver
  kick::Ref<MatchPlayer> passer_oponent;    // the opponents' kick-off taker
  kick::Ref<MatchPlayer> passed_oponent;    // the opponents' kick-off receiver
  bool scoredbylocal = false;               // the user's team scored last
  bool scoredbyvisiting = true;             // the opponents scored last: the user kicks off
  InGameState state = PREPARE_TO_KICK_OFF;  // current phase
  std::vector<ObjectRef> players;           // the user's outfield players
  std::vector<ObjectRef> oponents;          // the opponents' outfield players
  ObjectRef keeper;                         // the user's goalkeeper
  ObjectRef keeper_oponent;                 // the opponents' goalkeeper
  ObjectRef lastTouched;                    // last player or keeper to touch the ball
  float timeToChangeState = 0;              // hold-off before the state's handler runs
  kick::Vec3 positionSide{0};               // where the ball crossed the touch line
  kick::Ref<Sphere> sphere;                 // the ball
  ObjectRef center;                         // the centre spot
  kick::Vec3 target_throw_in{0};            // aim point of a throw-in or corner taker
  ObjectRef whoLastTouched;                 // lastTouched when the set piece was awarded
  ObjectRef candidateToThrowIn;             // the taker of the current set piece
  float timeToSaqueOponent = 3.0f;          // countdown of a computer set piece
  ObjectRef cornerSource;                   // corner spot of the current corner
  ObjectRef areaCorner;                     // zone players are scattered into at a corner
  ObjectRef goal_kick;                      // goal-kick spot and facing
  ObjectRef goalKeeper;                     // keeper taking the current goal kick
  ObjectRef cornerTrigger;                  // goal-line volume the ball last left through
  float timeToKickOff = 4.0f;               // pause counter of the goal state
  int score_local = 0;                      // goals of the user's team
  int score_visiting = 0;                   // goals of the opponents
  kick::Ref<ScorerTimeHUD> scorerTime;      // the match clock
  int bFirstHalf = 0;                       // 0 first half, 1 half-time whistled, 2 second half
  int GameMatchTime = 4;                    // match length parameter, minutes
  std::shared_ptr<kick::Material> localMaterial;  // kit of the user's team
  std::shared_ptr<kick::Material> visitMaterial;  // kit of the opponents
  // The keepers' kits, tinted at LoadTeams to clash with neither side nor each other.
  std::shared_ptr<kick::Material> localKeeperMaterial;
  std::shared_ptr<kick::Material> visitKeeperMaterial;
  // The last goal's "by" (its last to strike or touch the ball) and how it came.
  ObjectRef goalScorer;
  PlayRecord::Situation goalSituation = PlayRecord::Situation::Shot;

 private:
  void Playing();
  void PrepareToKickOff();
  void GoalPause();
  void ThrowIn();
  void ThrowInChasing();
  void ThrowInDoing();
  void ThrowInDone();
  void Corner();
  void CornerChasing();
  void CornerDoing();
  void CornerDoing2();
  void CornerDone();
  void GoalKick();
  void GoalKickRunning();
  void GoalKickKicking();

  // The nearest player of a side to the ball, optionally past the selectability flag and
  // the distance limit, never `except`.
  ObjectRef NearestToBall(const std::vector<ObjectRef>& side, bool selectable_only, bool limited,
                          const kick::GameObject* except = nullptr);
  // The taker of a throw-in or corner for a side: the nearest selectable player, or else
  // the nearest at all, so a restart never waits for a taker that cannot come.
  ObjectRef TakerFor(bool users);
  // Turns the new taker the way its side aims at first and marks a computer taker busy.
  void FaceTaker(kick::GameObject& taker, bool users);
  // Puts the players a restart left standing back into open play.
  void ReleaseWaitingPlayers();
  // Gives the ball back to play when a restart has no one to take it.
  void AbandonSetPiece(const char* why);
  void ReleaseBall(kick::GameObject& taker, PlayRecord::Strike kind, kick::Vec3 force);
  bool BallHeld() const;  // the ball's body is kinematic
  void HoldBall(kick::Vec3 at);

  PlayRecord record_;                    // shots, saves and how the goals came
  kick::Ref<MatchPlayer> kickOffTaker_;  // the taker the last kick-off placed
  bool halfKickedOffByUsers_ = true;     // who kicked off the half running now
  bool halfKickOffPending_ = true;       // the next kick-off set up starts a half
};

}  // namespace game
