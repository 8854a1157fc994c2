#include "flow/ads_hooks.h"

std::function<void(const char*)> AdsHooks::request;
