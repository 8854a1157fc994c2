// libFuzzer target for the promoted-games feed reader: any body must come back as at most
// the capped number of entries, with no icon, and never crash, hang or read out of bounds.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ads/promoted_games_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto games = game::promoted_games::ParseFeed(body);
  if (games.size() > game::promoted_games::kMaxItems) __builtin_trap();
  for (const auto& game : games) {
    if (game.Image) __builtin_trap();
    // What the manager does next with each id.
    if (game::promoted_games::IsStorePackageId(game.PackageName) &&
        game.PackageName.size() > game::promoted_games::kMaxPackageIdLength)
      __builtin_trap();
  }
  return 0;
}
