#pragma once
// The goal replay. In the goal pause, once the goal has been seen live for a moment, the last
// seconds before it play again from a camera high behind that goal, slowed a little when the
// pause has room, under the scorer's name, the score and a "REPLAY" mark. Ghosts of the
// recorded parts draw it with the live meshes and looks while the live parts, the screens over
// the match and the GUI pass's drawing are hidden. It only reads the match and ends before the
// referee's pause does, so play goes on exactly as it would without it. Any key, press or pad
// button ends it at once; everything it switched comes back as it was.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kick {
class Camera;
class Canvas;
class GameObject;
class MeshRenderer;
class Text;
struct Mesh;
}  // namespace kick

namespace game {

class Goal_Script;
class InGameState_Script;
class PlayRecorder;

class GoalReplay : public kick::Behaviour {
 public:
  static constexpr float kLiveMoment = 1.0f;  // game seconds the goal is seen live first
  static constexpr float kBefore = 3.0f;      // seconds of play before the goal shown again
  static constexpr float kAfter = 0.5f;       // and after it: the ball in the net
  static constexpr float kSlowest = 0.6f;     // the slowest playback, when the pause has room
  static constexpr float kShortest = 1.0f;    // seconds of room a replay needs at least
  static constexpr float kTail = 0.25f;       // game seconds of the pause left to the live view
  static constexpr float kFollow = 0.12f;     // share of the way to the ball the camera turns

  void frame_step() override;
  void on_disable() override;

  bool showing() const { return showing_; }
  // Recorded seconds per game second of the replay showing (1 plays at the match's pace).
  float speed() const { return speed_; }
  void Skip();  // back to the live match now

  kick::Ref<InGameState_Script> referee;  // the goal pause and the score
  kick::Ref<PlayRecorder> recorder;       // the kept frames
  kick::Ref<kick::Camera> camera;         // the replay's own; its object is off between replays
  kick::Ref<kick::GameObject> screen;     // the overlay's canvas, off between replays
  kick::Ref<kick::Text> scorerText;       // the scorer's name
  kick::Ref<kick::Text> scoreText;        // the score, with both teams' names unless below
  kick::Ref<kick::Text> myTeamText;       // the user's team, when it has a label of its own
  kick::Ref<kick::Text> opponentText;     // the opponent, likewise
  kick::Ref<kick::Text> skipText;         // how to skip, for the device in use
  std::function<std::string(const kick::GameObject&)> nameOf;  // a player's name; "" for none
  float goalLine = 50;                // the goal lines' distance from the centre spot
  kick::Vec3 cameraPlace{0, 11, 16};  // above and behind the goal line scored over
  float cameraSideways = 0.5f;        // share of the ball's x the camera slides along
  float cameraLead = 6;               // metres up the pitch from the ball it aims at
  float viewHeight = 24;              // metres the picture spans at the ball, up to the widest
  float widestView = 40;              // degrees of the camera's field of view, near the goal
  float narrowestView = 20;           // and far up the pitch

 private:
  struct GhostNet {
    kick::Ref<Goal_Script> goal;
    kick::Ref<kick::GameObject> ghost;
    std::shared_ptr<kick::Mesh> mesh;  // the ghost's own copy, bulged by the ghost ball
    bool bulged = false;
  };

  void Begin();
  void Play();
  void End();
  bool AnyInput() const;
  void MakeGhosts();
  void Hide();
  std::string ScorerName() const;
  kick::Vec3 GhostBall() const;

  bool inGoal_ = false;    // the referee's phase was GOAL last frame
  float wait_ = -1;        // the live moment still to run; negative when none is due
  int64_t goalFrame_ = 0;  // the recorder's frame of the goal
  double playhead_ = 0;    // in the recorder's frames
  int64_t clipEnd_ = 0;    // the last recorded frame shown
  float speed_ = 1;
  float goalSign_ = 1;   // which end the goal was scored at
  kick::Vec3 focus_{0};  // where the camera looks, following the ghost ball
  bool showing_ = false;

  kick::Ref<kick::GameObject> ghostRoot_;
  std::vector<kick::Ref<kick::GameObject>> ghosts_;  // one per recorder track
  size_t ballTrack_ = 0;                             // the ball's own mesh among them
  std::vector<GhostNet> nets_;

  // What the replay switched off, to switch back on.
  std::vector<kick::Ref<kick::MeshRenderer>> hiddenParts_;
  std::vector<kick::Ref<kick::Canvas>> hiddenCanvases_;
  kick::Ref<kick::Camera> liveCamera_;
  bool guiWasHidden_ = false;
};

}  // namespace game
