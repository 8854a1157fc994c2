/*
 * Runs the ad placements and the promoted-games list from one object that is kept across scene
 * loads. Build adds and configures the component, awake publishes Instance and starts the feed
 * routine, and start initialises the SDK, whose completion requests a rewarded ad. Interstitial
 * and rewarded loads pass the SDK a callback that stores the ad and wires its events; opening and
 * closing then mute and restore the listener volume through full_screen_open_ and
 * volumeToRestore_. The feed routine starts one icon routine per accepted game, and finished icons
 * fill downloadedDataList, which the screens' buttons draw on.
 */
#include "ads/ads_manager.h"

#include <algorithm>

#include "ads/promoted_games_feed.h"
#include "ads/store_page.h"
#include "platform/ads/ads_system.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/net/http_get.h"
#include "platform/net/url_opener.h"
#include "platform/ui/raw_image.h"
#include "progress/progression.h"

namespace game {

using kick::ads::AdError;
using kick::ads::AdPosition;
using kick::ads::AdSize;

kick::Ref<AdsManager> AdsManager::Instance;

namespace {

// The handlers the SDK calls back reach the manager through a handle: an answer that
// arrives after the manager has gone finds it empty and does nothing.
template <class F>
auto WhileAlive(AdsManager& manager, F body) {
  // Handle and body are captured by value, so the callable can outlive this call. Forwarding the
  // arguments lets one wrapper serve both event handlers that take none and load callbacks that
  // take an ad and an error.
  kick::Ref<AdsManager> self(manager);
  return [self, body](auto&&... args) {
    if (AdsManager* m = self.get()) body(*m, std::forward<decltype(args)>(args)...);
  };
}

// A null button skips everything, so `package` keeps its old value too. A button without a
// raw-image child is still shown.
void PutOnButton(const PromotedGameDetails& game, kick::GameObject* button, std::string* package) {
  if (!button) return;
  if (auto* image = button->get_component_in_children<kick::RawImage>(true))
    image->texture = game.Image;
  button->set_active(true);
  if (package) *package = game.PackageName;
}

void Raise(const std::vector<std::function<void()>>& listeners) {
  // A listener may add or remove listeners.
  const auto copy = listeners;
  // Calling an empty std::function throws, so empty entries are passed over.
  for (const auto& listener : copy)
    if (listener) listener();
}

}  // namespace

kick::GameObject& AdsManager::Build(kick::Engine& engine, const AdsConfig& config) {
  auto batch = engine.batch();
  kick::GameObject& root = engine.create_object("AdsManager");
  root.set_tag(kTag);
  auto& manager = root.add_component<AdsManager>();
  // awake decides on the feed request from feedUrl, so the values must be in place before the
  // creation step; set later, the feed would not be fetched.
  manager.Configure(config);
  // The template's listeners: the game goes quiet under a rewarded ad.
  manager.OnAdOpeningEvent.push_back(
      WhileAlive(manager, [](AdsManager& m) { m.PauseGameSound(); }));
  manager.OnAdClosedEvent.push_back(
      WhileAlive(manager, [](AdsManager& m) { m.ResumeGameSound(); }));
  return root;
}

void AdsManager::Configure(const AdsConfig& config) {
  BannerUnitId = config.ad_unit_ids.banner;
  RectBannerUnitId = config.ad_unit_ids.rect_banner;
  InterstitialUnitId = config.ad_unit_ids.interstitial;
  RewardedUnitId = config.ad_unit_ids.rewarded;
  keyword = config.ads_keyword;
  feedUrl = config.promoted_games_feed_url;
  storePageUrl = config.store_page_url;
  ownPackageId = config.own_package_id;
  // The same cap that ParseFeed applies to the body it is given.
  feedLimits.max_body_bytes = promoted_games::kMaxFeedBytes;
  iconLimits.max_body_bytes = promoted_games::kMaxIconBytes;
}

void AdsManager::awake() {
  Instance = this;
  // Before any screen can ask for a load, so no completion ever arrives off the main thread
  // (a screen made in the same frame as the manager asks before the manager's start step).
  Sdk().set_events_on_main_thread(true);
  // A ShowToast set before this point is kept.
  if (!ShowToast) ShowToast = [](const std::string& message) { kick::logf("toast: {}", message); };
  if (!feedUrl.empty()) start_routine(GetRequest(feedUrl));
}

void AdsManager::start() {
  engine().keep_across_loads(game_object());
  kick::ads::AdsSdk& sdk = Sdk();
  // The completion comes on the SDK's thread; the manager hears of it in the next frame.
  kick::ads::MainThreadExecutor* executor = &sdk.main_thread();
  // The handle is tested when the executor runs this, not when the SDK finishes, so a manager
  // destroyed in between is noticed. Banners and interstitials are not requested here; they wait
  // for a load call.
  auto ready = WhileAlive(*this, [](AdsManager& m) {
    m.initialized_ = true;
    m.LoadRewardedAd();
  });
  sdk.initialize([executor, ready] { executor->post(ready); });
}

// Keeps the mute in force while an ad is open. If the volume was 0.8 at opening and a starting
// match sets 0.5, this stores 0.5 and mutes again, so closing the ad restores 0.5 rather than 0.8.
void AdsManager::after_frame_step() {
  if (!full_screen_open_) return;
  // A volume the game sets meanwhile (a match starting) is kept for afterwards.
  const float wanted = kick::AudioListener::volume(engine());
  // Zero is what the mute itself leaves behind; storing it would keep the game silent after the ad
  // closes.
  if (wanted == 0) return;
  volumeToRestore_ = wanted;
  kick::AudioListener::set_volume(engine(), 0);
}

// Once the manager is gone its closed handler does nothing, so a volume muted by an open ad has to
// be restored here.
void AdsManager::on_destroy() {
  ResumeGameSound();
  DestroyBannerAd();
  DestroyRectBannerAd();
}

kick::ads::AdsSdk& AdsManager::Sdk() {
  return kick::ads::AdsSystem::of(engine()).sdk();
}

kick::ads::AdRequest AdsManager::NewRequest() const {
  kick::ads::AdRequest request;
  // With no keyword configured the request carries none, rather than an empty one.
  if (!keyword.empty()) request.keywords.push_back(keyword);
  return request;
}

void AdsManager::LoadBannerAd() {
  kick::log_line("Requesting Banner ad.");
  // The old banner goes first, so the manager holds at most one. If the SDK then returns no view,
  // BannerAd stays empty and the show and hide calls do nothing.
  DestroyBannerAd();
  BannerAd = Sdk().create_banner(BannerUnitId, AdSize::kBanner, AdPosition::kTop);
  if (BannerAd) BannerAd->load(NewRequest());
}

void AdsManager::ShowBanner() {
  if (BannerAd) BannerAd->show();
}

void AdsManager::HideBannerAd() {
  if (BannerAd) BannerAd->hide();
}

// Clearing the pointer after destroy() makes a second call return at once, which lets LoadBannerAd
// and on_destroy call this without checking.
void AdsManager::DestroyBannerAd() {
  if (!BannerAd) return;
  BannerAd->destroy();
  BannerAd.reset();
}

void AdsManager::LoadRectBannerAd() {
  DestroyRectBannerAd();
  RectBannerAd =
      Sdk().create_banner(RectBannerUnitId, AdSize::kMediumRectangle, AdPosition::kTopRight);
  if (!RectBannerAd) return;
  RectBannerAd->load(NewRequest());
  // Unlike the top banner, this one is hidden straight after its load is requested and waits for
  // ShowRectBannerAd.
  RectBannerAd->hide();
}

void AdsManager::ShowRectBannerAd() {
  if (RectBannerAd) RectBannerAd->show();
}

void AdsManager::HideRectBannerAd() {
  if (RectBannerAd) RectBannerAd->hide();
}

void AdsManager::DestroyRectBannerAd() {
  if (!RectBannerAd) return;
  RectBannerAd->destroy();
  RectBannerAd.reset();
}

void AdsManager::LoadInstertitialsAd() {
  kick::log_line("Requesting Interstitial ad.");
  // The destroyed ad stays in place until the new one arrives; the SDK says it cannot be
  // shown, so a show meanwhile reports that none is ready.
  DestroyInstertitialAds();
  Sdk().load_interstitial(InterstitialUnitId, NewRequest(),
                          WhileAlive(*this, [](AdsManager& m, auto ad, auto error) {
                            m.InterstitialLoaded(std::move(ad), std::move(error));
                          }));
}

// Either failure returns before the assignment, leaving LoadedInterstitial as it was. The sound
// handlers are attached to each new ad, since they belong to the ad object and not to the manager.
void AdsManager::InterstitialLoaded(std::shared_ptr<kick::ads::InterstitialAd> ad,
                                    std::optional<AdError> error) {
  if (error) {
    kick::log_line("Interstitial ad failed to load with error: " + error->message);
    return;
  }
  if (!ad) {
    kick::log_line("Interstitial ad failed to load.");
    return;
  }
  LoadedInterstitial = std::move(ad);
  // Interstitials cover the game as rewarded ads do, so the sound goes quiet under them too.
  LoadedInterstitial->events.opened = WhileAlive(*this, [](AdsManager& m) { m.PauseGameSound(); });
  LoadedInterstitial->events.closed = WhileAlive(*this, [](AdsManager& m) { m.ResumeGameSound(); });
}

// Showing does not request a replacement; the next interstitial needs its own load call.
void AdsManager::ShowInstertitials() {
  if (LoadedInterstitial && LoadedInterstitial->can_show())
    LoadedInterstitial->show();
  else
    kick::log_line(kInterstitialNotReady);
}

// The pointer is kept, unlike the banners', so whether an interstitial can be used is decided by
// can_show() and not by a null test alone.
void AdsManager::DestroyInstertitialAds() {
  if (LoadedInterstitial) LoadedInterstitial->destroy();
}

// The ad in hand is not destroyed first, so a failed load leaves LoadedRewarded unchanged.
void AdsManager::LoadRewardedAd() {
  kick::log_line("Requesting Rewarded ad.");
  Sdk().load_rewarded(RewardedUnitId, NewRequest(),
                      WhileAlive(*this, [](AdsManager& m, auto ad, auto error) {
                        m.RewardedLoaded(std::move(ad), std::move(error));
                      }));
}

void AdsManager::RewardedLoaded(std::shared_ptr<kick::ads::RewardedAd> ad,
                                std::optional<AdError> error) {
  if (error) {
    kick::log_line("Rewarded ad failed to load with error: " + error->message);
    return;
  }
  if (!ad) {
    kick::log_line("Rewarded ad failed to load.");
    return;
  }
  LoadedRewarded = std::move(ad);
  auto& events = LoadedRewarded->events;
  // These go through the listener lists instead of straight to the sound calls. The lists are read
  // when the event fires, so a listener added after the ad has loaded is still called.
  events.opened = WhileAlive(*this, [](AdsManager& m) { Raise(m.OnAdOpeningEvent); });
  events.closed = WhileAlive(*this, [](AdsManager& m) { Raise(m.OnAdClosedEvent); });
  events.impression = nullptr;
  events.clicked = nullptr;
  events.failed_to_show = nullptr;
  events.paid = nullptr;
}

// The reward callback runs GiveReward, which requests the next rewarded ad.
void AdsManager::ShowRewarded() {
  if (!LoadedRewarded) {
    if (ShowToast) ShowToast(kNotAvailableToast);
    return;
  }
  LoadedRewarded->show(WhileAlive(*this, [](AdsManager& m, const kick::ads::Reward&) {
    m.GiveReward();
    kick::log_line("Rewarded ad granted a reward");
  }));
}

void AdsManager::ShowGameRewardedVideo(const std::string& demandedRewared) {
  // Stored before showing, so it is already set when the reward callback runs.
  DemandedReward = demandedRewared;
  ShowRewarded();
}

void AdsManager::GiveReward() {
  kick::log_line("GiveReward");
  LoadRewardedAd();
}

void AdsManager::UnlockNextLevel() {
  progression::UnlockNextLevel();
}

// Looks the name up by exact, case-sensitive match, so the spellings in the table are what callers
// must use. The table holds only operations without arguments; ShowGameRewardedVideo needs a
// reward name and is not reachable this way.
bool AdsManager::Request(std::string_view name) {
  struct Named {
    std::string_view name;
    void (AdsManager::*call)();
  };
  static constexpr Named kOperations[] = {
      {"LoadBannerAd", &AdsManager::LoadBannerAd},
      {"ShowBanner", &AdsManager::ShowBanner},
      {"HideBannerAd", &AdsManager::HideBannerAd},
      {"DestroyBannerAd", &AdsManager::DestroyBannerAd},
      {"LoadRectBannerAd", &AdsManager::LoadRectBannerAd},
      {"ShowRectBannerAd", &AdsManager::ShowRectBannerAd},
      {"HideRectBannerAd", &AdsManager::HideRectBannerAd},
      {"DestroyRectBannerAd", &AdsManager::DestroyRectBannerAd},
      {"LoadInstertitialsAd", &AdsManager::LoadInstertitialsAd},
      {"ShowInstertitials", &AdsManager::ShowInstertitials},
      {"DestroyInstertitialAds", &AdsManager::DestroyInstertitialAds},
      {"LoadGameInstertitialsAds", &AdsManager::LoadGameInstertitialsAds},
      {"ShowGameinstertitialsAds", &AdsManager::ShowGameinstertitialsAds},
      {"LoadRewardedAd", &AdsManager::LoadRewardedAd},
      {"LoadGameRewardedVideoAds", &AdsManager::LoadGameRewardedVideoAds},
      {"ShowRewarded", &AdsManager::ShowRewarded},
      {"GiveReward", &AdsManager::GiveReward},
      {"UnlockNextLevel", &AdsManager::UnlockNextLevel},
  };
  for (const Named& op : kOperations)
    if (op.name == name) {
      (this->*op.call)();
      // True means the name was found and its operation called, not that an ad appeared:
      // "ShowBanner" with no banner also returns true.
      return true;
    }
  kick::logf("the ads manager has no operation named {}", name);
  return false;
}

void AdsManager::PauseGameSound() {
  // A second opening must not read the volume again: after 0.8 was saved and the listener muted,
  // it would save 0 and lose the 0.8.
  if (full_screen_open_) return;
  full_screen_open_ = true;
  volumeToRestore_ = kick::AudioListener::volume(engine());
  kick::AudioListener::set_volume(engine(), 0);
}

void AdsManager::ResumeGameSound() {
  // Without an open ad there is nothing to restore, and writing volumeToRestore_ would overwrite
  // the current volume with a stale one.
  if (!full_screen_open_) return;
  full_screen_open_ = false;
  kick::AudioListener::set_volume(engine(), volumeToRestore_);
}

// `uri` is taken by value because the coroutine needs it after the caller's string may be gone.
kick::Routine AdsManager::GetRequest(std::string uri) {
  kick::HttpResult result = co_await kick::http_get(engine(), uri, feedLimits);
  // No connection: no promoted games this run, and nothing to tell the player. An HTTP error
  // status is read like any other answer.
  if (result.network_error) co_return;
  const auto games = promoted_games::ParseFeed(result.body);
  for (size_t i = 0; i < games.size(); ++i) {
    const PromotedGameDetails& game = games[i];
    if (game.PackageName == ownPackageId) continue;
    // The id ends up in a store address: one that is no store package id is not used at all.
    if (!promoted_games::IsStorePackageId(game.PackageName)) {
      kick::logf("promoted game {} skipped: its package id is not a store package id", i);
      continue;
    }
    // Each icon has its own routine, so a failed download drops that game and leaves the others
    // alone.
    start_routine(GetTexture(game));
  }
}

// `data` is a copy: the feed routine's list can be destroyed while this download is still waiting.
kick::Routine AdsManager::GetTexture(PromotedGameDetails data) {
  kick::TextureResult result = co_await kick::http_get_texture(engine(), data.Link, iconLimits);
  if (result.network_error || result.http_error || !result.texture) {
    kick::log_line(result.error);
    co_return;
  }
  data.Image = std::move(result.texture);
  // Games are added as their icons arrive, which may differ from the feed's order.
  downloadedDataList.push_back(std::move(data));
}

std::optional<PromotedGameDetails> AdsManager::PickSingleIcon() {
  const int n = static_cast<int>(downloadedDataList.size());
  if (n == 0) return std::nullopt;
  // Every entry can come up, the last one too.
  const PromotedGameDetails& game = downloadedDataList[engine().random().range(0, n)];
  // GetTexture adds only games with an icon, but the list is public, so an entry put there by
  // other code is checked as well.
  if (!game.Image) return std::nullopt;
  return game;
}

// Slots match list positions: with two games downloaded, slots 0 and 1 are filled and slot 2 stays
// empty. An entry without an icon leaves its slot empty instead of moving later ones up.
std::array<std::optional<PromotedGameDetails>, 3> AdsManager::PickThreeIcons() const {
  std::array<std::optional<PromotedGameDetails>, 3> picked;
  for (size_t i = 0; i < picked.size() && i < downloadedDataList.size(); ++i)
    if (downloadedDataList[i].Image) picked[i] = downloadedDataList[i];
  return picked;
}

void AdsManager::ShowSingleIcon(kick::GameObject* iconAdsButton,
                                std::string& currentGamePackageName) {
  if (auto game = PickSingleIcon()) PutOnButton(*game, iconAdsButton, &currentGamePackageName);
}

// The three arrays run in parallel, so index i ties together a game, its button and the string
// that receives its package id. Null buttons and null strings are accepted.
void AdsManager::ShowThreeIcons(const std::array<kick::GameObject*, 3>& iconAdsButtons,
                                const std::array<std::string*, 3>& currentGamePackageNames) const {
  const auto games = PickThreeIcons();
  for (size_t i = 0; i < games.size(); ++i)
    if (games[i]) PutOnButton(*games[i], iconAdsButtons[i], currentGamePackageNames[i]);
}

bool AdsManager::OpenStorePage(const std::string& package) {
  // The address comes back empty when the configured form lacks its placeholder, the package id
  // fails the check, or the result is no web address. The id is therefore checked here again,
  // whatever its source.
  const std::string address = promoted_games::StorePageAddress(storePageUrl, package);
  if (address.empty()) {
    kick::log_line("no store page address for this game (check store_page_url)");
    return false;
  }
  return kick::UrlOpener::of(engine()).open(address);
}

}  // namespace game
