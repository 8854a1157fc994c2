#pragma once
// The match's account of its own play: how the ball was last put in motion (a shot, a pass,
// a restart, a player on it) and what reached it since. It tells each goal by the way it
// came and each shot by how it ended, writes both to the event log ("shot", "save") and
// keeps the counts the simulator reports. It only watches; nothing in the match reads it.

#include <array>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/bounds.h"

namespace kick {
class Engine;
class GameObject;
}  // namespace kick

namespace game {

class PlayRecord {
 public:
  // How the ball was last sent on its way.
  enum class Strike : int {
    None,
    Touch,  // an outfield player took it or it came off one
    Shot,
    Pass,       // to a chosen team-mate
    BlindPass,  // a pass with nobody ahead: straight along the facing
    ThrowIn,
    Corner,
    GoalKick,
    KeeperThrow,
  };
  // How a goal came, from the side that scored.
  enum class Situation : int {
    Shot,
    Rebound,    // struck again within moments of the keeper stopping the side's attempt
    Pass,       // from a team-mate's pass: put in by the man it found, or going in itself
    BlindPass,  // a pass with nobody ahead went in
    Dribble,    // off the scorer's own run or a touch
    SetPiece,   // from a throw-in, corner or goal kick, straight in or by the man it found
    Throw,      // from the keeper's throw
    OwnGoal,
    Count,
  };
  static const char* to_string(Situation s);

  static constexpr int kUsers = 0;
  static constexpr int kRivals = 1;
  // Computer shots from here out were the rule's first chance, the mark it shoots from.
  static constexpr float kMarkFrom = 19.0f;
  static constexpr float kMarkTo = 21.0f;
  // A touch by the other side this soon after a strike only deflects it.
  static constexpr double kDeflectionWithin = 0.5;

  struct SideTally {
    int shots = 0;
    int on_target = 0;  // scored or saved
    int saved = 0;
    int goals = 0;
    std::array<int, static_cast<int>(Situation::Count)> by_situation{};
    int shot_goals_from_the_mark = 0;  // shot goals struck from kMarkFrom..kMarkTo
  };

  // The inside of a goal, the middle of its line and whose goal it is.
  void AddGoal(const kick::Bounds& inside, kick::Vec3 line_centre, bool users_goal);
  void Bind(kick::Engine& engine, float ball_radius) {
    engine_ = &engine;
    ball_radius_ = ball_radius;
  }

  // Reports, as they happen.
  void Struck(kick::GameObject& by, Strike kind, kick::Vec3 from, kick::Vec3 velocity, float drag);
  void Touched(kick::GameObject& by);  // an outfield player or a catching keeper
  void KeeperReached(kick::GameObject& keeper, bool gathered);
  void WentOut(kick::Vec3 at);  // over a touch line or a goal line
  Situation Scored(bool users_scored);
  void Tick();  // once a frame: a parry that stayed out becomes a save

  const SideTally& side(int s) const { return sides_[s]; }
  // Who last struck or touched the ball (its object may be gone).
  const std::string& striker_name() const { return strike_.name; }
  kick::GameObject* striker() const { return strike_.by.get(); }

 private:
  struct StrikeInfo {
    Strike kind = Strike::None;
    kick::Ref<kick::GameObject> by;
    std::string name;
    int side = -1;
    double at = 0;
    Strike fedBy = Strike::None;  // the team-mate's strike the player had the ball from
  };
  // A touch this soon after a team-mate's pass or restart receives it.
  static constexpr double kReceivedWithin = 4.0;
  struct LiveShot {
    bool live = false;
    int side = -1;
    std::string shooter;
    float distance = 0;
    bool on_target = false;
    bool parried = false;  // the keeper reached it; a save once it stays out
    double parried_at = 0;
    std::string keeper;
    bool gathered = false;
  };

  double Now() const;
  static Situation FedBy(Strike kind);  // what a goal from a team-mate's strike of this kind is
  struct Goal {
    kick::Bounds inside;
    kick::Vec3 line_centre{0};
    bool users_goal = false;
  };
  const Goal* GoalOf(int attacking_side) const;
  bool HeadsIn(const kick::Bounds& goal, kick::Vec3 from, kick::Vec3 velocity, float drag) const;
  void Resolve(const char* outcome);
  void ConfirmSave();

  kick::Engine* engine_ = nullptr;
  float ball_radius_ = 0.22f;
  std::vector<Goal> goals_;
  StrikeInfo strike_;
  float strike_distance_ = 0;  // of the last shot, from the goal it was aimed at
  LiveShot shot_;
  std::array<double, 2> stopped_at_{-1e9, -1e9};  // when each side's attempt was last stopped
  std::array<SideTally, 2> sides_;
};

}  // namespace game
