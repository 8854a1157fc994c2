#pragma once
// Resources by path: textures, sprites, fonts, clips, made on first load by the
// content's providers and cached. A path that names nothing gives an empty result.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kick {

struct Resource {
  virtual ~Resource() = default;
  std::string path;
};

class Resources {
 public:
  using Factory = std::function<std::shared_ptr<Resource>(std::string_view path)>;

  // A provider for one exact path, or for every path that starts with a prefix.
  void provide(std::string path, Factory factory);
  void provide_prefix(std::string prefix, Factory factory);

  std::shared_ptr<Resource> load_any(std::string_view path);
  // The resource at `path` if it exists and is a T; null otherwise.
  template <class T>
  std::shared_ptr<T> load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(load_any(path));
  }
  // Drops cached resources that nothing else holds.
  void unload_unused();
  size_t cached_count() const { return cache_.size(); }

 private:
  std::map<std::string, Factory, std::less<>> exact_;
  std::map<std::string, Factory, std::less<>> prefixes_;
  std::map<std::string, std::shared_ptr<Resource>, std::less<>> cache_;
};

}  // namespace kick
