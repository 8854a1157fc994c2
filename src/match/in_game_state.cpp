/*
 * Runs the match as a state machine: frame_step waits out a hold-off timer, then calls the handler
 * of the current state, and handlers move the match on through set_state. Calls from outside
 * report touches, goals and a ball over a line; they store what the restart needs and start the
 * hold-off. A restart then picks a taker, holds the ball by making its body kinematic, plays the
 * taker's clips and frees the ball part-way through the kick or throw. Each restart ends in
 * PLAYING, which also puts waiting players back in motion. The play record is told of touches,
 * strikes and goals along the way.
 */
#include "match/in_game_state.h"

#include <algorithm>
#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "audio/audio_manager.h"
#include "match/hud.h"
#include "match/kits.h"
#include "match/pitch_triggers.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/enum_names.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"
#include "platform/ui/messages.h"
#include "progress/constants.h"
#include "progress/player_prefs_manager.h"
#include "progress/run_state.h"

namespace game {

kick::Ref<InGameState_Script> InGameState_Script::instance;
// A run's reset drops the reference to the old match's referee; the next one sets it again in
// awake.
const RunState::Reset kForgetReferee([] { InGameState_Script::instance.reset(); });

namespace {

using ObjectRef = InGameState_Script::ObjectRef;

// Measured in the ball's own space, as NearestToBall does, not in world space.
constexpr float kSearchLimit = 1000.0f;
// Seconds loaded into timeToKickOff once a goal pause has ended, ready for the next goal.
constexpr float kKickOffPause = 4.0f;
// Seconds the rivals wait before a throw-in or corner; reloaded each time the wait runs out.
constexpr float kSaqueWait = 3.0f;
constexpr float kLevelClearDelay = 3.0f;
// Degrees the taker is turned per unit of fHorizontal when he is placed: 0.5 turns him by 5.
constexpr float kAimTurnDegrees = 10.0f;
constexpr float kAimSlide = 10.0f;    // stick units per unit of aim shift
constexpr float kThrowPose = 0.1f;    // seconds into "saque_banda" the thrower holds
constexpr float kRelease = 0.5f;      // the point of a clip where the ball leaves
constexpr float kHoldOff = 2.0f;      // a boundary event is acted on after this
constexpr float kSentBackFor = 0.5f;  // a player sent back cannot be picked this long

// Looked up by state, so the order here has to follow the enum's.
constexpr const char* kStateNames[] = {
    "PLAYING",     "PREPARE_TO_KICK_OFF", "KICK_OFF",          "GOAL",
    "THROW_IN",    "THROW_IN_CHASING",    "THROW_IN_DOING",    "THROW_IN_DONE",
    "CORNER",      "CORNER_CHASING",      "CORNER_DOING",      "CORNER_DOING_2",
    "CORNER_DONE", "GOAL_KICK",           "GOAL_KICK_RUNNING", "GOAL_KICK_KICKING",
};

// When both teams would wear the same kit the opponents change into the first of
// these that differs; every one of them has a kit texture.
constexpr std::array<const char*, 6> kAlternateKits = {"Red",   "Blue",  "Yellow",
                                                       "White", "Green", "Black"};

// Null for an empty reference as well as for an object that is no MatchPlayer, so callers need one
// check only.
MatchPlayer* PlayerOf(const ObjectRef& object) {
  kick::GameObject* o = object.get();
  return o ? o->get_component<MatchPlayer>() : nullptr;
}

kick::Animation* AnimOf(kick::GameObject* object) {
  return object ? object->get_component<kick::Animation>() : nullptr;
}

void Play(kick::GameObject* object, const char* clip) {
  if (auto* anim = AnimOf(object)) anim->play(clip);
}

// An object without an animation counts as not playing. The restart states take that as a finished
// clip, so a missing one cannot hold up the match.
bool IsPlaying(kick::GameObject* object, const char* clip) {
  auto* anim = AnimOf(object);
  return anim && anim->is_playing(clip);
}

// Gives 0 when there is no animation, which never reaches kRelease; the states that free the ball
// therefore test for a stopped clip too.
float Progress(kick::GameObject* object, const char* clip) {
  auto* anim = AnimOf(object);
  return anim ? anim->normalized_time(clip) : 0.0f;
}

// Players turn about the vertical only: the target is taken at their own height.
void LookFlat(kick::Transform& t, kick::Vec3 target) {
  t.look_at({target.x, t.position().y, target.z});
}

// The height in `spot` is ignored and the object keeps its own, so callers may pass 0 for it.
void MoveFlat(kick::Transform& t, kick::Vec3 spot) {
  t.set_position({spot.x, t.position().y, spot.z});
}

void Whistle() {
  if (auto* audio = AudioManager::Instance.get()) audio->playSFX("Whistle");
}

void Message(kick::Engine& engine, const std::string& text) {
  kick::Messages::of(engine).show(text, 1.0f, 1.0f);
}

// The states in which a keeper has the ball in his hands.
bool Holds(MatchKeeper::GoalKeeper_State s) {
  return s == MatchKeeper::GET_BALL_DOWN || s == MatchKeeper::UP_WITH_BALL ||
         s == MatchKeeper::PASS_HAND;
}

// Does nothing for an empty reference or an object without a MatchKeeper.
void SetKeeperState(const ObjectRef& keeper, MatchKeeper::GoalKeeper_State next) {
  if (auto* k = keeper ? keeper->get_component<MatchKeeper>() : nullptr) k->set_state(next);
}

// Builds the path from the colour, "Red" giving "Textures/player_Red_texture"; callers must be
// ready for a null result.
std::shared_ptr<kick::Texture> KitTexture(kick::Engine& engine, const std::string& colour) {
  return engine.resources().load<kick::Texture>("Textures/player_" + colour + "_texture");
}

}  // namespace

const char* to_string(InGameState state) {
  return kick::enum_name(kStateNames, state);
}

void InGameState_Script::awake() {
  instance = this;
}

// Gathers both rosters and the keepers by tag, describes the ball and the goals to the record,
// then sets up the first kick-off. The rosters have to be filled before any state handler runs,
// since nearly all of them walk through both sides.
void InGameState_Script::start() {
  const std::string local = PlayerPrefsManager::GetString(PlayerPrefsManager::kLocalKitKey, "");
  const std::string visit = PlayerPrefsManager::GetString(PlayerPrefsManager::kVisitKitKey, "");
  kick::log_debug("my team = " + local + "  oponent" + visit);

  players = match_tags::Roster(engine(), match_tags::kUserTeam);
  oponents = match_tags::Roster(engine(), match_tags::kRivalTeam);
  keeper = engine().find_with_tag(match_tags::kUserKeeper);
  keeper_oponent = engine().find_with_tag(match_tags::kRivalKeeper);

  if (!sphere) kick::log_line("InGameState_Script: no ball set");
  if (!center) kick::log_line("InGameState_Script: no centre spot set");
  if (!scorerTime) kick::log_line("InGameState_Script: no match clock set");

  const auto* ball_shape =
      sphere ? sphere->game_object().get_component<kick::SphereCollider>() : nullptr;
  // Without a sphere collider on the ball the record works with a radius of 0.22.
  record_.Bind(engine(), ball_shape ? ball_shape->radius() : 0.22f);
  for (Goal_Script* goal : engine().find_objects_of_type<Goal_Script>()) {
    const auto* inside = goal->game_object().get_component<kick::BoxCollider>();
    const kick::GameObject* keeper_of_goal = goal->goalKeeper.get();
    // A goal counts as the user's when the keeper assigned to it has the user's tag; a goal with
    // no box or no keeper is left out of the record.
    if (inside && keeper_of_goal)
      record_.AddGoal(inside->bounds(), goal->transform().position(),
                      keeper_of_goal->compare_tag(match_tags::kUserKeeper));
  }

  set_state(PREPARE_TO_KICK_OFF);
  bFirstHalf = 0;
  // Marks the next placed kick-off as the one that opens a half, so PrepareToKickOff notes which
  // side took it.
  halfKickOffPending_ = true;
  LoadTeams();
}

void InGameState_Script::LoadTeams() {
  const std::string local = PlayerPrefsManager::GetString(PlayerPrefsManager::kLocalKitKey, "");
  std::string visit = PlayerPrefsManager::GetString(PlayerPrefsManager::kVisitKitKey, "");
  // Two sides in one kit cannot be told apart: the visitors change, for this match only.
  if (!visit.empty() && visit == local) {
    // Takes the first colour that differs: with both sides in "Red", Red is passed over and the
    // visitors get Blue.
    for (const char* alternate : kAlternateKits)
      if (local != alternate) {
        visit = alternate;
        break;
      }
  }
  // A colour with no texture leaves the material as the scene made it.
  if (auto texture = KitTexture(engine(), local); texture && localMaterial)
    localMaterial->main_texture = texture;
  if (auto texture = KitTexture(engine(), visit); texture && visitMaterial)
    visitMaterial->main_texture = texture;
  // Chosen after any change of the visitors' kit, so the keepers' tints go with the colours really
  // worn.
  const kits::KeeperPair keepers = kits::ChooseKeepers(local, visit);
  if (localKeeperMaterial) localKeeperMaterial->color = keepers.local.tint;
  if (visitKeeperMaterial) visitKeeperMaterial->color = keepers.visit.tint;
}

// Setting the current state again does nothing, so no event is sent twice. The event goes out
// before the change because it needs the old state for "from". Entering PLAYING by any route
// releases the waiting players.
void InGameState_Script::set_state(InGameState next) {
  if (next == state) return;
  engine().events().emit("state", {{"from", to_string(state)}, {"to", to_string(next)}});
  state = next;
  if (next == PLAYING) ReleaseWaitingPlayers();
}

void InGameState_Script::ReleaseWaitingPlayers() {
  // Nothing but a restart moves a player out of these, and the computer's players are
  // moved on by the ball's pressure alone: the user's side would stand for the rest of
  // the half. Play restarting is their cue as well.
  for (auto* side : {&players, &oponents})
    for (const ObjectRef& ref : *side)
      if (MatchPlayer* p = PlayerOf(ref)) {
        // Only these four states are ended. A player sent to GO_ORIGIN by a goal kick keeps
        // running back when play restarts.
        const MatchPlayer::Player_State s = p->current_state();
        if (s == MatchPlayer::PREPARE_TO_KICK_OFF || s == MatchPlayer::RESTING ||
            s == MatchPlayer::THROW_IN || s == MatchPlayer::CORNER_KICK)
          p->set_state(MatchPlayer::MOVE_AUTOMATIC);
      }
}

// Judges by whoLastTouched, the copy made as a restart begins, and not by lastTouched. A toucher
// that belongs to neither side is treated like no toucher at all. The restart goes to the side for
// which this is false.
bool InGameState_Script::last_touch_was_users() const {
  if (kick::GameObject* toucher = whoLastTouched.get()) {
    if (match_tags::IsUsersSide(*toucher)) return true;
    if (match_tags::IsRivalsSide(*toucher)) return false;
  }
  // Nobody has touched the ball since the kick-off, so the side that kicked off put it out.
  return halfKickedOffByUsers_;
}

// Adds both timers because they run one after the other: 2 s of hold-off and 4 s to the kick-off
// make 6. Each is cut off at 0, as the hold-off timer goes on falling below it during the pause.
float InGameState_Script::GoalPauseLeft() const {
  if (state != GOAL) return 0;
  return std::max(timeToChangeState, 0.0f) + std::max(timeToKickOff, 0.0f);
}

void InGameState_Script::frame_step() {
  record_.Tick();
  // Each event that stops play sets this timer anew. Until it drops below 0 no handler runs,
  // though the record still ticks; after that it stays negative and the handler runs every frame.
  timeToChangeState -= engine().time().delta();
  if (timeToChangeState >= 0) return;
  switch (state) {
    case PLAYING:
      Playing();
      break;
    case PREPARE_TO_KICK_OFF:
      PrepareToKickOff();
      break;
    case KICK_OFF:
      break;
    case GOAL:
      GoalPause();
      break;
    case THROW_IN:
      ThrowIn();
      break;
    case THROW_IN_CHASING:
      ThrowInChasing();
      break;
    case THROW_IN_DOING:
      ThrowInDoing();
      break;
    case THROW_IN_DONE:
      ThrowInDone();
      break;
    case CORNER:
      Corner();
      break;
    case CORNER_CHASING:
      CornerChasing();
      break;
    case CORNER_DOING:
      CornerDoing();
      break;
    case CORNER_DOING_2:
      CornerDoing2();
      break;
    case CORNER_DONE:
      CornerDone();
      break;
    case GOAL_KICK:
      GoalKick();
      break;
    case GOAL_KICK_RUNNING:
      GoalKickRunning();
      break;
    case GOAL_KICK_KICKING:
      GoalKickKicking();
      break;
  }
}

// Splits the match by the clock's whole minutes, with bFirstHalf going from 0 to 1 to 2 so that
// each step happens once. With GameMatchTime 4, half time is called at minute 2, the second half
// starts at minute 3 and time is up at minute 5.
void InGameState_Script::Playing() {
  if (!scorerTime) return;
  const int half = GameMatchTime / 2;
  const int minutes = scorerTime->minutes;

  if (minutes >= half && bFirstHalf == 0) {
    bFirstHalf = 1;
    Whistle();
    Message(engine(), "Half Time !");
  }

  if (minutes > half && bFirstHalf == 1) {
    Message(engine(), "Second Half Started !");
    if (sphere && center) sphere->transform().set_position(center->transform().position());
    for (auto* side : {&players, &oponents})
      for (const ObjectRef& ref : *side) {
        MatchPlayer* p = PlayerOf(ref);
        if (!p) continue;
        // Players go to their reset positions at once instead of walking there, and play "rest"
        // until the kick-off.
        ref->transform().set_position(p->reset_position());
        Play(ref.get(), "rest");
      }
    bFirstHalf = 2;
    // No goal is counted here: the flag makes PrepareToKickOff treat the half like a restart after
    // a local goal, so the rivals kick off.
    scoredbylocal = true;
    scoredbyvisiting = false;
    halfKickOffPending_ = true;
    set_state(PREPARE_TO_KICK_OFF);
  }

  // The game-over flag keeps this from running again in the frames before the menu opens, as the
  // state is still PLAYING.
  if (minutes > GameMatchTime && bFirstHalf == 2 && !Constants::isGameOver) {
    Constants::isGameOver = true;
    Whistle();
    Message(engine(), "Time Up !");
    for (const auto& listener : on_time_up) listener();
    invoke(kLevelClearDelay, [this] { LoadLevelClear(); });
  }
}

// Runs each frame until the kick-off is taken. The first frame finds one of the scored flags set
// and places the taker and receiver; the later ones keep the ball on the spot, turn everyone to it
// and watch for a player who takes it away.
void InGameState_Script::PrepareToKickOff() {
  if (!sphere || !center) return;
  kick::Transform& ball = sphere->transform();
  ball.set_position(center->transform().position());
  const kick::Vec3 spot = ball.position();
  for (auto* side : {&players, &oponents})
    for (const ObjectRef& ref : *side)
      if (ref) LookFlat(ref->transform(), spot);

  // Puts the taker beside the spot, facing it, and the receiver 5 ahead of him. With an offset of
  // 1 along z the receiver stands at -4, beyond the ball. The taker then owns the ball, which is
  // what later frames compare the holder with.
  auto place = [&](MatchPlayer* taker, MatchPlayer* receiver, kick::Vec3 offset) {
    if (!taker) return;
    kick::Transform& t = taker->transform();
    t.set_position(spot + offset);
    LookFlat(t, spot);
    if (receiver) receiver->transform().set_position(t.position() + 5.0f * t.forward());
    taker->set_state(MatchPlayer::KICK_OFFER);
    sphere->set_owner(&taker->game_object());
    kickOffTaker_ = taker;
  };
  const bool placing = scoredbyvisiting || scoredbylocal;
  if (placing) {
    // The kick-off puts a free ball in play, even if a goal came while a restart held it.
    if (kick::RigidBody* body = sphere->body(); body && body->is_kinematic())
      body->set_is_kinematic(false);
    // A keeper still holding the ball from the first half would take it back to his hands.
    for (const ObjectRef* k : {&keeper, &keeper_oponent}) {
      auto* gk = k->get() ? (*k)->get_component<MatchKeeper>() : nullptr;
      if (gk && Holds(gk->current_state())) gk->set_state(MatchKeeper::GO_ORIGIN);
    }
  } else if (MatchPlayer* taker = kickOffTaker_.get()) {
    // Someone took the ball off the taker before the kick (the other side still chasing
    // it from the first half): the kick-off is over and play goes on.
    kick::GameObject* holder = sphere->owner.get();
    if (holder && holder != &taker->game_object()) {
      if (taker->current_state() == MatchPlayer::KICK_OFFER)
        taker->set_state(MatchPlayer::MOVE_AUTOMATIC);
      kick::logf("InGameState_Script: {} took the ball before the kick-off", holder->name());
      KickOffTaken();
      return;
    }
  }
  // The side that let in the goal kicks off: the user's passer after a visitors' goal, the rivals'
  // after a local one.
  if (scoredbyvisiting) place(passer.get(), passed.get(), {0, 0, 1});
  if (scoredbylocal) place(passer_oponent.get(), passed_oponent.get(), {0, 0, -1});
  // Only a half's opening kick-off is noted; those after goals leave the value alone. It must be
  // read before the flags are cleared below.
  if (placing && halfKickOffPending_) {
    halfKickedOffByUsers_ = scoredbyvisiting;
    halfKickOffPending_ = false;
  }
  // With both flags down the following frames place nobody, or the taker would be put back every
  // frame.
  scoredbylocal = false;
  scoredbyvisiting = false;
}

// Repeats the standstill every frame, so players and keepers stay put even if something else
// changes their state. THROW_IN serves as a waiting state here, one that ReleaseWaitingPlayers
// ends when play restarts.
void InGameState_Script::GoalPause() {
  for (auto* side : {&players, &oponents})
    for (const ObjectRef& ref : *side)
      if (MatchPlayer* p = PlayerOf(ref)) {
        p->set_state(MatchPlayer::THROW_IN);
        Play(ref.get(), "rest");
      }
  SetKeeperState(keeper_oponent, MatchKeeper::RESTING);
  SetKeeperState(keeper, MatchKeeper::RESTING);

  // Starts to fall only after frame_step's hold-off, so the two waits add up.
  timeToKickOff -= engine().time().delta();
  if (timeToKickOff < 0) {
    timeToKickOff = kKickOffPause;
    set_state(PREPARE_TO_KICK_OFF);
  }
}

// Stops game time before opening the menu, so the match does not play on behind it.
void InGameState_Script::LoadLevelClear() {
  engine().time().set_time_scale(0);
  engine().templates().instantiate("Menu/LevelClearMenu");
}

InGameState_Script::ObjectRef InGameState_Script::SearchPlayerNearBall(
    const std::vector<ObjectRef>& arrayPlayers) {
  // Only selectable players within kSearchLimit count, so the result may be empty even for a full
  // side.
  return NearestToBall(arrayPlayers, true, true);
}

// Returns the player closest to the ball, or nothing without a ball or a fitting player. `limited`
// bounds the search by kSearchLimit, `selectable_only` skips players on hold, and `except` leaves
// one out.
InGameState_Script::ObjectRef InGameState_Script::NearestToBall(const std::vector<ObjectRef>& side,
                                                                bool selectable_only, bool limited,
                                                                const kick::GameObject* except) {
  if (!sphere) return nullptr;
  const kick::Transform& ball = sphere->transform();
  ObjectRef best;
  float nearest = limited ? kSearchLimit : std::numeric_limits<float>::infinity();
  for (const ObjectRef& ref : side) {
    MatchPlayer* p = PlayerOf(ref);
    if (!p || ref.get() == except) continue;
    if (selectable_only && !p->selectable()) continue;
    const float d = glm::length(ball.inverse_transform_point(ref->transform().position()));
    // Strictly less, so of two equally near players the earlier in the list wins, and one at
    // exactly the limit is not taken.
    if (d < nearest) {
      nearest = d;
      best = ref;
    }
  }
  return best;
}

// Spreads the players of one role at random over the floor of the corner area's box, each keeping
// his height. Without an area or a box nobody moves and the corner goes on.
void InGameState_Script::PutPlayersInCornerArea(const std::vector<ObjectRef>& arrayPlayers,
                                                int type) {
  auto* box = areaCorner ? areaCorner->get_component<kick::BoxCollider>() : nullptr;
  if (!box) return;
  const kick::Bounds zone = box->bounds();
  const kick::Vec3 lo = zone.min(), hi = zone.max();
  for (const ObjectRef& ref : arrayPlayers) {
    MatchPlayer* p = PlayerOf(ref);
    if (!p || p->role() != type) continue;
    const float x = engine().random().range(lo.x, hi.x);
    const float z = engine().random().range(lo.z, hi.z);
    MoveFlat(ref->transform(), {x, 0, z});
  }
}

// Drops both the selectable test and the distance limit if the first search finds nobody. The
// result is then empty only without a ball or without players on that side.
InGameState_Script::ObjectRef InGameState_Script::TakerFor(bool users) {
  const std::vector<ObjectRef>& side = users ? players : oponents;
  if (ObjectRef taker = SearchPlayerNearBall(side)) return taker;
  return NearestToBall(side, false, false);
}

// The user's taker faces midfield and is aimed by the stick from there, while a rival is turned to
// a team-mate.
void InGameState_Script::FaceTaker(kick::GameObject& taker, bool users) {
  kick::Transform& t = taker.transform();
  if (users) {
    if (center) LookFlat(t, center->transform().position());
    return;
  }
  // The taker stands nearest the ball himself, so he is made unselectable first, or the search
  // below could return him as his own team-mate.
  if (MatchPlayer* p = taker.get_component<MatchPlayer>()) p->hold_unselectable(1.0f);
  // Its nearest free team-mate; failing that its nearest team-mate; failing that midfield.
  ObjectRef mate = SearchPlayerNearBall(oponents);
  // This search ignores who is selectable, so the taker has to be left out by name.
  if (!mate) mate = NearestToBall(oponents, false, false, &taker);
  if (mate)
    LookFlat(t, mate->transform().position());
  else if (center)
    LookFlat(t, center->transform().position());
}

// The way out when a restart cannot go on. The ball must be freed here, or it would hang in place
// as a kinematic body while the match ran; PLAYING then releases the players already told to wait.
void InGameState_Script::AbandonSetPiece(const char* why) {
  kick::logf("InGameState_Script: {}; play goes on", why);
  if (kick::RigidBody* body = sphere ? sphere->body() : nullptr) body->set_is_kinematic(false);
  set_state(PLAYING);
}

// The kinematic flag is the only mark that a restart still holds the ball. A ball without a body
// is never held.
bool InGameState_Script::BallHeld() const {
  kick::RigidBody* body = sphere ? sphere->body() : nullptr;
  return body && body->is_kinematic();
}

// Kinematic first, so that physics does not carry the ball away from where it is put.
void InGameState_Script::HoldBall(kick::Vec3 at) {
  if (!sphere) return;
  if (kick::RigidBody* body = sphere->body()) body->set_is_kinematic(true);
  sphere->transform().set_position(at);
}

void InGameState_Script::ReleaseBall(kick::GameObject& taker, PlayRecord::Strike kind,
                                     kick::Vec3 force) {
  kick::RigidBody* body = sphere ? sphere->body() : nullptr;
  if (!body) return;
  // The body has to be dynamic again before the push, as a force does not move a kinematic one. It
  // also makes BallHeld false, so the calling state frees the ball only once.
  body->set_is_kinematic(false);
  body->add_force(force);
  BallStruck(taker, kind);
}

// Sets up a throw-in for the side that did not touch the ball last: everyone rests, the chosen
// thrower goes to where the ball went out, and the ball is held at his hand.
void InGameState_Script::ThrowIn() {
  // Fixes who put the ball out. Later touches change only lastTouched, so the thrower handling the
  // ball cannot switch sides in the middle of the restart.
  whoLastTouched = lastTouched;
  for (auto* side : {&players, &oponents})
    for (const ObjectRef& ref : *side)
      if (MatchPlayer* p = PlayerOf(ref)) p->set_state(MatchPlayer::RESTING);
  if (sphere) sphere->set_owner(nullptr);

  const bool users = !last_touch_was_users();
  candidateToThrowIn = TakerFor(users);
  kick::GameObject* thrower = candidateToThrowIn.get();
  MatchPlayer* p = PlayerOf(candidateToThrowIn);
  // No taker is ever found without a ball, so past this line `sphere` is known to be set.
  if (!thrower || !p) return AbandonSetPiece("nobody to take the throw-in");

  kick::Transform& t = thrower->transform();
  MoveFlat(t, positionSide);
  FaceTaker(*thrower, users);
  t.rotate({0, sphere->fHorizontal * kAimTurnDegrees, 0});
  p->set_state(MatchPlayer::THROW_IN);
  // A player without a hand object holds the ball at his own position.
  HoldBall(p->hand() ? p->hand()->transform().position() : t.position());
  // The aim is a point one unit ahead; ThrowInChasing slides it and turns the thrower after it.
  target_throw_in = t.position() + t.forward();
  if (auto* anim = AnimOf(thrower)) {
    anim->play("saque_banda");
    if (auto* clip = anim->state("saque_banda")) {
      // Stops the clip at 0.1 s as a still pose until ThrowInDoing sets its speed back to 1.
      clip->set_time(kThrowPose);
      clip->set_speed(0);
    }
  }
  set_state(THROW_IN_CHASING);
}

// Waits for the throw, putting the thrower back on his spot each frame. He is turned before the
// ball is put to his hand, because the hand moves with him.
void InGameState_Script::ThrowInChasing() {
  kick::GameObject* thrower = candidateToThrowIn.get();
  MatchPlayer* p = PlayerOf(candidateToThrowIn);
  if (!thrower || !p) return AbandonSetPiece("the thrower is gone");

  kick::Transform& t = thrower->transform();
  MoveFlat(t, positionSide);
  LookFlat(t, target_throw_in);
  p->set_state(MatchPlayer::THROW_IN);
  HoldBall(p->hand() ? p->hand()->transform().position() : t.position());

  if (!last_touch_was_users()) {
    // Slides the aim along z, the way the touch line runs. A stick value of 1 shifts it by 0.1 a
    // frame.
    target_throw_in += kick::Vec3{0, 0, sphere->fHorizontal / kAimSlide};
    if (sphere->bPassButton) {
      Play(thrower, "saque_banda");
      set_state(THROW_IN_DOING);
    }
  } else {
    // The rivals throw when this wait runs out; corners share the timer, so it is reloaded for
    // whichever comes next.
    timeToSaqueOponent -= engine().time().delta();
    if (timeToSaqueOponent < 0) {
      timeToSaqueOponent = kSaqueWait;
      if (kick::RigidBody* body = sphere->body()) body->set_is_kinematic(true);
      Play(thrower, "saque_banda");
      set_state(THROW_IN_DOING);
    }
  }
}

void InGameState_Script::ThrowInDoing() {
  kick::GameObject* thrower = candidateToThrowIn.get();
  MatchPlayer* p = PlayerOf(candidateToThrowIn);
  if (!thrower || !p) return AbandonSetPiece("the thrower is gone");

  // Lets the clip run on from the pose ThrowIn froze.
  if (auto* anim = AnimOf(thrower)) anim->set_speed("saque_banda", 1.0f);
  const float progress = Progress(thrower, "saque_banda");
  const bool playing = IsPlaying(thrower, "saque_banda");
  // Until half-way through the clip the ball follows the hand, then it is thrown along the
  // thrower's forward with some lift. Once it is free this block is skipped, so the rest of the
  // arm's swing cannot drag it back.
  if (BallHeld()) {
    // A throw cut short (the clip stopped or missing) still lets the ball go.
    if (progress >= kRelease || !playing) {
      const kick::Transform& t = thrower->transform();
      ReleaseBall(*thrower, PlayRecord::Strike::ThrowIn,
                  t.forward() * kThrowInForward + kick::Vec3{0, kThrowInLift, 0});
    } else if (kick::GameObject* hand = p->hand()) {
      sphere->transform().set_position(hand->transform().position());
    }
  }
  // The state lasts to the end of the clip, not just to the release, so the thrower finishes his
  // movement before he runs on.
  if (!playing) set_state(THROW_IN_DONE);
}

void InGameState_Script::ThrowInDone() {
  if (MatchPlayer* p = PlayerOf(candidateToThrowIn)) p->set_state(MatchPlayer::MOVE_AUTOMATIC);
  set_state(PLAYING);
}

// Decides between a corner and a goal kick, then sets up the corner with defenders and attackers
// in the area.
void InGameState_Script::Corner() {
  whoLastTouched = lastTouched;
  const bool users_touched = last_touch_was_users();
  const bool at_opponents_end = cornerTrigger && cornerTrigger->compare_tag("Corner_Oponent");
  // It is a goal kick when the attacking side put the ball out: the user's side at the opponents'
  // end (true, true) or the rivals at the user's end (false, false). Anything else is a corner.
  if (at_opponents_end == users_touched) {
    set_state(GOAL_KICK);
    return;
  }

  for (auto* side : {&players, &oponents})
    for (const ObjectRef& ref : *side)
      if (MatchPlayer* p = PlayerOf(ref)) p->set_state(MatchPlayer::RESTING);
  if (sphere) sphere->set_owner(nullptr);

  const bool users = !users_touched;
  if (users) {
    PutPlayersInCornerArea(oponents, MatchPlayer::DEFENDER);
    PutPlayersInCornerArea(players, MatchPlayer::ATTACKER);
  } else {
    PutPlayersInCornerArea(players, MatchPlayer::DEFENDER);
    PutPlayersInCornerArea(oponents, MatchPlayer::ATTACKER);
  }
  // Searched after the area is filled, so distances count from the new places and an attacker just
  // put there may be chosen.
  candidateToThrowIn = TakerFor(users);
  kick::GameObject* taker = candidateToThrowIn.get();
  MatchPlayer* p = PlayerOf(candidateToThrowIn);
  if (!taker || !p || !cornerSource) return AbandonSetPiece("nobody to take the corner");

  kick::Transform& t = taker->transform();
  const kick::Vec3 spot = cornerSource->transform().position();
  MoveFlat(t, spot);
  FaceTaker(*taker, users);
  t.rotate({0, sphere->fHorizontal * kAimTurnDegrees, 0});
  p->set_state(MatchPlayer::CORNER_KICK);
  HoldBall(spot);
  // Same kind of aim point as at a throw-in, one unit ahead of the taker.
  target_throw_in = t.position() + t.forward();
  Play(taker, "rest");
  set_state(CORNER_CHASING);
}

// Holds the taker on his aim until the user presses pass or, for the rivals, until their wait is
// over. Either way the run-up clip starts and CornerDoing takes over.
void InGameState_Script::CornerChasing() {
  kick::GameObject* taker = candidateToThrowIn.get();
  MatchPlayer* p = PlayerOf(candidateToThrowIn);
  if (!taker || !p) return AbandonSetPiece("the corner taker is gone");

  LookFlat(taker->transform(), target_throw_in);
  p->set_state(MatchPlayer::CORNER_KICK);
  if (kick::RigidBody* body = sphere->body()) body->set_is_kinematic(true);

  if (!last_touch_was_users()) {
    // The camera stands behind the taker, so its right is the taker's right as seen.
    const kick::Camera* camera = kick::Camera::main(engine());
    // Without a main camera the referee's own right is used instead.
    const kick::Vec3 right = camera ? camera->transform().right() : transform().right();
    target_throw_in += right * (sphere->fHorizontal / kAimSlide);
    if (sphere->bPassButton) {
      Play(taker, "backwards");
      set_state(CORNER_DOING);
    }
  } else {
    timeToSaqueOponent -= engine().time().delta();
    if (timeToSaqueOponent < 0) {
      timeToSaqueOponent = kSaqueWait;
      if (kick::RigidBody* body = sphere->body()) body->set_is_kinematic(true);
      Play(taker, "backwards");
      set_state(CORNER_DOING);
    }
  }
}

// The run-up: the taker moves one unit per second while "backwards" plays, and the kick follows
// when it ends. If that clip is missing the kick starts at once.
void InGameState_Script::CornerDoing() {
  kick::GameObject* taker = candidateToThrowIn.get();
  if (!taker) return AbandonSetPiece("the corner taker is gone");
  kick::Transform& t = taker->transform();
  t.translate(-t.forward() * engine().time().delta());
  if (!IsPlaying(taker, "backwards")) {
    Play(taker, "saque_esquina");
    set_state(CORNER_DOING_2);
  }
}

void InGameState_Script::CornerDoing2() {
  kick::GameObject* taker = candidateToThrowIn.get();
  if (!taker) return AbandonSetPiece("the corner taker is gone");
  const bool playing = IsPlaying(taker, "saque_esquina");
  // The ball leaves at the middle of the kick, or as soon as the clip stops early, so it cannot
  // stay held when the state ends.
  if (BallHeld() && (Progress(taker, "saque_esquina") >= kRelease || !playing)) {
    const kick::Transform& t = taker->transform();
    ReleaseBall(*taker, PlayRecord::Strike::Corner,
                t.forward() * kCornerForward + kick::Vec3{0, kCornerLift, 0});
  }
  if (!playing) set_state(CORNER_DONE);
}

void InGameState_Script::CornerDone() {
  if (MatchPlayer* p = PlayerOf(candidateToThrowIn)) p->set_state(MatchPlayer::MOVE_AUTOMATIC);
  set_state(PLAYING);
}

// Uses the spot and keeper stored by BallOverGoalLine, so the kick is taken at the end where the
// ball went out.
void InGameState_Script::GoalKick() {
  kick::GameObject* taker = goalKeeper.get();
  if (!taker || !goal_kick || !sphere)
    return AbandonSetPiece("no keeper or spot for the goal kick");

  const kick::Transform& spot = goal_kick->transform();
  HoldBall(spot.position());
  kick::Transform& t = taker->transform();
  // The rotation comes first because the position depends on it: the keeper stands one unit behind
  // the ball, as seen along the spot's forward.
  t.set_rotation(spot.rotation());
  const kick::Vec3 at = spot.position();
  t.set_position(kick::Vec3{at.x, t.position().y, at.z} - t.forward());
  SetKeeperState(goalKeeper, MatchKeeper::GOAL_KICK);
  for (auto* side : {&players, &oponents})
    for (const ObjectRef& ref : *side)
      if (MatchPlayer* p = PlayerOf(ref)) p->set_state(MatchPlayer::GO_ORIGIN);
  sphere->set_owner(nullptr);
  Play(taker, "backwards");
  set_state(GOAL_KICK_RUNNING);
}

// The keeper's run-up, worked like the corner's: one unit per second until "backwards" stops.
void InGameState_Script::GoalKickRunning() {
  kick::GameObject* taker = goalKeeper.get();
  if (!taker) return AbandonSetPiece("the goal-kick keeper is gone");
  kick::Transform& t = taker->transform();
  t.translate(-t.forward() * engine().time().delta());
  if (!IsPlaying(taker, "backwards")) {
    Play(taker, "saque_esquina");
    set_state(GOAL_KICK_KICKING);
  }
}

void InGameState_Script::GoalKickKicking() {
  kick::GameObject* taker = goalKeeper.get();
  if (!taker) return AbandonSetPiece("the goal-kick keeper is gone");
  kick::Transform& t = taker->transform();
  t.translate(t.forward() * engine().time().delta());
  const bool playing = IsPlaying(taker, "saque_esquina");
  if (BallHeld() && (Progress(taker, "saque_esquina") >= kRelease || !playing)) {
    // Drawn once per kick, since the ball is no longer held after the release below.
    const float strength = engine().random().range(kGoalKickMin, kGoalKickMax);
    ReleaseBall(*taker, PlayRecord::Strike::GoalKick,
                t.forward() * strength + kick::Vec3{0, kGoalKickLift, 0});
  }
  if (!playing) {
    // The keeper is no MatchPlayer in the rosters, so ReleaseWaitingPlayers does not reach him and
    // he has to be sent back here.
    SetKeeperState(goalKeeper, MatchKeeper::GO_ORIGIN);
    set_state(PLAYING);
  }
}

// Ends PREPARE_TO_KICK_OFF; the match clock counts only in PLAYING, so it starts to run from here.
void InGameState_Script::KickOffTaken() {
  set_state(PLAYING);
}

// Keeps the newest toucher in lastTouched, which ThrowIn and Corner copy when they begin.
void InGameState_Script::BallTouchedBy(kick::GameObject& toucher) {
  lastTouched = &toucher;
  record_.Touched(toucher);
}

// Tells whether a body stands where a restart put it: the taker throughout the restart, the ball
// only until it is released.
bool InGameState_Script::PlacedForRestart(const kick::GameObject& body) const {
  // The ranges rely on the enum keeping each restart's states in a row. THROW_IN and CORNER are
  // left out because candidateToThrowIn may still name the previous taker then.
  const bool taker_placed = (state >= THROW_IN_CHASING && state <= THROW_IN_DONE) ||
                            (state >= CORNER_CHASING && state <= CORNER_DONE);
  if (!taker_placed) return false;
  if (candidateToThrowIn.get() == &body) return true;
  return sphere && &sphere->game_object() == &body && BallHeld();
}

// Hands the record the ball's place, speed and drag at the moment of the strike; without a ball or
// a body nothing is noted.
void InGameState_Script::BallStruck(kick::GameObject& by, PlayRecord::Strike kind) {
  kick::RigidBody* body = sphere ? sphere->body() : nullptr;
  if (!sphere || !body) return;
  record_.Struck(by, kind, sphere->transform().position(), body->velocity(), body->drag());
}

void InGameState_Script::KeeperReached(kick::GameObject& keeper, bool gathered) {
  record_.KeeperReached(keeper, gathered);
}

// Sends an outfield player to his place, but only in open play and never the one who has the ball.
void InGameState_Script::SendPlayerBack(kick::GameObject& body) {
  if (!match_tags::IsOutfieldPlayer(body)) return;
  if (state != PLAYING) return;
  if (sphere && sphere->owner.get() == &body) return;
  MatchPlayer* p = body.get_component<MatchPlayer>();
  if (!p) return;
  // Kept out of the selectable players for half a second, so SearchPlayerNearBall does not choose
  // him again at once.
  p->hold_unselectable(kSentBackFor);
  p->set_state(MatchPlayer::GO_ORIGIN);
}

void InGameState_Script::BallOutOverTouchLine() {
  // A second report for the same ball finds the state changed and is dropped.
  if (state != PLAYING || !sphere) return;
  sphere->set_owner(nullptr);
  timeToChangeState = kHoldOff;
  // Stored now because the ball may roll on during the hold-off, and the throw is taken from where
  // it went out.
  positionSide = sphere->transform().position();
  record_.WentOut(positionSide);
  set_state(THROW_IN);
}

void InGameState_Script::BallOverGoalLine(const GoalLineCrossing& at) {
  if (state != PLAYING || !sphere) return;
  Whistle();
  sphere->set_owner(nullptr);
  record_.WentOut(sphere->transform().position());
  timeToChangeState = kHoldOff;
  // These describe the end where the ball crossed; Corner and GoalKick read them after the
  // hold-off, by which time `at` is no longer at hand.
  areaCorner = at.area;
  goal_kick = at.goalKickSpot;
  goalKeeper = at.keeper;
  cornerTrigger = at.line;
  cornerSource = at.cornerSpot;
  set_state(CORNER);
}

// Credits the goal to the side opposite the beaten keeper and notes who scored and how. While the
// state is already GOAL nothing more is counted, so one ball cannot score twice.
void InGameState_Script::GoalScoredAgainst(kick::GameObject* keeper_of_goal) {
  if (keeper_of_goal && state != GOAL) {
    const char* side = nullptr;
    if (keeper_of_goal->compare_tag(match_tags::kRivalKeeper)) {
      scoredbylocal = true;
      scoredbyvisiting = false;
      ++score_local;
      side = "local";
    } else if (keeper_of_goal->compare_tag(match_tags::kUserKeeper)) {
      scoredbylocal = false;
      scoredbyvisiting = true;
      ++score_visiting;
      side = "visiting";
    }
    if (side) {
      const std::string scorer = record_.striker_name();
      goalScorer = record_.striker();
      // The flag was set just above, so it tells the record which side scored; it stays set until
      // PrepareToKickOff uses it to choose the side that kicks off.
      const PlayRecord::Situation how = record_.Scored(scoredbylocal);
      goalSituation = how;
      engine().events().emit("goal", {{"side", side},
                                      {"score_local", score_local},
                                      {"score_visiting", score_visiting},
                                      {"situation", PlayRecord::to_string(how)},
                                      {"by", scorer}});
    }
  }
  // GoalPause starts only after these 2 seconds, so players and keepers move on for a moment after
  // the goal.
  timeToChangeState = kHoldOff;
  set_state(GOAL);
}

}  // namespace game
