#pragma once
// The engine's objects by tag, so that a tag query walks the objects with that tag only.
// Each list keeps the objects in creation order, the order of the engine's object list, so
// a query answers exactly as a walk over every object would; an object tagged after a
// newer one still comes first.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kick {

class GameObject;

class TagIndex {
 public:
  // A new object, under its current tag; it is the newest, so it goes last.
  void add(GameObject& object);
  // The object's tag has changed from old_tag to its current one.
  void retag(GameObject& object, std::string_view old_tag);
  // Objects about to be freed, each under its current tag.
  void remove(const std::unordered_set<GameObject*>& doomed);
  // Every object with the tag, in creation order, whatever its state.
  const std::vector<GameObject*>& with(std::string_view tag) const;

 private:
  struct TagHash {
    using is_transparent = void;
    size_t operator()(std::string_view tag) const { return std::hash<std::string_view>{}(tag); }
  };
  std::vector<GameObject*>& list(std::string_view tag);

  std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> lists_;
};

}  // namespace kick
