#include "content/scenes/match_scene.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/art/match_resources.h"
#include "content/art/meshes.h"
#include "content/art/player_model.h"
#include "content/scenes/follow.h"
#include "content/screens/match_screens.h"
#include "content/screens/ui_kit.h"
#include "flow/camera_focus.h"
#include "flow/crowd_ambience.h"
#include "flow/game_manager.h"
#include "flow/goal_replay.h"
#include "flow/match_report.h"
#include "flow/play_recorder.h"
#include "flow/set_piece_prompt.h"
#include "input/input_controls.h"
#include "input/joystick.h"
#include "input/simple_joystick.h"
#include "match/ball_guard.h"
#include "match/hud.h"
#include "match/in_game_state.h"
#include "match/layers.h"
#include "match/pitch_triggers.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/animation/animation.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "players/goalkeeper.h"
#include "players/player.h"
#include "progress/game_settings.h"

namespace game {

namespace {

// The name on a player's shirt; a keeper has none.
std::string ShirtName(const kick::GameObject& person) {
  const auto* p = person.get_component<Player_Script>();
  return p ? p->Name : std::string();
}

using namespace match_scene;
using kick::GameObject;
using kick::Vec2;
using kick::Vec3;
using MaterialPtr = std::shared_ptr<kick::Material>;
using MeshPtr = std::shared_ptr<kick::Mesh>;

// How far a volume's inner face lies beyond its line, so that it overlaps the ball just
// when the ball's centre has gone kOverTheLine past the line (wholly over it).
constexpr float kVolumeFace = kOverTheLine + kBallRadius;
constexpr float kVolumeTop = kPitchY + 10.0f;  // lofted balls out of play are noticed too
constexpr float kBoardsX = 37.0f;              // inside faces of the boards
constexpr float kBoardsZ = 56.3f;
constexpr float kGuardMargin = 0.5f;          // past the boards' faces the ball has left the world
constexpr float kGuardCeiling = 40.0f;        // and far above any ball in play
constexpr float kStandsZ = kHalfLength - 16;  // the long stands' reach along the touch lines
constexpr float kStandsX = kHalfWidth - 16;   // and the end stands' behind the goals
constexpr float kPostCentre = kGoalHalfWidth + kPostWidth / 2;
constexpr float kNetOutside = kPostCentre + kPostWidth / 2 + 0.1f;  // outer face of the side nets
constexpr float kNetBackOutside = kGoalDepth + 0.1f;                // behind the line
constexpr Vec3 kCameraOffset{0, 12, -18};
// The keepers' dive volumes, in the keeper's frame (see Volumes).
constexpr float kDiveFrom = 1.2f;  // ahead of him, clear of a ball in his hands
constexpr float kDiveTo = 10.0f;
constexpr float kDiveGap = 0.5f;       // half the strip straight ahead with no dive
constexpr float kDiveWide = 6.0f;      // out to here either side
constexpr float kDiveHighFrom = 1.0f;  // above his feet: the high dives' volumes
constexpr float kDiveTop = 2.5f;
constexpr float kKeeperReach = 1.6f;  // a diving keeper, hands to feet
constexpr float kDiveAcross = 1.8f;   // how far across his goal a dive carries him
// Every player's running speeds are scaled by this (with his own small spread): at the bare
// rules' pace a carrier with nobody ahead jogs the length of the pitch, and his marker
// cannot close on him from behind.
constexpr float kPace = 1.1f;
constexpr float kKeeperBounce = 0.8f;  // a ball stopped by the keeper comes back off him
constexpr float kBallDrag = 0.3f;

// The two ends: the user's team defends z = -50 and attacks +z.
struct End {
  float sign;        // -1 the user's end, +1 the computer's
  const char* name;  // in object names
  const char* keeper_tag;
  const char* corner_tag;
};
constexpr End kUserEnd{-1, "Local", match_tags::kUserKeeper.data(), "Corner_Local"};
constexpr End kComputerEnd{+1, "Oponent", match_tags::kRivalKeeper.data(),
                           match_tags::kRivalGoalLine.data()};

// Each player has his own mark on the goal line to run at and shoot for (left or right of
// the middle as he faces it): a whole side aiming at the middle shoots at the keeper.
constexpr float kAimWide = 2.0f;
constexpr float kAimNear = 0.8f;

struct PlayerSpot {
  int number;
  const char* name;
  Player_Script::TypePlayer type;
  Vec2 xz;      // kick-off place of the user's side; the opponents stand mirrored
  float speed;  // a little spread so the runs do not move in lockstep
  float aim;    // his mark on the goal line he attacks, right of the middle as he faces it
};
constexpr PlayerSpot kUserSide[kPlayersPerSide] = {
    {4, "Brandt", Player_Script::DEFENDER, {-10, -30}, 0.97f, -kAimWide},
    {5, "Okoro", Player_Script::DEFENDER, {10, -30}, 1.02f, kAimWide},
    {8, "Sallis", Player_Script::MIDDLER, {0, -16}, 1.0f, kAimNear},
    {9, "Marlow", Player_Script::ATTACKER, {-6, -6}, 1.05f, -kAimWide},
    {11, "Quill", Player_Script::ATTACKER, {6, -6}, 0.98f, kAimWide},
};
constexpr PlayerSpot kComputerSide[kPlayersPerSide] = {
    {3, "Lindqvist", Player_Script::DEFENDER, {10, 30}, 1.0f, -kAimWide},
    {6, "Moreau", Player_Script::DEFENDER, {-10, 30}, 0.96f, kAimWide},
    {7, "Tanaka", Player_Script::MIDDLER, {0, 16}, 1.03f, -kAimNear},
    {10, "Ruiz", Player_Script::ATTACKER, {6, 6}, 1.04f, -kAimWide},
    {9, "Novak", Player_Script::ATTACKER, {-6, 6}, 0.95f, kAimWide},
};
// Index of the kick-off taker and of its receiver on each side.
constexpr int kTaker = 3, kReceiver = 4;

MaterialPtr NewMaterial(std::string name, std::shared_ptr<kick::Texture> texture,
                        kick::Color color = {}, Vec2 scale = Vec2(1)) {
  auto m = std::make_shared<kick::Material>();
  m->name = std::move(name);
  m->main_texture = std::move(texture);
  m->color = color;
  m->texture_scale = scale;
  return m;
}

class MatchBuilder {
 public:
  explicit MatchBuilder(kick::Engine& engine) : e_(engine) {}

  void Build() {
    Looks();
    Ground();
    Referee();  // first, so everything below can point at it
    Ball();
    for (const End& end : {kUserEnd, kComputerEnd}) Keeper(end);
    for (const End& end : {kUserEnd, kComputerEnd}) Goal(end);
    Team(kUserSide, match_tags::kUserTeam, "Local", local_kit_, goal_[1], users_);
    Team(kComputerSide, match_tags::kRivalTeam, "Visit", visit_kit_, goal_[0], computers_);
    referee_->passer = users_[kTaker];
    referee_->passed = users_[kReceiver];
    referee_->passer_oponent = computers_[kTaker];
    referee_->passed_oponent = computers_[kReceiver];
    for (const End& end : {kUserEnd, kComputerEnd}) Volumes(end);
    TouchLines();
    Surroundings();
    Hud();
    Replay();  // last: it watches everything above through each frame
  }

 private:
  kick::Resources& res() { return e_.resources(); }
  std::shared_ptr<kick::Texture> Tex(const char* path) { return res().load<kick::Texture>(path); }

  GameObject& Object(std::string name, Vec3 position, GameObject* parent = nullptr) {
    GameObject& o = e_.create_object(std::move(name), parent);
    if (parent)
      o.transform().set_local_position(position);
    else
      o.transform().set_position(position);
    return o;
  }

  static kick::MeshRenderer& Draw(GameObject& o, MeshPtr mesh, MaterialPtr material) {
    auto& r = o.add_component<kick::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material = std::move(material);
    return r;
  }

  static kick::BoxCollider& Box(GameObject& o, Vec3 size, Vec3 center = Vec3(0)) {
    auto& b = o.add_component<kick::BoxCollider>();
    b.set_size(size);
    b.set_center(center);
    return b;
  }

  // A static trigger box spanning world corners `lo`..`hi`.
  GameObject& Volume(std::string name, Vec3 lo, Vec3 hi, const char* tag = nullptr) {
    GameObject& o = Object(std::move(name), (lo + hi) * 0.5f);
    Box(o, glm::abs(hi - lo)).set_is_trigger(true);
    o.set_layer(match_layers::kIgnoreRaycast);
    if (tag) o.set_tag(tag);
    return o;
  }

  // One more box of a volume, by world corners.
  static void AddVolumeBox(GameObject& volume, Vec3 lo, Vec3 hi) {
    Vec3 centre = volume.transform().inverse_transform_point((lo + hi) * 0.5f);
    Box(volume, glm::abs(hi - lo), centre).set_is_trigger(true);
  }

  void Looks() {
    local_kit_ = NewMaterial("kit_local", nullptr);
    visit_kit_ = NewMaterial("kit_visit", nullptr);
    keeper_kits_ = {NewMaterial("kit_keeper_local", Tex(match_resources::kKeeperTexture)),
                    NewMaterial("kit_keeper_visit", Tex(match_resources::kKeeperTexture))};
    // Plain colours carry no texture: nothing to sample for them.
    skins_ = {NewMaterial("skin_light", nullptr, {0.93f, 0.76f, 0.62f}),
              NewMaterial("skin_tan", nullptr, {0.78f, 0.58f, 0.42f}),
              NewMaterial("skin_dark", nullptr, {0.45f, 0.31f, 0.22f})};
    frame_ = NewMaterial("goal_frame", nullptr, {1, 1, 1});
    meshes_ = content::FigureMeshes::Make();
    shadow_ = NewMaterial("blob_shadow", Tex(match_resources::kShadowTexture));
    blob_ = content::MakeQuadXY(0.9f, 0.9f);
  }

  void Ground() {
    GameObject& ground = Object("Ground", {0, kPitchY - 0.5f, 0});
    Box(ground, {110, 1, 140});

    using match_resources::kGrassTextures;
    std::vector<MaterialPtr> grass = {
        NewMaterial("grass_stripes", Tex(kGrassTextures[0]), {}, {6, 1}),
        NewMaterial("grass_bands", Tex(kGrassTextures[1]), {}, {1, 8}),
        NewMaterial("grass_checks", Tex(kGrassTextures[2]), {}, {6, 8}),
    };
    // Drawn as computed patterns; the textures hold the same looks in pixels.
    using match_resources::kGrassDark;
    using match_resources::kGrassLight;
    const kick::Vec2 splits[3] = {{1, 0}, {0, 1}, {1, 1}};
    for (size_t i = 0; i < grass.size(); ++i) {
      grass[i]->two_tone = kick::TwoTone{kGrassLight, kGrassDark, splits[i]};
      grass[i]->ground = true;
    }
    stadium_ = &Object("Stadium", {0, 0, 0});
    Draw(*stadium_, content::MakeQuadXZ(2 * kHalfWidth + 12, 2 * kHalfLength + 16, kPitchY),
         grass[0]);
    ground_looks_ = grass;

    line_looks_ = {NewMaterial("lines_white", nullptr, {1, 1, 1, 1}),
                   NewMaterial("lines_chalk", nullptr, {0.96f, 0.97f, 0.86f, 0.85f})};
    highlighter_ = &Object("highlighter", {0, 0, 0});
    Draw(*highlighter_, content::MakePitchLines(2 * kHalfWidth, 2 * kHalfLength, kPitchY + 0.005f),
         line_looks_[0]);

    // Spots the ball is put on are at its centre as it lies on the grass: put on one at
    // grass level, half of it would be in the ground and spring out.
    centre_ = &Object("CentreSpot", {0, kPitchY + kBallRadius, 0});
    // What a keeper with the ball looks at, and walks on from: level with his feet.
    middle_ = &Object("CentreOfThePitch", {0, kPitchY, 0});
  }

  void Referee() {
    camera_ = &Object("Main Camera", Vec3(0, kPitchY + kBallRadius, 0) + kCameraOffset);
    camera_->set_tag(kick::Camera::kMainCameraTag);
    camera_->transform().look_at({0, kPitchY + kBallRadius, 0});
    auto& cam = camera_->add_component<kick::Camera>();
    cam.field_of_view = 50;
    cam.far_clip = 500;
    camera_->add_component<kick::AudioListener>();
    referee_ = &camera_->add_component<InGameState_Script>();
    referee_->GameMatchTime = GameSettings::current().match_minutes;
    referee_->center = centre_;
    referee_->localMaterial = local_kit_;
    referee_->visitMaterial = visit_kit_;
    referee_->localKeeperMaterial = keeper_kits_[0];
    referee_->visitKeeperMaterial = keeper_kits_[1];
    follow_ = &camera_->add_component<Camera_Script>();
    follow_->targetOffsetPos = kCameraOffset;
    follow_->inGame = referee_;
    crowd_ = &camera_->add_component<CrowdAmbience>();
    crowd_->referee = referee_;
    crowd_->halfLength = kHalfLength;
  }

  void Ball() {
    ball_ = &Object("Ball", {0, kPitchY + kBallRadius, 0});
    ball_->set_tag(std::string(match_tags::kBall));
    auto& body = ball_->add_component<kick::RigidBody>();
    body.set_mass(kBallMass);
    body.set_drag(kBallDrag);
    body.set_angular_drag(0.5f);
    auto& collider = ball_->add_component<kick::SphereCollider>();
    collider.set_radius(kBallRadius);
    collider.set_bounciness(0.5f);
    Draw(*ball_, content::MakeSphere(kBallRadius, Vec3(0), 8, 14),
         NewMaterial("ball", Tex(match_resources::kBallTexture)));
    sphere_ = &ball_->add_component<Sphere>();
    sphere_->inGame = referee_;
    // The pitch's space: inside the boards, from the grass up to far above anything in play.
    auto& guard = ball_->add_component<BallGuard>();
    guard.sphere = sphere_;
    guard.referee = referee_;
    // Wholly under the grass, the ball is in the ground.
    guard.spaceMin = {-(kBoardsX + kGuardMargin), kPitchY - kBallRadius,
                      -(kBoardsZ + kGuardMargin)};
    guard.spaceMax = {kBoardsX + kGuardMargin, kPitchY + kGuardCeiling, kBoardsZ + kGuardMargin};
    guard.halfWidth = kHalfWidth;
    guard.halfLength = kHalfLength;
    guard.overTheLine = kOverTheLine;
    guard.ballRadius = kBallRadius;

    // The ball's code keeps the shadow level; the decal under it lies flat by itself.
    GameObject& shadow = Object("BallShadow", {0, 0.35f, 0});
    GameObject& decal = Object("Decal", Vec3(0), &shadow);
    Draw(decal, content::MakeQuadXY(0.55f, 0.55f), shadow_);
    decal.add_component<Sombra_Script>();
    sphere_->shadowBall = &shadow;

    GameObject& marker = Object("SelectionMarker", {0, kPitchY + 0.1f, -6});
    marker.set_tag(std::string(match_tags::kSelectionMarker));
    Draw(marker, content::MakeSelectionMarker(0.7f),
         NewMaterial("marker", nullptr, {1.0f, 0.9f, 0.15f, 0.9f}));

    referee_->sphere = sphere_;
    // The camera follows the ball, drawn towards the user's goal as play nears it.
    GameObject& focus = Object("CameraFocus", ball_->transform().position());
    auto& aim = focus.add_component<CameraFocus>();
    aim.ball = ball_;
    aim.goal = {0, kPitchY, -kHalfLength};
    follow_->target = &focus;
  }

  void BlobShadow(GameObject& figure) {
    GameObject& decal = Object("Shadow", {0, 0.04f, 0}, &figure);
    Draw(decal, blob_, shadow_);
    decal.add_component<Sombra_Script>();
  }

  // The shape every outfield player and keeper shares: a kinematic body moved by code,
  // its capsule standing on the feet.
  static kick::CapsuleCollider& FigureBody(GameObject& root) {
    auto& body = root.add_component<kick::RigidBody>();
    body.set_is_kinematic(true);
    auto& capsule = root.add_component<kick::CapsuleCollider>();
    capsule.set_radius(0.35f);
    capsule.set_height(1.8f);
    capsule.set_center({0, 0.9f, 0});
    return capsule;
  }

  void Keeper(const End& end) {
    Vec3 spot{0, kPitchY, end.sign * (kHalfLength - 1)};
    GameObject& root = Object(std::string("Keeper_") + end.name, spot);
    root.set_tag(end.keeper_tag);
    root.transform().look_at({0, kPitchY, 0});  // up the pitch
    content::Figure f = content::BuildFigure(
        e_, root, meshes_, {keeper_kits_[end.sign < 0 ? 0 : 1], skins_[end.sign < 0 ? 0 : 2]});
    BlobShadow(root);
    auto& anim = root.add_component<kick::Animation>();
    content::AddClips(anim, content::KeeperClips());
    auto& capsule = FigureBody(root);
    capsule.set_bounciness(kKeeperBounce);
    auto& keeper = root.add_component<GoalKeeper_Script>();
    keeper.centro_campo = middle_;
    keeper.sphere = sphere_;
    keeper.hand_bone = f.hand_R;
    keeper.capsuleCollider = &capsule;
    keeper.inGame = referee_;
    // The dive clips lay the body at the height of the dive, arms out past the head.
    keeper.diveBodyHigh = Vec3{0, 1.6f, 0};
    keeper.diveBodyLow = Vec3{0, 0.4f, 0};
    keeper.diveBodyLength = kKeeperReach;
    keeper.diveReach = kDiveAcross;
    keeper.goalCentre = Vec3{0, kPitchY, end.sign * kHalfLength};
    keeper.goalHalfWidth = kGoalHalfWidth;
    keeper_[end.sign < 0 ? 0 : 1] = &keeper;
  }

  void Goal(const End& end) {
    const float s = end.sign;
    GameObject& goal = Object(std::string("Goal_") + end.name, {0, kPitchY, s * kHalfLength});
    // The goal's own frame: the mouth on z = 0, +z away from the pitch.
    goal.transform().look_at({0, kPitchY, s * (kHalfLength + 10)});
    goal_[s < 0 ? 0 : 1] = &goal;

    const float bar_y = kGoalHeight + kPostWidth / 2;
    auto post = MeshPtr(content::MakeBox({kPostWidth, kGoalHeight + kPostWidth, kPostWidth}));
    for (float side : {-1.0f, 1.0f}) {
      GameObject& p = Object(side < 0 ? "Post_L" : "Post_R",
                             {side * kPostCentre, (kGoalHeight + kPostWidth) / 2, 0}, &goal);
      Box(p, {kPostWidth, kGoalHeight + kPostWidth, kPostWidth});
      Draw(p, post, frame_);
    }
    GameObject& bar = Object("Crossbar", {0, bar_y, 0}, &goal);
    Vec3 bar_size{2 * (kPostCentre + kPostWidth / 2), kPostWidth, kPostWidth};
    Box(bar, bar_size);
    Draw(bar, content::MakeBox(bar_size), frame_);

    // The net as walls the ball cannot pass, back, sides and roof.
    const float wall_h = kGoalHeight + 0.1f, side_len = kNetBackOutside - kPostWidth / 2;
    GameObject& walls = Object("NetWalls", Vec3(0), &goal);
    Box(walls, {2 * kNetOutside, wall_h, 0.1f}, {0, wall_h / 2, kNetBackOutside - 0.05f});
    for (float side : {-1.0f, 1.0f})
      Box(walls, {0.1f, wall_h, side_len},
          {side * (kNetOutside - 0.05f), wall_h / 2, kPostWidth / 2 + side_len / 2});
    Box(walls, {2 * kNetOutside, 0.06f, side_len},
        {0, kGoalHeight + 0.03f, kPostWidth / 2 + side_len / 2});

    auto net_look = NewMaterial("net", Tex(match_resources::kNetTexture), {1, 1, 1, 0.8f}, {10, 4});
    GameObject& net = Object("Net", Vec3(0), &goal);
    auto& net_renderer =
        Draw(net, content::MakeNet(kPostCentre, kGoalHeight, kGoalDepth - 0.02f), net_look);
    GameObject& roof = Object("NetRoof", {0, kGoalHeight, kGoalDepth / 2}, &goal);
    Draw(roof, content::MakeQuadXZ(2 * kPostCentre, kGoalDepth), net_look);

    // The goal itself: inside the posts, from wholly over the line to the back net.
    const float front = kVolumeFace, back = kGoalDepth - 0.05f;
    GameObject& inside = Object("GoalVolume", Vec3(0), &goal);
    Box(inside, {2 * (kGoalHalfWidth - 0.06f), kGoalHeight - 0.04f, back - front},
        {0, (kGoalHeight - 0.04f) / 2, (front + back) / 2})
        .set_is_trigger(true);
    inside.set_layer(match_layers::kIgnoreRaycast);
    auto& script = inside.add_component<Goal_Script>();
    script.sphere = sphere_;
    script.goalKeeper = &keeper(end).game_object();
    script.ingame = referee_;
    script.red = &net_renderer;
  }

  GoalKeeper_Script& keeper(const End& end) { return *keeper_[end.sign < 0 ? 0 : 1]; }

  void Team(const PlayerSpot (&spots)[kPlayersPerSide], std::string_view tag, const char* side,
            const MaterialPtr& kit, GameObject* attacks,
            std::array<Player_Script*, kPlayersPerSide>& out) {
    auto bar = Tex(match_resources::kBarTexture);
    auto bar_back = Tex(match_resources::kBarStaminaTexture);
    for (int i = 0; i < kPlayersPerSide; ++i) {
      const PlayerSpot& spot = spots[i];
      GameObject& root = Object(std::string(side) + "_" + std::to_string(spot.number),
                                {spot.xz.x, kPitchY, spot.xz.y});
      root.set_tag(std::string(tag));
      root.transform().look_at({spot.xz.x, kPitchY, attacks->transform().position().z});
      content::Figure f =
          content::BuildFigure(e_, root, meshes_, {kit, skins_[(i + spot.number) % 3]});
      BlobShadow(root);
      auto& anim = root.add_component<kick::Animation>();
      content::AddClips(anim, content::PlayerClips());
      FigureBody(root);

      // A larger target than the body so a tap on a team-mate lands easily.
      GameObject& touch = Object("Touch", Vec3(0), &root);
      touch.set_tag(std::string(match_tags::kTapTarget));
      touch.set_layer(match_layers::kTouch);
      auto& tap = touch.add_component<kick::CapsuleCollider>();
      tap.set_radius(0.6f);
      tap.set_height(2.2f);
      tap.set_center({0, 1.05f, 0});
      tap.set_is_trigger(true);

      auto& p = root.add_component<Player_Script>();
      p.Name = spot.name;
      p.type = spot.type;
      p.Speed = spot.speed * kPace;
      p.maxDistanceFromPosition = 20.0f;
      p.sphere = sphere_;
      p.inGame = referee_;
      // His mark on the line of the goal he attacks: the goal faces away from the pitch, as
      // he does running at it, so its right is his.
      GameObject& mark = Object(std::string("Aim_") + side + "_" + std::to_string(spot.number),
                                {spot.aim, 0, 0}, attacks);
      p.goalPosition = &mark;
      p.headTransform = f.head;
      p.hand_bone = f.hand_R;
      p.barTexture = bar;
      p.barStaminaTexture = bar_back;
      out[i] = &p;
    }
  }

  void Volumes(const End& end) {
    const float s = end.sign;
    const float line = s * kHalfLength;
    auto z_span = [&](float from, float to) { return std::pair{line + s * from, line + s * to}; };
    auto corners = [](float x0, float y0, float z0, float x1, float y1, float z1) {
      return std::pair{Vec3(std::min(x0, x1), std::min(y0, y1), std::min(z0, z1)),
                       Vec3(std::max(x0, x1), std::max(y0, y1), std::max(z0, z1))};
    };

    std::array<GameObject*, 2> spots{}, kicks{};
    for (int k = 0; k < 2; ++k) {
      float side = k == 0 ? -1.0f : 1.0f;
      spots[k] =
          &Object(std::string("CornerSpot_") + end.name + (k == 0 ? "_L" : "_R"),
                  {side * (kHalfWidth - 0.5f), kPitchY + kBallRadius, s * (kHalfLength - 0.5f)});
      kicks[k] = &Object(std::string("GoalKickSpot_") + end.name + (k == 0 ? "_L" : "_R"),
                         {side * 8.0f, kPitchY + kBallRadius, s * (kHalfLength - 5.5f)});
      kicks[k]->transform().look_at({side * 8.0f, kPitchY + kBallRadius, 0});
    }

    auto [area_lo, area_hi] =
        corners(-20.15f, kPitchY, line - s * 16.5f, 20.15f, kPitchY + 4, line + s * 2.3f);
    GameObject& penalty_area = Volume(std::string("PenaltyArea_") + end.name, area_lo, area_hi);
    penalty_area.add_component<Area_Script>();
    keeper(end).penaltyArea = &penalty_area;

    auto [zone_lo, zone_hi] = corners(-14, kPitchY, line - s * 12, 14, kPitchY + 2, line - s * 3);
    GameObject& zone = Volume(std::string("CornerZone_") + end.name, zone_lo, zone_hi);

    // The goal line either side of the goal, round the corner to the boards, and behind
    // and above the goal, so a ball over the bar is out too.
    auto [near_z, far_z] = z_span(kVolumeFace, kBoardsZ - kHalfLength);
    const float net_back = line + s * (kNetBackOutside + 0.15f);
    for (int k = 0; k < 2; ++k) {
      float side = k == 0 ? -1.0f : 1.0f;
      auto [lo, hi] = corners(side * (kNetOutside + 0.02f), kPitchY, near_z, side * kBoardsX,
                              kVolumeTop, far_z);
      GameObject& v = Volume(std::string("GoalLine_") + end.name + (k == 0 ? "_L" : "_R"), lo, hi,
                             end.corner_tag);
      auto [b_lo, b_hi] =
          corners(0, kPitchY, net_back, side * (kNetOutside + 0.02f), kVolumeTop, far_z);
      AddVolumeBox(v, b_lo, b_hi);
      auto [c_lo, c_hi] = corners(0, kPitchY + kGoalHeight + 0.21f, near_z,
                                  side * (kNetOutside + 0.02f), kVolumeTop, net_back);
      AddVolumeBox(v, c_lo, c_hi);
      auto& c = v.add_component<Corner_Script>();
      c.sphere = sphere_;
      c.referee = referee_;
      c.downPosition = spots[0];
      c.upPosition = spots[1];
      c.area = &zone;
      c.point_goalkick = kicks[k];
      c.goalKeeper = &keeper(end).game_object();
    }

    // Dive volumes go with the keeper, in front of him along his facing (he faces the
    // ball): a shot's sideways offset from that line keeps its side all the way in, so the
    // volume a shot enters is the side it will pass him on, where volumes fixed in front
    // of the goal send him the wrong way at every shot from an angle. A strip as wide as
    // his body is left between them, so a shot straight at him is taken standing rather
    // than dived away from. They reach far enough out for a shot at 30 m/s to leave him
    // time to get across. The tag names the side as the keeper sees it.
    GoalKeeper_Script& gk = keeper(end);
    GameObject& dives = Object(std::string("KeeperDives_") + end.name, Vec3(0));
    dives.transform().set_position(gk.transform().position());
    dives.transform().set_rotation(gk.transform().rotation());
    dives.add_component<content::Follow>().target = &gk.game_object();
    for (float side : {-1.0f, 1.0f}) {
      for (bool high : {true, false}) {
        // A ball's width apart, so a ball touches the high or the low one, by its centre.
        const float y0 = high ? kDiveHighFrom + kBallRadius : 0.0f;
        const float y1 = high ? kDiveTop : kDiveHighFrom - kBallRadius;
        const Vec3 lo{side * kDiveGap, y0, kDiveFrom}, hi{side * kDiveWide, y1, kDiveTo};
        std::string name = std::string("KeeperDive_") + end.name + (high ? "_High" : "_Low") +
                           (side < 0 ? "_L" : "_R");
        GameObject& v = Object(name, (lo + hi) * 0.5f, &dives);
        Box(v, glm::abs(hi - lo)).set_is_trigger(true);
        v.set_layer(match_layers::kIgnoreRaycast);
        v.set_tag(std::string(side < 0 ? match_tags::kDiveLeft : match_tags::kDiveRight));
        if (high)
          v.add_component<GoalKeeperJump>().goalKeeper = &gk;
        else
          v.add_component<GoalKeeperJump_Down>().goalKeeper = &gk;
      }
    }
  }

  void TouchLines() {
    const float from = kHalfWidth + kVolumeFace, z = kHalfLength + kVolumeFace;
    for (float side : {-1.0f, 1.0f}) {
      Vec3 a{side * from, kPitchY, -z}, b{side * kBoardsX, kVolumeTop, z};
      auto& line = Volume(side < 0 ? "TouchLine_L" : "TouchLine_R", glm::min(a, b), glm::max(a, b))
                       .add_component<Banda_Script>();
      line.sphere = sphere_;
      line.referee = referee_;
    }
  }

  // Boards that keep the ball in the world, and simple stands behind them.
  void Surroundings() {
    auto boards = NewMaterial("boards", Tex(match_resources::kBoardsTexture), {}, {12, 1});
    auto stands = NewMaterial("stands", Tex(match_resources::kStandsTexture), {}, {8, 2});
    const float h = 1.0f, t = 0.3f;
    // The boards stop the ball far higher than they are drawn: a ball out of play flies on
    // for the two seconds before the restart, and over one-metre boards it would leave
    // the pitch (and fall off the world) before it is brought back.
    const float stops_up_to = 15.0f;
    auto board = [&](const char* name, Vec3 centre, Vec3 size) {
      GameObject& b = Object(name, centre);
      Box(b, {size.x, stops_up_to, size.z}, {0, (stops_up_to - size.y) / 2, 0});
      Draw(b, content::MakeBox(size), boards);
    };
    for (float side : {-1.0f, 1.0f}) {
      board(side < 0 ? "Boards_L" : "Boards_R", {side * (kBoardsX + t / 2), kPitchY + h / 2, 0},
            {t, h, 2 * kBoardsZ + 2 * t});
      board(side < 0 ? "Boards_Local" : "Boards_Oponent",
            {0, kPitchY + h / 2, side * (kBoardsZ + t / 2)}, {2 * kBoardsX + 2 * t, h, t});
    }
    // Ground under the stands and round the corners, beyond the pitch's own grass (which
    // ends just past the boards), so a camera out there sees no edge of the world.
    auto apron = NewMaterial("apron", nullptr, {0.27f, 0.34f, 0.24f, 1});
    const float grass_x = kHalfWidth + 6, grass_z = kHalfLength + 8;
    const float far_x = 60, far_z = 80;
    for (float side : {-1.0f, 1.0f}) {
      Draw(Object("Apron", {side * (grass_x + far_x) / 2, 0, 0}),
           content::MakeQuadXZ(far_x - grass_x, 2 * far_z, kPitchY - 0.01f), apron);
      Draw(Object("Apron", {0, 0, side * (grass_z + far_z) / 2}),
           content::MakeQuadXZ(2 * grass_x, far_z - grass_z, kPitchY - 0.01f), apron);
    }
    // The stands stop short of the corners: a corner's camera stands well behind the taker,
    // past the boards, and inside a stand it would show nothing but the crowd.
    for (int tier = 0; tier < 3; ++tier) {
      float rise = 1.5f * (tier + 1), out = 3.0f * tier;
      for (float side : {-1.0f, 1.0f}) {
        Vec3 long_size{3, rise, 2 * kStandsZ};
        Draw(Object("Stand", {side * (kBoardsX + 3 + out), kPitchY + rise / 2, 0}),
             content::MakeBox(long_size), stands);
        Vec3 end_size{2 * kStandsX, rise, 3};
        Draw(Object("Stand", {0, kPitchY + rise / 2, side * (kBoardsZ + 3 + out)}),
             content::MakeBox(end_size), stands);
      }
    }
  }

  static kick::RectTransform& Rect(GameObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& r = o.add_component<kick::RectTransform>();
    r.anchor_min = r.anchor_max = anchor;
    r.set_anchored_position(position);
    r.size_delta = size;
    return r;
  }

  kick::Text& Label(GameObject& o, const char* text, int size, kick::TextAlignment align) {
    auto& t = o.add_component<kick::Text>();
    t.text = text;
    t.font = res().load<kick::Font>(match_resources::kDisplayFont);
    t.font_size = size;
    t.color = {1, 1, 1, 1};
    t.alignment = align;
    return t;
  }

  kick::Image& Picture(GameObject& o, const char* sprite, kick::Color color) {
    auto& i = o.add_component<kick::Image>();
    if (sprite) i.sprite = res().load<kick::Sprite>(sprite);
    i.color = color;
    return i;
  }

  kick::Button& RoundButton(GameObject& hud, const char* name, const char* caption, Vec2 position,
                            float size, kick::Color color) {
    GameObject& o = Object(name, Vec3(0), &hud);
    Rect(o, {1, 0}, position, {size, size});
    Picture(o, match_resources::kButtonSprite, color);
    GameObject& label = Object("Label", Vec3(0), &o);
    Rect(label, {0.5f, 0.5f}, {0, 0}, {size, size * 0.4f});
    Label(label, caption, static_cast<int>(size * 0.26f), kick::TextAlignment::MiddleCenter);
    // Held with a finger; the keys and pad have their own buttons for these.
    auto& button = o.add_component<kick::Button>();
    button.navigation.mode = kick::Navigation::Mode::None;
    return button;
  }

  void Hud() {
    using kick::TextAlignment;
    GameObject& hud = Object("HudMenu", Vec3(0));
    hud.set_tag("HudMenu");
    auto& canvas = hud.add_component<kick::Canvas>();
    canvas.reference_resolution = {1280, 720};
    auto& controls = hud.add_component<InputControls>();

    GameObject& top = Object("TopBar", Vec3(0), &hud);
    Rect(top, {0.5f, 1}, {0, -42}, {780, 72});
    Picture(top, match_resources::kPanelSprite, {0, 0, 0, 0.45f}).raycast_target = false;
    GameObject& my_team = Object("MyTeam", Vec3(0), &top);
    Rect(my_team, {0.5f, 0.5f}, {-245, 0}, {230, 56});
    // Names keep to their box: shrunk, then cut with an ellipsis.
    auto& my_team_text = Label(my_team, "", 38, TextAlignment::MiddleRight);
    my_team_text.overflow = kick::TextOverflow::Ellipsis;
    GameObject& my_icon = Object("MyTeamIcon", Vec3(0), &top);
    Rect(my_icon, {0.5f, 0.5f}, {-98, 0}, {60, 40});
    auto& my_icon_image = Picture(my_icon, nullptr, {1, 1, 1, 1});
    my_icon_image.raycast_target = false;
    GameObject& score = Object("Score", Vec3(0), &top);
    Rect(score, {0.5f, 0.5f}, {0, 2}, {130, 60});
    Label(score, "0 - 0", 50, TextAlignment::MiddleCenter);
    score.add_component<ScoreHUD>().inGame = referee_;
    GameObject& op_icon = Object("OpponentTeamIcon", Vec3(0), &top);
    Rect(op_icon, {0.5f, 0.5f}, {98, 0}, {60, 40});
    auto& op_icon_image = Picture(op_icon, nullptr, {1, 1, 1, 1});
    op_icon_image.raycast_target = false;
    GameObject& op_team = Object("OpponentTeam", Vec3(0), &top);
    Rect(op_team, {0.5f, 0.5f}, {245, 0}, {230, 56});
    auto& op_team_text = Label(op_team, "", 38, TextAlignment::MiddleLeft);
    op_team_text.overflow = kick::TextOverflow::Ellipsis;

    GameObject& clock_panel = Object("ClockPanel", Vec3(0), &hud);
    Rect(clock_panel, {0.5f, 1}, {0, -104}, {140, 44});
    Picture(clock_panel, match_resources::kPanelSprite, {0, 0, 0, 0.45f}).raycast_target = false;
    GameObject& clock = Object("Clock", Vec3(0), &clock_panel);
    Rect(clock, {0.5f, 0.5f}, {0, 0}, {140, 44});
    Label(clock, ScorerTimeHUD::Format(referee_->GameMatchTime, 0, 0).c_str(), 36,
          TextAlignment::MiddleCenter);
    referee_->scorerTime = &clock.add_component<ScorerTimeHUD>();
    referee_->scorerTime->inGame = referee_;

    // What to press at the user's own throw-in or corner: low down, clear of the first
    // match's lessons along the top. It spans the gap between the stick (its right edge
    // kStickClear from the left) and the Pass button (its left edge kButtonsClear from the
    // right) whatever the window's shape, the words shrinking to fit a narrow one.
    constexpr float kStickClear = 280, kButtonsClear = 430;
    GameObject& prompt = Object("SetPiecePrompt", Vec3(0), &hud);
    auto& prompt_rect = prompt.add_component<kick::RectTransform>();
    prompt_rect.anchor_min = {0, 0};
    prompt_rect.anchor_max = {1, 0};
    prompt_rect.size_delta = {-(kStickClear + kButtonsClear), 48};
    prompt_rect.set_anchored_position({(kStickClear - kButtonsClear) / 2, 48});
    Picture(prompt, match_resources::kPanelSprite, {0, 0, 0, 0.55f}).raycast_target = false;
    GameObject& words = Object("Words", Vec3(0), &prompt);
    auto& words_rect = words.add_component<kick::RectTransform>();
    words_rect.anchor_min = {0, 0};
    words_rect.anchor_max = {1, 1};
    words_rect.size_delta = {-20, -4};
    auto& prompter = hud.add_component<SetPiecePrompt>();
    prompter.referee = referee_;
    prompter.panel = &prompt;
    prompter.label = &Label(words, "", 34, TextAlignment::MiddleCenter);
    prompt.set_active(false);

    // The stick takes every touch that lands in the lower-left quarter of the screen.
    GameObject& zone = Object("StickZone", Vec3(0), &hud);
    auto& zone_rect = zone.add_component<kick::RectTransform>();
    zone_rect.anchor_min = {0, 0};
    zone_rect.anchor_max = {0.5f, 0.5f};
    zone_rect.pivot = {0, 0};
    zone_rect.size_delta = {0, 0};
    zone_rect.set_anchored_position({0, 0});
    // The touch pad over the same quarter. Its picture stays clear and unfaded: a tint over
    // a quarter of the screen would cost a blended pass each frame for a glow barely seen,
    // and the stick's base and knob already show the thumb.
    GameObject& pad = Object("TouchPad", Vec3(0), &zone);
    pad.set_tag(Joystick_Script::joysticksTag);
    auto& pad_rect = pad.add_component<kick::RectTransform>();
    pad_rect.anchor_min = {0, 0};
    pad_rect.anchor_max = {1, 1};
    pad_rect.size_delta = {0, 0};
    Picture(pad, match_resources::kPanelSprite, {1, 1, 1, 0}).raycast_target = false;
    pad.add_component<Joystick_Script>().fadeGUI = false;
    GameObject& base = Object("StickBase", Vec3(0), &zone);
    Rect(base, {0, 0}, {170, 170}, {180, 180});
    auto& base_image = Picture(base, match_resources::kStickBaseSprite, {1, 1, 1, 1});
    base_image.raycast_target = false;
    GameObject& knob = Object("Stick", Vec3(0), &zone);
    Rect(knob, {0, 0}, {170, 170}, {90, 90});
    auto& knob_image = Picture(knob, match_resources::kStickKnobSprite, {1, 1, 1, 1});
    knob_image.raycast_target = false;
    auto& stick = zone.add_component<SimpleJoystick>();
    stick.MovementRange = 50;
    stick.JoystickBase = &base_image;
    stick.Stick = &knob_image;
    stick.TouchZone = &zone_rect;

    kick::Ref<InputControls> handlers(controls);
    auto& pass =
        RoundButton(hud, "PassButton", "PASS", {-330, 115}, 150, {0.15f, 0.55f, 0.95f, 0.85f});
    pass.on_down.push_back([handlers] {
      if (auto* h = handlers.get()) h->PassButtonDown();
    });
    pass.on_up.push_back([handlers] {
      if (auto* h = handlers.get()) h->PassButtonUp();
    });
    auto& shoot =
        RoundButton(hud, "ShootButton", "SHOOT", {-140, 165}, 170, {0.95f, 0.3f, 0.15f, 0.85f});
    shoot.on_down.push_back([handlers] {
      if (auto* h = handlers.get()) h->ShootButtonDown();
    });
    shoot.on_up.push_back([handlers] {
      if (auto* h = handlers.get()) h->ShootButtonUp();
    });

    GameObject& pause = Object("PauseButton", Vec3(0), &hud);
    Rect(pause, {1, 1}, {-60, -56}, {ui_kit::kMinTap, ui_kit::kMinTap});
    Picture(pause, match_resources::kPauseSprite, {1, 1, 1, 1});
    auto& pause_button = pause.add_component<kick::Button>();
    pause_button.navigation.mode = kick::Navigation::Mode::None;  // Escape pauses
    pause_button.on_click.push_back([] {
      if (auto* gm = GameManager::instance.get()) gm->PauseGame();
    });

    GameObject& manager = Object("GameManager", Vec3(0));
    auto& gm = manager.add_component<GameManager>();
    gm.GroundMaterials = ground_looks_;
    gm.Stadium = stadium_;
    gm.HIghlighterMaterials = line_looks_;
    gm.highlighter = highlighter_;
    gm.MyTeam = &my_team_text;
    gm.MyTeamIcon = &my_icon_image;
    gm.OpponentTeam = &op_team_text;
    gm.OpponentTeamIcon = &op_icon_image;
    gm.referee = referee_;

    // The relays live outside the HUD, which is hidden at times.
    GameObject& relays = Object("InputRelays", Vec3(0));
    relays.add_component<Pass_Script>().sphere = ball_;
    relays.add_component<Shoot_Script>().sphere = ball_;
  }

  // The last seconds of play kept, and played again from high behind the goal at a goal.
  void Replay() {
    GameObject& o = Object("GoalReplay", Vec3(0));
    auto& recorder = o.add_component<PlayRecorder>();
    recorder.referee = referee_;
    auto& replay = o.add_component<GoalReplay>();
    replay.referee = referee_;
    replay.recorder = &recorder;
    replay.goalLine = kHalfLength;
    replay.nameOf = ShirtName;
    auto& report = Object("MatchReport", Vec3(0)).add_component<MatchReport>();
    report.referee = referee_;
    report.nameOf = ShirtName;
    GameObject& eye = Object("ReplayCamera", Vec3(0));
    auto& cam = eye.add_component<kick::Camera>();
    cam.field_of_view = 40;
    cam.far_clip = 500;
    eye.set_active(false);
    replay.camera = &cam;
    BuildGoalReplayScreen(e_, replay);
    crowd_->replay = &replay;
  }

  kick::Engine& e_;
  content::FigureMeshes meshes_;
  MaterialPtr local_kit_, visit_kit_, frame_, shadow_;
  std::array<MaterialPtr, 2> keeper_kits_;  // the user's keeper, the opponents'
  std::vector<MaterialPtr> skins_, ground_looks_, line_looks_;
  MeshPtr blob_;
  GameObject* stadium_ = nullptr;
  GameObject* highlighter_ = nullptr;
  GameObject* centre_ = nullptr;
  GameObject* middle_ = nullptr;
  GameObject* camera_ = nullptr;
  GameObject* ball_ = nullptr;
  InGameState_Script* referee_ = nullptr;
  Camera_Script* follow_ = nullptr;
  CrowdAmbience* crowd_ = nullptr;
  Sphere* sphere_ = nullptr;
  std::array<GoalKeeper_Script*, 2> keeper_{};  // the user's, the computer's
  std::array<GameObject*, 2> goal_{};           // at z = -50, at z = +50
  std::array<Player_Script*, kPlayersPerSide> users_{}, computers_{};
};

}  // namespace

void register_match_scene(kick::Engine& engine) {
  register_match_resources(engine);
  // Systems the scene relies on, present before the first frame.
  kick::PhysicsWorld::of(engine);
  kick::AnimationSystem::of(engine);
  if (!engine.system<kick::EventSystem>()) engine.add_system<kick::EventSystem>();
  engine.register_scene(kSceneIndex, [](kick::Engine& e) {
    kick::PhysicsWorld::of(e);
    MatchBuilder(e).Build();
  });
}

}  // namespace game
