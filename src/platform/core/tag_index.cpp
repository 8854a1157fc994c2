#include "platform/core/tag_index.h"

#include <algorithm>
#include <cassert>

#include "platform/core/game_object.h"

namespace kick {
namespace {

bool created_before(const GameObject* a, const GameObject* b) {
  return a->creation_order() < b->creation_order();
}

}  // namespace

std::vector<GameObject*>& TagIndex::list(std::string_view tag) {
  auto it = lists_.find(tag);
  if (it == lists_.end()) it = lists_.emplace(std::string(tag), std::vector<GameObject*>{}).first;
  return it->second;
}

void TagIndex::add(GameObject& object) {
  std::vector<GameObject*>& objects = list(object.tag());
  assert(objects.empty() || created_before(objects.back(), &object));
  objects.push_back(&object);
}

void TagIndex::retag(GameObject& object, std::string_view old_tag) {
  std::vector<GameObject*>& from = list(old_tag);
  auto at = std::lower_bound(from.begin(), from.end(), &object, created_before);
  // Only an object already being freed has left its list; it must not come back.
  if (at == from.end() || *at != &object) return;
  from.erase(at);
  std::vector<GameObject*>& to = list(object.tag());
  to.insert(std::upper_bound(to.begin(), to.end(), &object, created_before), &object);
}

void TagIndex::remove(const std::unordered_set<GameObject*>& doomed) {
  // One sweep per tag, not one erase per object: a scene load frees thousands at once.
  std::unordered_set<std::vector<GameObject*>*> touched;
  for (GameObject* o : doomed) touched.insert(&list(o->tag()));
  for (std::vector<GameObject*>* tagged : touched)
    std::erase_if(*tagged, [&](GameObject* o) { return doomed.count(o) != 0; });
}

const std::vector<GameObject*>& TagIndex::with(std::string_view tag) const {
  static const std::vector<GameObject*> kNone;
  auto it = lists_.find(tag);
  return it == lists_.end() ? kNone : it->second;
}

}  // namespace kick
