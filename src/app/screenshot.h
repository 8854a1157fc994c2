#pragma once
// A picture of the window that a test asks for (--screenshot): after `frame` frames of the
// run, or, with a scene, `frame` frames after that scene first loaded, as the event log
// counts them, wherever a player's pace through the menus put that load.

#include <cstdint>
#include <string>

namespace kick::app {

struct Screenshot {
  int scene = -1;  // -1: counted from the start of the run
  int64_t frame = 0;
  std::string path;
};

}  // namespace kick::app
