// Set-up, stamina, selectability, head look and the bars above a player.

#include <gtest/gtest.h>

#include "platform/render/render_data.h"
#include "player_fixture.h"

namespace game {

namespace player_test {
namespace {

using P = Player_Script;

// Adds nothing to the fixture and only gives the single-case tests below their own suite name.
// Tables of cases use separate fixtures further down, because they need a parameter type.
class PlayerModelTest : public PlayerFixture {};

// The state and clip are set while the batch is still open, so the player's creation step runs
// after them and has something to undo: TACKLE becomes PREPARE_TO_KICK_OFF and the playing clip
// stops. The batch inside AddPlayer is nested in this one, so its end does not trigger that step
// early.
TEST_F(PlayerModelTest, CreationStopsClipsWaitsForKickOffAndStylesTheLabel) {
  auto font = std::make_shared<kick::Font>();
  // The font must be provided before the player is created, since the creation step looks it up by
  // this name.
  engine.resources().provide("badwolf", [font](std::string_view) { return font; });
  GameObject* built = nullptr;
  {
    auto batch = engine.batch();
    Player_Script& p = AddPlayer("Nine", "PlayerTeam1", {0, kFeet, 0});
    p.set_state(P::TACKLE);
    p.game_object().get_component<kick::Animation>()->play("running");
    built = &p.game_object();
  }
  auto& p = *built->get_component<Player_Script>();
  EXPECT_EQ(p.state, P::PREPARE_TO_KICK_OFF);
  EXPECT_FALSE(p.anim().is_playing());
  EXPECT_EQ(p.guiStyle.font, font);
  EXPECT_EQ(p.guiStyle.font_size, 26);
  EXPECT_EQ(p.guiStyle.text_color, (kick::Color{1, 1, 1, 1}));
}

TEST_F(PlayerModelTest, WithoutTheFontTheLabelKeepsTheDefaultFont) {
  Player_Script& p = AddPlayer("Nine", "PlayerTeam1", {0, kFeet, 0});
  EXPECT_EQ(p.guiStyle.font, nullptr);
  EXPECT_EQ(p.guiStyle.font_size, 26);
}

// Homes move 20 units along z towards the other half while resetPosition keeps the spawn point:
// the user's -10 becomes 10 and the opponent's 12 becomes -8.
TEST_F(PlayerModelTest, SceneStartFindsTeamsFixesHomesAndSetsClipSpeeds) {
  Player_Script& user = AddPlayer("U", "PlayerTeam1", {3, kFeet, -10});
  Player_Script& cpu = AddPlayer("C", "OponentTeam", {-4, kFeet, 12}, 180);
  // A player with neither team tag must keep the home it was given and stay out of both lists,
  // which is why each list below holds exactly one entry.
  Player_Script& neither = AddPlayer("N", "Untagged", {1, kFeet, 1});
  neither.initialPosition = {7, 7, 7};
  engine.step_frame();

  ExpectVec(user.resetPosition, {3, kFeet, -10});
  ExpectVec(user.initialPosition, {3, kFeet, 10});
  ExpectVec(cpu.resetPosition, {-4, kFeet, 12});
  ExpectVec(cpu.initialPosition, {-4, kFeet, -8});
  ExpectVec(neither.initialPosition, {7, 7, 7});
  // Both sides see the same two lists: players holds the PlayerTeam1 object and oponents the
  // OponentTeam one, whichever team the owner of the list is on.
  for (Player_Script* p : {&user, &cpu}) {
    ASSERT_EQ(p->players.size(), 1u);
    EXPECT_EQ(p->players[0].get(), &user.game_object());
    ASSERT_EQ(p->oponents.size(), 1u);
    EXPECT_EQ(p->oponents[0].get(), &cpu.game_object());
    EXPECT_TRUE(p->anim().is_playing("rest"));
  }
  const std::pair<const char*, float> speeds[] = {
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
      {"shoot", 1.0f},
  };
  for (const auto& [clip, speed] : speeds)
    EXPECT_FLOAT_EQ(user.anim().state(clip)->speed(), speed) << clip;
}

TEST_F(PlayerModelTest, InitialRotationIsBodyTimesHead) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0}, 30);
  GameObject& head = *p.headTransform;
  head.transform().set_local_rotation(kick::from_euler({10, 0, 20}));
  // Taken before the frame runs, because the head look can turn the head later in that same frame.
  const Quat expected = p.transform().rotation() * head.transform().rotation();
  engine.step_frame();
  // A quaternion and its negative describe the same rotation, so the absolute dot product is
  // compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(p.initialRotation, expected)), 1.0f, 1e-5f);
}

// The factor scales every running speed; a chaser runs at 4.5 × factor × Speed.
struct FactorCase {
  float stamina;
  float speed;
  // Expected stamina / 64, held between 0.5 and 1. For 48 the frame first recovers to 48.033,
  // giving 0.7505; 20 would give 0.313 and is raised to 0.5; 80 is cut to 64 and gives 1.
  float factor;
};
class StaminaFactorTest : public PlayerFixture, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(StaminaFactorTest, ScalesTheRun) {
  const FactorCase c = GetParam();
  Player_Script& p = AddPlayer("C", "OponentTeam", {0, kFeet, 0});
  Begin();
  Place(p, {0, kFeet, 0});
  // Straight ahead on +z, so the whole step of the run shows up in z. The player starts at z = 0,
  // so its position after one frame is the distance covered: 4.5 × 1 × 2 / 60 = 0.15 for the last
  // row.
  PutBall({0, 0.52f, 30});
  p.stamina = c.stamina;
  p.Speed = c.speed;
  p.set_state(P::STOLE_BALL);
  engine.step_frame();
  // Recovery comes first in the frame, so the factor is read at stamina + 2/60.
  EXPECT_NEAR(p.StaminaFactor(), c.factor, 1e-3f);
  EXPECT_NEAR(p.transform().position().z, 4.5f * c.factor * c.speed * kDt, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Table, StaminaFactorTest,
                         ::testing::Values(FactorCase{20, 1, 0.5f}, FactorCase{32, 1, 0.5f},
                                           FactorCase{48, 1, 0.7505f}, FactorCase{64, 1, 1.0f},
                                           FactorCase{80, 1, 1.0f}, FactorCase{64, 2, 1.0f}));

struct ClampCase {
  float before;
  float after;
};
class StaminaClampTest : public PlayerFixture, public ::testing::WithParamInterface<ClampCase> {};

// Recovery adds 2 per second, then the sum is clamped, so the limits apply to the value after the
// gain. 0.96 reaches 0.993 and is lifted to 1, while 0.99 reaches 1.023 and is kept; 63.99 would
// pass 64 and stops there.
TEST_P(StaminaClampTest, RecoveryKeepsStaminaBetweenOneAndSixtyFour) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  p.stamina = GetParam().before;
  engine.step_frame();
  EXPECT_NEAR(p.stamina, GetParam().after, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Table, StaminaClampTest,
                         ::testing::Values(ClampCase{70, 64}, ClampCase{63.99f, 64},
                                           ClampCase{0, 1}, ClampCase{-5, 1}, ClampCase{0.96f, 1},
                                           ClampCase{0.99f, 0.99f + 2 * kDt},
                                           ClampCase{30, 30 + 2 * kDt}));

// Presses and releases a key `n` times a frame: each is one more GUI pass.
class GuiDrainTest : public PlayerFixture, public ::testing::WithParamInterface<int> {};

TEST_P(GuiDrainTest, EveryGuiPassDrainsTheCarrier) {
  const int extra = GetParam();
  input.every = [extra](kick::Input& in) {
    // Even steps press and odd steps release. With one event a frame the key is pressed again
    // without a release, and that still counts as a pass.
    for (int i = 0; i < extra; ++i) (i % 2 ? in.release(kick::Key::A) : in.press(kick::Key::A));
  };
  Player_Script& carrier = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Player_Script& idle = AddPlayer("V", "PlayerTeam1", {5, kFeet, 0});
  Begin();
  // Owning the ball is enough to drain: no input player is set and the carrier is still in the
  // parked state from Begin.
  ball->set_owner(&carrier.game_object());
  carrier.stamina = 40;
  idle.stamina = 40;
  Frames(60);
  // Layout and repaint every frame, one more pass per input event.
  const int passes = 2 + extra;
  // Over 60 frames recovery gives 2 and each pass per frame costs 1.5, so 40 ends at 39, 37.5 and
  // 34.5 for 0, 1 and 3 extra events. The idle team mate only recovers.
  EXPECT_NEAR(carrier.stamina, 40 + 2.0f - 1.5f * passes, 1e-3f);
  EXPECT_NEAR(idle.stamina, 42, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(InputEvents, GuiDrainTest, ::testing::Values(0, 1, 3));

// Here nobody owns the ball; being the input player in the CONTROLLING state causes the drain. Two
// passes a frame cost 3 over the second against a recovery of 2.
TEST_F(PlayerModelTest, TheControlledPlayerDrainsToo) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  ball->inputPlayer = &p.game_object();
  p.set_state(P::CONTROLLING);
  p.stamina = 40;
  Frames(60);
  EXPECT_NEAR(p.stamina, 39, 1e-3f);
}

// From 1 the value after each frame goes 0.983, 0.967, 0.95 and then stays at 0.95, because the
// clamp lifts it to 1 before the passes take 0.05. Code that reads stamina after the GUI passes
// must therefore accept values slightly under 1.
TEST_F(PlayerModelTest, GuiDrainMayDipBelowOneBetweenFrameSteps) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  ball->set_owner(&p.game_object());
  p.stamina = 1;
  // Recovery lifts it back to at least 1 in every frame step; the two GUI passes after
  // it take up to 3/60 away again.
  for (int i = 0; i < 30; ++i) {
    engine.step_frame();
    EXPECT_LT(p.stamina, 1.0f);
    EXPECT_GE(p.stamina, 1.0f - 3 * kDt - 1e-5f);
  }
}

const kick::GuiCommand* FindTexture(const kick::Gui& gui, const std::shared_ptr<kick::Texture>& t,
                                    int nth = 0) {
  // The count drops only on a matching texture, since the earlier conditions short-circuit, so nth
  // = 0 gives the first match in drawing order.
  for (const auto& c : gui.commands())
    if (c.kind == kick::GuiCommand::Texture && c.texture == t && nth-- == 0) return &c;
  return nullptr;
}

TEST_F(PlayerModelTest, StaminaBarAndNameSitAboveTheHead) {
  Player_Script& p = AddPlayer("Nine", "PlayerTeam1", {2, kFeet, 8});
  Begin();
  ball->set_owner(&p.game_object());
  p.stamina = 40.5f;
  engine.step_frame();

  const float h = static_cast<float>(engine.screen().height);
  // The bar is anchored one unit above the head. Screen points grow upwards and GUI rectangles
  // downwards, hence h - s.y in the checks.
  const Vec3 s = camera->world_to_screen_point(p.headTransform->transform().position() + kick::kUp);
  const auto* back = FindTexture(engine.gui(), barStaminaTexture);
  const auto* fill = FindTexture(engine.gui(), barTexture);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(fill, nullptr);
  EXPECT_NEAR(back->rect.x, s.x - 30, 1e-3f);
  EXPECT_NEAR(back->rect.y, h - s.y, 1e-3f);
  // The background is as wide as the stamina maximum of 64, so one pixel of the fill stands for
  // one point of stamina.
  EXPECT_EQ(back->rect.width, 64);
  EXPECT_EQ(back->rect.height, 10);
  EXPECT_NEAR(fill->rect.x, s.x - 30, 1e-3f);
  // 40.5 + 2/60 − 1.5/60 after the layout pass: the repaint draws 40 pixels.
  EXPECT_EQ(fill->rect.width, 40);
  const kick::GuiCommand* name = nullptr;
  for (const auto& c : engine.gui().commands())
    if (c.kind == kick::GuiCommand::Label) name = &c;
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text, "Nine");
  EXPECT_NEAR(name->rect.y, h - s.y + 110, 1e-3f);
  EXPECT_EQ(name->rect.width, 64);
  EXPECT_EQ(name->style.font_size, 26);
}

// Ownership, selection and a charge are all set so that both bars would be drawn at normal speed.
// Only the zero time scale can explain the empty command list, and the last step shows drawing
// resumes once it is restored.
TEST_F(PlayerModelTest, AFrozenMatchDrawsNoBarsOverTheScreenOnTop) {
  Player_Script& p = AddPlayer("Nine", "PlayerTeam1", {2, kFeet, 8});
  Begin();
  ball->set_owner(&p.game_object());
  ball->inputPlayer = &p.game_object();
  ball->timeShootButtonPressed = 0.3f;
  engine.time().set_time_scale(0);  // the pause or result screen is up
  engine.step_frame();
  EXPECT_TRUE(engine.gui().commands().empty());
  engine.time().set_time_scale(1);
  engine.step_frame();
  EXPECT_NE(FindTexture(engine.gui(), barStaminaTexture), nullptr);
}

TEST_F(PlayerModelTest, NoBarForAPlayerOffTheBallAndNotControlled) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  p.set_state(P::MOVE_AUTOMATIC);
  ball->timeShootButtonPressed = 0.3f;  // charging, but someone else is selected
  engine.step_frame();
  EXPECT_TRUE(engine.gui().commands().empty());
  EXPECT_EQ(p.barPosition, 0);
}

struct PowerCase {
  float charge;
  // The charge times 128, truncated and capped at 63: 0.1 gives 12.8 and so 12, 0.49 gives 62.72
  // and so 62, 0.6 gives 76.8 and so 63.
  int width;  // drawn and stored
};
class PowerBarTest : public PlayerFixture, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(PowerBarTest, WidthFollowsTheChargeAndStopsAt63) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  // The player is selected but neither owns the ball nor is in CONTROLLING, so no stamina bar is
  // drawn and the first use of barTexture is the power bar.
  ball->inputPlayer = &p.game_object();
  ball->timeShootButtonPressed = GetParam().charge;
  engine.step_frame();
  EXPECT_EQ(p.barPosition, GetParam().width);
  const auto* bar = FindTexture(engine.gui(), barTexture);
  ASSERT_NE(bar, nullptr);
  // The layout pass computed the width the repaint pass draws.
  EXPECT_EQ(bar->rect.width, GetParam().width);
  EXPECT_EQ(bar->rect.height, 10);
  const Vec3 s =
      camera->world_to_screen_point(p.headTransform->transform().position() + Vec3{0, 0.8f, 0});
  EXPECT_NEAR(bar->rect.x, s.x - 30, 1e-3f);
  EXPECT_NEAR(bar->rect.y, engine.screen().height - s.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, PowerBarTest,
                         ::testing::Values(PowerCase{0.1f, 12}, PowerCase{0.25f, 32},
                                           PowerCase{0.49f, 62}, PowerCase{63.0f / 128, 63},
                                           PowerCase{0.6f, 63}, PowerCase{3.0f, 63}));

TEST_F(PlayerModelTest, NoPowerBarWithoutCharge) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  ball->inputPlayer = &p.game_object();
  // A leftover width from an earlier charge: with no charge nothing is drawn and the stored value
  // is left as it was, not reset to zero.
  p.barPosition = 20;
  ball->timeShootButtonPressed = 0;
  engine.step_frame();
  EXPECT_TRUE(engine.gui().commands().empty());
  EXPECT_EQ(p.barPosition, 20);
}

TEST_F(PlayerModelTest, SelectabilityFollowsTheCountdownWhateverTheFlagSays) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  p.timeToBeSelectable = 2.0f;
  int unselectable_frames = 0;
  for (int i = 0; i < 150; ++i) {
    p.temporallyUnselectable = false;  // overwritten by the countdown every frame
    engine.step_frame();
    unselectable_frames += p.temporallyUnselectable;
  }
  // Two seconds are 120 frames; one frame either way allows for rounding as the countdown
  // subtracts frame times.
  EXPECT_GE(unselectable_frames, 119);
  EXPECT_LE(unselectable_frames, 121);
  EXPECT_FALSE(p.temporallyUnselectable);
}

// Relies on the countdown a new player starts with, so Place must not be called here: it would set
// the timer to -1. The exact 60th frame is left unchecked because rounding could put it on either
// side.
TEST_F(PlayerModelTest, EveryPlayerIsUnselectableInTheFirstSecond) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Frames(59);
  EXPECT_TRUE(p.temporallyUnselectable);
  Frames(2);
  EXPECT_FALSE(p.temporallyUnselectable);
}

TEST_F(PlayerModelTest, HeadLooksAtABallAheadWithItsRollSetToMinusNinety) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  PutBall({3, 0.52f, 6});
  engine.step_frame();
  kick::Transform& head = p.headTransform->transform();
  Vec3 e = kick::to_euler(head.rotation());
  // Euler angles are read back in the 0 to 360 range, so a roll of -90 appears as 270.
  EXPECT_NEAR(e.z, 270.0f, 1e-2f);
  const Vec3 along = Vec3{3, 0.52f, 6} + kick::kUp - head.position();
  // The aim is one unit above the ball, combined with the rotation stored at scene start. Only
  // pitch and yaw are compared, since the roll is overwritten afterwards.
  const Vec3 look = kick::to_euler(kick::look_rotation(along) * p.initialRotation);
  EXPECT_NEAR(e.x, look.x, 1e-2f);
  EXPECT_NEAR(e.y, look.y, 1e-2f);
}

TEST_F(PlayerModelTest, HeadIsLeftAloneWithTheBallLevelOrBehind) {
  Player_Script& p = AddPlayer("U", "PlayerTeam1", {0, kFeet, 0});
  Begin();
  kick::Transform& head = p.headTransform->transform();
  // The player faces +z from the origin, so the sign of the ball's z decides. Exactly level (0)
  // counts as not ahead, and so does -0.1, however far the ball is to the side.
  for (Vec3 at : {Vec3{4, 0.52f, 0}, Vec3{0, 0.52f, -6}, Vec3{-3, 0.52f, -0.1f}}) {
    const Quat pose = kick::from_euler({5, 15, 0});
    // The pose is set again for each ball position so that every case starts from the same head
    // rotation.
    head.set_local_rotation(pose);
    PutBall(at);
    engine.step_frame();
    EXPECT_NEAR(std::abs(glm::dot(head.local_rotation(), pose)), 1.0f, 1e-6f);
  }
}

}  // namespace
}  // namespace player_test

}  // namespace game
