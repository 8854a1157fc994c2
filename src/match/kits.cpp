#include "match/kits.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace kits {
namespace {

constexpr Kit kOutfield[] = {
    {"Red", {0.85f, 0.1f, 0.12f}, {1, 1, 1}},
    {"Blue", {0.1f, 0.3f, 0.85f}, {1, 1, 1}},
    {"Yellow", {1.0f, 0.85f, 0.1f}, {0.1f, 0.5f, 0.2f}},
    {"White", {0.95f, 0.95f, 0.95f}, {0.1f, 0.15f, 0.4f}},
    {"Green", {0.1f, 0.6f, 0.25f}, {1, 1, 1}},
    {"Black", {0.08f, 0.08f, 0.1f}, {0.9f, 0.75f, 0.2f}},
    // Magenta with black: unlike every other kit, so a clash of colours stays readable.
    {"Alt", {0.9f, 0.2f, 0.65f}, {0.05f, 0.05f, 0.05f}},
};

constexpr KeeperColour kKeepers[] = {
    {"Orange", {1.0f, 0.55f, 0.1f}}, {"Cyan", {0.2f, 0.85f, 0.9f}},
    {"Lime", {0.65f, 0.95f, 0.15f}}, {"Purple", {0.5f, 0.25f, 0.75f}},
    {"Grey", {0.55f, 0.55f, 0.58f}}, {"Pink", {1.0f, 0.62f, 0.75f}},
};

}  // namespace

std::span<const Kit> Outfield() {
  return kOutfield;
}

const Kit* Find(std::string_view colour) {
  for (const Kit& k : kOutfield)
    if (k.colour == colour) return &k;
  return nullptr;
}

std::span<const KeeperColour> KeeperColours() {
  return kKeepers;
}

float Difference(kick::Color a, kick::Color b) {
  // Weighted as the eye weighs the channels, roughly: green most, blue least.
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return std::sqrt(2 * dr * dr + 4 * dg * dg + 3 * db * db);
}

KeeperPair ChooseKeepers(std::string_view local, std::string_view visit) {
  const Kit* sides[] = {Find(local), Find(visit)};
  auto from_sides = [&](const KeeperColour& k) {
    float nearest = 1e9f;
    for (const Kit* side : sides)
      if (side) nearest = std::min(nearest, Difference(k.tint, side->shirt));
    return nearest;
  };
  KeeperPair best{kKeepers[0], kKeepers[1]};
  float best_score = -1;
  for (const KeeperColour& a : kKeepers)
    for (const KeeperColour& b : kKeepers) {
      if (a.name == b.name) continue;
      // The worst of the five looks that must differ; the first pair in the table wins ties.
      const float score = std::min({from_sides(a), from_sides(b), Difference(a.tint, b.tint)});
      if (score > best_score) {
        best_score = score;
        best = {a, b};
      }
    }
  return best;
}

}  // namespace kits

}  // namespace game
