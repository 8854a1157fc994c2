/*
 * Looks up scene objects by tag and sorts a given object by side or by role, so that match code
 * need not compare tag strings itself.
 */
#include "match/tags.h"

#include "platform/core/engine.h"

namespace game {

namespace match_tags {

std::vector<kick::Ref<kick::GameObject>> Roster(kick::Engine& engine, std::string_view tag) {
  std::vector<kick::Ref<kick::GameObject>> found;
  for (kick::GameObject* o : engine.find_all_with_tag(tag)) found.emplace_back(o);
  return found;
}

// Keepers carry their own tags, so a side needs two comparisons: an object tagged "GoalKeeper"
// passes here but fails IsOutfieldPlayer.
bool IsUsersSide(const kick::GameObject& toucher) {
  return toucher.compare_tag(kUserTeam) || toucher.compare_tag(kUserKeeper);
}

bool IsRivalsSide(const kick::GameObject& toucher) {
  return toucher.compare_tag(kRivalTeam) || toucher.compare_tag(kRivalKeeper);
}

bool IsOutfieldPlayer(const kick::GameObject& o) {
  return o.compare_tag(kUserTeam) || o.compare_tag(kRivalTeam);
}

bool IsKeeper(const kick::GameObject& o) {
  return o.compare_tag(kUserKeeper) || o.compare_tag(kRivalKeeper);
}

}  // namespace match_tags

}  // namespace game
