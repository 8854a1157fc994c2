/*
 * Loads the real match scene into a headless engine and checks both how it is put together and how
 * it plays. The first tests read the scene as built: tags, references, meshes, colliders and their
 * positions. Later ones move the ball or queue input, step frames and read the referee's, keepers'
 * and HUD's state. Two derived fixtures quieten the scene first, one by removing keepers and ball
 * owner, the other by holding the referee and outfield players. The clip and resource tests need
 * no scene: they sample animation clips at fractions of their length, or load resources by path
 * from a bare engine.
 */
#include "content/scenes/match_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/art/match_resources.h"
#include "content/art/player_model.h"
#include "content/content.h"
#include "content/match_scene_support.h"
#include "content/scenes/follow.h"
#include "flow/camera_focus.h"
#include "flow/game_manager.h"
#include "flow/set_piece_prompt.h"
#include "input/input_controls.h"
#include "input/simple_joystick.h"
#include "input/virtual_input.h"
#include "match/hud.h"
#include "match/in_game_state.h"
#include "match/layers.h"
#include "match/pitch_triggers.h"
#include "match/sphere.h"
#include "menus/info_popup.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"
#include "platform/store/prefs_store.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "players/goalkeeper.h"
#include "players/player.h"
#include "progress/constants.h"
#include "progress/fresh_run.h"
#include "progress/player_prefs_manager.h"
#include "progress/progression.h"

namespace game {

namespace {

using kick::GameObject;
using kick::Vec3;
using namespace match_scene;

// Members are built top to bottom and destroyed bottom to top, so their order matters. The log
// capture is in place before the scene loads, `store_` can be taken from `run_`, and the engine
// goes before `input_`, whose address it was given.
class MatchSceneTest : public ::testing::Test {
 protected:
  // The scene is loaded but no frame has run, so a test that depends on start-up work has to step
  // the engine itself.
  void SetUp() override { LoadMatchScene(engine_, *store_, input_); }
  void TearDown() override {}

  std::vector<GameObject*> tagged(const char* tag) { return engine_.find_all_with_tag(tag, true); }
  // Dereferences the static instance, so it is usable just while a loaded scene has a referee.
  InGameState_Script& referee() { return *InGameState_Script::instance; }
  GameObject& ball() { return *engine_.find_with_tag("Ball"); }
  kick::PhysicsWorld& physics() { return kick::PhysicsWorld::of(engine_); }

  // Puts the ball still at `at`.
  void place_ball(Vec3 at) {
    // Both velocities are cleared as well as the position; a ball still moving from an earlier
    // case would leave the spot on the next physics step. Volumes react once frames are run, so
    // callers step the engine after this.
    ball().transform().set_position(at);
    ball().get_component<kick::RigidBody>()->set_velocity(Vec3(0));
    ball().get_component<kick::RigidBody>()->set_angular_velocity(Vec3(0));
  }

  kick::LogCapture log_;
  FreshRun run_;
  kick::PrefsStore* store_ = &run_.store();
  QueuedInput input_;
  kick::Engine engine_{7};
};

// Pins the counts that tag lookups rely on. Ten "Touch" objects are one for each of the 5 + 5
// outfield players, and four jump volumes a side are two keepers times a high and a low one.
TEST_F(MatchSceneTest, EveryTagIsCarriedAsOftenAsTheMatchExpects) {
  const std::map<std::string, size_t> expected = {
      {"PlayerTeam1", 5},
      {"OponentTeam", 5},
      {"GoalKeeper", 1},
      {"GoalKeeper_Oponent", 1},
      {"Ball", 1},
      {"MainCamera", 1},
      {"PlayerSelected", 1},
      {"Corner_Oponent", 2},
      {"Corner_Local", 2},
      {"Touch", 10},
      {"GoalKeeper_Jump_Left", 4},
      {"GoalKeeper_Jump_Right", 4},
      {"HudMenu", 1},
      {"joystick", 1},
  };
  for (auto& [tag, count] : expected) EXPECT_EQ(tagged(tag.c_str()).size(), count) << tag;
}

TEST_F(MatchSceneTest, EverySceneFieldOfEveryComponentIsSet) {
  GameManager::instance->ShowEveryThing();  // the HUD's components count too
  std::vector<std::string> missing;
  // Collects "object.field" names instead of failing at once, so a single run lists all the unset
  // fields together in the final expectation.
  auto need = [&](bool ok, const kick::Behaviour& b, const char* field) {
    if (!ok) missing.push_back(b.game_object().name() + "." + field);
  };
  // Checks the number found and hands the list back by value, so a range-for can loop over the
  // result directly. The count matters because a loop over an empty list would check nothing and
  // pass.
  auto count = [&](auto list, size_t n, const char* type) {
    EXPECT_EQ(list.size(), n) << type;
    return list;
  };

  for (auto* r : count(engine_.find_objects_of_type<InGameState_Script>(), 1, "referee")) {
    need(bool(r->passer), *r, "passer");
    need(bool(r->passed), *r, "passed");
    need(bool(r->passer_oponent), *r, "passer_oponent");
    need(bool(r->passed_oponent), *r, "passed_oponent");
    need(bool(r->sphere), *r, "sphere");
    need(bool(r->center), *r, "center");
    need(bool(r->scorerTime), *r, "scorerTime");
    need(bool(r->localMaterial), *r, "localMaterial");
    need(bool(r->visitMaterial), *r, "visitMaterial");
    // The kit is applied by setting a texture on the material, so one material shared by both
    // teams would put them in the same colours.
    need(r->localMaterial != r->visitMaterial, *r, "two kit materials");
    EXPECT_EQ(r->GameMatchTime, 4);
  }
  for (auto* p : count(engine_.find_objects_of_type<Player_Script>(), 10, "players")) {
    need(!p->Name.empty(), *p, "Name");
    need(bool(p->sphere), *p, "sphere");
    need(bool(p->inGame), *p, "inGame");
    need(bool(p->goalPosition), *p, "goalPosition");
    need(bool(p->headTransform), *p, "headTransform");
    need(bool(p->hand_bone), *p, "hand_bone");
    need(bool(p->barTexture), *p, "barTexture");
    need(bool(p->barStaminaTexture), *p, "barStaminaTexture");
    need(p->Speed >= 1.0f && p->Speed <= 1.2f, *p, "Speed");  // a brisk pace, a little spread
  }
  for (auto* k : count(engine_.find_objects_of_type<GoalKeeper_Script>(), 2, "keepers")) {
    need(bool(k->centro_campo), *k, "centro_campo");
    need(bool(k->sphere), *k, "sphere");
    need(bool(k->hand_bone), *k, "hand_bone");
    need(bool(k->capsuleCollider), *k, "capsuleCollider");
  }
  for (auto* j : count(engine_.find_objects_of_type<GoalKeeperJump>(), 4, "high dives"))
    need(bool(j->goalKeeper), *j, "goalKeeper");
  for (auto* j : count(engine_.find_objects_of_type<GoalKeeperJump_Down>(), 4, "low dives"))
    need(bool(j->goalKeeper), *j, "goalKeeper");
  for (auto* c : count(engine_.find_objects_of_type<Corner_Script>(), 4, "goal lines")) {
    need(bool(c->downPosition), *c, "downPosition");
    need(bool(c->upPosition), *c, "upPosition");
    // The null test comes first so that a missing area is reported as a missing field rather than
    // dereferenced.
    need(c->area && c->area->get_component<kick::Collider>(), *c, "area with a box");
    need(bool(c->point_goalkick), *c, "point_goalkick");
    need(bool(c->goalKeeper), *c, "goalKeeper");
  }
  for (auto* g : count(engine_.find_objects_of_type<Goal_Script>(), 2, "goals")) {
    need(bool(g->goalKeeper), *g, "goalKeeper");
    need(bool(g->ingame), *g, "ingame");
    need(g->red && g->red->mesh && !g->red->mesh->vertices.empty(), *g, "red");
  }
  count(engine_.find_objects_of_type<Banda_Script>(), 2, "touch lines");
  count(engine_.find_objects_of_type<Area_Script>(), 2, "penalty areas");
  for (auto* s : count(engine_.find_objects_of_type<Sphere>(), 1, "ball"))
    need(bool(s->shadowBall), *s, "shadowBall");
  for (auto* c : count(engine_.find_objects_of_type<Camera_Script>(), 1, "camera"))
    need(bool(c->target), *c, "target");
  count(engine_.find_objects_of_type<ScorerTimeHUD>(), 1, "clock");
  count(engine_.find_objects_of_type<ScoreHUD>(), 1, "score");
  count(engine_.find_objects_of_type<InputControls>(), 1, "button handlers");
  for (auto* j : count(engine_.find_objects_of_type<SimpleJoystick>(), 1, "stick")) {
    need(bool(j->JoystickBase), *j, "JoystickBase");
    need(bool(j->Stick), *j, "Stick");
    need(bool(j->TouchZone), *j, "TouchZone");
    EXPECT_EQ(j->MovementRange, 50.0f);
  }
  for (auto* r : count(engine_.find_objects_of_type<Pass_Script>(), 1, "pass relay"))
    need(bool(r->sphere), *r, "sphere");
  for (auto* r : count(engine_.find_objects_of_type<Shoot_Script>(), 1, "shoot relay"))
    need(bool(r->sphere), *r, "sphere");
  for (auto* gm : count(engine_.find_objects_of_type<GameManager>(), 1, "controller")) {
    need(gm->GroundMaterials.size() >= 2, *gm, "GroundMaterials");
    need(gm->HIghlighterMaterials.size() == 2, *gm, "HIghlighterMaterials");
    need(bool(gm->Stadium) && gm->Stadium->get_component<kick::MeshRenderer>(), *gm, "Stadium");
    need(bool(gm->highlighter) && gm->highlighter->get_component<kick::MeshRenderer>(), *gm,
         "highlighter");
    need(bool(gm->MyTeam), *gm, "MyTeam");
    need(bool(gm->MyTeamIcon), *gm, "MyTeamIcon");
    need(bool(gm->OpponentTeam), *gm, "OpponentTeam");
    need(bool(gm->OpponentTeamIcon), *gm, "OpponentTeamIcon");
  }
  // Prints the collected names on failure; the wrong counts were already reported one by one
  // above.
  EXPECT_THAT(missing, ::testing::IsEmpty());
}

// The grass exists twice, as a texture and as a two-tone formula in the material. This keeps the
// two in step, so that a change to one of them shows up here.
TEST_F(MatchSceneTest, EachGrassLooksComputedPatternMatchesItsTexture) {
  auto* gm = engine_.find_objects_of_type<GameManager>().at(0);
  for (const auto& look : gm->GroundMaterials) {
    SCOPED_TRACE(look->name);
    ASSERT_TRUE(look->two_tone && look->main_texture);
    const kick::Texture& t = *look->main_texture;
    // The middle of each quarter of the texture, against the pattern's half there.
    for (auto [u, v] : {std::pair{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}) {
      const int x = static_cast<int>(u * t.width), y = static_cast<int>(v * t.height);
      // Four bytes per texel, rows stored one after another. In a texture 128 wide, the texel at x
      // = 96, y = 32 starts at byte (32 × 128 + 96) × 4 = 16768.
      const uint8_t* texel = &t.rgba[(static_cast<size_t>(y) * t.width + x) * 4];
      // A coordinate in the upper half adds its split value, and a sum of exactly 1 selects the
      // second colour. A split of (1, 0) gives two stripes along u; a split of (1, 1) gives a
      // chequerboard, since the quarter where both are high sums to 2 and falls back to the first
      // colour.
      const float hu = u > 0.5f ? look->two_tone->split.x : 0;
      const float hv = v > 0.5f ? look->two_tone->split.y : 0;
      const bool upper = (hu + hv) == 1;
      const kick::Color want = upper ? look->two_tone->second : look->two_tone->first;
      // Compares the green channel alone, with a tolerance of 0.03, or about 7 steps of 255.
      EXPECT_NEAR(texel[1] / 255.0f, want.g, 0.03f) << "at " << u << ", " << v;
    }
  }
}

TEST_F(MatchSceneTest, EachEndIsWiredToTheKeeperDefendingIt) {
  // Which end a volume or spot belongs to, by where it stands.
  auto keeper_of_end = [&](float z) { return z < 0 ? "GoalKeeper" : "GoalKeeper_Oponent"; };
  // Goals are told apart by the sign of z: the negative end must name the keeper tagged
  // "GoalKeeper", the positive end the one tagged "GoalKeeper_Oponent". A swap would set the wrong
  // keeper to work after a goal-line event.
  for (auto* g : engine_.find_objects_of_type<Goal_Script>()) {
    float z = g->transform().position().z;
    EXPECT_EQ(g->goalKeeper->tag(), keeper_of_end(z));
    EXPECT_EQ(g->ingame.get(), &referee());
  }
  for (auto* c : engine_.find_objects_of_type<Corner_Script>()) {
    Vec3 at = c->transform().position();
    EXPECT_EQ(c->goalKeeper->tag(), keeper_of_end(at.z));
    EXPECT_EQ(c->game_object().tag(), at.z > 0 ? "Corner_Oponent" : "Corner_Local");
    // The two corner spots of an end lie half a unit inside z = ±50, and at the height of a
    // resting ball's centre. A spot at grass level would sink the ball by its radius.
    for (auto& spot : {c->downPosition, c->upPosition}) {
      Vec3 p = spot->transform().position();
      EXPECT_NEAR(std::abs(p.x), 31.5f, 1e-4f);
      EXPECT_NEAR(p.z, at.z > 0 ? 49.5f : -49.5f, 1e-4f);
      EXPECT_NEAR(p.y, kPitchY + kBallRadius, 1e-4f) << "where a ball lying there has its centre";
    }
    // Both spots pass the checks above even if they are the same object, so their being distinct
    // needs its own test.
    EXPECT_NE(c->downPosition, c->upPosition);
    Vec3 kick = c->point_goalkick->transform().position();
    EXPECT_NEAR(std::abs(kick.x), 8.0f, 1e-4f);
    EXPECT_EQ(kick.x > 0, at.x > 0) << "the goal kick is taken on the side the ball went out";
    EXPECT_NEAR(std::abs(kick.z), 44.5f, 1e-4f);
    // Multiplying by z makes one test serve both ends. At z = 50 it asks for forward.z below
    // -0.99, at z = -50 for forward.z above 0.99, which is within about 8 degrees of straight up
    // the pitch.
    EXPECT_LT(c->point_goalkick->transform().forward().z * at.z, -0.99f * std::abs(at.z))
        << "the goal-kick spot faces up the pitch";
    kick::Bounds zone = c->area->get_component<kick::Collider>()->bounds();
    EXPECT_EQ(zone.center.z > 0, at.z > 0);
    EXPECT_LT(std::abs(zone.max().x), 20.15f);
    // The centre of the zone has to lie further out than 50 - 16.5 = 33.5, inside the penalty
    // area's depth.
    EXPECT_GT(std::abs(zone.center.z), 50 - 16.5f);
  }
  // A dive volume goes with its keeper, ahead of him and to the side its tag names as he
  // sees it, clear of the strip straight in front of him; the high ones over the low ones
  // with a ball's width between, so a ball touches one of them.
  auto check_dives = [&](const std::vector<const kick::Behaviour*>& volumes, bool high) {
    // Handles both volume types through their common base; `high` says which height the list is
    // expected to have.
    for (auto* v : volumes) {
      // Just one of the two casts can match, and the pointer stays null if neither does. The
      // assertion below then leaves this lambda alone, not the whole test.
      const GameObject* keeper = nullptr;
      if (auto* h = dynamic_cast<const GoalKeeperJump*>(v)) keeper = &h->goalKeeper->game_object();
      if (auto* l = dynamic_cast<const GoalKeeperJump_Down*>(v))
        keeper = &l->goalKeeper->game_object();
      ASSERT_NE(keeper, nullptr);
      const GameObject* holder = v->game_object().parent();
      ASSERT_NE(holder, nullptr);
      const auto* follow = holder->get_component<content::Follow>();
      ASSERT_NE(follow, nullptr) << "the volumes go with their keeper";
      EXPECT_EQ(follow->target.get(), keeper);
      EXPECT_EQ(holder->get_component<kick::RigidBody>(), nullptr) << "without riding on him";
      EXPECT_EQ(keeper->tag(), keeper_of_end(keeper->transform().position().z));
      auto* box = v->game_object().get_component<kick::BoxCollider>();
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->is_trigger());
      // The position is local to the holder that follows the keeper, so negative x is his left
      // whichever way he faces in the world. The edges are worked out as centre plus or minus half
      // the box size.
      const Vec3 centre = v->transform().local_position(), half = box->size() * 0.5f;
      const bool left = v->game_object().compare_tag("GoalKeeper_Jump_Left");
      EXPECT_TRUE(left || v->game_object().compare_tag("GoalKeeper_Jump_Right"));
      EXPECT_EQ(centre.x < 0, left);
      // With a centre at x = -3 and a half width of 2.5, the volume spans 0.5 to 5.5 on his left:
      // it clears the 0.45 strip and reaches past 5.
      EXPECT_GE(std::abs(centre.x) - half.x, 0.45f) << "the strip ahead of him is clear";
      EXPECT_GE(std::abs(centre.x) + half.x, 5.0f) << "wider than the goal";
      EXPECT_GT(centre.z - half.z, 0);
      EXPECT_GE(centre.z + half.z, 10.0f) << "far enough out to leave him time";
      // High volumes start at 1.22 and low ones end at 0.78, leaving a gap of 0.44. If they met or
      // overlapped, one ball could set off a high and a low dive together.
      if (high)
        EXPECT_NEAR(centre.y - half.y, 1.22f, 0.01f);
      else
        EXPECT_NEAR(centre.y + half.y, 0.78f, 0.01f);
    }
  };
  // Turns a list of a concrete script type into pointers to the base class, which lets one lambda
  // check both kinds of volume.
  auto as_behaviours = [](auto list) {
    return std::vector<const kick::Behaviour*>(list.begin(), list.end());
  };
  check_dives(as_behaviours(engine_.find_objects_of_type<GoalKeeperJump>()), true);
  check_dives(as_behaviours(engine_.find_objects_of_type<GoalKeeperJump_Down>()), false);
}

// Checks the line-up as built and then again after the kick-off has been set up, since the second
// step moves the taker and receiver.
TEST_F(MatchSceneTest, TeamsLineUpInTheirOwnHalvesFacingTheGoalTheyAttack) {
  struct Side {
    const char* tag;
    float sign;  // of the half it kicks off in
    InGameState_Script::ObjectRef passer, passed;
  };
  // The sign carries the whole difference between the sides: a team with sign -1 stands at
  // negative z, faces positive z and has its target goal at +kHalfLength.
  for (const Side& side :
       {Side{"PlayerTeam1", -1, referee().passer->game_object(), referee().passed->game_object()},
        Side{"OponentTeam", +1, referee().passer_oponent->game_object(),
             referee().passed_oponent->game_object()}}) {
    // A multimap, because a role is held by more than one player; the entries are counted per role
    // and then checked for depth one by one.
    std::multimap<int, float> depth_by_role;
    for (GameObject* o : tagged(side.tag)) {
      auto* p = o->get_component<Player_Script>();
      Vec3 at = o->transform().position();
      EXPECT_NEAR(at.y, kPitchY, 1e-4f);
      EXPECT_GT(at.z * side.sign, 0) << o->name() << " kicks off in its own half";
      depth_by_role.insert({p->type, std::abs(at.z)});
      EXPECT_NEAR(p->goalPosition->transform().position().z, -side.sign * kHalfLength, 1e-4f);
      EXPECT_GT(o->transform().forward().z * -side.sign, 0.99f);
      auto* body = o->get_component<kick::RigidBody>();
      ASSERT_NE(body, nullptr);
      // The scripts move the players, so their bodies have to be kinematic; a dynamic body would
      // also be pushed and pulled by the physics.
      EXPECT_TRUE(body->is_kinematic());
    }
    EXPECT_EQ(depth_by_role.count(Player_Script::DEFENDER), 2u);
    EXPECT_EQ(depth_by_role.count(Player_Script::MIDDLER), 1u);
    EXPECT_EQ(depth_by_role.count(Player_Script::ATTACKER), 2u);
    for (auto& [role, depth] : depth_by_role) {
      // Distance from the halfway line by role, within 1 unit: defenders at 30, the midfielder at
      // 16 and attackers at 6.
      float expected = role == Player_Script::DEFENDER  ? 30.0f
                       : role == Player_Script::MIDDLER ? 16.0f
                                                        : 6.0f;
      EXPECT_NEAR(depth, expected, 1.0f) << "role " << role;
    }
    EXPECT_EQ(side.passer->tag(), side.tag);
    EXPECT_EQ(side.passed->tag(), side.tag);
    // A kick-off needs two people; with the same man in both roles there would be nobody to
    // receive the ball.
    EXPECT_NE(side.passer, side.passed);
  }
  for (auto* k : engine_.find_objects_of_type<GoalKeeper_Script>()) {
    Vec3 at = k->transform().position();
    EXPECT_NEAR(std::abs(at.z), 49.0f, 1e-4f);
    // The product is negative when the facing and the position point opposite ways along z, which
    // holds at either end for a keeper looking toward the middle.
    EXPECT_LT(k->transform().forward().z * at.z, 0) << "a keeper faces up the pitch";
    EXPECT_TRUE(k->game_object().get_component<kick::RigidBody>()->is_kinematic());
  }
  // Set up for the kick-off, the taker and his receiver stand on the grass like everyone
  // else: the centre spot is where the ball's centre lies, not where feet go.
  engine_.run_frames(3);
  for (const char* tag : {"PlayerTeam1", "OponentTeam"})
    for (GameObject* o : tagged(tag))
      EXPECT_NEAR(o->transform().position().y, kPitchY, 1e-4f) << o->name();
}

TEST_F(MatchSceneTest, EachTeamsFiguresShareOneKitMaterialThatTheRefereeDresses) {
  engine_.step_frame();  // the referee loads the kits at start
  // Pairs each tag with the material the referee recolours, so that one loop can serve both teams.
  for (auto [tag, material] : {std::pair{"PlayerTeam1", referee().localMaterial},
                               std::pair{"OponentTeam", referee().visitMaterial}}) {
    for (GameObject* o : tagged(tag))
      for (const char* bone : {"body", "hand_R", "hand_L", "leg_L", "leg_R"}) {
        GameObject* part = o->find_child(bone);
        ASSERT_NE(part, nullptr) << o->name() << " " << bone;
        // Compares the material pointers, not their contents. A copy that looked the same would
        // miss the texture the referee sets, leaving that part of the body in the wrong kit.
        EXPECT_EQ(part->get_component<kick::MeshRenderer>()->material, material)
            << o->name() << " " << bone;
      }
  }
  // Loading the same path again yields the cached texture, so comparing pointers shows that the
  // kit came from the saved colour: "Red" for the local side, "Blue" for the visitors.
  EXPECT_EQ(referee().localMaterial->main_texture,
            engine_.resources().load<kick::Texture>(match_resources::KitTexturePath("Red")));
  EXPECT_EQ(referee().visitMaterial->main_texture,
            engine_.resources().load<kick::Texture>(match_resources::KitTexturePath("Blue")));
}

TEST_F(MatchSceneTest, EveryMeshIsWellFormed) {
  for (auto* r : engine_.find_objects_of_type<kick::MeshRenderer>()) {
    const std::string& name = r->game_object().name();
    // These are assertions because the code below dereferences the mesh; carrying on after a null
    // would crash the run instead of naming the object.
    ASSERT_TRUE(r->mesh) << name;
    ASSERT_TRUE(r->material) << name;
    const kick::Mesh& m = *r->mesh;
    ASSERT_FALSE(m.vertices.empty()) << name;
    EXPECT_EQ(m.normals.size(), m.vertices.size()) << name;
    EXPECT_EQ(m.uvs.size(), m.vertices.size()) << name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << name;
    ASSERT_FALSE(m.indices.empty()) << name;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      // The largest of the three indices is checked before any of them is used to read a vertex.
      ASSERT_LT(std::max({m.indices[t], m.indices[t + 1], m.indices[t + 2]}), m.vertices.size())
          << name;
      // Triangles face the way their vertices' normals point.
      Vec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]],
           c = m.vertices[m.indices[t + 2]];
      // With corners (0,0,0), (1,0,0) and (0,1,0) the cross product is (0,0,1), so
      // counter-clockwise order faces the viewer. A zero-area triangle gives a zero vector and
      // fails the strict test below as well.
      Vec3 face = glm::cross(b - a, c - a);
      // The three normals are added without normalising, because just the sign of the dot product
      // matters here.
      Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
      ASSERT_GT(glm::dot(face, n), 0) << name << " triangle " << t / 3;
    }
    for (Vec3 n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-3f) << name;
  }
}

TEST_F(MatchSceneTest, TheNetsNormalsPointIntoTheGoal) {
  for (auto* g : engine_.find_objects_of_type<Goal_Script>()) {
    const kick::Transform& net = g->red->transform();
    const kick::Mesh& m = *g->red->mesh;
    // Vertices and normals are in the net's own space, so the reference point, 1 unit behind the
    // line and 1.2 above the pitch, is brought into that space before they are compared.
    Vec3 inside = net.inverse_transform_point(
        {0, kPitchY + 1.2f, g->transform().position().z > 0 ? 51.0f : -51.0f});
    for (size_t i = 0; i < m.vertices.size(); ++i)
      EXPECT_GT(glm::dot(m.normals[i], inside - m.vertices[i]), 0) << "vertex " << i;
  }
}

// Sorts the colliders into three groups: touch targets on their own layer, other triggers on the
// layer raycasts skip, and solids anywhere but that layer. A trigger on the wrong layer would
// swallow taps meant for a player or the ground.
TEST_F(MatchSceneTest, VolumesAreTriggersOnTheIgnoreRaycastLayerAndSolidsAreNot) {
  int touches = 0;
  for (auto* c : engine_.find_objects_of_type<kick::Collider>()) {
    const GameObject& o = c->game_object();
    if (o.compare_tag("Touch")) {
      ++touches;
      EXPECT_TRUE(c->is_trigger());
      EXPECT_EQ(o.layer(), match_layers::kTouch);
      // The parent is asserted first, since the next check reads the player script from it.
      ASSERT_NE(o.parent(), nullptr);
      EXPECT_NE(o.parent()->get_component<Player_Script>(), nullptr)
          << "a direct child of its player";
    } else if (c->is_trigger()) {
      EXPECT_EQ(o.layer(), match_layers::kIgnoreRaycast) << o.name();
    } else {
      EXPECT_NE(o.layer(), match_layers::kIgnoreRaycast) << o.name();
    }
  }
  EXPECT_EQ(touches, 10);
  auto all_triggers = [&](const kick::Behaviour& b) {
    auto colliders = b.game_object().get_components<kick::Collider>();
    // An object with no collider would pass the loop below without a check, so an empty list is a
    // failure in itself.
    EXPECT_FALSE(colliders.empty()) << b.game_object().name();
    for (auto* c : colliders) EXPECT_TRUE(c->is_trigger()) << b.game_object().name();
  };
  for (auto* b : engine_.find_objects_of_type<Banda_Script>()) all_triggers(*b);
  for (auto* b : engine_.find_objects_of_type<Corner_Script>()) all_triggers(*b);
  for (auto* b : engine_.find_objects_of_type<Goal_Script>()) all_triggers(*b);
  for (auto* b : engine_.find_objects_of_type<Area_Script>()) all_triggers(*b);
  for (auto* b : engine_.find_objects_of_type<GoalKeeperJump>()) all_triggers(*b);
  for (auto* b : engine_.find_objects_of_type<GoalKeeperJump_Down>()) all_triggers(*b);
}

TEST_F(MatchSceneTest, LineVolumesBeginWhereTheBallIsWhollyOverTheLine) {
  // The volume reacts when the ball's surface reaches it, a radius before its centre does. Setting
  // the face a radius further out means that contact begins when the centre is kOverTheLine past
  // the line.
  const float face = kOverTheLine + kBallRadius;
  for (auto* g : engine_.find_objects_of_type<Goal_Script>()) {
    kick::Bounds b = g->game_object().get_component<kick::Collider>()->bounds();
    // The smaller absolute value is the face nearer the pitch at either end. A box from z = -53 to
    // -50.5 gives min(53, 50.5) = 50.5, as its mirror image does.
    float nearest = std::min(std::abs(b.min().z), std::abs(b.max().z));
    EXPECT_NEAR(nearest, kHalfLength + face, 0.01f) << "behind the line";
    EXPECT_LE(std::max(std::abs(b.min().x), std::abs(b.max().x)), kGoalHalfWidth)
        << "between the posts";
    EXPECT_LE(b.max().y, kPitchY + kGoalHeight) << "under the bar";
    EXPECT_LE(std::max(std::abs(b.min().z), std::abs(b.max().z)), kHalfLength + kGoalDepth);
  }
  for (auto* c : engine_.find_objects_of_type<Corner_Script>())
    for (auto* box : c->game_object().get_components<kick::Collider>()) {
      kick::Bounds b = box->bounds();
      // A lower bound rather than an exact distance, because a goal line may carry several boxes
      // and they need not all start at the same depth.
      EXPECT_GE(std::min(std::abs(b.min().z), std::abs(b.max().z)), kHalfLength + face - 0.01f);
    }
  for (auto* t : engine_.find_objects_of_type<Banda_Script>()) {
    kick::Bounds b = t->game_object().get_component<kick::Collider>()->bounds();
    EXPECT_NEAR(std::min(std::abs(b.min().x), std::abs(b.max().x)), kHalfWidth + face, 0.01f);
    // The touch-line volume has to run the full length of the pitch, otherwise a ball could leave
    // near a corner without being noticed.
    EXPECT_GE(b.max().z, kHalfLength);
    EXPECT_LE(b.min().z, -kHalfLength);
  }
}

// Leaves the ball and the line volumes as the things acting, so a state change can be put down to
// where the ball was placed.
class VolumeTest : public MatchSceneTest {
 protected:
  void SetUp() override {
    MatchSceneTest::SetUp();
    engine_.step_frame();  // the start steps
    // Keepers and the ball's owner out of the way: only the ball and the volumes act.
    for (const char* tag : {"GoalKeeper", "GoalKeeper_Oponent"})
      engine_.find_with_tag(tag)->set_active(false);
    // An owned ball would be carried along by its owner instead of staying where the test puts it.
    referee().sphere->set_owner(nullptr);
  }
};

TEST_F(VolumeTest, TheBallIsOutOnlyOnceWhollyOverALine) {
  struct Case {
    const char* what;
    Vec3 ball;
    InGameState expected;
  };
  const float y = kPitchY + kBallRadius;
  // The values bracket the threshold from both sides: x = 32.1 is still in play and 32.4 is out; z
  // = 50.1 is in and 50.4 is out. The ball past the flag is beyond both lines, and the goal line
  // has to win.
  const Case cases[] = {
      {"on the touch line", {32.1f, y, 0}, PLAYING},
      {"over the touch line", {32.4f, y, 10}, THROW_IN},
      {"over the far touch line", {-32.4f, y, -10}, THROW_IN},
      {"on the goal line", {12, y, 50.1f}, PLAYING},
      {"over the goal line", {12, y, 50.4f}, CORNER},
      {"over the user's goal line", {-12, y, -50.4f}, CORNER},
      {"past the corner flag", {33, y, 51}, CORNER},
      {"over the bar", {0, 3.3f, 51}, CORNER},
      {"behind the goal", {1, y, 53}, CORNER},
  };
  for (const Case& c : cases) {
    // State and timer are put back before the ball is moved, so the outcome of the last case
    // cannot be mistaken for this one's.
    referee().set_state(PLAYING);
    referee().timeToChangeState = 0;
    place_ball(c.ball);
    // Gives the physics a few steps to notice the overlap and the referee time to act on it.
    engine_.run_frames(6);
    EXPECT_EQ(referee().state, c.expected) << c.what;
    if (c.expected == THROW_IN) {
      EXPECT_NEAR(referee().positionSide.x, c.ball.x, 0.3f) << c.what;
    }
    if (c.expected == CORNER) {
      // Asserted because the next line dereferences it. The trigger records at which end the ball
      // went out, and so who restarts.
      ASSERT_TRUE(referee().cornerTrigger) << c.what;
      EXPECT_EQ(referee().cornerTrigger->tag(), c.ball.z > 0 ? "Corner_Oponent" : "Corner_Local")
          << c.what;
    }
    // Back inside before the next case, so that the next one enters afresh.
    place_ball({0, y, 0});
    engine_.run_frames(2);
  }
}

TEST_F(VolumeTest, AGoalCountsOnlyWithTheBallWhollyOverTheLineInsideTheGoal) {
  struct Case {
    const char* what;
    Vec3 ball;
    int local, visiting;
  };
  const float y = kPitchY + kBallRadius;
  // A ball at z = 50.2 does not count but one at 50.35 does. The goal at positive z scores for the
  // local side and the one at negative z for the visitors; x = 4.4 is behind the line but outside
  // the posts.
  const Case cases[] = {
      {"on the line", {0, y, 50.0f}, 0, 0},        {"just short", {0, y, 50.2f}, 0, 0},
      {"over the line", {0, y, 50.35f}, 1, 0},     {"in the user's goal", {1.5f, y, -50.6f}, 0, 1},
      {"beside the post", {4.4f, y, 50.6f}, 0, 0},
  };
  for (const Case& c : cases) {
    // The score carries on from case to case, so the test compares the change rather than the
    // total.
    int local = referee().score_local, visiting = referee().score_visiting;
    referee().set_state(KICK_OFF);  // no handler: nothing moves the ball
    place_ball(c.ball);
    engine_.run_frames(6);
    EXPECT_EQ(referee().score_local - local, c.local) << c.what;
    EXPECT_EQ(referee().score_visiting - visiting, c.visiting) << c.what;
    place_ball({0, y, 0});
    engine_.run_frames(2);
  }
}

// Follows the same path as a tap on the screen: a world point is projected to pixels, and a ray is
// cast back through that pixel with the mask the game uses.
TEST_F(MatchSceneTest, ATapOnAPlayerFromTheCameraHitsItsTouchColliderNotAVolume) {
  kick::Camera* cam = kick::Camera::main(engine_);
  ASSERT_NE(cam, nullptr);
  int seen = 0;
  for (const char* team : {"PlayerTeam1", "OponentTeam"})
    for (GameObject* player : tagged(team)) {
      GameObject* touch = player->find_child("Touch");
      ASSERT_NE(touch, nullptr);
      Vec3 p = cam->world_to_screen_point(player->transform().position() + Vec3(0, 1.0f, 0));
      // Players behind the near plane or outside the window cannot be tapped, so they are skipped.
      // The count of those seen keeps the test from passing with nobody in view.
      if (p.z <= cam->near_clip || p.x < 0 || p.y < 0 || p.x >= cam->pixel_width() ||
          p.y >= cam->pixel_height())
        continue;
      ++seen;
      auto hit = physics().raycast(cam->screen_point_to_ray({p.x, p.y}), 10000.0f,
                                   match_layers::kRaycastMask);
      ASSERT_TRUE(hit) << player->name();
      // The hit has to be the child "Touch", since any volume between the camera and the player
      // would have been returned first.
      EXPECT_EQ(hit->object, touch) << player->name() << " hit " << hit->object->name();
    }
  EXPECT_GE(seen, 4) << "the kick-off view shows the forwards of both sides";

  // Over empty grass inside the penalty area the ray sees through the volumes to the ground.
  Vec3 grass = cam->world_to_screen_point({-8, kPitchY, 36});
  kick::Ray ray = cam->screen_point_to_ray({grass.x, grass.y});
  auto through = physics().raycast(ray, 10000.0f, match_layers::kRaycastMask);
  ASSERT_TRUE(through);
  EXPECT_EQ(through->object->name(), "Ground");
  // The same ray without a mask must stop at a volume. Without this, the check above would also
  // pass if no volume lay on the ray and the mask did nothing.
  auto unmasked = physics().raycast(ray, 10000.0f);
  ASSERT_TRUE(unmasked);
  EXPECT_EQ(unmasked->object->layer(), match_layers::kIgnoreRaycast) << "the volume is on the ray";
}

// One expected clip: the name it is looked up by, its length in seconds, and whether it loops or
// plays once.
struct ClipEntry {
  const char* name;
  float length;
  bool loop;
};
// Lengths matter beyond looks, because release points are given as fractions of a clip: changing a
// length moves the moment at which the ball leaves the foot or hand.
constexpr ClipEntry kPlayerClips[] = {
    {"rest", 1.0f, true},
    {"starting", 0.3f, false},
    {"starting_ball", 0.3f, false},
    {"running", 0.6f, true},
    {"running_ball", 0.6f, true},
    {"pass", 0.8f, false},
    {"shoot", 0.8f, false},
    {"turn", 0.6f, false},
    {"tackle", 1.0f, false},
    {"fight", 0.8f, false},
    {"jump_backwards_bucle", 0.5f, false},
    {"saque_banda", 1.2f, false},
    {"backwards", 0.7f, false},
    {"saque_esquina", 0.8f, false},
};
// "rest", "running", "backwards" and "saque_esquina" appear in both tables with the same lengths;
// the others are the keeper's own.
constexpr ClipEntry kKeeperClips[] = {
    {"goalkeeper_rest", 1.0f, true},
    {"running", 0.6f, true},
    {"goalkeeper_get_ball_front", 0.5f, false},
    {"goalkeeper_catch_ball", 0.6f, false},
    {"goalkeeper_throw_out", 1.0f, false},
    {"goalkeeper_clear_left_up", 1.0f, false},
    {"goalkeeper_clear_right_up", 1.0f, false},
    {"goalkeeper_clear_left_down", 1.0f, false},
    {"goalkeeper_clear_right_down", 1.0f, false},
    {"rest", 1.0f, true},
    {"backwards", 0.7f, false},
    {"saque_esquina", 0.8f, false},
};

TEST_F(MatchSceneTest, EveryPlayerAndKeeperHoldsItsClipsWithTheirLengthsOnItsOwnBones) {
  // Generic over the table type, because the two arrays differ in size and therefore in type.
  auto check = [&](GameObject& figure, const auto& entries) {
    auto* anim = figure.get_component<kick::Animation>();
    ASSERT_NE(anim, nullptr) << figure.name();
    for (const ClipEntry& entry : entries) {
      const kick::AnimationState* s = anim->state(entry.name);
      ASSERT_NE(s, nullptr) << figure.name() << " " << entry.name;
      EXPECT_FLOAT_EQ(s->length(), entry.length) << entry.name;
      EXPECT_EQ(s->wrap_mode(), entry.loop ? kick::WrapMode::Loop : kick::WrapMode::Once)
          << entry.name;
      // A track finds its bone by path, so a renamed bone would leave that part still. Paths must
      // also be non-empty: an empty one addresses the root, and would fight with the code that
      // moves the figure.
      for (const kick::BoneTrack& track : s->clip().tracks) {
        EXPECT_FALSE(track.path.empty()) << entry.name << ": the root is the code's to move";
        EXPECT_NE(figure.find_child(track.path), nullptr) << entry.name << " " << track.path;
      }
    }
  };
  for (const char* team : {"PlayerTeam1", "OponentTeam"})
    for (GameObject* p : tagged(team)) {
      check(*p, kPlayerClips);
      for (const char* bone : {"body", "head", "hand_R", "hand_L", "leg_L", "leg_R", "Touch"})
        EXPECT_NE(p->find_child(bone), nullptr) << p->name() << " " << bone;
      auto* script = p->get_component<Player_Script>();
      // The script's references have to be this figure's own bones; a reference to another
      // player's head or hand would still count as set.
      EXPECT_EQ(script->headTransform.get(), p->find_child("head"));
      EXPECT_EQ(script->hand_bone.get(), p->find_child("hand_R"));
      EXPECT_NEAR(script->headTransform->transform().position().y - p->transform().position().y,
                  1.65f, 0.05f);
    }
  for (const char* tag : {"GoalKeeper", "GoalKeeper_Oponent"}) {
    GameObject* k = engine_.find_with_tag(tag);
    check(*k, kKeeperClips);
    EXPECT_EQ(k->get_component<GoalKeeper_Script>()->hand_bone.get(), k->find_child("hand_R"));
  }
}

// A bone's placement under the figure's root at a fraction of a clip.
content::BonePlacement Sample(const kick::AnimationClip& clip, const char* bone, float fraction) {
  // A missing track is recorded as a failure and answered with a default placement, so the caller
  // can carry on with its other checks.
  const kick::BoneTrack* t = clip.track(bone);
  EXPECT_NE(t, nullptr) << clip.name << " " << bone;
  if (!t) return {};
  // Turns the fraction into seconds: 0.5 of a 0.8 s clip is sampled at 0.4 s.
  float at = fraction * clip.length;
  // A track may lack position or rotation keys; the missing half falls back to the origin or to no
  // rotation.
  return {t->position_at(at).value_or(Vec3(0)), t->rotation_at(at).value_or(kick::kIdentity)};
}
Vec3 Foot(const content::BonePlacement& leg) {
  // The leg bone's origin is at its upper end, so the foot is a leg's length down the bone's own
  // axis, turned with it. Unrotated, that is straight below the hip.
  return leg.position + leg.rotation * Vec3(0, -content::kLegLength, 0);
}

const kick::AnimationClip& ClipNamed(const content::ClipList& list, const char* name) {
  // Returns a reference into the list, so the list has to outlive it. An unknown name fails the
  // test but still returns the first clip, which requires a list that is not empty.
  for (auto& c : list)
    if (c->name == name) return *c;
  ADD_FAILURE() << "no clip " << name;
  return *list.front();
}

// Samples the right foot at three moments to show a swing: behind the body, nearly at the ball,
// and at the release.
TEST(PlayerClips, AKickStrikesWithTheRightFootSwingingThroughAtTheReleasePoint) {
  struct Case {
    const char* clip;
    float release;  // fraction of the clip at which the game lets the ball go
  };
  for (const Case& c : {Case{"pass", 0.3f}, Case{"shoot", 0.2f}, Case{"saque_esquina", 0.5f}}) {
    const kick::AnimationClip& clip = ClipNamed(content::PlayerClips(), c.clip);
    // Starts 0.12 of the clip before the release. The earliest release is 0.2, for "shoot", so the
    // sample at 0.08 still falls inside the clip.
    Vec3 wound = Foot(Sample(clip, "leg_R", c.release - 0.12f));
    Vec3 strike = Foot(Sample(clip, "leg_R", c.release));
    Vec3 before = Foot(Sample(clip, "leg_R", c.release - 0.02f));
    EXPECT_LT(wound.z, 0) << c.clip << ": wound up behind shortly before";
    EXPECT_GT(strike.z, 0.3f) << c.clip << ": the foot is ahead at the release";
    // The two samples are 0.02 of the clip apart. For a 0.8 s clip that is 0.016 s, so moving more
    // than 0.05 means the foot is travelling at over 3 units a second.
    EXPECT_GT(strike.z - before.z, 0.05f) << c.clip << ": and still swinging forward";
    EXPECT_LT(std::abs(Foot(Sample(clip, "leg_L", c.release)).z), 0.3f)
        << c.clip << ": standing on the left";
    // Measured against the neutral pose, so the figure does not jump when the next clip takes
    // over.
    EXPECT_LT(glm::length(Foot(Sample(clip, "leg_R", 1.0f)) - Foot(content::Place({}).leg_R)),
              0.05f)
        << c.clip << ": back on both feet at the end";
  }
}

TEST(PlayerClips, ThrowInHoldsTheBallOverTheHeadAndReachesForwardAtHalfWay) {
  const kick::AnimationClip& clip = ClipNamed(content::PlayerClips(), "saque_banda");
  // Dividing by the length and letting `Sample` multiply it back gives the pose 0.1 s into the
  // clip, whatever its length is.
  content::BonePlacement held = Sample(clip, "hand_R", 0.1f / clip.length);
  content::BonePlacement head = Sample(clip, "head", 0.1f / clip.length);
  EXPECT_GT(held.position.y, head.position.y + 0.3f) << "over the head";
  EXPECT_LT(held.position.z, 0.1f) << "not yet forward";
  EXPECT_LT(std::abs(held.position.x), 0.25f) << "both hands on the ball";
  content::BonePlacement thrown = Sample(clip, "hand_R", 0.5f);
  EXPECT_GT(thrown.position.z, 0.4f) << "reaching forward";
  EXPECT_GT(thrown.position.y, content::kHipHeight + content::kShoulderY) << "above the shoulder";
}

TEST(PlayerClips, RunningSwingsArmsAndLegsAgainstEachOtherAndLoopsSeamlessly) {
  for (const char* name : {"running", "running_ball"}) {
    const kick::AnimationClip& clip = ClipNamed(content::PlayerClips(), name);
    for (float at : {0.0f, 0.5f}) {
      // The sign mirrors the expectations for the second half of the stride. At 0.5 the right foot
      // must be behind -0.2 and the left one ahead of 0.2, the reverse of the start.
      float sign = at == 0 ? 1.0f : -1.0f;  // right foot ahead, then the left
      EXPECT_GT(sign * Foot(Sample(clip, "leg_R", at)).z, 0.2f) << name << " " << at;
      EXPECT_LT(sign * Foot(Sample(clip, "leg_L", at)).z, -0.2f) << name << " " << at;
      EXPECT_LT(sign * Sample(clip, "hand_R", at).position.z, 0)
          << name << ": the right arm swings back";
      EXPECT_GT(sign * Sample(clip, "hand_L", at).position.z, 0)
          << name << ": the left arm swings forward";
    }
  }
  // Covers the looping clips of both lists; clips that play once are skipped, as they need not end
  // as they began.
  for (const content::ClipList* list : {&content::PlayerClips(), &content::KeeperClips()})
    for (auto& clip : *list) {
      if (clip->wrap != kick::WrapMode::Loop) continue;
      for (const char* bone : {"body", "head", "hand_R", "hand_L", "leg_L", "leg_R"}) {
        auto a = Sample(*clip, bone, 0), b = Sample(*clip, bone, 1);
        EXPECT_LT(glm::length(a.position - b.position), 1e-4f) << clip->name << " " << bone;
        // A quaternion and its negative describe the same rotation, hence the absolute value. A
        // product of 0.9999 allows the two ends of the loop to differ by about 1.6 degrees.
        EXPECT_GT(std::abs(glm::dot(a.rotation, b.rotation)), 0.9999f) << clip->name << " " << bone;
      }
    }
}

TEST(PlayerClips, KeeperGathersToTheChestAndThrowsOverarm) {
  const kick::AnimationClip& scoop = ClipNamed(content::KeeperClips(), "goalkeeper_get_ball_front");
  EXPECT_LT(Sample(scoop, "hand_R", 1.0f).position.y, 0.55f) << "hands down at the ball";
  const kick::AnimationClip& catching = ClipNamed(content::KeeperClips(), "goalkeeper_catch_ball");
  for (const char* hand : {"hand_R", "hand_L"}) {
    // The last pose is the one in which he holds the ball, so both hands have to be at chest
    // height, in front of him and close to the middle.
    Vec3 at = Sample(catching, hand, 1.0f).position;
    EXPECT_GT(at.y, 1.0f) << hand;
    EXPECT_LT(at.y, 1.45f) << hand;
    EXPECT_GT(at.z, 0.2f) << hand;
    EXPECT_LT(at.z, 0.6f) << hand;
    EXPECT_LT(std::abs(at.x), 0.2f) << hand << ": hands together in front of the chest";
  }
  const kick::AnimationClip& throwing = ClipNamed(content::KeeperClips(), "goalkeeper_throw_out");
  // The pair shows the throw as a movement: at half way the hand is high and behind him, and by
  // 0.65 it has come forward without dropping below 1.6.
  Vec3 cocked = Sample(throwing, "hand_R", 0.5f).position;
  Vec3 release = Sample(throwing, "hand_R", 0.65f).position;
  EXPECT_LT(cocked.z, 0) << "behind the head before the throw";
  EXPECT_GT(cocked.y, 1.9f);
  EXPECT_GT(release.z, 0.2f) << "forward at the release";
  EXPECT_GT(release.y, 1.6f) << "and still high";
}

TEST(PlayerClips, DivesLayTheBodyOnTheSideOfTheDive) {
  struct Case {
    const char* clip;
    float side;  // -1 the keeper's left (its -x), +1 its right
    bool high;
  };
  const Case cases[] = {{"goalkeeper_clear_left_up", -1, true},
                        {"goalkeeper_clear_right_up", 1, true},
                        {"goalkeeper_clear_left_down", -1, false},
                        {"goalkeeper_clear_right_down", 1, false}};
  for (const Case& c : cases) {
    const kick::AnimationClip& clip = ClipNamed(content::KeeperClips(), c.clip);
    // Turns the body's up axis with the pose. A sideways part above 0.8 means that he leans over
    // by more than about 53 degrees, and multiplying by the side makes one test serve both
    // directions.
    Vec3 up = Sample(clip, "body", 0.45f).rotation * Vec3(0, 1, 0);
    EXPECT_GT(up.x * c.side, 0.8f) << c.clip << ": lying toward the dive";
    float highest = 0;
    // Walks through the clip in steps of a twentieth to find the peak height of the body, because
    // the top of a dive need not fall on a chosen moment.
    for (float f = 0; f <= 1.0f; f += 0.05f)
      highest = std::max(highest, Sample(clip, "body", f).position.y);
    if (c.high) {
      EXPECT_GT(highest, 1.3f) << c.clip;
    } else {
      EXPECT_LT(highest, 1.0f) << c.clip;
    }
    // Checks the right hand on both sides, so in a dive to the left it has to reach across the
    // body as well.
    Vec3 hands = Sample(clip, "hand_R", 0.45f).position;
    EXPECT_GT(hands.x * c.side, 0.6f) << c.clip << ": hands stretched out to the side";
    EXPECT_LT(glm::length(Sample(clip, "body", 1.0f).position - content::Place({}).body.position),
              0.05f)
        << c.clip << ": back on its feet at the end";
  }
}

TEST(PlayerClips, TheTurnEndsFacingBackAndTheSlideGoesDown) {
  const kick::AnimationClip& turn = ClipNamed(content::PlayerClips(), "turn");
  // The forward axis goes from +z to -z, so the half turn is made by the body bone inside the clip
  // while the figure's root keeps its heading.
  EXPECT_GT((Sample(turn, "body", 0).rotation * Vec3(0, 0, 1)).z, 0.99f);
  EXPECT_LT((Sample(turn, "body", 1).rotation * Vec3(0, 0, 1)).z, -0.99f);
  const kick::AnimationClip& tackle = ClipNamed(content::PlayerClips(), "tackle");
  EXPECT_LT(Sample(tackle, "body", 0.4f).position.y, 0.7f);
  // Forward and height are checked together: the foot is well ahead of the figure, yet at most
  // 0.05 under the ground plane.
  EXPECT_GT(Foot(Sample(tackle, "leg_R", 0.4f)).z, 0.6f) << "the leading leg out at the ball";
  EXPECT_GT(Foot(Sample(tackle, "leg_R", 0.4f)).y, -0.05f) << "not through the ground";
}

TEST(MatchResources, EveryPathTheMatchLoadsGivesItsResource) {
  // A bare engine with just the match resources registered shows that these paths work without the
  // scene being loaded.
  kick::Engine engine;
  register_match_resources(engine);
  auto& res = engine.resources();
  std::vector<std::shared_ptr<kick::Texture>> kits;
  for (std::string_view colour : match_resources::kKitColours) {
    auto t = res.load<kick::Texture>(match_resources::KitTexturePath(colour));
    ASSERT_TRUE(t) << colour;
    EXPECT_EQ(t->width, 64);
    EXPECT_EQ(t->rgba.size(), size_t(t->width) * t->height * 4);
    // The same pointer must come back on a second load. The kit test on the scene depends on this
    // when it compares textures.
    EXPECT_EQ(res.load<kick::Texture>(match_resources::KitTexturePath(colour)), t) << "cached";
    // Compares the pixels with the kits loaded so far, so by the end each pair of colours has been
    // compared once.
    for (auto& other : kits) EXPECT_NE(other->rgba, t->rgba) << colour << " looks like another kit";
    kits.push_back(t);
  }
  // An unknown name has to give null, not a substitute, so a caller can tell that there is no such
  // kit.
  EXPECT_EQ(res.load_any("Textures/player__texture"), nullptr) << "a missing kit key names nothing";
  EXPECT_EQ(res.load_any(match_resources::KitTexturePath("Purple")), nullptr);

  for (const char* path : {match_resources::kKeeperTexture, match_resources::kBarTexture,
                           match_resources::kBarStaminaTexture, match_resources::kBallTexture,
                           match_resources::kShadowTexture, match_resources::kNetTexture,
                           match_resources::kGrassTextures[0], match_resources::kGrassTextures[1],
                           match_resources::kGrassTextures[2]}) {
    auto t = res.load<kick::Texture>(path);
    ASSERT_TRUE(t) << path;
    EXPECT_EQ(t->rgba.size(), size_t(t->width) * t->height * 4) << path;
  }
  for (const auto& team : progression::kNationalTeams) {
    auto flag = res.load<kick::Sprite>(match_resources::FlagPath(team.upper));
    ASSERT_TRUE(flag) << team.upper;
    ASSERT_TRUE(flag->texture);
    // The sprite's rectangle has to take in the full width of its texture, or part of the flag
    // would be cut off.
    EXPECT_EQ(flag->rect.width, float(flag->texture->width));
  }
  EXPECT_EQ(res.load_any("Flags/ATLANTIS"), nullptr);
  // Shields: one per kit colour the pickers write, each with a see-through outline.
  for (const char* colour : {"Red", "Blue", "Yellow", "White", "Green", "Black"}) {
    auto shield = res.load<kick::Sprite>(match_resources::ShieldPath(colour));
    ASSERT_TRUE(shield && shield->texture) << colour;
    const auto& px = shield->texture->rgba;
    // Byte 3 is the alpha of the first texel, the one in the corner of the image.
    EXPECT_EQ(px[3], 0) << colour << ": the corner outside the crest is clear";
    // Index of the texel at x = 40, y = 64. With a texture 80 wide it starts at (64 × 80 + 40) × 4
    // = 20640, and its alpha is 3 bytes on.
    size_t centre = (size_t(64) * shield->texture->width + 40) * 4;
    EXPECT_EQ(px[centre + 3], 255) << colour << ": the crest is solid";
  }
  EXPECT_EQ(res.load_any(match_resources::ShieldPath("Purple")), nullptr);
  for (const char* path : {match_resources::kStickBaseSprite, match_resources::kStickKnobSprite,
                           match_resources::kButtonSprite, match_resources::kPauseSprite})
    EXPECT_TRUE(res.load<kick::Sprite>(path)) << path;

  auto display = res.load<kick::Font>("badwolf");
  ASSERT_TRUE(display);
  // The path must lead to a file on disk; a font that resolves to a name alone would fail later,
  // when text is drawn.
  EXPECT_TRUE(std::filesystem::exists(display->file)) << display->file;
  EXPECT_THAT(display->file, ::testing::HasSubstr("BebasNeue-Regular"));
  auto body = res.load<kick::Font>(match_resources::kBodyFont);
  ASSERT_TRUE(body);
  EXPECT_THAT(body->file, ::testing::HasSubstr("DejaVuSans.ttf"));
}

TEST_F(MatchSceneTest, TheHudsButtonsAndStickReachTheirHandlers) {
  // At 60 frames a second this is a little under 1.2 s.
  engine_.run_frames(70);  // the HUD shows with the opening whistle
  GameObject* hud = engine_.find_with_tag("HudMenu");
  ASSERT_NE(hud, nullptr) << "shown after a second";
  // Looks through the HUD's direct children for the name and returns the middle of its rectangle
  // on screen, so the touches land on the button wherever the layout puts it. An unknown name
  // fails the test and returns the origin.
  auto centre_of = [&](const char* name) {
    for (kick::Transform* t : hud->transform().children())
      if (t->game_object().name() == name)
        return t->game_object().get_component<kick::RectTransform>()->screen_rect().center();
    ADD_FAILURE() << name;
    return kick::Vec2(0);
  };
  auto press = [&](kick::Vec2 at) {
    // The action runs when the engine polls input on the next frame, so the step must follow at
    // once for the caller to see its effect. Down, move and up use the same finger number,
    // otherwise the lift would not end the press.
    input_.queue.push_back([at](kick::Input& in) { in.touch_down(3, at); });
    engine_.step_frame();
  };
  auto lift = [&](kick::Vec2 at) {
    input_.queue.push_back([at](kick::Input& in) { in.touch_up(3, at); });
    engine_.step_frame();
  };
  kick::Vec2 pass = centre_of("PassButton"), shoot = centre_of("ShootButton");
  press(pass);
  // The flag has to be up while the finger is down and drop on the lift, so both halves are
  // checked; a flag left up would count as a button still held.
  EXPECT_TRUE(Constants::pass);
  lift(pass);
  EXPECT_FALSE(Constants::pass);
  press(shoot);
  EXPECT_TRUE(Constants::shoot);
  lift(shoot);
  EXPECT_FALSE(Constants::shoot);

  // A finger in the lower-left quarter drags the stick to the right.
  kick::Vec2 down{200, 200};
  press(down);
  // A drag of 40 against the stick's movement range of 50, comfortably enough for the axis to pass
  // one half.
  input_.queue.push_back([down](kick::Input& in) { in.touch_move(3, down + kick::Vec2(40, 0)); });
  engine_.step_frame();
  EXPECT_GT(VirtualInput::GetAxis("Horizontal"), 0.5f);
  lift(down + kick::Vec2(40, 0));
  // Lifting the finger must put the axis back to exactly zero, or the player would keep drifting.
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);

  kick::Vec2 pause = centre_of("PauseButton");
  press(pause);
  lift(pause);
  EXPECT_EQ(engine_.time().time_scale(), 0.0f) << "paused";
}

// The pitch with nobody but the keepers acting: the referee and the outfield players held.
class StillPitchTest : public MatchSceneTest {
 protected:
  void SetUp() override {
    MatchSceneTest::SetUp();
    // The start steps run before anything is held, so the scene is fully set up and then stopped.
    // Tests that need the rules of play switch the referee on again.
    engine_.run_frames(2);
    referee().set_enabled(false);
    for (auto* p : engine_.find_objects_of_type<Player_Script>()) p->set_enabled(false);
    ball().get_component<Sphere>()->set_owner(nullptr);  // the kick-off taker's no more
  }
  GoalKeeper_Script& UsersKeeper() {
    return *engine_.find_with_tag("GoalKeeper")->get_component<GoalKeeper_Script>();
  }
  void Throw(Vec3 from, Vec3 velocity) {
    // Placing the ball clears its velocity, so the new velocity has to be set last.
    place_ball(from);
    auto* body = ball().get_component<kick::RigidBody>();
    body->set_is_kinematic(false);  // out of the keeper's hands after a catch
    body->set_velocity(velocity);
  }
};

// In open play the keeper reads a shot and dives the way it will pass him; one straight at
// him he takes standing.
TEST_F(StillPitchTest, TheKeeperDivesTheWayAShotPassesHimAndTakesOneAtHimStanding) {
  struct Case {
    const char* what;
    // With shots aimed at -2.6, 0 and 2.6, the same starting point gives a dive each way and one
    // ball taken standing.
    float aim_x;  // where the shot crosses the goal line; the keeper faces +z, his left is -x
    int dive;     // -1 left, 0 none, +1 right
  } cases[] = {{"at him", 0, 0}, {"to his left", -2.6f, -1}, {"to his right", 2.6f, +1}};
  GoalKeeper_Script& keeper = UsersKeeper();
  const Vec3 from{0.5f, kPitchY + 0.9f, -36};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    referee().state = PLAYING;
    // Position, heading, state and animation are all put back, because a dive in one case would
    // leave him out of place for the next.
    keeper.transform().set_position(keeper.initial_Position);
    keeper.transform().look_at({from.x, keeper.initial_Position.y, from.z});
    keeper.state = GoalKeeper_Script::RESTING;
    keeper.anim().stop();
    const Vec3 to{c.aim_x, kPitchY + 1.0f, -50};
    // A shot from 14 units out at 26 units a second takes about 0.54 s, or 32 frames, to reach the
    // line. The small upward part makes up for some of the fall on the way, and the 40-frame limit
    // leaves a margin.
    Throw(from, glm::normalize(to - from) * 26.0f + Vec3{0, 1.5f, 0});
    int dive = 0;
    for (int frame = 0; frame < 40 && ball().transform().position().z > -50; ++frame) {
      engine_.step_frame();
      const auto s = keeper.state;
      // Remembers a dive once it has been seen, as the keeper may have left the jump state by the
      // time the loop ends. High and low dives to the same side count alike.
      if (s == GoalKeeper_Script::JUMP_LEFT || s == GoalKeeper_Script::JUMP_LEFT_DOWN) dive = -1;
      if (s == GoalKeeper_Script::JUMP_RIGHT || s == GoalKeeper_Script::JUMP_RIGHT_DOWN) dive = 1;
    }
    EXPECT_EQ(dive, c.dive);
  }
}

// A slide into a keeper with the ball in his hands wins nothing: the ball stays his, he throws
// it out from where he stands, and nobody is left owning it on his goal line.
TEST_F(StillPitchTest, ASlideIntoAKeeperHoldingTheBallWinsNothing) {
  referee().set_enabled(true);
  referee().set_state(PLAYING);
  GoalKeeper_Script& keeper =
      *engine_.find_with_tag("GoalKeeper_Oponent")->get_component<GoalKeeper_Script>();
  Sphere& sphere = *ball().get_component<Sphere>();
  // He gathers a ball rolled at him.
  keeper.transform().set_position(keeper.initial_Position);
  keeper.transform().look_at({0, kPitchY, 0});
  // The ball starts 4 units in front of him and rolls at 6 units a second, reaching him in about
  // 0.7 s, well within the 120 frames allowed.
  Throw(keeper.initial_Position + Vec3{0, kBallRadius, -4}, {0, 0, 6});
  for (int frame = 0; frame < 120 && keeper.state != GoalKeeper_Script::GET_BALL_DOWN; ++frame)
    engine_.step_frame();
  ASSERT_EQ(keeper.state, GoalKeeper_Script::GET_BALL_DOWN);
  // A user's man slides in while he is still gathering it.
  auto* slider = tagged("PlayerTeam1").front()->get_component<Player_Script>();
  // The fixture switched off the outfield players, so this one is switched on by himself and the
  // rest stay out of the way.
  slider->set_enabled(true);
  slider->transform().set_position(keeper.transform().position() + Vec3{0.4f, 0, -2});
  slider->transform().look_at(keeper.transform().position());
  slider->timeToBeSelectable = -1;
  slider->anim().play("tackle");
  slider->set_state(Player_Script::TACKLE);
  const int before = referee().score_local;
  bool thrown = false;
  for (int frame = 0; frame < 60 * 8 && !thrown; ++frame) {
    engine_.step_frame();
    // Checked on every frame, because the slider owning the ball for a moment would be missed by a
    // check at the end.
    ASSERT_NE(sphere.owner.get(), &slider->game_object()) << "frame " << frame;
    // Taken as the sign that the throw is over: he is on his way back to his place. The loop
    // allows 8 s for it.
    thrown = keeper.state == GoalKeeper_Script::GO_ORIGIN;
  }
  ASSERT_TRUE(thrown);
  // Half a second for the ball to travel, so that its position shows a throw up the pitch and not
  // one still at his feet.
  engine_.run_frames(30);
  EXPECT_EQ(referee().score_local, before);
  EXPECT_LT(ball().transform().position().z, keeper.initial_Position.z - 2) << "thrown out";
}

// A keeper's dive that turns the ball over his own line is his touch: the attackers take a
// corner, not he a goal kick.
TEST_F(StillPitchTest, AParryBehindTheLineGivesACorner) {
  referee().set_enabled(true);
  referee().set_state(PLAYING);
  GoalKeeper_Script& keeper =
      *engine_.find_with_tag("GoalKeeper_Oponent")->get_component<GoalKeeper_Script>();
  // Names an attacker as the last to touch the ball. If the keeper's touch went unrecorded, this
  // would stand and the restart would be a goal kick.
  referee().lastTouched = tagged("PlayerTeam1").front();  // the shooter
  keeper.state = GoalKeeper_Script::JUMP_LEFT;
  keeper.anim().play("goalkeeper_clear_left_up");
  // The ball off his hands, too fast to hold: it touched him and goes on wide of the post,
  // over the line.
  kick::Contact touch;
  // The contact is built by hand and passed straight to the keeper, so the test does not depend on
  // the physics making the two meet.
  touch.collider = ball().get_component<kick::Collider>();
  touch.body = ball().get_component<kick::RigidBody>();
  // At 11 units a second the ball covers the 1.5 units to the line in about 0.14 s. By then it has
  // moved out from x = 5.5 to about 6.7, so it goes out wide of the goal.
  Throw({5.5f, kPitchY + 1.0f, kHalfLength - 1.5f}, {9, 1, 11});
  keeper.contact_stay(touch);
  EXPECT_EQ(referee().lastTouched.get(), &keeper.game_object());
  // Waits for the chasing state, which comes after the corner is given, because the taker is read
  // from it below.
  for (int frame = 0; frame < 60 * 4 && referee().state != CORNER_CHASING; ++frame)
    engine_.step_frame();
  ASSERT_EQ(referee().state, CORNER_CHASING);
  ASSERT_NE(referee().candidateToThrowIn.get(), nullptr);
  EXPECT_TRUE(referee().candidateToThrowIn->compare_tag("PlayerTeam1"));
}

// A ball out of play flies on for the two seconds before the restart; the boards keep it on
// the pitch however high it goes.
TEST_F(StillPitchTest, TheBoardsStopALoftedBallLeavingThePitch) {
  // A shot over the bar from 20 out, and balls cleared high over either touch line.
  struct Flight {
    Vec3 from, velocity;
  } flights[] = {{{0, kPitchY + 0.3f, 30}, {0, 10, 30}},
                 {{20, kPitchY + 0.3f, 0}, {30, 10, 0}},
                 {{-20, kPitchY + 0.3f, -10}, {-28, 11, -8}}};
  for (const Flight& f : flights) {
    Throw(f.from, f.velocity);
    // Three seconds of flight. Unhindered, the first shot would go from z = 30 to z = 120 at 30
    // units a second, so staying under 56.6 shows that something stopped it.
    for (int frame = 0; frame < 180; ++frame) {
      engine_.step_frame();
      const Vec3 b = ball().transform().position();
      ASSERT_LT(std::abs(b.x), 37.3f) << frame;
      ASSERT_LT(std::abs(b.z), 56.6f) << frame;
      ASSERT_GT(b.y, kPitchY) << frame;
    }
  }
}

TEST_F(MatchSceneTest, TheBackKeyPausesAndResumesTheMatch) {
  auto back = [&] {
    // Press and release go into separate frames, so the key is up again before the next call and
    // that call counts as a new press.
    input_.queue.push_back([](kick::Input& in) { in.press(kick::Key::Escape); });
    engine_.step_frame();
    input_.queue.push_back([](kick::Input& in) { in.release(kick::Key::Escape); });
    engine_.step_frame();
  };
  back();  // before the opening whistle the HUD (and its pause button) is not up yet
  EXPECT_EQ(engine_.time().time_scale(), 1.0f);
  EXPECT_EQ(engine_.find("PauseMenu"), nullptr);

  engine_.run_frames(70);
  GameObject* hud = engine_.find_with_tag("HudMenu");
  ASSERT_NE(hud, nullptr);
  // A message of the match on screen goes when the pause screen comes over it.
  if (!InfoPopup::instance) engine_.templates().instantiate("Menu/MessageSystem");
  engine_.step_frame();
  InfoPopup* popup = InfoPopup::instance.get();
  ASSERT_NE(popup, nullptr);
  popup->ShowMessage("GOAL !", 1.0f, 1.0f);
  // Half a second into the message it should be visible. The assertion after it makes sure of
  // that, or the later check for an alpha of 0 would prove nothing.
  engine_.run_frames(30);
  ASSERT_GT(popup->messageSystemCanvasGroup->alpha, 0.0f);
  back();
  EXPECT_EQ(engine_.time().time_scale(), 0.0f);
  EXPECT_FALSE(hud->active_self());
  EXPECT_NE(engine_.find("PauseMenu"), nullptr);
  EXPECT_EQ(popup->messageSystemCanvasGroup->alpha, 0.0f);
  EXPECT_FALSE(popup->isShowing);

  back();
  EXPECT_EQ(engine_.time().time_scale(), 1.0f);
  EXPECT_TRUE(hud->active_self());
  EXPECT_EQ(engine_.find("PauseMenu"), nullptr);

  // Paused by the button on the screen, the key resumes as well.
  GameManager::instance->PauseGame();
  // Lets the pause take effect for a frame before the key arrives, so the press is judged in the
  // paused state.
  engine_.step_frame();
  back();
  EXPECT_EQ(engine_.time().time_scale(), 1.0f);
  EXPECT_EQ(engine_.find("PauseMenu"), nullptr);
}

TEST_F(MatchSceneTest, TenSecondsOfAMatchRunWithoutAFault) {
  // Kick off once the whistle has gone, so open play runs too.
  input_.queue.clear();
  kick::ScriptedInput script;
  // Frame 90 is 1.5 s in, after the opening whistle; the key is held for ten frames.
  script.at(90, [](kick::Input& in) { in.press(kick::Key::Space); });
  script.at(100, [](kick::Input& in) { in.release(kick::Key::Space); });
  engine_.set_input_source(&script);
  bool played = false;
  for (int frame = 0; frame < 600; ++frame) {
    engine_.step_frame();
    // Latches the state, since play may have stopped again by the last frame.
    played = played || referee().state == PLAYING;
    Vec3 b = ball().transform().position();
    ASSERT_LT(std::abs(b.x), 37.5f) << "frame " << frame;
    ASSERT_LT(std::abs(b.z), 57.0f) << "frame " << frame;
    ASSERT_GT(b.y, kPitchY) << "frame " << frame;
  }
  EXPECT_TRUE(played) << "the kick-off was taken";
  EXPECT_GT(referee().scorerTime->timeMatch, 0.0f);
  // Faults that are written to the log do not stop the run, so the captured lines are searched for
  // them afterwards.
  for (const std::string& line : log_.lines()) {
    EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("exception in")));
    EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("no animation clip")))
        << "a clip the code plays is missing";
    EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("no bone")));
  }
}

}  // namespace

namespace {

// The user's own throw-in waits for the Pass input: the screen says so, in the words of the
// device in use, and the thrower stands in the middle of the view, clear of the score and the
// clock along the top. The computer's throw-in needs no word from the user.
TEST_F(MatchSceneTest, TheUsersThrowInSaysWhatToPressAndKeepsTheThrowerInView) {
  engine_.run_frames(90);  // the HUD is up
  InGameState_Script& rules = referee();
  GameObject* hud = engine_.find_with_tag("HudMenu");
  ASSERT_NE(hud, nullptr);
  GameObject* prompt = hud->find_child("SetPiecePrompt");
  ASSERT_NE(prompt, nullptr);
  auto* words = prompt->find_child("Words")->get_component<kick::Text>();
  kick::Camera* camera = kick::Camera::main(engine_);
  for (bool users : {true, false}) {
    SCOPED_TRACE(users ? "the user's throw-in" : "the computer's");
    rules.set_state(PLAYING);
    // The side that did not touch the ball last takes the throw, so an opponent's touch gives it
    // to the user and a team-mate's touch gives it to the computer.
    rules.lastTouched = tagged(users ? "OponentTeam" : "PlayerTeam1").front();
    place_ball({kHalfWidth + 0.5f, kPitchY + kBallRadius, -12});
    // Reports the ball out directly instead of waiting for the touch-line volume to notice it,
    // which fixes the moment from which the delay is counted.
    rules.BallOutOverTouchLine();
    // Two seconds for the restart delay and five frames to spare.
    engine_.run_frames(60 * 2 + 5);
    ASSERT_EQ(rules.state, THROW_IN_CHASING);
    EXPECT_EQ(prompt->active_self(), users);
    // For the computer's throw the prompt being hidden is all there is to check.
    if (!users) continue;
    engine_.input().set_device(kick::Device::Touch);
    engine_.step_frame();
    // Changing the device while the prompt is up must change its words by the next frame, without
    // a new set piece.
    EXPECT_EQ(words->text, SetPiecePrompt::Words(SetPiecePrompt::kThrowIn, kick::Device::Touch));
    engine_.input().set_device(kick::Device::Gamepad);
    engine_.step_frame();
    EXPECT_EQ(words->text, SetPiecePrompt::Words(SetPiecePrompt::kThrowIn, kick::Device::Gamepad));
    // Three more seconds let the camera settle before the thrower's place in the view is measured.
    engine_.run_frames(180);
    const GameObject* thrower = rules.candidateToThrowIn.get();
    ASSERT_NE(thrower, nullptr);
    const Vec3 s = camera->world_to_screen_point(thrower->transform().position() + Vec3{0, 1, 0});
    // Screen y counts up from the bottom, so it is turned round. In a window 720 high, y = 500 is
    // 220 from the top, between the limits of 216 and 576.
    const float from_top = camera->pixel_height() - s.y;
    // A point behind the camera can still project to pixels inside the window, so the depth is
    // checked too.
    EXPECT_GT(s.z, 0);
    EXPECT_GT(s.x, camera->pixel_width() * 0.3f);
    EXPECT_LT(s.x, camera->pixel_width() * 0.7f);
    // The top bar, the clock and the prompt end a quarter of the way down.
    EXPECT_GT(from_top, camera->pixel_height() * 0.3f);
    EXPECT_LT(from_top, camera->pixel_height() * 0.8f);
  }
}

// The set-piece prompt sits between the stick and the Pass button on every window shape,
// from a square to a tall phone's landscape: it never runs under either control.
TEST_F(MatchSceneTest, TheSetPiecePromptStaysClearOfTheStickAndTheButtons) {
  engine_.run_frames(90);  // the HUD is up
  GameObject* hud = engine_.find_with_tag("HudMenu");
  ASSERT_NE(hud, nullptr);
  auto rect_of = [&](const char* name) {
    GameObject* o = hud->find_child(name);
    // The stick's base sits one level down, inside "StickZone", so a name not found on the HUD
    // itself is looked for there.
    if (!o) o = hud->find_child("StickZone")->find_child(name);
    return o->get_component<kick::RectTransform>()->screen_rect();
  };
  auto apart = [](kick::Rect a, kick::Rect b) {
    // Two rectangles are apart if one ends before the other begins on at least one axis. Shared
    // edges are allowed: one ending at x = 300 is clear of one starting at 300.
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
           b.y + b.height <= a.y;
  };
  for (kick::Screen size :
       {kick::Screen{1280, 720}, kick::Screen{800, 600}, kick::Screen{1000, 1000},
        kick::Screen{1280, 1024}, kick::Screen{915, 412}, kick::Screen{2340, 1080},
        kick::Screen{3840, 1600}}) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    // The new size is set first and a frame is run after it, so the rectangles are read from the
    // layout for that size.
    engine_.screen() = size;
    engine_.step_frame();
    const kick::Rect prompt = rect_of("SetPiecePrompt");
    // A prompt squeezed to nothing would pass the overlap checks, so it must also keep a fifth of
    // the width, such as 256 of 1280.
    EXPECT_GT(prompt.width, 0.2f * size.width) << "room for the words";
    EXPECT_TRUE(apart(prompt, rect_of("PassButton")));
    EXPECT_TRUE(apart(prompt, rect_of("ShootButton")));
    EXPECT_TRUE(apart(prompt, rect_of("StickBase")));
  }
}

// An attack on the user's goal keeps that goal, its posts and bar, and the ball in view
// once the camera has caught up; in midfield the camera looks at the ball itself.
TEST_F(MatchSceneTest, TheCameraKeepsTheGoalUnderThreatInViewWithTheBall) {
  InGameState_Script& rules = referee();
  rules.set_enabled(false);  // the ball stays where it is put
  rules.state = PLAYING;
  kick::Camera* camera = kick::Camera::main(engine_);
  ASSERT_NE(camera, nullptr);
  const float top = 90;  // under the score bar, in pixels from the top
  // Visible means in front of the camera, inside the window and below the strip that the score bar
  // covers.
  auto in_view = [&](Vec3 p) {
    const Vec3 s = camera->world_to_screen_point(p);
    const float from_top = camera->pixel_height() - s.y;
    return s.z > 0 && s.x >= 0 && s.x <= camera->pixel_width() && from_top >= top &&
           from_top <= camera->pixel_height();
  };
  const float line = -kHalfLength;
  for (Vec3 at : {Vec3{0, 0, -25}, Vec3{-20, 0, -30}, Vec3{22, 0, -40}, Vec3{-8, 0, -47},
                  Vec3{25, 0, -26}, Vec3{0, 0, -10}}) {
    SCOPED_TRACE(testing::Message() << "ball at " << at.x << ", " << at.z);
    const Vec3 ball_at{at.x, kPitchY + 0.22f, at.z};
    for (int i = 0; i < 240; ++i) {
      // The ball is put back on each frame so that it cannot fall or be moved off, while the
      // camera gets four seconds to catch up.
      place_ball(ball_at);
      engine_.step_frame();
    }
    EXPECT_TRUE(in_view(ball_at));
    if (at.z > -20) continue;  // far from the goal: only the ball need show
    // Checks four points, the foot and the top of both posts; with those in view the bar between
    // them is too.
    for (float side : {-1.0f, 1.0f})
      for (float up : {0.0f, kGoalHeight}) {
        SCOPED_TRACE(testing::Message() << "post " << side << ", " << up);
        EXPECT_TRUE(in_view({side * kGoalHalfWidth, kPitchY + up, line}));
      }
  }
  // In midfield the view is centred on the ball itself.
  const Vec3 mid{5, kPitchY + 0.22f, 5};
  // Away from the goal the focus is the ball's own position, unchanged, hence the exact
  // comparison.
  EXPECT_EQ(CameraFocus::FocusFor(mid, {0, kPitchY, line}), mid);
  for (int i = 0; i < 240; ++i) {
    place_ball(mid);
    engine_.step_frame();
  }
  GameObject* focus = engine_.find("CameraFocus");
  ASSERT_NE(focus, nullptr);
  const Vec3 s = camera->world_to_screen_point(focus->transform().position());
  // The focus has to land in the middle of the window, to within a pixel on both axes.
  EXPECT_NEAR(s.x, camera->pixel_width() / 2, 1);
  EXPECT_NEAR(s.y, camera->pixel_height() / 2, 1);
}

}  // namespace

}  // namespace game
