#pragma once
// What the match has come to, for the screens over it: the goals in order, each with the
// side, the scorer and the minute of the clock it came in. It reads the referee's score,
// which the goal volumes count, once a frame.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
}

namespace game {

class InGameState_Script;

// A player's name as the shirts show it; "" for someone with none (a keeper).
using NameOf = std::function<std::string(const kick::GameObject&)>;

// The man the last goal's event names (the last to strike or touch the ball), or the side
// he plays for when he has no name; an own goal says so.
std::string LastGoalScorer(const InGameState_Script& referee, const NameOf& nameOf);

class MatchReport : public kick::Behaviour {
 public:
  struct Goal {
    bool local = true;   // the user's side scored it
    std::string scorer;  // as LastGoalScorer names him
    int minute = 1;      // of the match clock, counted from 1
  };

  static kick::Ref<MatchReport> instance;

  void awake() override;
  void frame_step() override;

  const std::vector<Goal>& goals() const { return goals_; }
  // One side's goals as lines of "NAME 3'".
  std::string GoalLines(bool local) const;

  kick::Ref<InGameState_Script> referee;  // whose score is followed
  NameOf nameOf;

 private:
  std::vector<Goal> goals_;
  int local_ = 0, visiting_ = 0;  // the score last seen
};

}  // namespace game
