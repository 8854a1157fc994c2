#include "flow/ads_hooks.h"

#include "ads/ads_manager.h"

std::function<void(const char*)> AdsHooks::request;

void AdsHooks::Request(const char* name) {
  if (request) {
    request(name);
    return;
  }
  if (AdsManager* ads = AdsManager::Instance.get()) ads->Request(name);
}
