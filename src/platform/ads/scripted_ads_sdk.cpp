/*
 * Plays scripted outcomes as if a network had answered. A load is recorded, takes its format's
 * next outcome at once, and has a completion built that goes to the worker or, for a held outcome,
 * waits for release(). On the worker that completion makes the ad or the error and hands it to the
 * caller through raise(). A shown ad calls back into present(), which keeps it as the one on
 * screen until close_showing(), while earn_reward() uses up its reward callback. Banners only
 * write what they are told into records shared with the test.
 */
#include "platform/ads/scripted_ads_sdk.h"

namespace kick::ads {

// Both full-screen formats: shown once, then no more.
template <class Base>
class ScriptedFullScreen : public Base,
                           public std::enable_shared_from_this<ScriptedFullScreen<Base>> {
 public:
  // Ads must be owned by a shared_ptr, because present() calls shared_from_this(); completion()
  // makes them with make_shared.
  explicit ScriptedFullScreen(std::weak_ptr<ScriptedAdsSdk*> sdk) : sdk_(std::move(sdk)) {}
  bool can_show() const override { return !shown_ && !destroyed_; }
  void destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    // The early return above keeps the count at one per ad, however often destroy() is called.
    // Once the SDK is gone the lock fails and nothing is counted.
    if (auto sdk = sdk_.lock()) ++(*sdk)->destroyed_;
  }

 protected:
  void present(std::function<void(const Reward&)> on_reward) {
    auto sdk = sdk_.lock();
    if (!sdk) return;
    // Read before shown_ is set; the other way round even the first show would be refused. A
    // second show, or one after destroy(), passes false and ends in failed_to_show.
    const bool ok = can_show();
    if (ok) shown_ = true;
    (*sdk)->present(this->shared_from_this(), ok, std::move(on_reward));
  }

 private:
  // Expires with the SDK's self_, so an ad that outlives the SDK finds null here instead of a
  // dangling pointer.
  std::weak_ptr<ScriptedAdsSdk*> sdk_;
  bool shown_ = false;
  bool destroyed_ = false;
};

namespace {

class ScriptedInterstitial final : public ScriptedFullScreen<InterstitialAd> {
 public:
  using ScriptedFullScreen::ScriptedFullScreen;
  // With no reward callback, earn_reward() returns false while an interstitial is on screen.
  void show() override { present(nullptr); }
};

class ScriptedRewarded final : public ScriptedFullScreen<RewardedAd> {
 public:
  using ScriptedFullScreen::ScriptedFullScreen;
  void show(std::function<void(const Reward&)> on_reward) override {
    present(std::move(on_reward));
  }
};

class ScriptedBanner final : public BannerView {
 public:
  explicit ScriptedBanner(std::shared_ptr<ScriptedAdsSdk::Banner> record)
      : record_(std::move(record)) {}
  void load(const AdRequest& request) override {
    ++record_->loads;
    record_->keywords = request.keywords;
  }
  void show() override { record_->visible = true; }
  void hide() override { record_->visible = false; }
  void destroy() override { record_->destroyed = true; }

 private:
  // Shared with the SDK's banners_, so the test can still read it after the view is gone.
  std::shared_ptr<ScriptedAdsSdk::Banner> record_;
};

// Fill gives an ad and no error, error gives no ad and code 2 with the scripted message, and empty
// calls done with neither, so callers must cope with both being absent.
template <class Ad, class Done>
std::function<void()> completion(ScriptedAdsSdk::Outcome outcome,
                                 std::weak_ptr<ScriptedAdsSdk*> sdk, Done done) {
  return [outcome, sdk, done] {
    std::shared_ptr<Ad> ad;
    std::optional<AdError> error;
    using Kind = ScriptedAdsSdk::Outcome::Kind;
    if (outcome.kind == Kind::kFill) ad = std::make_shared<Ad>(sdk);
    if (outcome.kind == Kind::kError) error = AdError{2, outcome.error};
    done(std::move(ad), std::move(error));
  };
}

}  // namespace

ScriptedAdsSdk::ScriptedAdsSdk() : self_(std::make_shared<ScriptedAdsSdk*>(this)) {}
ScriptedAdsSdk::~ScriptedAdsSdk() = default;

void ScriptedAdsSdk::script(Format format, Outcome outcome) {
  (format == Format::kInterstitial ? interstitial_script_ : rewarded_script_)
      .push_back(std::move(outcome));
}

ScriptedAdsSdk::Outcome ScriptedAdsSdk::next(Format format) {
  auto& queue = format == Format::kInterstitial ? interstitial_script_ : rewarded_script_;
  // A load beyond the script still completes, with kUnscriptedError.
  if (queue.empty()) return Outcome::fail(kUnscriptedError);
  Outcome o = std::move(queue.front());
  queue.pop_front();
  return o;
}

void ScriptedAdsSdk::complete_later(const Outcome& outcome, std::function<void()> complete) {
  if (outcome.hold)
    held_.emplace_back(outcome.delay, std::move(complete));
  else
    worker_.post(outcome.delay, std::move(complete));
}

void ScriptedAdsSdk::release() {
  for (auto& [delay, complete] : held_) worker_.post(delay, std::move(complete));
  // The callbacks were moved out above, so the entries must go or a second release() would post
  // empty functions.
  held_.clear();
}

void ScriptedAdsSdk::initialize(std::function<void()> done) {
  ++initialize_calls_;
  if (done) worker_.post(initialize_delay, std::move(done));
}

std::unique_ptr<BannerView> ScriptedAdsSdk::create_banner(const std::string& unit_id, AdSize size,
                                                          AdPosition position) {
  auto record = std::make_shared<Banner>();
  record->unit_id = unit_id;
  record->size = size;
  record->position = position;
  banners_.push_back(record);
  return std::make_unique<ScriptedBanner>(std::move(record));
}

void ScriptedAdsSdk::load_interstitial(const std::string& unit_id, const AdRequest& request,
                                       InterstitialLoaded done) {
  loads_.push_back({Format::kInterstitial, unit_id, request});
  // Taken when the load is asked for, not when it completes, so the first load gets the first
  // outcome whatever the delays are.
  Outcome o = next(Format::kInterstitial);
  complete_later(o, completion<ScriptedInterstitial>(
                        o, self_, [this, done](std::shared_ptr<InterstitialAd> ad, auto error) {
                          raise([done, ad, error] { done(ad, error); });
                        }));
}

void ScriptedAdsSdk::load_rewarded(const std::string& unit_id, const AdRequest& request,
                                   RewardedLoaded done) {
  loads_.push_back({Format::kRewarded, unit_id, request});
  Outcome o = next(Format::kRewarded);
  complete_later(o, completion<ScriptedRewarded>(
                        o, self_, [this, done](std::shared_ptr<RewardedAd> ad, auto error) {
                          raise([done, ad, error] { done(ad, error); });
                        }));
}

void ScriptedAdsSdk::present(std::shared_ptr<FullScreenAd> ad, bool can_show,
                             std::function<void(const Reward&)> on_reward) {
  if (!can_show) {
    // Handlers are looked up when the event runs, and the captured ad keeps itself alive until
    // then.
    raise([ad] {
      if (ad->events.failed_to_show) ad->events.failed_to_show({1, "the ad cannot be shown"});
    });
    return;
  }
  ++shows_;
  showing_ = ad;
  showing_reward_ = std::move(on_reward);
  raise([ad] {
    if (ad->events.opened) ad->events.opened();
  });
  raise([ad] {
    if (ad->events.impression) ad->events.impression();
  });
  raise([ad] {
    if (ad->events.paid) ad->events.paid({1000, "EUR"});
  });
}

bool ScriptedAdsSdk::close_showing() {
  if (!showing_) return false;
  // Taken off screen before the event is raised, so showing() is already false in a closed
  // handler, which may then show another ad. A reward not yet earned is dropped with it.
  auto ad = std::move(showing_);
  showing_.reset();
  showing_reward_ = nullptr;
  raise([ad] {
    if (ad->events.closed) ad->events.closed();
  });
  return true;
}

bool ScriptedAdsSdk::earn_reward() {
  if (!showing_ || !showing_reward_) return false;
  // Moved out so that a reward is earned once per show; a second call returns false, though the ad
  // stays on screen.
  auto reward = std::move(showing_reward_);
  showing_reward_ = nullptr;
  raise([reward] { reward({"reward", 1}); });
  return true;
}

}  // namespace kick::ads
