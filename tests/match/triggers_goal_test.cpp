/*
 * Checks what a goal does when the ball enters it and while the ball stays inside. Entering scores
 * for a side, logs the goal, its message and sound, changes the keeper's state and starts the
 * pause; staying bends the net's vertices toward the ball. The base fixture builds two goals given
 * the same mesh, and a derived one adds a turned and scaled net to tell world distances from
 * net-frame offsets. Callbacks are called directly, but a frame must run first, since each goal
 * takes its own mesh and a copy of the original vertices at start.
 */
#include <gtest/gtest.h>

#include "ball_pitch_support.h"
#include "match/pitch_triggers.h"
#include "platform/animation/animation.h"
#include "platform/animation/clip_builder.h"
#include "platform/physics/box_collider.h"
#include "platform/render/render_data.h"

namespace game {

namespace {

using kick::Vec3;
using pitch_test::ExpectNear;
using pitch_test::PitchTest;

// Vertices and normals pair up by index, so both lists need the same length. The result is shared
// so that several renderers can hold one mesh.
std::shared_ptr<kick::Mesh> NetMesh(std::vector<Vec3> vertices, std::vector<Vec3> normals) {
  auto mesh = std::make_shared<kick::Mesh>();
  mesh->vertices = std::move(vertices);
  mesh->normals = std::move(normals);
  return mesh;
}

// One goal at each end, each with its keeper and net, and the referee on the camera.
class GoalTest : public PitchTest {
 protected:
  void SetUp() override {
    {
      auto batch = engine.batch();
      AddPitch(/*ball_body=*/true);
      AddSoundAndPopup();
      scorer = &AddPlayer("PlayerTeam1", {0, 0.3f, 40});
      their_keeper = &AddKeeper("GoalKeeper_Oponent", {0, 0.3f, 49});
      our_keeper = &AddKeeper("GoalKeeper", {0, 0.3f, -49});
      for (StandInKeeper* k : {their_keeper, our_keeper}) {
        // The keeper needs both clips: a looping "rest" to fall back to and a 0.6 second catch
        // that can still be playing when a goal falls.
        auto& anim = k->game_object().add_component<kick::Animation>();
        anim.add_clip(kick::ClipBuilder("rest", 1.0f, kick::WrapMode::Loop).build());
        anim.add_clip(kick::ClipBuilder("goalkeeper_catch_ball", 0.6f).build());
      }
      // Handed to both goals on purpose: the test of separate nets depends on them starting from
      // the same mesh.
      auto shared = NetMesh({{0, 0, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 0, 1}});
      their_goal = &AddGoal("Goal far", *their_keeper, {0, 0.3f, 51}, shared);
      our_goal = &AddGoal("Goal near", *our_keeper, {0, 0.3f, -51}, shared);
    }
    engine.step_frame();
    Settle();
    events.clear();
  }

  // Call it inside the batch, before the first frame, because the goal's references are filled in
  // only after the component is added. The net is an object of its own, so its transform, not the
  // goal's, places the vertices in the world.
  Goal_Script& AddGoal(const std::string& name, StandInKeeper& keeper, Vec3 at,
                       std::shared_ptr<kick::Mesh> mesh) {
    kick::GameObject& net = engine.create_object(name + " net");
    net.transform().set_position(at);
    auto& renderer = net.add_component<kick::MeshRenderer>();
    renderer.mesh = std::move(mesh);
    auto& goal = engine.create_object(name).add_component<Goal_Script>();
    goal.goalKeeper = &keeper.game_object();
    goal.ingame = referee;
    goal.sphere = ball;
    goal.red = &renderer;
    return goal;
  }

  kick::Collider& BallCollider() { return *ball_object->get_component<kick::Collider>(); }

  StandInPlayer* scorer = nullptr;
  StandInKeeper* their_keeper = nullptr;
  StandInKeeper* our_keeper = nullptr;
  Goal_Script* their_goal = nullptr;
  Goal_Script* our_goal = nullptr;
};

// The pause row expects a score of 0 to 0, yet the message, the sound, the keeper's state and the
// new countdown are checked for it as for the others: only the counting is skipped.
TEST_F(GoalTest, AGoalCountsForTheSideThatScoredInAnyPhaseButThePause) {
  struct Case {
    const char* what;
    bool in_their_net;
    InGameState state;
    int local, visiting;  // score after
  } cases[] = {
      {"user scores in open play", true, PLAYING, 1, 0},
      {"opponents score in open play", false, PLAYING, 0, 1},
      {"straight from a corner", true, CORNER_DOING_2, 1, 0},
      {"straight from a throw-in", false, THROW_IN_DONE, 0, 1},
      {"straight from a goal kick", true, GOAL_KICK_KICKING, 1, 0},
      {"during the goal pause", true, GOAL, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    referee->score_local = referee->score_visiting = 0;
    referee->scoredbylocal = false;
    referee->scoredbyvisiting = false;
    referee->state = c.state;
    // A value no goal sets, so the 2.0 below must come from this callback.
    referee->timeToChangeState = -3;
    // The same user player owns the ball in each row, even where the visiting side scores: the net
    // that was entered decides the side, not the last owner.
    ball->set_owner(&scorer->game_object());
    events.clear();
    StandInKeeper* keeper = c.in_their_net ? their_keeper : our_keeper;
    keeper->state = StandInKeeper::JUMP_LEFT;

    (c.in_their_net ? their_goal : our_goal)->trigger_enter(BallCollider());

    EXPECT_EQ(referee->score_local, c.local);
    EXPECT_EQ(referee->score_visiting, c.visiting);
    const bool counted = c.local + c.visiting > 0;
    EXPECT_EQ(referee->scoredbylocal, counted && c.local > 0);
    EXPECT_EQ(referee->scoredbyvisiting, counted && c.visiting > 0);
    const auto goals = Events("goal");
    // Asserted rather than expected, because goals[0] is read next and must exist.
    ASSERT_EQ(goals.size(), counted ? 1u : 0u);
    if (counted) {
      EXPECT_EQ(goals[0]["side"], c.local > 0 ? "local" : "visiting");
      EXPECT_EQ(goals[0]["score_local"], c.local);
      EXPECT_EQ(goals[0]["score_visiting"], c.visiting);
    }
    // The pause starts (again) in every case.
    EXPECT_EQ(referee->state, GOAL);
    EXPECT_FLOAT_EQ(referee->timeToChangeState, 2.0f);
    EXPECT_FALSE(ball->owner);
    EXPECT_EQ(keeper->state, StandInKeeper::GOAL_KICK);
    EXPECT_EQ(Sounds("Goal"), 1);
    const auto messages = Events("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], "GOAL !");
  }
}

// The catch lasts 0.6 seconds. Right after the goal "rest" is not yet playing, so the catch is not
// cut short; after 0.75 seconds it has ended, with 0.15 to spare, and "rest" has taken over.
TEST_F(GoalTest, TheKeeperRestsOnceWhatItPlaysNowHasEnded) {
  auto& anim = *their_keeper->game_object().get_component<kick::Animation>();
  anim.play("goalkeeper_catch_ball");
  their_goal->trigger_enter(BallCollider());
  EXPECT_FALSE(anim.is_playing("rest"));
  engine.run_seconds(0.75);
  EXPECT_TRUE(anim.is_playing("rest"));
}

TEST_F(GoalTest, OnlyTheBallCountsOrBulgesTheNet) {
  kick::Collider* body = nullptr;
  {
    auto batch = engine.batch();
    kick::GameObject& runner = engine.create_object("runner");
    runner.set_tag("PlayerTeam1");
    runner.transform().set_position({0, 1, 51});
    body = &runner.add_component<kick::BoxCollider>();
  }
  kick::Mesh& mesh = *their_goal->red->mesh;
  // Bending the net raises the revision, so an equal number afterwards means the mesh was left
  // alone.
  const uint64_t revision = mesh.revision;
  their_goal->trigger_enter(*body);
  their_goal->trigger_stay(*body);
  EXPECT_EQ(referee->state, PLAYING);
  EXPECT_EQ(referee->score_local, 0);
  EXPECT_EQ(their_keeper->state, StandInKeeper::RESTING);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(mesh.revision, revision);
}

TEST_F(GoalTest, EachGoalBulgesItsOwnCopyOfASharedNet) {
  // Compares the pointers: SetUp passed one mesh to both goals, so by the end of the first frame
  // they no longer share it.
  ASSERT_NE(their_goal->red->mesh, our_goal->red->mesh);
  ball_object->transform().set_position({0, 0.3f, 51.5f});
  their_goal->trigger_stay(BallCollider());
  // The ball is 0.5 in front of this vertex, which therefore moves by 0.5 / (0.5 + 0.1), about
  // 0.83, along z.
  EXPECT_NE(their_goal->red->mesh->vertices[0], Vec3(0));
  ExpectNear(our_goal->red->mesh->vertices[0], Vec3(0));
  ExpectNear(our_goal->red->mesh->vertices[1], Vec3(1, 0, 0));
}

// A net placed turned round and at twice its modelled size: distances are measured in the
// world, offsets in the net's own frame.
class NetTest : public GoalTest {
 protected:
  struct Vertex {
    const char* what;
    Vec3 at;      // original, net frame
    Vec3 normal;  // net frame
    bool moves;
  };
  // In the net's own frame. With the net at (3, 1, 52), scaled by 2 and turned by 180 degrees,
  // this becomes (3, 1, 51) in the world, 1 away from the net's origin.
  static constexpr Vec3 kBallLocal{0, 0, 0.5f};

  void Build(const std::vector<Vertex>& table) {
    std::vector<Vec3> at, normals;
    for (const Vertex& v : table) {
      at.push_back(v.at);
      normals.push_back(v.normal);
    }
    {
      auto batch = engine.batch();
      kick::GameObject& object = engine.create_object("big net");
      object.transform().set_position({3, 1, 52});
      object.transform().set_rotation(kick::angle_axis(180, kick::kUp));
      object.transform().set_local_scale(Vec3(2));
      auto& renderer = object.add_component<kick::MeshRenderer>();
      renderer.mesh = NetMesh(at, normals);
      net = &renderer;
      goal = &engine.create_object("big goal").add_component<Goal_Script>();
      goal->goalKeeper = &their_keeper->game_object();
      goal->ingame = referee;
      goal->sphere = ball;
      goal->red = net;
    }
    // The goal needs this frame to copy its original vertices. The ball is placed only afterwards,
    // so that stepping cannot move it from the chosen spot.
    engine.step_frame();
    ball_object->transform().set_position(net->transform().transform_point(kBallLocal));
  }

  kick::MeshRenderer* net = nullptr;
  Goal_Script* goal = nullptr;
};

TEST_F(NetTest, VerticesNearTheBallOnItsSideBulgeTowardItAndTheRestStay) {
  const std::vector<Vertex> table = {
      {"facing the ball, world distance 1", {0, 0, 0}, {0, 0, 1}, true},
      {"diagonal, world distance 1.41", {0.5f, 0, 0}, {0, 0, 1}, true},
      {"same spot, normal away from the ball", {0, 0, 0}, {0, 0, -1}, false},
      {"beside the ball, normal away", {1.2f, 0, 0.5f}, {1, 0, 0}, false},
      {"world distance 2.8", {1.4f, 0, 0.5f}, {-1, 0, 0}, true},
      {"world distance 3.2 though 1.6 in the net's frame", {1.6f, 0, 0.5f}, {-1, 0, 0}, false},
      {"normal across the offset", {0, 0.5f, 0.5f}, {1, 0, 0}, false},
  };
  Build(table);
  kick::Mesh& mesh = *net->mesh;
  ASSERT_EQ(goal->arrayOriginalVertices.size(), table.size());
  // The step starts from the copy taken at start, not from what the mesh holds now.
  mesh.vertices.assign(table.size(), Vec3(9));
  // Read after the vertices were overwritten. One call raises it by exactly one, although three of
  // the seven vertices move.
  const uint64_t revision = mesh.revision;
  const std::vector<Vec3> normals = mesh.normals;
  const Vec3 ball_world = ball_object->transform().position();

  goal->trigger_stay(BallCollider());

  EXPECT_EQ(mesh.revision, revision + 1);
  EXPECT_EQ(mesh.normals, normals);
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].what);
    const Vec3 o = table[i].at;
    // The distance is taken in the world but the offset in the net's frame. For the first row d is
    // 1, so the vertex moves by 0.5 / 1.1, about 0.45, along the net's z.
    const float d = glm::distance(net->transform().transform_point(o), ball_world);
    const Vec3 expected = table[i].moves ? o + (kBallLocal - o) / (d + 0.1f) : o;
    ExpectNear(mesh.vertices[i], expected);
  }
}

TEST_F(NetTest, TheBulgeFollowsTheBallWithoutPilingUp) {
  Build({{"a", {0, 0, 0}, {0, 0, 1}, true}, {"b", {1, 0, 0}, {0, 0, 1}, true}});
  goal->trigger_stay(BallCollider());
  const std::vector<Vec3> once = net->mesh->vertices;
  goal->trigger_stay(BallCollider());
  // Exact equality is fair, as both calls start from the same originals and the same ball
  // position. Working from the bent mesh would have moved "a" on from 0.45.
  EXPECT_EQ(net->mesh->vertices, once);

  // Far from the ball everything goes back; the last shape stays once the ball is gone.
  ball_object->transform().set_position(net->transform().transform_point({0, 0, 5}));
  // At 5 along the net's z the ball is about 10 away in the world, out of reach of both vertices,
  // so this call writes their original positions back.
  goal->trigger_stay(BallCollider());
  ExpectNear(net->mesh->vertices[0], Vec3(0));
  ExpectNear(net->mesh->vertices[1], Vec3(1, 0, 0));
}

}  // namespace

}  // namespace game
