#pragma once
// How hard the computer side plays. Normal is the game as its rules stand; Easy and Hard
// change only the computer's choices and reach, never the rules of the match.

#include <optional>
#include <string_view>

namespace game {

enum class Difficulty : int { Easy = 0, Normal = 1, Hard = 2 };

const char* to_string(Difficulty d);  // "easy", "normal", "hard"
// The setting named by `text` ("easy", "Normal", "HARD", …); nothing for any other text.
std::optional<Difficulty> ParseDifficulty(std::string_view text);

}  // namespace game
