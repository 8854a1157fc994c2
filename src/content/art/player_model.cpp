/*
 * Turns hand-written poses into bone animation clips and builds the six-bone figure that plays
 * them. A Pose holds joint angles; Place converts it into a position and rotation for each bone in
 * the root's frame, and Clip does so for the key poses and for samples blended between them.
 * BuildFigure uses the same Place for the rest pose, so figure and clips agree on the proportions.
 * The two clip lists are built on first use and then handed out by reference.
 */
#include "content/art/player_model.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "content/art/meshes.h"
#include "platform/animation/animation.h"
#include "platform/animation/clip_builder.h"
#include "platform/core/engine.h"

namespace game {

namespace content {
namespace {

using kick::Quat;
using kick::Vec3;
using kick::WrapMode;

// Clips are sampled this often so limbs swing along arcs, not chords.
constexpr float kSampleStep = 1.0f / 30.0f;

// Mirroring across x = 0 keeps the turn about x and reverses those about y and z, so a forward
// swing stays forward while a tilt to the left becomes one to the right.
Vec3 Flip(Vec3 euler) {
  return {euler.x, -euler.y, -euler.z};
}

// Blends the angles themselves, component by component, with no wrap at 180. The numbers in two
// neighbouring keys therefore choose the way round: an arm going from -205 to -115 passes through
// -160, over the head.
Pose Lerp(const Pose& a, const Pose& b, float t) {
  auto mix = [t](Vec3 x, Vec3 y) { return x + (y - x) * t; };
  return {mix(a.hip, b.hip),     mix(a.body, b.body),   mix(a.lean, b.lean),
          mix(a.head, b.head),   mix(a.arm_R, b.arm_R), mix(a.arm_L, b.arm_L),
          mix(a.leg_R, b.leg_R), mix(a.leg_L, b.leg_L)};
}

struct Key {
  float time;  // seconds
  Pose pose;
};

// A clip through the key poses (sorted by time), sampled between them.
std::shared_ptr<const kick::AnimationClip> Clip(std::string name, float length, WrapMode wrap,
                                                std::vector<Key> keys) {
  std::vector<std::pair<float, FigurePlacement>> samples;
  for (size_t k = 0; k < keys.size(); ++k) {
    // Each key is placed exactly; only the stretch up to the next key is blended, and the last key
    // has none.
    samples.push_back({keys[k].time, Place(keys[k].pose)});
    if (k + 1 == keys.size()) break;
    float span = keys[k + 1].time - keys[k].time;
    // Rounding up keeps the samples no further apart than kSampleStep: a span of 0.15 s is 4.5
    // steps, so 5 are taken, which adds 4 samples 0.03 s apart. Two keys at the same time add
    // nothing between them.
    int steps = std::max(1, static_cast<int>(std::ceil(span / kSampleStep)));
    for (int s = 1; s < steps; ++s) {
      float f = float(s) / steps;
      samples.push_back({keys[k].time + span * f, Place(Lerp(keys[k].pose, keys[k + 1].pose, f))});
    }
  }
  kick::ClipBuilder builder(std::move(name), length, wrap);
  // Copies one bone out of every sample. All bones share the same key times, so a hand and the
  // body it hangs from stay in step although they are separate tracks.
  auto track = [&](const char* bone, BonePlacement FigurePlacement::*member) {
    std::vector<kick::PositionKey> positions;
    std::vector<kick::RotationKey> rotations;
    for (auto& [time, placement] : samples) {
      positions.push_back({time, (placement.*member).position});
      rotations.push_back({time, (placement.*member).rotation});
    }
    builder.position(bone, std::move(positions)).rotation(bone, std::move(rotations));
  };
  // These names must stay the same as those BuildFigure gives the bone objects.
  track("body", &FigurePlacement::body);
  track("head", &FigurePlacement::head);
  track("hand_R", &FigurePlacement::hand_R);
  track("hand_L", &FigurePlacement::hand_L);
  track("leg_L", &FigurePlacement::leg_L);
  track("leg_R", &FigurePlacement::leg_R);
  return builder.build();
}

Pose Stand() {
  Pose p;
  // Positive z swings a hanging right arm outward, and negative z the left one. At 6 degrees the
  // hand sits about 0.06 away from the hanging line.
  p.arm_R = {0, 0, 6};
  p.arm_L = {0, 0, -6};
  return p;
}

// The stride of a run with the right foot ahead; `reach` scales it down for a dribble.
Pose Stride(float reach) {
  Pose p = Stand();
  // Splayed legs reach less far down, so the hips sink with them: at 30 degrees a leg of 0.95
  // reaches only 0.82, which the drop of 0.12 nearly makes up for.
  p.hip = {0, -0.12f * reach, 0};
  p.lean = {10 * reach, 0, 0};
  p.leg_R = {-34 * reach, 0, 0};
  p.leg_L = {30 * reach, 0, 0};
  // Each arm swings against the leg on its own side: the right arm goes back while the right leg
  // is ahead.
  p.arm_R = {28 * reach, 0, 6};
  p.arm_L = {-28 * reach, 0, -6};
  return p;
}

// Legs passing under the body between two strides, the right leg coming through.
Pose Passing(float reach) {
  Pose p = Stand();
  p.hip = {0, 0.01f, 0};
  p.lean = {10 * reach, 0, 0};
  // The legs do not scale with `reach` here, unlike in Stride; only the lean and the arms do.
  p.leg_R = {-6, 0, 0};
  p.leg_L = {10, 0, 0};
  p.arm_R = {8 * reach, 0, 6};
  p.arm_L = {-8 * reach, 0, -6};
  return p;
}

// A kick with the right foot: wind-up, strike, follow-through and back to standing.
std::vector<Key> Kick(float start, float back_at, float strike_at, float follow_at, float length,
                      float back, float strike, float follow) {
  // The times must rise from `start` to `length`, since Clip does not sort. `back`, `strike` and
  // `follow` are angles of the right leg about x: positive is behind the body, negative in front.
  // The pass, for example, goes from 40 through -45 to -62.
  Pose ready = Stand();
  ready.lean = {4, 0, 0};
  Pose wind = Stand();
  wind.hip = {0, -0.05f, 0};
  wind.lean = {-8, 0, 0};
  wind.leg_R = {back, 0, 0};
  wind.leg_L = {-6, 0, 0};
  wind.arm_L = {-35, 0, -40};
  wind.arm_R = {18, 0, 30};
  // Each later phase starts as a copy of the one before, so a limb that is not set again keeps its
  // angle: the left leg stays at -6 through the strike.
  Pose hit = wind;
  hit.hip = {0, -0.04f, 0};
  hit.lean = {10, 0, 0};
  hit.leg_R = {strike, 0, 0};
  hit.arm_L = {-20, 0, -32};
  hit.arm_R = {8, 0, 22};
  Pose through = hit;
  through.hip = {0, 0.03f, 0};
  through.lean = {16, 0, 0};
  through.leg_R = {follow, 0, 0};
  through.leg_L = {4, 0, 0};
  Pose settle = Stand();
  settle.lean = {6, 0, 0};
  settle.leg_R = {-20, 0, 0};
  // The settling pose comes 45% of the way from follow-through to end, so it stays between them
  // whatever the timing: for the pass, 0.36 + 0.44 * 0.45 = 0.558 s.
  float settle_at = follow_at + (length - follow_at) * 0.45f;
  return {{0, ready},           {start, ready},      {back_at, wind},  {strike_at, hit},
          {follow_at, through}, {settle_at, settle}, {length, Stand()}};
}

Pose KeeperReady() {
  Pose p;
  // With the legs spread by 12 degrees the soles rise by about 0.02, and this drop puts them back
  // on the ground.
  p.hip = {0, -0.02f, 0};
  p.lean = {16, 0, 0};
  p.leg_R = {0, 0, 12};
  p.leg_L = {0, 0, -12};
  p.arm_R = {-35, 0, 28};
  p.arm_L = {-35, 0, -28};
  return p;
}

// Bent over the ball at the feet, hands low in front.
Pose KeeperScoop() {
  Pose p;
  p.hip = {0, -0.08f, 0};
  p.lean = {72, 0, 0};
  p.leg_R = {10, 0, 18};
  p.leg_L = {10, 0, -18};
  // Arm angles add to the lean of the upper body: 72 - 85 leaves the arms about 13 degrees forward
  // of straight down, not stretched out in front.
  p.arm_R = {-85, 0, -6};
  p.arm_L = {-85, 0, 6};
  return p;
}

// Upright with the ball held in both hands in front of the chest.
Pose KeeperHold() {
  Pose p;
  p.lean = {2, 0, 0};
  // The z turns have the opposite sign to those in Stand, which brings both hands inward to meet
  // at the ball.
  p.arm_R = {-62, 0, -24};
  p.arm_L = {-62, 0, 24};
  return p;
}

// A dive to the keeper's left; the right-hand dives are its mirror. The code moves the
// root sideways; the clip lays the body on its side, hands stretched past the head.
std::vector<Key> DiveLeft(bool high) {
  Pose crouch = KeeperReady();
  crouch.hip = {0, -0.07f, 0};
  // A positive turn about z tips the head toward -x, the figure's left.
  crouch.body = {0, 0, high ? 12.0f : 20.0f};
  Pose flight;
  flight.body = {0, 0, high ? 78.0f : 84.0f};
  // The hips travel with the dive: 0.95 + 0.6 = 1.55 above the root in a high one, 0.45 in a low
  // one. Both then land in the same `down` pose.
  flight.hip = high ? Vec3(-0.25f, 0.6f, 0) : Vec3(-0.3f, -0.5f, 0);
  // Half a turn about the shoulder points the arms along the body past the head, whichever way the
  // body lies.
  flight.arm_R = {-180, 0, 0};
  flight.arm_L = {-178, 0, 0};
  flight.leg_R = {0, 0, 8};
  flight.leg_L = {0, 0, -6};
  Pose down = flight;
  down.body = {0, 0, 87};
  down.hip = {-0.35f, -0.53f, 0};
  Pose rising = down;
  rising.body = {0, 0, 50};
  rising.hip = {-0.18f, -0.32f, 0};
  rising.arm_R = {-60, 0, 10};
  rising.arm_L = {-60, 0, -10};
  if (high)
    return {{0, KeeperReady()}, {0.12f, crouch}, {0.32f, flight},
            {0.55f, down},      {0.8f, rising},  {1.0f, Stand()}};
  return {{0, KeeperReady()}, {0.1f, crouch},  {0.28f, flight},
          {0.6f, down},       {0.85f, rising}, {1.0f, Stand()}};
}

// Only the poses change; the key times stay, so a dive to the right takes as long as its left
// twin.
std::vector<Key> MirroredKeys(std::vector<Key> keys) {
  for (auto& k : keys) k.pose = Mirrored(k.pose);
  return keys;
}

// Builds the clips that both lists begin with. A looping clip here ends on the pose it starts
// with, so the wrap does not show as a jump.
ClipList MakeSharedClips() {
  ClipList clips;
  Pose breathe = Stand();
  breathe.hip = {0, -0.015f, 0};
  breathe.lean = {3, 0, 0};
  breathe.head = {-4, 0, 0};
  breathe.arm_R = {-4, 0, 8};
  breathe.arm_L = {-4, 0, -8};
  clips.push_back(
      Clip("rest", 1.0f, WrapMode::Loop, {{0, Stand()}, {0.5f, breathe}, {1.0f, Stand()}}));

  // The second half of the cycle is the first one mirrored, so only the half with the right foot
  // ahead is written out.
  clips.push_back(Clip("running", 0.6f, WrapMode::Loop,
                       {{0, Stride(1)},
                        {0.15f, Passing(1)},
                        {0.3f, Mirrored(Stride(1))},
                        {0.45f, Mirrored(Passing(1))},
                        {0.6f, Stride(1)}}));

  Pose back_step = Stand();
  back_step.hip = {0, -0.04f, 0};
  back_step.lean = {-4, 0, 0};
  // The leg at the positive angle is the one reaching back. The clip carries no travel of its own,
  // because poses are placed relative to the root.
  back_step.leg_R = {18, 0, 0};
  back_step.leg_L = {-14, 0, 0};
  back_step.arm_R = {-12, 0, 6};
  back_step.arm_L = {12, 0, -6};
  Pose back_mid = Stand();
  back_mid.lean = {-4, 0, 0};
  // Two brisk steps back before a corner or goal kick: a restart is a moment, not a pause.
  clips.push_back(Clip("backwards", 0.7f, WrapMode::Once,
                       {{0, Stand()},
                        {0.175f, back_step},
                        {0.35f, back_mid},
                        {0.525f, Mirrored(back_step)},
                        {0.7f, Stand()}}));

  // Corner and goal kick: a step in, then the strike at half-way.
  std::vector<Key> corner = Kick(0.14f, 0.3f, 0.4f, 0.5f, 0.8f, 58, -50, -88);
  clips.push_back(Clip("saque_esquina", 0.8f, WrapMode::Once, std::move(corner)));
  return clips;
}

ClipList MakePlayerClips() {
  ClipList clips = MakeSharedClips();

  clips.push_back(Clip("running_ball", 0.6f, WrapMode::Loop,
                       {{0, Stride(0.7f)},
                        {0.15f, Passing(0.7f)},
                        {0.3f, Mirrored(Stride(0.7f))},
                        {0.45f, Mirrored(Passing(0.7f))},
                        {0.6f, Stride(0.7f)}}));

  // Each version ends on the Stride that its running loop begins with, `running` at reach 1 and
  // `running_ball` at 0.7, so the loop can follow without a jump.
  for (auto [name, reach] : {std::pair{"starting", 1.0f}, std::pair{"starting_ball", 0.7f}}) {
    Pose push = Stand();
    push.hip = {0, -0.05f, 0};
    push.lean = {14 * reach, 0, 0};
    push.leg_R = {-16, 0, 0};
    push.leg_L = {12, 0, 0};
    push.arm_R = {15, 0, 6};
    push.arm_L = {-15, 0, -6};
    clips.push_back(
        Clip(name, 0.3f, WrapMode::Once, {{0, Stand()}, {0.15f, push}, {0.3f, Stride(reach)}}));
  }

  // The ball leaves the foot at 0.3 of the pass and 0.2 of the shot.
  clips.push_back(
      Clip("pass", 0.8f, WrapMode::Once, Kick(0.02f, 0.12f, 0.24f, 0.36f, 0.8f, 40, -45, -62)));
  // With a `start` of 0 the first two keys fall together on the same pose, and the wind-up begins
  // at once.
  clips.push_back(
      Clip("shoot", 0.8f, WrapMode::Once, Kick(0.0f, 0.08f, 0.16f, 0.28f, 0.8f, 60, -55, -95)));

  // A pivot on the spot: the code faces the old way while it plays and flips at its end.
  std::vector<Key> turn;
  // Five keys 0.15 s and 45 degrees apart take the body through a half turn. The last one leaves
  // it at 180 degrees to the root.
  for (int i = 0; i <= 4; ++i) {
    Pose p = Stand();
    p.body = {0, 45.0f * i, 0};
    // A half sine over the turn, 0 at both ends and 1 at the middle key, so the figure sinks by up
    // to 0.08 and comes up again.
    float dip = std::sin(3.14159f * i / 4);
    p.hip = {0, -0.08f * dip, 0};
    p.lean = {14 * dip, 0, 0};
    p.leg_R = {-15 * dip, 0, 0};
    p.leg_L = {15 * dip, 0, 0};
    turn.push_back({0.15f * i, p});
  }
  clips.push_back(Clip("turn", 0.6f, WrapMode::Once, std::move(turn)));

  // A slide: the body lies back on the hips, the leading leg out at the ball.
  Pose slide = Stand();
  // The legs turn with the body, so their angles add to it: the right one lies 75 degrees from
  // straight down, the left one 56. With the hips lowered to 0.53 the left foot just reaches the
  // ground.
  slide.body = {-50, 0, 0};
  slide.hip = {0, -0.42f, 0};
  slide.lean = {15, 0, 0};
  slide.leg_R = {-25, 0, 0};
  slide.leg_L = {-6, 0, 0};
  slide.arm_L = {40, 0, -30};
  slide.arm_R = {-20, 0, 45};
  Pose slide_end = slide;
  slide_end.body = {-55, 0, 0};
  Pose getting_up = Stand();
  getting_up.body = {-25, 0, 0};
  getting_up.hip = {0, -0.2f, 0};
  getting_up.lean = {10, 0, 0};
  getting_up.leg_R = {-10, 0, 0};
  Pose lean_in = Stand();
  lean_in.lean = {6, 0, 0};
  clips.push_back(Clip(
      "tackle", 1.0f, WrapMode::Once,
      {{0, lean_in}, {0.12f, slide}, {0.7f, slide_end}, {0.85f, getting_up}, {1.0f, Stand()}}));

  // Shoulder to shoulder: a barge one way, then the other.
  Pose barge = Stand();
  barge.hip = {0, -0.05f, 0};
  // The positive z lean drives the upper body to the figure's left; the mirrored key then sends it
  // to the right.
  barge.lean = {8, 0, 14};
  barge.arm_R = {-20, 0, 40};
  barge.arm_L = {-30, 0, -10};
  Pose settle = Stand();
  settle.lean = {6, 0, 8};
  settle.arm_R = {-10, 0, 25};
  clips.push_back(Clip(
      "fight", 0.8f, WrapMode::Once,
      {{0, Stand()}, {0.2f, barge}, {0.4f, Mirrored(barge)}, {0.6f, settle}, {0.8f, Stand()}}));

  // A hop backwards out of the ball's way.
  Pose crouch = Stand();
  crouch.hip = {0, -0.1f, 0};
  crouch.lean = {12, 0, 0};
  crouch.arm_R = {-20, 0, 15};
  crouch.arm_L = {-20, 0, -15};
  crouch.leg_R = {0, 0, 10};
  crouch.leg_L = {0, 0, -10};
  Pose hop = Stand();
  // Raising the hips lifts the legs with them, so both feet leave the ground by about 0.16. The
  // backward travel is not in the clip.
  hop.hip = {0, 0.15f, 0};
  hop.lean = {4, 0, 0};
  hop.arm_R = {-35, 0, 25};
  hop.arm_L = {-35, 0, -25};
  hop.leg_R = {12, 0, 0};
  hop.leg_L = {8, 0, 0};
  Pose land = Stand();
  land.hip = {0, -0.06f, 0};
  land.lean = {8, 0, 0};
  clips.push_back(
      Clip("jump_backwards_bucle", 0.5f, WrapMode::Once,
           {{0, Stand()}, {0.12f, crouch}, {0.28f, hop}, {0.42f, land}, {0.5f, Stand()}}));

  // Throw-in: held over and behind the head (the taker holds the pose at 0.1 s), then
  // brought over with the right hand reaching forward at half-way.
  Pose hold = Stand();
  hold.hip = {0, -0.02f, 0};
  hold.lean = {-8, 0, 0};
  hold.arm_R = {-190, 0, -12};
  hold.arm_L = {-190, 0, 12};
  hold.leg_R = {-10, 0, 0};
  hold.leg_L = {8, 0, 0};
  Pose held = hold;
  held.lean = {-12, 0, 0};
  Pose wind = hold;
  wind.hip = {0, -0.04f, 0};
  wind.lean = {-18, 0, 0};
  // Written as -205 rather than the equal 155 so that the blend to -115 brings the arms forward
  // over the head. From 155 they would swing the long way round, down past the legs.
  wind.arm_R = {-205, 0, -12};
  wind.arm_L = {-205, 0, 12};
  Pose release = hold;
  release.lean = {14, 0, 0};
  release.arm_R = {-115, 0, -10};
  release.arm_L = {-115, 0, 10};
  Pose after = release;
  after.lean = {12, 0, 0};
  after.arm_R = {-70, 0, -8};
  after.arm_L = {-70, 0, 8};
  clips.push_back(Clip(
      "saque_banda", 1.2f, WrapMode::Once,
      {{0, hold}, {0.1f, held}, {0.42f, wind}, {0.6f, release}, {0.8f, after}, {1.2f, Stand()}}));
  return clips;
}

ClipList MakeKeeperClips() {
  ClipList clips = MakeSharedClips();

  Pose bob = KeeperReady();
  bob.hip = {0, -0.035f, 0};
  bob.lean = {18, 0, 0};
  bob.arm_R = {-42, 0, 28};
  bob.arm_L = {-42, 0, -28};
  clips.push_back(Clip("goalkeeper_rest", 1.0f, WrapMode::Loop,
                       {{0, KeeperReady()}, {0.5f, bob}, {1.0f, KeeperReady()}}));

  // Repeating the scoop at 0.3 and 0.5 holds the pose. `goalkeeper_catch_ball` starts from that
  // same pose and ends in KeeperHold, where `goalkeeper_throw_out` begins, so the three can play
  // in a row without a jump.
  clips.push_back(Clip("goalkeeper_get_ball_front", 0.5f, WrapMode::Once,
                       {{0, KeeperReady()}, {0.3f, KeeperScoop()}, {0.5f, KeeperScoop()}}));

  Pose gather = KeeperHold();
  gather.hip = {0, -0.04f, 0};
  gather.lean = {35, 0, 0};
  gather.arm_R = {-70, 0, -14};
  gather.arm_L = {-70, 0, 14};
  clips.push_back(Clip("goalkeeper_catch_ball", 0.6f, WrapMode::Once,
                       {{0, KeeperScoop()}, {0.3f, gather}, {0.6f, KeeperHold()}}));

  // Overarm: the ball goes up behind the head and leaves the hand at 0.65.
  Pose wind = KeeperHold();
  wind.lean = {-10, 0, 0};
  // Only the right arm goes over the head; the left one stays in front of the body.
  wind.arm_R = {-200, 0, -4};
  wind.arm_L = {-80, 0, -10};
  wind.leg_L = {-15, 0, 0};
  wind.leg_R = {10, 0, 0};
  Pose cocked = wind;
  cocked.lean = {-12, 0, 0};
  cocked.arm_R = {-195, 0, -4};
  Pose release = wind;
  release.lean = {12, 0, 0};
  // From `cocked` the arm swings 75 degrees in 0.15 s, the fastest stretch of the throw.
  release.arm_R = {-120, 0, -4};
  release.arm_L = {-30, 0, -15};
  Pose after = release;
  after.lean = {14, 0, 0};
  after.arm_R = {-70, 0, 6};
  clips.push_back(Clip("goalkeeper_throw_out", 1.0f, WrapMode::Once,
                       {{0, KeeperHold()},
                        {0.25f, wind},
                        {0.5f, cocked},
                        {0.65f, release},
                        {0.8f, after},
                        {1.0f, Stand()}}));

  clips.push_back(Clip("goalkeeper_clear_left_up", 1.0f, WrapMode::Once, DiveLeft(true)));
  clips.push_back(
      Clip("goalkeeper_clear_right_up", 1.0f, WrapMode::Once, MirroredKeys(DiveLeft(true))));
  clips.push_back(Clip("goalkeeper_clear_left_down", 1.0f, WrapMode::Once, DiveLeft(false)));
  clips.push_back(
      Clip("goalkeeper_clear_right_down", 1.0f, WrapMode::Once, MirroredKeys(DiveLeft(false))));
  return clips;
}

void AddPart(kick::GameObject& bone, const std::shared_ptr<kick::Mesh>& mesh,
             const std::shared_ptr<kick::Material>& material) {
  auto& renderer = bone.add_component<kick::MeshRenderer>();
  renderer.mesh = mesh;
  renderer.material = material;
}

}  // namespace

// Limbs trade sides as well as being flipped: the new right arm is the flipped old left one.
// Mirroring twice gives the first pose back.
Pose Mirrored(const Pose& p) {
  Pose m;
  m.hip = {-p.hip.x, p.hip.y, p.hip.z};
  m.body = Flip(p.body);
  m.lean = Flip(p.lean);
  m.head = Flip(p.head);
  m.arm_R = Flip(p.arm_L);
  m.arm_L = Flip(p.arm_R);
  m.leg_R = Flip(p.leg_L);
  m.leg_L = Flip(p.leg_R);
  return m;
}

// Works outward from the hips. The bones are siblings under the root, not a chain, so each
// placement has to contain the turns of everything it hangs from. The legs follow `whole` but not
// `upper`, which lets the trunk lean without moving the feet.
FigurePlacement Place(const Pose& p) {
  Vec3 hips = Vec3(0, kHipHeight, 0) + p.hip;
  Quat whole = kick::from_euler(p.body);
  Quat upper = whole * kick::from_euler(p.lean);
  auto arm = [&](float side, Vec3 euler) {
    Vec3 shoulder = hips + upper * Vec3(side * kShoulderX, kShoulderY, 0);
    Quat r = upper * kick::from_euler(euler);
    // The bone sits at the hand, so its position depends on the arm's turn. Standing with a zero
    // arm angle, the shoulder is at 0.95 + 0.52 = 1.47 and the hand at 0.87.
    return BonePlacement{shoulder + r * Vec3(0, -kArmLength, 0), r};
  };
  auto leg = [&](float side, Vec3 euler) {
    return BonePlacement{hips + whole * Vec3(side * kHipX, 0, 0), whole * kick::from_euler(euler)};
  };
  FigurePlacement f;
  f.body = {hips, upper};
  f.head = {hips + upper * Vec3(0, kHeadY, 0), upper * kick::from_euler(p.head)};
  f.hand_R = arm(+1, p.arm_R);
  f.hand_L = arm(-1, p.arm_L);
  f.leg_R = leg(+1, p.leg_R);
  f.leg_L = leg(-1, p.leg_L);
  return f;
}

FigureMeshes FigureMeshes::Make() {
  FigureMeshes m;
  // Meshes are laid out around their bone's pivot: this box runs from y = 0 at the hips up to
  // 0.58.
  m.torso = MakeBox({0.44f, 0.58f, 0.26f}, {0, 0.29f, 0});
  // Low-poly: a figure stands a few dozen pixels tall, and a software GL sets up every
  // triangle on one thread (twelve figures at 700 triangles each took a third of a frame).
  m.head = MakeSphere(0.14f, kick::Vec3(0), 4, 7);
  // The capsule reaches slightly past both the hand and the shoulder, which hides the joint with
  // the torso.
  m.arm = MakeCapsule(0.065f, -0.04f, kArmLength + 0.02f, 5, 1);
  auto leg = MakeCapsule(0.085f, -kLegLength + 0.04f, 0.05f, 5, 1);
  // The foot spans y from -0.95 to -0.87, so its sole lies exactly kLegLength below the hip, and z
  // from -0.07 to 0.19, pointing the toes forward.
  Append(*leg, *MakeBox({0.12f, 0.08f, 0.26f}, {0, -kLegLength + 0.04f, 0.06f}));
  m.leg = leg;
  return m;
}

Figure BuildFigure(kick::Engine& engine, kick::GameObject& root, const FigureMeshes& meshes,
                   const FigureLook& look) {
  FigurePlacement rest = Place(Stand());
  auto bone = [&](const char* name, const BonePlacement& at,
                  const std::shared_ptr<kick::Mesh>& mesh,
                  const std::shared_ptr<kick::Material>& material) {
    kick::GameObject& o = engine.create_object(name, &root);
    // Placements are already in the root's frame, so they go in as local values without
    // conversion.
    o.transform().set_local_position(at.position);
    o.transform().set_local_rotation(at.rotation);
    AddPart(o, mesh, material);
    return &o;
  };
  Figure f;
  f.body = bone("body", rest.body, meshes.torso, look.kit);
  f.head = bone("head", rest.head, meshes.head, look.skin);
  f.hand_R = bone("hand_R", rest.hand_R, meshes.arm, look.kit);
  f.hand_L = bone("hand_L", rest.hand_L, meshes.arm, look.kit);
  f.leg_L = bone("leg_L", rest.leg_L, meshes.leg, look.kit);
  f.leg_R = bone("leg_R", rest.leg_R, meshes.leg, look.kit);
  return f;
}

// Built on the first call and kept until the program ends, so the reference stays valid. The
// keeper's list makes its own copies of the shared clips.
const ClipList& PlayerClips() {
  static const ClipList clips = MakePlayerClips();
  return clips;
}

const ClipList& KeeperClips() {
  static const ClipList clips = MakeKeeperClips();
  return clips;
}

void AddClips(kick::Animation& animation, const ClipList& clips) {
  for (auto& clip : clips) animation.add_clip(clip);
}

}  // namespace content

}  // namespace game
