/*
 * A load's completion takes two hops: the worker runs the task, then raise() either queues the
 * callback for the main thread or calls it there and then. Initialisation takes only the first
 * hop, so the event setting does not affect it.
 */
#include "platform/ads/desktop_ads_sdk.h"

namespace kick::ads {
namespace {

class EmptyBanner final : public BannerView {
 public:
  void load(const AdRequest&) override {}
  void show() override {}
  void hide() override {}
  void destroy() override {}
};

AdError no_network() {
  return {DesktopAdsSdk::kNoNetworkCode, DesktopAdsSdk::kNoNetworkMessage};
}

}  // namespace

void DesktopAdsSdk::initialize(std::function<void()> done) {
  if (done) worker_.post({}, std::move(done));
}

std::unique_ptr<BannerView> DesktopAdsSdk::create_banner(const std::string&, AdSize, AdPosition) {
  return std::make_unique<EmptyBanner>();
}

void DesktopAdsSdk::load_interstitial(const std::string&, const AdRequest&,
                                      InterstitialLoaded done) {
  if (!done) return;
  // The zero delay makes the task due at once, yet done is still not called from inside this call.
  worker_.post({},
               [this, done = std::move(done)] { raise([done] { done(nullptr, no_network()); }); });
}

void DesktopAdsSdk::load_rewarded(const std::string&, const AdRequest&, RewardedLoaded done) {
  if (!done) return;
  worker_.post({},
               [this, done = std::move(done)] { raise([done] { done(nullptr, no_network()); }); });
}

}  // namespace kick::ads
