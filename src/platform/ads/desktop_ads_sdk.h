#pragma once
// The desktop build's ads SDK: there is no ad network behind it. It initialises, and every
// load completes on its own thread with an error saying so, so the game takes its ordinary
// no-ad paths (the log lines, the missing placements) and plays on. Banners stay empty.

#include "platform/ads/ad_worker.h"
#include "platform/ads/ads_sdk.h"

namespace kick::ads {

class DesktopAdsSdk final : public AdsSdk {
 public:
  static constexpr int kNoNetworkCode = 3;  // a network's "no fill"
  static constexpr const char* kNoNetworkMessage = "no ad network in the desktop build";

  void initialize(std::function<void()> done) override;
  std::unique_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size,
                                            AdPosition position) override;
  void load_interstitial(const std::string& unit_id, const AdRequest& request,
                         InterstitialLoaded done) override;
  void load_rewarded(const std::string& unit_id, const AdRequest& request,
                     RewardedLoaded done) override;

  // Blocks until every completion asked for so far has been raised (tests).
  void wait_idle() { worker_.wait_idle(); }

 private:
  AdWorker worker_;  // last: stops before the executor it raises into goes
};

}  // namespace kick::ads
