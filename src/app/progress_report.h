#pragma once
// A plain-text summary of the saved progress, for players and developers.

#include <cstdio>
#include <string>

namespace kick::app {

// Prints the team, the switches, and each mode's levels with a stored result, from the
// bound store; `note` (if any) first. Stored text is printed as the game shows it: bounded
// and without control characters. Returns the exit code.
int print_progress(std::FILE* out, const std::string& note = "");

}  // namespace kick::app
