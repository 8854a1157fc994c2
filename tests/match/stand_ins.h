#pragma once
// Players and keepers as the match layer sees them, for its own tests: plain fields behind
// the MatchPlayer and MatchKeeper interfaces, and no behaviour of their own, so a test sees
// only what the referee, the ball and the volumes do to them.

#include <string>

#include "match/match_player.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/messages.h"

namespace game {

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

// The message panel's stand-in: each line told to the player goes to the event log as the
// panel's own "message" event, so a test reads the lines where a match run shows them.
class MessageLog final : public kick::MessageBoard {
 public:
  explicit MessageLog(kick::Engine& engine) : engine_(engine) {
    kick::Messages::of(engine).set_board(*this);
  }
  ~MessageLog() override { kick::Messages::of(engine_).clear_board(*this); }
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  void show_line(const std::string& text, float, float) override {
    engine_.events().emit("message", {{"text", text}});
  }
  void take_down() override {}
  bool saying() const override { return false; }

 private:
  kick::Engine& engine_;
};

}  // namespace game
