/*
 * Records the poses of the match's moving parts, frame by frame, into a fixed ring that the goal
 * replay reads back. At the start the ball, its shadow, the players and the keepers are turned
 * into a list of renderers, one track each. Frame numbers keep growing while rows are reused, so a
 * reader must stay between oldest() and recorded() - 1.
 */
#include "flow/play_recorder.h"

#include <algorithm>

#include "match/in_game_state.h"
#include "match/sphere.h"
#include "platform/core/engine.h"
#include "platform/render/render_data.h"

namespace game {

namespace {

void AddRenderers(kick::GameObject& o, std::vector<kick::Ref<kick::MeshRenderer>>& out) {
  for (kick::MeshRenderer* r : o.get_components<kick::MeshRenderer>()) out.emplace_back(r);
  for (kick::Transform* child : o.transform().children()) AddRenderers(child->game_object(), out);
}

bool Drawn(const kick::MeshRenderer& r) {
  return r.is_active_and_enabled() && r.visible && r.mesh && r.material;
}

}  // namespace

void PlayRecorder::start() {
  InGameState_Script* rules = referee.get();
  if (!rules) return;
  if (Sphere* ball = rules->sphere.get()) {
    // The ball goes first, so its renderers take the lowest tracks; the replay falls back on track
    // 0 for it.
    Track(ball->game_object());
    if (kick::GameObject* shadow = ball->shadowBall.get()) Track(*shadow);
  }
  for (auto* side : {&rules->players, &rules->oponents})
    for (const auto& ref : *side)
      if (ref) Track(*ref);
  for (const auto* keeper : {&rules->keeper, &rules->keeper_oponent})
    if (*keeper) Track(**keeper);
}

void PlayRecorder::Track(kick::GameObject& root) {
  AddRenderers(root, tracks_);
  // Reserved once here, so recording never allocates.
  ring_.assign(static_cast<size_t>(kFrames) * tracks_.size(), Pose{});
  // A new track widens the rows, so frames kept before no longer line up.
  Clear();
}

void PlayRecorder::Clear() {
  // recorded_ runs on, so frame numbers are not reused.
  kept_ = 0;
}

const PlayRecorder::Pose& PlayRecorder::pose(int64_t frame, size_t track) const {
  const int64_t row = frame % kFrames;
  return ring_[static_cast<size_t>(row) * tracks_.size() + track];
}

void PlayRecorder::after_frame_step() {
  // A frozen match adds nothing to see; a replay reads the frames while they hold still.
  if (paused || tracks_.empty() || engine().time().delta() <= 0) return;
  const size_t row = static_cast<size_t>(recorded_ % kFrames) * tracks_.size();
  for (size_t i = 0; i < tracks_.size(); ++i) {
    Pose& p = ring_[row + i];
    const kick::MeshRenderer* r = tracks_[i].get();
    if (!r || !Drawn(*r)) {
      // Zero scale marks a part not drawn; the replay does not blend across it.
      p.scale = kick::Vec3(0);
      continue;
    }
    const kick::Transform& t = r->transform();
    p.position = t.position();
    p.rotation = t.rotation();
    p.scale = t.lossy_scale();
  }
  ++recorded_;
  kept_ = std::min<int64_t>(kept_ + 1, kFrames);
}

}  // namespace game
