/*
 * Checks the physics world through the components a game uses: bodies, colliders, triggers,
 * contacts, raycasts, bounds and 2D picking. The fixture builds small scenes and moves them on in
 * two ways: steps() runs fixed steps of 0.02 s directly, while the engine's frames turn scaled
 * time into such steps. Recorder components collect the callbacks, which the tests compare with
 * what positions and sizes say should have happened. Transforms written between steps count as
 * moves made by code, and several tests pin down how dynamic and kinematic bodies take them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"

namespace kick {
namespace {

constexpr float kBallRadius = 0.22f;
constexpr float kBallMass = 0.45f;

// Compares axis by axis, so eps bounds each component and not the distance.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

float degrees_of(Quat q) {
  return glm::degrees(glm::angle(q));
}

// Notes every physics callback it gets, with the other collider's object name.
struct Recorder : Behaviour {
  // Kind and name in one string, such as "enter ball", in the order of arrival.
  std::vector<std::string> events;
  int contacts = 0;
  std::vector<Contact> contact_list;
  // A copy, so it can be read after the step; its pointers still refer to the live colliders and
  // bodies.
  Contact last_contact;
  void trigger_enter(Collider& other) override { events.push_back("enter " + other.name()); }
  void trigger_stay(Collider& other) override { events.push_back("stay " + other.name()); }
  void trigger_leave(Collider& other) override { events.push_back("leave " + other.name()); }
  void contact_stay(const Contact& contact) override {
    ++contacts;
    contact_list.push_back(contact);
    last_contact = contact;
  }
  int count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
};

class Physics : public ::testing::Test {
 protected:
  // The box is 1 thick with its centre at -0.5, so its top is at y = 0 and a ball at rest has its
  // centre at kBallRadius.
  GameObject& ground() {
    auto& g = engine.create_object("ground");
    g.transform().set_position({0, -0.5f, 0});
    g.add_component<BoxCollider>().set_size({40, 1, 40});
    return g;
  }
  // Without gravity the ball keeps its velocity, which lets tests work out its position from the
  // number of steps.
  GameObject& ball(Vec3 position, bool gravity = true) {
    auto& b = engine.create_object("ball");
    b.set_tag("Ball");
    b.transform().set_position(position);
    auto& body = b.add_component<RigidBody>();
    body.set_mass(kBallMass);
    body.set_use_gravity(gravity);
    b.add_component<SphereCollider>().set_radius(kBallRadius);
    return b;
  }
  // A trigger box without a body, so it stays where it is put.
  GameObject& volume(Vec3 position, Vec3 size, std::string name = "volume") {
    auto& v = engine.create_object(std::move(name));
    v.transform().set_position(position);
    auto& box = v.add_component<BoxCollider>();
    box.set_size(size);
    box.set_is_trigger(true);
    return v;
  }
  // An upright kinematic capsule, 2 tall, standing on its object's origin.
  GameObject& player(Vec3 position, std::string name = "player") {
    auto& p = engine.create_object(std::move(name));
    p.transform().set_position(position);
    p.add_component<RigidBody>().set_is_kinematic(true);
    auto& capsule = p.add_component<CapsuleCollider>();
    capsule.set_radius(0.3f);
    capsule.set_height(2.0f);
    // The capsule is centred on its object by default; raising it by half its height puts its
    // lowest point at the origin.
    capsule.set_center({0, 1, 0});
    return p;
  }
  static RigidBody& body(GameObject& o) { return *o.get_component<RigidBody>(); }
  // Runs fixed steps without the engine's clock. Work that belongs to a frame, such as freeing
  // destroyed objects, still needs step_frame() or run_frames().
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step();
  }

  Engine engine;
  PhysicsWorld& world = PhysicsWorld::of(engine);
};

TEST_F(Physics, DroppedBallComesToRestOnBoxAndTouchesItEveryStep) {
  auto& g = ground();
  auto& b = ball({0, 2, 0});
  auto& rec = b.add_component<Recorder>();
  // The fall of 1.78 m takes about 0.6 s, which leaves over 2 s for the ball to settle.
  engine.run_seconds(3);
  EXPECT_NEAR(b.transform().position().y, kBallRadius, 0.01f);
  EXPECT_LT(glm::length(body(b).velocity()), 0.01f);
  // Forgets the contacts of the fall, so that the count below covers the resting ball alone.
  rec.contacts = 0;
  steps(10);
  // A ball at rest must go on reporting, one contact a step; a body that went quiet when it
  // stopped would fail here.
  EXPECT_EQ(rec.contacts, 10);
  EXPECT_EQ(rec.last_contact.collider, g.get_component<BoxCollider>());
  // The ground has a collider but no RigidBody.
  EXPECT_EQ(rec.last_contact.body, nullptr);
  EXPECT_EQ(rec.last_contact.this_collider, b.get_component<SphereCollider>());
  // The normal points from the other collider towards the one that hears the contact, here up from
  // the ground.
  ExpectNear(rec.last_contact.normal, {0, 1, 0}, 1e-3f);
  ASSERT_GE(rec.last_contact.point_count, 1);
  EXPECT_NEAR(rec.last_contact.point(0).point.y, 0, 0.01f);
}

TEST_F(Physics, FramesRunFixedStepsOfScaledTime) {
  auto& b = ball({0, 10, 0});
  engine.time().set_time_scale(0);
  engine.run_frames(30);
  EXPECT_EQ(world.step_count(), 0);
  EXPECT_EQ(b.transform().position(), Vec3(0, 10, 0));
  engine.time().set_time_scale(1);
  // 60 frames of 1/60 s hold 50 steps of 0.02 s; rounding in the frame times must neither lose nor
  // add one.
  engine.run_frames(60);  // one second
  EXPECT_EQ(world.step_count(), 50);
  engine.time().set_time_scale(2);
  // Doubled time makes 100 steps of these 60 frames, on top of the 50 before.
  engine.run_frames(60);
  EXPECT_EQ(world.step_count(), 150);
  EXPECT_LT(b.transform().position().y, 10.0f);
}

struct ForceCase {
  ForceMode mode;
  Vec3 expected_change;
};

TEST_F(Physics, AddForceChangesVelocityOnceByMode) {
  // Comes to (0, 1300, 4000).
  const Vec3 throw_in = Vec3{0, 0, 1} * 4000.0f + Vec3{0, 1300, 0};
  // Force scales by time over mass and Acceleration by time alone, Impulse divides by mass, and
  // VelocityChange applies as it is. For z = 4000 that gives about 177.8, 80, 8888.9 and 4000.
  const ForceCase cases[] = {
      {ForceMode::Force, throw_in * (0.02f / kBallMass)},
      {ForceMode::Acceleration, throw_in * 0.02f},
      {ForceMode::Impulse, throw_in / kBallMass},
      {ForceMode::VelocityChange, throw_in},
  };
  for (const auto& c : cases) {
    auto& b = ball({0, 0, 0}, false);
    // A starting speed across the force shows that the change is added and does not replace the
    // velocity.
    body(b).set_velocity({1, 0, 0});
    body(b).add_force(throw_in, c.mode);
    EXPECT_EQ(body(b).velocity(), Vec3(1, 0, 0)) << "forces wait for the step";
    world.step();
    ExpectNear(body(b).velocity(), Vec3{1, 0, 0} + c.expected_change, 1e-2f);
    // A second step must change nothing more: a force lasts for one step and is then cleared.
    world.step();
    ExpectNear(body(b).velocity(), Vec3{1, 0, 0} + c.expected_change, 1e-2f);
    engine.destroy(b);
    // Frees the ball, so that the next case starts with none but its own.
    engine.step_frame();
  }
}

TEST_F(Physics, ReleasedFromKinematicTheBallStartsAtRestAndTakesTheForce) {
  auto& b = ball({0, 5, 0});
  body(b).set_is_kinematic(true);
  body(b).add_force({0, 1000, 0});  // ignored while held
  engine.run_frames(30);
  EXPECT_EQ(b.transform().position(), Vec3(0, 5, 0));
  b.transform().set_position({1, 4, 0});  // held balls move by code
  // Lets the world take in the jump while the body is still held. A velocity derived from that
  // move must not be left on it at release, which the next check makes sure of.
  steps(1);
  body(b).set_is_kinematic(false);
  EXPECT_EQ(body(b).velocity(), Vec3(0));
  body(b).add_force({0, 0, 900});
  world.step();
  // One step of gravity gives -9.81 * 0.02 = -0.196 and the force 900 * 0.02 / 0.45 = 40. Neither
  // the start nor the force given while held may show up.
  ExpectNear(body(b).velocity(), {0, -9.81f * 0.02f, 900 * 0.02f / kBallMass}, 1e-3f);
  EXPECT_NEAR(b.transform().position().x, 1, 1e-5f);
}

TEST_F(Physics, DragDampsEachStepLikeGameEngineDrag) {
  auto& b = ball({0, 0, 0}, false);
  body(b).set_drag(2.0f);
  body(b).set_angular_drag(0.5f);
  body(b).set_velocity({10, 0, 0});
  body(b).set_angular_velocity({0, 4, 0});
  world.step();
  // Drag divides the speed by 1 + drag * step: 10 / 1.04 = 9.615. Multiplying by 1 - 0.04 would
  // give 9.6, which the tolerance tells apart.
  EXPECT_NEAR(body(b).velocity().x, 10 / (1 + 2 * 0.02f), 1e-3f);
  EXPECT_NEAR(body(b).angular_velocity().y, 4 / (1 + 0.5f * 0.02f), 1e-3f);
}

TEST_F(Physics, CodeWrittenPlacementOfDynamicBodySticksWithItsVelocity) {
  auto& b = ball({0, 0, 0}, false);
  body(b).set_velocity({1, 0, 0});
  world.step();
  ExpectNear(b.transform().position(), {0.02f, 0, 0}, 1e-5f);
  // Carried: the position is overwritten every frame; physics adds one step on top.
  b.transform().set_position({5, 1, 5});
  b.transform().set_rotation(angle_axis(30, kUp));
  world.step();
  // The step starts from the written place and adds 1 m/s * 0.02 s, so x becomes 5.02; the
  // velocity survives the placement.
  ExpectNear(b.transform().position(), {5.02f, 1, 5}, 1e-5f);
  EXPECT_NEAR(degrees_of(b.transform().rotation()), 30, 1e-3f);
  ExpectNear(body(b).velocity(), {1, 0, 0}, 1e-5f);
  // Untouched by code, the body keeps moving from where physics left it.
  world.step();
  ExpectNear(b.transform().position(), {5.04f, 1, 5}, 1e-5f);
}

TEST_F(Physics, KinematicCapsuleMovedByItsTransformPushesTheBall) {
  ground();
  auto& b = ball({0, kBallRadius, 0});
  auto& p = player({-1, 0, 0});
  engine.run_frames(10);
  for (int i = 0; i < 60; ++i) {
    p.transform().translate({2.0f / 60, 0, 0});  // 2 m/s
    engine.step_frame();
  }
  // The ball must be ahead by both radii, 0.3 + 0.22. The 0.02 leaves room for slight overlap and
  // for the ball's centre being 0.08 lower than the centre of the capsule's lower cap.
  EXPECT_GT(b.transform().position().x, p.transform().position().x + 0.3f + kBallRadius - 0.02f);
  EXPECT_GT(body(b).velocity().x, 1.0f);
  // A jump of several metres is a teleport: the ball is not flung at jump speed.
  auto& q = player({-8, 0, 0}, "teleported");
  // Gives the new player an earlier pose in the world, so that the next placement counts as a jump
  // from there.
  engine.run_frames(2);
  // At 0.4 m the two overlap, as they touch at about 0.52. The jump is over 9 m, which taken as
  // one step's motion would be more than 450 m/s.
  q.transform().set_position(b.transform().position() - Vec3{0.4f, kBallRadius, 0});
  float before = glm::length(body(b).velocity());
  steps(1);
  EXPECT_LT(glm::length(body(b).velocity()), before + 10.0f);
}

// The ball crosses a trigger volume at constant speed; the events must follow the geometry
// step by step, on both sides.
TEST_F(Physics, TriggerReportsEnterOnceStayEveryStepAndLeavePromptly) {
  auto& v = volume({0, 0, 0}, {2, 2, 2});
  auto& on_volume = v.add_component<Recorder>();
  auto& b = ball({-3, 0, 0}, false);
  auto& on_ball = b.add_component<Recorder>();
  body(b).set_velocity({5, 0, 0});  // 0.1 per step
  bool was_inside = false;
  // 70 steps of 0.1 take the ball from x = -3 to 4, right through the volume.
  for (int i = 0; i < 70; ++i) {
    on_volume.events.clear();
    on_ball.events.clear();
    world.step();
    // Worked out after the step, so the events must match where the ball has just arrived. The
    // bound is 1 + 0.22: it enters on its 18th step at -1.2 and leaves on its 43rd at 1.3.
    bool inside = std::abs(b.transform().position().x) < 1 + kBallRadius;
    std::vector<std::string> expected;
    // The step of entering gives an enter and no stay.
    if (inside) expected.push_back(was_inside ? "stay" : "enter");
    if (!inside && was_inside) expected.push_back("leave");
    std::vector<std::string> seen_by_volume, seen_by_ball;
    for (auto& e : expected) {
      seen_by_volume.push_back(e + " ball");
      seen_by_ball.push_back(e + " volume");
    }
    // Whole lists are compared, so an extra or repeated event fails as well as a missing one.
    EXPECT_EQ(on_volume.events, seen_by_volume) << "step " << i;
    EXPECT_EQ(on_ball.events, seen_by_ball) << "step " << i;
    was_inside = inside;
  }
  EXPECT_GT(b.transform().position().x, 3.0f);
  EXPECT_EQ(on_volume.contacts + on_ball.contacts, 0) << "a trigger blocks nothing";
  ExpectNear(body(b).velocity(), {5, 0, 0});
}

// Overlap at the edge of contact for the shape pairs a trigger meets: the other shape is
// placed just inside and just outside touching distance. Boxes are turned 45 degrees so the
// contact is at a corner; their corners are rounded by the collision margin (0.04), hence
// the wider gap for them.
struct EdgeCase {
  const char* name;
  // Adds the shape to an empty object; the test sets the trigger flag afterwards.
  void (*trigger)(GameObject&);
  void (*other)(GameObject&);
  Vec3 direction;  // from the trigger's centre
  float touching;  // distance of the other's centre at first touch
  float gap;       // how far inside and outside that distance it is placed
};

// With half an edge of 1, the turn puts a corner on the x axis at sqrt(2), while the faces look
// along the diagonals at a distance of 1.
void TurnedBox(GameObject& o) {
  o.transform().set_rotation(angle_axis(45, kUp));
  o.add_component<BoxCollider>().set_size({2, 2, 2});
}
// The height includes the round ends, so along x the capsule reaches 1.5 from its centre.
void LyingCapsule(GameObject& o) {
  auto& c = o.add_component<CapsuleCollider>();
  c.set_radius(0.5f);
  c.set_height(3);
  c.set_direction(CapsuleCollider::kAxisX);
}
void SmallBall(GameObject& o) {
  o.add_component<SphereCollider>().set_radius(kBallRadius);
}
// Centred on its object, unlike the capsule of player().
void Upright(GameObject& o) {
  auto& c = o.add_component<CapsuleCollider>();
  c.set_radius(0.3f);
  c.set_height(2);
}
void Cube(GameObject& o) {
  o.add_component<BoxCollider>().set_size({1, 1, 1});
}

TEST_F(Physics, TriggerOverlapIsExactAtTheEdgeForEveryShapePair) {
  const float corner = std::sqrt(2.0f);
  // Touching distance is the trigger's reach in that direction plus the other shape's. A ball at a
  // box corner touches at 1.414 + 0.22 = 1.634, so it is tried at 1.604 and 1.664.
  const EdgeCase cases[] = {
      {"ball at a box corner", TurnedBox, SmallBall, {1, 0, 0}, corner + kBallRadius, 0.03f},
      {"ball at a box face", TurnedBox, SmallBall, normalized(Vec3{1, 0, 1}), 1 + kBallRadius,
       0.005f},
      {"ball at a capsule's end", LyingCapsule, SmallBall, {1, 0, 0}, 1.5f + kBallRadius, 0.005f},
      {"ball at a capsule's side", LyingCapsule, SmallBall, normalized(Vec3{0, 1, 1}),
       0.5f + kBallRadius, 0.005f},
      {"upright capsule at a box corner", TurnedBox, Upright, {1, 0, 0}, corner + 0.3f, 0.03f},
      {"upright capsule at a lying one", LyingCapsule, Upright, {0, 0, 1}, 0.8f, 0.005f},
      {"cube at a box corner", TurnedBox, Cube, {1, 0, 0}, corner + 0.5f, 0.03f},
  };
  for (const auto& c : cases) {
    for (bool inside : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (inside ? " inside" : " outside"));
      // A new engine for each placement, so that no overlap carries over from the one before.
      Engine e;
      auto& trigger = e.create_object("trigger");
      c.trigger(trigger);
      trigger.get_component<Collider>()->set_is_trigger(true);
      auto& on_trigger = trigger.add_component<Recorder>();
      auto& other = e.create_object("other");
      other.transform().set_position(c.direction * (c.touching + (inside ? -c.gap : c.gap)));
      // Kinematic, so that neither gravity nor a push moves it from the measured distance during
      // the step.
      other.add_component<RigidBody>().set_is_kinematic(true);
      c.other(other);
      PhysicsWorld::of(e).step();
      // The enter has to come in the very first step, without waiting for the shapes to move.
      EXPECT_EQ(on_trigger.count("enter other"), inside ? 1 : 0);
    }
  }
}

TEST_F(Physics, KinematicCapsuleInTriggerAndChildColliderEventsReachTheBodyObject) {
  auto& area = volume({0, 1, 0}, {4, 2, 4}, "area");
  auto& on_area = area.add_component<Recorder>();
  auto& keeper = player({0, 0, 0}, "keeper");
  auto& on_keeper = keeper.add_component<Recorder>();
  // A trigger child rides on the keeper and meets the area too.
  auto& hands = engine.create_object("hands", &keeper);
  hands.transform().set_local_position({0, 1, 0.5f});
  auto& hand_box = hands.add_component<BoxCollider>();
  hand_box.set_is_trigger(true);
  hand_box.set_size({0.5f, 0.5f, 0.5f});
  auto& on_hands = hands.add_component<Recorder>();
  steps(2);
  EXPECT_EQ(on_area.count("enter keeper"), 1);
  EXPECT_EQ(on_area.count("enter hands"), 1);
  // The first of the two steps gives the enter, the second the stay.
  EXPECT_EQ(on_area.count("stay keeper"), 1);
  // The child hears of its own collider alone, while the keeper below, which has the body, hears
  // of both.
  EXPECT_EQ(on_hands.count("enter area"), 1);
  EXPECT_EQ(on_keeper.count("enter area"), 2) << "its capsule and its child's trigger";
  // The area ends at x = 2. The capsule then begins at 2.7 and the hands at 2.75, so both are out
  // after one step.
  keeper.transform().set_position({3, 0, 0});  // the keeper steps out of its area
  steps(1);
  EXPECT_EQ(on_area.count("leave keeper"), 1);
  EXPECT_EQ(on_area.count("leave hands"), 1);
  EXPECT_EQ(on_keeper.count("leave area"), 2);
}

// Distance from a point to the upright capsule of player() at `base`, surface to point.
float capsule_gap(Vec3 point, Vec3 base) {
  // A capsule 2 tall with radius 0.3 has its cap centres at 0.3 and 1.7. Clamping finds the
  // nearest point between them: a ball centre at 0.22 is measured from 0.3. A result below 0 means
  // the point lies inside.
  float y = std::clamp(point.y, base.y + 0.3f, base.y + 1.7f);
  return glm::distance(point, Vec3{base.x, y, base.z}) - 0.3f;
}

TEST_F(Physics, ContactStaysEveryStepWhileKinematicCapsuleTouchesBall) {
  ground();
  auto& b = ball({0, kBallRadius, 0});
  body(b).set_drag(20);  // the pushed ball loses its speed and stays at the capsule
  auto& on_ball = b.add_component<Recorder>();
  auto& p = player({-0.6f, 0, 0});
  auto& on_player = p.add_component<Recorder>();
  steps(5);
  int touching_steps = 0;
  // 50 steps of 0.02 move the capsule from -0.6 to 0.4. It reaches the ball after the first few,
  // hence at least 40 touching steps below.
  for (int i = 0; i < 50; ++i) {
    p.transform().translate({0.02f, 0, 0});  // 1 m/s
    // Contacts are those the step found: the capsule already moved, the ball not yet.
    float gap = capsule_gap(b.transform().position(), p.transform().position()) - kBallRadius;
    // Cleared before each step, so the counts below are those of a single step.
    on_player.contacts = 0;
    on_ball.contact_list.clear();
    world.step();
    // Gaps between 0 and 0.01 are left unchecked, since a contact may be found slightly before the
    // surfaces meet.
    if (gap <= 0) {
      ++touching_steps;
      EXPECT_EQ(on_player.contacts, 1) << "step " << i;
    } else if (gap > 0.01f) {
      // The player stands on the ground the whole time, so this also requires that a kinematic
      // body reports no contact with a static collider.
      EXPECT_EQ(on_player.contacts, 0) << "step " << i;
    }
  }
  EXPECT_GE(touching_steps, 40);
  // The capsule's axis has ended at 0.4, so the ball must have been pushed beyond it.
  EXPECT_GT(b.transform().position().x, 0.4f);
  const Contact& seen_by_player = on_player.last_contact;
  EXPECT_EQ(seen_by_player.collider, b.get_component<SphereCollider>());
  EXPECT_EQ(seen_by_player.body, &body(b));
  EXPECT_EQ(seen_by_player.this_collider, p.get_component<CapsuleCollider>());
  // The ball's centre is below the lower cap's centre, so the nearest point on the capsule's axis
  // is that centre, at 0.3.
  Vec3 axis_point{p.transform().position().x, 0.3f, 0};
  Vec3 toward_ball = normalized(b.transform().position() - axis_point);
  // Each side gets the normal pointing towards itself: the player's points away from the ball, and
  // the ball's, checked below, away from the player.
  ExpectNear(seen_by_player.normal, -toward_ball, 0.02f);
  // The kinematic capsule's velocity comes from its motion, 1 m/s.
  EXPECT_NEAR(seen_by_player.relative_velocity.x, body(b).velocity().x - 1.0f, 1e-3f);
  auto from_player = std::find_if(on_ball.contact_list.begin(), on_ball.contact_list.end(),
                                  [&](const Contact& c) { return c.body == &body(p); });
  ASSERT_NE(from_player, on_ball.contact_list.end());
  ExpectNear(from_player->normal, toward_ball, 0.02f);
  EXPECT_EQ(from_player->collider, p.get_component<CapsuleCollider>());
  EXPECT_EQ(on_ball.contact_list.size(), 2u) << "the ball also touches the ground";
}

struct Exclusion {
  const char* name;
  // Takes the pair out of the world in one way; the test undoes the four ways together afterwards.
  void (*apply)(GameObject& volume, GameObject& ball);
};

TEST_F(Physics, DisabledCollidersAndInactiveObjectsTakeNoPart) {
  const Exclusion cases[] = {
      {"volume collider disabled",
       [](GameObject& v, GameObject&) { v.get_component<BoxCollider>()->set_enabled(false); }},
      {"volume inactive", [](GameObject& v, GameObject&) { v.set_active(false); }},
      {"ball collider disabled",
       [](GameObject&, GameObject& b) { b.get_component<SphereCollider>()->set_enabled(false); }},
      {"ball's parent inactive", [](GameObject&, GameObject& b) { b.parent()->set_active(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    auto& v = e.create_object("volume");
    auto& box = v.add_component<BoxCollider>();
    box.set_size({2, 2, 2});
    box.set_is_trigger(true);
    auto& on_volume = v.add_component<Recorder>();
    // A parent without components, there so that one case can switch the ball off from above.
    auto& holder = e.create_object("holder");
    auto& b = e.create_object("ball", &holder);
    b.add_component<RigidBody>().set_use_gravity(false);
    b.add_component<SphereCollider>().set_radius(kBallRadius);
    auto& on_ball = b.add_component<Recorder>();
    PhysicsWorld::of(e).step();
    // The cases need a running overlap to end, so without this enter the rest would prove nothing.
    ASSERT_EQ(on_volume.count("enter ball"), 1);
    c.apply(v, b);
    PhysicsWorld::of(e).step();
    // Still the one event from before: neither a stay nor a leave has followed.
    EXPECT_EQ(on_volume.events.size(), 1u) << "an overlap ended by leaving the world ends silently";
    EXPECT_EQ(on_ball.events.size(), 1u);
    // Restores whatever any case may have changed; setting what is already set does no harm to the
    // count below.
    v.set_active(true);
    holder.set_active(true);
    box.set_enabled(true);
    b.get_component<SphereCollider>()->set_enabled(true);
    PhysicsWorld::of(e).step();
    EXPECT_EQ(on_volume.count("enter ball"), 2) << "back in the world, it enters again";
  }
  // A disabled floor lets the ball fall through.
  auto& g = ground();
  g.get_component<BoxCollider>()->set_enabled(false);
  auto& b = ball({0, 1, 0});
  engine.run_seconds(1);
  EXPECT_LT(b.transform().position().y, -1.0f);
}

TEST_F(Physics, CapsuleAxisSwitchChangesTheShape) {
  for (int axis : {CapsuleCollider::kAxisY, CapsuleCollider::kAxisX}) {
    SCOPED_TRACE(axis);
    Engine e;
    auto& keeper = e.create_object("keeper");
    keeper.add_component<RigidBody>().set_is_kinematic(true);
    auto& capsule = keeper.add_component<CapsuleCollider>();
    capsule.set_radius(0.3f);
    capsule.set_height(2.0f);
    // Builds the upright shape first, so that the change of axis has to replace a shape already in
    // the world.
    PhysicsWorld::of(e).step();
    capsule.set_direction(axis);  // a keeper lies sideways for a dive
    // The ball comes in beside the keeper's middle, outside an upright capsule's reach.
    auto& b = e.create_object("ball");
    // At x = 0.7 the ball passes an upright capsule, which together with the ball's radius reaches
    // 0.52, but meets a lying one, which reaches 1.
    b.transform().set_position({0.7f, 0, 2});
    auto& rb = b.add_component<RigidBody>();
    rb.set_use_gravity(false);
    rb.set_velocity({0, 0, -5});
    b.add_component<SphereCollider>().set_radius(kBallRadius);
    // 50 steps at 5 m/s cover 5 m, so an unhindered ball goes from z = 2 to -3.
    for (int i = 0; i < 50; ++i) PhysicsWorld::of(e).step();
    if (axis == CapsuleCollider::kAxisX)
      EXPECT_GT(b.transform().position().z, 0.3f) << "blocked by the lying keeper";
    else
      EXPECT_LT(b.transform().position().z, -2.0f) << "past the upright keeper";
    // At x = 0.9 the ray is inside the lying capsule's length of 1 to each side and well outside
    // the upright radius of 0.3.
    auto down = PhysicsWorld::of(e).raycast({0.9f, 5, 0}, {0, -1, 0});
    EXPECT_EQ(down.has_value(), axis == CapsuleCollider::kAxisX);
  }
}

TEST_F(Physics, ChildCollidersArePartsOfTheBodyShape) {
  auto& g = ground();
  auto& on_ground = g.add_component<Recorder>();
  auto& cart = engine.create_object("cart");
  cart.transform().set_position({0, 1, 0});
  cart.add_component<RigidBody>();
  cart.add_component<BoxCollider>().set_size({1, 0.2f, 1});
  auto& on_cart = cart.add_component<Recorder>();
  auto& wheel = engine.create_object("wheel", &cart);
  // The wheel's lowest point is 0.5 below the cart's centre and the deck's 0.1, so the wheel lands
  // first and the cart tips until the deck's far side touches too.
  wheel.transform().set_local_position({0.8f, -0.3f, 0});
  wheel.set_layer(3);
  auto& wheel_ball = wheel.add_component<SphereCollider>();
  wheel_ball.set_radius(0.2f);
  auto& on_wheel = wheel.add_component<Recorder>();
  engine.run_seconds(3);
  EXPECT_NEAR(wheel.transform().position().y, 0.2f, 0.02f) << "the wheel rests on the ground";
  on_cart.contact_list.clear();
  on_ground.contact_list.clear();
  on_wheel.contact_list.clear();
  steps(1);
  auto seen = [](const Recorder& r, const Collider* mine) {
    return std::count_if(r.contact_list.begin(), r.contact_list.end(),
                         [&](const Contact& c) { return c.this_collider == mine; });
  };
  EXPECT_EQ(seen(on_cart, &wheel_ball), 1) << "the body's object hears its child's contacts";
  EXPECT_EQ(seen(on_cart, cart.get_component<BoxCollider>()), 1);
  ASSERT_EQ(on_wheel.contact_list.size(), 1u) << "the child hears its own only";
  EXPECT_EQ(on_wheel.contact_list[0].this_collider, &wheel_ball);
  EXPECT_EQ(on_wheel.contact_list[0].collider, g.get_component<BoxCollider>());
  auto from_wheel = std::find_if(on_ground.contact_list.begin(), on_ground.contact_list.end(),
                                 [&](const Contact& c) { return c.collider == &wheel_ball; });
  ASSERT_NE(from_wheel, on_ground.contact_list.end());
  // The collider is the child's, but the body named is the one it belongs to, on the parent.
  EXPECT_EQ(from_wheel->body, cart.get_component<RigidBody>());

  Vec3 above = wheel.transform().position() + Vec3{0, 5, 0};
  auto hit = world.raycast(above, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &wheel);
  EXPECT_EQ(hit->body, cart.get_component<RigidBody>());
  // The mask has a bit for each layer; this one leaves out layer 3, the wheel's.
  hit = world.raycast(above, {0, -1, 0}, PhysicsWorld::kUnlimited, ~(1u << 3));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &g) << "a part on a masked layer lets the ray through";
}

TEST_F(Physics, RaycastFindsTheNearestColliderOnTheMaskedLayers) {
  auto& near_box = engine.create_object("near");
  near_box.transform().set_position({0, 0, 5});
  near_box.add_component<BoxCollider>();
  near_box.set_layer(8);
  auto& far_box = engine.create_object("far");
  far_box.transform().set_position({0, 0, 9});
  far_box.add_component<BoxCollider>();
  auto& gate = volume({0, 0, 2}, {1, 1, 1}, "gate");

  // The direction has length 2, yet the distance must come out as 1.5 units and not 0.75, so its
  // length must not matter. The gate is a trigger, and by default the ray meets triggers.
  auto hit = world.raycast({0, 0, 0}, {0, 0, 2});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &gate);
  EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
  ExpectNear(hit->point, {0, 0, 1.5f}, 1e-3f);
  ExpectNear(hit->normal, {0, 0, -1}, 1e-3f);

  // The final false leaves out triggers, so the ray passes the gate.
  hit = world.raycast({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kUnlimited, PhysicsWorld::kAllLayers,
                      false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &near_box);
  EXPECT_EQ(hit->body, nullptr);

  hit = world.raycast({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kUnlimited, ~(1u << 8), false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &far_box);
  EXPECT_NEAR(hit->distance, 8.5f, 1e-3f);

  // The far box begins at 8.5, beyond the limit of 8.
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 8.0f, ~(1u << 8), false));
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, -1}));
  // A zero direction has nowhere to go and must give no hit.
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(Physics, RaycastFromAfarHitsTheTappableChildOfAPlayer) {
  auto& p = player({20, 0, 30});
  auto& touch = engine.create_object("touch", &p);
  touch.set_tag("Touch");
  touch.transform().set_local_position({0, 1, 0});
  auto& box = touch.add_component<BoxCollider>();
  box.set_is_trigger(true);
  // Wider than the capsule inside it, 1.2 against 0.6, so the ray meets the touch box first.
  box.set_size({1.2f, 2.2f, 1.2f});
  engine.run_frames(3);
  p.transform().translate({1, 0, 0});  // moved by code this frame: the ray sees it there
  Vec3 camera{0, 30, -40};
  // Not normalised: (21, -29, 70) is about 78.6 long. The limit of 10000 is a distance and not a
  // multiple of this vector.
  Vec3 aim = p.transform().position() + Vec3{0, 1, 0} - camera;
  auto hit = world.raycast(camera, aim, 10000.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &touch);
  EXPECT_TRUE(hit->object->compare_tag("Touch"));
  EXPECT_EQ(hit->object->parent(), &p);
  // The touch object has no body of its own, so the hit names the player's.
  EXPECT_EQ(hit->body, &body(p));
  // The box's front is 0.6 before its centre along z, which is 0.6 * 78.6 / 70, about 0.67, along
  // the slanted ray; the tolerance covers the difference.
  EXPECT_NEAR(hit->distance, glm::length(aim) - 0.6f, 0.3f);
  // Without triggers the player's own capsule is what the ray meets.
  hit = world.raycast(camera, aim, 10000.0f, PhysicsWorld::kAllLayers, false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &p);
  EXPECT_EQ(hit->collider, p.get_component<CapsuleCollider>());
}

TEST_F(Physics, BoundsOfTurnedScaledAndOffsetShapes) {
  auto& o = engine.create_object("box");
  o.transform().set_position({10, 0, 0});
  o.transform().set_rotation(angle_axis(90, kUp));
  auto& box = o.add_component<BoxCollider>();
  box.set_size({2, 1, 4});
  box.set_center({1, 0, 0});
  Bounds b = box.bounds();
  // A turn of 90 degrees about y takes the box's +x to the world's -z, so the offset of 1 lands at
  // z = -1 and the sizes 2 and 4 change places.
  ExpectNear(b.center, {10, 0, -1});
  ExpectNear(b.size, {4, 1, 2});
  ExpectNear(b.min(), {8, -0.5f, -2});

  o.transform().set_rotation(angle_axis(45, kUp));
  o.transform().set_local_scale(Vec3{2});
  b = box.bounds();
  float s = std::sqrt(0.5f);
  // The scale applies to the offset as well: 1 becomes 2, and the turn of 45 degrees shares it
  // between x and -z.
  ExpectNear(b.center, {10 + 2 * s, 0, -2 * s});
  // The scaled box is 4 by 2 by 8. Turned by 45 degrees, each of its flat sides adds its length
  // times 0.707, giving about 8.49 in x and z.
  ExpectNear(b.size, {(4 + 8) * s, 2, (4 + 8) * s});

  auto& lying = engine.create_object("lying");
  auto& capsule = lying.add_component<CapsuleCollider>();
  capsule.set_radius(0.3f);
  capsule.set_height(2);
  capsule.set_direction(CapsuleCollider::kAxisX);
  ExpectNear(capsule.bounds().size, {2, 0.6f, 0.6f});

  auto& ball = engine.create_object("ball");
  ball.transform().set_position({1, 2, 3});
  ball.transform().set_local_scale({1, 3, 2});
  auto& sphere = ball.add_component<SphereCollider>();
  sphere.set_radius(0.5f);
  EXPECT_EQ(sphere.bounds().center, Vec3(1, 2, 3));
  // A sphere cannot stretch, so the largest scale counts for every axis: a diameter of 1 times 3.
  ExpectNear(sphere.bounds().size, Vec3{3});
}

// Destroys objects from inside the callbacks while other events of the step are pending.
struct Wrecker : Behaviour {
  bool wreck_other = false;
  bool wreck_self = false;
  bool deactivate_other = false;
  int enters = 0;
  void trigger_enter(Collider& other) override {
    ++enters;
    if (wreck_other) engine().destroy(other.game_object());
    if (wreck_self) engine().destroy(game_object());
    if (deactivate_other) other.game_object().set_active(false);
  }
  // Needs no flag: any object with this component goes at its first contact.
  void contact_stay(const Contact& contact) override { engine().destroy(game_object()); }
};

TEST_F(Physics, FreeingObjectsWithPendingEventsIsSafe) {
  ground();
  auto& goal = volume({0, 0.5f, 0}, {3, 3, 3}, "goal");
  auto& wrecker = goal.add_component<Wrecker>();
  wrecker.wreck_other = true;
  wrecker.wreck_self = true;
  // Covers the same space as the goal, so the step in which the goal destroys the ball also holds
  // an enter for this volume.
  auto& second = volume({0, 0.5f, 0}, {3, 3, 3}, "second");
  auto& on_second = second.add_component<Recorder>();
  auto& b = ball({0, kBallRadius, 0});
  b.add_component<Wrecker>();       // also destroys itself on its first contact with the ground
  engine.time().set_time_scale(3);  // several steps in the frames the objects die in
  engine.run_frames(5);
  EXPECT_EQ(engine.find("ball"), nullptr);
  EXPECT_EQ(engine.find("goal"), nullptr);
  // destroy() leaves the ball in being until the frame ends, so this enter still arrives.
  EXPECT_EQ(on_second.count("enter ball"), 1);
  EXPECT_EQ(on_second.count("leave ball"), 0) << "a freed ball ends its overlaps silently";

  // Deactivated by a callback: its later events in the same step are dropped.
  auto& gate = volume({10, 0, 0}, {2, 2, 2}, "gate");
  // Deactivation acts at once, unlike destroy(), so the volume below must not even get the enter
  // that belongs to the same step.
  gate.add_component<Wrecker>().deactivate_other = true;
  auto& after = volume({10, 0, 0}, {2, 2, 2}, "after");
  auto& on_after = after.add_component<Recorder>();
  auto& b2 = ball({10, 0, 0}, false);
  steps(2);
  EXPECT_FALSE(b2.active_self());
  EXPECT_TRUE(on_after.events.empty());
  engine.destroy(b2);
  // Further frames and steps run over what the freed ball leaves behind, where a stale pair would
  // show.
  engine.run_frames(3);
  steps(3);
}

TEST_F(Physics, RigidBodyLeavingTurnsItsCollidersStatic) {
  auto& b = ball({0, 3, 0});
  engine.run_frames(10);
  float y = b.transform().position().y;
  EXPECT_LT(y, 3.0f);
  // Destroys the body component alone; the object and its collider stay.
  engine.destroy(body(b));
  engine.step_frame();  // freed at the end of this frame
  y = b.transform().position().y;
  engine.run_frames(10);
  // Compared without a tolerance, because a static collider must not move at all.
  EXPECT_EQ(b.transform().position().y, y);
  auto hit = world.raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &b);
  EXPECT_EQ(hit->body, nullptr);
}

TEST_F(Physics, OverlapPoint2DReturnsTheBoxNearestTheViewer) {
  auto make = [&](const char* name, Vec3 position, Vec2 size) -> BoxCollider2D& {
    auto& o = engine.create_object(name);
    o.transform().set_position(position);
    auto& box = o.add_component<BoxCollider2D>();
    box.size = size;
    return box;
  };
  // The viewer looks along +z, so the smaller z is nearer: the front box at -1 wins over this one
  // at 5 where they overlap.
  auto& back = make("back", {0, 0, 5}, {4, 4});
  auto& front = make("front", {1, 0, -1}, {2, 2});
  auto& play = make("play", {10, 10, 0}, {1, 1});
  play.offset = {1, 0};
  // The turn takes the offset (1, 0) to (0, 1) and so the box's centre to (10, 11). The point (11,
  // 10), where it would be without the turn, must miss.
  play.transform().set_rotation(angle_axis(90, {0, 0, 1}));  // offset turns with it

  EXPECT_EQ(world.overlap_point_2d({1.5f, 0.5f}), &front);
  EXPECT_EQ(world.overlap_point_2d({-1.5f, 0.5f}), &back);
  EXPECT_EQ(world.overlap_point_2d({10, 11}), &play);
  EXPECT_EQ(world.overlap_point_2d({11, 10}), nullptr);
  EXPECT_EQ(world.overlap_point_2d({5, 5}), nullptr);
  front.game_object().set_layer(5);
  // Masks out layer 5, where the front box now is, so the box behind it is found.
  EXPECT_EQ(world.overlap_point_2d({1.5f, 0.5f}, ~(1u << 5)), &back);
  front.set_enabled(false);
  EXPECT_EQ(world.overlap_point_2d({1.5f, 0.5f}), &back);
}

// A scene with a bouncing ball among moving kinematic players.
std::vector<float> RunScene() {
  // Each call has its own engine, so that nothing of one run can reach the next.
  Engine e;
  auto& g = e.create_object("ground");
  g.transform().set_position({0, -0.5f, 0});
  g.add_component<BoxCollider>().set_size({40, 1, 40});
  auto& b = e.create_object("ball");
  b.transform().set_position({0, 1, 0});
  auto& rb = b.add_component<RigidBody>();
  rb.set_mass(kBallMass);
  rb.set_velocity({3, 2, 1});
  b.add_component<SphereCollider>().set_radius(kBallRadius);
  b.get_component<SphereCollider>()->set_bounciness(0.7f);
  std::vector<GameObject*> players;
  for (int i = 0; i < 6; ++i) {
    auto& p = e.create_object("p");
    // Six places on a circle of radius 3, one radian apart.
    p.transform().set_position({std::cos(i * 1.0f) * 3, 0, std::sin(i * 1.0f) * 3});
    p.add_component<RigidBody>().set_is_kinematic(true);
    p.add_component<CapsuleCollider>().set_center({0, 1, 0});
    players.push_back(&p);
  }
  std::vector<float> trace;
  for (int f = 0; f < 300; ++f) {
    for (auto* p : players) {
      // The ball's height is dropped from the target, so the players turn on the ground plane and
      // do not walk up into the air.
      p->transform().look_at(b.transform().position() * Vec3{1, 0, 1});
      // 4 m/s at 60 frames a second.
      p->transform().translate(p->transform().forward() * (4.0f / 60));
    }
    e.step_frame();
    Vec3 at = b.transform().position();
    // Three numbers a frame, 900 in all, so a difference in any frame shows and not just one at
    // the end.
    trace.insert(trace.end(), {at.x, at.y, at.z});
  }
  return trace;
}

TEST(PhysicsDeterminism, SameInputsGiveTheSameRun) {
  auto first = RunScene();
  auto second = RunScene();
  // Exact equality on purpose: the same inputs must give the same floats, not merely close ones.
  EXPECT_EQ(first, second);
  // Compares x in the first and last frames; two runs in which nothing moved would also be equal.
  EXPECT_NE(first[0], first[first.size() - 3]) << "the ball moved";
}

}  // namespace
}  // namespace kick
