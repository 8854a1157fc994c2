#pragma once
// A plain-text summary of the saved progress, for players and developers.

#include <cstdio>

namespace kick::app {

// Prints the team, the switches and each cup's levels; returns the exit code.
int print_progress(std::FILE* out);

}  // namespace kick::app
