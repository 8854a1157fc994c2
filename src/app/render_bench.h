#pragma once
// `kickabout render-bench`: frame rate and frame times at 1280 × 720 in an offscreen GL
// context of an empty frame (clear and swap), one flat full-screen quad, the main menu, a
// cup's level screen and the match scene, taking turns a few frames at a time so that the
// ratios between them hold on a loaded machine. Prints the figures; with a path, also saves
// a screenshot of the match there and of the two menus beside it ("-menu", "-cup").

#include <string>

// Returns the exit code: 0, or 1 when no GL context or renderer can be made.
int run_render_bench(int frames, const std::string& screenshot_path = {});
