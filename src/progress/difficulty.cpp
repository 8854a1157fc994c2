/*
 * Converts difficulties to lower-case names and back; parsing compares against the names printing
 * uses, so the two cannot drift apart.
 */
#include "progress/difficulty.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace game {

const char* to_string(Difficulty d) {
  switch (d) {
    case Difficulty::Easy:
      return "easy";
    case Difficulty::Normal:
      return "normal";
    case Difficulty::Hard:
      return "hard";
  }
  return "normal";
}

std::optional<Difficulty> ParseDifficulty(std::string_view text) {
  std::string lower(text);
  // The lambda takes an unsigned char because tolower is undefined for negative values other than
  // EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard})
    if (lower == to_string(d)) return d;
  return std::nullopt;
}

}  // namespace game
