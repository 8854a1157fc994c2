#pragma once
// The players' articulated figure and its keyframed clips. A figure is a root object
// (moved by game code, feet at its origin, facing +z) with six bone children, each
// drawn by one low-poly mesh part: "body" (the torso, pivoting at the hips), "head",
// "hand_R" and "hand_L" (at the hand; the arm reaches up to the shoulder), "leg_L"
// and "leg_R" (at the hip; the leg reaches down to the foot). Clips pose the bones
// only, never the root.

#include <memory>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/core/math.h"
#include "platform/render/render_data.h"

namespace kick {
class Animation;
class Engine;
class GameObject;
}  // namespace kick

namespace game {

namespace content {

inline constexpr float kHipHeight = 0.95f;  // hips above the feet in the rest pose
inline constexpr float kShoulderX = 0.27f;  // shoulder joints either side of the spine
inline constexpr float kShoulderY = 0.52f;  // shoulders above the hips
inline constexpr float kHeadY = 0.70f;      // head centre above the hips (1.65 above the feet)
inline constexpr float kArmLength = 0.60f;  // shoulder to hand
inline constexpr float kHipX = 0.12f;       // leg joints either side of the spine
inline constexpr float kLegLength = 0.95f;  // hip to sole

// A pose as joint angles (Euler degrees in the scene's order) plus a shift of the hips.
// A rotation about x tips the top of a part forward: a limb at x < 0 points forward.
struct Pose {
  kick::Vec3 hip{0};    // shift of the hips from their rest place, figure frame
  kick::Vec3 body{0};   // the whole figure about the hips (a dive lies it on its side)
  kick::Vec3 lean{0};   // the upper body on top of that
  kick::Vec3 head{0};   // the head on the upper body
  kick::Vec3 arm_R{0};  // about the shoulder, on the upper body; zero hangs down
  kick::Vec3 arm_L{0};
  kick::Vec3 leg_R{0};  // about the hip, on the figure; zero stands straight
  kick::Vec3 leg_L{0};
};

// The same pose seen in a mirror across the figure's x = 0 plane (left for right).
Pose Mirrored(const Pose& pose);

struct BonePlacement {
  kick::Vec3 position{0};           // local position under the figure's root
  kick::Quat rotation{1, 0, 0, 0};  // local rotation under the figure's root
};
struct FigurePlacement {
  BonePlacement body, head, hand_R, hand_L, leg_L, leg_R;
};
FigurePlacement Place(const Pose& pose);

// The shared mesh parts of every figure.
struct FigureMeshes {
  static FigureMeshes Make();
  std::shared_ptr<kick::Mesh> torso;  // box from the hips up
  std::shared_ptr<kick::Mesh> head;   // ball around the bone
  std::shared_ptr<kick::Mesh> arm;    // capsule from the hand up to the shoulder
  std::shared_ptr<kick::Mesh> leg;    // capsule from the hip down, with a foot
};

struct FigureLook {
  std::shared_ptr<kick::Material> kit;   // torso, arms and legs
  std::shared_ptr<kick::Material> skin;  // the head
};

struct Figure {
  kick::GameObject* body = nullptr;
  kick::GameObject* head = nullptr;
  kick::GameObject* hand_R = nullptr;
  kick::GameObject* hand_L = nullptr;
  kick::GameObject* leg_L = nullptr;
  kick::GameObject* leg_R = nullptr;
};

// Adds the six bones under `root` in the rest pose.
Figure BuildFigure(kick::Engine& engine, kick::GameObject& root, const FigureMeshes& meshes,
                   const FigureLook& look);

using ClipList = std::vector<std::shared_ptr<const kick::AnimationClip>>;
// Every clip an outfield player plays; built once, shared by every figure.
const ClipList& PlayerClips();
// Every clip a goalkeeper plays: its own and the few it shares with the outfield.
const ClipList& KeeperClips();
void AddClips(kick::Animation& animation, const ClipList& clips);

}  // namespace content

}  // namespace game
