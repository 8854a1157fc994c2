#pragma once
// An ads SDK for tests, played from a script: each load takes the next outcome scripted for
// its format (an ad, an error, or nothing) after the outcome's delay, and completes on the
// SDK's own thread, as a real network does. Shown ads stay on screen until the test closes
// them or has the user earn the reward. Everything it was asked is kept for the test to read.

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_worker.h"
#include "platform/ads/ads_sdk.h"

namespace kick::ads {

template <class Base>
class ScriptedFullScreen;

class ScriptedAdsSdk final : public AdsSdk {
 public:
  enum class Format { kInterstitial, kRewarded };

  struct Outcome {
    enum class Kind { kFill, kError, kEmpty };
    Kind kind = Kind::kFill;
    std::string error;                   // the error's message, for kError
    std::chrono::milliseconds delay{0};  // how long the load takes
    bool hold = false;                   // in flight until release(), however long that is

    static Outcome fill(std::chrono::milliseconds delay = {}) { return {Kind::kFill, {}, delay}; }
    static Outcome fail(std::string message, std::chrono::milliseconds delay = {}) {
      return {Kind::kError, std::move(message), delay};
    }
    static Outcome empty() { return {Kind::kEmpty, {}, {}}; }
    // The same answer, given only once the test releases it: a load still in flight at a
    // given moment, on a machine of any speed.
    Outcome held() && {
      hold = true;
      return std::move(*this);
    }
  };
  // What a load with no outcome left gives.
  static constexpr const char* kUnscriptedError = "no fill";

  struct Load {
    Format format;
    std::string unit_id;
    AdRequest request;
  };
  struct Banner {
    std::string unit_id;
    AdSize size;
    AdPosition position;
    int loads = 0;
    std::vector<std::string> keywords;  // of the last load
    bool visible = true;
    bool destroyed = false;
  };

  ScriptedAdsSdk();
  ~ScriptedAdsSdk() override;

  // Main thread, before the loads they are for.
  void script(Format format, Outcome outcome);
  std::chrono::milliseconds initialize_delay{0};

  void initialize(std::function<void()> done) override;
  std::unique_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size,
                                            AdPosition position) override;
  void load_interstitial(const std::string& unit_id, const AdRequest& request,
                         InterstitialLoaded done) override;
  void load_rewarded(const std::string& unit_id, const AdRequest& request,
                     RewardedLoaded done) override;

  // Blocks until every load and initialisation asked for so far has completed, that is,
  // raised its completion (which, with events on the main thread, still waits for a frame);
  // held loads wait for release(), which lets them all complete after their delays.
  void wait_idle() { worker_.wait_idle(); }
  void release();
  std::thread::id sdk_thread() const { return worker_.id(); }

  const std::vector<Load>& loads() const { return loads_; }
  const std::vector<std::shared_ptr<Banner>>& banners() const { return banners_; }
  int initialize_calls() const { return initialize_calls_; }
  int shows() const { return shows_; }          // full-screen ads that went on screen
  int destroyed() const { return destroyed_; }  // full-screen ads destroyed

  // The full-screen ad on screen: the user closes it, or watches a rewarded one to its
  // reward (which does not close it). False when no ad is showing.
  bool close_showing();
  bool earn_reward();
  bool showing() const { return static_cast<bool>(showing_); }

 private:
  template <class Base>
  friend class ScriptedFullScreen;
  Outcome next(Format format);
  // Runs a load's completion on the SDK's thread after its delay, or keeps it if held.
  void complete_later(const Outcome& outcome, std::function<void()> complete);
  // A shown ad goes on screen, or fails to when it cannot be shown.
  void present(std::shared_ptr<FullScreenAd> ad, bool can_show,
               std::function<void(const Reward&)> on_reward);

  std::deque<Outcome> interstitial_script_;
  std::deque<Outcome> rewarded_script_;
  std::vector<Load> loads_;
  std::vector<std::shared_ptr<Banner>> banners_;
  int initialize_calls_ = 0;
  int shows_ = 0;
  int destroyed_ = 0;
  std::shared_ptr<FullScreenAd> showing_;              // on screen now
  std::function<void(const Reward&)> showing_reward_;  // its reward, until earned
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> held_;  // to release
  std::shared_ptr<ScriptedAdsSdk*> self_;  // ads reach the SDK through a weak copy
  AdWorker worker_;                        // last: stops before the rest goes
};

}  // namespace kick::ads
