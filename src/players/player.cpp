/*
 * Keeps an outfield player running around his state machine: stamina, the head's look at the ball,
 * the on-screen bars and the steering helpers. The animation component must be found in awake
 * before start sets clip speeds through it; start also gathers both teams and derives the home
 * position and the head's rest pose. Each frame step handles the user's tap, recovers stamina,
 * runs the current state and counts down selectability, while GUI passes draw the bars and drain
 * stamina. Movement passes through shared state: SteerToward leaves its result in inputSteer, Turn
 * applies it, and Run advances along the resulting facing.
 */
#include "players/player.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "audio/audio_manager.h"
#include "match/in_game_state.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/required.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"
#include "players/rival_play.h"
#include "progress/constants.h"
#include "progress/player_prefs_manager.h"

namespace game {

namespace {

// Recovery also runs for the carrier, so the two rates offset each other: below the ceiling, one
// GUI pass a frame nets him +0.5 a second, two passes cost him 1.0.
constexpr float kRecoveryPerSecond = 2.0f;
constexpr float kDrainPerSecond = 1.5f;
constexpr float kStaminaFloor = 1.0f;
constexpr float kStaminaCeiling = 64.0f;
constexpr int kPowerBarMax = 63;          // pixels
// A charge of 0.25 s gives 32 pixels; 0.5 s would give 64 and is capped at 63.
constexpr float kPowerBarScale = 128.0f;  // pixels per second of charge
constexpr float kBarHeight = 10.0f;
constexpr float kBarOffsetX = 30.0f;
constexpr float kStaminaBarWidth = 64.0f;
constexpr float kNameOffsetY = 110.0f;

struct ClipSpeed {
  const char* clip;
  float speed;
};
constexpr ClipSpeed kClipSpeeds[] = {
    {"jump_backwards_bucle", 1.5f},
    {"starting", 1.0f},
    {"starting_ball", 1.0f},
    {"running", 1.2f},
    {"running_ball", 1.0f},
    {"pass", 1.8f},
    {"rest", 1.0f},
    {"turn", 1.3f},
    {"tackle", 2.0f},
    {"fight", 1.2f},
};

}  // namespace

void Player_Script::awake() {
  anim_ = &kick::require_component<kick::Animation>(game_object(), "Animation");

  anim_->stop();
  set_state(PREPARE_TO_KICK_OFF);

  if (auto font = engine().resources().load<kick::Font>("badwolf")) guiStyle.font = font;
  guiStyle.font_size = 26;
  guiStyle.text_color = kick::Color{1, 1, 1, 1};
}

void Player_Script::start() {
  players = match_tags::Roster(engine(), match_tags::kUserTeam);
  oponents = match_tags::Roster(engine(), match_tags::kRivalTeam);

  if (game_object().compare_tag(match_tags::kRivalTeam))
    rival_ = &RivalPlayFor(PlayerPrefsManager::GetDifficulty());

  const kick::Vec3 here = transform().position();
  resetPosition = here;
  // Home lies 20 units from the kick-off spot, towards +z for the user's team and -z for the
  // computer's: a user's player starting at z = -30 gets z = -10.
  if (game_object().compare_tag(match_tags::kUserTeam))
    initialPosition = here + kick::Vec3{0, 0, initialDisplacement};
  else if (game_object().compare_tag(match_tags::kRivalTeam))
    initialPosition = here - kick::Vec3{0, 0, initialDisplacement};

  for (const ClipSpeed& c : kClipSpeeds) anim().set_speed(c.clip, c.speed);
  anim().play("rest");

  // The player object is the body the head hangs from; its facing at kick-off is
  // straight up or down the pitch, so this product is the head's rest pose.
  const kick::Quat head =
      headTransform ? headTransform->transform().rotation() : transform().rotation();
  initialRotation = transform().rotation() * head;
}

void Player_Script::frame_step() {
  TapToAimCheck();

  if (Constants::TouchingPlayer && sphere && sphere->owner == &game_object() && TouchPlayer) {
    // Taking the player's own height for the target keeps him upright; only his heading changes.
    const kick::Vec3 target = TouchPlayer->transform().position();
    transform().look_at({target.x, transform().position().y, target.z});
  }

  // The GUI drain has no lower limit of its own; this clamp brings stamina back into 1..64 on the
  // next frame.
  stamina = std::clamp(stamina + kRecoveryPerSecond * delta_time(), kStaminaFloor, kStaminaCeiling);

  // The reversal switches the capsule off until its turn ends; if anything moves the
  // player out of that state first (a tackle in the same frame, the referee), the
  // capsule would stay off and the player could never touch the ball again.
  if (capsuleOffForTurn_ && state != CHANGE_DIRECTION) SetCapsuleEnabled(true);

  // Saved first because the handler may change the state; handled_ must name the state that ran,
  // not the one it led to.
  const Player_State handling = state;
  HandleState();
  handled_ = handling;

  timeToBeSelectable -= delta_time();
  // The countdown overwrites the flag every frame, so a hold lasts only if timeToBeSelectable is
  // set too, as hold_unselectable does.
  temporallyUnselectable = timeToBeSelectable >= 0;
}

void Player_Script::after_frame_step() {
  if (!sphere || !headTransform) return;
  const kick::Vec3 ball = BallPosition();
  // With the ball level with him or behind, the head keeps its current pose instead of twisting
  // backwards.
  if (transform().inverse_transform_point(ball).z <= 0) return;

  kick::Transform& head = headTransform->transform();
  const kick::Vec3 direction = ball + kick::kUp - head.position();
  head.set_rotation(kick::look_rotation(direction, kick::kUp) * initialRotation);
  kick::Vec3 euler = kick::to_euler(head.rotation());
  // Roll is pinned, so only the other two angles follow the ball.
  euler.z = -90.0f;
  head.set_rotation(kick::from_euler(euler));
}

void Player_Script::gui_pass(kick::Gui& gui) {
  // A frozen match lies under a screen (pause, result): its bars would be drawn over it.
  if (!sphere || engine().time().time_scale() == 0) return;
  kick::GameObject* me = &game_object();
  kick::Camera* camera = kick::Camera::main(engine());
  const float height = gui.screen_height();
  const kick::Vec3 head =
      headTransform ? headTransform->transform().position() : transform().position();

  if (sphere->timeShootButtonPressed > 0 && sphere->inputPlayer == me) {
    if (camera) {
      const kick::Vec3 p = camera->world_to_screen_point(head + kick::Vec3{0, 0.8f, 0});
      gui.draw_texture(
          {p.x - kBarOffsetX, height - p.y, static_cast<float>(barPosition), kBarHeight},
          barTexture);
    }
    // Drawn with last pass's width: the bar trails the charge by one GUI pass.
    barPosition =
        std::min(static_cast<int>(sphere->timeShootButtonPressed * kPowerBarScale), kPowerBarMax);
  }

  if (sphere->owner == me || state == CONTROLLING) {
    if (camera) {
      const kick::Vec3 p = camera->world_to_screen_point(head + kick::kUp);
      const float x = p.x - kBarOffsetX;
      // Screen points count up from the bottom and GUI rows down from the top, hence the flip.
      const float y = height - p.y;
      gui.draw_texture({x, y, kStaminaBarWidth, kBarHeight}, barStaminaTexture);
      gui.draw_texture({x, y, static_cast<float>(static_cast<int>(stamina)), kBarHeight},
                       barTexture);
      gui.label({x, y + kNameOffsetY, kStaminaBarWidth, kBarHeight}, Name, guiStyle);
    }
    // Tied to the number of GUI passes, not to frames: the carrier tires faster while
    // the screen is being touched.
    stamina -= kDrainPerSecond * delta_time();
  }
}

float Player_Script::StaminaFactor() const {
  // Full stamina of 64 gives 1, 48 gives 0.75, and anything from 32 down gives 0.5.
  return std::clamp(stamina / STAMINA_DIVIDER, STAMINA_MIN, STAMINA_MAX);
}

float Player_Script::SteerToward(kick::Vec3 target, bool behind_rule, float* local_length) {
  // Steering is the target's sideways share of its distance: 3 right and 4 ahead gives 0.6,
  // negative meaning left. A target exactly behind also gives 0, so behind_rule substitutes 10 to
  // force a turn; zero distance gives 0 without dividing.
  const kick::Vec3 local = transform().inverse_transform_point(target);
  const float d = glm::length(local);
  inputSteer = d > 0 ? local.x / d : 0.0f;
  if (behind_rule && inputSteer == 0 && local.z < 0) inputSteer = 10.0f;
  if (local_length) *local_length = d;
  return inputSteer;
}

void Player_Script::Turn(float degrees_per_unit_steer) {
  // Applied per call, without frame time.
  transform().rotate({0, inputSteer * degrees_per_unit_steer, 0});
}

void Player_Script::Run(float speed) {
  // Uses the facing at the moment of the call, so a turn meant for this frame must come first.
  transform().set_position(transform().position() + transform().forward() * speed * delta_time());
}

void Player_Script::FaceBall() {
  if (!sphere) return;
  const kick::Vec3 ball = BallPosition();
  transform().look_at({ball.x, transform().position().y, ball.z});
}

kick::Animation& Player_Script::anim() const {
  assert(anim_ && "the creation step has run");
  return *anim_;
}

bool Player_Script::IsUsers() const {
  return game_object().compare_tag(match_tags::kUserTeam);
}

kick::Vec3 Player_Script::BallPosition() const {
  // Without a ball his own position stands in, which makes the distance zero and the steering
  // neutral.
  return sphere ? sphere->transform().position() : transform().position();
}

kick::RigidBody* Player_Script::BallBody() const {
  return sphere ? sphere->body() : nullptr;
}

void Player_Script::SetCapsuleEnabled(bool enabled) {
  if (auto* capsule = game_object().get_component<kick::CapsuleCollider>())
    capsule->set_enabled(enabled);
  // Every switch-off is recorded as the reversal's, so frame_step undoes it in any state but
  // CHANGE_DIRECTION.
  capsuleOffForTurn_ = !enabled;
}

void Player_Script::PlaySound(const char* name) {
  if (auto* am = AudioManager::Instance.get()) am->playSFXAtPosition(name, transform().position());
}

}  // namespace game
