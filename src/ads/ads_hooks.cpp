/*
 * Sends each named request to the override when one is set, otherwise to the live manager,
 * dropping it without either.
 */
#include "ads/ads_hooks.h"

#include "ads/ads_manager.h"
#include "progress/run_state.h"

namespace game {

std::function<void(const char*)> AdsHooks::request;
const RunState::Reset kForgetAds([] { AdsHooks::request = nullptr; });

void AdsHooks::Request(const char* name) {
  if (request) {
    request(name);
    return;
  }
  if (AdsManager* ads = AdsManager::Instance.get()) ads->Request(name);
}

}  // namespace game
