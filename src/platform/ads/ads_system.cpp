/*
 * Keeps one ads system per engine, created on first use, and drains its SDK's main-thread queue in
 * the UI step.
 */
#include "platform/ads/ads_system.h"

#include "platform/ads/desktop_ads_sdk.h"

namespace kick::ads {

AdsSystem::AdsSystem(std::unique_ptr<AdsSdk> sdk)
    : sdk_(sdk ? std::move(sdk) : std::make_unique<DesktopAdsSdk>()) {}

AdsSystem::~AdsSystem() = default;

AdsSystem& AdsSystem::of(Engine& engine) {
  if (auto* s = engine.system<AdsSystem>()) return *s;
  return engine.add_system<AdsSystem>();
}

AdsSystem& AdsSystem::install(Engine& engine, std::unique_ptr<AdsSdk> sdk) {
  if (auto* s = engine.system<AdsSystem>()) {
    // Replacing the SDK destroys the old one, so a reference taken earlier from sdk() must not be
    // kept across this.
    if (sdk) s->sdk_ = std::move(sdk);
    return *s;
  }
  return engine.add_system<AdsSystem>(std::move(sdk));
}

void AdsSystem::ui_events(Engine& engine) {
  sdk_->main_thread().run_queued();
}

}  // namespace kick::ads
