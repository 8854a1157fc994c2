#pragma once
// The game's view of a mobile ads SDK: initialisation with a completion, banner views,
// interstitial and rewarded loads with their completions, full-screen shows with their
// events, and a switch that routes every ad event through the SDK's main-thread executor.
// The desktop build has no ad network behind it (DesktopAdsSdk); tests script one
// (ScriptedAdsSdk).
//
// Threads: calls into the SDK are made on the main thread. Completions and events come on
// the SDK's own threads unless events go to the main thread, in which case they are queued
// on main_thread() and run in the next frame. The initialisation completion always comes on
// the SDK's own thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/main_thread_executor.h"

namespace kick::ads {

struct AdError {
  int code = 0;
  std::string message;  // for the log
};

// One ad request. The game asks with its targeting keywords.
struct AdRequest {
  std::vector<std::string> keywords;
};

struct Reward {
  std::string type;
  double amount = 0;
};

// What an impression earned, as the network reports it.
struct AdValue {
  int64_t micros = 0;
  std::string currency_code;
};

enum class AdSize {
  kBanner,           // the standard 320 × 50 strip
  kMediumRectangle,  // 300 × 250
};

enum class AdPosition { kTop, kBottom, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kCenter };

// Events of one full-screen ad; any may be left empty.
struct FullScreenEvents {
  std::function<void()> opened;      // it covers the game
  std::function<void()> closed;      // the game is back
  std::function<void()> impression;  // the network counted it as seen
  std::function<void()> clicked;
  std::function<void(const AdError&)> failed_to_show;
  std::function<void(const AdValue&)> paid;
};

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  // False once it has been shown or destroyed.
  virtual bool can_show() const = 0;
  virtual void destroy() = 0;

  FullScreenEvents events;  // set by the game before it shows the ad
};

class InterstitialAd : public FullScreenAd {
 public:
  // An ad that cannot be shown raises failed_to_show.
  virtual void show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  // `on_reward` runs once the user has earned the reward, before the ad closes.
  virtual void show(std::function<void(const Reward&)> on_reward) = 0;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void destroy() = 0;
};

// A load gives an ad, or an error; neither means the network had nothing to give.
using InterstitialLoaded =
    std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
using RewardedLoaded =
    std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;

  // `done` runs on the SDK's own thread once the SDK is ready.
  virtual void initialize(std::function<void()> done) = 0;
  void set_events_on_main_thread(bool on) { events_on_main_thread_ = on; }
  bool events_on_main_thread() const { return events_on_main_thread_; }

  virtual std::unique_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size,
                                                    AdPosition position) = 0;
  virtual void load_interstitial(const std::string& unit_id, const AdRequest& request,
                                 InterstitialLoaded done) = 0;
  virtual void load_rewarded(const std::string& unit_id, const AdRequest& request,
                             RewardedLoaded done) = 0;

  // Work queued here runs on the main thread in the next frame.
  MainThreadExecutor& main_thread() { return executor_; }

 protected:
  // Delivers an ad event: queued for the main thread when events go there, at once on the
  // calling thread otherwise.
  void raise(std::function<void()> event);

 private:
  MainThreadExecutor executor_;
  std::atomic<bool> events_on_main_thread_{false};
};

}  // namespace kick::ads
