#pragma once
// Screen templates: builders registered by resources path ("Menu/MainMenu") that
// create their object tree in the running scene. A screen removes itself by
// destroying its own root.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kick {

class Engine;
class GameObject;

class Templates {
 public:
  using Builder = std::function<GameObject&(Engine&)>;

  explicit Templates(Engine& engine) : engine_(engine) {}
  void add(std::string path, Builder builder);
  bool has(std::string_view path) const { return builders_.find(path) != builders_.end(); }
  // Builds the template's tree; the creation steps run when it is complete. A path that
  // names no template logs one line and gives null.
  GameObject* instantiate(std::string_view path);

 private:
  Engine& engine_;
  std::map<std::string, Builder, std::less<>> builders_;
};

}  // namespace kick
