#pragma once
// The settings a run goes by: the config file's, then what the command line says over it
// (--window, --fullscreen, --minutes), each remembering where it came from.

#include "app/config.h"
#include "app/options.h"

namespace kick::app {

Config config_in_force(const Options& options);

}  // namespace kick::app
