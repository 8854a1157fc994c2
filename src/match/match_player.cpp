/*
 * Turns the states of players and keepers into readable names, using each state's number as the
 * index into a table of strings.
 */
#include "match/match_player.h"

#include "platform/core/enum_names.h"

namespace game {

namespace {

// The order must match Player_State value for value: CONTROLLING is 4 and so is its place here.
constexpr const char* kPlayerStates[] = {
    "PREPARE_TO_KICK_OFF", "KICK_OFFER", "RESTING",        "GO_ORIGIN",
    "CONTROLLING",         "PASSING",    "SHOOTING",       "MOVE_AUTOMATIC",
    "ONE_STEP_BACK",       "STOLE_BALL", "OPONENT_ATTACK", "PICK_BALL",
    "CHANGE_DIRECTION",    "THROW_IN",   "CORNER_KICK",    "TACKLE",
};

constexpr const char* kKeeperStates[] = {
    "RESTING",   "GO_ORIGIN", "STOLE_BALL", "GET_BALL_DOWN",  "UP_WITH_BALL",    "PASS_HAND",
    "GOAL_KICK", "JUMP_LEFT", "JUMP_RIGHT", "JUMP_LEFT_DOWN", "JUMP_RIGHT_DOWN",
};

}  // namespace

const char* MatchPlayer::to_string(Player_State state) {
  return kick::enum_name(kPlayerStates, state);
}

const char* MatchKeeper::to_string(GoalKeeper_State state) {
  return kick::enum_name(kKeeperStates, state);
}

}  // namespace game
