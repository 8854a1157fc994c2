/*
 * Turns a path into a shared resource from the cache, an exact factory or a prefix factory, in
 * that order.
 */
#include "platform/core/resources.h"

namespace kick {

void Resources::provide(std::string path, Factory factory) { exact_[std::move(path)] = std::move(factory); }

void Resources::provide_prefix(std::string prefix, Factory factory) {
  prefixes_[std::move(prefix)] = std::move(factory);
}

std::shared_ptr<Resource> Resources::load_any(std::string_view path) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  std::shared_ptr<Resource> made;
  if (auto it = exact_.find(path); it != exact_.end()) {
    made = it->second(path);
  } else {
    // The longest matching prefix wins.
    for (auto it = prefixes_.rbegin(); it != prefixes_.rend(); ++it)
      if (path.starts_with(it->first)) {
        // Reverse order meets "a/b/" before "a/", so the first match is the longest.
        made = it->second(path);
        break;
      }
  }
  // A failed load is not cached, so the next request tries again.
  if (made) {
    made->path = std::string(path);
    cache_.emplace(std::string(path), made);
  }
  return made;
}

void Resources::unload_unused() {
  // A count of 1 means only the cache still holds it.
  std::erase_if(cache_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace kick
