/*
 * Keeps screen builders by path and runs one on request, announcing each completed build with a
 * "screen" event.
 */
#include "platform/core/templates.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kick {

void Templates::add(std::string path, Builder builder) {
  builders_[std::move(path)] = std::move(builder);
}

GameObject* Templates::instantiate(std::string_view path) {
  auto it = builders_.find(path);
  if (it == builders_.end()) {
    logf("no screen template at \"{}\"", path);
    return nullptr;
  }
  GameObject* root = nullptr;
  {
    // The batch closes with this scope, before the event goes out and the root is returned.
    auto batch = engine_.batch();
    root = &it->second(engine_);
  }
  engine_.events().emit("screen", {{"path", std::string(path)}});
  return root;
}

}  // namespace kick
