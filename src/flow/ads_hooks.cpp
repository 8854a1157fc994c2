/*
 * Defines the ads request hook and registers a reset that empties it.
 */
#include "flow/ads_hooks.h"

#include "progress/run_state.h"

std::function<void(const char*)> AdsHooks::request;
const RunState::Reset kForgetAds([] { AdsHooks::request = nullptr; });
