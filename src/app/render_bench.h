#pragma once
// `kickabout render-bench`: frame rate and frame times of an empty frame (clear and swap)
// and of the match scene, side by side in one run, at 1280 × 720 in an offscreen GL
// context. Prints the figures; with a path, also saves a screenshot of the match.

#include <string>

// Returns the exit code: 0, or 1 when no GL context or renderer can be made.
int run_render_bench(int frames, const std::string& screenshot_path = {});
