#pragma once
// Where the match screens ask the ads manager for something, by the name of its operation:
// "LoadGameInstertitialsAds", "ShowGameinstertitialsAds", "DestroyBannerAd", "ShowBanner",
// "ShowRectBannerAd", "DestroyRectBannerAd". The live AdsManager answers; with none (a
// match started without the menus) a request does nothing. Tests may set `request` to see
// the requests instead.

#include <functional>

namespace game {

struct AdsHooks {
  static std::function<void(const char* request)> request;  // replaces the manager (tests)

  static void Request(const char* name);
};

}  // namespace game
