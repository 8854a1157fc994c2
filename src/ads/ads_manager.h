#pragma once
// The game's one ads manager: initialises the ads SDK, holds the four placements (banner,
// medium-rectangle banner, interstitial, rewarded), offers screens show/hide/destroy calls
// that do nothing when a placement is missing, and owns the promoted-games list fetched
// once per run. It lives for the whole run and is reached through Instance.
//
// Every handler runs on the main thread in a frame: the SDK raises its events through its
// main-thread executor, and the initialisation completion is forwarded there.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/promoted_game_details.h"
#include "platform/ads/ads_sdk.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/net/http_result.h"
#include "progress/game_settings.h"

namespace kick {
class Engine;
class GameObject;
}  // namespace kick

namespace game {

class AdsManager : public kick::Behaviour {
 public:
  static constexpr const char* kTag = "AdsManager";
  static constexpr const char* kNotAvailableToast = "AD Not Available";
  static constexpr const char* kInterstitialNotReady = "Interstitial ad is not ready yet";

  // The manager's object as the "Menu/AdsManager" template builds it.
  static kick::GameObject& Build(kick::Engine& engine, const AdsConfig& config);

  // Takes the unit ids and the rest of the deployment values; before the creation step.
  void Configure(const AdsConfig& config);

  void awake() override;
  void start() override;
  void after_frame_step() override;
  void on_destroy() override;

  void LoadBannerAd();
  void ShowBanner();
  void HideBannerAd();
  void DestroyBannerAd();
  void LoadRectBannerAd();
  void ShowRectBannerAd();
  void HideRectBannerAd();
  void DestroyRectBannerAd();
  void LoadInstertitialsAd();
  void ShowInstertitials();
  void DestroyInstertitialAds();
  void LoadGameInstertitialsAds() { LoadInstertitialsAd(); }
  void ShowGameinstertitialsAds() { ShowInstertitials(); }
  void LoadRewardedAd();
  void LoadGameRewardedVideoAds() { LoadRewardedAd(); }
  bool IsRewardedAdAvailable() const { return static_cast<bool>(LoadedRewarded); }
  void ShowRewarded();
  void ShowGameRewardedVideo(const std::string& demandedRewared);
  void GiveReward();
  void UnlockNextLevel();

  // Runs the operation of that name (the screens' requests); false for a name it lacks.
  bool Request(std::string_view name);

  // The promoted-games feed and one icon download.
  kick::Routine GetRequest(std::string uri);
  kick::Routine GetTexture(PromotedGameDetails data);

  // A game for a screen with one promoted-game button, drawn uniformly from the list;
  // none while the list is empty.
  std::optional<PromotedGameDetails> PickSingleIcon();
  // The quit prompt's three buttons: entries 0, 1 and 2 where they exist.
  std::array<std::optional<PromotedGameDetails>, 3> PickThreeIcons() const;
  // The same rules on a screen's buttons, each an object with a raw-image child: the icon
  // goes on the child, the button is shown and the game's package id remembered. A button
  // with no game for it is left as the screen has it.
  void ShowSingleIcon(kick::GameObject* iconAdsButton, std::string& currentGamePackageName);
  void ShowThreeIcons(const std::array<kick::GameObject*, 3>& iconAdsButtons,
                      const std::array<std::string*, 3>& currentGamePackageNames) const;
  // Opens the store's details page for `package`; false (one log line) when no address can
  // be made for it or nothing could open it.
  bool OpenStorePage(const std::string& package);

  bool initialized() const { return initialized_; }
  bool full_screen_open() const { return full_screen_open_; }

  static kick::Ref<AdsManager> Instance;  // the live manager; empty once it is gone

  std::string InterstitialUnitId;  // unit ids of the four placements
  std::string RectBannerUnitId;
  std::string RewardedUnitId;
  std::string BannerUnitId;
  std::string keyword;          // targeting keyword of every request
  std::string feedUrl;          // promoted-games feed; empty: no request
  std::string storePageUrl;     // store details-page form with "{package}"
  std::string ownPackageId;     // never promoted to itself
  kick::HttpLimits feedLimits;  // of the feed request
  kick::HttpLimits iconLimits;  // of each icon download
  std::string DemandedReward;   // reward asked for by the last rewarded-ad request
  std::unique_ptr<kick::ads::BannerView> BannerAd;                // the current banner, if any
  std::unique_ptr<kick::ads::BannerView> RectBannerAd;            // the current rectangle banner
  std::shared_ptr<kick::ads::InterstitialAd> LoadedInterstitial;  // last one loaded, kept
  std::shared_ptr<kick::ads::RewardedAd> LoadedRewarded;          // last one loaded, kept
  std::vector<std::function<void()>> OnAdOpeningEvent;            // a rewarded ad covers the game
  std::vector<std::function<void()>> OnAdClosedEvent;             // ... and has gone again
  std::vector<PromotedGameDetails> downloadedDataList;  // games whose icon arrived, in order
  // Shows a toast at the bottom for three seconds; set by the scene, a log line until then.
  std::function<void(const std::string& message)> ShowToast;

 private:
  kick::ads::AdsSdk& Sdk();
  kick::ads::AdRequest NewRequest() const;
  void InterstitialLoaded(std::shared_ptr<kick::ads::InterstitialAd> ad,
                          std::optional<kick::ads::AdError> error);
  void RewardedLoaded(std::shared_ptr<kick::ads::RewardedAd> ad,
                      std::optional<kick::ads::AdError> error);
  // The game's sound is silent while a full-screen ad covers it.
  void PauseGameSound();
  void ResumeGameSound();

  bool initialized_ = false;       // the SDK has finished initialising
  bool full_screen_open_ = false;  // an interstitial or rewarded ad covers the game
  float volumeToRestore_ = 1;      // the listener volume the game wants back after it
};

}  // namespace game
