/*
 * Drives an Animation component through engine frames and reads back clip times, playing flags and
 * bone poses. The fixture builds a small figure with its clips, and a test then plays, queues or
 * stops clips and steps the engine, which advances them and poses the bones found by path. A frame
 * is 1/60 s, so expected times are frame counts over 60, multiplied by clip speed and the engine's
 * time scale. The last test needs no engine and samples the tracks of a built clip directly.
 */
#include "platform/animation/animation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/animation/clip_builder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kick {
namespace {

// The tolerance applies to each axis by itself, so a failure tells which one is off.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The two ends of the hand's path. x is the same in both, and half way between them is (0.3, 1.25,
// 0.25), a value the pose tests rely on.
constexpr Vec3 kHandFrom{0.3f, 1, 0};
constexpr Vec3 kHandTo{0.3f, 1.5f, 0.5f};

// A player-like figure: player → body → hand_R and head, with a few clips.
class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Everything below is built inside one batch, so the component's creation step runs after the
    // bones and clips are in place.
    auto batch = engine.batch();
    player = &engine.create_object("player");
    body = &engine.create_object("body", player);
    hand = &engine.create_object("hand_R", body);
    head = &engine.create_object("head", body);
    anim = &player->add_component<Animation>();
    // One second: the hand rises and comes forward, the head turns 90° to the right.
    anim->add_clip(ClipBuilder("pass", 1.0f)
                       .position("body/hand_R", {{1.0f, kHandTo}, {0, kHandFrom}})
                       .euler("body/head", {{0, {0, 0, 0}}, {1.0f, {0, 90, 0}}})
                       .build());
    anim->add_clip(ClipBuilder("saque_banda", 1.0f)
                       .position("body/hand_R", {{0, kHandFrom}, {1.0f, kHandTo}})
                       .build());
    // At half a second this loop completes a round in 30 frames, twice as fast as the one-second
    // clips over the same path.
    anim->add_clip(ClipBuilder("running", 0.5f, WrapMode::Loop)
                       .position("body/hand_R", {{0, kHandFrom}, {0.5f, kHandTo}})
                       .build());
    anim->add_clip(
        ClipBuilder("rest", 2.0f, WrapMode::Loop).euler("body/head", {{0, {0, 0, 0}}}).build());
  }

  // The clip name must be one that was added, because state() gives null for an unknown name and
  // the result is used unchecked.
  float time_of(const char* clip) const { return anim->state(clip)->time(); }

  // Owns the figure; the pointers below merely refer into it and are dangling once a test has
  // destroyed their object and stepped a frame.
  Engine engine;
  GameObject* player = nullptr;
  GameObject* body = nullptr;
  GameObject* hand = nullptr;
  GameObject* head = nullptr;
  Animation* anim = nullptr;
};

TEST_F(AnimationTest, PlayStartsFromZeroContinuesWhilePlayingAndStopsTheOthers) {
  anim->play("pass");
  engine.run_frames(6);
  EXPECT_NEAR(time_of("pass"), 0.1f, 1e-6f);

  anim->play("pass");  // already playing: goes on
  engine.run_frames(6);
  EXPECT_NEAR(time_of("pass"), 0.2f, 1e-6f);

  // Playing another clip stops the current one and rewinds it, so its time reads 0 rather than the
  // 0.2 it had reached.
  anim->play("running");
  EXPECT_FALSE(anim->is_playing("pass"));
  EXPECT_EQ(time_of("pass"), 0.0f);
  EXPECT_TRUE(anim->is_playing("running"));
  EXPECT_EQ(time_of("running"), 0.0f);
}

TEST_F(AnimationTest, OnceClipStopsInThePassThatReachesItsEndAndRestartsWhenPlayedAgain) {
  anim->play("pass");
  // 59 frames give 59/60 of the one-second clip, so it is still playing; the next frame lands on 1
  // and ends it.
  engine.run_frames(59);
  EXPECT_TRUE(anim->is_playing("pass"));
  EXPECT_LT(anim->normalized_time("pass"), 1.0f);

  engine.step_frame();
  EXPECT_FALSE(anim->is_playing("pass"));
  EXPECT_FALSE(anim->is_playing());
  EXPECT_EQ(anim->normalized_time("pass"), 1.0f);  // stays at the end until a clip is played
  EXPECT_EQ(time_of("pass"), 1.0f);
  ExpectNear(hand->transform().local_position(), kHandTo);  // its last frame was posed

  engine.run_frames(10);
  EXPECT_EQ(anim->normalized_time("pass"), 1.0f);

  // A clip that ended by itself keeps its end time, so play must rewind it. Going on from 1 would
  // end it again at once.
  anim->play("pass");
  EXPECT_TRUE(anim->is_playing("pass"));
  EXPECT_EQ(time_of("pass"), 0.0f);
  engine.step_frame();
  EXPECT_NEAR(time_of("pass"), 1.0f / 60, 1e-6f);
}

// The frame (counted from the play) at which a release point is first passed.
struct Threshold {
  // Multiplies the clip's rate: at 1.8 a frame moves it by 0.03 s.
  float speed;
  // Share of the clip's length, compared with its normalized time.
  float fraction;
  bool strictly;  // "greater than" rather than "at least"
  int first_frame;
};

class ReleaseFrame : public AnimationTest, public ::testing::WithParamInterface<Threshold> {};

TEST_P(ReleaseFrame, ThresholdIsFirstPassedOnTheFrameTheArithmeticSays) {
  const Threshold c = GetParam();
  anim->set_speed("pass", c.speed);
  anim->play("pass");
  auto passed = [&] {
    float p = anim->normalized_time("pass");
    return c.strictly ? p > c.fraction : p >= c.fraction;
  };
  // Testing the frame before as well pins the crossing to one frame; checking the last frame alone
  // would also accept a clip that runs early.
  engine.run_frames(c.first_frame - 1);
  EXPECT_FALSE(passed()) << anim->normalized_time("pass");
  engine.step_frame();
  EXPECT_TRUE(passed()) << anim->normalized_time("pass");
}

// The last two follow the same sums: 39 frames land on 0.65, which is not yet past it, so frame 40
// is the first; at speed 2, 15 frames make 30/60 = 0.5, and reaching it is enough.
INSTANTIATE_TEST_SUITE_P(Animation, ReleaseFrame,
                         ::testing::Values(
                             // 10 frames × 1/60 × 1.8 is exactly 0.3: not yet past it.
                             Threshold{1.8f, 0.3f, true, 11},
                             Threshold{1.0f, 0.2f, true, 13},   // 12 frames land on 0.2
                             Threshold{1.0f, 0.5f, false, 30},  // half-way on frame 30
                             Threshold{1.0f, 0.65f, true, 40}, Threshold{2.0f, 0.5f, false, 15}));

TEST_F(AnimationTest, ReleaseAtThreePointThreeTenthsIsNotSeenEarlyWhateverTheLiteral) {
  anim->set_speed("pass", 1.8f);
  anim->play("pass");
  engine.run_frames(10);
  float p = anim->normalized_time("pass");
  EXPECT_NEAR(p, 0.3f, 1e-6f);
  // The float 0.3f widens to about 0.30000001 as a double, which is greater than 0.3. For this to
  // hold, the clip's own value has to come out just below 0.3f rather than equal to it.
  EXPECT_FALSE(p > 0.3);  // a double literal in game code
  EXPECT_FALSE(p > 0.3f);
}

TEST_F(AnimationTest, SpeedZeroHoldsThePoseAtTheSetPositionUntilSpeedReturns) {
  anim->play("saque_banda");
  // The position is set after play, since play starts an idle clip from 0. Speed 0 then keeps the
  // clip playing and posing without moving its time.
  anim->state("saque_banda")->set_time(0.1f);
  anim->set_speed("saque_banda", 0);
  engine.run_frames(30);
  EXPECT_TRUE(anim->is_playing("saque_banda"));
  EXPECT_NEAR(time_of("saque_banda"), 0.1f, 1e-6f);
  ExpectNear(hand->transform().local_position(), glm::mix(kHandFrom, kHandTo, 0.1f));

  anim->play("saque_banda");  // the throw starts from the held pose, not from 0
  anim->set_speed("saque_banda", 1);
  // 53 frames reach about 0.983, and the 54th gives 0.1 + 0.9 = 1 and ends the clip. Had play
  // rewound it, the clip would need all 60.
  engine.run_frames(53);  // 0.1 + 53/60 < 1
  EXPECT_TRUE(anim->is_playing("saque_banda"));
  engine.step_frame();
  EXPECT_FALSE(anim->is_playing("saque_banda"));
}

TEST_F(AnimationTest, LoopingClipKeepsPlayingAndItsNormalizedTimeWraps) {
  anim->play("running");
  // 45 frames are 0.75 s, or one and a half rounds, so the wrapped time is 0.25 s and the
  // normalized time 0.5.
  engine.run_frames(45);  // 1.5 rounds of 0.5 s
  EXPECT_TRUE(anim->is_playing("running"));
  EXPECT_NEAR(anim->normalized_time("running"), 0.5f, 1e-5f);
  EXPECT_NEAR(time_of("running"), 0.25f, 1e-5f);
  ExpectNear(hand->transform().local_position(), glm::mix(kHandFrom, kHandTo, 0.5f));

  // 600 frames are 20 more rounds. The normalized time must stay below 1 even where a round ends,
  // because 1 is how a clip played once reports its end.
  for (int i = 0; i < 600; ++i) {
    engine.step_frame();
    float p = anim->normalized_time("running");
    ASSERT_TRUE(anim->is_playing("running"));
    ASSERT_GE(p, 0.0f);
    ASSERT_LT(p, 1.0f);
  }
}

TEST_F(AnimationTest, ClampForeverHoldsTheLastPoseAndKeepsPlaying) {
  // The mode is set on this component's state. The clip itself must keep its own mode, as checked
  // at the end, because a clip can be shared between objects.
  anim->state("pass")->set_wrap_mode(WrapMode::ClampForever);  // this object only
  anim->play("pass");
  // One and a half times the clip's length, so half a second is spent past the end, where a clip
  // played once would have stopped.
  engine.run_frames(90);
  EXPECT_TRUE(anim->is_playing("pass"));
  EXPECT_EQ(anim->normalized_time("pass"), 1.0f);
  ExpectNear(hand->transform().local_position(), kHandTo);
  EXPECT_EQ(anim->state("pass")->clip().wrap, WrapMode::Once);
}

TEST_F(AnimationTest, QueuedClipStartsInThePassTheCurrentOnceClipEnds) {
  anim->play("pass");
  engine.run_frames(30);
  anim->queue("rest");
  EXPECT_FALSE(anim->is_playing("rest"));
  // 30 and 29 frames make 59, one short of the end. The next frame ends the first clip and starts
  // the queued one at 0, and that one begins to advance a frame later.
  engine.run_frames(29);
  EXPECT_TRUE(anim->is_playing("pass"));
  EXPECT_FALSE(anim->is_playing("rest"));

  engine.step_frame();
  EXPECT_FALSE(anim->is_playing("pass"));
  EXPECT_TRUE(anim->is_playing("rest"));
  EXPECT_EQ(time_of("rest"), 0.0f);
  engine.step_frame();
  EXPECT_NEAR(time_of("rest"), 1.0f / 60, 1e-6f);
}

TEST_F(AnimationTest, QueueStartsAtOnceWhenIdleWaitsBehindALoopAndIsDroppedByPlay) {
  // With nothing playing, the queued clip starts inside this call, with no frame in between.
  anim->queue("pass");
  EXPECT_TRUE(anim->is_playing("pass"));

  anim->play("running");
  anim->queue("pass");
  // 300 frames are ten rounds of the loop. A loop has no end to hand over at, so the queued clip
  // goes on waiting.
  engine.run_frames(300);
  EXPECT_TRUE(anim->is_playing("running"));
  EXPECT_FALSE(anim->is_playing("pass"));

  anim->play("saque_banda");  // the queue goes with the clips play stops
  // The new clip ends on frame 60, and the ten frames after it would show a leftover queued clip
  // starting.
  engine.run_frames(70);
  EXPECT_FALSE(anim->is_playing());
}

TEST_F(AnimationTest, StopAllEndsEveryClipAndTheQueue) {
  anim->play("pass");
  anim->queue("rest");
  engine.run_frames(12);
  anim->stop();
  EXPECT_FALSE(anim->is_playing());
  EXPECT_EQ(time_of("pass"), 0.0f);
  // Longer than the stopped clip's full second, so a queue that survived the stop would have
  // started by now.
  engine.run_frames(90);
  EXPECT_FALSE(anim->is_playing());

  anim->play("running");
  anim->stop("running");
  EXPECT_FALSE(anim->is_playing());
}

TEST_F(AnimationTest, TimeScaleZeroHoldsPlayingClipsWhereTheyAre) {
  anim->play("pass");
  engine.run_frames(12);
  Vec3 held = hand->transform().local_position();
  engine.time().set_time_scale(0);
  // Two seconds of frames go by, yet the clip stays at 0.2; the six frames after the scale returns
  // take it to 0.3, with no catching up.
  engine.run_frames(120);
  EXPECT_TRUE(anim->is_playing("pass"));
  EXPECT_NEAR(time_of("pass"), 0.2f, 1e-6f);
  ExpectNear(hand->transform().local_position(), held);
  engine.time().set_time_scale(1);
  engine.run_frames(6);
  EXPECT_NEAR(time_of("pass"), 0.3f, 1e-6f);
}

TEST_F(AnimationTest, BonesFollowThePoseHeadlessAndTheRootIsLeftToGameCode) {
  // The root is moved and turned by hand; the clips have no track for it, so both must survive the
  // posing.
  player->transform().set_position({10, 0, 5});
  player->transform().set_rotation(angle_axis(90, kUp));
  anim->play("pass");
  engine.run_frames(30);

  // The player's 90 degree turn sends the hand's local z of 0.25 to world +x and its x of 0.3 to
  // world -z, hence 10 + 0.25 and 5 - 0.3 in the world check.
  ExpectNear(hand->transform().local_position(), {0.3f, 1.25f, 0.25f});
  // Turned 90° right, the figure's forward is world +x and its right world −z.
  ExpectNear(hand->transform().position(), {10.25f, 1.25f, 4.7f});
  // Half of the clip's 90° turn, on top of the body's own 90°.
  float s = std::sqrt(0.5f);
  // Locally the head is at 45 degrees. With the player's 90 it looks along 135, whose sine and
  // cosine are s and -s.
  ExpectNear(head->transform().local_rotation() * kForward, {s, 0, s});
  ExpectNear(head->transform().forward(), {s, 0, -s});
  ExpectNear(player->transform().position(), {10, 0, 5});
}

// Head look: overrides the head after the pose, and notes what each step saw.
struct HeadLook : Behaviour {
  Transform* head = nullptr;
  // The clip turns the head from 0 to 90 degrees, so -30 cannot be mistaken for a pose.
  Quat look = angle_axis(-30, kUp);
  Quat seen_in_frame_step{1, 0, 0, 0};
  Quat seen_after_pose{1, 0, 0, 0};
  // Runs before the frame's pose, so it still finds the override left by the previous frame.
  void frame_step() override { seen_in_frame_step = head->local_rotation(); }
  // Runs after the pose: it first records what the clip wrote, then replaces it. In the other
  // order it would record its own value.
  void after_frame_step() override {
    seen_after_pose = head->local_rotation();
    head->set_local_rotation(look);
  }
};

TEST_F(AnimationTest, AfterFrameStepsMayOverrideABoneUntilTheNextPose) {
  auto& look = player->add_component<HeadLook>();
  look.head = &head->transform();
  anim->play("pass");
  engine.run_frames(30);
  engine.step_frame();

  // The clip time has not moved since the last pose, so sampling the track now gives the rotation
  // that the head was given in that frame.
  Quat pose = anim->state("pass")->clip().track("body/head")->rotation_at(time_of("pass")).value();
  EXPECT_NEAR(glm::dot(look.seen_after_pose, pose), 1.0f, 1e-5f);
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped; a size of 1 means the rotations agree.
  EXPECT_NEAR(std::abs(glm::dot(look.seen_in_frame_step, look.look)), 1.0f, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(head->transform().local_rotation(), look.look)), 1.0f, 1e-5f);
}

TEST_F(AnimationTest, UnknownNamesAndMissingBonesAreOneLogLineEach) {
  LogCapture log;
  anim->play("pass");
  anim->play("goalkeeper_rest");
  anim->queue("goalkeeper_rest");
  anim->set_speed("goalkeeper_rest", 2);
  anim->play("goalkeeper_rest");
  // Four calls through three different methods used the unknown name, and together they leave one
  // line.
  EXPECT_EQ(log.count("\"goalkeeper_rest\""), 1);
  EXPECT_TRUE(anim->is_playing("pass"));  // nothing else happened
  EXPECT_FALSE(anim->is_playing("goalkeeper_rest"));
  EXPECT_EQ(anim->state("goalkeeper_rest"), nullptr);
  EXPECT_EQ(anim->normalized_time("goalkeeper_rest"), 0.0f);

  anim->add_clip(
      ClipBuilder("wave", 1.0f, WrapMode::Loop).position("body/tail", {{0, {1, 2, 3}}}).build());
  anim->play("wave");
  // The clip looks for its missing bone over ten frames, but the log gets a single line.
  engine.run_frames(10);
  EXPECT_EQ(log.count("\"body/tail\""), 1);
}

TEST_F(AnimationTest, FreedAndDisabledAnimationsLeaveTheSystem) {
  auto& system = AnimationSystem::of(engine);
  EXPECT_EQ(system.animation_count(), 1u);

  anim->play("running");
  anim->set_enabled(false);
  // Disabling takes the component out of the system at once, without waiting for a frame, though
  // its state is kept for when it returns.
  EXPECT_EQ(system.animation_count(), 0u);
  engine.run_frames(6);
  EXPECT_EQ(time_of("running"), 0.0f);  // a disabled component does not advance
  anim->set_enabled(true);
  engine.run_frames(6);
  EXPECT_NEAR(time_of("running"), 0.1f, 1e-6f);

  // A freed bone is skipped, and a new one by the same path is posed from then on.
  engine.destroy(hand);
  // The bone is freed at the end of the first of these frames, so the second poses the clip
  // without it.
  engine.run_frames(2);
  auto& new_hand = engine.create_object("hand_R", body);
  engine.step_frame();
  // A new object starts at zero, while the clip's hand has a height of 1 or more throughout, so
  // any other value shows that the clip found it.
  EXPECT_NE(new_hand.transform().local_position(), Vec3(0));

  engine.destroy(player);
  engine.step_frame();
  EXPECT_EQ(system.animation_count(), 0u);
  engine.run_frames(3);
}

TEST(ClipBuilder, KeysAreSortedAndTracksOfOnePathMerge) {
  auto clip = ClipBuilder("turn", 1.0f)
                  .position("body", {{1.0f, {0, 0, 2}}, {0, {0, 0, 0}}})
                  .position("body", {{0.5f, {0, 0, 1.5f}}})
                  .rotation("body", {{0, Quat{2, 0, 0, 0}}})
                  .build();
  ASSERT_EQ(clip->tracks.size(), 1u);
  const BoneTrack& t = *clip->track("body");
  // The merged key at 0.5 matters here: between 0 and 1.5 the middle is 0.75, while the first two
  // keys alone would give 0.5. In the same way, 0.75 falls half way from 1.5 to 2.
  ExpectNear(*t.position_at(0.25f), {0, 0, 0.75f});
  ExpectNear(*t.position_at(0.75f), {0, 0, 1.75f});
  ExpectNear(*t.position_at(-1), {0, 0, 0});  // before the first key: the first value
  ExpectNear(*t.position_at(9), {0, 0, 2});   // after the last: the last
  // The key was given with length 2, so a length of 1 shows that the rotation is normalized on its
  // way out.
  EXPECT_NEAR(glm::length(*t.rotation_at(0.3f)), 1.0f, 1e-6f);
  EXPECT_EQ(clip->track("head"), nullptr);
  EXPECT_FALSE(BoneTrack{}.position_at(0).has_value());
}

}  // namespace
}  // namespace kick
