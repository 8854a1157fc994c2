#pragma once
// The kits' colours, one table for the textures that draw them and for the choices the
// match makes by them: the keepers wear colours that clash with neither side nor with
// each other.

#include <span>
#include <string_view>

#include "platform/core/math.h"

namespace game {

namespace kits {

struct Kit {
  std::string_view colour;  // the name the progress stores ("Red", ...)
  kick::Color shirt;
  kick::Color accent;  // the stripe, the number panel and the socks
};

// Every outfield kit, "Alt" (the contrasting kit the opponents put on when both teams'
// colours are the same) last.
std::span<const Kit> Outfield();
const Kit* Find(std::string_view colour);

// The keepers' kit: a white shirt with dark trim, tinted per keeper.
inline constexpr Kit kKeeper{"Keeper", {1, 1, 1}, {0.1f, 0.1f, 0.1f}};

struct KeeperColour {
  std::string_view name;
  kick::Color tint;
};
// What keepers may wear.
std::span<const KeeperColour> KeeperColours();

struct KeeperPair {
  KeeperColour local, visit;
};
// The two keeper colours, different from each other, that stand furthest from both sides'
// shirts (and each other); an unknown outfield colour counts as nothing to avoid.
KeeperPair ChooseKeepers(std::string_view local, std::string_view visit);

// How far apart two colours look (a weighted distance in RGB, 0 for the same colour).
float Difference(kick::Color a, kick::Color b);

}  // namespace kits

}  // namespace game
