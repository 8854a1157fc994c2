#pragma once
// Where the match screens ask the ads manager for something. There is no ads manager
// yet; once there is, it sets `request` and answers the names below. Until then a
// request does nothing (and logs nothing), so the screens run the same either way.
//
// Names: "LoadGameInstertitialsAds", "ShowGameinstertitialsAds", "DestroyBannerAd",
// "ShowBanner", "ShowRectBannerAd", "DestroyRectBannerAd".

#include <functional>

struct AdsHooks {
  static std::function<void(const char* request)> request;  // set by the ads manager

  static void Request(const char* name) {
    if (request) request(name);
  }
};
