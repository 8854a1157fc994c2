#pragma once
// Players and keepers as the match layer sees them, for its own tests: plain fields behind
// the MatchPlayer and MatchKeeper interfaces, and no behaviour of their own, so a test sees
// only what the referee, the ball and the volumes do to them.

#include "match/match_player.h"
#include "platform/core/object.h"

class StandInPlayer : public MatchPlayer {
 public:
  Player_State current_state() const override { return state; }
  void set_state(Player_State next) override { state = next; }
  TypePlayer role() const override { return type; }
  bool selectable() const override { return !temporallyUnselectable; }
  void hold_unselectable(float seconds) override {
    temporallyUnselectable = true;
    timeToBeSelectable = seconds;
  }
  kick::Vec3 reset_position() const override { return resetPosition; }
  kick::GameObject* hand() const override { return hand_bone.get(); }
  kick::Vec3 step_this_frame() const override { return actualVelocityPlayer; }

  Player_State state = PREPARE_TO_KICK_OFF;
  TypePlayer type = MIDDLER;
  bool temporallyUnselectable = true;
  float timeToBeSelectable = 1.0f;
  kick::Vec3 resetPosition{0};
  kick::Ref<kick::GameObject> hand_bone;
  kick::Vec3 actualVelocityPlayer{0};
};

class StandInKeeper : public MatchKeeper {
 public:
  GoalKeeper_State current_state() const override { return state; }
  void set_state(GoalKeeper_State next) override { state = next; }

  GoalKeeper_State state = RESTING;
};
